#pragma once
// Timing of the video tab: how the pressure images of a measurement map onto the instants of
// its video, the stored first-image offsets, the sliders and position texts, the grid over
// the video, and which media are still pictures.
//
// Video positions are in 100-ns units ("hns"), as the offsets FLAG1 / FLAG2 of the MESURE row
// store them. A stored offset is a 32-bit pattern: all ones (-1) means "not synchronised";
// any other pattern is read as an unsigned count, so offsets up to about 429 s (including
// those that older versions wrapped past 214 s into negative values) read back right. An
// offset that does not fit is refused rather than stored wrapped.
#include "model/globals.h"

#include <QLine>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace videosync {

inline constexpr std::int64_t kHnsPerMs = 10000;
// The largest offset a 32-bit FLAG column holds (all ones is kept for "none").
inline constexpr std::int64_t kMaxStoredOffset = 0xFFFFFFFELL;

// Duration in ms of the pressure images the video is matched with (dureeValidImg):
// dynamic nbValidImg x 1000 div frequency (1 without frequency); posture the same rounded
// half to even (the stored duration without frequency); walkway and running the stored
// duration; static 0.
int ValidDuration(TTypeAcq kind, int nbValidImg, int frequency, int storedDuration);
// Milliseconds per pressure image (dureeImgPodo), single precision; 0 without images.
float ImageDuration(int validDuration, int nbValidImg);

// Video position of pressure image curImg (from 1) for a video whose image 1 is at frameStart:
// frameStart for image 1, else frameStart + Trunc((curImg - 1) x msPerImage x 10000) with the
// product in single precision.
std::int64_t MatchingPosition(std::int64_t frameStart, int curImg, float msPerImage);

// The offset a stored FLAG value stands for: -1 for null or all ones, else the unsigned
// 32-bit reading of the value.
std::int64_t OffsetFromFlag(const QVariant& flag);
// The FLAG value of an offset: -1 for a negative offset (not synchronised), the 32-bit
// pattern otherwise; nothing when the offset does not fit.
std::optional<qint32> FlagFromOffset(std::int64_t offset);

// Offsets older versions stored in ms: a non-negative offset under 10000 on an AVI file is
// multiplied by 10000. True when the offset changed.
bool UpgradeMillisecondOffset(std::int64_t& frameStart, const QString& path);
// The offset shows a synchronised video: from 0 to the duration.
inline bool IsSynchronised(std::int64_t frameStart, std::int64_t duration) {
    return frameStart >= 0 && frameStart <= duration;
}

// Slider position of a value in 0..range over a slider of 0..maximum: Trunc(value x maximum
// / range), 0 when range is not positive.
int SliderPosition(std::int64_t value, std::int64_t range, int maximum);
// The value of a slider position: Trunc(position / maximum x range), 0 without maximum.
std::int64_t SliderValue(int position, int maximum, std::int64_t range);
// Pressure image of an image-slider position: Trunc(position / maximum x count), at least 1.
int ImageOfSlider(int position, int maximum, int count);

// "%d / %d ms " of two millisecond values.
QString PositionText(std::int64_t ms, std::int64_t totalMs);
// Text of the image time: image curImg of nbValidImg over validDuration ms; empty when the
// image is past the last one or there are no images.
QString ImageTimeText(int curImg, int nbValidImg, int validDuration);

// The grid drawn over a video of `size` pixels: 5 horizontal lines at i x height / 6 and 7
// vertical lines at i x width / 8.
std::vector<QLine> GridLines(QSize size);

// A medium whose extension (any case) is JPG, JPEG, BMP or PNG is a still picture; anything
// else is a video.
bool IsStillPicture(const QString& mediaName);

// Name of a medium of measurement `key` for a foot from the source file: "media" + key + "l"
// (left) or "r" (right) + the source's extension with its dot, as it is spelled.
QString MediaName(qint64 key, bool rightFoot, const QString& sourcePath);

// Name of a picture attached from the video tab: "IMG_" + the date and time as text without
// "/", ":" and " " + ".jpg".
QString AttachedPictureName(const QString& dateTimeText);

} // namespace videosync
