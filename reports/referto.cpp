/*
 * Turns the figures of a static or dynamic foot pressure measurement into the written paragraphs
 * of a report. StaticImageFigures and DynamicMeasureFigures read a measurement into a plain
 * figures struct, and the Format functions build the text from that struct without going back to
 * the measurement. The fill functions set part of each struct: load shares, arch types, CPEI texts
 * and per-frame results have to be put there by the caller before formatting. The translated texts
 * depend on the language code, while the two Spanish ones are fixed and take none. Static
 * pressures and surfaces stay unconverted in the struct and get the current unit coefficients
 * during formatting.
 */
#include "reports/referto.h"

#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"
#include "results/dynview.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// The French literal is itself the lookup key within the "MsgReferto" context. Changing one accent
// or space in a literal detaches it from its translations, and Qt then returns the French text as
// it stands.
QString M(const char* text) {
    return QCoreApplication::translate("MsgReferto", text);
}

// A resource text filled the way the original formats it: %d an integer, %s a text, %.Nf a
// real with N decimals (the run's decimal separator), %% a percent sign.
QString Fmt(const QString& format, std::initializer_list<QVariant> args) {
    // Inserted arguments go straight to the output and are not scanned again, so a text argument
    // may contain a percent sign. This also lets one filled text be passed as the %s of another.
    QString out;
    auto arg = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Skips the width and precision: for "%.1f" j stops on the f, and spec becomes the whole
        // "%.1f" that FormatValue needs.
        qsizetype j = i + 1;
        while (j < format.size() && (format.at(j).isDigit() || format.at(j) == QLatin1Char('.')))
            ++j;
        // With no conversion letter or no argument left, just the percent sign is copied. The
        // characters after it follow as ordinary text, so a short argument list shows up in the
        // report instead of reading past its end.
        if (j >= format.size() || arg == args.end()) {
            out += c;
            continue;
        }
        const QChar conv = format.at(j);
        const QString spec = format.mid(i, j - i + 1);
        if (conv == QLatin1Char('d'))
            out += QString::number(arg->toLongLong());
        else if (conv == QLatin1Char('s'))
            out += arg->toString();
        else if (conv == QLatin1Char('f'))
            out += FormatValue(spec, arg->toDouble());
        else {
            // An unknown conversion is copied literally and uses up no argument, which keeps the
            // following placeholders matched to theirs.
            out += spec;
            i = j;
            continue;
        }
        ++arg;
        i = j;
    }
    return out;
}

qint64 R(double v) {
    return vantri::RoundHalfEven(v);
}

QString Gauche() {
    return M("Gauche").toLower();
}
QString Droit() {
    return M("Droit").toLower();
}
QString AvantPied() {
    return M("l'avant pied");
}
QString ArrierePied() {
    return M("l'arrière pied");
}
// The callers pass the gap between two values as a percentage of their mean, which runs from 0 to
// 200 for values that are not negative. Exactly 20 already counts as the stronger word.
QString Degree(double percent) {
    return percent < 20 ? M("modéré") : M("important");
}
QString Symmetry(bool same) {
    return QStringLiteral(" : ") + (same ? M("SYMETRIE") : M("ASYMETRIE"));
}

// MsgStaContact, indexed by the arch class; empty for a foot without one (tcNone).
QString ContactWord(int typePied) {
    switch (typePied) {
    case 0:
        return M("importantes");
    case 1:
        return M("faibles");
    case 2:
        return M("modérées");
    default:
        return {};
    }
}

// Integer division of the contact times; a frame rate of 0 gives 0 instead of a crash.
qint64 Ms(qint64 frames, int freq) {
    // Multiplying before dividing keeps the precision: 7 frames at 50 per second give 7000 / 50 =
    // 140 ms, where 7 / 50 first would give 0. The remainder is dropped, so 10 frames at 30 give
    // 333.
    return freq == 0 ? 0 : frames * 1000 / freq;
}

const QString kHalvikFinal = QStringLiteral("Todas aquellas zonas de máxima presión están representadas con "
                                            "el color rojo degradándose según la presión "
                                            "ejercida por su pisada hasta las zonas en color azul que "
                                            "comprenden las áreas con una menor presión total.");

} // namespace

// Both translated formatters test this first and return a single space for another code. Their
// result is therefore not an empty string, and an isEmpty test on it does not detect an
// unsupported language.
bool RefertoLanguage(int lang) {
    return lang == 3 || lang == 5 || lang == 6;
}

// For an image without rows or columns just the two dimensions are written, and the other figures
// keep the values the caller had in f. The dimensions are needed later to decide in which half the
// maximum lies.
void StaticImageFigures(const TSample& image, int poids, TRefertoStaFigures& f) {
    f.nbrCptX = image.NbrCptX;
    f.nbrCptY = image.NbrCptY;
    if (image.NbrCptX == 0 || image.NbrCptY == 0) return;
    // The rectangle's bounds are inclusive, hence the - 1 on both sides.
    const TRect whole{0, 0, image.NbrCptX - 1, image.NbrCptY - 1};
    TResPression r(&image);
    r.ComputeRaw(whole);
    // ComputeRaw has to run first, because its raw sum is an argument here. The clamp keeps the
    // weight within 16 bits: 70000 becomes 65535, where a bare cast would wrap to 4464.
    r.ComputePressions(std::uint16_t(std::clamp(poids, 0, 65535)), int(r.SommePressionRaw), 0);
    f.maxPressure = r.MaxVal;
    f.meanPressure = r.MoyennePression;
    f.surface = r.Surface;
    const TPointF m = image.CalculeMax(whole);
    f.maxX = int(m.X);
    f.maxY = int(m.Y);
}

QString FormatRefertoSta(const TRefertoStaFigures& f, int lang) {
    if (!RefertoLanguage(lang)) return QStringLiteral(" ");
    QString t;
    // Load split.
    const qint64 L = R(f.leftShare);
    // The bands are tested on the rounded share, so 53.4 counts as 53 and is within the norm,
    // while 53.6 becomes 54 and falls outside. The balanced case must come first, since 50 also
    // lies within 47 to 53.
    t = M("La répartition de pression latérale gauche / droite est ");
    if (L == 50)
        t += M("équilibrée (50% - 50%).");
    else if (L >= 47 && L <= 53)
        t += M("dans la norme (47% - 53%).");
    else
        t += M("en dehors de la norme.");
    // Front/back ratios and their asymmetry.
    const double rL = f.thrust[1] <= 0 ? 0 : f.thrust[0] / f.thrust[1];
    // The indices are swapped compared with the left foot because thrust runs around the feet:
    // left front, left back, right back, right front. A back load of zero or less gives a ratio of
    // 0 instead of a division by zero.
    const double rR = f.thrust[2] <= 0 ? 0 : f.thrust[3] / f.thrust[2];
    t += kRefertoSp +
         Fmt(M("Les ratios avant pied / arrière pied sont de %.1f à gauche et de %.1f à droite."), {rL, rR});
    if (rL + rR > 0) {
        // The gap is taken relative to the mean of the two ratios. Ratios of 1.2 and 1.0 give 0.2
        // * 100 / 1.1, about 18, a moderate gap; 1.3 and 1.0 give about 26, an important one. The
        // test above keeps the mean from being 0.
        const double a = std::fabs(rL - rR) * 100 / ((rL + rR) / 2);
        t += kRefertoSp +
             Fmt(M("La distribution de charge (poussée) entre les 2 pieds montre un décalage %s entre "
                   "les avants et arrières pieds."),
                 {Degree(a)});
    }
    // Maximum and mean pressures.
    const QString place = f.maxY >= f.nbrCptY / 2 ? ArrierePied() : AvantPied();
    // Columns grow from the left foot to the right one and rows from the toes to the heel. With 48
    // rows, row 23 is still the front and row 24 the back.
    const QString foot = f.maxX >= f.nbrCptX / 2 ? Droit() : Gauche();
    t += kRefertoNL +
         Fmt(M("La pression maximum mesurée sur les 2 pieds est de %d %s. Elle est située sur %s %s."),
             {R(f.maxPressure * CoeffUnitPressure), Msg_UnitPressure, place, foot});
    t += kRefertoNL + Fmt(M("La pression moyenne sur les 2 pieds est de %d %s."),
                          {R(f.meanPressure * CoeffUnitPressure), Msg_UnitPressure});
    // Surfaces: the largest quadrant, ties kept by the earlier one.
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (f.surf[std::size_t(i)] > f.surf[std::size_t(k)]) k = i;
    // surf has the same order around the feet as thrust, so 0 and 3 are the front quadrants and 0
    // and 1 the left foot. With {30, 40, 40, 20} index 1 is kept, the back of the left foot.
    const QString surfPlace = (k == 0 || k == 3) ? AvantPied() : ArrierePied();
    const QString surfFoot = k < 2 ? Gauche() : Droit();
    t += kRefertoNL +
         Fmt(M("La surface moyenne d'appui des pieds représente %d %s pour une répartition gauche droite "
               "de %.0f/%.0f %s, la plus grande zone d'appui se situant sur %s %s."),
             {R(f.surface * CoeffUnitSurface), Msg_UnitSurface, f.surfGD[0], f.surfGD[1], Msg_UnitSurface,
              surfPlace, surfFoot});
    const QString gap = M("Il existe un écart %s de surface d'appui entre les %s pieds gauche et droit.");
    const double lf = f.surf[0], lb = f.surf[1], rb = f.surf[2], rf = f.surf[3];
    // Each comparison is left out when both its surfaces are 0, as their mean is the divisor.
    // Surfaces of 60 and 50 give 10 * 100 / 55, about 18, a moderate gap.
    if (lf + rf > 0)
        t += kRefertoNL + Fmt(gap, {Degree(std::fabs(lf - rf) * 100 / ((lf + rf) / 2)), M("avants")});
    if (lb + rb > 0)
        t += kRefertoSp + Fmt(gap, {Degree(std::fabs(lb - rb) * 100 / ((lb + rb) / 2)), M("arrières")});
    // Contact zones, of the feet that have an arch type (a half without a foot has none);
    // the symmetry verdict needs both.
    const QString contact = M("Les zones de contact du pied %s avec le sol dans la bande externe sont %s.");
    const QString left = ContactWord(f.typePiedLeft), right = ContactWord(f.typePiedRight);
    if (!left.isEmpty()) t += kRefertoNL + Fmt(contact, {Gauche(), left});
    // The right foot's sentence continues the left one's line, or opens a new line itself when the
    // left foot has no arch type.
    if (!right.isEmpty()) t += (left.isEmpty() ? kRefertoNL : kRefertoSp) + Fmt(contact, {Droit(), right});
    if (!left.isEmpty() && !right.isEmpty()) t += Symmetry(f.typePiedLeft == f.typePiedRight);
    return t;
}

QString FormatRefertoHalvik(const TRefertoStaFigures& f) {
    QString t = Fmt(
        QStringLiteral("La superficie total de los dos pies es %d %s, la presión media comprendida entre los "
                       "dos pies es de %d %s y su presión máxima es de %d %s representada en la "
                       "colorimetría de la estática con la letra \"M\". "),
        {R(f.surface * CoeffUnitSurface), Msg_UnitSurface, R(f.meanPressure * CoeffUnitPressure),
         Msg_UnitPressure, R(f.maxPressure * CoeffUnitPressure), Msg_UnitPressure});
    t += kRefertoNL;
    // These literals go through Fmt, so a printed percent sign has to be doubled. The arguments
    // follow the sentence, front before back, which is why thrust[3] comes before thrust[2].
    t += Fmt(QStringLiteral(
                 "Entendiendo un apoyo total de los dos pies del 100%%, la fuerza en el antepié izquierdo "
                 "es de %d%%, la fuerza en el retropié izquierdo es de %d%%, la fuerza en el antepié "
                 "derecho es de %d%%, la fuerza en el retropié derecho es de %d%%. "),
             {R(f.thrust[0]), R(f.thrust[1]), R(f.thrust[3]), R(f.thrust[2])});
    t += Fmt(QStringLiteral(
                 "En base a estos resultados, el pie izquierdo genera una fuerza del %d%% respecto al pie "
                 "derecho que genera un %d%%. "),
             {R(f.leftShare), R(f.rightShare)});
    t += Fmt(QStringLiteral(
                 "Por otra parte, el apoyo anteroposterior del pie izquierdo esta formado por un apoyo del "
                 "%d%% en el antepié respecto al %d%% de apoyo en el retropié. "),
             {R(f.repart[0]), R(f.repart[1])});
    // Unlike thrust, repart lists front before back for both feet, so the right foot's values are
    // read in plain order 2, 3.
    t += Fmt(QStringLiteral(
                 "El apoyo anteroposterior del pie derecho esta formado por un apoyo del %d%% en el antepié "
                 "respecto al %d%% de apoyo en el retropié. "),
             {R(f.repart[2]), R(f.repart[3])});
    t += kRefertoNL + kHalvikFinal;
    return t;
}

// --- Dynamic ----------------------------------------------------------------------------------

TRefertoPeak RefertoPeak(const std::vector<double>& values) {
    // Searches the two halves separately; the middle index belongs to the first, so 5 values split
    // into 0 to 2 and 3 to 4. Within a half the strict comparison keeps the earliest of equal
    // values. Since both maxima start at 0, negative values are not found.
    const int n = int(values.size());
    const int half = n / 2;
    double a = 0, b = 0;
    int fa = 0, fb = 0;
    for (int i = 0; i <= half && i < n; ++i)
        if (values[std::size_t(i)] > a) a = values[std::size_t(i)], fa = i;
    for (int i = half + 1; i < n; ++i)
        if (values[std::size_t(i)] > b) b = values[std::size_t(i)], fb = i;
    // An equal maximum goes to the second half: {1, 5, 2, 5} gives frame 3. An empty or all-zero
    // series also ends here, with frame 0 and the second half, so a caller must check the size
    // before indexing with the frame.
    if (b >= a) return {fb, true};
    return {fa, false};
}

void DynamicMeasureFigures(TAcqDynamique& acq, int poids, int coefPoids, TRefertoDynFigures& f) {
    f.freq = acq.Freq;
    // The side is recognised by the address of the list, so the list has to be passed by
    // reference; a copy would be taken for the right foot. Without a maximum image or step results
    // the matching fields keep their previous values.
    auto foot = [&](TSampleList& list, TSample* max, TResDyn* res, TRefertoDynFoot& out) {
        out.frames = list.Count();
        const TSampleList::TContact contact = list.Contact();
        out.first = contact.first;
        out.last = contact.last;
        out.contactMs = FootContactMs(acq, &list == &acq.SampleLeft ? tfLeft : tfRight);
        if (max && max->NbrCptX > 0 && max->NbrCptY > 0)
            out.maxRow = max->CalculeMax(TRect{0, 0, max->NbrCptX - 1, max->NbrCptY - 1}).Y;
        if (!res) return;
        out.maxAv = res->MaxAv;
        out.maxArr = res->MaxArr;
    };
    if (acq.SampleMaxLeft) f.halfRows = acq.SampleMaxLeft->NbrCptY / 2.0;
    // The medio-lateral series are computed once into the step results and kept there.
    if (acq.ResLeft && acq.ResLeft->ResMedLat[cLateral].empty()) {
        // ComputeMedial writes into the step results of the measurement, which is why acq is not
        // const. It must run before the series are copied into f below. Both feet get the same
        // weight, sum and bin.
        const std::uint16_t w = std::uint16_t(std::clamp(poids, 0, 65535));
        const float bin = PoidsBin(poids, coefPoids, acq.SommeMax);
        acq.ResLeft->ComputeMedial(w, acq.SommeMax, bin);
        if (acq.ResRight) acq.ResRight->ComputeMedial(w, acq.SommeMax, bin);
    }
    foot(acq.SampleLeft, acq.SampleMaxLeft.get(), acq.ResLeft.get(), f.left);
    foot(acq.SampleRight, acq.SampleMaxRight.get(), acq.ResRight.get(), f.right);
    if (acq.ResLeft) {
        f.left.lateral = acq.ResLeft->ResMedLat[cLateral];
        f.left.medial = acq.ResLeft->ResMedLat[cMedial];
    }
    if (acq.ResRight) {
        f.right.lateral = acq.ResRight->ResMedLat[cLateral];
        f.right.medial = acq.ResRight->ResMedLat[cMedial];
    }
}

namespace {

// The frames of the contact that have per-frame results: [first, end).
std::pair<int, int> ContactFrames(const TRefertoDynFoot& foot, std::size_t results) {
    // A negative first frame means no contact and gives an empty range.
    if (foot.first < 0) return {0, 0};
    // The last contact frame is inclusive, hence the + 1. With first 3, last 10, 12 frames and 8
    // results the range is [3, 8). With just 2 results the outer max raises the end to 3, so the
    // range is empty rather than reversed.
    const int end = std::min({foot.last + 1, foot.frames, int(results)});
    return {foot.first, std::max(foot.first, end)};
}

std::vector<double> Forces(const TRefertoDynFoot& foot) {
    std::vector<double> v;
    const auto [from, end] = ContactFrames(foot, foot.res.size());
    for (int i = from; i < end; ++i)
        v.push_back(foot.res[std::size_t(i)].Force);
    return v;
}

double Product(const TResultGlo& r) {
    // The cast makes the multiplication run in double, so large surfaces and averages cannot
    // overflow an integer.
    return double(r.Surface) * r.Average;
}

double LmIndex(const TRefertoDynFoot& foot) {
    // The index is read from the entry just after the per-frame ones, at position frames, so both
    // series need at least frames + 1 entries. Shorter series, or a medial product of 0, give 0.
    const std::size_t n = std::size_t(foot.frames);
    if (n >= foot.lateral.size() || n >= foot.medial.size()) return 0;
    const double medial = Product(foot.medial[n]);
    return medial == 0 ? 0 : Product(foot.lateral[n]) / medial;
}

std::vector<double> MedLatDiff(const TRefertoDynFoot& foot) {
    std::vector<double> d;
    const auto [from, end] = ContactFrames(foot, std::min(foot.lateral.size(), foot.medial.size()));
    for (int i = from; i < end; ++i) {
        const TResultGlo& l = foot.lateral[std::size_t(i)];
        const TResultGlo& m = foot.medial[std::size_t(i)];
        // Keeps the sign, lateral minus medial: averages of 200 and 150 on surfaces of 10 and 12
        // give 200 - 180 = 20. The caller uses the position and sign of the peak, which the common
        // division by 10 leaves as they are.
        d.push_back(double(l.Average) / 10 * l.Surface - double(m.Average) / 10 * m.Surface);
    }
    return d;
}

} // namespace

QString FormatRefertoDyn(const TRefertoDynFigures& f, bool piedDiab, int lang) {
    if (!RefertoLanguage(lang)) return QStringLiteral(" ");
    QString t;
    // Hyperpressure zones.
    const double yL = f.left.maxRow, yR = f.right.maxRow, H = f.halfRows;
    // The inner sentence is filled first and then inserted as the %s of this one, so each
    // translation must keep its placeholders in number and order.
    const QString hyper = M("Les zones d'hyperpression sur les 2 pieds sont %s.");
    const QString homog = M("homogènes : dans la zone %s des pieds");
    const QString hetero = M("hétérogènes : dans la zone %s du pied gauche et la zone %s du pied droit");
    // Rows below H are the front of the foot. H comes from the left maximum image and serves both
    // feet; it can be fractional, such as 24.5 for 49 rows.
    if (yL < H && yR < H)
        t = Fmt(hyper, {Fmt(homog, {M("avant")})});
    else if (yL > H && yR > H)
        t = Fmt(hyper, {Fmt(homog, {M("arrière")})});
    else if (yL < H && yR > H)
        t = Fmt(hyper, {Fmt(hetero, {M("avant"), M("arrière")})});
    else if (yL > H && yR < H)
        t = Fmt(hyper, {Fmt(hetero, {M("arrière"), M("avant")})});
    // Contact times and force peaks.
    const QString contact =
        M("Le temps de contact au sol du pied %s est de %d ms avec un maximum de force atteint à %d ms.");
    auto contactOf = [&](const TRefertoDynFoot& foot, const QString& word) {
        // The peak of the second half ("la propulsion") wins ties over the first ("l'attaque").
        const TRefertoPeak p = RefertoPeak(Forces(foot));
        // The peak's frame counts from the start of the contact, not of the recording, and + 1
        // makes it a number of elapsed frames. Index 19 at 50 frames per second gives 20 * 1000 /
        // 50 = 400 ms.
        return Fmt(contact, {word, qint64(foot.contactMs), Ms(p.frame + 1, f.freq)});
    };
    t += kRefertoNL + contactOf(f.left, Gauche());
    t += kRefertoSp + contactOf(f.right, Droit());
    // CPEI.
    t += kRefertoNL + Fmt(M("L'indice CPEI pour le pied gauche est de %s, pour le pied droit %s : %s."),
                          {f.cpeiLeft, f.cpeiRight, f.cpeiSameColour ? M("SYMETRIE") : M("ASYMETRIE")});
    // Diabetic foot.
    if (piedDiab) {
        const QString armstrong =
            M("Le patient diabétique a un indice \"Armstrong\" pour le pied %s de %.2f, %s.");
        auto riskOf = [&](const TRefertoDynFoot& foot, const QString& word, bool& high) {
            const double index = foot.maxArr == 0 ? 0 : double(foot.maxAv) / foot.maxArr;
            // The class is decided on the unrounded values and a ratio of exactly 2 already counts
            // as high: 30 against 15 is high, 29 against 15 is not.
            high = !(foot.maxAv < 2 * foot.maxArr);
            const QString risk = high ? Fmt(M("significatif d'ulcérations futures. Les zones à risques sont "
                                              "majoritairement sur %s %s"),
                                            {foot.maxAv >= foot.maxArr ? AvantPied() : ArrierePied(), word})
                                      : M("avec un risque modéré d'ulcérations");
            return Fmt(armstrong, {word, index, risk});
        };
        // Each call writes its class through the reference, so both sentences have to be built
        // before the verdict compares the classes.
        bool highL = false, highR = false;
        t += kRefertoNL + riskOf(f.left, Gauche(), highL);
        t += kRefertoSp + riskOf(f.right, Droit(), highR);
        t += Symmetry(highL == highR);
    }
    // Medio-lateral index and peaks.
    t += kRefertoNL +
         Fmt(M("L'indice global LM pour la force du pied gauche est de %.03f, et de %.03f pour le pied "
               "droit."),
             {LmIndex(f.left), LmIndex(f.right)});
    const QString peak = M("Le pic %s pour le pied %s intervient sur %s à %d ms.");
    auto peakOf = [&](const TRefertoDynFoot& foot, const QString& word) {
        const std::vector<double> d = MedLatDiff(foot);
        // The peak is the largest difference in either direction, so the search runs on absolute
        // values; the sign is then read back from d at the same index.
        std::vector<double> magnitude;
        for (double v : d)
            magnitude.push_back(std::fabs(v));
        const TRefertoPeak p = RefertoPeak(magnitude);
        // Without contact frames d is empty while RefertoPeak still returns frame 0, so this bound
        // check prevents a read outside the vector.
        const double dp = p.frame < int(d.size()) ? d[std::size_t(p.frame)] : 0;
        return Fmt(peak, {dp > 0 ? M("pronateur") : M("supinateur"), word,
                          p.secondHalf ? ArrierePied() : AvantPied(), Ms(p.frame + 1, f.freq)});
    };
    t += kRefertoSp + peakOf(f.left, Gauche());
    t += kRefertoSp + peakOf(f.right, Droit());
    return t;
}

QString FormatRefertoDynHalvik(const TRefertoDynFigures& f) {
    auto footText = [&](const TRefertoDynFoot& foot) {
        // The slider position counts from 1, and 0 or less is treated as the first frame. The
        // upper limit is frames itself, the entry after the per-frame ones: with 40 frames,
        // position 1 reads entry 0 and position 60 reads entry 40.
        int k = std::max(0, foot.sliderPosition - 1);
        if (k > foot.frames) k = foot.frames;
        TResultGlo r;
        // The limit above does not depend on how many results there are, so the size is checked
        // again here; with too few, r stays as it was constructed.
        if (k < int(foot.res.size())) r = foot.res[std::size_t(k)];
        return Fmt(QStringLiteral(
                       "la superficie total del pie es %.0f %s, la presión media es de %.0f %s y su presión "
                       "máxima es de %.0f %s representada en la colorimetría de la dinámica con la letra "
                       "\"M\". "),
                   {double(r.Surface), Msg_UnitSurface, double(r.Average), Msg_UnitPressure,
                    double(r.Maximum), Msg_UnitPressure});
    };
    return QStringLiteral("Para el pie izquierdo, ") + footText(f.left) + kRefertoNL +
           QStringLiteral("Para el pie derecho, ") + footText(f.right) + kRefertoNL + kHalvikFinal;
}
