#pragma once
// The foot-scan page (TfmAnaScan, instance fmAnaScan, docked into the analysis host's scan
// page): a picture of the patient's soles, scanned through the scanner stand-in or inserted
// from a picture file, kept in the Scans folder as "Scan<key>.jpg" (its name in
// MESURE.VIDEO_RIGHT), aligned with the static footprint (scanalign.h), moved and turned by
// hand per half, blended with the footprint, mirrored, printed with the static report.
//
// The page works on the picture files of the measurement it was opened for (CurID): the
// aligned halves "Scan<key>_L.jpg" and "Scan<key>_R.jpg" are written when the user leaves the
// page and they changed, and read at the next opening instead of aligning again.
//
// The light measuring palette (fmToolMesureLight) draws on the superposition: its finished
// tools are in pixels of pbSuperpose, drawn by its painter and captured with the
// superposition by the scan report and real-size printing (SuperposeCapture). The page's
// annotation shapes (ANNOTATION.SCAN_1) live in ObjMan on the hidden layer ImgAnnot over the
// working scan; they are lent to the measuring window only when they were read.
//
// Ownership: the page owns its scanner object and its annotation manager; the host, the
// database module and the palettes are the run's.
#include "analyses/realsize.h"
#include "analyses/scanalign.h"
#include "model/hookstate.h"
#include "platform/scanner.h"

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPainter;
class QSlider;
class QToolButton;
class QPushButton;
class TF_Data;
class TObjMan;
class TfmAnalyse;
class TOpenMeasurement;

// A picture scaled into the control, its proportions kept, on the control's background.
class TScanPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QImage Picture;
    // Not ports: callbacks of the view that its owner, the scan page, sets.
    std::function<void(QPoint globalPos)> ContextMenu;
    // Drawn over the picture, in the control's pixels; mouse presses and moves (with or
    // without a button) in the control's pixels.
    std::function<void(QPainter&)> Overlay;
    std::function<void(QPoint)> MouseDown, MouseMove;
    // Where the picture is drawn in the control (empty without a picture).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

class TfmAnaScan : public QWidget {
    Q_OBJECT
public:
    // Reads the settings of iniFile, lists the scanner's sources (none without a scanner).
    TfmAnaScan(TfmAnalyse& host, TOpenMeasurement& measurement, TF_Data* data,
               std::unique_ptr<TScanner> scanner, const QString& iniFile, QWidget* parent = nullptr);
    ~TfmAnaScan() override;        // FormDestroy: the check boxes written back
    TOpenMeasurement& Measurement; // the open measurement the screen shows

    TScanWork Work;
    QVariant CurID; // the measurement the page was opened for
    bool ScannerOK = false;

    void InitScan(const QVariant& key);
    void ExitScan();
    void B_Scan_RecClick();
    // "Paramètres de capture": the resolution and mode of a source (-1: the page's own source),
    // kept in the settings file; false when cancelled or the source does not answer. Asked
    // too at the first acquisition while "showIHM" is set.
    bool B_Scan_ParamClick(int source = -1);
    void B_LoadImgClick();
    // Loads a picture file into the working scan (top band blacked); false when unreadable.
    bool LoadScan(const QString& fileName);
    // Writes the working scan as "Scan<key>.jpg" and records its name; false on failure.
    bool SaveScan();
    void AdjustScan(bool directLoad);
    void sbtNormalClick();
    void cbBlancClick();
    void cbMiroirClick();
    // Moves (Tag 0..3 left half, 4..7 right half: left, up, right, down).
    void B_MoveClick(int tag);
    // The rotation bar of a half (1 left, 2 right) at `degrees`.
    void TrackBarChange(int half, int degrees);
    void B_RotClick(int tag); // 1..4: left -1, left +1, right -1, right +1
    void B_PrintClick();
    // "Mesure": lends the annotations to the measuring window and shows the light measuring
    // palette over the superposition.
    void B_MesureClick();
    // Reads ANNOTATION.SCAN_1 of the current measurement into ObjMan; false (shapes emptied,
    // AnnotationError set, the stored column untouched) when it cannot be read.
    bool ReadAnnotationFromDB();

    // The superposition as shown: left and right pictures side by side (mirrored with
    // "Image miroir"), its black made white for printing when asked.
    QImage SuperposePicture(bool whiteBackground = false) const;
    // What the report and real-size printing capture of the superposition's area: the picture
    // with its black made white and the light measuring tools drawn over it, at the picture's
    // resolution.
    QImage SuperposeCapture() const;

    // The scan files of a measurement key in the Scans folder.
    static QString ScanFileName(const QVariant& key, const QString& suffix = QString());
    // A recorded name usable as a file of the Scans folder (a bare file name).
    static bool IsBareName(const QString& name);

    // Not ports: test seams (the dialogs). A picture is saved under the name the host's save
    // dialog gives (TfmAnalyse::AskSaveName).
    std::function<bool(const QString&)> Confirm;     // OK / Cancel question
    std::function<void(const QString&)> ShowMessage; // information or error
    std::function<QString()> AskPictureFile;         // picture dialog in the Scans folder
    // The capture settings dialog over a source's choices; false when cancelled.
    std::function<bool(const TScanChoices&, TScanOptions&)> AskScanOptions;
    // The real-size window of the superposition (TfmRealSize, which prints through
    // AnalysesPorts.PrintRealSize), modal.
    void ShowRealSize();
    // Every hook of the page's own with whether it is set (the print is AnalysesPorts.PrintScan).
    THookStates HookStates() const {
        return {HookState("Confirm", Confirm), HookState("ShowMessage", ShowMessage),
                HookState("AskPictureFile", AskPictureFile), HookState("AskScanOptions", AskScanOptions)};
    }

    // Controls.
    QToolButton *B_Print, *B_Mesure, *B_Scan_Rec, *B_LoadImg, *B_Scan_Param;
    QMenu* PopPrint;
    QAction *popPrintAttach, *popPrintReal;
    QCheckBox *cbAuto, *cbPied, *cbBlanc, *cbMiroir;
    QWidget *pScan, *pPodo, *pSuperpose;
    TScanPicture *imgScanG, *imgScanD, *imgPodoView, *pbSuperpose;
    std::array<QSlider*, 2> TrackBar{};
    std::array<QLabel*, 2> LabAngle{};
    std::array<QPushButton*, 8> MoveButtons{};
    QImage imgDoubleG, imgDoubleD;
    std::unique_ptr<TObjMan> ObjMan;
    QImage ImgAnnot; // hidden annotation layer over the working scan
    // The annotations of CurID were read and may be lent to the measuring window.
    bool AnnotationsRead = false;
    QString AnnotationError;
    TScanner* Scanner() const { return scanner_.get(); }

    // Enables the commands by the page's state.
    void RefreshButtons();

private:
    void ConvertPodoToJpg();
    void superposeHalf(int side);
    void PlacePiedScan();
    void showFootprintOnly();
    void scanReceived(const QImage& picture);
    bool locateRow();
    QString recordedName();
    bool setRecordedName(const QString& name);
    bool removeHalves();
    bool writeHalves();
    void pictureMenu(TScanPicture* picture, QPoint globalPos);
    TfmAnalyse& host_;
    TF_Data* data_;
    std::unique_ptr<TScanner> scanner_;
    QString iniFile_;
    bool halvesChanged_ = false;
    bool hasScan_ = false;
};

// The window of the run (a value of the run, not a setting).
extern TfmAnaScan* fmAnaScan;

// Docks the page into the host's scan page and opens or leaves it with the page changes.
void DockScanPage(TfmAnalyse& host, TfmAnaScan& page, TF_Data* data);

// What real-size printing prints of the page: the superposition as shown, over the static
// measurement's plate (no render without a scan or a static image).
TRealSizeSource ScanRealSizeSource(TfmAnaScan& page);
