#pragma once
// One zlib stream (RFC 1950: header 78 9C, deflate data, Adler-32) of a large input, written
// from parts compressed side by side.
//
// The input is cut into parts of a fixed size (kDeflatePartSize); each part is deflated on
// its own at the fastest level 1 (libdeflate), its last block is turned into an ordinary
// block and followed by an empty stored block (the "sync flush" of zlib, which ends the part
// on a byte), and only the last part keeps the final-block mark. The last block of a part is
// found by walking the part's codes, without inflating it. The parts' checksums are
// combined into the stream's Adler-32. The result is one valid zlib stream that any zlib
// reader inflates in one go (its header keeps 78 9C, the level field being only a hint);
// the stored bytes depend only on the input (never on how many threads ran), and an input
// of one part is exactly libdeflate's single-call output at zlib's default level 6.
#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr std::size_t kDeflatePartSize = std::size_t(1) << 20; // 1 MiB of input

// Compresses `size` bytes at `data` with up to `threads` threads (0: one per core that the
// calling thread may run on, at most 8; 1: all on the calling thread). Throws std::runtime_error when
// compression fails. `done`, when given, counts the input bytes compressed so far (as each part is).
QByteArray ZlibCompressParts(const std::uint8_t* data, std::size_t size, unsigned threads = 0,
                             std::atomic<std::size_t>* done = nullptr);

// Makes the work area that compressing `size` bytes in parts uses ready (its pages resident),
// so that the next compression of that size does not fault it in.
void ReserveDeflateRoom(std::size_t size);

// Inflates a zlib stream written by ZlibCompressParts into `out`, its parts side by side on up
// to `threads` threads (0: as for compressing), when the stream inflates to exactly `size`
// bytes in parts of kDeflatePartSize. A part is taken to start after an empty stored block
// (00 00 FF FF) and is read on its own: it must end exactly where the next one starts, give
// its whole size and refer to nothing before it, and the stream's Adler-32 must match, so the
// bytes are those that one reading in order gives. Returns false (with `out` in any state)
// for any other stream, or with one thread and no `ready`: the caller then inflates it in one
// go.
// `ready`, when given, is called on the thread that inflated each part, as soon as it is,
// with the part's bytes (out + from .. out + to - 1) and the number of that thread (0 .. the
// number of threads - 1); the parts' bytes are only those of the stream when the call
// returns true. It returns the Adler-32 of the part's bytes (from 1) when it worked it out
// while reading them, else nothing, and the part is checksummed after it. An exception from
// `ready` fails the call.
using TPartReady =
    std::function<std::optional<std::uint32_t>(std::size_t from, std::size_t to, unsigned thread)>;
bool ZlibInflateParts(const std::uint8_t* data, std::size_t dataSize, std::uint8_t* out, std::size_t size,
                      unsigned threads = 0, const TPartReady* ready = nullptr);

struct libdeflate_decompressor;
// The calling thread's own libdeflate decompressor (made at its first use; throws
// std::bad_alloc when it cannot be made).
libdeflate_decompressor& ThreadDecompressor();
