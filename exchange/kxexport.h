#pragma once
// The automatic export by recipe and the link-folder export.
//
// When "exportcfg.xml" lies in the program folder, each saved measurement leaves the program
// as the files that recipe asks for (pictures, matrices, APD files, videos, the patient
// information file), written into the export root and an optional per-patient sub-folder,
// after which listening programs are told through the message endpoint.
//
// Safety rules of the run:
// - The export root is the link folder (or the program folder's "link"); a recipe's
//   destination replaces it only when it is an existing absolute folder that is not a
//   file-system root and names no ".." step.
// - Patient names, keys and the coupling file's folder name become folder names only once made
//   safe (no separator, no drive, no "." or ".." name). Every folder is created one step at a
//   time under the root, never through a symbolic link, and marked as made by this program.
//   A sub-folder that cannot be made stops the run: nothing is written into the root instead.
// - Deleting ("delete" of the recipe) removes files only inside folders this program made
//   under the root (never the root's own files, never through a symbolic link), and only when
//   the run publishes its files: a cancelled or failed run deletes nothing.
// - The file names of a measurement start with its time "HHNNSS"; a second measurement of the
//   same second in the same folder takes "HHNNSS_2" (then _3 ...), so no measurement's files
//   overwrite another's. A hidden claim file per prefix records whose files they are.
// - Every file is written under a temporary name first: a run makes its files in a hidden work
//   folder of its destination folder (".vantri-export.<32 hex digits>.part") and moves them
//   into place once the last is whole: a run publishes its whole set or nothing. A cancelled
//   or failed run (a file not written, a full disk) moves nothing, removes its work and tells
//   the user; a move that fails takes back those already made. A killed run leaves only
//   that folder, which RemoveExportLeftovers removes at the next start. A run holds a lock file
//   beside its work folder (".part.lock") while it lasts, so that the leftovers' removal leaves
//   alone the work folder of an export running in another program.
// - The notification is written to the endpoint's peers whose title contains the recipe's
//   application text, without waiting for them; an empty text matches nothing.
//
// Walkway and running runs also write a 3-D picture ("track 3d", "running 3d": the image on
// screen, 1200 x 400, B + "_TRK_3d.bmp" / "_RUN_3d.bmp"). A treadmill measurement whose track
// has not been laid out (its track view not opened) gets it at the stored belt speed, so that
// its APD and matrix items have their footprints.
//
// The pictures and videos are drawn by the analysis host through the exchange's ports
// (ExchangePorts, exchange/ports.h), which also give the waiting window and the messages; the
// measurement comes from the current measurement objects (OpenMeasurement().Static() ...), the
// texts from the current rows (TExportRecord).
#include "exchange/exportfiles.h"
#include "exchange/ports.h"
#include "model/globals.h"
#include "results/openmeasurement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class TF_Data;

// An unreadable recipe.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRecipeItem {
    int Position = 0; // among the document element's children, from 0
    QString Name;
    bool Enabled = false;
    QString FileExt; // empty when absent or empty
    std::optional<QString> XRes, YRes, ImgNumber;
};

struct TExportRecipe {
    QString RootElement;
    int ChildCount = 0;
    bool HasConfiguration = false;
    std::optional<QString> DestinationPath;
    QString FileStruct;
    bool HasNotify = false;
    QString NotifyApplication;
    int MsgId = 0;
    QString Delete;
    std::vector<TRecipeItem> Items; // children with attributes, in document order
};

// Reads a recipe; throws RecipeError when it is not a well-formed XML document.
TExportRecipe ParseExportRecipe(const QByteArray& xml);

// "static", "dynamic", "posturo", "track", "running"; empty for other kinds.
QString KindWord(TTypeAcq kind);
// Whether an item is handled in a run of that kind word.
bool ItemSelected(const TRecipeItem& item, const QString& kindWord);
// Picture size of x_res / y_res: 400 when absent, not a number, not positive or above 1200.
int RecipeResolution(const std::optional<QString>& text);
// Images of img_number for a recording of nbImage images (nbImage + 1: the maximum image).
std::vector<int> RecipeImageRange(const std::optional<QString>& text, int nbImage);
// "" for the maximum image, else "_" and the number with at least three digits.
QString ImageNumberSuffix(int image, int nbImage);
// "HHNNSS" of a time ("010203" when it is not valid).
QString TimePrefix(const QTime& time);
// A name made safe to be one folder name: separators, drive colons, wildcards and control
// characters become "_", leading and trailing dots and blanks go; "_" when nothing is left.
QString SafeFolderName(const QString& name);

class DiskFullError;

class TCadenoExport {
    Q_DECLARE_TR_FUNCTIONS(TCadenoExport)

public:
    // The export root: the link folder when it exists, else the program folder's "link".
    TCadenoExport();

    QString rootDir;
    // Files written by the last run, and what could not be written.
    QStringList Written, Failures;

    // Runs the recipe of the program folder for a measurement of that kind.
    void ExportXml(TTypeAcq kind);
    // Whether the last run was cancelled (nothing of it was written).
    bool Cancelled() const { return cancelled_; }
    // The link-folder matrices and pictures; 1, or -1 when a step failed. A walkway without a
    // first or second full footprint removes that footprint's files of an earlier export; a
    // running measurement shown on its track view adds the unrolled track ("RunPiste").
    int ExportMatrixFiles(TTypeAcq kind, int format);
    // Writes one APD file of the current measurement; 1, or -3 when a walkway or running
    // measurement has fewer than two full footprints (nothing written).
    int ExportAsAPD(const QString& fileName, TFoot foot, TTypeAcq kind);
    // Sends msgId to the listening programs whose title contains `application`.
    bool notify(const QString& application, int msgId);

private:
    void run(TTypeAcq kind);
    void runItems(TTypeAcq kind, const TExportRecipe& recipe, const TExportRecord& record, const QString& B);
    // Moves the finished files of the work folder into `folder` (when `keep`), removes the work
    // folder and gives Written and Failures the final names.
    QStringList publish(const QString& work, const QString& folder, bool keep); // the files moved into place
    bool cancelled_ = false;
    TExportWaiting waiting_; // the running export's waiting window
    QString claimMade_;      // the claim file this run made, if any
    bool extractStructPath(const QString& scheme, const QString& kindWord, const TExportRecord& record,
                           QString& dirStruct);
    bool makeFolder(const QString& relative, QString& dirStruct, const char* failureTrace);
    // Removes the files of the folders this program made under `folder` (its own too unless
    // it is the root), but for the claim of the running export and the work folders' locks.
    void clearOwned(const QString& folder, bool isRoot, const QSet<QString>& kept);
    QString claimPrefix(const QString& folder, const QString& prefix, const QString& owner,
                        const QString& work);
    void picture(int image, QSize size, TFoot foot, TDrawModes mode, const QString& file);
    void reportDiskFull(const DiskFullError& e);
    void matrix(const QString& file, const QByteArray& bytes);
    void layOutRunningTrack(const TExportRecord& record);
};

// The object of the run (created with the analysis host, not owned here).
inline TCadenoExport* aKxExport = nullptr;

// The folders an automatic export writes under: the default export root and the recipe's
// accepted destination.
QStringList ExportRoots();
// Removes the work folders a killed run left under the roots (in a root and in the folders
// the export made under it, never through a symbolic link); returns them.
QStringList RemoveExportLeftovers(const QStringList& roots);

// The current PATIENT, EXAMEN and MESURE rows of the database module as export texts.
TExportRecord ExportRecordOf(TF_Data& data);
