// Annotation shapes, the measuring shapes, the manager and the annotation stream.
#include "analysis/annotations.h"

#include "model/canvas.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Little-endian bytes of the stream, written independently of the shapes' writers.
struct Bytes {
    // Each writer appends here and returns the object, so an expected stream reads as one chain in
    // the order of its fields.
    QByteArray b;
    // The low byte comes first whatever the machine's own order: 4 gives 04 00.
    Bytes& u16(std::uint16_t v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
        return *this;
    }
    // Signed, so that streams with a negative count can be written: -1 gives FF FF FF FF.
    Bytes& i32(std::int32_t v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
        return *this;
    }
    // The bit pattern of the float is kept and only the byte order is fixed: 1.0 gives 00 00 80
    // 3F.
    Bytes& f32(float v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
        return *this;
    }
    // The length counts bytes, not characters, and no terminator follows: "é" becomes 02 00 C3 A9.
    Bytes& str(const QByteArray& utf8) {
        u16(std::uint16_t(utf8.size()));
        b.append(utf8);
        return *this;
    }
    Bytes& rect(float l, float t, float r, float bo) { return f32(l).f32(t).f32(r).f32(bo); }
    // Class name of the streams before version 3: a length byte and 20 bytes.
    Bytes& shortName(const QByteArray& name, char fill = '\0') {
        // Short names are padded to 20 bytes with fill: "TFormeRect" gives a length of 10, its ten
        // letters and ten fill bytes. Only the length byte tells where the name ends.
        b.append(char(name.size())).append(name.leftJustified(20, fill));
        return *this;
    }
};

// A 40 x 20 picture of a 20 x 10 sensor image: 2 pixels per sensor.
SampleDrawContext Context(const TSample& s, int zoom = 100, QPoint offset = {}) {
    return SampleDrawContext::Create(nullptr, QSize(40, 20), &s, zoom, offset);
}

// The sensors are left without any load, which the surface measure further down relies on to get
// 0.
TSample Image(int w = 20, int h = 10) {
    TSample s;
    s.SetBuffer(std::uint16_t(w), std::uint16_t(h), 10, 10);
    return s;
}

class Annotations : public ::testing::Test {
protected:
    // These settings belong to the whole program, so they are set before each test and no result
    // depends on which test ran earlier.
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
    }
    PaletteOwner palette;
};

TEST_F(Annotations, StreamOfAKnownSetOfShapesHasTheDocumentedBytes) {
    TObjMan man;
    auto rect = std::make_unique<TFormeRect>();
    rect->RectSample = {1, 2, 3.5f, 4};
    auto line = std::make_unique<TFormeLigne>();
    line->RectSample = {0.5f, 1, 2, 3};
    // The points are stored in addition to the rectangle, which is why the expected stream repeats
    // the same four numbers after a point count.
    line->Pf = {{0.5f, 1}, {2, 3}};
    line->Texte = QStringLiteral("é");
    auto zone = std::make_unique<TMesureZone>();
    zone->RectSample = {5, 6, 7, 8};
    zone->Texte = QStringLiteral("Z");
    man.ObjList.push_back(std::move(rect));
    man.ObjList.push_back(std::move(line));
    man.ObjList.push_back(std::move(zone));

    Bytes want;
    // The header is the version and the number of shapes. Each shape then gives its class name and
    // rectangle, followed by what its class adds: nothing for the rectangle, points and text for
    // the comment line, text alone for the zone.
    want.u16(4).i32(3);
    want.str("TFormeRect").rect(1, 2, 3.5f, 4);
    want.str("TFormeLigne").rect(0.5f, 1, 2, 3).i32(2).f32(0.5f).f32(1).f32(2).f32(3).str("\xC3\xA9");
    want.str("TMesureZone").rect(5, 6, 7, 8).str("Z");
    // Compared as hex text so that a difference can be read in the failure message, zero bytes
    // included.
    EXPECT_EQ(man.WriteToStream().toHex().toStdString(), want.b.toHex().toStdString());
    EXPECT_EQ(man.FileVersion, 4);
}

TEST_F(Annotations, WriteThenReadGivesTheSameShapesInOrder) {
    TObjMan man;
    auto poly = std::make_unique<TFormePolyligne>();
    poly->RectSample = {1, 1, 4, 4};
    poly->Pf = {{1, 1}, {2, 4}, {4, 1}};
    auto angle = std::make_unique<TFormeAngle>();
    angle->Pf = {{1, 1}, {2, 2}, {3, 1}};
    auto pression = std::make_unique<TMesurePression>();
    pression->Pf = {{3, 3}, {6, 3}};
    pression->Texte = QStringLiteral("120 g/cm²");
    auto longueur = std::make_unique<TMesureLongueur>();
    longueur->Pf = {{1, 2}, {3, 4}};
    longueur->Texte = QStringLiteral("25 mm");
    auto surface = std::make_unique<TMesureSurface>();
    surface->RectSample = {2, 2, 8, 6};
    surface->Texte = QStringLiteral("12 cm²");
    man.ObjList.push_back(std::move(poly));
    man.ObjList.push_back(std::move(angle));
    man.ObjList.push_back(std::move(pression));
    man.ObjList.push_back(std::move(longueur));
    man.ObjList.push_back(std::move(surface));
    // Kept for the end of the test, where the shapes read back must write the same bytes.
    const QByteArray stream = man.WriteToStream();

    TObjMan back;
    back.ReadFromStream(stream);
    ASSERT_EQ(back.ObjList.size(), 5u);
    EXPECT_EQ(back.FileVersion, 4);
    for (std::size_t i = 0; i < 5; ++i) {
        // ClassName gives a C string, so the characters are compared and not the pointers.
        EXPECT_STREQ(back.ObjList[i]->ClassName(), man.ObjList[i]->ClassName());
        EXPECT_EQ(back.ObjList[i]->RectSample, man.ObjList[i]->RectSample);
        EXPECT_EQ(back.ObjList[i]->Text(), man.ObjList[i]->Text());
        // Only shapes that are polylines, or derive from them, have their points compared here.
        if (auto* p = dynamic_cast<TFormePolyligne*>(man.ObjList[i].get())) {
            EXPECT_EQ(dynamic_cast<TFormePolyligne*>(back.ObjList[i].get())->Pf, p->Pf);
        }
    }
    // Read back, a measuring shape shows its stored text, whatever lies under it.
    EXPECT_FALSE(dynamic_cast<TMesurePression*>(back.ObjList[2].get())->FromUI);
    // Writing again also catches stored fields that the loop above does not look at.
    EXPECT_EQ(back.WriteToStream(), stream);
}

TEST_F(Annotations, OlderVersionsReadWhatTheyHold) {
    // Version 2: a comment line has its points but no text.
    Bytes v2;
    // The stream ends right after the two points, so a reader expecting a text here would run past
    // the end.
    v2.u16(2).i32(1).shortName("TFormeLigne").rect(1, 1, 2, 2).i32(2).f32(1).f32(1).f32(2).f32(2);
    TObjMan man;
    man.ReadFromStream(v2.b);
    ASSERT_EQ(man.ObjList.size(), 1u);
    auto* line = dynamic_cast<TFormeLigne*>(man.ObjList[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Pf.size(), 2u);
    EXPECT_TRUE(line->Texte.isEmpty());
    // The manager keeps the version it has read, while writing uses version 4.
    EXPECT_EQ(man.FileVersion, 2);

    // Version 1: the short class name of 21 bytes, and polylines without points.
    Bytes v1;
    v1.u16(1).i32(2);
    v1.shortName("TFormePolyligne").rect(1, 2, 3, 4);
    // Filled with 'x' instead of zeros, to show that the bytes after the tenth letter are ignored.
    v1.shortName("TFormeRect", 'x').rect(5, 6, 7, 8);
    // The same manager is used again: the shapes read replace the earlier ones, so there are 2 and
    // not 3.
    man.ReadFromStream(v1.b);
    ASSERT_EQ(man.ObjList.size(), 2u);
    EXPECT_TRUE(dynamic_cast<TFormePolyligne*>(man.ObjList[0].get())->Pf.empty());
    EXPECT_EQ(man.ObjList[0]->RectSample, (TRectF{1, 2, 3, 4}));
    EXPECT_STREQ(man.ObjList[1]->ClassName(), "TFormeRect");
    EXPECT_EQ(man.ObjList[1]->RectSample, (TRectF{5, 6, 7, 8}));

    // A count of 0 or below empties the manager.
    Bytes none;
    // A negative count is accepted as an empty list and does not throw, unlike a negative number
    // of points.
    none.u16(4).i32(-3);
    man.ReadFromStream(none.b);
    EXPECT_TRUE(man.ObjList.empty());
}

struct CorruptCase {
    // Named in the failure message, since all cases run through the same loop.
    const char* what;
    QByteArray stream;
};

TEST_F(Annotations, CraftedStreamsAreRefusedAndTheManagerKeepsItsShapes) {
    // A complete, valid shape. Behind a bad header it makes sure that the header alone causes the
    // refusal; behind a count of 3 it is one shape where three are announced.
    const QByteArray rect = Bytes().str("TFormeRect").rect(1, 1, 2, 2).b;
    const CorruptCase cases[] = {
        {"empty", QByteArray()},
        {"version 0", Bytes().u16(0).i32(1).b + rect},
        {"version 5", Bytes().u16(5).i32(1).b + rect},
        {"huge count", Bytes().u16(4).i32(0x7FFFFFFF).b + rect},
        {"count beyond the bytes", Bytes().u16(4).i32(3).b + rect},
        {"unknown class", Bytes().u16(4).i32(1).str("TFormeInconnue").rect(0, 0, 1, 1).b},
        {"class named by a path", Bytes().u16(4).i32(1).str("../TFormeRect").rect(0, 0, 1, 1).b},
        {"negative point count", Bytes().u16(4).i32(1).str("TFormePolyligne").rect(0, 0, 1, 1).i32(-1).b},
        {"point count beyond the bytes",
         Bytes().u16(4).i32(1).str("TFormePolyligne").rect(0, 0, 1, 1).i32(1000000).f32(1).f32(1).b},
        {"string beyond the bytes", Bytes().u16(4).i32(1).str("TMesureZone").rect(0, 0, 1, 1).u16(500).b},
        {"mark with a path", Bytes().u16(4).i32(1).str("TFormeMark").rect(0, 0, 1, 1).str("/etc/passwd").b},
        {"mark with a drive", Bytes().u16(4).i32(1).str("TFormeMark").rect(0, 0, 1, 1).str("C:evil.ico").b},
        {"short name too long", Bytes().u16(2).i32(1).b + QByteArray(1, char(40)) + QByteArray(20, 'T')},
        {"truncated rectangle", Bytes().u16(4).i32(1).str("TFormeRect").f32(1).f32(2).b},
    };
    // One manager serves all cases, so a refused stream that left even one shape behind would show
    // at once. The reader can keep this rule only by putting the new shapes in place after the
    // whole stream has been read.
    TObjMan man;
    auto keep = std::make_unique<TFormeRect>();
    keep->RectSample = {9, 9, 10, 10};
    man.ObjList.push_back(std::move(keep));
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(man.ReadFromStream(c.stream), AnnotationStreamError);
        ASSERT_EQ(man.ObjList.size(), 1u);
        EXPECT_EQ(man.ObjList[0]->RectSample, (TRectF{9, 9, 10, 10}));
    }
}

TEST_F(Annotations, MarkPicturesAreTakenByBaseNameFromThePictureFolder) {
    QTemporaryDir home;
    // Set before the picture folder is asked for, and with its final slash, because file names are
    // appended to it directly.
    ExePath = home.path() + QLatin1Char('/');
    QDir().mkpath(MarkPictureFolder());
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // Needs Qt's ICO image support; without it the test stops here.
    ASSERT_TRUE(icon.save(MarkPictureFolder() + QStringLiteral("fleche.ico"), "ICO"));

    // A stored full path of another machine keeps only its base name.
    const QByteArray stream = Bytes()
                                  .u16(4)
                                  .i32(1)
                                  .str("TFormeMark")
                                  .rect(1, 1, 2, 2)
                                  .str("C:\\Program Files\\x\\pepites\\picto\\fleche.ico")
                                  .b;
    TObjMan man;
    man.ReadFromStream(stream);
    auto* mark = dynamic_cast<TFormeMark*>(man.ObjList.at(0).get());
    ASSERT_NE(mark, nullptr);
    // Only the name is taken from the stored path, and the folder comes from the running program,
    // so the drive and directories in the stream have no effect.
    EXPECT_EQ(mark->IconName(), "fleche.ico");
    EXPECT_EQ(mark->IconPath(), MarkPictureFolder() + "fleche.ico");

    // Drawn from the picture folder at its top-left corner.
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&pic);
        Canvas C(p);
        // The pixel rectangle is set by hand, since reading the stream gives only the sensor
        // rectangle.
        mark->Rect = {4, 4, 4 + MARK_WIDTH, 4 + MARK_WIDTH};
        mark->Draw(C);
    }
    // (5, 5) lies just inside the corner at (4, 4) and shows the red icon; (2, 2) lies outside and
    // stays white.
    EXPECT_EQ(pic.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(pic.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(Annotations, StringsAreUtf8WithTheirByteCount) {
    QByteArray out;
    TAnnotationWriter w(out);
    SerialisationWriteString(w, QString());
    // The size is given explicitly, because the constructor would otherwise stop at the first zero
    // byte.
    EXPECT_EQ(out, QByteArray("\0\0", 2));
    // The writer keeps appending to the same array, so it is emptied between the two strings.
    out.clear();
    SerialisationWriteString(w, QStringLiteral("aé"));
    // The literal is split because 'a' is also a hex digit: written together, \x00a would be read
    // as a single escape. The length is 3 for two characters, as "é" takes two bytes.
    EXPECT_EQ(out, QByteArray("\x03\x00"
                              "a\xC3\xA9",
                              5));
    TAnnotationReader r(out);
    EXPECT_EQ(SerialisationReadString(r), QStringLiteral("aé"));
}

TEST_F(Annotations, PixelSensorMappingRoundTrips) {
    const TSample s = Image();
    for (const int zoom : {100, 150, 250}) {
        // The offset is used only on the zoomed pictures.
        const SampleDrawContext sdc = Context(s, zoom, zoom == 100 ? QPoint() : QPoint(6, 4));
        for (int px = 3; px < 40; px += 3) {
            SCOPED_TRACE(px);
            // Going to sensors and back must return the same pixel, or a shape would creep each
            // time its coordinates are converted.
            EXPECT_EQ(sdc.ScaleX(sdc.UnScaleX(px)), px);
            EXPECT_EQ(sdc.ScaleY(sdc.UnScaleY(px)), px);
        }
        // Zero is a case of its own in both directions. By the formula worked out below, pixel 0
        // would become -0.5 and sensor 0 would become pixel 1.
        EXPECT_EQ(sdc.UnScaleX(0), 0.0f);
        EXPECT_EQ(sdc.ScaleX(0.0f), 0);
    }
    // Worked value: sensor 3 at 2 pixels a sensor, no zoom: (3 x 2 + 1) = 7.
    const SampleDrawContext sdc = Context(s);
    EXPECT_EQ(SensorToPixelX(sdc, 3), 7);
    EXPECT_FLOAT_EQ(sdc.UnScaleX(7), 3.0f);

    // A shape keeps its sensor place at another picture size.
    TFormeRect r;
    // Left pixel 4 is sensor (4 - 1) / 2 = 1.5. On the picture twice as large, with 4 pixels a
    // sensor and a half sensor of 2, it comes back as 1.5 x 4 + 2 = 8.
    r.Rect = {4, 2, 10, 8};
    r.CalcCoordToSample(sdc);
    const SampleDrawContext big = SampleDrawContext::Create(nullptr, QSize(80, 40), &s);
    r.CalcCoordFromSample(big);
    EXPECT_EQ(r.Rect, (TRect{8, 4, 20, 16}));
}

TEST_F(Annotations, HitTestsFollowTheLines) {
    TFormePolyligne h;
    h.P = {{10, 20}, {60, 20}};
    // The hit test also uses the bounding rectangle, so it has to be computed once the points are
    // set.
    h.CalcRect();
    EXPECT_TRUE(h.CheckSelect(30, 22));
    EXPECT_TRUE(h.CheckSelect(30, 18));
    EXPECT_TRUE(h.CheckSelect(62, 20));
    // The rectangle of this flat line has no height and grows by 2, so it reaches from row 18 to
    // 22 and row 23 already misses.
    EXPECT_FALSE(h.CheckSelect(30, 23));
    EXPECT_FALSE(h.CheckSelect(63, 20));

    TFormePolyligne d;
    d.P = {{0, 0}, {50, 50}};
    d.CalcRect();
    EXPECT_TRUE(d.CheckSelect(20, 25));  // 5 below the line
    EXPECT_FALSE(d.CheckSelect(20, 26)); // 6 below
    // The point is exactly on the prolonged line, so only the rectangle can exclude it.
    EXPECT_FALSE(d.CheckSelect(53, 53)); // outside the rectangle grown by 2
}

TEST_F(Annotations, AngleAndCreationRules) {
    TFormeAngle a;
    // The middle point is the vertex; the other two are the ends of the arms.
    a.P = {{0, 10}, {10, 10}, {10, 0}}; // left and up from the vertex
    EXPECT_EQ(QString::asprintf("%0.1f", a.AngleDegrees()), "90.0");
    a.P = {{0, 10}, {10, 10}, {20, 10}};
    EXPECT_EQ(QString::asprintf("%0.1f", a.AngleDegrees()), "180.0");

    // A polyline ended by clicking twice on the last vertex keeps it once.
    TFormePolyligne p;
    int clicks = 0;
    // The last click is one pixel away from the third vertex, which still counts as the same
    // place: it ends the line and adds no point.
    const QPoint vertices[] = {{5, 5}, {30, 5}, {30, 30}, {30, 31}};
    bool done = false;
    for (const QPoint v : vertices) {
        p.HandleMouseDownCreate(v.x(), v.y(), ++clicks);
        done = p.HandleMouseUpCreate(v.x(), v.y(), clicks);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(p.P, (std::vector<QPoint>{{5, 5}, {30, 5}, {30, 30}}));

    // The comment ends on the second press.
    TFormeLigne l;
    // A comment line has two points, one for each press, so the first release must not end it.
    l.HandleMouseDownCreate(1, 1, 1);
    EXPECT_FALSE(l.HandleMouseUpCreate(1, 1, 1));
    l.HandleMouseDownCreate(9, 9, 2);
    EXPECT_TRUE(l.HandleMouseUpCreate(9, 9, 2));
    EXPECT_EQ(l.P.size(), 2u);
}

TEST_F(Annotations, ManagerSelectsTheLatestShapeAndForgetsDeletedOnes) {
    const TSample s = Image();
    const SampleDrawContext sdc = Context(s);
    // annot is left without a size; the manager gives it that of the background, as checked
    // further down.
    QImage back(40, 20, QImage::Format_RGB32), annot;
    back.fill(Qt::black);
    TObjMan man;
    man.SetImages(&annot, &back);
    int selections = 0;
    man.OnSelChanged = [&] { ++selections; };
    // Two rectangles are drawn by press, move and release, the second starting one pixel further
    // right. CreateObj takes the shape over, and the release needs the context to work out the
    // sensor coordinates.
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_unique<TFormeRect>();
        man.CreateObj(std::move(r));
        man.HandleMouseDown(5 + i, 2);
        man.HandleMouseMove(35, 18);
        man.HandleMouseUp(35, 18, sdc);
    }
    ASSERT_EQ(man.ObjList.size(), 2u);
    EXPECT_EQ(man.ObjList[0]->Rect, (TRect{5, 2, 35, 18}));
    // This point lies in both rectangles, so the one drawn last must win.
    man.HandleMouseDown(14, 10);
    man.HandleMouseUp(14, 10, sdc);
    EXPECT_EQ(man.ObjSelected, man.ObjList[1].get());
    // Only the click is reported; drawing the two shapes has not called the handler.
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(annot.size(), back.size());

    // Moving the selected shape moves its sensor rectangle too.
    man.HandleMouseDown(14, 10);
    // The drag goes 4 right and 1 down, which takes the second rectangle from {6, 2, 35, 18} to
    // {10, 3, 39, 19}.
    man.HandleMouseMove(18, 11);
    man.HandleMouseUp(18, 11, sdc);
    EXPECT_EQ(man.ObjList[1]->Rect, (TRect{10, 3, 39, 19}));
    EXPECT_FLOAT_EQ(man.ObjList[1]->RectSample.Left, sdc.UnScaleX(10));

    man.DeleteAll();
    EXPECT_TRUE(man.ObjList.empty());
    // The selection points at a shape owned by the list, so it has to be cleared with it or it
    // would dangle.
    EXPECT_EQ(man.ObjSelected, nullptr);
    man.HandleMouseDown(10, 10);
    man.HandleMouseUp(10, 10, sdc);
    EXPECT_EQ(man.ObjSelected, nullptr);
}

TEST_F(Annotations, PressureMeasureOutsideTheImageReadsNothing) {
    TSample s = Image();
    // With the same load everywhere, a reading of 0 can only mean that the point was taken as
    // outside.
    for (std::uint8_t& c : s.Buffer)
        c = 50;
    const SampleDrawContext sdc = Context(s);
    struct Case {
        QPoint p0;
        bool inside;
    };
    // A row past the bottom and a column past the right edge both fall outside (the cell
    // index of a column past the edge would land on the next row).
    const Case cases[] = {{{7, 7}, true}, {{45, 7}, false}, {{7, 25}, false}, {{-5, 7}, false}};
    for (const Case& c : cases) {
        TMesurePression m;
        m.SetSample(&s, sdc, 1000, 70);
        // The pressure is read at the first point. For (-5, 7) the second point is (5, 7), inside
        // the 40 x 20 picture, and the result is still 0.
        m.P = {c.p0, c.p0 + QPoint(10, 0)};
        const QString text = m.Measure();
        SCOPED_TRACE(text.toStdString());
        // Works both ways: an outside point must read 0 and an inside point must not.
        EXPECT_EQ(text.startsWith(QLatin1String("0 ")), !c.inside);
        EXPECT_TRUE(text.endsWith(Msg_UnitPressure));
    }
}

TEST_F(Annotations, LengthsAndSurfaces) {
    TMesureLongueur l;
    l.SetEtalon(1);
    // Sides of 3 and 4 pixels give a length of 5, at one millimetre per pixel.
    l.P = {{0, 0}, {3, 4}};
    QImage pic(20, 20, QImage::Format_RGB32);
    {
        QPainter p(&pic);
        Canvas C(p);
        // Drawing is what measures the line and fills in its text.
        l.Draw(C);
    }
    EXPECT_EQ(l.Texte, QStringLiteral("5 ") + Msg_UnitPathLen);
    // On a picture zoomed to 200 % the same pixels are half the length.
    const TSample s = Image();
    l.Pf = {{1, 1}, {5, 1}};
    l.CalcCoordFromSample(Context(s, 200));
    // The distance is 50 pixels, and at twice the size each pixel stands for half a millimetre, so
    // 25.
    EXPECT_FLOAT_EQ(l.PixToMm({0, 0}, {30, 40}), 25.0f);

    TSample empty = Image();
    TMesureSurface surf;
    surf.SetSample(&empty, Context(empty));
    // The rectangle covers several sensors, but none is loaded, so the surface is 0.
    surf.Rect = {2, 2, 12, 10};
    EXPECT_EQ(surf.Measure(), QStringLiteral("0 ") + Msg_UnitSurface);
}

} // namespace
