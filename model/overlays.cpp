/*
 * Draws the overlays of a pressure image on the canvas of its drawing context: image number and
 * time, axes, the icon at the maximum and the load shares of the quadrants. Each drawing operation
 * takes its colours from CurrentPalette, which throws when no palette has been made, and its
 * canvas from overlayCanvas, which throws when the context has none. Positions in cells go through
 * ScaleX and ScaleY, while texts are placed in pixels from the picture's edges.
 */
#include "model/overlays.h"

#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/sampledraw.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QImage LoadPepite(const QString& name) {
    const QString path = ProgramFile(QStringLiteral("pepites/") + name);
    if (!QFileInfo::exists(path)) return QImage();
    return QImage(path);
}

namespace {

Canvas& overlayCanvas(const SampleDrawContext& sdc) {
    if (!sdc.C) throw DrawError(TModelTx::tr("Le contexte de dessin n'a pas de support").toStdString());
    return *sdc.C;
}

// 1 + the lowest row of the foot half holding a cell strictly above the threshold, 0 for none.
int heelRow(const TSample& s, TFoot foot) {
    // The index is signed so that the loop can end below row 0; it is narrowed only after that
    // test.
    for (int row = s.NbrCptY - 1; row >= 0; --row)
        if (s.CheckRow(foot, std::uint16_t(row))) return row + 1;
    return 0;
}

} // namespace

void TSample::DrawTiming(const SampleDrawContext& sdc, const QString& textNumImg,
                         const QString& textTime) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = overlayCanvas(sdc);
    Canvas::StateGuard keep(C);
    C.TextBackground = ColorToRgb(pal.Colors[clColorBack]);
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);
    C.TextOut(1, 1, textNumImg);
    // Reserves 8 pixels a character: a text of 6 characters starts 48 pixels before the right
    // edge.
    C.TextOut(C.ClipRect().width() - 8 * int(textTime.size()), 1, textTime);
}

void TSample::DrawAxes(const SampleDrawContext& sdc, bool AxeVertOn, bool AxeHoriOn, bool DiagPosOn,
                       bool HoriPosOn, bool colorHoriPos) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = overlayCanvas(sdc);
    const int cx = sdc.DispSize.width(), cy = sdc.DispSize.height();
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clColorLine]), 1, PenStyle::Dot};
    if (AxeVertOn) {
        C.MoveTo(cx / 2, 0);
        C.LineTo(cx / 2, cy);
    }
    if (AxeHoriOn) {
        C.MoveTo(0, cy / 2);
        C.LineTo(cx, cy / 2);
    }
    C.Pen = CanvasPen{ColorToRgb(pal.Colors[clVirtualPos]), 1, PenStyle::Solid};
    if (DiagPosOn) {
        const float tan15 = 0.2679492f;
        for (int N = 2; N <= 8; ++N) {
            // Each pair of lines starts on the vertical axis at row 10 x N and reaches the top
            // edge 15 degrees to either side: at Y = 200 the offset is 53.59, rounded to 54.
            const int Y = sdc.ScaleY(float(10 * N));
            const int X = int(vantri::RoundHalfEven(double(Y) * double(tan15)));
            C.MoveTo(cx / 2, Y);
            C.LineTo(cx / 2 + X, 0);
            C.MoveTo(cx / 2, Y);
            C.LineTo(cx / 2 - X, 0);
        }
    }
    C.Brush = CanvasBrush{ColorToRgb(pal.Colors[clVirtualPos]), BrushStyle::Solid};
    if (!HoriPosOn) return;

    {
        Canvas::StateGuard text(C);
        C.FontColor = ColorToRgb(pal.Colors[clColorText]);
        C.TextBackground = C.Brush.Color;
        const QString nine = QStringLiteral("9");
        const int w = C.TextWidth(nine), h = C.TextHeight(nine);
        C.Rectangle(cx / 2 - w / 2 - 1, cy - 10 * h - 2, cx / 2 + w / 2 + 1, cy);
        for (int p = 0; p <= 9; ++p)
            C.TextOut(cx / 2 - w / 2, cy - p * h - 1, QString::number(p));
    }

    const int PosHorLeft = heelRow(*this, tfLeft);
    const int PosHorRight = heelRow(*this, tfRight);
    // Rows are compared before scaling, so a difference of one row is enough for red. Equal rows
    // give green, also 0 and 0 when neither foot has a hit.
    if (colorHoriPos) {
        C.Pen.Width = 2;
        C.Pen.Color =
            PosHorLeft != PosHorRight ? ColorToRgb(RGBToColor(255, 0, 0)) : ColorToRgb(RGBToColor(0, 128, 0));
    }
    C.MoveTo(0, sdc.ScaleY(float(PosHorLeft)));
    C.LineTo(cx / 2, sdc.ScaleY(float(PosHorLeft)));
    C.MoveTo(cx / 2, sdc.ScaleY(float(PosHorRight)));
    C.LineTo(cx, sdc.ScaleY(float(PosHorRight)));
}

void TSample::DrawMax(const SampleDrawContext& sdc) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = overlayCanvas(sdc);
    // Without this test the rectangle below would end at -1.
    if (NbrCptX == 0 || NbrCptY == 0) return;
    const TPointF at = CalculeMax(TRect{0, 0, NbrCptX - 1, NbrCptY - 1});
    if (!(at.Y > 0)) return;
    // A white background is taken as the sign of printing, since SetPrinterColors sets it; any
    // other palette with a white background gets the same icon.
    const bool printing = pal.Colors[clColorBack] == clWhiteColor;
    const QImage icon =
        LoadPepite(printing ? QStringLiteral("ICO_MAX_PRINT.ico") : QStringLiteral("ICO_MAX.ico"));
    C.Draw(sdc.ScaleX(at.X) - 5, sdc.ScaleY(at.Y) - 5, icon);
}

std::array<QString, 6> RepartTexts(const TSample& s) {
    TResPression HG, HD, BG, BD;
    // The halves are cut by integer division: 47 columns split at 23.
    TResPression::ComputeCadrans(s, s.NbrCptX / 2, s.NbrCptY / 2, HG, HD, BG, BD);
    auto text = [](double v) { return QString::number(vantri::RoundHalfEven(v)) + QStringLiteral(" %"); };
    // Each total is rounded from the unrounded sum, so it can differ from the two texts above it:
    // 12.4 and 12.4 show 12 and 12, but 25 together. DrawRepart places the texts by this order.
    return {text(HG.Thrust), text(BG.Thrust), text(HG.Thrust + BG.Thrust),
            text(HD.Thrust), text(BD.Thrust), text(HD.Thrust + BD.Thrust)};
}

void TSample::DrawRepart(const SampleDrawContext& sdc) const {
    const TPalette& pal = CurrentPalette();
    Canvas& C = overlayCanvas(sdc);
    // Must come before RepartTexts, which throws for an image without cells.
    if (NbrCptX == 0 || NbrCptY == 0) return; // nothing to share out
    const std::array<QString, 6> t = RepartTexts(*this);
    Canvas::StateGuard keep(C);
    C.TextBackground = ColorToRgb(pal.Colors[clColorBack]);
    C.FontColor = ColorToRgb(pal.Colors[clColorText]);
    const int cx = sdc.DispSize.width(), cy = sdc.DispSize.height();
    C.TextOut(3, 24, t[0]);
    C.TextOut(3, cy - 40, t[1]);
    C.TextOut(3, cy - 16, t[2]);
    C.TextOut(cx - 31, 24, t[3]);
    C.TextOut(cx - 31, cy - 40, t[4]);
    C.TextOut(cx - 31, cy - 16, t[5]);
}
