// The communication and posture pages of the options dialog: the acquisition board and its
// Wi-Fi parameters, the treadmill, the posture plate, the scanner source and the names of
// the posture stimulations.
#include "app/options/options.h"

#include "model/globals.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QString TfmOptions::DefaultWifiToolPath() {
    // Installed beside the program (same build and install folder), not in the program folder
    // of the settings, which is the user's data folder by default.
    const QDir dir(QCoreApplication::applicationDirPath());
#ifdef Q_OS_WIN
    return dir.filePath(QStringLiteral("qzwificfg.exe"));
#else
    return dir.filePath(QStringLiteral("qzwificfg"));
#endif
}

QString TfmOptions::WifiToolFailedText(const QString& tool) {
    return tr("Echec... L'outil de configuration Wifi n'a pas pu être lancé (%1).")
        .arg(QDir::toNativeSeparators(tool));
}

// Each argument is its own list element, so a server name or folder with spaces reaches the tool
// whole, without quotes. For "plate_svr_12" the first element is "profile=plate_svr_12".
QStringList TfmOptions::WifiToolArguments(const QString& serverName, const QString& programFolder) {
    return {QStringLiteral("profile=") + serverName, QStringLiteral("path=") + programFolder};
}

// Only the place of an underscore is tested, not whether what follows is made of digits. The root
// keeps its underscore, so root + number gives the full name back, which B_ValidParamWifiClick
// relies on.
void TfmOptions::SplitServerName(const QString& name, QString& root, QString& number) {
    root = name;
    number.clear();
    // This guard also keeps the two index reads below within the string, since both count back
    // from its end.
    if (name.size() <= 3) return;
    // With "plate_svr_5" (11 characters) position 8 is 'r' and position 9 is '_', so one character
    // is split off. With "svr_123" neither position holds an underscore: digits stays 0, the
    // number is empty and the root is the whole name.
    int digits = 0;
    if (name.at(name.size() - 3) == QLatin1Char('_'))
        digits = 2;
    else if (name.at(name.size() - 2) == QLatin1Char('_'))
        digits = 1;
    number = name.right(digits);
    root = name.left(name.size() - digits);
}

// Builds the controls, then connects them. PC_Page, ListSourcesScan and B_Scan are used here but
// not created here, so they must exist before this runs. What each panel shows is settled later by
// ReadMainIni and ReadCommunicationOptions.
void TfmOptions::BuildCommunicationPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Communication"));
    auto* lay = new QVBoxLayout(page);
    MultiplePlate = AddCheck(page, "MultiplePlate", tr("Plusieurs plateformes"));
    // Stays hidden until ReadMainIni finds a matrix and board choice that allow several plates.
    MultiplePlate->hide();

    P_TORVO15 = new QWidget(page);
    P_TORVO15->setObjectName(QStringLiteral("P_TORVO15"));
    auto* wl = new QVBoxLayout(P_TORVO15);
    B_Veille = new QPushButton(tr("Mise en veille"), P_TORVO15);
    B_Veille->setObjectName(QStringLiteral("B_Veille"));
    wl->addWidget(B_Veille);
    auto* sleepRow = new QHBoxLayout;
    VeilleWifi = new QCheckBox(tr("Activer la veille après"), P_TORVO15);
    VeilleWifi->setObjectName(QStringLiteral("VeilleWifi"));
    eSleepTime = new QLineEdit(P_TORVO15);
    eSleepTime->setObjectName(QStringLiteral("eSleepTime"));
    eSleepTime->setAccessibleName(tr("Délai de mise en veille (minutes)"));
    sleepRow->addWidget(VeilleWifi);
    sleepRow->addWidget(eSleepTime);
    sleepRow->addWidget(new QLabel(tr("minutes"), P_TORVO15));
    wl->addLayout(sleepRow);
    wl->addWidget(new QLabel(
        tr("Attention ! Désactiver la veille WiFi diminue fortement la durée de vie de votre batterie."),
        P_TORVO15));
    rbInterface = new QComboBox(P_TORVO15);
    rbInterface->setObjectName(QStringLiteral("rbInterface"));
    rbInterface->setAccessibleName(tr("Liaison de la plateforme"));
    rbInterface->addItems({QStringLiteral("USB"), QStringLiteral("WIFI")});
    wl->addWidget(rbInterface);
    auto* server = new QGroupBox(tr("Serveur WiFi"), P_TORVO15);
    auto* sl = new QHBoxLayout(server);
    lRacineSvr = new QLabel(QStringLiteral("RACINE_SVR_"), server);
    lRacineSvr->setObjectName(QStringLiteral("lRacineSvr"));
    eSVR_NUM = new QLineEdit(QStringLiteral("0"), server);
    eSVR_NUM->setObjectName(QStringLiteral("eSVR_NUM"));
    eSVR_NUM->setAccessibleName(tr("Numéro du serveur WiFi"));
    B_ValidParamWifi = new QPushButton(QStringLiteral("OK"), server);
    B_ValidParamWifi->setObjectName(QStringLiteral("B_ValidParamWifi"));
    B_ValidParamWifi->setToolTip(tr("Valider"));
    P_Canal = new QWidget(server);
    P_Canal->setObjectName(QStringLiteral("P_Canal"));
    auto* cl = new QHBoxLayout(P_Canal);
    auto* canalLabel = new QLabel(tr("Canal WiFi"), P_Canal);
    cl->addWidget(canalLabel);
    CanalWifi = new QComboBox(P_Canal);
    CanalWifi->setObjectName(QStringLiteral("CanalWifi"));
    canalLabel->setBuddy(CanalWifi);
    // Channel n sits at index n - 1, which RecupParamWifi uses to select it. B_ValidParamWifiClick
    // goes the other way by reading the item's text as a number, so the items must stay plain
    // numbers.
    for (int i = 1; i <= 14; ++i)
        CanalWifi->addItem(QString::number(i));
    cl->addWidget(CanalWifi);
    for (QWidget* w : {static_cast<QWidget*>(lRacineSvr), static_cast<QWidget*>(eSVR_NUM),
                       static_cast<QWidget*>(B_ValidParamWifi), P_Canal})
        sl->addWidget(w);
    wl->addWidget(server);
    lay->addWidget(P_TORVO15);

    P_Tapis = new QWidget(page);
    P_Tapis->setObjectName(QStringLiteral("P_Tapis"));
    auto* tl = new QHBoxLayout(P_Tapis);
    B_Vitesse = new QPushButton(tr("Scan Com Tapis"), P_Tapis);
    B_Vitesse->setObjectName(QStringLiteral("B_Vitesse"));
    EntretienTapis = new QCheckBox(tr("Rappel Entretien"), P_Tapis);
    EntretienTapis->setObjectName(QStringLiteral("EntretienTapis"));
    JourEntretien = new QComboBox(P_Tapis);
    JourEntretien->setObjectName(QStringLiteral("JourEntretien"));
    JourEntretien->setAccessibleName(tr("Jour de l'entretien"));
    // Sunday comes first so that the index equals QDate's dayOfWeek() % 7, where Monday is 1 and
    // Sunday 7 becomes 0. The reminder in ReadCommunicationOptions compares the two directly, so
    // the order of the days must not change.
    JourEntretien->addItems({tr("Dimanche"), tr("Lundi"), tr("Mardi"), tr("Mercredi"), tr("Jeudi"),
                             tr("Vendredi"), tr("Samedi")});
    JourEntretien->setCurrentIndex(1);
    tl->addWidget(B_Vitesse);
    tl->addWidget(EntretienTapis);
    tl->addWidget(JourEntretien);
    lay->addWidget(P_Tapis);

    P_Posturo = new QGroupBox(tr("Plate forme posturo"), page);
    P_Posturo->setObjectName(QStringLiteral("P_Posturo"));
    auto* pl = new QFormLayout(P_Posturo);
    AcqPossible = new QCheckBox(tr("Acquisitions accessibles avec calibrage peson modifié"), P_Posturo);
    AcqPossible->setObjectName(QStringLiteral("AcqPossible"));
    // Shown again by ReadCommunicationOptions when the stored setting is on, or by the "y" key in
    // keyPressEvent.
    AcqPossible->hide();
    pl->addRow(AcqPossible);
    eCoefG = AddEdit(P_Posturo, "eCoefG", tr("Gauche"), QString(), true);
    eCoefC = AddEdit(P_Posturo, "eCoefC", tr("Avant"), QString(), true);
    eCoefD = AddEdit(P_Posturo, "eCoefD", tr("Droite"), QString(), true);
    pl->addRow(new QLabel(tr("Faire descendre le patient de la plate-forme et relancer l''application "
                             "pour accéder aux acquisitions !"),
                          P_Posturo));
    auto* scanCom = new QPushButton(tr("&Scan Com"), P_Posturo);
    auto* testVide = new QPushButton(tr("&Test à vide"), P_Posturo);
    auto* lectCoeff = new QPushButton(tr("&Lecture Coeff."), P_Posturo);
    testVide->setEnabled(false);
    lectCoeff->setEnabled(false);
    pl->addRow(scanCom);
    pl->addRow(testVide);
    pl->addRow(lectCoeff);
    lay->addWidget(P_Posturo);
    PC_Page->addTab(page, tr("Communication"));

    for (const auto& [box, entry] :
         {std::pair{VeilleWifi, &prefs::VeilleWifi}, std::pair{EntretienTapis, &prefs::EntretienTapis},
          std::pair{AcqPossible, &prefs::AcqPossible}}) {
        // Registered with read = false: the common loop leaves these boxes alone, because
        // ReadCommunicationOptions reads them under conditions of its own, such as whether their
        // panel is in use.
        checkKeys_.push_back({box, entry, false});
        // The pointer is copied into the lambda (box = box) because the handler outlives the loop
        // and its list.
        connect(box, &QCheckBox::toggled, this, [this, box = box] { CheckBoxChanged(box); });
    }
    connect(B_Veille, &QPushButton::clicked, this, [this] {
        if (!OptionsHooks.PlateInitialized || !OptionsHooks.PlateInitialized() || !OptionsHooks.BoardSleep)
            return;
        // Only a negative answer counts as a failure; zero or more passes without a message.
        if (OptionsHooks.BoardSleep() < 0) Message(tr("La plateforme ne répond pas. Enlever la batterie"));
    });
    // editingFinished fires on Enter or when the field loses the focus, so a half-typed delay such
    // as the "1" of "15" is not applied on the way.
    connect(eSleepTime, &QLineEdit::editingFinished, this, [this] { SleepTimeChanged(); });
    // activated is emitted only for a choice by the user, not for setCurrentIndex. ReadMainIni can
    // therefore set the list without saving the link again or announcing a restart. The same holds
    // for clicked on MultiplePlate in the next connection.
    connect(rbInterface, &QComboBox::activated, this, [this](int i) { InterfaceClicked(i); });
    connect(MultiplePlate, &QCheckBox::clicked, this, [this](bool on) { MultiplePlateClicked(on); });
    connect(B_ValidParamWifi, &QPushButton::clicked, this, [this] { B_ValidParamWifiClick(); });
    connect(B_Vitesse, &QPushButton::clicked, this, [this] {
        if (OptionsHooks.SearchSpeedSensor && OptionsHooks.SearchSpeedSensor())
            Message(tr("Opération réussie..."));
    });
    // This signal also fires when the code changes the index, as ReadCommunicationOptions does.
    // The entry then follows in every case, while the file is written only if CanWriteOptions
    // allows it.
    connect(JourEntretien, &QComboBox::currentIndexChanged, this, [this](int i) {
        prefs::JourEntretien = i;
        if (CanWriteOptions()) SettingsRegistry().Write(prefs::JourEntretien);
    });
    connect(ListSourcesScan, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Filling or presetting the list while loading_ is set must not count as a choice, and an
        // index of -1 means that no source is selected.
        if (loading_ || i < 0) return;
        // The scanner source is kept even in a settings file that does not exist yet.
        prefs::ScanSourceIndex = i;
        SettingsRegistry().Write(prefs::ScanSourceIndex);
    });
    connect(B_Scan, &QPushButton::clicked, this, [] {
        if (OptionsHooks.ScanSourceSetup) OptionsHooks.ScanSourceSetup();
    });
}

// Builds the posture page and installs the guard that holds the user on it while the stimulation
// names are being edited. The texts given to the edits are their design values, which ReadMainIni
// replaces for some plate types.
void TfmOptions::BuildPosturePage() {
    TS_Posturo = new QWidget;
    TS_Posturo->setObjectName(QStringLiteral("TS_Posturo"));
    auto* lay = new QFormLayout(TS_Posturo);
    Normes85 = AddCheck(TS_Posturo, "Normes85", tr("Appliquer par défaut les normes 85 à 5 Hz"));
    Normes85->setChecked(false);
    Freq_Coupure =
        AddEdit(TS_Posturo, "Freq_Coupure", tr("Fréquence de coupure"), QStringLiteral("0.4"), true);
    Freq_Coupure->setEnabled(false);
    Axe_Pied = AddEdit(TS_Posturo, "Axe_Pied", tr("Axe InterMalléolaire en % du Pied"), "23", true);
    CF_Pied = AddEdit(TS_Posturo, "CF_Pied", tr("Centre des Forces en % du Pied"), "40", true);
    CG_Taille = AddEdit(TS_Posturo, "CG_Taille", tr("CG en % de la Taille"), "55", true);
    lay->addRow(new QLabel(tr("Nom des stimulations"), TS_Posturo));
    // The array counts from 0 but object names and labels count from 1: eStimu[0] is "eStimu1".
    // The fields start disabled, in line with B_Cancel and B_OK below, so the page opens outside
    // edit mode.
    for (int i = 0; i < 6; ++i) {
        eStimu[i] = new QLineEdit(TS_Posturo);
        eStimu[i]->setObjectName(QStringLiteral("eStimu%1").arg(i + 1));
        eStimu[i]->setEnabled(false);
        lay->addRow(tr("Stimulation n°%1 :").arg(i + 1), eStimu[i]);
    }
    B_Modif = new QPushButton(tr("Modifier"), TS_Posturo);
    B_Cancel = new QPushButton(tr("Annuler"), TS_Posturo);
    B_OK = new QPushButton(tr("Valider"), TS_Posturo);
    B_Cancel->setEnabled(false);
    B_OK->setEnabled(false);
    lay->addRow(B_Modif);
    lay->addRow(B_Cancel);
    lay->addRow(B_OK);
    PC_Page->addTab(TS_Posturo, tr("Posturologie"));

    checkKeys_.push_back({Normes85, &prefs::Normes85, false});
    connect(Normes85, &QCheckBox::toggled, this, [this] { CheckBoxChanged(Normes85); });
    for (const auto& [e, entry] :
         {std::pair{Freq_Coupure, &prefs::Freq_Coupure}, std::pair{Axe_Pied, &prefs::Axe_Pied},
          std::pair{CF_Pied, &prefs::CF_Pied}, std::pair{CG_Taille, &prefs::CG_Taille}}) {
        // Runs at each keystroke. The loading_ and isVisible tests keep the setText calls of
        // ReadMainIni from being written straight back. An empty field is skipped too, so clearing
        // it to type a new number leaves the last value in the entry.
        connect(e, &QLineEdit::textChanged, this, [this, e = e, entry = entry] {
            if (loading_ || !isVisible() || e->text().isEmpty()) return;
            *entry = e->text();
            SettingsRegistry().Write(*entry);
        });
    }
    connect(B_Modif, &QPushButton::clicked, this, [this] { StimulationEditing(true); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { StimulationEditing(false); });
    connect(B_OK, &QPushButton::clicked, this, [this] { StimulationEditing(false); });
    // Changing page while the stimulation names are edited is refused.
    connect(PC_Page, &QTabWidget::currentChanged, this, [this](int index) {
        // currentChanged arrives once the tab has already turned, so a refusal means turning it
        // back. If lastPage_ is 5 and the user clicks tab 0 in edit mode, the page returns to 5
        // and lastPage_ stays 5.
        if (index != lastPage_ && StimulationEditing()) {
            // Without the blocker, going back would emit currentChanged again and re-enter this
            // handler.
            const QSignalBlocker block(PC_Page);
            PC_Page->setCurrentIndex(lastPage_);
            Message(kMsgEditMode);
            return;
        }
        lastPage_ = index;
    });
}

// Switches the six names and the three buttons together, so that B_Modif is enabled exactly when
// B_Cancel and B_OK are not.
void TfmOptions::StimulationEditing(bool on) {
    for (auto* e : eStimu)
        e->setEnabled(on);
    B_Cancel->setEnabled(on);
    B_OK->setEnabled(on);
    B_Modif->setEnabled(!on);
}

bool TfmOptions::StimulationEditing() const {
    // The enabled state of B_OK is the only record of edit mode; there is no separate flag. Hiding
    // a page does not alter it, so the answer still holds in the page change handler, after the
    // tab has turned. Enabling B_OK for another reason would lock the page.
    return B_OK->isEnabled();
}

// Takes the main settings file into entries and controls. It must run before
// ReadCommunicationOptions, which looks at whether P_TORVO15 was hidden here. Without the file no
// entry is read, the link shows USB and the board panel is hidden.
void TfmOptions::ReadMainIni() {
    // -1 stands for no known plate type, so the posture block further down is passed over.
    plateMinor_ = OptionsHooks.PlateMinorType ? OptionsHooks.PlateMinorType() : -1;
    const bool exists = QFileInfo::exists(MainIniFileName());
    const TIniFile ini(MainIniFileName());
    if (exists)
        for (TSettingBase* entry :
             std::initializer_list<TSettingBase*>{&prefs::Carte, &prefs::Interface, &prefs::MultiplePlate})
            entry->ReadFrom(ini);
    // Without a file the value left in the entry is not trusted: -1 keeps the board panel hidden.
    const int carte = exists ? prefs::Carte.Get() : -1;
    P_TORVO15->setVisible(carte == 1);
    const bool wifi = exists && prefs::Interface == 1;
    rbInterface->setCurrentIndex(wifi ? 1 : 0);
    MultiplePlate->setChecked(exists && prefs::MultiplePlate);
    // Both hooks must be set and answer; a missing one hides the box. When the box is hidden it is
    // also unticked, so no invisible choice stays active.
    const bool showMultiple = OptionsHooks.MatrixChoice && OptionsHooks.BoardChoice &&
                              OptionsHooks.MatrixChoice() == 0 && OptionsHooks.BoardChoice() < 3;
    MultiplePlate->setVisible(showMultiple);
    if (!showMultiple) MultiplePlate->setChecked(false);
    // Wi-Fi and several plates exclude each other, and Wi-Fi wins. With both set in the file, the
    // box is ticked above, then unticked and disabled here, and the link list stays enabled
    // because the next test sees the final state.
    if (wifi) {
        MultiplePlate->setEnabled(false);
        MultiplePlate->setChecked(false);
    }
    if (MultiplePlate->isChecked()) rbInterface->setEnabled(false);

    // The posture values are read for these two plate types only; for others the edits keep the
    // values they were built with.
    if (exists && (plateMinor_ == 17 || plateMinor_ == 67)) {
        for (const auto& [edit, entry] :
             {std::pair{CG_Taille, &prefs::CG_Taille}, std::pair{CF_Pied, &prefs::CF_Pied},
              std::pair{Axe_Pied, &prefs::Axe_Pied}}) {
            entry->ReadFrom(ini);
            edit->setText(*entry);
        }
        // The stored order differs from the order on screen: calibration 0 is left, 1 is right and
        // 2 is front.
        for (const auto& [edit, entry] :
             {std::pair{eCoefG, &prefs::CCalibration0}, std::pair{eCoefD, &prefs::CCalibration1},
              std::pair{eCoefC, &prefs::CCalibration2}}) {
            entry->ReadFrom(ini);
            // The field shows a thousandth of the stored value: 2000 appears as 2.
            edit->setText(QString::number(entry->Get() / 1000));
        }
        deltaPoids.ReadFrom(ini);
        prefs::PlateToCheck.ReadFrom(ini);
        if (prefs::PlateToCheck)
            Message(tr("La plate-forme doit être contrôlée. Veuillez contacter le service après-vente."));
    }
    if (exists) {
        // The file's units, which the run takes at its next start.
        // The numbers as the file holds them, not cut to their entries' byte.
        mesureSystem_ = ini.ReadInteger(MesureSystem.Section(), MesureSystem.Key(), 0);
        prefs::ScanSourceIndex.ReadFrom(ini);
        const int src = prefs::ScanSourceIndex;
        // A source number beyond the present list, for instance 3 when two sources are listed,
        // leaves the selection alone, while the entry keeps the number from the file.
        if (src >= 0 && src < ListSourcesScan->count()) ListSourcesScan->setCurrentIndex(src);
        const QSignalBlocker block(UnitPressure);
        // The list has indexes 0 to 2, so a stored 5 selects 2 and a stored -1 selects 0. The
        // blocker keeps this preset from being handled as a change of unit.
        UnitPressure->setCurrentIndex(
            std::clamp(ini.ReadInteger(PressureUnit.Section(), PressureUnit.Key(), 0), 0, 2));
    }
}

// Reads the page's settings from the options file for the panels in use. A hidden panel gets its
// box unticked and its keys are not read.
void TfmOptions::ReadCommunicationOptions() {
    const TIniFile ini(OptionsFileName());
    // isHidden tells whether the panel itself was hidden, even before the dialog is shown.
    // isVisible would be false for every panel at that stage and would skip them all.
    if (!P_TORVO15->isHidden()) {
        prefs::VeilleWifi.ReadFrom(ini);
        VeilleWifi->setChecked(prefs::VeilleWifi);
    } else {
        VeilleWifi->setChecked(false);
    }
    if (!P_Tapis->isHidden()) {
        prefs::EntretienTapis.ReadFrom(ini);
        EntretienTapis->setChecked(prefs::EntretienTapis);
        prefs::JourEntretien.ReadFrom(ini); // brought within 0..6
        JourEntretien->setCurrentIndex(prefs::JourEntretien);
        const QDate today = platform::Today(); // the system's, or a test's
        // On a Wednesday dayOfWeek() is 3, the index of "Mercredi"; on a Sunday 7 % 7 gives 0,
        // "Dimanche". The message needs both the ticked reminder and the matching day.
        if (EntretienTapis->isChecked() && today.dayOfWeek() % 7 == JourEntretien->currentIndex())
            Message(tr("Le tapis doit être lubrifié toutes les semaines"));
    } else {
        EntretienTapis->setChecked(false);
    }
    prefs::AcqPossible.ReadFrom(ini);
    AcqPossible->setChecked(prefs::AcqPossible);
    // A setting that is on must be visible so that it can be turned off; when it is off, the box
    // stays as hidden as it was built.
    if (AcqPossible->isChecked()) AcqPossible->show();
}

// Shows the board's present Wi-Fi name and channel. If the plate is not initialised, a hook is
// unset or the read fails, the controls are left as they are.
void TfmOptions::RecupParamWifi() {
    if (!OptionsHooks.PlateInitialized || !OptionsHooks.PlateInitialized() || !OptionsHooks.ReadParamWifi)
        return;
    TOptionsWifiParams p;
    if (!OptionsHooks.ReadParamWifi(p)) return;
    P_Canal->setVisible(p.channelAvailable);
    // The range test keeps channel - 1 within the 14 items: channel 6 selects index 5, and a
    // channel of 0 leaves the selection unchanged.
    if (p.channelAvailable && p.channel >= 1 && p.channel <= 14) CanalWifi->setCurrentIndex(p.channel - 1);
    if (p.name.size() > 3) {
        QString root, number;
        SplitServerName(p.name, root, number);
        lRacineSvr->setText(root);
        // A name without a number changes only the root label; the number field keeps its text.
        if (!number.isEmpty()) eSVR_NUM->setText(number);
    }
}

// Renames the board first and starts the computer's own configuration tool only once the board has
// accepted. The new name is the root label followed by the number field, "plate_svr_" and "12"
// giving "plate_svr_12".
void TfmOptions::B_ValidParamWifiClick() {
    if (OptionsHooks.AdminLogin && OptionsHooks.AdminLogin() && OptionsHooks.ChangeParamWifi) {
        const QString name = lRacineSvr->text() + eSVR_NUM->text();
        // Only a result above 0 is a success; 0 and negative values both lead to the failure
        // message.
        if (OptionsHooks.ChangeParamWifi(name, CanalWifi->currentText().toInt()) > 0) {
            // The tool path is ours, never taken from the board or the user; no shell.
            const QString tool = WifiToolPath.isEmpty() ? DefaultWifiToolPath() : WifiToolPath;
            // startDetached reports only whether the tool was started. The tool then runs on its
            // own, and its outcome is not known here.
            if (!QProcess::startDetached(tool, WifiToolArguments(name, ExePath))) {
                // The board has its new name but this computer's Wi-Fi profile was not made.
                Message(WifiToolFailedText(tool));
                return;
            }
            Message(
                tr("Veuillez redémarrer la plate-forme afin que les modifications soient prises en compte."));
            return;
        }
        Message(tr("Echec... "));
    }
    // Reached when the login is refused, a hook is unset or the board rejects the change. Reading
    // the board again replaces what was typed with its actual parameters, where it answers. The
    // success path returns earlier because the new parameters need a restart of the plate.
    RecupParamWifi();
}

void TfmOptions::SleepTimeChanged() {
    if (loading_) return;
    bool ok = false;
    int delay = eSleepTime->text().trimmed().toInt(&ok);
    // Text that is not an integer is reported and nothing else happens: sleepDelay_, the entry and
    // the running timer keep their former delay.
    if (!ok) {
        Message(tr("'%1' n'est pas une valeur entière correcte").arg(eSleepTime->text()));
        return;
    }
    // The shortest delay is one minute, so 0 and negative numbers become 1 before anything is
    // stored.
    if (delay <= 0) delay = 1;
    sleepDelay_ = delay;
    prefs::SleepTime = delay;
    SettingsRegistry().Write(prefs::SleepTime);
    // The field is in minutes and the timer in milliseconds: 10 gives 600000.
    if (OptionsHooks.SetSleepTimerInterval) OptionsHooks.SetSleepTimerInterval(delay * 60000);
}

// Applies the link chosen by the user, 0 for USB and 1 for WIFI. With a settings file the choice
// is saved and takes effect at the next start, hence the closing message.
void TfmOptions::InterfaceClicked(int index) {
    if (!isVisible()) return;
    if (!QFileInfo::exists(MainIniFileName())) {
        prefs::Interface = index; // the run's link, as the list shows it; nothing written
        return;
    }
    prefs::Interface.Save(index);
    // Keeps the exclusion set up by ReadMainIni: several plates can be chosen only over USB.
    MultiplePlate->setEnabled(index == 0);
    // The test below must judge the board number that the file holds now, so the entry is
    // refreshed first.
    prefs::Carte.ReadFrom(TIniFile(MainIniFileName()));
    // Wi-Fi needs a board. A negative number, such as the -1 left by MultiplePlateClicked, is
    // replaced by 1, the value for which ReadMainIni shows the board panel. A number of 0 or more
    // is kept.
    if (index == 1 && prefs::Carte < 0) {
        prefs::Carte.Save(1);
        prefs::PlateCode.Save(19);
    }
    Message(kMsgRestart);
}

void TfmOptions::MultiplePlateClicked(bool checked) {
    if (!QFileInfo::exists(MainIniFileName())) return;
    prefs::MultiplePlate.Save(checked);
    prefs::Carte.ReadFrom(TIniFile(MainIniFileName()));
    // Choosing several plates drops the single board: a stored 1 becomes -1. Unticking the box
    // does not bring the number back; choosing WIFI in InterfaceClicked sets it to 1.
    if (checked && prefs::Carte >= 0) prefs::Carte.Save(-1);
    rbInterface->setEnabled(!checked);
}

void TfmOptions::keyPressEvent(QKeyEvent* e) {
    // Index 2 is the communication page, so the tab order matters here. The text comparison
    // accepts a lower-case "y" only, and a focused text field takes the key before the dialog sees
    // it.
    if (PC_Page->currentIndex() == 2 && e->text() == QStringLiteral("y")) {
        if (AcqPossible->isHidden()) {
            AcqPossible->show();
        } else {
            AcqPossible->hide();
            // Hiding the box also turns the setting off, through the toggled signal and
            // CheckBoxChanged, so it cannot stay on out of sight.
            AcqPossible->setChecked(false);
        }
        return;
    }
    QDialog::keyPressEvent(e);
}
