// Saving and loading a 60 s posture measurement at 100 Hz through MESURE: payload, zlib,
// insert / select of the blob, inflate, read and the derived images.
#include "bench/common/exam.h"
#include "bench/common/posture_fixture.h"
#include "bench/common/ratio.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"
#include "tests/model/memoryrow.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using bench_fixture::FillPosture;
constexpr int kFrames = bench_fixture::kPostureFrames;

struct Bench {
    Bench() {
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
        exam = std::make_unique<benchexam::Exam>();
        data = &exam->data;
        gTblAcquisition = data->tMes.get();
        OpenMeasurement().InitFromType("P");
        FillPosture(OpenMeasurement().Posture()->SampleList);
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
    std::unique_ptr<benchexam::Exam> exam;
    TF_Data* data = nullptr;
};

Bench& TheBench() {
    static Bench b;
    return b;
}

// The save through MESURE (a new row each time), as a ratio to the same save into a row held
// in memory (payload and compression only), measured in the same run: what the database adds.
void BM_SavePosture60s(benchmark::State& state) {
    Bench& b = TheBench();
    OpenMeasurement().InitFromType("P");
    FillPosture(OpenMeasurement().Posture()->SampleList);
    MemoryRow memory;
    gTblAcquisition = &memory;
    const double reference = benchratio::MedianMs([] { OpenMeasurement().SaveToDB(); });
    gTblAcquisition = b.data->tMes.get();
    benchratio::RunWithRatio(state, reference, [&] {
        b.AppendRow();
        OpenMeasurement().SaveToDB();
    });
    if (b.data->tMes->AsBytes("DATA") != memory.Fields["DATA"].toByteArray())
        state.SkipWithError("another stored form");
    state.counters["stored_bytes"] = static_cast<double>(b.data->tMes->AsBytes("DATA").size());
}
BENCHMARK(BM_SavePosture60s)->Unit(benchmark::kMillisecond);

void BM_LoadPosture60s(benchmark::State& state) {
    Bench& b = TheBench();
    OpenMeasurement().InitFromType("P");
    FillPosture(OpenMeasurement().Posture()->SampleList);
    b.AppendRow();
    OpenMeasurement().SaveToDB();
    for (auto _ : state) {
        state.PauseTiming();
        b.data->tMes->Refresh(); // the blob is read again, as after moving to the row
        state.ResumeTiming();
        OpenMeasurement().InitFromDB();
        if (OpenMeasurement().Posture()->SampleList.Count() != kFrames)
            state.SkipWithError("wrong frame count");
    }
}
BENCHMARK(BM_LoadPosture60s)->Unit(benchmark::kMillisecond);

} // namespace
