#pragma once
// A recorded pass of the simulated board's triggered foot (TSimBoardConfig::triggered), as
// the board driver returns it: the images where the foot is down, n x n cells of 10 mm.
#include "devices/simboard.h"
#include "model/samplelist.h"

#include <algorithm>
#include <memory>

inline std::unique_ptr<TSampleList> SimulatedPass(bool right, int n = 30, int size = 48) {
    auto list = std::make_unique<TSampleList>();
    for (int i = 0; i < n; ++i) {
        const auto cells = TSimBoard::PassImage(i, n, size, size, right, true);
        if (std::all_of(cells.begin(), cells.end(), [](std::uint8_t v) { return v == 0; })) continue;
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(size), std::uint16_t(size), 10, 10);
        std::copy(cells.begin(), cells.end(), s->Buffer.data());
        list->Add(std::move(s));
    }
    return list;
}
