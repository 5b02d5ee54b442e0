/*
 * Gathers the chart options of the current run into the structures the charts take. The posture
 * and dynamic functions start from the structure's defaults, take the palette's colours when one
 * is loaded and let a configured line colour override them; the walkway one copies just two
 * preferences. Nothing is kept between calls, so a changed preference counts from the next call.
 */
#include "app/core/curveoptions.h"

#include "model/color.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "results/dynview.h"
#include "results/posture.h"
#include "results/walkview.h"

TPostureCurveOptions PostureCurveOptionsOfRun(int plateMajor) {
    TPostureCurveOptions o;
    o.Color = curPalette ? ColorToQColor(curPalette->Colors[clColorG1]) : QColor(0, 0, 200);
    o.Images = !prefs::AbsTps;
    o.Vertical = prefs::sens == 1;
    o.XAuto = prefs::Histo_XAuto;
    o.YAuto = prefs::Histo_YAuto;
    o.XMin = MyStrToFloat(prefs::Histo_XMin);
    o.XMax = MyStrToFloat(prefs::Histo_XMax);
    o.YMin = MyStrToFloat(prefs::Histo_YMin);
    o.YMax = MyStrToFloat(prefs::Histo_YMax);
    o.Pas = MyStrToFloat(prefs::Histo_Pas);
    o.PenWidth = prefs::PenWidth;
    // Must come after the palette's colour, which it replaces; 0 stands for no configured colour.
    if (TColor c = TColor(*prefs::Colour(QStringLiteral("shLigne1"))); c != 0) o.Color = ColorToQColor(c);
    o.PlateMajor = plateMajor;
    return o;
}

TDynCurveOptions DynCurveOptionsOfRun() {
    TDynCurveOptions o;
    o.FootLeft = curPalette ? ColorToQColor(curPalette->ColorFoot[0]) : QColor(255, 0, 0);
    o.FootRight = curPalette ? ColorToQColor(curPalette->ColorFoot[1]) : QColor(56, 198, 250);
    if (curPalette) o.Curve1 = ColorToQColor(curPalette->Colors[clColorG1]);
    o.Images = !prefs::AbsTps;
    o.PenWidth = prefs::PenWidth;
    if (TColor c = TColor(*prefs::Colour(QStringLiteral("shLigne1"))); c != 0) o.Curve1 = ColorToQColor(c);
    return o;
}

TWalkCurveOptions WalkCurveOptionsOfRun() {
    TWalkCurveOptions o;
    o.Images = !prefs::AbsTps;
    o.PenWidth = prefs::PenWidth;
    return o;
}
