/*
 * Builds the printed reports of the static, note and posture analyses from views that already hold
 * the numbers, texts and pictures. Each builder works in two passes: it adds named items to the
 * detail band at computed positions, then looks them up by name to put in texts, colours and
 * pictures. The names are the link between layout and fill, so an item must be added before it is
 * looked up. StaticNoteCells and PosturoNoteCells give the same keys from two kinds of view, so
 * one note layout serves both.
 */
#include "reports/printanalysis.h"

#include "reports/reportrender.h"

#include "model/helpers.h"
#include "model/respost.h"
#include "model/rounding.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString Percent() {
    return TF_Print::tr("%");
}

// "%.0f <unit>"
QString Rounded(double v, const QString& unit) {
    return QString::asprintf("%.0f", v) + QLatin1Char(' ') + unit;
}

// A missing series or point counts as 0, so a chart without data prints zeros instead of being
// read past its end.
double Point(const TChartData& c, std::size_t series, std::size_t point) {
    if (series >= c.series.size() || point >= c.series[series].size()) return 0;
    return c.series[series][point].value;
}

// A small framed value "caption value" row.
void Row(TReportBand& d, const QString& name, const QString& caption, double x, double y, double wCap,
         double wVal, double pt = 9) {
    // The caption takes the value's name with an l in front; BuildPosturo relies on that to hide
    // and show both halves of a row together.
    d.Add(TextItem("l" + name, {x, y, wCap, 17}, caption, pt, true));
    d.Add(TextItem(name, {x + wCap, y, wVal, 17}, QString(), pt, false, Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace

// --- Static report ----------------------------------------------------------------------------

std::vector<std::pair<double, QString>> ColourScaleValues(double pmax, int maxRaw) {
    // Each pair holds the place on the scale, 0 at the top for raw 255 and 1 at the bottom for raw
    // 0, and the text beside it. BuildStatic has five labels waiting for them, in this order.
    std::vector<std::pair<double, QString>> values;
    // An empty list hides the labels, and a zero maxRaw never reaches the division.
    if (pmax <= 0 || maxRaw <= 0) return values;
    for (int raw : {255, 191, 128, 64, 0}) {
        // With pmax 1000 and maxRaw 255, raw 128 gives 1000 * 128 / 255 = 501.96, printed as 502;
        // the product is a double, so nothing is cut before the rounding.
        QString text = QString::number(vantri::RoundHalfEven(pmax * raw / maxRaw), 'f', 0);
        if (raw == 255) text += QLatin1Char(' ') + Msg_UnitPressure;
        // Raw 191 lies at (255 - 191) / 255 = 0.25 of the height.
        values.emplace_back((255.0 - raw) / 255.0, text);
    }
    return values;
}

// From top to bottom: the footprint area with its scale, foot types and legend, then three
// columns, then the quadrant key. The view is read only once the items are placed, while the
// examination column takes its data at layout.
TReport BuildStatic(const TStaticReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppStatic"));
    TReport& r = page.r;
    BuildFullFrame(r, TF_Print::tr("Analyse statique"), data, 0);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    // The frame's second logo box is renamed, so from here on only the new name finds it; the fill
    // shows it with the 3-D picture.
    r.Item("ppLogo2").name = QStringLiteral("ppStaticQRCode");

    // The footprint area (189.7 x 145 mm).
    const double top = 30, areaH = MmToUnits(145), foot = 500;
    const double footX = (w - foot) / 2;
    d.Add(ShapeItem("ppStaticFrame", {0, top, w, areaH}, Qt::transparent));
    d.Add(PictureItem("ppStaticFootImage", {footX, top + 6, foot, foot}));
    // Stretched to the whole 12 by 500 strip instead of keeping the picture's proportions, so that
    // the labels' positions along it hold.
    d.Add(PictureItem("ppStaticImg_Ech", {footX + foot + 4, top + 6, 12, foot})).keepAspect = false;
    // The scale's values beside it.
    for (int i = 0; i < 5; ++i)
        d.Add(
            TextItem("ppStaticEchVal" + QString::number(i), {footX + foot + 18, top, 70, 14}, QString(), 7));
    // The macro only marks the words for translation; tr looks them up when the report is built,
    // in the language then in use.
    static const char* const footWords[3] = {QT_TRANSLATE_NOOP("TF_Print", "Plat"),
                                             QT_TRANSLATE_NOOP("TF_Print", "Creux"),
                                             QT_TRANSLATE_NOOP("TF_Print", "Normal")};
    for (int i = 0; i < 3; ++i) {
        // Across the top left of the area: flat, normal, hollow.
        const int slot = i == 0 ? 0 : i == 2 ? 1 : 2;
        // The words are stored as flat, hollow, normal but stand as flat, normal, hollow: index 2
        // takes slot 1 at y = 30 + 8 + 96 = 134, index 1 takes slot 2 at 230. The item names keep
        // the stored index.
        const double y = top + 8 + slot * 96;
        d.Add(PictureItem("ppStaticImPied" + QString::number(i), {8, y, 84, 72}));
        d.Add(TextItem("ppStaticLab" + QString::number(i), {8, y + 72, 84, 16}, TF_Print::tr(footWords[i]), 9,
                       true, Qt::AlignCenter));
    }
    d.Add(PictureItem("ppImage1", {8, top + areaH - 160, 120, 120})).visible = false;
    AddIsoLegend(d, QStringLiteral("ppStaticIso"), {footX + foot + 30, top + areaH - 110});
    const double calcY = top + areaH - 26;
    const double calcW = MmToUnits(172);
    const QColor deco[4] = {QColor(0xC1, 0x00, 0x0F), QColor(0xFF, 0x53, 0x62), QColor(0x05, 0x5E, 0x8D),
                            QColor(0x16, 0xA8, 0xF5)};
    for (int i = 0; i < 4; ++i) {
        // Two squares on each side of the text: they start 28 and 16 units before its left edge
        // and 4 and 16 units after its right edge.
        const double x = i < 2 ? (w - calcW) / 2 - 28 + i * 12 : (w + calcW) / 2 + 4 + (i - 2) * 12;
        d.Add(ShapeItem("ppStaticDeco" + QString::number(i), {x, calcY + 5, 8, 8}, deco[i], 0));
    }
    d.Add(TextItem("ppStaticCalculs", {(w - calcW) / 2, calcY, calcW, 18}, QString(), 10, true,
                   Qt::AlignCenter));

    // Three columns: the examination block, the charts per foot, the charts per quadrant.
    const double colTop = top + areaH + 8, colH = 3 * 104 + 8;
    // What the two chart columns leave of the width, less 24 units: 8 before each chart column and
    // 8 at the right edge, so rx + rw ends at w - 8.
    const double examW = w - MmToUnits(36.5) - MmToUnits(48.9) - 24;
    AddExamColumn(d, data,
                  efDateExa | efIntitule | efAge | efPoids | efTaille | efPointure | efPathologie |
                      efNoteExa | efNoteMes,
                  {0, colTop, examW, colH});
    // Which donut segment is which quadrant, under the quadrant charts.
    static const char* const quadrantNames[4] = {
        QT_TRANSLATE_NOOP("TF_Print", "Avant G"), QT_TRANSLATE_NOOP("TF_Print", "Arrière G"),
        QT_TRANSLATE_NOOP("TF_Print", "Arrière D"), QT_TRANSLATE_NOOP("TF_Print", "Avant D")};
    const double legendY = colTop + colH + 2, legendX = w - 4 * 56;
    for (int i = 0; i < 4; ++i) {
        const double x = legendX + i * 56;
        d.Add(ShapeItem("ppStaticQuadKey" + QString::number(i), {x, legendY + 3, 8, 8}, Qt::gray, 0));
        d.Add(TextItem("ppStaticQuadLab" + QString::number(i), {x + 10, legendY, 46, 14},
                       TF_Print::tr(quadrantNames[i]), 7));
    }
    static const char* const leftCharts[3] = {"ppStaticSurfGD", "ppStaticThrustGD", "ppStaticPoids"};
    static const char* const rightCharts[3] = {"ppStaticSurf", "ppStaticThrust", "ppStaticRepart"};
    const double lx = examW + 8, lw = MmToUnits(36.5), rx = lx + lw + 8, rw = MmToUnits(48.9),
                 ch = MmToUnits(26.5);
    d.Add(ShapeItem("ppStaticChartsFrame", {lx - 4, colTop, w - lx + 4, colH}, Qt::transparent));
    // Rows are 104 units apart, the 320-unit column height being three of them plus 8; the left
    // name and the right name of one index share a row.
    for (int i = 0; i < 3; ++i) {
        d.Add(PictureItem(QString::fromLatin1(leftCharts[i]), {lx, colTop + 6 + i * 104, lw, ch}));
        d.Add(PictureItem(QString::fromLatin1(rightCharts[i]), {rx, colTop + 6 + i * 104, rw, ch}));
    }

    // The fill.
    SetLogoAndDate(r, options.logo, options.showDate);
    // Goes before the labels because their loop takes over the visibility that the scale strip has
    // by then.
    FillStaticFigures(r, page.print, view, options, QStringLiteral("ppStaticIso"),
                      QStringLiteral("ppStaticImg_Ech"), QStringLiteral("ppStaticFootImage"));
    const TReportItem& scaleItem = r.Item("ppStaticImg_Ech");
    for (int i = 0; i < 5; ++i) {
        TReportItem& value = r.Item("ppStaticEchVal" + QString::number(i));
        // A label needs both a visible scale and a value of its own, so a short or empty
        // scaleValues leaves the rest hidden.
        value.visible = scaleItem.visible && std::size_t(i) < view.scaleValues.size();
        if (!value.visible) continue;
        const auto& [at, text] = view.scaleValues[std::size_t(i)];
        // The scale picture's colours run 4 pixels inside its top and bottom.
        const double y = scaleItem.rect.top() + 4 + at * (scaleItem.rect.height() - 8);
        // Centres the label on its colour: the strip starts at 36 and is 500 high, so place 0.5
        // lies at 36 + 4 + 0.5 * 492 = 286 and the 14-unit label starts at 279.
        value.rect.moveTop(y - value.rect.height() / 2);
        value.text = text;
    }
    for (int i = 0; i < 4; ++i)
        if (view.quadrantColours[std::size_t(i)].isValid())
            r.Item("ppStaticQuadKey" + QString::number(i)).brushColor = view.quadrantColours[std::size_t(i)];
    TReportItem& image3D = r.Item("ppImage1");
    TReportItem& qr = r.Item("ppStaticQRCode");
    image3D.visible = qr.visible = options.visu3D;
    if (options.visu3D) {
        // Drawn at three times the picture's size, as the charts are.
        if (view.picture3D) image3D.picture = view.picture3D((image3D.rect.size() * 3).toSize());
        qr.picture = QImage();
    }
    // r is a reference into page, so this returns a copy that outlives it.
    return r;
}

// --- Note report ------------------------------------------------------------------------------

std::map<QString, QString> StaticNoteCells(const TStaticView& v) {
    // A key is the item name in BuildStaNote without its ppSta0 prefix: quantity, then Av, Ar or P
    // for front, back or total, then G or D for the left or right foot.
    std::map<QString, QString> c;
    const QString pc = Percent();
    c["SurfPG"] = Rounded(Point(v.chSurfGD, 0, 0), Msg_UnitSurface);
    c["SurfPD"] = Rounded(Point(v.chSurfGD, 0, 1), Msg_UnitSurface);
    // Quadrant order of the donuts: left front, left back, right back, right front.
    static const char* const quadrants[4] = {"AvG", "ArG", "ArD", "AvD"};
    for (std::size_t i = 0; i < 4; ++i) {
        c["Surf" + QString::fromLatin1(quadrants[i])] = Rounded(Point(v.chSurf, 0, i), Msg_UnitSurface);
        c["Thrust" + QString::fromLatin1(quadrants[i])] = Rounded(Point(v.chThrust, 0, i), pc);
    }
    // The distribution chart is laid out differently from the donuts: series 1 holds the front and
    // series 0 the back, with the left foot at point 0 and the right at point 1.
    c["DistriAvG"] = Rounded(Point(v.chRepart, 1, 0), pc);
    c["DistriAvD"] = Rounded(Point(v.chRepart, 1, 1), pc);
    c["DistriArG"] = Rounded(Point(v.chRepart, 0, 0), pc);
    c["DistriArD"] = Rounded(Point(v.chRepart, 0, 1), pc);
    // The foot's total is summed before rounding: 24.4 and 25.3 make 49.7 and print as 50, though
    // the two cells beside it show 24 and 25. Points 0 and 1 are the left foot, 2 and 3 the right.
    c["ThrustPG"] =
        QString::number(vantri::RoundHalfEven(Point(v.chThrust, 0, 0) + Point(v.chThrust, 0, 1))) +
        QLatin1Char(' ') + pc;
    c["ThrustPD"] =
        QString::number(vantri::RoundHalfEven(Point(v.chThrust, 0, 2) + Point(v.chThrust, 0, 3))) +
        QLatin1Char(' ') + pc;
    return c;
}

std::map<QString, QString> PosturoNoteCells(const TPostureView& v) {
    // Fills the same keys as StaticNoteCells, but from whole numbers the posture view already
    // holds, so nothing is rounded or summed here.
    std::map<QString, QString> c;
    const QString pc = Percent();
    const auto cell = [](int value, const QString& unit) {
        return QString::number(value) + QLatin1Char(' ') + unit;
    };
    c["SurfPG"] = cell(v.T_GTS, Msg_UnitSurface);
    c["ThrustPG"] = cell(v.T_GTP, pc);
    c["SurfPD"] = cell(v.T_DTS, Msg_UnitSurface);
    c["ThrustPD"] = cell(v.T_DTP, pc);
    const std::pair<const char*, const TQuadrantLabels*> q[] = {
        {"AvG", &v.GH}, {"ArG", &v.GB}, {"AvD", &v.DH}, {"ArD", &v.DB}};
    for (const auto& [name, l] : q) {
        const QString n = QString::fromLatin1(name);
        c["Surf" + n] = cell(l->S, Msg_UnitSurface);
        c["Thrust" + n] = cell(l->P, pc);
        c["Distri" + n] = cell(l->R, pc);
    }
    return c;
}

// One layout for both note sources: view.cells says what goes into the tables, and a key missing
// from it leaves its cell as laid out. The tables stand at the left, one per foot, the
// measurement's note at the right.
TReport BuildStaNote(const TNoteReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppStaNote"));
    TReport& r = page.r;
    r.device = TDeviceType::Screen;
    BuildCompactFrame(r, data);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    const double img = MmToUnits(111.1), imgY = 90, imgX = (w - img) / 2;
    d.Add(PictureItem("ppSta0Img", {imgX, imgY, img, img}));
    d.Add(PictureItem("ppStaImg_Ech", {imgX + img + 4, imgY, 12, img})).keepAspect = false;

    // The two tables on the left half, the note on the right half.
    const double tY = imgY + img + 20, half = w / 2 - 10;
    const double capW = 90, colW = (half - capW) / 3;
    static const char* const columns[3] = {QT_TRANSLATE_NOOP("TF_Print", "Avant"),
                                           QT_TRANSLATE_NOOP("TF_Print", "Arrière"),
                                           QT_TRANSLATE_NOOP("TF_Print", "Total")};
    static const char* const rows[3] = {QT_TRANSLATE_NOOP("TF_Print", "Surface :"),
                                        QT_TRANSLATE_NOOP("TF_Print", "Poussée :"),
                                        QT_TRANSLATE_NOOP("TF_Print", "Répartition :")};
    static const char* const rowKeys[3] = {"Surf", "Thrust", "Distri"};
    static const char* const colKeys[3] = {"Av", "Ar", "P"};
    // Each table takes 22 units for the title and 4 rows of 22, 110 in all, so a step of 130
    // leaves 20 between the feet.
    for (int foot = 0; foot < 2; ++foot) {
        const double y0 = tY + foot * 130;
        const QString side = foot == 0 ? QStringLiteral("G") : QStringLiteral("D");
        d.Add(
            TextItem("ppSta0Titre" + side, {0, y0, half, 20},
                     foot == 0 ? TF_Print::tr("Résultats pied gauche") : TF_Print::tr("Résultats pied droit"),
                     11, true));
        d.Add(ShapeItem("ppSta0Table" + side, {0, y0 + 22, half, 4 * 22}, Qt::transparent));
        for (int c = 0; c < 3; ++c)
            d.Add(TextItem("ppSta0Col" + QString::number(c) + side, {capW + c * colW, y0 + 22, colW, 22},
                           TF_Print::tr(columns[c]), 9, true, Qt::AlignCenter));
        for (int row = 0; row < 3; ++row) {
            const double y = y0 + 44 + row * 22;
            d.Add(TextItem("ppSta0Row" + QString::number(row) + side, {4, y, capW - 4, 22},
                           TF_Print::tr(rows[row]), 9, true));
            for (int c = 0; c < 3; ++c) {
                // Row, column and side keys join to the name the cells are matched by: Thrust, Ar
                // and D make ppSta0ThrustArD, filled from the key ThrustArD. Changing one of these
                // arrays means changing the keys in both cell functions.
                const QString name = QStringLiteral("ppSta0") + QString::fromLatin1(rowKeys[row]) +
                                     QString::fromLatin1(colKeys[c]) + side;
                d.Add(TextItem(name, {capW + c * colW, y, colW, 22}, QString(), 9, false, Qt::AlignCenter));
            }
        }
        // The distribution total is the fixed text of the design.
        r.Item("ppSta0DistriP" + side).text = QStringLiteral("100 %");
    }
    d.Add(TextItem("ppSta0NoteTitre", {w / 2 + 10, tY, half, 20}, TF_Print::tr("Notes de la mesure"), 11,
                   true));
    const QRectF noteBox(w / 2 + 10, tY + 22, MmToUnits(90.2), MmToUnits(72.8));
    d.Add(ShapeItem("ppSta0NoteFrame", noteBox, Qt::transparent));
    d.Add(MemoItem("ppSta0Note", noteBox.adjusted(4, 3, -4, -3), data.noteMes, 10));

    SetLogoAndDate(r, options.logo, options.showDate);
    // Find gives null for a name the page does not have, so a surplus key is passed over.
    for (const auto& [key, text] : view.cells)
        if (TReportItem* cell = r.Find(QStringLiteral("ppSta0") + key)) cell->text = text;
    page.print.PressureToPicture(r.Item("ppSta0Img"), view.footprint, true, view.propSample);
    FillColorScale(r.Item("ppStaImg_Ech"), view.scaleVisible, view.scale);
    return r;
}

// --- Posture report ---------------------------------------------------------------------------

std::array<QString, 5> PosturoLightRows(const TResPost& res, int dureeMs) {
    // The index is the contract with BuildPosturo, whose list of light names runs in the same
    // order: envelope, rectangle and RMS areas, length per duration, length per envelope area.
    std::array<QString, 5> rows;
    rows[0] = FormatValue(lFieldFormat, res.EnvArea);
    rows[1] = FormatValue(lFieldFormat, res.RectArea);
    rows[2] = FormatValue(lFieldFormat, res.RMSArea);
    // The duration comes in milliseconds: a length of 450 over 30000 ms gives 450 / 30 = 15.00.
    // Without a duration the text stays empty, which BuildPosturo tests for.
    if (dureeMs > 0) rows[3] = FormatValue(QStringLiteral("%3.2f "), res.Length / (dureeMs / 1000.0));
    // The sign # replaces the ratio when there is no area to divide by.
    rows[4] = res.EnvArea > 0 ? FormatValue(lFieldFormat, res.Length / res.EnvArea) : QStringLiteral("#");
    return rows;
}

// Stacks three strips and then fills them. Each strip's position builds on the one above, midY on
// the curve height and by on midY, so a change to graphH moves everything below it.
TReport BuildPosturo(const TPosturoReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppPosturo"));
    TReport& r = page.r;
    BuildFullFrame(r, TF_Print::tr("Analyse posturologique"), data, 0);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();

    // Top: the examination block at the left, the two curves at the right.
    const double top = 30, leftW = 250, rightX = leftW + 8, graphW = w - rightX, graphH = MmToUnits(34.7);
    AddExamColumn(d, data,
                  efDateExa | efIntitule | efAge | efPoids | efTaille | efPointure | efDuree | efFrequence |
                      efPathologie | efNoteExa,
                  {0, top, leftW, 2 * graphH + 8});
    d.Add(ShapeItem("ppPosturoGraphFrame", {rightX, top, graphW, 2 * graphH + 8}, Qt::transparent));
    TReportItem g1 = PictureItem("ppPosturoGraph1", {rightX + 4, top + 4, graphW - 8, graphH});
    g1.keepAspect = false;
    d.Add(g1);
    TReportItem g2 = PictureItem("ppPosturoGraph2", {rightX + 4, top + 4 + graphH, graphW - 8, graphH});
    g2.keepAspect = false;
    d.Add(g2);

    // Middle: the trace analysis at the left, the footprint with the quadrants at the right.
    const double midY = top + 2 * graphH + 16, midH = 470;
    d.Add(ShapeItem("ppPosturoTraceFrame", {0, midY, leftW, midH}, Qt::transparent));
    d.Add(TextItem("ppPosturoTraceTitre", {6, midY + 4, leftW - 12, 20}, TF_Print::tr("Analyse de la trace"),
                   11, true));
    // Position in this list matters: the first twelve rows are the trace results filled from the
    // labels, the last five the light results. A row added before the light ones moves the limit
    // of 12 tested below.
    static const struct {
        const char* name;
        const char* caption;
    } rows[] = {{"ppPosturoLength", QT_TRANSLATE_NOOP("TF_Print", "Longueur (mm) :")},
                {"ppPosturoSurf", QT_TRANSLATE_NOOP("TF_Print", "Surface (mm²) :")},
                {"ppPosturoLS", QT_TRANSLATE_NOOP("TF_Print", "L/S (1/mm) :")},
                {"ppPosturoAveSpeed", QT_TRANSLATE_NOOP("TF_Print", "Vit.Moy. (mm/s) :")},
                {"ppPosturoSpeedX", QT_TRANSLATE_NOOP("TF_Print", "Vit.Lat. (mm/s) :")},
                {"ppPosturoSpeedY", QT_TRANSLATE_NOOP("TF_Print", "Vit.Ant. (mm/s) :")},
                {"ppPosturoVarX", QT_TRANSLATE_NOOP("TF_Print", "Var.Lat. (mm) :")},
                {"ppPosturoVarY", QT_TRANSLATE_NOOP("TF_Print", "Var.Ant. (mm) :")},
                {"ppPosturoXAvg", QT_TRANSLATE_NOOP("TF_Print", "X moy. (mm) :")},
                {"ppPosturoYAvg", QT_TRANSLATE_NOOP("TF_Print", "Y moy. (mm) :")},
                {"ppPosturoXEtd", QT_TRANSLATE_NOOP("TF_Print", "X etd (mm) :")},
                {"ppPosturoYEtd", QT_TRANSLATE_NOOP("TF_Print", "Y etd (mm) :")},
                {"ppPosturoEnvArea", QT_TRANSLATE_NOOP("TF_Print", "Surface env. :")},
                {"ppPosturoRectArea", QT_TRANSLATE_NOOP("TF_Print", "Surface rect. :")},
                {"ppPosturoRMSArea", QT_TRANSLATE_NOOP("TF_Print", "Surface RMS :")},
                {"ppPosturoLT", QT_TRANSLATE_NOOP("TF_Print", "Long./Durée :")},
                {"ppPosturoLES", QT_TRANSLATE_NOOP("TF_Print", "Long./Surf. env. :")}};
    // y lives outside the loop because the note starts where the rows end: 17 rows of 17 units
    // bring it to midY + 317.
    double y = midY + 28;
    for (std::size_t i = 0; i < std::size(rows); ++i, y += 17) {
        Row(d, QString::fromLatin1(rows[i].name), TF_Print::tr(rows[i].caption), 6, y, 130, leftW - 142);
        // A hidden row keeps its place, so the note below does not move with the option.
        if (i >= 12) // the light result rows, hidden in the design
            r.Item(QString::fromLatin1(rows[i].name)).visible =
                r.Item("l" + QString::fromLatin1(rows[i].name)).visible = false;
    }
    // The box starts at y + 6 and is 470 - 317 - 10 = 143 high, which ends it 4 units above the
    // frame's bottom.
    TReportItem note =
        MemoItem("ppPosturoNoteMes", {6, y + 6, leftW - 12, midY + midH - y - 10}, data.noteMes, 9);
    note.align = Qt::AlignLeft | Qt::AlignBottom;
    d.Add(std::move(note));

    const double fx = rightX, fw = graphW;
    d.Add(ShapeItem("ppPosturoFootFrame", {fx, midY, fw, midH}, Qt::transparent));
    const double img = 330, imgX = fx + (fw - img) / 2, imgY = midY + 70;
    d.Add(PictureItem("ppPosturoFootImage", {imgX, imgY, img, img}));
    d.Add(PictureItem("ppPosturoImg_Ech", {imgX + img + 2, imgY, 10, img})).keepAspect = false;
    static const char* const corners[4] = {"Top_Left", "Top_Right", "Bot_Left", "Bot_Right"};
    for (int c = 0; c < 4; ++c) {
        const bool right = c % 2 == 1, bottom = c >= 2;
        // A row is 58 + 32 = 90 units wide, so starting 96 before the right edge leaves the same 6
        // as on the left.
        const double cx = right ? fx + fw - 96 : fx + 6;
        const double cy = bottom ? midY + midH - 58 : midY + 6;
        static const char* const captions[3] = {QT_TRANSLATE_NOOP("TF_Print", "S. (cm²) :"),
                                                QT_TRANSLATE_NOOP("TF_Print", "P. (%) :"),
                                                QT_TRANSLATE_NOOP("TF_Print", "R. (%) :")};
        static const char* const prefixes[3] = {"ppPosturoSurf_", "ppPosturoThrust_", "ppPosturoDistri_"};
        for (int k = 0; k < 3; ++k)
            Row(d, QString::fromLatin1(prefixes[k]) + QString::fromLatin1(corners[c]),
                TF_Print::tr(captions[k]), cx, cy + k * 17, 58, 32, 8);
    }
    AddIsoLegend(d, QStringLiteral("ppPosturoIso"), {fx + fw / 2 - 40, midY + midH - 58});

    // Bottom strip: the whole image, the left foot, the right foot.
    const double by = midY + midH + 8, gw = w / 3;
    // Each group carries its title with three item names and their captions, index by index; the
    // captions hold the units, so the fill writes bare numbers.
    static const struct {
        const char* title;
        const char* names[3];
        const char* captions[3];
    } groups[3] = {
        {QT_TRANSLATE_NOOP("TF_Print", "GLOBAL"),
         {"ppPosturoSurf_Glob", "ppPosturoMax_Glob", "ppPosturoMoy_Glob"},
         {QT_TRANSLATE_NOOP("TF_Print", "Surface (cm²) :"), QT_TRANSLATE_NOOP("TF_Print", "P.Max (g/cm²) :"),
          QT_TRANSLATE_NOOP("TF_Print", "P.Moy (g/cm²) :")}},
        {QT_TRANSLATE_NOOP("TF_Print", "PG"),
         {"ppPosturoSurfPG", "ppPosturoThrustPG", "ppPosturoPoidsPG"},
         {QT_TRANSLATE_NOOP("TF_Print", "Surface (cm²) :"), QT_TRANSLATE_NOOP("TF_Print", "Poussée (%) :"),
          QT_TRANSLATE_NOOP("TF_Print", "Poids (kg) :")}},
        {QT_TRANSLATE_NOOP("TF_Print", "PD"),
         {"ppPosturoSurfPD", "ppPosturoThrustPD", "ppPosturoPoidsPD"},
         {QT_TRANSLATE_NOOP("TF_Print", "Surface (cm²) :"), QT_TRANSLATE_NOOP("TF_Print", "Poussée (%) :"),
          QT_TRANSLATE_NOOP("TF_Print", "Poids (kg) :")}}};
    // gw is a third of the width; 2 units off each side leave 4 between neighbouring boxes. The
    // third row ends at 22 + 36 + 17 = 75, inside the 80-unit box.
    for (int g = 0; g < 3; ++g) {
        const double gx = g * gw;
        d.Add(ShapeItem("ppPosturoGroup" + QString::number(g), {gx + 2, by, gw - 4, 80}, Qt::transparent));
        d.Add(TextItem("ppPosturoGroupTitre" + QString::number(g), {gx + 6, by + 2, gw - 12, 20},
                       TF_Print::tr(groups[g].title), 10, true, Qt::AlignCenter));
        for (int k = 0; k < 3; ++k)
            Row(d, QString::fromLatin1(groups[g].names[k]), TF_Print::tr(groups[g].captions[k]), gx + 8,
                by + 22 + k * 18, 120, gw - 140);
    }

    // The fill.
    SetLogoAndDate(r, options.logo, options.showDate);
    FillIsoLegend(r, QStringLiteral("ppPosturoIso"), false, view.isoColours);
    const QString f0 = QStringLiteral("%.0f");
    r.Item("ppPosturoSurf_Glob").text = FormatValue(f0, view.global.Surface);
    r.Item("ppPosturoMax_Glob").text = FormatValue(f0, view.global.PMax);
    r.Item("ppPosturoMoy_Glob").text = FormatValue(f0, view.global.PMoy);
    const TPostureView& l = view.labels;
    r.Item("ppPosturoSurfPG").text = QString::number(l.T_GTS);
    r.Item("ppPosturoThrustPG").text = QString::number(l.T_GTP);
    r.Item("ppPosturoPoidsPG").text = l.Poids_G;
    r.Item("ppPosturoSurfPD").text = QString::number(l.T_DTS);
    r.Item("ppPosturoThrustPD").text = QString::number(l.T_DTP);
    r.Item("ppPosturoPoidsPD").text = l.Poids_D;
    const std::pair<const char*, const TQuadrantLabels*> quadrants[4] = {
        {"Top_Left", &l.GH}, {"Bot_Left", &l.GB}, {"Top_Right", &l.DH}, {"Bot_Right", &l.DB}};
    for (const auto& [corner, q] : quadrants) {
        const QString c = QString::fromLatin1(corner);
        r.Item("ppPosturoSurf_" + c).text = QString::number(q->S);
        r.Item("ppPosturoThrust_" + c).text = QString::number(q->P);
        r.Item("ppPosturoDistri_" + c).text = QString::number(q->R);
    }
    FillIsoLegend(r, QStringLiteral("ppPosturoIso"), view.isoMode, view.isoColours);
    FillColorScale(r.Item("ppPosturoImg_Ech"), view.scaleVisible, view.scale);
    page.print.PressureToPicture(r.Item("ppPosturoFootImage"), view.footprint, true, view.propSample);
    // One entry for each of the first twelve rows of the layout; the values are finished texts,
    // reached through pointers into the view's labels.
    const std::pair<const char*, const QString*> trace[12] = {{"ppPosturoLength", &l.edLong},
                                                              {"ppPosturoSurf", &l.edSurf},
                                                              {"ppPosturoLS", &l.edLS},
                                                              {"ppPosturoAveSpeed", &l.edVitMoy},
                                                              {"ppPosturoSpeedX", &l.edLatVitMoy},
                                                              {"ppPosturoSpeedY", &l.edAntVitMoy},
                                                              {"ppPosturoVarX", &l.edLatType},
                                                              {"ppPosturoVarY", &l.edAntType},
                                                              {"ppPosturoXAvg", &l.edMoyX},
                                                              {"ppPosturoYAvg", &l.edMoyY},
                                                              {"ppPosturoXEtd", &l.eEtdX},
                                                              {"ppPosturoYEtd", &l.eEtdY}};
    for (const auto& [name, value] : trace)
        r.Item(QString::fromLatin1(name)).text = *value;
    if (options.resultPosturoLight) {
        // Same order as the array from PosturoLightRows, as i indexes both.
        static const char* const light[5] = {"ppPosturoEnvArea", "ppPosturoRectArea", "ppPosturoRMSArea",
                                             "ppPosturoLT", "ppPosturoLES"};
        for (std::size_t i = 0; i < 5; ++i) {
            const QString name = QString::fromLatin1(light[i]);
            r.Item(name).visible = r.Item("l" + name).visible = true;
            // A zero duration leaves the length per duration as it was.
            if (i != 3 || !view.lightRows[i].isEmpty()) r.Item(name).text = view.lightRows[i];
        }
    }
    // Curves: both at equal height for the deviations, one tall curve otherwise.
    TReportItem& graph1 = r.Item("ppPosturoGraph1");
    TReportItem& graph2 = r.Item("ppPosturoGraph2");
    if (view.curveChoice == 0) {
        graph2.visible = true;
        graph1.rect.setHeight(graph2.rect.height());
        CopyChart(page.print, graph2, view.graph2);
    } else {
        graph2.visible = false;
        graph1.rect.setHeight(262);
    }
    // Comes after the branch because the box's height has to be final when the chart is put into
    // it.
    CopyChart(page.print, graph1, view.graph1);
    return r;
}
