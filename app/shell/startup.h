#pragma once
// The start-up and the end of the program vantri99.
//
// TVantriStartup runs the start-up in its fixed order: run globals, palette, settings,
// single-instance check (one running program per user and program folder: a QLockFile in the
// program folder, and a QLocalServer that a second start asks to raise the first window),
// sibling-program check, visual style, database module, message endpoint, login dialog,
// waiting window and splash, login, creation of the main window with the page it opens on (the
// other windows are made when first needed), then the message loop. The database is opened behind the login
// window: the engine's start and the creation of a new database run on a thread of their own from
// StartDatabase on, while the splash shows and takes the login; the module's connection and tables are opened
// on the GUI thread once that has finished (FinishDatabase, from the login wait), and a login confirmed
// before waits for it. It owns everything it creates and destroys it in reverse order; the globals (F_Data,
// fmLogin, fmVantriMain, ...) point at those objects while they live.
#include "app/core/style.h"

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
class TDatabaseOpening;
class TF_Data;
class TfmDisplay;
class TfmInputBox;
class TfmInputPhrase;
class TfmLogin;
class TfmVantriMain;
class TTranslations;
class TOpenMeasurement;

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

    // The start-up clears `measurement`, the run's open measurement, at the end of the run
    // (after the windows, before the database module).
    explicit TVantriStartup(TOpenMeasurement& measurement);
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
    // The database behind the login window: StartDatabase reads the connection settings and
    // starts the opening (engine, creation of a new database) on its own thread;
    // FinishDatabase waits for it, opens the module (connection, schema version, tables),
    // adds the default user, cleans what a killed run left behind, and reports a failure to
    // the user (ShowError with the module's message; the login windows are hidden first).
    // WaitLogin calls FinishDatabase once the opening has finished.
    void StartDatabase();
    TResult FinishDatabase();
    bool DatabasePending() const { return opening_ != nullptr; }
    // The database's thread is at work (it starts once the login window is up).
    bool DatabaseOpeningStarted() const;
    // Both at once.
    TResult OpenDatabase();
    void StartEndpoint();
    void CreateLoginWindows(); // fmLogin, fmDisplay, F_About (shown)
    // The login on the splash (or none when ShowLogin is off), and the end of the database's
    // opening: rsRun once both are done, rsLoginRefused when the splash is closed (or the run
    // ends on a signal; the database's opening is then waited for and finished all the same),
    // rsDatabaseFailed when the database could not be opened.
    TResult WaitLogin();
    // The main window with the groups of creations it opens with (app/shell/hooks.h); the other
    // windows are made when first needed.
    void CreateForms();
    // Every window the main window's pages make at their first showing, made now (the composer
    // page included).
    void CreateEveryForm();
    void ShowMain();
    // SIGTERM and SIGINT end the run as the user's "Quitter" does, without the question: the
    // login wait is abandoned, or the main window's closing work runs and the loop ends; the
    // database is then closed as at every end of the run.
    void WatchQuitSignals();
    void QuitOnSignal(int signalNumber);
    bool QuitRequested() const { return quitRequested_; }

    TSingleInstance* Instance() const { return instance_.get(); }
    // Not a port: a test seam (the message box).
    // Error messages of the start-up (database, sibling program); QMessageBox by default.
    std::function<void(const QString&)> ShowError;
    // Progress texts of the gauge, in order (read by tests).
    QStringList Steps;

private:
    void Progress(int step, const QString& text);

    TOpenMeasurement& measurement_;
    std::unique_ptr<TQuitSignals> quitSignals_;
    bool quitRequested_ = false;
    // After a termination signal: the application's filter that answers "cancel" to every
    // dialog that shows, for as long as this start-up lives.
    std::unique_ptr<QObject> rejectShownDialogs_;
    std::unique_ptr<PaletteOwner> palette_;
    std::unique_ptr<TTranslations> translations_;
    std::unique_ptr<TSingleInstance> instance_;
    std::unique_ptr<TF_Data> data_;             // F_Data once open
    std::unique_ptr<TDatabaseOpening> opening_; // while the database is being opened
    std::unique_ptr<TfmLogin> login_;
    std::unique_ptr<TfmDisplay> display_;
    std::unique_ptr<TF_About> about_;
    std::unique_ptr<TfmVantriMain> main_;
    std::unique_ptr<TfmInputPhrase> inputPhrase_;
    std::unique_ptr<TF_Confirm> confirm_;
    std::unique_ptr<TfmInputBox> inputBox_;
};
