#pragma once
// The zoom views: "fmZoom", the full-screen view of the active analysis screen (one image, or
// both feet of a dynamic measurement with their own track bars, painted by the screens' own
// painting routines at screen size), and "fmZoomDyn", the modal view of the maximum image of
// one pass of a multiple capture with its gait line.
//
// The zoom views never change the run's drawing resolution for good: fmZoomDyn raises it to 8
// while it is open with the "Elevée" option and gives the previous value back when it closes.
#include "model/globals.h"

#include <QDialog>
#include <QImage>
#include <QRect>

class QLabel;
class QPushButton;
class QSlider;
class TSample;
class TSampleList;

// Placement of the zoom images in a client area: each image wi x he.
struct TZoomLayout {
    int wi = 0, he = 0;
    QRect Zoom1, Zoom2; // Zoom2 only for a dynamic measurement
};
// `prop`: the host's image proportion; `footPanel`: the dynamic screen's foot panel size
// (dynamic measurements keep its proportion).
TZoomLayout ZoomGeometry(QSize client, int trackHe, double prop, bool dynamic, QSize footPanel);

class TfmZoom : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoom(QWidget* parent = nullptr);
    ~TfmZoom() override;
    // Shows the window for a measurement of `kind` (maximised unless `size` is given).
    void ShowFor(TTypeAcq kind, QSize size = QSize());
    // Repaints both images (FormResize).
    void FormResize();
    void TrackBar1Change(int tag);
    void B_SynchroClick();

    TTypeAcq Kind = taStatic;
    QWidget* pZoom1;
    QLabel *ImgZoom1, *ImgZoom2;
    QImage Picture1, Picture2;
    QSlider *TrackBar1, *TrackBar2;
    QPushButton *B_Synchro, *B_Close;
    TZoomLayout Layout;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void paintImage(int tag);
};

inline TfmZoom* fmZoom = nullptr;

// The maximum image of one pass of a multiple dynamic capture with its centre-of-pressure
// line, shown modally.
class TfmZoomDyn : public QDialog {
    Q_OBJECT
public:
    // `pass`: the pass's recording; `max`: its maximum image (computed when null).
    TfmZoomDyn(const TSampleList& pass, const TSample* max, QWidget* parent = nullptr); // FormCreate
    ~TfmZoomDyn() override;
    int ShowModal(std::uint8_t theFoot, std::uint8_t numImg, TTypeAcq typAcqui);
    void ImagePaint();

    TTypeAcq typAcq = taDynamic;
    int curImg = 0;
    QLabel* Image1;
    QImage Picture;
    QWidget* pBottom;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    const TSampleList& pass_;
    std::unique_ptr<TSample> ownMax_;
    const TSample* max_;
    std::uint8_t drawResBefore_;
    bool restored_ = false;
    void restoreDrawRes();
};

// Size of the pass window keeping the plate proportion r (width / height of the picture)
// over a bottom panel of 66 pixels.
QSize ZoomDynSize(QSize current, double r);
