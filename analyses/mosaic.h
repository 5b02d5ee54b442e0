#pragma once
// The mosaic screen "fmMosaiq" ("Mosaïque"), docked in the analysis host's mosaic page: the
// images of the loaded recording as a grid of thumbnails with the centre-of-pressure path up to
// each image, zoomed and paged (model/mosaicgrid.h), drawn by results/mosaicpicture.h; nine
// images chosen for the mosaic report; for a dynamic measurement the four key times of the
// shown foot with the three phases, read from and written to the measurement (MESURE.PHASE).
//
// The drawing resolution is raised for the mosaic's own drawing only and given back after it.
//
// Ownership: the screen refers to the host and to the current measurement's recording without
// owning them. fmMosaiq points at the instance the start-up created.
#include "model/globals.h"
#include "model/mosaicgrid.h"
#include "results/mosaicpicture.h"

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSampleList;
class TfmAnalyse;
class TOpenMeasurement;

class TMosaicPicture : public QWidget {
    Q_OBJECT
public:
    explicit TMosaicPicture(QWidget* parent = nullptr);
    QImage Picture;
    // Not a port: a callback of the view that its owner, the mosaic, sets.
    std::function<void(QPoint, bool doubleClick)> Clicked;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TfmMosaiq : public QWidget {
    Q_OBJECT
public:
    TfmMosaiq(TfmAnalyse& host, TOpenMeasurement& measurement, QWidget* parent = nullptr); // FormCreate
    ~TfmMosaiq() override;
    TOpenMeasurement& Measurement; // the open measurement the screen shows

    // Builds the mosaic of the host's loaded measurement (its key).
    void InitMos(const QVariant& IdMes);
    // The drawing resolution of the mosaic: 8 when forced or with fewer than 5 x 5 thumbnails.
    void SetResolution(bool forceHigh);
    // Paints the mosaic into the screen picture, or into ImagePrint in printer colours; 1, or
    // -5 when the range cannot be painted.
    int ImagePaint(bool modePrint);
    void UpdateTimes();

    void ZoomInClick();
    void ZoomOutClick();
    void PrevClick();
    void NextClick();
    void FootClick(TFoot foot);
    // A click on the mosaic at a point of the picture (single: choice or phase; double: the
    // image becomes the host's current image on its detail page).
    void MosaicClick(QPoint p, bool doubleClick);
    void AutomaticClick();
    void EraseClick();
    void EraseAllClick();
    void RazPhasesClick();
    void B_PrintClick();

    // The image under a point of the screen picture (0: none).
    int ImageAt(QPoint p) const;
    // The recording shown and the foot (tfLeft or tfRight for a dynamic measurement).
    const TSampleList* MosList = nullptr;
    TFoot ShownFoot() const;
    bool Dynamic() const { return kind_ == taDynamic; }
    TTypeAcq Kind() const { return kind_; }
    // What the screen shows as the owner of the open measurement keeps it for the report; the
    // screen writes it there whenever it changes and before it prints.
    TMosaicChoices Choices() const;

    TMosaicRange Range;
    std::array<int, 4> tabTime{-1, -1, -1, -1};
    std::array<int, 9> Img_Sel{};
    int nbImg = 0;
    QVariant CurID;
    QImage ImagePrint; // 700 x 700
    bool timeChanged = false;
    TMosaicTimes Times;
    std::uint8_t DrawResMos = 8;

    TMosaicPicture* imgMos;
    QWidget* pMos;
    QToolButton *B_Print, *B_GoPrev, *B_ZoomOut, *B_ZoomIn, *B_GoNext, *B_LeftFoot, *B_RightFoot;
    QGroupBox *gbSelection, *gbImages, *gbPhases;
    QRadioButton *rbImg, *rbPh;
    std::array<QLabel*, 9> StaticText{};
    QPushButton *B_Auto, *B_Erase, *B_EraseAll, *B_RazPhases;
    std::array<QLabel*, 4> stT{}, stTPC{};
    std::array<QLabel*, 3> stPH{}, stPHPC{};

    // Not a port: a test seam (the message box).
    // Errors of the phase edits (a message box unless replaced).
    std::function<void(const QString&)> ReportError;

protected:
    void resizeEvent(QResizeEvent* e) override;

    // False, with the mosaic emptied, when the recording shown is no longer the current
    // measurement's.
    bool CheckList();
    // Changes the shown foot's stored key times (written only when they change).
    void
    EditPhases(const std::function<std::array<std::int32_t, 4>(const std::array<std::int32_t, 4>&)>& change);

private:
    void PublishChoices();
    void UpdateButtons();
    void UpdateChoice();
    void Repaint();
    void paintInto(QImage& target);
    void FormResize();
    TfmAnalyse& host_;
    TTypeAcq kind_ = taStatic;
    TMosaicGrid grid_;
};

inline TfmMosaiq* fmMosaiq = nullptr;

// Places the mosaic on the host's mosaic page: entering it for another measurement builds it;
// leaving it after the key times were edited refreshes the dynamic screen's phases.
void DockMosaic(TfmAnalyse& host, TfmMosaiq& mosaic);
