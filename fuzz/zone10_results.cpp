// The ten-zone results file of a dynamic measurement, and what the zone screens read from it.
#include "fuzz_input.h"

#include "model/zonecalc.h"

#include <cstdlib>

using namespace zones;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int count = in.Byte() % 32;
    const TZone10Results r = DecodeZone10Results(in.Rest());
    for (TFoot foot : {tfLeft, tfRight}) {
        LoadMobilPoints(r, foot);
        for (int kind = 0; kind < 3; ++kind)
            for (int zone = 0; zone < NB_ZONES10; ++zone)
                if (Zone10Curve(r, foot, kind, zone, count, 0.25).size() != std::size_t(count)) std::abort();
    }
    // The file written from what was read reads the same.
    const TZone10Results again = DecodeZone10Results(EncodeZone10Results(r));
    if (again.measurement != r.measurement || again.sections != r.sections) std::abort();
    return 0;
}
