#pragma once
// Colour numbers of the measurement model.
//
// A TColor is a colour number in the byte order of the stored options and palette: red in the
// low byte, then green, then blue ($BBGGRR). Only these helpers convert to Qt's colours
// (QRgb is $AARRGGBB), so that no caller swaps bytes by hand.
#include <QColor>
#include <QRgb>
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor RGBToColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int ColorRed(TColor c) {
    return int(c & 0xFF);
}
constexpr int ColorGreen(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int ColorBlue(TColor c) {
    return int((c >> 16) & 0xFF);
}

// Opaque Qt colour of a colour number.
constexpr QRgb ColorToRgb(TColor c) {
    return 0xFF000000u | (QRgb(ColorRed(c)) << 16) | (QRgb(ColorGreen(c)) << 8) | QRgb(ColorBlue(c));
}
inline QColor ColorToQColor(TColor c) {
    return QColor::fromRgb(ColorToRgb(c));
}
inline TColor ColorFromRgb(QRgb rgb) {
    return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

constexpr TColor clBlackColor = RGBToColor(0, 0, 0);
constexpr TColor clWhiteColor = RGBToColor(255, 255, 255);
