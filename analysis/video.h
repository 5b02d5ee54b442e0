#pragma once
// The video page of the analysis host ("Vidéo"): for the loaded measurement, the pressure
// image player (left) beside the measurement's medium (right), a video played through Qt
// Multimedia or a still picture. A video synchronised with the pressure images follows them:
// image n is shown with the video at frameStart + (n - 1) x the image duration. The page
// attaches, deletes and saves media and pictures of the medium, draws a grid over the video
// and hosts the light measuring palette.
//
// Stored state: MESURE.VIDEO_LEFT / VIDEO_RIGHT name the medium of each foot in the movies
// folder VideoPath, FLAG1 / FLAG2 hold the video offset of image 1 (see model/videosync.h).
// Recording (start, stop, capture settings) is the acquisition side's: its buttons stay
// disabled until that side fills their hooks.
//
// Ownership: the page is a widget of the host's video page; it owns its player and refers to
// the database module and the host without owning them. fmVideo points at the instance the
// start-up created.
#include "model/globals.h"
#include "model/hookstate.h"

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;
class TAnaImage;
class TF_Data;
class TMediaView;
class TOpenMeasurement;
class TVideoPlayback;
class TfmAnalyse;

class TfmVideo : public QWidget {
    Q_OBJECT
public:
    TfmVideo(TOpenMeasurement& measurement, TF_Data* data, TfmAnalyse* host,
             QWidget* parent = nullptr); // FormCreate
    ~TfmVideo() override;

    TOpenMeasurement& Measurement; // the open measurement whose video the page shows

    std::int32_t aviStatus = 1; // 1 paused, 2 playing
    std::int64_t frameStart = -1;
    float dureeImgPodo = 0;
    std::int32_t nbValidImg = 0;
    std::int32_t dureeValidImg = 0;
    bool modifEmpreinte = false;
    float PropSample = -1;
    QVariant CurID;
    std::int32_t CurImg = 1;
    TTypeAcq Kind = taStatic;
    QString MediaName; // medium of the foot shown; empty when none

    // Host entry points: loading a measurement and the pressure image player.
    void VideoInitialization(const QVariant& IdMes);
    void PodoInitialization(bool enter);
    int StopGraph();

    void ImagePaint();
    void PodoCmd(int tag);
    void timerAnimeTimer();
    void tbPodoChange(int position);
    void DisplayCurrentVideoImg();
    void VideoCmd(int tag);
    void tbVideoChange(int position);
    void RefreshPositionInfos();
    void SynchroVideo(bool on);
    void B_GrilleClick(bool down);
    void updateDpVideo();
    void FootClick();
    void B_LoadVideoClick(int tag);
    void B_DelClick();
    void B_MesureClick();
    void B_PrintClick();
    // Pictures of the medium: the clipboard copy made when the menu opens, saving to a file
    // and attaching to the examination.
    void CopyPicture();
    void SavePictureToFile();
    void AttachPictureToExam();
    // The medium area as shown (picture or video frame, grid, measuring tools).
    QImage MediumPicture();

    bool RightFoot() const;
    // The video is loaded and positioned (asynchronous loading finished).
    bool VideoReady() const { return videoReady_; }
    TVideoPlayback& Player() { return *player_; }

    // Controls.
    QFrame *P_Video1, *P_Video2, *P_CmdPodo, *P_CmdVideo, *SH_Rec;
    TAnaImage* imgDessin;
    QSlider *tbPodo, *tbVideo;
    QLabel *podoTime, *videoTime, *eVideoFileName;
    QToolButton *sbPodoFirst, *sbPodoPrev, *sbPodoPlay, *sbPodoNext, *sbPodoLast, *B_RotLeft, *B_RotRight;
    TMediaView* dpVideo;
    QToolButton *B_Grille, *B_SyncVideo;
    QToolButton *sbVideoFirst, *sbVideoPrev, *sbVideoPlay, *sbVideoNext, *sbVideoLast;
    QFrame* tbAna;
    QToolButton *B_Print, *B_Mesure, *B_Video_Rec, *B_Video_StopRec, *B_Video_Param, *B_LoadVideo, *B_LoadImg,
        *B_Del, *B_LeftFoot, *B_RightFoot;
    QMenu* pmVideo; // picture menu of the medium area
    QTimer* timerAnime;
    int nbIncTimer = 1;

    // Not ports: test seams (the dialogs) and the analysis' own wiring (analysis/forms.cpp).
    // Services of other parts (dialogs unless replaced; empty: the command is disabled).
    std::function<bool(const QString&)> Confirm;
    std::function<void(const QString&)> ShowMessage;
    std::function<QString(const QString&folder)> ChooseVideo, ChoosePicture, ChooseSaveName;
    std::function<void(TFoot foot, bool right)> RotateFeet; // dynamic screen's turn
    // The recording side of the run (gVideoRecording): a video recorded by hand for the foot
    // shown, stored without offsets and the page reloaded, and the camera's capture settings.
    // Offered once the side was found with a video source (SetRecordingSide).
    void RecordVideo();
    void StopRecording();
    void CaptureSettings();
    // Whether the recording buttons are offered (the run's recording side has a video source).
    void SetRecordingSide(bool available);
    bool RecordingSide() const { return recordingSide_; }
    // The hooks above with whether they are set.
    THookStates HookStates() const {
        return {HookState("Confirm", Confirm),
                HookState("ShowMessage", ShowMessage),
                HookState("ChooseVideo", ChooseVideo),
                HookState("ChoosePicture", ChoosePicture),
                HookState("ChooseSaveName", ChooseSaveName),
                HookState("RotateFeet", RotateFeet)};
    }
    // Enables the commands whose hooks are filled.
    void UpdateHooks();

private:
    bool recordingSide_ = false;
    void buildUi();
    void onVideoLoaded();
    void onVideoFailed(const QString& error);
    void setVideoButtonsVisible(bool visible);
    void setSliderQuietly(QSlider* s, int value);
    void storeFlag(std::int64_t offset);
    bool writeRow(const std::function<void()>& edit);
    bool locateRow();
    void clearLightTools();
    QString mediaPath(const QString& name) const;
    void setPlayGlyph(QToolButton* b, bool pause);

    TF_Data* data_;
    TfmAnalyse* host_;
    TVideoPlayback* player_;
    bool videoReady_ = false;
    bool settingSlider_ = false;
};

inline TfmVideo* fmVideo = nullptr;

// Docks the page in the host's video page and follows the host's page changes: entering it
// loads the current MESURE row's measurement and the image player; leaving it releases the
// play buttons, stops the video, ends the image player and closes the light palette.
void DockVideoPage(TfmAnalyse& host, TfmVideo& video, TF_Data* data);
