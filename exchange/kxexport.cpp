#include "exchange/kxexport.h"
#include "results/openmeasurement.h"

#include "platform/diskfull.h"

#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/imageoutput.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/settings.h"
#include "model/trace.h"
#include "platform/registered_messages.h"
#include "results/runview.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// Room a picture of the export needs at least; less left after a failure means a full disk.
constexpr qint64 kPictureRoom = qint64(64) << 10;

const QString kMarker = QStringLiteral(".vantri_export");
const char* const kWaitText = QT_TRANSLATE_NOOP("TCadenoExport", "Sauvegarde en cours ... Patientez");

QString childText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

// Reads an element's children as name -> text (first of each name).
void readChildren(QXmlStreamReader& xml, const std::function<void(const QString&, QXmlStreamReader&)>& take) {
    while (xml.readNextStartElement())
        take(xml.name().toString(), xml);
}

bool isFileSystemRoot(const QString& path) {
    return QDir(path).isRoot() || QFileInfo(path).canonicalFilePath() == QDir::rootPath();
}

// Whether `path` lies strictly inside `root` once both are resolved.
bool strictlyInside(const QString& path, const QString& root) {
    const QString p = QFileInfo(path).canonicalFilePath(), r = QFileInfo(root).canonicalFilePath();
    return !p.isEmpty() && !r.isEmpty() && p.startsWith(r + QLatin1Char('/'));
}

QString numberText(const QVariant& v) {
    if (v.isNull()) return {};
    QString text = v.toString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        text = QString::number(v.toDouble(), 'g', 15);
    return text.replace(QLatin1Char('.'), fSettings.decimalPoint());
}

QString dateText(const QVariant& v) {
    return v.isNull() ? QString() : fSettings.toString(v.toDate(), QLocale::ShortFormat);
}

QString timeText(const QTime& t) {
    if (!t.isValid()) return {};
    QString format = fSettings.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return fSettings.toString(t, format.trimmed());
}

// The footprint of a walkway or running result for a side: the first footprint when it is of
// that side, else the second; null when it does not exist.
const TSampleList* footprintOf(const TResTrack* res, TFoot foot, const TSample** maxImage = nullptr) {
    if (!res) return nullptr;
    const std::size_t index = res->firstFoot == foot ? 0 : 1;
    if (res->nbFullFeet <= std::int32_t(index) || index >= res->SampleFoot.size() || !res->SampleFoot[index])
        return nullptr;
    if (maxImage) *maxImage = index < res->SampleMaxFoot.size() ? res->SampleMaxFoot[index].get() : nullptr;
    return res->SampleFoot[index].get();
}

// The work folder of a run: a hidden folder of the destination folder, marked ".part", that
// holds the run's files until each is finished and moved into place.
const QRegularExpression& workFolderName() {
    static const QRegularExpression name(QStringLiteral("^\\.vantri-export\\.[0-9a-f]{32}\\.part$"));
    return name;
}

// The lock a run holds beside its work folder while it lasts: a work folder whose lock is
// held belongs to an export still running in another program (another instance, another
// workstation sharing the folder) and is left alone. The lock of a process that has ended on
// this machine, or of a day ago on another one, is a leftover. Null when the lock is held.
std::unique_ptr<QLockFile> lockWorkFolder(const QString& work) {
    auto lock = std::make_unique<QLockFile>(work + QStringLiteral(".lock"));
    lock->setStaleLockTime(24 * 3600 * 1000);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

// The journal of a run's publishing, in its work folder: the names of the files it moves into
// place, one a line, after a first line naming the claim the run made ("claim:" and the
// file's name, empty when it made none). It is written whole before the first move and
// removed once the last has been made: a work folder that still holds it belongs to a run
// that stopped while publishing, whose moves are undone.
const QString kPublishJournal = QStringLiteral(".publishing");

QString ReplacedName(const QString& name) {
    return QStringLiteral(".replaced.") + name;
}

// Moves a file over any file of that name at once; `error` says why it could not.
void MoveFile(const QString& from, const QString& to, std::error_code& error) {
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
}

// Undoes the moves of a publishing: each file this run put in place goes back to the work
// folder, then the file of an earlier export it replaced (kept aside in the work folder) goes
// back to its place. Each step can be taken again after a stop: a file already back in the
// work folder is not moved twice, and an earlier file is put back only from where it was kept.
void UndoPublishing(const QString& work, const QString& folder, const QStringList& names) {
    const QDir w(work), f(folder);
    for (const QString& name : names) {
        const QString made = w.filePath(name), place = f.filePath(name),
                      kept = w.filePath(ReplacedName(name));
        std::error_code error; // a step that fails is taken again at the next start
        if (!QFileInfo::exists(made) && QFileInfo(place).isFile()) MoveFile(place, made, error);
        if (QFileInfo::exists(kept) && !QFileInfo::exists(place)) MoveFile(kept, place, error);
    }
}

// The names of a journal's files and its claim, or nullopt without a readable journal.
std::optional<std::pair<QStringList, QString>> ReadPublishJournal(const QString& work) {
    QFile journal(QDir(work).filePath(kPublishJournal));
    if (!journal.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList lines = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("claim:"))) return std::nullopt;
    const QString claim = lines.takeFirst().mid(6);
    // Names of this folder only: a journal naming anything else is not one a run wrote.
    for (const QString& n : lines)
        if (n.contains(QLatin1Char('/')) || n == QLatin1String(".") || n == QLatin1String(".."))
            return std::nullopt;
    return std::pair{lines, claim};
}

// The root of the recipe's destination when it is accepted (an existing absolute folder, not a
// file-system root, without a ".." step); empty otherwise.
QString acceptedDestination(const QString& destination) {
    const QString dest = destination.trimmed();
    const bool named =
        !dest.isEmpty() && QDir::isAbsolutePath(dest) &&
        !QDir::fromNativeSeparators(dest).split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (named && QFileInfo(dest).isDir() && !isFileSystemRoot(dest))
        return QDir::cleanPath(QDir::fromNativeSeparators(dest));
    return {};
}

const TResTrack* footprintResults(TTypeAcq kind) {
    if (kind == taMarvex)
        return OpenMeasurement().Walkway() ? OpenMeasurement().Walkway()->Res.get() : nullptr;
    if (kind == taRunning)
        return OpenMeasurement().Running() && OpenMeasurement().Running()->Res
                   ? OpenMeasurement().Running()->Res->ResPas.get()
                   : nullptr;
    return nullptr;
}

} // namespace

// --- Recipe --------------------------------------------------------------------------------------

TExportRecipe ParseExportRecipe(const QByteArray& bytes) {
    TExportRecipe r;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement()) throw RecipeError(xml.errorString().toStdString());
    r.RootElement = xml.name().toString();
    int position = 0;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        const int here = position++;
        if (name == QLatin1String("configuration") && !r.HasConfiguration) {
            r.HasConfiguration = true;
            readChildren(xml, [&r](const QString& child, QXmlStreamReader& x) {
                if (child == QLatin1String("destination_path")) {
                    r.DestinationPath = childText(x);
                } else if (child == QLatin1String("file_struct")) {
                    r.FileStruct = childText(x).trimmed();
                } else if (child == QLatin1String("notify")) {
                    const QXmlStreamAttributes a = x.attributes();
                    if (a.size() >= 2) {
                        r.HasNotify = true;
                        if (a[0].name() == QLatin1String("application"))
                            r.NotifyApplication = a[0].value().toString();
                        if (a[1].name() == QLatin1String("msgid")) r.MsgId = a[1].value().toInt();
                    }
                    x.skipCurrentElement();
                } else if (child == QLatin1String("delete")) {
                    r.Delete = childText(x).trimmed();
                } else {
                    x.skipCurrentElement();
                }
            });
            continue;
        }
        if (attributes.isEmpty()) {
            xml.skipCurrentElement();
            continue;
        }
        TRecipeItem item;
        item.Position = here;
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.name() == QLatin1String("name")) item.Name = a.value().toString();
            if (a.name() == QLatin1String("enable")) item.Enabled = a.value() == QLatin1String("1");
        }
        readChildren(xml, [&item](const QString& child, QXmlStreamReader& x) {
            if (child == QLatin1String("file_ext"))
                item.FileExt = childText(x).trimmed();
            else if (child == QLatin1String("x_res"))
                item.XRes = childText(x).trimmed();
            else if (child == QLatin1String("y_res"))
                item.YRes = childText(x).trimmed();
            else if (child == QLatin1String("img_number"))
                item.ImgNumber = childText(x).trimmed();
            else
                x.skipCurrentElement();
        });
        r.Items.push_back(item);
    }
    r.ChildCount = position;
    if (xml.hasError()) throw RecipeError(xml.errorString().toStdString());
    // Nothing but white space and comments may follow the document element.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            // not a user text: caught, the user reads that the recipe has a syntax error
            throw RecipeError("more than one document element");
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw RecipeError(xml.errorString().toStdString());
    return r;
}

QString KindWord(TTypeAcq kind) {
    switch (kind) {
    case taStatic:
        return QStringLiteral("static");
    case taDynamic:
        return QStringLiteral("dynamic");
    case taPosturo:
        return QStringLiteral("posturo");
    case taMarvex:
        return QStringLiteral("track");
    case taRunning:
        return QStringLiteral("running");
    default:
        return {};
    }
}

bool ItemSelected(const TRecipeItem& item, const QString& kindWord) {
    return item.Enabled && ((!kindWord.isEmpty() && item.Name.contains(kindWord)) ||
                            item.Name.contains(QLatin1String("patient")));
}

int RecipeResolution(const std::optional<QString>& text) {
    if (!text) return 400;
    bool ok = false;
    const int v = text->toInt(&ok);
    if (!ok || v <= 0 || v > 1200) return 400;
    return v;
}

std::vector<int> RecipeImageRange(const std::optional<QString>& text, int nbImage) {
    const int maxImage = nbImage + 1;
    if (!text) return {maxImage};
    if (*text == QLatin1String("all")) {
        std::vector<int> all;
        for (int i = 1; i <= maxImage; ++i)
            all.push_back(i);
        return all;
    }
    bool ok = false;
    const int n = text->toInt(&ok);
    if (!ok || n <= 0 || n > maxImage) return {maxImage};
    return {n};
}

QString ImageNumberSuffix(int image, int nbImage) {
    if (image == nbImage + 1) return {};
    return QStringLiteral("_%1").arg(image, 3, 10, QLatin1Char('0'));
}

QString TimePrefix(const QTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("HHmmss")) : QStringLiteral("010203");
}

QString SafeFolderName(const QString& name) {
    QString safe;
    for (const QChar c : name) {
        const bool bad = c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                         c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
                         c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                         c == QLatin1Char('|') || c.unicode() == 0x7F;
        safe += bad ? QLatin1Char('_') : c;
    }
    // No "." or ".." name, no hidden name, nothing Windows would strip.
    while (!safe.isEmpty() && (safe.front() == QLatin1Char('.') || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == QLatin1Char('.') || safe.back().isSpace()))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("_") : safe.left(120);
}

// --- Current rows --------------------------------------------------------------------------------

TExportRecord ExportRecordOf(TF_Data& data) {
    TExportRecord r;
    TDataTable& pat = *data.tPat;
    TDataTable& exa = *data.tExa;
    TDataTable& mes = *data.tMes;
    if (pat.RecNo() >= 0) {
        r.PatientId = pat.AsString(QStringLiteral("PK_PAT"));
        r.UniqId = pat.AsString(QStringLiteral("FLAG1"));
        r.Nom = pat.AsString(QStringLiteral("NOM"));
        r.Prenom = pat.AsString(QStringLiteral("PRENOM"));
        r.BirthDate = dateText(pat.FieldByName(QStringLiteral("BIRTHDT")));
        r.Sexe = pat.AsString(QStringLiteral("SEXE"));
        r.Weight = numberText(pat.FieldByName(QStringLiteral("POIDS")));
        r.Height = numberText(pat.FieldByName(QStringLiteral("TAILLE")));
        r.ShoeSize = numberText(pat.FieldByName(QStringLiteral("POINTURE")));
        r.Address = pat.AsString(QStringLiteral("ADRESSE"));
        r.ZipCode = pat.AsString(QStringLiteral("CP"));
        r.City = pat.AsString(QStringLiteral("VILLE"));
        r.PatientNote = pat.AsString(QStringLiteral("NOTE"));
    }
    if (exa.RecNo() >= 0) {
        r.ExamId = exa.AsString(QStringLiteral("PK_EXA"));
        r.ExamDate = dateText(exa.FieldByName(QStringLiteral("DATE_EXA")));
        r.ExamDescription = exa.AsString(QStringLiteral("INTITULE"));
        r.ExamNote = exa.AsString(QStringLiteral("NOTE"));
    }
    if (mes.RecNo() >= 0) {
        r.MeasurementId = mes.AsString(QStringLiteral("PK_MES"));
        const QVariant heure = mes.FieldByName(QStringLiteral("HEURE"));
        r.HourTime = heure.typeId() == QMetaType::QDateTime ? heure.toDateTime().time() : heure.toTime();
        r.Hour = timeText(r.HourTime);
        r.MeasurementNote = mes.AsString(QStringLiteral("NOTE"));
        r.NbImage = numberText(mes.FieldByName(QStringLiteral("NBIMAGE")));
        r.Duration = numberText(mes.FieldByName(QStringLiteral("DUREE")));
        r.Frequency = numberText(mes.FieldByName(QStringLiteral("FREQUENCE")));
        r.PlateCode = mes.AsInteger(QStringLiteral("ID_PLA"));
        r.Vitesse = mes.AsInteger(QStringLiteral("VITESSE"));
        // Stored video names are bare file names of the movies folder.
        const auto video = [&mes](const char* column) {
            const QString name = QFileInfo(mes.AsString(QString::fromLatin1(column))).fileName();
            return name.isEmpty() ? QString() : QDir(VideoPath).filePath(name);
        };
        r.VideoLeft = video("VIDEO_LEFT");
        r.VideoRight = video("VIDEO_RIGHT");
    }
    return r;
}

// --- The export object ---------------------------------------------------------------------------

TCadenoExport::TCadenoExport() {
    QString link = LinkPath;
    if (!link.isEmpty()) link.chop(1);
    if (!link.isEmpty() && QFileInfo(link).isDir()) {
        rootDir = QDir::cleanPath(link);
    } else {
        outstring(QStringLiteral("path not exists ") + LinkPath);
        rootDir = QDir::cleanPath(ExePath + QStringLiteral("link"));
    }
}

void TCadenoExport::ExportXml(TTypeAcq kind) {
    Written.clear();
    Failures.clear();
    cancelled_ = false;
    claimMade_.clear();
    if (KindWord(kind).isEmpty()) return;
    waiting_ = ExchangePorts.Waiting ? ExchangePorts.Waiting(tr(kWaitText)) : TExportWaiting{};
    try {
        run(kind);
    } catch (const DiskFullError& e) {
        reportDiskFull(e);
    } catch (const std::exception& e) {
        Failures << QString::fromUtf8(e.what());
    }
    if (waiting_.Close) waiting_.Close();
    waiting_ = {};
    if (!Failures.isEmpty() && ExchangePorts.ShowMessage)
        ExchangePorts.ShowMessage(tr("Echec... ") + Failures.join(QLatin1Char('\n')) +
                                  QStringLiteral("\n\n") +
                                  tr("Aucun fichier de cette exportation n'a été gardé."));
}

bool TCadenoExport::makeFolder(const QString& relative, QString& dirStruct, const char* failureTrace) {
    const QString path = rootDir + relative;
    const QFileInfo info(path);
    bool ok = false;
    if (info.isSymLink()) {
        ok = false; // never into a folder that leads elsewhere
    } else if (info.isDir()) {
        ok = strictlyInside(path, rootDir);
    } else if (!info.exists() && QDir(rootDir).mkdir(relative.mid(1))) {
        ok = strictlyInside(path, rootDir);
        if (ok) {
            QFile marker(QDir(path).filePath(kMarker));
            ok = marker.open(QIODevice::WriteOnly);
        }
    }
    if (!ok) {
        outstring(QString::fromLatin1(failureTrace) + rootDir + relative);
        dirStruct.clear();
        return false;
    }
    dirStruct = relative;
    return true;
}

bool TCadenoExport::extractStructPath(const QString& scheme, const QString& kindWord,
                                      const TExportRecord& record, QString& dirStruct) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    const QString name = SafeFolderName(record.Nom + QLatin1Char('_') + record.Prenom);
    const char* errCreate = "Err Createdir ";
    const char* createErr = "createdir err ";
    if (scheme == QLatin1String("date_patient_id")) {
        return makeFolder(QLatin1Char('/') + day, dirStruct, errCreate) &&
               makeFolder(dirStruct + QLatin1Char('/') + SafeFolderName(record.PatientId), dirStruct,
                          createErr);
    }
    if (scheme == QLatin1String("date_patient_name")) {
        return makeFolder(QLatin1Char('/') + day, dirStruct, errCreate) &&
               makeFolder(dirStruct + QLatin1Char('/') + name, dirStruct, createErr);
    }
    if (scheme == QLatin1String("patient_name_date")) {
        return makeFolder(QLatin1Char('/') + name, dirStruct, createErr) &&
               makeFolder(dirStruct + QLatin1Char('/') + day + now.toString(QStringLiteral("_HHmmss")),
                          dirStruct, errCreate) &&
               makeFolder(dirStruct + QLatin1Char('/') + kindWord, dirStruct, errCreate);
    }
    if (scheme == QLatin1String("uniq_ident")) {
        QString file = QDir(LinkPath).filePath(QStringLiteral("COUPLAGE.INI"));
        if (LinkPath.isEmpty() || !QFile::exists(file)) file = ExePath + QStringLiteral("COUPLAGE.INI");
        if (!QFile::exists(file)) {
            outstring(QStringLiteral("Fichier de configuration absent couplage.ini"));
            dirStruct.clear();
            return true;
        }
        const QString dossier =
            TIniFile(file).ReadString(QStringLiteral("Patient"), QStringLiteral("Dossier"), {}).trimmed();
        if (dossier.isEmpty()) {
            dirStruct.clear();
            return true;
        }
        return makeFolder(QLatin1Char('/') + SafeFolderName(dossier), dirStruct, errCreate);
    }
    dirStruct.clear();
    return true;
}

void TCadenoExport::clearOwned(const QString& folder, bool isRoot, const QSet<QString>& kept) {
    const QDir dir(folder);
    if (!isRoot && !QFile::exists(dir.filePath(kMarker))) return;
    if (!isRoot && !strictlyInside(folder, rootDir)) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (ExchangePorts.ProcessEvents) ExchangePorts.ProcessEvents();
        if (entry.isSymLink()) continue;
        if (entry.isDir()) {
            clearOwned(entry.filePath(), false, kept);
        } else if (!isRoot && entry.fileName() != kMarker &&
                   !kept.contains(QDir::cleanPath(entry.absoluteFilePath())) &&
                   !entry.fileName().startsWith(QLatin1String(".vantri-export."))) {
            QFile::remove(entry.filePath());
        }
    }
}

QString TCadenoExport::claimPrefix(const QString& folder, const QString& prefix, const QString& owner,
                                   const QString& work) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? prefix : prefix + QStringLiteral("_%1").arg(n);
        const QString claim = dir.filePath(QLatin1Char('.') + candidate + QStringLiteral(".claim"));
        QFile claimFile(claim);
        if (claimFile.exists()) {
            if (claimFile.open(QIODevice::ReadOnly) && claimFile.readAll() == owner.toUtf8())
                return candidate;
            continue;
        }
        // Files of that prefix without a claim belong to someone else too.
        const QStringList taken =
            dir.entryList({candidate + QStringLiteral(".*"), candidate + QStringLiteral("_*")},
                          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        if (!taken.isEmpty()) continue;
        // Written whole in the work folder, then given its place.
        const QString made = QDir(work).filePath(QFileInfo(claim).fileName());
        WriteExportFile(made, owner.toUtf8());
        if (!QFile::rename(made, claim))
            throw ExportFileError(
                tr("Réservation de %1 impossible").arg(QDir::toNativeSeparators(claim)).toStdString());
        claimMade_ = claim;
        return candidate;
    }
}

void TCadenoExport::picture(int image, QSize size, TFoot foot, TDrawModes mode, const QString& file) {
    if (ExchangePorts.ProcessEvents) ExchangePorts.ProcessEvents();
    errno = 0;
    if (ExchangePorts.Picture && ExchangePorts.Picture(image, size, foot, mode, file)) {
        Written << file;
        return;
    }
    // A full disk stops the export: every picture after this one would fail the same way.
    ThrowIfDiskFull(file, kPictureRoom, QStringLiteral("picture not written"));
    Failures << tr("%1 : image non écrite").arg(QDir::toNativeSeparators(file));
}

void TCadenoExport::reportDiskFull(const DiskFullError& e) {
    // Said once; what had failed before is in the trace.
    for (const QString& f : std::as_const(Failures))
        qWarning("Export: %s", qPrintable(f));
    Failures = QStringList{QString::fromUtf8(e.what())};
}

void TCadenoExport::matrix(const QString& file, const QByteArray& bytes) {
    WriteExportFile(file, bytes);
    Written << file;
}

int TCadenoExport::ExportAsAPD(const QString& fileName, TFoot foot, TTypeAcq kind) {
    TApdFile f;
    f.Plate = UnconnectedGeometry(
        gTblAcquisition ? gTblAcquisition->FieldByName(QStringLiteral("ID_PLA")).toInt() : 0);
    const TSampleList* list = nullptr;
    bool walkway = false;
    TFoot rectFoot = tfTwice;
    switch (kind) {
    case taStatic:
        if (!OpenMeasurement().Static() || !OpenMeasurement().Static()->sample)
            throw ExportFileError(tr("Pas d'image statique").toStdString());
        f.MaxImage = OpenMeasurement().Static()->sample.get();
        rectFoot = foot;
        break;
    case taDynamic:
        if (!OpenMeasurement().Dynamic()) throw ExportFileError(tr("Pas de mesure dynamique").toStdString());
        list = foot == tfRight ? &OpenMeasurement().Dynamic()->SampleRight
                               : &OpenMeasurement().Dynamic()->SampleLeft;
        f.MaxImage = foot == tfRight ? OpenMeasurement().Dynamic()->SampleMaxRight.get()
                                     : OpenMeasurement().Dynamic()->SampleMaxLeft.get();
        break;
    case taPosturo:
        if (!OpenMeasurement().Posture()) throw ExportFileError(tr("Pas de mesure de posture").toStdString());
        list = &OpenMeasurement().Posture()->SampleList;
        f.MaxImage = OpenMeasurement().Posture()->SampleMax.get();
        rectFoot = foot;
        break;
    case taMarvex:
    case taRunning: {
        const TResTrack* res = footprintResults(kind);
        if (!res || res->nbFullFeet < 2) return -3;
        list = footprintOf(res, foot, &f.MaxImage);
        if (!list) return -3;
        walkway = kind == taMarvex;
        break;
    }
    default:
        return -1;
    }
    if (!f.MaxImage) throw ExportFileError(tr("Pas d'image maximale pour le fichier APD").toStdString());
    f.FootSide = foot == tfLeft ? QLatin1Char('L') : foot == tfRight ? QLatin1Char('R') : QLatin1Char('B');
    f.Block = ApdBlockOf(*f.MaxImage, rectFoot, walkway);
    if (list) {
        f.Recording = true;
        f.Frequency = OpenMeasurement().Get() ? OpenMeasurement().Get()->Freq : 0;
        f.MaxIdx = list->Count();
        for (const auto& frame : list->Samples)
            f.Frames.push_back(frame.get());
    }
    // The companion patient file: the name without its kind suffix, then ".ini".
    QString companion = fileName;
    for (const char* suffix : {"_SL.apd", "_SR.apd", "_DL.apd", "_DR.apd", "_POS.apd"})
        if (companion.endsWith(QLatin1String(suffix))) {
            companion.chop(int(qstrlen(suffix)));
            break;
        }
    companion += QStringLiteral(".ini");
    WriteExportFile(fileName, ApdBytes(f, ReadApdCustomer(companion), QDateTime::currentDateTime()));
    Written << fileName;
    return 1;
}

bool TCadenoExport::notify(const QString& application, int msgId) {
    const QStringList titles =
        platform::MessageBus::instance().notifyTitled(application, std::uint32_t(msgId), 0, 0);
    for (const QString& title : titles)
        outstring(QStringLiteral("notify ") + title);
    return !titles.isEmpty();
}

void TCadenoExport::run(TTypeAcq kind) {
    const QString kindWord = KindWord(kind);
    const QString recipeFile = ExePath + QStringLiteral("exportcfg.xml");
    QFile file(recipeFile);
    if (!file.exists()) return;
    TExportRecipe recipe;
    try {
        if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
            // not a user text: caught, the user reads that the recipe has a syntax error
            throw RecipeError("unreadable");
        recipe = ParseExportRecipe(file.readAll());
    } catch (const RecipeError&) {
        if (ExchangePorts.ShowMessage)
            ExchangePorts.ShowMessage(tr("Syntax Error; File: ") + QDir::toNativeSeparators(recipeFile));
        return;
    }
    outstring(QStringLiteral(" Xml root ") + recipe.RootElement);
    const TExportRecord record = ExchangePorts.Record ? ExchangePorts.Record() : TExportRecord{};

    // Configuration.
    if (recipe.DestinationPath) {
        const QString dest = recipe.DestinationPath->trimmed();
        const QString accepted = acceptedDestination(dest);
        if (!accepted.isEmpty())
            rootDir = accepted;
        else if (!dest.isEmpty())
            outstring(QStringLiteral("path not accepted ") + dest);
    }
    if (!QFileInfo(rootDir).isDir())
        throw ExportFileError(tr("Le dossier d'exportation n'existe pas : %1")
                                  .arg(QDir::toNativeSeparators(rootDir))
                                  .toStdString());
    QString dirStruct;
    if (!recipe.FileStruct.isEmpty() && !extractStructPath(recipe.FileStruct, kindWord, record, dirStruct))
        throw ExportFileError(tr("Le sous-dossier d'exportation ne peut être créé dans %1")
                                  .arg(QDir::toNativeSeparators(rootDir))
                                  .toStdString());
    const bool notifies = recipe.HasNotify && (kind == taStatic || kind == taDynamic || kind == taPosturo);
    // The recipe's deletion of earlier exports' files takes effect only when this run
    // publishes its own: a cancelled or failed run leaves them.
    std::optional<std::pair<QString, bool>> clearing; // folder, is the root
    if (kind == taDynamic || kind == taPosturo) {
        if (recipe.Delete == QLatin1String("subdir"))
            clearing.emplace(rootDir + dirStruct, dirStruct.isEmpty());
        else if (recipe.Delete == QLatin1String("root"))
            clearing.emplace(rootDir, true);
    }
    outstring(QString::asprintf("Ready to process %d items to ", recipe.ChildCount) + rootDir + dirStruct);

    if (kind == taRunning) layOutRunningTrack(record);

    const QString folder = rootDir + dirStruct;
    // Every file is made in the run's work folder and moved into place once finished.
    const QString work = QDir(folder).filePath(
        QStringLiteral(".vantri-export.%1.part").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const std::unique_ptr<QLockFile> workLock = lockWorkFolder(work);
    if (!workLock || !QDir().mkdir(work))
        throw ExportFileError(tr("Le dossier de travail de l'exportation ne peut être créé dans %1")
                                  .arg(QDir::toNativeSeparators(folder))
                                  .toStdString());
    QString prefix;
    try {
        prefix =
            claimPrefix(folder, TimePrefix(record.HourTime),
                        record.MeasurementId.isEmpty() ? QStringLiteral("?") : record.MeasurementId, work);
    } catch (...) {
        QDir(work).removeRecursively();
        throw;
    }
    // A run publishes the whole set of its files or nothing: a reader of the export folder
    // takes the files it finds there for a finished export.
    const auto giveUp = [&] {
        publish(work, folder, false);
        // Nothing of a failed or cancelled run stays, its claim neither.
        if (!claimMade_.isEmpty()) QFile::remove(claimMade_);
    };
    try {
        runItems(kind, recipe, record, work + QLatin1Char('/') + prefix);
    } catch (...) {
        giveUp();
        throw;
    }
    if (cancelled_ || !Failures.isEmpty()) {
        giveUp();
        return;
    }
    const QStringList published = publish(work, folder, true);
    if (!Failures.isEmpty()) {
        if (!claimMade_.isEmpty()) QFile::remove(claimMade_);
        return;
    }
    // Earlier exports' files go once this run's are all in place, never before.
    if (clearing) {
        QSet<QString> kept;
        for (const QString& f : published)
            kept.insert(QDir::cleanPath(QFileInfo(f).absoluteFilePath()));
        kept.insert(QDir::cleanPath(
            QFileInfo(QDir(folder).filePath(QLatin1Char('.') + prefix + QStringLiteral(".claim")))
                .absoluteFilePath()));
        clearOwned(clearing->first, clearing->second, kept);
    }
    if (notifies) notify(recipe.NotifyApplication, recipe.MsgId);
}

QStringList TCadenoExport::publish(const QString& work, const QString& folder, bool keep) {
    const QDir dir(work);
    const QString from = work + QLatin1Char('/'), to = folder + QLatin1Char('/');
    QStringList moved;
    if (keep) {
        // Every file is whole before the first moves. A move that fails takes back those
        // already moved, and puts back the files of an earlier export they replaced (kept
        // aside in the work folder meanwhile), so that the folder never holds part of a set;
        // the journal lets the next start do the same for a run stopped among its moves.
        QStringList names;
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            names << f.fileName();
        const QString claim = claimMade_.isEmpty() ? QString() : QFileInfo(claimMade_).fileName();
        bool journal = true;
        try {
            WriteExportFile(dir.filePath(kPublishJournal),
                            (QStringLiteral("claim:") + claim + QLatin1Char('\n') +
                             names.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                                .toUtf8());
        } catch (const std::exception& e) {
            Failures << QString::fromUtf8(e.what());
            journal = false;
            keep = false;
        }
        for (const QString& name : journal ? names : QStringList()) {
            std::error_code error;
            const QString target = to + name;
            // Over a file of that name at once, as the temporary name of a single file would;
            // the earlier file kept aside until the whole set is in place.
            if (QFileInfo(target).isFile()) MoveFile(target, from + ReplacedName(name), error);
            if (!error) MoveFile(from + name, target, error);
            if (!error) {
                moved << target;
                continue;
            }
            errno = error.value();
            if (DiskFull(target)) {
                reportDiskFull(DiskFullError(target));
            } else {
                Failures << QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(target),
                                                          QString::fromLocal8Bit(error.message().c_str()));
            }
            UndoPublishing(work, folder, names);
            moved.clear();
            keep = false;
            break;
        }
        // Published: the set is the folder's from now on.
        if (keep) QFile::remove(dir.filePath(kPublishJournal));
    }
    QDir(work).removeRecursively();
    // The names the run reports are the final ones; what was not moved is not written.
    QStringList written;
    for (const QString& f : std::as_const(Written)) {
        if (!f.startsWith(from)) {
            written << f;
            continue;
        }
        const QString final = to + f.mid(from.size());
        if (keep && QFileInfo::exists(final)) written << final;
    }
    Written = written;
    for (QString& f : Failures)
        f.replace(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)).replace(from, to);
    return moved;
}

void TCadenoExport::runItems(TTypeAcq kind, const TExportRecipe& recipe, const TExportRecord& record,
                             const QString& B) {
    const QString kindWord = KindWord(kind);
    const int N = record.NbImage.toInt(); // MESURE.NBIMAGE

    int itemsDone = 0;
    const int itemsTotal =
        int(std::count_if(recipe.Items.begin(), recipe.Items.end(),
                          [&](const TRecipeItem& i) { return ItemSelected(i, kindWord); }));
    if (waiting_.Progress) waiting_.Progress(0, itemsTotal);
    for (const TRecipeItem& item : recipe.Items) {
        if (!ItemSelected(item, kindWord)) continue;
        if (waiting_.Cancelled && waiting_.Cancelled()) {
            cancelled_ = true;
            return;
        }
        struct TItemDone {
            TCadenoExport& x;
            int& done;
            int total;
            ~TItemDone() {
                if (x.waiting_.Progress) x.waiting_.Progress(++done, total);
            }
        } itemDone{*this, itemsDone, itemsTotal};
        QString ext = item.FileExt;
        if (ext.isEmpty()) {
            outstring(QString::asprintf("item %d : extension invalid", item.Position));
            ext = QStringLiteral("xxx");
        }
        // The extension is a name part too.
        ext = SafeFolderName(ext);
        if (item.Name.contains(QLatin1String("patient"))) {
            WritePatientInfo(B + QStringLiteral(".ini"), record, false);
            Written << B + QStringLiteral(".ini");
        }
        const QSize size(RecipeResolution(item.XRes), RecipeResolution(item.YRes));
        if (kind == taStatic || kind == taPosturo)
            outstring(QString::asprintf("resolution %d x %d", size.width(), size.height()));
        const QString what = item.Name.mid(kindWord.size() + 1);
        if (!item.Name.startsWith(kindWord + QLatin1Char(' '))) continue;
        const QString typ = what.left(3);
        const bool pictureItem = what == QLatin1String("carto") || what == QLatin1String("iso") ||
                                 what == QLatin1String("impulse");
        const TDrawModes mode = what == QLatin1String("iso")       ? DrawModeISO
                                : what == QLatin1String("impulse") ? DrawModeLoad
                                                                   : DrawModeNormal;
        const std::uint8_t matrixFormat = ext == QLatin1String("txt") ? fmDECIMAL : fmASCII;
        if (pictureItem && !(kind == taStatic && what == QLatin1String("impulse"))) {
            switch (kind) {
            case taStatic:
                picture(1, size, tfTwice, mode, B + QStringLiteral("_STA_") + typ + QLatin1Char('.') + ext);
                break;
            case taDynamic:
                for (int image : RecipeImageRange(item.ImgNumber, N)) {
                    const QString num = ImageNumberSuffix(image, N);
                    picture(image, size, tfLeft, mode,
                            B + QStringLiteral("_DL_") + typ + num + QLatin1Char('.') + ext);
                    picture(image, size, tfRight, mode,
                            B + QStringLiteral("_DR_") + typ + num + QLatin1Char('.') + ext);
                }
                break;
            case taPosturo:
                for (int image : RecipeImageRange(item.ImgNumber, N))
                    picture(image, size, tfTwice, mode,
                            B + QStringLiteral("_POS_") + typ + ImageNumberSuffix(image, N) +
                                QLatin1Char('.') + ext);
                break;
            default: {
                const int current = ExchangePorts.CurImage ? ExchangePorts.CurImage() : 1;
                picture(current, QSize(1200, 400), tfTwice, mode,
                        B + (kind == taMarvex ? QStringLiteral("_TRK_") : QStringLiteral("_RUN_")) + typ +
                            QLatin1Char('.') + ext);
            }
            }
        } else if (what == QLatin1String("3d")) {
            // The extension is forced to "bmp".
            switch (kind) {
            case taStatic:
                picture(1, size, tfTwice, DrawMode3D, B + QStringLiteral("_STA_3d.bmp"));
                break;
            case taDynamic:
                picture(N + 1, size, tfLeft, DrawMode3D, B + QStringLiteral("_DL_3d.bmp"));
                picture(N + 1, size, tfRight, DrawMode3D, B + QStringLiteral("_DR_3d.bmp"));
                break;
            case taMarvex:
            case taRunning:
                // The image shown, as the map picture: after a save, the maximum image of a
                // walkway pass (its image 1 is mostly empty before the first step) and image 1
                // of a treadmill run.
                picture(
                    ExchangePorts.CurImage ? ExchangePorts.CurImage() : 1, QSize(1200, 400), tfTwice,
                    DrawMode3D,
                    B + (kind == taMarvex ? QStringLiteral("_TRK_3d.bmp") : QStringLiteral("_RUN_3d.bmp")));
                break;
            default:
                break; // a posture measurement has no 3-D picture
            }
        } else if (what == QLatin1String("apd")) {
            switch (kind) {
            case taStatic:
                ExportAsAPD(B + QStringLiteral("_SL.apd"), tfLeft, kind);
                ExportAsAPD(B + QStringLiteral("_SR.apd"), tfRight, kind);
                break;
            case taPosturo:
                ExportAsAPD(B + QStringLiteral("_POS.apd"), tfTwice, kind);
                break;
            default:
                if (ExportAsAPD(B + QStringLiteral("_DL.apd"), tfLeft, kind) == -3 ||
                    ExportAsAPD(B + QStringLiteral("_DR.apd"), tfRight, kind) == -3)
                    outstring(QStringLiteral("APD: fewer than two full footprints"));
            }
        } else if (what == QLatin1String("matrix")) {
            switch (kind) {
            case taStatic:
                if (OpenMeasurement().Static() && OpenMeasurement().Static()->sample)
                    matrix(B + QStringLiteral("_STA_MAT.") + ext,
                           ImageMatrixBytes(*OpenMeasurement().Static()->sample, matrixFormat, true));
                break;
            case taDynamic:
                if (OpenMeasurement().Dynamic()) {
                    matrix(B + QStringLiteral("_DL_MAT.") + ext,
                           RecordingMatrixBytes(OpenMeasurement().Dynamic()->SampleLeft, matrixFormat));
                    matrix(B + QStringLiteral("_DR_MAT.") + ext,
                           RecordingMatrixBytes(OpenMeasurement().Dynamic()->SampleRight, matrixFormat));
                }
                break;
            case taPosturo:
                if (OpenMeasurement().Posture())
                    matrix(B + QStringLiteral("_POS_MAT.") + ext,
                           RecordingMatrixBytes(OpenMeasurement().Posture()->SampleList, matrixFormat));
                break;
            default: {
                const TResTrack* res = footprintResults(kind);
                const QString stem = kind == taMarvex ? QStringLiteral("_TRK") : QStringLiteral("_RUN");
                for (const TFoot foot : {tfLeft, tfRight})
                    if (const TSampleList* list = footprintOf(res, foot))
                        matrix(B + stem + (foot == tfLeft ? QLatin1Char('L') : QLatin1Char('R')) +
                                   QStringLiteral("_MAT.") + ext,
                               RecordingMatrixBytes(*list, matrixFormat));
            }
            }
        } else if (what == QLatin1String("video") && kind != taStatic && ExchangePorts.Video) {
            const auto video = [this](const QString& name, TFoot foot) {
                ExchangePorts.Video(name, foot);
                Written << name;
            };
            if (kind == taDynamic) {
                video(B + QStringLiteral("_VL.avi"), tfLeft);
                video(B + QStringLiteral("_VR.avi"), tfRight);
            } else if (kind == taPosturo) {
                video(B + QStringLiteral("_POS.avi"), tfTwice);
            } else {
                video(B + QStringLiteral("_Video.avi"), tfTwice);
            }
        }
    }
    if (waiting_.Cancelled && waiting_.Cancelled()) cancelled_ = true;
}

void TCadenoExport::layOutRunningTrack(const TExportRecord& record) {
    // The step results of the track view when it was opened; else the track is laid out at
    // the stored belt speed, as the track view does.
    if (!OpenMeasurement().Running() || !OpenMeasurement().Running()->Res ||
        OpenMeasurement().Running()->Res->ResPas)
        return;
    const std::optional<float> interImg =
        RunInterImg(record.Vitesse / 1000.0, OpenMeasurement().Running()->Freq);
    if (!interImg || *interImg <= 0) {
        outstring(QStringLiteral("running: no belt speed, no step results"));
        return;
    }
    try {
        OpenMeasurement().Running()->Res->ComputePas(*interImg);
    } catch (const std::exception& e) {
        // The other items are still written; the footprints' items then write nothing.
        Failures << QString::fromUtf8(e.what());
    }
}

// --- Link folder ---------------------------------------------------------------------------------

int TCadenoExport::ExportMatrixFiles(TTypeAcq kind, int format) {
    Written.clear();
    Failures.clear();
    const QString folder = ExePath + QStringLiteral("link");
    const QString ext = format == fmDECIMAL ? QStringLiteral(".txt") : QStringLiteral(".dat");
    const QDir dir(folder);
    const auto pic = [this, &dir](int image, QSize size, TFoot foot, const QString& name) {
        picture(image, size, foot, globalDrawMode, dir.filePath(name));
    };
    const std::uint8_t f = std::uint8_t(format);
    const int N = ExchangePorts.Record ? ExchangePorts.Record().NbImage.toInt() : 0; // MESURE.NBIMAGE
    try {
        if (!QDir().mkpath(folder))
            throw ExportFileError(tr("Le dossier de liaison ne peut être créé").toStdString());
        switch (kind) {
        case taStatic:
            if (!OpenMeasurement().Static() || !OpenMeasurement().Static()->sample)
                throw ExportFileError(tr("Pas d'image statique").toStdString());
            matrix(dir.filePath(QStringLiteral("St") + ext),
                   ImageMatrixBytes(*OpenMeasurement().Static()->sample, f,
                                    format == fmDECIMAL || format == fmDECIMAL_TAB));
            pic(1, {400, 400}, tfTwice, QStringLiteral("St.bmp"));
            break;
        case taDynamic:
            if (!OpenMeasurement().Dynamic())
                throw ExportFileError(tr("Pas de mesure dynamique").toStdString());
            matrix(dir.filePath(QStringLiteral("DynLF") + ext),
                   RecordingMatrixBytes(OpenMeasurement().Dynamic()->SampleLeft, f));
            matrix(dir.filePath(QStringLiteral("DynRF") + ext),
                   RecordingMatrixBytes(OpenMeasurement().Dynamic()->SampleRight, f));
            pic(N + 1, {400, 400}, tfLeft, QStringLiteral("DynLF.bmp"));
            pic(N + 1, {400, 400}, tfRight, QStringLiteral("DynRF.bmp"));
            break;
        case taPosturo: {
            if (!OpenMeasurement().Posture())
                throw ExportFileError(tr("Pas de mesure de posture").toStdString());
            matrix(dir.filePath(QStringLiteral("Pos") + ext),
                   RecordingMatrixBytes(OpenMeasurement().Posture()->SampleList, f));
            const float prop = ExchangePorts.PropSample ? ExchangePorts.PropSample() : 1.0f;
            pic(N + 1, {std::max(int(vantri::RoundHalfEven(400.0 * prop)), 1), 400}, tfTwice,
                QStringLiteral("Pos.bmp"));
            break;
        }
        case taMarvex: {
            // The first and the second full footprint, whichever foot each is. The files of a
            // footprint this walkway does not have go: an earlier measurement's would pass for
            // this one's.
            const TResTrack* res = footprintResults(kind);
            const char* names[] = {"DynLF", "DynRF"};
            std::vector<std::pair<QString, const TSample*>> pictures;
            for (std::size_t i = 0; i < 2; ++i) {
                const QString stem = dir.filePath(QString::fromLatin1(names[i]));
                if (!res || res->nbFullFeet <= std::int32_t(i) || i >= res->SampleFoot.size() ||
                    !res->SampleFoot[i]) {
                    for (const QString& stale : {stem + ext, stem + QStringLiteral(".bmp")})
                        if (QFileInfo(stale).isFile() && !QFile::remove(stale))
                            throw ExportFileError(
                                tr("Suppression de %1 impossible").arg(stale).toStdString());
                    continue;
                }
                matrix(stem + ext, RecordingMatrixBytes(*res->SampleFoot[i], f));
                if (i < res->SampleMaxFoot.size() && res->SampleMaxFoot[i])
                    pictures.emplace_back(stem + QStringLiteral(".bmp"), res->SampleMaxFoot[i].get());
            }
            if (!pictures.empty()) {
                std::optional<PaletteSaveGuard> printerColours;
                if (curPalette) printerColours.emplace(*curPalette, true);
                for (const auto& [name, image] : pictures) {
                    QString why;
                    if (!SavePictureFile(WalkwayFootprintPicture(*image), name, &why))
                        throw ExportFileError(QStringLiteral("%1: %2").arg(name, why).toStdString());
                    Written << name;
                }
            }
            break;
        }
        case taRunning: {
            if (!OpenMeasurement().Running())
                throw ExportFileError(tr("Pas de mesure de course").toStdString());
            matrix(dir.filePath(QStringLiteral("Run") + ext),
                   RecordingMatrixBytes(OpenMeasurement().Running()->SampleList, f));
            // The unrolled track of the track view, rebuilt one frame at a time.
            const TResRunning* res = OpenMeasurement().Running()->Res.get();
            if (ExchangePorts.TrackView && ExchangePorts.TrackView() && res && res->SamplePasList) {
                const TVirtualWalkway& track = *res->SamplePasList;
                const QString name = dir.filePath(QStringLiteral("RunPiste") + ext);
                std::unique_ptr<TSample> held;
                WriteFramesMatrix(name, track.Count(), track.Freq, f,
                                  [&track, &held](int n) -> const TSample& {
                                      held = track.Frame(n);
                                      return *held;
                                  });
                Written << name;
            }
            pic(N + 1, {800, 400}, tfTwice, QStringLiteral("Run.bmp"));
            break;
        }
        default:
            break;
        }
    } catch (const DiskFullError& e) {
        reportDiskFull(e);
        return -1;
    } catch (const std::exception& e) {
        Failures << QString::fromUtf8(e.what());
        return -1;
    }
    return Failures.isEmpty() ? 1 : -1;
}

// --- Leftovers -----------------------------------------------------------------------------------

QStringList ExportRoots() {
    QStringList roots{TCadenoExport().rootDir};
    QFile file(ExePath + QStringLiteral("exportcfg.xml"));
    if (file.open(QIODevice::ReadOnly) && file.size() <= (1 << 20)) {
        try {
            const TExportRecipe recipe = ParseExportRecipe(file.readAll());
            if (recipe.DestinationPath) {
                const QString dest = acceptedDestination(*recipe.DestinationPath);
                if (!dest.isEmpty() && !roots.contains(dest)) roots << dest;
            }
        } catch (const RecipeError&) {
            // An unreadable recipe exports nothing: the default root only.
        }
    }
    return roots;
}

namespace {

void removeWorkFolders(const QString& folder, bool isRoot, QStringList& removed) {
    const QDir dir(folder);
    if (!isRoot && !QFile::exists(dir.filePath(kMarker))) return;
    // The lock of a run killed once its folder was gone: taken over, and so removed, unless
    // its run goes on.
    static const QRegularExpression lockName(
        QStringLiteral("^(\\.vantri-export\\.[0-9a-f]{32}\\.part)\\.lock$"));
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = lockName.match(entry.fileName());
        if (!m.hasMatch() || QFileInfo::exists(dir.filePath(m.captured(1)))) continue;
        if (lockWorkFolder(dir.filePath(m.captured(1)))) removed << entry.filePath();
    }
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink()) continue;
        if (workFolderName().match(entry.fileName()).hasMatch()) {
            const std::unique_ptr<QLockFile> running = lockWorkFolder(entry.filePath());
            if (!running) continue; // another program's export
            // A run stopped while it published: its moves undone first, so that the folder
            // holds the earlier export whole again, never part of this run's set.
            if (QFileInfo::exists(QDir(entry.filePath()).filePath(kPublishJournal))) {
                const auto journal = ReadPublishJournal(entry.filePath());
                if (!journal) {
                    qWarning("Export leftovers: unreadable journal kept in %s", qPrintable(entry.filePath()));
                    continue;
                }
                UndoPublishing(entry.filePath(), folder, journal->first);
                if (!journal->second.isEmpty()) QFile::remove(dir.filePath(journal->second));
            }
            if (QDir(entry.filePath()).removeRecursively())
                removed << entry.filePath();
            else
                qWarning("Export leftovers: cannot remove %s", qPrintable(entry.filePath()));
        } else {
            removeWorkFolders(entry.filePath(), false, removed);
        }
    }
}

} // namespace

QStringList RemoveExportLeftovers(const QStringList& roots) {
    QStringList removed;
    for (const QString& root : roots)
        if (!root.isEmpty() && QFileInfo(root).isDir()) removeWorkFolders(root, true, removed);
    return removed;
}
