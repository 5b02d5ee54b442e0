#pragma once
// What the static and posture screens share: the drawing area with the pressure picture and
// its annotations, the split line that divides the feet into front and back, the colour
// legend, the pressure under the cursor, the note and the re-centring and rotation buttons.
#include "analysis/analyse.h"
#include "model/color.h"
#include "model/geometry.h"
#include "results/picturevalues.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QGroupBox;
class QChartView;
class QChart;

// Paints the palette's legend of the current draw mode into a label (horizontal margin
// `margin` pixels).
void ShowPaletteLegend(QLabel* label, int margin = 4);

class TPictureScreen : public QWidget, public TAnalysisScreen {
    Q_OBJECT
public:
    TPictureScreen(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    TAnaImage* Image() override { return Image1; }
    void ShowNote(const QString& note) override;
    void CursorMoved(QPoint p) override { cursorReadout(p); }

    // Height of the split line over the picture: 0 top .. 1 bottom (1 with no picture height).
    double SplitFactor() const;
    // Drops the split line at Y pixels of the drawing area and recomputes.
    void DropSplitLine(int y);
    // The line back to the middle with "50".
    void ResetSplitLine();
    // Lays the drawing area out at wi x he pixels (never below 1) with the legend at its right.
    void LayoutPicture(int wi, int he);
    // Fits (wi, he) to the picture's aspect ratio.
    static QSize FitToProportion(int wi, int he, double prop);
    // Paints the legend of the draw mode.
    void DrawLegend();

    TfmAnalyse& Host;
    TOpenMeasurement& Measurement; // the open measurement the screen shows
    QFrame* pDessin;
    TAnaImage* Image1;
    QFrame* pLigne;
    QLabel* pHauteur;
    QLabel* imColor;
    QLabel* labCurseur;
    QLineEdit* edVal;
    QPlainTextEdit* ed_Note;
    QPushButton* B_Zoom;
    QWidget* gbControls;
    // Move buttons: Tag 0..3 directions, 4 turn left, 5 turn right, 6 centre.
    std::vector<QToolButton*> MoveButtons;
    double PropSample = 1.0;

protected:
    // Recomputes what depends on the split line.
    virtual void SplitChanged() = 0;
    // Re-centring and rotation of the stored image (Tag 0..6).
    virtual void MoveImage(int tag) = 0;
    // The image under the cursor and its body-weight raw sum.
    virtual const TSample* CursorSample() const = 0;
    virtual std::uint32_t CursorSommeMax() const = 0;
    // Lays the drawing area out again (its container was resized).
    virtual void Relayout() = 0;
    // The host's switches and draw mode, with its zoom rectangle when `zoomed`.
    TPictureOptions PictureOptions(bool zoomed) const;
    // The screen's picture painted afresh, annotated and shown; returns its drawing context.
    SampleDrawContext PaintPicture(const TPicturePainter& paint);
    // Any picture painted unzoomed with the annotations over it (the screen keeps its own).
    void PaintWithAnnotations(QImage& target, const TPicturePainter& paint);
    // Gait and maxima lines of the picture (the static screen's check boxes).
    virtual void BessouLines(TPictureOptions&) const {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cursorReadout(QPoint p);
    bool lineDrag_ = false;
};
