#include "model/acquisition.h"

#include "model/texts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>

#include "model/acquisitionsave.h"
#include "model/deflateparts.h"
#include "model/payloadreader.h"

#include <libdeflate.h>
#include <zlib.h>

#include "model/cores.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

void EmptyTarget(QIODevice& S) {
    if (auto* b = qobject_cast<QBuffer*>(&S)) {
        b->buffer().resize(0); // keeps the room a caller reserved
        b->seek(0);
    } else if (auto* f = qobject_cast<QFileDevice*>(&S)) {
        f->resize(0);
        f->seek(0);
    }
}

void WriteVersion(QIODevice& S) {
    const char version = 1;
    if (S.write(&version, 1) != 1)
        throw StreamError(TModelTx::tr("Données de la mesure : écriture impossible").toStdString());
}

void ReadVersion(PayloadReader& R) {
    char version = 0;
    if (R.Read(&version, 1) != 1)
        throw StreamError(TModelTx::tr("Données de la mesure : pas d'octet de version").toStdString());
}

void CheckEnd(const PayloadReader& R) {
    const std::size_t left = R.Left();
    if (left > 0)
        throw StreamError(
            TModelTx::tr("Données de la mesure : %1 octets après leur fin").arg(left).toStdString());
}

// Threads a payload is inflated on, each reading the frames of the parts it inflates.
unsigned PrescanThreads() {
    return std::min(UsableCores(), 8u);
}

} // namespace

void TAcquisition::ReadFromStream(QIODevice& S) {
    // The rest of the stream, in one block that the frames then share.
    const qint64 size = std::max<qint64>(S.bytesAvailable(), 0);
    const auto block = NewPayloadBlock(std::size_t(size));
    const qint64 read = size > 0 ? S.read(reinterpret_cast<char*>(block.get()), size) : 0;
    PayloadReader R(block, block.get(), std::size_t(std::max<qint64>(read, 0)));
    ReadFromPayload(R);
}

// ---- kinds ----

void TAcqStatique::WriteToStream(QIODevice& S) const {
    EmptyTarget(S);
    if (IsEmpty()) return;
    WriteVersion(S);
    sample->WriteToStream(S, false);
}

void TAcqStatique::ReadFromPayload(PayloadReader& R) {
    char version = 0;
    if (R.Read(&version, 1) != 1 || version == 0) {
        CheckEnd(R);
        Res.reset();
        sample.reset();
        return;
    }
    auto image = std::make_unique<TSample>();
    image->ReadFromPayload(R);
    CheckEnd(R);
    Res.reset();
    sample = std::move(image);
    Res = std::make_unique<TResStat>(*sample, false);
}

void TAcqDynamique::WriteToStream(QIODevice& S) const {
    EmptyTarget(S);
    WriteVersion(S);
    SampleLeft.WriteToStream(S);
    SampleRight.WriteToStream(S);
}

void TAcqDynamique::ReadFromPayload(PayloadReader& R) {
    ReadVersion(R);
    TSampleList left, right;
    left.ReadFromPayload(R);
    right.ReadFromPayload(R);
    CheckEnd(R);
    ResLeft.reset();
    ResRight.reset();
    SampleLeft.Samples = std::move(left.Samples);
    SampleRight.Samples = std::move(right.Samples);
    // One pass over each foot's frames gives its maximum image, its paths and its raw sums.
    constexpr unsigned needs =
        TFrameScan::MaxImage | TFrameScan::Centre | TFrameScan::MaxCell | TFrameScan::RawSums;
    TFrameScan scanLeft = SampleLeft.Scan(needs), scanRight = SampleRight.Scan(needs);
    SampleMaxLeft = std::move(scanLeft.Max);
    SampleMaxRight = std::move(scanRight.Max);
    ResLeft = std::make_unique<TResDyn>(SampleLeft, tfLeft, SampleMaxLeft.get(), &scanLeft);
    ResRight = std::make_unique<TResDyn>(SampleRight, tfRight, SampleMaxRight.get(), &scanRight);
    if (SommeMax == 0) {
        SommeMax = std::max(scanLeft.SommeMax(), scanRight.SommeMax());
        const TSampleList::TContact contact = scanLeft.Contact();
        coefPoids = scanLeft.CoefPoids(contact.first, contact.last);
    }
}

void TAcqDynamique::RecalMax(TFoot foot) {
    if (foot == tfTwice || foot == tfLeft) SampleMaxLeft = SampleLeft.ComputeMax();
    if (foot == tfTwice || foot == tfRight) SampleMaxRight = SampleRight.ComputeMax();
    // The step results refer to the maximum image of their foot, never to a freed one.
    if (ResLeft) ResLeft->RefSampleMax = SampleMaxLeft.get();
    if (ResRight) ResRight->RefSampleMax = SampleMaxRight.get();
}

void TAcqRecording::WriteToStream(QIODevice& S) const {
    EmptyTarget(S);
    WriteVersion(S);
    SampleList.WriteToStream(S);
}

void TAcqRecording::ReadFromPayload(PayloadReader& R) {
    const std::unique_ptr<TFramePrescan> read = std::move(prescan); // this read's alone
    std::shared_ptr<const TFrameScan> given = std::move(givenScan);
    ReadVersion(R);
    TSampleList list;
    list.ReadFromPayload(R);
    CheckEnd(R);
    SampleList.Samples = std::move(list.Samples);
    // One pass over the frames gives the maximum image and what the results read of each
    // frame: the frames not read while the payload was inflated are read now. A scan of the
    // same frames handed over by the loader is taken as it is.
    if (!given || given->RawSum.size() != SampleList.Samples.size()) {
        given = std::make_shared<const TFrameScan>(read ? read->Finish(SampleList)
                                                        : SampleList.Scan(ScanNeeds()));
    }
    scan_ = std::move(given);
    const TFrameScan& scan = *scan_;
    SampleMax = scan.Max ? std::make_unique<TSample>(*scan.Max) : nullptr;
    MaxChanged();
    ComputeResults(scan);
    if (SommeMax == 0) ComputeWeightReferences(scan);
}

TFramePrescan& TAcqRecording::PrescanFrames(const std::uint8_t* payload, std::size_t frames, int W, int H,
                                            std::size_t first, unsigned threads) {
    prescan = std::make_unique<TFramePrescan>(ScanNeeds(), payload, frames, W, H, first, threads);
    return *prescan;
}

void TAcqRecording::RecalMax() {
    SampleMax = SampleList.ComputeMax();
    MaxChanged();
}

void TAcqRecording::ComputeWeightReferences(const TFrameScan& scan) {
    SommeMax = scan.SommeMax();
}

unsigned TAcqPosturo::ScanNeeds() const {
    return TAcqRecording::ScanNeeds() | TFrameScan::Halves | TFrameScan::Centre;
}

void TAcqPosturo::ComputeResults(const TFrameScan& scan) {
    // The three records hold the same centres; each one-foot record keeps arrays of its own
    // for the halves, and takes the whole-image record's foot path as its path.
    Res = TResPost::Create(SampleList, scan);
    ResLeft = Res;
    ResRight = Res;
    for (TResPost* r : {&ResLeft, &ResRight}) {
        r->CdPLeft.SetLength(r->CdPLeft.size());
        r->CdPRight.SetLength(r->CdPRight.size());
    }
    ResLeft.CdPTotal = Res.CdPLeft; // the same points, shared
    ResRight.CdPTotal = Res.CdPRight;
}

void TAcqPosturo::CompleteResults() {
    Res.TreatAll();
    ResLeft.TreatAll();
    ResRight.TreatAll();
}

unsigned TAcqTrack::ScanNeeds() const {
    return TAcqRecording::ScanNeeds() | TFrameScan::Centre | TFrameScan::MaxCell;
}

void TAcqTrack::ComputeResults(const TFrameScan& scan) {
    Res.reset();
    if (SampleMax) Res = std::make_unique<TResTrack>(SampleList, *SampleMax, scan);
}

void TAcqTrack::MaxChanged() {
    if (Res) Res->RefMax = SampleMax.get(); // never a freed image
}

void TAcqTrack::CompleteResults() {
    if (!Res) return;
    Res->Calculate();
    Res->FillRectFoot();
}

unsigned TAcqRunning::ScanNeeds() const {
    return TAcqRecording::ScanNeeds() | TResRunning::kScanNeeds;
}

void TAcqRunning::ComputeResults(const TFrameScan& scan) {
    Res.reset();
    if (SampleList.Count() > 0) Res = std::make_unique<TResRunning>(SampleList, scan);
}

void TAcqTrack::ComputeWeightReferences(const TFrameScan& scan) {
    SommeMax = scan.SommeMax();
    const TSampleList::TContact contact =
        scan.Loaded.size() == SampleList.Samples.size() ? scan.Contact() : SampleList.Contact();
    coefPoids = scan.CoefPoids(contact.first, contact.last);
}

// ---- TgAcquisition ----

namespace {
QString Describe(TDataRow& row) {
    return TModelTx::tr("Mesure %1 (type « %2 »)")
        .arg(row.FieldByName("PK_MES").toString(), row.FieldByName("TYPE").toString());
}

thread_local TDataRow* threadRow = nullptr;

TDataRow& Table() {
    if (threadRow) return *threadRow;
    if (!gTblAcquisition) throw std::runtime_error(TModelTx::tr("Pas de table des mesures").toStdString());
    return *gTblAcquisition;
}
} // namespace

TAcquisitionRowScope::TAcquisitionRowScope(TDataRow& row) : previous_(threadRow) {
    threadRow = &row;
}

TAcquisitionRowScope::~TAcquisitionRowScope() {
    threadRow = previous_;
}

std::unique_ptr<TAcquisition> TgAcquisition::Create(const QString& AcqCode) {
    if (AcqCode == "S") return std::make_unique<TAcqStatique>();
    if (AcqCode == "D") return std::make_unique<TAcqDynamique>();
    if (AcqCode == "P") return std::make_unique<TAcqPosturo>();
    if (AcqCode == "T") return std::make_unique<TAcqTrack>();
    if (AcqCode == "R") return std::make_unique<TAcqRunning>();
    throw AcqCodeError(TModelTx::tr("Code d'acquisition non valide : %1").arg(AcqCode).toStdString());
}

namespace {

// Bytes of the uncompressed payload of Acq.
qint64 PayloadSize(const TAcquisition& Acq) {
    const auto recording = [](const TSampleList& l) {
        return l.Count() > 0 ? TSampleList::StreamSize(l.Count(), l[0].NbrCptX, l[0].NbrCptY)
                             : qint64(kSampleListHeaderSize);
    };
    if (const auto* s = dynamic_cast<const TAcqStatique*>(&Acq))
        return s->IsEmpty() ? 0 : 1 + TSample::StreamSize(s->sample->NbrCptX, s->sample->NbrCptY);
    if (const auto* d = dynamic_cast<const TAcqDynamique*>(&Acq))
        return 1 + recording(d->SampleLeft) + recording(d->SampleRight);
    if (const auto* r = dynamic_cast<const TAcqRecording*>(&Acq)) return 1 + recording(r->SampleList);
    return 0;
}

// Deflate cannot expand its input by more than 1032 to 1 (a 258-byte match in two bits): the
// most a stored payload can inflate to.
qint64 MostInflated(const QByteArray& stored) {
    return qint64(stored.size()) * 1032 + 1024;
}

// The first bytes a stored payload inflates to, read in order through zlib's stream
// decompressor (only the headers are read this way; the payload itself is inflated once).
class HeaderPeek {
public:
    HeaderPeek(const QByteArray& stored, const QString& what) : what(what) {
        if (inflateInit(&z) != Z_OK)
            throw PayloadError((what + ": cannot start decompression").toStdString());
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
        z.avail_in = static_cast<uInt>(stored.size());
    }
    ~HeaderPeek() { inflateEnd(&z); }
    HeaderPeek(const HeaderPeek&) = delete;
    HeaderPeek& operator=(const HeaderPeek&) = delete;

    // Reads up to n bytes into `to` (null: skips them); fewer at the end of the stream.
    qint64 Read(std::uint8_t* to, qint64 n) {
        qint64 got = 0;
        std::uint8_t scratch[16384];
        while (got < n && !ended) {
            const qint64 chunk = to ? n - got : std::min<qint64>(n - got, sizeof scratch);
            z.next_out = to ? to + got : scratch;
            z.avail_out = static_cast<uInt>(std::min<qint64>(chunk, 1 << 30));
            const uInt before = z.avail_out;
            const int rc = inflate(&z, Z_NO_FLUSH);
            got += before - z.avail_out;
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc == Z_BUF_ERROR && z.avail_in == 0)
                ended = true; // input ends: reading tells
            else if (rc != Z_OK)
                throw PayloadError(
                    TModelTx::tr("%1 : les données ne sont pas des données compressées valides (%2)")
                        .arg(what, z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("zlib"))
                        .toStdString());
        }
        total += got;
        return got;
    }
    qint64 Total() const { return total; }

private:
    z_stream z{};
    QString what;
    bool ended = false;
    qint64 total = 0;
};

} // namespace

namespace {

// Writes the payload of Acq into `bytes`, whose room is used again.
void WritePayload(const TAcquisition& Acq, QByteArray& bytes) {
    bytes.resize(0);                            // keeps the room
    bytes.reserve(qsizetype(PayloadSize(Acq))); // written once, never grown
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    Acq.WriteToStream(buffer);
    buffer.close();
}

// The payload block of the last save, kept for the next one so that a save does not fault
// in its pages anew each time; a block over kKeptPayloadBytes is not kept.
constexpr qsizetype kKeptPayloadBytes = qsizetype(64) << 20;
std::mutex keptPayloadLock;
QByteArray keptPayload;

// Offers `room` (a payload block no longer used) as the kept block, when it is larger.
void KeepRoom(QByteArray& room) {
    if (room.capacity() > kKeptPayloadBytes) return;
    room.resize(0);
    const std::lock_guard<std::mutex> hold(keptPayloadLock);
    if (room.capacity() > keptPayload.capacity()) keptPayload.swap(room);
}

} // namespace

void ReservePayloadRoom(std::size_t bytes) {
    if (qsizetype(bytes) > kKeptPayloadBytes) return;
    ReserveDeflateRoom(bytes);
    {
        const std::lock_guard<std::mutex> hold(keptPayloadLock);
        if (keptPayload.capacity() >= qsizetype(bytes)) return;
    }
    QByteArray room;
    room.resize(qsizetype(bytes));
    std::memset(room.data(), 0, bytes); // its pages made resident now, not during the save
    KeepRoom(room);
}

QByteArray TgAcquisition::Payload(const TAcquisition& Acq) {
    QByteArray bytes;
    WritePayload(Acq, bytes);
    return bytes;
}

QByteArray TgAcquisition::Compress(const QByteArray& payload, unsigned threads) {
    return ZlibCompressParts(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                             std::size_t(payload.size()), threads);
}

QByteArray TgAcquisition::Inflate(const QByteArray& stored, qint64 maxBytes, const QString& what) {
    QByteArray out(qsizetype(std::max<qint64>(std::min(maxBytes, MostInflated(stored)), 0)),
                   Qt::Uninitialized);
    out.truncate(qsizetype(
        InflateInto(stored, reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size()), what)));
    return out;
}

std::size_t TgAcquisition::InflateInto(const QByteArray& stored, std::uint8_t* out, std::size_t room,
                                       const QString& what, TFramePrescan* prescan) {
    // A stream of ours inflating to exactly `room` bytes: its parts side by side.
    const TPartReady ready = [prescan](std::size_t from, std::size_t to, unsigned thread) {
        return prescan->Ready(from, to, thread);
    };
    if (ZlibInflateParts(reinterpret_cast<const std::uint8_t*>(stored.constData()),
                         std::size_t(stored.size()), out, room, PrescanThreads(), prescan ? &ready : nullptr))
        return room;
    // Read in one go: what the parts gave is not the payload.
    if (prescan) prescan->Forget();
    std::size_t usedIn = 0, written = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(
        &ThreadDecompressor(), stored.constData(), std::size_t(stored.size()), out, room, &usedIn, &written);
    if (rc == LIBDEFLATE_INSUFFICIENT_SPACE)
        throw PayloadError(
            TModelTx::tr("%1 : les données dépassent %2 octets une fois décompressées, plus que la "
                         "mesure ne peut contenir")
                .arg(what)
                .arg(room)
                .toStdString());
    if (rc != LIBDEFLATE_SUCCESS)
        throw PayloadError(TModelTx::tr("%1 : les données ne sont pas des données compressées valides (%2)")
                               .arg(what, rc == LIBDEFLATE_BAD_DATA
                                              ? TModelTx::tr("flux zlib non valide ou tronqué")
                                              : QStringLiteral("libdeflate"))
                               .toStdString());
    if (usedIn < std::size_t(stored.size()))
        throw PayloadError(TModelTx::tr("%1 : %2 octets suivent les données compressées")
                               .arg(what)
                               .arg(stored.size() - qint64(usedIn))
                               .toStdString());
    return written;
}

qint64 TgAcquisition::FrameCellsBound(int idPlate) {
    qint64 cells = qint64(kMaxCells) * kMaxCells;
    int x = 0, y = 0;
    if (PlateSensors(idPlate, x, y) == 1 && x > 0 && y > 0)
        cells = std::min<qint64>(cells, 4 * qint64(x) * y);
    return cells;
}

qint64 TgAcquisition::DeclaredPayloadSize(const QByteArray& stored, const QString& code, int idPlate,
                                          const QString& what, TPayloadLayout* layout) {
    if (layout) *layout = TPayloadLayout{};
    HeaderPeek peek(stored, what);
    int frameW = 0, frameH = 0; // frame 0's size, once read
    const qint64 cellsBound = FrameCellsBound(idPlate);
    const qint64 most = MostInflated(stored);
    const auto tooLarge = [&](const QString& why) {
        return PayloadError(TModelTx::tr("%1 : les données annoncent %2").arg(what, why).toStdString());
    };
    // Frame 0's header: its cells, or -1 when the data ends within it.
    const auto frameCells = [&]() -> qint64 {
        std::uint8_t h[kSampleHeaderSize];
        if (peek.Read(h, kSampleHeaderSize) != kSampleHeaderSize) return -1;
        const int x = h[1] | (h[2] << 8), y = h[3] | (h[4] << 8);
        if (x > kMaxCells || y > kMaxCells)
            throw PayloadError(TModelTx::tr("%1 : image de %2 x %3 cellules, plus de 255 x 255")
                                   .arg(what)
                                   .arg(x)
                                   .arg(y)
                                   .toStdString());
        if (qint64(x) * y > cellsBound)
            throw tooLarge(
                TModelTx::tr("des images de %1 x %2 cellules, plus que la plateforme ne peut donner")
                    .arg(x)
                    .arg(y));
        frameW = x;
        frameH = y;
        return qint64(x) * y;
    };
    // A recording: its size, or -1 when the data ends within its headers (or within its cells,
    // skipped when `skip`).
    const auto recording = [&](bool skip) {
        std::uint8_t h[kSampleListHeaderSize];
        if (peek.Read(h, kSampleListHeaderSize) != kSampleListHeaderSize) return qint64(-1);
        const auto n = std::int32_t(std::uint32_t(h[1]) | std::uint32_t(h[2]) << 8 |
                                    std::uint32_t(h[3]) << 16 | std::uint32_t(h[4]) << 24);
        if (n < 0)
            throw PayloadError(TModelTx::tr("%1 : nombre d'images négatif dans l'enregistrement (%2)")
                                   .arg(what)
                                   .arg(n)
                                   .toStdString());
        if (n == 0) return qint64(kSampleListHeaderSize);
        const qint64 cells = frameCells();
        if (cells < 0) return qint64(-1);
        const qint64 size = TAILLE_ENTETE_SAMPLELIST + qint64(n) * cells;
        if (size > most)
            throw tooLarge(
                TModelTx::tr(
                    "%1 images de %2 cellules, plus que ses %3 octets enregistrés ne peuvent contenir")
                    .arg(n)
                    .arg(cells)
                    .arg(stored.size()));
        if (skip && peek.Read(nullptr, size - TAILLE_ENTETE_SAMPLELIST) != size - TAILLE_ENTETE_SAMPLELIST)
            return qint64(-1);
        return size;
    };

    std::uint8_t version = 0;
    if (peek.Read(&version, 1) != 1) return 0;
    qint64 size = -1;
    if (code == "S") {
        if (version == 0) return 1;
        const qint64 cells = frameCells();
        if (cells >= 0) size = 1 + kSampleHeaderSize + cells;
    } else if (code == "D") {
        const qint64 left = recording(true);
        const qint64 right = left >= 0 ? recording(false) : -1;
        if (right >= 0) size = 1 + left + right;
    } else {
        const qint64 list = recording(false);
        if (list >= 0) size = 1 + list;
        if (layout && list > TAILLE_ENTETE_SAMPLELIST && frameW > 0 && frameH > 0)
            *layout =
                TPayloadLayout{std::size_t((list - TAILLE_ENTETE_SAMPLELIST) / (qint64(frameW) * frameH)),
                               std::size_t(1 + TAILLE_ENTETE_SAMPLELIST), frameW, frameH};
    }
    // A header cut short by the end of the data: the bytes that are there, which reading then
    // refuses with what is missing.
    return size >= 0 ? size : peek.Total();
}

namespace {
// What a load sets from the row's columns once the payload is read.
void FinishLoaded(TAcquisition& Acq, const QString& type, int freq, int duree, int idPlate) {
    Acq.Freq = static_cast<std::uint16_t>(freq);
    Acq.Duree = duree;
    Acq.ID_Plate = static_cast<std::uint16_t>(idPlate);
    if (type == "D") {
        auto& d = dynamic_cast<TAcqDynamique&>(Acq);
        d.SampleLeft.Freq = d.SampleRight.Freq = Acq.Freq;
    } else if (type == "P") {
        auto& p = dynamic_cast<TAcqRecording&>(Acq);
        p.SampleList.Freq = Acq.Freq;
        p.SampleList.ID_Plate = Acq.ID_Plate;
        p.CompleteResults();
    } else if (type == "T") {
        auto& t = dynamic_cast<TAcqRecording&>(Acq);
        t.SampleList.Freq = Acq.Freq;
        t.CompleteResults();
    } else if (type == "R") {
        dynamic_cast<TAcqRecording&>(Acq).SampleList.Freq = Acq.Freq;
    }
}

// The stored bytes last inflated and the block that holds their payload, while a measurement
// read from it lives; and the scan of its frames made when it was read, while a measurement
// read from it keeps it, with what it was made for (the TFrameScan flags and the noise
// filter its raw sums count above).
struct TLastInflated {
    std::mutex lock;
    const char* stored = nullptr; // the stored bytes (compared by address, size and checksum)
    qsizetype storedSize = 0;
    std::size_t payloadSize = 0;
    std::weak_ptr<std::uint8_t> block;
    std::weak_ptr<const TFrameScan> scan;
    unsigned scanWhat = 0;
    std::uint8_t scanFilter = 0;
};

TLastInflated& LastInflated() {
    static TLastInflated* const last = new TLastInflated; // never destroyed: blocks may be freed at exit
    return *last;
}

// The checksum a zlib stream ends with: the Adler-32 of what it inflates to.
std::optional<std::uint32_t> StreamChecksum(const QByteArray& stored) {
    if (stored.size() < 6) return std::nullopt;
    const auto* e = reinterpret_cast<const std::uint8_t*>(stored.constData()) + stored.size() - 4;
    return std::uint32_t(e[0]) << 24 | std::uint32_t(e[1]) << 16 | std::uint32_t(e[2]) << 8 |
           std::uint32_t(e[3]);
}

void RememberInflated(const QByteArray& stored, const std::shared_ptr<std::uint8_t>& block,
                      std::size_t size) {
    TLastInflated& last = LastInflated();
    const std::lock_guard<std::mutex> hold(last.lock);
    last.stored = stored.constData();
    last.storedSize = stored.size();
    last.payloadSize = size;
    last.block = block;
    last.scan.reset();
}

// The scan of the frames of `block`, the block last inflated, kept by a measurement read from
// it, when it was made for `what` with the current noise filter; else null.
std::shared_ptr<const TFrameScan> ScannedBefore(const std::shared_ptr<std::uint8_t>& block, unsigned what) {
    TLastInflated& last = LastInflated();
    const std::lock_guard<std::mutex> hold(last.lock);
    if (last.block.lock() != block || last.scanWhat != what || last.scanFilter != CurFilter) return nullptr;
    return last.scan.lock();
}

// The scan a measurement made of the frames of `block` when it was read from it.
void RememberScan(const std::shared_ptr<std::uint8_t>& block, const std::shared_ptr<const TFrameScan>& scan,
                  unsigned what) {
    TLastInflated& last = LastInflated();
    const std::lock_guard<std::mutex> hold(last.lock);
    if (!scan || last.block.lock() != block) return;
    last.scan = scan;
    last.scanWhat = what;
    last.scanFilter = CurFilter;
}

// The block of the payload of `stored` (`size` bytes) when it is still there and holds that
// payload unchanged, else null.
std::shared_ptr<std::uint8_t> InflatedBefore(const QByteArray& stored, std::size_t size) {
    TLastInflated& last = LastInflated();
    std::shared_ptr<std::uint8_t> block;
    {
        const std::lock_guard<std::mutex> hold(last.lock);
        if (last.stored != stored.constData() || last.storedSize != stored.size() || last.payloadSize != size)
            return nullptr;
        block = last.block.lock();
    }
    const std::optional<std::uint32_t> sum = StreamChecksum(stored);
    if (!block || size == 0 || !sum || std::uint32_t(libdeflate_adler32(1, block.get(), size)) != *sum)
        return nullptr;
    return block;
}

} // namespace

void TgAcquisition::LoadFromDB(TAcquisition& Acq) {
    TDataRow& row = Table();
    const QByteArray stored = row.FieldByName("DATA").toByteArray();
    if (stored.isEmpty()) return;
    LoadFromStored(Acq, stored, row.FieldByName("TYPE").toString(), row.FieldByName("FREQUENCE").toInt(),
                   row.FieldByName("DUREE").toInt(), row.FieldByName("ID_PLA").toInt(), Describe(row));
}

void TgAcquisition::LoadFromStored(TAcquisition& Acq, const QByteArray& stored, const QString& type, int freq,
                                   int duree, int idPlate, const QString& what) {
    if (stored.isEmpty()) return;
    // One block, sized once from the payload's own headers (never from the row's frame
    // count), receives the whole payload; the frames are read as slices of it.
    TPayloadLayout layout;
    const qint64 size = DeclaredPayloadSize(stored, Acq.TypeCode(), idPlate, what, &layout);
    // The same stored bytes read again while a measurement read from them lives (the
    // comparison page takes its copy of the measurement just opened) are read from the block
    // they were inflated into: no second block of fresh memory, no second inflating.
    std::shared_ptr<std::uint8_t> block = InflatedBefore(stored, std::size_t(size));
    std::size_t written = std::size_t(size);
    auto* recording = dynamic_cast<TAcqRecording*>(&Acq);
    // Its frames then read as they were: the scan made of them then is taken again.
    if (block && recording) recording->givenScan = ScannedBefore(block, recording->ScanNeeds());
    if (!block) {
        try {
            block = NewPayloadBlock(std::size_t(size));
        } catch (const std::bad_alloc&) {
            throw PayloadError(TModelTx::tr("%1 : pas de mémoire pour des données de %2 octets")
                                   .arg(what)
                                   .arg(size)
                                   .toStdString());
        }
        // A recording's frames are read as the parts of its payload are inflated.
        TFramePrescan* prescan = nullptr;
        if (recording && layout.frames >= 2)
            prescan = &recording->PrescanFrames(block.get(), layout.frames, layout.W, layout.H, layout.first,
                                                PrescanThreads());
        written = InflateInto(stored, block.get(), std::size_t(size), what, prescan);
        if (written == std::size_t(size)) RememberInflated(stored, block, written);
    }
    PayloadReader reader(block, block.get(), written);
    try {
        Acq.ReadFromPayload(reader);
    } catch (const StreamError& e) {
        if (recording) recording->givenScan.reset();
        throw PayloadError(TModelTx::tr("%1 : %2").arg(what, QString::fromUtf8(e.what())).toStdString());
    } catch (const ListIndexError& e) {
        if (recording) recording->givenScan.reset();
        throw PayloadError(TModelTx::tr("%1 : %2").arg(what, QString::fromUtf8(e.what())).toStdString());
    }
    if (recording) RememberScan(block, recording->scan_, recording->ScanNeeds());
    FinishLoaded(Acq, type, freq, duree, idPlate);
}

std::unique_ptr<TAcquisition> AcquisitionFromPayload(QByteArray payload, const QString& type, int freq,
                                                     int duree, int idPlate, const QString& what) {
    auto acq = TgAcquisition::Create(type);
    if (payload.isEmpty()) return acq;
    // The payload itself is the block the frames are slices of: nothing copied. Once the
    // measurement is gone, its room serves the next save's payload.
    const std::shared_ptr<QByteArray> owner(new QByteArray(std::move(payload)), [](QByteArray* room) {
        KeepRoom(*room);
        delete room;
    });
    auto* bytes = reinterpret_cast<std::uint8_t*>(owner->data()); // the only owner: no copy
    PayloadReader reader(owner, bytes, std::size_t(owner->size()));
    try {
        acq->ReadFromPayload(reader);
    } catch (const StreamError& e) {
        throw PayloadError(TModelTx::tr("%1 : %2").arg(what, QString::fromUtf8(e.what())).toStdString());
    } catch (const ListIndexError& e) {
        throw PayloadError(TModelTx::tr("%1 : %2").arg(what, QString::fromUtf8(e.what())).toStdString());
    }
    FinishLoaded(*acq, type, freq, duree, idPlate);
    return acq;
}

std::unique_ptr<TAcquisition> TgAcquisition::GetAcqFromDB() {
    auto acq = Create(Table().FieldByName("TYPE").toString());
    LoadFromDB(*acq);
    return acq;
}

void TgAcquisition::SaveToDB(const TAcquisition& Acq) {
    Table(); // no table: nothing is built
    WriteStored(StoredPayload(Acq));
}

QByteArray TgAcquisition::StoredPayload(const TAcquisition& Acq) {
    std::atomic<std::size_t> done{0}, total{0};
    return StoredPayloadCounted(Acq, done, total);
}

QByteArray StoredPayloadCounted(const TAcquisition& Acq, std::atomic<std::size_t>& bytesDone,
                                std::atomic<std::size_t>& bytesTotal, QByteArray* payloadOut) {
    QByteArray payload;
    {
        const std::lock_guard<std::mutex> hold(keptPayloadLock);
        payload.swap(keptPayload);
    }
    WritePayload(Acq, payload);
    bytesTotal = std::size_t(payload.size());
    const QByteArray stored = ZlibCompressParts(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                                std::size_t(payload.size()), 0, &bytesDone);
    if (payloadOut) {
        *payloadOut = std::move(payload); // the caller's now, not kept for the next save
        return stored;
    }
    if (payload.capacity() <= kKeptPayloadBytes) {
        const std::lock_guard<std::mutex> hold(keptPayloadLock);
        if (payload.capacity() > keptPayload.capacity()) keptPayload.swap(payload);
    }
    return stored;
}

void TgAcquisition::WriteStored(const QByteArray& stored) {
    TDataRow& row = Table();
    if (!row.Editing()) row.Edit();
    row.SetField("DATA", stored);
    row.Post();
}
