#pragma once
// The start-up and the end of the program vantri99.
//
// TVantriStartup runs the start-up in its fixed order: run globals, palette, settings,
// single-instance check (one running program per user and program folder: a QLockFile in the
// program folder, and a QLocalServer that a second start asks to raise the first window),
// sibling-program check, visual style, database module, message endpoint, login dialog,
// waiting window and splash, login, creation of the windows in their groups, then the message
// loop. It owns everything it creates and destroys it in reverse order; the globals
// (F_Data, fmLogin, fmVantriMain, ...) point at those objects while they live.
#include <QColor>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;
class PaletteOwner;
class TF_About;
class TQuitSignals;
class TF_Confirm;
class TF_Data;
class TfmDisplay;
class TfmInputBox;
class TfmInputPhrase;
class TfmLogin;
class TfmVantriMain;
class TTranslations;

// The active visual style's services (name and the two colours other windows read).
struct TStyleServices {
    QString name;
    QColor windowColor;
    QColor labelTextColor;
};
extern TStyleServices LStyle;

// The single-instance guard.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;
    // True for the first instance (lock taken, raise requests listened to). False when
    // another instance holds the lock: it has been asked to raise its window.
    bool Acquire();
    QString ServerName() const { return serverName_; }

signals:
    void raiseRequested();

private:
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QString serverName_;
};

// The maker's sibling programs ("Trelvo", "Equilon", "Archivon") are looked for among the
// running processes of the machine (/proc/<pid>/comm, letter case ignored, with or without
// ".exe"). The name found, or empty.
QString RunningSiblingProgram(const QString& procFolder = QStringLiteral("/proc"));

// The default user of a new database: when USERS has no row at all, "ADMIN" with an empty
// password. True when it was added.
bool EnsureDefaultUser(TF_Data& data);

class TVantriStartup {
    Q_DECLARE_TR_FUNCTIONS(TVantriStartup)

public:
    enum TResult { rsRun, rsAlreadyRunning, rsSiblingRunning, rsDatabaseFailed, rsLoginRefused };

    TVantriStartup();
    ~TVantriStartup();

    // The whole start-up, the message loop and the end; the program's exit code.
    int Exec();

    // Steps, in order (tests run them one by one).
    void InitUnits();
    // A new installation: the main settings file and "options.ini" are created (empty: every
    // setting at its default, expert mode) when missing, with the default backup folder
    // "data.sav", so that what the user changes is kept from the first run on. Files that
    // exist are left as they are. The names of the files created.
    QStringList CreateSettingsFiles();
    // The files that come with the program (the "pepites" pictures and the help pages) are
    // copied from the folder `from` into the program folder when they are missing there. The
    // start-up does not call it: the program reads them where they are installed
    // (ProgramFile()), and the program folder holds only the user's settings and data.
    // Files already there are kept. The number of files copied.
    int InstallProgramFiles(const QString& from);
    // Qt's catalogues and the program's for the interface language CurLg.
    void LoadTranslations();
    TResult CheckInstance();
    void ApplyStyle();
    TResult OpenDatabase();
    void StartEndpoint();
    void CreateLoginWindows(); // fmLogin, fmDisplay, F_About (shown)
    TResult WaitLogin();
    void CreateForms();
    void ShowMain();
    // SIGTERM and SIGINT end the run as the user's "Quitter" does, without the question: the
    // login wait is abandoned, or the main window's closing work runs and the loop ends; the
    // database is then closed as at every end of the run.
    void WatchQuitSignals();
    void QuitOnSignal(int signalNumber);
    bool QuitRequested() const { return quitRequested_; }

    TSingleInstance* Instance() const { return instance_.get(); }
    // Error messages of the start-up (database, sibling program); QMessageBox by default.
    std::function<void(const QString&)> ShowError;
    // Progress texts of the gauge, in order (read by tests).
    QStringList Steps;

private:
    void Progress(int step, const QString& text);

    std::unique_ptr<TQuitSignals> quitSignals_;
    bool quitRequested_ = false;
    std::unique_ptr<PaletteOwner> palette_;
    std::unique_ptr<TTranslations> translations_;
    std::unique_ptr<TSingleInstance> instance_;
    std::unique_ptr<TF_Data> data_;
    std::unique_ptr<TfmLogin> login_;
    std::unique_ptr<TfmDisplay> display_;
    std::unique_ptr<TF_About> about_;
    std::unique_ptr<TfmVantriMain> main_;
    std::unique_ptr<TfmInputPhrase> inputPhrase_;
    std::unique_ptr<TF_Confirm> confirm_;
    std::unique_ptr<TfmInputBox> inputBox_;
};
