/*
 * Draws, edits, measures and stores the shapes laid over a pressure picture. A shape holds its
 * place twice: in picture pixels, used for drawing and the mouse, and in sensor coordinates, which
 * are what the stream keeps. Loaded shapes have sensor coordinates only, so RecalcFromSample must
 * run before they are drawn; after a mouse edit the manager converts the pixels back. TObjMan owns
 * the shapes, passes the mouse to the one being created or selected, and repaints the picture from
 * its background. The measuring shapes work out their text from a sample once they are given one,
 * and otherwise show the stored text.
 */
#include "analysis/annotations.h"

#include "analysis/texts.h"
#include "model/canvas.h"
#include "model/globals.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Written as 0xAARRGGBB with full alpha.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlue = 0xFF0000FF;

// The palette is read at each call, so a new one shows at the next repaint. Without a palette,
// lines are black.
QRgb lineColour() {
    return curPalette ? ColorToRgb(curPalette->Colors[clColorLine]) : kBlack;
}

// Puts the edges in order. A rectangle dragged up or to the left has Right < Left or Bottom < Top
// until it passes through here.
TRect normalised(TRect r) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

// Both borders count as inside, so a rectangle of no size still holds its one point. The edges
// must be in order: with Left > Right no x can pass.
bool inside(const TRect& r, int x, int y) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// The format must take a double and then a %s. asprintf reads %s as UTF-8, and the temporary byte
// array lives until the call has returned.
QString formatValue(const char* format, double v, const QString& unit) {
    return QString::asprintf(format, v, unit.toUtf8().constData());
}

// Text written on a white background with its top-left corner at (x, y), line by line.
void whiteText(Canvas& C, int x, int y, const QString& text) {
    Canvas::StateGuard keep(C);
    C.TextBackground = kWhite;
    C.FontColor = kBlack;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    int top = y;
    for (const QString& line : lines) {
        C.TextOut(x, top, line);
        // An empty line advances by the height of a space, so it keeps its row.
        top += C.TextHeight(line.isEmpty() ? QStringLiteral(" ") : line);
    }
}

// Width of the widest line, needed to place a label so that it ends to the left of a point.
int textWidth(Canvas& C, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        w = std::max(w, C.TextWidth(line));
    return w;
}

// The cell rectangle under a pixel rectangle, clamped to the image; false when it lies
// wholly outside.
bool cellRect(const SampleDrawContext& sdc, const TSample& s, const TRect& px, TRect& cells) {
    TRect r{int(vantri::RoundHalfEven(sdc.UnScaleX(px.Left))),
            int(vantri::RoundHalfEven(sdc.UnScaleY(px.Top))),
            int(vantri::RoundHalfEven(sdc.UnScaleX(px.Right))),
            int(vantri::RoundHalfEven(sdc.UnScaleY(px.Bottom)))};
    // The edges must be in order before the tests and the clamping below, as the shape may have
    // been drawn backwards.
    r = normalised(r);
    // Tested before clamping, which would turn an outside rectangle into a false one: with 64
    // columns, 70..80 would become 70..63. On false, cells is left untouched.
    if (r.Right < 0 || r.Bottom < 0 || r.Left >= s.NbrCptX || r.Top >= s.NbrCptY) return false;
    // Clamps to inclusive cell numbers: with 64 columns, -3..10 becomes 0..10 and 60..70 becomes
    // 60..63.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, s.NbrCptX - 1);
    r.Bottom = std::min(r.Bottom, s.NbrCptY - 1);
    cells = r;
    return true;
}

// Raw value of the cell under a pixel; 0 outside the image on either axis.
std::uint8_t rawUnder(const SampleDrawContext& sdc, const TSample& s, QPoint p) {
    const long long col = vantri::RoundHalfEven(sdc.UnScaleX(p.x()));
    const long long row = vantri::RoundHalfEven(sdc.UnScaleY(p.y()));
    if (col < 0 || row < 0 || col >= s.NbrCptX || row >= s.NbrCptY) return 0;
    // Cells are stored row by row. A buffer shorter than the grid reads as 0 instead of past its
    // end.
    const std::size_t index = std::size_t(row) * s.NbrCptX + std::size_t(col);
    return index < s.Buffer.size() ? s.Buffer[index] : 0;
}

// True when the sample can be measured: both sizes are positive and the buffer covers the whole
// grid. The signs are tested first because a negative size would become huge as size_t.
bool hasCells(const TSample* s) {
    return s && s->NbrCptX > 0 && s->NbrCptY > 0 && s->Buffer.size() >= std::size_t(s->NbrCptX) * s->NbrCptY;
}

} // namespace

// --- Stream primitives --------------------------------------------------------------------------

void TAnnotationWriter::U16(std::uint16_t v) {
    // Numbers are stored little-endian whatever the machine, so a stream can be read on another
    // platform.
    char b[2];
    qToLittleEndian(v, b);
    out_.append(b, 2);
}
void TAnnotationWriter::I32(std::int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out_.append(b, 4);
}
void TAnnotationWriter::F32(float v) {
    // The float's four bytes are stored as they are, so reading gives back exactly the same value.
    char b[4];
    qToLittleEndian(v, b);
    out_.append(b, 4);
}

// Called ahead of a read, so a short stream throws before the position moves or a byte is touched.
void TAnnotationReader::need(qsizetype n) const {
    if (n < 0 || n > Remaining())
        throw AnnotationStreamError(
            TAnnotationsTx::tr("Annotations tronquées à l'octet %1 (%2 octets demandés, %3 restants)")
                .arg(pos_)
                .arg(n)
                .arg(Remaining())
                .toStdString());
}
std::uint16_t TAnnotationReader::U16() {
    need(2);
    const auto v = qFromLittleEndian<std::uint16_t>(in_.constData() + pos_);
    pos_ += 2;
    return v;
}
std::int32_t TAnnotationReader::I32() {
    need(4);
    const auto v = qFromLittleEndian<std::int32_t>(in_.constData() + pos_);
    pos_ += 4;
    return v;
}
float TAnnotationReader::F32() {
    need(4);
    const auto v = qFromLittleEndian<float>(in_.constData() + pos_);
    pos_ += 4;
    return v;
}
std::uint8_t TAnnotationReader::U8() {
    need(1);
    // The cast gives 0..255 even where char is signed.
    return std::uint8_t(in_[pos_++]);
}
QByteArray TAnnotationReader::Bytes(qsizetype n) {
    need(n);
    QByteArray b = in_.mid(pos_, n);
    pos_ += n;
    return b;
}

// Stored as a 16-bit length and then UTF-8. The length counts bytes, not characters: "é" is stored
// as 2 and two bytes.
void SerialisationWriteString(TAnnotationWriter& S, const QString& s) {
    QByteArray utf8 = s.toUtf8();
    // A longer text is cut to 65535 bytes. Otherwise the length would wrap, and the reader would
    // take the rest of the text for the next field.
    if (utf8.size() > 0xFFFF) utf8.truncate(0xFFFF);
    S.U16(std::uint16_t(utf8.size()));
    if (!utf8.isEmpty()) S.Bytes(utf8);
}

QString SerialisationReadString(TAnnotationReader& S) {
    const std::uint16_t n = S.U16();
    if (n == 0) return {};
    return QString::fromUtf8(S.Bytes(n));
}

// Tests the box around the segment, grown by m, and then the vertical distance to the line. For
// (0,0)-(100,50) with m = 5, the line is at y = 20 for x = 40, so y from 15 to 25 is a hit.
bool CheckPointOnLine(int x1, int y1, int x2, int y2, int x, int y, int m) {
    if (x < std::min(x1, x2) - m || x > std::max(x1, x2) + m || y > std::max(y1, y2) + m ||
        y < std::min(y1, y2) - m)
        return false;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // For a short, flat or upright segment the grown box is close enough. This also keeps x2 - x1
    // away from zero in the division below.
    if (dy <= 4 || dx <= 4) return true;
    // Beyond a slope of ten to one either way, the box alone decides too; on a steep line, a
    // vertical distance would leave a very thin strip to hit.
    if (dx <= dy / 10.0 || dy <= dx / 10.0) return true;
    const double yl = double(y2 - y1) * (x - x1) / double(x2 - x1) + y1;
    return yl - m - 1 < y && y < yl + m + 1;
}

int SensorToPixelX(const SampleDrawContext& sdc, float s) {
    return sdc.ScaleX(s);
}
int SensorToPixelY(const SampleDrawContext& sdc, float s) {
    return sdc.ScaleY(s);
}

// --- TForme -------------------------------------------------------------------------------------

void TForme::Assign(const TForme& src) {
    // Sensor coordinates are not copied. After a resize the manager works them out again from the
    // pixels.
    Rect = src.Rect;
}

std::unique_ptr<TForme> TForme::Clone() const {
    // The class name selects the concrete type, so the copy has the same kind of handles as its
    // source. A name CreateShape does not know gives null, which the caller must test.
    std::unique_ptr<TForme> copy = CreateShape(QString::fromLatin1(ClassName()));
    if (copy) copy->Assign(*this);
    return copy;
}

void TForme::DrawPoignee(Canvas& C) {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{kBlue, 1, PenStyle::Solid};
    C.Brush = CanvasBrush{kBlue, BrushStyle::Solid};
    // Handle numbers start at 1, because 0 means "no handle" in CheckPoignee.
    for (int i = 1; i <= 8; ++i) {
        const TRect r = GetPoigneeRect(i);
        // A shape with fewer handles returns a rectangle of -1 for the missing numbers.
        if (r.Left < 0 && r.Right < 0) continue;
        C.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
}

bool TForme::CheckSelect(int x, int y) {
    // The order is put right in the shape itself. The manager calls this before CheckPoignee,
    // whose handle boxes are built from ordered edges.
    Rect = normalised(Rect);
    return inside(Rect, x, y);
}

TRect TForme::GetPoigneeRect(int id) const {
    // Handles run clockwise from the top left corner: odd numbers are corners, even numbers are
    // the middles of sides. They lie on the inner side of the border, so a press on one also
    // passes CheckSelect. For a Rect of (10,10)-(110,60), handle 2 covers x 58..62 and y 10..15.
    const TRect& r = Rect;
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    switch (id) {
    case 1:
        return {r.Left, r.Top, r.Left + 5, r.Top + 5};
    case 2:
        return {mx - 2, r.Top, mx + 2, r.Top + 5};
    case 3:
        return {r.Right - 5, r.Top, r.Right, r.Top + 5};
    case 4:
        return {r.Right - 5, my - 2, r.Right, my + 2};
    case 5:
        return {r.Right - 5, r.Bottom - 5, r.Right, r.Bottom};
    case 6:
        return {mx - 2, r.Bottom - 5, mx + 2, r.Bottom};
    case 7:
        return {r.Left, r.Bottom - 5, r.Left + 5, r.Bottom};
    case 8:
        return {r.Left, my - 2, r.Left + 5, my + 2};
    default:
        return {-1, -1, -1, -1};
    }
}

// A corner moves two edges and a side moves one, with the numbering of GetPoigneeRect. Edges may
// cross during the drag; CalcRect puts them in order at release.
void TForme::HandleMovePoignee(int x, int y, int id) {
    switch (id) {
    case 1:
        Rect.Left = x, Rect.Top = y;
        break;
    case 2:
        Rect.Top = y;
        break;
    case 3:
        Rect.Right = x, Rect.Top = y;
        break;
    case 4:
        Rect.Right = x;
        break;
    case 5:
        Rect.Right = x, Rect.Bottom = y;
        break;
    case 6:
        Rect.Bottom = y;
        break;
    case 7:
        Rect.Left = x, Rect.Bottom = y;
        break;
    case 8:
        Rect.Left = x;
        break;
    default:
        break;
    }
}

// Where handles overlap on a small shape, the lowest number wins. The manager takes 0 as a move of
// the whole shape.
int TForme::CheckPoignee(int x, int y) const {
    for (int i = 1; i <= 8; ++i)
        if (inside(GetPoigneeRect(i), x, y)) return i;
    return 0;
}

// Moves pixels only; the sensor coordinates follow when the manager calls CalcCoordToSample at
// release.
void TForme::Move(int dx, int dy) {
    Rect.Left += dx;
    Rect.Right += dx;
    Rect.Top += dy;
    Rect.Bottom += dy;
}

void TForme::CalcRect() {
    Rect = normalised(Rect);
}

void TForme::WriteToStream(TAnnotationWriter& S) const {
    // The name must come first: ParseStream reads it to create the object, so ReadFromStream
    // starts at the four floats that follow.
    SerialisationWriteString(S, QString::fromLatin1(ClassName()));
    S.F32(RectSample.Left);
    S.F32(RectSample.Top);
    S.F32(RectSample.Right);
    S.F32(RectSample.Bottom);
}

void TForme::ReadFromStream(TAnnotationReader& S, std::uint16_t) {
    RectSample.Left = S.F32();
    RectSample.Top = S.F32();
    RectSample.Right = S.F32();
    RectSample.Bottom = S.F32();
}

void TForme::CalcCoordFromSample(const SampleDrawContext& sdc) {
    // Rounding to pixels touches Rect alone. RectSample keeps its fractions, so repeated changes
    // of zoom do not add up errors here.
    Rect = {sdc.ScaleX(RectSample.Left), sdc.ScaleY(RectSample.Top), sdc.ScaleX(RectSample.Right),
            sdc.ScaleY(RectSample.Bottom)};
}

void TForme::CalcCoordToSample(const SampleDrawContext& sdc) {
    CalcRectToSample(sdc);
}

void TForme::CalcRectToSample(const SampleDrawContext& sdc) {
    RectSample = {sdc.UnScaleX(Rect.Left), sdc.UnScaleY(Rect.Top), sdc.UnScaleX(Rect.Right),
                  sdc.UnScaleY(Rect.Bottom)};
}

void TForme::dashedRect(Canvas& C, const TRect& r) const {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{kBlack, 1, PenStyle::Dot};
    C.Brush.Style = BrushStyle::Clear;
    C.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

// --- Polyline -----------------------------------------------------------------------------------

void TFormePolyligne::Assign(const TForme& src) {
    TForme::Assign(src);
    // A source that is not a polyline gives its rectangle only, and the points here stay.
    if (auto* p = dynamic_cast<const TFormePolyligne*>(&src)) P = p->P;
}

void TFormePolyligne::drawLine(Canvas& C) const {
    if (P.empty()) return;
    C.MoveTo(P[0].x(), P[0].y());
    for (std::size_t i = 1; i < P.size(); ++i)
        C.LineTo(P[i].x(), P[i].y());
}

void TFormePolyligne::drawLabel(Canvas& C, const QString& text) const {
    if (P.size() < 2 || text.isEmpty()) return;
    const QPoint p0 = P[0], p1 = P[1];
    // The label goes beside the second point, on the side away from the first, so that it does not
    // cover the line. With p1.x at 100, left of p0, and a text 40 wide, it starts at 50 and ends
    // at 90.
    const int x = p1.x() < p0.x() ? p1.x() - textWidth(C, text) - 10 : p1.x() + 10;
    whiteText(C, x, p1.y(), text);
}

void TFormePolyligne::Draw(Canvas& C) {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{lineColour(), 1, PenStyle::Solid};
    drawLine(C);
}

void TFormePolyligne::DrawSkel(Canvas& C) {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{kBlack, 1, PenStyle::Dot};
    drawLine(C);
}

void TFormePolyligne::HandleMouseDownCreate(int x, int y, int) {
    // A press matters for the first point only; later points are set by the release.
    if (P.empty()) P.emplace_back(x, y);
}

void TFormePolyligne::HandleMouseMoveCreate(int x, int y, int) {
    // The last point follows the mouse. With one point there is no loose end yet, so nothing
    // moves.
    if (P.size() >= 2) P.back() = QPoint(x, y);
}

bool TFormePolyligne::HandleMouseUpCreate(int x, int y, int) {
    // A release fixes the loose end and adds a new one. Releases at A and B give A,A and then
    // A,B,B; a third one near B drops the loose end and leaves A,B.
    if (P.empty()) P.emplace_back(x, y);
    P.back() = QPoint(x, y);
    if (P.size() > 2) {
        const QPoint before = P[P.size() - 2];
        // Ending needs a release less than 5 pixels from the last fixed point. The size test above
        // means a finished polyline has at least two points.
        if (std::hypot(double(x - before.x()), double(y - before.y())) < 5) {
            P.pop_back();
            return true;
        }
    }
    P.emplace_back(x, y);
    return false;
}

bool TFormePolyligne::CheckSelect(int x, int y) {
    Rect = normalised(Rect);
    // The box is a quick first test, and relies on CalcRect having run after the last change. The
    // margin of 2 matches the reach of the point handles beyond the box.
    const TRect grown{Rect.Left - 2, Rect.Top - 2, Rect.Right + 2, Rect.Bottom + 2};
    if (!inside(grown, x, y)) return false;
    for (std::size_t i = 1; i < P.size(); ++i)
        if (CheckPointOnLine(P[i - 1].x(), P[i - 1].y(), P[i].x(), P[i].y(), x, y, 5)) return true;
    return false;
}

TRect TFormePolyligne::GetPoigneeRect(int id) const {
    // Handle n is point n - 1, shown as a small square centred on it.
    if (id < 1 || id > int(P.size())) return {-1, -1, -1, -1};
    const QPoint p = P[std::size_t(id - 1)];
    return {p.x() - 2, p.y() - 2, p.x() + 2, p.y() + 2};
}

void TFormePolyligne::HandleMovePoignee(int x, int y, int id) {
    if (id >= 1 && id <= int(P.size())) P[std::size_t(id - 1)] = QPoint(x, y);
}

void TFormePolyligne::Move(int dx, int dy) {
    // The box moves by the same amount as the points, so it still fits without being recomputed.
    TForme::Move(dx, dy);
    for (QPoint& p : P)
        p += QPoint(dx, dy);
}

void TFormePolyligne::CalcRect() {
    // With no points, Rect keeps its value; shapes from version 1 streams rely on their stored
    // rectangle.
    if (P.empty()) return;
    TRect r{P[0].x(), P[0].y(), P[0].x(), P[0].y()};
    for (const QPoint& p : P) {
        r.Left = std::min(r.Left, p.x());
        r.Right = std::max(r.Right, p.x());
        r.Top = std::min(r.Top, p.y());
        r.Bottom = std::max(r.Bottom, p.y());
    }
    Rect = r;
}

void TFormePolyligne::WriteToStream(TAnnotationWriter& S) const {
    TForme::WriteToStream(S);
    // The count comes first, then 8 bytes a point.
    S.I32(std::int32_t(Pf.size()));
    for (const TPointF& p : Pf) {
        S.F32(p.X);
        S.F32(p.Y);
    }
}

void TFormePolyligne::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TForme::ReadFromStream(S, version);
    // Version 1 stored the rectangle and no points.
    if (version < 2) return;
    const std::int32_t m = S.I32();
    // The count is checked before memory is reserved for it: 1000 points need 8000 bytes still to
    // come. The product is computed as qsizetype so that it cannot overflow an int.
    if (m < 0 || m > kMaxAnnotationPoints || qsizetype(m) * 8 > S.Remaining())
        throw AnnotationStreamError(
            TAnnotationsTx::tr("Nombre de points d'annotation non valide (%1) dans %2")
                .arg(m)
                .arg(ClassName())
                .toStdString());
    Pf.reserve(Pf.size() + std::size_t(m));
    for (int i = 0; i < m; ++i) {
        const float x = S.F32();
        const float y = S.F32();
        Pf.push_back({x, y});
    }
}

void TFormePolyligne::CalcCoordFromSample(const SampleDrawContext& sdc) {
    P.clear();
    P.reserve(Pf.size());
    for (const TPointF& p : Pf)
        P.emplace_back(sdc.ScaleX(p.X), sdc.ScaleY(p.Y));
    // A shape read without points still gets a place on the picture from its stored rectangle.
    if (P.empty())
        TForme::CalcCoordFromSample(sdc);
    else
        CalcRect();
    // Brings RectSample in line with the box just found. Pf is not rewritten, so the points keep
    // their exact sensor coordinates.
    CalcRectToSample(sdc);
}

void TFormePolyligne::CalcCoordToSample(const SampleDrawContext& sdc) {
    Pf.clear();
    Pf.reserve(P.size());
    for (const QPoint& p : P)
        Pf.push_back({sdc.UnScaleX(p.x()), sdc.UnScaleY(p.y())});
    CalcRectToSample(sdc);
}

// --- Angle, comment -----------------------------------------------------------------------------

double TFormeAngle::AngleDegrees() const {
    // Angle at the middle point between the directions to the first and the third. An unfinished
    // shape gives 0.
    if (P.size() < 3) return 0;
    const float a1 = std::atan2(float(P[0].y() - P[1].y()), float(P[0].x() - P[1].x()));
    const float a2 = std::atan2(float(P[2].y() - P[1].y()), float(P[2].x() - P[1].x()));
    double v = std::fabs(double(a1) - double(a2)) * 180.0 / M_PI;
    // Takes the smaller of the two angles: directions of 170 and -170 degrees differ by 340, which
    // gives 20. The result lies within 0..180.
    if (v > 180) v = 360 - v;
    return v;
}

void TFormeAngle::Draw(Canvas& C) {
    TFormePolyligne::Draw(C);
    if (P.size() < 3) return;
    const QString text = QString::asprintf("%0.1f", AngleDegrees()) + QChar(0x00B0);
    const QPoint p1 = P[1], p2 = P[2];
    // Placed by the third point and the vertex, and not through drawLabel, which works from the
    // first two points.
    const int x = p2.x() < p1.x() ? p2.x() - textWidth(C, text) - 10 : p2.x() + 10;
    whiteText(C, x, p2.y(), text);
}

bool TFormeAngle::HandleMouseUpCreate(int x, int y, int clicks) {
    if (P.empty()) P.emplace_back(x, y);
    P.back() = QPoint(x, y);
    // clicks counts the presses since creation began. Three releases give A,A, then A,B,B, then
    // A,B,C, and the third ends the shape.
    if (clicks >= 3) return true;
    P.emplace_back(x, y);
    return false;
}

namespace {
// Creation of the two-point lines: the second press ends it.
bool twoPointUp(std::vector<QPoint>& P, int x, int y, int clicks) {
    // The releases give A,A and then A,B, so the finished shape has exactly two points, as drawing
    // its label and measuring require.
    if (P.empty()) P.emplace_back(x, y);
    P.back() = QPoint(x, y);
    if (clicks >= 2) return true;
    P.emplace_back(x, y);
    return false;
}
} // namespace

void TFormeLigne::Draw(Canvas& C) {
    TFormePolyligne::Draw(C);
    if (P.size() == 2) drawLabel(C, Texte);
}

bool TFormeLigne::HandleMouseUpCreate(int x, int y, int clicks) {
    return twoPointUp(P, x, y, clicks);
}

void TFormeLigne::WriteToStream(TAnnotationWriter& S) const {
    TFormePolyligne::WriteToStream(S);
    SerialisationWriteString(S, Texte);
}

void TFormeLigne::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TFormePolyligne::ReadFromStream(S, version);
    // The text exists from version 3 on; an older stream goes straight on to the next shape, so
    // reading it here would lose the place.
    if (version > 2) Texte = SerialisationReadString(S);
}

// --- Rectangle, mark ----------------------------------------------------------------------------

void TFormeRect::Draw(Canvas& C) {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{kBlack, 1, PenStyle::Solid};
    C.Brush.Style = BrushStyle::Clear;
    const TRect r = normalised(Rect);
    C.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void TFormeRect::DrawSkel(Canvas& C) {
    dashedRect(C, normalised(Rect));
}

void TFormeRect::HandleMouseDownCreate(int x, int y, int) {
    // The whole rectangle is made in one drag: the press sets both corners, moving carries the
    // second, and the first release ends it.
    Rect = {x, y, x, y};
}

void TFormeRect::HandleMouseMoveCreate(int x, int y, int) {
    Rect.Right = x;
    Rect.Bottom = y;
}

bool TFormeRect::HandleMouseUpCreate(int x, int y, int clicks) {
    HandleMouseMoveCreate(x, y, clicks);
    return true;
}

QString MarkPictureFolder() {
    // The trailing slash lets a file name be appended directly.
    return ProgramFile(QStringLiteral("pepites/picto")) + QLatin1Char('/');
}

bool TFormeMark::SetHandleName(const QString& name) {
    // Only the base name counts, whichever separator the stored path used.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // With no separator cut is -1, so mid(0) keeps the whole name. "C:\pics\foot.ico" gives
    // "foot.ico".
    const QString base = name.mid(cut + 1);
    // An empty name is accepted and means no picture. A path that ends in a separator also clears
    // the picture, but returns false.
    if (base.isEmpty()) {
        iconName_.clear();
        return name.isEmpty();
    }
    // A refused name leaves the current picture name unchanged.
    if (!base.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive) || base.startsWith(QLatin1Char('.')) ||
        base.contains(QLatin1Char(':')))
        return false;
    for (QChar c : base)
        if (c.unicode() < 32) return false;
    iconName_ = base;
    return true;
}

QString TFormeMark::IconPath() const {
    // The path is rebuilt from this installation's picture folder, so annotations made on another
    // machine find the local copy of the picture.
    return iconName_.isEmpty() ? QString() : MarkPictureFolder() + iconName_;
}

void TFormeMark::Draw(Canvas& C) {
    const QString path = IconPath();
    // A missing or unreadable picture draws nothing, but the mark stays in the list and can still
    // be selected and saved.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    const QImage icon(path);
    if (icon.isNull()) return;
    C.Draw(Rect.Left, Rect.Top, icon);
}

void TFormeMark::DrawSkel(Canvas& C) {
    dashedRect(C, Rect);
}

void TFormeMark::HandleMouseMoveCreate(int x, int y, int) {
    // The mark has a fixed size and hangs from the mouse by its top left corner.
    Rect = {x, y, x + MARK_WIDTH, y + MARK_WIDTH};
}

void TFormeMark::WriteToStream(TAnnotationWriter& S) const {
    TForme::WriteToStream(S);
    // The full path is written; reading keeps the base name alone, through SetHandleName.
    SerialisationWriteString(S, IconPath());
}

void TFormeMark::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TForme::ReadFromStream(S, version);
    if (version <= 2) return;
    const QString name = SerialisationReadString(S);
    // A refused name throws, which abandons the whole stream and not just this mark.
    if (!SetHandleName(name))
        throw AnnotationStreamError(
            TAnnotationsTx::tr("Nom d'image de repère non valide dans les annotations : seul un fichier "
                               ".ico du dossier des images du programme peut être nommé")
                .toStdString());
}

// --- Measuring shapes ---------------------------------------------------------------------------

void TMesurePression::SetSample(const TSample* S, const SampleDrawContext& sdc, std::uint32_t SommeMax,
                                int Poids) {
    // The sample is kept by pointer, not copied, so it must live as long as the shape may measure
    // from it.
    RefSample = S;
    RefSDC = sdc;
    // The copied context is kept for its scaling and outlasts the drawing it came from, so it must
    // not hold on to that canvas.
    RefSDC.C = nullptr;
    RefSommePressionRaw = SommeMax;
    // Clamped before it is narrowed to 16 bits: 40000 becomes 32767 instead of a negative weight.
    RefPoidsPatient = std::int16_t(std::clamp(Poids, 0, 32767));
    FromUI = true;
}

QString TMesurePression::Measure() const {
    // Without a usable source the stored text is returned, so a loaded measurement still shows its
    // saved value.
    if (!FromUI || P.size() != 2 || !hasCells(RefSample)) return Texte;
    // The value is read at the first point; the second one only places the label.
    const std::uint8_t raw = rawUnder(RefSDC, *RefSample, P[0]);
    TResPression glob(RefSample);
    // The raw totals cover the whole image, with inclusive bounds. ComputePressions uses them with
    // the weight to turn the one raw value into a pressure.
    glob.ComputeRaw({0, 0, RefSample->NbrCptX - 1, RefSample->NbrCptY - 1});
    const double p = glob.ComputePressions(std::uint16_t(std::max<int>(RefPoidsPatient, 0)),
                                           int(RefSommePressionRaw), raw);
    return formatValue("%.0f %s", p * CoeffUnitPressure, Msg_UnitPressure);
}

void TMesurePression::Draw(Canvas& C) {
    TFormePolyligne::Draw(C);
    if (P.size() != 2) return;
    // The text is kept in the shape, so what is saved is the value last drawn.
    if (FromUI) Texte = Measure();
    drawLabel(C, Texte);
}

bool TMesurePression::HandleMouseUpCreate(int x, int y, int clicks) {
    return twoPointUp(P, x, y, clicks);
}

void TMesurePression::WriteToStream(TAnnotationWriter& S) const {
    TFormePolyligne::WriteToStream(S);
    SerialisationWriteString(S, Texte);
}

void TMesurePression::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TFormePolyligne::ReadFromStream(S, version);
    if (version > 2) Texte = SerialisationReadString(S);
}

void TMesureLongueur::SetEtalon(float value) {
    Etalon = value;
    FromUI = true;
}

float TMesureLongueur::PixToMm(QPoint P1, QPoint P2) const {
    const double dx = std::abs(P1.x() - P2.x()), dy = std::abs(P1.y() - P2.y());
    // Pixels of a zoomed picture are smaller: scale them back to the unzoomed picture.
    const double zoom = zoom_ > 0 ? zoom_ : 100;
    // Etalon is the length of one pixel at 100 percent. Points 60 across and 80 down are 100
    // pixels apart; with Etalon 0.5 and a zoom of 200 that is 100 * 0.5 * 100 / 200 = 25.
    return float(std::sqrt(dx * dx + dy * dy) * Etalon * 100.0 / zoom);
}

void TMesureLongueur::CalcCoordFromSample(const SampleDrawContext& sdc) {
    // The zoom is taken together with the new pixels, so the same line gives the same length, up
    // to pixel rounding, when DrawOn draws it at another scale.
    zoom_ = sdc.coeffZoom;
    TFormePolyligne::CalcCoordFromSample(sdc);
}

void TMesureLongueur::Draw(Canvas& C) {
    TFormePolyligne::Draw(C);
    if (P.size() != 2) return;
    if (FromUI) Texte = formatValue("%.0f %s", double(PixToMm(P[0], P[1])) * CoeffPathLen, Msg_UnitPathLen);
    drawLabel(C, Texte);
}

bool TMesureLongueur::HandleMouseUpCreate(int x, int y, int clicks) {
    return twoPointUp(P, x, y, clicks);
}

void TMesureLongueur::WriteToStream(TAnnotationWriter& S) const {
    TFormePolyligne::WriteToStream(S);
    SerialisationWriteString(S, Texte);
}

void TMesureLongueur::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TFormePolyligne::ReadFromStream(S, version);
    // The length is not recomputed from the file: the saved text is shown until SetEtalon is
    // called.
    if (version > 2) Texte = SerialisationReadString(S);
}

void TMesureSurface::SetSample(const TSample* S, const SampleDrawContext& sdc) {
    RefSample = S;
    RefSDC = sdc;
    RefSDC.C = nullptr;
    FromUI = true;
}

QString TMesureSurface::Measure() const {
    if (!FromUI || !hasCells(RefSample)) return Texte;
    TResPression glob(RefSample);
    TRect cells;
    if (cellRect(RefSDC, *RefSample, Rect, cells)) glob.ComputeRaw(cells);
    return formatValue("%.0f %s", glob.Surface * CoeffUnitSurface, Msg_UnitSurface);
}

void TMesureSurface::Draw(Canvas& C) {
    {
        // The guard ends with this block, so the outline's pen and clear brush do not reach the
        // text below.
        Canvas::StateGuard keep(C);
        C.Pen = CanvasPen{lineColour(), 1, PenStyle::Solid};
        C.Brush.Style = BrushStyle::Clear;
        const TRect r = normalised(Rect);
        C.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    }
    if (FromUI) Texte = Measure();
    const TRect r = normalised(Rect);
    whiteText(C, r.Right, r.Bottom, Texte);
}

void TMesureSurface::DrawSkel(Canvas& C) {
    Canvas::StateGuard keep(C);
    C.Pen = CanvasPen{kBlack, 1, PenStyle::Dot};
    C.Brush.Style = BrushStyle::Clear;
    const TRect r = normalised(Rect);
    C.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
    // A small box marks where the value will be written, as nothing is measured during the drag.
    C.Rectangle(r.Right, r.Bottom, r.Right + 30, r.Bottom + 10);
}

void TMesureSurface::WriteToStream(TAnnotationWriter& S) const {
    TForme::WriteToStream(S);
    SerialisationWriteString(S, Texte);
}

void TMesureSurface::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TForme::ReadFromStream(S, version);
    if (version > 2) Texte = SerialisationReadString(S);
}

void TMesureZone::SetSample(const TSample* S, const SampleDrawContext& sdc, std::uint32_t SommeMax,
                            int Poids) {
    RefSample = S;
    RefSDC = sdc;
    RefSDC.C = nullptr;
    RefSommePressionRaw = SommeMax;
    RefPoidsPatient = std::int16_t(std::clamp(Poids, 0, 32767));
    FromUI = true;
}

QString TMesureZone::Measure() const {
    if (!FromUI || !hasCells(RefSample)) return Texte;
    TResPression glob(RefSample);
    TRect cells;
    if (cellRect(RefSDC, *RefSample, Rect, cells)) glob.ComputeRaw(cells);
    // Called for what it leaves in glob, from which MaxVal is read below; the pressure returned
    // for raw value 0 is not used. It needs the raw totals, so it comes after ComputeRaw.
    glob.ComputePressions(std::uint16_t(std::max<int>(RefPoidsPatient, 0)), int(RefSommePressionRaw), 0);
    // The two lines are joined by CR LF, the separator whiteText splits on; they are also saved in
    // this form.
    return formatValue("Surface: %.0f %s", glob.Surface * CoeffUnitSurface, Msg_UnitSurface) +
           QStringLiteral("\r\n") +
           formatValue("P.Max: %.0f %s", glob.MaxVal * CoeffUnitPressure, Msg_UnitPressure);
}

void TMesureZone::Draw(Canvas& C) {
    {
        Canvas::StateGuard keep(C);
        C.Pen = CanvasPen{lineColour(), 1, PenStyle::Solid};
        C.Brush.Style = BrushStyle::Clear;
        const TRect r = normalised(Rect);
        C.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
    if (FromUI) Texte = Measure();
    const TRect r = normalised(Rect);
    whiteText(C, r.Right, r.Bottom, Texte);
}

void TMesureZone::DrawSkel(Canvas& C) {
    const TRect r = normalised(Rect);
    dashedRect(C, r);
    // Stands for the text that will appear at the lower right corner.
    dashedRect(C, {r.Right, r.Bottom, r.Right + 30, r.Bottom + 10});
}

void TMesureZone::WriteToStream(TAnnotationWriter& S) const {
    TForme::WriteToStream(S);
    SerialisationWriteString(S, Texte);
}

void TMesureZone::ReadFromStream(TAnnotationReader& S, std::uint16_t version) {
    TForme::ReadFromStream(S, version);
    if (version > 2) Texte = SerialisationReadString(S);
}

// --- Registry -----------------------------------------------------------------------------------

std::unique_ptr<TForme> CreateShape(const QString& className) {
    // These names are stored in annotation streams and compared exactly, so renaming one makes
    // older streams unreadable. Clone also relies on them: a new shape class must be added here
    // under the name its ClassName returns.
    if (className == QLatin1String("TFormePolyligne")) return std::make_unique<TFormePolyligne>();
    if (className == QLatin1String("TFormeAngle")) return std::make_unique<TFormeAngle>();
    if (className == QLatin1String("TFormeLigne")) return std::make_unique<TFormeLigne>();
    if (className == QLatin1String("TFormeRect")) return std::make_unique<TFormeRect>();
    if (className == QLatin1String("TFormeMark")) return std::make_unique<TFormeMark>();
    if (className == QLatin1String("TMesurePression")) return std::make_unique<TMesurePression>();
    if (className == QLatin1String("TMesureLongueur")) return std::make_unique<TMesureLongueur>();
    if (className == QLatin1String("TMesureSurface")) return std::make_unique<TMesureSurface>();
    if (className == QLatin1String("TMesureZone")) return std::make_unique<TMesureZone>();
    return nullptr;
}

// --- Manager ------------------------------------------------------------------------------------

void TObjMan::SetImages(QImage* Img, const QImage* BackGroundImg) {
    // Both images stay the caller's and are used through these pointers at each repaint, so they
    // must outlive the manager or be replaced. Nothing is repainted here.
    img_ = Img;
    back_ = BackGroundImg;
}

QPoint TObjMan::rescale(int x, int y) const {
    // With no picture or view size the position is passed on unchanged, which also avoids a
    // division by zero.
    if (!img_ || img_->width() <= 0 || ViewSize.width() <= 0 || ViewSize.height() <= 0) return {x, y};
    // Turns view coordinates into picture pixels. The picture fits the view with its proportions
    // kept, so the larger ratio is the scale: 800x600 in a 400x400 view gives max(1.5, 2) = 2, and
    // (100,50) becomes (200,100).
    const double f =
        std::max(double(img_->height()) / ViewSize.height(), double(img_->width()) / ViewSize.width());
    return {int(vantri::RoundHalfEven(x * f)), int(vantri::RoundHalfEven(y * f))};
}

void TObjMan::paint(const TForme* skeleton) {
    if (!img_ || !back_) return;
    // An empty background empties the picture too, so that an old one does not stay on view.
    if (back_->isNull()) {
        *img_ = QImage();
        return;
    }
    *img_ = back_->convertToFormat(QImage::Format_RGB32);
    // The target has just been replaced by a fresh copy of the background, so old shapes need no
    // erasing. RGB32 is a format QPainter can paint on, unlike an indexed image.
    QPainter painter(img_);
    Canvas C(painter);
    // List order is drawing order: later shapes lie on top, and the skeleton comes above them.
    for (const auto& shape : ObjList) {
        shape->Draw(C);
        if (shape.get() == ObjSelected) shape->DrawPoignee(C);
    }
    if (skeleton) const_cast<TForme*>(skeleton)->DrawSkel(C);
}

void TObjMan::Draw() {
    paint(nullptr);
}

void TObjMan::RecalcFromSample(const SampleDrawContext& sdc) {
    for (const auto& shape : ObjList)
        shape->CalcCoordFromSample(sdc);
}

void TObjMan::DrawOn(Canvas& C, const SampleDrawContext& target, const SampleDrawContext& back) {
    RecalcFromSample(target);
    for (const auto& shape : ObjList)
        shape->Draw(C);
    // Puts the shapes back to the screen's pixels. Without it, the next mouse position would be
    // compared with places on the other target.
    RecalcFromSample(back);
}

void TObjMan::HandleMouseDown(int x, int y) {
    const QPoint p = rescale(x, y);
    // A shape being created takes the mouse before the selection does.
    if (ObjEnCreation) {
        ++MouseDownCounter;
        ObjEnCreation->HandleMouseDownCreate(p.x(), p.y(), MouseDownCounter);
        paint(ObjEnCreation.get());
        return;
    }
    if (!ObjSelected) return;
    // A press outside the selected shape leaves no action, so its release is treated as a new
    // selection. A shape is thus selected by one click and dragged by a later one.
    ActionInProgress = aipNone;
    if (!ObjSelected->CheckSelect(p.x(), p.y())) return;
    MovePoigneID = ObjSelected->CheckPoignee(p.x(), p.y());
    ActionInProgress = MovePoigneID == 0 ? aipMove : aipResize;
    // A ghost left from an earlier drag would otherwise be copied into the shape on release.
    ObjGhostForResize.reset();
    RefMousePos = p;
    paint(ObjSelected);
}

void TObjMan::HandleMouseMove(int x, int y) {
    const QPoint p = rescale(x, y);
    if (ObjEnCreation) {
        // Before the first press there is nothing to stretch.
        if (MouseDownCounter == 0) return;
        ObjEnCreation->HandleMouseMoveCreate(p.x(), p.y(), MouseDownCounter);
        paint(ObjEnCreation.get());
        return;
    }
    if (!ObjSelected) return;
    if (ActionInProgress == aipMove) {
        ObjSelected->Move(p.x() - RefMousePos.x(), p.y() - RefMousePos.y());
        // The next step is measured from here; otherwise the distance from the press would be
        // added again at each move.
        RefMousePos = p;
        paint(ObjSelected);
    } else if (ActionInProgress == aipResize) {
        // A resize is tried on a copy, refreshed from the shape at each step, so the shape itself
        // stays as it was until release.
        if (!ObjGhostForResize)
            ObjGhostForResize = ObjSelected->Clone();
        else
            ObjGhostForResize->Assign(*ObjSelected);
        if (!ObjGhostForResize) return;
        ObjGhostForResize->HandleMovePoignee(p.x(), p.y(), MovePoigneID);
        paint(ObjGhostForResize.get());
    }
}

void TObjMan::HandleMouseUp(int x, int y, const SampleDrawContext& sdc) {
    const QPoint p = rescale(x, y);
    if (ObjEnCreation) {
        // False means more points are needed, so the shape stays in creation.
        if (!ObjEnCreation->HandleMouseUpCreate(p.x(), p.y(), MouseDownCounter)) {
            paint(ObjEnCreation.get());
            return;
        }
        // The address is taken before the move empties ObjEnCreation; the object itself does not
        // move.
        TForme* shape = ObjEnCreation.get();
        ObjList.push_back(std::move(ObjEnCreation));
        // The box comes first, because the sensor rectangle is computed from it.
        shape->CalcRect();
        shape->CalcCoordToSample(sdc);
        // Called before the full redraw, so that a handler can still give the shape its sample or
        // text first.
        if (OnObjectCreated) OnObjectCreated(shape);
        Draw();
        return;
    }
    if (ObjSelected && ActionInProgress == aipMove) {
        ActionInProgress = aipNone;
        ObjSelected->CalcRect();
        ObjSelected->CalcCoordToSample(sdc);
        Draw();
        return;
    }
    if (ObjSelected && ActionInProgress == aipResize) {
        // A press on a handle without any movement makes no ghost, and the shape keeps its
        // geometry.
        if (ObjGhostForResize) {
            ObjSelected->Assign(*ObjGhostForResize);
            ObjGhostForResize.reset();
        }
        ActionInProgress = aipNone;
        ObjSelected->CalcRect();
        ObjSelected->CalcCoordToSample(sdc);
    } else {
        ObjSelected = nullptr;
        // Searched from the end, so the shape drawn on top is the one picked. A click on empty
        // ground clears the selection.
        for (auto it = ObjList.rbegin(); it != ObjList.rend(); ++it)
            if ((*it)->CheckSelect(p.x(), p.y())) {
                ObjSelected = it->get();
                break;
            }
        // Called after each such click, even when the selection is the same as before.
        if (OnSelChanged) OnSelChanged();
    }
    Draw();
}

void TObjMan::CreateObj(std::unique_ptr<TForme> shape) {
    // With the count at zero, mouse moves are ignored until the first press. A shape still in
    // creation is dropped by the next line.
    MouseDownCounter = 0;
    ObjEnCreation = std::move(shape);
}

void TObjMan::CancelCreation() {
    ObjEnCreation.reset();
    MouseDownCounter = 0;
    Draw();
}

void TObjMan::DeleteObj(TForme* shape) {
    // Compares addresses only, so a pointer that is not in the list is ignored without being
    // followed.
    auto it =
        std::find_if(ObjList.begin(), ObjList.end(), [shape](const auto& s) { return s.get() == shape; });
    if (it == ObjList.end()) return;
    // ObjSelected does not own the shape, so it must be cleared before the erase frees it, and a
    // drag in progress ends with it.
    if (ObjSelected == shape) {
        ObjSelected = nullptr;
        ActionInProgress = aipNone;
        ObjGhostForResize.reset();
    }
    ObjList.erase(it);
    Draw();
}

void TObjMan::DeleteAll() {
    // Noted before clearing, to save a repaint when there was nothing to remove.
    const bool any = !ObjList.empty();
    ObjSelected = nullptr;
    ActionInProgress = aipNone;
    ObjGhostForResize.reset();
    ObjList.clear();
    if (any) Draw();
}

QByteArray TObjMan::WriteToStream() {
    // Writing uses the current layout, so annotations read from an older version are upgraded when
    // saved.
    FileVersion = kAnnotationVersion;
    QByteArray out;
    TAnnotationWriter S(out);
    S.U16(kAnnotationVersion);
    S.I32(std::int32_t(ObjList.size()));
    for (const auto& shape : ObjList)
        shape->WriteToStream(S);
    return out;
}

std::vector<std::unique_ptr<TForme>> TObjMan::ParseStream(const QByteArray& stream,
                                                          std::uint16_t* versionOut) {
    TAnnotationReader S(stream);
    const std::uint16_t version = S.U16();
    // A newer version is refused, since its layout cannot be known here.
    if (version < 1 || version > kAnnotationVersion)
        throw AnnotationStreamError(TAnnotationsTx::tr("Version des annotations non prise en charge : %1")
                                        .arg(version)
                                        .toStdString());
    const std::int32_t n = S.I32();
    std::vector<std::unique_ptr<TForme>> shapes;
    if (versionOut) *versionOut = version;
    // A negative count is taken as an empty list. The version has already been passed back by
    // then.
    if (n <= 0) return shapes;
    // Every shape takes at least its class name and its sensor rectangle.
    const qsizetype smallest = (version >= 3 ? 2 : 21) + 16;
    // Checked before memory is reserved. From version 3 a shape needs at least 18 bytes, before
    // that 37, so ten shapes need 180 or 370 bytes still to come.
    if (n > kMaxAnnotationShapes || qsizetype(n) * smallest > S.Remaining())
        throw AnnotationStreamError(
            TAnnotationsTx::tr("Nombre de formes d'annotation non valide (%1 pour %2 octets)")
                .arg(n)
                .arg(stream.size())
                .toStdString());
    shapes.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        QString name;
        if (version >= 3) {
            name = SerialisationReadString(S).left(20);
        } else {
            // Before version 3 the name was a length byte followed by a fixed field of 20 bytes.
            // The whole field is read whatever the length: for "TFormeRect" 20 bytes go by and the
            // first 10 are kept.
            const std::uint8_t L = S.U8();
            if (L > 20)
                throw AnnotationStreamError(
                    TAnnotationsTx::tr("Longueur de nom de classe d'annotation non valide (%1)")
                        .arg(L)
                        .toStdString());
            name = QString::fromLatin1(S.Bytes(20).left(L));
        }
        std::unique_ptr<TForme> shape = CreateShape(name);
        // An unknown class cannot be skipped, as the stream does not say how long a shape is.
        if (!shape)
            throw AnnotationStreamError(
                TAnnotationsTx::tr("Classe de forme d'annotation inconnue « %1 » (forme %2)")
                    .arg(name.left(20))
                    .arg(i + 1)
                    .toStdString());
        shape->ReadFromStream(S, version);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

void TObjMan::ReadFromStream(const QByteArray& stream) {
    std::uint16_t version = 0;
    // Parsed into a separate list first: if the stream is bad the exception leaves from here, and
    // the shapes on screen are untouched.
    std::vector<std::unique_ptr<TForme>> shapes = ParseStream(stream, &version);
    ObjEnCreation.reset();
    // Cleared before the list is replaced, which frees the shape it may point to.
    ObjSelected = nullptr;
    ObjGhostForResize.reset();
    ActionInProgress = aipNone;
    FileVersion = version;
    // Nothing is drawn here: the new shapes have no pixel places until RecalcFromSample has run.
    ObjList = std::move(shapes);
}
