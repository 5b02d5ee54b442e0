/*
 * Hosts the analysis window: a tab sheet, a toolbar, a stack of measurement screens, and the state
 * those screens draw from (current image, drawing mode, zoom rectangles, annotations, note). A
 * screen is registered with AddScreen; ShowLoaded then copies a loaded measurement's state into
 * the host and calls the screen of that kind, and InitNavigation fits the buttons to the kind.
 * After that, buttons, timer, keys and mouse change the shared state and call Draw, which hands
 * over to the active screen or to the 3-D view. Printing and 3-D go through function objects in
 * AnalysisPorts that may be empty. The note is written to the row whose key is in LoadedKey, even
 * if the shared table's cursor has moved on.
 */
#include "analysis/analyse.h"
#include "analysis/layoutparts.h"
#include "analysis/toolmesure.h"
#include "results/openmeasurement.h"

#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include "model/resrunning.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>

#include <algorithm>
#include <cmath>

namespace {

// Counted in QString units, so a character outside the basic Unicode plane counts as two. Two
// places keep the limit: eventFilter refuses typed characters once it is reached, and the handler
// set in WireNote cuts text that came in another way, such as a paste.
constexpr int kNoteMaxLength = 200;
// Compared with the document's block count, that is, paragraphs ended by Return; a long line that
// merely wraps counts as one.
constexpr int kNoteMaxLines = 4;

// The button joins the parent's layout if there is one; otherwise it stays unplaced. NoFocus
// matters beyond looks: a click leaves the focus in the note, so the note's focus-out save does
// not happen. That is why OutAnalyse and RunPrint save a pending note themselves.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setCheckable(checkable);
    b->setMinimumHeight(40);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    if (parent->layout()) parent->layout()->addWidget(b);
    return b;
}

// The parent must already have a layout, which is used here without a test. Building the box
// layout on the new widget also installs it there, and that is how toolButton finds a layout to
// add its buttons to.
QWidget* toolGroup(QWidget* parent, const QString& name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    parent->layout()->addWidget(w);
    return w;
}

// Restores the cursor and re-enables a button when the command ends, even by an error.
class CommandGuard {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one restore, made in the
    // destructor. A null button is accepted; then only the cursor changes.
    explicit CommandGuard(QWidget* button) : button_(button) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (button_) button_->setEnabled(false);
    }
    ~CommandGuard() {
        if (button_) button_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take another command's cursor off the
    // stack.
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

private:
    QWidget* button_;
};

} // namespace

// --- Picture control ----------------------------------------------------------------------------

TAnaImage::TAnaImage(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the hover branch
    // that calls CursorMoved would not run.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; the black
    // fill there does this even when no picture is loaded.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(10, 10);
}

void TAnaImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Annot is painted instead of Picture, not on top of it, so whoever fills Annot must put the
    // complete image in it. The image is stretched to the widget's rectangle without keeping its
    // proportions.
    const QImage& shown = Annot.isNull() ? Picture : Annot;
    if (!shown.isNull()) p.drawImage(rect(), shown);
    if (!RubberBand.isEmpty()) {
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline from drawRect reaches one pixel beyond the given width and height.
        // Taking one off each keeps a band of 10 by 10 within 10 by 10 pixels.
        p.drawRect(RubberBand.adjusted(0, 0, -1, -1));
    }
}

// The early return spares a layout pass when nothing changed. Otherwise updateGeometry tells the
// parent layout that this widget's size wishes must be read again.
void TAnaImage::SetPreferredSize(QSize size) {
    if (size == preferred_) return;
    preferred_ = size;
    updateGeometry();
}

void TAnaImage::mousePressEvent(QMouseEvent* e) {
    // The handlers are optional function members. AddScreen installs them for screens that leave
    // the mouse to the host; an empty one means the event has no effect here.
    if (MouseDown) MouseDown(e);
}
void TAnaImage::mouseMoveEvent(QMouseEvent* e) {
    if (MouseMove) MouseMove(e);
}
void TAnaImage::mouseReleaseEvent(QMouseEvent* e) {
    if (MouseUp) MouseUp(e);
}
void TAnaImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (Resized) Resized();
}

// --- Host ---------------------------------------------------------------------------------------

void ShowPlayerPictures(QToolButton* first, QToolButton* prev, QToolButton* anime, QToolButton* next,
                        QToolButton* last) {
    const std::pair<QToolButton*, QStyle::StandardPixmap> pictures[] = {{first, QStyle::SP_MediaSkipBackward},
                                                                        {prev, QStyle::SP_MediaSeekBackward},
                                                                        {anime, QStyle::SP_MediaPlay},
                                                                        {next, QStyle::SP_MediaSeekForward},
                                                                        {last, QStyle::SP_MediaSkipForward}};
    for (const auto& [b, picture] : pictures) {
        b->setIcon(b->style()->standardIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // The button is the connection's own context object, so the connection ends with the button
    // and the captured pointer cannot outlive it.
    QObject::connect(anime, &QToolButton::toggled, anime, [anime](bool on) {
        anime->setIcon(anime->style()->standardIcon(on ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    });
}

TfmAnalyse::TfmAnalyse(TOpenMeasurement& measurement, TF_Data* data, QWidget* parent)
    : QWidget(parent), Measurement(measurement), data_(data) {
    setObjectName(QStringLiteral("fmAnalyse"));
    // -1 marks that no measurement has been loaded yet; resizeEvent tests it before asking for a
    // redraw.
    NbImages = -1;
    PropSample = 1.0f;
    DisplayAxe = true;
    DisplayDiaPos = false;
    DisplayHorPos = false;
    SpeedStep = 1;
    // Images are counted from 1. NbImages + 1 is a valid position too and stands for the global
    // image: with 40 images, 41 shows the maximum image in the 3-D view.
    CurImage = 1;
    ObjMan = std::make_unique<TObjMan>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcAnalyse = new QTabWidget(this);
    pcAnalyse->setObjectName(QStringLiteral("pcAnalyse"));
    pcAnalyse->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; }"));
    layout->addWidget(pcAnalyse);

    const std::pair<const char*, QString> pages[] = {
        {"TS_Detail", tr("Analyse")},       {"TS_Mosaique", tr("Mosaïque")},
        {"TS_Video", tr("Vidéo")},          {"TS_Scan", tr("Scanner")},
        {"TS_MedLat", tr("Médio-latéral")}, {"TS_ZONE", tr("Analyse par zones")},
        {"TS_Butterfly", tr("Papillon")},   {"TS_RunPas", tr("Analyse des pas")},
    };
    // The order of the table fixes the page indexes. The assignments below and the setTabShown
    // calls in InitNavigation rely on it, so a new page belongs at the end or all those indexes
    // have to move.
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        pages_.push_back(page);
        captions_.push_back(caption);
        pcAnalyse->addTab(page, caption);
    }
    TS_Detail = pages_[0];
    TS_Mosaique = pages_[1];
    TS_Video = pages_[2];
    TS_Scan = pages_[3];
    TS_MedLat = pages_[4];
    TS_ZONE = pages_[5];
    TS_Butterfly = pages_[6];
    TS_RunPas = pages_[7];
    // The other pages' screens dock in later; until then their tabs stay disabled.
    for (int i = 1; i < 8; ++i)
        pcAnalyse->setTabEnabled(i, false);

    auto* detail = new QVBoxLayout(TS_Detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    buildToolbar(TS_Detail);
    buildOutputMenus();
    Screens = new QStackedWidget(TS_Detail);
    Screens->setObjectName(QStringLiteral("Screens"));
    // This page keeps index 0, where ShowLoaded returns when no screen serves the measurement's
    // kind.
    Screens->addWidget(new QWidget); // empty until a screen is added
    detail->addWidget(Screens, 1);

    timerAnime = new QTimer(this);
    // 50 ms means at most 20 steps a second: 100 images with a SpeedStep of 1 take about 5
    // seconds.
    timerAnime->setInterval(50);
    connect(timerAnime, &QTimer::timeout, this, &TfmAnalyse::timerAnimeTimer);

    // Leaving a page: the palette closes, and leaving the detail page leaves the analysis.
    connect(pcAnalyse, &QTabWidget::currentChanged, this, [this](int index) {
        CloseMeasuringPalette();
        if (index != 0 && lastPage_ == 0) OutAnalyse();
        // Updated last, because the test above needs the page being left. Going from page 0 to 3
        // runs OutAnalyse; going from 3 to 5 does not.
        lastPage_ = index;
    });
    // The host must be able to hold the focus, or keyPressEvent would not receive the display keys
    // handled by FormKeyPress.
    setFocusPolicy(Qt::StrongFocus);
    // Default handlers with modal message boxes. They are plain function members and can be
    // replaced, for example to run without dialogs; the calls to ReportError test it for empty
    // first.
    ReportError = [this](const QString& text) { QMessageBox::warning(this, tr("Analyse"), text); };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, tr("Analyse"), text); };
}

TfmAnalyse::~TfmAnalyse() {
    // The global pointer is cleared only if it still names this host, so that destroying an old
    // host does not detach a newer one.
    if (fmAnalyse == this) fmAnalyse = nullptr;
    // The view choices go with the host (they are the host's own members): without it the
    // comparison draws with every axis off, one image a tick, and the workbooks take the
    // maximum image.
    TViewChoices& choices = Measurement.Choices();
    choices.DisplayAxe = choices.DisplayDiaPos = choices.DisplayHorPos = false;
    choices.SpeedStep = 1;
    choices.CurImage = 0;
}

// The detail page must have its layout before this runs. Groups appear in the order they are
// created, and the print actions must exist before the connection loop near the end, which gets
// them through printCommands.
void TfmAnalyse::buildToolbar(QWidget* detail) {
    TB_Analyse = new QFrame(detail);
    TB_Analyse->setObjectName(QStringLiteral("TB_Analyse"));
    TB_Analyse->setFocusPolicy(Qt::StrongFocus);
    // The groups of buttons go on to a second row when the window is too narrow for one.
    auto* bar = new TFlowLayout(TB_Analyse, 6);
    bar->setContentsMargins(4, 2, 4, 2);
    detail->layout()->addWidget(TB_Analyse);

    tbRunning = toolGroup(TB_Analyse, QStringLiteral("tbRunning"));
    B_RunTapis = toolButton(tbRunning, QStringLiteral("B_RunTapis"), tr("Visu tapis"), true);
    B_RunPiste = toolButton(tbRunning, QStringLiteral("B_RunPiste"), tr("Visu piste"), true);
    B_RunTapis->setChecked(true);
    B_RunTapis->setEnabled(false); // the running screens are not there yet
    B_RunPiste->setEnabled(false);

    auto* tbAna = toolGroup(TB_Analyse, QStringLiteral("tbAna"));
    B_Load = toolButton(tbAna, QStringLiteral("B_Load"), tr("Recherche"));
    B_Print = toolButton(tbAna, QStringLiteral("B_Print"), tr("Imprimer"));
    // Ctrl+P prints the measurement shown, as the button does (nothing while it is greyed out).
    B_Print->setShortcut(QKeySequence::Print);
    B_Print->setToolTip(tr("Imprimer (%1)").arg(B_Print->shortcut().toString(QKeySequence::NativeText)));
    PopPrint = new QMenu(B_Print);
    popPrintAttach = PopPrint->addAction(tr("Attacher à l'examen"));
    popPrintReal = PopPrint->addAction(tr("Impression taille réelle"));
    popPrintSpecific = PopPrint->addAction(tr("Rapport spécifique"));
    popPrintSynthDyn = PopPrint->addAction(tr("Synthèse des résultats"));
    popPrintDiabetik = PopPrint->addAction(tr("Rapport pied diabétique"));
    // Off at first: InitNavigation turns each report on when the program set its command and it
    // serves the shown measurement's kind, updateOutputMenus the attachment to the examination
    // when the program set the port that writes the report as a PDF file.
    for (QAction* a : PopPrint->actions())
        a->setEnabled(false);
    B_Print->setMenu(PopPrint);
    // The button has two parts: its face emits clicked and prints through B_PrintClick, its arrow
    // opens the menu. B_Visu uses InstantPopup instead, so there the whole button opens the menu.
    B_Print->setPopupMode(QToolButton::MenuButtonPopup);
    B_Save2file = toolButton(tbAna, QStringLiteral("B_Save2file"), tr("Enregistre l'image"));
    B_Save2file->setVisible(false);
    B_Mesure = toolButton(tbAna, QStringLiteral("B_Mesure"), tr("Mesure"));

    tbVisu = toolGroup(TB_Analyse, QStringLiteral("tbVisu"));
    B_Visu = toolButton(tbVisu, QStringLiteral("B_Visu"), tr("Visualisation"));
    PopVisu = new QMenu(B_Visu);
    // Builds one view entry. The mode is also stored as the action's data, which popNormalClick
    // and popDureeClick search to find the caption for B_Visu. The accumulated flag sends the
    // entry to popDureeClick, whose modes show one picture for a whole recording. The inner lambda
    // captures by value because it outlives this function.
    const auto addMode = [this](const QString& text, TDrawModes mode, bool accumulated) {
        QAction* a = PopVisu->addAction(text);
        a->setData(int(mode));
        connect(a, &QAction::triggered, this, [this, mode, accumulated] {
            if (accumulated)
                popDureeClick(mode);
            else
                popNormalClick(mode);
        });
        return a;
    };
    popNormal = addMode(tr("Normal"), DrawModeNormal, false);
    popIsopression = addMode(tr("Isopression"), DrawModeISO, false);
    popCentresdepression = addMode(tr("Centres de pression"), DrawModeTrace, false);
    popPourcentages = addMode(tr("Pourcentages"), DrawModePCT, false);
    popDuree = addMode(tr("Durée de contact"), DrawModeTime, true);
    popImpulse = addMode(tr("Durée x Pression"), DrawModeLoad, true);
    popRisque = addMode(tr("Risque potentiel"), DrawModeRisk, true);
    pop3D = PopVisu->addAction(QStringLiteral("3D"));
    pop3D->setData(int(DrawMode3D));
    pop3D->setEnabled(false); // until the 3-D view is wired
    connect(pop3D, &QAction::triggered, this, &TfmAnalyse::pop3DClick);
    B_Visu->setMenu(PopVisu);
    B_Visu->setPopupMode(QToolButton::InstantPopup);

    auto* tbCustom = toolGroup(TB_Analyse, QStringLiteral("tbCustom"));
    B_Calcul = toolButton(tbCustom, QStringLiteral("B_Calcul"), tr("Calculs"));
    B_Zoom = toolButton(tbCustom, QStringLiteral("B_Zoom"), tr("Echelle graphe 1:1"));
    B_Convert = toolButton(tbCustom, QStringLiteral("B_Convert"), tr("Convertir en mesure 'D'"));
    B_Convert->setEnabled(false);
    B_Export = toolButton(tbCustom, QStringLiteral("B_Export"), QStringLiteral("Referto"));
    B_Export->setEnabled(false);
    // ExePath is joined to the file name without a separator, so it has to end with one.
    // InitNavigation may later limit the button to static and dynamic measurements, and showEvent
    // gives it another role in one edition.
    B_Export->setVisible(Referto_Enabled || QFile::exists(ExePath + QStringLiteral("exportcfg.xml")));
    if (QFile::exists(ExePath + QStringLiteral("exportcfg.xml"))) B_Export->setToolTip(tr("Export"));

    tbMM = new QFrame(TB_Analyse);
    tbMM->setObjectName(QStringLiteral("tbMM"));
    auto* mm = new QGridLayout(tbMM);
    mm->setContentsMargins(0, 0, 0, 0);
    const std::pair<QColor, QString> legend[] = {{Qt::red, tr("Ratio Pied Diabétique > 2")},
                                                 {Qt::red, tr("Risque élevé")},
                                                 {Qt::yellow, tr("Ratio Pied Diabétique < 2")},
                                                 {Qt::yellow, tr("Risque limité")}};
    // The legend entries go in pairs: row 0 joins entries 0 and 1, row 1 joins entries 2 and 3.
    // Only the first entry's colour is used, so both entries of a pair need the same colour.
    for (int i = 0; i < 2; ++i) {
        auto* sw = new QLabel(tbMM);
        sw->setFixedSize(12, 12);
        sw->setStyleSheet(QStringLiteral("background:%1").arg(legend[i * 2].first.name()));
        mm->addWidget(sw, i, 0);
        mm->addWidget(
            new QLabel(legend[i * 2].second + QStringLiteral(" - ") + legend[i * 2 + 1].second, tbMM), i, 1);
    }
    bar->addWidget(tbMM);
    tbMM->setVisible(false);

    tbAnaAnime = toolGroup(TB_Analyse, QStringLiteral("tbAnaAnime"));
    B_First = toolButton(tbAnaAnime, QStringLiteral("B_First"), tr("Première image"));
    B_Prev = toolButton(tbAnaAnime, QStringLiteral("B_Prev"), tr("Image précédente"));
    B_Anime = toolButton(tbAnaAnime, QStringLiteral("B_Anime"), tr("Animer"), true);
    B_Next = toolButton(tbAnaAnime, QStringLiteral("B_Next"), tr("Image suivante"));
    B_Last = toolButton(tbAnaAnime, QStringLiteral("B_Last"), tr("Image globale"));
    B_Speed = toolButton(tbAnaAnime, QStringLiteral("B_Speed"), tr("Vitesse d'animation"), true);
    B_Speed->setEnabled(false); // the playback-speed window is not there yet
    // Must follow the creation of the five buttons: it replaces the text-only style that
    // toolButton gave them with icons.
    ShowPlayerPictures(B_First, B_Prev, B_Anime, B_Next, B_Last);

    tbAuto = toolGroup(TB_Analyse, QStringLiteral("tbAuto"));
    B_Stat = toolButton(tbAuto, QStringLiteral("B_Stat"), tr("Statique"), true);
    B_Post = toolButton(tbAuto, QStringLiteral("B_Post"), tr("Posturo"), true);
    B_Dyn = toolButton(tbAuto, QStringLiteral("B_Dyn"), tr("Dynamique"), true);

    connect(B_Load, &QToolButton::clicked, this, &TfmAnalyse::B_LoadClick);
    connect(B_Print, &QToolButton::clicked, this, &TfmAnalyse::B_PrintClick);
    // The lambda keeps a pointer to the port, not a copy, and reads run and CurAcq at the moment
    // of the click. A report whose command is set after the toolbar was built is therefore still
    // served.
    for (const auto& entry : printCommands()) {
        const auto command = entry.second;
        connect(entry.first, &QAction::triggered, this, [this, command] {
            if (command->run) RunPrint([this, command] { command->run(CurAcq); });
        });
    }
    connect(B_Mesure, &QToolButton::clicked, this, &TfmAnalyse::B_MesureClick);
    connect(B_Calcul, &QToolButton::clicked, this, &TfmAnalyse::B_CalculClick);
    connect(B_Convert, &QToolButton::clicked, this, [this] {
        if (TAnalysisScreen* s = ActiveScreen(); s && s->CanConvertToDyn()) s->ConvertToDynamic();
    });
    connect(B_Zoom, &QToolButton::clicked, this, &TfmAnalyse::B_ZoomClick);
    // Connected to toggled and not to clicked, so a setChecked from code also starts or stops the
    // timer. Callers that block the button's signals have to call B_AnimeClick themselves.
    connect(B_Anime, &QToolButton::toggled, this, &TfmAnalyse::B_AnimeClick);
    // The tags are the cases of B_FirstClick. The init capture is there because C++17 does not let
    // a lambda capture a structured binding directly.
    const std::pair<QToolButton*, int> nav[] = {{B_First, 1}, {B_Prev, 2}, {B_Next, 3}, {B_Last, 4}};
    for (const auto& [b, tag] : nav)
        connect(b, &QToolButton::clicked, this, [this, tag = tag] { B_FirstClick(tag); });
    const std::pair<QToolButton*, int> simple[] = {{B_Stat, 0}, {B_Dyn, 1}, {B_Post, 2}};
    for (const auto& [b, tag] : simple)
        connect(b, &QToolButton::clicked, this, [this, tag = tag] { SimpleModeClick(tag); });
}

QWidget* TfmAnalyse::PageAt(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[std::size_t(index)] : nullptr;
}

// Null is ignored. Plain pointers are kept here and in the mouse handlers, so the screen must live
// as long as its picture can receive events. Screen returns the first match, so a second screen
// added for the same kind would not be found by it.
void TfmAnalyse::AddScreen(TAnalysisScreen* screen) {
    if (!screen) return;
    screens_.push_back(screen);
    Screens->addWidget(screen->Widget());
    wireOutputs(screen);
    if (TAnaImage* img = screen->Image(); img && !screen->OwnsMouse()) {
        img->MouseDown = [this, screen](QMouseEvent* e) {
            if (MeasuringPaletteVisible()) {
                // The position is in widget pixels, so the current widget size goes with it before
                // each mouse event; the widget may have been resized since the last one.
                ObjMan->ViewSize = screen->Image()->size();
                ObjMan->HandleMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
                screen->Image()->update();
            } else if (e->button() == Qt::LeftButton) {
                ZoomMouseDown(*screen, e->position().toPoint());
            }
        };
        // Three cases in order of priority: an open palette takes the move, then a zoom drag in
        // progress, and otherwise the screen is told where the cursor hovers.
        img->MouseMove = [this, screen](QMouseEvent* e) {
            if (MeasuringPaletteVisible()) {
                ObjMan->ViewSize = screen->Image()->size();
                ObjMan->HandleMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
                screen->Image()->update();
            } else if (zoomDrag_) {
                ZoomMouseMove(*screen, e->position().toPoint());
            } else {
                screen->CursorMoved(e->position().toPoint());
            }
        };
        img->MouseUp = [this, screen](QMouseEvent* e) {
            if (MeasuringPaletteVisible()) {
                TAnaImage* im = screen->Image();
                ObjMan->ViewSize = im->size();
                // The context is built for the size of the picture, while ViewSize above holds the
                // size of the widget; the two differ when the picture is shown stretched. No
                // canvas is passed.
                const SampleDrawContext sdc = GetSDC(nullptr, im->Picture.size(), screen->MeasuredSample());
                ObjMan->HandleMouseUp(e->position().toPoint().x(), e->position().toPoint().y(), sdc);
                im->update();
            } else if (e->button() == Qt::LeftButton) {
                ZoomMouseUp(*screen, e->position().toPoint());
            }
        };
    }
}

TAnalysisScreen* TfmAnalyse::Screen(TTypeAcq kind) const {
    for (TAnalysisScreen* s : screens_)
        if (s->Kind() == kind) return s;
    return nullptr;
}

int TfmAnalyse::Poids() const {
    // 0 stands for a missing or closed examination table as well as for no current row.
    // OpenMeasuringPalette passes the value on unchanged.
    if (!data_ || !data_->tExa || !data_->tExa->Active() || data_->tExa->RecNo() < 0) return 0;
    return data_->tExa->AsInteger(QStringLiteral("POIDS"));
}

QString TfmAnalyse::Pied() const {
    if (!data_ || !data_->tPat || !data_->tPat->Active() || data_->tPat->RecNo() < 0) return {};
    return data_->tPat->AsString(QStringLiteral("PIED"));
}

// Brings the shared table's cursor back to the measurement on screen. If it already stands there,
// no search is made; otherwise Locate moves it, which other users of the table will see. Without a
// table or a loaded key the answer is false with no message; a row that cannot be found also gives
// a message.
bool TfmAnalyse::LocateLoaded() {
    if (!data_ || !data_->tMes || !LoadedKey.isValid()) return false;
    TDataTable& mes = *data_->tMes;
    if (mes.RecNo() >= 0 && mes.KeyValue() == LoadedKey) return true;
    if (mes.Active() && mes.Locate(mes.Def().key, LoadedKey)) return true;
    if (ReportError) ReportError(tr("La mesure affichée n'est plus sélectionnée : rechargez-la."));
    return false;
}

bool TfmAnalyse::hasCurrentRow() const {
    return data_ && data_->tMes && data_->tMes->Active() && data_->tMes->RecNo() >= 0;
}

void TfmAnalyse::setTabShown(int index, bool shown) {
    pcAnalyse->setTabVisible(index, shown);
}

// The table's cursor must stand on the measurement being shown, since LoadedKey is taken from it.
// A pending note must be saved before the call, as B_LoadClick does through OutAnalyse: NoteMes is
// replaced here and the changed flag is dropped.
void TfmAnalyse::ShowLoaded(TTypeAcq kind, const TAnalyseState& state) {
    NbImages = state.NbImages;
    CurImage = state.CurImage;
    NoteMes = state.NoteMes;
    NoteChanged = false;
    PropSample = float(state.PropSample);
    // An invalid identifier in the state leaves the previous one in place.
    if (state.CurIdMes.isValid()) CurIdMes = state.CurIdMes;
    LoadedKey = hasCurrentRow() ? data_->tMes->KeyValue() : QVariant();
    TAnalysisScreen* screen = Screen(kind);
    if (!screen) {
        Screens->setCurrentIndex(0);
        return;
    }
    Screens->setCurrentWidget(screen->Widget());
    screen->ShowNote(NoteMes);
    // Nothing of the previous measurement stays on the picture.
    TAnaImage* img = screen->Image();
    img->Picture = QImage();
    img->Annot = QImage();
    img->update();
    // ObjMan works directly on the images of the screen shown, so it is pointed at them again on
    // each load. This comes before the annotations are read, and both come before Load, so that
    // the screen loads with the annotations of its own measurement.
    ObjMan->SetImages(&img->Annot, &img->Picture);
    ReadAnnotationFromDB();
    screen->Load();
}

// Fills man from a database column. Nothing stored (no table, no row, or a null column) is a
// success and empties man. False means the bytes could not be decoded; error then holds the
// reason. Exceptions of other types pass through to the caller.
bool ReadAnnotationColumn(TDataTable* annot, const QString& column, TObjMan& man, QString& error) {
    error.clear();
    const bool stored = annot && annot->Active() && annot->RecNo() >= 0 && !annot->IsNull(column);
    if (!stored) {
        man.DeleteAll();
        man.ObjEnCreation.reset();
        return true;
    }
    try {
        man.ReadFromStream(annot->AsBytes(column));
    } catch (const AnnotationStreamError& e) {
        // Reading may have stopped halfway, so what was read is dropped rather than shown as if it
        // were the full set.
        man.DeleteAll();
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void TfmAnalyse::ReadAnnotationFromDB() {
    // The flag and the text stay until the next read. B_MesureClick tests the flag and refuses to
    // open the palette, so that no measuring starts on annotations that failed to read.
    AnnotationsRefused = !ReadAnnotationColumn(data_ ? data_->tAnnot.get() : nullptr,
                                               QStringLiteral("ANALYSE_1"), *ObjMan, AnnotationError);
    if (AnnotationsRefused && ReportError) ReportError(tr("Annotations illisibles : ") + AnnotationError);
}

THookStates TfmAnalyse::HookStates() const {
    return {HookState("ReportError", ReportError), HookState("ShowMessage", ShowMessage),
            HookState("AskSaveName", AskSaveName)};
}

// The view is created at the first call that finds a port for it. While initialize is still empty,
// each call tries again, so a port set late still works. The result may have empty function
// members; callers test the one they need before using it.
const T3DView& TfmAnalyse::View3D() {
    if (!view3D_.initialize && AnalysisPorts.View3D) {
        view3D_ = AnalysisPorts.View3D(*this);
        if (view3D_.initialize) pop3D->setEnabled(true);
    }
    return view3D_;
}

// Fits tabs, menus and buttons to the kind without drawing anything. It reads the table's current
// row and the state of B_RunPiste, so both must be settled before the call.
void TfmAnalyse::InitNavigation(TTypeAcq kind) {
    CurAcq = kind;
    const bool stat = kind == taStatic, dyn = kind == taDynamic, post = kind == taPosturo,
               walk = kind == taMarvex, run = kind == taRunning;
    const bool row = hasCurrentRow();
    const bool piste = run && B_RunPiste->isChecked();
    // Page 0's sheet always shows; out of expert mode the tabs themselves are hidden.
    setTabShown(0, true);
    // This only changes visibility. Whether a tab can be opened depends on its enabled state,
    // which the constructor turned off for the pages after the first.
    setTabShown(1, modeExpert && !stat);
    setTabShown(2, modeExpert && row);
    setTabShown(3, modeExpert && stat);
    setTabShown(4, modeExpert && (dyn || walk));
    setTabShown(5, modeExpert && dyn);
    setTabShown(6, modeExpert && (dyn || walk));
    setTabShown(7, modeExpert && run);
    pcAnalyse->tabBar()->setVisible(modeExpert);

    popDuree->setVisible(!stat);
    popImpulse->setVisible(!stat);
    popRisque->setVisible(dyn);
    popPrintDiabetik->setVisible(dyn);
    pop3D->setVisible(!walk && !run);
    pop3D->setEnabled(bool(View3D().initialize));
    // isHidden is used because the options dialog may be closed: isVisible would then be false for
    // all its boxes, whereas isHidden tells whether this box itself was hidden.
    const bool halvik = fmOptions && fmOptions->PrintHalvik && !fmOptions->PrintHalvik->isHidden();
    popPrintSpecific->setVisible(halvik && (stat || dyn || post));
    popPrintSynthDyn->setVisible(stat || dyn || walk || piste);
    B_Convert->setVisible(modeExpert && (walk || piste));
    B_Convert->setEnabled(Screen(kind) && Screen(kind)->CanConvertToDyn());
    tbAnaAnime->setVisible(!stat);
    tbRunning->setVisible(run);
    tbVisu->setVisible(row);
    B_Calcul->setVisible(post || walk);
    B_Calcul->setEnabled(Screen(kind) != nullptr);
    B_Mesure->setVisible(!dyn && !run);
    B_Stat->setVisible(!modeExpert);
    B_Dyn->setVisible(!modeExpert);
    B_Post->setVisible(!modeExpert && typeEasy == 2);
    if (!modeExpert) {
        // setChecked emits toggled, and these buttons are connected through clicked, so showing
        // the state does not load another measurement. A walkway measurement lights B_Dyn because
        // SimpleModeClick can load either kind from that button.
        B_Stat->setChecked(stat);
        B_Dyn->setChecked(dyn || walk);
        B_Post->setChecked(post);
    }
    B_Mesure->setEnabled(row);
    // For the main print command a missing PrintServes means that any kind is accepted. The menu
    // reports below are stricter and need both run and serves.
    B_Print->setEnabled(bool(AnalysisPorts.PrintMono) &&
                        (!AnalysisPorts.PrintServes || AnalysisPorts.PrintServes(kind)));
    for (auto [action, command] : printCommands())
        action->setEnabled(command->run && command->serves && command->serves(kind));
    if (Referto_Enabled && codeDistrib != 55 && !QFile::exists(ExePath + QStringLiteral("exportcfg.xml")))
        B_Export->setVisible(stat || dyn);
    // The zoom rectangles were drawn on the previous measurement's picture and mean nothing on the
    // new one.
    SaveRect = QRect();
    SaveRect2 = QRect();
    updateOutputMenus();
}

void TfmAnalyse::OutAnalyse() {
    if (timerAnime->isActive()) {
        // With the signals blocked, unchecking the button does not reach B_AnimeClick, so it is
        // called directly and the timer stops exactly once.
        const QSignalBlocker block(B_Anime);
        B_Anime->setChecked(false);
        B_AnimeClick(false);
    }
    // Besides resetting the mode, this redraws and undoes what the other modes changed, such as
    // the hidden player and the greyed measuring button.
    if (globalDrawMode != DrawModeNormal) popNormalClick(DrawModeNormal);
    CloseMeasuringPalette();
    if (NoteChanged && noteMemo_) ed_NoteExit(noteMemo_);
}

// Only tfRight selects the second zoom rectangle; the other foot values share the first.
SampleDrawContext TfmAnalyse::GetSDC(Canvas* C, QSize size, const TSample* sample, TFoot foot) const {
    return AnalysisDrawContext(C, size, sample, foot == tfRight ? SaveRect2 : SaveRect);
}

void TfmAnalyse::Draw() {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement()) return;
    // If the 3-D mode is set but no view could be created, control goes on and the screen draws
    // its flat picture.
    if (globalDrawMode == DrawMode3D && View3D().initialize) {
        Draw3D();
        return;
    }
    if (globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk)
        screen->DrawDynamicView();
    else
        screen->Draw(CurImage);
}

void TfmAnalyse::DrawDynamicView() {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement()) return;
    screen->DrawDynamicView();
}

void TfmAnalyse::Draw3D() {
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement() || !View3D().initialize) return;
    if (View3D().show) View3D().show(true);
    // The image CurImage of a recording, or its maximum image past the last one.
    const auto recorded = [this](const TSampleList& list, const TSample* max, TFoot foot) {
        // With 40 images, CurImage 12 shows list[11] labelled 12/40, and CurImage 41 shows the
        // maximum image labelled G/40. An empty list also takes the maximum image, if there is
        // one. The lower bound of 1 keeps the index from going below zero.
        const int count = list.Count();
        if (CurImage > count || count == 0) {
            if (max) View3D().initialize(*max, QStringLiteral("G/%1").arg(count), foot, QString());
        } else {
            View3D().initialize(list[std::max(CurImage, 1) - 1],
                                QStringLiteral("%1/%2").arg(CurImage).arg(count), foot, QString());
        }
    };
    switch (CurAcq) {
    case taStatic:
        if (Measurement.Static() && Measurement.Static()->sample)
            View3D().initialize(*Measurement.Static()->sample, QString(), tfTwice, QString());
        break;
    case taDynamic:
        if (Measurement.Dynamic()) {
            // The feet have lists of their own lengths, and each is tested against its own count.
            // With 30 left and 35 right images, CurImage 33 shows the left maximum beside the
            // right image 33.
            recorded(Measurement.Dynamic()->SampleLeft, Measurement.Dynamic()->SampleMaxLeft.get(), tfLeft);
            recorded(Measurement.Dynamic()->SampleRight, Measurement.Dynamic()->SampleMaxRight.get(),
                     tfRight);
        }
        break;
    case taPosturo:
        if (Measurement.Posture()) {
            recorded(Measurement.Posture()->SampleList, Measurement.Posture()->SampleMax.get(), tfTwice);
            if (View3D().drawCG) View3D().drawCG(*Measurement.Posture(), CurImage);
        }
        break;
    case taMarvex:
        if (Measurement.Walkway())
            recorded(Measurement.Walkway()->SampleList, Measurement.Walkway()->SampleMax.get(), tfTwice);
        break;
    case taRunning: {
        if (!Measurement.Running()) break;
        const TResRunning* res = Measurement.Running()->Res.get();
        // The track view needs both the checked button and computed results with a step list;
        // without them the plain recording is shown.
        if (!B_RunPiste->isChecked() || !res || !res->SamplePasList) {
            recorded(Measurement.Running()->SampleList, Measurement.Running()->SampleMax.get(), tfTwice);
            break;
        }
        // The track view: the unrolled track's image, rebuilt from the virtual walkway.
        const TVirtualWalkway& track = *res->SamplePasList;
        const int count = track.Count();
        if (CurImage > count || count == 0) {
            if (res->SamplePasMax)
                View3D().initialize(*res->SamplePasMax, QStringLiteral("G/%1").arg(count), tfTwice,
                                    QString());
        } else {
            View3D().initialize(*track.Frame(std::max(CurImage, 1) - 1),
                                QStringLiteral("%1/%2").arg(CurImage).arg(count), tfTwice, QString());
        }
        break;
    }
    default:
        break;
    }
}

void TfmAnalyse::pop3DClick() {
    if (CurAcq == taRunning || !View3D().initialize) return;
    globalDrawMode = DrawMode3D;
    if (AnalysisPorts.ShowIsoLevels) AnalysisPorts.ShowIsoLevels(false);
    // Measuring is turned off and the palette closed because the palette works on the flat
    // picture, which this mode replaces. popNormalClick turns the button on again.
    B_Mesure->setEnabled(false);
    CloseMeasuringPalette();
    tbAnaAnime->setVisible(CurAcq != taStatic);
    tbMM->setVisible(false);
    B_Visu->setText(pop3D->text());
    Draw3D();
}

// For the modes that draw one image at a time: the player comes back for recordings, and measuring
// is possible whenever the table has a current row.
void TfmAnalyse::popNormalClick(TDrawModes mode) {
    globalDrawMode = mode;
    if (AnalysisPorts.ShowIsoLevels) AnalysisPorts.ShowIsoLevels(mode == DrawModeISO);
    if (View3D().show) View3D().show(false);
    B_Mesure->setEnabled(hasCurrentRow());
    tbAnaAnime->setVisible(CurAcq != taStatic);
    tbMM->setVisible(false);
    // A null variant converts to 0, so a mode whose value is 0 would also match an action without
    // data; the isNull test rules that out.
    for (QAction* a : PopVisu->actions())
        if (a->data().toInt() == int(mode) && !a->data().isNull()) B_Visu->setText(a->text());
    Draw();
}

// For the modes that sum up a whole recording. There is no single image to step through or
// measure, so the player, the measuring button and the palette go away. The coloured legend
// belongs to the risk mode alone.
void TfmAnalyse::popDureeClick(TDrawModes mode) {
    globalDrawMode = mode;
    if (AnalysisPorts.ShowIsoLevels) AnalysisPorts.ShowIsoLevels(false);
    if (View3D().show) View3D().show(false);
    B_Mesure->setEnabled(false);
    CloseMeasuringPalette();
    tbAnaAnime->setVisible(false);
    tbMM->setVisible(mode == DrawModeRisk);
    for (QAction* a : PopVisu->actions())
        if (a->data().toInt() == int(mode) && !a->data().isNull()) B_Visu->setText(a->text());
    DrawDynamicView();
}

void TfmAnalyse::B_FirstClick(int tag) {
    switch (tag) {
    case 1:
        CurImage = 1;
        break;
    case 2:
        if (CurImage > 1) --CurImage;
        break;
    case 3:
        // The test allows one step past the last image, to the global one: with 40 images, Next
        // goes from 40 to 41 and then stays there. Tag 4 jumps to the same place.
        if (CurImage <= NbImages) ++CurImage;
        break;
    case 4:
        CurImage = NbImages + 1;
        break;
    default:
        return;
    }
    Draw();
}

void TfmAnalyse::B_AnimeClick(bool down) {
    if (down)
        timerAnime->start();
    else
        timerAnime->stop();
    B_Anime->setText(down ? tr("Stop") : tr("Animer"));
}

void TfmAnalyse::timerAnimeTimer() {
    // A step of zero or less counts as 1, so the animation keeps moving. Playback wraps without
    // stopping on the global image: with 40 images and a step of 3, 39 becomes 42 and then 1.
    CurImage += std::max(SpeedStep, 1);
    if (CurImage > NbImages) CurImage = 1;
    Draw();
}

void TfmAnalyse::B_ZoomClick() {
    // In 3D mode only the relief's zoom goes back to 1:1; the zoom rectangles stay.
    if (globalDrawMode == DrawMode3D) {
        if (View3D().resetZoom) View3D().resetZoom();
        return;
    }
    // ZoomMouseDown greyed this button out when the drag began; going back to 1:1 gives it back.
    B_Mesure->setEnabled(hasCurrentRow());
    SaveRect = QRect();
    SaveRect2 = QRect();
    if (TAnalysisScreen* s = ActiveScreen(); s && s->Image()) {
        s->Image()->Picture = QImage();
        s->Image()->Annot = QImage();
    }
    Draw();
}

void TfmAnalyse::B_LoadClick() {
    // Must come before the browser opens: the browser can load another measurement, and the
    // pending note has to be saved while the old one is still loaded.
    OutAnalyse();
    if (fmLoad) fmLoad->exec(); // the measurement browser, modal
    B_Load->setDown(false);
}

void TfmAnalyse::B_MesureClick() {
    // The same kinds for which InitNavigation hides the button.
    if (CurAcq == taDynamic || CurAcq == taRunning) return;
    if (AnnotationsRefused) {
        if (ReportError) ReportError(tr("Annotations illisibles : ") + AnnotationError);
        return;
    }
    OpenMeasuringPalette();
}

void TfmAnalyse::OpenMeasuringPalette() {
    if (!fmToolMesure) return;
    TAnalysisScreen* screen = ActiveScreen();
    if (!screen || !screen->HasMeasurement()) return;
    // The palette is a global window, so it is pointed at this host's objects and at the current
    // sample each time before it is shown. The sample's context uses the zoom in force at that
    // moment.
    fmToolMesure->typeActif = tAnalyse;
    fmToolMesure->ObjMan = ObjMan.get();
    const TSample* sample = screen->MeasuredSample();
    fmToolMesure->InitSample(sample, GetSDC(nullptr, screen->Image()->Picture.size(), sample),
                             screen->MeasuredSommeMax(), Poids());
    fmToolMesure->show();
    fmToolMesure->raise();
}

void TfmAnalyse::CloseMeasuringPalette() {
    if (fmToolMesure && fmToolMesure->isVisible()) fmToolMesure->close();
}

bool TfmAnalyse::MeasuringPaletteVisible() const {
    return fmToolMesure && fmToolMesure->isVisible();
}

int TfmAnalyse::PlateMajor() const {
    // -1 stands for no active plate, so a comparison with a plate number such as the one in
    // SimpleModeClick is false.
    return ActivePlate ? ActivePlate->typePFMajor : -1;
}

void TfmAnalyse::B_CalculClick() {
    if (TAnalysisScreen* s = ActiveScreen()) s->Calculs();
}

// One table pairs the menu reports with their ports; buildToolbar connects from it and
// InitNavigation enables from it. A new report needs a row here, a larger array size, and its
// action created in buildToolbar before the connections. The attachment entry is not in it, as it
// follows other rules.
std::array<std::pair<QAction*, TfmAnalyse::TPrintCommand*>, 4> TfmAnalyse::printCommands() {
    return {{{popPrintSpecific, &AnalysisPorts.PrintSpecific},
             {popPrintSynthDyn, &AnalysisPorts.PrintSynthesis},
             {popPrintDiabetik, &AnalysisPorts.PrintDiabetic},
             {popPrintReal, &AnalysisPorts.PrintRealSize}}};
}

void TfmAnalyse::B_PrintClick() {
    if (AnalysisPorts.PrintMono) RunPrint(AnalysisPorts.PrintMono);
}

// Common frame for the print commands: stop the animation, close the palette, save the note, then
// print. An exception from any of these steps ends as a message instead of leaving the click
// handler.
void TfmAnalyse::RunPrint(const std::function<void()>& print) {
    try {
        // Declared inside the try block on purpose: it is destroyed before the catch runs, so the
        // message box appears with the normal cursor and the button enabled.
        CommandGuard guard(B_Print);
        if (timerAnime->isActive()) {
            const QSignalBlocker block(B_Anime);
            B_Anime->setChecked(false);
            B_AnimeClick(false);
        }
        CloseMeasuringPalette();
        // A note that could not be stored is not printed in its old version.
        if (NoteChanged && noteMemo_ && !ed_NoteExit(noteMemo_)) return;
        print();
    } catch (const std::exception& e) {
        if (ReportError) ReportError(QString::fromUtf8(e.what()));
    }
}

void TfmAnalyse::SimpleModeClick(int tag) {
    if (!modeExpert) OutAnalyse();
    // The examination's first measurement of the kind ("S", "P", and for "Dynamique" "T" on a
    // walkway plate, else "D"), loaded by the measurement browser.
    if (!fmLoad || !F_Data || !F_Data->tMes->Active()) return;
    const QString letter = tag == 0             ? QStringLiteral("S")
                           : tag == 2           ? QStringLiteral("P")
                           : PlateMajor() == 14 ? QStringLiteral("T")
                                                : QStringLiteral("D");
    // If the examination has no measurement of that kind, nothing is loaded and the one on screen
    // stays.
    if (F_Data->tMes->Locate(QStringLiteral("TYPE"), letter)) fmLoad->ChangeMesure(true);
}

// True means the key was used; keyPressEvent passes the others on to QWidget. The three switches
// affect what is drawn, hence the redraw.
bool TfmAnalyse::FormKeyPress(QChar key) {
    if (key == QLatin1Char('+'))
        DisplayAxe = !DisplayAxe;
    else if (key == QLatin1Char('-'))
        DisplayHorPos = !DisplayHorPos;
    else if (key == QLatin1Char('/'))
        DisplayDiaPos = !DisplayDiaPos;
    else
        return false;
    Draw();
    return true;
}

void TfmAnalyse::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Edition 55: the export button is the "Export 1:1" switch.
    if (codeDistrib == 55) {
        B_Export->setCheckable(true);
        B_Export->setToolTip(tr("Export 1:1"));
        B_Export->setEnabled(true);
        B_Export->setVisible(true);
    }
}

void TfmAnalyse::keyPressEvent(QKeyEvent* e) {
    // Keys such as the arrows or Shift carry no text, and at(0) must not be called on an empty
    // string.
    if (!e->text().isEmpty() && FormKeyPress(e->text().at(0))) return;
    QWidget::keyPressEvent(e);
}

void TfmAnalyse::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Nothing is drawn while hidden; the flag records that the size changed in the meantime.
    if (!isVisible()) {
        SizeChanged = true;
        return;
    }
    // The drawing waits for the next turn of the event loop, when the layouts have given the
    // children their new sizes. With this as the context object, the call is dropped if the host
    // is destroyed first.
    if (NbImages != -1) QTimer::singleShot(0, this, [this] { Draw(); });
}

// --- Note ---------------------------------------------------------------------------------------

void TfmAnalyse::WireNote(QPlainTextEdit* memo) {
    // 0 means that changes count as the user's. With another value, ed_NoteChange ignores them, so
    // text can be put in the memo without marking the note as changed.
    memo->setProperty("tag", 0);
    memo->installEventFilter(this);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        // A paste of 30 characters into a note of 190 gives 220, and the last 20 are cut. The
        // blocker keeps setPlainText from entering this handler again. setPlainText also puts the
        // cursor at the start, so it is moved back to the end.
        if (memo->toPlainText().size() > kNoteMaxLength) {
            const QSignalBlocker block(memo);
            memo->setPlainText(memo->toPlainText().left(kNoteMaxLength));
            memo->moveCursor(QTextCursor::End);
        }
        ed_NoteChange(memo);
    });
}

bool TfmAnalyse::eventFilter(QObject* watched, QEvent* event) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (ed_NoteKeyPress(memo, k->key())) return true;
            // At full length a printable character is swallowed, unless text is selected: typing
            // then replaces the selection and does not lengthen the note. Backspace, arrows and
            // the like still pass.
            if (!k->text().isEmpty() && memo->toPlainText().size() >= kNoteMaxLength &&
                k->text().at(0).isPrint() && !memo->textCursor().hasSelection())
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The note is saved, but the event still goes on, because the memo itself needs it to
            // update its focus state.
            ed_NoteExit(memo);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfmAnalyse::ed_NoteChange(QPlainTextEdit* memo) {
    if (memo->property("tag").toInt() != 0) return;
    NoteChanged = true;
    // Remembered so that OutAnalyse and RunPrint can save the note without knowing which screen's
    // memo it was typed in.
    noteMemo_ = memo;
}

// True means the key is to be swallowed. With 3 blocks Return passes and makes the fourth; with 4
// it is refused. Other keys are not judged here.
bool TfmAnalyse::ed_NoteKeyPress(QPlainTextEdit* memo, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    return memo->document()->blockCount() >= kNoteMaxLines;
}

// Several paths lead here for the same edit: losing the focus, leaving the analysis, printing. The
// first one writes and lowers the flag, and the later ones return true at once. False means that a
// write was tried and failed.
bool TfmAnalyse::ed_NoteExit(QPlainTextEdit* memo) {
    if (!NoteChanged) return true;
    NoteMes = memo->toPlainText();
    const bool saved = writeNote(NoteMes);
    NoteChanged = false;
    return saved;
}

bool TfmAnalyse::writeNote(const QString& note) {
    // Nothing loaded means there is no row to write to; this counts as success, so callers go on.
    if (!data_ || !data_->tMes || !LoadedKey.isValid() || LoadedKey.isNull()) return true;
    TDataTable& mes = *data_->tMes;
    try {
        if (mes.Active() && mes.RecNo() >= 0 && mes.KeyValue() == LoadedKey) {
            // If the row is already being edited, the note joins that edit instead of starting a
            // new one.
            if (!mes.Editing()) mes.Edit();
            mes.SetField(QStringLiteral("NOTE"), note);
            mes.Post();
            return true;
        }
        // The cursor stands elsewhere: the note goes to the loaded measurement's own row.
        TDataTable row(data_->Session(), mes.Def());
        // A second table object on the same session, filtered to the loaded key, writes the row
        // without moving the shared cursor, which may be on another measurement the user has
        // selected.
        row.SetFilter(mes.Def().key, LoadedKey);
        row.Open();
        if (row.RecNo() < 0)
            // not a user text: caught, the user reads that the note was not saved
            throw std::runtime_error("The measurement's row is gone");
        row.Edit();
        row.SetField(QStringLiteral("NOTE"), note);
        row.Post();
        // The shared table did not make this change itself, so it is read again to pick up the new
        // note.
        if (mes.Active()) mes.Refresh();
        return true;
    } catch (const std::exception&) {
        // A failure between Edit and Post would leave the shared table in edit mode, so the edit
        // is cancelled before the user is told.
        if (mes.Editing()) mes.Cancel();
        // The text is looked up under the TOpenMeasurement context; a plain tr here would search
        // under this class instead.
        if (ReportError) ReportError(QCoreApplication::translate("TOpenMeasurement", kMsgNoteNotSaved));
        return false;
    }
}

// --- Curve cursor -------------------------------------------------------------------------------

void TfmAnalyse::AnaGraphMouseDown(QChartView* chart, QPoint pos, bool timeAxis) {
    // Handling the press as a move makes a single click jump to that image, without any drag.
    btDown = true;
    AnaGraphMouseMove(chart, pos, timeAxis);
}

void TfmAnalyse::AnaGraphMouseMove(QChartView* view, QPoint pos, bool timeAxis) {
    if (!btDown || !view || !view->chart() || view->chart()->series().isEmpty()) return;
    QChart* chart = view->chart();
    // The position goes from the view's pixels to the scene, then to the chart, then to axis
    // values. The first series supplies the axes, hence the test for an empty chart above.
    double value = chart->mapToValue(chart->mapFromScene(view->mapToScene(pos)), chart->series().first()).x();
    if (timeAxis && Measurement.Get()) {
        const double freq = Measurement.Get()->Freq;
        // The time axis is turned into an image number. With a Freq of 100, 2.5 on the posture
        // axis gives 250; the other kinds divide by 1000, so there 2500 gives 250.
        value = CurAcq == taPosturo ? value * freq : value * freq / 1000.0;
    }
    // The value is clamped before rounding so that it fits an int, and a NaN or infinite value
    // falls back to image 1. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    // Only the lower end is then limited to 1.
    const double r = std::isfinite(value) ? double(vantri::RoundHalfEven(std::clamp(value, -1e9, 1e9))) : 1.0;
    CurImage = std::max(1, int(r));
    Draw();
}

void TfmAnalyse::AnaGraphMouseUp() {
    btDown = false;
}

// --- Zoom rectangle -----------------------------------------------------------------------------

void TfmAnalyse::ZoomMouseDown(TAnalysisScreen& screen, QPoint p) {
    // The button stays grey after the drag too, until B_ZoomClick, popNormalClick or
    // InitNavigation enables it again.
    B_Mesure->setEnabled(false);
    zoomDrag_ = true;
    bandStart_ = p;
    // An empty band is not painted, so nothing shows until the mouse moves.
    screen.Image()->RubberBand = QRect(p, QSize(0, 0));
}

void TfmAnalyse::ZoomMouseMove(TAnalysisScreen& screen, QPoint p) {
    if (!zoomDrag_) return;
    // normalized swaps the corners when the drag goes up or left; the rectangle would otherwise
    // count as empty and not be painted.
    screen.Image()->RubberBand = QRect(bandStart_, p).normalized();
    screen.Image()->update();
}

void TfmAnalyse::ZoomMouseUp(TAnalysisScreen& screen, QPoint p) {
    if (!zoomDrag_) return;
    zoomDrag_ = false;
    screen.Image()->RubberBand = QRect();
    // The corners are sorted so that the drag may go in any direction. From (120, 80) to (40, 200)
    // gives left 40, top 80, width 80 and height 120. A purely horizontal or vertical drag has no
    // area and gives an empty rectangle.
    const int l = std::min(bandStart_.x(), p.x()), r = std::max(bandStart_.x(), p.x());
    const int t = std::min(bandStart_.y(), p.y()), b = std::max(bandStart_.y(), p.y());
    // A click without a drag sets no zoom and never moves the picture.
    const QRect rect = (r > l && b > t) ? QRect(l, t, r - l, b - t) : QRect();
    // In export mode the rectangle goes to the export and SaveRect keeps its value, so the zoom on
    // screen does not change. The images are emptied before the redraw below.
    if (RealSizeExportMode() && (CurAcq == taStatic || CurAcq == taPosturo)) {
        RealSizeExport(tfTwice, rect);
        screen.Image()->Picture = QImage();
        screen.Image()->Annot = QImage();
    } else {
        SaveRect = rect;
    }
    Draw();
    screen.Image()->update();
}
