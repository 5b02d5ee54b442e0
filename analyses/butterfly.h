#pragma once
// The butterfly screen "fmButterfly" ("Papillon"): the centre-of-pressure path of both feet in
// one square virtual plate, frame by frame, with an animated cursor (model/butterfly.h builds
// the frames). Docked in the analysis host's butterfly page for a dynamic or walkway
// measurement; the multiple dynamic capture shows the captures of its passes in a modal window
// of its own (ShowCaptureButterfly).
//
// Ownership: the screen owns its butterfly; it refers to the measurements only while it
// builds. fmButterfly points at the docked instance the start-up created.
#include "model/butterfly.h"
#include "model/globals.h"
#include "results/butterflypicture.h"

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <functional>

class QDialog;
class QTimer;
class QToolButton;
class TAcqDynamique;
class TAcqTrack;
class TfmAnalyse;
class TOpenMeasurement;

// The options' "Image globale" (true without the options dialog: its default).
bool DynGloOption();

// The drawing panel: shows its picture at its own size.
class TButterflyPanel : public QWidget {
    Q_OBJECT
public:
    explicit TButterflyPanel(QWidget* parent = nullptr);
    QImage Picture;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfmButterfly : public QWidget {
    Q_OBJECT
public:
    explicit TfmButterfly(QWidget* parent = nullptr); // FormCreate
    ~TfmButterfly() override;

    // Builds the butterfly of a source and shows its first frame (a dynamic measurement: its
    // global frame). Without the needed measurement nothing is built.
    void InitButterflyDyn(const QVariant& IdMes, const TAcqDynamique* acq);
    void InitButterflyTrack(const QVariant& IdMes, const TAcqTrack* walk);
    void InitButterflyAcq(const std::vector<const TSampleList*>& left,
                          const std::vector<const TSampleList*>& right);

    // Navigation (B_Ana_First, B_Ana_Prev, B_Ana_Next, B_Ana_Last) and the animation.
    void FirstClick();
    void PrevClick();
    void NextClick();
    void LastClick();
    void AnimeClick(bool down);
    void timerAnimeTimer();
    void B_PrintClick();
    // Paints the current frame into the panel.
    void ImagePaint();
    // The picture the report prints (printer colours, white background).
    QImage PrintPicture(int side = 700) const;

    TButterfly Butterfly;
    int theNumImage = 1;
    int theNbImages = 0;
    int curFrom = bsDynamic;
    QVariant CurID;
    int nbIncTimer = 1;
    TDrawModes DrawModeGlob = DrawModeGray;
    // The options' "Image globale" when the butterfly was built: the maximum images behind.
    bool ImageGlobale = true;

    QWidget* area;
    TButterflyPanel* pDessinBut;
    QToolButton *B_Ana_First, *B_Ana_Prev, *B_Ana_Anime, *B_Ana_Next, *B_Ana_Last, *B_Print;
    QTimer* timerAnime;

    // Sets the timer interval and the images per tick.
    void SetSpeed(int intervalMs, int step);

    // Lays the panel out in the client area and repaints (FormResize).
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Shown();
};

inline TfmButterfly* fmButterfly = nullptr;

// Places the butterfly screen on the host's butterfly page: entering the page with a dynamic
// or walkway measurement other than the one shown builds it from `measurement` (the open one);
// leaving it stops the animation.
void DockButterfly(TfmAnalyse& host, TfmButterfly& butterfly, TOpenMeasurement& measurement);

// The walkway screen's entry: the butterfly of a walkway measurement (key and measurement).
void ShowWalkwayButterfly(const QVariant& IdMes, const TAcqTrack& walk);

// The captures' butterfly of the multiple dynamic capture, modal over `parent`, playing at the
// dynamic kind's speed.
void ShowCaptureButterfly(const std::vector<const TSampleList*>& left,
                          const std::vector<const TSampleList*>& right, QWidget* parent);
