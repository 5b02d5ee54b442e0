// Measurements saved into and loaded from MESURE rows of a real database.
#include "dbtest_util.h"
#include "model/acquisition.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QTime>

namespace {

// Builds a repeatable image of X by Y bytes: equal arguments give equal bytes, so payloads and
// results can be compared exactly. Part of the pixels stay zero. With seed 1, pixel 0 gives 29,
// not above 50, and stays 0; pixel 2 gives 55 and gets the value 7.
std::unique_ptr<TSample> Frame(int X, int Y, int seed) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), 7.5f, 7.5f);
    for (int i = 0; i < X * Y; ++i)
        s->Buffer[i] = static_cast<std::uint8_t>((i * 13 + seed * 29) % 89 > 50 ? (i * 3 + seed) % 256 : 0);
    return s;
}

// Appends n frames without clearing the list first. The seed moves on by one per frame, so
// neighbouring frames differ and a swapped or repeated frame would show in the payload.
void Fill(TSampleList& list, int n, int seed) {
    for (int i = 0; i < n; ++i)
        list.Add(Frame(48, 40, seed + i));
}

// The results of a loaded measurement are those computed directly on its images, with the
// row's frame rate and plate type.
void ExpectResultsOf(TAcquisition& acq) {
    // The concrete class selects the checks. An ASSERT in here only leaves this helper, and the
    // calling test goes on.
    if (auto* s = dynamic_cast<TAcqStatique*>(&acq)) {
        ASSERT_TRUE(s->Res);
        const TResStat direct(*s->sample, false);
        EXPECT_EQ(s->Res->CdPLeft, direct.CdPLeft);
        EXPECT_EQ(s->Res->CdPRight, direct.CdPRight);
        EXPECT_EQ(s->Res->TypePied, direct.TypePied);
        // Compared by address: the results must refer to the image held by the loaded measurement,
        // not to a temporary used while reading.
        EXPECT_EQ(s->Res->RefSample, s->sample.get());
    } else if (auto* d = dynamic_cast<TAcqDynamique*>(&acq)) {
        ASSERT_TRUE(d->ResLeft && d->ResRight);
        // The maximum image is worked out again from the loaded frames instead of taking the one
        // in the measurement. The local pointer owns it, so it has to stay in scope as long as
        // `left` is used.
        const auto maxLeft = d->SampleLeft.ComputeMax();
        const TResDyn left(d->SampleLeft, tfLeft, maxLeft.get());
        EXPECT_EQ(d->ResLeft->CdPTotal, left.CdPTotal);
        EXPECT_EQ(d->ResLeft->Cpei, left.Cpei);
        EXPECT_EQ(d->ResLeft->RefSampleMax, d->SampleMaxLeft.get());
        EXPECT_EQ(d->ResRight->RefSample, &d->SampleRight);
    } else if (auto* p = dynamic_cast<TAcqPosturo*>(&acq)) {
        TResPost direct = TResPost::Create(p->SampleList);
        direct.TreatAll();
        EXPECT_EQ(p->Res.CdPTotal.vec(), direct.CdPTotal.vec());
        EXPECT_EQ(p->Res.Length, direct.Length);
        EXPECT_EQ(p->Res.Surface, direct.Surface);
        // Two paths of length zero would also be equal; this makes sure that there was something
        // to compare.
        EXPECT_GT(p->Res.Length, 0);
        EXPECT_EQ(p->ResLeft.CdPTotal.begin(), p->Res.CdPLeft.begin()); // shared, not copied
        EXPECT_EQ(p->ResRight.CdPTotal.begin(), p->Res.CdPRight.begin());
    } else if (auto* t = dynamic_cast<TAcqTrack*>(&acq)) {
        ASSERT_TRUE(t->Res);
        TResTrack direct(t->SampleList, *t->SampleMax);
        // Both steps come before nbFullFeet is read, so that the direct result has gone through
        // the full treatment.
        direct.Calculate();
        direct.FillRectFoot();
        EXPECT_EQ(t->Res->nbFullFeet, direct.nbFullFeet);
        EXPECT_EQ(t->Res->RefMax, t->SampleMax.get());
    } else if (auto* r = dynamic_cast<TAcqRunning*>(&acq)) {
        ASSERT_TRUE(r->Res);
        const TResRunning direct(r->SampleList);
        EXPECT_EQ(r->Res->CdPTotal, direct.CdPTotal);
        EXPECT_EQ(r->Res->MaxTotal, direct.MaxTotal);
    }
}

// Fixture with a patient, an examination and the global gTblAcquisition set to the MESURE table.
// OpenMeasurement() is shared by the whole program, so tests work on one current measurement at a
// time.
class MeasurementRows : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0); // metric units: posture paths in millimetres
        DatabaseFixture::SetUp();
        AddRow(*data->tPat, {{"NOM", "O'HARA"}});
        AddRow(*data->tExa, {});
        gTblAcquisition = data->tMes.get();
    }
    // The global pointer and the current measurement both outlive a test, so they are reset here
    // to keep the next one from starting with old data.
    void TearDown() override {
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
    }
    // Appends a MESURE row for the current measurement, as the acquisition page does, and saves it.
    QVariant SaveCurrent(const QString& type, int nbImage) {
        // The row must be in insert state and have its columns filled before SaveToDB, which adds
        // the data and posts the row. The browse state afterwards proves the post, and the key is
        // read only then. DUREE follows from the frequency: at 100 images per second a frame lasts
        // 10 ms, so 6 frames give 60.
        data->tMes->Append();
        data->tMes->SetField("TYPE", type);
        data->tMes->SetField("HEURE", QTime(11, 0));
        data->tMes->SetField("NBIMAGE", nbImage);
        data->tMes->SetField("FREQUENCE", 100);
        data->tMes->SetField("DUREE", nbImage * 10);
        data->tMes->SetField("ID_PLA", 810);
        OpenMeasurement().SaveToDB();
        EXPECT_EQ(data->tMes->State(), TDataTable::dsBrowse);
        return data->tMes->KeyValue();
    }
    // Reads the row through a reopened database, so that nothing kept in memory by the save can
    // hide a fault. The table pointer must be taken again after Reopen, before the row is looked
    // up by its key.
    void Reload(const QVariant& key) {
        Reopen();
        gTblAcquisition = data->tMes.get();
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    }
};

// Saves and reloads one measurement of each type letter, then compares images, columns and
// computed results. Frame counts differ between the kinds.
TEST_F(MeasurementRows, EveryKindRoundTripsThroughMesure) {
    struct Kind {
        const char* code;
        int frames;
    } kinds[] = {{"S", 1}, {"D", 6}, {"P", 8}, {"T", 5}, {"R", 7}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.code);
        // InitFromType replaces the current measurement. The accessors for other kinds return
        // null, so only the matching branch below fills in images; P, T and R share the recording
        // branch.
        OpenMeasurement().InitFromType(k.code);
        if (OpenMeasurement().Static()) OpenMeasurement().Static()->sample = Frame(60, 40, 1);
        if (OpenMeasurement().Dynamic()) {
            Fill(OpenMeasurement().Dynamic()->SampleLeft, k.frames, 1);
            // The right foot gets two frames fewer, 4 against 6, so a loader that used one count
            // for both feet would fail.
            Fill(OpenMeasurement().Dynamic()->SampleRight, k.frames - 2, 20);
        }
        if (auto* rec = dynamic_cast<TAcqRecording*>(OpenMeasurement().Get()))
            Fill(rec->SampleList, k.frames, 3);
        // Taken before saving, as the reference for the images that come back.
        const QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
        const QVariant key = SaveCurrent(k.code, k.frames);

        Reload(key);
        OpenMeasurement().InitFromDB();
        ASSERT_NE(OpenMeasurement().Get(), nullptr);
        EXPECT_EQ(OpenMeasurement().Get()->TypeCode(), k.code);
        EXPECT_EQ(TgAcquisition::Payload(*OpenMeasurement().Get()), payload); // identical images
        EXPECT_EQ(OpenMeasurement().Get()->Freq, 100);
        EXPECT_EQ(OpenMeasurement().Get()->Duree, k.frames * 10);
        EXPECT_EQ(OpenMeasurement().Get()->ID_Plate, 810);
        if (auto* rec = dynamic_cast<TAcqRecording*>(OpenMeasurement().Get())) {
            EXPECT_EQ(rec->SampleList.Freq, 100);
            // Only the posture list receives the plate number; the other recordings keep 0 there,
            // although the measurement itself has 810. QString makes this a comparison of text,
            // since two char pointers would be compared by address.
            EXPECT_EQ(rec->SampleList.ID_Plate, k.code == QString("P") ? 810 : 0);
            // The test filled in frames only, so the maximum image must have been made along the
            // way and not left null.
            EXPECT_NE(rec->SampleMax, nullptr);
        }
        if (OpenMeasurement().Dynamic()) {
            EXPECT_EQ(OpenMeasurement().Dynamic()->SampleRight.Freq, 100);
            EXPECT_EQ(OpenMeasurement().Dynamic()->SampleLeft.ID_Plate, 0);
        }
        // Results are checked last, once the images are known to be identical; otherwise a
        // difference could come from the data and not from the calculation.
        ExpectResultsOf(*OpenMeasurement().Get());
    }
}

TEST_F(MeasurementRows, EmptyStaticMeasurement) {
    OpenMeasurement().InitFromType("S");
    // No image was set, yet saving must work and give a row that loads as an empty measurement
    // with a null sample.
    const QVariant key = SaveCurrent("S", 0);
    EXPECT_FALSE(data->tMes->AsBytes("DATA").isEmpty()); // a compressed empty payload
    Reload(key);
    OpenMeasurement().InitFromDB();
    ASSERT_NE(OpenMeasurement().Static(), nullptr);
    EXPECT_TRUE(OpenMeasurement().Static()->IsEmpty());
    EXPECT_EQ(OpenMeasurement().Static()->sample, nullptr);
}

TEST_F(MeasurementRows, EmptyDataLoadsNothing) {
    // The row has a type and a frequency but no DATA. The type still creates a posture object,
    // while the frequency of 50 is not taken over.
    AddRow(*data->tMes, {{"TYPE", "P"}, {"FREQUENCE", 50}});
    OpenMeasurement().InitFromDB();
    ASSERT_NE(OpenMeasurement().Posture(), nullptr);
    EXPECT_TRUE(OpenMeasurement().Posture()->IsEmpty());
    EXPECT_EQ(OpenMeasurement().Posture()->Freq, 0); // nothing read, not even the columns
}

// A DATA column that cannot be read: a clear error naming the measurement; the row and the
// current measurement stay as they were.
TEST_F(MeasurementRows, BadDataLosesNothing) {
    // A good measurement is made current first. Its address and its payload are both kept, to show
    // later that a failed load neither replaced nor altered it.
    OpenMeasurement().InitFromType("P");
    Fill(OpenMeasurement().Posture()->SampleList, 4, 2);
    SaveCurrent("P", 4);
    const QByteArray current = TgAcquisition::Payload(*OpenMeasurement().Get());
    TAcquisition* const currentObject = OpenMeasurement().Get();

    TAcqPosturo big;
    Fill(big.SampleList, 40, 5); // forty frames where the row declares one
    const QByteArray goodPayload = TgAcquisition::Payload(big);
    const QByteArray cases[] = {
        QByteArray("\x78\x9c garbage", 10),                                // does not inflate
        TgAcquisition::Compress(QByteArray(1 << 20, '\0')),                // past what its header declares
        TgAcquisition::Compress(goodPayload.left(goodPayload.size() / 2)), // short payload
        TgAcquisition::Compress(goodPayload + "x"),                        // bytes after the end
        TgAcquisition::Compress(QByteArray("\x01\xff\xff\xff\x7f", 5)),    // absurd frame count
    };
    for (const auto& stored : cases) {
        // The same declared count of one image goes with each bad payload, and the new row becomes
        // the current one that InitFromDB reads.
        AddRow(*data->tMes, {{"TYPE", "P"}, {"NBIMAGE", 1}, {"DATA", stored}});
        const QVariant key = data->tMes->KeyValue();
        // A plain try block is used because the message matters too: it must contain "Mesure " and
        // the key of the row, so that the user can tell which one is damaged.
        try {
            OpenMeasurement().InitFromDB();
            ADD_FAILURE() << "no error";
        } catch (const PayloadError& e) {
            EXPECT_NE(std::string(e.what()).find("Mesure " + key.toString().toStdString()), std::string::npos)
                << e.what();
        }
        // The second way of loading must reject the same row, without touching the current
        // measurement either.
        EXPECT_THROW(TgAcquisition::GetAcqFromDB(), PayloadError);
        EXPECT_EQ(OpenMeasurement().Get(), currentObject);
        EXPECT_EQ(OpenMeasurement().Posture(), currentObject);
        EXPECT_EQ(TgAcquisition::Payload(*OpenMeasurement().Get()), current);
        // Refreshed before comparing, so that the check looks at the stored bytes: a failed load
        // must not rewrite or empty DATA.
        data->tMes->Refresh();
        EXPECT_EQ(data->tMes->AsBytes("DATA"), stored);
    }
}

TEST_F(MeasurementRows, GetAcqFromDBLeavesTheCurrentMeasurement) {
    OpenMeasurement().InitFromType("D");
    Fill(OpenMeasurement().Dynamic()->SampleLeft, 3, 1);
    const QVariant first = SaveCurrent("D", 3);
    // Makes a walkway recording current after the dynamic one was saved. The table is then moved
    // back to the first row, so the row and the current measurement are of different kinds.
    OpenMeasurement().InitFromType("T");
    Fill(OpenMeasurement().Walkway()->SampleList, 3, 9);
    SaveCurrent("T", 3);
    TAcquisition* const current = OpenMeasurement().Get();
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    const auto other = TgAcquisition::GetAcqFromDB();
    EXPECT_EQ(other->TypeCode(), "D");
    // Casting to a reference throws if the type is wrong, so the frame count cannot be read from
    // another kind of object.
    EXPECT_EQ(dynamic_cast<TAcqDynamique&>(*other).SampleLeft.Count(), 3);
    EXPECT_EQ(OpenMeasurement().Get(), current);
}

TEST_F(MeasurementRows, UnknownTypeLetter) {
    OpenMeasurement().InitFromType("S");
    // DATA is filled, so the row does not count as an empty measurement and the unknown letter is
    // what makes loading fail.
    AddRow(*data->tMes, {{"TYPE", "X"}, {"DATA", TgAcquisition::Compress("\x01")}});
    EXPECT_THROW(TgAcquisition::GetAcqFromDB(), AcqCodeError);
    EXPECT_NE(OpenMeasurement().Get(), nullptr);
    EXPECT_THROW(OpenMeasurement().InitFromDB(), AcqCodeError);
    // Unlike damaged data, an unknown type leaves no current measurement after InitFromDB.
    // GetAcqFromDB throws the same error but keeps the current one, as checked just before.
    EXPECT_EQ(OpenMeasurement().Get(), nullptr);
}

TEST_F(MeasurementRows, SavingAgainReplacesTheData) {
    OpenMeasurement().InitFromType("R");
    Fill(OpenMeasurement().Running()->SampleList, 2, 1);
    const QVariant key = SaveCurrent("R", 2);
    // Fill appends, so the recording now has 2 + 3 = 5 frames. Finding five under the first key
    // shows that the second save updated the same row.
    Fill(OpenMeasurement().Running()->SampleList, 3, 7);
    OpenMeasurement().SaveToDB(); // row in browse state: put into edit, then posted
    const QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
    Reload(key);
    OpenMeasurement().InitFromDB();
    EXPECT_EQ(OpenMeasurement().Running()->SampleList.Count(), 5);
    EXPECT_EQ(TgAcquisition::Payload(*OpenMeasurement().Get()), payload);
}

} // namespace
