#pragma once
// The comparison reports (TF_PrintComp): two-picture and four-picture comparisons
// ("pp2imgs", "pp4imgs"), the walkway comparison with its spatio-temporal rows
// ("ppMrvxCompare"), the comparison graphs ("ppGraphComp"), and the podometric and posture
// comparison tables with 2 or 4 columns ("ppPodoComp", "ppPostComp").
//
// Each report is filled from plain values: the children's texts, print pictures and figures
// (TCompReportChild), the comparison's grids (TDataCompGrids) and quotients, and the curve
// values of the page's charts; none reads a window. The callers print them with DoPrint.
#include "compare/datacomp.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/chartdata.h"

#include <array>
#include <optional>
#include <vector>

class TResTrack;
class TfmCompChild;

// The spatio-temporal grid of one walkway measurement (SpacioTempGrid): 11 rows of (title,
// left, right).
using TSpacioGrid = std::array<std::array<QString, 3>, 11>;

// What the reports print of one child.
struct TCompReportChild {
    QString TypeMes, NomPat, DateMes, HeureMes, NoteMes;
    int DureeMs = 0; // MESURE.DUREE
    QString FreqMes;
    QImage ImagePrint;
    double Surface = 0, PMax = 0, PMoy = 0; // pGlob, physical units
    bool FiguresInFourImages = true;        // not walkway, or a square maximum image
    bool Turned = false;                    // walkway or treadmill: printed turned by -90 degrees
    std::optional<TSpacioGrid> Spacio;      // walkway measurements
};
TCompReportChild CompReportChildOf(const TfmCompChild& c);
std::vector<TCompReportChild> CompReportChildren(const std::vector<TfmCompChild*>& children);

// The current rows of the database module (practice identity), empty without it; the options
// of the run.
TReportData CompReportData();
TReportOptions CurrentCompReportOptions();

// The figure texts of a child ("%.0f %s" of surface, maximum and mean pressure).
std::array<QString, 3> CompReportFigures(const TCompReportChild& c);

TReport Print2images(const std::vector<TCompReportChild>& children, const TReportData& data,
                     const TReportOptions& options);
TReport Print4Images(const std::vector<TCompReportChild>& children, const TReportData& data,
                     const TReportOptions& options);
TReport PrintMrvxCompare(const std::vector<TCompReportChild>& children, const TReportData& data,
                         const TReportOptions& options);
// The two charts in print colours (series i in `printColours[i]`), titled `title`.
TReport PrintGraphComp(const QString& title, const TCurveData& grX, const TCurveData& grY,
                       const std::array<QColor, 4>& printColours, const TReportData& data,
                       const TReportOptions& options);
TReport PrintPodoComp(int nbMes, const std::vector<TCompReportChild>& children, const TDataCompGrids& grids,
                      const TReportData& data, const TReportOptions& options);
// A quotient as the numeric comparison shows it: its button's caption and its two values.
struct TCompQuotient {
    QString caption, length, surface;
};
TReport PrintPostComp(int nbMes, const std::vector<TCompReportChild>& children, const TDataCompGrids& grids,
                      const std::array<TCompQuotient, 4>& quotients, const TReportData& data,
                      const TReportOptions& options);

// The options' curve colours 1..4: print ("siLigne") or screen ("shLigne"); defaults without
// the options dialog.
std::array<QColor, 4> CurveLineColours(bool print);

// The hourglass cursor for the time of a print.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
