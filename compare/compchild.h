#pragma once
// A comparison child "TfmCompChild": one stored measurement of the comparison set, docked in
// the comparison page's flow panel, with its own copy of the measurement (read once from the
// current rows of the database module when it is made), its own current image and draw mode,
// its whole-image figures and, for a dynamic measurement, its per-image results computed once.
//
// Other parts of the program read its plain fields (patient, date, time, duration, frequency,
// note, measurement) to fill their own grids and reports.
//
// Ownership: the child owns its measurement Acq and its print picture; SampleMax1 and
// SampleMax2 point into Acq. The comparison page owns the child (Qt parent) and releases it
// once its window has closed (deleteLater), never from within its own closing.
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/respression.h"
#include "results/comparevalues.h"
#include "results/dynphases.h"

#include <QFrame>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;
class TF_Data;
class TOpenMeasurement;

// Measurement type texts of a child, as written in the sources (CompTypeText gives them in the
// user's language; code tells kinds apart by TTypeAcq, never by these texts).
inline const QString kTypeStatique = QStringLiteral("Statique");
inline const QString kTypeDynamique = QStringLiteral("Dynamique");
inline const QString kTypePosturo = QStringLiteral("Posturologique");
inline const QString kTypeMarvex = QStringLiteral("Marvex");
inline const QString kTypeRunning = QStringLiteral("Tapis de course");

// Type text of a measurement kind.
QString CompTypeText(TTypeAcq kind);

// The shown picture of a child: a pressure picture scaled to the control, clickable.
class TCompImage : public QWidget {
    Q_OBJECT
public:
    explicit TCompImage(QWidget* parent = nullptr);
    QImage Picture;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};

class TfmCompChild : public QFrame {
    Q_OBJECT
public:
    // Gap between the two pictures and the margin below them.
    static constexpr int ESPACE = 16;
    // Width of the print picture.
    static constexpr int kPrintWidth = 500;

    // FormCreate from the current rows of the database module (PATIENT, EXAMEN, MESURE,
    // POSTURO); `already` is the number of children already in the set. Throws what reading
    // the measurement throws (PayloadError ...), before anything is shown.
    // The child draws with the view choices of `measurement`, the open measurement the analysis
    // screens show.
    TfmCompChild(TF_Data& data, TOpenMeasurement& measurement, int already, QWidget* parent = nullptr);
    ~TfmCompChild() override;

    TOpenMeasurement& Measurement; // the open measurement whose view choices the child follows

    TTypeAcq Kind() const { return kind_; }

    // Paints the current image into `imgDest` (Image1's picture on screen, ImagePrint or a
    // caller's picture when printing or making thumbnails); printing uses the printer colours
    // and puts both feet of a dynamic measurement into the one picture.
    void ImagePaint(QImage& imgDest, bool modePrint);
    // Paints the shown pictures at the controls' sizes.
    void PaintScreen();
    // Paints the print picture.
    void PaintPrint() { ImagePaint(ImagePrint, true); }
    // Caption from the 1-based position and the note of the child's measurement.
    void MajInfo(int numMes);
    // Figures of the image(s) drawn.
    void MAJDonneesPression(const TSample* theSample, const TSample* theSample2 = nullptr);
    // The figures of one image of this measurement (pGlob's computation).
    TResPression Summary(const TSample* s) const;
    // The four frame shapes (the active child shows them).
    void ShowFrame(bool shown);
    bool FrameShown() const;
    // Lays the pictures out in the client area (FormResize); `childCount` is the set's size.
    void FormResize(int childCount);
    // The caption text.
    QString Caption() const;

    // Image k (1-based) of the child's one recording, or its maximum image past the frames;
    // for a dynamic measurement the left foot's (right foot with `right`).
    const TSample* ImageAt(int k, bool right = false) const;
    // Frame count of the recording shown (dynamic: the larger of the two feet).
    int FrameCount() const;

    QString NomPat, TypeMes, DateMes, HeureMes, DureeMes, FreqMes, SituationMes, NoteMes;
    std::unique_ptr<TAcquisition> Acq;
    int NbImages = 0;
    int CurImage = 1;
    int Poids = 0;
    const TSample* SampleMax1 = nullptr;
    const TSample* SampleMax2 = nullptr;
    TResPression pGlob, pGlob2;
    std::vector<TResultGlo> resDynLeft, resDynRight;
    int SommeMax = 0;
    TDrawModes localDrawMode = DrawModeNormal;
    QImage ImagePrint;
    int IdPat = 0, IdExa = 0, IdMes = 0;
    // The stored gait phases of a dynamic measurement (zeros when none or unreadable).
    TPhaseTimes PhaseLeft{}, PhaseRight{};
    // The description the medio-lateral analysis shows of this measurement.
    QString MedLatTitle() const;

    QLabel* lCaption;
    QToolButton* B_Close;
    QWidget* P_Stimu;
    QLabel* lStimu;
    QWidget* Panel1;
    TCompImage *Image1, *Image2;
    std::array<QFrame*, 4> SH{}; // SH_1 top, SH_2 right, SH_3 bottom, SH_4 left
    QWidget* P_Podo;
    QLabel *T_Surface, *T_PMax, *T_PMoy;
    QWidget* P_Dyn;
    QLabel *T_Surface2, *T_PMax2, *T_PMoy2;

signals:
    // The user clicked one of the pictures.
    void activated(TfmCompChild* child);
    // The close box: the page removes the child once this returns.
    void closeRequested(TfmCompChild* child);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void paintInto(QImage& dest, QImage* right, bool modePrint);
    TTypeAcq kind_ = taStatic;
    TF_Data& data_;
    int childCount_ = 1;
    bool captionSet_ = false;
};
