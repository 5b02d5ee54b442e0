#pragma once
// The start-up's creations of the windows of the other parts of the program. The shell's calls
// to the rest of the program are its ports (app/shell/ports.h, included here).
#include "app/shell/ports.h"

#include <QString>
#include <functional>
#include <vector>

class TfmVantriMain;

// Creation of the windows and modules of the other parts of the program, in the start-up
// order: `group` is the start-up group (0 what the other parts add to the main window itself:
// menu entries and the ports of the pages made with it, 1 main window and options, 2 patient,
// 3 examination, 4 acquisition, 5 analysis, 6 analysis tools, 7 comparison, 8 printing,
// 9 program tools). Each hook runs after the shell's own creations of its group, in
// registration order, and may dock its page into the main window (TfmVantriMain::DockPage).
//
// Groups 0 to kGroupsWithMainWindow are made with the main window, before its first show; the
// others are made when first needed (CreateFormGroups): the first showing of a page that
// needs them (TfmVantriMain::ChargePageControl), or the first call that reaches one of their
// windows. A group is never made before the groups below it, so a creation always finds the
// windows of the lower groups, as in the start-up order.
struct TFormCreation {
    int group;
    QString name;
    // Not a port: the creation a registration gives.
    std::function<void(TfmVantriMain&)> create;
    bool done = false; // it has run for the main window of the run
};
inline constexpr int kGroupsWithMainWindow = 2;
inline constexpr int kLastFormGroup = 9;
void RegisterFormCreation(int group, const QString& name, std::function<void(TfmVantriMain&)> create);
const std::vector<TFormCreation>& FormCreations();
void ClearFormCreations();
// Runs, for the main window `main`, every creation of the groups up to `group` that has not run
// yet: group by group, each in registration order. With `main` null (no main window yet),
// nothing. The creations run once for the run (a new main window starts them again: the tests
// make one for each program they start). A creation that `keep` refuses is passed over for
// good (the tests leave windows out so).
void CreateFormGroups(TfmVantriMain* main, int group,
                      const std::function<bool(const TFormCreation&)>& keep = {});
// The same for the main window of the run (fmVantriMain).
void CreateFormGroups(int group);
// Whether every creation of the groups up to `group` has run.
bool FormGroupsCreated(int group);
