#pragma once
// Shared set-up of the drawing tests: a palette, an RGB32 picture with its painter and canvas,
// and the drawing switches put back to their start-up values around every test.
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace drawtest {

struct CellValue {
    int x, y;
    std::uint8_t v;
};

inline TSample makeImage(int w, int h, std::initializer_list<CellValue> cells = {}) {
    TSample s;
    s.SetBuffer(std::uint16_t(w), std::uint16_t(h), 8.5f, 8.5f);
    for (const CellValue& c : cells)
        s.Buffer[std::size_t(c.x + c.y * w)] = c.v;
    return s;
}

// Reads a full image stream from the test data folder.
inline TSample loadImage(const char* name) {
    QFile f(QStringLiteral(VANTRI_TEST_DATA "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing test image ") + name);
    TSample s;
    s.ReadFromStream(f);
    return s;
}

inline void resetDrawingGlobals() {
    CurFilter = 5;
    DrawRes = 0;
    RayMin = 1;
    PercentFocus = 0;
    swCarre = swDimMax = swTexteIso = swBordsIso = swCaptIso = swGlob = swSensorBord = false;
    datasettings::IsoPC1 = 75;
    datasettings::IsoPC2 = 50;
    datasettings::IsoPC3 = 0;
}

// A picture of w x h pixels filled with `fill`, with a painter and a canvas on it.
struct Picture {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<Canvas> canvas;
    Picture(int w, int h, QRgb fill = 0xFF808080, bool direct = true) : image(w, h, QImage::Format_RGB32) {
        image.fill(fill);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<Canvas>(*painter, direct);
    }
    // Ends painting; the image then holds every pixel drawn.
    const QImage& done() {
        canvas.reset();
        if (painter) painter->end();
        painter.reset();
        return image;
    }
    QRgb at(int x, int y) { return done().pixel(x, y) | 0xFF000000u; }
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { resetDrawingGlobals(); }
    TPalette& pal() { return owner.palette(); }
    QRgb color(int index) { return ColorToRgb(pal().Colors[std::size_t(index)]); }
    PaletteOwner owner;
};

} // namespace drawtest
