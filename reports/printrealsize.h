#pragma once
// The four real-size report layouts (A4 portrait, A4 landscape, A3 portrait, custom 340 mm
// square): one picture printed at its own physical size under a title, no header or footer.
#include "reports/fillpage.h"
#include "results/realsize.h"

// The report of a request: the cut-out at the top left of the layout's picture area, as
// large on paper as its size in mm; the title "ppRealSizeTitle".
TReport BuildRealSize(const TRealSizeRequest& request, const QString& title);
// The title of the current rows: the main window's caption, "Pointure" and the shoe size.
QString RealSizeTitle();
// Builds and prints (DoPrint) the report of a request.
void PrintRealSize(const TRealSizeRequest& request);
