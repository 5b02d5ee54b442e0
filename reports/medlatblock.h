#pragma once
// The medio-lateral block of the syntheses, per foot (0 left, 1 right): the step's picture in
// the medio-lateral mode (black made white), its chart of lateral minus medial forces, and its
// "Indice L/M" text ("%.03f"). The dynamic synthesis shows it for both steps of a dynamic
// measurement, the walkway synthesis for the first full footprint of each side.
#include "model/acquisition.h"
#include "results/chartdata.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>

struct TMedLatBlock {
    std::array<QImage, 2> pictures;
    std::array<TCurveData, 2> charts;
    std::array<QString, 2> indices;
};

// The block of a measurement as the medio-lateral screen shows it alone: forces, at the
// maximum image, abscissa in images, the curves in the palette's foot colours (`footColours`:
// left, right). A dynamic measurement gives its left and right steps; a walkway its first two
// full footprints, each on its own foot's side (a foot without full footprint stays empty);
// any other measurement nothing. The medio-lateral split is computed for the weight `poids`
// when it is not there yet.
TMedLatBlock MedLatBlock(TAcquisition& acq, int poids, const std::array<QColor, 2>& footColours);
