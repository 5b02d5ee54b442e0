// Prints the identifiers of the five broadcast messages as this program registers them, so a
// test can compare two running programs.
#include "model/globals.h"

#include <cstdio>

int main() {
    registerSynchroMessages();
    std::printf("%u %u %u %u %u\n", WM_QZ_StartAcqui, WM_QZ_StopAcqui, WM_QZ_1stImpact, WM_QZ_StartExeVid,
                WM_QZ_StopExeVid);
    return 0;
}
