#pragma once
// The ports of the record screens: the calls the patient, examination, FPI, clinical, history,
// list, statistics, practice and mailing windows make to the acquisition, reports and exports
// above them (the sheets' prints, the online export of an examination and of the pharmacy, the
// workbook check, the patient sheet of the workbooks, the plate's state and the new
// measurement) and to the main window and the windows the shell makes beside them (the
// navigation, the browser, the curves, the prescriber, the FPI page's editing, the logged-in
// user and the statement's user filter). The program sets them when it is assembled and when
// it wires the reports and the exports onto the windows (program/recordsports.cpp,
// program/exchangeforms.cpp) and
// lists them in ProgramHookStates(); nothing else sets them but the tests. An empty port means
// "not there": the command that uses it stays disabled or does nothing.
#include "app/records/stats.h"
#include "model/globals.h"
#include "model/hookstate.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TAnalyseState;
class TfmFPI;
class TWorksheet;

struct TRecordsPorts {
    // The prints of the record sheets, each with the window's values at the time of printing:
    // the patient sheet of fmPatient, the examination sheet of fmExamen and the clinical
    // examination, the Foot Posture Index sheet of a page;
    std::function<void()> PrintPatient;
    std::function<void()> PrintExamen;
    std::function<void(TfmFPI&)> PrintFPI;
    // the notes of the examinations with the practice logo and whether to show the print date
    // (it reads the examination cursor);
    std::function<void(const QImage& logo, bool showDate)> PrintNotes;
    // a patient list: kind, window caption, rows;
    std::function<void(TLst, const QString& caption, const std::vector<TListRow>&)> PrintList;
    // a statement: chart shown, window caption, counters, rows shown, and the chart's picture
    // when it is shown.
    std::function<void(bool chart, const QString& caption, const QStringList& counters,
                       const std::vector<TStatRow>&, const QImage& picture)>
        PrintStat;
    // The online export of the current examination and its ordering page.
    std::function<void()> ExportExamen;
    // Sends the pharmacy (name, street, postal code, city, telephone, e-mail) to the online
    // database; true when the practice window may close.
    std::function<bool(const QString& name, const QString& street, const QString& postalCode,
                       const QString& city, const QString& tel, const QString& mail)>
        SendPharmacy;
    // Decides XL_OK once per run while CheckXL is set (the workbook check of the exports).
    std::function<void()> CheckExcel;
    // The patient sheet of the measurement workbook, written by the exports; the ten-zone
    // workbook writes its first sheet with it (left empty while unset).
    std::function<void(TWorksheet&)> XlsPatSheet;
    // What the patient and examination pages ask of the acquisition: whether the active
    // plate's interface is initialised; the acquisition page brought up (its page button
    // checked and the page loaded); a new measurement started on it (its "Nouveau"); the minor
    // type code of the active plate, -1 without one (the posture plates need size and height).
    std::function<bool()> InterfaceInitialized;
    std::function<void()> ShowAcquisitionPage;
    std::function<void()> NewMeasurement;
    std::function<int()> PlateMinorType;
    // What the record pages ask of the main window and of the windows the shell makes beside
    // them: the main window's navigation (menu, previous and next images) enabled or not while
    // a page edits (the patient, examination and FPI pages); the examination page shown after
    // a new patient, and the next page of the simple layout; the measurement browser shown
    // modally (the patient and examination pages' "Charger"); the patient's curves dialog on
    // curve 0..3 (unset: the curve buttons are disabled); the logged-in user's key (the owner
    // of a new patient); the prescriber window on the current prescriber; whether the FPI page
    // is editing (it holds the examination's tabs); whether this is the first run after an
    // installation (the dental lists are written only then; unset: never); and the statement's
    // user filter: whether the options' filter is on, and the current user's key.
    std::function<void(bool enabled)> SetNavigationEnabled;
    std::function<void()> ShowExaminationPage;
    std::function<void()> NextPage;
    std::function<void()> ShowMeasurementBrowser;
    std::function<void(int curve)> ShowCurves;
    std::function<QString()> CurrentUser;
    std::function<void()> EditPrescriber;
    std::function<bool()> FPIEditing;
    std::function<bool()> FirstRunAfterInstall;
    std::function<bool()> StatUserFilterOn;
    std::function<int()> StatUserKey;

    // Every port above with whether it is set, named "RecordsPorts.<port>".
    THookStates States() const {
        return {PORT_STATE("RecordsPorts", PrintPatient),
                PORT_STATE("RecordsPorts", PrintExamen),
                PORT_STATE("RecordsPorts", PrintFPI),
                PORT_STATE("RecordsPorts", PrintNotes),
                PORT_STATE("RecordsPorts", PrintList),
                PORT_STATE("RecordsPorts", PrintStat),
                PORT_STATE("RecordsPorts", ExportExamen),
                PORT_STATE("RecordsPorts", SendPharmacy),
                PORT_STATE("RecordsPorts", CheckExcel),
                PORT_STATE("RecordsPorts", XlsPatSheet),
                PORT_STATE("RecordsPorts", InterfaceInitialized),
                PORT_STATE("RecordsPorts", ShowAcquisitionPage),
                PORT_STATE("RecordsPorts", NewMeasurement),
                PORT_STATE("RecordsPorts", PlateMinorType),
                PORT_STATE("RecordsPorts", SetNavigationEnabled),
                PORT_STATE("RecordsPorts", ShowExaminationPage),
                PORT_STATE("RecordsPorts", NextPage),
                PORT_STATE("RecordsPorts", ShowMeasurementBrowser),
                PORT_STATE("RecordsPorts", ShowCurves),
                PORT_STATE("RecordsPorts", CurrentUser),
                PORT_STATE("RecordsPorts", EditPrescriber),
                PORT_STATE("RecordsPorts", FPIEditing),
                PORT_STATE("RecordsPorts", FirstRunAfterInstall),
                PORT_STATE("RecordsPorts", StatUserFilterOn),
                PORT_STATE("RecordsPorts", StatUserKey)};
    }
};

// The ports of the run.
inline TRecordsPorts RecordsPorts;

// The measurement browser's ports (fmLoad->Hooks), its calls into windows that other parts of
// the program own: the program sets them when the browser is created (WireBrowserHooks,
// program/shellhooks.cpp), and nothing else but the tests. Its calls to the record pages and to
// the main window's page buttons are the shell's own wiring (TfmLoad::RecordHooks).
struct TLoadHooks {
    // TfmAnalyse.InitNavigation for a type.
    std::function<void(TTypeAcq)> InitNavigation;
    // Brings the screen of the kind to the front and fills it from the current measurement
    // and the state (annotations, GereInfosAna...).
    std::function<void(TTypeAcq, const TAnalyseState&)> ShowScreen;
    // No current measurement: hides the comparison page's tabs 1 and 2.
    std::function<void()> HideCompareTabs;
    std::function<void(TTypeAcq)> InitSpeed; // TfmSpeed.InitSpeed
    std::function<void()> Draw;              // TfmAnalyse.Draw
    // TfmCompare.CreateChild: start a new set, image count, examination weight EXAMEN.POIDS.
    std::function<void(bool newSet, int nbImages, int poids)> CreateChild;
    // TfmCompare.IsRombergVisible and IsGraphVisible.
    std::function<void()> CompareRefresh;
    std::function<void()> ZoomReset; // TfmAnalyse.B_ZoomClick (1:1 scale)
    // Delete handler of the acquisition page.
    std::function<void()> DeleteMesure;

    // Every hook above with whether it is set.
    THookStates States() const {
        return {HookState("InitNavigation", InitNavigation),
                HookState("ShowScreen", ShowScreen),
                HookState("HideCompareTabs", HideCompareTabs),
                HookState("InitSpeed", InitSpeed),
                HookState("Draw", Draw),
                HookState("CreateChild", CreateChild),
                HookState("CompareRefresh", CompareRefresh),
                HookState("ZoomReset", ZoomReset),
                HookState("DeleteMesure", DeleteMesure)};
    }
};
