#pragma once
// Canvas: the drawing surface of every pressure picture and overlay, a thin layer over an
// active QPainter that keeps the pixel rules the pictures are specified with:
//
// - Pixel rectangles (x1, y1, x2, y2) cover columns x1 .. x2-1 and rows y1 .. y2-1: the right
//   and bottom edges are excluded. TRect arguments follow the same rule here.
// - FillRect paints the rectangle with the brush. Rectangle and Ellipse paint the brush
//   inside and a one-pixel outline in the pen (whatever the pen width); a clear brush or pen
//   paints nothing of it.
// - An ellipse covers the pixels whose centre lies inside or on the ellipse inscribed in its
//   rectangle; its outline is the covered pixels that have a 4-neighbour outside the shape.
// - MoveTo/LineTo draw a Bresenham line from the pen position up to, not including, the
//   end point. A dotted pen paints 3 pixels on, 3 off from the first pixel. A pen w pixels
//   wide repeats every pixel across the line's minor axis over offsets -w/2 .. w-1-w/2.
// - Text is written with its top-left corner at the given point in Font and FontColor, on
//   a transparent background unless TextBackground is set.
// - Draw paints a picture with its top-left corner at a point, blending its alpha.
//
// On a QImage of 32 bits per pixel, with no transform and no clipping on the painter, the
// shapes are written straight into the image's pixels; on any other device (widgets,
// printers, PDF, scaled painters) the same pixels are painted as QPainter rectangles. Both
// paths give identical pixels; the first is only faster (a smoothed 192 x 64 image takes
// milliseconds into an image, tens of them through rectangles), so a live preview draws into
// a QImage and shows that. Text always goes through QPainter.
#include "model/geometry.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

enum class PenStyle { Solid, Dot, Clear };
enum class BrushStyle { Solid, Clear };

struct CanvasPen {
    QRgb Color = 0xFF000000;
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
};

struct CanvasBrush {
    QRgb Color = 0xFFFFFFFF;
    BrushStyle Style = BrushStyle::Solid;
};

class Canvas {
public:
    // painter must be active and outlive the canvas. allowDirectPixels false forces the
    // QPainter path even on an image (used to check that both paths agree).
    explicit Canvas(QPainter& painter, bool allowDirectPixels = true);

    CanvasPen Pen;
    CanvasBrush Brush;
    QFont Font;
    QRgb FontColor = 0xFF000000;
    std::optional<QRgb> TextBackground; // opaque text background when set

    // Pen, brush, font and text settings, to put back what a drawing changed.
    struct State {
        CanvasPen Pen;
        CanvasBrush Brush;
        QFont Font;
        QRgb FontColor;
        std::optional<QRgb> TextBackground;
    };
    State SaveState() const { return {Pen, Brush, Font, FontColor, TextBackground}; }
    void RestoreState(const State& s);

    // Restores the canvas settings when it goes out of scope.
    class StateGuard {
    public:
        explicit StateGuard(Canvas& c) : canvas(c), state(c.SaveState()) {}
        ~StateGuard() { canvas.RestoreState(state); }
        StateGuard(const StateGuard&) = delete;
        StateGuard& operator=(const StateGuard&) = delete;

    private:
        Canvas& canvas;
        State state;
    };

    void FillRect(int x1, int y1, int x2, int y2);
    void FillRect(const TRect& r) { FillRect(r.Left, r.Top, r.Right, r.Bottom); }
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y) {
        penX = x;
        penY = y;
    }
    void LineTo(int x, int y);
    void SetPixel(int x, int y, QRgb color);

    void TextOut(int x, int y, const QString& text);
    // Text centred horizontally and vertically in the rectangle (one line).
    void TextCentered(int x1, int y1, int x2, int y2, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void Draw(int x, int y, const QImage& picture);

    // Bounds of the device's drawable area (the painter's clip when it has one).
    QRect ClipRect() const;

    QPainter& Painter() { return painter; }
    // True when shapes are written straight into the image's pixels.
    bool DirectPixels() const;

    // One row of a shape: columns x0..x1 of row dy (relative to the shape's top-left).
    struct Span {
        int dy, x0, x1;
    };
    // Rows of the ellipse inscribed in a w x h rectangle, and of its inside without outline.
    struct EllipseShape {
        std::vector<Span> fill;
        std::vector<Span> inner;
    };
    static EllipseShape MakeEllipse(int w, int h);

private:
    void hspan(int y, int x0, int x1, QRgb color); // x0..x1 inclusive
    void fillBox(int x1, int y1, int x2, int y2, QRgb color);
    const EllipseShape& ellipse(int w, int h);

    QPainter& painter;
    QImage* image = nullptr; // set when pixels may be written directly
    std::uint8_t* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    int penX = 0, penY = 0;
    std::unordered_map<std::uint64_t, EllipseShape> ellipses;
    std::uint64_t lastKey = ~std::uint64_t(0);
    const EllipseShape* lastShape = nullptr;
};
