/*
 * Builds the options dialog and keeps four things in step: the controls, the prefs entries other
 * windows read, run values such as DrawRes, PenWidth and curPalette, and the settings files. The
 * constructor builds the pages, reads the files into the controls, copies the controls back to the
 * entries and clears loading_ last. From then on a control's signal runs a handler, which updates
 * the entry and writes it, mostly under the conditions of CanWriteOptions(). Effects on the rest
 * of the program go through OptionsHooks and OptionsWiring, whose functions may be empty and are
 * tested before a call. FormCloseDone settles the user and the gait phases when the dialog closes.
 */
#include "app/options/options.h"

#include "app/db/database.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/posture.h"
#include "results/walkview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TOptionsHooks OptionsHooks;

// Lists the hooks under their names so that the wiring can be checked. The list is kept by hand: a
// hook added to TOptionsHooks has to be added here too. SetAviCompressMode is listed as optional,
// with the reason it may stay unset.
THookStates TOptionsHooks::States() const {
    return {HookState("OptionsHooks.PlateMajorType", PlateMajorType),
            HookState("OptionsHooks.PlateMinorType", PlateMinorType),
            HookState("OptionsHooks.PlateInitialized", PlateInitialized),
            HookState("OptionsHooks.ReadParamWifi", ReadParamWifi),
            HookState("OptionsHooks.ChangeParamWifi", ChangeParamWifi),
            HookState("OptionsHooks.BoardSleep", BoardSleep),
            HookState("OptionsHooks.MatrixChoice", MatrixChoice),
            HookState("OptionsHooks.BoardChoice", BoardChoice),
            HookState("OptionsHooks.TreadmillOn", TreadmillOn),
            HookState("OptionsHooks.SetSleepTimerInterval", SetSleepTimerInterval),
            HookState("OptionsHooks.AdminLogin", AdminLogin),
            HookState("OptionsHooks.SearchSpeedSensor", SearchSpeedSensor),
            HookState("OptionsHooks.ScanSourceSetup", ScanSourceSetup),
            HookState("OptionsHooks.RedrawAnalysis", RedrawAnalysis),
            HookState("OptionsHooks.DrawDynamicView", DrawDynamicView),
            OptionalHookState("OptionsHooks.SetAviCompressMode", SetAviCompressMode,
                              QStringLiteral("the AVI writer always writes Motion-JPEG, it has no "
                                             "compressor to choose")),
            HookState("OptionsHooks.FootTypeChanged", FootTypeChanged),
            HookState("OptionsHooks.CpeiChanged", CpeiChanged),
            HookState("OptionsHooks.IsoPanelColor", IsoPanelColor),
            HookState("OptionsHooks.TwoZoneSymmetry", TwoZoneSymmetry)};
}
TfmOptions* fmOptions = nullptr;
TOptionsWiring OptionsWiring;

// Lists the two wiring functions in the same way as the hooks above.
THookStates TOptionsWiring::States() const {
    return {HookState("OptionsWiring.ReloadMeasurement", ReloadMeasurement),
            HookState("OptionsWiring.ApplyExpertLayout", ApplyExpertLayout)};
}
QString TfmOptions::WifiToolPath;

namespace {

const QString kOptions = QStringLiteral("Options");

// Calling an empty std::function throws, so an unset hook yields the given default instead.
int hookInt(const std::function<int()>& f, int dflt) {
    return f ? f() : dflt;
}

// Accepts surrounding spaces but not a fraction, an empty text or a number beyond int. On failure
// value is overwritten with 0, so callers must use it only after a true result, or copy it then,
// as ReadOptionsIni does with the phases.
bool isInteger(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// Swatch names and tags of the colour page (Tag below 200: palette entry; 1..20: scale).
struct TSwatchDef {
    QString name;
    // The tag 200 marks swatches that have no palette entry of their own: curves, tools and zones.
    // SwatchChosen then leaves curPalette alone.
    int tag;
};

// Defines the swatches in pairs, "sh" or "Shape" for the screen and "si" for print. The names are
// also the keys for prefs::Colour() and Swatch(), so renaming one cuts it off from its stored
// colour. The palette pairs use 80 plus their number as tag: Shape21 and si21 both carry 101.
std::vector<TSwatchDef> SwatchDefs() {
    std::vector<TSwatchDef> d;
    for (int i = 1; i <= 4; ++i) {
        d.push_back({QStringLiteral("shLigne%1").arg(i), 200});
        d.push_back({QStringLiteral("siLigne%1").arg(i), 200});
        d.push_back({QStringLiteral("shOutil%1").arg(i), 200});
        d.push_back({QStringLiteral("siOutil%1").arg(i), 200});
    }
    d.push_back({QStringLiteral("Shape0"), clColorBack});
    for (int i = 1; i <= 20; ++i)
        d.push_back({QStringLiteral("Shape%1").arg(i), i});
    for (int i = 21; i <= 26; ++i)
        d.push_back({QStringLiteral("Shape%1").arg(i), 80 + i}); // 101..106
    for (int i = 31; i <= 33; ++i)
        d.push_back({QStringLiteral("Shape%1").arg(i), 80 + i}); // 111..113
    d.push_back({QStringLiteral("Shape36"), clVirtualPos});
    d.push_back({QStringLiteral("Si0"), clColorBack});
    for (int i = 21; i <= 26; ++i)
        d.push_back({QStringLiteral("si%1").arg(i), 80 + i});
    for (int i = 31; i <= 33; ++i)
        d.push_back({QStringLiteral("si%1").arg(i), 80 + i});
    d.push_back({QStringLiteral("Si36"), clVirtualPos});
    for (int i = 1; i <= 7; ++i)
        d.push_back({QStringLiteral("Zone%1").arg(i), 200});
    return d;
}

// Screen swatch -> palette entry, in the order creation applies them.
const std::vector<std::pair<QString, int>>& ScreenPaletteSwatches() {
    // Built once at the first call, so the returned reference stays valid. The print swatches are
    // not in it, because ReadOptionsIni fills the palette from the screen colours.
    static const std::vector<std::pair<QString, int>> m = {
        {"Shape0", clColorBack},  {"Shape21", clColorText},  {"Shape22", clColorLine},
        {"Shape23", clColorBord}, {"Shape31", clGaitLine},   {"Shape32", clMaxLine},
        {"Shape33", clShadow},    {"Shape36", clVirtualPos}, {"Shape24", clColorISO1},
        {"Shape25", clColorISO2}, {"Shape26", clColorISO3}};
    return m;
}

// Turns a screen colour into its print default: a black background prints white and white text
// prints black. Other colours pass unchanged.
TColor swapBlackWhite(TColor c) {
    if (c == clWhiteColor) return clBlackColor;
    if (c == clBlackColor) return clWhiteColor;
    return c;
}

} // namespace

// --- Colour swatch -------------------------------------------------------------------------

TColorSwatch::TColorSwatch(const QString& name, int tag, QWidget* parent) : QFrame(parent), Tag(tag) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    // Without this the frame would not paint its Window colour, which is what SetColor changes.
    setAutoFillBackground(true);
    setFixedSize(24, 18);
    SetColor(0);
}

// Emits no signal, so reading the file or resetting the colours can set swatches without running
// SwatchChosen.
void TColorSwatch::SetColor(TColor c) {
    color_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(c));
    setPalette(p);
}

// Reports the left button only. What the click means is decided by the receiver, which also
// ignores the pressure scale.
void TColorSwatch::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked(this);
}

// --- Files -----------------------------------------------------------------------------------

QString TfmOptions::OptionsFileName() {
    return ExePath + QStringLiteral("options.ini");
}

QString TfmOptions::MainIniFileName() {
    // The name can be given by IniFileName; an empty one falls back to the fixed default. Both
    // settings files lie in the program folder, and ExePath is joined without adding a separator.
    return ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName);
}

// A write needs three things: reading is over, the dialog is on screen and "options.ini" already
// exists. A control changed from code while the dialog is hidden therefore updates its entry but
// not the file, and the handlers that ask here do not create the file.
bool TfmOptions::CanWriteOptions() const {
    return !loading_ && isVisible() && QFileInfo::exists(OptionsFileName());
}

void TfmOptions::Message(const QString& text) {
    QMessageBox::information(this, windowTitle(), text);
}

// --- Construction ----------------------------------------------------------------------------

QCheckBox* TfmOptions::AddCheck(QWidget* page, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    // A parent without a layout gets no placement here. The averaging row uses this: its box and
    // field are made first and put in a layout by hand.
    if (page->layout()) page->layout()->addWidget(box);
    return box;
}

// Creates a named field and places it according to the page: a labelled row in a form layout, a
// caption above the field in another layout, and nothing at all without a layout, where the caller
// places it.
QLineEdit* TfmOptions::AddEdit(QWidget* page, const char* name, const QString& label, const QString& text,
                               bool numeric) {
    auto* edit = new QLineEdit(text, page);
    edit->setObjectName(QString::fromLatin1(name));
    if (numeric) {
        // Digits, sign, point and the system's decimal separator; anything else is dropped.
        const QString sep = QRegularExpression::escape(fSettings.decimalPoint());
        // The pattern limits the characters, not their order, so "1-2" or "3.4.5" can be typed.
        // Code that needs a number must still convert and check the text.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[-0-9." + sep + "]*"), edit));
    }
    if (auto* form = qobject_cast<QFormLayout*>(page->layout()))
        form->addRow(label, edit);
    else if (page->layout()) {
        auto* caption = new QLabel(label, page);
        caption->setBuddy(edit); // the field's name to a screen reader
        page->layout()->addWidget(caption);
        page->layout()->addWidget(edit);
    }
    return edit;
}

// A row of `page`'s layout: `caption` with `field` beside it (the caption is the field's buddy).
void TfmOptions::AddCaptionedRow(QWidget* page, const QString& caption, QWidget* field) {
    auto* row = new QWidget(page);
    auto* rowLay = new QHBoxLayout(row);
    rowLay->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setBuddy(field);
    // The field was created on the page and moves into the row here, so the row owns it and
    // carries it in its layout.
    field->setParent(row);
    field->setAccessibleName(caption);
    rowLay->addWidget(label);
    rowLay->addWidget(field);
    rowLay->addStretch(1);
    if (page->layout()) page->layout()->addWidget(row);
}

// Builds the dialog, then reads and applies the settings in the numbered steps below. The order
// matters: reading needs the controls, the adjustments for board and theme need what was read, and
// the entries are taken from the final state of the controls.
TfmOptions::TfmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmOptions"));
    setWindowTitle(tr("Options de configuration"));
    auto* top = new QVBoxLayout(this);
    PC_Page = new QTabWidget(this);
    PC_Page->setObjectName(QStringLiteral("PC_Page"));
    top->addWidget(PC_Page);

    // The build order fixes the tab numbers used by ShowModal(page) and by the setTabVisible(5,
    // ...) call below, so a new page belongs at the end or those numbers change.
    BuildGeneralPage();
    BuildDatabasePage();
    BuildCommunicationPage();
    BuildColourPage();
    BuildGraphPage();
    BuildPosturePage();
    // Each page scrolls within the dialog, so that the dialog fits a 1366 x 768 screen.
    for (int i = 0; i < PC_Page->count(); ++i) {
        // Swaps each page for a scroller that contains it. The caption is saved before the page
        // leaves the tab widget, and the scroller goes back in at the same index, so count and
        // order hold during the loop.
        QWidget* content = PC_Page->widget(i);
        const QString caption = PC_Page->tabText(i);
        auto* area = new QScrollArea;
        area->setObjectName(content->objectName() + QStringLiteral("Scroller"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        PC_Page->removeTab(i);
        area->setWidget(content);
        PC_Page->insertTab(i, area, caption);
    }
    // Removing and inserting tabs moves the current index, so the first page is selected again.
    PC_Page->setCurrentIndex(0);
    // As large as the pages want, within the screen (window frame and panel aside).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(QSize(780, 680).boundedTo(screen->availableGeometry().size() - QSize(40, 90)));

    // 1. The line and histogram settings stay hidden.
    P_Lignes->hide();
    // 2. Main settings file.
    ReadMainIni();
    // 3. Sleep delay, treadmill, posture page and frequency panel.
    sleepDelay_ = std::max(1, prefs::SleepTime.Get()); // the run's delay, as the platform set-up read it
    // sleepDelay_ is at least 1, whatever the setting holds, and the field shows that corrected
    // value.
    eSleepTime->setText(QString::number(sleepDelay_));
    // Without the hook the treadmill panel stays hidden, the same as when the treadmill is off.
    P_Tapis->setVisible(OptionsHooks.TreadmillOn && OptionsHooks.TreadmillOn());
    // Both board types show the posture tab and the frequency panel, while P_Posturo appears for
    // 67 alone.
    const bool posturo = plateMinor_ == 17 || plateMinor_ == 67;
    PC_Page->setTabVisible(5, posturo);
    P_Posturo->setVisible(plateMinor_ == 67);
    P_Dravel->setVisible(posturo);
    P_Scan->setVisible(true);
    // The board's own name and channel are read from the board when the dialog first shows
    // (showEvent), not with the main window.
    // 4. Pressure unit only in the metric system.
    lUnitPressure->setVisible(mesureSystem_ == 0);
    UnitPressure->setVisible(mesureSystem_ == 0);
    // 5. User preferences.
    if (QFileInfo::exists(OptionsFileName())) ReadOptionsIni();
    // Comes after the file was read, so that a stored "on" does not survive on this board type.
    // EntriesFromControls then carries the unchecked state into the entry. An unset hook gives -1,
    // which leaves the box as it is.
    if (hookInt(OptionsHooks.PlateMajorType, -1) == 14) {
        CalibratePiedDyn->setChecked(false);
        CalibratePiedDyn->hide();
    }
    // 6. Theme fit.
    ApplyThemeFit();
    // 7. The entries the windows read hold what the controls show (nothing written).
    EntriesFromControls();
    // Until here the handlers may run through setChecked() and setText(), but they neither write
    // nor ask for a restart.
    loading_ = false;
}

// Clears the global pointer only if it names this dialog, so another instance registered since is
// not lost.
TfmOptions::~TfmOptions() {
    if (fmOptions == this) fmOptions = nullptr;
}

// Creates the controls with their defaults first and connects most handlers at the end, so the
// defaults do not count as changes. Visibility depends on the edition, the language and the
// measuring system.
void TfmOptions::BuildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_General"));
    auto* lay = new QVBoxLayout(page);
    AutoRotate = AddCheck(page, "AutoRotate", tr("Acquisition dynamique redressée"));
    AutoCenter = AddCheck(page, "AutoCenter", tr("Acquisition recentrée automatiquement"));
    CalibratePiedDyn = AddCheck(page, "CalibratePiedDyn", tr("Dynamique calibrée par pied"));
    Cpei = AddCheck(page, "Cpei", tr("Afficher le CPEI"));
    FootType = AddCheck(page, "FootType", tr("Afficher le type de pied"));
    DynGlo = AddCheck(page, "DynGlo", tr("Image globale"));
    TextIso = AddCheck(page, "TextIso", tr("Afficher les chiffres"));
    BordIso = AddCheck(page, "BordIso", tr("Afficher les contours"));
    Preview = AddCheck(page, "Preview", tr("Avoir l'aperçu d'impression"));
    PrintDate = AddCheck(page, "PrintDate", tr("Afficher la date de l'impression"));
    PrintHalvik = AddCheck(page, "PrintHalvik", tr("Rapport automatique V2.0"));
    // When hidden, the box is also unchecked by ReadOptionsIni whatever the file says, so the
    // automatic report cannot stay on unseen.
    PrintHalvik->setVisible((codeDistrib == 35 || codeDistrib == 70) && CurLg == 4);
    {
        // The averaging time edit sits beside its check box, which names it.
        auto* row = new QWidget(page);
        // The row has no layout yet, so neither control is placed by the helpers; both are added
        // to rowLay below.
        StatMoy = AddCheck(row, "StatMoy", tr("Temps de moy. statique (s)"));
        StatTemps = AddEdit(row, "StatTemps", QString(), QStringLiteral("5"), true);
        StatTemps->setAccessibleName(StatMoy->text());
        StatTemps->setMaximumWidth(60);
        auto* rowLay = new QHBoxLayout(row);
        rowLay->setContentsMargins(0, 0, 0, 0);
        rowLay->addWidget(StatMoy);
        rowLay->addWidget(StatTemps);
        rowLay->addStretch(1);
        lay->addWidget(row);
    }
    Beep = AddCheck(page, "Beep", tr("Acquisition avec beep sonore"));
    Beep->hide();
    Sample = AddCheck(page, "Sample", tr("Légende des couleurs"));
    DarkTheme = AddCheck(page, "DarkTheme", tr("Thème sombre"));
    // Set before its handler is connected, so showing the current theme does not store it or ask
    // for a restart.
    DarkTheme->setChecked(ThemeDark);
    DarkTheme->setVisible(codeDistrib != 65);
    IdxSym = AddCheck(page, "IdxSym", tr("Analyse 2 zones avec index de symétrie"));
    Link = AddCheck(page, "Link", tr("Activer le couplage avec un logiciel externe"));
    Link->setChecked(AddOn);

    Expert = new QPushButton(tr("Mode Expert"), page);
    Expert->setObjectName(QStringLiteral("Expert"));
    Expert->setCheckable(true);
    Expert->setChecked(true);
    lay->addWidget(Expert);

    auto* res = new QGroupBox(tr("Résolution des images de pression"), page);
    res->setObjectName(QStringLiteral("gbResolution"));
    auto* resLay = new QHBoxLayout(res);
    resolutionGroup = new QButtonGroup(this);
    // The tag serves as the button's id in the group. It is the drawing mode that is stored (0, 4
    // or 8), so ReadOptionsIni can find the button again from the stored number.
    auto addRes = [&](QRadioButton*& rb, const char* name, const QString& caption, int tag) {
        rb = new QRadioButton(caption, res);
        rb->setObjectName(QString::fromLatin1(name));
        resLay->addWidget(rb);
        resolutionGroup->addButton(rb, tag);
        // A change of choice toggles two buttons, one off and one on. Acting on the one switched
        // on runs ResolutionClicked once.
        connect(rb, &QRadioButton::toggled, this, [this, tag](bool on) {
            if (on) ResolutionClicked(tag);
        });
    };
    addRes(Normal, "Normal", tr("Faible"), 0);
    addRes(Quad, "Quad", tr("Moyenne", "résolution"), 4);
    addRes(Oct, "Oct", tr("Elevée"), 8);
    {
        // This handler is already connected, unlike those at the end. Without the blocker the
        // default would run ResolutionClicked(0) and overwrite prefs::DrawMode and DrawRes.
        const QSignalBlocker block(Normal);
        Normal->setChecked(true);
    }
    lay->addWidget(res);

    PercentRisk = new QComboBox(page);
    PercentRisk->setObjectName(QStringLiteral("PercentRisk"));
    // The user may type a threshold other than the tens offered, which is why the handler checks
    // for a whole number.
    PercentRisk->setEditable(true);
    for (int v = 10; v <= 90; v += 10)
        PercentRisk->addItem(QString::number(v));
    PercentRisk->setCurrentText(QStringLiteral("80"));
    AddCaptionedRow(page, tr("Seuil de la carte des risques (%)"), PercentRisk);
    Phase1 = AddEdit(page, "Phase1", tr("Phase taligrade"), QStringLiteral("20"), true);
    Phase2 = AddEdit(page, "Phase2", tr("Phase plantigrade"), QStringLiteral("60"), true);
    Phase3 = AddEdit(page, "Phase3", tr("Phase digitigrade"), QStringLiteral("20"), true);
    cbCompress = new QComboBox(page);
    cbCompress->setObjectName(QStringLiteral("cbCompress"));
    cbCompress->addItems(
        {tr("Pas de compression"), tr("Compression automatique"), tr("Sélection de la compression")});
    cbCompress->setCurrentIndex(1);
    AddCaptionedRow(page, tr("Compression des vidéos"), cbCompress);
    lUnitPressure = new QLabel(tr("Unité de pression"), page);
    lay->addWidget(lUnitPressure);
    UnitPressure = new QComboBox(page);
    UnitPressure->setObjectName(QStringLiteral("UnitPressure"));
    lUnitPressure->setBuddy(UnitPressure);
    UnitPressure->addItems({QStringLiteral("g/cm²"), QStringLiteral("KPa"), QStringLiteral("N/cm²")});
    lay->addWidget(UnitPressure);

    P_Scan = new QWidget(page);
    P_Scan->setObjectName(QStringLiteral("P_Scan"));
    auto* scanLay = new QHBoxLayout(P_Scan);
    auto* scanLabel = new QLabel(tr("Source scan"), P_Scan);
    scanLay->addWidget(scanLabel);
    ListSourcesScan = new QComboBox(P_Scan);
    ListSourcesScan->setObjectName(QStringLiteral("ListSourcesScan"));
    scanLabel->setBuddy(ListSourcesScan);
    scanLay->addWidget(ListSourcesScan);
    B_Scan = new QPushButton(QStringLiteral("..."), P_Scan);
    B_Scan->setObjectName(QStringLiteral("B_Scan"));
    B_Scan->setToolTip(tr("Paramètres de capture"));
    B_Scan->setAccessibleName(B_Scan->toolTip());
    scanLay->addWidget(B_Scan);
    lay->addWidget(P_Scan);
    PC_Page->addTab(page, tr("Générales"));

    // Writers.
    const std::pair<QCheckBox*, TSetting<bool>*> general[] = {{AutoRotate, &prefs::AutoRotate},
                                                              {AutoCenter, &prefs::AutoCenter},
                                                              {CalibratePiedDyn, &prefs::CalibratePiedDyn},
                                                              {Cpei, &prefs::Cpei},
                                                              {FootType, &prefs::FootType},
                                                              {DynGlo, &prefs::DynGlo},
                                                              {TextIso, &prefs::TextIso},
                                                              {BordIso, &prefs::BordIso},
                                                              {Preview, &prefs::Preview},
                                                              {PrintDate, &prefs::PrintDate},
                                                              {Beep, &prefs::Beep},
                                                              {Sample, &prefs::Sample}};
    // The third value tells ReadOptionsIni whether to read the box in its common loop.
    // CheckBoxChanged and EntriesFromControls use the list without regard to it, so a box must be
    // in checkKeys_ to have its entry updated.
    for (const auto& [box, entry] : general)
        checkKeys_.push_back({box, entry, true});
    // Read on their own rules.
    for (const auto& [box, entry] :
         {std::pair{PrintHalvik, &prefs::PrintHalvik}, std::pair{StatMoy, &prefs::StatMoy}})
        checkKeys_.push_back({box, entry, false});
    for (auto* box : {AutoRotate, AutoCenter, CalibratePiedDyn, Cpei, FootType, DynGlo, TextIso, BordIso,
                      Preview, PrintDate, PrintHalvik, StatMoy, Beep, Sample})
        connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxChanged(box); });
    connect(StatTemps, &QLineEdit::textChanged, this, [this] { EditChanged(StatTemps); });
    for (auto* e : {Phase1, Phase2, Phase3})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditChanged(e); });
    // Leaving one of the first two phases recomputes the third. editingFinished is used because a
    // half-typed number would give a wrong remainder at every key.
    for (auto* e : {Phase1, Phase2})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { PhaseLeft(e); });
    connect(Expert, &QPushButton::clicked, this, [this] { ExpertClick(); });
    connect(PercentRisk, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        int v = 0;
        // Text that is not a whole number changes nothing, so the entry and PercentFocus keep the
        // last usable threshold.
        if (!isInteger(text, v)) return;
        // PercentFocus counts in tens: 80 gives 8, and 85 also gives 8 because the division drops
        // the rest.
        PercentFocus = std::uint8_t(v / 10);
        prefs::PercentRisk = text;
        if (!CanWriteOptions()) return;
        SettingsRegistry().Write(prefs::PercentRisk);
        if (OptionsHooks.DrawDynamicView) OptionsHooks.DrawDynamicView();
    });
    connect(cbCompress, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Maps the list position to the stored mode: 0 to 0, 1 to 4 and 2 to 3. ReadOptionsIni
        // does the reverse, so a new choice has to be added in both places. The index is -1 when
        // nothing is selected, hence the test below.
        static constexpr int modes[] = {0, 4, 3};
        if (index < 0 || index > 2) return;
        CompressMode = modes[index];
        prefs::CompressAvi = CompressMode;
        if (OptionsHooks.SetAviCompressMode) OptionsHooks.SetAviCompressMode(CompressMode);
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::CompressAvi);
    });
    // Main settings file: written while the dialog shows, then the restart message; the run
    // keeps its value until the next start.
    for (const auto& [box, entry] : {std::pair{DarkTheme, &ThemeDark}, std::pair{IdxSym, &prefs::IdxSym}}) {
        // The init-capture copies the pointer out of the loop's binding, which is gone by the time
        // the box is toggled.
        connect(box, &QCheckBox::toggled, this, [this, entry = entry](bool on) {
            // The order of the tests matters: Store() runs only for a change made while the dialog
            // shows, and the message follows only when Store() returns true.
            if (loading_ || !isVisible() || !entry->Store(on)) return;
            Message(kMsgRestart);
        });
    }
    connect(Link, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || !isVisible()) return;
        // The restart message appears once per opening of the dialog, since FormCloseDone clears
        // the flag. The value is stored at every toggle.
        if (!blnMsgChangeLink) {
            blnMsgChangeLink = true;
            Message(kMsgRestart);
        }
        AddOn.Store(on);
    });
    connect(UnitPressure, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_) return;
        // Stored even while the dialog is hidden, once loading is over; only the message needs it
        // on screen.
        PressureUnit.Store(std::uint8_t(index));
        if (!blnMsgChangeUnitPressure && isVisible()) {
            blnMsgChangeUnitPressure = true;
            Message(kMsgRestart);
        }
    });
}

// The current user is spread over three controls: the hidden edUser holds the key, eUserName shows
// the name and dblUser is the list that opens on request. Handlers are connected last, after the
// defaults are set.
void TfmOptions::BuildDatabasePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Base"));
    auto* lay = new QFormLayout(page);
    SaveDir = AddEdit(page, "SaveDir", tr("Répertoire de sauvegarde"), ExePath + "data.sav", false);
    B_SaveDir = new QPushButton(QStringLiteral("..."), page);
    B_SaveDir->setObjectName(QStringLiteral("B_SaveDir"));
    B_SaveDir->setAccessibleName(tr("Choisir le répertoire de sauvegarde"));
    lay->addRow(QString(), B_SaveDir);
    SaveFreq = new QSpinBox(page);
    SaveFreq->setObjectName(QStringLiteral("SaveFreq"));
    SaveFreq->setRange(1, 10);
    SaveFreq->setValue(1);
    lay->addRow(tr("Fréquence"), SaveFreq);
    cbUserFilter = new QCheckBox(tr("Filtrer les données par utilisateur"), page);
    cbUserFilter->setObjectName(QStringLiteral("cbUserFilter"));
    lay->addRow(cbUserFilter);
    // Hidden but in use: it holds the user's key as text, and a change of it runs UserChanged,
    // which filters the patients and stores the key.
    edUser = new QLineEdit(QStringLiteral("1"), page);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->hide();
    eUserName = new QLineEdit(page);
    eUserName->setObjectName(QStringLiteral("eUserName"));
    eUserName->setReadOnly(true);
    eUserName->setAccessibleName(tr("Utilisateur"));
    B_User = new QPushButton(QStringLiteral("..."), page);
    B_User->setObjectName(QStringLiteral("B_User"));
    B_User->setAccessibleName(tr("Choisir l'utilisateur"));
    lay->addRow(eUserName, B_User);
    dblUser = new QListWidget(page);
    dblUser->setObjectName(QStringLiteral("dblUser"));
    dblUser->hide();
    lay->addRow(dblUser);
    lNbExa = new QLabel(page);
    lNbMes = new QLabel(page);
    lNbPat = new QLabel(page);
    lSizeDB = new QLabel(page);
    lay->addRow(tr("Examens"), lNbExa);
    lay->addRow(tr("Mesures"), lNbMes);
    lay->addRow(tr("Patients"), lNbPat);
    lay->addRow(tr("Taille"), lSizeDB);
    PC_Page->addTab(page, tr("Base de données"));

    connect(SaveDir, &QLineEdit::textChanged, this, [this] { EditChanged(SaveDir); });
    // Warns without refusing: the text was already taken over by EditChanged while it was typed.
    connect(SaveDir, &QLineEdit::editingFinished, this, [this] {
        if (!QDir(SaveDir->text()).exists()) Message(tr("Le répertoire n'existe pas."));
    });
    connect(B_SaveDir, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), ExePath);
        // An empty answer means the choice was cancelled. Otherwise setText() runs EditChanged,
        // which updates and writes the entry.
        if (!dir.isEmpty()) SaveDir->setText(dir);
    });
    connect(SaveFreq, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_) return;
        prefs::SaveFreq = v;
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::SaveFreq);
    });
    // The filter is applied during loading too, so a stored filter takes effect at the start. Only
    // the write depends on CanWriteOptions().
    connect(cbUserFilter, &QCheckBox::toggled, this, [this](bool on) {
        prefs::UserFilter = on;
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::UserFilter);
        ApplyUserFilter(on);
    });
    connect(edUser, &QLineEdit::textChanged, this, [this] { UserChanged(); });
    connect(B_User, &QPushButton::clicked, this, [this] {
        // The list is filled afresh at each click, so it follows the present user table.
        dblUser->clear();
        if (F_Data && F_Data->tUser->Active()) {
            for (int r = 0; r < F_Data->tUser->RecordCount(); ++r) {
                auto* item = new QListWidgetItem(F_Data->tUser->ValueAt(r, "NOM").toString(), dblUser);
                // The key travels with the row, because the name alone need not identify a user.
                item->setData(Qt::UserRole, F_Data->tUser->ValueAt(r, "PK_USE"));
            }
        }
        // A second click on the button closes the list again.
        dblUser->setVisible(dblUser->isHidden());
        if (dblUser->isVisible()) dblUser->setFocus();
    });
    connect(dblUser, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Choosing a name moves the user table to that row and shows the name. The key reaches
        // edUser later, when FormCloseDone reads the table's current row.
        if (F_Data) F_Data->tUser->Locate("PK_USE", item->data(Qt::UserRole));
        eUserName->setText(item->text());
        dblUser->hide();
    });
}

// Default colours of the zone analysis ($BBGGRR): red, orange, yellow, green, cyan, blue,
// magenta, for a settings file without them.
constexpr TColor kZoneDefaults[7] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00C000, 0xC0C000, 0xFF0000, 0xFF00FF};

// Creates all swatches first, then lays them out by name in groups, and at the end gives them
// starting colours. ReadOptionsIni later uses those colours as the defaults for missing keys.
void TfmOptions::BuildColourPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Couleurs"));
    auto* pageLay = new QGridLayout(page);
    for (const auto& d : SwatchDefs()) {
        auto* s = new TColorSwatch(d.name, d.tag, page);
        swatches.push_back(s);
        connect(s, &TColorSwatch::clicked, this, [this](TColorSwatch* sw) {
            // The tags 1 to 20 are the pressure scale, which can be looked at but not changed.
            if (sw->Tag >= 1 && sw->Tag <= 20) return;
            const QColor c = QColorDialog::getColor(ColorToQColor(sw->Color()), this);
            // The colour dialog returns an invalid colour when it is cancelled, and the swatch
            // then keeps its own.
            if (c.isValid()) SwatchChosen(sw, ColorFromRgb(c.rgb()));
        });
    }
    // Each swatch on a labelled row, the screen colour beside the print colour.
    auto group = [&](const QString& title, int row, int col) {
        // Row 0 of the group holds the two column headings, above the screen colours in column 1
        // and the print colours in column 2.
        auto* g = new QGroupBox(title, page);
        auto* grid = new QGridLayout(g);
        grid->setAlignment(Qt::AlignTop);
        grid->addWidget(new QLabel(tr("Écran"), g), 0, 1);
        grid->addWidget(new QLabel(tr("Impression"), g), 0, 2);
        pageLay->addWidget(g, row, col);
        return grid;
    };
    auto pair = [&](QGridLayout* grid, const QString& caption, const QString& screen, const QString& print) {
        // rowCount() is the first free row: 1 after the headings, then 2, and so on. The label is
        // returned so that a caller can hide a row's caption.
        const int r = grid->rowCount();
        auto* label = new QLabel(caption, grid->parentWidget());
        label->setObjectName(QStringLiteral("lbl") + screen);
        grid->addWidget(label, r, 0);
        grid->addWidget(Swatch(screen), r, 1);
        if (!print.isEmpty()) grid->addWidget(Swatch(print), r, 2);
        return label;
    };
    QGridLayout* image = group(tr("Images"), 0, 0);
    pair(image, tr("Fond"), "Shape0", "Si0");
    pair(image, tr("Textes"), "Shape21", "si21");
    pair(image, tr("Axes"), "Shape22", "si22");
    pair(image, tr("Contour"), "Shape23", "si23");
    pair(image, QStringLiteral("Iso 1"), "Shape24", "si24");
    pair(image, QStringLiteral("Iso 2"), "Shape25", "si25");
    pair(image, QStringLiteral("Iso 3"), "Shape26", "si26");
    pair(image, QStringLiteral("GaitLine"), "Shape31", "si31");
    pair(image, QStringLiteral("MaxLine"), "Shape32", "si32");
    // Palette entry 113 has no visible swatch.
    pair(image, tr("Ombre"), "Shape33", "si33")->hide();
    // Hidden but not left out: the pair is still read, reset and copied to its entries like the
    // other swatches, so entry 113 keeps its stored colour.
    Swatch("Shape33")->hide();
    Swatch("si33")->hide();
    pair(image, tr("Position."), "Shape36", "Si36");
    QGridLayout* curves = group(tr("Courbes"), 0, 1);
    for (int i = 1; i <= 4; ++i)
        pair(curves, tr("Série %1").arg(i), QStringLiteral("shLigne%1").arg(i),
             QStringLiteral("siLigne%1").arg(i));
    QGridLayout* tools = group(tr("Ellipses et centres de pression"), 1, 1);
    for (int i = 1; i <= 4; ++i)
        pair(tools, tr("Outil %1").arg(i), QStringLiteral("shOutil%1").arg(i),
             QStringLiteral("siOutil%1").arg(i));
    {
        auto* g = new QGroupBox(tr("Zones"), page);
        auto* grid = new QGridLayout(g);
        grid->setAlignment(Qt::AlignTop);
        for (int i = 1; i <= 7; ++i) {
            grid->addWidget(new QLabel(tr("Zone %1").arg(i), g), i - 1, 0);
            grid->addWidget(Swatch(QStringLiteral("Zone%1").arg(i)), i - 1, 1);
        }
        pageLay->addWidget(g, 1, 0);
    }
    {
        // The pressure scale, low to high; it shows the palette and cannot be edited.
        auto* g = new QGroupBox(tr("Échelle des pressions"), page);
        auto* grid = new QGridLayout(g);
        for (int i = 1; i <= 20; ++i) {
            auto* n = new QLabel(QString::number(i), g);
            n->setAlignment(Qt::AlignCenter);
            grid->addWidget(n, 0, i - 1);
            grid->addWidget(Swatch(QStringLiteral("Shape%1").arg(i)), 1, i - 1);
        }
        pageLay->addWidget(g, 2, 0, 1, 2);
    }
    // Swatches start from the palette (print colours with black and white swapped), so that
    // a file without some colour keys does not turn those colours black; the scale shows the
    // palette's pressure classes, the zones their own defaults.
    if (curPalette) {
        for (auto* s : swatches) {
            // The order of the tests matters. The scale comes first, as its names also begin with
            // "Shape". The curve and tool swatches are kept out of the "si" test because their tag
            // 200 is no palette index; they take their colour from the last digit, so shLigne3
            // gets clColorG1 + 2. With NBColors at 100, scale swatch 1 shows class 5 and swatch 20
            // class 100.
            const QString name = s->objectName();
            if (name.startsWith("Shape") && s->Tag >= 1 && s->Tag <= 20)
                s->SetColor(curPalette->Colors[s->Tag * NBColors / 20]); // the 100 classes in 20 steps
            else if (name.startsWith("Shape"))
                s->SetColor(curPalette->Colors[s->Tag]);
            else if (name.startsWith("si", Qt::CaseInsensitive) && !name.startsWith("siLigne") &&
                     !name.startsWith("siOutil"))
                s->SetColor(swapBlackWhite(curPalette->Colors[s->Tag]));
            else if (name.startsWith("shLigne") || name.startsWith("siLigne") || name.startsWith("shOutil") ||
                     name.startsWith("siOutil"))
                s->SetColor(curPalette->Colors[clColorG1 + name.right(1).toInt() - 1]);
        }
    }
    // The zones do not depend on the palette, so they get their colours even when curPalette is
    // null.
    for (int i = 1; i <= 7; ++i)
        Swatch(QStringLiteral("Zone%1").arg(i))->SetColor(kZoneDefaults[i - 1]);
    // The first row below the groups (rows 0 and 1) and the pressure scale (row 2). The row after
    // it takes the spare height and keeps the page packed at the top.
    const int n = 3;
    B_Reset = new QPushButton(tr("Ré&initialiser"), page);
    B_Reset->setObjectName(QStringLiteral("B_Reset"));
    pageLay->addWidget(B_Reset, n, 0);
    pageLay->setRowStretch(n + 1, 1);
    connect(B_Reset, &QPushButton::clicked, this, [this] {
        if (QMessageBox::question(this, windowTitle(), tr("Initialisation des couleurs par défaut ?")) ==
            QMessageBox::Yes)
            ResetColors();
    });
    PC_Page->addTab(page, tr("Couleurs"));
}

// Builds the line and histogram settings, the frequency limits, the abscissa choice and the curve
// width. P_Lignes is hidden by the constructor, but its controls are read, stored and copied to
// their entries like the visible ones.
void TfmOptions::BuildGraphPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Graphes"));
    auto* lay = new QVBoxLayout(page);
    P_Lignes = new QWidget(page);
    auto* lines = new QFormLayout(P_Lignes);
    lay->addWidget(P_Lignes);
    NoLigne = AddCheck(P_Lignes, "NoLigne", tr("Aucune ligne"));
    LigneMoy = AddCheck(P_Lignes, "LigneMoy", tr("Moyenne"));
    LigneMinMax = AddCheck(P_Lignes, "LigneMinMax", tr("Min / Max"));
    LigneEType = AddCheck(P_Lignes, "LigneEType", tr("Ecart type"));
    // Checked before the handlers are connected further down, so the default starts no write.
    NoLigne->setChecked(true);
    sens = new QComboBox(P_Lignes);
    sens->setObjectName(QStringLiteral("sens"));
    sens->addItems({tr("Sens Horizontal"), tr("Sens Vertical")});
    sens->setCurrentIndex(0);
    lines->addRow(sens);
    Histo_XMin = AddEdit(P_Lignes, "Histo_XMin", "X min", "-35", true);
    Histo_XMax = AddEdit(P_Lignes, "Histo_XMax", "X max", "35", true);
    Histo_XAuto = AddCheck(P_Lignes, "Histo_XAuto", "Auto");
    Histo_YMin = AddEdit(P_Lignes, "Histo_YMin", "Y min", "-75", true);
    Histo_YMax = AddEdit(P_Lignes, "Histo_YMax", "Y max", "15", true);
    Histo_YAuto = AddCheck(P_Lignes, "Histo_YAuto", "Auto");
    Histo_Pas = AddEdit(P_Lignes, "Histo_Pas", "Pas", "5", true);

    P_Dravel = new QWidget(page);
    P_Dravel->setObjectName(QStringLiteral("P_Dravel"));
    auto* fft = new QFormLayout(P_Dravel);
    auto* fftTitle = new QLabel(QStringLiteral("FFT (Dravel)"), P_Dravel);
    QFont bold = fftTitle->font();
    bold.setBold(true);
    fftTitle->setFont(bold);
    fft->addRow(fftTitle);
    lay->addWidget(P_Dravel);
    FFT_XMin = AddEdit(P_Dravel, "FFT_XMin", "X min", "0", true);
    FFT_XMax = AddEdit(P_Dravel, "FFT_XMax", "X max", "3", true);
    FFT_XAuto = AddCheck(P_Dravel, "FFT_XAuto", "Auto");
    FFT_YMin = AddEdit(P_Dravel, "FFT_YMin", "Y min", "0", true);
    FFT_YMax = AddEdit(P_Dravel, "FFT_YMax", "Y max", "3", true);
    FFT_YAuto = AddCheck(P_Dravel, "FFT_YAuto", "Auto");
    borne1 = AddEdit(P_Dravel, "borne1", "1", "1", true);
    borne2 = AddEdit(P_Dravel, "borne2", "2", "1", true);
    borne3 = AddEdit(P_Dravel, "borne3", "3", "1", true);
    borne4 = AddEdit(P_Dravel, "borne4", "4", "1", true);

    auto* abscissa = new QGroupBox(tr("Abscisse des courbes"), page);
    abscissa->setObjectName(QStringLiteral("gbAbscisse"));
    auto* abscissaLay = new QHBoxLayout(abscissa);
    rbImg = new QRadioButton(tr("Images"), abscissa);
    rbImg->setObjectName(QStringLiteral("rbImg"));
    rbTps = new QRadioButton(tr("Temps"), abscissa);
    rbTps->setObjectName(QStringLiteral("rbTps"));
    rbImg->setChecked(true);
    abscissaLay->addWidget(rbImg);
    abscissaLay->addWidget(rbTps);
    abscissaLay->addStretch();
    lay->addWidget(abscissa);
    auto* penBox = new QGroupBox(tr("Epaisseur des courbes"), page);
    penBox->setObjectName(QStringLiteral("gbPenWidth"));
    auto* penLay = new QHBoxLayout(penBox);
    B_PenDown = new QPushButton(QStringLiteral("-"), penBox);
    B_PenDown->setObjectName(QStringLiteral("B_PenDown"));
    B_PenDown->setToolTip(tr("Diminuer l'épaisseur"));
    B_PenDown->setAccessibleName(B_PenDown->toolTip());
    lPenWidth = new QLabel(QString::number(PenWidth), penBox);
    lPenWidth->setObjectName(QStringLiteral("lPenWidth"));
    lPenWidth->setAlignment(Qt::AlignCenter);
    lPenWidth->setMinimumWidth(30);
    B_PenUp = new QPushButton(QStringLiteral("+"), penBox);
    B_PenUp->setObjectName(QStringLiteral("B_PenUp"));
    B_PenUp->setToolTip(tr("Augmenter l'épaisseur"));
    B_PenUp->setAccessibleName(B_PenUp->toolTip());
    for (QWidget* w :
         {static_cast<QWidget*>(B_PenDown), static_cast<QWidget*>(lPenWidth), static_cast<QWidget*>(B_PenUp)})
        penLay->addWidget(w);
    penLay->addStretch();
    lay->addWidget(penBox);
    lay->addStretch();
    PC_Page->addTab(page, tr("Graphes"));

    // One connection is enough for the two buttons: they exclude each other, so choosing rbImg
    // switches rbTps off and runs this too.
    connect(rbTps, &QRadioButton::toggled, this, [this](bool on) {
        prefs::AbsTps = on;
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::AbsTps);
    });
    auto pen = [this](int delta) {
        // Keeps the width between 1 and 10, so a click at either end changes nothing. The run
        // value, the entry and the label are then set together.
        PenWidth = std::clamp(PenWidth + delta, 1, 10);
        prefs::PenWidth = PenWidth;
        lPenWidth->setText(QString::number(PenWidth));
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::PenWidth);
    };
    // The lambda is captured by copy, because the local variable is gone when the button is
    // clicked.
    connect(B_PenDown, &QPushButton::clicked, this, [pen] { pen(-1); });
    connect(B_PenUp, &QPushButton::clicked, this, [pen] { pen(+1); });
    const std::pair<QCheckBox*, TSetting<bool>*> lineKeys[] = {{NoLigne, &prefs::Noligne},
                                                               {LigneMoy, &prefs::ligneMoy},
                                                               {LigneMinMax, &prefs::ligneMinMax},
                                                               {LigneEType, &prefs::ligneEType}};
    for (const auto& [box, entry] : lineKeys) {
        checkKeys_.push_back({box, entry, true});
        // Makes "no line" and the three line kinds exclude each other: checking NoLigne clears the
        // others, and checking one of them clears NoLigne. Unchecking a box changes no other, so
        // all four may be off.
        connect(box, &QCheckBox::toggled, this, [this, box = box](bool on) {
            CheckBoxChanged(box);
            // The setChecked() calls below run this handler again for the other boxes.
            // CheckBoxChanged comes before this test, so their new state is still stored, while
            // modifLigne stops a second round of exclusion.
            if (modifLigne || !on) return;
            modifLigne = true;
            if (box == NoLigne) {
                for (auto* other : {LigneMoy, LigneMinMax, LigneEType})
                    other->setChecked(false);
            } else {
                NoLigne->setChecked(false);
            }
            modifLigne = false;
        });
    }
    connect(sens, &QComboBox::currentIndexChanged, this, [this](int i) {
        prefs::sens = i;
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::sens);
    });
    for (auto* e : {Histo_XMin, Histo_XMax, Histo_YMin, Histo_YMax, Histo_Pas, FFT_XMin, FFT_XMax, FFT_YMin,
                    FFT_YMax, borne1, borne2, borne3, borne4})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditChanged(e); });
    const std::tuple<QCheckBox*, TSetting<bool>*, QLineEdit*, QLineEdit*> autos[] = {
        {FFT_XAuto, &prefs::FFT_XAuto, FFT_XMin, FFT_XMax},
        {FFT_YAuto, &prefs::FFT_YAuto, FFT_YMin, FFT_YMax},
        {Histo_XAuto, &prefs::Histo_XAuto, Histo_XMin, Histo_XMax},
        {Histo_YAuto, &prefs::Histo_YAuto, Histo_YMin, Histo_YMax}};
    // Each Auto box governs a pair of limit fields, which are disabled while it is checked.
    for (const auto& [box, entry, lo, hi] : autos) {
        checkKeys_.push_back({box, entry, true});
        connect(box, &QCheckBox::toggled, this, [this, box = box, lo = lo, hi = hi](bool on) {
            CheckBoxChanged(box);
            lo->setEnabled(!on);
            hi->setEnabled(!on);
            // The step belongs to both histogram axes, so it is disabled only when both are
            // automatic.
            Histo_Pas->setEnabled(!(Histo_XAuto->isChecked() && Histo_YAuto->isChecked()));
        });
    }
}

// --- Reading ---------------------------------------------------------------------------------

void TfmOptions::ReadOptionsIni() {
    // Reads the file into the entries and from there into the controls and run values. Changing a
    // control may run its handler, but loading_ is still set and so nothing is written. Colours
    // come first, as ApplyThemeFit later judges the palette's background.
    const TIniFile ini(OptionsFileName());
    // Colours: swatches, then the palette from the screen swatches.
    // A missing key keeps the swatch's colour from the palette (see BuildColourPage).
    for (auto* s : swatches)
        if (TSetting<std::int32_t>* colour = prefs::Colour(s->objectName());
            colour && (s->Tag < 1 || s->Tag > 20)) {
            // The swatch's present colour is passed as the default. The pressure scale is skipped
            // by the test above, since it only mirrors the palette.
            colour->ReadFrom(ini, std::int32_t(s->Color()));
            s->SetColor(TColor(colour->Get()));
        }
    // Done after the loop, when the swatches have their final colours.
    if (curPalette)
        for (const auto& [name, entry] : ScreenPaletteSwatches())
            curPalette->Colors[entry] = Swatch(name)->Color();

    for (const auto& c : checkKeys_) {
        // PrintHalvik and StatMoy are skipped here and read below, the first only when it is on
        // offer and the second with a default that depends on the edition.
        if (!c.read) continue;
        c.entry->ReadFrom(ini);
        c.box->setChecked(*c.entry);
    }
    if (PrintHalvik->isVisibleTo(this) || !PrintHalvik->isHidden()) {
        prefs::PrintHalvik.ReadFrom(ini);
        PrintHalvik->setChecked(prefs::PrintHalvik);
    } else {
        PrintHalvik->setChecked(false);
    }
    prefs::StatMoy.ReadFrom(ini, codeDistrib == 40 || codeDistrib == 70);
    StatMoy->setChecked(prefs::StatMoy);
    prefs::StatTemps.ReadFrom(ini);
    StatTemps->setText(prefs::StatTemps);
    prefs::Normes85.ReadFrom(ini);
    Normes85->setChecked(prefs::Normes85);
    ReadCommunicationOptions();

    prefs::DrawMode.ReadFrom(ini);
    DrawRes = prefs::DrawMode;
    if (QAbstractButton* b = resolutionGroup->button(prefs::DrawMode)) {
        b->setChecked(true);
    } else {
        // A stored mode without a button, 2 for example, must show no choice. An exclusive group
        // does not let its checked button be unchecked, so exclusivity is lifted for the loop.
        // DrawRes keeps the stored mode.
        resolutionGroup->setExclusive(false);
        for (auto* rb : resolutionGroup->buttons())
            rb->setChecked(false);
        resolutionGroup->setExclusive(true);
    }
    prefs::PercentRisk.ReadFrom(ini);
    PercentRisk->setCurrentText(prefs::PercentRisk);
    int pr = 0;
    if (isInteger(PercentRisk->currentText(), pr)) PercentFocus = std::uint8_t(pr / 10);
    // Starts from the values in force, so a phase whose text is not a whole number keeps its old
    // value while the others change. The array is replaced once, after the loop.
    std::array<std::int32_t, 3> phases = PhaseMarche;
    const std::pair<QLineEdit*, TSetting<QString>*> phaseKeys[] = {
        {Phase1, &prefs::Phase1}, {Phase2, &prefs::Phase2}, {Phase3, &prefs::Phase3}};
    for (int i = 0; i < 3; ++i) {
        const auto& [edit, entry] = phaseKeys[i];
        entry->ReadFrom(ini);
        edit->setText(*entry);
        int v = 0;
        if (isInteger(edit->text(), v)) phases[i] = v;
    }
    PhaseMarche = phases;
    // Copies the boxes to the switches of the run. CheckBoxChanged repeats these four lines for
    // later changes, so a new switch has to be added in both places.
    swTexteIso = TextIso->isChecked();
    swBordsIso = BordIso->isChecked();
    swGlob = DynGlo->isChecked();
    Referto_Enabled = PrintHalvik->isChecked();
    modeExpert.ReadFrom(ini);
    // Comes after the read, so this board type never starts in expert mode whatever was stored;
    // its button is hidden as well.
    if (plateMinor_ == 89) modeExpert = false;
    Expert->setChecked(modeExpert);
    if (plateMinor_ == 89) Expert->hide();
    typeEasy.ReadFrom(ini);
    Expert->setText(tr("Mode Expert"));
    prefs::CompressAvi.ReadFrom(ini);
    CompressMode = prefs::CompressAvi;
    {
        const QSignalBlocker block(cbCompress);
        // Shows mode 0 as the first choice, 3 as the third and all others as automatic. The signal
        // is blocked because the handler would replace a mode such as 5 by 4, while CompressMode
        // should stay as read.
        cbCompress->setCurrentIndex(CompressMode == 0 ? 0 : CompressMode == 3 ? 2 : 1);
    }
    Link->setChecked(AddOn);

    prefs::SaveActive.ReadFrom(ini);
    prefs::SaveIndex.ReadFrom(ini);
    prefs::SaveFreq.ReadFrom(ini);
    SaveFreq->setValue(prefs::SaveFreq);
    prefs::SaveDir.ReadFrom(ini, ExePath + "data.sav");
    SaveDir->setText(prefs::SaveDir);
    // A backup is due when backups are active and the counter has reached the chosen frequency:
    // with SaveFreq 3, a SaveIndex of 2 is not yet due and 3 is.
    SauvegardeDB = prefs::SaveActive && prefs::SaveIndex >= prefs::SaveFreq;
    prefs::LastUser.ReadFrom(ini);
    int userKey = 0;
    // A user key that is not a whole number falls back to "1", so the conversion for Locate()
    // below has a number to work on.
    if (!isInteger(prefs::LastUser, userKey)) prefs::LastUser = QStringLiteral("1");
    edUser->setText(prefs::LastUser);
    if (F_Data && F_Data->tUser->Active()) F_Data->tUser->Locate("PK_USE", prefs::LastUser->toInt());
    prefs::UserFilter.ReadFrom(ini);
    // Must follow edUser: checking the box runs ApplyUserFilter, which filters by the key in that
    // field.
    cbUserFilter->setChecked(prefs::UserFilter);

    prefs::sens.ReadFrom(ini);
    sens->setCurrentIndex(prefs::sens);
    for (const auto& [edit, entry] : GraphEdits()) {
        entry->ReadFrom(ini);
        edit->setText(*entry);
    }
    prefs::PenWidth.ReadFrom(ini);
    PenWidth = prefs::PenWidth;
    lPenWidth->setText(QString::number(PenWidth));
    prefs::AbsTps.ReadFrom(ini);
    (prefs::AbsTps ? rbTps : rbImg)->setChecked(true);

    // The missing folder is reported only when a backup is due in this run.
    if (SauvegardeDB && !QDir(SaveDir->text()).exists())
        Message(tr("Le répertoire de sauvegarde n'existe pas"));
}

// Swaps the colours only when the background plainly contradicts the theme: white in the dark
// theme or black in the light one. A background of another colour is taken as chosen and stays.
// The grey scale setting follows the theme in both cases.
void TfmOptions::ApplyThemeFit() {
    if (!curPalette) return;
    const TColor back = curPalette->Colors[clColorBack];
    if ((ThemeDark && back == clWhiteColor) || (!ThemeDark && back == clBlackColor)) InvertColorTheme();
    curPalette->SetGrayScale(!ThemeDark);
}

// Gives the listed screen swatches their print colours and carries them into the palette. The
// print swatches stay as they are, so with a white screen background and a black print one both
// end up black.
void TfmOptions::InvertColorTheme() {
    const std::pair<const char*, const char*> pairs[] = {{"Shape0", "Si0"},
                                                         {"Shape21", "si21"},
                                                         {"Shape22", "si22"},
                                                         {"Shape23", "si23"},
                                                         {"Shape31", "si31"}};
    for (const auto& [screen, print] : pairs) {
        TColorSwatch* s = Swatch(screen);
        s->SetColor(Swatch(print)->Color());
        if (curPalette) curPalette->Colors[s->Tag] = s->Color();
    }
    // The first curve has a rule of its own: 128 (dark red in $BBGGRR order) becomes 65535
    // (yellow) in the dark theme, and the reverse in the light one. Another colour is left alone.
    TColorSwatch* l1 = Swatch("shLigne1");
    if (ThemeDark && l1->Color() == 128)
        l1->SetColor(65535);
    else if (!ThemeDark && l1->Color() == 65535)
        l1->SetColor(128);
    // Brings the entries in line with the swatches; nothing is written to the file.
    ColoursToEntries();
}

// Copies the controls' state into the entries without writing. A control connected to a new entry
// has to be covered here, or its entry keeps its own default when the file is missing.
void TfmOptions::EntriesFromControls() {
    for (const auto& c : checkKeys_)
        *c.entry = c.box->isChecked();
    for (const auto& [edit, entry] :
         std::initializer_list<std::pair<QLineEdit*, TSetting<QString>*>>{{StatTemps, &prefs::StatTemps},
                                                                          {Phase1, &prefs::Phase1},
                                                                          {Phase2, &prefs::Phase2},
                                                                          {Phase3, &prefs::Phase3},
                                                                          {SaveDir, &prefs::SaveDir},
                                                                          {edUser, &prefs::LastUser}})
        *entry = edit->text();
    for (const auto& [edit, entry] : GraphEdits())
        *entry = edit->text();
    prefs::UserFilter = cbUserFilter->isChecked();
    prefs::AbsTps = rbTps->isChecked();
    prefs::PenWidth = PenWidth;
    prefs::sens = sens->currentIndex();
    prefs::SaveFreq = SaveFreq->value();
    prefs::PercentRisk = PercentRisk->currentText();
    prefs::CompressAvi = CompressMode;
    // The id is -1 when no button is checked; the entry then keeps the stored mode that had no
    // button.
    if (resolutionGroup->checkedId() >= 0) prefs::DrawMode = std::uint8_t(resolutionGroup->checkedId());
    // The entry changes only if the choice at index 1 and the stored value disagree. A stored 2
    // shown at index 0 therefore stays 2 instead of becoming 0.
    if ((rbInterface->currentIndex() == 1) != (prefs::Interface == 1))
        prefs::Interface = rbInterface->currentIndex();
    ColoursToEntries();
}

// Swatches without an entry are passed over, since prefs::Colour() may return null.
void TfmOptions::ColoursToEntries() {
    for (const TColorSwatch* s : swatches)
        if (TSetting<std::int32_t>* colour = prefs::Colour(s->objectName()))
            *colour = std::int32_t(s->Color());
}

// --- Writers ---------------------------------------------------------------------------------

void TfmOptions::CheckBoxChanged(QCheckBox* box) {
    // Finds the box's entry in checkKeys_, updates it and writes it when allowed. A box missing
    // from the list skips that part but still refreshes the switches below.
    TSetting<bool>* entry = nullptr;
    for (const auto& c : checkKeys_)
        if (c.box == box) entry = c.entry;
    if (entry) {
        *entry = box->isChecked();
        if (CanWriteOptions()) SettingsRegistry().Write(*entry);
    }
    // The entry above is updated during loading too, but the run's switches and the hooks wait:
    // ReadOptionsIni sets the switches itself.
    if (loading_) return;
    swTexteIso = TextIso->isChecked();
    swBordsIso = BordIso->isChecked();
    swGlob = DynGlo->isChecked();
    Referto_Enabled = PrintHalvik->isChecked();
    // The hooks run after the entry has changed, so a receiver that reads the entry finds the new
    // value.
    if (box == FootType && OptionsHooks.FootTypeChanged) OptionsHooks.FootTypeChanged(box->isChecked());
    if (box == Cpei && OptionsHooks.CpeiChanged) OptionsHooks.CpeiChanged(box->isChecked());
}

// Runs at every change of text. The averaging time is first brought into the range 1 to 10; the
// other fields go straight to their entry.
void TfmOptions::EditChanged(QLineEdit* edit) {
    if (loading_) return;
    if (edit == StatTemps) {
        int v = 0;
        // Unfinished text such as an empty field stays in the control and the entry, but does not
        // reach the file.
        if (!isInteger(StatTemps->text(), v)) {
            prefs::StatTemps = StatTemps->text(); // what the acquisition reads, not written
            return;
        }
        // 15 and -3 both become "10" and 0 becomes "1". A value from 1 to 10 gives an empty
        // string, which means no correction.
        const QString fixed = (v > 10 || v < 0) ? QStringLiteral("10")
                              : v == 0          ? QStringLiteral("1")
                                                : QString();
        if (!fixed.isEmpty() && fixed != StatTemps->text()) {
            StatTemps->setText(fixed); // writes through the nested change
            // The corrected text has already been stored by the nested call. Going on is not
            // needed, since that call did the whole work.
            return;
        }
    }
    TSetting<QString>* entry = EditEntry(edit);
    if (!entry) return;
    *entry = edit->text();
    // An emptied field clears the entry but is not written, so the file keeps the last text that
    // was not empty.
    if (edit->text().isEmpty() || !CanWriteOptions()) return;
    SettingsRegistry().Write(*entry);
}

// Finds the entry behind a field, or returns null for one that is handled elsewhere, such as
// edUser, which goes through UserChanged.
TSetting<QString>* TfmOptions::EditEntry(QLineEdit* edit) const {
    const std::pair<QLineEdit*, TSetting<QString>*> edits[] = {{StatTemps, &prefs::StatTemps},
                                                               {Phase1, &prefs::Phase1},
                                                               {Phase2, &prefs::Phase2},
                                                               {Phase3, &prefs::Phase3},
                                                               {SaveDir, &prefs::SaveDir}};
    for (const auto& [e, entry] : edits)
        if (e == edit) return entry;
    for (const auto& [e, entry] : GraphEdits())
        if (e == edit) return entry;
    return nullptr;
}

// The one list of the graph fields, used for reading, for filling the entries and for lookup.
// Adding a pair here covers all three; the textChanged connection in BuildGraphPage is separate.
std::vector<std::pair<QLineEdit*, TSetting<QString>*>> TfmOptions::GraphEdits() const {
    return {
        {Histo_XMin, &prefs::Histo_XMin}, {Histo_XMax, &prefs::Histo_XMax}, {Histo_YMin, &prefs::Histo_YMin},
        {Histo_YMax, &prefs::Histo_YMax}, {Histo_Pas, &prefs::Histo_Pas},   {FFT_XMin, &prefs::FFT_XMin},
        {FFT_XMax, &prefs::FFT_XMax},     {FFT_YMin, &prefs::FFT_YMin},     {FFT_YMax, &prefs::FFT_YMax},
        {borne1, &prefs::borne1},         {borne2, &prefs::borne2},         {borne3, &prefs::borne3},
        {borne4, &prefs::borne4}};
}

// The third phase is what the first two leave of 100: 20 and 60 give 20. When nothing is left, as
// with 70 and 40 or 50 and 50, or when a text is not a whole number, the field is cleared. The
// change of Phase3 then goes through EditChanged like a typed one.
void TfmOptions::PhaseLeft(QLineEdit*) {
    int p1 = 0, p2 = 0;
    if (isInteger(Phase1->text(), p1) && isInteger(Phase2->text(), p2) && 100 - p1 - p2 > 0)
        Phase3->setText(QString::number(100 - p1 - p2));
    else
        Phase3->clear();
}

// Sets the entry and the run's drawing switches from the button's tag: 0 turns swCarre and
// swDimMax off, 4 turns both on, and 8 leaves only swDimMax on. These follow during loading too,
// but the file is written only for a choice made on screen.
void TfmOptions::ResolutionClicked(int tag) {
    prefs::DrawMode = std::uint8_t(tag);
    DrawRes = std::uint8_t(tag);
    swCarre = tag == 4;
    swDimMax = tag != 0;
    if (!isVisible() || loading_) return;
    SettingsRegistry().Write(prefs::DrawMode);
}

// Connected to clicked and not to toggled, so the setChecked() in ReadOptionsIni neither changes
// the layout nor writes.
void TfmOptions::ExpertClick() {
    modeExpert = Expert->isChecked();
    if (OptionsWiring.ApplyExpertLayout) OptionsWiring.ApplyExpertLayout(modeExpert);
    SettingsRegistry().Write(modeExpert);
}

// Limits the patients to those of the user in edUser, or lifts the limit, and refreshes. Does
// nothing while the patient table is closed.
void TfmOptions::ApplyUserFilter(bool filtered) {
    if (!F_Data || !F_Data->tPat->Active()) return;
    // The examination's key is noted before and after, because changing the patients can move the
    // current examination. An inactive table gives an empty value on both sides, which counts as
    // no change.
    const QVariant exa = F_Data->tExa->Active() ? F_Data->tExa->KeyValue() : QVariant();
    if (filtered)
        F_Data->tPat->SetFilter("FK_USE", edUser->text().toInt());
    else
        F_Data->tPat->ClearFilter();
    F_Data->tPat->Refresh();
    const QVariant after = F_Data->tExa->Active() ? F_Data->tExa->KeyValue() : QVariant();
    // The measurement is loaded again only if the examination really changed, and not during
    // loading.
    if (exa != after && !loading_ && OptionsWiring.ReloadMeasurement) OptionsWiring.ReloadMeasurement();
}

// An empty key is ignored. The filter is applied before the loading test, so it follows the key
// during the start as well. The write does not ask CanWriteOptions(), so a user change made while
// the dialog is hidden is kept too.
void TfmOptions::UserChanged() {
    if (edUser->text().isEmpty()) return;
    if (cbUserFilter->isChecked()) ApplyUserFilter(true);
    if (loading_) return;
    prefs::LastUser = edUser->text();
    SettingsRegistry().Write(prefs::LastUser);
}

void TfmOptions::SwatchChosen(TColorSwatch* swatch, TColor c) {
    if (swatch->Tag >= 1 && swatch->Tag <= 20) return;
    swatch->SetColor(c);
    if (swatch->Tag < 200) {
        if (curPalette) curPalette->Colors[swatch->Tag] = c;
        // The hook numbers the iso colours from 1: clColorISO1 gives 1 and the entry two further
        // on gives 3.
        if (swatch->Tag >= clColorISO1 && swatch->Tag <= clColorISO3 && OptionsHooks.IsoPanelColor)
            OptionsHooks.IsoPanelColor(swatch->Tag - clColorISO1 + 1, c);
    }
    // A changed entry draws the screens again (their listeners); a palette colour without one
    // is drawn again here.
    bool heard = false;
    if (TSetting<std::int32_t>* colour = prefs::Colour(swatch->objectName())) {
        // Must be worked out before the assignment, when the entry still holds the old colour.
        // Afterwards the two would be equal and the analysis would be drawn twice.
        heard = colour->Get() != std::int32_t(c);
        *colour = std::int32_t(c);
        SettingsRegistry().Write(*colour);
    }
    if (!heard && OptionsHooks.RedrawAnalysis) OptionsHooks.RedrawAnalysis();
}

// Resets the palette first and then derives the swatches, entries and file from it, the print
// colours with black and white swapped. The swatches follow only when "options.ini" exists.
void TfmOptions::ResetColors() {
    if (!curPalette) return;
    curPalette->InitColors();
    bool heard = false; // a colour entry changed: the screens' listeners draw again
    if (QFileInfo::exists(OptionsFileName())) {
        auto set = [&](const QString& name, TColor c) {
            Swatch(name)->SetColor(c);
            if (TSetting<std::int32_t>* colour = prefs::Colour(name)) {
                // One changed colour is enough to set the flag for the whole reset. As in
                // SwatchChosen, the comparison has to come before the assignment.
                heard = heard || colour->Get() != std::int32_t(c);
                *colour = std::int32_t(c);
                SettingsRegistry().Write(*colour);
            }
        };
        set("Shape0", curPalette->Colors[clColorBack]);
        set("Si0", swapBlackWhite(curPalette->Colors[clColorBack]));
        for (int i = 21; i <= 33; ++i) {
            // There are no swatches 27 to 30. Swatch() would return null for them and the lambda
            // uses its result directly. The rest map to the entries 101 to 106 and 111 to 113.
            if (i >= 27 && i <= 30) continue;
            set(QStringLiteral("Shape%1").arg(i), curPalette->Colors[80 + i]);
            set(QStringLiteral("si%1").arg(i), swapBlackWhite(curPalette->Colors[80 + i]));
        }
        for (int i = 1; i <= 4; ++i) {
            set(QStringLiteral("shLigne%1").arg(i), curPalette->Colors[clColorG1 + i - 1]);
            set(QStringLiteral("siLigne%1").arg(i), curPalette->Colors[clColorG1 + i - 1]);
        }
        set("Shape36", curPalette->Colors[clVirtualPos]);
        set("Si36", curPalette->Colors[clVirtualPos]);
    }
    if (OptionsHooks.IsoPanelColor)
        for (int i = 0; i < 3; ++i)
            OptionsHooks.IsoPanelColor(i + 1, curPalette->Colors[clColorISO1 + i]);
    // Comes after the reset because it judges the fresh background, and swaps the colours again if
    // the defaults do not suit the theme.
    ApplyThemeFit();
    if (!heard && OptionsHooks.RedrawAnalysis) OptionsHooks.RedrawAnalysis();
}

// --- Showing and closing ---------------------------------------------------------------------

int TfmOptions::ShowModal(int page) {
    // Puts the user table on the row of edUser. This matters on closing too: FormCloseDone copies
    // the key of the current row back, so without it the user could change although none was
    // chosen.
    if (F_Data && F_Data->tUser->Active()) {
        F_Data->tUser->Locate("PK_USE", edUser->text().toInt());
        eUserName->setText(F_Data->tUser->AsString("NOM"));
    }
    PC_Page->setCurrentIndex(page);
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

// Picks the unit by size, with 1024 bytes to the first step and 1000 for the next ones. 500000
// bytes (488 k) give "< 1 mo", and 52428800 bytes (51200 k) give 51.2 in Mo. The translated texts
// serve as printf formats, so a translation must keep exactly one floating-point conversion.
QString TfmOptions::FormatDatabaseSize(qint64 bytes) {
    const double k = double(bytes) / 1024.0;
    if (k < 1000) return tr("< 1 mo");
    if (k < 1000000)
        return QString::asprintf(tr("%5.1f Mo").toUtf8().constData(), k / 1000)
            .replace('.', fSettings.decimalPoint());
    return QString::asprintf(tr("%5.1f Go").toUtf8().constData(), k / 1000000)
        .replace('.', fSettings.decimalPoint());
}

void TfmOptions::FillDatabaseStatistics() {
    auto count = [](const char* table) {
        // F_Data is used without a test, so the lambda may be called only inside the connection
        // check below. A failed query counts as 0.
        QSqlQuery q = F_Data->Query();
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdentifier(table)) || !q.next()) return 0;
        return q.value(0).toInt();
    };
    auto folderSize = [](const QString& folder) {
        qint64 total = 0;
        // An empty name would make QDir look at the current folder and count files that have
        // nothing to do with the database.
        if (folder.isEmpty()) return total;
        // Adds up the files directly in the folder, hidden ones included; subfolders are not
        // entered.
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            total += fi.size();
        return total;
    };
    if (F_Data && F_Data->Connected()) {
        lNbExa->setText(QString::number(count("EXAMEN")));
        lNbMes->setText(QString::number(count("MESURE")));
        lNbPat->setText(QString::number(F_Data->tPat->RecordCount()));
        lSizeDB->setText(
            FormatDatabaseSize(folderSize(F_Data->Settings().dataFolder) + folderSize(VideoPath)));
    }
    if (OptionsHooks.TwoZoneSymmetry) {
        // The old value is put back instead of false, so the method can also run while loading is
        // still going on. With loading_ set, the box's handler neither stores the value nor asks
        // for a restart.
        const bool old = loading_;
        loading_ = true; // the run's own value: not a change
        IdxSym->setChecked(OptionsHooks.TwoZoneSymmetry());
        loading_ = old;
    }
}

void TfmOptions::showEvent(QShowEvent* e) {
    // The board is asked once per dialog, at the first showing, and the flag is set before the
    // call.
    if (!wifiRead_) {
        // The board's own name and channel, with or without "options.ini": validating the
        // design caption would rename the board's access point "RACINE_SVR_".
        wifiRead_ = true;
        // isHidden() asks for the panel's own state, so the answer does not depend on which tab is
        // in front.
        if (!P_TORVO15->isHidden()) RecupParamWifi();
    }
    // Runs at each showing, so the counts and sizes are those of the moment the dialog opens.
    FillDatabaseStatistics();
    QDialog::showEvent(e);
}

void TfmOptions::closeEvent(QCloseEvent* e) {
    // While a stimulation is being edited the window refuses to close and says why, so the edit
    // has to be ended first.
    if (StimulationEditing()) {
        Message(kMsgEditMode);
        e->ignore();
        return;
    }
    // The closing work is done before the event is passed on, while the controls still hold the
    // user's input.
    FormCloseDone();
    QDialog::closeEvent(e);
}

// Takes over the chosen user, allows the restart messages again for the next opening and fixes the
// gait phases.
void TfmOptions::FormCloseDone() {
    if (F_Data && F_Data->tUser->Active() && !F_Data->tUser->IsEmpty())
        edUser->setText(F_Data->tUser->KeyValue().toString());
    blnMsgChangeUnitPressure = false;
    blnMsgChangeLink = false;
    int p[3];
    if (isInteger(Phase1->text(), p[0]) && isInteger(Phase2->text(), p[1]) &&
        isInteger(Phase3->text(), p[2])) {
        // A sum above 100 is cut at the third phase: 50, 40 and 30 become 50, 40 and 10. A sum
        // below 100 is left as it is.
        if (p[0] + p[1] + p[2] > 100) p[2] = 100 - p[0] - p[1];
        PhaseMarche = {p[0], p[1], p[2]};
    } else {
        // If one of the texts is not a whole number, for instance a third phase that PhaseLeft
        // cleared, the step is split into thirds that add up to 100.
        PhaseMarche = {33, 33, 34};
    }
}

// --- Typed reading ---------------------------------------------------------------------------

bool TfmOptions::autoRotate() const {
    // This and the following readers ask the controls and not the entries, so they give what the
    // dialog shows, including a value that was not written to the file.
    return AutoRotate->isChecked();
}
bool TfmOptions::autoCenter() const {
    return AutoCenter->isChecked();
}
bool TfmOptions::calibratePiedDyn() const {
    return CalibratePiedDyn->isChecked();
}
bool TfmOptions::cpei() const {
    return Cpei->isChecked();
}
bool TfmOptions::footType() const {
    return FootType->isChecked();
}
bool TfmOptions::dynGlo() const {
    return DynGlo->isChecked();
}
bool TfmOptions::textIso() const {
    return TextIso->isChecked();
}
bool TfmOptions::bordIso() const {
    return BordIso->isChecked();
}
bool TfmOptions::preview() const {
    return Preview->isChecked();
}
bool TfmOptions::printDate() const {
    return PrintDate->isChecked();
}
bool TfmOptions::printHalvik() const {
    return PrintHalvik->isChecked();
}
bool TfmOptions::statMoy() const {
    return StatMoy->isChecked();
}
int TfmOptions::statTemps() const {
    // Text that is not a whole number gives 0 here, so a caller that divides by the time has to
    // allow for it.
    return StatTemps->text().toInt();
}
bool TfmOptions::normes85() const {
    return Normes85->isChecked();
}
bool TfmOptions::sample() const {
    return Sample->isChecked();
}
bool TfmOptions::acqPossible() const {
    return AcqPossible->isChecked();
}
bool TfmOptions::veilleWifi() const {
    return VeilleWifi->isChecked();
}
bool TfmOptions::entretienTapis() const {
    return EntretienTapis->isChecked();
}
int TfmOptions::jourEntretien() const {
    return JourEntretien->currentIndex();
}
bool TfmOptions::expert() const {
    return Expert->isChecked();
}
int TfmOptions::drawMode() const {
    // Returns 0, 4 or 8, or -1 when no resolution is checked.
    return resolutionGroup->checkedId();
}
bool TfmOptions::oct() const {
    return Oct->isChecked();
}
int TfmOptions::percentRisk() const {
    // The box accepts typed text, and one that is not a whole number gives 0.
    return PercentRisk->currentText().toInt();
}
QString TfmOptions::saveDir() const {
    return SaveDir->text();
}
int TfmOptions::saveFreq() const {
    return SaveFreq->value();
}
bool TfmOptions::userFilter() const {
    return cbUserFilter->isChecked();
}
int TfmOptions::lastUser() const {
    // Gives 0 when the key is not a whole number.
    return edUser->text().toInt();
}
bool TfmOptions::absTps() const {
    return rbTps->isChecked();
}
int TfmOptions::sensIndex() const {
    return sens->currentIndex();
}
int TfmOptions::interfaceIndex() const {
    return rbInterface->currentIndex();
}
bool TfmOptions::multiplePlate() const {
    return MultiplePlate->isChecked();
}
bool TfmOptions::boardPanelVisible() const {
    // Uses the panel's own hidden flag, so the answer is also right while the dialog is closed,
    // when isVisible() would be false. The treadmill reader below does the same.
    return !P_TORVO15->isHidden();
}
bool TfmOptions::treadmillPanelVisible() const {
    return !P_Tapis->isHidden();
}
int TfmOptions::scanSourceIndex() const {
    return ListSourcesScan->currentIndex();
}
// Searches by object name without regard to case, since the names mix "Si0" and "si21". An unknown
// name gives null; the code above that uses the result directly passes names from SwatchDefs().
TColorSwatch* TfmOptions::Swatch(const QString& name) const {
    for (auto* s : swatches)
        if (s->objectName().compare(name, Qt::CaseInsensitive) == 0) return s;
    return nullptr;
}
TColor TfmOptions::swatchColor(const QString& name) const {
    const TColorSwatch* s = Swatch(name);
    // An unknown name gives 0, which is black and cannot be told from a black swatch.
    return s ? s->Color() : 0;
}
QString TfmOptions::stimulationName(int i) const {
    // The numbers run from 1 to 6; others give an empty name instead of reading outside the array.
    return (i >= 1 && i <= 6) ? eStimu[i - 1]->text() : QString();
}
