#pragma once
// Creation and wiring of the record windows: the patient page, the examination page with
// its clinical examination, documents, FPI and history pages, and the measurement browser. They are
// created in the start-up order (patient, examination, browser, program tools) and their
// hooks are connected to each other and to what the main window offers (page change,
// navigation menu, logged-in user).
//
// The windows are children of `parent` (the main window); FreeRecordForms frees them and
// clears their global pointers.
#include "model/hookstate.h"

#include <QString>
#include <QWidget>

#include <functional>

class TOpenMeasurement;
class TfmVantriMain;

// What the main window offers the record windows; an empty entry does nothing.
struct TRecordNavigation {
    // Not ports: the shell's own navigation of its record pages (app/shell/formwiring.cpp).
    // Selects page item `page` of the page buttons and shows it (ChargePageControl).
    std::function<void(int page)> ShowPage;
    // The next-page action of the simple layout.
    std::function<void()> NextPage;
    // Enables or disables the navigation menu and the previous / next images.
    std::function<void(bool)> SetNavigationEnabled;
    // Key of the logged-in user (default: the options' user field).
    std::function<QString()> CurrentUser;
};

// Page numbers of the main window.
inline constexpr int kPagePatient = 0;
inline constexpr int kPageExamen = 1;
inline constexpr int kPageAcquisition = 2;
inline constexpr int kPageAnalyse = 3;

// Start-up groups, each creating its windows and connecting them to those created before.
void CreatePatientForms(QWidget* parent); // fmPatient
void CreateExamenForms(QWidget* parent);  // fmExamen, fmClinicalExam, fmLoadDocs, fmFPI, fmHist
void CreateBrowserForms(QWidget* parent, TOpenMeasurement& measurement); // fmLoad
void ConnectProgramTools();                                              // F_Confirm knows the browser
// Connects the record windows to the main window's navigation (may run again when the
// main window changes).
void WireRecordNavigation(const TRecordNavigation& nav);
// What the navigation offers the record pages, each doing nothing where it offers nothing:
// page `page` shown, the next page of the simple layout, the navigation enabled or not, and
// the logged-in user's key (by default the options' user field). The program sets the record
// screens' ports to them (program/recordsports.cpp).
void ShowRecordPage(int page);
void NextRecordPage();
void SetRecordNavigationEnabled(bool enabled);
QString RecordCurrentUser();

// All of the above in the start-up order.
void CreateRecordForms(QWidget* parent, TOpenMeasurement& measurement, const TRecordNavigation& nav = {});
// Frees the record windows and clears their global pointers.
void FreeRecordForms();

// Frees the FPI page and creates it anew in the examination page's FPI tab (done on every
// change of the current patient, so that the sheet always belongs to one patient).
void RecreateFPI();

// The patient or examination page is being edited (the FPI sheet holds the examination
// tabs and the navigation by itself).
bool RecordEditInProgress();
// What the main window asks before it takes a message of practice software or closes: the
// record pages' editing, then the program's answer for the rest (ShellHooks.EditInProgress:
// an acquisition running).
bool ShellEditInProgress();
// The record pages' preparation of page `page` when the main window shows it (the examination
// page opens on its first tab, its "Modifier" enabled when there is an examination); the main
// window runs it before the other subsystems' (ShellHooks.PreparePage).
void PrepareRecordPage(int page);
// A new patient on the patient page (its "Nouveau"), as the main window's "new patient" asks.
void NewRecordPatient();

// The shell's own wiring, not ports: what the main window asks of the options dialog, set when
// the dialog is created (RegisterOptionsForms); the tests set it too. An empty entry: no dialog.
struct TShellWiring {
    std::function<void()> ShowOptions;     // the options dialog on page 0
    std::function<QString()> BackupFolder; // the backup folder (SaveDir)
    std::function<bool()> CouplingEnabled; // the coupling check box (Link)
    std::function<bool()> SleepEnabled;    // the board sleep option (VeilleWifi)

    // Every entry above with whether it is set, named "ShellWiring.<entry>".
    THookStates States() const;
};
// The shell's wiring of the run (a value of the run, not a setting).
extern TShellWiring ShellWiring;

// The record windows for the main window: registers their creation in the start-up groups
// (2 patient page, 3 examination page, 4 measurement browser, 9 program tools), which dock
// pages 0 and 1 and connect them to the main window's navigation, menu entries and hooks; the
// measurement browser is made with the pages that use it (app/shell/hooks.h).
// Called by the start-up before the windows are created; the measurement browser loads into
// `measurement`, the run's open measurement.
void RegisterRecordForms(TOpenMeasurement& measurement);
// What the main window offers the record windows.
TRecordNavigation MainWindowNavigation(TfmVantriMain& main);
// The main menu entries of the reference lists, clinical lists, statistics, patient lists
// and mailing.
void ConnectRecordMenus(TfmVantriMain& main);
// The options dialog (start-up group 1) and the practice identity (group 9, or its menu
// entry's first use), with the main window's hooks and menu entry that reach them. The options
// dialog shows once every window is made (what it shows of them, such as the scan page's
// sources, is theirs).
void RegisterOptionsForms();
