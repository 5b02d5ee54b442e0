#pragma once
// The analysis host "Analyse" (page 3 of the main window): the page control that holds every
// analysis screen, the state of the loaded measurement that the screens share (kind, image
// count, current image, aspect ratio, zoom rectangles, annotation manager, note), the toolbar
// and the draw-mode menu, image stepping and animation, the curve cursor and the note
// handlers shared by the screens.
//
// Screens plug in through TAnalysisScreen: the host knows nothing of a screen but that
// interface, so later screens are added with AddScreen without touching the host. A screen
// is a widget stacked on the detail page; the host brings the one of the loaded kind to the
// front, asks it to fill itself, to draw an image, or to paint an image into any picture.
//
// Ownership: the screens are widgets of the detail page (Qt parent); the host owns its
// annotation manager. It refers to the database module without owning it. fmAnalyse points
// at the instance the start-up created.
#include "analysis/annotations.h"
#include "analysis/ports.h"
#include "model/drawcontext.h"
#include "model/globals.h"
#include "model/hookstate.h"
#include "results/openmeasurement.h"
#include "results/picturevalues.h"

#include <QImage>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class TF_Data;
class TDataTable;
class TSample;
struct TAnalyseState;

// The picture of a screen: shows its annotation picture stretched over the control, draws
// the rubber band while it is dragged, and hands the mouse to its owner.
// The player's pictures on the image steps of a recording (first, previous, animate, next,
// the maximum image), their names kept as tool tips; the animation button shows pause while
// it is down.
void ShowPlayerPictures(QToolButton* first, QToolButton* prev, QToolButton* anime, QToolButton* next,
                        QToolButton* last);

class TAnaImage : public QWidget {
    Q_OBJECT
public:
    explicit TAnaImage(QWidget* parent = nullptr);
    QImage Picture;   // the pressure picture (annotation background)
    QImage Annot;     // the picture shown: pressure picture and annotations
    QRect RubberBand; // shown while not empty
    // Not ports: callbacks of the view that its owner, the host, sets.
    std::function<void(QMouseEvent*)> MouseDown, MouseMove, MouseUp;
    std::function<void()> Resized;
    // The size the picture asks its layout for when the layout has the room; smaller when it
    // has not (a layout then gives it no less than its minimum size).
    void SetPreferredSize(QSize size);
    QSize sizeHint() const override { return preferred_.isValid() ? preferred_ : QWidget::sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QSize preferred_;
};

// A screen of the detail page.
class TAnalysisScreen {
public:
    virtual ~TAnalysisScreen() = default;
    virtual TTypeAcq Kind() const = 0;
    virtual QWidget* Widget() = 0;
    // The screen's measurement object exists (and can be drawn).
    virtual bool HasMeasurement() const = 0;
    // Fills the screen for the measurement just loaded (note, results, charts).
    virtual void Load() = 0;
    // Repaints the screen for image curImage.
    virtual void Draw(int curImage) = 0;
    // The accumulated view of the current draw mode (modes 4..6); nothing by default.
    virtual void DrawDynamicView() {}
    // Paints image numImg with its annotations into target (its size is kept).
    virtual void ImagePaint(QImage& target, int numImg) = 0;
    // The picture control the annotations and the zoom rectangle work on.
    virtual TAnaImage* Image() = 0;
    // The image the measuring palette measures and its body-weight raw sum.
    virtual const TSample* MeasuredSample() const = 0;
    virtual std::uint32_t MeasuredSommeMax() const = 0;
    // The "Calculs" command of the kind; false when the kind has none.
    virtual bool Calculs() { return false; }
    // "Convertir en mesure 'D'": offered when the screen can, false when nothing was converted.
    virtual bool CanConvertToDyn() const { return false; }
    virtual bool ConvertToDynamic() { return false; }
    // Shows the note text without marking it changed.
    virtual void ShowNote(const QString& note) = 0;
    // The mouse moved over the picture outside any drag (pressure readout).
    virtual void CursorMoved(QPoint) {}
    // The screen handles the mouse on its pictures itself (the host does not wire Image()).
    virtual bool OwnsMouse() const { return false; }

    // Picture outputs (image save, attachments, videos, real size).
    // The picture controls the host's image menu works on, with the foot each shows (tfTwice
    // for one-image screens; the dynamic screen's two feet tfLeft and tfRight).
    virtual std::vector<std::pair<TAnaImage*, TFoot>> OutputImages() { return {{Image(), tfTwice}}; }
    // Paints image numImg of one foot with its annotations into target, unzoomed.
    virtual void ImagePaintFoot(QImage& target, int numImg, TFoot) { ImagePaint(target, numImg); }
    // The screen picture whose width scales a zoom rectangle onto an output picture.
    virtual TAnaImage* ReferenceImage(TFoot) { return Image(); }
    // The maximum image whose plate width gives the real size (dynamic: the left one).
    virtual const TSample* MaximumImage() const { return MeasuredSample(); }
};

class TfmAnalyse : public QWidget {
    Q_OBJECT
public:
    // The screens draw `measurement`, the run's open measurement the program passes in.
    TfmAnalyse(TOpenMeasurement& measurement, TF_Data* data, QWidget* parent = nullptr); // FormCreate
    ~TfmAnalyse() override;                                                              // FormDestroy

    // The open measurement the host and its screens show.
    TOpenMeasurement& Measurement;

    // State of the loaded measurement.
    bool btDown = false;
    bool ZoneOk = true;
    std::unique_ptr<TObjMan> ObjMan;
    std::uint8_t DrawResSave = 0;
    QRect SaveRect, SaveRect2; // zoom rectangles, screen pixels; empty: no zoom
    TTypeAcq CurAcq = taStatic;
    int NbImages = -1;
    // The image shown (1..N, N + 1 the maximum image), kept by the owner of the open measurement
    // so that the workbooks take the values of the image shown.
    int& CurImage = Measurement.Choices().CurImage;
    QVariant CurIdMes;
    bool NoteChanged = false;
    QString NoteMes;
    // The axes switches, kept by the open measurement's owner so that the comparison draws with
    // them; a host starts with the axis on and the others off.
    bool& DisplayAxe = Measurement.Choices().DisplayAxe;
    bool& DisplayDiaPos = Measurement.Choices().DisplayDiaPos;
    bool& DisplayHorPos = Measurement.Choices().DisplayHorPos;
    bool SizeChanged = false;
    // Width-to-height ratio of the picture shown, kept by the open measurement's owner so that
    // the reports lay the picture out as shown.
    float& PropSample = Measurement.Choices().PropSample;
    // MESURE.PK_MES of the measurement shown: the note and the annotations belong to it.
    QVariant LoadedKey;
    // Images per animation tick (the playback-speed window's step), kept by the owner of the
    // open measurement for the comparison's animation too.
    int& SpeedStep = Measurement.Choices().SpeedStep;
    // The stored annotations of the loaded measurement could not be read: they are left alone
    // and the measuring palette does not open over them.
    bool AnnotationsRefused = false;
    QString AnnotationError;

    // Services of other parts of the program (empty: not there, the command is disabled); the
    // prints, exports, iso-level window and comparison are AnalysisPorts (analysis/ports.h).
    using TPrintCommand = TAnalysisPorts::TPrintCommand;
    // The measuring palette (fmToolMesure) over the active screen (B_Mesure), closed if
    // visible, and whether it shows (the mouse then edits the annotations).
    void OpenMeasuringPalette();
    void CloseMeasuringPalette();
    bool MeasuringPaletteVisible() const;
    // The configured plate's major type (-1 without a plate; the walkway loads its "T"
    // measurements, the posture curves take its scale).
    int PlateMajor() const;
    // Not ports: test seams (the messages and dialogs).
    // Error messages of the commands (a message box unless replaced).
    std::function<void(const QString&)> ReportError;

    // --- Picture outputs, attachments and exports (imageoutput.cpp) ---
    // Outcome messages ("Opération réussie...", "Echec... "; a message box unless replaced).
    std::function<void(const QString&)> ShowMessage;
    // Asks for the file to write (default extension, filter of the save dialog, initial folder
    // KXdocPath); empty when cancelled.
    std::function<QString(const QString& defaultExt, const QString& filter)> AskSaveName;

    // The 3-D view of this host (AnalysisPorts.View3D, connected at the first call that finds
    // one; empty calls: the 3D mode is disabled).
    const T3DView& View3D();
    // The hooks above with whether they are set.
    THookStates HookStates() const;
    void pop3DClick();
    // Feeds the 3-D view with the current image(s) of the loaded measurement.
    void Draw3D();

    // Renders image nImg (1..NbImages + 1) of the active screen for a foot at `size` pixels in
    // printer colours, cropped to the foot's zoom rectangle; a null picture without a screen.
    QImage RenderImage(int nImg, QSize size, TFoot theFoot);
    // RenderImage of R's size into strFileName (JPEG unless the extension is ".bmp"), or onto
    // the clipboard for an empty name; true only when the whole file was written.
    bool ImageSave(int nImg, QRect R, TFoot theFoot, const QString& strFileName);
    void PopCopieImgClick(TFoot foot);
    void PopSaveImgClick(TFoot foot);
    void PopAttachImgClick(TFoot foot);
    void PopCopieGraphClick(QChartView* chart);
    void PopSaveGraphClick(QChartView* chart);
    void popPrintAttachClick(int tag);
    void popRealSizeClick(TFoot foot);
    void popExportVideoClick();
    // The video of the loaded recording for a foot: images 1 to NbImages and the maximum image
    // at the frame size of PropSample and the measurement's frame rate, with the waiting
    // window. Throws VideoWriterError (a rate of 0 included); nothing is left under the name.
    void WriteVideo(const QString& fileName, TFoot foot);
    void PopExportMatrixClipClick(int tag);
    void B_ExportClick();
    // Edition 55's "Export 1:1" mode: B_Export is a check button, and while it is down a zoom
    // rectangle drawn on the static, posture or dynamic picture saves that picture (the foot's,
    // on the dynamic screen) at real size instead of zooming.
    bool RealSizeExportMode() const;
    // The real-size save of a rectangle drawn in that mode: the rectangle crops the picture of
    // the foot, the save runs, and the zoom rectangle is emptied again.
    void RealSizeExport(TFoot foot, const QRect& rect);
    void B_Save2fileClick();
    // Shows the image menu for the picture of a foot at a global position.
    void ShowImageMenu(TFoot foot, QPoint globalPos);
    QMenu* PopImage;
    QAction *popCopieImg, *popSaveImg, *popConverD, *PopAttachImg, *popExportVideo, *popExportClip,
        *PopExportMatrixClip, *popQuelcad, *popRealSize, *popSwitchFoot;
    QMenu* PopGraph;
    QAction *popCopieGraph, *popSaveGraph;
    TFoot PopupFoot = tfTwice; // foot of the picture the image menu was opened on

    void AddScreen(TAnalysisScreen* screen);
    // The database module the host works on (null in a host without database).
    TF_Data* Data() const { return data_; }
    // EXAMEN.POIDS and PATIENT.PIED of the current rows (0 and empty without them).
    int Poids() const;
    QString Pied() const;
    TAnalysisScreen* Screen(TTypeAcq kind) const;
    TAnalysisScreen* ActiveScreen() const { return Screen(CurAcq); }

    // Loader entry: state of the load, screen to the front, note and annotations read.
    void ShowLoaded(TTypeAcq kind, const TAnalyseState& state);
    void InitNavigation(TTypeAcq kind);
    void OutAnalyse();
    void ReadAnnotationFromDB();
    // Makes the loaded measurement's row the current MESURE row (before it is saved again);
    // false, with a message, when it is not in the cursor any more.
    bool LocateLoaded();

    // Drawing context of an image in a picture of `size` pixels under the zoom rectangle.
    SampleDrawContext GetSDC(Canvas* C, QSize size, const TSample* sample, TFoot foot = tfTwice) const;
    void Draw();
    void DrawDynamicView();

    // Commands.
    void popNormalClick(TDrawModes mode);
    void popDureeClick(TDrawModes mode);
    void B_FirstClick(int tag);
    void B_AnimeClick(bool down);
    void timerAnimeTimer();
    void B_ZoomClick();
    void B_LoadClick();
    void B_MesureClick();
    void B_CalculClick();
    void B_PrintClick();
    // A print command: the print button disabled meanwhile, the animation and the measuring
    // palette stopped, the note saved; an error is reported.
    void RunPrint(const std::function<void()>& print);
    void SimpleModeClick(int tag);
    // "+", "-", "/": the overlay switches; true when the key was used.
    bool FormKeyPress(QChar key);

    // Note memo handlers shared by the screens.
    void ed_NoteChange(QPlainTextEdit* memo);
    // Stores the changed note; false (the user told) when it could not be stored.
    bool ed_NoteExit(QPlainTextEdit* memo);
    // True when the key must be discarded (a fifth line).
    bool ed_NoteKeyPress(QPlainTextEdit* memo, int key);
    // Sets up a screen's note memo: 200 characters at most, the shared handlers.
    void WireNote(QPlainTextEdit* memo);

    // Curve cursor: a press and drag on a curve chart (Tag 10 charts: time abscissa in
    // seconds for posture, milliseconds otherwise) selects the image under the cursor.
    void AnaGraphMouseDown(QChartView* chart, QPoint pos, bool timeAxis);
    void AnaGraphMouseMove(QChartView* chart, QPoint pos, bool timeAxis);
    void AnaGraphMouseUp();

    // Rubber band of the zoom rectangle on a screen's picture (screen pixels).
    void ZoomMouseDown(TAnalysisScreen& screen, QPoint p);
    void ZoomMouseMove(TAnalysisScreen& screen, QPoint p);
    void ZoomMouseUp(TAnalysisScreen& screen, QPoint p);
    bool ZoomDragging() const { return zoomDrag_; }

    // Controls.
    QTabWidget* pcAnalyse;
    QWidget *TS_Detail, *TS_Mosaique, *TS_Video, *TS_Scan, *TS_MedLat, *TS_ZONE, *TS_Butterfly, *TS_RunPas;
    QFrame* TB_Analyse;
    QStackedWidget* Screens;
    QToolButton *B_RunTapis, *B_RunPiste;
    QToolButton *B_Load, *B_Print, *B_Save2file, *B_Mesure;
    QToolButton* B_Visu;
    QToolButton *B_Calcul, *B_Zoom, *B_Convert, *B_Export;
    QFrame* tbMM;
    QWidget *tbRunning, *tbAnaAnime, *tbAuto, *tbVisu;
    QToolButton *B_First, *B_Prev, *B_Anime, *B_Next, *B_Last, *B_Speed;
    QToolButton *B_Stat, *B_Post, *B_Dyn;
    QMenu* PopVisu;
    QAction *popNormal, *popIsopression, *popCentresdepression, *popPourcentages, *popDuree, *popImpulse,
        *popRisque, *pop3D;
    QMenu* PopPrint;
    QAction *popPrintAttach, *popPrintReal, *popPrintSpecific, *popPrintSynthDyn, *popPrintDiabetik;
    QTimer* timerAnime;

    // Pages by index, in tab order.
    QWidget* PageAt(int index) const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar(QWidget* detail);
    void buildOutputMenus();
    void wireOutputs(TAnalysisScreen* screen);
    void updateOutputMenus();
    // Writes a patient information file readable by its owner only; false on failure.
    bool writePatientInfo(const QString& fileName, bool french);
    QChartView* popupChart_ = nullptr;
    void setTabShown(int index, bool shown);
    // The print menu's commands with their actions.
    std::array<std::pair<QAction*, TPrintCommand*>, 4> printCommands();
    bool hasCurrentRow() const;
    // Writes the note to the row of the loaded measurement, wherever the cursor stands.
    bool writeNote(const QString& note);

    TF_Data* data_;
    std::vector<TAnalysisScreen*> screens_;
    std::vector<QWidget*> pages_;
    std::vector<QString> captions_;
    bool zoomDrag_ = false;
    QPoint bandStart_;
    int lastPage_ = 0;
    QPlainTextEdit* noteMemo_ = nullptr; // memo of the last note edit
    T3DView view3D_;                     // the calls of the 3-D view once connected
};

// The host of the run (created by the start-up, not owned here).
inline TfmAnalyse* fmAnalyse = nullptr;

// Reads an annotation column of the current ANNOTATION row into `man` (emptied when there is
// no row or the column is null). A stream that cannot be read empties the manager, sets
// `error` and returns false; the stored column is left alone.
bool ReadAnnotationColumn(TDataTable* annot, const QString& column, TObjMan& man, QString& error);
