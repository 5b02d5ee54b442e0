#pragma once
// TForm1: the tool's one window. It applies the command line (cmdline.h) when it is
// created, then always runs the interactive set-up: 100 ms after creation it asks whether the
// Wi-Fi key is connected, lists the adapters, and lets the user save one: the adapter is
// renamed "qzwifi", "defprofile.xml" is registered for it, and "qzwificfg.ini" of the main
// program's folder records it for the program's Wi-Fi link: [default] qzwifi = its
// description, [default] interface = the name the system knows it by. A listing, rename or
// registration that fails is shown, never passed over.
//
// The window owns its Wi-Fi backend and the run's settings (TWifi). The waits of the set-up
// are timers, not sleeps; while one runs the buttons are disabled so that the steps keep
// their order. Message boxes are modal.
#include "wificfg/cmdline.h"
#include "wificfg/localize.h"
#include "wificfg/wifi.h"
#include "wificfg/wifibackend.h"

#include <QWidget>
#include <memory>

class IniFileError;

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The waits of the set-up, in milliseconds.
struct TFormTimings {
    int start = 100;      // creation to the key question
    int automatic = 2000; // creation to the automatic search
    int afterQuestion = 1000;
    int beforeRelist = 500; // after a save, before the last listing and the close
    int notFound = 2000;    // automatic search without a match: before the close
};

// The main program's folder as the program itself finds it when the tool is started without a
// path: $VANTRI_HOME when set, else the tool's own folder when it holds "vantrid10.ini" (a
// portable installation), else the program's user data folder (made when missing). The tool
// keeps its own files there too, never beside an installed executable.
QString ToolProgramFolder(const QString& toolFolder);

// The tool's names to Qt and to the desktop, set by main once the QApplication exists: the
// application name "qzWifiCfg", and the window icon and desktop entry of the Vantri programs
// (platform::SetDesktopIdentity).
void SetUpToolApplication();

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The built-in adapter names of the automatic mode, in their order.
    static const QStringList KnownCards;

    // programFolder: the main program's folder (empty: the tool folder); a profile-mode path
    // argument naming an existing folder replaces it.
    TForm1(QString toolFolder, const QStringList& arguments, std::unique_ptr<WifiBackend> backend,
           TFormTimings timings = {}, QWidget* parent = nullptr, QString programFolder = {});
    ~TForm1() override;

    // Empties both lists, lists the adapters again into them and selects the first.
    void RefreshInterfaces();
    // Records the adapter at index (description and system name) in "qzwificfg.ini" of the
    // program folder.
    void SaveAdapterChoice(int index);
    // Where "qzwificfg.ini" is written: the main program's folder.
    QString ProgramFolder() const { return programFolder_; }
    // Language of the installation in folder, then its texts on the window.
    void ReadLanguage(const QString& folder);
    void ApplyLanguage();

    TWifi& Wifi() { return *wifi_; }
    const TCommandLine& CommandLine() const { return commandLine_; }
    const TLocalizedTexts& Texts() const { return texts_; }
    int LanguageIndex = 0;
    // The word labelling the adapter names in the listing (by the system's language).
    QString NameWord;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* tmStart = nullptr;
    QTimer* tmAutomatic = nullptr;

signals:
    // The adapters have been listed (after each RefreshInterfaces).
    void InterfacesListed();

private slots:
    void tmStartTimer();
    void tmAutomaticTimer();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void ProfileMode();
    void AutomaticSearch();
    void ShowMessage(const QString& text);
    // The message of a file that could not be written, in the tool's language.
    QString WriteFailedText(const IniFileError& e) const;
    void SetBusy(bool busy);

    QString toolFolder_;
    QString programFolder_;
    std::unique_ptr<WifiBackend> backend_;
    std::unique_ptr<TWifi> wifi_;
    TFormTimings timings_;
    TCommandLine commandLine_;
    TLocalizedTexts texts_;
    bool listedOnce_ = false;
    bool automaticDue_ = false;
};
