/*
 * Takes a measurement from the button to the stored row: B_NewClick checks the plate and the
 * patient, ContinueNew branches on the type, a Start method previews or captures, and Store writes
 * the result before AfterSave shows it. Prompts and delays do not block, so the work continues in
 * callbacks. Each measurement, failure or cancel raises run_, and a delayed callback compares its
 * copy of run_ before it continues. measuring_ covers the whole measurement, capturing_ a driver
 * call or the averaging, and the saving_ counter the writing. The live preview is stopped before
 * another capture starts on the plate.
 */
#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "results/openmeasurement.h"

#include "acquisition/configplate.h"
#include "acquisition/typechoice.h"
#include "acquisition/videorecorder.h"
#include "acquisition/visucg.h"
#include "acquisition/xacqdyn.h"
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "devices/plate.h"
#include "devices/speedsensor.h"
#include "devices/torvo15.h"
#include "devices/vendorplate.h"
#include "devices/walkwayplate.h"
#include "model/acquisitionsettings.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/resstat.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "platform/registered_messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Set where the page is created. The destructor resets it only while it still points to the page
// being destroyed.
TfmAcqui* fmAcqui = nullptr;

namespace {

// The typePFMajor of the plate handled as TPlateMarvex. It selects the walkway rates, the
// multiple-pass capture and a posture capture without a live preview before it.
constexpr int kWalkwayMajor = 14;
constexpr int kVendorMajor = 13;
// In characters. The textChanged handler of ed_Note cuts a longer note to this length.
constexpr int kNoteMax = 200;
constexpr int kImageTop = 48;
constexpr int kNotesHeight = 110;
// Consecutive failed live reads after which the plate counts as gone (about 3 s).
constexpr int kLiveFailLimit = 20;
// Static averaging: how long an image may take to come after the live stream started, and
// how often the plate is asked meanwhile (ms).
constexpr int kAverageImageWaitMs = 2000;
// With the 2000 ms above this gives at most 2000 / 10 = 200 retries for one image.
constexpr int kAverageRetryMs = 10;

// An unset hook counts as no. Calling an empty std::function would raise std::bad_function_call.
bool Yes(const std::function<bool()>& f) {
    return f && f();
}

// Read at each drawing, so a changed palette shows from the next picture on. Without a palette the
// background is black.
QColor Background() {
    return curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
}

// These majors start their live stream through the call with four arguments in StartRealTime; the
// others take a frequency alone.
bool IsBoard(int major) {
    return major == 15 || major == 16;
}

// Runs a plate operation: the message for the user when it raised or returned a failure
// (r then holds the result, -1 when it raised), else an empty text.
QString RunPlate(const std::function<int()>& op, int& r) {
    // A plate can fail in two ways, by raising or by returning a negative number, and both become
    // one text here. A result of -2 gives the message followed by " (-2)". Zero and positive
    // results give an empty text, so callers test the text and not r.
    try {
        r = op();
    } catch (const std::exception& e) {
        r = -1;
        return TfmAcqui::tr(kMsgPlateSilent) + "\n" + QString::fromUtf8(e.what());
    }
    return r < 0 ? TfmAcqui::tr(kMsgPlateSilent) + QStringLiteral(" (%1)").arg(r) : QString();
}

// The posture capture's preview: the driver draws into the page's picture.
class TPagePreview : public TPreviewTarget {
public:
    // Keeps a reference to the page and lives on the stack of DoPosturo, so the driver may use it
    // only during the capture call.
    explicit TPagePreview(TfmAcqui& page) : page_(page) {}
    QImage& Picture() override { return page_.Picture; }
    // The label holds a pixmap copied from the picture, so what the driver draws appears only
    // after this call.
    void Refresh() override { page_.Image1->setPixmap(QPixmap::fromImage(page_.Picture)); }

private:
    TfmAcqui& page_;
};

} // namespace

// ---- Pure pieces ----

std::optional<int> TreadmillSpeed(float curSpeed, int periodMs, double coefA, double coefB, float* kmh) {
    // Gives the speed in thousandths of a km/h, the unit of vitTapis: 4.5 km/h gives 4500. Both
    // bounds are excluded, so a stopped belt (0) and 25 km/h give no value. kmh is filled even
    // when the speed is refused.
    const float speed = float(PavoSpeedKmh(curSpeed, periodMs, coefA, coefB));
    if (kmh) *kmh = speed;
    // Written as a negated range so that a NaN is refused too: each comparison with NaN is false.
    if (!(speed > 0 && speed < 25)) return std::nullopt;
    return int(vantri::RoundHalfEven(double(speed) * 1000.0));
}

std::optional<int> TypedSpeed(const QString& text) {
    QString t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !(v > 0 && v < 25)) return std::nullopt;
    return int(vantri::RoundHalfEven(v * 1000.0));
}

// Paints in layers, each over the one before: the pressure image, the axes, the distribution, the
// maximum and last the centre of pressure. The painter ends when the function returns, before the
// caller turns the picture into a pixmap.
void DrawLiveFrame(QImage& picture, const TSample& frame) {
    picture.fill(Background());
    // A sample without columns or rows has no scale to draw with; the picture keeps the plain
    // background.
    if (frame.NbrCptX == 0 || frame.NbrCptY == 0) return;
    QPainter painter(&picture);
    Canvas canvas(painter);
    const auto sdc = SampleDrawContext::Create(&canvas, picture.size(), &frame);
    frame.Draw(sdc, DrawModeNormal, false);
    frame.DrawAxes(sdc, true, true, false, false, false);
    frame.DrawRepart(sdc);
    frame.DrawMax(sdc);
    TResStat res(frame, true);
    res.DrawCdP(sdc, true);
}

// Draws over what the picture holds without clearing it. ShowPicture fills the background first,
// so a failed drawing leaves an empty picture and not the former foot.
void DrawSampleNormal(QImage& picture, const TSample& img) {
    QPainter painter(&picture);
    Canvas canvas(painter);
    const auto sdc = SampleDrawContext::Create(&canvas, picture.size(), &img);
    try {
        img.Draw(sdc, DrawModeNormal, false);
    } catch (const std::exception&) {
        // nothing to draw with: the picture stays
    }
}

// Two arrangements. A plate with unequal sides gets the full width with the notes below; a square
// or unknown one gets a square image with the notes at its left. For a page of 1032 x 800,
// imageTop 48, notesHeight 110 and 80 x 40 sensors, the image is 1000 x 500 at (16, 48), the notes
// start at (16, 564) and the speed panel at (332, 564).
TAcquiLayout AcquiLayout(QSize page, int imageTop, int notesHeight, int notesLeft, int cols, int rows) {
    TAcquiLayout l;
    const int fw = std::max(page.width(), 0), fh = std::max(page.height(), 0);
    int w = std::max(fw - 32, 0);
    if (cols > 0 && rows > 0 && cols != rows) {
        int h = w * rows / cols;
        // Too low a page: the height now decides and the width follows from the plate's
        // proportions. With the same plate and a page 600 high, 500 + 48 + 110 + 32 = 690 does not
        // fit, so h = 600 - 48 - 110 - 60 = 382 and w = 764.
        if (fh < h + imageTop + notesHeight + 32) {
            h = std::max(fh - imageTop - notesHeight - 60, 0);
            w = h * cols / rows;
        }
        l.image = QRect((fw - w) / 2, imageTop, w, h);
        l.notes = QRect(l.image.left(), imageTop + h + 16, 300, notesHeight);
        l.vitesse = QRect(l.notes.left() + 300 + 16, l.notes.top(), 0, 0);
    } else {
        // Also the case of a plate that is not ready, for which Relayout passes 0 columns and
        // rows. On a page of 1032 x 800 the side is min(1000, 672) = 672, the image starts at x =
        // 180 and the notes are 180 - 32 = 148 wide. The std::max calls keep a tiny page from
        // giving negative sizes.
        const int side = std::max(std::min(w, fh - imageTop - 80), 0);
        l.image = QRect((fw - side) / 2, imageTop, side, side);
        const int nw = std::max((fw - side) / 2 - 32, 0);
        l.notes = QRect(notesLeft, std::max(imageTop + side - notesHeight, 0), nw, notesHeight);
        l.vitesse = QRect(notesLeft, l.notes.top() - 16, 0, 0);
    }
    return l;
}

// ---- The page ----

namespace {

// The plate is still initialising behind the windows (fmConfigPlate): nothing may use it yet
// (the page says so and keeps its buttons disabled until the configuration says it is done).
bool PlateInitialising() {
    return fmConfigPlate && fmConfigPlate->PlateInitialising();
}

// The speed sensor of the configuration opened (its saved port); true when opened.
bool InitSpeedSensor() {
    return fmConfigPlate && fmConfigPlate->InitVitesseTapis(false);
}

} // namespace

// Pairs the name of each hook with the hook itself. A hook added to TAcquiHooks needs its own
// entry here to appear in the result.
THookStates TAcquiHooks::States() const {
    return {HookState("TypePlateforme", TypePlateforme),
            HookState("InitPlate", InitPlate),
            HookState("tapisOn", tapisOn),
            HookState("manualVit", manualVit),
            HookState("tapisIhm", tapisIhm),
            HookState("SpeedSensor", SpeedSensor),
            HookState("PavoCoefA", PavoCoefA),
            HookState("PavoCoefB", PavoCoefB),
            HookState("ParamAcq", ParamAcq)};
}

// Builds the widgets first, then the timers and the connections, and calls UpdatePlateState and
// Relayout last because they touch nearly all of these. The hooks are set after construction,
// which is why the creator calls UpdatePlateState once more.
TfmAcqui::TfmAcqui(TOpenMeasurement& measurement, QWidget* parent)
    : QWidget(parent), Measurement(measurement) {
    setObjectName("fmAcqui");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    pcAcqui = new QTabWidget(this);
    pcAcqui->setObjectName("pcAcqui");
    root->addWidget(pcAcqui);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TS_Balance = new QWidget;
    TS_Balance->setObjectName("TS_Balance");
    TS_VisuCG = new QWidget;
    TS_VisuCG->setObjectName("TS_VisuCG");
    pcAcqui->addTab(TabSheet1, tr("Acquisition"));
    pcAcqui->addTab(TS_Balance, tr("Poussée G/D"));
    pcAcqui->addTab(TS_VisuCG, tr("Visu CG"));

    // Toolbar.
    auto* bar = new QWidget(TabSheet1);
    bar->setObjectName("tbAcqui");
    bar->setGeometry(0, 0, 2000, 40);
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(8, 4, 8, 4);
    // The hint doubles as the caption unless a caption is given. B_Easy has an empty hint and
    // therefore passes a blank caption.
    auto tool = [&](const char* name, const QString& hint, const QString& caption = {}) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setText(caption.isEmpty() ? hint : caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barLay->addWidget(b);
        return b;
    };
    B_New = tool("B_New", tr("Nouveau"));
    B_Acqui = tool("B_Acqui", tr("Acquisition"));
    B_Cancel = tool("B_Cancel", tr("Annuler"));
    B_Test = tool("B_Test", tr("Podoscope"), tr("PODOSCOPE   "));
    B_Del = tool("B_Del", tr("Supprimer"));
    B_Easy = tool("B_Easy", QString(), QStringLiteral(" "));
    B_Easy->hide();
    B_Easy->setProperty("Tag", 0);
    B_New->setProperty("Tag", 0);
    lAttente = new QLabel(bar);
    lAttente->setObjectName("lAttente");
    QFont bold = lAttente->font();
    bold.setBold(true);
    lAttente->setFont(bold);
    lAttente->setStyleSheet("color: white;");
    barLay->addWidget(lAttente);
    // How far a lasting save is, beside the wait message (inside the page: no window to open).
    pbSave = new QProgressBar(bar);
    pbSave->setObjectName("pbEnregistrement");
    pbSave->setMinimumWidth(320);
    pbSave->setTextVisible(true);
    pbSave->hide();
    barLay->addWidget(pbSave);
    lPlateInit = new QLabel(tr(kMsgPlateInitialising), bar);
    lPlateInit->setObjectName("lPlateInit");
    lPlateInit->setFont(bold);
    lPlateInit->hide();
    barLay->addWidget(lPlateInit);
    barLay->addStretch();
    B_Del->hide();

    // Image panel.
    pImage = new QFrame(TabSheet1);
    pImage->setObjectName("pImage");
    pImage->setAutoFillBackground(true);
    QPalette pal = pImage->palette();
    pal.setColor(QPalette::Window, Background());
    pImage->setPalette(pal);
    Image1 = new QLabel(pImage);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    vwPreview = new QWidget(TabSheet1);
    vwPreview->setObjectName("vwPreview");
    vwPreview->hide();

    // Notes.
    gbNotes = new QGroupBox(tr("Notes de la mesure"), TabSheet1);
    gbNotes->setObjectName("gbNotes");
    auto* notesLay = new QVBoxLayout(gbNotes);
    ed_Note = new QPlainTextEdit(gbNotes);
    ed_Note->setObjectName("ed_Note");
    ed_Note->setAccessibleName(gbNotes->title()); // the one field of its group
    notesLay->addWidget(ed_Note);
    // setPlainText emits textChanged again. The second call finds exactly 200 characters, does
    // nothing and so ends the recursion.
    connect(ed_Note, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = ed_Note->toPlainText();
        if (t.size() > kNoteMax) ed_Note->setPlainText(t.left(kNoteMax));
    });
    gbNotes->setGeometry(16, kImageTop, 300, kNotesHeight);

    // Treadmill panel.
    P_Vitesse = new QWidget(TabSheet1);
    P_Vitesse->setObjectName("P_Vitesse");
    auto* vLay = new QGridLayout(P_Vitesse);
    labVitesse = new QLabel(tr("Vitesse"), P_Vitesse);
    edVitesse = new QLineEdit(P_Vitesse);
    edVitesse->setObjectName("edVitesse");
    labVitesse->setBuddy(edVitesse);
    lOK = new QLabel(P_Vitesse);
    lOK->setObjectName("lOK");
    cbPlateSolo = new QCheckBox(tr("Plate forme au sol"), P_Vitesse);
    cbPlateSolo->setObjectName("cbPlateSolo");
    P_Debug = new QWidget(P_Vitesse);
    P_Debug->setObjectName("P_Debug");
    auto* dLay = new QHBoxLayout(P_Debug);
    // Also used while P_Debug is hidden: it is the interval given to the speed sensor, and the
    // period assumed in tmTapisTimer when the sensor reports none.
    udInterval = new QSpinBox(P_Debug);
    udInterval->setObjectName("udInterval");
    udInterval->setRange(100, 2000);
    udInterval->setSingleStep(100);
    udInterval->setValue(500);
    // The live preview's frequency for plates that are not boards. StartRealTime falls back to 40
    // when the text is not a positive number.
    eFreq = new QLineEdit(QStringLiteral("40"), P_Debug);
    eFreq->setObjectName("eFreq");
    udInterval->setAccessibleName(tr("Intervalle de lecture (ms)"));
    eFreq->setAccessibleName(tr("Fréquence (Hz)"));
    dLay->addWidget(udInterval);
    dLay->addWidget(eFreq);
    vLay->addWidget(labVitesse, 0, 0);
    vLay->addWidget(edVitesse, 0, 1);
    vLay->addWidget(lOK, 1, 0, 1, 2);
    vLay->addWidget(cbPlateSolo, 2, 0, 1, 2);
    vLay->addWidget(P_Debug, 3, 0, 1, 2);
    P_Vitesse->adjustSize();
    P_Vitesse->hide();
    P_Debug->hide();

    // One live read each 150 ms, so the 20 failures of kLiveFailLimit take 3 s. It runs only
    // between a successful StartRealTime and the capture, a cancel or a failure.
    tmAcq = new QTimer(this);
    tmAcq->setInterval(150);
    tmTapis = new QTimer(this);
    tmTapis->setInterval(300);

    // Goes through a lambda because clicked carries a bool while B_NewClick expects a type; 0 is
    // the static measurement, used in simple mode.
    connect(B_New, &QToolButton::clicked, this, [this] { B_NewClick(0); });
    connect(B_Acqui, &QToolButton::clicked, this, &TfmAcqui::B_AcquiClick);
    connect(B_Cancel, &QToolButton::clicked, this, &TfmAcqui::B_CancelClick);
    connect(B_Test, &QToolButton::clicked, this, &TfmAcqui::B_TestClick);
    connect(B_Del, &QToolButton::clicked, this, &TfmAcqui::B_DelClick);
    connect(cbPlateSolo, &QCheckBox::clicked, this, &TfmAcqui::cbPlateSoloClick);
    connect(tmAcq, &QTimer::timeout, this, &TfmAcqui::TimerRealTime);
    connect(tmTapis, &QTimer::timeout, this, &TfmAcqui::tmTapisTimer);
    // The live centre-of-pressure screen fills its tab.
    auto* cgLay = new QVBoxLayout(TS_VisuCG);
    cgLay->setContentsMargins(0, 0, 0, 0);
    VisuCG = new TfmVisuCG(*this, TS_VisuCG);
    cgLay->addWidget(VisuCG);
    pcAcqui->tabBar()->installEventFilter(this);
    // Index 2 is the third tab added above, TS_VisuCG; changing the order of the addTab calls
    // means changing this number and the one in setTabEnabled. MsgFeet is set before InitCalculs
    // is called.
    connect(pcAcqui, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) {
            VisuCG->MsgFeet = true;
            VisuCG->InitCalculs();
        }
    });

    // The balance screen is not part of this program yet: its tab is disabled in expert
    // mode and the tab bar is hidden otherwise.
    pcAcqui->setTabEnabled(1, false);
    pcAcqui->tabBar()->setVisible(modeExpert);

    // The default way to ask, which can be replaced: Message and Ask go through this function. It
    // opens the box and returns at once, so nothing after a call to it may rely on the answer.
    Prompt = [this](const QString& text, TPromptKind kind, std::function<void(bool)> answer) {
        auto* box = new QMessageBox(
            kind == TPromptKind::Question ? QMessageBox::Question : QMessageBox::Information, QString(), text,
            kind == TPromptKind::Question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // The answer may run a whole capture: it runs after the box's own signal has returned
        // (the box deletes itself on closing), never inside it.
        connect(box, &QMessageBox::finished, this, [this, answer = std::move(answer)](int r) {
            // answer is copied into the delayed work because the lambda that holds it is gone once
            // the box is deleted. With the page as context, the work is dropped when the page is
            // destroyed first.
            AfterSignal(this, [answer, ok = r == QMessageBox::Ok] { answer(ok); });
        });
        box->open();
    };

    if (F_Data) gTblAcquisition = F_Data->tMes.get();
    // The page's own area is the first tab's: it is laid out when that one is resized.
    TabSheet1->installEventFilter(this);
    UpdatePlateState();
    Relayout();
}

TfmAcqui::~TfmAcqui() {
    tmAcq->stop();
    tmTapis->stop();
    if (fmAcqui == this) fmAcqui = nullptr;
}

// Recomputes the buttons from the plate, its initialisation and measuring_. It also disables
// B_Acqui, which only MajAcqui(true) and the end of a save turn on again, so it is meant for the
// idle page.
void TfmAcqui::UpdatePlateState() {
    const bool init = PlateReady();
    const bool waking = PlateInitialising();
    lPlateInit->setVisible(waking);
    B_New->setEnabled(!measuring_ && init);
    // A plate of major 15 may start the podoscope before it is initialised, because B_TestClick
    // then initialises it through the hook.
    B_Test->setEnabled(!measuring_ && !waking && (init || PlateMajor() == 15));
    B_Acqui->setEnabled(false);
    B_Cancel->setEnabled(measuring_);
    if (init && !SampleRT) CreateSamples();
    if (Yes(Hooks.tapisIhm)) {
        P_Vitesse->show();
        // The box says the opposite of tapisOn: ticked means the plate lies on the floor.
        // setChecked does not emit clicked, so this does not run cbPlateSoloClick and writes
        // nothing to the ini file.
        cbPlateSolo->setChecked(!Yes(Hooks.tapisOn));
        labVitesse->setText(tr("Vitesse (%1)").arg(Msg_UnitPathSpeed));
        const QString ini = ExePath + IniFileName;
        P_Debug->setVisible(QFile::exists(ini) && acqsettings::Debug.ReadValue(TIniFile(ini)));
    } else {
        P_Vitesse->hide();
    }
}

// Allocates the live frame and the two halves with the plate's present geometry. The former
// samples are freed, so no reference to them may be kept across this call. It must run again when
// the geometry changes, as the InitPlate hook does.
void TfmAcqui::CreateSamples() {
    if (!PlateReady()) return;
    const int x = ActivePlate->GetNbCapX(), y = ActivePlate->GetNbCapY();
    const float dx = ActivePlate->GetDimCapX(), dy = ActivePlate->GetDimCapY();
    SampleRT = std::make_unique<TSample>();
    SampleRT->SetBuffer(std::uint16_t(x), std::uint16_t(y), dx, dy);
    for (auto& half : SampleLunetra) {
        half = std::make_unique<TSample>();
        half->SetBuffer(std::uint16_t(x), std::uint16_t(y), dx, dy);
    }
}

// The precondition of the plate operations: a plate object exists and its interface is
// initialised. The object alone is not enough.
bool TfmAcqui::PlateReady() const {
    return ActivePlate && ActivePlate->InterfaceInitialized;
}

// Without a plate this gives -1, which matches none of the majors tested on this page.
int TfmAcqui::PlateMajor() const {
    return ActivePlate ? ActivePlate->typePFMajor : -1;
}

// The code chosen in the configuration goes before the one the plate reports; 0 when there is
// neither. It feeds StoredPlateCode in each save.
int TfmAcqui::ConfiguredCode() const {
    if (Hooks.TypePlateforme) return Hooks.TypePlateforme();
    return ActivePlate ? ActivePlate->typePF : 0;
}

int TfmAcqui::TypeAcqui() const {
    return type_;
}

bool TfmAcqui::Measuring() const {
    return measuring_;
}

// Keeps the chooser in step with the page, because the expert path reads the type back from fmType
// once the dialog is accepted.
void TfmAcqui::SetType(int type) {
    type_ = type;
    if (fmType) fmType->TypeAcqui = std::uint16_t(type);
}

// ---- Modes and live preview ----

void TfmAcqui::MajAcqui(bool Flag) {
    // The single switch between idle and measuring. It reads type_, so SetType comes first, and it
    // clears the wait text, so a caller that wants one sets it afterwards, as StartStatic and
    // DoStaticLunetra do.
    measuring_ = Flag;
    if (AcquisitionPorts.SetBusy) AcquisitionPorts.SetBusy(Flag);
    B_Cancel->setEnabled(Flag);
    B_New->setEnabled(!Flag && PlateReady());
    B_Del->setEnabled(!Flag);
    B_Test->setEnabled(!Flag && !PlateInitialising());
    // The podoscope has nothing to record, so its start and end leave the button as it was.
    if (type_ != 3) B_Acqui->setEnabled(Flag);
    lAttente->clear();
}

// Returns 1 when the stream runs and a negative number otherwise. When the plate refuses, Fail has
// already ended the measurement and told the user, so the callers only return. live_ is set last,
// so StopRealTime does not stop a stream that never started.
int TfmAcqui::StartRealTime() {
    globalDrawMode = DrawModeNormal;
    liveFailures_ = 0;
    if (!PlateReady()) return -1;
    if (!SampleRT) CreateSamples();
    int r;
    const QString fault = RunPlate(
        [this] {
            if (IsBoard(PlateMajor())) return ActivePlate->start_acquisition_continue(80, 0, 0, false);
            // toInt gives 0 for empty or wrong text, which the next line turns into 40.
            const int freq = eFreq->text().toInt();
            return ActivePlate->start_acquisition_continue(freq > 0 ? freq : 40);
        },
        r);
    if (!fault.isEmpty()) {
        Fail(fault);
        return r;
    }
    live_ = true;
    return 1;
}

// One tick of the preview: read into SampleRT, draw it and show it. SampleRT keeps the last good
// frame, which DoStatic and DoStaticLunetra then take as the measurement.
int TfmAcqui::TimerRealTime() {
    if (!PlateReady() || !SampleRT) return 1;
    int r;
    try {
        r = ActivePlate->ReadPodo(*SampleRT);
    } catch (const std::exception&) {
        r = -1;
        // An exception does not wait for 20 failures: the counter is put at its limit, so the test
        // below ends the preview on this very tick.
        liveFailures_ = kLiveFailLimit;
    }
    if (r < 0) {
        if (++liveFailures_ >= kLiveFailLimit) {
            // The timer stops before the message so that no further tick repeats the failure. With
            // live_ false, a later StopRealTime sends no stop to the lost plate.
            tmAcq->stop();
            live_ = false;
            Fail(tr(kMsgPlateSilent));
        }
        return 1;
    }
    // Only failures in a row count: 19 failed reads followed by one image start again from 0.
    liveFailures_ = 0;
    EnsurePicture();
    try {
        DrawLiveFrame(Picture, *SampleRT);
    } catch (const std::exception&) {
        return 1; // nothing to draw with: the last picture stays
    }
    Image1->setPixmap(QPixmap::fromImage(Picture));
    ++FramesShown;
    return 1;
}

// May be called when nothing runs. live_ is cleared before the plate is asked, so a second call
// does nothing even after a failed stop. A fault is only reported here and does not end the
// measurement, unlike one in StartRealTime.
int TfmAcqui::StopRealTime() {
    if (!live_ || !ActivePlate) return 1;
    live_ = false;
    int r;
    const QString fault = RunPlate([] { return ActivePlate->stop_acquisition_continue(); }, r);
    if (!fault.isEmpty()) {
        Message(fault);
        return r;
    }
    return 1;
}

// Follows the label's size, which Relayout can change between two frames. At least 1 x 1 is kept
// because QPainter cannot paint on a null image. A new QImage has undefined pixels, hence the fill
// in ShowPicture and DrawLiveFrame.
void TfmAcqui::EnsurePicture() {
    if (Picture.size() != Image1->size() || Picture.isNull())
        Picture = QImage(Image1->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
}

void TfmAcqui::ShowPicture(const TSample* img) {
    EnsurePicture();
    Picture.fill(Background());
    if (img && img->NbrCptX > 0) DrawSampleNormal(Picture, *img);
    Image1->setPixmap(QPixmap::fromImage(Picture));
}

void TfmAcqui::ClearPicture() {
    ShowPicture(nullptr);
}

// ---- Messages ----

void AfterSignal(QObject* context, std::function<void()> work) {
    // A zero timer runs the work once control is back in the event loop. Qt drops it if context is
    // destroyed before that.
    if (!context || !work) return;
    QTimer::singleShot(0, context, std::move(work));
}

// Does not wait: the lines after a call run while the message is still open. What must follow the
// user's click belongs in then. Without a Prompt, then runs at once, inside this call.
void TfmAcqui::Message(const QString& text, std::function<void()> then) {
    if (!Prompt) {
        if (then) then();
        return;
    }
    Prompt(text, TPromptKind::Message, [then = std::move(then)](bool) {
        if (then) then();
    });
}

// Without a Prompt the answer is yes, given before this function returns.
void TfmAcqui::Ask(const QString& text, std::function<void(bool)> answer) {
    if (!Prompt) {
        answer(true);
        return;
    }
    Prompt(text, TPromptKind::Question, std::move(answer));
}

// Ends the measurement after an error. Raising run_ makes the pending timers and answers void, and
// the message comes last so that the page is already idle behind it. The video is not stopped
// here: CaptureFoot and DoPosturo call StopVideo before they come to this method.
void TfmAcqui::Fail(const QString& text) {
    tmAcq->stop();
    StopSpeedReadout();
    if (fmProgress) fmProgress->hide();
    capturing_ = false;
    ++run_;
    if (measuring_) MajAcqui(false);
    Message(text);
}

// ---- New measurement ----

void TfmAcqui::B_NewClick(int senderTag) {
    // senderTag is the type to measure and counts only in simple mode; in expert mode the chooser
    // decides. A click during a measurement, a capture or a save is ignored.
    if (measuring_ || capturing_ || Saving()) return;
    if (PlateInitialising()) { // B_New is disabled meanwhile
        UpdatePlateState();
        return;
    }
    const bool wifi = ActivePlate && ActivePlate->typeInterface == iWIFI;
    if (wifi && fmDisplay)
        fmDisplay->Show(tr("Connexion à la plateforme, patientez ") +
                            (interfaceWifi ? acqsettings::WifiSvrName.Get() : QString()),
                        false);
    // A negative result and an exception both mean that the plate does not answer. It is then
    // initialised again, and PlateReady below decides, whatever the hook returned.
    bool present = false;
    try {
        present = ActivePlate && ActivePlate->TestPresencePlate() >= 0;
    } catch (const std::exception&) {
        present = false;
    }
    if (!present && Hooks.InitPlate) Hooks.InitPlate();
    if (wifi && fmDisplay) fmDisplay->close();
    if (!PlateReady()) {
        UpdatePlateState();
        return;
    }
    if (!SampleRT) CreateSamples();
    // A record number below 0 means no current patient, and the examination and its measurement
    // need one to belong to.
    if (!F_Data || F_Data->tPat->RecNo() < 0) {
        Message(tr("Aucun patient sélectionné !"));
        return;
    }
    if (modeExpert && fmType) {
        QPointer<TfmAcqui> self(this);
        // The chooser is one object used again for each measurement, so its handler must remove
        // itself. If it stayed connected, the second acceptance would start two measurements. The
        // connection lies in a shared pointer because the lambda needs it before connect has
        // returned it.
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = connect(fmType, &QDialog::finished, this, [self, conn](int result) {
            QObject::disconnect(*conn);
            if (self && result == QDialog::Accepted) self->ContinueNew(fmType->TypeAcqui);
        });
        fmType->open();
        return;
    }
    ContinueNew(senderTag);
}

// Leaves the examination table on a row dated today. It tries the current row, then a search, then
// the host's NewExamen, and only then adds a row itself, so a second measurement on the same day
// joins the first. Database errors are left to ContinueNew.
void TfmAcqui::EnsureDayExamen() {
    if (!F_Data) return;
    TDataTable& exa = *F_Data->tExa;
    const QDate today = QDate::currentDate();
    if (exa.RecNo() >= 0 && exa.FieldByName("DATE_EXA").toDate() == today) return;
    if (exa.Locate("DATE_EXA", today)) return;
    if (AcquisitionPorts.NewExamen) {
        AcquisitionPorts.NewExamen();
        if (exa.RecNo() >= 0 && exa.FieldByName("DATE_EXA").toDate() == today && !exa.Editing()) return;
    }
    // NewExamen may leave its row still being edited. Posting it makes it a real row, and the date
    // test that follows then avoids a second examination for the day.
    if (exa.Editing()) exa.Post();
    if (exa.RecNo() >= 0 && exa.FieldByName("DATE_EXA").toDate() == today) return;
    exa.Append();
    exa.SetField("FK_PAT", F_Data->tPat->KeyValue());
    exa.SetField("DATE_EXA", today);
    exa.Post();
}

// The page while a save runs: entered and left with the scope.
class TfmAcqui::TSavingState {
public:
    explicit TSavingState(TfmAcqui& page) : page_(page) { page_.BeginSaving(); }
    ~TSavingState() { page_.EndSaving(); }
    // A copy would call EndSaving once more than BeginSaving and upset the count.
    TSavingState(const TSavingState&) = delete;
    TSavingState& operator=(const TSavingState&) = delete;

private:
    TfmAcqui& page_;
};

// Common start of each type. SetType comes before MajAcqui, which reads the type, and the new run
// number makes what is left of the previous measurement void.
void TfmAcqui::ContinueNew(int type) {
    SetType(type);
    ++run_;
    cancelled_ = false;
    MajAcqui(true);
    ed_Note->setFocus();
    needCalibration = true;
    // The save at the end finds the database's write thread ready.
    if (F_Data) WarmStoring(*F_Data);
    // The examination is made ready before the capture, so a database that refuses it is reported
    // before the patient has walked.
    try {
        EnsureDayExamen();
    } catch (const std::exception& e) {
        Fail(tr(kMsgSaveFailed) + "\n" + QString::fromUtf8(e.what()));
        return;
    }
    switch (type) {
    case 0:
        StartStatic();
        break;
    case 1:
        StartDynamic();
        break;
    case 2:
        StartPosture();
        break;
    case 5:
        StartTrack();
        break;
    case 10:
    case 20:
        DoDynamicMultiple();
        break;
    default:
        break; // podoscope, coupling: idle again on "Acquisition" or "Annuler"
    }
}

// Starts the next measurement of simple mode. The delay lets the present one return completely
// first. Callers have already called MajAcqui(false), since B_NewClick ignores a call while
// measuring_ is set.
void TfmAcqui::Chain(int tag) {
    B_Easy->setProperty("Tag", tag);
    QPointer<TfmAcqui> self(this);
    QTimer::singleShot(0, this, [self, tag] {
        if (self) self->B_NewClick(tag);
    });
}

// ---- Static ----

void TfmAcqui::StartStatic() {
    // Minor 89 takes the static measurement in two halves, the left one first; cptLunetra tells
    // which one the next click takes. For the other plates the preview simply runs until
    // "Acquisition" is clicked.
    cptLunetra = 1;
    if (ActivePlate->typePFMinor == 89) lAttente->setText(QStringLiteral("    ") + tr(kMsgAttenteGauche));
    if (StartRealTime() < 0) return;
    tmAcq->start();
}

// The click that ends the preview and takes the measurement. Types 0 and 2 go on to their capture;
// for the rest, such as the podoscope, it just returns the page to idle.
void TfmAcqui::B_AcquiClick() {
    if (!measuring_ || capturing_ || Saving()) return;
    // The timer goes first so that no tick reads from a stream already stopped.
    tmAcq->stop();
    StopRealTime();
    switch (type_) {
    case 0: {
        B_Acqui->setEnabled(false);
        if (ActivePlate->typePFMinor == 89) {
            DoStaticLunetra();
        } else {
            DoStatic();
        }
        break;
    }
    case 2: {
        if (fmProgress) fmProgress->Show(Params.DureeAcq);
        if (PlateMajor() == kWalkwayMajor) {
            if (auto* w = dynamic_cast<TPlateMarvex*>(ActivePlate.get())) w->userValidate = true;
            B_Acqui->setEnabled(false);
        } else {
            if (PlateMajor() == kVendorMajor)
                if (auto* v = dynamic_cast<TPlateTessor*>(ActivePlate.get())) v->userValidate = true;
            B_Acqui->setEnabled(false);
            DoPosturo(Params.FreqAcq, Params.DureeAcq);
        }
        break;
    }
    default:
        MajAcqui(false);
        break;
    }
}

// Takes either the frame last shown by the preview or, with StatMoy, three images spread over the
// set time. The second way returns at once, and StaticAveragingStep finishes the measurement.
void TfmAcqui::DoStatic() {
    Measurement.InitFromType("S");
    if (!Measurement.Static()) {
        Fail(tr("Type d'acquisition non valide"));
        return;
    }
    if (prefs::StatMoy) {
        bool ok = false;
        // The preference is text, so it is checked before use: "5" gives 5000 ms. The limit of
        // 3600 s gives 3600000 ms, well within an int.
        const int seconds = prefs::StatTemps->trimmed().toInt(&ok);
        if (!ok || seconds < 0 || seconds > 3600) {
            Fail(tr(kMsgBadStatTemps) + " \"" + prefs::StatTemps.Get() + "\"");
            return;
        }
        averageMs_ = seconds * 1000;
        // B_AcquiClick has just stopped the stream, and the averaging reads its images from it.
        if (StartRealTime() < 0) return;
        capturing_ = true;
        if (fmProgress) fmProgress->Show(averageMs_);
        average_ = std::make_unique<TSampleList>();
        averageWaits_ = 0;
        StaticAveragingStep();
        return;
    }
    if (!Measurement.Static()->sample) {
        Measurement.Static()->sample = std::make_unique<TSample>();
        Measurement.Static()->sample->SetBuffer(ActivePlate->GetNbCapX(), ActivePlate->GetNbCapY(),
                                                ActivePlate->GetDimCapX(), ActivePlate->GetDimCapY());
    }
    // A copy, because SampleRT is overwritten by the next preview.
    if (SampleRT) *Measurement.Static()->sample = *SampleRT;
    FinishStatic(true);
}

// One step of a chain of timers that collects three images. For 5 s they are taken at about 0,
// 2500 and 5000 ms, plus any wait for an image. capturing_ stays set throughout and blocks new
// clicks, while the event loop stays free for "Annuler".
void TfmAcqui::StaticAveragingStep() {
    const int run = run_;
    auto image = std::make_unique<TSample>();
    int r = -1;
    try {
        r = ActivePlate->ReadPodo(*image);
    } catch (const std::exception&) {
        r = -1;
    }
    if (r < 0) {
        // The live stream has just been (re)started: until its reader has taken the first
        // image the plate has none to give. That is waited for, not taken as a silent plate;
        // a lost plate, or no image within the wait, ends the averaging.
        if (r != ERROR_PLATE_LOST && averageWaits_ < kAverageImageWaitMs / kAverageRetryMs) {
            ++averageWaits_;
            QPointer<TfmAcqui> self(this);
            // The delayed step runs only for the same measurement. A cancel raises run_ and frees
            // average_, so a late timer does nothing.
            QTimer::singleShot(kAverageRetryMs, this, [self, run] {
                if (self && self->run_ == run && !self->cancelled_ && self->average_)
                    self->StaticAveragingStep();
            });
            return;
        }
        average_.reset();
        StopRealTime();
        Fail(tr(kMsgPlateSilent));
        return;
    }
    // Each image has the full wait for itself.
    averageWaits_ = 0;
    average_->Add(std::move(image));
    const int n = average_->Count();
    if (n < 3) {
        // The second image at half the time, the third at the end.
        const int wait = averageMs_ / 2;
        QPointer<TfmAcqui> self(this);
        QTimer::singleShot(n == 1 ? wait : averageMs_ - wait, this, [self, run] {
            if (self && self->run_ == run && !self->cancelled_) self->StaticAveragingStep();
        });
        return;
    }
    // Despite the name average_, the stored image is what ComputeMax makes of the three. It is
    // taken before the list is freed.
    Measurement.Static()->sample = average_->ComputeMax();
    average_.reset();
    if (fmProgress) fmProgress->hide();
    FinishStatic(true);
}

// Stops the stream, prepares and stores the sample, then leaves measuring mode. AfterStatic must
// come after MajAcqui(false), because it may start the next measurement. With stored false nothing
// is written.
void TfmAcqui::FinishStatic(bool stored) {
    StopRealTime();
    capturing_ = false;
    int r = 0;
    if (stored && Measurement.Static() && Measurement.Static()->sample) {
        PrepareStatic(*Measurement.Static()->sample, PlateMajor() == kWalkwayMajor, prefs::AutoCenter.Get());
        // One image, with a duration and a frequency of 0: a static measurement has neither.
        TMesureValues v = Values(1, 0, 0, ed_Note->toPlainText());
        v.idPla = StoredPlateCode(TMesKind::Static, ConfiguredCode(), PlateMajor(), ActivePlate->NbCapX);
        r = Store(TMesKind::Static, v).isValid() ? 1 : 0;
    }
    MajAcqui(false);
    if (r >= 1) AfterStatic();
}

void TfmAcqui::AfterStatic() {
    if (modeExpert) {
        AfterSave(TMesKind::Static, 1);
        if (fmType && fmType->DoScan && AcquisitionPorts.ScanAfterStatic) AcquisitionPorts.ScanAfterStatic();
        // Cleared so that a scan asked for in the chooser follows this measurement only.
        if (fmType) fmType->DoScan = false;
    } else {
        // Simple mode: a posture follows in the pharmacy layout, the multiple dynamic capture
        // otherwise.
        Chain(typeEasy == 2 ? 2 : 10);
    }
}

// Called once per half. The first call keeps the left half, restarts the preview and returns 0;
// the second joins both halves and stores them, returning 1 on success. cptLunetra goes from 1 to
// 2 to 3, and StartStatic sets it back to 1.
int TfmAcqui::DoStaticLunetra() {
    if (cptLunetra == 1) {
        Measurement.InitFromType("S");
        if (!Measurement.Static()) {
            Fail(tr("Type d'acquisition non valide"));
            return 0;
        }
    }
    if (!SampleRT) CreateSamples();
    const int half = std::clamp(cptLunetra, 1, 2) - 1;
    *SampleLunetra[std::size_t(half)] = *SampleRT;
    ++cptLunetra;
    if (cptLunetra == 2) {
        // Turns "Acquisition" on again, which the click for the first half had disabled. It also
        // clears the wait text, so the text for the right foot is set after it.
        MajAcqui(true);
        if (StartRealTime() < 0) return 0;
        tmAcq->start();
        lAttente->setText(QStringLiteral("    ") + tr(kMsgAttenteDroit));
        return 0;
    }
    try {
        Measurement.Static()->sample = AssembleHalves(*SampleLunetra[0], *SampleLunetra[1]);
    } catch (const std::exception& e) {
        Fail(tr(kMsgSaveFailed) + "\n" + QString::fromUtf8(e.what()));
        return 0;
    }
    if (prefs::AutoCenter.Get()) Measurement.Static()->sample->Center(true, true);
    TMesureValues v = Values(1, 0, 0, ed_Note->toPlainText());
    v.idPla = StoredPlateCode(TMesKind::Static40x20, ConfiguredCode(), PlateMajor(), ActivePlate->NbCapX);
    const bool ok = Store(TMesKind::Static40x20, v).isValid();
    MajAcqui(false);
    if (ok) AfterStatic();
    return ok ? 1 : 0;
}

// ---- Dynamic ----

void TfmAcqui::StartVideo() {
    // Remembers the choice for the end of the measurement, where it decides whether the recordings
    // are stored with it. The broadcast to other programs depends on BroadcastON alone, not on the
    // video choice.
    EnrVideoSynch = Params.chkVideo;
    if (EnrVideoSynch && gVideoRecording) gVideoRecording->StartTWExevid();
    if (BroadcastON) platform::MessageBus::instance().post(WM_QZ_StartExeVid, 0, 0);
}

// May be called more than once or without a start: a cancel calls it for each type of measurement.
// EnrVideoSynch is left as it is, because the save that follows still needs it.
void TfmAcqui::StopVideo() {
    if (gVideoRecording) gVideoRecording->StopTWExevid();
    if (BroadcastON) platform::MessageBus::instance().post(WM_QZ_StopExeVid, 0, 0);
}

namespace {
// The recordings of the synchronised video and their first-impact offsets.
std::vector<TMediaFile> SyncMedia(bool dynamic) {
    // Called after StopVideo, while EnrVideoSynch is still set. Without a recorder the list is
    // empty.
    std::vector<TMediaFile> media;
    if (gVideoRecording)
        for (const auto& m : gVideoRecording->Recorded(dynamic))
            media.push_back({m.file, m.foot, m.offset});
    return media;
}
} // namespace

// Asks for the parameters, then hands over to a loop of prompts: NextFoot announces a foot,
// CaptureFoot records it, and the answer repeats it, goes to the other foot or saves. Without the
// hook the last parameters serve; an empty result means the dialog was cancelled.
void TfmAcqui::StartDynamic() {
    const auto p = Hooks.ParamAcq ? Hooks.ParamAcq(1, true) : std::optional<TAcqParams>(Params);
    if (!p) {
        ClearPicture();
        MajAcqui(false);
        return;
    }
    Params = *p;
    // Twice the count because both feet are stored in one row: 100 images per foot reserve room
    // for 200.
    WarmSave(2 * Params.NbImgAcq);
    Measurement.InitFromType("D");
    B_Acqui->setEnabled(false);
    StartVideo();
    Measurement.Dynamic()->SampleLeft = TSampleList();
    Measurement.Dynamic()->SampleRight = TSampleList();
    foot_ = 0;
    NextFoot();
}

// foot_ is 0 for the left foot and 1 for the right. The capture starts only when the message is
// closed, so the patient can get ready.
void TfmAcqui::NextFoot() {
    if (cancelled_ || !measuring_) {
        FinishDynamic(false);
        return;
    }
    const int run = run_;
    QPointer<TfmAcqui> self(this);
    lAttente->setText(QStringLiteral("    ") + tr(foot_ == 0 ? kMsgAttenteGauche : kMsgAttenteDroit));
    Message(tr(foot_ == 0 ? kMsgAttenteGauche : kMsgAttenteDroit), [self, run] {
        if (self && self->run_ == run) self->CaptureFoot();
    });
}

void TfmAcqui::CaptureFoot() {
    if (cancelled_ || !measuring_ || !Measurement.Dynamic()) {
        FinishDynamic(false);
        return;
    }
    TSampleList& list = foot_ == 0 ? Measurement.Dynamic()->SampleLeft : Measurement.Dynamic()->SampleRight;
    // Emptied on each try, so a foot taken again replaces the refused recording and is not added
    // to it.
    list = TSampleList();
    int r;
    try {
        r = DoDynamic(Params.FreqAcq, Params.NbImgAcq, list);
    } catch (const std::exception& e) {
        capturing_ = false;
        StopVideo();
        EnrVideoSynch = false;
        ClearPicture();
        Fail(tr(kMsgPlateSilent) + "\n" + QString::fromUtf8(e.what()));
        return;
    }
    // Tested before r: a cancelled capture may also return a negative number, which would
    // otherwise be reported as a silent plate.
    if (cancelled_ || !measuring_) {
        FinishDynamic(false);
        return;
    }
    if (r < 0) {
        StopVideo();
        EnrVideoSynch = false;
        ClearPicture();
        Fail(tr(kMsgPlateSilent) + QStringLiteral(" (%1)").arg(r));
        return;
    }
    if (r == 0 || list.Count() == 0) {
        // Nothing recorded in time (nobody stepped on, or the plate stalled): said, and the
        // same foot again.
        const int run = run_;
        QPointer<TfmAcqui> self(this);
        Message(tr(kMsgNothingRecorded), [self, run] {
            if (self && self->run_ == run) self->NextFoot();
        });
        return;
    }
    // Shows the maximum over the whole step, which tells at a glance if the foot was recorded
    // completely; the first image stands in when there is no maximum.
    const auto max = list.ComputeMax();
    ShowPicture(max ? max.get() : &list[0]);
    const int run = run_;
    QPointer<TfmAcqui> self(this);
    // Refusing leaves foot_ unchanged, so NextFoot asks for the same foot. After the second foot
    // the video is stopped before the save, which collects its recordings.
    Ask(tr(kMsgAcqCorrecte), [self, run](bool ok) {
        if (!self || self->run_ != run) return;
        if (!ok) {
            self->NextFoot();
        } else if (self->foot_ == 0) {
            self->foot_ = 1;
            self->NextFoot();
        } else {
            self->StopVideo();
            const bool saved = self->SaveDynamic(prefs::AutoRotate.Get(), prefs::AutoCenter.Get(),
                                                 self->ed_Note->toPlainText())
                                   .isValid();
            self->FinishDynamic(saved);
        }
    });
}

// Blocks until the driver is done and fills sList. When the driver raises, capturing_ stays set:
// both callers, CaptureFoot and the window's Capture, clear it themselves.
int TfmAcqui::DoDynamic(int freq, int nbImages, TSampleList& sList) {
    if (!Measurement.Dynamic()) throw std::runtime_error(tr("Type d'acquisition non valide").toStdString());
    needCalibration = false;
    capturing_ = true;
    const int r = ActivePlate->createDynamicCapture(taDynamic, freq, nbImages, sList);
    capturing_ = false;
    return r;
}

// The common end. Without a save the video is stopped and the picture cleared; after one, the
// caller has already stopped the video. The test of measuring_ avoids leaving twice when Fail has
// already done so.
void TfmAcqui::FinishDynamic(bool saved) {
    if (!saved) StopVideo();
    EnrVideoSynch = false;
    if (!saved) ClearPicture();
    if (measuring_) MajAcqui(false);
}

// Returns the key of the stored row, or an invalid QVariant when a foot is missing or the save
// failed. Both feet are required.
QVariant TfmAcqui::SaveDynamic(bool doRotate, bool doCenter, const QString& strNote) {
    if (!Measurement.Dynamic() || Measurement.Dynamic()->SampleLeft.Count() == 0 ||
        Measurement.Dynamic()->SampleRight.Count() == 0) {
        Message(tr(kMsgSaveFailed) + QStringLiteral("\n") + tr("Les deux pieds n'ont pas été enregistrés."));
        return {};
    }
    TMesureValues v = Values(Params.NbImgAcq, Params.DureeAcq, Params.FreqAcq, strNote);
    v.idPla = StoredPlateCode(TMesKind::Dynamic, ConfiguredCode(), PlateMajor(),
                              ActivePlate ? ActivePlate->NbCapX : 0);
    if (EnrVideoSynch) v.media = SyncMedia(true);
    // Rescaled, then turned and centred when asked, beside the GUI thread with the payload:
    // the row receives the payload of the turned feet, as the second write of a turned
    // measurement always left it.
    TAcqDynamique* acq = Measurement.Dynamic();
    // The lambda keeps a plain pointer into Measurement, so that measurement must stay in place
    // until Store has returned. The preference is read here and passed by value, not read beside
    // the GUI thread.
    v.prepare = [acq, eachFoot = prefs::CalibratePiedDyn.Get(), doRotate, doCenter] {
        RescaleFeet(*acq, eachFoot);
        if (doRotate || doCenter) OrientFeet(*acq, doRotate, doCenter);
    };
    const QVariant key = Store(TMesKind::Dynamic, v);
    if (key.isValid())
        AfterSave(TMesKind::Dynamic, std::max(Measurement.Dynamic()->SampleLeft.Count(),
                                              Measurement.Dynamic()->SampleRight.Count()));
    return key;
}

// ---- Multiple dynamic capture ----

bool TfmAcqui::BeginMultiple(const std::optional<TAcqParams>& p, const char* type) {
    if (!p) {
        MajAcqui(false);
        return false;
    }
    Params = *p;
    Params.chkVideo = false;
    WarmSave(2 * Params.NbImgAcq);
    B_Acqui->setEnabled(false);
    B_Cancel->setEnabled(false);
    needCalibration = false;
    Measurement.InitFromType(QString::fromLatin1(type));
    return true;
}

// A walkway goes its own way; other plates open a window that captures through the page and leaves
// the choice of a left and a right recording to the user.
void TfmAcqui::DoDynamicMultiple() {
    if (PlateMajor() == kWalkwayMajor) {
        DoWalkwayMultiple();
        return;
    }
    if (!BeginMultiple(Hooks.ParamAcq ? Hooks.ParamAcq(1, false) : std::optional<TAcqParams>(Params), "D"))
        return;
    auto* w = new TfmXAcqDyn(this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Prompt = Prompt;
    w->Poids = std::uint16_t(F_Data && F_Data->tExa->RecNo() >= 0 ? F_Data->tExa->AsInteger("POIDS") : 0);
    w->delaiAcqui = fmConfigPlate ? fmConfigPlate->delaiAcqui : 0; // [Plate] Delai, ms
    w->KXdocPath = KXdocPath;
    // The capture runs with the page's parameters. An error passes on to the window, but
    // capturing_ is cleared first, or the page would refuse new measurements.
    w->Capture = [this](TSampleList& list) {
        try {
            return DoDynamic(Params.FreqAcq, Params.NbImgAcq, list);
        } catch (...) {
            capturing_ = false;
            throw;
        }
    };
    // Lets the window store a pair while it stays open; the pair chosen on closing is stored by
    // the finished handler below.
    w->StorePair = [this](const TSampleList& l, const TSampleList& r, const QString& note) {
        return StoreDynamicPair(l, r, note);
    };
    const int run = run_;
    QPointer<TfmAcqui> self(this);
    connect(w, &QDialog::finished, this, [self, w, run](int result) {
        if (!self) return;
        // The chosen pair is taken from the window now; it is stored once the window's own
        // signal has returned (the window deletes itself on closing).
        std::shared_ptr<TSampleList> left, right;
        QString note;
        if (result == QDialog::Accepted && self->run_ == run) {
            if (auto l = w->TakeCapture(1, w->iSelLeft)) left = std::make_shared<TSampleList>(std::move(*l));
            if (auto r = w->TakeCapture(2, w->iSelRight))
                right = std::make_shared<TSampleList>(std::move(*r));
            note = w->Note();
        }
        // The recordings travel in shared pointers because a std::function must be copyable. They
        // are stored only when both feet were chosen and the run is still the same; in each case
        // the page then returns to idle.
        AfterSignal(self, [self, run, left, right, note] {
            if (!self) return;
            if (left && right && self->run_ == run) {
                self->Measurement.InitFromType("D");
                if (self->Measurement.Dynamic()) {
                    self->Measurement.Dynamic()->SampleLeft = std::move(*left);
                    self->Measurement.Dynamic()->SampleRight = std::move(*right);
                    // Stored without turning or centring, whatever the preferences say, unlike the
                    // pair of a single dynamic capture.
                    self->SaveDynamic(false, false, note);
                }
            }
            if (self->measuring_) self->MajAcqui(false);
        });
    });
    w->showMaximized();
    w->open();
}

// ---- Multiple-pass walkway capture ----

void TfmAcqui::DoWalkwayMultiple() {
    // Without the MultiTrack port there is no window to open: the result is empty and
    // BeginMultiple ends the measurement. With the port but no parameters hook, the last
    // parameters serve.
    const auto p = AcquisitionPorts.MultiTrack && Hooks.ParamAcq ? Hooks.ParamAcq(kParamWalkway, false)
                   : AcquisitionPorts.MultiTrack                 ? std::optional<TAcqParams>(Params)
                                                                 : std::nullopt;
    if (!BeginMultiple(p, "T")) return;
    const int run = run_;
    QPointer<TfmAcqui> self(this);
    // The callback receives the chosen pass and owns it. A null pass means that none was chosen,
    // and the page just becomes idle.
    AcquisitionPorts.MultiTrack(*this, [self, run](std::unique_ptr<TSampleList> pass, const QString& note) {
        if (!self) return;
        if (pass && self->run_ == run) {
            self->Measurement.InitFromType("T");
            if (self->Measurement.Walkway()) {
                self->Measurement.Walkway()->SampleList = std::move(*pass);
                self->SaveTrack(note);
            }
        }
        if (self->measuring_) self->MajAcqui(false);
    });
}

// Records one pass for the multiple-pass window and blocks meanwhile. The list starts with the
// rate asked for; StoreTrackPass reads the rate back from the list. Errors pass to the caller
// after capturing_ is cleared; without a plate it returns -1.
int TfmAcqui::CaptureTrackPass(TSampleList& list) {
    if (!ActivePlate) return -1;
    list.Freq = std::uint16_t(Params.FreqAcq);
    capturing_ = true;
    int r;
    try {
        r = ActivePlate->createDynamicCapture(taMarvex, Params.FreqAcq, Params.NbImgAcq, list);
    } catch (...) {
        capturing_ = false;
        throw;
    }
    capturing_ = false;
    return r;
}

// Stores a pass while the window stays open. It takes over the list it is given and, unlike
// SaveTrack, does not call AfterSave, so the page shown does not change. An empty pass gives an
// invalid key.
QVariant TfmAcqui::StoreTrackPass(TSampleList pass, const QString& strNote) {
    Measurement.InitFromType("T");
    if (!Measurement.Walkway() || pass.Count() == 0) return {};
    Measurement.Walkway()->SampleList = std::move(pass);
    const TSampleList& list = Measurement.Walkway()->SampleList;
    TMesureValues v = RecordedValues(list.Count(), list.Freq, strNote);
    v.idPla = StoredPlateCode(TMesKind::Walkway, ConfiguredCode(), PlateMajor(),
                              ActivePlate ? ActivePlate->NbCapX : 0);
    return Store(TMesKind::Walkway, v);
}

// Works on copies because RescaleFeet changes the samples in place, while the caller's recordings
// must stay as captured. As in StoreTrackPass, no other page is shown afterwards.
QVariant TfmAcqui::StoreDynamicPair(const TSampleList& left, const TSampleList& right,
                                    const QString& strNote) {
    Measurement.InitFromType("D");
    if (!Measurement.Dynamic()) return {};
    Measurement.Dynamic()->SampleLeft = CopyRecording(left);
    Measurement.Dynamic()->SampleRight = CopyRecording(right);
    TMesureValues v = Values(Params.NbImgAcq, Params.DureeAcq, Params.FreqAcq, strNote);
    v.idPla = StoredPlateCode(TMesKind::Dynamic, ConfiguredCode(), PlateMajor(),
                              ActivePlate ? ActivePlate->NbCapX : 0);
    v.prepare = [acq = Measurement.Dynamic(), eachFoot = prefs::CalibratePiedDyn.Get()] {
        RescaleFeet(*acq, eachFoot);
    };
    return Store(TMesKind::Dynamic, v);
}

// ---- Posture ----

void TfmAcqui::StartPosture() {
    // Most plates preview until "Acquisition" is clicked and B_AcquiClick calls DoPosturo. A
    // walkway has no such preview: its capture starts by itself as soon as this call has returned.
    const auto p = Hooks.ParamAcq ? Hooks.ParamAcq(2, true) : std::optional<TAcqParams>(Params);
    if (!p) {
        MajAcqui(false);
        return;
    }
    Params = *p;
    // The images expected from duration and rate: 40 Hz during 1500 ms gives 60.
    WarmSave(int(vantri::RoundHalfEven(double(Params.FreqAcq) * Params.DureeAcq / 1000.0)));
    StartVideo();
    if (PlateMajor() == kWalkwayMajor) {
        const int run = run_;
        QPointer<TfmAcqui> self(this);
        QTimer::singleShot(0, this, [self, run] {
            if (self && self->run_ == run) self->DoPosturo(self->Params.FreqAcq, self->Params.DureeAcq);
        });
        return;
    }
    if (StartRealTime() < 0) return;
    tmAcq->start();
}

// Captures, prepares and stores a posture, blocking during the capture. Returns the driver's
// positive result, 0 when nothing came, or a negative number, with -3 for a capture given up by
// the user. At 100 Hz, 1500 ms asks for 150 images.
int TfmAcqui::DoPosturo(int freq, int dureeMs) {
    // The images of the duration asked, as the parameters dialog counts them (a duration of
    // 1.5 s is not cut to 1 s).
    const int asked = int(vantri::RoundHalfEven(double(freq) * dureeMs / 1000.0));
    Measurement.InitFromType("P");
    const bool walkway = PlateMajor() == kWalkwayMajor;
    needCalibration = walkway;
    TPagePreview preview(*this);
    // The driver draws straight into Picture, which must have the label's size before the capture
    // starts.
    EnsurePicture();
    int r;
    capturing_ = true;
    try {
        r = ActivePlate->createPosturoCapture(taPosturo, &preview, freq, asked,
                                              Measurement.Posture()->SampleList);
    } catch (const std::exception& e) {
        capturing_ = false;
        StopVideo();
        EnrVideoSynch = false;
        ClearPicture();
        Fail(tr(kMsgPlateSilent) + "\n" + QString::fromUtf8(e.what()));
        return -1;
    }
    capturing_ = false;
    StopVideo();
    if (fmProgress) {
        // Giving up in the progress window and "Annuler" on the page both become -3. The test
        // below keeps that value apart from plate errors, so the user gets no message for their
        // own decision.
        if (fmProgress->Abandon) r = -3;
        fmProgress->Timer1->stop();
        fmProgress->hide();
    }
    if (cancelled_) r = -3;
    if (r <= 0 || Measurement.Posture()->SampleList.Count() == 0) {
        EnrVideoSynch = false;
        ClearPicture();
        if (r < 0 && r != -3 && !cancelled_) {
            Fail(tr(kMsgPlateSilent) + QStringLiteral(" (%1)").arg(r));
        } else if (measuring_) {
            MajAcqui(false);
        }
        return r;
    }
    bool ok = false;
    {
        // The recording is prepared beside the GUI thread, the page waiting for its save.
        const TSavingState saving(*this);
        int crop = 0;
        TSampleList& list = Measurement.Posture()->SampleList;
        const bool center = prefs::AutoCenter.Get();
        // Runs before the values are built, because the preparation may change the list and gives
        // the crop that StoredPlateCode needs. The page's saving state is already on; the one
        // inside Store nests in it.
        RunAside([&] { crop = PreparePosture(list, walkway, center); }, false);
        TMesureValues v = RecordedValues(list.Count(), freq, ed_Note->toPlainText(), asked, dureeMs);
        v.idPla =
            StoredPlateCode(TMesKind::Posture, ConfiguredCode(), PlateMajor(), ActivePlate->NbCapX, crop);
        if (EnrVideoSynch) v.media = SyncMedia(false);
        ok = Store(TMesKind::Posture, v).isValid();
    }
    // Cleared only after Store, which reads it to announce the storing of the videos.
    EnrVideoSynch = false;
    MajAcqui(false);
    if (ok) {
        // In simple mode with typeEasy 2 the dynamic measurement (1) follows at once, without
        // showing the posture; in the other cases the stored posture is shown.
        if (modeExpert || typeEasy != 2) {
            AfterSave(TMesKind::Posture, Measurement.Posture()->SampleList.Count());
        } else {
            ClearPicture();
            Chain(1);
        }
    }
    return r;
}

// ---- Walkway and treadmill ----

void TfmAcqui::StartTrack() {
    // The whole capture as one piece, because it starts either at once or only after the speed was
    // typed. It ends the readout and the measuring mode on each of its paths, a cancelled
    // parameters dialog included.
    auto proceed = [this] {
        // A walkway offers the rates it records at; another plate those of a dynamic capture.
        const int kind = PlateMajor() == kWalkwayMajor ? kParamWalkway : 1;
        const auto p = Hooks.ParamAcq ? Hooks.ParamAcq(kind, true) : std::optional<TAcqParams>(Params);
        bool saved = false;
        if (p) {
            Params = *p;
            WarmSave(Params.NbImgAcq);
            B_Acqui->setEnabled(false);
            StartVideo();
            const int r = DoTrack(Params.FreqAcq, Params.NbImgAcq);
            StopVideo();
            // DoTrack gives 0 for a cancelled or empty walk and a negative number for a fault;
            // neither is saved.
            if (r >= 1 && !cancelled_) saved = SaveTrack(ed_Note->toPlainText()).isValid();
            EnrVideoSynch = false;
        }
        StopSpeedReadout();
        if (!saved) ClearPicture();
        if (measuring_) MajAcqui(false);
    };
    if (!Yes(Hooks.tapisOn)) {
        proceed();
        return;
    }
    // With the sensor, the readout starts before the capture so that tmTapisTimer can refresh
    // vitTapis, which SaveTrack stores.
    if (!Yes(Hooks.manualVit)) {
        StartSpeedReadout();
        proceed();
        return;
    }
    // The typed speed: asked without waiting here; the capture goes on once it is given.
    auto* box = new QInputDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName("inputVitesse");
    box->setWindowTitle(QString());
    box->setLabelText(labVitesse->text());
    box->setTextValue(QString());
    const int run = run_;
    QPointer<TfmAcqui> self(this);
    connect(box, &QInputDialog::finished, this, [self, box, run, proceed](int result) {
        if (!self || self->run_ != run) return;
        if (result != QDialog::Accepted) {
            self->MajAcqui(false);
            return;
        }
        const QString text = box->textValue();
        // A speed that cannot be read or is out of range ends the measurement with a message that
        // quotes the text. A valid one is kept in vitTapis in thousandths: "4,5" gives 4500.
        const auto speed = TypedSpeed(text);
        if (!speed) {
            self->Fail(tr(kMsgBadSpeed) + " \"" + text + "\"");
            return;
        }
        self->edVitesse->setText(text);
        self->vitTapis = *speed;
        // The capture runs once the box's own signal has returned (it deletes itself).
        AfterSignal(self, [self, run, proceed] {
            if (self && self->run_ == run) proceed();
        });
    });
    box->open();
}

// Returns the driver's positive result, 0 when cancelled or when nobody walked, and a negative
// number on a fault. Faults are only announced with Message: the caller goes on to stop the video
// and ends the measurement itself.
int TfmAcqui::DoTrack(int freq, int nbImages) {
    Measurement.InitFromType("T");
    if (!Measurement.Walkway()) return -1;
    int r;
    capturing_ = true;
    try {
        r = ActivePlate->createDynamicCapture(taMarvex, freq, nbImages, Measurement.Walkway()->SampleList);
    } catch (const std::exception& e) {
        capturing_ = false;
        Message(tr(kMsgPlateSilent) + "\n" + QString::fromUtf8(e.what()));
        return -1;
    }
    capturing_ = false;
    if (cancelled_) return 0;
    // An empty recording means that the walk did not start in time. With 500 images at 100 Hz the
    // message says 5 + 20 = 25 s. std::max avoids a division by zero.
    if (r == 0) {
        // The driver waits for the walk as long as the recording lasts plus 20 s.
        const int wait =
            int((vantri::RoundHalfEven(double(nbImages) / std::max(freq, 1) * 1000.0) + 20000) / 1000);
        Message(tr("Le patient doit commencer la marche avant %1 sec").arg(wait));
    } else if (r < 0) {
        Message(tr(kMsgPlateSilent) + QStringLiteral(" (%1)").arg(r));
    } else {
        TurnTrackIfNeeded(Measurement.Walkway()->SampleList, Yes(Hooks.tapisOn),
                          fmConfigPlate && fmConfigPlate->rightSide, ActivePlate->NbCapX);
    }
    return r;
}

// The treadmill switch decides between a running and a walkway measurement. The count is taken
// before Store, because list may no longer refer to the open measurement afterwards.
QVariant TfmAcqui::SaveTrack(const QString& strNote) {
    if (!Measurement.Walkway() || Measurement.Walkway()->SampleList.Count() == 0) return {};
    const bool running = Yes(Hooks.tapisOn);
    const TMesKind kind = running ? TMesKind::Running : TMesKind::Walkway;
    const TSampleList& list = Measurement.Walkway()->SampleList;
    const int count = list.Count();
    TMesureValues v = RecordedValues(count, list.Freq, strNote);
    v.idPla = StoredPlateCode(kind, ConfiguredCode(), PlateMajor(), ActivePlate ? ActivePlate->NbCapX : 0);
    v.vitesse = vitTapis;
    if (EnrVideoSynch) v.media = SyncMedia(false);
    // The export may load the stored row as a treadmill measurement in place of the open walkway.
    const QVariant key = Store(kind, v);
    if (key.isValid()) AfterSave(kind, count);
    return key;
}

// ---- Saving ----

TMesureValues TfmAcqui::RecordedValues(int count, int freq, const QString& note, int askedCount,
                                       int askedDuree) {
    // Negative arguments mean the values of the last parameters dialog, and a rate of 0 or less
    // means the rate asked for. DoPosturo passes its own count and duration, since a posture is
    // defined by its duration.
    if (askedCount < 0) askedCount = Params.NbImgAcq;
    if (askedDuree < 0) askedDuree = Params.DureeAcq;
    if (freq <= 0) freq = Params.FreqAcq;
    TMesureValues v = Values(askedCount, askedDuree, Params.FreqAcq, note);
    if (count == askedCount && freq == Params.FreqAcq) return v;
    // The plate sent another recording than the one asked: it is stored as it came, and the
    // practitioner is told.
    v.nbImage = count;
    v.frequence = freq;
    // The duration follows from what came: 200 images asked at 100 Hz but 150 received at 50 Hz
    // are stored as 150 images, 50 Hz and 3000 ms. The message does not hold up the save.
    v.duree = int(vantri::RoundHalfEven(count * 1000.0 / std::max(freq, 1)));
    const QLocale locale;
    Message(tr(kMsgRecordedOtherwise)
                .arg(count)
                .arg(freq)
                .arg(locale.toString(v.duree / 1000.0))
                .arg(askedCount)
                .arg(Params.FreqAcq)
                .arg(locale.toString(askedDuree / 1000.0)));
    return v;
}

// Fills only what is common to each kind. The callers add the plate code and, where it applies,
// the speed, the recordings and the preparation.
TMesureValues TfmAcqui::Values(int nbImage, int duree, int freq, const QString& note) const {
    TMesureValues v;
    v.nbImage = nbImage;
    v.duree = duree;
    v.frequence = freq;
    v.note = note;
    v.moviesFolder = VideoPath;
    return v;
}

// Reserves room for the payload during the capture, so that the save need not do it. It does
// nothing without a database, a plate or images.
void TfmAcqui::WarmSave(int frames) {
    if (!F_Data || frames <= 0 || !ActivePlate) return;
    WarmStoring(*F_Data, PayloadRoom(frames, ActivePlate->NbCapX, ActivePlate->NbCapY));
}

// Saves can nest: DoPosturo opens one around its preparation and Store opens another inside it.
// The counter goes 1, 2, 1, 0, and only the outermost level notes the buttons and the text; the
// inner one would note the disabled state.
void TfmAcqui::BeginSaving() {
    if (saving_++ > 0) return;
    cancelBeforeSave_ = B_Cancel->isEnabled();
    acquiBeforeSave_ = B_Acqui->isEnabled();
    waitBeforeSave_ = lAttente->text();
    B_Cancel->setEnabled(false);
    B_Acqui->setEnabled(false);
    lAttente->setText(QStringLiteral("    ") +
                      QCoreApplication::translate("TfmVantriMain", "Traitement en cours ... Patientez"));
}

// Puts back what BeginSaving found. MajAcqui must therefore be called after the save has ended, or
// its button states would be overwritten here.
void TfmAcqui::EndSaving() {
    if (--saving_ > 0) return;
    B_Cancel->setEnabled(cancelBeforeSave_);
    B_Acqui->setEnabled(acquiBeforeSave_);
    lAttente->setText(waitBeforeSave_);
}

// The one way into the database for each kind. Returns the key of the row or an invalid QVariant;
// errors become a message and do not leave this method, so callers only test isValid().
QVariant TfmAcqui::Store(TMesKind kind, const TMesureValues& values, const TAfterFirstWrite& after) {
    if (!F_Data) return {};
    const TSavingState saving(*this);
    // A save that lasts shows how far it is, with the count of the images saved.
    TMesureValues v = values;
    QElapsedTimer since;
    since.start();
    LastProgress.clear();
    // Uses the local clock by reference, so it may be called only until this method returns. Short
    // saves show no bar; once the bar is visible it follows each call. The maximum is kept at 1 or
    // more because a range of 0 to 0 makes QProgressBar a busy indicator.
    v.progress = [this, &since](int done, int total) {
        if (!pbSave->isVisible() && since.elapsed() < kProgressAfterMs) return;
        pbSave->setMaximum(std::max(total, 1));
        pbSave->setValue(std::clamp(done, 0, std::max(total, 1)));
        pbSave->setFormat(tr("Enregistrement… %1 / %2 images").arg(done).arg(total));
        pbSave->show();
    };
    // Needed on both the normal and the failed path. The text is kept in LastProgress before reset
    // clears the bar.
    const auto endProgress = [this] {
        if (pbSave->isVisible()) LastProgress = pbSave->text();
        pbSave->hide();
        pbSave->reset();
    };
    try {
        if (EnrVideoSynch && fmDisplay && !values.media.empty())
            fmDisplay->Show(tr("Compression et enregistrement des vidéos en cours ... Patientez"), false);
        QStringList mediaFailures;
        bool opened = false;
        const QVariant key = StoreMesure(*F_Data, Measurement, kind, v, after, &mediaFailures, &opened);
        // AfterSave needs to know whether the stored measurement is already open, which spares
        // loading it again.
        storedOpen_ = opened;
        endProgress();
        if (fmDisplay && fmDisplay->isVisible()) fmDisplay->close();
        // A video that could not be stored is reported, but the measurement itself keeps its key
        // and counts as saved.
        if (!mediaFailures.isEmpty()) Message(mediaFailures.join(QLatin1Char('\n')));
        LastStored = key;
        // The export reads the committed row, once: a failed export never undoes the save.
        if (key.isValid() && AcquisitionPorts.AutoExport) AcquisitionPorts.AutoExport(TypeLetter(kind));
        return key;
    } catch (const std::exception& e) {
        endProgress();
        if (fmDisplay && fmDisplay->isVisible()) fmDisplay->close();
        Message(tr(kMsgSaveFailed) + "\n" + QString::fromUtf8(e.what()));
        return {};
    }
}

// Shows the result page. In simple mode a dynamic or walkway measurement leads to the static
// screen; in the other cases the stored measurement itself is selected.
void TfmAcqui::AfterSave(TMesKind kind, int nbImages) {
    LastNbImages = nbImages;
    if (AcquisitionPorts.ShowPage) AcquisitionPorts.ShowPage(3);
    const bool simpleStatic = !modeExpert && (kind == TMesKind::Dynamic || kind == TMesKind::Walkway);
    if (simpleStatic) {
        if (AcquisitionPorts.ShowStaticScreen) AcquisitionPorts.ShowStaticScreen();
    } else if (AcquisitionPorts.ChangeMesure) {
        // The measurement just stored is open as a load gives it: shown from memory.
        AcquisitionPorts.ChangeMesure(nbImages, storedOpen_ && LastStored.isValid());
    }
}

// ---- Cancel, podoscope, delete ----

void TfmAcqui::B_CancelClick() {
    if (Saving()) return; // the measurement is being stored: too late to cancel it
    // Set before the plate is told to stop, so that a capture returning afterwards finds it and
    // ends without a message or a save.
    cancelled_ = true;
    tmAcq->stop();
    StopRealTime();
    if (ActivePlate) ActivePlate->CancelAcqui();
    if (fmProgress && fmProgress->isVisible()) {
        fmProgress->Timer1->stop();
        fmProgress->hide();
    }
    // The static averaging waits on timers of its own, which the new run number stops; only
    // a driver's capture is still to return.
    if (average_) {
        average_.reset();
        capturing_ = false;
    }
    ++run_;
    // A driver call is still on the stack below this click. Its own caller must finish the
    // measurement, so the page only refuses further clicks here; ending it now would allow a new
    // one to start inside the old capture.
    if (capturing_) {
        // The capture returns and ends the measurement; the page stays measuring until then.
        B_Cancel->setEnabled(false);
        B_Acqui->setEnabled(false);
        return;
    }
    StopSpeedReadout();
    MajAcqui(false);
    StopVideo();
    EnrVideoSynch = false;
}

// Starts the podoscope: a live preview as type 3 that records nothing and ends with "Acquisition"
// or "Annuler". A plate of major 15 is initialised at this point if it was not before.
void TfmAcqui::B_TestClick() {
    if (measuring_ || capturing_ || Saving()) return;
    if (PlateMajor() == 15 && !PlateReady()) {
        if (Hooks.InitPlate) Hooks.InitPlate();
        B_New->setEnabled(PlateReady());
        if (PlateReady() && !SampleRT) CreateSamples();
    }
    if (!PlateReady()) return;
    SetType(3);
    cancelled_ = false;
    MajAcqui(true);
    if (StartRealTime() < 0) return;
    tmAcq->start();
}

void TfmAcqui::B_DelClick() {
    if (!F_Data || F_Data->tMes->RecNo() < 0 || Saving()) return;
    // The key is kept, not the position, because the table may stand on another row by the time
    // the user answers.
    const QVariant key = F_Data->tMes->KeyValue();
    QPointer<TfmAcqui> self(this);
    Ask(tr(kMsgSupprimerMesure), [self, key](bool ok) {
        if (!ok || !self || !F_Data) return;
        TDataTable& mes = *F_Data->tMes;
        if (!mes.Locate(mes.Def().key, key)) return; // deleted meanwhile
        try {
            mes.Delete();
        } catch (const std::exception& e) {
            self->Message(QString::fromUtf8(e.what()));
        }
    });
}

// An enabled "Annuler" means a measurement is running, and a disabled B_RAZ means the
// centre-of-pressure screen is busy. Either one refuses the tab change with a message.
bool TfmAcqui::pcAcquiChanging() {
    if (B_Cancel->isEnabled() || (VisuCG && !VisuCG->B_RAZ->isEnabled())) {
        Message(tr(kMsgModeEdition));
        return false;
    }
    return true;
}

// ---- Treadmill ----

void TfmAcqui::cbPlateSoloClick() {
    // Ticked means on the floor, hence tapisOn is the opposite. When the treadmill is switched on
    // and its speed is not typed by hand, the sensor is opened now if there is none. The choice is
    // remembered only when the ini file exists.
    const bool on = !cbPlateSolo->isChecked();
    if (fmConfigPlate) fmConfigPlate->tapisOn = on;
    if (on && PlateReady() && !Yes(Hooks.manualVit) && !(Hooks.SpeedSensor && Hooks.SpeedSensor()))
        InitSpeedSensor();
    const QString ini = ExePath + IniFileName;
    if (QFile::exists(ini)) {
        TIniFile file(ini);
        acqsettings::PlateSolo.WriteValue(file, cbPlateSolo->isChecked());
    }
}

// The timer starts even when no sensor is ready, because ReadingSensor tries to open one at the
// first tick.
void TfmAcqui::StartSpeedReadout() {
    TPavoSpeed* sensor = Hooks.SpeedSensor ? Hooks.SpeedSensor() : nullptr;
    if (sensor && sensor->initialized) sensor->startAcqui(udInterval->value());
    tmTapis->setProperty("Tag", 1);
    tmTapis->start(300);
}

// Gives a sensor that is open and reading continuously, or null. It opens the sensor on demand and
// then asks the hook again, since the opening may have created another object.
TPavoSpeed* TfmAcqui::ReadingSensor() {
    TPavoSpeed* sensor = Hooks.SpeedSensor ? Hooks.SpeedSensor() : nullptr;
    if (!sensor || !sensor->initialized) {
        if (!InitSpeedSensor()) return nullptr;
        sensor = Hooks.SpeedSensor ? Hooks.SpeedSensor() : nullptr;
        if (!sensor || !sensor->initialized) return nullptr;
    }
    // A sensor opened after the capture asked for the speed (or closed and opened again)
    // counts only once its continuous reading is started: start it here, as the capture does.
    if (!sensor->mesure_en_continu && sensor->startAcqui(udInterval->value()) < 0) return nullptr;
    return sensor;
}

// The running timer is the sign that a readout is on, so this may be called at the end of each
// measurement, with or without a treadmill.
void TfmAcqui::StopSpeedReadout() {
    if (!tmTapis->isActive()) return;
    tmTapis->stop();
    TPavoSpeed* sensor = Hooks.SpeedSensor ? Hooks.SpeedSensor() : nullptr;
    if (sensor && sensor->initialized) sensor->stopAcqui();
}

// A reading out of range leaves vitTapis and the field at the last good value and is only counted
// as ko. When no sensor can be opened the timer stops, so the opening is not tried again at each
// tick.
void TfmAcqui::tmTapisTimer() {
    TPavoSpeed* sensor = ReadingSensor();
    if (!sensor) {
        tmTapis->stop();
        return;
    }
    float kmh = 0;
    const int period = sensor->periodMs > 0 ? sensor->periodMs : udInterval->value();
    // The mean of the reports since the belt took its speed: one report is off by up to a
    // count, which the unrolled track would show as a smear.
    const auto v = TreadmillSpeed(sensor->MeanCount(), period, Hooks.PavoCoefA ? Hooks.PavoCoefA() : 1.0,
                                  Hooks.PavoCoefB ? Hooks.PavoCoefB() : 0.0, &kmh);
    if (v) {
        vitTapis = *v;
        edVitesse->setText(QString::asprintf("%.1f", double(kmh)));
        ++cptOk;
    } else {
        ++cptKo;
    }
    lOK->setText(QStringLiteral("ok %1 / ko %2").arg(cptOk).arg(cptKo));
}

// ---- Layout ----

bool TfmAcqui::eventFilter(QObject* o, QEvent* e) {
    // The layout depends on the tab page's size, not on the window's. Returning true below
    // swallows the click, key or wheel, so the tab bar never sees it and the tab does not change.
    if (o == TabSheet1 && e->type() == QEvent::Resize) Relayout();
    // The tab guard: a click or key on the tab bar is refused while something runs.
    if (o == pcAcqui->tabBar() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress ||
                                   e->type() == QEvent::Wheel)) {
        if (!pcAcquiChanging()) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Gives the plate's proportions to AcquiLayout; without a ready plate the zeros select the square
// arrangement. Image1 is placed at (0, 0) because it lies inside pImage. Only the position of
// l.vitesse is used, as the panel keeps its own size.
void TfmAcqui::Relayout() {
    if (AcquisitionPorts.RefuseResize && AcquisitionPorts.RefuseResize()) return;
    const int cols = PlateReady() ? ActivePlate->GetNbCapX() : 0;
    const int rows = PlateReady() ? ActivePlate->GetNbCapY() : 0;
    const TAcquiLayout l = AcquiLayout(TabSheet1->size(), kImageTop, kNotesHeight, 16, cols, rows);
    pImage->setGeometry(l.image);
    Image1->setGeometry(0, 0, l.image.width(), l.image.height());
    gbNotes->setGeometry(l.notes);
    P_Vitesse->move(l.vitesse.topLeft());
    vwPreview->move(l.image.topLeft());
}
