#pragma once
// TfmOptions: the options dialog of the run's settings.
//
// Created second at start-up and kept until the end of the run. Its constructor reads the
// user preferences of "options.ini" (program folder) and a few keys of the main settings
// file "vantrid10.ini" into their entries of the settings registry (model/preferences.h,
// and DrawRes, modeExpert, typeEasy, ...) and into its controls. Each change of a control
// sets its entry and writes it through the registry, whose listeners hear of it. Other
// windows read the entries, never the controls: the dialog keeps each entry in step with its
// control (without "options.ini" too, where the entries take the controls' design values,
// the colours those of the palette). The typed getters below read the controls, for the
// dialog's own tests.
//
// "options.ini" is read and written only when it already exists: without it every
// setting keeps its design default and nothing is ever written. Each change made in the
// dialog is written at once, key by key. "vantrid10.ini" follows the same rule, except
// for the scanner source index, which creates the file.
//
// The plate, the board, the platform configuration and the windows of other parts of the
// program are reached through OptionsHooks (app/options/ports.h, wired by the start-up); a
// hook that is not set answers "nothing there" (no plate, no board, no treadmill) and actions
// on it do nothing. What the dialog asks of the shell's own windows (the main window and the
// record pages, the measurement browser) goes through OptionsWiring below.
#include "app/core/curveoptions.h"
#include "app/dialogs/messages.h"
#include "app/dialogs/modalresult.h"
#include "app/options/ports.h"
#include "model/color.h"
#include "model/hookstate.h"
#include "model/settingsregistry.h"

#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TIniFile;

// A colour swatch of the colour page: a frame filled with its colour.
class TColorSwatch : public QFrame {
    Q_OBJECT
public:
    TColorSwatch(const QString& name, int tag, QWidget* parent);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    int Tag;

signals:
    void clicked(TColorSwatch* swatch);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    TColor color_ = 0;
};

class TfmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfmOptions(QWidget* parent = nullptr); // FormCreate
    ~TfmOptions() override;

    // Opens on the page after making the USERS row of edUser current.
    int ShowModal(int page);
    void ExpertClick();
    void InvertColorTheme();
    void RecupParamWifi();
    void B_ValidParamWifiClick();
    // Statistics of the "Base de données" page (run when the dialog shows).
    void FillDatabaseStatistics();
    // The chosen colour of a swatch, as after OK in the colour dialog.
    void SwatchChosen(TColorSwatch* swatch, TColor c);
    // "Ré&initialiser" after its confirmation.
    void ResetColors();

    // Files of the store.
    static QString OptionsFileName(); // ExePath + "options.ini"
    static QString MainIniFileName(); // ExePath + IniFileName
    // Where the Wi-Fi configuration tool is; empty: "qzwificfg" beside the program's executable.
    static QString WifiToolPath;
    static QString DefaultWifiToolPath();
    // The message of a Wi-Fi tool that could not be started.
    static QString WifiToolFailedText(const QString& tool);
    // The tool's arguments for a server name and the program folder.
    static QStringList WifiToolArguments(const QString& serverName, const QString& programFolder);
    // Splits an access point name into its root and number ("plate_svr_12": "plate_svr_"
    // and "12"); names of three characters or fewer give the name and an empty number.
    static void SplitServerName(const QString& name, QString& root, QString& number);
    // "< 1 mo", "%5.1f Mo" or "%5.1f Go" of a size in bytes.
    static QString FormatDatabaseSize(qint64 bytes);

    // --- Typed reading of the settings ---------------------------------------------------
    bool autoRotate() const;
    bool autoCenter() const;
    bool calibratePiedDyn() const;
    bool cpei() const;
    bool footType() const;
    bool dynGlo() const;
    bool textIso() const;
    bool bordIso() const;
    bool preview() const;
    bool printDate() const;
    bool printHalvik() const;
    bool statMoy() const;
    int statTemps() const;
    bool normes85() const;
    bool sample() const;
    bool acqPossible() const;
    bool veilleWifi() const;
    bool entretienTapis() const;
    int jourEntretien() const;
    bool expert() const;
    int drawMode() const; // Tag of the checked resolution: 0, 4, 8; -1 for none
    bool oct() const;
    int percentRisk() const;
    int compressMode() const { return CompressMode; }
    QString saveDir() const;
    int saveFreq() const;
    bool userFilter() const;
    int lastUser() const;
    bool absTps() const;
    int penWidth() const { return PenWidth; }
    int sensIndex() const;
    int interfaceIndex() const; // rbInterface: 0 USB, 1 WIFI
    bool multiplePlate() const;
    bool boardPanelVisible() const;
    bool treadmillPanelVisible() const;
    int scanSourceIndex() const;
    TColor swatchColor(const QString& name) const; // 0 for an unknown name
    TColorSwatch* Swatch(const QString& name) const;
    QString stimulationName(int i) const; // 1..6

    // Fields.
    int PenWidth = 2;
    int CompressMode = 4;
    bool blnMsgChangeUnitPressure = false;
    bool blnMsgChangeLink = false;
    bool modifLigne = false;

    // --- Controls -------------------------------------------------------------------------
    QTabWidget* PC_Page;
    // General page.
    QCheckBox *AutoRotate, *AutoCenter, *CalibratePiedDyn, *Cpei, *FootType, *DynGlo, *TextIso, *BordIso,
        *Preview, *PrintDate, *PrintHalvik, *StatMoy, *Beep, *Normes85, *Sample, *AcqPossible, *VeilleWifi,
        *EntretienTapis, *DarkTheme, *IdxSym, *Link;
    QLineEdit *StatTemps, *Phase1, *Phase2, *Phase3;
    QPushButton* Expert;
    QRadioButton *Normal, *Quad, *Oct;
    QButtonGroup* resolutionGroup;
    QComboBox *PercentRisk, *cbCompress, *UnitPressure;
    QLabel* lUnitPressure;
    QWidget* P_Scan;
    QComboBox* ListSourcesScan;
    QPushButton* B_Scan;
    // Database page.
    QLineEdit *SaveDir, *edUser, *eUserName;
    QSpinBox* SaveFreq;
    QPushButton *B_SaveDir, *B_User;
    QCheckBox* cbUserFilter;
    QListWidget* dblUser;
    QLabel *lNbExa, *lNbMes, *lNbPat, *lSizeDB;
    // Communication page.
    QCheckBox* MultiplePlate;
    QWidget* P_TORVO15;
    QPushButton* B_Veille;
    QLineEdit* eSleepTime;
    QComboBox* rbInterface;
    QLabel* lRacineSvr;
    QLineEdit* eSVR_NUM;
    QPushButton* B_ValidParamWifi;
    QWidget* P_Canal;
    QComboBox* CanalWifi;
    QWidget* P_Tapis;
    QPushButton* B_Vitesse;
    QComboBox* JourEntretien;
    QWidget* P_Posturo;
    QLineEdit *eCoefG, *eCoefC, *eCoefD;
    // Colour page.
    std::vector<TColorSwatch*> swatches;
    QPushButton* B_Reset;
    // Graph page.
    QCheckBox *NoLigne, *LigneMoy, *LigneMinMax, *LigneEType;
    QWidget* P_Lignes;
    QComboBox* sens;
    QLineEdit *Histo_XMin, *Histo_XMax, *Histo_YMin, *Histo_YMax, *Histo_Pas;
    QCheckBox *Histo_XAuto, *Histo_YAuto, *FFT_XAuto, *FFT_YAuto;
    QLineEdit *FFT_XMin, *FFT_XMax, *FFT_YMin, *FFT_YMax, *borne1, *borne2, *borne3, *borne4;
    QWidget* P_Dravel;
    QRadioButton *rbImg, *rbTps;
    QPushButton *B_PenDown, *B_PenUp;
    QLabel* lPenWidth;
    // Posture page.
    QWidget* TS_Posturo;
    QLineEdit *Freq_Coupure, *Axe_Pied, *CF_Pied, *CG_Taille;
    std::array<QLineEdit*, 6> eStimu{};
    QPushButton *B_Modif, *B_Cancel, *B_OK;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool wifiRead_ = false; // the board's Wi-Fi name and channel read (at the first show)
    void BuildGeneralPage();
    void BuildDatabasePage();
    void BuildCommunicationPage();
    void BuildColourPage();
    void BuildGraphPage();
    void BuildPosturePage();
    void ReadMainIni();
    void ReadOptionsIni();
    void ReadCommunicationOptions();
    void ApplyThemeFit();
    // The entries take what the controls show (the run's values only, nothing written): once
    // made, so that the windows reading the entries see what the dialog shows, with or
    // without "options.ini". The colours also after the theme turned them.
    void EntriesFromControls();
    void ColoursToEntries();
    void ResolutionClicked(int tag);
    void CheckBoxChanged(QCheckBox* box);
    void EditChanged(QLineEdit* edit);
    void PhaseLeft(QLineEdit* edit);
    void UserChanged();
    void ApplyUserFilter(bool filtered);
    void SleepTimeChanged();
    void InterfaceClicked(int index);
    void MultiplePlateClicked(bool checked);
    void StimulationEditing(bool on);
    bool StimulationEditing() const;
    void FormCloseDone();
    bool CanWriteOptions() const; // options.ini exists and the dialog shows
    void Message(const QString& text);
    QCheckBox* AddCheck(QWidget* page, const char* name, const QString& caption);
    void AddCaptionedRow(QWidget* page, const QString& caption, QWidget* field);
    QLineEdit* AddEdit(QWidget* page, const char* name, const QString& label, const QString& text,
                       bool numeric);

    bool loading_ = true;
    int mesureSystem_ = 0;
    int plateMinor_ = -1;
    int sleepDelay_ = 10;
    int lastPage_ = 0;
    // A check box and the entry that keeps it; `read`: read by the common loop of the file.
    struct TCheckKey {
        QCheckBox* box;
        TSetting<bool>* entry;
        bool read;
    };
    // The entry of an edit of the general, database or graph page; nullptr for none.
    TSetting<QString>* EditEntry(QLineEdit* edit) const;
    std::vector<std::pair<QLineEdit*, TSetting<QString>*>> GraphEdits() const;
    std::vector<TCheckKey> checkKeys_;
};

// The options of the run (created by the start-up, never freed before its end).
extern TfmOptions* fmOptions;

// The shell's own wiring of the options dialog, not ports: what it asks of the main window, the
// record pages and the measurement browser, set by the shell's registrations
// (app/shell/formwiring.cpp); the tests set it too. An empty entry does nothing.
struct TOptionsWiring {
    // The options' user filter changed the current examination: its measurement is reloaded
    // (TfmLoad.ChangeMesure).
    std::function<void()> ReloadMeasurement;
    // The expert switch: the main window and the record pages take the layout, then the other
    // pages (ShellHooks.ExpertLayoutChanged).
    std::function<void(bool expert)> ApplyExpertLayout;

    // Every entry above with whether it is set, named "OptionsWiring.<entry>".
    THookStates States() const;
};
// The options' wiring of the run (a value of the run, not a setting).
extern TOptionsWiring OptionsWiring;

// Messages of the options dialog.
inline constexpr TShownText kMsgRestart{
    "TfmOptions",
    QT_TRANSLATE_NOOP(
        "TfmOptions",
        "Les modifications ne seront prises en compte qu'au prochain démarrage de l'application.")};
