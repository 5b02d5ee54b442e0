/*
 * Builds small synthetic footprint images, runs TResStat on them and checks the foot centres, the
 * arch types, the Bessou construction with its texts, and the drawn pixels. TwoFeet turns lists of
 * row widths into a sample for the tests on computed values, while HandMade overwrites the
 * computed points with round numbers so that lines, crossings and distances can be worked out on
 * paper. Results go from TResStat through ComputeBessou to BessouTexts, or straight to DrawCdP and
 * DrawBessou on a test picture. A result refers to its sample by address, so the tests keep the
 * sample in a local that outlives it. The length unit, the decimal separator and ExePath are
 * global state, which the fixture sets before each test.
 */
#include "draw_fixture.h"
#include "footprint_fixture.h"

#include "model/cushion.h"
#include "model/overlays.h"
#include "model/resstat.h"
#include "model/settings.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

using footprint::Image;
using footprint::SetCell;

namespace {

// The path is joined by literal concatenation, so VANTRI_TEST_DATA has to expand to a quoted
// string, not to an expression.
const QString kPepites = QStringLiteral(VANTRI_TEST_DATA "/../../resources/pepites");

class ResStatTest : public drawtest::DrawTest {
protected:
    // Gives each test its own directory with copies of the icons and points ExePath at it,
    // trailing slash included. A failed ASSERT here is fatal and keeps the test body from running.
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ExePath = home.path() + QLatin1Char('/');
        QDir().mkpath(home.filePath(QStringLiteral("pepites")));
        for (const QString& name : QDir(kPepites).entryList({QStringLiteral("*.ico")}, QDir::Files))
            ASSERT_TRUE(
                QFile::copy(QDir(kPepites).filePath(name), home.filePath(QStringLiteral("pepites/") + name)));
        // The expected texts are written with a decimal point, such as 73.1, so the separator must
        // not depend on the machine's locale.
        InitDecimalSeparator(QLocale::c());
        InitMetrique(0, 0);
    }
    // The unit and separator outlive the test object. Without this reset, a test that switches to
    // inches would leave them to whatever runs next.
    void TearDown() override {
        InitMetrique(0, 0);
        InitDecimalSeparator();
        DrawTest::TearDown();
    }
    // Deletes the directory and the copied icons when the test object is destroyed, which is after
    // TearDown.
    QTemporaryDir home;
};

// Gives n rows of width w. The parentheses select the count constructor; braces would ask for a
// list of two elements. A negative n would turn into a huge size in the cast.
std::vector<int> Repeat(int n, int w) {
    return std::vector<int>(std::size_t(n), w);
}

// 48 x 48 image of two feet from rows 5 to 40 with the widths given (see cushion tests).
TSample TwoFeet(const std::vector<int>& left, const std::vector<int>& right, float pitch = 8) {
    TSample s = Image(48, 48, pitch, pitch);
    // An empty width list leaves that half of the image without load, which is how the one-foot
    // and empty cases are made. The 36 widths of the constants below fill rows 5 to 40.
    if (!left.empty()) footprint::Put(s, footprint::OfWidths(5, left), tfLeft, 4);
    if (!right.empty()) footprint::Put(s, footprint::OfWidths(5, right), tfRight, 4);
    return s;
}

// Ten narrow rows hold 30 of the 186 cells, about 16 %.
const std::vector<int> kNormal = footprint::BandWidths(Repeat(10, 3), Repeat(26, 6));
// Ten wide rows hold 70 of the 226 cells, about 31 %.
const std::vector<int> kFlat = footprint::BandWidths(Repeat(10, 7), Repeat(26, 6));
// The one row of width 0 is what makes this foot hollow: the other nine rows are as wide as in
// kFlat and still hold 63 of 219 cells, about 29 %.
const std::vector<int> kHollow = footprint::BandWidths({7, 7, 7, 7, 0, 7, 7, 7, 7, 7}, Repeat(26, 6));
// Sits exactly on a limit: the first list sums to 42 and the rest to 24 x 6 + 2 x 7 = 158, so the
// ratio is 42 / 200 = 21 %. The table expects this to count as normal still.
const std::vector<int> k21 = [] {
    std::vector<int> rest = Repeat(26, 6);
    rest[0] = rest[1] = 7;
    return footprint::BandWidths({5, 5, 4, 4, 4, 4, 4, 4, 4, 4}, rest);
}();

// --- Centres and arch types ----------------------------------------------------------------

struct TypesCase {
    const char* name;
    std::vector<int> left, right;
    int pair, typeLeft, typeRight;
    // GoogleTest finds this overload by argument lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const TypesCase& c, std::ostream* os) { *os << c.name; }
};
class StaticTypes : public ResStatTest, public ::testing::WithParamInterface<TypesCase> {};

// The table also fixes how two feet combine: one flat foot makes the pair flat, while one hollow
// foot beside a normal one leaves it normal, and only two hollow feet make it hollow.
TEST_P(StaticTypes, OfBothFeetAndOfThePair) {
    const TypesCase& c = GetParam();
    const TSample s = TwoFeet(c.left, c.right);
    const TResStat r(s, false);
    EXPECT_EQ(r.TypePied, c.pair);
    EXPECT_EQ(r.TypePiedLeft, c.typeLeft);
    EXPECT_EQ(r.TypePiedRight, c.typeRight);
    ASSERT_NE(r.ResBessou, nullptr);
    // Compares addresses, not contents: the construction points at the caller's sample, which must
    // therefore stay alive as long as the result is used.
    EXPECT_EQ(r.ResBessou->RefSample, &s);
    EXPECT_EQ(r.ResBessou->RefFoot, tfTwice);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StaticTypes,
    ::testing::Values(TypesCase{"Normal", kNormal, kNormal, tcNormal, tcNormal, tcNormal},
                      TypesCase{"FlatRight", kNormal, kFlat, tcFlat, tcNormal, tcFlat},
                      TypesCase{"HollowLeft", kHollow, kNormal, tcNormal, tcCavus, tcNormal},
                      TypesCase{"HollowBoth", kHollow, kHollow, tcCavus, tcCavus, tcCavus},
                      TypesCase{"Exactly21Both", k21, k21, tcNormal, tcNormal, tcNormal},
                      // A half without a foot has no type and leaves the pair to the other foot.
                      TypesCase{"OneFoot", kFlat, {}, tcFlat, tcFlat, tcNone},
                      TypesCase{"Empty", {}, {}, tcNone, tcNone, tcNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResStatTest, CentresOfEachHalfAndOfBoth) {
    // In 48 columns, 10 and 12 belong to the left half and 30 to the right. The common centre is
    // weighted by load over both halves: X = 2200 / 250 + 1500 / 250 = 14.8 and Y = 4200 / 250 +
    // 1500 / 250 = 22.8, not the midpoint of the two foot centres.
    TSample s = Image(48, 48);
    SetCell(s, 10, 20, 100);
    SetCell(s, 12, 22, 100); // left: (11, 21)
    SetCell(s, 30, 30, 50);  // right: (30, 30)
    const TResStat r(s, false);
    EXPECT_EQ(r.CdPLeft, (TPointF{11, 21}));
    EXPECT_EQ(r.CdPRight, (TPointF{30, 30}));
    EXPECT_FLOAT_EQ(r.CdPTotal.X, (10 + 12) * 100.0f / 250 + 30 * 50.0f / 250);
    EXPECT_FLOAT_EQ(r.CdPTotal.Y, (20 + 22) * 100.0f / 250 + 30 * 50.0f / 250);
}

// Mirroring sends column x to 47 - x and leaves rows alone, so each foot's centre and type must
// turn up on the other side. The feet differ in type to make a missed swap visible, and the type
// of the pair must not depend on which side is which.
TEST_F(ResStatTest, MirroredImageSwapsTheFeet) {
    const TSample s = TwoFeet(kFlat, kHollow);
    const TSample m = footprint::Mirrored(s);
    const TResStat a(s, false), b(m, false);
    EXPECT_NEAR(b.CdPLeft.X, 47 - a.CdPRight.X, 1e-4);
    EXPECT_NEAR(b.CdPLeft.Y, a.CdPRight.Y, 1e-4);
    EXPECT_NEAR(b.CdPRight.X, 47 - a.CdPLeft.X, 1e-4);
    EXPECT_NEAR(b.CdPTotal.X, 47 - a.CdPTotal.X, 1e-4);
    EXPECT_EQ(a.TypePiedLeft, tcFlat);
    EXPECT_EQ(a.TypePiedRight, tcCavus);
    EXPECT_EQ(b.TypePiedLeft, tcCavus);
    EXPECT_EQ(b.TypePiedRight, tcFlat);
    EXPECT_EQ(a.TypePied, b.TypePied);
}

TEST_F(ResStatTest, PartialComputationKeepsOnlyTheCentres) {
    const TSample s = TwoFeet(kFlat, kFlat);
    TResStat r(s, true);
    EXPECT_EQ(r.ResBessou, nullptr);
    // The type of the pair is still worked out in a partial pass; only the types of the single
    // feet stay at 0.
    EXPECT_EQ(r.TypePied, tcFlat);
    EXPECT_EQ(r.TypePiedLeft, 0);
    EXPECT_EQ(r.TypePiedRight, 0);
    EXPECT_GT(r.CdPLeft.Y, 0);
    EXPECT_FALSE(r.ComputeBessou(tcCdp).has_value());
    // Drawing the construction of a partial result draws nothing.
    drawtest::Picture pic(96, 96, 0xFF123456);
    r.DrawBessou(SampleDrawContext::Create(pic.canvas.get(), QSize(96, 96), &s), tcCdp);
    const QImage& img = pic.done();
    for (int y = 0; y < 96; y += 7)
        for (int x = 0; x < 96; x += 7)
            ASSERT_EQ(img.pixel(x, y), 0xFF123456u);
}

// Reuses one object for a second image with fewer feet, so that values left over from the first
// one would show.
TEST_F(ResStatTest, CreateAgainRecomputesInPlace) {
    const TSample first = TwoFeet(kNormal, kNormal);
    TResStat r(first, false);
    const TSample second = TwoFeet(kFlat, {});
    r.Create(second, false);
    EXPECT_EQ(r.RefSample, &second);
    ASSERT_NE(r.ResBessou, nullptr);
    EXPECT_EQ(r.ResBessou->RefSample, &second);
    // The second image has no right foot, and its centre must go back to zero instead of keeping
    // the first image's value.
    EXPECT_EQ(r.CdPRight, TPointF{});
    EXPECT_EQ(r.TypePiedLeft, tcFlat) << "one foot only";
    EXPECT_EQ(r.TypePiedRight, tcNone);
    // A partial pass recomputes the centres and keeps the rest.
    r.Create(first, true);
    EXPECT_GT(r.CdPRight.Y, 0);
    // After a partial pass the centres come from one sample and the construction from another, so
    // the earlier sample must still be alive.
    EXPECT_EQ(r.ResBessou->RefSample, &second);
}

// --- Bessou construction -------------------------------------------------------------------

// A full result whose construction points are set by hand: inner tangents y = 12x - 224
// (left) and its mirror y = -12x + 340 (right), outer tangents y = -12x + 52 and y = 12x - 512,
// axes through (9, 10), (11, 40) and their mirrors.
TResStat HandMade(const TSample& s) {
    TResStat r(s, false);
    // Needs a full result, since a partial one has no ResBessou. Indices run from 1 to 4: odd ones
    // are the left foot and even ones the right, 1 and 2 at the lower row numbers, 3 and 4 at the
    // higher. Right-hand points are the left ones at column 47 - x, for example 20 and 27.
    TResZone& z = *r.ResBessou;
    z.xyTgInterne[1] = {20, 16};
    z.xyTgInterne[3] = {22, 40};
    z.xyTgInterne[2] = {27, 16};
    z.xyTgInterne[4] = {25, 40};
    z.xyTgExterne[1] = {3, 16};
    z.xyTgExterne[3] = {1, 40};
    z.xyTgExterne[2] = {44, 16};
    z.xyTgExterne[4] = {46, 40};
    z.xyQuadrant[1] = {9, 10};
    z.xyQuadrant[3] = {11, 40};
    z.xyQuadrant[2] = {38, 10};
    z.xyQuadrant[4] = {36, 40};
    z.xyMax[1] = {8, 12};
    z.xyMax[3] = {10, 38};
    z.xyMax[2] = {39, 12};
    z.xyMax[4] = {37, 38};
    r.CdPLeft = {12, 30};
    r.CdPRight = {35, 30};
    // Column 23.5 is the mirror axis, 47 / 2. Row 28 is the reference from which the heel distance
    // is counted.
    r.CdPTotal = {23.5f, 28};
    return r;
}

// Crossing of the lines y = a0 x + b0 and y = a1 x + b1.
TPointF Cross(double a0, double b0, double a1, double b1) {
    // Setting both lines equal gives x = (b1 - b0) / (a0 - a1), so the slopes must differ. The
    // work is done in double and narrowed to float only at the end.
    const double x = (b1 - b0) / (a0 - a1);
    return {float(x), float(a0 * x + b0)};
}

TEST_F(ResStatTest, DistancesAreMillimetresOfThePlatePitch) {
    struct Pitch {
        float x, y;
    };
    for (const Pitch p : {Pitch{8, 8}, Pitch{10, 10}, Pitch{8.1f, 11.6f}}) {
        TSample s = TwoFeet(kNormal, kNormal, p.x);
        // TwoFeet uses one pitch for both directions, so the row pitch is changed here, before
        // HandMade computes anything from the sample.
        s.DimCptY = p.y;
        const TResStat r = HandMade(s);
        const auto b = r.ComputeBessou(tcCdp);
        ASSERT_TRUE(b.has_value());
        // Scales each direction by its own pitch before taking the length. Perpendiculars are
        // still built in cell coordinates, so with 8.1 x 11.6 the crossing points stay put and
        // only the distances change.
        auto mm = [&](TPointF u, TPointF v) { return std::hypot((u.X - v.X) * p.x, (u.Y - v.Y) * p.y); };
        // Centre (12, 30) to y = 12x - 224: the foot of the perpendicular.
        const TPointF F = Cross(12, -224, -1.0 / 12, 30 + 12.0 / 12);
        // F is about (21.10, 29.24): 12x - 224 = -x / 12 + 31 gives x = 255 / 12.083.
        EXPECT_NEAR(b->FootLeft.X, F.X, 1e-3);
        EXPECT_NEAR(b->FootLeft.Y, F.Y, 1e-3);
        EXPECT_NEAR(b->dLeft, mm({12, 30}, F), 0.01);
        EXPECT_NEAR(b->dRight, b->dLeft, 0.01) << "mirror image";
        // Axis y = 15x - 125 through P1 (9, 10); its perpendicular y = -x/15 + 10.6.
        const TPointF I1 = Cross(-1.0 / 15, 10.6, 12, -224), E1 = Cross(-1.0 / 15, 10.6, -12, 52);
        // The crossings lie on either side of P1 at column 9: I1 at column 234.6 / 12.067 = 19.44
        // and E1 at column 41.4 / 11.933 = 3.47.
        EXPECT_NEAR(b->I[1].X, I1.X, 1e-3);
        EXPECT_NEAR(b->E[1].X, E1.X, 1e-3);
        EXPECT_NEAR(b->dI[1], mm({9, 10}, I1), 0.01);
        EXPECT_NEAR(b->dE[1], mm({9, 10}, E1), 0.01);
        EXPECT_NEAR(b->dI[2], b->dI[1], 0.01);
        EXPECT_NEAR(b->dE[4], b->dE[3], 0.01);
        // The angle is the one between the inner tangents of slopes 12 and -12: tan = (12 + 12) /
        // |1 - 144| = 24 / 143, about 9.53 degrees.
        EXPECT_NEAR(b->Angle, std::atan(24.0 / 143) * 180 / M_PI, 1e-3);
        // Last active row 40: heel row 41, 13 rows below the centre of both feet.
        EXPECT_EQ(b->HeelRow, 41);
        EXPECT_NEAR(b->dHeel, 13 * p.y, 1e-4);
    }
}

TEST_F(ResStatTest, TextsInTheDisplayLengthUnit) {
    const TSample s = TwoFeet(kNormal, kNormal, 8);
    const auto b = HandMade(s).ComputeBessou(tcCdp);
    ASSERT_TRUE(b.has_value());
    // dG = 110 / sqrt(145) cells = 9.135 cells = 73.08 mm; heel 13 rows = 104 mm.
    std::vector<TPlacedText> t = TResStat::BessouTexts(*b, 480, 480);
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0], (TPlacedText{QPoint(10, 480 - 8 * 13), QStringLiteral("dG=73.1 mm")}));
    EXPECT_EQ(t[1], (TPlacedText{QPoint(390, 480 - 8 * 13), QStringLiteral("dD=73.1 mm")}));
    EXPECT_EQ(t[2], (TPlacedText{QPoint(390, 480 - 12 * 13), QString::fromUtf8("Angle=9.5 °")}));
    EXPECT_EQ(t[3], (TPlacedText{QPoint(390, 480 - 11 * 13), QStringLiteral("d=104.0 mm")}));
    const QStringList labels = {QStringLiteral("G1="), QStringLiteral("G2="), QStringLiteral("G3="),
                                QStringLiteral("G4="), QStringLiteral("D1="), QStringLiteral("D2="),
                                QStringLiteral("D3="), QStringLiteral("D4=")};
    const int rows[] = {7, 6, 5, 4, 7, 6, 5, 4};
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(t[std::size_t(4 + k)].text.startsWith(labels[k]))
            << t[std::size_t(4 + k)].text.toStdString();
        EXPECT_TRUE(t[std::size_t(4 + k)].text.endsWith(QStringLiteral(" mm")));
        EXPECT_EQ(t[std::size_t(4 + k)].at, QPoint(k < 4 ? 10 : 390, 480 - rows[k] * 13));
    }
    // The same construction is formatted again without being recomputed: it holds millimetres, and
    // the unit applies only when the text is made, 73.08 / 25.4 = 2.88 and 104 / 25.4 = 4.09.
    InitMetrique(1, 0);
    t = TResStat::BessouTexts(*b, 480, 480);
    EXPECT_EQ(t[0].text, QStringLiteral("dG=2.9 in")) << "73.08 mm";
    EXPECT_EQ(t[3].text, QStringLiteral("d=4.1 in")) << "104 mm";
}

TEST_F(ResStatTest, MaximaAndCentresShareTangentsButNotAxes) {
    const TSample s = TwoFeet(kNormal, kFlat);
    TResStat r(s, false);
    // Moves one maximum so that the left axis through the maxima surely differs in slope from the
    // one through the quadrant centres.
    r.ResBessou->xyMax[1] = {9, 14}; // unlike the quadrant centres
    const auto cdp = r.ComputeBessou(tcCdp), max = r.ComputeBessou(tcMax);
    ASSERT_TRUE(cdp && max);
    // Loops over pointers to members, so each tangent is compared in both constructions. Exact
    // equality is meant: the choice of points must not enter the tangents at all.
    for (auto line : {&TBessouConstruction::TL, &TBessouConstruction::TR, &TBessouConstruction::EL,
                      &TBessouConstruction::ER}) {
        EXPECT_EQ(((*cdp).*line).a, ((*max).*line).a);
        EXPECT_EQ(((*cdp).*line).b, ((*max).*line).b);
    }
    EXPECT_EQ(cdp->Angle, max->Angle);
    EXPECT_EQ(cdp->dHeel, max->dHeel);
    EXPECT_NE(cdp->AL.a, max->AL.a);
    EXPECT_NE(cdp->dI[1], max->dI[1]);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(cdp->P[k], r.ResBessou->xyQuadrant[k]);
        EXPECT_EQ(max->P[k], r.ResBessou->xyMax[k]);
    }
}

TEST_F(ResStatTest, PerpendicularParallelToItsTangentKeepsTheLastCrossing) {
    const TSample s = TwoFeet(kNormal, kNormal);
    TResStat r = HandMade(s);
    // Left axis of slope -1/12: its perpendiculars have slope 12, like the inner tangent TL.
    r.ResBessou->xyQuadrant[1] = {24, 10};
    // The slope is (13 - 10) / (-12 - 24) = -1 / 12, whose perpendicular has slope 12 and never
    // meets TL.
    r.ResBessou->xyQuadrant[3] = {-12, 13};
    const auto b = r.ComputeBessou(tcCdp);
    ASSERT_TRUE(b.has_value());
    // The exact slope is a precondition of the checks below: a slightly rounded one could give a
    // very distant crossing instead of none.
    ASSERT_EQ(b->AL.a, -1.0f / 12);
    EXPECT_EQ(b->I[1], TPointF{}) << "zero at the start of the drawing";
    EXPECT_EQ(b->I[3], TPointF{});
    EXPECT_NE(b->E[1], TPointF{}) << "the outer tangent is crossed";
    EXPECT_NE(b->I[2], TPointF{});
}

// --- Drawings ------------------------------------------------------------------------------

TEST_F(ResStatTest, CentreMarksOfTheFeetPresent) {
    // A centre counts as present only when its row is above 0, and the joining line needs both
    // feet. The marks field is the expected number of icons and guards the test's own drawing
    // loop.
    struct Case {
        const char* name;
        TPointF left, right, total;
        bool line;
        int marks;
    };
    const Case cases[] = {
        {"both feet with line", {10, 20}, {30, 22}, {20, 30}, true, 3},
        {"one foot: no line", {10, 20}, {0, 0}, {10, 20}, true, 2},
        {"centre on row 0 is absent", {10, 0}, {30, 22}, {20, 30}, true, 2},
        {"no line asked", {10, 20}, {30, 22}, {20, 30}, false, 3},
    };
    const QImage icon = LoadPepite(QStringLiteral("ICO_CG.ico"));
    ASSERT_FALSE(icon.isNull());
    const TSample s = TwoFeet(kNormal, kNormal);
    for (const Case& c : cases) {
        // A partial result is enough here, because drawing the marks needs only the centres, and
        // these are overwritten by hand.
        TResStat r(s, true);
        r.CdPLeft = c.left;
        r.CdPRight = c.right;
        r.CdPTotal = c.total;
        // Two pictures with the same background: one is drawn by DrawCdP, the other is put
        // together here from single icons.
        drawtest::Picture pic(480, 480, 0xFF123456), expected(480, 480, 0xFF123456);
        const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(480, 480), &s);
        r.DrawCdP(sdc, c.line);
        int marks = 0;
        for (TPointF p : {c.left, c.right, c.total})
            if (p.Y > 0) {
                // The icon is placed by its top left corner, 5 pixels left of and above the scaled
                // centre.
                expected.canvas->Draw(sdc.ScaleX(p.X) - 5, sdc.ScaleY(p.Y) - 5, icon);
                ++marks;
            }
        EXPECT_EQ(marks, c.marks);
        const QImage& got = pic.done();
        // The joining line, in the axes colour, halfway between the foot centres.
        const int mx = (sdc.ScaleX(10) + sdc.ScaleX(30)) / 2, my = (sdc.ScaleY(20) + sdc.ScaleY(22)) / 2;
        const bool line = c.line && c.left.Y > 0 && c.right.Y > 0;
        // The probe point lies near column 20, row 21, while the common centre is at row 30 or on
        // a foot, so no mark hides the line there.
        EXPECT_EQ(got.pixel(mx, my) == color(clColorLine), line) << c.name;
        QImage want = expected.done().copy();
        // The middle pixel has just been checked, so it is copied over and does not count as a
        // difference.
        if (line) want.setPixel(mx, my, got.pixel(mx, my));
        // Outside the line, the picture is exactly the marks.
        int diff = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x)
                diff += got.pixel(x, y) != want.pixel(x, y);
        // The line spans 20 of the 48 columns, about 200 of the 480 pixels, so well over 100
        // pixels must differ. Without a line the two pictures must match exactly.
        if (line)
            EXPECT_GT(diff, 100) << c.name;
        else
            EXPECT_EQ(diff, 0) << c.name;
    }
}

TEST_F(ResStatTest, PrintingSwitchesTheMarksToTheirPrintVariant) {
    const TSample s = TwoFeet(kNormal, kNormal);
    const TResStat r(s, false);
    // The palette is switched after the result was computed, so the icon has to be chosen while
    // drawing.
    pal().SetPrinterColors();
    drawtest::Picture pic(480, 480, 0xFF123456), expected(480, 480, 0xFF123456);
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(480, 480), &s);
    r.DrawCdP(sdc, false);
    const QImage icon = LoadPepite(QStringLiteral("ICO_CG_PRINT.ico"));
    ASSERT_FALSE(icon.isNull());
    // If both icons were the same picture, the comparison below could not tell which one was
    // drawn.
    ASSERT_NE(icon, LoadPepite(QStringLiteral("ICO_CG.ico")));
    for (TPointF p : {r.CdPLeft, r.CdPRight, r.CdPTotal})
        expected.canvas->Draw(sdc.ScaleX(p.X) - 5, sdc.ScaleY(p.Y) - 5, icon);
    EXPECT_EQ(pic.done(), expected.done());
}

TEST_F(ResStatTest, BessouDrawingShowsTheTangentsAndGivesThePenBack) {
    const TSample s = TwoFeet(kNormal, kNormal);
    TResStat r = HandMade(s);
    // A vertical left inner tangent at column 20: a slope of 24000 over the plate.
    r.ResBessou->xyTgInterne[1] = {20, 16};
    r.ResBessou->xyTgInterne[3] = {20, 40};
    drawtest::Picture pic(480, 480, 0xFF123456);
    // Colour, width and style are all set to unusual values, so that a pen property which is not
    // given back shows up.
    const CanvasPen before{0xFF00FF00, 3, PenStyle::Dot};
    pic.canvas->Pen = before;
    const auto sdc = SampleDrawContext::Create(pic.canvas.get(), QSize(480, 480), &s);
    r.DrawBessou(sdc, tcCdp);
    EXPECT_EQ(pic.canvas->Pen.Color, before.Color);
    EXPECT_EQ(pic.canvas->Pen.Width, before.Width);
    EXPECT_EQ(pic.canvas->Pen.Style, before.Style);
    const QImage& img = pic.done();
    const QRgb line = color(clColorLine);
    // The vertical tangent is drawn one column to the right: x = 21 -> pixel 215.
    for (int y : {170, 240, 300}) {
        // One pixel on either side is accepted for rounding when the line is rasterised.
        const bool near = img.pixel(214, y) == line || img.pixel(215, y) == line || img.pixel(216, y) == line;
        EXPECT_TRUE(near) << "row " << y;
    }
    // The right inner tangent y = -12x + 340 runs from column 0 (pixel 0, as every coordinate
    // 0) at row 340 to column 45 at row -200: on pixel row 305 it is at pixel 261.
    const int y30 = sdc.ScaleY(30);
    // At row 30 the tangent is at column (340 - 30) / 12 = 25.8.
    EXPECT_TRUE(img.pixel(260, y30) == line || img.pixel(261, y30) == line || img.pixel(262, y30) == line);
    // Texts on the background colour at their places.
    EXPECT_EQ(img.pixel(10, 480 - 8 * 13), color(clColorBack));
    EXPECT_EQ(img.pixel(390, 480 - 12 * 13), color(clColorBack));
}

} // namespace
