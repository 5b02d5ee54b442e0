#include "app/shell/formwiring.h"

#include "app/db/database.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/clinical.h"
#include "app/records/courbes.h"
#include "app/records/docs.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "app/records/patient.h"
#include "app/records/practice.h"
#include "app/records/reflist.h"
#include "app/records/stats.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/preferences.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The main window's offers; the hooks read them when they run.
TRecordNavigation Nav;

void ShowPage(int page) {
    if (Nav.ShowPage) Nav.ShowPage(page);
}

// The dental age classes follow the examination shown (only where the dental edition
// shows them).
void ShowAgeClasses() {
    if (!fmClinicalExam || !F_Data || fmClinicalExam->cbAdo->isHidden()) return;
    const QVariant birth = F_Data->tPat->RecNo() >= 0 ? F_Data->tPat->FieldByName("BIRTHDT") : QVariant();
    const bool adult = F_Data->tExa->RecNo() >= 0 && F_Data->tExa->FieldByName("CLASSE").toBool();
    fmClinicalExam->SetAgeClasses(CalculAge(birth.toDate()), adult);
}

// The global pointer of a window is cleared when the window goes (with its parent, the
// main window, at the end of the run).
template <class T> T* Tracked(T* w, T*& global) {
    global = w;
    QObject::connect(w, &QObject::destroyed, [&global, w] {
        if (global == w) global = nullptr;
    });
    return w;
}

void CreateFPI() {
    Tracked(new TfmFPI(fmExamen->TS_FPI), fmFPI);
    fmExamen->DockPage(2, fmFPI);
}

} // namespace

void RecreateFPI() {
    if (!fmExamen) return;
    // The FPI page is never busy when the patient changes: its editing mode disables the
    // navigation that moves the patient.
    delete fmFPI;
    CreateFPI();
}

bool RecordEditInProgress() {
    return (fmPatient && fmPatient->B_OK->isEnabled()) || (fmExamen && fmExamen->B_OK->isEnabled());
}

bool ShellEditInProgress() {
    return RecordEditInProgress() || (ShellHooks.EditInProgress && ShellHooks.EditInProgress());
}

void PrepareRecordPage(int page) {
    if (page != kPageExamen || !fmExamen) return;
    fmExamen->pcExamen->setCurrentIndex(0);
    fmExamen->B_Modif->setEnabled(F_Data && F_Data->tExa->RecNo() >= 0);
}

void NewRecordPatient() {
    if (fmPatient) fmPatient->B_NewClick();
}

TShellWiring ShellWiring;

THookStates TShellWiring::States() const {
    return {HookState("ShellWiring.ShowOptions", ShowOptions),
            HookState("ShellWiring.BackupFolder", BackupFolder),
            HookState("ShellWiring.CouplingEnabled", CouplingEnabled),
            HookState("ShellWiring.SleepEnabled", SleepEnabled)};
}

void CreatePatientForms(QWidget* parent) {
    Tracked(new TfmPatient(parent), fmPatient);
    // The patient's curves (weight, height, body-mass index, shoe size).
    Tracked(new TfmCourbes(parent), fmCourbes);
    fmPatient->RefreshHookedButtons();
}

void CreateExamenForms(QWidget* parent) {
    Tracked(new TfmExamen(parent), fmExamen);

    // Clinical examination groups beside the examination's own, on the "Examen" tab.
    Tracked(new TClinicalExam(fmExamen->TS_Exa), fmClinicalExam);
    if (auto* page = qobject_cast<QBoxLayout*>(fmExamen->TS_Exa->layout()))
        page->addWidget(fmClinicalExam, 2);
    // The first run on a new database writes the clinical lists the edition starts with
    // (RecordsPorts.FirstRunAfterInstall).
    if (codeDistrib != kDentalEdition && TClinicalExam::ClinicalListsEmpty())
        fmClinicalExam->InitBDD_Default();
    fmClinicalExam->InitAllParams();
    if (codeDistrib == kDentalEdition) fmClinicalExam->InitOPM();
    fmClinicalExam->Maj(false);
    fmExamen->InitNavigation(); // the clinical groups follow the mode

    // Documents and FPI tabs.
    Tracked(new TfmLoadDocs(fmExamen->TS_Docs), fmLoadDocs);
    fmExamen->DockPage(1, fmLoadDocs);
    QObject::connect(fmLoadDocs, &TfmLoadDocs::TabCaptionChanged, fmExamen,
                     [](const QString& caption) { fmExamen->pcExamen->setTabText(1, caption); });
    CreateFPI();
    // Examination history of the patient in the history tab.
    fmExamen->DockPage(3, Tracked(new TfmHist, fmHist));

    if (F_Data) {
        // Connected after the page's own refresh, so the age classes see the new row.
        QObject::connect(F_Data, &TF_Data::sExaDataChange, fmExamen, [] {
            if (!fmExamen->B_OK->isEnabled()) ShowAgeClasses();
        });
        QObject::connect(F_Data, &TF_Data::sPatDataChange, fmExamen, &RecreateFPI);
    }
    ShowAgeClasses();
}

void CreateBrowserForms(QWidget* parent, TOpenMeasurement& measurement) {
    Tracked(new TfmLoad(*F_Data, measurement, parent), fmLoad);
    fmLoad->RecordHooks.DeletePatient = [] {
        if (fmPatient) fmPatient->B_DelClick();
    };
    fmLoad->RecordHooks.DeleteExamen = [] {
        if (fmExamen) fmExamen->B_DelClick();
    };
    // Only the record pages exist to be switched to.
    fmLoad->RecordHooks.SwitchPage = [](int page) {
        if (page == kPagePatient || page == kPageExamen) ShowPage(page);
    };
    // Each load retitles the main window.
    if (auto* main = qobject_cast<TfmVantriMain*>(parent))
        QObject::connect(fmLoad, &TfmLoad::MeasurementLoaded, main, &TfmVantriMain::MeasurementLoaded);
}

void ConnectProgramTools() {
    if (F_Confirm) F_Confirm->SetMeasurementBrowser(fmLoad);
}

void WireRecordNavigation(const TRecordNavigation& nav) {
    Nav = nav;
}

void ShowRecordPage(int page) {
    ShowPage(page);
}

void NextRecordPage() {
    if (Nav.NextPage) Nav.NextPage();
}

void SetRecordNavigationEnabled(bool enabled) {
    if (Nav.SetNavigationEnabled) Nav.SetNavigationEnabled(enabled);
}

QString RecordCurrentUser() {
    if (Nav.CurrentUser) return Nav.CurrentUser();
    return prefs::LastUser.Get();
}

void CreateRecordForms(QWidget* parent, TOpenMeasurement& measurement, const TRecordNavigation& nav) {
    CreatePatientForms(parent);
    CreateExamenForms(parent);
    CreateBrowserForms(parent, measurement);
    ConnectProgramTools();
    WireRecordNavigation(nav);
}

void FreeRecordForms() {
    if (F_Confirm) F_Confirm->SetMeasurementBrowser(nullptr);
    delete fmLoad;
    // The clinical, documents and FPI pages are children of the examination page.
    delete fmExamen;
    delete fmCourbes;
    delete fmPatient;
    Nav = {};
}

// ---- Main window -----------------------------------------------------------------------------

namespace {

// The combo box showing a reference list shows the current row's entry again after the
// list was edited.
void RefillRefCombo(QComboBox* combo, TDataTable& list, TDataTable& owner, const QString& fk) {
    if (!combo) return;
    list.Refresh();
    FillCombo(combo, list, QStringLiteral("NOM"));
    const QVariant key = owner.RecNo() >= 0 ? owner.FieldByName(fk) : QVariant();
    const bool found = key.isValid() && !key.isNull() && list.Locate(list.Def().key, key);
    combo->setEditText(found ? list.AsString("NOM") : QString());
}

void EditRefList(TfmVantriMain& main, TRef kind) {
    ShowRefList(kind, &main);
    if (!F_Data) return;
    if (fmDisplay)
        fmDisplay->Show(QCoreApplication::translate("TfmVantriMain", "Traitement en cours ... Patientez"),
                        false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (kind) {
    case trPres:
        RefillRefCombo(fmExamen ? fmExamen->T_Pres : nullptr, *F_Data->tPres, *F_Data->tExa, "FK_PRE");
        break;
    case trPath:
        RefillRefCombo(fmExamen ? fmExamen->T_Path : nullptr, *F_Data->tPath, *F_Data->tExa, "FK_PTH");
        break;
    case trProf:
        RefillRefCombo(fmPatient ? fmPatient->T_Prof : nullptr, *F_Data->tProf, *F_Data->tPat, "FK_PRO");
        break;
    default:
        break;
    }
    // Pages at rest show the names again in their read-only copies.
    if (fmExamen && !fmExamen->B_OK->isEnabled()) fmExamen->InitExamen();
    if (fmPatient && !fmPatient->B_OK->isEnabled()) fmPatient->InitPatient();
    QApplication::restoreOverrideCursor();
    if (fmDisplay) fmDisplay->close();
}

} // namespace

TRecordNavigation MainWindowNavigation(TfmVantriMain& main) {
    TRecordNavigation nav;
    QPointer<TfmVantriMain> w(&main);
    nav.ShowPage = [w](int page) {
        if (w) w->ChargePageControl(page);
    };
    nav.NextPage = [w] {
        if (w) w->imgPrecClick(1);
    };
    nav.SetNavigationEnabled = [w](bool on) {
        if (!w) return;
        for (QWidget* c : {w->SV, static_cast<QWidget*>(w->imgPrec), static_cast<QWidget*>(w->imgSuiv)})
            c->setEnabled(on);
    };
    return nav;
}

void ConnectRecordMenus(TfmVantriMain& main) {
    TfmVantriMain* w = &main;
    main.SetMenuHandler("mnuPres", [w] { EditRefList(*w, trPres); });
    main.SetMenuHandler("mnuPath", [w] { EditRefList(*w, trPath); });
    main.SetMenuHandler("mnuProf", [w] { EditRefList(*w, trProf); });
    main.SetMenuHandler("mnuBilan", [w] { ShowBilanEditor(w); });
    main.SetMenuHandler("mnuPubli", [w] {
        if (!F_Data) return;
        // The window frees itself when it closes.
        QPointer<TfmPubli> publi = new TfmPubli(*F_Data, w);
        publi->exec();
    });
    const std::pair<const char*, TStat> graphs[] = {{"mnuGraphPath", tsPath},
                                                    {"mnuGraphPointure", tsSize},
                                                    {"mnuGraphPres", tsPres},
                                                    {"mnuGraphProf", tsProf}};
    for (const auto& [name, kind] : graphs)
        main.SetMenuHandler(name, [w, kind = kind] {
            if (!F_Data) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QPointer<TfmStat> stat = new TfmStat(*F_Data, w); // frees itself when closed
            QApplication::restoreOverrideCursor();
            stat->ShowModal(kind);
        });
    const std::pair<const char*, TLst> lists[] = {
        {"mnuListPres", lstPres}, {"mnuListPath", lstPath}, {"mnuListProf", lstProf}};
    for (const auto& [name, kind] : lists)
        main.SetMenuHandler(name, [w, kind = kind] {
            if (!F_Data) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QPointer<TfmList> list = new TfmList(*F_Data, w); // frees itself when closed
            QApplication::restoreOverrideCursor();
            list->ShowModal(kind);
        });
}

void RegisterOptionsForms() {
    RegisterFormCreation(1, QStringLiteral("fmOptions"), [](TfmVantriMain& main) {
        Tracked(new TfmOptions(&main), fmOptions);
        ShellWiring.ShowOptions = [] {
            // The dialog shows what the other windows give it (the scan page's sources, ...):
            // they are made first.
            CreateFormGroups(kLastFormGroup);
            if (fmOptions) fmOptions->ShowModal(0);
        };
        // The login asked for while the options dialog is up checks the service access code.
        OptionsDialogVisible = [] { return fmOptions && fmOptions->isVisible(); };
        ShellWiring.BackupFolder = [] { return prefs::SaveDir.Get(); };
        ShellWiring.CouplingEnabled = [] { return fmOptions && fmOptions->Link->isChecked(); };
        ShellWiring.SleepEnabled = [] { return prefs::VeilleWifi.Get(); };
        // The logged-in user's key lives in the options' user field.
        CurrentUserKey = [] { return prefs::LastUser->toInt(); };
        SetCurrentUserKey = [](int key) {
            if (fmOptions) fmOptions->edUser->setText(QString::number(key));
        };
        // The expert switch lays out the main window, the record pages and the others.
        OptionsWiring.ApplyExpertLayout = [](bool expert) {
            if (fmVantriMain) fmVantriMain->ApplyExpertLayout(expert);
            if (fmPatient) fmPatient->InitNavigation();
            if (fmExamen) fmExamen->InitNavigation();
            if (ShellHooks.ExpertLayoutChanged) ShellHooks.ExpertLayoutChanged(expert);
        };
    });
    // The practice identity is made at its first opening, or with the program's tools.
    const auto createCab = [](TfmVantriMain& main) {
        if (!fmCab) Tracked(new TfmCab(&main), fmCab);
    };
    RegisterFormCreation(0, QStringLiteral("mnuCabinet"), [createCab](TfmVantriMain& main) {
        main.SetMenuHandler("mnuCabinet", [createCab, w = &main] {
            createCab(*w);
            fmCab->ShowModal();
        });
    });
    RegisterFormCreation(9, QStringLiteral("fmCab"), createCab);
}

void RegisterRecordForms(TOpenMeasurement& measurement) {
    RegisterFormCreation(2, QStringLiteral("fmPatient"), [](TfmVantriMain& main) {
        CreatePatientForms(&main);
        main.DockPage(kPagePatient, fmPatient);
        WireRecordNavigation(MainWindowNavigation(main));
        ConnectRecordMenus(main);
    });
    RegisterFormCreation(3, QStringLiteral("fmExamen"), [](TfmVantriMain& main) {
        CreateExamenForms(&main);
        main.DockPage(kPageExamen, fmExamen);
    });
    RegisterFormCreation(4, QStringLiteral("fmLoad"), [&measurement](TfmVantriMain& main) {
        CreateBrowserForms(&main, measurement);
        ConnectProgramTools();
    });
    // The options' user filter changed the current examination: its measurement is reloaded.
    OptionsWiring.ReloadMeasurement = [] {
        if (fmLoad) fmLoad->ChangeMesure(true);
    };
    RegisterFormCreation(9, QStringLiteral("F_Confirm"), [](TfmVantriMain&) { ConnectProgramTools(); });
}
