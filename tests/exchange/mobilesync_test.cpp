// The mobile capture application's transfer: the protocol of one connection, the assembly
// and the cut of the JSON text, the payload built from the phone's frames (read back by the
// measurement loader), and the import into a practice database.
#include "common/settings_files.h"
#include "exchange/mobilesync.h"
#include "exchange_fixture.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/settings.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Builds the expected replies; a value such as 255 becomes the single byte FF whether or not char
// is signed.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A frame of nx elements of ny values, cell (x, y) = base + x + y, clamped by the phone's
// own rules only when asked.
QJsonArray Frame(int nx, int ny, int base) {
    QJsonArray frame;
    for (int x = 0; x < nx; ++x) {
        QJsonArray element;
        // The sum wraps at 200, so every value fits a byte: base 190, x 6, y 5 gives 1.
        for (int y = 0; y < ny; ++y)
            element.append((base + x + y) % 200);
        frame.append(element);
    }
    return frame;
}

// Frame i starts from base + i, so neighbouring frames differ and a test can tell which ones were
// kept. Media is left out altogether when empty.
QJsonObject Capture(int frames, int nx, int ny, int base, const QString& media = {}) {
    QJsonArray all;
    for (int i = 0; i < frames; ++i)
        all.append(Frame(nx, ny, base + i));
    QJsonObject c{{"Frames", all}};
    if (!media.isEmpty()) c["Media"] = media;
    return c;
}

// The defaults mean 100 images a second for one second; the import test relies on their product,
// 100, being different from the number of frames sent.
QJsonObject Measure(int type, int plate, const QJsonArray& captures, const QString& date, int freq = 100,
                    int duration = 1) {
    return QJsonObject{{"Date", date},         {"Type", type},     {"TypePlate", plate},     {"Freq", freq},
                       {"Duration", duration}, {"Note", "mobile"}, {"CapturesDTO", captures}};
}

// ShoeSize is a text with a decimal comma, Weight a text and Size a number, so the reader has to
// accept all three forms. SyncOrNot is not set here: PatientText appends it, and the order of
// insertion is lost anyway because QJsonObject sorts its keys.
QJsonObject Patient(const QString& first, const QString& last, const QString& birthday,
                    const QJsonArray& measures, const QString& softVer = "2") {
    // "FirstName" first and "SyncOrNot" last, as the phone writes them.
    QJsonObject o{{"FirstName", first}, {"LastName", last}, {"Birthday", birthday}, {"ShoeSize", "42,5"},
                  {"Size", 175},        {"Weight", "70"},   {"SoftVer", softVer},   {"Measures", measures}};
    return o;
}

// The patient objects written in the phone's key order (QJsonDocument sorts keys).
QByteArray PatientText(const QJsonObject& p) {
    // A single value is serialised by wrapping it in an array: A becomes ["A"], mid(1) drops the
    // opening bracket and chop the closing one. This leaves the escaping of quotes and accents to
    // Qt.
    QByteArray out =
        "{\"FirstName\":" + QJsonDocument(QJsonArray{p["FirstName"]}).toJson(QJsonDocument::Compact).mid(1);
    out.chop(1);
    for (auto it = p.begin(); it != p.end(); ++it) {
        // Already written at the front; a second copy would make the key appear twice.
        if (it.key() == "FirstName") continue;
        const QByteArray v = QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact);
        // Taking size - 2 bytes from position 1 strips both brackets in one step.
        out += ",\"" + it.key().toUtf8() + "\":" + v.mid(1, v.size() - 2);
    }
    return out + ",\"SyncOrNot\":1}";
}

// Joins the patients without spaces or line breaks; an empty list gives [].
QByteArray ArrayText(const QList<QJsonObject>& patients) {
    QByteArray out = "[";
    for (int i = 0; i < patients.size(); ++i)
        out += (i ? "," : "") + PatientText(patients[i]);
    return out + "]";
}

// The marker text is not JSON, so a missing file also fails in the tests that parse the result.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Cell i of the phone's order: frame element i / NbrCptY, value i % NbrCptY.
int CellAt(const TSample& s, int i) {
    // The image is read as one run of cells, row after row, NbrCptX cells to a row. With 32 x 20
    // cells, i = 33 reads GetVal(1, 1), while the phone's frame holds that cell in element 1,
    // value 13.
    return s.GetVal(std::int16_t(i % s.NbrCptX), std::int16_t(i / s.NbrCptX));
}

// What Frame(nx, ny, base) puts at cell i.
int FrameCell(int ny, int base, int i) {
    // Must stay in step with Frame: for ny = 20, base = 1 and i = 33 it gives 1 + 1 + 13 = 15.
    return (base + i / ny + i % ny) % 200;
}

// Takes the stored form of a measurement back through the program's own loader: inflate, create
// the class for the type letter, then read. The result has the base type, so callers cast it to
// reach the samples.
std::unique_ptr<TAcquisition> Load(const QString& type, const QByteArray& stored) {
    auto acq = TgAcquisition::Create(type);
    QByteArray payload = TgAcquisition::Inflate(stored, 1 << 26, "test");
    // QBuffer works on payload itself and does not copy it, so payload has to outlive the reading.
    QBuffer b(&payload);
    b.open(QIODevice::ReadOnly);
    acq->ReadFromStream(b);
    return acq;
}

// ---- protocol ----

TEST(SynchroReceiver, AnnouncedChunksAreAnsweredStoredAndAssembledIntoOneArray) {
    // Follows one whole transfer: the announcement, three chunks whose borders do not match the
    // arrivals, then the assembly.
    QTemporaryDir dir;
    TSynchroReceiver r(dir.path());
    const QByteArray c1 = ArrayText({Patient("A", "UN", "1970-01-01", {})});
    const QByteArray c2 =
        ArrayText({Patient("B", "DEUX", "1971-01-01", {}), Patient("C", "TROIS", "1972-01-01", {})});
    const QByteArray c3 = ArrayText({Patient("D", "QUATRE", "1973-01-01", {})});
    // The middle byte of the reply repeats the announced count, and later the number of the chunk
    // just closed.
    EXPECT_EQ(r.Receive("@init_003#"), Bytes({100, 3, 255}));
    // Chunk 1 and the start of chunk 2 in one arrival: nothing after the marker is lost.
    EXPECT_EQ(r.Receive(c1 + "@fini_001#" + c2.left(10)), Bytes({100, 1, 255}));
    // No reply yet, since the marker is incomplete. The next arrival, 2#, completes it and brings
    // the answer for chunk 2.
    EXPECT_EQ(r.Receive(c2.mid(10) + "@fini_00"), QByteArray()); // marker split over two arrivals
    EXPECT_EQ(r.Receive("2#"), Bytes({100, 2, 255}));
    EXPECT_EQ(r.Receive(c3 + "@fini_003#"), Bytes({100, 3, 255}));
    // The chunk file keeps its closing marker. It also starts with the ten bytes that arrived
    // behind the marker of chunk 1.
    EXPECT_EQ(ReadAll(dir.filePath("Synch002.json")), c2 + "@fini_002#");

    const QString file = r.Finish(true);
    EXPECT_EQ(file, dir.filePath("Synch.json"));
    // Assembly removes the chunk files and leaves only the joined one.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFile::exists(dir.filePath(TSynchroReceiver::ChunkFileName(n))));
    // The three arrays must have become one, with the patients in the order of the chunks; plain
    // concatenation would not parse.
    const auto data = ParseMobileJson(ReadAll(file));
    ASSERT_TRUE(data);
    QStringList names;
    for (const auto& p : data->patients)
        names << p.nom;
    EXPECT_EQ(names, QStringList({"UN", "DEUX", "TROIS", "QUATRE"}));
}

TEST(SynchroReceiver, RepliesAndRefusals) {
    QTemporaryDir dir;
    {
        // A chunk of an unexpected number is refused and the expected number still advances.
        TSynchroReceiver r(dir.path());
        r.Receive("@init_003#");
        EXPECT_EQ(r.Receive("[]@fini_001#"), Bytes({100, 1, 255}));
        // Chunk 2 is expected here, so number 3 is refused: the middle byte is 0 and nothing is
        // stored.
        EXPECT_EQ(r.Receive("[x]@fini_003#"), Bytes({100, 0, 255}));
        EXPECT_FALSE(QFile::exists(dir.filePath("Synch003.json")));
        // The accepted chunk and the refused one have each moved the expected number on by one,
        // from 1 to 3.
        EXPECT_EQ(r.JsonCpt(), 3);
        // At assembly the refused chunk is missing: nothing is assembled, the chunks go.
        EXPECT_THROW(r.Finish(true), TExchangeError);
        // After the exception neither a partial result nor the accepted chunk 1 is left in the
        // folder.
        EXPECT_FALSE(QFile::exists(dir.filePath("Synch.json")));
        EXPECT_FALSE(QFile::exists(dir.filePath("Synch001.json")));
    }
    {
        // 300 chunks announced: the middle byte is the count modulo 256.
        TSynchroReceiver r(dir.path());
        EXPECT_EQ(r.Receive("@init_300#"), Bytes({100, 44, 255}));
        // Only the reply byte wraps, to 300 - 256 = 44; the receiver itself keeps the full count.
        EXPECT_EQ(r.JsonCount(), 300);
    }
    {
        // A text without markers: no reply, stored exactly as received.
        TSynchroReceiver r(dir.path());
        const QByteArray text = "[{\"FirstName\":\"Zoé\"}]\r\n";
        EXPECT_EQ(r.Receive(text.left(5)), QByteArray());
        EXPECT_EQ(r.Receive(text.mid(5)), QByteArray());
        // Without an announcement the transfer counts as a single chunk.
        EXPECT_EQ(r.JsonCount(), 1);
        // The comparison includes the accent and the final CR LF, so no re-encoding or line end
        // conversion may take place.
        EXPECT_EQ(ReadAll(r.Finish(true)), text);
    }
    {
        // One announced chunk is read from its chunk file, not from what followed it.
        TSynchroReceiver r(dir.path());
        r.Receive("@init_001#");
        // Were the text behind the marker taken along, the result would no longer be valid JSON
        // and the parse below would fail.
        r.Receive("[{\"FirstName\":\"A\",\"LastName\":\"SEUL\",\"SyncOrNot\":1}]@fini_001#garbage");
        const auto data = ParseMobileJson(ReadAll(r.Finish(true)));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->patients.at(0).nom, "SEUL");
    }
    {
        // Nothing received: nothing written.
        TSynchroReceiver r(dir.path());
        // An empty name tells the caller that there is nothing to import; it is not an error.
        EXPECT_TRUE(r.Finish(true).isEmpty());
    }
}

TEST(SynchroReceiver, MalformedMarkersAndOversizedTransfersStopTheTransfer) {
    QTemporaryDir dir;
    for (const QByteArray& bad :
         {QByteArray("@init_0x3#"), QByteArray("@init_003X"), QByteArray("@init_-12#")}) {
        // A new receiver for each text, so that one refusal cannot influence the next. The three
        // cases are a letter among the digits, a wrong end sign and a minus sign.
        TSynchroReceiver r(dir.path());
        EXPECT_THROW(r.Receive(bad), TExchangeError) << bad.constData();
    }
    TSynchroReceiver chunked(dir.path());
    chunked.Receive("@init_002#");
    // The number of a closing marker is checked as strictly as that of the announcement: a space
    // between the digits stops the transfer.
    EXPECT_THROW(chunked.Receive("[]@fini_0 1#"), TExchangeError);

    // The limit applies to the sum of the arrivals: 60 bytes pass, and 60 more make 120, above the
    // 100 given here.
    TSynchroReceiver small(dir.path(), 100);
    small.Receive(QByteArray(60, 'a'));
    EXPECT_THROW(small.Receive(QByteArray(60, 'a')), TExchangeError);
    // The folder is shared by all the receivers above, so this covers each of the refused
    // transfers.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// ---- cut of a large text ----

TEST(SynchroSplit, PartsOfNbPatSplitPatients) {
    QTemporaryDir dir;
    // The cases cover a remainder, a remainder of one patient, an exact multiple and a single
    // patient. With 50 patients no empty second part may appear.
    for (const auto& [count, expected] : std::vector<std::pair<int, std::vector<int>>>{
             {120, {50, 50, 20}}, {101, {50, 50, 1}}, {50, {50}}, {1, {1}}}) {
        QList<QJsonObject> patients;
        for (int i = 0; i < count; ++i)
            patients << Patient(QString("P%1").arg(i), "NOM", "1970-01-01",
                                {Measure(0, 15, {Capture(1, 2, 2, i)}, "2026-01-02 10:00:00")});
        // The line in front of the array must not disturb the cut.
        const QStringList parts =
            SplitMobileJson("header line\n" + ArrayText(patients), 50, dir.path(), "Synch");
        ASSERT_EQ(parts.size(), int(expected.size())) << count;
        // Runs on across the parts, so a patient lost, doubled or moved at a border breaks the
        // sequence P0, P1, P2.
        int next = 0;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(QFileInfo(parts[int(k)]).fileName(),
                      QString("Synch%1.json").arg(k + 1, 3, 10, QChar('0')));
            // Each part must be a complete array by itself. Parts are read by their returned
            // names, because the folder still holds files of the earlier cases.
            const auto data = ParseMobileJson(ReadAll(parts[int(k)]));
            ASSERT_TRUE(data) << count << " part " << k;
            ASSERT_EQ(int(data->patients.size()), expected[k]);
            for (const auto& p : data->patients)
                EXPECT_EQ(p.prenom, QString("P%1").arg(next++));
            EXPECT_EQ(data->patients.front().measures.size(), 1);
        }
    }
    // This patient has no SyncOrNot member, and the text is refused with an exception instead of
    // being written as a part.
    EXPECT_THROW(SplitMobileJson("[{\"FirstName\":\"A\"}]", 50, dir.path(), "Bad"), TExchangeError);
    // The size measure: kibibytes compared with FileSizeMax * 1000.
    EXPECT_EQ(MobileSizeMeasure(40000000), 39062);
    // 30000000 / 1024 is 29296.9, cut to 29296 and thus under 30 * 1000, whereas the 39062 of the
    // line before is over it.
    EXPECT_EQ(MobileSizeMeasure(30000000), 29296);
}

// ---- pressure data ----

TEST(SynchroPayload, DynamicRecordingsAreReadBackByTheLoader) {
    // The two captures are the left and the right foot. They differ in frame count and base, so
    // exchanged feet would be noticed; AQID is base64 for the bytes 1, 2, 3.
    const QJsonArray captures{Capture(41, 32, 20, 0, "data:image/jpeg;base64,AQID"), Capture(31, 32, 20, 7)};
    const TMobilePayload p = DecodeMobileMeasure(Measure(1, 15, captures, "2026-01-02 10:00:00"), 2, false);
    EXPECT_EQ(p.type, "D");
    // Each capture loses its first frame: 40 + 30 = 70.
    EXPECT_EQ(p.nbImages, 70);
    EXPECT_EQ(p.idPla, 1521);
    EXPECT_EQ(p.pictureLeft, Bytes({1, 2, 3}));
    EXPECT_TRUE(p.pictureRight.isEmpty());
    auto acq = Load("D", p.data);
    auto* d = dynamic_cast<TAcqDynamique*>(acq.get());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->SampleLeft.Count(), 40);
    ASSERT_EQ(d->SampleRight.Count(), 30);
    // The first frame of each capture is left out; the cells follow the phone's order.
    const TSample& l0 = *d->SampleLeft.Samples[0];
    EXPECT_EQ(l0.NbrCptX, 32);
    EXPECT_EQ(l0.NbrCptY, 20);
    EXPECT_FLOAT_EQ(l0.DimCptX, 8.0f);
    // Left sample 0 is the phone's frame 1, hence base 1. Right sample 29 is frame 30 of a capture
    // with base 7, hence 37.
    for (int i = 0; i < 32 * 20; ++i) {
        ASSERT_EQ(CellAt(l0, i), FrameCell(20, 1, i)) << i;
        ASSERT_EQ(CellAt(*d->SampleRight.Samples[29], i), FrameCell(20, 7 + 30, i)) << i;
    }
}

TEST(SynchroPayload, GeometryPitchAndValues) {
    struct Case {
        int plate, nx, ny, idPla;
        float pitch;
    };
    // The pitch differs in each case. The plate type alone does not settle idPla: type 15 gives
    // 1521 for 32 x 20 cells above and 1515 for 48 x 48 in the import test.
    for (const Case& c :
         {Case{21, 48, 48, 1515, 7.8f}, Case{17, 40, 40, 1519, 8.0f}, Case{3, 20, 10, 1521, 10.0f}}) {
        const TMobilePayload p = DecodeMobileMeasure(
            Measure(0, c.plate, {Capture(1, c.nx, c.ny, 0)}, "2026-01-02 10:00:00"), 2, false);
        EXPECT_EQ(p.idPla, c.idPla);
        auto acq = Load("S", p.data);
        auto* s = dynamic_cast<TAcqStatique*>(acq.get());
        // Both the cast and the sample are checked, since the lines below dereference them.
        ASSERT_TRUE(s && s->sample);
        EXPECT_FLOAT_EQ(s->sample->DimCptX, c.pitch);
        EXPECT_FLOAT_EQ(s->sample->DimCptY, c.pitch);
        EXPECT_EQ(s->sample->NbrCptX, c.nx);
    }
    // Values outside a byte are clamped, not wrapped; numbers may come as texts.
    QJsonArray frame{QJsonArray{300, -5, "12"}, QJsonArray{255, 0, 1}};
    // A frame of two elements with three values each: 300 becomes 255, -5 becomes 0 and the text
    // 12 the number 12. Wrapping modulo 256 would give 44 and 251 for the first two.
    const TMobilePayload p = DecodeMobileMeasure(
        Measure(0, 15, {QJsonObject{{"Frames", QJsonArray{frame}}}}, "2026-01-02 10:00:00"), 2, false);
    auto acq = Load("S", p.data);
    const TSample& s = *dynamic_cast<TAcqStatique*>(acq.get())->sample;
    const int expected[] = {255, 0, 12, 255, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CellAt(s, i), expected[i]) << i;
}

TEST(SynchroPayload, RefusedCaptures) {
    const QString date = "2026-01-02 10:00:00";
    // The odd size comes third, so two unequal frames remain even after the first one is left out.
    QJsonArray uneven{Frame(4, 4, 0), Frame(4, 4, 0), Frame(4, 3, 0)};
    const std::vector<std::pair<const char*, QJsonObject>> cases = {
        {"larger than the plate", Measure(0, 15, {Capture(1, 65, 10, 0)}, date)},
        {"48 columns, 49 rows", Measure(0, 15, {Capture(1, 48, 49, 0)}, date)},
        {"frames of two sizes", Measure(2, 15, {QJsonObject{{"Frames", uneven}}}, date)},
        {"not a number",
         Measure(0, 15, {QJsonObject{{"Frames", QJsonArray{QJsonArray{QJsonArray{"x"}}}}}}, date)},
        {"fraction",
         Measure(0, 15, {QJsonObject{{"Frames", QJsonArray{QJsonArray{QJsonArray{1.5}}}}}}, date)},
        {"dynamic with one capture", Measure(1, 15, {Capture(3, 4, 4, 0)}, date)},
        {"static of three frames", Measure(0, 15, {Capture(3, 4, 4, 0)}, date)},
        {"unknown type", Measure(7, 15, {Capture(1, 4, 4, 0)}, date)},
        {"picture not base64", Measure(0, 15, {Capture(1, 4, 4, 0, "data:,@@@")}, date)},
    };
    // The label is printed on failure, as the cases share one line.
    for (const auto& [what, m] : cases)
        EXPECT_THROW(DecodeMobileMeasure(m, 2, false), TExchangeError) << what;
}

// The same measurement is decoded for two phone versions. Version 2.5 gives type C without data;
// version 2 gives type P with four images, the first of the five frames being left out.
TEST(SynchroPayload, PostureOfPlate17FromANewerPhoneHasNoData) {
    const QJsonObject m = Measure(2, 17, {Capture(5, 4, 4, 0)}, "2026-01-02 10:00:00");
    const TMobilePayload newer = DecodeMobileMeasure(m, 2.5, false);
    EXPECT_EQ(newer.type, "C");
    EXPECT_TRUE(newer.data.isEmpty());
    const TMobilePayload older = DecodeMobileMeasure(m, 2, false);
    EXPECT_EQ(older.type, "P");
    EXPECT_EQ(older.nbImages, 4);
}

TEST(SynchroPayload, CentringMovesTheFootprintToTheMiddle) {
    // A block of 4 x 4 loaded cells in the corner of an otherwise empty 20 x 20 frame, as far from
    // the middle as it can be.
    QJsonArray frame;
    for (int x = 0; x < 20; ++x) {
        QJsonArray e;
        for (int y = 0; y < 20; ++y)
            e.append(x < 4 && y < 4 ? 100 : 0);
        frame.append(e);
    }
    const QJsonObject m = Measure(0, 15, {QJsonObject{{"Frames", QJsonArray{frame}}}}, "2026-01-02 10:00:00");
    auto plain = Load("S", DecodeMobileMeasure(m, 2, false).data);
    auto centred = Load("S", DecodeMobileMeasure(m, 2, true).data);
    const TSample& a = *dynamic_cast<TAcqStatique*>(plain.get())->sample;
    const TSample& b = *dynamic_cast<TAcqStatique*>(centred.get())->sample;
    EXPECT_EQ(a.GetVal(0, 0), 100);
    EXPECT_EQ(b.GetVal(0, 0), 0);
    // An equal surface shows that the footprint was moved whole, without cells cut off at an edge.
    EXPECT_EQ(b.getSurface(), a.getSurface());
}

TEST(SynchroNames, PictureNamesAreBareFileNames) {
    EXPECT_EQ(SafeMobilePictureName("photo12.jpg"), "photo12.jpg");
    // Folder separators of both kinds, a drive prefix, the parent folder and an empty name all
    // give an empty result, which stands for no picture.
    for (const char* bad : {"../x.jpg", "a/b.jpg", "..\\x.jpg", "C:x.jpg", "..", ""})
        EXPECT_TRUE(SafeMobilePictureName(bad).isEmpty()) << bad;
}

TEST(SynchroQR, TextHoldsTheMembersInOrderWithoutBraces) {
    EXPECT_EQ(SynchroQRText("CABINET", "192.168.1.20", "5002", "0A1B2C3D-0000-1111-2222-333344445555"),
              "\"SSID\":\"CABINET\",\"IP\":\"192.168.1.20\",\"Port\":\"5002\",\"PCName\":\"ORDINATEUR\","
              "\"SoftwareVersion\":\"1Beta\",\"SecretKey\":\"0A1B2C3D-0000-1111-2222-333344445555\"");
    // A quote in the network name stays inside its member.
    const QString t = SynchroQRText("Cab \"A\"", "1.2.3.4", "5002", "K");
    QJsonParseError e{};
    // The braces are put back here only to let Qt parse the text.
    const QJsonDocument doc = QJsonDocument::fromJson(("{" + t + "}").toUtf8(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object()["SSID"].toString(), "Cab \"A\"");
}

TEST(SynchroSettingsFile, DefaultsAndTheSharedKeyKeptAcrossRuns) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("vantrid10.ini");
    // Only the network name is written, so the other values checked below are the defaults.
    testsettings::WriteSetting(dir.path(), datasettings::SynchroSsid, QStringLiteral("CABINET"));
    const TSynchroSettings a = TSynchroSettings::Read(ini);
    EXPECT_EQ(a.ssid, "CABINET");
    EXPECT_EQ(a.port, 5002);
    EXPECT_TRUE(a.delFile);
    EXPECT_EQ(a.nbPatSplit, 50);
    EXPECT_EQ(a.fileSizeMax, 30);
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(a.secretKey.size(), 36);
    // A key made anew at each Read would differ here, and a phone that had scanned the earlier one
    // would no longer match.
    EXPECT_EQ(TSynchroSettings::Read(ini).secretKey, a.secretKey);
}

// ---- import ----

class SynchroImport : public ExchangeFixture {
protected:
    void SetUp() override {
        // The base class comes first, as it creates the target installation that Options and
        // Mesures use.
        ExchangeFixture::SetUp();
        // A global of the program, set here so that the expected CLASSE values do not depend on
        // what ran before.
        AgeAdulte = 18;
    }
    TMobileImportOptions Options() {
        TMobileImportOptions o;
        o.user = 1;
        o.moviesFolder = target->folders.movies;
        // A fixed day keeps the ages, and so the adult flag, independent of the clock.
        o.today = QDate(2026, 12, 14);
        return o;
    }
    QList<TRowValues> Mesures() {
        // Sorted by key, so the tests can address the measurements by index in the order of their
        // import.
        return SelectRows(target->Db(), "MESURE",
                          {"PK_MES", "TYPE", "NBIMAGE", "DUREE", "FREQUENCE", "ID_PLA", "DATA", "VIDEO_LEFT",
                           "VIDEO_RIGHT", "HEURE", "NOTE"},
                          {}, {}, "PK_MES");
    }
};

TEST_F(SynchroImport, PatientsExaminationsAndMeasurementsArriveOnceWithTheirImages) {
    const QString jpeg = "data:image/jpeg;base64," + QByteArray("right picture").toBase64();
    // The first patient's two measurements have the same day but different times and share one
    // examination, which gives two examinations for three measurements.
    const QList<QJsonObject> patients = {
        Patient("Jean", "D'ARC", "1970-05-17",
                {Measure(0, 15, {Capture(1, 48, 48, 3)}, "2026-01-02 10:00:00"),
                 Measure(1, 15, {Capture(41, 40, 30, 0), Capture(31, 40, 30, 9, jpeg)}, "2026-01-02 10:05:00",
                         100, 1)}),
        Patient("Zoé", "MÜLLER", "2015-03-01",
                {Measure(0, 21, {Capture(2, 40, 40, 1)}, "2026-01-03 09:00:00", 0, 0)}),
    };
    const auto data = ParseMobileJson(ArrayText(patients));
    ASSERT_TRUE(data);
    EXPECT_DOUBLE_EQ(data->sorvanVersion, 2);
    const TMobileImportResult r = ImportMobilePatients(target->data->Session(), *data, Options());
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
    EXPECT_EQ(r.newPatients, 2);
    EXPECT_EQ(r.newExams, 2);
    EXPECT_EQ(r.newMeasures, 3);
    EXPECT_EQ(target->Count("BILAN"), 2);

    const auto pats =
        SelectRows(target->Db(), "PATIENT", {"NOM", "PRENOM", "BIRTHDT", "POINTURE", "TAILLE", "CLASSE"}, {},
                   {}, "PK_PAT");
    ASSERT_EQ(pats.size(), 2);
    EXPECT_EQ(pats[0]["NOM"].toString(), "D'ARC"); // stored verbatim
    EXPECT_EQ(pats[1]["PRENOM"].toString(), "Zoé");
    EXPECT_EQ(pats[0]["BIRTHDT"].toDate(), QDate(1970, 5, 17));
    EXPECT_DOUBLE_EQ(pats[0]["POINTURE"].toDouble(), 42.5);
    EXPECT_EQ(pats[0]["TAILLE"].toInt(), 175);
    // On the fixed day the first patient is 56 and the second 11, on either side of AgeAdulte.
    EXPECT_TRUE(pats[0]["CLASSE"].toBool());
    EXPECT_FALSE(pats[1]["CLASSE"].toBool());

    const auto mes = Mesures();
    ASSERT_EQ(mes.size(), 3);
    EXPECT_EQ(mes[0]["TYPE"].toString(), "S");
    EXPECT_EQ(mes[0]["ID_PLA"].toInt(), 1515);
    EXPECT_EQ(mes[1]["TYPE"].toString(), "D");
    EXPECT_EQ(mes[1]["NBIMAGE"].toInt(), 70); // the images stored, not Freq x Duration
    // Duration is sent in seconds and stored in milliseconds: 1 becomes 1000.
    EXPECT_EQ(mes[1]["DUREE"].toInt(), 1000);
    EXPECT_EQ(mes[1]["HEURE"].toTime(), QTime(10, 5, 0));
    // The file name is built from the measurement's key, r for the right side and the image type
    // given in the data text, so it needs no name from the phone.
    const QString picture = QString("media%1r.jpeg").arg(mes[1]["PK_MES"].toLongLong());
    EXPECT_EQ(mes[1]["VIDEO_RIGHT"].toString(), picture);
    EXPECT_EQ(ReadAll(target->folders.movies + picture), "right picture");
    EXPECT_EQ(mes[2]["NBIMAGE"].toInt(), 1); // Freq 0
    EXPECT_EQ(mes[2]["DUREE"].toInt(), 0);

    // The static image is the phone's second frame, cell for cell.
    auto acq = Load("S", mes[0]["DATA"].toByteArray());
    const TSample& s = *dynamic_cast<TAcqStatique*>(acq.get())->sample;
    // The capture sent a single frame with base 3, so FrameCell is called with that base.
    for (int i = 0; i < 48 * 48; ++i)
        ASSERT_EQ(CellAt(s, i), FrameCell(48, 3, i)) << i;

    // The same data again adds nothing.
    const TMobileImportResult again = ImportMobilePatients(target->data->Session(), *data, Options());
    EXPECT_EQ(again.newPatients + again.newExams + again.newMeasures, 0);
    // Each of the three measurements is recognised and counted as skipped, not as a failure.
    EXPECT_EQ(again.skippedMeasures, 3);
    EXPECT_EQ(Mesures().size(), 3);
}

TEST_F(SynchroImport, SameNameOtherBirthDateIsNotMergedAndBadMeasuresLeaveNoRow) {
    target->Add("PATIENT", {{"NOM", "DURAND"}, {"PRENOM", "Ana"}, {"BIRTHDT", QDate(1980, 1, 1)}});
    // The measurement itself is valid; only its picture name points outside the movies folder.
    QJsonObject hostile = Measure(0, 15, {Capture(1, 4, 4, 0)}, "2026-01-02 11:00:00");
    hostile["Photo"] = "../../etc/passwd";
    const QList<QJsonObject> patients = {
        Patient("Ana", "DURAND", "1990-02-02",
                {Measure(0, 15, {Capture(1, 80, 10, 0)}, "2026-01-02 10:00:00"), hostile,
                 QJsonObject{{"Date", "2026-01-02 12:00:00"}, {"Type", 0}}})};
    const auto data = ParseMobileJson(ArrayText(patients));
    ASSERT_TRUE(data);
    const TMobileImportResult r = ImportMobilePatients(target->data->Session(), *data, Options());
    EXPECT_EQ(r.newPatients, 1);
    EXPECT_EQ(target->Count("PATIENT"), 2);
    // Of the three measurements the first is wider than the plate and fails, the second is stored
    // and the third has no captures. One failure does not stop the ones after it.
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains("plus grande que la plateforme")) << r.failures[0].toStdString();
    EXPECT_EQ(r.skippedMeasures, 1); // no captures at all
    const auto mes = Mesures();
    ASSERT_EQ(mes.size(), 1);
    EXPECT_FALSE(mes[0]["DATA"].toByteArray().isEmpty());
    // The picture name was dropped while its measurement was kept.
    EXPECT_TRUE(mes[0]["VIDEO_LEFT"].toString().isEmpty());
}

// Names longer than the 30-character columns are stored cut; the next synchronisation of the
// same phone patient finds that row instead of adding the patient again.
TEST_F(SynchroImport, NamesLongerThanTheirColumnsMatchTheRowStoredBefore) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    struct Case {
        QString last, first, storedLast, storedFirst;
    };
    // The cut counts characters, not UTF-16 units. In the last case 29 letters and the emoji make
    // 30 characters but 31 units; cutting at 30 units would leave half a surrogate pair.
    const QList<Case> cases = {
        {QString(40, 'L'), "Jean", QString(30, 'L'), "Jean"},
        {"MARTIN", QString(29, 'p') + "qrstu", "MARTIN", QString(29, 'p') + "q"},
        {QString(29, 'E') + emoji + "XYZ", QString(31, 'f'), QString(29, 'E') + emoji, QString(30, 'f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        const auto data = ParseMobileJson(ArrayText({Patient(
            c.first, c.last, "1970-05-17", {Measure(0, 15, {Capture(1, 8, 8, 3)}, "2026-01-02 10:00:00")})}));
        ASSERT_TRUE(data);
        // The cases share one database, so the count is compared with the one before this case.
        const int before = target->Count("PATIENT");
        const TMobileImportResult first = ImportMobilePatients(target->data->Session(), *data, Options());
        EXPECT_EQ(first.newPatients, 1);
        // The lookup gets the names as sent, at full length, and returns them as stored.
        const auto match = MatchMobilePatient(target->Db(), c.last, c.first);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->first, c.storedLast);
        EXPECT_EQ(match->second, c.storedFirst);

        const TMobileImportResult again = ImportMobilePatients(target->data->Session(), *data, Options());
        EXPECT_EQ(again.newPatients, 0);
        EXPECT_EQ(again.skippedMeasures, 1);
        EXPECT_EQ(target->Count("PATIENT"), before + 1);
    }
}

// A name cut to its column or holding control characters (a tab, a NUL with text after it) is
// stored without them, whole after a NUL, and each such patient is listed for the practitioner;
// a name stored as sent is not.
TEST_F(SynchroImport, NamesStoredOtherwiseThanSentAreListed) {
    struct Case {
        QString last, first, storedLast, storedFirst;
        bool listed;
    };
    // The NUL is put in with QChar(0) because a C string literal would end there. The last case
    // has an accent and no change, so an accent alone must not get a patient listed.
    const QList<Case> cases = {
        {QString(40, 'L'), "Jean", QString(30, 'L'), "Jean", true},
        {QString("MAR") + QChar(0) + "TIN", "Paul", "MARTIN", "Paul", true},
        {"DUPONT", "Anne\tMarie\x01", "DUPONT", "AnneMarie", true},
        {"DURAND", "Léa", "DURAND", "Léa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLast.toStdString());
        const auto data = ParseMobileJson(ArrayText({Patient(
            c.first, c.last, "1970-05-17", {Measure(0, 15, {Capture(1, 8, 8, 3)}, "2026-01-02 10:00:00")})}));
        ASSERT_TRUE(data);
        const TMobileImportResult r = ImportMobilePatients(target->data->Session(), *data, Options());
        EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join('\n').toStdString();
        ASSERT_EQ(r.newPatients, 1);
        const auto match = MatchMobilePatient(target->Db(), c.last, c.first);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->first, c.storedLast);
        EXPECT_EQ(match->second, c.storedFirst);
        // Checked with ASSERT because the element is read next; for an unchanged name the list has
        // to be empty.
        ASSERT_EQ(r.changedNames.size(), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_TRUE(
                r.changedNames[0].endsWith(QStringLiteral("« %1 %2 »").arg(c.storedLast, c.storedFirst)))
                << r.changedNames[0].toStdString();
        }
        // Found again as stored.
        EXPECT_EQ(ImportMobilePatients(target->data->Session(), *data, Options()).newPatients, 0);
    }
}

TEST(SynchroParse, UnreadableTextsGiveNothing) {
    // The cases are no text, an array without patients, an object instead of an array, a text cut
    // short and raw bytes. The last needs its length given, since it starts with a NUL.
    for (const QByteArray& bad : {QByteArray(""), QByteArray("[]"), QByteArray("{\"a\":1}"),
                                  QByteArray("[{\"Fir"), QByteArray("\x00\xff", 2)})
        EXPECT_FALSE(ParseMobileJson(bad)) << bad.toHex().constData();
    // Impossible dates and hours give a null value and are not rolled over to the next day.
    EXPECT_EQ(MobileDate("2026-02-30 10:00:00"), QDate());
    EXPECT_EQ(MobileTime("2026-02-03 25:00:00"), QTime());
    // The date and the time may be separated by a T as well as by a space.
    EXPECT_EQ(MobileTime("2026-02-03T07:08:09"), QTime(7, 8, 9));
}

} // namespace
