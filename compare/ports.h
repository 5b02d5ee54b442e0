#pragma once
// The ports of the comparison side: the calls the medio-lateral pages make to the windows
// beside them (the analyses' iso-level window). The program sets them when it is assembled
// (program/compareports.cpp) and lists them in ProgramHookStates(); nothing else sets them but
// the tests. An empty port means "not there": the page goes without it.
#include "model/hookstate.h"

#include <functional>

struct TComparePorts {
    // Shows (true) or hides (false) the iso-level window: the medio-lateral pages'
    // "Isopression" opens it as the analysis host's mode does.
    std::function<void(bool show)> ShowIsoLevels;

    // Every port above with whether it is set, named "ComparePorts.<port>".
    THookStates States() const { return {PORT_STATE("ComparePorts", ShowIsoLevels)}; }
};

// The ports of the run.
inline TComparePorts ComparePorts;
