#pragma once
// The two small windows of the acquisition page: the measurement type chooser TfmType
// ("Type de mesure", instance fmType), which also holds the chosen type for the whole page,
// the positioner setting and the wish to scan the feet afterwards; and the modeless
// countdown TfmProgress ("Progression", instance fmProgress) shown during timed captures,
// whose button cancels the plate's capture.
//
// Both are created once by the start-up and live until the end of the run; the globals
// point at them without owning them.
#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

class TfmType : public QDialog {
    Q_OBJECT
public:
    // Creation with the plate configured then (major and minor type codes, -1 without a
    // plate); reads [Main] Positioneur and Scan from the main settings file when it exists.
    TfmType(int plateMajor, int plateMinor, QWidget* parent = nullptr);
    ~TfmType() override;

    // The buttons for another plate (major and minor type codes, -1 without one), as the
    // platform configuration replaces the plate.
    void SetPlate(int plateMajor, int plateMinor);

    std::int32_t intPos = 0;
    std::uint16_t TypeAcqui = 0;
    bool DoScan = false;
    bool SilentMode = false;

    // Type buttons (shared handler), positioner box and the close of the window.
    void B_StatClick(QPushButton* button);
    void cbPosClick();

    QPushButton *B_Stat, *B_Dyn, *B_DynMulti, *B_Posturo, *btnCancel;
    QCheckBox *cbPos, *cbScan;
    QWidget* pScan;

protected:
    void showEvent(QShowEvent* e) override;
    // FormClose. A choice sets the positioner (2 for a coupling, else the box) and writes the
    // box and the scan wish to the settings file; a cancel puts back the box, the scan wish and
    // intPos as they were at the opening, writes nothing, and leaves the positioner as the box
    // says.
    void done(int r) override;

private:
    int minor_;
    struct {
        std::int32_t intPos = 0;
        bool pos = false, scan = false;
    } atOpen_;
};

class TfmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfmProgress(QWidget* parent = nullptr);
    ~TfmProgress() override;

    // Shows the window modeless for iDuree ms and starts the countdown.
    void Show(int iDuree);
    void TimerTick();
    void B_CancelClick();

    // Not a port: the acquisition's own wiring, set by the page's registration (acqpage_forms.cpp).
    // Cancels the plate's capture (ActivePlate.CancelAcqui when a plate exists).
    std::function<void()> CancelPlate;

    std::int32_t tic = 0;
    std::int32_t totDuree = 0;
    bool Abandon = false;

    QLabel* T_Duree;
    QProgressBar* Progress;
    QPushButton* B_Cancel;
    QTimer* Timer1;
};

// The windows of the run (values of the run, not settings).
extern TfmType* fmType;
extern TfmProgress* fmProgress;
