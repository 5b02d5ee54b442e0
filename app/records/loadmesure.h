#pragma once
// The measurement browser "Chargement" and the loader of the current measurement.
//
// TfmLoad walks the patient -> examination -> measurement cursor of the database module,
// previews the highlighted measurement as an animated pressure picture and, on OK, brings
// the chosen measurement into the analysis workspace through ChangeMesure, which rebuilds
// the open measurement it was given (Measurement.Get() ...) from the current MESURE row.
//
// The analysis host, its screens, the comparison page and the acquisition page are reached
// through the ports of TLoadHooks (app/records/ports.h), the record pages and the main
// window's page buttons through the shell's RecordHooks (each may be left empty); what
// the loader decides for the host (image count, current image, note, aspect ratio, track-bar
// maxima ...) is
// kept in the plain value TAnalyseState, which the analysis host reads.
//
// Ownership: the window owns its preview measurement Acq; it refers to the database module
// without owning it. fmLoad points at the instance the start-up created.
#include "app/core/measurementkind.h"
#include "app/dialogs/messages.h"
#include "app/records/ports.h"
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/hookstate.h"
#include "results/openmeasurement.h"

#include <QDialog>
#include <QImage>
#include <QVariant>

#include <functional>
#include <memory>

class TDataTable;
class TF_Data;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TDataTableModel;

// What loading a measurement sets on the analysis host and its screens.
struct TAnalyseState {
    TTypeAcq Screen = taStatic; // screen brought to the front
    int NbImages = 0;
    int CurImage = 0; // 1..NbImages, NbImages + 1 for the maximum image
    bool NoteChanged = false;
    QString NoteMes;
    double PropSample = 1.0; // columns / rows of the shown image
    QVariant CurIdMes;       // MESURE.PK_MES of the measurement loaded for analysis
    // Dynamic screen: maxima of the two foot track bars, entries of resDynLeft / resDynRight.
    int TrackBarLeftMax = 0;
    int TrackBarRightMax = 0;
    int resDynLeftLength = 0;
    int resDynRightLength = 0;
    // Running: treadmill view chosen, animation running, maximum of the running track bar.
    bool RunTapis = false;
    bool Animating = false;
    int RunTrackBarMax = 0;
    // The comparison page's tabs 1 and 2 were hidden (no measurement).
    bool CompareTabsHidden = false;
};

inline constexpr TShownText kMsgExterne{
    "TfmLoad",
    QT_TRANSLATE_NOOP(
        "TfmLoad", "Ce patient est issu d'un logiciel externe! Vous devez le supprimer dans ce logiciel !")};

class TfmLoad : public QDialog {
    Q_OBJECT
public:
    // Preview panel geometry: player panel width (the square side), note width, title panel
    // width and the fixed height of a portrait preview.
    static constexpr int kPlayerWidth = 170;
    static constexpr int kNoteWidth = 344;
    static constexpr int kTitleWidth = 360;
    static constexpr int kPortraitHeight = 170;

    // The browser loads into `measurement`, the run's open measurement the program passes in.
    TfmLoad(TF_Data& data, TOpenMeasurement& measurement, QWidget* parent = nullptr);
    ~TfmLoad() override;

    TOpenMeasurement& Measurement; // the open measurement a load fills

    // Loads the current MESURE row into the current measurement and the analysis host. With
    // createChild the measurement also goes to the comparison page (a new set unless
    // OnCompare), else the host remembers its key. A row that cannot be read shows the error
    // and leaves the current measurement and the host as they were; false then. With `opened`
    // the open measurement already is the current row's as a load gives it (a save has just
    // made it from what it stored): it is shown as it is, nothing read back.
    bool ChangeMesure(bool createChild, bool opened = false);

    // The highlighted measurement's preview (click in the measurement grid).
    void dbgMesureCellClick();
    // Player buttons by Tag: 0 first, 1 previous, 2 next, 3 last, 4 start / stop.
    void PlayerClick(int tag);
    void TimerTimer();
    void btnDeleteClick();
    // Enabled exactly when the table of the current tab has a current row.
    void UpdateDeleteButton();
    // "Valider" is enabled exactly when the table of the current tab has a current row (the
    // row its grid shows chosen): with nothing chosen there is nothing to open.
    void UpdateOkButton();

    TLoadHooks Hooks;
    // The shell's own wiring, not ports: the browser's calls to the record pages and to the
    // main window's page buttons, which are all the shell's (app/shell/formwiring.cpp sets
    // them when it creates the browser). An empty entry does nothing.
    struct TRecordHooks {
        // The main window's page buttons (0 patient, 1 examination, 3 analysis).
        std::function<void(int page)> SwitchPage;
        // Delete handlers of the patient page and the examination page.
        std::function<void()> DeletePatient, DeleteExamen;

        THookStates States() const {
            return {HookState("SwitchPage", SwitchPage), HookState("DeletePatient", DeletePatient),
                    HookState("DeleteExamen", DeleteExamen)};
        }
    } RecordHooks;
    TAnalyseState Analyse;

    std::unique_ptr<TAcquisition> Acq;
    int NbImages = 0;
    int CurImage = 0;
    bool OnCompare = false;
    bool OnClosing = false;
    int NbImLoad = 0;

    QTabWidget* Pages;
    QWidget* P_Patient;
    QWidget* P_Examen;
    QWidget* P_Mesure;
    QTableView* dbgPatient;
    QTableView* dbgExamen;
    QTableView* dbgMesure;
    QLineEdit* edSearchPat;
    QLineEdit* edSearchFirstName;
    QLineEdit* edTypeAcq;
    QFrame* pMesure;
    QLabel* Image1;
    QLabel* imgVideo;
    QFrame* panDynPos;
    QPushButton* btnPrior;
    QPushButton* btnPlay;
    QPushButton* btnNext;
    QFrame* P_Dravel;
    QLabel* lCodeType;
    QLabel* lSituation;
    QPlainTextEdit* MemoNote;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QTimer* Timer;
    // Labels whose captions other windows reuse.
    QLabel* lNom;
    QLabel* lPrenom;
    QLabel* lBirth;

    // The picture shown in Image1.
    const QImage& Picture() const { return picture_; }

public slots:
    void done(int r) override;

signals:
    // ChangeMesure ended: the current measurement (or none) is the one the host shows.
    void MeasurementLoaded();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildPatientPage();
    void BuildExamenPage();
    void BuildMesurePage();
    void ShowPage(QWidget* page);
    // The grid's chosen row follows its table's current row.
    void FollowCursor(QTableView* grid, TDataTable& table);
    void GridClicked(QTableView* grid, int row);
    void SearchChanged();
    void SizePreview(double r);
    void DrawPreview(bool initial);
    void ShowPicture();
    void RefreshFields();

    TF_Data& data_;
    bool followingCursor_ = false; // the grids are being set from the cursor
    TDataTableModel* patModel_;
    TDataTableModel* exaModel_;
    TDataTableModel* mesModel_;
    QImage picture_;
    QLabel* patFields_;
    QLabel* exaFields_;
};

// The browser of the run (created by the start-up, not owned here).
inline TfmLoad* fmLoad = nullptr;
