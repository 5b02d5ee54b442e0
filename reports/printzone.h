#pragma once
// The zone reports: the two-zone report in a plain ("ppDyn2Zones") and a symmetric
// ("ppDyn2ZonesLauvert") variant, the seven-zone ("ppAnaZone7"), ten-zone ("ppAnaZone10") and
// twelve-zone ("ppAnaZone12") reports, and the zone print that chooses one by the kind of
// the active zone analysis.
//
// Each report is built from a view the zone screen hands over (its pictures, its chart
// values and its texts as shown), so that the builders compute nothing and are tested
// without windows.
#include "analyses/zoneviews.h"
#include "reports/printreferto.h"

#include <array>

class TfmAnaZone;
class TfmAnaZone2;
class TfmAnaZone7;
class TfmAnaZone10;
class TfmAnaZone12;

struct TZone2ReportView {
    std::array<QImage, 2> feet; // the current images, printer colours
    std::array<TCurveData, 2> zoneCurves;
    std::array<QString, 2> surf, pmax, pmoy, charge;
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    // The symmetric variant.
    std::array<QString, 2> footLabel, interText, maxText;
    std::array<QImage, 2> maxPicture;
    std::array<TCurveData, 2> sym;
    std::array<TChartData, 2> inter;
    TCurveData total;
    TChartData pic, time;
};
struct TZone7ReportView {
    std::array<QImage, 2> zonePictures; // the foot pictures with their zones
    std::array<TCurveData, 2> curves;
    bool coefVisible = false;
    std::array<std::array<QString, 4>, 2> coef; // 1/2, 1/3, 3/4, 2/4 order of CoefCharge
};
struct TZone10ReportView {
    std::array<QImage, 2> maps;
    std::array<TCurveData, 2> curves;
};
struct TZone12ReportView {
    QImage protocol, numbers;
    std::array<TCurveData, 4> curves; // force, surface, maximum, mean
    std::array<std::array<QString, 5>, 13> grid{};
};

TReport BuildDyn2Zones(const TZone2ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildDyn2ZonesLauvert(const TZone2ReportView& v, const TReportData& data,
                              const TReportOptions& options);
TReport BuildAnaZone7(const TZone7ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildAnaZone10(const TZone10ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildAnaZone12(const TZone12ReportView& v, const TReportData& data, const TReportOptions& options);

// The views of the zone screens as they stand (pictures drawn in printer colours).
TZone2ReportView Zone2ReportViewOf(const TfmAnaZone2& screen);
TZone7ReportView Zone7ReportViewOf(const TfmAnaZone7& screen);
TZone10ReportView Zone10ReportViewOf(const TfmAnaZone10& screen);
TZone12ReportView Zone12ReportViewOf(const TfmAnaZone12& screen);

// The report of zone kind kelZone (0 two zones: the symmetric variant while the total chart
// is shown, 1 seven, 2 ten, 3 twelve) filled from the zone screens of the run and printed;
// another kind prints nothing.
void PrintAnaZone(int kelZone);
// The zone panel's print button.
void ConnectZonePrint(TfmAnaZone& zone);
