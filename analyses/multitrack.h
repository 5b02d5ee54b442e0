#pragma once
// TfmMultitrack ("Acquisition dynamique multiple", instance fmMultitrack): up to six passes
// over a walkway recorded one after the other, each shown as a thumbnail of its maximum image,
// the per-image curves of every pass with the averages of all passes, and the pass closest to
// the averages proposed. The practitioner keeps one pass, several or all of them as walkway
// measurements, or turns two passes into one dynamic measurement.
//
// Ownership: the window owns every pass it recorded (tabSList); a pass handed over (TakePass,
// or stored) leaves the window, and whatever is still in it is freed with the window.
//
// The capture loop is a chain of queued steps on the GUI thread, as in the multiple dynamic
// capture: a step records one pass (the plate driver keeps the events flowing while it
// waits), files it and queues the next one; buttons and menus act between passes, and
// `status` keeps a new capture from starting while such an action runs. Each pass the window
// stores is one transaction of its own (StorePass).
#include "charts/charts.h"
#include "results/walkview.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QChartView;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

constexpr int staACQUI = 0, staSTANDBY = 1;

class TfmMultitrack : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPasses = 6;
    // Curve colours of passes 1..6.
    static const std::array<QColor, kMaxPasses> CL_CHART;

    explicit TfmMultitrack(QWidget* parent = nullptr); // FormCreate
    ~TfmMultitrack() override;                         // FormDestroy

    // Not ports: its owner sets them for its run (multitrack.cpp); the tests answer the dialogs.
    // What the window needs from the acquisition page (set before it is shown).
    // One pass recorded into the list: the plate's result (<= 0: none).
    std::function<int(TSampleList& list)> Capture;
    // One pass stored as a new walkway measurement; false when nothing was stored.
    std::function<bool(TSampleList pass, const QString& note)> StorePass;
    // Two recordings stored as a new dynamic measurement (turned and centred); false when
    // nothing was stored.
    std::function<bool(TSampleList left, TSampleList right, const QString& note)> StoreDynamic;
    // Messages and questions (Ok / Cancel); unset: messages are dropped and questions answered Ok.
    std::function<void(const QString& text, bool question, std::function<void(bool)> answer)> Prompt;
    // The step-selection dialog: the boxes of the recorded passes are given enabled and
    // checked; returns TfmSaveMulti's result and leaves the boxes as the user left them. Unset:
    // the dialog itself.
    std::function<int(bool convert, std::array<bool, kMaxPasses>& checked)> ChoosePasses;
    QString KXdocPath; // initial folder of the picture save dialog
    // The zoom view of a recorded pass (TfmZoomDyn), modal.
    void ZoomView(int pass);
    std::uint16_t Poids = 0; // the examination's weight, kg
    int PlateColumns = 192;  // the active plate's sensor columns and rows
    int PlateRows = 64;
    float PlatePitch = 7.8f; // mm
    bool SilentMode = false; // fmType.SilentMode: cancel asks nothing

    // State.
    std::array<std::unique_ptr<TSampleList>, kMaxPasses> tabSList;
    std::array<std::unique_ptr<TSample>, kMaxPasses> tabMax;
    std::array<TWalkResults, kMaxPasses> tabRes; // per-image left and right results of each pass
    int curScan = 0;
    bool endScan = false;
    int status = staACQUI;
    int idxAveCurve = 0;
    int idxSelect = -1;
    int idAcqMultiPas = -1;
    bool FirstSave = true;
    int Passes = 0; // passes recorded by the loop
    QString LoopError;

    // The curves shown (every pass's two series, then the averages).
    TCurveData Curves;

    void ScanAcquisition();
    int StopAcquisition();
    // Files a recorded pass as the loop does (turned when walked from the far end); the slot it
    // went to, or -1 when the window is full or the pass is empty.
    int AddPass(std::unique_ptr<TSampleList> rec);
    void SelectBestStep();
    // Rebuilds the curves of the quantity (0 force, 1 surface, 2 maximum, 3 mean pressure).
    void rgParamClick(int index);
    void DeletePass(int k);
    // The maximum image of pass k into its thumbnail (empty name), the clipboard
    // ("CLIPBOARD_COPY") or a picture file (".bmp" a bitmap, else JPEG; 500 pixels high,
    // printer colours); false when nothing was written.
    bool ImagePaint(int numImg, const QString& strFileName = QString());
    QImage PassPicture(int k, QSize size) const;
    // Writes pass idxSave as a walkway measurement; false when nothing was written.
    bool SaveSelection(int idxSave);
    // Hands pass k over to the caller; null when there is none.
    std::unique_ptr<TSampleList> TakePass(int k);
    QString Note() const;

    void btnValidateClick();
    void btnCloseClick();
    void btnConvertClick();
    void btnPrintClick();
    void ThumbnailClick(int k);

    int RgParam = 0;
    std::array<QLabel*, kMaxPasses> IM{};
    std::array<QFrame*, kMaxPasses> Panel{};
    std::array<QLabel*, kMaxPasses> etiq{};
    QFrame* Selector = nullptr;
    QLabel* P_Scanning = nullptr;
    QChartView* Chart = nullptr;
    QButtonGroup* rgParam = nullptr;
    QPlainTextEdit* ed_Note = nullptr;
    QPushButton *btnPrint = nullptr, *btnValidate = nullptr, *btnClose = nullptr, *btnConvert = nullptr;
    QMenu* Popmnu = nullptr;
    QTimer* tmStart = nullptr;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step();
    void QueueStep(int ms);
    void UpdateButtons();
    void RefreshChart();
    void PlaceSelector();
    void Message(const QString& text);
    int choose(bool convert, std::array<bool, kMaxPasses>& checked);
    bool loopRunning_ = false;
    bool capturing_ = false;
    int pendingDone_ = -1;
    int menuPass_ = -1;
    int failedPasses_ = 0;
};

// The window of the run while it is shown (not owned here).
inline TfmMultitrack* fmMultitrack = nullptr;

class TfmAcqui;
// The window over the acquisition page for walkway plates (AcquisitionPorts.MultiTrack, which
// the program sets to it): its passes are recorded and stored through the page, and `finished`
// is called with the pass the window leaves (stored by the page's walkway save) and its note.
void OpenMultiTrack(TfmAcqui& page,
                    std::function<void(std::unique_ptr<TSampleList> pass, const QString& note)> finished);

// The averages of per-pass values of one foot, point by point over the passes that reach the
// point; empty without passes.
std::vector<double> PointAverage(const std::vector<std::vector<double>>& passes);
// The best pass: D(p) = sum over the images r of pass p of |moy(r) - left(r)| + |moy(r) -
// right(r)|; the first pass to start, a later one replaces the choice when its rounded D is
// smaller and not 0. -1 without passes.
int BestPass(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right,
             const std::vector<double>& moy);
// The per-image value of a quantity (0 force, 1 surface, 2 maximum, 3 mean pressure).
double PassValue(const TResultGlo& g, int quantity);
