// The helper of the opening benchmark, a program of its own so that every opening it times
// starts in a new process, as the practitioner's first opening after the program's start.
//
//   open_child prepare <folder> <kind> <seconds>
//     makes a program folder in <folder> (settings with the simulated board, a database with
//     one patient, one examination of 72 kg and two measurements of the kind recorded for
//     <seconds>, the second one cell apart from the first so that neither is read from the
//     other's bytes) and prints "key=<PK_MES> other=<PK_MES>";
//   open_child open <folder> <key> <other> <repeats>
//     starts the program in <folder> as main does, up to its main window shown and the plate
//     ready, then opens the measurement <key> as the browser's "Valider" does (the analysis
//     page, TfmLoad.ChangeMesure) and draws the window: the first opening of the process. Then
//     it opens <other> the same way, the same work in a process that has opened one already,
//     and <other> again <repeats> times (its row's bytes and its frames then kept by the
//     browser and the open measurement). The patient page is shown between two openings,
//     untimed. Prints one line per opening: "first", "other" or "again", its time and its page
//     faults.
//   open_child capture <folder> <seconds> <repeats>
//     makes a program folder on the 64 x 64 board, starts the program in it as main does, with
//     a patient and an examination of 72 kg, and shows the acquisition page; then, <repeats>
//     + 1 times, leaves in the open measurement what a capture of <seconds> of walking at 300 Hz
//     leaves there and times the end of the capture as the page meets it (TfmAcqui.SaveTrack:
//     the measurement stored, handed over open, the analysis page shown) up to the window
//     drawn. Prints "payload ms=<the recording's payload built and compressed alone>", then one
//     line per capture: "first" or "again", its time and its page faults.
//
// Kinds: S static, D dynamic (one step of each foot on 64 x 64 cells at 100 Hz; the length is
// the step's), P posture (64 x 64 at 300 Hz), T walkway (192 x 64 at 200 Hz), R treadmill
// (128 x 64 at 200 Hz, belt at 4 km/h, 105 steps a minute).
#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/savemesure.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/records/loadmesure.h"
#include "app/shell/application.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "bench/model/recordings.h"
#include "devices/plate.h"
#include "devices/simfeet.h"
#include "devices/torvo15.h"
#include "model/acquisition.h"
#include "model/capturecurves.h"
#include "model/inifile.h"
#include "model/programnames.h"
#include "model/settings.h"
#include "platform/mediabackend.h"
#include "program/program.h"
#include "results/openmeasurement.h"
#include "tests/model/gaitfixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStackedWidget>
#include <QTime>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// Two feet standing on 64 x 64 cells, swaying a little from frame to frame.
std::unique_ptr<TSample> StandingFrame(int f) {
    constexpr int kSide = 64;
    auto s = std::make_unique<TSample>();
    s->SetBuffer(kSide, kSide, 7.8f, 7.8f);
    const double sway = std::sin(f * 0.003) * 1.5;
    for (int foot = 0; foot < 2; ++foot) {
        const double cx = (foot ? 44 : 20) + sway, cy = 32 + std::cos(f * 0.004);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double dx = (x - cx) / 7.0, dy = (y - cy) / 22.0, r = dx * dx + dy * dy;
                if (r < 1.0)
                    s->Buffer[std::size_t(x + y * kSide)] = std::uint8_t(200 * (1.0 - r) + (x * y + f) % 7);
            }
    }
    return s;
}

struct Recording {
    std::unique_ptr<TAcquisition> acq;
    int plate = 0, freq = 0, frames = 0, vitesse = 0;
};

// One cell of the first image raised by `mark` (a second measurement whose stored bytes are
// not the first one's).
void Mark(Recording& r, int mark) {
    if (mark == 0) return;
    TSample* s = nullptr;
    if (auto* st = dynamic_cast<TAcqStatique*>(r.acq.get()))
        s = st->sample.get();
    else if (auto* d = dynamic_cast<TAcqDynamique*>(r.acq.get()))
        s = &d->SampleLeft[0];
    else if (auto* rec = dynamic_cast<TAcqRecording*>(r.acq.get()))
        s = &rec->SampleList[0];
    if (s) s->Buffer[0] = std::uint8_t(s->Buffer[0] + mark);
}

Recording Make(const QString& kind, int seconds) {
    Recording r;
    r.acq = TgAcquisition::Create(kind);
    if (kind == "S") {
        auto* s = static_cast<TAcqStatique*>(r.acq.get());
        s->sample = StandingFrame(0);
        r.plate = 1521, r.freq = 100, r.frames = 1;
    } else if (kind == "D") {
        auto* d = static_cast<TAcqDynamique*>(r.acq.get());
        d->SampleLeft = benchrec::Step(false);
        d->SampleRight = benchrec::Step(true);
        r.plate = 1521, r.freq = 100, r.frames = d->SampleLeft.Count();
    } else if (kind == "P") {
        auto* p = static_cast<TAcqRecording*>(r.acq.get());
        r.plate = 1521, r.freq = 300, r.frames = seconds * 300;
        for (int f = 0; f < r.frames; ++f)
            p->SampleList.Add(StandingFrame(f));
    } else {
        gaitfixture::Gait g;
        g.Frames = seconds * 200;
        if (kind == "T") {
            g.X = 192;
            g.StepLength = 380;
            r.plate = 1484;
        } else {
            g.X = 128;
            g.Cadence = 105;
            g.Steps = seconds * 105 / 60 - 1;
            g.StanceSteps = 1.2f;
            g.FirstHeel = 720;
            g.BeltMmPerFrame = 4.0f / 3.6f * 1000.0f / 200.0f;
            r.plate = 1482;
            r.vitesse = 4000;
        }
        TSampleList rec = gaitfixture::record(g);
        auto* t = static_cast<TAcqRecording*>(r.acq.get());
        t->SampleList = std::move(rec);
        r.freq = 200, r.frames = t->SampleList.Count();
    }
    return r;
}

// The program folder's settings: the simulated board on USB, its first start done.
// Matrix 1: 48 x 48 cells; 2: 64 x 64.
void WriteSettings(const QString& folder, int matrice = 1) {
    TIniFile ini(QDir(folder).filePath("vantrid10.ini"));
    ini.WriteString("Main", "DirDB", QDir(folder).filePath("Data"));
    ini.WriteInteger("Plate", "Carte", CARTE_TORVO15);
    ini.WriteInteger("Plate", "Matrice", matrice);
    ini.WriteInteger("Plate", "Interface", 0);
    ini.WriteBool("Plate", "Simulation", true);
    ini.WriteInteger("Main", "OneShot", 0);
}

// The start-up as main runs it, up to the main window shown and the plate initialised.
std::unique_ptr<TVantriStartup> Start(const QString& folder) {
    qputenv("VANTRI_HOME", folder.toLocal8Bit());
    boardDelayScale = 0.05;
    RegisterProgramForms();
    auto st = std::make_unique<TVantriStartup>(OpenMeasurement());
    st->ShowError = [](const QString& e) { std::fprintf(stderr, "%s\n", qPrintable(e)); };
    st->InitUnits();
    st->CreateSettingsFiles();
    st->LoadTranslations();
    st->ApplyStyle();
    if (st->OpenDatabase() != TVantriStartup::rsRun) return nullptr;
    st->CreateLoginWindows();
    ShowLogin = false;
    if (st->WaitLogin() != TVantriStartup::rsRun) return nullptr;
    st->CreateForms();
    // The windows an opening goes through, made before it is timed (the pages make them at
    // their first showing).
    st->CreateEveryForm();
    if (fmVantriMain)
        fmVantriMain->ShowMessage = [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
    st->ShowMain();
    QElapsedTimer wake;
    wake.start();
    while (fmConfigPlate && fmConfigPlate->PlateInitialising() && wake.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return st;
}

// A measurement of `r` stored in the current examination; its key.
QVariant Store(TF_Data& data, const QString& kind, const Recording& r, const QByteArray& stored,
               const QTime& at) {
    TDataTable& mes = *data.tMes;
    gTblAcquisition = &mes;
    TTransaction tx(data.Session());
    mes.Append();
    const QVariant key = mes.KeyValue();
    mes.SetField("FK_EXA", data.tExa->KeyValue());
    mes.SetField("HEURE", at);
    mes.SetField("TYPE", kind);
    mes.SetField("ID_PLA", r.plate);
    mes.SetField("NBIMAGE", r.frames);
    mes.SetField("DUREE", int(std::lround(r.frames * 1000.0 / r.freq)));
    mes.SetField("FREQUENCE", r.freq);
    if (kind == "R") mes.SetField("VITESSE", r.vitesse);
    TgAcquisition::WriteStored(stored);
    tx.Commit();
    return key;
}

// The benchmarks' patient and examination of 72 kg, current in the database.
void AddExamination(TF_Data& data) {
    data.tPat->Append();
    data.tPat->SetField(QStringLiteral("NOM"), QStringLiteral("BENCH"));
    data.tPat->Post();
    data.tExa->Append();
    data.tExa->SetField(QStringLiteral("DATE_EXA"), QDate(2025, 3, 1));
    data.tExa->SetField(QStringLiteral("POIDS"), 72);
    data.tExa->Post();
}

int Prepare(const QString& folder, const QString& kind, int seconds) {
    WriteSettings(folder);
    Recording r = Make(kind, seconds);
    const QByteArray stored = TgAcquisition::StoredPayload(*r.acq);
    Mark(r, 1);
    const QByteArray storedOther = TgAcquisition::StoredPayload(*r.acq);
    r.acq.reset();
    if (stored == storedOther) return 4;
    auto st = Start(folder);
    if (!st || !F_Data) return 2;
    TF_Data& data = *F_Data;
    AddExamination(data);
    const QVariant key = Store(data, kind, r, stored, QTime(10, 0));
    const QVariant other = Store(data, kind, r, storedOther, QTime(10, 5));
    std::printf("key=%s other=%s\n", qPrintable(key.toString()), qPrintable(other.toString()));
    std::fflush(stdout);
    return 0;
}

// One opening as the browser's "Valider" makes it, the window painted into its backing store
// as the screen shows it.
void OpenOnce() {
    fmLoad->RecordHooks.SwitchPage(kPageAnalyse);
    fmLoad->ChangeMesure(true);
    QCoreApplication::processEvents();
    fmVantriMain->repaint();
}

// The current measurement made `key`'s; false when the browser has no such row.
bool Select(TF_Data& data, const QVariant& key) {
    if (data.tMes->Locate(QStringLiteral("PK_MES"), key)) return true;
    std::fprintf(stderr, "measurement %s not found\n", qPrintable(key.toString()));
    return false;
}

int Open(const QString& folder, const QVariant& key, const QVariant& other, int repeats) {
    auto st = Start(folder);
    if (!st || !F_Data || !fmLoad || !fmVantriMain) return 2;
    TF_Data& data = *F_Data;
    if (!data.tPat->Locate(QStringLiteral("NOM"), QStringLiteral("BENCH")) || data.tExa->RecNo() < 0 ||
        !Select(data, key))
        return 3;
    for (int i = 0; i <= repeats + 1; ++i) {
        if (i > 0) {
            fmLoad->RecordHooks.SwitchPage(0);
            for (int k = 0; k < 5; ++k)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (i == 1 && !Select(data, other)) return 3;
        }
        const long faults = MinorFaults();
        const auto t0 = std::chrono::steady_clock::now();
        OpenOnce();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // at: the opening's start on the monotonic clock, to line it up with a profiler's record.
        std::printf("%s ms=%.3f faults=%ld at=%.6f\n",
                    i == 0   ? "first"
                    : i == 1 ? "other"
                             : "again",
                    ms, MinorFaults() - faults, std::chrono::duration<double>(t0.time_since_epoch()).count());
        std::fflush(stdout);
    }
    return 0;
}

// A walk of `seconds` on the 64 x 64 board at 300 Hz, as the simulated patient makes it.
TSampleList Walk64(int seconds) {
    constexpr int kFreq = 300, kSide = 64;
    constexpr float kPitch = 7.8f;
    const TSimFeet feet(TSimGait{}, kSide, kSide, kPitch, kPitch);
    TSampleList list;
    for (int i = 0; i < seconds * kFreq; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(kSide, kSide, kPitch, kPitch);
        const std::vector<std::uint8_t> cells = feet.Run(double(i) / kFreq);
        std::copy(cells.begin(), cells.end(), s->Buffer.begin());
        list.Add(std::move(s));
    }
    list.Freq = kFreq;
    return list;
}

int CaptureEnd(const QString& folder, int seconds, int repeats) {
    WriteSettings(folder, 2);
    auto st = Start(folder);
    if (!st || !F_Data || !fmAcqui || !fmVantriMain) return 2;
    AddExamination(*F_Data);
    fmVantriMain->ChargePageControl(kPageAcquisition);
    QCoreApplication::processEvents();
    const TSampleList walk = Walk64(seconds);
    fmAcqui->Params.FreqAcq = walk.Freq;
    fmAcqui->Params.NbImgAcq = walk.Count();
    fmAcqui->Params.DureeAcq = seconds * 1000;
    // What the page does once the capture's parameters are given, before the capture.
    WarmStoring(*F_Data, PayloadRoom(walk.Count(), 64, 64));
    // The capture's frames, as the board's reading leaves them in the open measurement.
    const auto captured = [&] {
        fmVantriMain->ChargePageControl(kPageAcquisition);
        QCoreApplication::processEvents();
        OpenMeasurement().InitFromType("T");
        OpenMeasurement().Walkway()->SampleList = CopyRecording(walk);
    };
    captured();
    const auto t0 = std::chrono::steady_clock::now();
    (void)TgAcquisition::StoredPayload(*OpenMeasurement().Get());
    std::printf("payload ms=%.3f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    for (int i = 0; i <= repeats; ++i) {
        if (i > 0) captured();
        const long faults = MinorFaults();
        const auto start = std::chrono::steady_clock::now();
        if (!fmAcqui->SaveTrack(QString()).isValid()) return 5;
        QCoreApplication::processEvents();
        fmVantriMain->repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (fmVantriMain->Pages->currentIndex() != kPageAnalyse) return 6;
        std::printf("%s ms=%.3f faults=%ld\n", i == 0 ? "first" : "again", ms, MinorFaults() - faults);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s prepare <folder> <kind> <seconds> | open <folder> <key> <other> <repeats> | "
                     "capture <folder> <seconds> <repeats>\n",
                     argv[0]);
        return 1;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]), folder = QString::fromLocal8Bit(argv[2]);
    // As main: the media backend chosen before any multimedia object. The offscreen platform
    // with one screen of 1920 x 1080, unless the environment names an X server.
    platform::ChooseMediaBackend();
    if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
        const QString screens = QDir(folder).filePath(QStringLiteral("screens.json"));
        QFile f(screens);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": 1920, "
                    "\"height\": 1080, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    }
    TVantriApplication app(argc, argv);
    QApplication::setApplicationName(kProgramApplicationName);
    QApplication::setOrganizationName(kProgramOrganizationName);
    if (mode == "prepare") return Prepare(folder, QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    if (mode == "capture" && argc >= 5)
        return CaptureEnd(folder, QString::fromLocal8Bit(argv[3]).toInt(), std::atoi(argv[4]));
    if (mode == "open" && argc >= 6)
        return Open(folder, QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt(),
                    std::atoi(argv[5]));
    return 1;
}
