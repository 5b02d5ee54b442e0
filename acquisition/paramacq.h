#pragma once
// TfmParamAcq: the acquisition parameters dialog. Before a dynamic, posture or walkway
// measurement it offers the rates the active plate supports, takes the duration, computes
// the image count, offers a synchronised video when a camera is present and, on a
// treadmill, keeps OK disabled until the belt speed has settled. The chosen values stay in
// FreqAcq, DureeAcq and NbImgAcq; changes are saved in "vantrid10.ini" ([DYNAMIC],
// [POSTURO]) for the next run, only when that file exists.
//
// The acquisition page is reached through two hooks it sets: SpeedText (the text of its
// speed field) and ClearSpeedText. Without them no speed is ever read (OK then stays
// disabled on a treadmill with the speed check on, until Cancel).
#include "model/globals.h"
#include "model/hookstate.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfmParamAcq;
// The window of the run (a value of the run, not a setting).
extern TfmParamAcq* fmParamAcq;

class TfmParamAcq : public QDialog {
    Q_OBJECT
public:
    // FormCreate: reads the settings and the active plate's highest rates.
    explicit TfmParamAcq(QWidget* parent = nullptr);
    ~TfmParamAcq() override;

    QComboBox* cbType;    // rates, "<rate> Hz"
    QLineEdit* EditDuree; // seconds, at most 3 characters
    QLineEdit* EditNbImg; // read-only
    QLabel* labMax;       // the longest duration at the chosen rate, and why a duration was shortened
    QCheckBox* chkVideo;  // "Enregistrement vidéo"
    QLabel* labMsg;       // "Faites descendre le patient de la plateforme" (blinks)
    QLabel* labVit;       // "Stabilisation de la vitesse"
    QLabel* ImgVit;       // picture shown (blinking) while the belt speed settles
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTimer* Timer;    // 500 ms, blinks labMsg
    QTimer* TimerVit; // 1000 ms, checks the belt speed
    QTimer* TimerImg; // 500 ms, blinks ImgVit

    std::array<std::uint16_t, 4> F{};
    std::uint16_t NbImgMax = 0, DynaFreqMax = 100, PostFreqMax = 40, DynaNbImgMax = 200, PostNbImgMax = 512;
    std::uint16_t DynaFreq = 100, PostFreq = 40;
    int DynaDuree = 1000, PostDuree = 30000; // ms (kept whole above 65,535 ms)
    std::uint16_t DynaFreqSlow = 30, DynaFreqNorm = 60, DynaFreqFast = 80, DynaFreqRun = 100;
    bool VideoOn = false;
    TTypeAcq CurTypeAcq = taDynamic;
    bool ParamChanged = false;
    bool CheckVit = true;
    float VitSaved = 0; // last belt speed seen

    // Valid after OK.
    std::uint16_t NbImgAcq = 0; // image count
    std::uint16_t FreqAcq = 0;  // images per second
    int DureeAcq = 0;           // ms

    // Shows the dialog for a measurement kind; ShowVid offers the video choice. The modal
    // result (OK or cancel).
    int ShowModal(TTypeAcq typeacq, bool ShowVid);

    void InitializeLabels();
    void CalcNbImg();
    // The longest duration (ms) the image limit allows at the chosen rate.
    int LongestDuree() const;
    // Shows the longest duration at the chosen rate; `shortened`: the duration was brought
    // down to it.
    void ShowLongest(bool shortened);
    void cbTypeChange(int index);
    void EditDureeChange();
    void chkVideoClick();
    void btnOKClick();
    void btnCancelClick();
    void TimerTimer();
    void TimerImgTimer();
    void TimerVitTimer();
    // FormClose: saves changed values.
    void FormClose();
    // Highest dynamic rate and rate set of the active plate (run at creation and at each
    // showing, so that a plate configured again is followed).
    void ReadPlateLimits();

    // Not ports: the acquisition's own wiring (acqpage_forms.cpp) and a test seam (ShowMessage).
    // The acquisition page's speed text (fmAcqui.edVitesse) and its clearing.
    std::function<QString()> SpeedText;
    std::function<void()> ClearSpeedText;
    // A camera is present for the synchronised video (TfmVideo.CheckSource); none when empty.
    std::function<bool()> CameraPresent;
    // Message boxes (a QMessageBox by default); tests read them.
    std::function<void(const QString&)> ShowMessage;
    // The hooks above with whether they are set.
    THookStates HookStates() const;

protected:
    void done(int r) override;

private:
    void readDurations();
    bool walkwayRecentFirmware() const;
    // The fast and running rates of the settings (a 300 Hz board replaces them).
    std::uint16_t settingsFreqFast_ = 80, settingsFreqRun_ = 100;
};
