#pragma once
// The report composer's data: thumbnails (TVignette) of the measurements collected, each with
// its own copy of its measurement, and the six cells (TPrintBox) of the one-page report
// mock-up, with the placement rules of items of one, two or four cells.
//
// Ownership: a thumbnail and every cell filled from it share the measurement copy
// (shared_ptr), so a cell keeps printing its measurement after its thumbnail was deleted.
// Nothing here reads a window or moves a database cursor.
#include "model/globals.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"

#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

class TAcquisition;

// Print types of the cells.
enum TPrintType {
    tpNone = 0,
    tpCarto = 1,
    tpIso = 2,
    tpTrace = 3,
    tpPurcent = 4,
    tpTime = 5,
    tpImpulse = 6,
    tpRisk = 7,
    tpNotes = 9,
    tpNotePat = 10,
    tpNoteExa = 11,
    tpNoteMes = 12,
    tpPerso1 = 13,
    tpPerso2 = 14,
    tpResult = 15,
    tpResPodo = 16,
    tpResPost = 17,
    tpResTemp = 18,
    tpGraphDyn = 19,
    tpForce = 20,
    tpSurface = 21,
    tpPmoy = 22,
    tpPmax = 23,
    tpVitesse = 24,
    tpRotat = 25,
    tpSuper1 = 26,
    tpSuper2 = 27,
    tpGraphPost = 28,
    tpDev = 29,
    tpInsta = 30,
    tpPhoto = 99
};

constexpr int NB_CADRES = 6;

struct TVignette {
    int IdPat = 0, IdExa = 0, IdMes = 0;
    std::shared_ptr<const TAcquisition> Acq;
    TTypeAcq TypeAcq = taStatic;
    QString Titre;
    QImage Picture; // the thumbnail's picture
    // The patient, examination and measurement texts of this measurement, taken when the
    // thumbnail was made (the header of a one-thumbnail report).
    TReportData Header;
    int Poids = 0; // EXAMEN.POIDS of its examination
};

struct TPrintBox {
    int PrintType = tpNone;
    bool Filled = false;
    int Size = 1; // 1, 2 or 4 cells
    int IdPat = 0, IdExa = 0, IdMes = 0;
    std::shared_ptr<const TAcquisition> Acq;
    TTypeAcq TypeAcq = taStatic;
    QString Titre, Note;
    QString Label; // the mock-up cell's caption
    QImage Picture;
    int Poids = 0;

    void Clear() {
        PrintType = tpNone;
        Filled = false;
        Size = 1;
        IdPat = IdExa = IdMes = 0;
        Acq.reset();
        TypeAcq = taStatic;
        Titre.clear();
        Note.clear();
        Label.clear();
        Picture = QImage();
        Poids = 0;
    }
};

class TComposer {
public:
    std::vector<std::unique_ptr<TVignette>> lstMes;
    int mesureActive = -1;
    std::array<TPrintBox, NB_CADRES> lstCadre{};

    const TVignette* Active() const {
        return mesureActive >= 0 && mesureActive < int(lstMes.size())
                   ? lstMes[std::size_t(mesureActive)].get()
                   : nullptr;
    }
    // Appends a thumbnail and selects it.
    void AddVignette(std::unique_ptr<TVignette> v);
    // Thumbnail "Supprimer": frees it (cells keep their shared copy) and keeps the selection
    // on the same thumbnail, or on the first when the selected one went.
    void DeleteVignette(int index);
    // The first free place for an item of 1, 2 or 4 cells; NB_CADRES when none.
    int FindFirstLibre(int nbCases) const;
    // Fills cell numCadre with an item of the selected thumbnail (nothing without one); a
    // two- or four-cell item marks the cells it covers filled. `picture` is the placeholder
    // or inserted picture.
    void AddPrintList(int numCadre, int prType, int size = 1, const QImage& picture = {});
    // Cell "Supprimer": clears the cell and the cells a wider item covered.
    void DeleteCadre(int index);
    // Drag and drop: exchanges two one-cell items; false when either is wider.
    bool SwapCadres(int a, int b);
    // "RAZ": every cell empty.
    void RAZ();
};

// The thumbnail title of a measurement: its type text ("Posturologique" becomes "Posturo"),
// its date and its time.
QString VignetteTitle(const QString& typeText, const QString& date, const QString& time);
// The same for a measurement of that kind, its type in the user's language.
QString VignetteTitle(TTypeAcq kind, const QString& date, const QString& time);

// The footprint picture of a cell (print types 1..7) painted from its measurement in printer
// colours by the analysis screens' painters: 500 pixels wide, proportional to the image
// (dynamic: both feet side by side; running: half as high as wide, the normal mode drawn as
// centres of pressure).
QImage CellFootprint(const TAcquisition& acq, TTypeAcq kind, int printType);

class TAcqDynamique;
// The graph picture of a dynamic cell (print types 20..27) from the dynamic screen's curve
// builders, with per-frame results computed for the cell: 500 x 352, the left foot's chart
// over the right foot's; synthesis 2 is twice as wide with its four charts in quarters.
QImage CellGraphs(const TAcqDynamique& acq, int poids, int printType);

class TAcqPosturo;
// The graph picture of a posture cell: deviations (two charts, the lateral over the
// antero-posterior one) or instability (one chart), 500 x 352, from the posture screen's curve
// builders.
QImage CellPostureGraphs(const TAcqPosturo& acq, int printType);
class TAcqTrack;
// The graph picture of a walkway cell (forces, surfaces, mean or maximum pressures; synthesis 1
// as forces): the walkway screen's curves of the measurement, one chart of 500 x 352.
QImage CellWalkGraph(const TAcqTrack& acq, int poids, int printType);

// PreparePrint: renders the cell's picture from its measurement where its kind has a
// preparation (footprints, graphs); other kinds keep the picture placed.
void PreparePrint(TPrintBox& cell);

// The texts of a "Podo" results block by label name. Static and posture (the image, or the
// posture measurement's maximum image, split into quadrants at its middle column and row):
// "SurfAvPG", "ThrustAvPG", "RepartAvPG" (front left surface, load share, front/back split),
// "SurfArPG", "ThrustArPG", "RepartArPG" (back left), "SurfPG", "ThrustPG", "PoidsPG" (left foot
// surface, share and weight), the same with "PD" for the right foot, and "Glob" (surface,
// maximum and mean pressure of the whole image). Dynamic: "SurfPG", "PmoyPG", "PmaxPG" and
// "SurfPD", "PmoyPD", "PmaxPD" of each foot's maximum image with their units. Empty for
// another kind or without image.
struct TCellResults {
    bool dynamic = false;
    std::map<QString, QString> values;
};
TCellResults CellPodoResults(const TPrintBox& cell);

// The rows of a "Posturo" results cell (caption, value and unit) from the posture screen's
// trace results of its measurement, then the mean position "X moy. :" and "Y moy. :"; empty
// for another kind.
std::vector<QString> CellPosturoLines(const TPrintBox& cell);

// The composed report "ppPizza" of page 1 (MiseEnPlaceCadres): practice header, the
// measurement header when one thumbnail is held (from that thumbnail's own texts), and the
// filled cells at their places with their titles when more than one thumbnail is held.
TReport MiseEnPlaceCadres(TComposer& composer, const TReportData& practice, const TReportOptions& options);

// The attachment's file name "REPORT_" + date and time (digits only, independent of the
// locale) + ".pdf", made free in `folder` by FreeDocName.
QString ComposedReportFileName(const QString& folder, const QDateTime& now);

class TF_Data;
class TfmCompChild;
// A thumbnail of a comparison child: its keys, kind, texts and its own copy of the
// measurement, read again from its row (the measurement cursor returns to the row it was on;
// the patient and examination cursors are not moved); a 140-pixel picture painted by the
// child. Throws what reading the measurement throws.
std::unique_ptr<TVignette> VignetteFromChild(TfmCompChild& child, TF_Data& data);
// CreateVignette's thumbnail of the measurement at the database cursor (the current PATIENT,
// EXAMEN and MESURE rows): its keys, kind and texts, a fresh copy of the measurement, and the
// browser's preview picture reduced to 140 pixels on its longer side. Throws what reading the
// measurement throws; null without a current measurement row.
std::unique_ptr<TVignette> VignetteFromCursor(TF_Data& data, const QImage& picture);
// InitRapport: the thumbnails rebuilt from the comparison children in order, the cells
// emptied, the first thumbnail selected.
void InitRapport(TComposer& composer, const std::vector<TfmCompChild*>& children, TF_Data& data);

class TfmLoadDocs;
// "Attacher à l'examen": the composed page written as a PDF file into the attachments folder
// under ComposedReportFileName and linked to the current examination by `docs`. Returns the
// file name, empty when writing or linking failed (a half-written file is never left).
QString AttachComposedReport(TComposer& composer, const TReportData& practice, const TReportOptions& options,
                             TfmLoadDocs& docs, const QDateTime& now);

// The stored note of a "Patient", "Examen" or "Mesure" cell (PATIENT, EXAMEN or MESURE.NOTE of
// the cell's own keys), read without moving the program's current rows; empty otherwise.
QString CellStoredNote(TF_Data& data, const TPrintBox& cell);
