#pragma once
// The 3-D view of a pressure image (Tfm3D, instance fm3D): the image as a surface over its
// upsampled sensor grid, drawn by a small software renderer on QPainter (projected grid cells
// in painter's order), so that it draws offscreen, into reports and without a GPU. One
// surface for the image (Ch3d), a second one for the right foot of a dynamic measurement
// (Ch3d_2), side by side.
#include "model/color.h"
#include "model/globals.h"
#include "results/picture3d.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class TAcqPosturo;
class TSample;
class TPalette;

// One surface chart: the surface drawn to the widget's size, the image number and time
// labels over it.
class T3DChart : public QWidget {
    Q_OBJECT
public:
    explicit T3DChart(QWidget* parent = nullptr);
    T3DSurface Surface;
    T3DPalette Palette;
    QColor Background = Qt::black;
    int Zoom = 100; // percent
    QImage Floor;   // the picture on the chart's floor (a posture's paths), null: no floor
    QLabel *L_nbImg, *L_Time;
    QImage Render(QSize size) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};

class Tfm3D : public QWidget {
    Q_OBJECT
public:
    explicit Tfm3D(QWidget* parent = nullptr);

    bool FirstShow = true;
    T3DChart *Ch3d, *Ch3d_2;

    // Loads an image into the first surface (foot tfLeft or tfTwice) or the second (tfRight),
    // with the label texts; returns 1.
    int _3dInitialize(const TSample& Sample, const QString& textNumImg, TFoot Foot, const QString& textTime);
    // Background colour and palette of the surface(s) (both for the right foot), their floor
    // hidden; returns 1.
    int Redraw(const QColor& colorBack, TFoot Foot);
    // A posture measurement's centre-of-gravity paths up to image numImg on the first chart's
    // floor (PostureFloor3D).
    void DrawCGon3D(const TAcqPosturo& Acq, int numImg);
    // The chart of the foot (the second for tfRight) rendered at R's size (without a height,
    // in the chart's proportions), on white (printer look; black content stays black).
    QImage Picture(const QRect& R, TFoot theFoot) const;
    // Picture written to strFileName (a bitmap for ".bmp", else JPEG), through a temporary
    // name; true only when the writer succeeded. `error` gets the reason otherwise.
    bool ImageSave(const QRect& R, const QString& strFileName, TFoot theFoot, QString* error = nullptr) const;
    // The second chart is shown for a dynamic measurement only.
    void SetDynamic(bool dynamic);
};

inline Tfm3D* fm3D = nullptr;

class TfmAnalyse;
struct T3DView;
// The calls of this view for the host's 3D mode: shown over the active screen's pictures, fed
// by the host's Draw3D, rendering the host's pictures in 3D mode (what AnalysisPorts.View3D
// returns).
T3DView Connect3DView(TfmAnalyse& host, Tfm3D& view);
