/*
 * Measures distances and angles between picture points and formats them as text. Calibration()
 * derives from a known length the scale that Length() multiplies pixel distances by.
 */
#include "model/lightmeasure.h"

#include "model/helpers.h"

#include <cmath>
#include <limits>

namespace lightmeasure {

float PixelDistance(QPointF a, QPointF b) {
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

float Length(QPointF a, QPointF b, float scale) {
    return float(PixelDistance(a, b) * scale);
}

// atan2 of the absolute cross product and the dot product gives 0 to 180 degrees, whatever the
// order or length of the arms: (1, 0) and (0, 1) give 90. An arm of no length has no angle.
std::optional<double> AngleAt(QPointF vertex, QPointF a, QPointF b) {
    const double ux = a.x() - vertex.x(), uy = a.y() - vertex.y();
    const double vx = b.x() - vertex.x(), vy = b.y() - vertex.y();
    if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) return std::nullopt;
    const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
    return std::atan2(std::fabs(cross), dot) * 180.0 / M_PI;
}

QString LengthText(float length, const QString& unit) {
    return QString::asprintf("%.0f ", double(length)) + unit;
}

QString AngleText(double degrees) {
    return QString::asprintf("%2.1f", degrees) + QChar(0x00B0);
}

std::optional<float> Calibration(const QString& realLength, float pixelDistance) {
    // Written as a negation so that NaN is refused too.
    if (!(pixelDistance > 0)) return std::nullopt;
    float real = 0;
    try {
        real = MyStrToFloat(realLength);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!std::isfinite(real) || !(real > 0)) return std::nullopt;
    // A real length of 100 over 250 pixels gives 0.4; a scale that overflows a float or shrinks to
    // 0 in one is refused.
    const double scale = double(real) / double(pixelDistance);
    if (!std::isfinite(scale) || scale > double(std::numeric_limits<float>::max()) || float(scale) <= 0)
        return std::nullopt;
    return float(scale);
}

} // namespace lightmeasure
