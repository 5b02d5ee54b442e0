#pragma once
// The ports of the options dialog: what it asks of the plate, the board, the platform
// configuration and the windows of other parts of the program. The program sets them
// (program/shellhooks.cpp), and nothing else but the tests; what it asks of the shell's own
// windows is the shell's wiring (OptionsWiring, app/options/options.h). An empty port answers
// "nothing there" (no plate, no board, no treadmill) and actions on it do nothing.
#include "model/color.h"
#include "model/hookstate.h"

#include <QString>
#include <functional>

// The Wi-Fi parameter block of the acquisition board as the options dialog shows it.
struct TOptionsWifiParams {
    QString name;                  // access point name
    int channel = 0;               // Wi-Fi channel
    bool channelAvailable = false; // the firmware lets the channel be chosen
};

// Services of the plate, the board and other windows.
struct TOptionsHooks {
    std::function<int()> PlateMajorType; // major type code of the active plate, -1 without
    std::function<int()> PlateMinorType; // minor type code of the active plate, -1 without
    std::function<bool()> PlateInitialized;
    std::function<bool(TOptionsWifiParams&)> ReadParamWifi;  // false: block not readable
    std::function<int(const QString&, int)> ChangeParamWifi; // name, channel -> result
    std::function<int()> BoardSleep;                         // the board's sleep command
    std::function<int()> MatrixChoice;                       // platform configuration
    std::function<int()> BoardChoice;                        // platform configuration
    std::function<bool()> TreadmillOn;                       // platform configuration
    std::function<void(int)> SetSleepTimerInterval;          // main window timer, ms
    std::function<bool()> AdminLogin;                        // service access login; true on OK
    std::function<bool()> SearchSpeedSensor;                 // treadmill port search
    std::function<void()> ScanSourceSetup;                   // scanner source dialog
    std::function<void()> RedrawAnalysis;                    // analysis host redraw
    std::function<void()> DrawDynamicView;                   // host's accumulated view
    // The host's AVI writer; optional: the writer here always writes Motion-JPEG (it has no
    // compressor to choose), so the mode is only kept in the settings.
    std::function<void(int)> SetAviCompressMode;
    std::function<void(bool)> FootTypeChanged;      // static screen
    std::function<void(bool)> CpeiChanged;          // dynamic screen
    std::function<void(int, TColor)> IsoPanelColor; // iso window panels 1..3
    std::function<bool()> TwoZoneSymmetry;          // run's two-zone setting

    // Every hook above with whether it is set.
    THookStates States() const;
};
extern TOptionsHooks OptionsHooks;
