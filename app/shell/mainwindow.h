#pragma once
// TfmVantriMain: the main window, navigator of the program. Six page slots (0 patient,
// 1 examination, 2 acquisition, 3 analysis, 4 comparison, 5 report composer) shown one at a
// time; a slot shows a placeholder until its page window is docked with DockPage. The window
// receives the broadcast messages of the video-synchronised recordings and the private
// message TW_PATIENT of practice software from the message bus, sets up the data folders at
// its first show, and runs the shut-down (confirmation, backup, options.ini) when closed.
//
// The pages are made at their first showing (ChargePageControl), the composer page too.
//
// Ownership: the window owns its controls and the docked pages (Qt parents); the global
// fmVantriMain points at the instance the start-up created.
#include "app/dialogs/messages.h"
#include <QMainWindow>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QWidget;

// The private message of practice software: select patient WParam, or process the coupling
// files when WParam is 0. Other programs send it through the local message endpoint as the
// line "tw_patient <wParam> <lParam>".
constexpr std::uint32_t TW_PATIENT = 32531;
inline constexpr const char* kMsgTwPatient = "tw_patient";

// The data folders of a database path ("…/Data/DBVantri.fdb" gives "…/Data/Documents/", …),
// each with a trailing '/'. GetSoftPath sets the globals from it and creates the folders.
struct TDataFolders {
    QString KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath;
};
TDataFolders DataFoldersOf(const QString& databasePath);

// Copies the folder `source` into `target` (target receives a sub-folder of the same name),
// replacing files of the same name, each through a temporary name (BackupPartOf). True when
// every file was copied. `copied` is told the bytes of each chunk copied; `diskFull` is set
// when a copy failed for want of room.
bool CopyFolder(const QString& source, const QString& target,
                const std::function<void(qint64 bytes)>& copied = {}, bool* diskFull = nullptr);

class TfmVantriMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPageCount = 6;

    explicit TfmVantriMain(QWidget* parent = nullptr); // FormCreate
    ~TfmVantriMain() override;                         // FormDestroy

    // Puts a page window into slot `index` (0..5), replacing the placeholder; the window
    // becomes a child of the main window. False for an index out of range.
    bool DockPage(int index, QWidget* page);
    QWidget* Page(int index) const;

    // Shows page `whatPage` (its windows made first when they are not yet: CreatePage).
    void ChargePageControl(int whatPage);
    // The windows page `page` needs, made when they are not yet: the start-up groups up to
    // PageGroup(page) (app/shell/hooks.h), and for the composer page the composer itself
    // (ShellHooks.CreateReportComposer).
    void CreatePage(int page);
    // The record pages need their own groups (2 the patient page, 3 the examination page); the
    // acquisition, analysis, comparison and composer pages every group, as they reach each
    // other's windows (the acquisition page opens the scan page and the analysis, ...).
    static int PageGroup(int page);
    // Simple-mode navigation of the three toolbar images (Tag 0 previous, 1 next, 2 patient).
    void imgPrecClick(int tag);
    QString ChangeCaption(int whatPage) const;
    // The window title, made in this one place: the program's name, then the current
    // patient's name, and on the analysis page the date and time of the measurement it shows.
    // Without a patient only the program's name. Runs on every page change, patient change
    // and measurement load.
    void UpdateTitle();
    // The name of the platform chosen in the configuration, shown in the title while no
    // measurement is (a loaded measurement shows its own plate's name).
    void SetPlatformName(const QString& name);
    // A measurement was loaded (or none): the analysis page's title names it from now on.
    void MeasurementLoaded();
    int CurrentPage() const;
    // Sets the data folders from the connection's database path and creates them.
    void GetSoftPath();
    // The window procedure for a message of the bus.
    void WndProc(std::uint32_t msg, qint64 wParam, qint64 lParam);
    // Coupling files: the link folder, then (when that processed nothing) the program folder.
    bool ProcessCouplingFiles();

    // Expert or simple layout of the window (the main window's share of the options' expert
    // switch): images, menus and page column, toolbar, title, simple-mode images, page 0.
    void ApplyExpertLayout(bool expert);
    // Layout rules (FormResize): toolbar hidden in expert mode when the window is not more
    // than 768 + toolbar height high, split view 200 or 80 wide, hints, tools caption and
    // the titles pop-up by the client width. Runs on every resize while the options dialog
    // exists and is not showing.
    void FormResize();
    // Size limits (FormCanResize): a height above the work area's + 10 is cut to it; a
    // height below 480 or a width below 640 is refused (false).
    static bool FormCanResize(const QRect& workarea, QSize& newSize);
    // The limits of FormCanResize on the window, for the work area `workarea`.
    void ApplySizeLimits();
    // "Cacher les titres" (tag 0) / "Afficher les titres" (tag 1).
    void popTitresClick(int tag);
    // A tool of the tools category: 0 manual, 1 remote help, 2 in-shoe program.
    void catMenuItemsCategories1Items0Click(int item);
    // "Langue": the language dialog, then [Main] Language and the restart message.
    void mnuLangueClick();

    // Shut-down: whether the window may close (asks the confirmation), then the backup and
    // the options.ini keys. Both run from closeEvent.
    bool FormCloseQuery();
    void FormClose();
    // The backup when due: database copy and the documents, movies and scans folders into
    // `folder`, every file through a temporary name, the waiting window's bar following the
    // bytes copied. True when everything was copied; else BackupFailures() says what was not.
    // A backup that failed is told to the user (with the cause when the disk is full) and stays
    // due (SaveIndex is kept).
    bool Backup(const QString& folder);
    const QStringList& BackupFailures() const { return backupFailures_; }
    // Whether the backup of this run was done (or attempted).
    bool BackupDone() const { return backupDone_; }

    // The help F1 opens on the page in view: a help page kind (THelpKind), kGeneralHelp for
    // the user manual, -1 when there is none (the entry "Aide de la page" and F1 are then
    // disabled).
    static constexpr int kGeneralHelp = 100;
    int PageHelp() const;
    void RefreshPageHelp();
    // F1 and "Aide de la page": the help page in the help window, or the user manual.
    void PageHelpClick();
    // The entries that open a document are offered only when their file is there: "Légende
    // M/M" ("MM-manual.pdf" of the documents folder) and the tools of the page column
    // (ToolFile). Refreshed whenever the "Aide" menu or the tools open.
    void RefreshDocumentEntries();
    // The file a tool of the page column opens: 0 "Manuel" the user manual (UserManualFile),
    // 1 "TeamViewer", 2 "Solvane" the in-shoe program.
    QString ToolFile(int item) const;

    // A menu entry's action (by the entry's object name: "mnuPres", "mnuStat_Pres", …);
    // entries without an action are disabled.
    void SetMenuHandler(const QString& objectName, std::function<void()> handler);
    QAction* MenuAction(const QString& objectName) const;

    QRect workarea;
    int minW = 1366;
    int minH = 768;
    bool TitresOK = true;
    std::uint8_t PageActive = 0;
    bool JustMinimized = false;
    int Tag = 0; // 1 while the window lays itself out

    QWidget* pnlToolbar;
    QLabel* lblTitle;
    QToolButton* imgMenu;
    QToolButton* imgPrec;
    QToolButton* imgSuiv;
    QToolButton* imgPat;
    QToolButton* imgParam;
    QToolButton* imgSynchro;
    QWidget* SV;                                        // the column of page buttons
    std::array<QToolButton*, kPageCount> PageButtons{}; // category 0 of the buttons control
    QToolButton* catTools;                              // caption of category 1 (tools)
    std::array<QToolButton*, 3> ToolButtons{};          // "Manuel", "TeamViewer", "Solvane"
    QMenu* popMenu;                                     // pop-up menu of the split view
    QAction* popTitres;
    QAction* popTitresOK;
    QAction* mnuMenu; // picture-only entry of the main menu: toggles the split view
    QStackedWidget* Pages;
    QScrollArea* PagesScroller; // the pages scroll in it when the window is smaller than a page
    QStringList ListBox0;
    QStringList ListBox1;
    QMenu* mnuFile;
    QMenu* mnuUtil;
    QMenu* mnuStat;
    QMenu* mnuParametres;
    QMenu* mnuAide;
    QTimer* tmSleepMode;

    // Not a port: a test seam (the message box).
    // Hook for the message boxes of the window (tests answer them); default QMessageBox.
    std::function<void(const QString&)> ShowMessage;
    // Not a port: a test seam (the language dialog).
    // The language dialog: the chosen language index, or -1 when none was chosen. Default:
    // a list of the languages whose translations are installed.
    std::function<int(int current)> ChooseLanguage;

signals:
    void pageChanged(int page);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FormShow();
    QAction* AddEntry(QMenu* menu, const QString& name, const QString& caption, int tag = 0);
    void OpenFile(const QString& path);
    void ShowPageCaptions(bool shown);
    // Only the current page sizes the page stack (the others are Ignored).
    void FitStackToCurrentPage();

    std::array<QWidget*, kPageCount> pages_{};
    std::map<QString, std::function<void()>> handlers_;
    std::map<QString, QAction*> actions_;
    bool shown_ = false;
    bool backupDone_ = false;
    bool backupDue_ = false;
    QStringList backupFailures_;
    QString backupDiskFull_; // the copy that found the disk full, if one did
    int fontId_ = -1;
    QButtonGroup* buttons_;
    QString platformName_;                               // of the configured platform
    QString loadedPlatform_;                             // of the loaded measurement's plate
    QString loadedCaption_;                              // patient, date and time of the loaded measurement
    const QObject* titlePatients_ = nullptr;             // the patient table whose moves retitle the window
    std::map<const QWidget*, QSizePolicy> pagePolicies_; // each page's own size policy
};

// The window of the run (a value of the run, not a setting).
extern TfmVantriMain* fmVantriMain;
