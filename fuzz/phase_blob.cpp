// The PHASE blob of a dynamic measurement, and what the dynamic screen computes from it.
#include "fuzz_input.h"

#include "analysis/anadyn.h"
#include "analysis/dynphases.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The three 16-bit values come off the input before Rest() takes what remains; reordering them
    // changes what every saved corpus file means.
    const int numImage = in.U16();
    const int count = in.U16();
    const int freq = in.U16();
    const QByteArray blob = in.Rest();
    try {
        for (TFoot foot : {tfLeft, tfRight}) {
            TPhaseTimes t = ReadPhaseBlob(blob, foot);
            // -1 is the one negative value accepted, and kPhaseMaxImage itself still passes.
            for (std::int32_t v : t)
                if (v < -1 || v > kPhaseMaxImage) std::abort();
            for (double share : PhaseShares(t, {50, 30, 20}))
                if (!std::isfinite(share)) std::abort();
            PhaseDonut(t);
            TCurveData curve;
            AddPhaseMarks(curve, t, freq == 0, freq);
            const TPhaseTimes clicked = PhaseClick(t, numImage, 1, count);
            // Comes after the marks and the click, which thus work on the values in the order they
            // were read.
            SortTime(t);
            // A foot's values written back read the same.
            const QByteArray written = WritePhaseBlob(blob, foot, clicked);
            if (ReadPhaseBlob(written, foot) != clicked) std::abort();
        }
        // Reached only when both feet went through without a PhaseBlobError; the left foot's
        // values must turn up as the right's.
        const QByteArray swapped = SwapPhaseBlob(blob);
        if (ReadPhaseBlob(swapped, tfRight) != ReadPhaseBlob(blob, tfLeft)) std::abort();
    } catch (const PhaseBlobError&) {
    }
    return 0;
}
