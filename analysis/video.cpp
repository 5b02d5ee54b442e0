/*
 * Runs the video page of a measurement: the pressure images play on the left, and the video or
 * still picture associated with the measurement shows on the right. VideoInitialization is the
 * hub: it empties the page, finds the row of CurID, reads the medium of the selected foot and
 * opens it; for a video, onVideoLoaded finishes the work when the player reports back. CurImg
 * (counted from 1) and frameStart (a video position, -1 when not synchronised) tie the two sides
 * together, and aviStatus is 2 while the video plays and 1 otherwise. Changes to the row go
 * through writeRow, and afterwards the page is reloaded.
 */
#include "analysis/video.h"
#include "acquisition/videoparam.h"
#include "acquisition/videorecorder.h"
#include "analysis/ports.h"

#include "analysis/analyse.h"
#include "analysis/mediaview.h"
#include "analysis/toolmesurelight.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/dialogs/confirm.h"
#include "app/records/docs.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/videosync.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>

#include <array>

using namespace videosync;

namespace {

// An empty text falls back to the hint, so a button without a glyph shows its full wording; the
// hint also serves as tooltip and accessible name.
QToolButton* videoToolButton(QWidget* parent, const QString& name, const QString& hint,
                             const QString& text = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text.isEmpty() ? hint : text);
    b->setAccessibleName(hint); // a glyph such as "|<" says nothing to a screen reader
    return b;
}

// The five stepping buttons of a player, Tags 1..5: first, previous, play (a toggle), next,
// last; named prefix + "First" .. "Last".
std::array<QToolButton*, 5> StepButtons(QWidget* parent, const QString& prefix) {
    // The three lists run in parallel: entry i belongs to Tag i + 1, so their order must match the
    // cases of PodoCmd and VideoCmd.
    const char* names[] = {"First", "Prev", "Play", "Next", "Last"};
    const QString hints[] = {TfmVideo::tr("Première image"), TfmVideo::tr("Image précédente"),
                             TfmVideo::tr("Animer"), TfmVideo::tr("Image suivante"),
                             TfmVideo::tr("Dernière image")};
    const QString glyphs[] = {"|<", "<", "|>", ">", ">|"};
    std::array<QToolButton*, 5> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i] = videoToolButton(parent, prefix + QLatin1String(names[i]), hints[i], glyphs[i]);
    return buttons;
}

// The kind of a stored measurement from its type letter.
TTypeAcq KindOfLetter(const QString& letter) {
    // An empty or unknown letter falls through to taStatic, the kind with a single image and no
    // synchronisation.
    if (letter == QLatin1String("D")) return taDynamic;
    if (letter == QLatin1String("P")) return taPosturo;
    if (letter == QLatin1String("T")) return taMarvex;
    if (letter == QLatin1String("R")) return taRunning;
    return taStatic;
}

// Copies source into folder under name through a temporary file renamed into place, so that
// a file of that name is replaced only by a complete copy. False, nothing left, on failure.
bool PlaceCopy(const QString& source, const QString& folder, const QString& name) {
    // Checks the folder and the source first, so a refused call touches nothing on disk.
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !QFileInfo(source).isFile()) return false;
    const QString target = dir.filePath(name);
    // The temporary file lies beside its target, so the final rename stays within one folder and
    // moves no data.
    const QString temp = target + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a .part left by an interrupted copy would make every
    // later copy to this name fail.
    QFile::remove(temp);
    if (!QFile::copy(source, temp)) return false;
    // A copy of a different length than its source is discarded before the existing target is
    // touched.
    if (QFileInfo(temp).size() != QFileInfo(source).size()) {
        QFile::remove(temp);
        return false;
    }
    // QFile::rename does not overwrite either, so the old target has to go first; by now the
    // complete copy is on disk.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// QT_TRANSLATE_NOOP only marks the text for the translation tools, under the context TfmVideo; the
// translation itself happens in the tr() call of SynchroVideo.
const char* const kSynchroTooFar = QT_TRANSLATE_NOOP(
    "TfmVideo", "La position de la vidéo est trop éloignée pour être enregistrée comme synchronisation.");

} // namespace

// The widgets must exist before the player's signals are connected, and the dialog services must
// be set before VideoInitialization, which may ask through Confirm. The closing call with a null
// QVariant finds no row and so leaves the page in its empty state.
TfmVideo::TfmVideo(TOpenMeasurement& measurement, TF_Data* data, TfmAnalyse* host, QWidget* parent)
    : QWidget(parent), Measurement(measurement), data_(data), host_(host), player_(new TVideoPlayback(this)) {
    setObjectName(QStringLiteral("fmVideo"));
    buildUi();
    connect(player_, &TVideoPlayback::Loaded, this, &TfmVideo::onVideoLoaded);
    connect(player_, &TVideoPlayback::Failed, this, &TfmVideo::onVideoFailed);
    connect(player_, &TVideoPlayback::FrameChanged, this, [this] {
        dpVideo->Picture = player_->Frame();
        dpVideo->update();
    });
    // While the video plays, its own position notifications move the slider and the time.
    connect(player_, &TVideoPlayback::PositionChanged, this, [this] {
        // When the video is not playing, the commands and the slider handler write the position
        // themselves, so notifications caused by a seek are ignored here.
        if (aviStatus != 2 || !player_->Active()) return;
        setSliderQuietly(tbVideo,
                         SliderPosition(player_->Position(), player_->Duration(), tbVideo->maximum()));
        videoTime->setText(PositionText(player_->Position() / kHnsPerMs, player_->Duration() / kHnsPerMs));
    });
    // Command 1 pauses and seeks to 0, so a video that has run out stands at its first frame with
    // the play glyph back.
    connect(player_, &TVideoPlayback::EndReached, this, [this] { VideoCmd(1); });

    // Uses the application's own confirmation dialog when there is one and the standard Qt
    // question otherwise; both are reduced to true for agreement.
    Confirm = [this](const QString& text) {
        if (F_Confirm) return F_Confirm->ShowModal(text) == mrOk;
        return QMessageBox::question(this, tr("Vidéo"), text) == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, tr("Vidéo"), text); };
    ChooseVideo = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder,
                                            tr("Vidéo AVI (*.avi);;Vidéo MOV (*.mov);;Vidéo MP4 "
                                               "(*.mp4);;Vidéo WMV (*.wmv);;All types (*.*)"));
    };
    ChoosePicture = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, tr("Images (*.jpg *.jpeg *.bmp *.png)"));
    };
    // A dialog object is used instead of the static call because a default suffix can be set on
    // it: a name typed without an extension gets .jpg. Cancelling gives an empty string, which
    // SavePictureToFile takes as nothing to do.
    ChooseSaveName = [this](const QString& folder) {
        QFileDialog d(this, QString(), folder, tr("Image JPEG (*.jpg);;Image bitmap (*.bmp)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("jpg"));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                             : QString();
    };
    UpdateHooks();
    VideoInitialization(QVariant());
}

// The player is a child object and is deleted by the QObject base after this class's own part is
// gone, so it is disconnected first; a late signal would otherwise run a lambda on a
// half-destroyed page. The global pointer is cleared only if it still refers to this page.
TfmVideo::~TfmVideo() {
    player_->disconnect(this);
    if (fmVideo == this) fmVideo = nullptr;
}

// Creates the widgets and then the connections. It only builds: what is enabled or visible for a
// given measurement is decided later by VideoInitialization and UpdateHooks.
void TfmVideo::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    tbAna = new QFrame(this);
    tbAna->setObjectName(QStringLiteral("tbAna"));
    auto* bar = new QHBoxLayout(tbAna);
    bar->setContentsMargins(4, 2, 4, 2);
    B_Print = videoToolButton(tbAna, QStringLiteral("B_Print"), tr("Imprimer"));
    // With MenuButtonPopup the button body still emits clicked, which prints, while its arrow
    // opens the menu with the attachment.
    B_Print->setPopupMode(QToolButton::MenuButtonPopup);
    auto* printMenu = new QMenu(B_Print);
    printMenu->addAction(tr("Attacher à l'examen"), this, [this] {
        // The host's attachment of the video report (Tag 3), written through
        // AnalysisPorts.PrintReportToPdf.
        if (fmAnalyse) fmAnalyse->popPrintAttachClick(3);
    });
    B_Print->setMenu(printMenu);
    B_Mesure = videoToolButton(tbAna, QStringLiteral("B_Mesure"), tr("Mesure"));
    B_Video_Rec = videoToolButton(tbAna, QStringLiteral("B_Video_Rec"), tr("Enregistrer une vidéo"));
    B_Video_StopRec =
        videoToolButton(tbAna, QStringLiteral("B_Video_StopRec"), tr("Arrêter l'enregistrement"));
    B_Video_Param = videoToolButton(tbAna, QStringLiteral("B_Video_Param"), tr("Paramètres de capture"));
    B_LoadVideo = videoToolButton(tbAna, QStringLiteral("B_LoadVideo"), tr("Associer une vidéo"));
    B_LoadImg = videoToolButton(tbAna, QStringLiteral("B_LoadImg"), tr("Insérer une image"));
    B_Del = videoToolButton(tbAna, QStringLiteral("B_Del"), tr("Supprimer le média"));
    B_LeftFoot = videoToolButton(tbAna, QStringLiteral("B_LeftFoot"), tr("Pied gauche"));
    B_RightFoot = videoToolButton(tbAna, QStringLiteral("B_RightFoot"), tr("Pied droit"));
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        b->setCheckable(true);
    // The exclusive group keeps exactly one foot checked, which lets RightFoot() answer for both
    // sides by looking at one button.
    auto* feet = new QButtonGroup(this);
    feet->addButton(B_LeftFoot);
    feet->addButton(B_RightFoot);
    feet->setExclusive(true);
    B_LeftFoot->setChecked(true);
    for (QToolButton* b : {B_Print, B_Mesure, B_Video_Rec, B_Video_StopRec, B_Video_Param, B_LoadVideo,
                           B_LoadImg, B_Del, B_LeftFoot, B_RightFoot})
        bar->addWidget(b);
    bar->addStretch(1);
    root->addWidget(tbAna);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(4);
    root->addLayout(panels, 1);

    // Left: the pressure image player.
    P_Video1 = new QFrame(this);
    P_Video1->setObjectName(QStringLiteral("P_Video1"));
    auto* left = new QVBoxLayout(P_Video1);
    imgDessin = new TAnaImage(P_Video1);
    imgDessin->setObjectName(QStringLiteral("imgDessin"));
    left->addWidget(imgDessin, 1);
    tbPodo = new QSlider(Qt::Horizontal, P_Video1);
    tbPodo->setObjectName(QStringLiteral("tbPodo"));
    // A provisional range; VideoInitialization sets the maximum to the number of images of the
    // measurement.
    tbPodo->setRange(0, 100);
    tbPodo->setTickPosition(QSlider::TicksBelow);
    tbPodo->setAccessibleName(tr("Image de la mesure"));
    left->addWidget(tbPodo);
    P_CmdPodo = new QFrame(P_Video1);
    auto* podoCmd = new QHBoxLayout(P_CmdPodo);
    podoCmd->setContentsMargins(0, 0, 0, 0);
    const auto podo = StepButtons(P_CmdPodo, QStringLiteral("sbPodo"));
    sbPodoFirst = podo[0];
    sbPodoPrev = podo[1];
    sbPodoPlay = podo[2];
    // The checked state of this button is the record of whether the images are animated; the
    // video's play button is not checkable and relies on aviStatus instead.
    sbPodoPlay->setCheckable(true);
    sbPodoNext = podo[3];
    sbPodoLast = podo[4];
    B_RotLeft = videoToolButton(P_CmdPodo, QStringLiteral("B_RotLeft"), tr("Rotation gauche"), "<-");
    B_RotRight = videoToolButton(P_CmdPodo, QStringLiteral("B_RotRight"), tr("Rotation droite"), "->");
    podoTime = new QLabel(P_CmdPodo);
    podoTime->setObjectName(QStringLiteral("podoTime"));
    for (QWidget* w : {static_cast<QWidget*>(sbPodoFirst), static_cast<QWidget*>(sbPodoPrev),
                       static_cast<QWidget*>(sbPodoPlay), static_cast<QWidget*>(sbPodoNext),
                       static_cast<QWidget*>(sbPodoLast), static_cast<QWidget*>(B_RotLeft),
                       static_cast<QWidget*>(B_RotRight)})
        podoCmd->addWidget(w);
    podoCmd->addStretch(1);
    podoCmd->addWidget(podoTime);
    left->addWidget(P_CmdPodo);
    panels->addWidget(P_Video1, 1);

    // Right: the medium.
    P_Video2 = new QFrame(this);
    P_Video2->setObjectName(QStringLiteral("P_Video2"));
    auto* right = new QVBoxLayout(P_Video2);
    SH_Rec = new QFrame(P_Video2);
    SH_Rec->setObjectName(QStringLiteral("SH_Rec"));
    SH_Rec->setStyleSheet(QStringLiteral("QFrame#SH_Rec { border: 3px solid red; }"));
    SH_Rec->setVisible(false);
    auto* rec = new QVBoxLayout(SH_Rec);
    rec->setContentsMargins(0, 0, 0, 0);
    dpVideo = new TMediaView(P_Video2);
    dpVideo->setObjectName(QStringLiteral("dpVideo"));
    dpVideo->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(dpVideo, 1);
    right->addWidget(SH_Rec);
    eVideoFileName = new QLabel(P_Video2);
    eVideoFileName->setObjectName(QStringLiteral("eVideoFileName"));
    right->addWidget(eVideoFileName);
    tbVideo = new QSlider(Qt::Horizontal, P_Video2);
    tbVideo->setObjectName(QStringLiteral("tbVideo"));
    // The video slider has a fixed scale of 1000 steps whatever the duration, so positions are
    // converted both ways with SliderPosition and SliderValue.
    tbVideo->setRange(0, 1000);
    tbVideo->setAccessibleName(tr("Position dans la vidéo"));
    right->addWidget(tbVideo);
    P_CmdVideo = new QFrame(P_Video2);
    auto* videoCmd = new QHBoxLayout(P_CmdVideo);
    videoCmd->setContentsMargins(0, 0, 0, 0);
    B_Grille = videoToolButton(P_CmdVideo, QStringLiteral("B_Grille"), tr("Grille"));
    B_Grille->setCheckable(true);
    B_SyncVideo = videoToolButton(P_CmdVideo, QStringLiteral("B_SyncVideo"), tr("Synchroniser la vidéo"));
    B_SyncVideo->setCheckable(true);
    const auto steps = StepButtons(P_CmdVideo, QStringLiteral("sbVideo"));
    sbVideoFirst = steps[0];
    sbVideoPrev = steps[1];
    sbVideoPlay = steps[2];
    sbVideoNext = steps[3];
    sbVideoLast = steps[4];
    videoTime = new QLabel(P_CmdVideo);
    videoTime->setObjectName(QStringLiteral("videoTime"));
    for (QToolButton* b :
         {B_Grille, B_SyncVideo, sbVideoFirst, sbVideoPrev, sbVideoPlay, sbVideoNext, sbVideoLast})
        videoCmd->addWidget(b);
    videoCmd->addStretch(1);
    videoCmd->addWidget(videoTime);
    right->addWidget(P_CmdVideo);
    panels->addWidget(P_Video2, 1);

    pmVideo = new QMenu(this);
    pmVideo->addAction(tr("Copier dans le presse papier"), this, [] {});
    pmVideo->addAction(tr("Enregistrer dans un fichier"), this, &TfmVideo::SavePictureToFile);
    pmVideo->addAction(tr("Attacher à l'examen"), this, &TfmVideo::AttachPictureToExam);
    connect(dpVideo, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        CopyPicture(); // what "Copier dans le presse papier" leaves there
        pmVideo->popup(dpVideo->mapToGlobal(at));
    });

    timerAnime = new QTimer(this);
    // Twenty ticks a second; each tick moves on by nbIncTimer images, so the speed of the
    // animation depends on that step and not on the measurement's frequency.
    timerAnime->setInterval(50);
    connect(timerAnime, &QTimer::timeout, this, &TfmVideo::timerAnimeTimer);

    // The tag is captured by value, as each button must keep its own number after the loop has
    // moved on.
    for (int tag = 1; tag <= 5; ++tag) {
        connect(podo[std::size_t(tag - 1)], &QToolButton::clicked, this, [this, tag] { PodoCmd(tag); });
        connect(steps[std::size_t(tag - 1)], &QToolButton::clicked, this, [this, tag] { VideoCmd(tag); });
    }
    // valueChanged fires for changes made by code as well as by the user, so code that moves these
    // sliders goes through setSliderQuietly.
    connect(tbPodo, &QSlider::valueChanged, this, &TfmVideo::tbPodoChange);
    connect(tbVideo, &QSlider::valueChanged, this, &TfmVideo::tbVideoChange);
    // clicked passes the new checked state and is emitted for the user's clicks but not by
    // setChecked, so VideoInitialization and onVideoLoaded can set this button without storing a
    // new offset in the row.
    connect(B_SyncVideo, &QToolButton::clicked, this, &TfmVideo::SynchroVideo);
    connect(B_Grille, &QToolButton::toggled, this, &TfmVideo::B_GrilleClick);
    connect(B_LeftFoot, &QToolButton::clicked, this, &TfmVideo::FootClick);
    connect(B_RightFoot, &QToolButton::clicked, this, &TfmVideo::FootClick);
    connect(B_LoadVideo, &QToolButton::clicked, this, [this] { B_LoadVideoClick(0); });
    connect(B_LoadImg, &QToolButton::clicked, this, [this] { B_LoadVideoClick(1); });
    connect(B_Del, &QToolButton::clicked, this, &TfmVideo::B_DelClick);
    connect(B_Mesure, &QToolButton::clicked, this, &TfmVideo::B_MesureClick);
    connect(B_Print, &QToolButton::clicked, this, &TfmVideo::B_PrintClick);
    connect(B_Video_Rec, &QToolButton::clicked, this, [this] {
        if (recordingSide_) RecordVideo();
    });
    connect(B_Video_StopRec, &QToolButton::clicked, this, [this] {
        if (recordingSide_) StopRecording();
    });
    connect(B_Video_Param, &QToolButton::clicked, this, [this] {
        if (recordingSide_) CaptureSettings();
    });
    // The foot is read at the moment of the click; the second argument is false for a turn to the
    // left and true for one to the right.
    connect(B_RotLeft, &QToolButton::clicked, this, [this] {
        if (RotateFeet) RotateFeet(RightFoot() ? tfRight : tfLeft, false);
    });
    connect(B_RotRight, &QToolButton::clicked, this, [this] {
        if (RotateFeet) RotateFeet(RightFoot() ? tfRight : tfLeft, true);
    });

    // The light measuring tools work on the medium area and are drawn by its painter.
    dpVideo->Overlay = [](QPainter& p) {
        // The palette also serves the scan page, so its tools are painted here only while its
        // target type is the video. The rubber band comes last and lies over the finished tools.
        if (!fmToolMesureLight || fmToolMesureLight->typeActif != kLightTargetVideo) return;
        fmToolMesureLight->OutilDraw(p);
        fmToolMesureLight->DrawRubberBand(p);
    };
    // Clicks go to the palette only while it is attached to this view; clearLightTools detaches it
    // and so stops the forwarding.
    dpVideo->MouseDown = [this](QPoint p) {
        if (fmToolMesureLight && fmToolMesureLight->hWndCli == dpVideo)
            fmToolMesureLight->OutilSet(p.x(), p.y());
    };
    dpVideo->MouseMove = [this](QPoint p) {
        if (fmToolMesureLight && fmToolMesureLight->hWndCli == dpVideo)
            fmToolMesureLight->OutilMove(p.x(), p.y());
    };
    // ImagePaint renders at the exact size of the widget, so a new size needs a new rendering.
    imgDessin->Resized = [this] { ImagePaint(); };
}

// The recording buttons check the flag again in their handlers, but UpdateHooks has to run here
// for them to become enabled or disabled.
void TfmVideo::SetRecordingSide(bool available) {
    recordingSide_ = available;
    UpdateHooks();
}

// The buttons change over only once the recording has really started; after a failed start the
// user sees the recorder's error and can try again.
void TfmVideo::RecordVideo() {
    if (!gVideoRecording) return;
    if (!gVideoRecording->StartManualRecording()) {
        if (ShowMessage) ShowMessage(gVideoRecording->Error());
        return;
    }
    B_Video_Rec->setEnabled(false);
    B_Video_StopRec->setEnabled(true);
}

// The buttons are put back before the outcome is known, so a failed stop does not leave the page
// locked in the recording state. On success the recording is handed over for the selected foot,
// and reloading CurID reads the medium from the row again.
void TfmVideo::StopRecording() {
    B_Video_StopRec->setEnabled(false);
    B_Video_Rec->setEnabled(true);
    if (!gVideoRecording) return;
    if (!gVideoRecording->StopManualRecording(RightFoot() ? tfRight : tfLeft)) {
        // A failure without an error text ends silently.
        if (ShowMessage && !gVideoRecording->Error().isEmpty()) ShowMessage(gVideoRecording->Error());
        return;
    }
    VideoInitialization(CurID);
}

// The dialog edits a copy of the options, so cancelling leaves the recorder as it was. Accepted
// options are applied to the recorder first and then written to the ini file if one is named.
void TfmVideo::CaptureSettings() {
    if (!gVideoRecording) return;
    const QList<TVideoDevice> devices = gVideoRecording->Recorder().Devices();
    if (!gVideoRecording->CheckSource() || devices.isEmpty()) {
        if (ShowMessage) ShowMessage(tr("Source vidéo désactivée ou en veille"));
        return;
    }
    // A modal dialog keeps the event loop running, so the animation would go on behind it if the
    // timer were not stopped.
    timerAnime->stop();
    TVideoCaptureOptions options = gVideoRecording->Recorder().Options;
    if (!EditVideoCaptureOptions(this, devices, options)) return;
    gVideoRecording->Recorder().Options = options;
    if (!IniFileName.isEmpty()) options.Write(ExePath + IniFileName);
}

// Brings the buttons into line with the medium, the recording side and the optional callbacks. It
// has to be called again after MediaName or one of these callbacks changes, since nothing watches
// them.
void TfmVideo::UpdateHooks() {
    const bool media = !MediaName.isEmpty();
    B_Print->setEnabled(media && bool(AnalysisPorts.PrintVideo));
    B_Video_Rec->setEnabled(recordingSide_);
    B_Video_StopRec->setEnabled(false);
    B_Video_Param->setEnabled(recordingSide_);
    B_RotLeft->setEnabled(bool(RotateFeet));
    B_RotRight->setEnabled(bool(RotateFeet));
}

bool TfmVideo::RightFoot() const {
    return B_RightFoot->isChecked();
}

// QDir::filePath returns an absolute name unchanged, so the result lies in the video folder only
// for a plain file name; VideoInitialization tests this with IsPlainDocName before it opens
// anything.
QString TfmVideo::mediaPath(const QString& name) const {
    return QDir(::VideoPath).filePath(name);
}

// setValue emits valueChanged before it returns, so the flag is up exactly while tbPodoChange or
// tbVideoChange is called and makes them return at once. Without it, showing a position would
// trigger another seek or repaint.
void TfmVideo::setSliderQuietly(QSlider* s, int value) {
    settingSlider_ = true;
    s->setValue(value);
    settingSlider_ = false;
}

// The slider belongs to the group: while the video is synchronised its position follows the
// pressure image, so neither the buttons nor the slider are offered.
void TfmVideo::setVideoButtonsVisible(bool visible) {
    for (QWidget* w : {static_cast<QWidget*>(sbVideoFirst), static_cast<QWidget*>(sbVideoPrev),
                       static_cast<QWidget*>(sbVideoPlay), static_cast<QWidget*>(sbVideoNext),
                       static_cast<QWidget*>(sbVideoLast), static_cast<QWidget*>(tbVideo)})
        w->setVisible(visible);
}

void TfmVideo::setPlayGlyph(QToolButton* b, bool pause) {
    b->setToolTip(pause ? tr("Pause") : tr("Animer"));
    b->setText(pause ? QStringLiteral("||") : QStringLiteral("|>"));
}

// The finished tools are dropped whatever the palette's target, but the palette is detached only
// if it points at this view, so a link to another window survives.
void TfmVideo::clearLightTools() {
    if (!fmToolMesureLight) return;
    fmToolMesureLight->OutilClear();
    if (fmToolMesureLight->hWndCli == dpVideo) fmToolMesureLight->hWndCli = nullptr;
}

// Puts the table on the row of CurID, which may move its cursor; nothing is moved if it already
// stands there. Returns false without an open table, a valid non-null id or a matching row, and
// callers must then leave the row alone.
bool TfmVideo::locateRow() {
    if (!data_ || !data_->tMes || !data_->tMes->Active() || !CurID.isValid() || CurID.isNull()) return false;
    TDataTable& mes = *data_->tMes;
    if (mes.RecNo() >= 0 && mes.KeyValue() == CurID) return true;
    return mes.Locate(mes.Def().key, CurID);
}

// The one way this page changes the row: locate, Edit, the caller's assignments, Post. An
// exception at any step is shown to the user and gives false, so several fields set in one call
// are posted together or not at all.
bool TfmVideo::writeRow(const std::function<void()>& edit) {
    if (!locateRow()) return false;
    TDataTable& mes = *data_->tMes;
    try {
        mes.Edit();
        edit();
        mes.Post();
    } catch (const std::exception& e) {
        // Edit itself may have thrown, in which case there is no pending change to cancel.
        if (mes.Editing()) mes.Cancel();
        if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Writes the offset to the flag column of the selected foot, FLAG1 for left and FLAG2 for right.
// An offset that FlagFromOffset cannot express is dropped and the row keeps its value.
void TfmVideo::storeFlag(std::int64_t offset) {
    const auto flag = FlagFromOffset(offset);
    if (!flag) return;
    const char* column = RightFoot() ? "FLAG2" : "FLAG1";
    writeRow([&] { data_->tMes->SetField(QString::fromLatin1(column), *flag); });
}

// Stops the player and resets the playing state, but not the animation of the pressure images,
// which callers stop through timerAnime. The result is 1 in every case.
int TfmVideo::StopGraph() {
    player_->Stop();
    videoReady_ = false;
    aviStatus = 1;
    setPlayGlyph(sbVideoPlay, false);
    return 1;
}

// Loads the page for a measurement in three stages: everything is reset, the kind and timing are
// read from the row, then the medium is opened. Each early return leaves a consistent page without
// a medium. Callers pass CurID itself to reload, for instance after the foot or the medium has
// changed.
void TfmVideo::VideoInitialization(const QVariant& IdMes) {
    // Compared before CurID is overwritten. A reload of the same measurement keeps the tools,
    // which is why FootClick and B_DelClick clear them themselves.
    if (IdMes != CurID) clearLightTools();
    CurID = IdMes;
    StopGraph();
    MediaName.clear();
    frameStart = -1;
    setSliderQuietly(tbPodo, 0);
    setSliderQuietly(tbVideo, 0);
    dpVideo->setVisible(false);
    dpVideo->Picture = QImage();
    P_CmdVideo->setVisible(false);
    tbVideo->setVisible(false);
    B_Mesure->setEnabled(false);
    B_Print->setEnabled(false);
    B_Del->setEnabled(false);
    B_LoadVideo->setEnabled(false);
    B_LoadImg->setEnabled(false);
    eVideoFileName->clear();
    videoTime->clear();
    aviStatus = 1;
    nbValidImg = 0;
    dureeValidImg = 0;
    // With no row the reset above is the final state; only the synchronisation button and the
    // position texts remain to be settled.
    if (!locateRow()) {
        B_SyncVideo->setChecked(false);
        B_SyncVideo->setEnabled(false);
        RefreshPositionInfos();
        return;
    }
    TDataTable& mes = *data_->tMes;
    Kind = KindOfLetter(mes.AsString(QStringLiteral("TYPE")));
    const bool dyn = Kind == taDynamic;
    B_LeftFoot->setVisible(dyn);
    B_RightFoot->setVisible(dyn);
    B_RotLeft->setVisible(dyn);
    B_RotRight->setVisible(dyn);
    // Only a dynamic measurement has two feet. For the others the left button is forced, so
    // RightFoot() is false and VIDEO_LEFT and FLAG1 are the columns used throughout.
    if (!dyn) B_LeftFoot->setChecked(true);
    // A static measurement is a single image, so there is nothing to step through or to
    // synchronise.
    const bool stat = Kind == taStatic;
    B_SyncVideo->setVisible(!stat);
    tbPodo->setVisible(!stat);
    P_CmdPodo->setVisible(!stat);
    B_LoadVideo->setEnabled(true);
    B_LoadImg->setEnabled(true);

    const int frequency = mes.AsInteger(QStringLiteral("FREQUENCE"));
    const int stored = mes.AsInteger(QStringLiteral("DUREE"));
    const bool right = RightFoot();
    QString name = mes.AsString(right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT"));
    // Provisional until the video is loaded: onVideoLoaded may still convert this offset or reject
    // it against the duration.
    frameStart = OffsetFromFlag(mes.FieldByName(right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1")));
    switch (Kind) {
    case taDynamic:
        nbValidImg =
            Measurement.Dynamic()
                ? (right ? Measurement.Dynamic()->SampleRight : Measurement.Dynamic()->SampleLeft).Count()
                : 0;
        break;
    case taStatic:
        nbValidImg = 1;
        break;
    default: {
        const auto* rec = dynamic_cast<const TAcqRecording*>(Measurement.Get());
        // The host's count wins when it is positive; otherwise the samples of the recording are
        // counted, and without a recording the count is 0.
        nbValidImg = host_ && host_->NbImages > 0 ? host_->NbImages : rec ? rec->SampleList.Count() : 0;
        // For these kinds a missing file is passed over without a question and the reference stays
        // in the row; dynamic and static measurements reach the question below.
        if (!name.isEmpty() && !QFileInfo::exists(mediaPath(name))) name.clear();
        break;
    }
    }
    dureeValidImg = ValidDuration(Kind, nbValidImg, frequency, stored);
    if (host_ && host_->PropSample != PropSample) PropSample = host_->PropSample;
    dureeImgPodo = ImageDuration(dureeValidImg, nbValidImg);
    // Both values are kept at 1 or more. With 60 images the maximum is 60 and a tick falls every
    // 12; with 3 images 3 / 5 gives 0, which is raised to 1.
    tbPodo->setMaximum(std::max(nbValidImg, 1));
    tbPodo->setTickInterval(std::max(nbValidImg / 5, 1));

    // A stored name that is not a plain file name is never opened (treated as missing).
    if (!name.isEmpty() && (!IsPlainDocName(name) || !QFileInfo(mediaPath(name)).isFile())) {
        const QString text = tr("Le fichier n'existe pas. Voulez vous supprimer la référence") +
                             QStringLiteral(": ") + mediaPath(name);
        // If the user declines, the row keeps its reference and the page shows no medium, as
        // MediaName was emptied above; the question returns at the next load.
        if (!Confirm || !Confirm(text)) {
            B_SyncVideo->setChecked(false);
            B_SyncVideo->setEnabled(false);
            RefreshPositionInfos();
            return;
        }
        // Name and flag are cleared in the same edit, so no offset outlives the video it was
        // measured on.
        writeRow([&] {
            mes.SetField(right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT"), QVariant());
            mes.SetField(right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1"), 0);
        });
        name.clear();
    }
    MediaName = name;
    if (name.isEmpty()) {
        B_SyncVideo->setChecked(false);
        B_SyncVideo->setEnabled(false);
        eVideoFileName->clear();
        videoTime->clear();
        UpdateHooks();
        RefreshPositionInfos();
        return;
    }
    dpVideo->setVisible(true);
    B_Mesure->setEnabled(true);
    B_Del->setEnabled(true);
    eVideoFileName->setText(name);
    UpdateHooks();
    // Opening a video only starts here: Loaded or Failed comes from the player, and the
    // synchronisation and the buttons are settled in those handlers.
    if (!IsStillPicture(name)) {
        P_CmdVideo->setVisible(true);
        B_SyncVideo->setEnabled(true);
        B_SyncVideo->setChecked(false);
        setVideoButtonsVisible(false); // shown once the video is loaded and not synchronised
        // Clearing the tools may have detached the palette; if it is still open it is attached
        // again, so measuring can go on over the new medium.
        if (fmToolMesureLight && fmToolMesureLight->isVisible()) fmToolMesureLight->hWndCli = dpVideo;
        player_->Open(mediaPath(name));
        return;
    }
    // A still picture is read at once and has no time axis, so synchronisation is switched off and
    // the video commands stay hidden.
    dpVideo->Picture = QImage(mediaPath(name));
    dpVideo->update();
    if (fmToolMesureLight && fmToolMesureLight->isVisible()) fmToolMesureLight->hWndCli = dpVideo;
    B_SyncVideo->setChecked(false);
    B_SyncVideo->setEnabled(false);
    videoTime->clear();
    RefreshPositionInfos();
}

// Second half of VideoInitialization for a video, run once the duration is known. The order
// matters: the stored offset is converted first, then tested against the duration, and only then
// used for the seek, the slider and the buttons.
void TfmVideo::onVideoLoaded() {
    player_->Pause(); // the first frame shows; positions in media time
    // When a conversion took place the offset is written back to the row, so the next load finds
    // it already converted.
    if (UpgradeMillisecondOffset(frameStart, MediaName)) storeFlag(frameStart);
    const std::int64_t duration = player_->Duration();
    // An offset that does not fit this video is dropped for the display only; the row is not
    // changed here.
    if (!IsSynchronised(frameStart, duration)) frameStart = -1;
    B_SyncVideo->setChecked(frameStart >= 0);
    // The stored offset is paired with image 1, so both sides start from there; without
    // synchronisation the video starts at 0.
    CurImg = 1;
    player_->Seek(std::max<std::int64_t>(frameStart, 0));
    setSliderQuietly(tbVideo,
                     SliderPosition(std::max<std::int64_t>(frameStart, 0), duration, tbVideo->maximum()));
    videoReady_ = true;
    setVideoButtonsVisible(frameStart < 0);
    RefreshPositionInfos();
    ImagePaint();
}

// The medium stays associated and can still be deleted or replaced; only synchronisation is ruled
// out, and the time label carries the error.
void TfmVideo::onVideoFailed(const QString& error) {
    videoReady_ = false;
    B_SyncVideo->setChecked(false);
    B_SyncVideo->setEnabled(false);
    videoTime->setText(error);
}

// Called with true when the page is entered and with false when it is left. On leaving, the
// measurement is read again from the database if modifEmpreinte is set, after locateRow has put
// the table on the right row.
void TfmVideo::PodoInitialization(bool enter) {
    if (enter) {
        modifEmpreinte = false;
        CurImg = 1;
        ImagePaint();
        return;
    }
    if (modifEmpreinte && locateRow()) {
        try {
            Measurement.InitFromDB(); // the turn made here is not kept
        } catch (const std::exception& e) {
            if (ShowMessage) ShowMessage(QString::fromUtf8(e.what()));
        }
        // Cleared even after a failed reload, so the error is reported once and not at each later
        // change of page.
        modifEmpreinte = false;
    }
}

namespace {

// The largest size of width-to-height `ratio` inside `area`; the area itself without a ratio.
QSize ProportionalSize(QSize area, double ratio) {
    // Tries the full width first and falls back to the full height. In an area of 400 x 300 a
    // ratio of 3 gives 400 x 133, which fits; a ratio of 1 gives a height of 400, which is too
    // much, so the height becomes 300 and the width 300.
    if (ratio <= 0 || area.isEmpty()) return area;
    int w = area.width(), h = std::max(1, int(vantri::RoundHalfEven(w / ratio)));
    if (h > area.height()) {
        h = area.height();
        w = std::max(1, int(vantri::RoundHalfEven(h * ratio)));
    }
    // Rounding could exceed the area by a pixel; together with the lower limit of 1 this keeps the
    // result drawable and inside.
    return {std::min(w, area.width()), std::min(h, area.height())};
}

} // namespace

// Renders image CurImg into a new picture of the widget's size. Dynamic frames are drawn here from
// the list of the selected foot; the other kinds are drawn by the host's screen for that kind.
// Without anything to draw the picture is plain black, so no earlier image remains.
void TfmVideo::ImagePaint() {
    const QSize size = imgDessin->size();
    // Before the first layout the widget may have no area, and a painter cannot work on an empty
    // image; Resized calls again later.
    if (size.isEmpty()) return;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (Kind == taDynamic) {
        const TSampleList* list = nullptr;
        if (Measurement.Dynamic())
            list = RightFoot() ? &Measurement.Dynamic()->SampleRight : &Measurement.Dynamic()->SampleLeft;
        // The drawing context is built from the first left image whichever foot is shown, so the
        // left list must not be empty even for the right foot.
        if (list && CurImg >= 1 && CurImg <= list->Count() && Measurement.Dynamic()->SampleLeft.Count() > 0) {
            QPainter painter(&picture);
            Canvas C(painter);
            const SampleDrawContext sdc =
                SampleDrawContext::Create(&C, size, &Measurement.Dynamic()->SampleLeft.Get(0));
            // CurImg counts from 1 and the list from 0.
            const TSample& frame = list->Get(CurImg - 1);
            try {
                frame.Draw(sdc, globalDrawMode, false);
            } catch (const std::exception&) {
                // An image the mode does not draw stays blank.
            }
            // Image 30 at 100 Hz is labelled 30 * 1000 / 100 = 300 ms; a missing or zero frequency
            // gives 0 instead of a division by zero.
            const int freq = Measurement.Get() ? Measurement.Get()->Freq : 0;
            frame.DrawTiming(sdc, QStringLiteral("%1/%2").arg(CurImg).arg(list->Count()),
                             QStringLiteral("%1 ms").arg(freq ? CurImg * 1000 / freq : 0));
        }
    } else if (host_) {
        if (TAnalysisScreen* screen = host_->Screen(Kind); screen && screen->HasMeasurement()) {
            // At the image's own proportions (a walkway's is three times as wide as high),
            // centred in the drawing.
            const QSize fitted = ProportionalSize(size, PropSample);
            if (fitted == size) {
                screen->ImagePaint(picture, CurImg);
            } else {
                QImage part(fitted, QImage::Format_RGB32);
                part.fill(Qt::black);
                screen->ImagePaint(part, CurImg);
                QPainter p(&picture);
                // The margins are halved: a 400 x 133 part in a 400 x 300 drawing starts at y =
                // (300 - 133) / 2 = 83.
                p.drawImage(
                    QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), part);
            }
        }
    }
    imgDessin->Picture = picture;
    imgDessin->Annot = QImage();
    imgDessin->update();
}

// Moves the video to the moment that belongs to CurImg, counted from frameStart with the duration
// of one image. If the video ends before that moment it stays at its last position while the
// images go on.
void TfmVideo::DisplayCurrentVideoImg() {
    if (!player_->Active() || frameStart < 0) return;
    const std::int64_t target = MatchingPosition(frameStart, CurImg, dureeImgPodo);
    if (target <= player_->Duration()) player_->Seek(target);
}

// Steps through the pressure images within 1 and nbValidImg, or 1 when there are none. The first,
// previous, next and last commands share the repaint, the move of the synchronised video and the
// refresh at the end.
void TfmVideo::PodoCmd(int tag) {
    switch (tag) {
    case 1:
        CurImg = 1;
        break;
    case 2:
        CurImg = std::max(CurImg - 1, 1);
        break;
    case 3:
        // The click has already toggled the button, so isChecked is the new state. The image does
        // not change here, so the common end is skipped.
        setPlayGlyph(sbPodoPlay, sbPodoPlay->isChecked());
        if (sbPodoPlay->isChecked())
            timerAnime->start();
        else
            timerAnime->stop();
        return;
    case 4:
        CurImg = std::min(CurImg + 1, std::max(nbValidImg, 1));
        break;
    case 5:
        CurImg = std::max(nbValidImg, 1);
        break;
    default:
        return;
    }
    ImagePaint();
    if (B_SyncVideo->isChecked()) DisplayCurrentVideoImg();
    RefreshPositionInfos();
}

void TfmVideo::timerAnimeTimer() {
    CurImg += nbIncTimer;
    // Past the end the animation starts again at image 1, whatever the overshoot; with no images
    // it stays at 1.
    if (CurImg > nbValidImg) CurImg = 1;
    ImagePaint();
    if (B_SyncVideo->isChecked()) DisplayCurrentVideoImg();
    RefreshPositionInfos();
}

void TfmVideo::tbPodoChange(int position) {
    // Ignores moves made by setSliderQuietly and, while the video plays, the user's moves as well.
    if (settingSlider_ || aviStatus == 2) return;
    CurImg = ImageOfSlider(position, tbPodo->maximum(), nbValidImg);
    ImagePaint();
    if (B_SyncVideo->isChecked()) DisplayCurrentVideoImg();
    RefreshPositionInfos();
}

// Every command first pauses the player, then acts from that state, so stepping during playback
// also ends it. Without an active video nothing happens.
void TfmVideo::VideoCmd(int tag) {
    if (!player_->Active()) return;
    const std::int64_t stop = player_->Duration();
    // Positions are in units of which kHnsPerMs make a millisecond, so one step is 10 ms.
    const std::int64_t step = 10 * kHnsPerMs;
    // Has to be read before aviStatus is reset two lines on; command 3 uses it to tell a pause
    // from a start, and DockVideoPage relies on this to pause a running video.
    const bool wasPlaying = aviStatus == 2;
    player_->Pause();
    aviStatus = 1;
    setPlayGlyph(sbVideoPlay, false);
    switch (tag) {
    case 1:
        player_->Seek(0);
        break;
    case 2:
        player_->Seek(std::max<std::int64_t>(player_->Position() - step, 0));
        break;
    case 3:
        if (!wasPlaying) {
            aviStatus = 2;
            player_->Play();
            setPlayGlyph(sbVideoPlay, true);
        }
        break;
    case 4:
        player_->Seek(std::min(player_->Position() + step, stop));
        break;
    case 5:
        player_->Seek(stop);
        break;
    default:
        return;
    }
    RefreshPositionInfos();
}

void TfmVideo::tbVideoChange(int position) {
    // While the video is synchronised its position is governed by the pressure image, so the
    // slider may not move it.
    if (settingSlider_ || aviStatus == 2 || B_SyncVideo->isChecked() || !player_->Active()) return;
    const std::int64_t stop = player_->Duration();
    const std::int64_t target = SliderValue(position, tbVideo->maximum(), stop);
    player_->Seek(target);
    // The text is built from the requested target instead of the player's reported position.
    videoTime->setText(PositionText(target / kHnsPerMs, stop / kHnsPerMs));
    dpVideo->update();
}

// Brings both sliders and time texts into line with CurImg and the player. It moves the sliders
// quietly, so it can be called from their own handlers without starting them again.
void TfmVideo::RefreshPositionInfos() {
    dpVideo->update();
    podoTime->clear();
    if (CurID.isValid() && nbValidImg > 0) {
        setSliderQuietly(tbPodo, SliderPosition(CurImg, nbValidImg, tbPodo->maximum()));
        podoTime->setText(ImageTimeText(CurImg, nbValidImg, dureeValidImg));
    }
    if (player_->Active()) {
        const std::int64_t stop = player_->Duration();
        // With a duration of 0 there is no ratio to show, so the slider is left where it is.
        if (stop != 0)
            setSliderQuietly(tbVideo, SliderPosition(player_->Position(), stop, tbVideo->maximum()));
        videoTime->setText(PositionText(player_->Position() / kHnsPerMs, stop / kHnsPerMs));
    }
}

// Switching on takes the present video position as frameStart; switching off sets it to -1. Either
// way the value is stored at once in the row for the selected foot. The animation is stopped first
// so that no tick moves the images or the video meanwhile.
void TfmVideo::SynchroVideo(bool on) {
    timerAnime->stop();
    sbPodoPlay->setChecked(false);
    setPlayGlyph(sbPodoPlay, false);
    std::int64_t offset = on ? player_->Position() : -1;
    // A position that cannot be written as a flag is refused here, and the call goes on as if
    // synchronisation had been switched off. Unchecking the button emits no clicked, so this
    // method is not entered again.
    if (on && !FlagFromOffset(offset)) {
        if (ShowMessage) ShowMessage(tr(kSynchroTooFar));
        B_SyncVideo->setChecked(false);
        on = false;
        offset = -1;
    }
    frameStart = offset;
    setVideoButtonsVisible(!on);
    storeFlag(frameStart);
}

void TfmVideo::B_GrilleClick(bool down) {
    dpVideo->Grid = down;
    updateDpVideo();
}

void TfmVideo::updateDpVideo() {
    dpVideo->update();
}

// Each foot has its own images, medium and offset, so the page is reloaded and starts at image 1.
// The tools are cleared explicitly because the id does not change.
void TfmVideo::FootClick() {
    clearLightTools();
    VideoInitialization(CurID);
    CurImg = 1;
    ImagePaint();
}

// Associates a picture (tag 1) or a video (other tags) with the measurement. The order protects
// the old medium: ask, choose, copy the new file, write the row, and only then delete the old
// file.
void TfmVideo::B_LoadVideoClick(int tag) {
    timerAnime->stop();
    if (!locateRow()) return;
    const bool right = RightFoot();
    const QString nameColumn = right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT");
    const QString flagColumn = right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1");
    const QString old = data_->tMes->AsString(nameColumn);
    if (!old.isEmpty() &&
        (!Confirm || !Confirm(tr("Un média existe pour cette mesure. Confirmez l'effacement")))) {
        updateDpVideo();
        return;
    }
    const QString chosen = tag == 1 ? (ChoosePicture ? ChoosePicture(::szDocPath) : QString())
                                    : (ChooseVideo ? ChooseVideo(::VideoPath) : QString());
    if (chosen.isEmpty()) return; // the old medium stays as it was
    // The qualifier is needed because the member MediaName hides the function of the same name.
    const QString name = videosync::MediaName(CurID.toLongLong(), right, chosen);
    // The new file may bear the name of the one now open, so the player has to let go of it before
    // the copy replaces it.
    StopGraph();
    if (!PlaceCopy(chosen, ::VideoPath, name)) {
        if (ShowMessage) ShowMessage(tr("Echec... ") + chosen);
        // The player was stopped above, so the page is reloaded to show the medium the row still
        // refers to.
        VideoInitialization(CurID);
        return;
    }
    // A medium just associated is not synchronised (-1) until the user synchronises it.
    const bool stored = writeRow([&] {
        data_->tMes->SetField(nameColumn, name);
        data_->tMes->SetField(flagColumn, -1);
    });
    if (!stored) {
        // Removes the copy that no row refers to, except when it bears the old name: then the row
        // still points at that file.
        if (name != old) QFile::remove(mediaPath(name));
    } else if (!old.isEmpty() && old != name) {
        TF_Data::DeleteMediaFile(::VideoPath, old); // the new medium is in place
    }
    frameStart = -1;
    B_SyncVideo->setChecked(false);
    VideoInitialization(CurID);
}

// Clears the row first and deletes the file only if that succeeded, so a failed write does not
// leave the row pointing at a deleted file. The player is stopped beforehand to let go of the
// file.
void TfmVideo::B_DelClick() {
    if (MediaName.isEmpty() || !locateRow()) return;
    const QString name = MediaName;
    if (!Confirm || !Confirm(tr("Voulez-vous vraiment supprimer ") + QStringLiteral(": ") + mediaPath(name)))
        return;
    const bool right = RightFoot();
    StopGraph();
    const bool stored = writeRow([&] {
        data_->tMes->SetField(right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT"),
                              QVariant());
        data_->tMes->SetField(right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1"), 0);
    });
    if (stored) TF_Data::DeleteMediaFile(::VideoPath, name);
    clearLightTools();
    VideoInitialization(CurID);
}

void TfmVideo::B_MesureClick() {
    if (!fmToolMesureLight) return;
    fmToolMesureLight->Prepare(kLightTargetVideo, dpVideo);
    fmToolMesureLight->show();
    fmToolMesureLight->raise();
}

// The grid is switched off in the view only, leaving its button alone, so the printed picture is
// free of it and the former state can be restored. The button stays disabled meanwhile to keep a
// second click from starting another print.
void TfmVideo::B_PrintClick() {
    if (!AnalysisPorts.PrintVideo) return;
    B_Print->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool grid = B_Grille->isChecked();
    dpVideo->Grid = false;
    AnalysisPorts.PrintVideo();
    dpVideo->Grid = grid;
    QApplication::restoreOverrideCursor();
    B_Print->setEnabled(true);
}

QImage TfmVideo::MediumPicture() {
    return dpVideo->Rendered();
}

void TfmVideo::CopyPicture() {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(MediumPicture());
}

// Writes BMP for the suffix bmp in any case of letters and JPEG for every other. QSaveFile
// replaces the chosen file only on commit, so a failed save leaves an existing file as it was.
void TfmVideo::SavePictureToFile() {
    const QString path = ChooseSaveName ? ChooseSaveName(::KXdocPath) : QString();
    if (path.isEmpty()) return;
    const bool bmp = QFileInfo(path).suffix().toLower() == QLatin1String("bmp");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !MediumPicture().save(&file, bmp ? "BMP" : "JPG") ||
        !file.commit()) {
        if (ShowMessage) ShowMessage(tr("Echec... "));
    }
}

void TfmVideo::AttachPictureToExam() {
    const QDir folder(::AttachPath);
    const QString wanted =
        AttachedPictureName(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // The picture is written under a temporary name and renamed to a free name, which never
    // replaces an existing attachment.
    QTemporaryFile temp(folder.filePath(QStringLiteral("IMG_XXXXXX.part")));
    QString name;
    // The conditions run in order: without a usable attachment folder no temporary file is opened,
    // and no name is looked for unless the picture has been written and flushed.
    if (!::AttachPath.isEmpty() && folder.exists() && temp.open() && MediumPicture().save(&temp, "JPG") &&
        temp.flush()) {
        // Another program may take the free name between the check and the rename; the rename then
        // fails and a new name is sought, at most 100 times.
        for (int attempt = 0; attempt < 100 && name.isEmpty(); ++attempt) {
            const QString candidate = FreeDocName(::AttachPath, wanted);
            if (temp.rename(folder.filePath(candidate))) name = candidate;
        }
        // The temporary file object follows the rename, so its destructor would delete the
        // attachment under its final name if automatic removal stayed on. On failure it stays on
        // and cleans up.
        if (!name.isEmpty()) temp.setAutoRemove(false);
    }
    // Without a name or the document module the result is -1; only a return of 1 is reported as
    // success.
    const int result = name.isEmpty() || !fmLoadDocs ? -1 : fmLoadDocs->AttacheDoc(name);
    if (ShowMessage) ShowMessage(result == 1 ? tr("Opération réussie...") : tr("Echec... "));
}

// Puts the page into the host's video tab, enables the tab and ties the page's life to it:
// entering loads the current measurement, leaving stops everything that runs.
void DockVideoPage(TfmAnalyse& host, TfmVideo& video, TF_Data* data) {
    auto* layout = new QVBoxLayout(host.TS_Video);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&video);
    constexpr int kVideoPage = 2;
    host.pcAnalyse->setTabEnabled(kVideoPage, true);
    // currentChanged reports only the new tab, so the previous one is remembered here; the shared
    // pointer keeps it alive for as long as the connection.
    auto last = std::make_shared<int>(host.pcAnalyse->currentIndex());
    // With the page as context object the connection ends when the page is destroyed, so the
    // captured reference does not outlive it.
    QObject::connect(host.pcAnalyse, &QTabWidget::currentChanged, &video, [&video, data, last](int index) {
        if (*last == kVideoPage && index != kVideoPage) {
            // Unchecking the button from code emits no clicked and so does not reach PodoCmd; the
            // timer has to be stopped separately.
            video.sbPodoPlay->setChecked(false);
            video.timerAnime->stop();
            if (video.aviStatus == 2) video.VideoCmd(3);
            video.StopGraph();
            video.PodoInitialization(false);
            if (fmToolMesureLight && fmToolMesureLight->isVisible()) fmToolMesureLight->close();
        }
        if (index == kVideoPage && *last != kVideoPage) {
            // Without a current row a null id is passed, which shows the empty page. The medium
            // and kind are loaded before PodoInitialization, as its ImagePaint draws according to
            // Kind.
            const bool row = data && data->tMes && data->tMes->Active() && data->tMes->RecNo() >= 0;
            video.VideoInitialization(row ? data->tMes->KeyValue() : QVariant());
            video.PodoInitialization(true);
        }
        *last = index;
    });
}
