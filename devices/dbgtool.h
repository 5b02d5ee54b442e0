#pragma once
// Debug trace of the device layers: outstring (model/trace.h) for the debugger output, and
// savelog, which appends one line to "test.txt" in the current folder only when that file
// already exists (it is never created here).
#include "model/trace.h"

#include <QString>

void savelog(const QString& line);
