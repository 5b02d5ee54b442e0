/*
 * Builds and runs the main window: menus, page buttons, page stack, title, messages from the plate
 * and other programs, and the backup at closing. Buttons, arrows, messages and layout changes
 * switch pages through ChargePageControl, which makes missing windows, leaves the analysis, turns
 * the stack, runs the preparations and sets the title. Other parts plug in through registered
 * creations, menu handlers and the hooks of ShellHooks and ShellWiring, each tested before its
 * call. The first show runs FormShow, which sets the data folders before it looks for coupling
 * files; closing runs FormCloseQuery, then FormClose with its Backup.
 */
#include "app/shell/mainwindow.h"

#include "app/db/database.h"
#include "app/db/leftovers.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/messages.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/shell/about.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/translations.h"
#include "model/color.h"
#include "model/datasettings.h"
#include "model/inifile.h"
#include "model/plategeometry.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/trace.h"
#include "platform/diskfull.h"
#include "platform/registered_messages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>

TfmVantriMain* fmVantriMain = nullptr;
TShellHooks ShellHooks;

// The three optional hooks carry the reason why they may stay empty; WndProc passes over them when
// they are.
THookStates TShellHooks::States() const {
    // not a user text: the wiring's diagnostics
    const QString why =
        QStringLiteral("the video recording receives the plate's broadcasts from the message bus itself; the "
                       "main window forwarding them too would count each first impact twice");
    return {HookState("ShellHooks.EditInProgress", EditInProgress),
            HookState("ShellHooks.CheckExchangeFile", CheckExchangeFile),
            HookState("ShellHooks.StartNewMeasurement", StartNewMeasurement),
            HookState("ShellHooks.VideoSyncRecording", VideoSyncRecording),
            OptionalHookState("ShellHooks.RecSynchro", RecSynchro, why),
            OptionalHookState("ShellHooks.StartTWCapture", StartTWCapture, why),
            OptionalHookState("ShellHooks.StopTWCapture", StopTWCapture, why),
            HookState("ShellHooks.PlateSleep", PlateSleep),
            HookState("ShellHooks.PreparePage", PreparePage),
            HookState("ShellHooks.LeaveAnalysis", LeaveAnalysis),
            HookState("ShellHooks.ExpertLayoutChanged", ExpertLayoutChanged),
            HookState("ShellHooks.CreatePlateConfig", CreatePlateConfig),
            HookState("ShellHooks.PlateCaption", PlateCaption),
            HookState("ShellHooks.CreateReportComposer", CreateReportComposer)};
}

namespace {
// A static inside a function exists from its first use on, so a registration made during static
// initialisation finds the list whatever the order of the source files.
std::vector<TFormCreation>& creations() {
    static std::vector<TFormCreation> list;
    return list;
}

// An empty path stays empty; with a slash added it would mean the root folder.
QString WithSlash(QString p) {
    if (!p.isEmpty() && !p.endsWith('/')) p += '/';
    return p;
}

// Icons of the page and tool buttons, drawn here: a disc with the page's initials.
QIcon BadgeIcon(const QString& text, const QColor& colour) {
    QPixmap pm(64, 64);
    // A new pixmap has undefined content, so the corners outside the disc must be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, text);
    return QIcon(pm);
}

// `page` is not checked. Both tables need an entry for every page, so a page added to kPageCount
// needs one in each.
QIcon PageIcon(int page) {
    static const char* const initials[] = {"Pa", "Ex", "Ac", "An", "Co", "Ra"};
    static const QColor colours[] = {QColor(52, 120, 190), QColor(40, 150, 110), QColor(200, 90, 40),
                                     QColor(150, 70, 170), QColor(190, 60, 90),  QColor(90, 110, 130)};
    return BadgeIcon(QString::fromLatin1(initials[page]), colours[page]);
}

QIcon ToolIcon(int tool) {
    static const char* const initials[] = {"?", "TV", "S"};
    return BadgeIcon(QString::fromLatin1(initials[tool]), QColor(110, 110, 110));
}

// Puts a finished temporary file in the place of `to` in one step: the earlier copy stays
// whole until the new one replaces it, and stays when it cannot. The temporary file is
// removed when it cannot take its place.
bool ReplaceWith(const QString& part, const QString& to) {
    // With an error_code the rename reports a failure instead of throwing. It also replaces an
    // existing target, which QFile::rename refuses to do.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    if (!error) return true;
    QFile::remove(part);
    return false;
}

// Copies through a temporary name, so an interrupted copy never replaces a good one; the
// bytes go in chunks and each chunk is counted to `copied`. `diskFull` is set when the copy
// failed for want of room where it goes.
bool CopyFile(const QString& from, const QString& to, const std::function<void(qint64)>& copied = {},
              bool* diskFull = nullptr) {
    const QString tmp = BackupPartOf(to);
    // A partial file left by an interrupted copy goes first.
    QFile::remove(tmp);
    QFile in(from);
    QFile out(tmp);
    // Cleared so that an error left by earlier work is not taken for one of this copy.
    errno = 0;
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        // A full disk is considered only when the source opened, since then it was the target that
        // failed.
        if (diskFull && in.isOpen()) *diskFull = DiskFull(tmp, in.size());
        return false;
    }
    // One mebibyte: a file of 2.5 MiB is reported to `copied` as 1, 1 and 0.5 MiB.
    constexpr qint64 kChunk = 1 << 20;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray bytes = in.read(kChunk);
        // An empty read before the end of the file is a read error; it must stop the loop, which
        // would otherwise never end.
        ok = !bytes.isEmpty() && out.write(bytes) == bytes.size();
        if (ok && copied) copied(bytes.size());
    }
    // flush() hands the buffered bytes to the system, so a write that fails late is noticed before
    // the good copy is replaced. The error state is read once more after close() for the same
    // reason.
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    out.close();
    // The size passed to DiskFull is what was still to be written plus one: for a source of 10000
    // bytes with 4000 written, 6001.
    if (!ok || out.error() != QFileDevice::NoError) {
        // Told before the partial copy goes and gives its room back.
        if (diskFull) *diskFull = DiskFull(tmp, in.size() - out.size() + 1);
        QFile::remove(tmp);
        return false;
    }
    // Set while the file still has its temporary name, so it takes its final place with the right
    // permissions.
    out.setPermissions(in.permissions());
    return ReplaceWith(tmp, to);
}

// The bytes of the files CopyFolder copies from `source`.
qint64 FolderBytes(const QString& source) {
    // The filters and the skipping of symbolic links must match those of CopyFolder, or the
    // progress bar would run short or past its end.
    qint64 bytes = 0;
    QDirIterator it(QDir::cleanPath(source.trimmed()), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink()) bytes += it.fileInfo().size();
    }
    return bytes;
}

// Runs a Firebird tool with an argument list; the credentials go through the environment,
// never on the command line.
bool RunFirebirdTool(const QString& tool, const QStringList& args, const TDatabaseSettings& s) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), s.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(tool, args);
    // Each run gets 300000 ms, five minutes. A tool that did not start, ran out of time, crashed
    // or returned a code other than 0 counts as failed; one still running is killed when `p` is
    // destroyed.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Only the first argument goes to the trace, as in "gbak -b failed", not the connection
        // string or the file paths.
        outstring(QStringLiteral("%1 %2 failed: %3")
                      .arg(tool, args.value(0), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
        return false;
    }
    return true;
}
} // namespace

// Appends without sorting, as CreateFormGroups picks by group. An entry registered after its group
// was made is still pending, and runs at the next call that covers the group.
void RegisterFormCreation(int group, const QString& name, std::function<void(TfmVantriMain&)> create) {
    creations().push_back({group, name, std::move(create)});
}
const std::vector<TFormCreation>& FormCreations() {
    return creations();
}
void ClearFormCreations() {
    creations().clear();
}

namespace {
// The main window the creations have run for.
const TfmVantriMain* createdFor = nullptr;
} // namespace

// Group by group, whatever the order of registration: with A in group 3, B in group 1 and C in
// group 3, a call for group 3 runs B, A, C. A group above kLastFormGroup is treated as that last
// one.
void CreateFormGroups(TfmVantriMain* main, int group, const std::function<bool(const TFormCreation&)>& keep) {
    if (!main) return;
    if (createdFor != main) {
        // Another main window (a new run of the start-up): its windows are all to be made.
        createdFor = main;
        for (TFormCreation& c : creations())
            c.done = false;
    }
    for (int g = 0; g <= std::min(group, kLastFormGroup); ++g)
        // By index: a creation may call here again (a page it shows), which runs the next ones in
        // the same order; each is marked before it runs, so that it runs once.
        for (std::size_t i = 0; i < creations().size(); ++i) {
            if (creations()[i].group != g || creations()[i].done) continue;
            creations()[i].done = true;
            // `done` is already set at this point, so FormGroupsCreated counts a refused creation
            // as run.
            if (keep && !keep(creations()[i])) continue;
            // Copied out of the list: a creation that registers another one may make the vector
            // move its elements while this function is running.
            const auto create = creations()[i].create;
            if (create) create(*main);
        }
}

void CreateFormGroups(int group) {
    CreateFormGroups(fmVantriMain, group);
}

// False without a main window, or when the creations ran for another one. With nothing registered
// for these groups it is true.
bool FormGroupsCreated(int group) {
    if (!fmVantriMain || createdFor != fmVantriMain) return false;
    return std::none_of(creations().begin(), creations().end(),
                        [group](const TFormCreation& c) { return c.group <= group && !c.done; });
}

// For a database "/srv/data/DBVantri.fdb" the documents go to "/srv/data/Documents/" and the
// attachments to "/srv/data/Documents/Attached/". Every path ends with a slash, so callers can
// append a file name directly.
TDataFolders DataFoldersOf(const QString& databasePath) {
    const QString data = WithSlash(QFileInfo(databasePath).absolutePath());
    TDataFolders f;
    f.KXdocPath = data + QStringLiteral("Documents/");
    f.VideoPath = data + QStringLiteral("Movies/");
    f.ScanPath = data + QStringLiteral("Scans/");
    f.AttachPath = f.KXdocPath + QStringLiteral("Attached/");
    f.CourrierPath = f.KXdocPath + QStringLiteral("Mails/");
    return f;
}

bool CopyFolder(const QString& source, const QString& target, const std::function<void(qint64)>& copied,
                bool* diskFull) {
    QString src = QDir::cleanPath(source.trimmed());
    QString dst = QDir::cleanPath(target.trimmed());
    const QDir srcDir(src);
    if (src.isEmpty() || dst.isEmpty() || !srcDir.exists()) return false;
    // The folder keeps its own name under the target: "/srv/data/Movies" copied to "/backup"
    // becomes "/backup/Movies".
    const QString root = QDir(dst).filePath(srcDir.dirName());
    errno = 0;
    // mkpath also succeeds when the folder is already there, as it is from the second backup on.
    bool ok = QDir().mkpath(root);
    if (!ok && diskFull && DiskFull(root)) *diskFull = true;
    // Folders are listed too, so that empty ones are copied.
    QDirIterator it(src, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue;
        const QString to = QDir(root).filePath(srcDir.relativeFilePath(path));
        bool full = false;
        if (info.isDir()) {
            errno = 0;
            const bool made = QDir().mkpath(to);
            full = !made && DiskFull(to);
            ok = made && ok;
        } else {
            // The copy stands on the left of && on purpose: after one failure the remaining files
            // are still copied, and the result stays false.
            ok = CopyFile(path, to, copied, &full) && ok;
        }
        // Set to true only, never back to false, so one full disk among many files is remembered.
        if (full && diskFull) *diskFull = true;
    }
    return ok;
}

// --- Creation -------------------------------------------------------------------------------

TfmVantriMain::TfmVantriMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmVantriMain"));
    setWindowTitle(QApplication::applicationName());
    // ShowMessage and ChooseLanguage are function members, so the dialogs they bring up can be
    // replaced without touching their callers.
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    ChooseLanguage = [this](int current) {
        QStringList names;
        int at = 0;
        for (const TLanguage& l : Languages()) {
            // `at` is the position in the list shown, which may differ from the language's own
            // index. The result is that index, found again by its name, or -1 when the user
            // cancels.
            if (l.index == current) at = names.size();
            names << l.name;
        }
        bool ok = false;
        const QString name = QInputDialog::getItem(this, tr("Langue"), tr("Langue"), names, at, false, &ok);
        if (!ok) return -1;
        for (const TLanguage& l : Languages())
            if (l.name == name) return l.index;
        return -1;
    };

    // Without a screen the area stays empty; its users test for that and then set no limit.
    if (const QScreen* s = QApplication::primaryScreen()) workarea = s->availableGeometry();
    minW = 1366;
    minH = 768;
    TitresOK = datasettings::Titres.ReadValue(TIniFile(ExePath + IniFileName));
    // -1 when the font cannot be loaded; the title then gets a substitute, and the destructor has
    // nothing to remove.
    fontId_ = QFontDatabase::addApplicationFont(ExePath + QStringLiteral("Audiowide-Regular.TTF"));

    // The order is the page number used throughout: button id, index in Pages, argument of
    // ChargePageControl and of the page hooks, 0 to 5.
    ListBox0 = {tr("Patient"), tr("Examen"),      tr("Acquisition"),
                tr("Analyse"), tr("Comparaison"), tr("Rapport")};
    // Entry 0 is the caption of the category, so tool button i takes its text from entry i + 1.
    ListBox1 = {tr(" Outils"), tr("Manuel"), QStringLiteral("TeamViewer"), QStringLiteral("Solvane")};

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Toolbar.
    pnlToolbar = new QWidget(central);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedHeight(50);
    pnlToolbar->setAutoFillBackground(true);
    QPalette tp = pnlToolbar->palette();
    tp.setColor(QPalette::Window, ColorTheme[0]);
    pnlToolbar->setPalette(tp);
    auto* tl = new QHBoxLayout(pnlToolbar);
    // The image buttons show a sign only: their name, for screen readers and tooltips, says
    // what they do.
    auto tool = [this](const char* name, const QString& hint) {
        auto* b = new QToolButton(pnlToolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setAutoRaise(true);
        QFont f = b->font();
        f.setPixelSize(24);
        b->setFont(f);
        return b;
    };
    imgMenu = tool("imgMenu", tr("Afficher ou masquer la colonne des pages"));
    imgMenu->setText(QStringLiteral("≡"));
    lblTitle = new QLabel(pnlToolbar);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("Audiowide"));
    tf.setPixelSize(27);
    lblTitle->setFont(tf);
    imgPrec = tool("imgPrec", tr("Page précédente"));
    imgPrec->setText(QStringLiteral("<"));
    // The three navigation buttons share imgPrecClick, which tells them apart by this number: 0
    // back, 1 forward, 2 new patient.
    imgPrec->setProperty("Tag", 0);
    imgSuiv = tool("imgSuiv", tr("Page suivante"));
    imgSuiv->setText(QStringLiteral(">"));
    imgSuiv->setProperty("Tag", 1);
    imgPat = tool("imgPat", tr("Nouveau patient"));
    imgPat->setText(QStringLiteral("+"));
    imgPat->setProperty("Tag", 2);
    // Hidden at first; ChargePageControl shows them outside expert mode only.
    for (auto* b : {imgPrec, imgSuiv, imgPat})
        b->hide();
    imgParam = tool("imgParam", tr("Paramètres"));
    imgParam->setText(QStringLiteral("⚙"));
    imgSynchro = tool("imgSynchro", tr("Synchronisation mobile"));
    imgSynchro->setText(QStringLiteral("⇅"));
    tl->addWidget(imgMenu);
    tl->addWidget(lblTitle, 1);
    for (auto* b : {imgPrec, imgSuiv, imgPat, imgSynchro, imgParam})
        tl->addWidget(b);
    outer->addWidget(pnlToolbar);

    // Page buttons and page slots.
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    SV = new QWidget(central);
    SV->setObjectName(QStringLiteral("SV"));
    SV->setFixedWidth(TitresOK ? 200 : 80);
    SV->setAutoFillBackground(true);
    auto* sv = new QVBoxLayout(SV);
    sv->setContentsMargins(2, 2, 2, 2);
    sv->setSpacing(2);
    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(true);
    for (int k = 0; k < kPageCount; ++k) {
        auto* b = new QToolButton(SV);
        b->setObjectName(QStringLiteral("catMenuItems%1").arg(k));
        b->setText(ListBox0.value(k));
        b->setToolTip(ListBox0.value(k));
        b->setIcon(PageIcon(k));
        b->setIconSize(QSize(32, 32));
        b->setCheckable(true);
        b->setMinimumHeight(66);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id is the page number, which idClicked hands straight to ChargePageControl.
        buttons_->addButton(b, k);
        sv->addWidget(b);
        PageButtons[k] = b;
    }
    // Category 1, the tools, collapsed at first: its caption opens and closes it.
    catTools = new QToolButton(SV);
    catTools->setObjectName(QStringLiteral("catTools"));
    catTools->setText(ListBox1.value(0));
    catTools->setAccessibleName(ListBox1.value(0).trimmed()); // its caption goes on a narrow window
    catTools->setIcon(BadgeIcon(QStringLiteral("+"), QColor(110, 110, 110)));
    catTools->setIconSize(QSize(24, 24));
    catTools->setCheckable(true);
    catTools->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sv->addWidget(catTools);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(SV);
        b->setObjectName(QStringLiteral("catMenuItemsTool%1").arg(i));
        b->setText(ListBox1.value(i + 1));
        b->setToolTip(ListBox1.value(i + 1));
        b->setIcon(ToolIcon(i));
        b->setIconSize(QSize(24, 24));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->hide();
        sv->addWidget(b);
        ToolButtons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { catMenuItemsCategories1Items0Click(i); });
    }
    connect(catTools, &QToolButton::toggled, this, [this](bool open) {
        for (auto* b : ToolButtons)
            b->setVisible(open);
    });
    sv->addStretch();
    // The current page's button is filled with the hot-button colour (4079166, dark grey)
    // and marked with the theme accent, readable in both themes.
    SV->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; }"
                                     "QToolButton:hover { background: rgba(127,127,127,60); }"
                                     "QToolButton:checked { background: %1; color: white;"
                                     " border-left: 5px solid %2; }"
                                     "QToolButton#catTools:checked { background: transparent;"
                                     " color: palette(window-text); border: none; }")
                          .arg(ColorToQColor(4079166).name(),
                               ColorTheme[0].isValid() ? ColorTheme[0].name() : QStringLiteral("#ff931e")));
    // Pop-up menu of the split view: the titles under the page buttons.
    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    popTitres = popMenu->addAction(tr("Cacher les titres"));
    popTitres->setObjectName(QStringLiteral("popTitres"));
    popTitresOK = popMenu->addAction(tr("Afficher les titres"));
    popTitresOK->setObjectName(QStringLiteral("popTitresOK"));
    // Only the entry that would change something is visible; popTitresClick swaps them.
    popTitres->setVisible(TitresOK);
    popTitresOK->setVisible(!TitresOK);
    connect(popTitres, &QAction::triggered, this, [this] { popTitresClick(0); });
    connect(popTitresOK, &QAction::triggered, this, [this] { popTitresClick(1); });
    SV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SV, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // FormResize sets this property from a width of 1500 on. Until then it is unset and reads
        // as false, so no menu appears.
        if (SV->property("popMenu").toBool()) popMenu->popup(SV->mapToGlobal(at));
    });
    ShowPageCaptions(TitresOK);
    // Selecting a page button fires the page change (catMenuItemsCategories0Items0Click).
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int k) { ChargePageControl(k); });
    connect(imgMenu, &QToolButton::clicked, this, [this] { SV->setVisible(!SV->isVisible()); });
    for (auto* b : {imgPrec, imgSuiv, imgPat})
        connect(b, &QToolButton::clicked, this, [this, b] { imgPrecClick(b->property("Tag").toInt()); });
    connect(imgParam, &QToolButton::clicked, this, [] {
        if (ShellWiring.ShowOptions) ShellWiring.ShowOptions();
    });
    // Disabled until the synchronisation window is there (SetMenuHandler "mnuSynchro").
    imgSynchro->setEnabled(false);
    connect(imgSynchro, &QToolButton::clicked, this, [this] {
        if (QAction* a = MenuAction(QStringLiteral("mnuSynchro")); a && a->isEnabled()) a->trigger();
    });

    Pages = new QStackedWidget(central);
    Pages->setObjectName(QStringLiteral("Pages"));
    for (int k = 0; k < kPageCount; ++k) {
        auto* placeholder = new QLabel(tr("%1 : page non disponible").arg(ListBox0.value(k)), Pages);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setObjectName(QStringLiteral("placeholder%1").arg(k));
        Pages->addWidget(placeholder);
    }
    // The pages scroll when the window is smaller than a page, so the window always fits
    // the screen (1366 x 768 included).
    // Only the current page sizes the stack: a large page hidden behind does not make the
    // others scroll.
    auto* scroller = new QScrollArea(central);
    scroller->setObjectName(QStringLiteral("PagesScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(Pages);
    PagesScroller = scroller;
    connect(Pages, &QStackedWidget::currentChanged, this, [this] { FitStackToCurrentPage(); });
    body->addWidget(SV);
    body->addWidget(scroller, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // Main menu.
    QMenuBar* bar = menuBar();
    mnuMenu = bar->addAction(QStringLiteral("≡"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuMenu->setToolTip(tr("Afficher ou masquer la colonne des pages"));
    mnuMenu->setVisible(false);
    connect(mnuMenu, &QAction::triggered, this, [this] { SV->setVisible(!SV->isVisible()); });
    mnuFile = bar->addMenu(tr("&Fichiers"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // Entries start disabled, and SetMenuHandler enables them once there is something to run. An
    // entry without a handler therefore stays grey.
    AddEntry(mnuFile, "mnuPres", tr("Correspondants"));
    AddEntry(mnuFile, "mnuBilan", tr("Examen clinique"));
    AddEntry(mnuFile, "mnuPath", tr("Pathologies"));
    AddEntry(mnuFile, "mnuProf", tr("Professions"));
    mnuFile->addSeparator();
    AddEntry(mnuFile, "mnuQuit", tr("Quitter"));
    mnuUtil = bar->addMenu(tr("&Utilitaires"));
    mnuUtil->setObjectName(QStringLiteral("mnuUtil"));
    AddEntry(mnuUtil, "mnuExport", tr("Exportation examens"));
    AddEntry(mnuUtil, "mnuImport", tr("Importation examens"));
    AddEntry(mnuUtil, "mnuPubli", tr("Publipostage"));
    AddEntry(mnuUtil, "mnuSynchro", tr("Synchronisation mobile"));
    mnuStat = bar->addMenu(tr("&Statistiques"));
    mnuStat->setObjectName(QStringLiteral("mnuStat"));
    QMenu* graphs = mnuStat->addMenu(tr("&Graphiques"));
    // The last argument goes into the action's data(). It does not follow the order of the menu,
    // so moving an entry must not renumber it.
    AddEntry(graphs, "mnuGraphPres", tr("Correspondants"), 2);
    AddEntry(graphs, "mnuGraphPath", tr("Pathologies"), 0);
    AddEntry(graphs, "mnuGraphPointure", tr("Pointures"), 1);
    AddEntry(graphs, "mnuGraphProf", tr("Professions"), 3);
    QMenu* lists = mnuStat->addMenu(tr("&Listes"));
    AddEntry(lists, "mnuListPres", tr("Patients par correspondant"), 0);
    AddEntry(lists, "mnuListPath", tr("Patients par pathologie"), 1);
    AddEntry(lists, "mnuListProf", tr("Patients par profession"), 2);
    mnuParametres = bar->addMenu(tr("&Configuration"));
    mnuParametres->setObjectName(QStringLiteral("mnuParametres"));
    AddEntry(mnuParametres, "mnuCabinet", tr("Cabinet médical"));
    AddEntry(mnuParametres, "mnuDroits", tr("Droits d'accès"));
    AddEntry(mnuParametres, "mnuParam", tr("Paramètres"));
    AddEntry(mnuParametres, "mnuPlate", tr("Plate-forme"));
    AddEntry(mnuParametres, "mnuLangue", tr("Langue"));
    mnuAide = bar->addMenu(tr("&Aide"));
    mnuAide->setObjectName(QStringLiteral("mnuAide"));
    mnuAide->setToolTipsVisible(true); // a disabled entry says why
    // F1: the help of the page in view, offered only when there is one.
    QAction* pageHelp = AddEntry(mnuAide, "mnuPageHelp", tr("Aide de la page"));
    pageHelp->setShortcut(QKeySequence::HelpContents);
    pageHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(pageHelp); // F1 also while the menu bar is hidden
    AddEntry(mnuAide, "mnuBessou", tr("Légende Bessou"), 0);
    AddEntry(mnuAide, "mnuCPEI", tr("Légende CPEI"), 1);
    AddEntry(mnuAide, "mnuMM", tr("Légende M/M"));
    AddEntry(mnuAide, "mnuNews", tr("Nouveautés"));
    AddEntry(mnuAide, "mnuAbout", tr("A propos"));
    MenuAction("mnuPlate")->setVisible(ConfigPlateOK);
    if (codeDistrib == 36)
        for (const char* n : {"mnuBilan", "mnuPath", "mnuListPath", "mnuGraphPath"})
            MenuAction(n)->setVisible(false);

    SetMenuHandler("mnuQuit", [this] { close(); });
    // Without a dictionary there is no handler, and the entry stays disabled.
    if (TranslationDictionaryAvailable()) SetMenuHandler("mnuLangue", [this] { mnuLangueClick(); });
    SetMenuHandler("mnuDroits", [this] { ShowUserRights(this); });
    SetMenuHandler("mnuParam", [] {
        if (ShellWiring.ShowOptions) ShellWiring.ShowOptions();
    });
    SetMenuHandler("mnuAbout", [] {
        if (!F_About) return;
        F_About->labWait->hide();
        F_About->exec();
    });
    // Turns the entry's tag into a kind of help: 1 gives kind 1 (CPEI), anything else kind 2
    // (Bessou), as in the titles table of PageHelpClick.
    auto help = [this](int tag) {
        auto* h = new TfmHelp(this); // frees itself when closed
        if (tag == 1)
            h->ShowModal(1, MenuAction("mnuCPEI")->text());
        else
            h->ShowModal(2, MenuAction("mnuBessou")->text());
    };
    SetMenuHandler("mnuBessou", [help] { help(0); });
    SetMenuHandler("mnuCPEI", [help] { help(1); });
    SetMenuHandler("mnuPageHelp", [this] { PageHelpClick(); });
    // Holds `this` in a function outside the window, so the destructor must clear it.
    PageHelpChanged = [this] { RefreshPageHelp(); };
    connect(Pages, &QStackedWidget::currentChanged, this, [this] { RefreshPageHelp(); });
    SetMenuHandler("mnuMM", [this] { OpenFile(KXdocPath + QStringLiteral("MM-manual.pdf")); });
    // The files may have come or gone since the last look, so the entries are checked each time
    // the menu opens.
    connect(mnuAide, &QMenu::aboutToShow, this, [this] {
        RefreshPageHelp();
        RefreshDocumentEntries();
    });
    connect(catTools, &QToolButton::toggled, this, [this] { RefreshDocumentEntries(); });
    RefreshPageHelp();
    RefreshDocumentEntries();

    tmSleepMode = new QTimer(this);
    tmSleepMode->setObjectName(QStringLiteral("tmSleepMode"));
    tmSleepMode->setSingleShot(true);
    connect(tmSleepMode, &QTimer::timeout, this, [this] {
        tmSleepMode->stop();
        if (!ShellHooks.PlateSleep) return;
        // Only a negative value is reported as no answer from the plate; an empty result or any
        // other value passes in silence.
        const std::optional<int> r = ShellHooks.PlateSleep(false);
        if (r && *r < 0) ShowMessage(tr("La plateforme ne répond pas. Enlever la batterie"));
    });

    // Window messages: the broadcast messages and the private message of practice software.
    platform::RegisterPrivateMessage(QString::fromLatin1(kMsgTwPatient), TW_PATIENT);
    // Carries both the plate's broadcasts and the private message registered just above to
    // WndProc, which sorts them.
    connect(&platform::MessageBus::instance(), &platform::MessageBus::received, this,
            [this](quint32 msg, qint64 w, qint64 l) { WndProc(msg, w, l); });
}

TfmVantriMain::~TfmVantriMain() {
    // A later main window may be allocated at this same address; without the reset,
    // CreateFormGroups would take its creations as already run.
    if (createdFor == this) createdFor = nullptr;
    PageHelpChanged = nullptr;
    if (fontId_ >= 0) QFontDatabase::removeApplicationFont(fontId_);
    if (fmVantriMain == this) fmVantriMain = nullptr;
}

QAction* TfmVantriMain::AddEntry(QMenu* menu, const QString& name, const QString& caption, int tag) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setData(tag);
    a->setEnabled(false);
    actions_[name] = a;
    // The handler is looked up by name when the entry is triggered, not now, so it can be set or
    // replaced at any time after the entry was made.
    connect(a, &QAction::triggered, this, Reporting([this, name] {
                auto it = handlers_.find(name);
                if (it != handlers_.end() && it->second) it->second();
            }));
    return a;
}

// An empty handler disables the entry again. A name without an entry is accepted: its handler is
// kept and nothing is enabled.
void TfmVantriMain::SetMenuHandler(const QString& objectName, std::function<void()> handler) {
    handlers_[objectName] = std::move(handler);
    const bool built = static_cast<bool>(handlers_[objectName]);
    if (QAction* a = MenuAction(objectName)) a->setEnabled(built);
    // The synchronisation image is the menu entry's twin.
    if (objectName == QLatin1String("mnuSynchro")) imgSynchro->setEnabled(built);
}

// Null for an unknown name. Callers that use the result without a test rely on AddEntry having
// been given that name in the constructor.
QAction* TfmVantriMain::MenuAction(const QString& objectName) const {
    auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

// The current page's own help comes first, then the general manual when its file exists; -1 means
// there is nothing to offer.
int TfmVantriMain::PageHelp() const {
    if (!Pages) return -1;
    const int kind = PageHelpOf(Pages->currentWidget());
    if (kind >= 0) return kind;
    return QFileInfo::exists(UserManualFile()) ? kGeneralHelp : -1;
}

void TfmVantriMain::RefreshPageHelp() {
    if (QAction* a = MenuAction(QStringLiteral("mnuPageHelp"))) a->setEnabled(PageHelp() != -1);
}

void TfmVantriMain::PageHelpClick() {
    // Indexed by the kind of help, so the order must follow the values from tFPI to tBESSOU. The
    // texts are only marked here and are translated when the window opens.
    static const char* const titles[] = {"FPI", QT_TR_NOOP("Légende CPEI"), QT_TR_NOOP("Légende Bessou")};
    const int kind = PageHelp();
    RefreshPageHelp();
    if (kind == kGeneralHelp) {
        OpenFile(UserManualFile());
    } else if (kind >= tFPI && kind <= tBESSOU) {
        auto* h = new TfmHelp(this); // frees itself when closed
        h->ShowModal(kind, tr(titles[kind]));
    }
}

void TfmVantriMain::RefreshDocumentEntries() {
    const auto there = [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); };
    // A disabled entry says why, where the practitioner looks: its tooltip and the status line.
    if (QAction* a = MenuAction(QStringLiteral("mnuMM"))) {
        const QString file = KXdocPath + QStringLiteral("MM-manual.pdf");
        // Needs both the handler and the file, whereas SetMenuHandler looks at the handler alone;
        // this is why the constructor calls this method after setting the handlers.
        a->setEnabled(handlers_.count(QStringLiteral("mnuMM")) && there(file));
        const QString why = a->isEnabled() ? QString() : MissingDocumentHint(file);
        a->setToolTip(why.isEmpty() ? a->text() : why);
        a->setStatusTip(why);
    }
    for (int i = 0; i < static_cast<int>(ToolButtons.size()); ++i) {
        if (!ToolButtons[i]) continue;
        const bool found = there(ToolFile(i));
        ToolButtons[i]->setEnabled(found);
        const QString why = found ? QString() : MissingDocumentHint(ToolFile(i));
        ToolButtons[i]->setToolTip(found ? ToolButtons[i]->text() : why);
        ToolButtons[i]->setStatusTip(why);
    }
}

// `item` is the index in ToolButtons. An empty result counts as a missing document in
// RefreshDocumentEntries and opens nothing on a click.
QString TfmVantriMain::ToolFile(int item) const {
    switch (item) {
    case 0:
        return UserManualFile();
    case 1:
        return ExePath + QStringLiteral("TeamViewer.exe");
    case 2:
        return SolvaneFileName;
    default:
        return QString();
    }
}

void TfmVantriMain::OpenFile(const QString& path) {
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        ShowMessage(tr("Le fichier n'existe pas."));
}

bool TfmVantriMain::DockPage(int index, QWidget* page) {
    // Nothing is changed on refusal, so the caller still owns `page`; on success the stack becomes
    // its parent.
    if (index < 0 || index >= kPageCount || !page) return false;
    QWidget* old = Pages->widget(index);
    // Inserting pushes the old widget to index + 1 and removing it brings the later pages back, so
    // each page keeps its number.
    Pages->insertWidget(index, page);
    Pages->removeWidget(old);
    // The map is keyed by pointer: an entry left behind could be mistaken for that of a new widget
    // at the same address.
    pagePolicies_.erase(old);
    old->deleteLater();
    pages_[index] = page;
    FitStackToCurrentPage();
    return true;
}

QWidget* TfmVantriMain::Page(int index) const {
    return index >= 0 && index < kPageCount ? pages_[index] : nullptr;
}

int TfmVantriMain::CurrentPage() const {
    return Pages->currentIndex();
}

// --- First show -----------------------------------------------------------------------------

void TfmVantriMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The flag is set before FormShow, which can bring up message boxes, so that another show
    // event does not start it again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmVantriMain::FormShow() {
    ApplySizeLimits();
    // The options dialog is reached only when it exists.
    imgParam->setEnabled(static_cast<bool>(ShellWiring.ShowOptions));
    MenuAction(QStringLiteral("mnuParam"))->setEnabled(static_cast<bool>(ShellWiring.ShowOptions));
    // The toolbar's 50 pixels are added to the available height before the comparison with 768:
    // 1366 x 720 gives 770 and passes, 1366 x 700 gives 750 and brings the message.
    if (!workarea.isEmpty() && (workarea.height() + pnlToolbar->height() < minH || workarea.width() < minW))
        ShowMessage(tr("Votre résolution est trop basse pour garantir le bon affichage des informations."));
    // Minutes to milliseconds: 10 becomes 600000.
    tmSleepMode->setInterval(prefs::SleepTime * 60000);
    if (ShellWiring.SleepEnabled && ShellWiring.SleepEnabled() && ShellHooks.PlateSleep) tmSleepMode->start();
    PageButtons[0]->setChecked(true);
    ChargePageControl(0);
    // The expert switch follows the stored mode (its change runs the switch-over), and the
    // window is laid out for that mode in any case, so the run starts in one mode. This
    // comes before the coupling files, which may move to the acquisition page.
    if (fmOptions && fmOptions->Expert->isChecked() != modeExpert) {
        fmOptions->Expert->setChecked(modeExpert);
        // setChecked emits no clicked signal, so the work of a click is called directly.
        fmOptions->ExpertClick();
    }
    ApplyExpertLayout(modeExpert);
    // The data folders come first here, so that coupling files and an automatic
    // measurement already find them.
    GetSoftPath();
    // The test of codeDistrib comes last, so coupling files are processed for every distribution;
    // it only decides whether a measurement is started on page 2.
    if (ShellWiring.CouplingEnabled && ShellWiring.CouplingEnabled() && ProcessCouplingFiles() &&
        codeDistrib == 64) {
        PageButtons[2]->setChecked(true);
        ChargePageControl(2);
        if (ShellHooks.StartNewMeasurement) ShellHooks.StartNewMeasurement();
    }
    if (typeEasy == 2) {
        MenuAction("mnuCabinet")->setText(tr("Pharmacie"));
        QPalette tp = pnlToolbar->palette();
        tp.setColor(QPalette::Window, QColor(62, 183, 173));
        pnlToolbar->setPalette(tp);
    }
    MenuAction("mnuNews")->setVisible(false);
}

// --- Layout ---------------------------------------------------------------------------------

namespace {
// Must equal the fixed height given to pnlToolbar in the constructor.
constexpr int kToolbarHeight = 50;
}

// Puts the window into expert or simple mode and restarts it on page 0. In simple mode the page
// column and the file and statistics menus are gone, and the arrows of the toolbar lead from page
// to page.
void TfmVantriMain::ApplyExpertLayout(bool expert) {
    imgParam->setVisible(expert);
    imgSynchro->setVisible(expert && typeEasy != 2);
    imgMenu->setVisible(expert);
    mnuFile->menuAction()->setVisible(expert);
    mnuStat->menuAction()->setVisible(expert);
    SV->setVisible(expert);
    // 50 + 768 = 818: a window 818 pixels high or less gives the toolbar's room to the page, one
    // of 819 keeps it. mnuMenu then stands in for imgMenu, which is hidden with the toolbar.
    // FormResize applies the same rule.
    const bool hideToolbar = expert && kToolbarHeight + 768 >= height();
    pnlToolbar->setVisible(!hideToolbar);
    mnuMenu->setVisible(hideToolbar);
    lblTitle->setAlignment(expert ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (expert)
        for (auto* b : {imgPrec, imgSuiv, imgPat})
            b->hide();
    // imgPrecClick counts from PageActive, and ChargePageControl updates it outside expert mode
    // only.
    PageActive = 0;
    if (expert) PageButtons[0]->setChecked(true);
    ChargePageControl(0);
}

void TfmVantriMain::ShowPageCaptions(bool shown) {
    for (auto* b : PageButtons)
        b->setToolButtonStyle(shown ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    for (auto* b : ToolButtons)
        b->setToolButtonStyle(shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    catTools->setToolButtonStyle(shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void TfmVantriMain::FormResize() {
    // A minimized window has no useful size to lay out for, so only the fact is noted.
    if (isMinimized()) {
        JustMinimized = true;
        return;
    }
    if (!fmOptions || fmOptions->isVisible()) return;
    Tag = 1;
    const bool hideToolbar = modeExpert && kToolbarHeight + 768 >= height();
    pnlToolbar->setVisible(!hideToolbar);
    mnuMenu->setVisible(hideToolbar);
    const int client = centralWidget() ? centralWidget()->width() : width();
    // 200 needs both a width of 1500 and the titles switched on: 1600 with titles gives 200, while
    // 1400 with titles or 1600 without gives 80.
    const int svWidth = client >= 1500 && TitresOK ? 200 : 80;
    SV->setFixedWidth(svWidth);
    // True for the narrow column: the captions go and the page buttons carry their text as
    // tooltips instead.
    const bool hints = svWidth < 100 || !TitresOK;
    ShowPageCaptions(!hints);
    for (auto* b : PageButtons)
        b->setToolTip(hints ? b->text() : QString());
    catTools->setText(hints ? QString() : ListBox1.value(0));
    // Below 1500 the titles are hidden whatever the setting, so the menu that switches them is not
    // offered.
    SV->setProperty("popMenu", client >= 1500);
    Tag = 0;
}

// Caps the height first, then says whether the result is large enough: with an area 1080 high, a
// request for 1200 becomes 1090. An empty area sets no cap.
bool TfmVantriMain::FormCanResize(const QRect& area, QSize& newSize) {
    if (!area.isEmpty() && newSize.height() > area.height() + 10) newSize.setHeight(area.height() + 10);
    return newSize.height() >= 480 && newSize.width() >= 640;
}

// Gives Qt the same limits as FormCanResize; QWIDGETSIZE_MAX means no maximum.
void TfmVantriMain::ApplySizeLimits() {
    setMinimumSize(640, 480);
    setMaximumHeight(workarea.isEmpty() ? QWIDGETSIZE_MAX : workarea.height() + 10);
}

void TfmVantriMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

// 0 hides the titles, anything else shows them. The choice holds for this run even when there is
// no settings file to keep it in; FormResize then applies it.
void TfmVantriMain::popTitresClick(int tag) {
    TitresOK = tag != 0;
    popTitres->setVisible(TitresOK);
    popTitresOK->setVisible(!TitresOK);
    const QString ini = ExePath + IniFileName;
    if (!IniFileName.isEmpty() && QFileInfo::exists(ini)) {
        TIniFile file(ini);
        datasettings::Titres.WriteValue(file, TitresOK);
    }
    FormResize();
}

void TfmVantriMain::catMenuItemsCategories1Items0Click(int item) {
    const QString path = ToolFile(item);
    if (!path.isEmpty()) OpenFile(path);
    RefreshDocumentEntries();
}

void TfmVantriMain::mnuLangueClick() {
    // Both menus stay disabled while the question is up. They are enabled again at the end only,
    // so a return added in between must do it too.
    mnuParametres->menuAction()->setEnabled(false);
    mnuAide->menuAction()->setEnabled(false);
    const int chosen = ChooseLanguage ? ChooseLanguage(CurLg) : -1;
    if (chosen >= 0) {
        const QString ini = ExePath + IniFileName;
        if (!IniFileName.isEmpty() && QFileInfo::exists(ini)) {
            // Taken at the next start: the run keeps its language.
            TIniFile file(ini);
            CurLg.WriteValue(file, chosen);
        }
        ShowMessage(kMsgRestart);
    }
    mnuParametres->menuAction()->setEnabled(true);
    mnuAide->menuAction()->setEnabled(true);
}

void TfmVantriMain::GetSoftPath() {
    szDocPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!F_Data) return;
    // The folders are made with mkdir, one level at a time: KXdocPath must come before AttachPath
    // and CourrierPath, which lie inside it.
    const TDataFolders f = DataFoldersOf(F_Data->Settings().DatabasePath());
    KXdocPath = f.KXdocPath;
    VideoPath = f.VideoPath;
    ScanPath = f.ScanPath;
    AttachPath = f.AttachPath;
    CourrierPath = f.CourrierPath;
    // One level each; a failure is not reported.
    for (const QString& p : {KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath})
        QDir().mkdir(p);
}

bool TfmVantriMain::ProcessCouplingFiles() {
    if (!ShellHooks.CheckExchangeFile) return false;
    // A lone slash or backslash counts as no folder set.
    const bool noLink =
        LinkPath.isEmpty() || LinkPath == QLatin1String("\\") || LinkPath == QLatin1String("/");
    // The program's folder is tried next, both when no link folder is set and when nothing was
    // found there.
    if (!noLink && ShellHooks.CheckExchangeFile(LinkPath)) return true;
    return ShellHooks.CheckExchangeFile(ExePath);
}

// --- Pages ----------------------------------------------------------------------------------

int TfmVantriMain::PageGroup(int page) {
    // Page 0 needs groups up to 2, page 1 up to 3, and the others all groups up to 9. The groups
    // up to 2 are those made with the main window.
    return page == 0 ? kGroupsWithMainWindow : page == 1 ? 3 : kLastFormGroup;
}

void TfmVantriMain::CreatePage(int page) {
    if (page < 0 || page >= kPageCount) return;
    // The last page has a creation hook of its own, called as long as nothing has been docked in
    // its place.
    const bool composer =
        page == kPageCount - 1 && !pages_[std::size_t(page)] && ShellHooks.CreateReportComposer;
    // Returns before the wait cursor is set, so that it does not flash at each change of page.
    if (FormGroupsCreated(PageGroup(page)) && !composer) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateFormGroups(this, PageGroup(page));
    // Comes after the groups, so the composer finds the other windows in place.
    if (composer) ShellHooks.CreateReportComposer(*this);
    QApplication::restoreOverrideCursor();
}

void TfmVantriMain::ChargePageControl(int whatPage) {
    if (whatPage < 0 || whatPage >= kPageCount) return;
    // The page's windows are made at its first showing.
    CreatePage(whatPage);
    // Called while page 3 is still the current one; a reload of page 3 itself does not count as
    // leaving it.
    if (Pages->currentIndex() == 3 && whatPage != 3 && ShellHooks.LeaveAnalysis) ShellHooks.LeaveAnalysis();
    Pages->setCurrentIndex(whatPage);
    // Called directly because setCurrentIndex emits no currentChanged when the page is already the
    // current one.
    FitStackToCurrentPage();
    // Needed when the change did not come from the button itself. setChecked does not emit
    // idClicked, so this does not lead back here.
    if (!PageButtons[whatPage]->isChecked()) PageButtons[whatPage]->setChecked(true);
    if (!modeExpert) {
        // In simple mode the back arrow is missing on page 0 and the forward arrow on page 3,
        // where the new-patient button takes its place.
        imgPrec->setVisible(whatPage != 0);
        imgSuiv->setVisible(whatPage != 3);
        imgPat->setVisible(!imgSuiv->isVisible());
        PageActive = static_cast<std::uint8_t>(whatPage);
    }
    // The record pages prepare theirs, then the other subsystems theirs.
    PrepareRecordPage(whatPage);
    if (ShellHooks.PreparePage) ShellHooks.PreparePage(whatPage);
    lblTitle->setText(ListBox0.value(whatPage));
    UpdateTitle();
    // A page opens at its left edge and its top, after its preparation moved the focus.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The layout requests delivered just above have given the bars the range of the new page;
    // reset earlier, they could be moved again by that layout.
    PagesScroller->horizontalScrollBar()->setValue(0);
    PagesScroller->verticalScrollBar()->setValue(0);
    // Sent last, so receivers find the page prepared and the title set.
    emit pageChanged(whatPage);
}

void TfmVantriMain::imgPrecClick(int tag) {
    if (PageActive == 3 && ShellHooks.LeaveAnalysis) ShellHooks.LeaveAnalysis();
    int page = PageActive;
    if (tag == 2) {
        page = 0;
        PageActive = 0;
        std::unique_ptr<TF_Confirm> own;
        TF_Confirm* confirm = F_Confirm;
        if (!confirm) {
            own = std::make_unique<TF_Confirm>();
            confirm = own.get();
        }
        // Only OK adds a new record. On a refusal the code goes on with page 0, so the button
        // leads back to the first page either way.
        if (confirm->ShowModal(tr("Voulez-vous créer un nouveau patient ?")) == mrOk) {
            ChargePageControl(0);
            NewRecordPatient();
            return;
        }
    } else if (tag == 1) {
        // Page 1 is skipped in both directions unless typeEasy is 2: forward goes 0, 2, 3 and back
        // goes 3, 2, 0. With typeEasy 2 each click moves by one page.
        page = (PageActive == 0 && typeEasy != 2) ? 2 : PageActive + 1;
    } else {
        page = (PageActive == 2 && typeEasy != 2) ? 0 : PageActive - 1;
    }
    page = std::clamp(page, 0, kPageCount - 1);
    PageActive = static_cast<std::uint8_t>(page);
    ChargePageControl(page);
}

// Gives "NOM PRENOM", and for page 3 also the date and time, as in "NOM PRENOM - 05/03/2024 -
// 14:30:00". Empty when there is no current patient.
QString TfmVantriMain::ChangeCaption(int whatPage) const {
    if (!F_Data || !F_Data->tPat->Active() || F_Data->tPat->RecNo() < 0) return QString();
    QString s = F_Data->tPat->AsString("NOM").trimmed() + ' ' + F_Data->tPat->AsString("PRENOM").trimmed();
    if (whatPage == 3)
        s += QStringLiteral(" - ") +
             F_Data->tExa->FieldByName("DATE_EXA").toDate().toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral(" - ") +
             F_Data->tMes->FieldByName("HEURE").toTime().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

void TfmVantriMain::FitStackToCurrentPage() {
    for (int k = 0; k < Pages->count(); ++k) {
        QWidget* p = Pages->widget(k);
        // The page's own policy is saved the first time it is seen, before it is overwritten; with
        // the Ignored policy, the size hint of a hidden page no longer counts for the stack.
        if (!pagePolicies_.count(p)) pagePolicies_[p] = p->sizePolicy();
        const QSizePolicy wanted = k == Pages->currentIndex()
                                       ? pagePolicies_[p]
                                       : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        if (p->sizePolicy() != wanted) p->setSizePolicy(wanted);
    }
    Pages->updateGeometry();
}

void TfmVantriMain::UpdateTitle() {
    // Connects once for each patient table: the pointer remembers which one is followed, so
    // repeated calls add no second connection, and a new table is picked up at the next call.
    if (F_Data && F_Data->tPat.get() != titlePatients_) {
        titlePatients_ = F_Data->tPat.get();
        connect(F_Data->tPat.get(), &TDataTable::CurrentRowChanged, this, &TfmVantriMain::UpdateTitle);
    }
    const int page = Pages->currentIndex();
    // On page 3 the plain patient name is only the fallback: date and time come from the caption
    // stored by MeasurementLoaded, not from rows that may have moved since.
    QString caption = ChangeCaption(page == 3 ? 0 : page);
    QString platform = platformName_;
    if (page == 3 && !loadedCaption_.isEmpty()) {
        caption = loadedCaption_;
        platform = loadedPlatform_; // the plate that took the measurement, not the one chosen last
    }
    QString title = QApplication::applicationName();
    if (!caption.trimmed().isEmpty()) title += QStringLiteral(" - ") + caption;
    if (!platform.isEmpty()) title += QStringLiteral(" \u2014 ") + platform;
    setWindowTitle(title);
}

void TfmVantriMain::SetPlatformName(const QString& name) {
    platformName_ = name;
    UpdateTitle();
}

// Takes a snapshot of caption and plate for page 3. Call it after the patient, examination and
// measurement rows are in place; without a current measurement the snapshot is emptied.
void TfmVantriMain::MeasurementLoaded() {
    const bool measurement = F_Data && F_Data->tMes->Active() && F_Data->tMes->RecNo() >= 0;
    loadedCaption_ = measurement ? ChangeCaption(3) : QString();
    loadedPlatform_ = measurement ? PlatformTitle(F_Data->tMes->AsInteger("ID_PLA"),
                                                  F_Data->tMes->AsString("TYPE") == QLatin1String("R"))
                                  : QString();
    UpdateTitle();
}

void TfmVantriMain::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange && isMinimized()) JustMinimized = true;
    QMainWindow::changeEvent(e);
}

// --- Window messages ------------------------------------------------------------------------

void TfmVantriMain::WndProc(std::uint32_t msg, qint64 wParam, qint64 lParam) {
    if (ShellHooks.VideoSyncRecording && ShellHooks.VideoSyncRecording()) {
        // The impact is the only one of the three to pass a value on, lParam.
        if (msg == WM_QZ_1stImpact && ShellHooks.RecSynchro)
            ShellHooks.RecSynchro(lParam);
        else if (msg == WM_QZ_StartAcqui && ShellHooks.StartTWCapture)
            ShellHooks.StartTWCapture();
        else if (msg == WM_QZ_StopAcqui && ShellHooks.StopTWCapture)
            ShellHooks.StopTWCapture();
        return; // the private message is not handled while recording
    }
    if (msg != TW_PATIENT) return;
    // Refused during an edit, because what follows may move the current patient row or change the
    // page.
    if (ShellEditInProgress()) {
        ShowMessage(kMsgEditMode);
        return;
    }
    // A key asks for that patient, 0 asks for the coupling files to be read. The range is checked
    // before the cast to 32 bits, which would turn 4294967297 into 1 and select another patient.
    if (wParam != 0) {
        // A key that no PATIENT row can have (the column is a signed 32-bit integer) selects
        // nothing, like an unknown key.
        if (wParam < 0 || wParam > std::numeric_limits<qint32>::max()) return;
        try {
            if (F_Data && F_Data->tPat->Active()) F_Data->tPat->Locate("PK_PAT", static_cast<qint32>(wParam));
        } catch (const std::exception& ex) {
            // What another program asks for never ends this one.
            outstring(QString::fromUtf8(ex.what()));
        }
        return;
    }
    if (ShellWiring.CouplingEnabled && ShellWiring.CouplingEnabled() && ProcessCouplingFiles()) {
        // As in FormShow: distribution 64 goes to page 2 and starts a measurement, the others go
        // to page 0.
        const int page = codeDistrib == 64 ? 2 : 0;
        ChargePageControl(page);
        if (page == 2 && ShellHooks.StartNewMeasurement) ShellHooks.StartNewMeasurement();
    }
}

// --- Shut-down ------------------------------------------------------------------------------

bool TfmVantriMain::FormCloseQuery() {
    // Checked before the question is asked, so the user is not asked to confirm a closing that
    // would be refused.
    if (ShellEditInProgress()) {
        ShowMessage(kMsgEditMode);
        return false;
    }
    std::unique_ptr<TF_Confirm> own;
    TF_Confirm* confirm = F_Confirm;
    if (!confirm) {
        own = std::make_unique<TF_Confirm>();
        confirm = own.get();
    }
    const QString text = tr("Voulez-vous quitter ?\n\nNous vous rappelons qu'il faut sauvegarder "
                            "régulièrement votre fichier patient sur un support externe");
    if (confirm->ShowModal(text) != mrOk) return false;
    if (ShellHooks.PlateSleep) {
        // The plate is put to sleep only after the user has confirmed. No answer from it is
        // reported but does not prevent the closing.
        const std::optional<int> r = ShellHooks.PlateSleep(true);
        if (r && *r < 0) ShowMessage(tr("La plateforme ne répond pas. Enlever la batterie"));
    }
    return true;
}

void TfmVantriMain::FormClose() {
    const QString folder = ShellWiring.BackupFolder ? ShellWiring.BackupFolder().trimmed() : QString();
    const bool folderExists = !folder.isEmpty() && QDir(folder).exists();
    backupDue_ = SauvegardeDB;
    bool backupFailed = false;
    // Without an existing folder no backup is tried, and this does not count as a failure.
    if (SauvegardeDB && folderExists) {
        if (fmDisplay) fmDisplay->Show(tr("Sauvegarde en cours ... Patientez"), true);
        backupFailed = !Backup(folder);
        if (fmDisplay) fmDisplay->close();
        if (backupFailed && ShowMessage) {
            // The cause when it is a full disk, as every write of the program says it.
            const QString cause =
                backupDiskFull_.isEmpty() ? QString() : DiskFullText(backupDiskFull_) + "\n\n";
            ShowMessage(
                tr("La sauvegarde dans le dossier %1 a échoué :\n%2\n\n%3Elle sera "
                   "proposée de nouveau à la prochaine fermeture.")
                    .arg(QDir::toNativeSeparators(folder), backupFailures_.join(QLatin1Char('\n')), cause));
        }
    }
    const QString options = ExePath + QStringLiteral("options.ini");
    if (!QFileInfo::exists(options)) return;
    try {
        TIniFile ini(options);
        // With 4 stored: a failed backup leaves 4, a due one that did not fail gives 0, and with
        // none due the count becomes 5 when the folder exists and 0 when it does not.
        const int old = prefs::SaveIndex.ReadValue(ini);
        // A backup that failed is still due: its counter stays.
        const int index = backupFailed ? old : backupDue_ ? 0 : folderExists ? old + 1 : 0;
        prefs::SaveIndex.WriteValue(ini, index);
        // Written as the text of the number, which TfmLogin::ShowLastUser reads back as an
        // integer.
        prefs::LastUser.WriteValue(ini, QString::number(CurrentUserKey ? CurrentUserKey() : 0));
    } catch (const std::exception& ex) {
        outstring(QString::fromUtf8(ex.what()));
    }
}

// Copies the database and the three data folders into `folder`; a failure of one does not stop the
// others, and backupFailures_ names each. An embedded database is closed on the way and not opened
// again here, so this belongs to the end of the run.
bool TfmVantriMain::Backup(const QString& folder) {
    backupDone_ = true;
    backupFailures_.clear();
    backupDiskFull_.clear();
    // The waiting window's bar follows the bytes copied (a server's database, copied by its
    // tools, counts for nothing).
    const TDatabaseSettings s = F_Data ? F_Data->Settings() : TDatabaseSettings{};
    const QString db = F_Data ? s.DatabasePath() : QString();
    const QStringList folders = {KXdocPath, VideoPath, ScanPath};
    // Must count just what is later passed to `copied`: the file of an embedded database and the
    // folders that exist.
    qint64 total = F_Data && s.Embedded() ? QFileInfo(db).size() : 0;
    for (const QString& p : folders)
        if (!p.isEmpty() && QDir(p).exists()) total += FolderBytes(p);
    qint64 done = 0;
    // Null when no waiting window is in view; the copy then runs without showing progress.
    QProgressBar* bar = fmDisplay && fmDisplay->isVisible() ? fmDisplay->ProgressBar : nullptr;
    if (bar) {
        // A fixed scale of 1000 steps, since the bar counts in int and a byte count may exceed
        // that.
        bar->setRange(0, 1000);
        bar->setValue(0);
    }
    const auto copied = [&](qint64 bytes) {
        done += bytes;
        if (!bar) return;
        // 300 of 1200 MB gives 250. The minimum covers files that grew after they were counted,
        // and a total of 0 is not divided by.
        const int value = total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
        if (value == bar->value()) return;
        bar->setValue(value);
        // Painted at once, as no event loop runs during the copy. Unchanged values return above,
        // so not every chunk costs a repaint.
        bar->repaint();
    };
    bool ok = true;
    if (F_Data) {
        const QString copy = QDir(folder).filePath(QStringLiteral("DBVantri.fdb"));
        bool copiedDb = true;
        if (s.Embedded()) {
            // Embedded: the file is ours alone once the module has closed it.
            F_Data->CloseAll();
            bool full = false;
            copiedDb = CopyFile(db, copy, copied, &full);
            if (full) backupDiskFull_ = copy;
        } else {
            // Server: gbak reads the database through the server into a backup file, and a
            // local restore of that file makes the copy, a database of its own.
            QTemporaryDir work;
            // The intermediate file lies in a temporary folder that is removed with its content
            // when `work` goes out of scope.
            const QString fbk = QDir(work.path()).filePath(QStringLiteral("DBVantri.fbk"));
            const QString part = BackupPartOf(copy);
            // gbak -c creates a new database and refuses a file that exists, so a leftover must go
            // first.
            QFile::remove(part);
            // Each step runs only when the one before succeeded, so a failed backup is not
            // restored.
            copiedDb = work.isValid() &&
                       RunFirebirdTool(QStringLiteral("gbak"),
                                       {QStringLiteral("-b"), s.ConnectionString(), fbk}, s) &&
                       RunFirebirdTool(QStringLiteral("gbak"), {QStringLiteral("-c"), fbk, part}, s);
            if (copiedDb) {
                // The restored database takes the place of the earlier copy only once it is
                // complete.
                copiedDb = ReplaceWith(part, copy);
            } else {
                // Asked before the partial file is removed, which would give its room back and
                // hide the cause.
                if (DiskFull(part, QFileInfo(part).size() + 1)) backupDiskFull_ = copy;
                QFile::remove(part);
            }
        }
        if (!copiedDb) {
            outstring(QStringLiteral("Backup of the database failed"));
            backupFailures_ << tr("la base de données (%1)").arg(QDir::toNativeSeparators(copy));
            ok = false;
        }
    }
    for (const QString& p : folders) {
        // A folder that is not set or does not exist is no failure: there is nothing to copy.
        if (p.isEmpty() || !QDir(p).exists()) continue;
        bool full = false;
        if (!CopyFolder(p, folder, copied, &full)) {
            // The first cause found is kept, so a full disk met by the database is not overwritten
            // by one met by a folder.
            if (full && backupDiskFull_.isEmpty()) backupDiskFull_ = QDir(folder).filePath(QDir(p).dirName());
            outstring(QStringLiteral("Backup of %1 failed").arg(p));
            backupFailures_ << tr("le dossier %1").arg(QDir::toNativeSeparators(QDir::cleanPath(p)));
            ok = false;
        }
    }
    // Brings the bar to its end when rounding, or a server database that counts for nothing, left
    // it short. After a failure it stays where it stopped.
    if (bar && ok) {
        bar->setValue(bar->maximum());
        bar->repaint();
    }
    return ok;
}

void TfmVantriMain::closeEvent(QCloseEvent* e) {
    // On a refusal nothing has been saved or closed yet, and the window stays open.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}
