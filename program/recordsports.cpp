#include "program/recordsports.h"

#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "app/options/options.h"
#include "app/records/clinical.h"
#include "app/records/courbes.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/records/reflist.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "model/preferences.h"
#include "program/recordsheets.h"
#include "reports/sheets.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

void WireRecordsPorts() {
    RecordsPorts.InterfaceInitialized = [] { return ActivePlate && ActivePlate->InterfaceInitialized; };
    // The acquisition page as its own commands bring it up.
    // The acquisition page is made at its first use.
    RecordsPorts.ShowAcquisitionPage = [] {
        CreateFormGroups(TfmVantriMain::PageGroup(kPageAcquisition));
        if (fmAcqui && AcquisitionPorts.ShowPage) AcquisitionPorts.ShowPage(kPageAcquisition);
    };
    RecordsPorts.NewMeasurement = [] {
        CreateFormGroups(TfmVantriMain::PageGroup(kPageAcquisition));
        if (fmAcqui) fmAcqui->B_NewClick(0);
    };
    RecordsPorts.PlateMinorType = [] { return ActivePlate ? ActivePlate->typePFMinor : -1; };
    WireRecordScreenPorts();
}

void WireRecordScreenPorts() {
    // The main window's navigation as the shell holds it.
    RecordsPorts.SetNavigationEnabled = &SetRecordNavigationEnabled;
    // The patient page chains a new patient into the examination page.
    RecordsPorts.ShowExaminationPage = [] { ShowRecordPage(kPageExamen); };
    RecordsPorts.NextPage = &NextRecordPage;
    RecordsPorts.CurrentUser = &RecordCurrentUser;
    // The browser loads into the analysis, made with it at its first use.
    RecordsPorts.ShowMeasurementBrowser = [] {
        CreateFormGroups(TfmVantriMain::PageGroup(kPageAnalyse));
        if (fmLoad) fmLoad->exec();
    };
    // The patient's curves (weight, height, body-mass index, shoe size).
    RecordsPorts.ShowCurves = [](int curve) {
        if (fmCourbes) fmCourbes->ShowModal(curve);
    };
    RecordsPorts.EditPrescriber = [] {
        TfmPres pres(fmExamen);
        pres.exec();
    };
    RecordsPorts.FPIEditing = [] { return fmFPI && fmFPI->B_OK->isEnabled(); };
    // The first run on a new database writes the clinical lists the edition starts with.
    RecordsPorts.FirstRunAfterInstall = [] { return TClinicalExam::ClinicalListsEmpty(); };
    // The statistics count only the current user's patients when the options say so.
    RecordsPorts.StatUserFilterOn = [] { return prefs::UserFilter.Get(); };
    RecordsPorts.StatUserKey = [] { return CurrentUserKey ? CurrentUserKey() : 0; };
}

void WireRecordSheetPrints() {
    RecordsPorts.PrintPatient = [] {
        if (fmPatient) PrintPatientSheet(fmPatient, PatientSheetOf(*fmPatient));
    };
    RecordsPorts.PrintExamen = [] {
        if (fmExamen && fmClinicalExam)
            PrintExamSheet(fmExamen, ExamSheetOf(*fmExamen, *fmClinicalExam, codeDistrib));
    };
    RecordsPorts.PrintFPI = [](TfmFPI& page) { PrintFPISheet(page, page.sgRes); };
    RecordsPorts.PrintNotes = [](const QImage& logo, bool showDate) {
        PrintNotesSheet(fmHist, logo, showDate);
    };
    RecordsPorts.PrintList = [](TLst kind, const QString&, const std::vector<TListRow>& rows) {
        PrintListSheet(kind, rows);
    };
    RecordsPorts.PrintStat = &PrintStatSheet;
    if (fmPatient) fmPatient->RefreshHookedButtons();
    if (fmExamen) fmExamen->RefreshHookedButtons();
    if (fmHist) fmHist->B_Print->setEnabled(true);
    if (fmFPI) fmFPI->B_Print->setEnabled(!fmFPI->B_OK->isEnabled());
}
