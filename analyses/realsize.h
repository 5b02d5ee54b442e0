#pragma once
// Real-size printing "Cadrage de l'impression taille réelle": the plate drawn at scale with a
// dashed frame the size of the chosen paper's printable area; the user moves the frame over
// the part to print, may shrink it, and prints it so that 1 mm on the plate is 1 mm on paper.
//
// Everything is kept in millimetres of the plate, each axis with its own sensor pitch (plates
// and running images whose pitches differ print true on both axes). The cut-out is drawn in
// memory at a resolution of its own and handed to the report with its size in millimetres;
// the report's renderer turns millimetres into device pixels by the device's own resolution.
//
// The dialog is created for one use, shown modally, and frees itself when closed.
#include "model/globals.h"

#include <QDialog>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QSpinBox;
class QToolButton;
class TfmAnalyse;
class TSample;

// The paper formats: the printable area of each (mm) and its radio caption.
struct TRealSizeFormat {
    QSizeF areaMm;
    const char* caption;
};
inline constexpr int kRealSizeA4P = 0, kRealSizeA4L = 1, kRealSizeA3P = 2, kRealSizeCustom = 3;
const std::array<TRealSizeFormat, 4>& RealSizeFormats();

// The sensors of an image at or above the noise threshold, on the plate's grid.
struct TPressedSensors {
    int cols = 0, rows = 0;
    double pitchX = 1, pitchY = 1; // mm
    std::vector<bool> pressed;     // row by row
    // The bounding box (mm) of the pressed sensors; empty when none is.
    QRectF BoundsMm() const;
    // The pressed sensors whose cell lies wholly inside `mm`.
    int CountIn(const QRectF& mm) const;
};
TPressedSensors PressedSensors(const TSample& image);

// What is printed: a picture of the plate (or of the scans over it) drawn at any size.
struct TRealSizeSource {
    QSizeF plateMm; // width = columns x column pitch, height = rows x row pitch
    bool dynamic = false;
    // Where the plate is pressed: the sensors at or above the noise threshold in the maximum
    // image; none when nothing is.
    TPressedSensors pressed;
    // The picture at `size` pixels, for the foot chosen (dynamic) or both feet.
    std::function<QImage(QSize size, TFoot foot)> render;
};

// The plate of an image: columns x column pitch by rows x row pitch (mm), at least 1 mm.
QSizeF PlateSizeMm(int cols, int rows, float dimX, float dimY);

// Where a frame of `areaMm` starts by default, kept on the plate: centred on the pressed area
// (as much of it as fits). When that frame holds less than a quarter of the pressed sensors that
// a frame elsewhere holds (footprints far apart, such as a walkway's, with only the gap between
// them in the middle), the frame goes where it holds the most of them, centred on those it
// holds. The plate's corner when nothing is pressed.
QPointF RealSizeFrameStart(QSizeF plateMm, const TPressedSensors& pressed, QSizeF areaMm);
// The bounding box (mm) of the sensors of an image at or above the noise threshold.
QRectF PressedAreaMm(const TSample& image);

// The part of the plate under the frame, cut to the plate and to the paper's picture area.
QRectF RealSizeCut(QSizeF plateMm, const QRectF& frameMm, QSizeF pictureMm);
// The cut-out drawn at `dpi` pixels per inch on each axis (the whole plate drawn, the cut
// copied); null when the source cannot draw.
QImage RealSizePicture(const TRealSizeSource& source, TFoot foot, const QRectF& cutMm, double dpi);

// A print asked by the dialog: the format, the cut-out and its size in mm.
struct TRealSizeRequest {
    int format = kRealSizeA4P;
    QImage picture;
    QSizeF sizeMm;
};

class TRealSizePanel;

class TfmRealSize : public QDialog {
    Q_OBJECT
public:
    TfmRealSize(const TRealSizeSource& source, QWidget* parent = nullptr);

    // Prints a request (the report side fills it); unset: the print button is disabled.
    static std::function<void(const TRealSizeRequest&)> PrintReport;
    // Resolution of the printed cut-out (pixels per inch).
    static constexpr double kPictureDpi = 150;

    TRealSizeSource Source;
    int Format = kRealSizeA4P;
    QRectF FrameMm; // the frame over the plate

    QButtonGroup* rgFormats;
    QSpinBox *DimX, *DimY;
    QLabel* Label1;
    QToolButton *B_Print, *B_LeftFoot, *B_RightFoot;
    TRealSizePanel* pbDessin;

    void rgFormatsClick(int format);
    void DimXChange(int mm);
    void DimYChange(int mm);
    // The frame's top-left corner moved to a point of the plate (mm), never beyond its left or
    // top edge.
    void MoveFrame(QPointF topLeftMm);
    TFoot Foot() const;
    TRealSizeRequest Request() const;
    void B_PrintClick();
};

// The panel that shows the plate at scale with the frame and lets the frame be dragged.
class TRealSizePanel : public QWidget {
    Q_OBJECT
public:
    explicit TRealSizePanel(TfmRealSize& dialog, QWidget* parent = nullptr);
    double PixelsPerMm() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TfmRealSize& dialog_;
    bool dragging_ = false;
    QPointF grabMm_;
};

// The host's source: the active screen's image unzoomed in printer colours (the dynamic screen:
// the chosen foot at its track bar's image; the others: the host's current image).
TRealSizeSource HostRealSizeSource(TfmAnalyse& host);
// Opens the dialog on the host's source, modally; nothing without a measurement.
void OpenRealSize(TfmAnalyse& host);
