#pragma once
// A new program folder with the simulated acquisition board chosen, as the start benchmarks
// start the program from.
#include "acquisition/configplate.h"
#include "model/inifile.h"

#include <QTemporaryDir>

class SimBoardProgramFolder {
public:
    SimBoardProgramFolder() {
        TIniFile ini(dir.filePath("vantrid10.ini"));
        ini.WriteInteger("Plate", "Carte", CARTE_TORVO15);
        ini.WriteInteger("Plate", "Matrice", 1);
        ini.WriteInteger("Plate", "Interface", 0);
        ini.WriteBool("Plate", "Simulation", true);
        ini.WriteInteger("Main", "OneShot", 0);
    }
    QTemporaryDir dir;
};
