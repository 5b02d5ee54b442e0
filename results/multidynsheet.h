#pragma once
// What the comparison sheet of the multiple dynamic capture shows: the selected capture of
// each foot and each foot's chart, as pictures. The capture window fills it; the report
// prints it.
#include <QImage>

struct TMultiDynSheet {
    QImage left, leftChart, right, rightChart;
};
