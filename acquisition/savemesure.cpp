#include "acquisition/savemesure.h"
#include "results/openmeasurement.h"

#include "acquisition/videorecorder.h"
#include "app/db/database.h"
#include "app/db/dbwriter.h"
#include "devices/torvo15.h"
#include "model/acquisitionsave.h"
#include "platform/diskfull.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kSaveWalkwayMajor = 14;

// The measurement object the kind stores.
bool HoldsKind(const TOpenMeasurement& measurement, TMesKind kind) {
    switch (kind) {
    case TMesKind::Static:
    case TMesKind::Static40x20:
        return measurement.Static() && !measurement.Static()->IsEmpty();
    case TMesKind::Dynamic:
        return measurement.Dynamic() != nullptr;
    case TMesKind::Posture:
        return measurement.Posture() != nullptr;
    case TMesKind::Walkway:
        return measurement.Walkway() != nullptr;
    case TMesKind::Running:
        return measurement.Walkway() != nullptr || measurement.Running() != nullptr;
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

using TRowValues = std::vector<std::pair<QString, QVariant>>;

// The row a save is writing, as the measurement's own writes (TgAcquisition::SaveToDB) see it
// on the write thread: its values, and a post that updates the changed columns in the save's
// transaction.
class TWriterRow : public TDataRow {
public:
    TWriterRow(TDbSession& session, const TTableDef& def, QVariant key, const TRowValues& values)
        : session_(session), def_(def), key_(std::move(key)) {
        for (const auto& [field, value] : values)
            values_[field] = value;
    }
    QVariant FieldByName(const QString& field) override { return values_.value(field.toUpper()); }
    void SetField(const QString& field, const QVariant& value) override {
        if (!editing_)
            throw std::runtime_error(
                QCoreApplication::translate("TSaveMesure",
                                            "La ligne de la mesure n'est pas en cours de modification.")
                    .toStdString());
        values_[field.toUpper()] = value;
        changed_.emplace_back(field.toUpper(), value);
    }
    bool Editing() const override { return editing_; }
    void Edit() override { editing_ = true; }
    void Post() override {
        UpdateThrough(session_, def_, key_, changed_);
        changed_.clear();
        editing_ = false;
    }

private:
    TDbSession& session_;
    const TTableDef& def_;
    QVariant key_;
    QMap<QString, QVariant> values_;
    TRowValues changed_;
    bool editing_ = false;
};

// The images of the open measurement of a kind.
int Frames(const TOpenMeasurement& measurement, TMesKind kind) {
    switch (kind) {
    case TMesKind::Static:
    case TMesKind::Static40x20:
        return 1;
    case TMesKind::Dynamic:
        return measurement.Dynamic()->SampleLeft.Count() + measurement.Dynamic()->SampleRight.Count();
    case TMesKind::Posture:
        return measurement.Posture()->SampleList.Count();
    case TMesKind::Walkway:
    case TMesKind::Running:
        if (measurement.Walkway()) return measurement.Walkway()->SampleList.Count();
        return measurement.Running() ? measurement.Running()->SampleList.Count() : 0;
    }
    return 0;
}

// How often the progress of a save is told.
constexpr int kProgressMs = 50;

} // namespace

bool StoringMesure() {
    return storing;
}

bool PlaceVerifiedCopy(const QString& source, const QString& target, QString& why) {
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    // A copy that stopped for want of room says so.
    const auto copyFailed = [&] {
        const bool full = DiskFull(temp, QFileInfo(source).size());
        QFile::remove(temp);
        why = full ? DiskFullText(target)
                   : TVideoRecording::tr("Impossible de copier la vidéo vers %1.")
                         .arg(QDir::toNativeSeparators(target));
        return false;
    };
    if (!QFile::copy(source, temp) || !SameContent(source, temp)) return copyFailed();
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(temp);
        why = TVideoRecording::tr("Impossible de remplacer %1.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        why = TVideoRecording::tr("Impossible de copier la vidéo vers %1.")
                  .arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

int StoredPlateCode(TMesKind kind, int configured, int major, int nbCapX, int cropWidth) {
    const bool board32 = major == 16 && nbCapX == 32;
    switch (kind) {
    case TMesKind::Static:
        if (major == kSaveWalkwayMajor) return 1483;
        return board32 ? 810 : configured;
    case TMesKind::Posture:
        if (major == kSaveWalkwayMajor) return cropWidth == 64 ? 1483 : 1482;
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

QVariant StoreMesure(TF_Data& data, TOpenMeasurement& measurement, TMesKind kind, const TMesureValues& values,
                     const TAfterFirstWrite& afterWrite, QStringList* mediaFailures, bool* opened) {
    if (opened) *opened = false;
    if (!data.tExa || data.tExa->RecNo() < 0)
        throw std::runtime_error(
            QCoreApplication::translate("TSaveMesure", "Aucun examen en cours pour y enregistrer la mesure.")
                .toStdString());
    if (!HoldsKind(measurement, kind))
        throw std::runtime_error(
            QCoreApplication::translate("TSaveMesure", "Type d'acquisition non valide").toStdString());
    if (storing)
        throw std::runtime_error(
            QCoreApplication::translate("TSaveMesure", "Une mesure est déjà en cours d'enregistrement.")
                .toStdString());
    const TStoring guard;
    TAcquisition* acq = measurement.Get();
    acq->NoteMes = values.note;
    TDataTable& mes = *data.tMes;
    if (mes.Editing())
        throw std::runtime_error(
            QCoreApplication::translate("TSaveMesure",
                                        "Impossible d'ajouter une mesure pendant qu'une autre est modifiée.")
                .toStdString());
    const TTableDef& def = mes.Def();
    const QVariant exa = data.tExa->KeyValue();
    // How far the save is: the images whose bytes are compressed, then all while the row is
    // written.
    const int frames = Frames(measurement, kind);
    std::atomic<std::size_t> done{0}, total{0};
    const auto report = [&] {
        if (!values.progress) return;
        const std::size_t t = total, d = done;
        values.progress(t ? int(double(frames) * double(std::min(d, t)) / double(t)) : 0, frames);
    };
    QTimer ticker;
    if (values.progress) {
        QObject::connect(&ticker, &QTimer::timeout, report);
        ticker.start(kProgressMs);
        report();
    }
    // The whole save runs beside the calling (GUI) thread, which draws and serves its timers
    // meanwhile, the user's input waiting for the end: the preparation of the recording, the
    // building and compression of its payload, then the row, written in one transaction on the
    // database module's write thread, with a connection of its own.
    std::vector<QString> placed, sources;
    QStringList failures;
    QVariant key;
    std::unique_ptr<TAcquisition> handed;
    TDbWriter& writer = DbWriter(data);
    try {
        RunAside(
            [&] {
                writer.Run([&](TDbSession& session) {
                    if (values.prepare) values.prepare();
                    QByteArray payload;
                    const QByteArray stored = StoredPayloadCounted(*acq, done, total, &payload);
                    TTransaction tx(session);
                    key = NextKeyThrough(session, def);
                    TRowValues row{{"PK_MES", key},
                                   {"FK_EXA", exa},
                                   {"HEURE", QTime::currentTime()},
                                   {"TYPE", TypeLetter(kind)},
                                   {"ID_PLA", values.idPla},
                                   {"NBIMAGE", values.nbImage},
                                   {"DUREE", values.duree},
                                   {"FREQUENCE", values.frequence},
                                   {"NOTE", values.note}};
                    if (kind == TMesKind::Running) row.emplace_back("VITESSE", values.vitesse);
                    // Media first, so that their columns go out with the row only once the file
                    // is there.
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
                        row.emplace_back(right ? "VIDEO_RIGHT" : "VIDEO_LEFT", name);
                        // An offset the 32-bit column cannot hold is stored as not synchronised.
                        const qint32 offset = StoredOffset(m.offset);
                        if (offset == -1 && m.offset != -1)
                            failures << TVideoRecording::tr(
                                "Le premier impact est venu plus de 214 s après le début de la vidéo : "
                                "la vidéo est enregistrée sans synchronisation.");
                        row.emplace_back(right ? "FLAG2" : "FLAG1", offset);
                    }
                    row.emplace_back("DATA", stored);
                    InsertThrough(session, def, row);
                    if (afterWrite) {
                        // The measurement's own writes (SaveToDB) go to the row being written.
                        TWriterRow written(session, def, key, row);
                        const TAcquisitionRowScope scope(written);
                        afterWrite();
                    }
                    tx.Commit();
                    // The measurement as a load of the new row gives it, from the payload in
                    // memory: the screens show it without reading back what was just written.
                    // Should it fail, the open measurement stays and the screens read the row.
                    try {
                        if (afterWrite) payload = TgAcquisition::Payload(*acq); // as last written
                        handed = AcquisitionFromPayload(
                            std::move(payload), TypeLetter(kind), values.frequence, values.duree,
                            values.idPla,
                            QCoreApplication::translate("TSaveMesure", "Mesure %1").arg(key.toString()));
                    } catch (const std::exception&) {
                        handed.reset();
                    }
                });
            },
            false);
    } catch (...) {
        for (const QString& f : placed)
            QFile::remove(f);
        mes.Refresh();
        throw;
    }
    ticker.stop();
    report();
    // The temporary recordings go once the measurement holds their checked copies; one that
    // could not be placed stays.
    for (const QString& source : sources)
        QFile::remove(source);
    if (mediaFailures) *mediaFailures << failures;
    if (handed) {
        handed->NoteMes = values.note;
        measurement.Install(std::move(handed));
        if (opened) *opened = true;
    }
    mes.Refresh();
    mes.Locate(def.key, key);
    return key;
}

void WarmStoring(TF_Data& data, std::size_t payloadBytes) {
    TDbWriter& writer = DbWriter(data);
    if (data.tMes)
        writer.Warm([def = data.tMes->Def()](TDbSession& session) { PrepareInsertThrough(session, def); });
    else
        writer.Warm();
    if (payloadBytes > 0) writer.Queue([payloadBytes] { ReservePayloadRoom(payloadBytes); });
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
        throw std::invalid_argument(
            QCoreApplication::translate(
                "TSaveMesure", "Les deux moitiés de l'image statique ne forment pas une image carrée")
                .toStdString());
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
