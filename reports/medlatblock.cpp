/*
 * Picks up to two steps of a measurement, one per side, and turns each into an index text, a force
 * chart and a picture of its maximum image. How the steps are found depends on the kind of
 * measurement; from there on both kinds take the same loop. The medio-lateral split has to exist
 * before the loop, since the index and the points are taken from it. A side left without a step
 * keeps its empty members.
 */
#include "reports/medlatblock.h"

#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/medlat.h"
#include "model/palette.h"
#include "model/resdyn.h"
#include "model/restrack.h"
#include "model/sampledraw.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

TMedLatBlock MedLatBlock(TAcquisition& acq, int poids, const std::array<QColor, 2>& footColours) {
    TMedLatBlock b;
    // The steps shown, each with its side.
    std::vector<std::pair<int, const TResDyn*>> steps;
    if (dynamic_cast<TAcqDynamique*>(&acq)) {
        steps = {{0, MedLatStep(acq, 1, 0)}, {1, MedLatStep(acq, 2, 0)}};
    } else {
        // Full footprints only come with a walkway's result.
        const int full = MedLatFullFeet(acq);
        // GetFootSide decides the slot, so two right footprints both get side 1 and slot 0 stays
        // empty.
        for (int idFoot = 0; idFoot < std::min(full, 2); ++idFoot)
            steps.emplace_back(static_cast<TAcqTrack&>(acq).Res->GetFootSide(idFoot) == tfRight ? 1 : 0,
                               MedLatStep(acq, 1, idFoot));
    }
    if (steps.empty() || !steps.front().second) return b;
    if (steps.front().second->ResMedLat[cLateral].empty()) ComputeMedLat(acq, poids);
    const QColor back = curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
    const int q = 0; // forces
    for (const auto& [side, step] : steps) {
        if (!step) continue;
        if (!b.indices[std::size_t(side)].isEmpty()) continue; // the first footprint of a side
        const int n = step->RefSample ? step->RefSample->Count() : 0;
        // A non-empty text also marks the side as taken for the test above; n + 1 stands for the
        // maximum image, past the last of the n images.
        b.indices[std::size_t(side)] = QString::asprintf("%.03f", MedLatIndex(step, q, n + 1));
        TCurveData& d = b.charts[std::size_t(side)];
        d.title = (side == 1 ? QCoreApplication::translate("TF_Print", "Pied droit")
                             : QCoreApplication::translate("TF_Print", "Pied gauche")) +
                  QCoreApplication::translate("TF_Print", " - Index Forces");
        d.leftTitle = MedLatUnit(q);
        d.bottomTitle = QCoreApplication::translate("TF_Print", "Images");
        d.bottomWhole = true;
        TCurveSeries series;
        series.name = QCoreApplication::translate("TF_Print", "1 Forces");
        series.color = footColours[std::size_t(side)];
        series.points = MedLatPoints(*step, q, true, acq.Freq);
        d.series.push_back(std::move(series));
        if (step->RefSampleMax) {
            // The step's maximum image split into its lateral and medial parts, as high as the
            // report's box, as wide as the footprint's proportions give.
            const TSample& m = *step->RefSampleMax;
            // The width follows the sample's proportions within 40 to 720 pixels: NbrCptX 20 and
            // NbrCptY 60 give 360 * 20 / 60 = 120. A zero NbrCptY gives a square instead of a
            // division by zero.
            const int h = 360, w = m.NbrCptY > 0 ? std::clamp(h * m.NbrCptX / m.NbrCptY, 40, 2 * h) : h;
            QImage img(w, h, QImage::Format_RGB32);
            img.fill(back);
            {
                // The inner block ends the painter before ReplaceColor changes the image's pixels.
                QPainter p(&img);
                Canvas C(p);
                const SampleDrawContext sdc = SampleDrawContext::Create(&C, img.size(), step->RefSampleMax);
                try {
                    step->DrawMedial(sdc, *step->RefSampleMax, false);
                } catch (const DrawError&) {
                }
                step->RefSampleMax->DrawTiming(sdc, QStringLiteral("G/%1").arg(n), QString());
            }
            ReplaceColor(img, Qt::black, Qt::white);
            b.pictures[std::size_t(side)] = img;
        }
    }
    return b;
}
