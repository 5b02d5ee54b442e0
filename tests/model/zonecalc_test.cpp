// The computations of the zone analyses on small worked tables: where the rear curve meets
// the fore curve, the symmetry indices, the peaks and trough of a force curve, the load
// times, the seven-zone frame and its points, the load coefficients, and the ten-zone
// results file with its key.
#include "model/zonecalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zones;

TEST(ZoneCalc, IntersectionWorkedValues) {
    struct Case {
        std::vector<double> fore, rear;
        int t, lastAr, firstAv, ms, pAv, pAr, pTo;
    };
    const Case cases[] = {
        // Meets at point 3; the rear is 0 from point 4; the fore loads from point 2.
        {{0, 0, 5, 20, 40, 30}, {0, 30, 25, 20, 0, 0}, 3, 4, 1, 30, 40, 75, 50},
        // The rear passes under the fore between points 1 and 2.
        {{0, 2, 30, 40, 20}, {0, 10, 5, 0, 0}, 1, 3, 1, 10, 0, 33, 20},
        // The rear never meets the fore: point 0, shown as 0 ms; loaded to the end, the rear
        // contact lasts to the last point.
        {{0, 0, 0, 0, 0}, {0, 5, 6, 7, 8}, 0, 4, 0, 0, 0, 0, 0},
        // The rear never meets a fore zone loaded from point 2: no fore share (not -20 %).
        {{0, 0, 1, 2, 3, 4}, {0, 9, 9, 9, 9, 9}, 0, 5, 1, 0, 0, 0, 0},
        // Meets at point 2 with the rear loaded throughout: 2 of its 5 points, 40 %.
        {{0, 1, 9, 12, 12, 10}, {0, 20, 9, 8, 7, 6}, 2, 5, 1, 20, 20, 40, 33},
    };
    for (const Case& c : cases) {
        const TIntersection i = CalculIntersection(c.fore, c.rear, 100);
        EXPECT_TRUE(i.valid);
        EXPECT_EQ(i.t, c.t);
        EXPECT_EQ(i.lastAr, c.lastAr);
        EXPECT_EQ(i.firstAv, c.firstAv);
        EXPECT_EQ(i.ms, c.ms);
        EXPECT_EQ(i.pAv, c.pAv);
        EXPECT_EQ(i.pAr, c.pAr);
        EXPECT_EQ(i.pTo, c.pTo);
    }
    EXPECT_FALSE(CalculIntersection({0}, {0}, 100).valid);
    EXPECT_EQ(CalculIntersection({0, 1, 2}, {0, 5, 5}, 0).ms, 0); // no rate: no division
}

TEST(ZoneCalc, SymmetryIsDefinedForZerosAndUnequalLengths) {
    struct Case {
        std::vector<double> a, b;
        int expected;
    };
    const Case cases[] = {
        {{0, 10, 20}, {0, 10, 20}, 100},
        {{0, 10, 0}, {0, 5, 0}, 75},    // 0.5 + 0 over the 2 points counted
        {{0, 10}, {0, 10, 10}, 50},     // a point only one series has differs fully
        {{0, 0, 0}, {0, 0, 0}, 100},    // two zero curves are equal
        {{}, {}, 100},                  // nothing to compare
        {{0, 40, 10}, {0, 10, 40}, 25}, // 0.75 twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculSymetrie(c.a, c.b), c.expected);
}

TEST(ZoneCalc, PeaksTroughAndLoadTimes) {
    // Two humps at about 15 and 45 of 60 images, a dip between them.
    std::vector<double> y(61, 0);
    for (int k = 1; k <= 60; ++k)
        y[std::size_t(k)] =
            60 * std::exp(-std::pow((k - 15) / 7.0, 2)) + 50 * std::exp(-std::pow((k - 45) / 7.0, 2));
    std::vector<int> peaks, troughs;
    DetectShape(y, peaks, troughs);
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR(peaks[0], 15, 2);
    EXPECT_NEAR(peaks[1], 45, 2);
    ASSERT_FALSE(troughs.empty());
    EXPECT_NEAR(troughs[0], 30, 2);

    // A flat curve: peaks 5 and n - 5, the trough the lowest point between them.
    std::vector<double> flat(21, 0);
    DetectShape(flat, peaks, troughs);
    EXPECT_EQ(peaks, (std::vector<int>{5, 15}));
    EXPECT_EQ(troughs, (std::vector<int>{5}));
    // A single rise: its peak, then n - 5; the trough stays a position on the curve.
    std::vector<double> one(31, 0);
    for (int k = 1; k <= 30; ++k)
        one[std::size_t(k)] = 50 * std::exp(-std::pow((k - 12.4) / 5.0, 2));
    DetectShape(one, peaks, troughs);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_NEAR(peaks[0], 12, 2);
    EXPECT_EQ(peaks[1], 25);
    for (int t : troughs) {
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 30);
    }
    // Very short curves stay inside.
    for (int n : {0, 1, 3, 9, 10}) {
        std::vector<double> s(std::size_t(n + 1), 1.0);
        DetectShape(s, peaks, troughs);
        for (int p : peaks)
            EXPECT_LE(p, n);
        for (int t : troughs)
            EXPECT_LE(t, n);
    }

    // Tops and bottoms flat over one or more points count at their middle.
    const auto plateauPeak = [](int flatLen) {
        // Rise over 15 images, flat top of flatLen images, fall over 15, then nothing.
        std::vector<double> c(1, 0);
        for (int k = 1; k <= 15; ++k)
            c.push_back(4.0 * k);
        for (int k = 0; k < flatLen; ++k)
            c.push_back(60);
        for (int k = 14; k >= 0; --k)
            c.push_back(4.0 * k);
        for (int k = 0; k < 10; ++k)
            c.push_back(0);
        return c;
    };
    for (int flatLen : {1, 2, 12, 13}) {
        SCOPED_TRACE(flatLen);
        const std::vector<double> c = plateauPeak(flatLen);
        DetectShape(c, peaks, troughs);
        ASSERT_EQ(peaks.size(), 2u);
        const double middle = 15 + flatLen / 2.0; // the top of 60 spans 15 .. 15 + flatLen
        EXPECT_NEAR(peaks[0], middle, 1) << "not the fall-back 5";
        EXPECT_EQ(peaks[1], int(c.size()) - 1 - 5);
    }
    // Two humps with a flat bottom of 12 images between them: the trough at its middle.
    {
        std::vector<double> c(1, 0);
        for (int hump = 0; hump < 2; ++hump) {
            for (int k = 1; k <= 12; ++k)
                c.push_back(hump == 0 ? 5.0 * k : 20 + 40.0 * k / 12);
            for (int k = 11; k >= 0; --k)
                c.push_back(20 + 40.0 * k / 12);
            if (hump == 0)
                for (int k = 0; k < 12; ++k)
                    c.push_back(20);
        }
        for (int k = 0; k < 10; ++k)
            c.push_back(0);
        DetectShape(c, peaks, troughs);
        ASSERT_GE(peaks.size(), 2u);
        EXPECT_NEAR(peaks[0], 12, 2);
        EXPECT_NEAR(peaks[1], 48, 2);
        ASSERT_EQ(troughs.size(), 1u);
        EXPECT_NEAR(troughs[0], 30, 1); // the flat bottom of 20 spans 24 .. 36
    }

    TFootShape f;
    f.y = y;
    f.peaks = {10, 30};
    f.troughs = {20};
    CalculPic(f, 40);
    EXPECT_EQ(f.time, (std::array<int, 3>{25, 50, 25}));
    EXPECT_EQ(f.pic[0], int(std::nearbyint(y[10])));
    // Heel side: the heights above the trough up to it; forefoot side after it, last first.
    std::vector<double> heel, fore;
    for (int q = 0; q <= 60; ++q) {
        const double d = y[std::size_t(q)] - y[20];
        if (d > 0) (q <= 20 ? heel : fore).push_back(d);
    }
    std::reverse(fore.begin(), fore.end());
    EXPECT_EQ(f.heel, heel);
    EXPECT_EQ(f.fore, fore);
    EXPECT_EQ(f.symmetry, CalculSymetrie(heel, fore));
    EXPECT_FALSE(fore.empty());
}

TEST(ZoneCalc, SplitRowUsesTheRowCount) {
    EXPECT_EQ(SplitRow(100, 200, 48), 24);
    EXPECT_EQ(SplitRow(100, 200, 64), 32); // a plate of 64 rows
    EXPECT_EQ(SplitRow(-5, 200, 64), 0);
    EXPECT_EQ(SplitRow(400, 200, 64), 64);
    EXPECT_EQ(SplitRow(10, 0, 64), 0);
}

TEST(ZoneCalc, SevenZoneFrameAndPoints) {
    TZone7Geometry l = DefaultZone7(400, 400, tfLeft, 7);
    EXPECT_EQ(l.frame, QRect(QPoint(80, 20), QPoint(320, 380)));
    EXPECT_EQ(l.dots[1], QPoint(140, 140));
    EXPECT_EQ(l.dots[2], QPoint(200, 140));
    EXPECT_EQ(l.dots[3], QPoint(200, 260));
    EXPECT_EQ(l.dots[4], QPoint(200, 260));
    EXPECT_EQ(l.dots[5], QPoint(260, 140));
    const TZone7Geometry r = DefaultZone7(400, 400, tfRight, 7);
    EXPECT_EQ(r.dots[1], QPoint(160, 140)); // thirds on the right foot
    EXPECT_EQ(r.dots[2], QPoint(240, 140));
    EXPECT_EQ(r.dots[3], QPoint(240, 260));
    const TZone7Geometry four = DefaultZone7(400, 400, tfLeft, 4);
    EXPECT_EQ(four.dots[1].y(), 20);
    EXPECT_FALSE(four.active[1]);
    EXPECT_TRUE(four.active[3]);
    const TZone7Geometry five = DefaultZone7(400, 400, tfLeft, 5);
    EXPECT_EQ(five.dots[4].y(), 380);
    EXPECT_FALSE(five.active[4]);

    // Zones in sensors, x and y scaled separately.
    auto z = RecupZone(l, tfLeft, 400, 400, 48, 48);
    EXPECT_EQ(z[0], (TRect{24, 31, 37, 44}));
    z = RecupZone(l, tfLeft, 400, 400, 48, 64);
    EXPECT_EQ(z[0], (TRect{24, 41, 37, 59}));
    // With four zones the forefoot zones are empty.
    z = RecupZone(four, tfLeft, 400, 400, 48, 48);
    for (int k = 4; k < 7; ++k)
        EXPECT_LT(z[std::size_t(k)].Bottom, z[std::size_t(k)].Top);

    // Five pixels from the frame and the other line; point 1 left of point 5.
    EXPECT_TRUE(MoveControl(l, 1, {140, 255}));
    EXPECT_FALSE(MoveControl(l, 1, {140, 256}));
    EXPECT_FALSE(MoveControl(l, 1, {256, 140}));
    EXPECT_TRUE(MoveControl(l, 1, {255, 140}));
    EXPECT_FALSE(MoveControl(l, 3, {200, 376}));
    EXPECT_FALSE(MoveControl(four, 1, {140, 100})); // inactive
    UpdateMobilPoints(l, 2, {210, 150});
    EXPECT_EQ(l.dots[3].x(), 210);
    EXPECT_EQ(l.dots[1].y(), 150);
    EXPECT_EQ(l.dots[5].y(), 150);
    UpdateMobilPoints(l, 4, {200, 300});
    EXPECT_EQ(l.dots[3].y(), 300);
}

TEST(ZoneCalc, LoadCoefficientsAndRange) {
    std::array<TResultGlo, 4> r{};
    r[0].Force = 4;
    r[1].Force = 2;
    r[2].Force = 1;
    r[0].Surface = 3;
    const auto f = CoefCharge(r, 0);
    EXPECT_EQ(f[0], QStringLiteral("2.00"));
    EXPECT_EQ(f[1], QStringLiteral("#")); // zone 4 empty
    EXPECT_EQ(f[2], QStringLiteral("4.00"));
    EXPECT_EQ(f[3], QStringLiteral("#"));
    EXPECT_EQ(CoefCharge(r, 1)[0], QStringLiteral("#"));

    TZone7Foot a, b;
    a.curves[0][0] = {0, 5, 12};
    b.curves[3][0] = {0, -2, 7};
    EXPECT_EQ(Zone7Range(a, b, 0), std::make_pair(-3.0, 13.0)); // below and above the curves
}

TEST(ZoneCalc, ResultsFileIsKeyedByMeasurement) {
    TZone10Foot f;
    f.ok = true;
    f.ligneDeb = 4;
    f.ext = {10, 20};
    f.inter = {18, 21};
    for (int n = 0; n < 5; ++n) {
        TZone10ImageRow row;
        row.nbCpt.fill(n);
        row.pression.fill(100 * n);
        row.impulse.fill(1000 * n);
        f.images.push_back(row);
    }
    TZone10Results r;
    StoreZone10Foot(r, QStringLiteral("12"), tfLeft, f);
    // Read back through the file's bytes.
    TZone10Results back = DecodeZone10Results(EncodeZone10Results(r));
    EXPECT_EQ(back.measurement, QStringLiteral("12"));
    EXPECT_EQ(back.Get(QStringLiteral("ImageL4"), QStringLiteral("nbCpt")),
              QStringLiteral("4,4,4,4,4,4,4,4,4,4,"));
    EXPECT_EQ(back.Get(QStringLiteral("Gauche"), QStringLiteral("ligneDeb")), QStringLiteral("4"));

    // The user's points stay for the same measurement...
    SaveMobilPoints(back, tfLeft, {QPoint(9, 7), QPoint(17, 22), QPoint(11, 19)});
    StoreZone10Foot(back, QStringLiteral("12"), tfLeft, f);
    EXPECT_EQ(LoadMobilPoints(back, tfLeft)[0].y(), 7);
    EXPECT_EQ(LoadMobilPoints(back, tfLeft)[1], QPoint(17, 22));
    // ... and go with another one, as do the image sections past its count.
    f.images.resize(3);
    f.ligneDeb = 6;
    StoreZone10Foot(back, QStringLiteral("13"), tfLeft, f);
    EXPECT_TRUE(back.Get(QStringLiteral("ImageL3"), QStringLiteral("nbCpt")).isEmpty());
    EXPECT_TRUE(back.Get(QStringLiteral("ImageL4"), QStringLiteral("pression")).isEmpty());
    EXPECT_EQ(back.Get(QStringLiteral("Gauche"), QStringLiteral("ligneDeb")), QStringLiteral("6"));
    EXPECT_EQ(LoadMobilPoints(back, tfLeft)[1], QPoint(18, 21)); // inner point of the left foot

    // Curves: factors of the kinds; a missing or unreadable value is no point.
    back.Set(QStringLiteral("ImageL1"), QStringLiteral("pression"), QStringLiteral("100,,x,-4,"));
    const auto forces = Zone10Curve(back, tfLeft, 0, 0, 4, 0.64);
    ASSERT_EQ(forces.size(), 4u);
    EXPECT_DOUBLE_EQ(*forces[0], 0);
    EXPECT_DOUBLE_EQ(*forces[1], 0.01);
    EXPECT_FALSE(forces[3].has_value());                                   // no section
    EXPECT_FALSE(Zone10Curve(back, tfLeft, 0, 1, 4, 0.64)[1].has_value()); // empty item
    EXPECT_FALSE(Zone10Curve(back, tfLeft, 0, 2, 4, 0.64)[1].has_value()); // not a number
    EXPECT_FALSE(Zone10Curve(back, tfLeft, 0, 3, 4, 0.64)[1].has_value()); // negative
    EXPECT_DOUBLE_EQ(*Zone10Curve(back, tfLeft, 1, 0, 4, 0.16)[2], 2 * 0.16);
    // A corrupt file reads as an empty one.
    EXPECT_TRUE(DecodeZone10Results(QByteArray("\x01\x02garbage=[", 11)).sections.empty());
}

TEST(ZoneCalc, DraggedMarksMoveThePeaksAndTrough) {
    // Two humps at 8 and 22 of 30 images.
    TFootShape f;
    f.y.assign(31, 0);
    for (int k = 1; k <= 30; ++k)
        f.y[std::size_t(k)] =
            40 * std::exp(-std::pow((k - 8) / 4.0, 2)) + 30 * std::exp(-std::pow((k - 22) / 4.0, 2));
    f.peaks = {8, 22};
    f.troughs = {15};
    CalculPic(f, 30);
    const std::vector<double> heelBefore = f.heel;
    const struct {
        TShapeMark mark;
        int pos;
        int wantP1, wantP2, wantTrough;
    } cases[] = {
        {smPic1, 6, 6, 22, 15},   // a peak moved: its bar and the load times follow
        {smPic2, 99, 6, 30, 15},  // beyond the curve: its last point
        {smCreux, -4, 6, 30, 0},  // before it: its first point
        {smCreux, 12, 6, 30, 12}, // the trough: the heel and forefoot series follow
    };
    for (const auto& c : cases) {
        MoveShapeMark(f, c.mark, c.pos, 30);
        ASSERT_EQ(f.peaks.size(), 2u);
        EXPECT_EQ(f.peaks[0], c.wantP1) << c.pos;
        EXPECT_EQ(f.peaks[1], c.wantP2) << c.pos;
        EXPECT_EQ(f.troughs[0], c.wantTrough) << c.pos;
        EXPECT_EQ(f.pic[0], int(std::nearbyint(f.y[std::size_t(c.wantP1)]))) << c.pos;
        EXPECT_EQ(f.pic[1], int(std::nearbyint(f.y[std::size_t(c.wantP2)]))) << c.pos;
        EXPECT_EQ(f.time[0], c.wantP1 * 100 / 30) << c.pos;
        EXPECT_EQ(f.time[1], (c.wantP2 - c.wantP1) * 100 / 30) << c.pos;
    }
    // The heel series now ends at point 12: fewer points than with the trough at 15.
    EXPECT_LT(f.heel.size(), heelBefore.size());
    EXPECT_EQ(f.symmetry, CalculSymetrie(f.heel, f.fore));
    // A shape without marks gets them from the move.
    TFootShape bare;
    bare.y.assign(11, 1.0);
    MoveShapeMark(bare, smPic2, 7, 10);
    EXPECT_EQ(bare.peaks, (std::vector<int>{0, 7}));
    EXPECT_EQ(bare.troughs, (std::vector<int>{0}));
}

TEST(ZoneCalc, LoadTimeAndIntersectionStacks) {
    TFootShape f;
    const struct {
        std::vector<int> peaks;
        int count;
        bool more;
        std::array<int, 3> want;
    } loads[] = {
        {{5, 15}, 20, true, {5, 10, 5}},
        {{5, 15}, 20, false, {5, 10, 6}}, // the foot with fewer images: one point further
        {{12, 4}, 20, true, {12, 0, 16}}, // peaks out of order: no negative part
        {{5, 30}, 20, true, {5, 25, 0}},  // a second peak past the images
        {{}, 10, true, {0, 0, 10}},
    };
    for (const auto& c : loads) {
        f.peaks = c.peaks;
        EXPECT_EQ(LoadTimeStack(f, c.count, c.more), c.want) << c.count << " " << c.more;
    }
    TIntersection i;
    i.valid = true;
    i.t = 6;
    i.firstAv = 2;
    i.lastAr = 9;
    const struct {
        int t, row;
        std::array<int, 3> want;
    } inters[] = {
        {6, 0, {2, 4, 8}},   {6, 1, {0, 6, 3}},
        {6, 2, {0, 6, 8}},   {1, 0, {2, 0, 13}}, // the intersection before the fore zone's first load
        {12, 1, {0, 12, 0}},                     // after the rear zone's last load
        {6, 3, {0, 0, 0}},                       // no such row
    };
    for (const auto& c : inters) {
        i.t = c.t;
        EXPECT_EQ(IntersectionStack(i, 15, c.row), c.want) << c.t << " " << c.row;
    }
    i.valid = false;
    EXPECT_EQ(IntersectionStack(i, 15, 0), (std::array<int, 3>{0, 0, 0}));
}
