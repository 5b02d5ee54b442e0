// The automatic text report: its composition rules, sentence by sentence.
#include "model/acquisition.h"
#include "model/recording_fixture.h"
#include "model/settings.h"
#include "reports/referto.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// fSettings and the metric setup live outside the class, so they are set again before each test.
// The French locale gives the decimal commas of the expected strings ("1,2", "17,5"). Unit names
// are not spelled out in those strings but taken from Msg_UnitPressure and Msg_UnitSurface.
class RefertoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fSettings = QLocale(QLocale::French);
        InitMetrique(0, 0);
    }

    // Balanced static figures on a 64 x 48 image whose maximum is in the left forefoot.
    static TRefertoStaFigures Sta() {
        // rightShare and repart keep their defaults: the French sentences are expected without
        // them, and the Spanish test fills them in itself.
        TRefertoStaFigures f;
        f.nbrCptX = 64, f.nbrCptY = 48;
        // The halves are 32 columns and 24 rows, so column 10, row 8 is left and front.
        f.maxX = 10, f.maxY = 8;
        // Printed as whole numbers: 1234.4 gives 1234, 180.6 gives 181, and 456.5 gives 456
        // because a half goes to the even neighbour.
        f.maxPressure = 1234.4, f.meanPressure = 456.5, f.surface = 180.6;
        f.leftShare = 50.4;
        // The quadrants go round the image: left front, left back, right back, right front. The
        // ratios are front / back, 24 / 20 and 25 / 25. Their gap over their mean, 0.2 / 1.1 = 18
        // %, is the "décalage modéré" of the first line.
        f.thrust = {24, 20, 25, 25}; // rL 1.2, rR 1.0
        // Same order as thrust, so the largest value, 41, is the right forefoot. The gaps compared
        // are 40 with 41 in front and 30 with 31 behind.
        f.surf = {40, 30, 31, 41};
        // The sums of each side, 40 + 30 and 31 + 41. A test that changes surf alone leaves these
        // two as they are.
        f.surfGD = {70, 72};
        // Class 2 is worded "modérées"; the same class on both feet gives SYMETRIE.
        f.typePiedLeft = 2, f.typePiedRight = 2;
        return f;
    }
    // Cuts a text at its line breaks; one entry may hold several sentences. Empty parts are kept,
    // so a text that starts with a break has "" as entry 0 and the later lines keep their numbers.
    static QStringList Sentences(const QString& t) {
        QStringList out;
        for (const QString& line : t.split(kRefertoNL))
            out << line;
        return out;
    }
};

TEST_F(RefertoTest, StaticTextSentenceBySentence) {
    const QStringList lines = Sentences(FormatRefertoSta(Sta(), 5));
    // ASSERT, because the indexed reads below need the six lines to exist.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0],
              "La répartition de pression latérale gauche / droite est équilibrée (50% - 50%). "
              "Les ratios avant pied / arrière pied sont de 1,2 à gauche et de 1,0 à droite. "
              "La distribution de charge (poussée) entre les 2 pieds montre un décalage modéré entre les "
              "avants et arrières pieds.");
    EXPECT_EQ(lines[1], "La pression maximum mesurée sur les 2 pieds est de 1234 " + Msg_UnitPressure +
                            ". Elle est située sur l'avant pied gauche.");
    EXPECT_EQ(lines[2], "La pression moyenne sur les 2 pieds est de 456 " + Msg_UnitPressure + ".");
    EXPECT_EQ(lines[3], "La surface moyenne d'appui des pieds représente 181 " + Msg_UnitSurface +
                            " pour une répartition gauche droite de 70/72 " + Msg_UnitSurface +
                            ", la plus grande zone d'appui se situant sur l'avant pied droit.");
    EXPECT_EQ(lines[4],
              "Il existe un écart modéré de surface d'appui entre les avants pieds gauche et droit. "
              "Il existe un écart modéré de surface d'appui entre les arrières pieds gauche et droit.");
    EXPECT_EQ(
        lines[5],
        "Les zones de contact du pied gauche avec le sol dans la bande externe sont modérées. "
        "Les zones de contact du pied droit avec le sol dans la bande externe sont modérées. : SYMETRIE");
}

TEST_F(RefertoTest, LoadSplitRoundsHalfToEven) {
    // The percentages in brackets are fixed wording: 52.5 and 47.0 both expect "(47% - 53%)", the
    // limits of the norm and not the shares of the feet. The case that tells the rounding rules
    // apart is 46.5: half to even gives 46, outside the norm, where rounding up would give 47,
    // inside it.
    struct Case {
        double left;
        const char* ending;
    } cases[] = {{50.4, "équilibrée (50% - 50%)."},    {53.5, "en dehors de la norme."}, // 54
                 {52.5, "dans la norme (47% - 53%)."}, {46.5, "en dehors de la norme."}, // 46
                 {47.0, "dans la norme (47% - 53%)."}, {49.5, "équilibrée (50% - 50%)."}};
    for (const Case& c : cases) {
        TRefertoStaFigures f = Sta();
        f.leftShare = c.left;
        // The ratio sentences follow on the same line, so its start alone is compared.
        const QString first = Sentences(FormatRefertoSta(f, 5))[0];
        EXPECT_TRUE(first.startsWith("La répartition de pression latérale gauche / droite est " +
                                     QString::fromUtf8(c.ending)))
            << c.left << ": " << first.toStdString();
    }
}

TEST_F(RefertoTest, RatioAsymmetryAndItsZeroCases) {
    TRefertoStaFigures f = Sta();
    // The gap is taken over the mean of the two ratios: 0.5 / 1.25 = 40 %, worded "important"
    // where the 18 % of Sta() is "modéré".
    f.thrust = {30, 20, 25, 25}; // rL 1.5, rR 1.0: 40 %
    EXPECT_TRUE(
        Sentences(FormatRefertoSta(f, 5))[0].endsWith("montre un décalage important entre les avants et "
                                                      "arrières pieds."));
    // 30 / 0 and 25 / 0 cannot be formed and are printed as 0,0. The line then stops after the
    // ratios, since a gap over a mean of 0 has no value either.
    f.thrust = {30, 0, 0, 25}; // both backs empty: ratios 0, no asymmetry sentence
    const QString first = Sentences(FormatRefertoSta(f, 5))[0];
    EXPECT_TRUE(first.endsWith("sont de 0,0 à gauche et de 0,0 à droite.")) << first.toStdString();
}

TEST_F(RefertoTest, MaximumAndSurfacePlaces) {
    TRefertoStaFigures f = Sta();
    // The middle belongs to the right and to the back: a place is left for x < 32 and front for y
    // < 24.
    f.maxX = 32, f.maxY = 24; // exactly on the middle row and column
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[1].endsWith("située sur l'arrière pied droit."));
    // One cell before the middle both ways, the last place that still counts as left front.
    f.maxX = 31, f.maxY = 23;
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[1].endsWith("située sur l'avant pied gauche."));
    // Equal largest surfaces of both forefeet: the earlier quadrant, the left front.
    f.surf = {41, 30, 31, 41};
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[3].endsWith("se situant sur l'avant pied gauche."));
    // Index 1 is the left back; the next case takes index 2, the right back.
    f.surf = {10, 45, 20, 30};
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[3].endsWith("se situant sur l'arrière pied gauche."));
    f.surf = {10, 20, 45, 30};
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[3].endsWith("se situant sur l'arrière pied droit."));
}

TEST_F(RefertoTest, SurfaceGapsAndArchClasses) {
    TRefertoStaFigures f = Sta();
    // The back gap is also taken over the mean, 6 / 33. The front gap sentence is missing together
    // with its line break, so the back one joins the surface line and the text has five lines
    // instead of six.
    f.surf = {0, 30, 36, 0}; // no forefoot: only the back gap (18.2 %), after a blank
    // Class 0 is worded "importantes" and class 1 "faibles"; two different classes give ASYMETRIE.
    f.typePiedLeft = 0, f.typePiedRight = 1;
    const QStringList lines = Sentences(FormatRefertoSta(f, 5));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(
        lines[3].endsWith(" Il existe un écart modéré de surface d'appui entre les arrières pieds gauche et "
                          "droit."))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4],
              "Les zones de contact du pied gauche avec le sol dans la bande externe sont importantes. "
              "Les zones de contact du pied droit avec le sol dans la bande externe sont faibles. : "
              "ASYMETRIE");
}

// A half without a foot has no arch class (tcNone): no contact sentence for it, and no
// symmetry verdict without both feet.
TEST_F(RefertoTest, FootWithoutArchClassHasNoContactSentence) {
    const QString left =
        "Les zones de contact du pied gauche avec le sol dans la bande externe sont faibles.";
    const QString right =
        "Les zones de contact du pied droit avec le sol dans la bande externe sont faibles.";
    // Type 3 is the half without a foot. The lines are compared whole, so a verdict added after
    // the one remaining sentence would fail the case.
    const struct {
        int typeLeft, typeRight;
        QString last; // the text's last line, empty: none about contact
    } cases[] = {{1, 3, left}, {3, 1, right}, {3, 3, {}}};
    for (const auto& c : cases) {
        TRefertoStaFigures f = Sta();
        f.typePiedLeft = c.typeLeft, f.typePiedRight = c.typeRight;
        const QStringList lines = Sentences(FormatRefertoSta(f, 5));
        // The text has five lines up to the surface gaps, and a contact sentence makes the sixth.
        // The two digits printed on a failure are the classes of the case.
        ASSERT_EQ(lines.size(), c.last.isEmpty() ? 5 : 6) << c.typeLeft << c.typeRight;
        if (!c.last.isEmpty())
            EXPECT_EQ(lines.last(), c.last);
        else
            EXPECT_TRUE(lines.last().startsWith("Il existe un écart")) << lines.last().toStdString();
    }
}

TEST_F(RefertoTest, OnlyTheSupportedLanguagesComposeText) {
    // Over 100 characters is enough to tell a composed text from the single blank of the other
    // languages; the wording is not checked here.
    for (int lang : {3, 5, 6})
        EXPECT_GT(FormatRefertoSta(Sta(), lang).size(), 100) << lang;
    for (int lang : {0, 1, 2, 4, 7}) {
        EXPECT_EQ(FormatRefertoSta(Sta(), lang), " ") << lang;
        // Default figures suffice, as the answer expected is the blank, which is not the same as
        // an empty string.
        EXPECT_EQ(FormatRefertoDyn({}, true, lang), " ") << lang;
    }
}

TEST_F(RefertoTest, PeakOfTwoHalves) {
    // The halves of four frames are 0 to 1 and 2 to 3. The first half needs a strictly higher
    // force to win: 5 against 5 goes to frame 3, 6 against 5 to frame 1.
    EXPECT_EQ(RefertoPeak({1, 5, 2, 5}).frame, 3); // equal peaks: the second half wins
    EXPECT_TRUE(RefertoPeak({1, 5, 2, 5}).secondHalf);
    EXPECT_EQ(RefertoPeak({1, 6, 2, 5}).frame, 1);
    EXPECT_FALSE(RefertoPeak({1, 6, 2, 5}).secondHalf);
    // One frame: the first half is frame 0, the second half is empty.
    EXPECT_TRUE(RefertoPeak({0}).secondHalf);
    // A force of 3 beats the empty half, while the force of 0 above merely equals it and falls
    // under the tie rule.
    EXPECT_FALSE(RefertoPeak({3}).secondHalf);
    // No frames still give frame 0, so the index alone does not tell that there was a force.
    EXPECT_EQ(RefertoPeak({}).frame, 0);
}

// Dynamic figures of two feet of 10 frames at 100 Hz.
TRefertoDynFigures Dyn() {
    // The two feet differ in the place of the maximum, the risk, the time of the peak and the
    // medio-lateral peak, so one text shows two wordings of these rules.
    TRefertoDynFigures f;
    f.halfRows = 24;
    // One frame lasts 10 ms. Times include the frame of the event: a peak at frame 2 is printed as
    // 30 ms, one at frame 7 as 80 ms.
    f.freq = 100;
    auto foot = [](double row, std::uint8_t av, std::uint8_t arr, int peak, float latSign) {
        TRefertoDynFoot s;
        s.frames = 10;
        s.first = 0, s.last = 9;
        // Given as a figure of its own, so a test that changes frames or freq has to set it as
        // well.
        s.contactMs = 100;
        s.maxRow = row;
        // The "Armstrong" index is front / back: 100 / 60 = 1.67 and 130 / 60 = 2.17, one on each
        // side of the limit 2.
        s.maxAv = av, s.maxArr = arr;
        // Entries 0 to 9 are the frames and entry 10 the maximum image, so the series are one
        // longer than frames.
        for (int i = 0; i <= 10; ++i) {
            TResultGlo r;
            // The other forces are at most 10, so 50 is the single peak.
            r.Force = i == peak ? 50.f : float(i);
            s.res.push_back(r);
            TResultGlo lat, med;
            // Equal surfaces leave the lateral / medial ratio to the averages alone.
            lat.Surface = 10, med.Surface = 10;
            // Frame 8 is the one frame where the sides differ: lateral 150 for the left foot and
            // 50 for the right, against a medial 100.
            lat.Average = 100 + (i == 8 ? latSign * 50 : 0);
            med.Average = 100;
            // 120 / 100 is the global LM index of 1,200 expected for both feet.
            if (i == 10) lat.Average = 120, med.Average = 100; // the maximum image
            s.lateral.push_back(lat);
            s.medial.push_back(med);
        }
        return s;
    };
    f.left = foot(10, 100, 60, 2, 1);   // forefoot maximum, attack peak at frame 2, pronation at 8
    f.right = foot(30, 130, 60, 7, -1); // rearfoot maximum, propulsion at 7, supination at 8
    // The CPEI values come as ready strings with their decimal comma; the false flag goes with the
    // ASYMETRIE of the expected line.
    f.cpeiLeft = "17,5";
    f.cpeiRight = "21,0";
    f.cpeiSameColour = false;
    return f;
}

TEST_F(RefertoTest, DynamicTextSentenceBySentence) {
    // The second argument asks for the diabetic line, the fourth of the five.
    const QStringList lines = Sentences(FormatRefertoDyn(Dyn(), true, 5));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
              "Les zones d'hyperpression sur les 2 pieds sont hétérogènes : dans la zone avant du pied "
              "gauche et la zone arrière du pied droit.");
    EXPECT_EQ(lines[1],
              "Le temps de contact au sol du pied gauche est de 100 ms avec un maximum de force atteint à "
              "30 ms. Le temps de contact au sol du pied droit est de 100 ms avec un maximum de force "
              "atteint à 80 ms.");
    EXPECT_EQ(lines[2],
              "L'indice CPEI pour le pied gauche est de 17,5, pour le pied droit 21,0 : ASYMETRIE.");
    // The left index is below 2 and the right above it, so the risk zones are named for the right
    // foot alone and the verdict is ASYMETRIE.
    EXPECT_EQ(lines[3],
              "Le patient diabétique a un indice \"Armstrong\" pour le pied gauche de 1,67, avec un risque "
              "modéré d'ulcérations. Le patient diabétique a un indice \"Armstrong\" pour le pied droit de "
              "2,17, significatif d'ulcérations futures. Les zones à risques sont majoritairement sur "
              "l'avant pied droit. : ASYMETRIE");
    // Both medio-lateral peaks are at frame 8: (8 + 1) x 10 ms = 90 ms.
    EXPECT_EQ(lines[4],
              "L'indice global LM pour la force du pied gauche est de 1,200, et de 1,200 pour le pied "
              "droit. Le pic pronateur pour le pied gauche intervient sur l'arrière pied à 90 ms. Le pic "
              "supinateur pour le pied droit intervient sur l'arrière pied à 90 ms.");
    // Without the diabetic sentences.
    EXPECT_EQ(Sentences(FormatRefertoDyn(Dyn(), false, 5)).size(), 4);
}

TEST_F(RefertoTest, HyperpressureCases) {
    // The limit is halfRows = 24: a row below it is the front, a row above it the back.
    struct Case {
        double yL, yR;
        const char* text;
    } cases[] = {
        {10, 12, "Les zones d'hyperpression sur les 2 pieds sont homogènes : dans la zone avant des pieds."},
        {30, 40,
         "Les zones d'hyperpression sur les 2 pieds sont homogènes : dans la zone arrière des pieds."},
        {30, 10,
         "Les zones d'hyperpression sur les 2 pieds sont hétérogènes : dans la zone arrière du pied gauche "
         "et la zone avant du pied droit."},
        {24, 10, ""}, // a maximum on row H: no sentence, the text starts with the line break
        {10, 24, ""},
    };
    for (const Case& c : cases) {
        TRefertoDynFigures f = Dyn();
        f.left.maxRow = c.yL, f.right.maxRow = c.yR;
        const QString t = FormatRefertoDyn(f, false, 5);
        EXPECT_EQ(Sentences(t)[0], QString::fromUtf8(c.text)) << c.yL << " " << c.yR;
    }
    TRefertoDynFigures f = Dyn();
    f.left.maxRow = 24;
    EXPECT_TRUE(FormatRefertoDyn(f, false, 5).startsWith(kRefertoNL));
}

TEST_F(RefertoTest, DiabeticRiskBoundaryAndSymmetry) {
    TRefertoDynFigures f = Dyn();
    // The limit itself counts as high risk. The right foot keeps its 2.17, so both feet get the
    // same wording.
    f.left.maxAv = 120, f.left.maxArr = 60; // MaxAv = 2 x MaxArr: the high-risk text
    const QString line = Sentences(FormatRefertoDyn(f, true, 5))[3];
    EXPECT_TRUE(
        line.startsWith("Le patient diabétique a un indice \"Armstrong\" pour le pied gauche de 2,00, "
                        "significatif d'ulcérations futures. Les zones à risques sont majoritairement sur "
                        "l'avant pied gauche."))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(" : SYMETRIE")); // both feet at high risk
    f.left.maxArr = 0, f.left.maxAv = 0;       // no rear maximum: index 0
    EXPECT_TRUE(Sentences(FormatRefertoDyn(f, true, 5))[3].contains("pour le pied gauche de 0,00,"));
}

TEST_F(RefertoTest, ShortRecordingsPrintWithoutACrash) {
    TRefertoDynFigures f = Dyn();
    // One frame of force 0: peak at frame 0 (la propulsion), contact 10 ms at 100 Hz.
    f.left.frames = 1;
    f.left.first = f.left.last = 0;
    f.left.contactMs = 10;
    // Two entries: the frame and the maximum image.
    f.left.res.assign(2, TResultGlo{});
    f.left.lateral.clear(), f.left.medial.clear(); // no medio-lateral series for one frame
    // Its contact is 0 ms but its peak is still printed at 10 ms: RefertoPeak gives frame 0 for no
    // frames, and that frame counts as one period.
    f.right = TRefertoDynFoot{};                   // empty recording
    const QStringList lines = Sentences(FormatRefertoDyn(f, true, 5));
    EXPECT_EQ(lines[1],
              "Le temps de contact au sol du pied gauche est de 10 ms avec un maximum de force atteint à "
              "10 ms. Le temps de contact au sol du pied droit est de 0 ms avec un maximum de force atteint "
              "à 10 ms.");
    // Without medio-lateral series the index is printed as 0,000.
    EXPECT_TRUE(
        lines.last().startsWith("L'indice global LM pour la force du pied gauche est de 0,000, et de 0,000"));
    // A frame rate of 0 gives times of 0 instead of a division by zero.
    f.freq = 0;
    f.left.contactMs = 0; // as FootContactMs gives it without a rate
    EXPECT_TRUE(Sentences(FormatRefertoDyn(f, false, 5))[1].contains(
        "est de 0 ms avec un maximum de force atteint à 0 ms"));
}

TEST_F(RefertoTest, SpanishEditionTexts) {
    TRefertoStaFigures f = Sta();
    f.leftShare = 49.6, f.rightShare = 50.4;
    // Here the order is front then back for each foot, unlike the round order of surf. Half to
    // even gives 46 and 54, a sum of 100; rounding halves up would print 46 and 55.
    f.repart = {45.5, 54.5, 40, 60};
    const QStringList lines = Sentences(FormatRefertoHalvik(f));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "La superficie total de los dos pies es 181 " + Msg_UnitSurface +
                            ", la presión media comprendida entre los dos pies es de 456 " +
                            Msg_UnitPressure + " y su presión máxima es de 1234 " + Msg_UnitPressure +
                            " representada en la colorimetría de la estática con la letra \"M\". ");
    EXPECT_EQ(lines[1],
              "Entendiendo un apoyo total de los dos pies del 100%, la fuerza en el antepié izquierdo es de "
              "24%, la fuerza en el retropié izquierdo es de 20%, la fuerza en el antepié derecho es de 25%, "
              "la fuerza en el retropié derecho es de 25%. En base a estos resultados, el pie izquierdo "
              "genera una fuerza del 50% respecto al pie derecho que genera un 50%. Por otra parte, el apoyo "
              "anteroposterior del pie izquierdo esta formado por un apoyo del 46% en el antepié respecto al "
              "54% de apoyo en el retropié. El apoyo anteroposterior del pie derecho esta formado por un "
              "apoyo del 40% en el antepié respecto al 60% de apoyo en el retropié. ");
    EXPECT_TRUE(lines[2].startsWith("Todas aquellas zonas de máxima presión"));

    TRefertoDynFigures d = Dyn();
    d.left.res[3].Surface = 80.4f, d.left.res[3].Average = 300.2f, d.left.res[3].Maximum = 900.6f;
    // Positions count from 1, so position 4 shows entry 3, the one filled above.
    d.left.sliderPosition = 4;
    d.right.sliderPosition = 40; // beyond the frames: the maximum image
    // Entry 10 is the maximum image, so its 95 shows which entry was read for position 40.
    d.right.res[10].Surface = 95;
    const QStringList dl = Sentences(FormatRefertoDynHalvik(d));
    ASSERT_EQ(dl.size(), 3);
    EXPECT_EQ(dl[0], "Para el pie izquierdo, la superficie total del pie es 80 " + Msg_UnitSurface +
                         ", la presión media es de 300 " + Msg_UnitPressure +
                         " y su presión máxima es de 901 " + Msg_UnitPressure +
                         " representada en la colorimetría de la dinámica con la letra \"M\". ");
    EXPECT_TRUE(dl[1].startsWith("Para el pie derecho, la superficie total del pie es 95 "));
}

} // namespace

// The figures taken from real measurement objects.
namespace {

TEST_F(RefertoTest, StaticFiguresOfAnImage) {
    TSample s;
    s.SetBuffer(20, 16, 10, 10);
    // Both corners are included: 6 columns x 12 rows = 72 cells a foot.
    rectest::fillRect(s, 2, 2, 7, 13, 40);   // left foot
    rectest::fillRect(s, 12, 2, 17, 13, 40); // right foot
    // The two raised cells lie inside the right foot and replace loaded ones, so the surface is
    // unchanged.
    rectest::setCell(s, 14, 12, 90);         // the maximum: right heel
    rectest::setCell(s, 15, 12, 90);         // equal, later: not taken
    // Starting from Sta() shows that the image size is replaced too: (14, 12) is right back on 20
    // x 16, but would be left front on 64 x 48.
    TRefertoStaFigures f = Sta();
    StaticImageFigures(s, 70, f);
    EXPECT_EQ(f.maxX, 14);
    EXPECT_EQ(f.maxY, 12);
    EXPECT_DOUBLE_EQ(f.surface, 144.0); // 144 loaded cells of 1 cm²
    EXPECT_GT(f.maxPressure, f.meanPressure);
    EXPECT_TRUE(Sentences(FormatRefertoSta(f, 5))[1].endsWith("située sur l'arrière pied droit."));
    // An empty image gives zero figures, not a crash.
    TSample empty;
    TRefertoStaFigures z;
    StaticImageFigures(empty, 70, z);
    EXPECT_EQ(z.surface, 0);
}

TAcqDynamique Loaded(int frames) {
    TAcqDynamique source;
    source.SampleLeft = rectest::stepRecording(frames, 24, 40, tfLeft);
    source.SampleRight = rectest::stepRecording(frames, 24, 40, tfRight);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    source.WriteToStream(buf);
    buf.close();
    // Opening the buffer again puts the position back at the start for reading.
    buf.open(QIODevice::ReadOnly);
    TAcqDynamique d;
    d.ReadFromStream(buf);
    // Set after the reading, so the times below rest on 100 Hz whatever the stream held.
    d.Freq = 100;
    return d;
}

TEST_F(RefertoTest, DynamicFiguresComputeTheMedioLateralSeriesOnce) {
    TAcqDynamique d = Loaded(12);
    ASSERT_TRUE(d.ResLeft && d.SampleMaxLeft);
    // Empty before the call; otherwise the 13 entries below would not show that the call computes
    // them.
    ASSERT_TRUE(d.ResLeft->ResMedLat[cLateral].empty());
    TRefertoDynFigures f;
    DynamicMeasureFigures(d, 70, 0, f);
    EXPECT_EQ(f.freq, 100);
    // Half of the 40 rows of the recording.
    EXPECT_DOUBLE_EQ(f.halfRows, 20.0);
    EXPECT_EQ(f.left.frames, 12);
    EXPECT_EQ(f.left.maxAv, d.ResLeft->MaxAv);
    EXPECT_EQ(f.left.maxRow, d.SampleMaxLeft->CalculeMax({0, 0, 23, 39}).Y);
    // The series stay in the step results (one entry per frame and the maximum image).
    EXPECT_EQ(d.ResLeft->ResMedLat[cLateral].size(), 13u);
    EXPECT_EQ(f.right.medial.size(), 13u);
    // A copy, so that a second computation in place would show up in the comparison.
    const auto kept = d.ResLeft->ResMedLat[cLateral];
    DynamicMeasureFigures(d, 90, 0, f); // another weight: the kept series are used
    EXPECT_EQ(d.ResLeft->ResMedLat[cLateral][3].Surface, kept[3].Surface);
    EXPECT_EQ(d.ResLeft->ResMedLat[cLateral][3].Average, kept[3].Average);
    const QString t = FormatRefertoDyn(f, true, 5);
    // 12 frames x 10 ms.
    EXPECT_TRUE(t.contains("Le temps de contact au sol du pied gauche est de 120 ms")) << t.toStdString();
}

TEST_F(RefertoTest, DynamicFiguresOfOneFrameAndNoFrame) {
    TAcqDynamique d = Loaded(1); // no maximum image, no medio-lateral series
    TRefertoDynFigures f;
    DynamicMeasureFigures(d, 70, 0, f);
    EXPECT_EQ(f.left.frames, 1);
    EXPECT_TRUE(f.left.lateral.empty());
    // The formatter has to accept the empty series just checked.
    EXPECT_NO_THROW(FormatRefertoDyn(f, true, 5));
    TAcqDynamique none;
    TRefertoDynFigures g;
    DynamicMeasureFigures(none, 70, 0, g);
    EXPECT_TRUE(FormatRefertoDyn(g, true, 5).contains("est de 0 ms"));
}

} // namespace
