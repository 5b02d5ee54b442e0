// Storing a measurement: the plate codes, the preparation of each kind's recording, and
// the MESURE row written in one transaction, read back from a real database.
#include "acquisition/savemesure.h"
#include "app/db/dbwriter.h"
#include "mesure_fixture.h"
#include "results/openmeasurement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// ---- Plate codes ----

struct PlateCodeCase {
    TMesKind kind;
    // The inputs stand in the order in which StoredPlateCode takes them; `expected` is the code to
    // be stored in the row.
    int configured, major, nbCapX, crop, expected;
};

// The rows go in contrasting pairs. With major 16 a width of 32 turns into 810 for static, posture
// and dynamic, while a width of 64, the 40 x 20 static and running keep the configured code. With
// major 14 a posture gives 1482 for a crop of 128 and 1483 for 64, while dynamic and walkway keep
// 1407. A width of 32 with major 15 changes nothing, so the width alone does not decide.
TEST(StoredPlateCode, FollowsTheKindAndThePlate) {
    const PlateCodeCase cases[] = {
        {TMesKind::Static, 1548, 15, 48, 0, 1548},      {TMesKind::Static, 1407, 14, 192, 0, 1483},
        {TMesKind::Static, 1632, 16, 32, 0, 810},       {TMesKind::Static, 1664, 16, 64, 0, 1664},
        {TMesKind::Posture, 1407, 14, 128, 128, 1482},  {TMesKind::Posture, 1407, 14, 128, 64, 1483},
        {TMesKind::Posture, 1632, 16, 32, 0, 810},      {TMesKind::Dynamic, 1632, 16, 32, 0, 810},
        {TMesKind::Dynamic, 1407, 14, 128, 0, 1407},    {TMesKind::Dynamic, 1532, 15, 32, 0, 1532},
        {TMesKind::Static40x20, 1689, 16, 32, 0, 1689}, {TMesKind::Walkway, 1407, 14, 128, 0, 1407},
        {TMesKind::Running, 1632, 16, 32, 0, 1632},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredPlateCode(c.kind, c.configured, c.major, c.nbCapX, c.crop), c.expected)
            << "kind " << int(c.kind) << " major " << c.major;
}

// ---- Preparation ----

TEST(RescaleFeet, CommonOrEachFootMaximum) {
    // The two feet have different peaks, 180 and 120, so a common factor and a factor per foot
    // give different results for the right one.
    TAcqDynamique acq;
    acq.SampleLeft.Add(BlobFrame(16, 16, 5, 5, 180));
    acq.SampleRight.Add(BlobFrame(16, 16, 5, 5, 120));
    RescaleFeet(acq, false);
    EXPECT_EQ(acq.SampleLeft.GetMax(), 255);
    EXPECT_EQ(acq.SampleRight.GetMax(), 170); // 120 x 255 / 180
    TAcqDynamique each;
    each.SampleLeft.Add(BlobFrame(16, 16, 5, 5, 180));
    each.SampleRight.Add(BlobFrame(16, 16, 5, 5, 120));
    // With a factor per foot both peaks reach 255, and the ratio between the feet, 120 to 180, is
    // lost. The common factor above keeps it.
    RescaleFeet(each, true);
    EXPECT_EQ(each.SampleLeft.GetMax(), 255);
    EXPECT_EQ(each.SampleRight.GetMax(), 255);
}

// The direction comes from where the load starts and where it ends. Eight frames from 4 in steps
// of 3 end at 25, and from 28 in steps of -3 at 7.
TEST(TurnsLeft, ByTheWalkingDirection) {
    EXPECT_TRUE(TurnsLeft(Step(8, 4, 3, 200)));    // towards increasing X
    EXPECT_FALSE(TurnsLeft(Step(8, 28, -3, 200))); // towards decreasing X
    TSampleList empty;
    for (int i = 0; i < 4; ++i)
        empty.Add(BlobFrame(16, 16, 0, 0, 0));
    EXPECT_FALSE(TurnsLeft(empty)); // two zero points: turned to the right
    // Empty last frames are skipped back to the last loaded one.
    TSampleList tail = Step(6, 4, 3, 200);
    // The start is at 4. If the empty frame counted as the end, its zero point would lie below the
    // start and the foot would seem to walk the other way.
    tail.Add(BlobFrame(32, 32, 0, 0, 0));
    EXPECT_TRUE(TurnsLeft(tail));
}

TEST(OrientFeet, TurnsEachFootItsOwnWay) {
    TAcqDynamique acq;
    acq.SampleLeft = Step(6, 4, 4, 200, 32, 16);    // walks right: a quarter to the left
    acq.SampleRight = Step(6, 28, -4, 200, 32, 16); // walks left: a quarter to the right
    // OrientFeet changes the frames in place, so copies of the first frames are taken beforehand
    // to be turned by hand.
    TSample left0 = acq.SampleLeft[0], right0 = acq.SampleRight[0];
    // The last argument is false here, so the frames can be compared with a bare quarter turn; the
    // saves further down pass true and also centre the feet.
    OrientFeet(acq, true, false);
    left0.Rotate(false);
    right0.Rotate(true);
    EXPECT_EQ(acq.SampleLeft[0].Buffer, left0.Buffer);
    EXPECT_EQ(acq.SampleRight[0].Buffer, right0.Buffer);
    // The frames are 32 x 16 and not square, so a width of 16 proves a quarter turn: a half turn
    // would have kept 32.
    EXPECT_EQ(acq.SampleLeft[0].NbrCptX, 16);
}

// Two halves of 40 x 20, each turned by a quarter in opposite directions, become columns of 20 x
// 40 that stand side by side in a 40 x 40 image.
TEST(AssembleHalves, PlacesEachHalfTurnedItsWay) {
    TSample a, b;
    a.SetBuffer(40, 20, 8.5f, 8.5f);
    b.SetBuffer(40, 20, 8.5f, 8.5f);
    for (int k = 0; k < 800; ++k) {
        // The values start at 1, so a cell left unfilled would show as zero. They repeat after 251
        // and 253 cells, which is no multiple of the row width of 40, so a shifted row or swapped
        // halves do not match by chance.
        a.Buffer[std::size_t(k)] = std::uint8_t(k % 251 + 1);
        b.Buffer[std::size_t(k)] = std::uint8_t((k * 7) % 253 + 1);
    }
    const auto img = AssembleHalves(a, b);
    ASSERT_EQ(img->NbrCptX, 40);
    ASSERT_EQ(img->NbrCptY, 40);
    EXPECT_FLOAT_EQ(img->DimCptX, 8.5f);
    // Worked cells: row i = 0, column j = 0 of the first half lands at (0, 39); of the
    // second at (39, 0); row 19, column 39 at (19, 0) and (20, 39).
    EXPECT_EQ(img->GetVal(0, 39), a.Buffer[0]);
    EXPECT_EQ(img->GetVal(39, 0), b.Buffer[0]);
    EXPECT_EQ(img->GetVal(19, 0), a.Buffer[19 * 40 + 39]);
    EXPECT_EQ(img->GetVal(20, 39), b.Buffer[19 * 40 + 39]);
    // Cell (row i, column j) of the first half goes to x = i, y = 39 - j, and that of the second
    // to x = 39 - i, y = j. With i from 0 to 19 the first fills columns 0 to 19 and the second
    // columns 39 down to 20, so the loop checks all 1,600 cells.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 40; ++j) {
            ASSERT_EQ(img->Buffer[std::size_t((39 - j) * 40 + i)], a.Buffer[std::size_t(i * 40 + j)]);
            ASSERT_EQ(img->Buffer[std::size_t(j * 40 + 39 - i)], b.Buffer[std::size_t(i * 40 + j)]);
        }
    TSample odd;
    odd.SetBuffer(40, 19, 8.5f, 8.5f);
    // Unequal halves are refused, and so are two equal ones of 40 x 19: turned, they would cover
    // 38 columns out of 40.
    EXPECT_THROW(AssembleHalves(a, odd), std::invalid_argument);
    EXPECT_THROW(AssembleHalves(odd, odd), std::invalid_argument);
}

// The result is the width kept by the crop, or 0 when nothing is cropped. The crop column of the
// plate code table above uses the same values, 128, 64 and 0.
TEST(PreparePosture, WalkwayCropWidthAndRescaling) {
    // The load stays around columns 20 to 22 of 192, so the narrower crop of 64 is enough for it.
    TSampleList narrow;
    for (int i = 0; i < 3; ++i)
        narrow.Add(BlobFrame(192, 64, 20 + i, 30, 100));
    EXPECT_EQ(PreparePosture(narrow, true, false), 64);
    EXPECT_EQ(narrow[0].NbrCptX, 64);
    EXPECT_EQ(narrow.GetMax(), 100); // the walkway is not rescaled
    TSampleList wide;
    for (int i = 0; i < 3; ++i) {
        auto f = BlobFrame(192, 64, 10, 30, 100);
        // One more loaded cell at row 30, column 120 stretches the load from about column 10 to
        // 120. That no longer fits in 64 columns, so the crop becomes 128.
        f->Buffer[30 * 192 + 120] = 90;
        wide.Add(std::move(f));
    }
    EXPECT_EQ(PreparePosture(wide, true, false), 128);
    TSampleList plate;
    plate.Add(BlobFrame(48, 48, 20, 20, 51));
    // A plate is not cropped but is rescaled: the peak of 51 is multiplied by 5 and reaches 255.
    EXPECT_EQ(PreparePosture(plate, false, false), 0);
    EXPECT_EQ(plate.GetMax(), 255);
}

TEST(TurnTrack, StartInTheRightHalfIsTurnedHalfATurn) {
    // Two frames of a track 64 wide that moves on by 3 columns; `left` sets where it starts.
    auto walk = [](int left) {
        TSampleList l;
        l.Add(BlobFrame(64, 16, left + 1, 8, 100)); // the blob's left column is `left`
        l.Add(BlobFrame(64, 16, left + 4, 8, 100));
        return l;
    };
    // 33 and 32 lie on both sides of the limit. Half of 64 is 32, and a start exactly there is not
    // turned.
    TSampleList at33 = walk(33), at32 = walk(32);
    const TSample before = at33[0];
    EXPECT_TRUE(TurnTrackIfNeeded(at33, false, false, 64));
    EXPECT_FALSE(TurnTrackIfNeeded(at32, false, false, 64));
    EXPECT_NE(at33[0].Buffer, before.Buffer);
    // A half turn mirrors both axes: the centre of the blob at (34, 8) moves to (63 - 34, 15 - 8)
    // = (29, 7).
    EXPECT_EQ(at33[0].GetVal(64 - 1 - 34, 16 - 1 - 8), 100);
    // With the second argument true the start no longer decides. This track starts at column 2 and
    // is turned because the third argument is true; the next one starts at 40, in the right half,
    // and is left as it is because that argument is false.
    TSampleList tapis = walk(2);
    EXPECT_TRUE(TurnTrackIfNeeded(tapis, true, true, 64));
    TSampleList tapisLeft = walk(40);
    EXPECT_FALSE(TurnTrackIfNeeded(tapisLeft, true, false, 64));
}

// ---- The stored row ----

class StoreMesureTest : public AcqDatabaseFixture {
protected:
    // The measurement of the current row, read back as the loader does.
    std::unique_ptr<TAcquisition> ReadBack() {
        // The loader reads the current row of the table this global points to, so the cursor must
        // already stand on the wanted row, through Locate or as StoreMesure left it. The pointer
        // is set again on each call.
        gTblAcquisition = data->tMes.get();
        return TgAcquisition::GetAcqFromDB();
    }
};

TEST_F(StoreMesureTest, EachKindReadsBackIdenticalWithItsColumns) {
    struct Case {
        TMesKind kind;
        const char* code;
    };
    for (const Case c :
         {Case{TMesKind::Static, "S"}, Case{TMesKind::Dynamic, "D"}, Case{TMesKind::Posture, "P"},
          Case{TMesKind::Walkway, "T"}, Case{TMesKind::Running, "R"}}) {
        SCOPED_TRACE(c.code);
        // A running measurement is recorded as a walkway one, type "T"; the kind given to
        // StoreMesure is what makes the stored type "R".
        OpenMeasurement().InitFromType(c.kind == TMesKind::Running ? "T" : c.code);
        // The accessors give null for a kind that is not open, so these tests fill just the
        // measurement that InitFromType has made.
        if (OpenMeasurement().Static()) OpenMeasurement().Static()->sample = BlobFrame(48, 48, 20, 20, 200);
        if (OpenMeasurement().Dynamic()) {
            OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
            // The right foot has six frames and the left five, so feet swapped in the payload
            // would be noticed.
            OpenMeasurement().Dynamic()->SampleRight = Step(6, 28, -3, 120);
        }
        if (OpenMeasurement().Posture())
            OpenMeasurement().Posture()->SampleList = Step(10, 10, 1, 90, 48, 48);
        if (OpenMeasurement().Walkway())
            OpenMeasurement().Walkway()->SampleList = Step(12, 4, 4, 150, 64, 32);
        // The payload is taken before the save, so the comparison at the end also fails if storing
        // altered the measurement.
        const QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
        TMesureValues v;
        v.idPla = 1548;
        v.nbImage = 12;
        v.duree = 3000;
        v.frequence = 100;
        v.note = QStringLiteral("note l'été");
        v.vitesse = 8500;
        const QVariant key = StoreMesure(*data, OpenMeasurement(), c.kind, v);
        ASSERT_TRUE(key.isValid());
        // Reopening makes the checks read what the database holds and not what the saving session
        // had in memory; the row then has to be found again by its key.
        Reopen();
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        TDataTable& m = *data->tMes;
        EXPECT_EQ(m.AsString("TYPE"), c.code);
        EXPECT_EQ(m.AsInteger("ID_PLA"), 1548);
        EXPECT_EQ(m.AsInteger("NBIMAGE"), 12);
        EXPECT_EQ(m.AsInteger("DUREE"), 3000);
        EXPECT_EQ(m.AsInteger("FREQUENCE"), 100);
        EXPECT_EQ(m.AsString("NOTE"), v.note);
        EXPECT_EQ(m.FieldByName("FK_EXA"), data->tExa->KeyValue());
        // The speed of 8500 is given for each kind, but the column must stay null except for
        // running.
        EXPECT_EQ(m.IsNull("VITESSE"), c.kind != TMesKind::Running);
        if (c.kind == TMesKind::Running) {
            EXPECT_EQ(m.AsInteger("VITESSE"), 8500);
        }
        // No media were given, so no video name may appear in the row.
        EXPECT_TRUE(m.IsNull("VIDEO_LEFT"));
        EXPECT_TRUE(m.FieldByName("HEURE").toTime().isValid());
        EXPECT_EQ(TgAcquisition::Payload(*ReadBack()), payload);
        OpenMeasurement().Clear();
    }
}

// What the page readies during a capture (the write thread, its statements compiled, the room
// and compressors of a payload of several parts) writes nothing and draws no key: the next
// save takes the key after the last one and stores what it would have stored without it.
TEST_F(StoreMesureTest, ReadyingASaveWritesNothingAndDrawsNoKey) {
    TMesureValues v;
    v.idPla = 1548;
    v.frequence = 100;
    // One saving routine serves both saves, so they differ in the number of frames alone. At 100
    // Hz a frame lasts 10 ms, hence the duration.
    const auto store = [&](int frames) {
        OpenMeasurement().InitFromType("P");
        OpenMeasurement().Posture()->SampleList = Step(frames, 4, 0, 200, 48, 48);
        v.nbImage = frames;
        v.duree = frames * 10;
        return StoreMesure(*data, OpenMeasurement(), TMesKind::Posture, v);
    };
    // This save gives the reference key; the one after the readying must get the very next number.
    const QVariant first = store(10);
    ASSERT_TRUE(first.isValid());
    data->tMes->Refresh();
    const int rows = data->tMes->RecordCount();
    constexpr int kFrames = 1200; // about 2.7 MB of payload: three parts
    WarmStoring(*data, PayloadRoom(kFrames, 48, 48));
    // The empty job waits its turn behind the readying. Without it the row count could be taken
    // before the readying had run and would prove nothing.
    DbWriter(*data).Run([](TDbSession&) {}); // once the readying has run
    data->tMes->Refresh();
    EXPECT_EQ(data->tMes->RecordCount(), rows);
    // The expected payload is built on a separate object, since `store` makes the open measurement
    // anew.
    const QByteArray payload = [&] {
        TAcqPosturo p;
        p.SampleList = Step(kFrames, 4, 0, 200, 48, 48);
        return TgAcquisition::Payload(p);
    }();
    const QVariant second = store(kFrames);
    ASSERT_TRUE(second.isValid());
    // A key drawn during the readying would leave a gap here.
    EXPECT_EQ(second.toLongLong(), first.toLongLong() + 1);
    ASSERT_TRUE(data->tMes->Locate("PK_MES", second));
    EXPECT_EQ(TgAcquisition::Payload(*ReadBack()), payload);
    // The stored bytes are compared as well as the payload: compressing in parts must give exactly
    // what Compress gives in one go, which reading the payload back alone would not show.
    EXPECT_EQ(data->tMes->AsBytes("DATA"), TgAcquisition::Compress(payload));
    OpenMeasurement().Clear();
}

// What a save leaves open is what the analysis shows without reading the row back: it must be
// the measurement a load of the stored row gives, derived images and sums included.
TEST_F(StoreMesureTest, TheMeasurementLeftOpenIsTheOneALoadOfTheRowGives) {
    for (const char* code : {"S", "D", "P", "T", "R"}) {
        SCOPED_TRACE(code);
        // "R" needs its own treatment because its recording is opened as "T"; StoreMesure must
        // then leave the open measurement with the code "R".
        const bool running = QString(code) == "R";
        OpenMeasurement().InitFromType(running ? "T" : code);
        if (OpenMeasurement().Static()) OpenMeasurement().Static()->sample = BlobFrame(48, 48, 20, 20, 200);
        if (OpenMeasurement().Dynamic()) {
            OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
            OpenMeasurement().Dynamic()->SampleRight = Step(6, 28, -3, 120);
        }
        if (OpenMeasurement().Posture())
            OpenMeasurement().Posture()->SampleList = Step(10, 10, 1, 90, 48, 48);
        if (OpenMeasurement().Walkway())
            OpenMeasurement().Walkway()->SampleList = Step(12, 4, 4, 150, 64, 32);
        TMesureValues v;
        v.idPla = 1548;
        v.nbImage = 12;
        v.duree = 3000;
        v.frequence = 100;
        const TMesKind kind = QString(code) == "S"   ? TMesKind::Static
                              : QString(code) == "D" ? TMesKind::Dynamic
                              : QString(code) == "P" ? TMesKind::Posture
                              : running              ? TMesKind::Running
                                                     : TMesKind::Walkway;
        bool opened = false;
        // `opened` reports that the stored measurement has been left open. It starts false and is
        // asserted, since the comparisons below make sense for that case.
        const QVariant key = StoreMesure(*data, OpenMeasurement(), kind, v, {}, nullptr, &opened);
        ASSERT_TRUE(key.isValid());
        ASSERT_TRUE(opened);
        const TAcquisition& open = *OpenMeasurement().Get();
        // No Locate is needed: the save leaves the cursor on the new row.
        const auto loaded = ReadBack();
        EXPECT_EQ(OpenMeasurement().Code(), code);
        EXPECT_EQ(TgAcquisition::Payload(open), TgAcquisition::Payload(*loaded));
        EXPECT_EQ(open.Freq, loaded->Freq);
        EXPECT_EQ(open.Duree, loaded->Duree);
        EXPECT_EQ(open.ID_Plate, loaded->ID_Plate);
        // Two absent images count as equal, one absent image does not. The width is compared too,
        // because the same bytes could belong to an image of another shape.
        const auto sameImage = [](const TSample* a, const TSample* b) {
            return (!a && !b) || (a && b && a->Buffer == b->Buffer && a->NbrCptX == b->NbrCptX);
        };
        if (auto* d = OpenMeasurement().Dynamic()) {
            const auto& l = static_cast<const TAcqDynamique&>(*loaded);
            EXPECT_TRUE(sameImage(d->SampleMaxLeft.get(), l.SampleMaxLeft.get()));
            EXPECT_TRUE(sameImage(d->SampleMaxRight.get(), l.SampleMaxRight.get()));
            EXPECT_EQ(d->SommeMax, l.SommeMax);
            EXPECT_EQ(d->SampleLeft.Freq, l.SampleLeft.Freq);
        }
        // The pointer cast gives null for kinds without a single recording, which skips the block.
        // The reference cast on the loaded side throws if that one is of another type, so a
        // mismatch cannot pass unnoticed.
        if (auto* r = dynamic_cast<const TAcqRecording*>(&open)) {
            const auto& l = dynamic_cast<const TAcqRecording&>(*loaded);
            EXPECT_TRUE(sameImage(r->SampleMax.get(), l.SampleMax.get()));
            EXPECT_EQ(r->SommeMax, l.SommeMax);
            EXPECT_EQ(r->SampleList.Freq, l.SampleList.Freq);
            EXPECT_EQ(r->SampleList.ID_Plate, l.SampleList.ID_Plate);
        }
        if (auto* p = OpenMeasurement().Posture()) {
            const auto& l = static_cast<const TAcqPosturo&>(*loaded);
            // These results are derived from the recording, so equal payloads alone would not
            // prove that the open posture has them.
            EXPECT_EQ(p->Res.ResultOk, l.Res.ResultOk);
            EXPECT_EQ(p->Res.Length, l.Res.Length);
            EXPECT_EQ(p->Res.Surface, l.Res.Surface);
            EXPECT_EQ(p->ResLeft.Length, l.ResLeft.Length);
        }
        OpenMeasurement().Clear();
    }
}

// The callback runs after the row has first been written and inside the same save: its changes are
// stored with the row, and an exception from it undoes the row.
TEST_F(StoreMesureTest, AfterWriteChangesAreStoredAndAFailureStoresNothing) {
    OpenMeasurement().InitFromType("D");
    OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
    OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
    StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, {}, [] {
        OrientFeet(*OpenMeasurement().Dynamic(), true, true);
        OpenMeasurement().SaveToDB();
    });
    // The open measurement has been turned by the callback, so the row must hold the second
    // payload and not the one written first.
    const QByteArray turned = TgAcquisition::Payload(*OpenMeasurement().Get());
    EXPECT_EQ(TgAcquisition::Payload(*ReadBack()), turned);
    // The second write replaces the data of the same row and adds none.
    EXPECT_EQ(Count("MESURE"), 1);

    // A failure after the first write: no row, the cursor back on what is stored.
    QTemporaryDir movies;
    const QString src = movies.filePath("_left.avi");
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF....AVI ");
    }
    TMesureValues v;
    v.media = {{src, tfLeft, 15000000}};
    v.moviesFolder = movies.path();
    // The measurement of the first save is still open and serves again. The exception must come
    // out of StoreMesure unchanged in type.
    EXPECT_THROW(StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v,
                             [] { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_EQ(Count("MESURE"), 1);
    // Count asks the database and RecordCount the open table: both must have lost the row. The
    // browse state shows that no edit is left pending.
    EXPECT_EQ(data->tMes->RecordCount(), 1);
    EXPECT_EQ(data->tMes->State(), TDataTable::dsBrowse);
    EXPECT_TRUE(QFile::exists(src)); // the temporary recording is kept
    // The source is named "_left.avi", so the filter sees just files placed under their final
    // name, and none may remain.
    EXPECT_EQ(QDir(movies.path()).entryList({"media*"}, QDir::Files).size(), 0);
}

TEST_F(StoreMesureTest, PreparationAndPayloadAreMadeWhileTheGuiThreadServesItsEvents) {
    OpenMeasurement().InitFromType("D");
    OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
    OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
    // What the stored row must hold: the feet as turned and centred by the preparation.
    TAcqDynamique turned;
    // The expected feet are built by the same steps and turned here, apart from the save.
    turned.SampleLeft = Step(5, 4, 3, 180);
    turned.SampleRight = Step(5, 28, -3, 120);
    OrientFeet(turned, true, true);

    // An event of the GUI thread due during the save: another save started from it is refused.
    std::atomic<bool> served{false};
    bool storingSeen = false, nestedRefused = false;
    // A zero timer fires when the GUI thread next handles its events. Nothing does so before
    // StoreMesure is called, so the event can be served in time only if the save itself keeps the
    // events running.
    QTimer::singleShot(0, qApp, [&] {
        storingSeen = StoringMesure();
        try {
            // The first save is still using the open measurement, so a second one must throw and
            // not wait or start.
            StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, {});
        } catch (const std::runtime_error&) {
            nestedRefused = true;
        }
        // The flag is set last, so the preparation goes on once the nested save has been tried. It
        // is atomic because another thread polls it.
        served = true;
    });
    // Both start at the value that fails the test, so a preparation that is not run at all is
    // noticed.
    bool preparedOnGuiThread = true, sawEventServed = false;
    TMesureValues v;
    v.nbImage = 5;
    v.prepare = [&] {
        preparedOnGuiThread = QThread::currentThread() == qApp->thread();
        // The preparation ends once the GUI thread has served the event (bounded).
        QElapsedTimer t;
        t.start();
        // If the GUI thread were blocked, this loop would end after ten seconds and
        // `sawEventServed` would stay false: the test fails instead of hanging.
        while (!served && t.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawEventServed = served;
        OrientFeet(*OpenMeasurement().Dynamic(), true, true);
    };
    const QVariant key = StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v);
    EXPECT_FALSE(preparedOnGuiThread);
    EXPECT_TRUE(sawEventServed) << "the GUI thread waited on the save";
    EXPECT_TRUE(storingSeen);
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(StoringMesure());
    EXPECT_EQ(Count("MESURE"), 1);
    // The cursor stands on the new row after the save, which the checks below rely on.
    EXPECT_EQ(data->tMes->KeyValue(), key);
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 5);
    EXPECT_EQ(TgAcquisition::Payload(*ReadBack()), TgAcquisition::Payload(turned));

    // A preparation that fails stores nothing and says why.
    v.prepare = [] { throw std::runtime_error("no memory"); };
    // The exception is thrown on the worker thread and must reach the caller on this one.
    EXPECT_THROW(StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v), std::runtime_error);
    EXPECT_EQ(Count("MESURE"), 1);
    // The mark has to be lifted after a failure too, or the following saves would be refused like
    // the nested one.
    EXPECT_FALSE(StoringMesure());
    EXPECT_EQ(data->tMes->State(), TDataTable::dsBrowse);
}

TEST_F(StoreMesureTest, MediaColumnsOnlyForFilesInPlace) {
    QTemporaryDir movies, program;
    // Both paths are named, but a file is created just for the left one.
    const QString left = program.filePath("_left.avi"), right = program.filePath("_right.avi");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left video");
    }
    OpenMeasurement().InitFromType("D");
    OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
    OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
    TMesureValues v;
    v.moviesFolder = movies.path();
    v.media = {{left, tfLeft, 15000000}, {right, tfRight, 7}}; // the right one was never recorded
    const QVariant key = StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v);
    // The name holds the key of the row, media12l.avi for key 12, so it is known once the key has
    // been drawn.
    const QString name = QStringLiteral("media%1l.avi").arg(key.toInt());
    EXPECT_EQ(data->tMes->AsString("VIDEO_LEFT"), name);
    EXPECT_EQ(data->tMes->AsInteger("FLAG1"), 15000000);
    // Without a file neither the name nor the number given with it, 7, may be stored.
    EXPECT_TRUE(data->tMes->IsNull("VIDEO_RIGHT"));
    EXPECT_TRUE(data->tMes->IsNull("FLAG2"));
    QFile placed(QDir(movies.path()).filePath(name));
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    // The recording is moved: its content is under the new name and the source is gone. After a
    // failed save the source is kept instead.
    EXPECT_EQ(placed.readAll(), "left video");
    EXPECT_FALSE(QFile::exists(left));
}

TEST_F(StoreMesureTest, RefusedWithoutExaminationOrMeasurement) {
    TMesureValues v;
    EXPECT_THROW(StoreMesure(*data, OpenMeasurement(), TMesKind::Static, v),
                 std::runtime_error); // no measurement
    // A measurement is open this time, but a posture does not fit the static kind asked for.
    OpenMeasurement().InitFromType("P");
    EXPECT_THROW(StoreMesure(*data, OpenMeasurement(), TMesKind::Static, v),
                 std::runtime_error); // wrong kind
    // Both refusals must come before anything is written.
    EXPECT_EQ(Count("MESURE"), 0);
}

} // namespace
