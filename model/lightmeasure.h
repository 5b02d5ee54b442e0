#pragma once
// Geometry of the light measuring palette: lengths in pixels of a window scaled by a
// calibration (length unit per pixel), angles at a vertex, their result texts, and the
// calibration from a real length the user types.
#include <QPointF>
#include <QString>

#include <optional>

namespace lightmeasure {

// Distance in pixels, single precision.
float PixelDistance(QPointF a, QPointF b);
// Length of a segment: its pixel distance x scale, single precision.
float Length(QPointF a, QPointF b, float scale);
// Angle in degrees (0 .. 180) at `vertex` between the rays to a and b, from atan2 of their
// cross and dot products: opposite rays give 180, rays in the same direction 0; nothing when
// a ray has no length.
std::optional<double> AngleAt(QPointF vertex, QPointF a, QPointF b);

// "%.0f " of a length followed by the length unit.
QString LengthText(float length, const QString& unit);
// "%2.1f" of an angle and the degree sign.
QString AngleText(double degrees);

// The scale (length unit per pixel) of a calibration: the real length typed by the user over
// the pixel distance. Nothing when the text is not a number, is not above 0, or the distance
// is 0, or the scale is not a finite single.
std::optional<float> Calibration(const QString& realLength, float pixelDistance);

} // namespace lightmeasure
