#include "acquisition/savemesure.h"
#include "results/openmeasurement.h"

#include "acquisition/videorecorder.h"
#include "app/db/database.h"
#include "devices/torvo15.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kWalkwayMajor = 14;

// The measurement object the kind stores.
bool HoldsKind(TMesKind kind) {
    switch (kind) {
    case TMesKind::Static:
    case TMesKind::Static40x20:
        return OpenMeasurement().Static() && !OpenMeasurement().Static()->IsEmpty();
    case TMesKind::Dynamic:
        return OpenMeasurement().Dynamic() != nullptr;
    case TMesKind::Posture:
        return OpenMeasurement().Posture() != nullptr;
    case TMesKind::Walkway:
        return OpenMeasurement().Walkway() != nullptr;
    case TMesKind::Running:
        return OpenMeasurement().Walkway() != nullptr || OpenMeasurement().Running() != nullptr;
    }
    return false;
}

// Copies a recorded video into the movies folder under a temporary name, checks the copy
// against its source and renames it into place. The name placed, or empty when the copy failed
// (nothing left behind; why says what failed).
QString PlaceMedia(const TMediaFile& m, const QString& moviesFolder, const QVariant& key, QString& why) {
    if (moviesFolder.isEmpty() || !QFileInfo::exists(m.source)) {
        why = TVideoRecording::tr("Le fichier n'existe pas.") + QStringLiteral(" ") +
              QDir::toNativeSeparators(m.source);
        return {};
    }
    const QString suffix = QFileInfo(m.source).suffix();
    const QString name = QStringLiteral("media%1%2%3")
                             .arg(key.toLongLong())
                             .arg(m.foot == tfRight ? QStringLiteral("r") : QStringLiteral("l"))
                             .arg(suffix.isEmpty() ? QString() : "." + suffix);
    return PlaceVerifiedCopy(m.source, QDir(moviesFolder).filePath(name), why) ? name : QString();
}

// Same size and same bytes.
bool SameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
    return ha.addData(&fa) && hb.addData(&fb) && ha.result() == hb.result();
}

// A save is running (StoreMesure does not run inside itself while its payload is made).
bool storing = false;
struct TStoring {
    TStoring() { storing = true; }
    ~TStoring() { storing = false; }
    TStoring(const TStoring&) = delete;
    TStoring& operator=(const TStoring&) = delete;
};

} // namespace

bool StoringMesure() {
    return storing;
}

bool PlaceVerifiedCopy(const QString& source, const QString& target, QString& why) {
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(source, temp) || !SameContent(source, temp)) {
        QFile::remove(temp);
        why = QStringLiteral("Cannot copy the video to ") + QDir::toNativeSeparators(target);
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(temp);
        why = QStringLiteral("Cannot replace ") + QDir::toNativeSeparators(target);
        return false;
    }
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        why = QStringLiteral("Cannot copy the video to ") + QDir::toNativeSeparators(target);
        return false;
    }
    return true;
}

int StoredPlateCode(TMesKind kind, int configured, int major, int nbCapX, int cropWidth) {
    const bool board32 = major == 16 && nbCapX == 32;
    switch (kind) {
    case TMesKind::Static:
        if (major == kWalkwayMajor) return 1483;
        return board32 ? 810 : configured;
    case TMesKind::Posture:
        if (major == kWalkwayMajor) return cropWidth == 64 ? 1483 : 1482;
        return board32 ? 810 : configured;
    case TMesKind::Dynamic:
        return board32 ? 810 : configured;
    case TMesKind::Static40x20:
    case TMesKind::Walkway:
    case TMesKind::Running:
        return configured;
    }
    return configured;
}

QString TypeLetter(TMesKind kind) {
    switch (kind) {
    case TMesKind::Static:
    case TMesKind::Static40x20:
        return QStringLiteral("S");
    case TMesKind::Dynamic:
        return QStringLiteral("D");
    case TMesKind::Posture:
        return QStringLiteral("P");
    case TMesKind::Walkway:
        return QStringLiteral("T");
    case TMesKind::Running:
        return QStringLiteral("R");
    }
    return {};
}

QVariant StoreMesure(TF_Data& data, TMesKind kind, const TMesureValues& values,
                     const TAfterFirstWrite& afterWrite, QStringList* mediaFailures) {
    if (!data.tExa || data.tExa->RecNo() < 0)
        throw std::runtime_error("No current examination to store into");
    if (!HoldsKind(kind)) throw std::runtime_error("Invalid Acquisition type");
    if (storing) throw std::runtime_error("A measurement is already being stored");
    const TStoring guard;
    TAcquisition* acq = OpenMeasurement().Get();
    acq->NoteMes = values.note;
    // The long part of a save, the preparation of the recording and the building and
    // compression of its payload, runs on a worker thread before the transaction opens; the GUI
    // thread draws and serves its timers meanwhile, the user's input waiting for the end. The
    // database is written on this thread only.
    QByteArray stored;
    RunAside(
        [&] {
            if (values.prepare) values.prepare();
            stored = TgAcquisition::StoredPayload(*acq);
        },
        false);
    if (OpenMeasurement().Get() != acq || !HoldsKind(kind))
        throw std::runtime_error("The measurement changed while it was being stored");
    TDataTable& mes = *data.tMes;
    gTblAcquisition = &mes;
    std::vector<QString> placed, sources;
    QStringList failures;
    QVariant key;
    try {
        TTransaction tx(data.Session());
        mes.Append();
        key = mes.KeyValue();
        mes.SetField("FK_EXA", data.tExa->KeyValue());
        mes.SetField("HEURE", QTime::currentTime());
        mes.SetField("TYPE", TypeLetter(kind));
        mes.SetField("ID_PLA", values.idPla);
        mes.SetField("NBIMAGE", values.nbImage);
        mes.SetField("DUREE", values.duree);
        mes.SetField("FREQUENCE", values.frequence);
        mes.SetField("NOTE", values.note);
        if (kind == TMesKind::Running) mes.SetField("VITESSE", values.vitesse);
        // Media first, so that their columns go out with the row only once the file is there.
        for (const TMediaFile& m : values.media) {
            QString why;
            const QString name = PlaceMedia(m, values.moviesFolder, key, why);
            if (name.isEmpty()) {
                failures << why;
                continue;
            }
            placed.push_back(QDir(values.moviesFolder).filePath(name));
            sources.push_back(m.source);
            const bool right = m.foot == tfRight;
            mes.SetField(right ? "VIDEO_RIGHT" : "VIDEO_LEFT", name);
            // An offset the 32-bit column cannot hold is stored as not synchronised.
            const qint32 offset = StoredOffset(m.offset);
            if (offset == -1 && m.offset != -1)
                failures << QStringLiteral(
                    "The first impact came more than 214 s after the start of the video: "
                    "the video is stored without synchronisation.");
            mes.SetField(right ? "FLAG2" : "FLAG1", offset);
        }
        TgAcquisition::WriteStored(stored); // posts the row with its payload
        if (afterWrite) afterWrite();
        tx.Commit();
    } catch (...) {
        for (const QString& f : placed)
            QFile::remove(f);
        mes.Cancel();
        mes.Refresh();
        throw;
    }
    // The temporary recordings go once the measurement holds their checked copies; one that
    // could not be placed stays.
    for (const QString& source : sources)
        QFile::remove(source);
    if (mediaFailures) *mediaFailures << failures;
    mes.Locate(mes.Def().key, key);
    return key;
}

// The cut of a walkway starts at the first loaded column, so the feet lie in its left part;
// they are brought to its middle, where the screens divide the left foot from the right one.
void PrepareStatic(TSample& image, bool walkway, bool autoCenter) {
    const bool cut = walkway && image.NbrCptX > 64;
    if (cut) image.Crop(-1, 64);
    if (autoCenter || cut) image.Center(true, autoCenter);
}

int PreparePosture(TSampleList& list, bool walkway, bool autoCenter) {
    int width = 0;
    if (walkway)
        width = list.Crop();
    else
        list.Normalize(list.GetMax());
    if (autoCenter || walkway) list.Center(true, autoCenter, nullptr);
    return width;
}

void RescaleFeet(TAcqDynamique& acq, bool eachFoot) {
    const int l = acq.SampleLeft.GetMax();
    const int r = acq.SampleRight.GetMax();
    if (eachFoot) {
        acq.SampleLeft.Normalize(l);
        acq.SampleRight.Normalize(r);
    } else {
        const int m = std::max(l, r);
        acq.SampleLeft.Normalize(m);
        acq.SampleRight.Normalize(m);
    }
}

bool TurnsLeft(const TSampleList& foot) {
    if (foot.Count() == 0) return false;
    int i = foot.Count() - 1;
    TPointF pi = foot[i].CalculeCdp(tfTwice);
    while (!HasCdp(pi) && i > 0) {
        --i;
        pi = foot[i].CalculeCdp(tfTwice);
    }
    // The step runs from its first centre: frames before the foot lands have none.
    int j = 0;
    TPointF p0 = foot[0].CalculeCdp(tfTwice);
    while (!HasCdp(p0) && j < i) {
        ++j;
        p0 = foot[j].CalculeCdp(tfTwice);
    }
    return pi.X > p0.X || std::isnan(pi.X) || std::isnan(p0.X);
}

void OrientFeet(TAcqDynamique& acq, bool doRotate, bool doCenter) {
    if (doRotate)
        for (TSampleList* foot : {&acq.SampleLeft, &acq.SampleRight})
            if (foot->Count() > 0) foot->Rotate(!TurnsLeft(*foot));
    if (doCenter) {
        acq.SampleLeft.Center(true, true, nullptr);
        acq.SampleRight.Center(true, true, nullptr);
    }
    acq.RecalMax(tfTwice);
}

std::unique_ptr<TSample> AssembleHalves(const TSample& first, const TSample& second) {
    const int C = first.NbrCptX, R = first.NbrCptY;
    if (second.NbrCptX != C || second.NbrCptY != R || C != 2 * R || C > kMaxCells ||
        first.Buffer.size() < std::size_t(C) * R || second.Buffer.size() < std::size_t(C) * R)
        throw std::invalid_argument("The two halves of the static image do not make a square image");
    auto image = std::make_unique<TSample>();
    // C columns x 2R rows; the halves fill it turned each its own way.
    image->SetBuffer(std::uint16_t(C), std::uint16_t(2 * R), first.DimCptX, first.DimCptY);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const std::size_t src = std::size_t(i) * C + j;
            image->Buffer[std::size_t(C - 1 - j) * C + i] = first.Buffer[src];
            image->Buffer[std::size_t(j) * C + (2 * R - 1 - i)] = second.Buffer[src];
        }
    return image;
}

bool TurnTrackIfNeeded(TSampleList& list, bool tapisOn, bool rightSide, int nbCapX) {
    if (list.Count() == 0) return false;
    const TRect r = list[0].GetRectUtile(tfTwice);
    const bool turn = tapisOn ? rightSide : r.Left > nbCapX / 2;
    if (turn) {
        list.Rotate(true);
        list.Rotate(true);
    }
    return turn;
}
