// Saving and loading a 60 s posture measurement at 100 Hz through MESURE: payload, zlib,
// insert / select of the blob, inflate, read and the derived images.
#include "app/db/database.h"
#include "model/acquisition.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kX = 64, kY = 48, kFrames = 6000;

// Two feet standing, swaying a little from frame to frame.
void FillPosture(TSampleList& list) {
    for (int f = 0; f < kFrames; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(kX, kY, 7.5f, 7.5f);
        const double sway = std::sin(f * 0.01) * 1.5;
        for (int foot = 0; foot < 2; ++foot) {
            const double cx = (foot ? 44 : 20) + sway, cy = 24 + std::cos(f * 0.013);
            for (int y = 0; y < kY; ++y)
                for (int x = 0; x < kX; ++x) {
                    const double dx = (x - cx) / 7.0, dy = (y - cy) / 18.0, r = dx * dx + dy * dy;
                    if (r < 1.0)
                        s->Buffer[x + y * kX] = static_cast<std::uint8_t>(200 * (1.0 - r) + (x * y + f) % 7);
                }
        }
        list.Add(std::move(s));
    }
}

struct Bench {
    Bench() {
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
        settings.dataFolder = tmp.filePath("data");
        data = std::make_unique<TF_Data>();
        if (!data->DataModuleCreate(settings)) throw std::runtime_error(data->ErrorDetail().toStdString());
        data->tPat->Append();
        data->tPat->SetField("NOM", "BENCH");
        data->tPat->Post();
        data->tExa->Append();
        data->tExa->Post();
        gTblAcquisition = data->tMes.get();
        TgAcquisition::InitFromType("P");
        FillPosture(gAcqPosturo->SampleList);
    }
    void AppendRow() {
        data->tMes->Append();
        data->tMes->SetField("TYPE", "P");
        data->tMes->SetField("NBIMAGE", kFrames);
        data->tMes->SetField("FREQUENCE", 100);
        data->tMes->SetField("DUREE", kFrames * 10);
        data->tMes->SetField("ID_PLA", 1370); // a 64 x 64 plate
    }
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir tmp;
    TDatabaseSettings settings;
    std::unique_ptr<TF_Data> data;
};

Bench& TheBench() {
    static Bench b;
    return b;
}

void BM_SavePosture60s(benchmark::State& state) {
    Bench& b = TheBench();
    TgAcquisition::InitFromType("P");
    FillPosture(gAcqPosturo->SampleList);
    for (auto _ : state) {
        b.AppendRow();
        TgAcquisition::SaveToDB();
    }
    state.counters["stored_bytes"] = static_cast<double>(b.data->tMes->AsBytes("DATA").size());
}
BENCHMARK(BM_SavePosture60s)->Unit(benchmark::kMillisecond);

void BM_LoadPosture60s(benchmark::State& state) {
    Bench& b = TheBench();
    TgAcquisition::InitFromType("P");
    FillPosture(gAcqPosturo->SampleList);
    b.AppendRow();
    TgAcquisition::SaveToDB();
    for (auto _ : state) {
        state.PauseTiming();
        b.data->tMes->Refresh(); // the blob is read again, as after moving to the row
        state.ResumeTiming();
        TgAcquisition::InitFromDB();
        if (gAcqPosturo->SampleList.Count() != kFrames) state.SkipWithError("wrong frame count");
    }
}
BENCHMARK(BM_LoadPosture60s)->Unit(benchmark::kMillisecond);

} // namespace
