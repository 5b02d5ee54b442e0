#pragma once
// Enumerations, constants and globals of the run shared by the whole measurement model.
//
// The values of the run are the members of the run object (model/runstate.h), read directly by
// drawing and computation code as plain variables; they are written on the GUI thread only.
// InitRunGlobals() is called once at start-up, before any window exists and before the
// settings are read.
#include "model/runstate.h"
#include "model/settingsregistry.h"

#include <QString>
#include <array>
#include <cstdint>

enum TTypeAcq { taStatic, taDynamic, taPosturo, taTest, taCouplage, taMarvex, taEquilon, taRunning };

enum TFoot { tfTwice, tfLeft, tfRight };

enum TLineMode { tcMax, tcCdp };

constexpr int TAILLE_ENTETE_SAMPLELIST = 14;
constexpr int DynamicViewDuration = 1;
constexpr int DynamicViewLoad = 2;
constexpr int cLateral = 1;
constexpr int cMedial = 2;
constexpr std::uint8_t fmDECIMAL = 1;
constexpr std::uint8_t fmASCII = 2;
constexpr std::uint8_t fmDECIMAL_TAB = 3;

// One pixel of a 24-bit scan line, in the byte order blue, green, red.
struct TRGB {
    std::uint8_t b, g, r;
};
using TRGBArray = TRGB[];
using pRGBArray = TRGB*;

// The run's values (ExePath, CurFilter, the unit coefficients, the drawing switches, the
// registered messages' identifiers, ...) are members of the run object: model/runstate.h.

// Registered names of the five broadcast messages.
inline constexpr const char* kMsgStartAcqui = "qz_start_acquisition";
inline constexpr const char* kMsgStopAcqui = "qz_stop_acquisition";
inline constexpr const char* kMsg1stImpact = "qz_impact";
inline constexpr const char* kMsgStartExeVid = "qz_start_exevid";
inline constexpr const char* kMsgStopExeVid = "qz_stop_exevid";

// Registers the five broadcast messages and stores their identifiers; 1 when all five are
// non-zero, else traces "Err. register synchro messages" and returns -1.
int registerSynchroMessages();

// The program folder: $VANTRI_HOME when set, else the executable's folder when it holds
// "vantrid10.ini", else the application data folder. Always ends with '/'.
QString ProgramFolder();
// The same rule for an executable in `executableFolder` whose user data folder is
// `userDataFolder`: the tools started from the program's folder find the program's folder
// with it. Always ends with '/'.
QString ProgramFolderOf(const QString& executableFolder, const QString& userDataFolder);

// The folder of the files that come with the program (the "pepites" pictures, the help pages,
// the warning sounds), with a trailing '/': the executable's folder when it holds "pepites"
// (a build folder, a program unpacked in one folder), else "../share/vantri" from the
// executable's folder (an installed program) when it exists; empty without either.
QString ProgramFilesFolder();
// A file (or folder) that comes with the program, by its path relative to the program's files:
// the program folder's copy when there is one (kept from earlier installations), else the
// one of ProgramFilesFolder(); the program folder's path when neither exists.
QString ProgramFile(const QString& relative);

// Start-up of the run globals: ExePath, CurFilter 5, needCalibration, codeDistrib -1,
// RayMin 1, and the broadcast messages.
void InitRunGlobals();
