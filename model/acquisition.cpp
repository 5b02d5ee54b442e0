#include "model/acquisition.h"

#include <QBuffer>
#include <QFileDevice>

#include <zlib.h>

#include <algorithm>

namespace {

void EmptyTarget(QIODevice& S) {
    if (auto* b = qobject_cast<QBuffer*>(&S)) {
        b->buffer().clear();
        b->seek(0);
    } else if (auto* f = qobject_cast<QFileDevice*>(&S)) {
        f->resize(0);
        f->seek(0);
    }
}

void WriteVersion(QIODevice& S) {
    const char version = 1;
    if (S.write(&version, 1) != 1) throw StreamError("Measurement payload: cannot write");
}

void ReadVersion(QIODevice& S) {
    char version = 0;
    if (S.read(&version, 1) != 1) throw StreamError("Measurement payload: no version byte");
}

void CheckEnd(QIODevice& S) {
    const qint64 left = S.bytesAvailable();
    if (left > 0) throw StreamError("Measurement payload: " + std::to_string(left) + " bytes after its end");
}

} // namespace

// ---- kinds ----

void TAcqStatique::WriteToStream(QIODevice& S) const {
    EmptyTarget(S);
    if (IsEmpty()) return;
    WriteVersion(S);
    sample->WriteToStream(S, false);
}

void TAcqStatique::ReadFromStream(QIODevice& S) {
    char version = 0;
    if (S.read(&version, 1) != 1 || version == 0) {
        CheckEnd(S);
        Res.reset();
        sample.reset();
        return;
    }
    auto image = std::make_unique<TSample>();
    image->ReadFromStream(S);
    CheckEnd(S);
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

void TAcqDynamique::ReadFromStream(QIODevice& S) {
    ReadVersion(S);
    TSampleList left, right;
    left.ReadFromStream(S);
    right.ReadFromStream(S);
    CheckEnd(S);
    ResLeft.reset();
    ResRight.reset();
    SampleLeft.Samples = std::move(left.Samples);
    SampleRight.Samples = std::move(right.Samples);
    RecalMax(tfTwice);
    ResLeft = std::make_unique<TResDyn>(SampleLeft, tfLeft, SampleMaxLeft.get());
    ResRight = std::make_unique<TResDyn>(SampleRight, tfRight, SampleMaxRight.get());
    if (SommeMax == 0) {
        SommeMax = std::max(SampleLeft.CalculSommeMax(), SampleRight.CalculSommeMax());
        coefPoids = SampleLeft.CalculCoefPoids();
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

void TAcqRecording::ReadFromStream(QIODevice& S) {
    ReadVersion(S);
    TSampleList list;
    list.ReadFromStream(S);
    CheckEnd(S);
    SampleList.Samples = std::move(list.Samples);
    RecalMax();
    ComputeResults();
    if (SommeMax == 0) ComputeWeightReferences();
}

void TAcqRecording::RecalMax() {
    SampleMax = SampleList.ComputeMax();
    MaxChanged();
}

void TAcqRecording::ComputeWeightReferences() {
    SommeMax = SampleList.CalculSommeMax();
}

void TAcqPosturo::ComputeResults() {
    Res = TResPost::Create(SampleList, SampleMax.get());
    ResLeft = TResPost::Create(SampleList, SampleMax.get());
    ResRight = TResPost::Create(SampleList, SampleMax.get());
    ResLeft.CdPTotal = Res.CdPLeft; // the same points, shared
    ResRight.CdPTotal = Res.CdPRight;
}

void TAcqPosturo::CompleteResults() {
    Res.TreatAll();
    ResLeft.TreatAll();
    ResRight.TreatAll();
}

void TAcqTrack::ComputeResults() {
    Res.reset();
    if (SampleMax) Res = std::make_unique<TResTrack>(SampleList, *SampleMax);
}

void TAcqTrack::MaxChanged() {
    if (Res) Res->RefMax = SampleMax.get(); // never a freed image
}

void TAcqTrack::CompleteResults() {
    if (!Res) return;
    Res->Calculate();
    Res->FillRectFoot();
}

void TAcqRunning::ComputeResults() {
    Res.reset();
    if (SampleList.Count() > 0) Res = std::make_unique<TResRunning>(SampleList, SampleMax.get());
}

void TAcqTrack::ComputeWeightReferences() {
    SommeMax = SampleList.CalculSommeMax();
    coefPoids = SampleList.CalculCoefPoids();
}

// ---- TgAcquisition ----

namespace {
std::unique_ptr<TAcquisition> gCurrent; // owner of gAcquisition

QString Describe(TDataRow& row) {
    return QStringLiteral("Measurement %1 (type \"%2\")")
        .arg(row.FieldByName("PK_MES").toString(), row.FieldByName("TYPE").toString());
}

TDataRow& Table() {
    if (!gTblAcquisition) throw std::runtime_error("No measurement table");
    return *gTblAcquisition;
}
} // namespace

std::unique_ptr<TAcquisition> TgAcquisition::Create(const QString& AcqCode) {
    if (AcqCode == "S") return std::make_unique<TAcqStatique>();
    if (AcqCode == "D") return std::make_unique<TAcqDynamique>();
    if (AcqCode == "P") return std::make_unique<TAcqPosturo>();
    if (AcqCode == "T") return std::make_unique<TAcqTrack>();
    if (AcqCode == "R") return std::make_unique<TAcqRunning>();
    throw AcqCodeError(("Invalid AcqCode:" + AcqCode).toStdString());
}

void TgAcquisition::Install(std::unique_ptr<TAcquisition> acq) {
    ClearInstance();
    gCurrent = std::move(acq);
    gAcquisition = gCurrent.get();
    gAcqStatique = dynamic_cast<TAcqStatique*>(gAcquisition);
    gAcqDynamique = dynamic_cast<TAcqDynamique*>(gAcquisition);
    gAcqPosturo = dynamic_cast<TAcqPosturo*>(gAcquisition);
    gAcqTrack = dynamic_cast<TAcqTrack*>(gAcquisition);
    gAcqRunning = dynamic_cast<TAcqRunning*>(gAcquisition);
}

void TgAcquisition::ClearInstance() {
    gAcquisition = nullptr;
    gAcqStatique = nullptr;
    gAcqDynamique = nullptr;
    gAcqPosturo = nullptr;
    gAcqTrack = nullptr;
    gAcqRunning = nullptr;
    gCurrent.reset();
}

void TgAcquisition::InitFromType(const QString& AcqCode) {
    ClearInstance();
    Install(Create(AcqCode));
}

QByteArray TgAcquisition::Payload(const TAcquisition& Acq) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Acq.WriteToStream(buffer);
    return buffer.data();
}

QByteArray TgAcquisition::Compress(const QByteArray& payload) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(payload.constData()),
                             static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("Cannot compress the measurement payload (zlib error " + std::to_string(rc) +
                                 ")");
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

QByteArray TgAcquisition::Inflate(const QByteArray& stored, qint64 maxBytes, const QString& what) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw PayloadError((what + ": cannot start decompression").toStdString());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
    z.avail_in = static_cast<uInt>(stored.size());
    QByteArray out;
    int rc = Z_OK;
    // The stored form is usually 3 to 10 times smaller than the payload: start there and
    // double, so that large payloads are not copied over and over.
    out.reserve(static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, qint64(stored.size()) * 8 + 4096)));
    while (rc != Z_STREAM_END) {
        const qint64 chunk =
            std::max<qint64>(out.capacity() - out.size(), std::max<qint64>(out.size(), 1 << 16));
        const qint64 room = std::min<qint64>(chunk, maxBytes + 1 - out.size());
        if (room <= 0) {
            inflateEnd(&z);
            throw PayloadError(QString("%1: DATA inflates past %2 bytes, more than the measurement can hold")
                                   .arg(what)
                                   .arg(maxBytes)
                                   .toStdString());
        }
        const qsizetype before = out.size();
        out.resize(before + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = static_cast<uInt>(room);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(before + room - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_DATA_ERROR; // input ends before the stream does
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const QString msg = z.msg ? QString::fromLatin1(z.msg) : QString("truncated compressed data");
            inflateEnd(&z);
            throw PayloadError(
                QString("%1: DATA is not valid compressed data (%2)").arg(what, msg).toStdString());
        }
    }
    const uInt trailing = z.avail_in;
    inflateEnd(&z);
    if (trailing > 0)
        throw PayloadError(
            QString("%1: %2 bytes follow the compressed DATA").arg(what).arg(trailing).toStdString());
    if (out.size() > maxBytes)
        throw PayloadError(QString("%1: DATA inflates past %2 bytes").arg(what).arg(maxBytes).toStdString());
    return out;
}

qint64 TgAcquisition::PayloadBound(const QString& code, int nbImage, int idPlate) {
    qint64 cells = qint64(kMaxCells) * kMaxCells;
    int x = 0, y = 0;
    if (PlateSensors(idPlate, x, y) == 1 && x > 0 && y > 0)
        cells = std::min<qint64>(cells, 4 * qint64(x) * y);
    const qint64 frames = 2 * qint64(std::max(nbImage, 1)) + 16;
    if (code == "S") return 1 + kSampleHeaderSize + cells;
    const qint64 recording = TAILLE_ENTETE_SAMPLELIST + frames * cells;
    return 1 + (code == "D" ? 2 : 1) * recording;
}

void TgAcquisition::LoadFromDB(TAcquisition& Acq) {
    TDataRow& row = Table();
    const QByteArray stored = row.FieldByName("DATA").toByteArray();
    if (stored.isEmpty()) return;
    const QString what = Describe(row);
    const QString type = row.FieldByName("TYPE").toString();
    const QByteArray payload = Inflate(
        stored, PayloadBound(type, row.FieldByName("NBIMAGE").toInt(), row.FieldByName("ID_PLA").toInt()),
        what);
    QBuffer buffer;
    buffer.setData(payload);
    buffer.open(QIODevice::ReadOnly);
    try {
        Acq.ReadFromStream(buffer);
    } catch (const StreamError& e) {
        throw PayloadError((what + ": " + QString::fromUtf8(e.what())).toStdString());
    } catch (const ListIndexError& e) {
        throw PayloadError((what + ": " + QString::fromUtf8(e.what())).toStdString());
    }
    Acq.Freq = static_cast<std::uint16_t>(row.FieldByName("FREQUENCE").toInt());
    Acq.Duree = row.FieldByName("DUREE").toInt();
    Acq.ID_Plate = static_cast<std::uint16_t>(row.FieldByName("ID_PLA").toInt());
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

void TgAcquisition::LoadFromDB() {
    if (!gAcquisition) throw std::runtime_error("No current measurement to load into");
    LoadFromDB(*gAcquisition);
}

void TgAcquisition::InitFromDB() {
    std::unique_ptr<TAcquisition> acq;
    try {
        acq = Create(Table().FieldByName("TYPE").toString());
    } catch (const AcqCodeError&) {
        ClearInstance(); // as InitFromType does with an unknown code
        throw;
    }
    LoadFromDB(*acq);
    Install(std::move(acq));
}

std::unique_ptr<TAcquisition> TgAcquisition::GetAcqFromDB() {
    auto acq = Create(Table().FieldByName("TYPE").toString());
    LoadFromDB(*acq);
    return acq;
}

void TgAcquisition::SaveToDB() {
    if (!gAcquisition) throw std::runtime_error("No current measurement to save");
    TDataRow& row = Table();
    const QByteArray stored = Compress(Payload(*gAcquisition));
    if (!row.Editing()) row.Edit();
    row.SetField("DATA", stored);
    row.Post();
}
