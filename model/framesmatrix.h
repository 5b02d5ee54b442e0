#pragma once
// The matrix layout of TSampleList::ExportMatrix for frames that are not held in a list.
#include <QIODevice>

#include <cstdint>
#include <functional>

class TSample;

// Writes `count` frames at `freq` frames per second in the layout `exformat`: frame(n) gives
// frame n (0 .. count - 1), valid until the next call, so that a long recording can be written
// one rebuilt frame at a time. Throws MatrixExportError (model/samplelist.h) when a write fails.
void ExportFramesMatrix(QIODevice& file, int count, std::uint16_t freq, std::uint8_t exformat,
                        const std::function<const TSample&(int n)>& frame);
