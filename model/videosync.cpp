/*
 * Turns image numbers of a pressure recording into video positions, slider positions and display
 * text, and builds media names. A stored flag becomes an offset in OffsetFromFlag, old small
 * offsets are rescaled by UpgradeMillisecondOffset, and MatchingPosition steps on from that offset
 * by the time per image that ValidDuration and ImageDuration give. The functions keep no state, so
 * the caller holds the offset between calls.
 */
#include "model/videosync.h"

#include "model/rounding.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace videosync {

int ValidDuration(TTypeAcq kind, int nbValidImg, int frequency, int storedDuration) {
    switch (kind) {
    case taDynamic:
        // Integer division drops the fraction here while the posture case rounds: 200 images at 30
        // Hz give 6666 ms here and 6667 ms there.
        return frequency != 0 ? nbValidImg * 1000 / frequency : 1;
    case taPosturo:
        return frequency != 0 ? int(vantri::RoundHalfEven(double(nbValidImg) * 1000.0 / frequency))
                              : storedDuration;
    case taMarvex:
    case taRunning:
        return storedDuration;
    default:
        return 0;
    }
}

float ImageDuration(int validDuration, int nbValidImg) {
    return nbValidImg != 0 ? float(validDuration) / float(nbValidImg) : 0.0f;
}

std::int64_t MatchingPosition(std::int64_t frameStart, int curImg, float msPerImage) {
    if (curImg <= 1) return frameStart;
    // Image 3 at 10 ms per image lies 2 x 10 x 10000 = 200000 units after frameStart.
    const float step = float(curImg - 1) * msPerImage * float(kHnsPerMs);
    return frameStart + std::int64_t(std::trunc(step));
}

std::int64_t OffsetFromFlag(const QVariant& flag) {
    if (flag.isNull() || !flag.isValid()) return -1;
    bool ok = false;
    const qint64 v = flag.toLongLong(&ok);
    if (!ok) return -1;
    // Narrowing to 32 bits first makes a stored -2 read back as 4294967294, the largest valid
    // offset.
    const auto bits = quint32(qint32(v));
    return bits == 0xFFFFFFFFu ? -1 : std::int64_t(bits);
}

std::optional<qint32> FlagFromOffset(std::int64_t offset) {
    if (offset < 0) return -1;
    if (offset > kMaxStoredOffset) return std::nullopt;
    return qint32(quint32(offset));
}

bool UpgradeMillisecondOffset(std::int64_t& frameStart, const QString& path) {
    // The division is 0 up to 9999, so 250 becomes 2500000, and a second call leaves that value
    // alone.
    if (frameStart < 0 || frameStart / kHnsPerMs != 0 || !path.contains(QLatin1String(".avi"))) return false;
    frameStart *= kHnsPerMs;
    return true;
}

int SliderPosition(std::int64_t value, std::int64_t range, int maximum) {
    if (range <= 0) return 0;
    return int(std::trunc(double(value) * maximum / double(range)));
}

std::int64_t SliderValue(int position, int maximum, std::int64_t range) {
    if (maximum <= 0) return 0;
    // Truncating both ways can lose a step: value 1 of 3 sits at 33 of 100, which reads back as 0.
    return std::int64_t(std::trunc(double(position) / maximum * double(range)));
}

int ImageOfSlider(int position, int maximum, int count) {
    if (maximum <= 0) return 1;
    return std::max(1, int(std::trunc(double(position) / maximum * count)));
}

QString PositionText(std::int64_t ms, std::int64_t totalMs) {
    return QStringLiteral("%1 / %2 ms ").arg(ms).arg(totalMs);
}

QString ImageTimeText(int curImg, int nbValidImg, int validDuration) {
    if (nbValidImg <= 0 || curImg > nbValidImg) return {};
    // The product is widened to 64 bits before dividing; image 25 of 100 over 3333 ms gives 833.
    return PositionText(std::int64_t(curImg) * validDuration / nbValidImg, validDuration);
}

std::vector<QLine> GridLines(QSize size) {
    std::vector<QLine> lines;
    const int w = size.width(), h = size.height();
    for (int i = 1; i <= 5; ++i)
        lines.emplace_back(0, i * h / 6, w, i * h / 6);
    for (int i = 1; i <= 7; ++i)
        lines.emplace_back(i * w / 8, 0, i * w / 8, h);
    return lines;
}

bool IsStillPicture(const QString& mediaName) {
    const QString ext = QFileInfo(mediaName).suffix().toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("BMP") ||
           ext == QLatin1String("PNG");
}

QString MediaName(qint64 key, bool rightFoot, const QString& sourcePath) {
    const QString suffix = QFileInfo(sourcePath).suffix();
    return QStringLiteral("media%1%2%3")
        .arg(key)
        .arg(rightFoot ? QStringLiteral("r") : QStringLiteral("l"))
        .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

QString AttachedPictureName(const QString& dateTimeText) {
    QString t = dateTimeText;
    t.remove(QLatin1Char('/')).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return QStringLiteral("IMG_") + t + QStringLiteral(".jpg");
}

} // namespace videosync
