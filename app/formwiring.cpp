#include "app/formwiring.h"

#include "app/clinical.h"
#include "app/confirm.h"
#include "app/database.h"
#include "app/docs.h"
#include "app/examen.h"
#include "app/fpi.h"
#include "app/loadmesure.h"
#include "app/options.h"
#include "app/patient.h"
#include "app/practice.h"
#include "app/reflist.h"
#include "model/globals.h"
#include "model/helpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The main window's offers; the hooks read them when they run.
TRecordNavigation Nav;

void ShowPage(int page) {
    if (Nav.ShowPage) Nav.ShowPage(page);
}

void SetNavigationEnabled(bool enabled) {
    if (Nav.SetNavigationEnabled) Nav.SetNavigationEnabled(enabled);
}

void ShowMeasurementBrowser() {
    if (fmLoad) fmLoad->exec();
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
template <class T>
T* Tracked(T* w, T*& global) {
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

void CreatePatientForms(QWidget* parent) {
    Tracked(new TfmPatient(parent), fmPatient);
    fmPatient->ShowMeasurementBrowser = &ShowMeasurementBrowser;
}

void CreateExamenForms(QWidget* parent) {
    Tracked(new TfmExamen(parent), fmExamen);

    // Clinical examination groups beside the examination's own, on the "Examen" tab.
    Tracked(new TClinicalExam(fmExamen->TS_Exa), fmClinicalExam);
    if (auto* page = qobject_cast<QBoxLayout*>(fmExamen->TS_Exa->layout()))
        page->addWidget(fmClinicalExam, 2);
    fmClinicalExam->InitAllParams();
    if (codeDistrib == kDentalEdition) fmClinicalExam->InitOPM();
    fmClinicalExam->Maj(false);

    // Documents and FPI tabs.
    Tracked(new TfmLoadDocs(fmExamen->TS_Docs), fmLoadDocs);
    fmExamen->DockPage(1, fmLoadDocs);
    QObject::connect(fmLoadDocs, &TfmLoadDocs::TabCaptionChanged, fmExamen,
                     [](const QString& caption) { fmExamen->pcExamen->setTabText(1, caption); });
    CreateFPI();
    // Examination history of the patient in the history tab.
    fmExamen->DockPage(3, Tracked(new TfmHist, fmHist));

    fmExamen->FPIEditing = [] { return fmFPI && fmFPI->B_OK->isEnabled(); };
    // The page's editing mode (its Maj) switches the navigation; the clinical groups follow.
    fmExamen->SetNavigationEnabled = [](bool enabled) {
        if (fmClinicalExam) fmClinicalExam->Maj(!enabled);
        SetNavigationEnabled(enabled);
    };
    fmExamen->ShowMeasurementBrowser = &ShowMeasurementBrowser;
    fmExamen->EditPrescriber = [] {
        TfmPres pres(fmExamen);
        pres.exec();
    };
    TfmFPI::SetNavigationEnabled = &SetNavigationEnabled;

    if (F_Data) {
        // Connected after the page's own refresh, so the age classes see the new row.
        QObject::connect(F_Data, &TF_Data::sExaDataChange, fmExamen, [] {
            if (!fmExamen->B_OK->isEnabled()) ShowAgeClasses();
        });
        QObject::connect(F_Data, &TF_Data::sPatDataChange, fmExamen, &RecreateFPI);
    }
    ShowAgeClasses();

    // The patient page chains a new patient into the examination page.
    if (fmPatient) fmPatient->ShowExaminationPage = [] { ShowPage(kPageExamen); };
}

void CreateBrowserForms(QWidget* parent) {
    Tracked(new TfmLoad(*F_Data, parent), fmLoad);
    fmLoad->Hooks.DeletePatient = [] {
        if (fmPatient) fmPatient->B_DelClick();
    };
    fmLoad->Hooks.DeleteExamen = [] {
        if (fmExamen) fmExamen->B_DelClick();
    };
    // Only the record pages exist to be switched to.
    fmLoad->Hooks.SwitchPage = [](int page) {
        if (page == kPagePatient || page == kPageExamen) ShowPage(page);
    };
}

void ConnectProgramTools() {
    if (F_Confirm) F_Confirm->SetMeasurementBrowser(fmLoad);
}

void WireRecordNavigation(const TRecordNavigation& nav) {
    Nav = nav;
    if (fmPatient) {
        fmPatient->SetNavigationEnabled = &SetNavigationEnabled;
        fmPatient->NextPage = [] {
            if (Nav.NextPage) Nav.NextPage();
        };
        // The logged-in user's key, kept in the options' user field.
        fmPatient->CurrentUser = [] {
            if (Nav.CurrentUser) return Nav.CurrentUser();
            return fmOptions ? fmOptions->edUser->text() : QString();
        };
    }
}

void CreateRecordForms(QWidget* parent, const TRecordNavigation& nav) {
    CreatePatientForms(parent);
    CreateExamenForms(parent);
    CreateBrowserForms(parent);
    ConnectProgramTools();
    WireRecordNavigation(nav);
}

void FreeRecordForms() {
    if (F_Confirm) F_Confirm->SetMeasurementBrowser(nullptr);
    delete fmLoad;
    // The clinical, documents and FPI pages are children of the examination page.
    delete fmExamen;
    delete fmPatient;
    TfmFPI::SetNavigationEnabled = nullptr;
    Nav = {};
}
