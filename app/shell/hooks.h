#pragma once
// The start-up's creations of the windows of the other parts of the program. The shell's calls
// to the rest of the program are its ports (app/shell/ports.h, included here).
#include "app/shell/ports.h"

#include <QString>
#include <functional>
#include <vector>

class TfmVantriMain;

// Creation of the windows and modules of the other parts of the program, in the start-up
// order: `group` is the start-up group (1 main window and options, 2 patient, 3 examination,
// 4 acquisition, 5 analysis, 6 analysis tools, 7 comparison, 8 printing, 9 program tools).
// Each hook runs after the shell's own creations of its group, in registration order, and
// may dock its page into the main window (TfmVantriMain::DockPage).
struct TFormCreation {
    int group;
    QString name;
    // Not a port: the creation a registration gives.
    std::function<void(TfmVantriMain&)> create;
};
void RegisterFormCreation(int group, const QString& name, std::function<void(TfmVantriMain&)> create);
const std::vector<TFormCreation>& FormCreations();
void ClearFormCreations();
