/*
 * Modal dialog in which the user picks the rate and duration of a recording, turned into an image
 * count that must fit the limit of the recording type. ShowModal works out the plate's rate
 * limits, fills the list and the working values (FreqAcq in Hz, DureeAcq in milliseconds,
 * NbImgAcq), then blocks in exec. Edits change the working values and set ParamChanged; closing
 * then copies them to the fields of the recording type and to the settings file if there is one.
 * Three timers run only while the dialog is open: two blink the notices, the third can hold the OK
 * button back until the belt speed settles.
 */
#include "acquisition/paramacq.h"

#include "acquisition/configplate.h"
#include "app/dialogs/modalresult.h"
#include "app/options/options.h"
#include "devices/boardprotocol.h"
#include "devices/plate.h"
#include "devices/torvo15.h"
#include "devices/walkwayplate.h"
#include "model/acquisitionsettings.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Starts null and is set back to null by the destructor of the dialog it points to, so test it
// before use.
TfmParamAcq* fmParamAcq = nullptr;

namespace {

// Keeps the widget's place in the layout while it blinks.
void KeepPlaceWhenHidden(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// The picture shown while the belt speed settles.
QPixmap SpeedPicture(const QWidget* w) {
    return w->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(24, 24);
}

} // namespace

// A hook added to the dialog is listed here only once it gets its own entry.
THookStates TfmParamAcq::HookStates() const {
    return {HookState("SpeedText", SpeedText), HookState("ClearSpeedText", ClearSpeedText),
            HookState("CameraPresent", CameraPresent), HookState("ShowMessage", ShowMessage)};
}

// The window flags give a title bar without a close box, so the user leaves by a button or Escape.
// The timers are created stopped, and the limits read at the end are read again at each ShowModal,
// because the plate may have changed by then.
TfmParamAcq::TfmParamAcq(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmParamAcq"));
    setWindowTitle(tr("Paramètres d'acquisition"));
    // Default message box; a caller may replace the hook, for instance to read the text without a
    // window.
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The labels name their fields to a screen reader too (their buddies).
    auto* frequencyLabel = new QLabel(tr("Fréquence"), this);
    g->addWidget(frequencyLabel, 0, 0);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    frequencyLabel->setBuddy(cbType);
    g->addWidget(cbType, 0, 1, 1, 2);
    auto* durationLabel = new QLabel(tr("Durée"), this);
    g->addWidget(durationLabel, 1, 0);
    EditDuree = new QLineEdit(this);
    EditDuree->setObjectName(QStringLiteral("EditDuree"));
    durationLabel->setBuddy(EditDuree);
    // Three characters hold "0.5", "9.9" or "999" but not "12.5"; LongestDuree rounds its result
    // to suit this width.
    EditDuree->setMaxLength(3);
    // Backspace, digits, "." and the system's decimal separator only.
    const QString sep = QRegularExpression::escape(QLocale().decimalPoint());
    EditDuree->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.%1]*").arg(sep)), EditDuree));
    g->addWidget(EditDuree, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("s"), this), 1, 2);
    auto* countLabel = new QLabel(tr("Nombre d'images"), this);
    g->addWidget(countLabel, 2, 0);
    EditNbImg = new QLineEdit(this);
    EditNbImg->setObjectName(QStringLiteral("EditNbImg"));
    countLabel->setBuddy(EditNbImg);
    EditNbImg->setReadOnly(true);
    g->addWidget(EditNbImg, 2, 1);
    v->addLayout(g);
    labMax = new QLabel(this);
    labMax->setObjectName(QStringLiteral("labMax"));
    labMax->setWordWrap(true);
    v->addWidget(labMax);
    chkVideo = new QCheckBox(tr("Enregistrement vidéo"), this);
    chkVideo->setObjectName(QStringLiteral("chkVideo"));
    v->addWidget(chkVideo);
    labMsg = new QLabel(tr("Faites descendre le patient de la plateforme"), this);
    labMsg->setObjectName(QStringLiteral("labMsg"));
    labMsg->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    KeepPlaceWhenHidden(labMsg);
    v->addWidget(labMsg);
    auto* vit = new QHBoxLayout;
    ImgVit = new QLabel(this);
    ImgVit->setObjectName(QStringLiteral("ImgVit"));
    ImgVit->setPixmap(SpeedPicture(this));
    ImgVit->setFixedSize(24, 24);
    labVit = new QLabel(tr("Stabilisation de la vitesse"), this);
    labVit->setObjectName(QStringLiteral("labVit"));
    vit->addWidget(ImgVit);
    vit->addWidget(labVit);
    vit->addStretch();
    v->addLayout(vit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(tr("&Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("&Annuler"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    v->addLayout(buttons);
    labVit->hide();
    ImgVit->hide();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    TimerVit = new QTimer(this);
    TimerVit->setObjectName(QStringLiteral("TimerVit"));
    TimerVit->setInterval(1000);
    TimerImg = new QTimer(this);
    TimerImg->setObjectName(QStringLiteral("TimerImg"));
    TimerImg->setInterval(500);

    // currentIndexChanged also fires when code changes the list, which is why InitializeLabels
    // blocks it. textEdited and clicked fire for user actions only, so filling the field or
    // ticking the box from code does not set ParamChanged.
    connect(cbType, &QComboBox::currentIndexChanged, this, [this](int i) { cbTypeChange(i); });
    connect(EditDuree, &QLineEdit::textEdited, this, [this] { EditDureeChange(); });
    connect(chkVideo, &QCheckBox::clicked, this, [this] { chkVideoClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(TimerImg, &QTimer::timeout, this, [this] { TimerImgTimer(); });
    connect(TimerVit, &QTimer::timeout, this, [this] { TimerVitTimer(); });

    // FormCreate.
    const QString file = TfmOptions::MainIniFileName();
    // Without a settings file the members keep their initial values and the dialog still works.
    if (QFileInfo::exists(file)) {
        TIniFile ini(file);
        ini.Hold();
        DynaNbImgMax = acqsettings::DynNbImgMax.ReadValue(ini);
        DynaFreqSlow = acqsettings::DynFreqSlow.ReadValue(ini);
        DynaFreqNorm = acqsettings::DynFreqNorm.ReadValue(ini);
        // The fast and run rates of the settings are kept apart because ReadPlateLimits overwrites
        // DynaFreqFast and DynaFreqRun for some plates and needs the originals to restore them.
        settingsFreqFast_ = acqsettings::DynFreqFast.ReadValue(ini);
        settingsFreqRun_ = acqsettings::DynFreqRun.ReadValue(ini);
        CheckVit = acqsettings::DynCheckVit.ReadValue(ini);
        PostNbImgMax = acqsettings::PostNbImgMax.ReadValue(ini);
        VideoOn = acqsettings::PostVideo.ReadValue(ini);
    }
    readDurations();
    ReadPlateLimits();
}

TfmParamAcq::~TfmParamAcq() {
    if (fmParamAcq == this) fmParamAcq = nullptr;
}

// Separate from the constructor's reading so that ShowModal can take the stored rates and
// durations again. Without a file it changes nothing, and the values kept by FormClose stay in
// force for the run.
void TfmParamAcq::readDurations() {
    const QString file = TfmOptions::MainIniFileName();
    if (!QFileInfo::exists(file)) return;
    TIniFile ini(file);
    ini.Hold();
    DynaFreq = acqsettings::DynFreq.ReadValue(ini);
    DynaDuree = acqsettings::DynDuree.ReadValue(ini);
    PostFreq = acqsettings::PostFreq.ReadValue(ini);
    PostDuree = acqsettings::PostDuree.ReadValue(ini);
}

// Starts again from the defaults and the settings' rates at each call, so nothing of a previous
// plate's limits survives a change of plate. With no plate the defaults stand: 100 Hz for dynamic
// recordings, 40 Hz for posture.
void TfmParamAcq::ReadPlateLimits() {
    DynaFreqMax = 100;
    PostFreqMax = 40;
    DynaFreqFast = settingsFreqFast_;
    DynaFreqRun = settingsFreqRun_;
    if (!ActivePlate) return;
    const int major = ActivePlate->typePFMajor, minor = ActivePlate->typePFMinor;
    if (major == 13) DynaFreqMax = minor == 74 ? 100 : 150;
    if (major == 14) DynaFreqMax = 200;
    if (major == 15) {
        DynaFreqMax = 150;
        // This minor type depends on a capability of the connected board: with capDyn300 the limit
        // is 300 Hz and the fast and run rates are 200 and 300; without it, or without a board
        // object, they are 200, 150 and 200.
        if (minor == 15) {
            const bool dyn300 = ftDev && ftDev->capability[capDyn300];
            DynaFreqMax = dyn300 ? 300 : 200;
            DynaFreqFast = dyn300 ? 200 : 150;
            DynaFreqRun = dyn300 ? 300 : 200;
        }
    }
    if (major == 16) DynaFreqMax = 100;
}

// The cast gives null both for an empty ActivePlate and for another kind of plate, and both count
// as not recent. A failed query or an exception does too, so the dialog still opens, with the
// rates of the settings.
bool TfmParamAcq::walkwayRecentFirmware() const {
    auto* walkway = dynamic_cast<TPlateMarvex*>(ActivePlate.get());
    if (!walkway || !walkway->InterfaceInitialized) return false;
    try {
        int fpga = 0, firmware = 0;
        // The firmware number is looked at only after a positive result, so a failed query never
        // has its initial 0 judged as a version.
        return walkway->Lire_EmbededVersions(fpga, firmware) > 0 && firmware >= 200;
    } catch (const std::exception& e) {
        outstring(QStringLiteral("Walkway versions: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// The order matters: the limits must be known before InitializeLabels caps the rates, and
// CalcNbImg needs the rate and duration that InitializeLabels leaves.
int TfmParamAcq::ShowModal(TTypeAcq typeacq, bool ShowVid) {
    chkVideo->setVisible(ShowVid);
    chkVideo->setEnabled(CameraPresent && CameraPresent());
    chkVideo->setChecked(ShowVid && chkVideo->isEnabled() && VideoOn);
    // ParamChanged is still set from the last run of the dialog if something was changed then. It
    // has to be cleared before InitializeLabels, which may set it again when it shortens the
    // duration.
    if (ParamChanged) readDurations();
    ParamChanged = false;
    CurTypeAcq = typeacq;
    ReadPlateLimits();
    InitializeLabels();
    CalcNbImg();

    const bool tapisOn = fmConfigPlate && fmConfigPlate->tapisOn;
    labMsg->setVisible(typeacq != taPosturo && !tapisOn);
    // isVisibleTo tells whether the label will show with the dialog; isVisible would still be
    // false here, before exec. The interval is set again because the last blinking left it at 250
    // or 800 ms.
    if (labMsg->isVisibleTo(this)) {
        Timer->setInterval(500);
        Timer->start();
    }
    // A recording on the belt waits for its speed to settle, on a walkway as on another plate.
    const bool checkSpeed = (typeacq == taDynamic || typeacq == taMarvex) && tapisOn && CheckVit;
    labVit->setVisible(checkSpeed);
    ImgVit->setVisible(checkSpeed);
    // Also enables the button again when no check is needed, as an earlier run may have been
    // closed while it was disabled.
    btnOK->setEnabled(!checkSpeed);
    if (checkSpeed) {
        if (ClearSpeedText) ClearSpeedText();
        // Zero means no reference speed yet, so at least two readings are needed before OK is
        // enabled.
        VitSaved = 0;
        TimerVit->start();
        TimerImg->start();
    }
    const int r = exec();
    // The timers would otherwise go on firing on the closed dialog.
    Timer->stop();
    TimerVit->stop();
    TimerImg->stop();
    return r == QDialog::Accepted ? mrOk : mrCancel;
}

// Loads the values of the recording type, builds the list of rates the plate can take, then
// adjusts the saved rate and duration until both fit. An unknown type leaves the list empty.
void TfmParamAcq::InitializeLabels() {
    int highest = 0, count = 0;
    switch (CurTypeAcq) {
    case taDynamic:
        NbImgMax = DynaNbImgMax;
        highest = DynaFreqMax;
        FreqAcq = DynaFreq;
        DureeAcq = DynaDuree;
        F = {DynaFreqSlow, DynaFreqNorm, DynaFreqFast, DynaFreqRun};
        count = 4;
        break;
    case taPosturo:
        NbImgMax = PostNbImgMax;
        highest = PostFreqMax;
        FreqAcq = PostFreq;
        DureeAcq = PostDuree;
        F = {5, 40, 0, 0};
        count = 2;
        break;
    case taMarvex:
        NbImgMax = DynaNbImgMax;
        highest = 200;
        FreqAcq = DynaFreq;
        DureeAcq = DynaDuree;
        // Recent walkway firmware gets a fixed set of rates instead of those of the settings.
        if (walkwayRecentFirmware())
            F = {40, 50, 100, 200};
        else
            F = {DynaFreqSlow, DynaFreqNorm, DynaFreqFast, DynaFreqRun};
        count = 4;
        break;
    default:
        break;
    }
    // A first-generation board measures at a few rates only and refuses any other: a rate
    // of the settings it does not take is offered as the nearest one it takes.
    const bool boardRates = CurTypeAcq == taDynamic && ActivePlate && ActivePlate->typePFMajor == 15 &&
                            !IsZ91Product(ActivePlate->typePFMinor);
    // Without the blocker, clearing and filling the list would call cbTypeChange, which would
    // replace the saved rate in FreqAcq and set ParamChanged although the user touched nothing.
    const QSignalBlocker block(cbType);
    cbType->clear();
    for (int i = 0; i < count; ++i) {
        // A rate above the limit becomes the limit, so an entry can appear twice: with a limit of
        // 100, rates of 150 and 200 both show as 100 Hz.
        if (F[std::size_t(i)] > highest) F[std::size_t(i)] = std::uint16_t(highest);
        if (boardRates) F[std::size_t(i)] = std::uint16_t(NearestBoardRate(F[std::size_t(i)]));
        cbType->addItem(QStringLiteral("%1 %2").arg(F[std::size_t(i)]).arg(QStringLiteral("Hz")));
    }
    // Adding to an empty list selects its first item; clearing the selection lets the code below
    // tell whether the saved rate was found.
    cbType->setCurrentIndex(-1);
    for (int i = 0; i < count; ++i)
        if (F[std::size_t(i)] == FreqAcq) {
            cbType->setCurrentIndex(i);
            break;
        }
    // A saved rate this plate does not offer (the default 100 Hz on a board whose rates are
    // 30, 60, 150 and 200) would leave the list blank while the count is computed for a rate
    // nobody sees: the nearest offered rate (the lower of two as near) is taken instead.
    if (cbType->currentIndex() < 0 && count > 0) {
        int best = 0;
        // For a saved 100 Hz and the rates 30, 60, 150 and 200, the distances are 70, 40, 50 and
        // 100, so 60 is taken. ParamChanged is left alone, so this replacement by itself is not
        // written to the settings.
        for (int i = 1; i < count; ++i) {
            const int d = std::abs(int(F[std::size_t(i)]) - int(FreqAcq));
            const int bestD = std::abs(int(F[std::size_t(best)]) - int(FreqAcq));
            if (d < bestD || (d == bestD && F[std::size_t(i)] < F[std::size_t(best)])) best = i;
        }
        cbType->setCurrentIndex(best);
        FreqAcq = F[std::size_t(best)];
    }
    // A duration beyond the image limit (a default or a saved one, at the rate offered) is
    // brought down to the longest the limit allows, and the dialog says so.
    const bool shortened =
        FreqAcq > 0 && NbImgMax > 0 && vantri::RoundHalfEven(double(FreqAcq) * DureeAcq / 1000.0) > NbImgMax;
    if (shortened) {
        DureeAcq = LongestDuree();
        // Makes FormClose store the shortened duration, together with the rate in use.
        ParamChanged = true;
    }
    EditDuree->setText(QString::number(DureeAcq / 1000.0));
    ShowLongest(shortened);
}

// Longest duration in milliseconds that keeps the count within NbImgMax at the current rate. With
// a limit of 500 images, 60 Hz gives 8333 ms, cut to 8300 (8.3 s), and 30 Hz gives 16666 ms, cut
// to 16000 (16 s). A rate of 0 returns 0 and avoids the division.
int TfmParamAcq::LongestDuree() const {
    if (FreqAcq == 0) return 0;
    // Whole milliseconds whose image count stays within the limit (the count is rounded).
    int ms = int(std::int64_t(NbImgMax) * 1000 / FreqAcq);
    while (ms > 0 && vantri::RoundHalfEven(double(FreqAcq) * ms / 1000.0) > NbImgMax)
        --ms;
    // As the duration field takes it (three characters): tenths below 10 s, else whole seconds.
    return ms < 10000 ? ms / 100 * 100 : ms / 1000 * 1000;
}

// Needs FreqAcq and NbImgMax up to date, so it is called after each change of rate.
void TfmParamAcq::ShowLongest(bool shortened) {
    const QString longest = QString::number(LongestDuree() / 1000.0);
    QString text = tr("Durée maximale à %1 Hz : %2 s (%3 images)").arg(FreqAcq).arg(longest).arg(NbImgMax);
    if (shortened)
        text = tr("Durée ramenée à %1 s : au plus %2 images à %3 Hz").arg(longest).arg(NbImgMax).arg(FreqAcq);
    labMax->setText(text);
}

void TfmParamAcq::CalcNbImg() {
    // Computed whole, then held in the 16-bit count: a count beyond it is refused at OK.
    const std::int64_t n = vantri::RoundHalfEven(double(FreqAcq) * double(DureeAcq) / 1000.0);
    // 40 Hz for 2500 ms gives 100 images. 200 Hz for 400 s gives 80000, held at 65535; a plain
    // cast would wrap it to 14464, which could pass for an acceptable count.
    NbImgAcq = std::uint16_t(std::clamp<std::int64_t>(n, 0, 65535));
    EditNbImg->setText(QString::number(NbImgAcq));
}

// The index is also the position in F, so F and the list must be filled in the same order; -1 (no
// selection) is ignored. The duration is not shortened here: the label shows the new maximum and
// btnOKClick refuses a count that is too high.
void TfmParamAcq::cbTypeChange(int index) {
    if (index < 0 || index >= int(F.size())) return;
    FreqAcq = F[std::size_t(index)];
    CalcNbImg();
    ShowLongest(false);
    ParamChanged = true;
}

void TfmParamAcq::EditDureeChange() {
    const QString text = EditDuree->text().trimmed();
    double seconds = 0;
    if (!text.isEmpty()) {
        try {
            seconds = MyStrToFloat(text);
        } catch (const EConvertError&) {
            // Empty or unreadable text counts as 0 s, which gives 0 images and is refused at OK
            // rather than while the user is still typing.
            seconds = 0;
        }
    }
    DureeAcq = int(vantri::RoundHalfEven(seconds * 1000.0));
    CalcNbImg();
    ParamChanged = true;
}

void TfmParamAcq::chkVideoClick() {
    VideoOn = chkVideo->isChecked();
    ParamChanged = true;
}

void TfmParamAcq::btnOKClick() {
    // A refusal leaves the dialog open with the values as typed. The count can be 0 although the
    // duration is not: 10 ms at 40 Hz is 0.4 image, rounded to 0.
    if (NbImgAcq == 0 || NbImgAcq > NbImgMax) {
        ShowMessage(tr("Le nombre d'images est limité à %1").arg(NbImgMax));
        return;
    }
    if (FreqAcq != 0 && DureeAcq > 0) {
        done(QDialog::Accepted);
        return;
    }
    ShowMessage(tr("Paramètre hors limite"));
}

void TfmParamAcq::btnCancelClick() {
    done(QDialog::Rejected);
}

// The buttons and Escape all end here, so FormClose has run by the time exec returns.
void TfmParamAcq::done(int r) {
    FormClose();
    QDialog::done(r);
}

// Dynamic and walkway recordings share one rate and duration; posture has its own. ParamChanged
// stays set on purpose of the next ShowModal, which then reads the stored values again.
void TfmParamAcq::FormClose() {
    if (!ParamChanged) return;
    // The run keeps the values even without a settings file.
    if (CurTypeAcq == taPosturo) {
        PostFreq = FreqAcq;
        PostDuree = DureeAcq;
    } else {
        DynaFreq = FreqAcq;
        DynaDuree = DureeAcq;
    }
    const QString file = TfmOptions::MainIniFileName();
    if (!QFileInfo::exists(file)) return;
    TIniFile ini(file);
    const bool posturo = CurTypeAcq == taPosturo;
    (posturo ? acqsettings::PostFreq : acqsettings::DynFreq).WriteValue(ini, FreqAcq);
    (posturo ? acqsettings::PostDuree : acqsettings::DynDuree).WriteValue(ini, DureeAcq);
    // A single video setting serves all recording types, whichever one the dialog was opened for.
    acqsettings::PostVideo.WriteValue(ini, VideoOn);
}

// Uneven blinking: the text stays 800 ms and is gone for 250 ms, so it can be read.
void TfmParamAcq::TimerTimer() {
    labMsg->setVisible(!labMsg->isVisibleTo(this));
    Timer->setInterval(labMsg->isVisibleTo(this) ? 800 : 250);
}

void TfmParamAcq::TimerImgTimer() {
    // The picture blinks in place: its label keeps its size while the picture is off.
    const bool shown = !ImgVit->pixmap().isNull();
    ImgVit->setPixmap(shown ? QPixmap() : SpeedPicture(this));
    // `shown` is the state before the switch, so true means the picture has just been removed and
    // the short 250 ms pause begins.
    TimerImg->setInterval(shown ? 250 : 800);
}

// Compares each reading with the reference in VitSaved and accepts a difference of up to 5 %. From
// 4.0, a reading of 4.1 differs by 0.1, within 0.2, and enables OK; 4.3 differs by 0.3, becomes
// the new reference and disables it. Empty or unreadable text leaves everything as it is.
void TfmParamAcq::TimerVitTimer() {
    const QString text = SpeedText ? SpeedText().trimmed() : QString();
    if (text.isEmpty()) return;
    float speed = 0;
    try {
        speed = MyStrToFloat(text);
    } catch (const EConvertError&) {
        return;
    }
    // A reference of 0 never counts as settled, so a belt at rest keeps OK disabled.
    if (VitSaved != 0 && std::abs(speed - VitSaved) <= 0.05f * std::abs(VitSaved)) {
        labVit->hide();
        ImgVit->hide();
        // The blinking may have stopped with the picture off; putting it back makes it visible at
        // once if the notice returns.
        ImgVit->setPixmap(SpeedPicture(this));
        btnOK->setEnabled(true);
        // Only the blinking stops. TimerVit goes on and VitSaved keeps its value, so a later drift
        // of more than 5 % from that reference disables OK again.
        TimerImg->stop();
        return;
    }
    VitSaved = speed;
    labVit->show();
    ImgVit->show();
    btnOK->setEnabled(false);
    TimerImg->start();
}
