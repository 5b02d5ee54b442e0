#pragma once
// TfmAcqui: the acquisition page (page 2 of the main window, instance fmAcqui). It starts a
// new measurement, shows the live image of the active plate, captures each kind of
// measurement (static, 40 x 20 static in two halves, dynamic left then right, posture,
// walkway or treadmill), cancels, deletes, reads the treadmill belt speed, and hands each
// finished recording to the saving functions (acquisition/savemesure.h).
//
// Everything runs on the GUI thread, driven by timers and queued calls: a button handler
// only changes the page's state and queues the next step, so no handler waits in a loop of
// its own. The plate drivers' captures pump events while they wait; the page is in
// measuring mode then (its buttons and the main window's navigation disabled), so nothing
// re-enters a capture. Questions to the user are asked through the Prompt hook, which
// answers later through a callback (a window-modal message box by default). A finished
// recording is prepared and its payload made on a worker thread while the GUI thread draws
// (savemesure.h); the page is saving then, refusing every button, and writes the database
// itself once the payload is there.
//
// Ownership: the page owns its widgets, the live frame SampleRT and the two half images of
// the 40 x 20 plate. It reaches the plate only through ActivePlate, the configuration and
// parameters through the hooks of TAcquiHooks, and the windows above it through
// AcquisitionPorts (acquisition/ports.h).
#include "acquisition/savemesure.h"
#include "model/hookstate.h"
#include "model/sample.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QSpinBox;
class TPavoSpeed;
class TfmVisuCG;
class TfmXAcqDyn;

// Kind of the parameters dialog for a recording on the walkway (taMarvex).
inline constexpr int kParamWalkway = 5;

// The values of the acquisition-parameters dialog after Ok.
struct TAcqParams {
    int FreqAcq = 100;
    int DureeAcq = 5000; // ms
    int NbImgAcq = 500;
    bool chkVideo = false;
};

// A save that lasts longer than this shows its progress window.
inline constexpr int kProgressAfterMs = 300;

// Messages of the page.
inline constexpr const char* kMsgAttenteGauche = QT_TRANSLATE_NOOP("TfmAcqui", "Attente pied gauche");
inline constexpr const char* kMsgAttenteDroit = QT_TRANSLATE_NOOP("TfmAcqui", "Attente pied droit");
inline constexpr const char* kMsgAcqCorrecte =
    QT_TRANSLATE_NOOP("TfmAcqui", "L'acquisition est-elle correcte ?");
inline constexpr const char* kMsgSupprimerMesure =
    QT_TRANSLATE_NOOP("TfmAcqui", "Voulez-vous supprimer cette mesure ?");
inline constexpr const char* kMsgModeEdition =
    QT_TRANSLATE_NOOP("TfmAcqui", "Mode édition activé ... Vous devez valider ou annuler !");
inline constexpr const char* kMsgPlateSilent = QT_TRANSLATE_NOOP(
    "TfmAcqui", "La plate-forme ne répond plus : vérifiez son branchement, puis recommencez la mesure.");
// Shown on the page while the plate initialises behind the windows.
inline constexpr const char* kMsgPlateInitialising =
    QT_TRANSLATE_NOOP("TfmAcqui", "plate-forme en cours d'initialisation");
inline constexpr const char* kMsgNothingRecorded = QT_TRANSLATE_NOOP(
    "TfmAcqui", "Aucune image n'a été reçue de la plate-forme : la mesure de ce pied est recommencée.");
inline constexpr const char* kMsgSaveFailed =
    QT_TRANSLATE_NOOP("TfmAcqui", "La mesure n'a pas pu être enregistrée :");
inline constexpr const char* kMsgBadStatTemps =
    QT_TRANSLATE_NOOP("TfmAcqui", "Durée de la moyenne statique incorrecte :");
inline constexpr const char* kMsgBadSpeed = QT_TRANSLATE_NOOP("TfmAcqui", "Vitesse incorrecte :");
// The plate sent another recording than the one asked (count, rate, seconds; then those asked).
inline constexpr const char* kMsgRecordedOtherwise = QT_TRANSLATE_NOOP(
    "TfmAcqui", "La plate-forme a enregistré %1 images à %2 Hz (%3 s) au lieu des %4 images à "
                "%5 Hz (%6 s) demandées : la mesure est enregistrée telle qu'elle a été reçue.");

class TfmAcqui;

// What the page asks of the acquisition's own windows: the platform configuration (fmConfigPlate)
// and the acquisition-parameters dialog (fmParamAcq). The page reads the rest of the
// configuration directly (whether it is still initialising, the treadmill's side, its speed
// sensor's opening, the pause between passes); the page's registration sets these entries
// (acquisition/acqpage_forms.cpp) and the acquisition tests replace them with the plate,
// treadmill and sensor of their rig. The page's calls to the main window, the record pages and
// the screens above it are AcquisitionPorts (acquisition/ports.h). An empty entry answers "no"
// or does nothing.
struct TAcquiHooks {
    // Not ports: the acquisition's own wiring, replaced by the tests' rigs.
    // Platform configuration: type code recorded with new measurements, re-initialisation of
    // the configured plate (true when its interface is initialised afterwards), treadmill.
    std::function<int()> TypePlateforme;
    std::function<bool()> InitPlate;
    std::function<bool()> tapisOn, manualVit, tapisIhm;
    // The speed sensor of the configuration (null when none) and its coefficients.
    std::function<TPavoSpeed*()> SpeedSensor;
    std::function<double()> PavoCoefA, PavoCoefB;
    // The acquisition-parameters dialog for a kind (1 dynamic, 2 posture, kParamWalkway a
    // recording on the walkway), with the video choice offered or not; nullopt when cancelled.
    std::function<std::optional<TAcqParams>(int typeacq, bool showVid)> ParamAcq;

    // Every hook above with whether it is set.
    THookStates States() const;
};

// Kinds of question of the Prompt hook: a message with Ok, or a question with Ok / Cancel.
enum class TPromptKind { Message, Question };

// Runs `work` once the signal being delivered has returned, while `context` lives (nothing
// when it is gone). What a box's answer starts (a capture, a save) runs this way, never inside
// the signal of a box that deletes itself on closing.
void AfterSignal(QObject* context, std::function<void()> work);

class TfmAcqui : public QWidget {
    Q_OBJECT
public:
    // The page fills and stores `measurement`, the run's open measurement the program passes in.
    explicit TfmAcqui(TOpenMeasurement& measurement, QWidget* parent = nullptr); // FormCreate
    ~TfmAcqui() override;

    TOpenMeasurement& Measurement; // the open measurement the page fills

    TAcquiHooks Hooks;
    // Not a port: the page's own message boxes, replaced by the tests (a test seam).
    // Shows a message or a question and calls `answer` (true for Ok) once the user answered.
    std::function<void(const QString& text, TPromptKind kind, std::function<void(bool)> answer)> Prompt;

    // Page modes and live preview.
    void MajAcqui(bool Flag);
    int StartRealTime();
    int TimerRealTime();
    int StopRealTime();
    // Allocates SampleRT and the two half images with the plate's geometry.
    void CreateSamples();
    // Follows the configured plate: "Nouveau" and "Podoscope", the images, the treadmill
    // panel (after the configuration changed, and once the hooks are wired).
    void UpdatePlateState();

    // Buttons. B_NewClick takes the sender's tag (B_New 0, B_Easy its Tag).
    void B_NewClick(int senderTag = 0);
    void B_AcquiClick();
    void B_CancelClick();
    void B_TestClick();
    void B_DelClick();
    void cbPlateSoloClick();
    // Tab guard: whether the tab may change now (shows the message when not).
    bool pcAcquiChanging();
    void tmTapisTimer();
    // The layout rule (OnResize).
    void Relayout();

    // Stores the current dynamic / walkway or running measurement; the key or an invalid
    // value when nothing was stored (the error has been shown).
    QVariant SaveDynamic(bool doRotate, bool doCenter, const QString& strNote);
    QVariant SaveTrack(const QString& strNote);

    // Multiple dynamic capture: the capture window (fmXAcqDyn), opened window-modal; the
    // pair it keeps is stored as the current dynamic measurement.
    void DoDynamicMultiple();
    // Stores a pair of the capture window as a new dynamic measurement (its own transaction),
    // without leaving the window; the key or an invalid value (the error has been shown).
    QVariant StoreDynamicPair(const TSampleList& left, const TSampleList& right, const QString& strNote);
    // Multiple-pass walkway capture: one pass recorded into `list` with the parameters of the
    // running measurement (the plate's result), and one pass stored as a new walkway
    // measurement in its own transaction without leaving the window (the key, or an invalid
    // value when nothing was stored; the error has been shown).
    int CaptureTrackPass(TSampleList& list);
    QVariant StoreTrackPass(TSampleList pass, const QString& strNote);

    // The measurement in progress: type chosen, capture running.
    int TypeAcqui() const;
    bool Measuring() const;
    bool Capturing() const { return capturing_; }
    // A finished measurement is being stored: its payload is made beside the GUI thread, which
    // keeps drawing; "Annuler" and "Acquisition" are off and the page says to wait meanwhile.
    bool Saving() const { return saving_ > 0; }
    // The day's examination is current (found by date or created).
    void EnsureDayExamen();

    std::int32_t cptOk = 0, cptKo = 0;
    std::int32_t cptLunetra = 1;
    std::array<std::unique_ptr<TSample>, 2> SampleLunetra;
    std::int32_t vitTapis = 0;
    std::unique_ptr<TSample> SampleRT;
    bool EnrVideoSynch = false;
    TAcqParams Params; // of the running measurement
    // Live frames drawn since the page was created (read by tests and benchmarks).
    qint64 FramesShown = 0;
    // Key and image count of the last measurement stored by the page.
    QVariant LastStored;
    // What the progress of the last save said last ("Enregistrement… n / n images"),
    // empty when the save was too short to show it.
    QString LastProgress;
    int LastNbImages = 0;

    // The live centre-of-pressure screen of the "Visu CG" tab.
    TfmVisuCG* VisuCG = nullptr;
    QTabWidget* pcAcqui;
    QWidget *TabSheet1, *TS_Balance, *TS_VisuCG;
    QToolButton *B_New, *B_Acqui, *B_Cancel, *B_Test, *B_Del, *B_Easy;
    QLabel* lAttente;
    QLabel* lPlateInit; // kMsgPlateInitialising while the plate initialises
    // A save lasting over kProgressAfterMs: "Enregistrement… n / m images", with its bar.
    QProgressBar* pbSave;
    QFrame* pImage;
    QLabel* Image1;
    QGroupBox* gbNotes;
    QPlainTextEdit* ed_Note;
    QWidget* vwPreview;
    QWidget* P_Vitesse;
    QLabel *labVitesse, *lOK;
    QLineEdit* edVitesse;
    QCheckBox* cbPlateSolo;
    QWidget* P_Debug;
    QSpinBox* udInterval;
    QLineEdit* eFreq;
    QTimer *tmAcq, *tmTapis;
    // The picture shown in Image1.
    QImage Picture;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SetType(int type);
    void ContinueNew(int type);
    void AfterStatic();
    void StartVideo();
    void StopVideo();
    void StartStatic();
    void StartDynamic();
    void StartPosture();
    void StartTrack();
    void NextFoot();
    void CaptureFoot();
    void FinishDynamic(bool saved);
    void DoStatic();
    void StaticAveragingStep();
    void FinishStatic(bool stored);
    int DoStaticLunetra();
    int DoPosturo(int freq, int dureeMs);
    int DoTrack(int freq, int nbImages);
    int DoDynamic(int freq, int nbImages, TSampleList& sList);
    void DoWalkwayMultiple();
    // The start of a multiple capture with the parameters given (none: the page goes idle and
    // false): the buttons off, an empty current measurement of the type.
    bool BeginMultiple(const std::optional<TAcqParams>& p, const char* type);
    QVariant Store(TMesKind kind, const TMesureValues& values, const TAfterFirstWrite& after = {});
    void AfterSave(TMesKind kind, int nbImages);
    // The page's state while a save runs (nested calls count); see Saving().
    class TSavingState;
    void BeginSaving();
    // The save of a recording of `frames` images of the plate made ready while it is captured
    // (the database's write thread, the room of its payload).
    void WarmSave(int frames);
    void EndSaving();
    void EnsurePicture();
    void ShowPicture(const TSample* img);
    void ClearPicture();
    void Fail(const QString& text);
    void Message(const QString& text, std::function<void()> then = {});
    void Ask(const QString& text, std::function<void(bool)> answer);
    void Chain(int tag);
    void StartSpeedReadout();
    // The speed sensor, opened and counting (its continuous reading started); nullptr when
    // it cannot be opened.
    TPavoSpeed* ReadingSensor();
    void StopSpeedReadout();
    bool PlateReady() const;
    int PlateMajor() const;
    int ConfiguredCode() const;
    TMesureValues Values(int nbImage, int duree, int freq, const QString& note) const;
    // The image count, duration and rate stored for a recording of `count` images at `freq`
    // per second (0: the rate asked): those asked (the parameters' unless given) when the
    // recording is the one asked, else the recording's own, the practitioner being told.
    TMesureValues RecordedValues(int count, int freq, const QString& note, int askedCount = -1,
                                 int askedDuree = -1);

    int type_ = 0;
    bool measuring_ = false;
    bool capturing_ = false;
    int saving_ = 0;
    bool storedOpen_ = false; // the last save left its measurement open as a load gives it
    bool cancelBeforeSave_ = false, acquiBeforeSave_ = false;
    QString waitBeforeSave_;
    bool cancelled_ = false;
    bool live_ = false;
    int liveFailures_ = 0;
    // Incremented whenever the running measurement ends or a new one starts: a queued step
    // of an older run does nothing.
    int run_ = 0;
    int foot_ = 0; // dynamic: 0 left, 1 right
    // Static averaging: images read so far and the clock of the three reads.
    std::unique_ptr<TSampleList> average_;
    int averageMs_ = 0;
    int averageWaits_ = 0; // reads retried while the plate had no image yet
};

// The window of the run (a value of the run, not a setting).
extern TfmAcqui* fmAcqui;

// The acquisition-parameters dialog (fmParamAcq) shown for a kind of the ParamAcq hook (1
// dynamic, 2 posture, kParamWalkway a walkway recording): its values after Ok, nullopt when
// cancelled or when there is no dialog. What the start-up wires into the page.
std::optional<TAcqParams> ParamAcqDialog(int kind, bool showVid);
// Treadmill speed of a count reported every periodMs ms (PavoSpeedKmh); accepted readings lie
// strictly between 0 and 25 km/h and give the belt speed in m/h (rounded half to even).
std::optional<int> TreadmillSpeed(float curSpeed, int periodMs, double coefA, double coefB,
                                  float* kmh = nullptr);
// A typed belt speed in km/h ("8,5" or "8.5") in m/h; nullopt for text that is not a speed
// strictly between 0 and 25 km/h.
std::optional<int> TypedSpeed(const QString& text);
// The live picture of a frame: the image in normal mode, the axes, the four-quadrant load
// percentages, the maximum marker and the partial static centres of pressure.
void DrawLiveFrame(QImage& picture, const TSample& frame);
// An image drawn in normal mode over the whole picture; an image that cannot be drawn
// leaves the picture as it was.
void DrawSampleNormal(QImage& picture, const TSample& img);
// The layout rule of the page: image panel and notes group rectangles for a page of
// `page` size, image top `imageTop`, notes height `notesHeight`, a plate of cols x rows
// (0 when none). Never negative.
struct TAcquiLayout {
    QRect image, notes, vitesse;
};
TAcquiLayout AcquiLayout(QSize page, int imageTop, int notesHeight, int notesLeft, int cols, int rows);
