#pragma once
// TfmXAcqDyn ("Acquisition dynamique multiple", instance fmXAcqDyn): the patient walks over
// the plate again and again; each pass records one foot, which is recognised and laid out
// as a thumbnail, up to eight per foot, with its curves over time and the average curve of
// each foot. The practitioner moves captures to the other foot, deletes them, copies or
// saves their pictures, prints a comparison sheet, and keeps one left/right pair (or several
// through the pair dialog TfmSaveMultiWP).
//
// Ownership: the window owns every recording it captured (tabSList, one container, one
// owner); TakeCapture hands a recording over to the caller and leaves its place empty, and
// whatever is still in the window when it is destroyed is freed with it. Curves are plain
// values (model/capturecurves.h) rebuilt into the two charts whenever the captures change.
//
// The capture loop is a chain of queued steps on the GUI thread: a step captures one pass
// (the plate driver keeps the events flowing while it waits), files it, and queues the next
// step. Buttons and menus change only the lists and the state; a request to close while a
// pass is being captured cancels it and closes once it returned. A failure in the loop ends
// the loop and is shown; the captures already taken stay usable.
//
// The note is the window's own: it is stored with the measurements the window saves and
// written nowhere else.
#include "acquisition/acqui.h"
#include "model/capturecurves.h"
#include "results/multidynsheet.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// Curve colours: capture n takes entry n - 1, the average entry 8 (red, green, blue,
// maroon, fuchsia, purple, olive, navy, black).
extern const std::array<QColor, 9> CL_CHART;

// The window's print, butterfly and zoom views: AcquisitionPorts (acquisition/ports.h).

class TfmXAcqDyn : public QDialog {
    Q_OBJECT
public:
    explicit TfmXAcqDyn(QWidget* parent = nullptr);
    ~TfmXAcqDyn() override;

    // Not ports: the acquisition page, its owner, sets them before it shows the window.
    // What the window needs from the acquisition page (set before it is shown).
    std::function<void(const QString& text, TPromptKind kind, std::function<void(bool)> answer)> Prompt;
    // Captures one pass into the recording; the result of the plate's capture (<= 0: none).
    std::function<int(TSampleList& list)> Capture;
    // Stores a pair as a new dynamic measurement (the pair dialog); the key, or an invalid
    // value when nothing was stored (the reason has been shown).
    std::function<QVariant(const TSampleList& left, const TSampleList& right, const QString& note)> StorePair;
    // The zoom view of a capture (foot 1 or 2, capture number), through
    // AcquisitionPorts.ShowCaptureZoom; not offered without it.
    void ZoomView(int foot, int numImg);
    std::uint16_t Poids = 0; // the patient's weight of the examination, kg
    int delaiAcqui = 0;      // pause after each pass, ms
    QString KXdocPath;       // initial folder of the picture save dialog
    // Asks the file name of a saved picture; the default opens the save dialog.
    std::function<QString()> AskPictureFile;

    static constexpr int MAX_IMAGES = 8;
    bool endAcqui = false;
    int Status = 0; // 0 capturing, 1 paused, 2 print requested
    int cptLeft = 0, cptRight = 0;
    int iSelLeft = -1, iSelRight = -1;
    // Index 0 left, 1 right; entry n - 1 holds capture n (null when empty).
    std::array<std::vector<std::unique_ptr<TSampleList>>, 2> tabSList;
    std::array<std::vector<std::unique_ptr<TSample>>, 2> SampleMax;
    // The per-frame results of each capture (the curves' values).
    std::array<std::vector<std::vector<TResultGlo>>, 2> lstRes;
    TCurveKind Kind() const;

    // Starts the capture loop (the first tick of the start timer does it).
    void ScanAcquisition();
    int StopAcquisition();
    // Files a captured recording as if the loop had captured it (foot detection included);
    // the foot it went to (1, 2) or 0 when dropped.
    int AddCapture(std::unique_ptr<TSampleList> rec);
    void SelectBestStep(int foot);
    // Draws a capture's maximum image into its thumbnail (empty name), to the clipboard
    // ("CLIPBOARD_COPY") or into a picture file (".bmp" a bitmap, else JPEG).
    bool ImagePaint(int theFoot, int numImg, const QString& strFileName);
    // The picture of a capture as printed and exported (printer colours, 500 px high).
    QImage CapturePicture(int theFoot, int numImg) const;
    // The chart of a foot drawn into a picture of that size.
    QImage ChartPicture(int theFoot, QSize size) const;
    // Thumbnail menu actions on capture n of a foot.
    void MoveCapture(int fromFoot, int n);
    void DeleteCapture(int foot, int n);
    void ThumbnailClick(int tag);
    void ThumbnailDoubleClick(int tag);
    void cbGraphChange(int index);
    // Hands capture n (from 1) of a foot over to the caller; null when there is none.
    std::unique_ptr<TSampleList> TakeCapture(int foot, int n);
    QString Note() const;

    void btnValidateClick();
    void btnMultiValidateClick();
    void btnCloseClick();
    void btnPrintClick();
    // Builds and prints the sheet now (what the loop does for a print request).
    bool PrintSheet();

    // Passes taken by the loop, dropped because the foot was full, and the last failure.
    int Passes = 0, Dropped = 0;
    QString LoopError;
    bool LoopRunning() const { return loopRunning_; }
    bool Capturing() const { return capturing_; }

    QLabel *P_Scanning, *lbLeft, *lbRight;
    std::array<QLabel*, 16> Thumbs{};
    std::array<QFrame*, 16> PImg{};
    std::array<QLabel*, 8> etiq{};
    QFrame *theSelectG, *theSelectD;
    QChartView *ChartPG, *ChartPD;
    QComboBox* cbGraph;
    QPushButton *btnValidate, *btnMultiValidate, *btnClose, *btnPrint, *btnBut;
    QPlainTextEdit* ed_Note;
    QWidget* pnlControl;
    QMenu* PopTypePied;
    QTimer* tmStart;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Step();
    void QueueStep(int ms);
    void File(std::unique_ptr<TSampleList> rec, int foot);
    void LoopFailed(const QString& what);
    void UpdateButtons();
    void RefreshCharts();
    void RedrawThumbs(int foot);
    void PlaceFrames();
    void PopupAt(int tag, QPoint global);
    int& Count(int foot) { return foot == 1 ? cptLeft : cptRight; }
    int& Sel(int foot) { return foot == 1 ? iSelLeft : iSelRight; }
    void Message(const QString& text);
    // Takes capture n out of a foot's lists, the later ones moving down.
    void Remove(int foot, int n);

    bool loopRunning_ = false;
    bool capturing_ = false;
    int pendingDone_ = -1; // a close asked while a pass was being captured
    bool cleanedUp_ = false;
    int menuTag_ = 0;
    int failedPasses_ = 0;
    std::unique_ptr<TSampleList> pending_; // a pass waiting for the configured pause
    std::uint8_t savedDrawRes_ = 8;
};

// The window of the run (a value of the run, not a setting).
extern TfmXAcqDyn* fmXAcqDyn;
// Whether fmXAcqDyn exists, set with it on the window's thread: what other threads (the
// simulated plate's reader) may read instead of the pointer.
extern std::atomic<bool> fmXAcqDynOpen;

// "Sélection " (instance fmSaveMultiWP): several pairs of the capture window stored one
// after the other, each as its own measurement; the last pair chosen is handed back to the
// window, which closes and lets the acquisition page store it.
class TfmSaveMultiWP : public QDialog {
    Q_OBJECT
public:
    explicit TfmSaveMultiWP(TfmXAcqDyn& owner, QWidget* parent = nullptr);
    bool FirstSave = true;
    std::array<QCheckBox*, 16> CheckBoxes{}; // CheckBox1 .. CheckBox16
    QPlainTextEdit* Memo;
    QPushButton *btnValidate, *btnCancel;
    // Keys of the measurements stored from this dialog.
    std::vector<QVariant> Stored;
    void btnValidateClick();

public slots:
    void reject() override; // closing or "&Annuler": Abort

private:
    TfmXAcqDyn& owner_;
};

// Result of the pair dialog's "&Annuler".
constexpr int mrAbortPairs = 3;

// "Sélection " (instance fmSaveMulti): picks steps to save or convert for the walkway
// screens. ShowModal returns Yes ("Tout Enregistrer"), No (the selection or conversion
// button) or Cancel.
class TfmSaveMulti : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancel = 2, Yes = 6, No = 7 };
    explicit TfmSaveMulti(QWidget* parent = nullptr);
    // Sets the dialog up for a use (what ShowModal does before showing it).
    void Prepare(bool convertD, int nbMaxPas);
    int ShowModal(bool convertD, int nbMaxPas);
    void SetSelection(int id, bool enabled, bool checked);
    bool GetSelection(int id) const;

    QLabel* LabChoose;
    QPushButton *btnSaveAll, *btnSaveSel;
    QWidget *P_CheckBox, *P_ComboBox;
    QComboBox *ComboBox0, *ComboBox1;
};
