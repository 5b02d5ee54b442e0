/*
 * Keeps the phase times of both feet in one small binary blob and derives the phase shares from
 * them. Reading, writing and swapping validate the blob first, so a refused one throws before
 * anything is changed. PhaseClick fills a foot's times click by click and relies on SortTime for
 * their order.
 */
#include "results/dynphases.h"

#include "results/texts.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kFootBytes = 16;

int footOffset(TFoot foot) {
    return foot == tfLeft ? 0 : kFootBytes;
}

// Refuses a blob the format cannot hold.
void checkBlob(const QByteArray& blob) {
    if (blob.size() > kPhaseBlobSize)
        throw PhaseBlobError(
            DynamicValuesTx::tr("Données de phases non valides (%1 octets, %2 au plus attendus)")
                .arg(blob.size())
                .arg(kPhaseBlobSize)
                .toStdString());
    if (blob.size() % 4 != 0)
        throw PhaseBlobError(
            DynamicValuesTx::tr(
                "Données de phases non valides (%1 octets, un nombre entier de valeurs de 4 octets attendu)")
                .arg(blob.size())
                .toStdString());
    // Checks the values actually present, so an empty or short blob passes.
    for (int i = 0; i + 4 <= blob.size(); i += 4) {
        const std::int32_t v = qFromLittleEndian<std::int32_t>(blob.constData() + i);
        if (v < -1 || v > kPhaseMaxImage)
            throw PhaseBlobError(
                DynamicValuesTx::tr("Données de phases non valides (valeur %1 à la position %2)")
                    .arg(v)
                    .arg(i)
                    .toStdString());
    }
}

} // namespace

TPhaseTimes ReadPhaseBlob(const QByteArray& blob, TFoot foot) {
    checkBlob(blob);
    TPhaseTimes t{0, 0, 0, 0};
    const int at = footOffset(foot);
    for (int k = 0; k < 4; ++k) {
        const int pos = at + 4 * k;
        // With a 16-byte blob the right foot stops here at once and keeps its four zeros.
        if (pos + 4 > blob.size()) break;
        t[std::size_t(k)] = qFromLittleEndian<std::int32_t>(blob.constData() + pos);
    }
    return t;
}

QByteArray WritePhaseBlob(const QByteArray& blob, TFoot foot, const TPhaseTimes& t) {
    checkBlob(blob);
    const int at = footOffset(foot);
    QByteArray out = blob;
    // Writing the right foot into an empty blob appends 32 zero bytes, so the left foot then reads
    // as not set.
    if (out.size() < at + kFootBytes) out.append(QByteArray(at + kFootBytes - out.size(), '\0'));
    for (int k = 0; k < 4; ++k)
        qToLittleEndian<std::int32_t>(t[std::size_t(k)], out.data() + at + 4 * k);
    return out;
}

QByteArray SwapPhaseBlob(const QByteArray& blob) {
    checkBlob(blob);
    // Without this, an empty blob would grow into 32 bytes of zeros.
    if (blob.isEmpty()) return blob;
    const TPhaseTimes left = ReadPhaseBlob(blob, tfLeft), right = ReadPhaseBlob(blob, tfRight);
    return WritePhaseBlob(WritePhaseBlob(QByteArray(), tfLeft, right), tfRight, left);
}

// Restarts from the front after each swap and stops at the first value that is not positive: {30,
// 10, 0, 5} becomes {10, 30, 0, 5}.
void SortTime(TPhaseTimes& t) {
    std::size_t i = 0;
    while (i < 3 && t[i] > 0) {
        if (t[i + 1] <= 0) break;
        if (t[i + 1] < t[i]) {
            std::swap(t[i], t[i + 1]);
            i = 0;
            continue;
        }
        ++i;
    }
}

// For a contact from 5 to 80, a click on 40 gives {5, 40, 0, 0}; a second on 20 gives {5, 40, 20,
// 80}, sorted to {5, 20, 40, 80}.
TPhaseTimes PhaseClick(TPhaseTimes t, int numImage, int first, int last) {
    if (first < 1 || last < first) return t;
    numImage = std::min(numImage, last);
    if (numImage <= first) return t;
    if (t[3] > 0) return t;
    t[0] = first;
    if (t[1] <= 0) {
        t[1] = numImage;
    } else if (t[2] <= 0) {
        t[2] = numImage;
        t[3] = last;
    }
    SortTime(t);
    return t;
}

// The last phase comes first, as an image count and not a percentage: {5, 20, 40, 80} gives {40,
// 20, 15}.
std::array<double, 3> PhaseShares(const TPhaseTimes& t, const std::array<std::int32_t, 3>& reference) {
    if (t[1] < 1 || t[2] < 1) return {double(reference[2]), double(reference[1]), double(reference[0])};
    // In 64 bits: the difference of two 32-bit values needs 33.
    const auto span = [&](std::size_t to, std::size_t from) {
        return double(std::int64_t(t[to]) - std::int64_t(t[from]));
    };
    return {span(3, 2), span(2, 1), span(1, 0)};
}
