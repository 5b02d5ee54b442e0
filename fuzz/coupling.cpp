// The coupling files of practice software: "EXCHANGE.TXT" records and "COUPLAGE.INI".
#include "fuzz_input.h"

#include "exchange/coupling.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool ini = in.Byte() & 1;
    const QByteArray bytes = in.Rest();
    TCommandList list;
    if (ini)
        list.LoadFromIniBytes(bytes);
    else
        list.LoadFromBytes(bytes);
    for (int i = 0; i < list.Count(); ++i) {
        const TCommand& c = list[i];
        // Only numbers within their ranges are kept.
        if (c.Sex > 9 || c.Height > 300 || !(c.Weight >= 0 && c.Weight <= 1000) ||
            !(c.FootSize >= 0 && c.FootSize <= 100))
            std::abort();
    }
    return 0;
}
