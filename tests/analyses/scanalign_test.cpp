// The picture work of the foot-scan page on drawn pictures: two-level forms, the foot box and
// its centring, the axis fit leaving out the toe rows, the turn limited to AMax, the footprint
// lengthened to the scan foot, the blend, the rotation keeping the picture's size.
#include "analyses/scanalign.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QImage Filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(c);
    return img;
}

// A black contour picture of w x h with, in each row from `top` to `bottom`, two black pixels
// `gap` apart around a middle that moves by `slope` pixels a row (white elsewhere).
QImage Contour(int w, int h, int top, int bottom, double x0, double slope, int gap) {
    QImage img = Filled(w, h, Qt::white);
    for (int y = top; y <= bottom; ++y) {
        const int m = int(std::lround(x0 + slope * (y - top)));
        img.setPixelColor(m - gap / 2, y, Qt::black);
        img.setPixelColor(m + gap / 2, y, Qt::black);
    }
    return img;
}

} // namespace

TEST(ScanSettings, AMissingFileGivesZerosAndCheckedBoxes) {
    QTemporaryDir dir;
    const TScanSettings s = TScanSettings::Read(dir.filePath("vantrid10.ini"));
    EXPECT_EQ(s.Marge, 0);
    EXPECT_EQ(s.ScanHeight, 0);
    EXPECT_FALSE(s.TwainOK);
    EXPECT_FALSE(s.showIHM);
    EXPECT_TRUE(s.Auto && s.Pied && s.Blanc && s.Miroir);
    s.WriteBoxes(dir.filePath("vantrid10.ini"));
    EXPECT_FALSE(QFile::exists(dir.filePath("vantrid10.ini"))); // nothing written back
}

TEST(ScanSettings, AnEmptyFileGivesTheDefaultsAndKeepsTheBoxes) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("vantrid10.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TScanSettings s = TScanSettings::Read(ini);
    EXPECT_EQ(s.Marge, 100);
    EXPECT_EQ(s.Limit, 200);
    EXPECT_EQ(s.Doigt, 40);
    EXPECT_EQ(s.ScanHeight, 420);
    EXPECT_TRUE(s.TwainOK);
    s.Miroir = false;
    s.WriteBoxes(ini);
    EXPECT_FALSE(TScanSettings::Read(ini).Miroir);
}

// Every key of [Scan] as the file spells it, and the boxes and the capture written back in
// place, with the file's own spelling of a key kept.
TEST(ScanSettings, EveryKeyIsReadAndWrittenBackInPlace) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("vantrid10.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[Scan]\r\nMarge=90\r\nSaut=12\r\nLimit=150\r\nChute=30\r\nAlpha=2\r\nDoigt=35\r\nshowIHM=0\r\n"
            "ScanHeight=400\r\nAuto=0\r\nPied=1\r\nBlanc=0\r\nMiroir=1\r\nTwainOK=0\r\nSourceIndex=2\r\n"
            "Resolution=-5\r\nMode= Gray \r\n[Other]\r\nx=1\r\n");
    }
    TScanSettings s = TScanSettings::Read(ini);
    EXPECT_TRUE(s.FromFile);
    EXPECT_EQ(std::vector<int>({s.Marge, s.Saut, s.Limit, s.Chute, s.Alpha, s.Doigt, s.ScanHeight,
                                s.SourceIndex, s.Resolution}),
              std::vector<int>({90, 12, 150, 30, 2, 35, 400, 2, 0}));
    EXPECT_EQ(std::vector<bool>({s.showIHM, s.Auto, s.Pied, s.Blanc, s.Miroir, s.TwainOK}),
              std::vector<bool>({false, false, true, false, true, false}));
    EXPECT_EQ(s.Mode, "Gray");
    s.Auto = true;
    s.Resolution = 300;
    s.Mode = "Color";
    s.WriteBoxes(ini);
    s.WriteCapture(ini);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(
        text,
        QByteArray(
            "[Scan]\r\nMarge=90\r\nSaut=12\r\nLimit=150\r\nChute=30\r\nAlpha=2\r\nDoigt=35\r\nshowIHM=0\r\n"
            "ScanHeight=400\r\nAuto=1\r\nPied=1\r\nBlanc=0\r\nMiroir=1\r\nTwainOK=0\r\nSourceIndex=2\r\n"
            "Resolution=300\r\nMode=Color\r\n[Other]\r\nx=1\r\n"));
}

TEST(ScanAlign, ZoomFromThePlateHeight) {
    EXPECT_EQ(ZoomScan(420, 406), 103);
    EXPECT_EQ(ZoomScan(420, 0), 100);
    EXPECT_EQ(ZoomScan(420, 384), 109);
}

TEST(ScanAlign, TwoLevelScanAndFootprint) {
    QImage scan = Filled(4, 1, Qt::black);
    scan.setPixelColor(1, 0, QColor(220, 170, 140)); // skin: coloured
    scan.setPixelColor(2, 0, QColor(200, 200, 200)); // neutral
    ImgContact2(scan, 100);
    EXPECT_EQ(scan.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(scan.pixelColor(1, 0), QColor(128, 128, 128));
    EXPECT_EQ(scan.pixelColor(2, 0), QColor(Qt::white));

    QImage podo = Filled(3, 1, Qt::white);
    podo.setPixelColor(1, 0, QColor(250, 250, 250)); // near white: 765 - 750 = 15
    podo.setPixelColor(2, 0, QColor(0, 0, 255));
    ImgContact(podo, 100);
    EXPECT_EQ(podo.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(podo.pixelColor(1, 0), QColor(250, 250, 250));
    EXPECT_EQ(podo.pixelColor(2, 0), QColor(128, 128, 128));
}

TEST(ScanAlign, TheBoxOfAFootIsCentredInItsHalf) {
    TScanWork w;
    // A grey block in the left half of a 400 x 400 white picture: columns 20..79, rows 50..249.
    QImage p = Filled(400, 400, Qt::white);
    QPainter(&p).fillRect(20, 50, 60, 200, QColor(128, 128, 128));
    int dy = 0, dx = 0;
    const QImage e = w.ImgBord(p, 1, false, dy, dx);
    EXPECT_EQ(e.size(), QSize(200, 400));
    EXPECT_EQ(w.YscanMin[0], 50);
    EXPECT_EQ(w.YscanMax[0], 250);
    // Box 20..80 across: (20 + 200 - 80) div 2 - 20 = 50; down 50..250: (50 + 400 - 250) div 2 - 50.
    EXPECT_EQ(dx, 50);
    EXPECT_EQ(dy, 50);
    EXPECT_EQ(e.pixelColor(20, 100), QColor(Qt::black));
    EXPECT_EQ(e.pixelColor(40, 100), QColor(Qt::white));
    // A half without any foot: an empty box.
    w.ImgBord(p, 2, false, dy, dx);
    EXPECT_EQ(w.YscanMin[1], 0);
    EXPECT_EQ(w.YscanMax[1], 0);
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 200);
}

TEST(ScanAlign, AShortFootprintIsLengthenedUpwardToTheScanFoot) {
    TScanWork w;
    w.zoomScan = 100;
    w.YscanMin[0] = 50;
    w.YscanMax[0] = 250; // the scan foot is 200 rows long
    QImage p = Filled(400, 400, Qt::white);
    QPainter(&p).fillRect(20, 150, 60, 100, QColor(128, 128, 128)); // 100 rows: toes missing
    int dy = 0, dx = 0;
    w.ImgBord(p, 1, true, dy, dx);
    // Top raised to 250 - 200 = 50: centred as the scan foot is.
    EXPECT_EQ(dy, (50 + 400 - 250) / 2 - 50);
}

TEST(ScanAlign, TheAxisLeavesTheToeRowsOut) {
    TScanWork w;
    w.Settings.Saut = 10;
    w.Settings.Doigt = 40;
    // 200 rows: the 80 top ones lean one way, the 120 lower ones stand straight.
    QImage p = Filled(400, 400, Qt::white);
    {
        QImage toes = Contour(400, 400, 0, 79, 60, 0.5, 30);
        QImage sole = Contour(400, 400, 80, 199, 100, 0, 30);
        QPainter painter(&p);
        painter.setCompositionMode(QPainter::CompositionMode_Darken);
        painter.drawImage(0, 0, toes);
        painter.drawImage(0, 0, sole);
    }
    int angle = -1;
    const TDroite d = w.ImgCentre(p, 1, angle);
    EXPECT_EQ(angle, 0); // the lower 120 rows are straight
    EXPECT_EQ(d.coefA, 0);
    EXPECT_EQ(p.pixelColor(100, 150), QColor(255, 0, 0)); // middles marked in red
    // With every row in the fit, the leaning toes tilt the axis.
    w.Settings.Doigt = 0;
    QImage again = Filled(400, 400, Qt::white);
    {
        QPainter painter(&again);
        painter.drawImage(0, 0, Contour(400, 400, 0, 199, 60, 0.2, 30));
    }
    w.ImgCentre(again, 1, angle);
    // x grows by 0.2 a row downward: y = -5 x + b, arctan(-1/5) = -11 degrees.
    EXPECT_EQ(angle, -11);
}

TEST(ScanAlign, AHalfWithoutContourHasAZeroAngle) {
    TScanWork w;
    QImage p = Filled(400, 400, Qt::white);
    int angle = 7;
    w.ImgCentre(p, 2, angle);
    EXPECT_EQ(angle, 0);
}

TEST(ScanAlign, TranslateMovesAndFillsTheUncoveredStrip) {
    QImage p = Filled(10, 10, Qt::white);
    p.setPixelColor(2, 3, Qt::red);
    ImgTranslate(p, Qt::black, -1, 5);
    EXPECT_EQ(p.pixelColor(7, 2), QColor(Qt::red));
    EXPECT_EQ(p.pixelColor(2, 5), QColor(Qt::black)); // uncovered at the left
    EXPECT_EQ(p.pixelColor(7, 9), QColor(Qt::black)); // uncovered at the bottom
}

TEST(ScanAlign, RotationKeepsTheSizeAndTurnsAboutTheCentre) {
    TScanWork w;
    QImage half = Filled(500, 1000, Qt::black);
    QPainter(&half).fillRect(240, 100, 20, 800, Qt::white); // a vertical bar
    w.InitRotation(half, 1);
    QImage turned = half;
    w.ImgRotate(turned, 1, 100, 90);
    EXPECT_EQ(turned.size(), half.size());
    // A quarter turn lays the bar across the middle.
    EXPECT_GT(qGray(turned.pixel(250, 500)), 200);
    EXPECT_LT(qGray(turned.pixel(250, 150)), 50);
    // No turn gives the start picture back (within the scaling).
    QImage same = half;
    w.ImgRotate(same, 1, 100, 0);
    EXPECT_GT(qGray(same.pixel(250, 150)), 200);
}

TEST(ScanAlign, AutomaticTurnIsLimitedToFifteenDegrees) {
    // A scan foot 20 degrees off a straight footprint: both halves turned by 15 degrees only.
    TScanWork w;
    w.Settings = TScanSettings{};
    w.zoomScan = 100;
    QImage podo(hHR, hHR, QImage::Format_RGB888);
    podo.fill(Qt::white);
    QImage podoLow(hLR, hLR, QImage::Format_RGB888);
    podoLow.fill(Qt::white);
    {
        QPainter a(&podo), b(&podoLow);
        a.fillRect(200, 200, 100, 600, Qt::blue);
        a.fillRect(700, 200, 100, 600, Qt::blue);
        b.fillRect(80, 80, 40, 240, Qt::blue);
        b.fillRect(280, 80, 40, 240, Qt::blue);
    }
    w.SetFootprint(podo, podoLow);
    QImage scan(1000, 1000, QImage::Format_RGB888);
    scan.fill(Qt::black);
    {
        QPainter p(&scan);
        for (int cx : {250, 750}) {
            p.save();
            p.translate(cx, 500);
            p.rotate(20);
            p.fillRect(-50, -300, 100, 600, QColor(220, 160, 120));
            p.restore();
        }
    }
    w.ImgScan = scan;
    w.PositionAutoScan();
    EXPECT_TRUE(w.OffsetsComputed);
    EXPECT_EQ(w.anglePodoG, 0);
    EXPECT_NEAR(std::abs(w.angleScanG), 20, 2);
    EXPECT_NEAR(std::abs(w.angleScanD), 20, 2);
    EXPECT_EQ(w.ImgScanG.size(), QSize(500, 1000));
    EXPECT_EQ(w.ImgScanD.size(), QSize(500, 1000));
    // The halves were turned back by 15 degrees: the foot leans by about 5 degrees now.
    TScanWork check;
    QImage low = w.ImgScanG.scaled(200, 400);
    QImage sq(400, 400, QImage::Format_RGB888);
    sq.fill(Qt::black);
    QPainter(&sq).drawImage(0, 0, low);
    ImgContact2(sq, 100);
    int dy = 0, dx = 0;
    QImage e = check.ImgBord(sq, 1, false, dy, dx);
    QImage frame(400, 400, QImage::Format_RGB888);
    frame.fill(Qt::white);
    QPainter(&frame).drawImage(0, 0, e);
    int angle = 0;
    check.Settings.Doigt = 0;
    check.ImgCentre(frame, 1, angle);
    EXPECT_NEAR(std::abs(angle), 5, 3);
}

TEST(ScanAlign, BlendFollowsTheScansBlue) {
    TScanWork w;
    w.Settings.Alpha = 1;
    w.Settings.Limit = 200;
    w.Settings.Blanc = false;
    QImage podo = Filled(3, 1, QColor(10, 200, 30));
    QImage scan = Filled(3, 1, QColor(100, 100, 255)); // blue 255: the footprint unchanged
    scan.setPixelColor(1, 0, QColor(200, 100, 0));     // blue 0, not dark: the scan itself
    scan.setPixelColor(2, 0, QColor(50, 50, 50));      // below Limit: black
    const QImage before = scan.copy();
    const QImage c = w.ImgSuperpose(scan, podo);
    EXPECT_EQ(c.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(c.pixelColor(1, 0), QColor(200, 100, 0));
    EXPECT_EQ(c.pixelColor(2, 0), QColor(0, 0, 0));
    EXPECT_EQ(scan, before); // the caller's scan is left alone
    // "Fond blanc" makes the dark result white.
    w.Settings.Blanc = true;
    EXPECT_EQ(w.ImgSuperpose(scan, podo).pixelColor(2, 0), QColor(Qt::white));
    EXPECT_EQ(w.ImgFondBlanc(scan).pixelColor(2, 0), QColor(Qt::white));
    w.Settings.Blanc = false;
    EXPECT_EQ(w.ImgFondBlanc(scan).pixelColor(2, 0), QColor(50, 50, 50));
}

TEST(ScanAlign, ALargeBlendFactorIsClampedNotWrapped) {
    TScanWork w;
    w.Settings.Alpha = 2;
    w.Settings.Limit = 0;
    w.Settings.Blanc = false;
    const QImage podo = Filled(1, 1, QColor(10, 20, 30));
    // Blue 200 x 2 = 400: the weight stays 255 (the footprint), not 400 - 256 = 144.
    const QImage c = w.ImgSuperpose(Filled(1, 1, QColor(90, 90, 200)), podo);
    EXPECT_EQ(c.pixelColor(0, 0), QColor(10, 20, 30));
}

TEST(ScanAlign, AWideScanOverflowsTheSquareSideways) {
    TScanWork w;
    QImage wide = Filled(2000, 500, QColor(220, 160, 120));
    w.ImgResize(wide, true);
    EXPECT_EQ(wide.size(), QSize(hLR, hLR));
    EXPECT_EQ(w.ImgScanG.size(), QSize(500, 1000));
    // Width 2000 x 1000 / 500 = 4000: no black column is left at the edges.
    EXPECT_EQ(w.ImgScanG.pixelColor(0, 500), QColor(220, 160, 120));
    EXPECT_EQ(w.ImgScanD.pixelColor(499, 500), QColor(220, 160, 120));
    // A tall scan leaves black columns at both sides.
    QImage tall = Filled(500, 1000, QColor(220, 160, 120));
    w.ImgResize(tall, true);
    EXPECT_EQ(w.ImgScanG.pixelColor(0, 500), QColor(Qt::black));
}
