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
#include "results/realsize.h"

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

class TRealSizePanel;

class TfmRealSize : public QDialog {
    Q_OBJECT
public:
    TfmRealSize(const TRealSizeSource& source, QWidget* parent = nullptr);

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
