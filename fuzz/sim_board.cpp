// The simulated acquisition board's input, what its Wi-Fi access point takes from the local TCP
// line: any bytes, cut in pieces as a line delivers them, each piece followed by a look at what
// the board sends. The board keeps its memory's size, and what it sends stays within what its
// commands can ask for.
#include "fuzz_input.h"

#include "devices/simboard.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    TSimBoardConfig cfg;
    // A small matrix keeps the longest recording the commands can ask for within memory.
    cfg.rows = 4 + in.Byte() % 13;
    cfg.cols = 4 + in.Byte() % 13;
    cfg.cropping = in.Byte() & 1;
    TSimBoard board(cfg);
    const std::size_t eeprom = board.Eeprom().size();
    // The most one look at the output can carry: a whole deferred recording of the largest
    // count, every image as a whole frame, with its end messages.
    const qint64 bound = 65536LL * (qint64(cfg.rows) * cfg.cols + 64) + 4096;
    for (int piece = 0; piece < 64 && in.Left() > 0; ++piece) {
        board.Receive(in.Take(1 + in.Byte() % 64));
        if (board.TakeOutput().size() > bound) std::abort();
        if (board.Eeprom().size() != eeprom) std::abort();
    }
    return 0;
}
