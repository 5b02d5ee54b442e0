/*
 * Lines a foot scan up with a footprint by pixel arithmetic. Small working pictures of both are
 * reduced to two levels and then to contours, from which the shifts and the axis angle of each
 * foot are measured; the results are scaled up and applied to the larger halves. SetFootprint and
 * a scan in ImgScan come first, then PositionAutoScan, which places the footprint through
 * TranslatePodo before it moves the scan. The scan's row extents in YscanMin and YscanMax feed the
 * footprint's measurement, so the scan is measured first. ImgSuperpose and ImgFondBlanc build new
 * pictures from the halves.
 */
#include "analyses/scanalign.h"

#include "model/datasettings.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/rounding.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using vantri::RoundHalfEven;

int R(double v) {
    return int(RoundHalfEven(v));
}

// A picture already in this format comes back sharing its pixels; they are duplicated only when
// one of the copies is written to.
QImage Rgb(const QImage& p) {
    return p.format() == QImage::Format_RGB888 ? p : p.convertToFormat(QImage::Format_RGB888);
}

// Negative sizes count as 0, which gives a null picture. A new QImage has undefined pixels, so the
// fill must precede any drawing that covers only part of it.
QImage Filled(int w, int h, const QColor& c) {
    QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB888);
    img.fill(c);
    return img;
}

// p stretched into rect of a picture (pixels outside p's share of the target are kept).
void StretchInto(QImage& target, const QRect& rect, const QImage& p) {
    if (p.isNull() || rect.isEmpty()) return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, p);
}

// Calls f with the three bytes (red, green, blue) of every pixel of p, made 24-bit first.
template <class F> void EachPixel(QImage& p, F f) {
    p = Rgb(p);
    for (int y = 0; y < p.height(); ++y) {
        // scanLine detaches p from copies that share its pixels, so those stay unchanged. Each row
        // is fetched anew because QImage pads rows to four bytes, and one running pointer would
        // drift.
        uchar* row = p.scanLine(y);
        for (int x = 0; x < p.width(); ++x)
            f(row + 3 * x);
    }
}

bool IsBlack(const uchar* px) {
    return px[0] == 0 && px[1] == 0 && px[2] == 0;
}

} // namespace

// --- Settings ---------------------------------------------------------------------------------

TScanSettings TScanSettings::Read(const QString& iniFile) {
    TScanSettings s;
    if (!QFileInfo::exists(iniFile)) {
        // Resolution and Mode keep their initial 0 and empty, and FromFile stays false.
        s.Marge = s.Saut = s.Limit = s.Chute = s.Alpha = s.Doigt = s.ScanHeight = s.SourceIndex = 0;
        s.showIHM = s.TwainOK = false;
        return s;
    }
    const TIniFile ini(iniFile);
    s.FromFile = true;
    s.Marge = datasettings::ScanMarge.ReadValue(ini);
    s.Saut = datasettings::ScanSaut.ReadValue(ini);
    s.Limit = datasettings::ScanLimit.ReadValue(ini);
    s.Chute = datasettings::ScanChute.ReadValue(ini);
    s.Alpha = datasettings::ScanAlpha.ReadValue(ini);
    s.Doigt = datasettings::ScanDoigt.ReadValue(ini);
    s.showIHM = datasettings::ScanShowIHM.ReadValue(ini);
    s.ScanHeight = datasettings::ScanHeight.ReadValue(ini);
    s.Auto = datasettings::ScanAuto.ReadValue(ini);
    s.Pied = datasettings::ScanPied.ReadValue(ini);
    s.Blanc = datasettings::ScanBlanc.ReadValue(ini);
    s.Miroir = datasettings::ScanMiroir.ReadValue(ini);
    s.TwainOK = datasettings::ScanTwainOK.ReadValue(ini);
    // A missing source is the first here, none for the options dialog.
    s.SourceIndex = prefs::ScanSourceIndex.ReadValue(ini, 0);
    s.Resolution = datasettings::ScanResolution.ReadValue(ini); // below 0: 0
    // An entry of blanks alone becomes empty and so keeps the device's own mode.
    s.Mode = datasettings::ScanMode.ReadValue(ini).trimmed();
    return s;
}

void TScanSettings::WriteCapture(const QString& iniFile) const {
    if (!QFileInfo::exists(iniFile)) return;
    TIniFile ini(iniFile);
    datasettings::ScanResolution.WriteValue(ini, Resolution);
    datasettings::ScanMode.WriteValue(ini, Mode);
}

void TScanSettings::WriteBoxes(const QString& iniFile) const {
    if (!QFileInfo::exists(iniFile)) return;
    TIniFile ini(iniFile);
    datasettings::ScanAuto.WriteValue(ini, Auto);
    datasettings::ScanPied.WriteValue(ini, Pied);
    datasettings::ScanBlanc.WriteValue(ini, Blanc);
    datasettings::ScanMiroir.WriteValue(ini, Miroir);
}

int ZoomScan(int scanHeight, int plateHeightMm) {
    // Multiplying before the integer division keeps the precision: 420 over 297 mm gives 42000 /
    // 297 = 141, whereas dividing first would give 100.
    return plateHeightMm == 0 ? 100 : scanHeight * 100 / plateHeightMm;
}

// --- Picture operations -----------------------------------------------------------------------

void ImgContact2(QImage& p, int marge) {
    EachPixel(p, [marge](uchar* px) {
        const int r = px[0], g = px[1], b = px[2];
        // With marge 100, pixel (200, 150, 140) gives 50 + 60 = 110 and turns grey. The black
        // surround added by ImgResize has no colour difference, so it turns white like the neutral
        // parts.
        px[0] = px[1] = px[2] = std::abs(g - r) + std::abs(b - r) < marge ? 255 : 128;
    });
}

void ImgContact(QImage& p, int marge) {
    EachPixel(p, [marge](uchar* px) {
        // With marge 100, pixels whose bytes add up to less than 665 turn grey; lighter ones keep
        // their own values instead of being set to white.
        if (765 - (px[0] + px[1] + px[2]) > marge) px[0] = px[1] = px[2] = 128;
    });
}

void ImgTranslate(QImage& p, const QColor& fill, int dy, int dx) {
    // The content is drawn on a fresh picture of the same size, so whatever moves past an edge is
    // lost and a move back does not restore it.
    QImage out = Filled(p.width(), p.height(), fill);
    {
        QPainter painter(&out);
        painter.drawImage(QPoint(dx, dy), p);
    }
    p = out;
}

void ImgMiroir(QImage& p) {
    p = p.mirrored(true, false);
}

// Works backwards: for each target pixel it computes the source pixel to copy, so the turned
// picture has no holes. The centre comes from Rout and serves both pictures, hence the need for
// equal sizes. A positive angle turns the content clockwise: at 90 degrees the pixel right of the
// centre is taken from above it.
void RotZoom(const QImage& S, QImage& Rout, int zoom, int angle) {
    zoom = std::clamp(zoom, 10, 200);
    // The step in the source is the inverse of the zoom: at 50 percent k is 2, every second source
    // pixel is taken and the content shrinks to half.
    const double k = 1.0 / (zoom / 100.0);
    while (angle < 0)
        angle += 360;
    while (angle > 360)
        angle -= 360;
    const double rad = angle * M_PI / 180.0;
    const double sn = std::sin(rad), cs = std::cos(rad);
    const int cx = Rout.width() / 2, cy = Rout.height() / 2;
    const QImage src = Rgb(S);
    Rout = Rgb(Rout);
    // Target pixels that fall outside the source get the colour of its top left pixel. S must not
    // be null here; ImgRotate checks that before calling.
    const uchar* back = src.constScanLine(0);
    for (int i = 0; i < Rout.height(); ++i) {
        uchar* out = Rout.scanLine(i);
        const double v = k * (i - cy);
        for (int e = 0; e < Rout.width(); ++e) {
            const double u = k * (e - cx);
            const int sx = cx + R(u * cs) + R(v * sn);
            const int sy = cy + R(v * cs) - R(u * sn);
            const uchar* from = sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height()
                                    ? src.constScanLine(sy) + 3 * sx
                                    : back;
            std::copy(from, from + 3, out + 3 * e);
        }
    }
}

// --- The page's work --------------------------------------------------------------------------

void TScanWork::SetFootprint(const QImage& high, const QImage& low) {
    // The flip comes before the split, so ImgPodoG is taken from the right part of the picture
    // passed in. With an odd width, ImgPodoD gets the extra column.
    QImage hr = Rgb(high).mirrored(true, false);
    ImgPodoG = hr.copy(0, 0, hr.width() / 2, hr.height());
    ImgPodoD = hr.copy(hr.width() / 2, 0, hr.width() - hr.width() / 2, hr.height());
    imgPodo = Rgb(low).mirrored(true, false);
}

// Needed before a new scan is placed: while OffsetsComputed is set, TranslatePodo neither resizes
// ImgScan nor measures again.
void TScanWork::ClearOffsets() {
    dxPodo = dyPodo = dxPodoD = dyPodoD = 0;
    OffsetsComputed = false;
}

void TScanWork::ImgResize(QImage& p, bool highRes) {
    const int w = p.width(), h = p.height();
    const auto placed = [&](int size) {
        // The height fills the square and the width follows in proportion: 600 x 800 in a square
        // of 400 becomes 300 wide, starting at x = 50. A wider result starts at a negative x and
        // loses both sides. The 64-bit product avoids overflow.
        const int w2 = h == 0 ? 0 : int(qint64(w) * size / h);
        return QRect((size - w2) / 2, 0, w2, size);
    };
    // The halves are drawn from the full picture, so this must happen before p is replaced by the
    // small square below.
    if (highRes) {
        QImage square = Filled(hHR, hHR, Qt::black);
        StretchInto(square, placed(hHR), p);
        ImgScanG = square.copy(0, 0, hHR / 2, hHR);
        ImgScanD = square.copy(hHR / 2, 0, hHR / 2, hHR);
    }
    QImage low = Filled(hLR, hLR, Qt::black);
    StretchInto(low, placed(hLR), p);
    p = low;
}

QImage TScanWork::ImgBord(const QImage& src, int side, bool lengthen, int& dy, int& dx) {
    const QImage p = Rgb(src);
    const int W = p.width(), H = p.height(), W2 = W / 2, from = side == 1 ? 0 : W2;
    const QColor cb = W > 0 && H > 0 ? p.pixelColor(0, 0) : QColor(Qt::black);
    QImage e = Filled(W2, H, cb);
    int left = 0, top = 0, right = 0, bottom = 0;
    const auto red = [&p, from](int i, int y) { return p.constScanLine(y)[3 * (from + i)]; };
    const auto mark = [&e](int i, int y) {
        uchar* px = e.scanLine(y) + 3 * i;
        px[0] = px[1] = px[2] = 0;
    };
    // Compares each pixel with its left neighbour, which finds the upright parts of the contour;
    // the pass after it compares with the pixel above and finds the level parts. The red byte
    // alone is compared, which is enough for the grey levels ImgContact2 leaves.
    for (int y = 0; y < H; ++y)
        for (int i = 2; i < W2; ++i) {
            if (red(i, y) == red(i - 1, y)) continue;
            mark(i, y);
            // As i starts at 2, a left of 0 can only mean that no edge has been met yet.
            if (left == 0 || i < left) left = i;
            if (top == 0 || y < top) top = y;
            right = std::max(right, i);
            bottom = std::max(bottom, y);
        }
    for (int i = 2; i < W2; ++i)
        for (int j = 2; j < H; ++j) {
            if (red(i, j) == red(i, j - 1)) continue;
            mark(i, j);
            left = std::min(left, i);
            top = std::min(top, j);
            right = std::max(right, i);
            bottom = std::max(bottom, j);
        }
    const int s = side == 1 ? 0 : 1;
    if (!lengthen) {
        YscanMin[s] = top;
        YscanMax[s] = bottom;
    } else {
        // Relies on an earlier call for the same side with lengthen clear. Scan rows 50 to 350 at
        // zoom 80 give ls = 240; a footprint box from 200 to 380 is only 180 high, so top moves up
        // to 140.
        const double ls = double(YscanMax[s] - YscanMin[s]) * zoomScan / 100.0;
        if (bottom - top < ls) top = R(bottom - ls);
    }
    // New left edge minus old one: in a half 200 wide, a box from 40 to 100 should start at (40 +
    // 200 - 100) / 2 = 70, so dx is 30.
    dx = (left + W2 - right) / 2 - left;
    dy = (top + H - bottom) / 2 - top;
    return e;
}

TDroite TScanWork::ImgCentre(QImage& p, int side, int& angle) const {
    p = Rgb(p);
    const int W = p.width(), H = p.height();
    const int first = side == 1 ? 0 : W / 2, last = side == 1 ? W / 2 - 1 : W - 1;
    const uchar markColour[3] = {uchar(side == 1 ? 255 : 0), uchar(side == 1 ? 0 : 255), 0};
    std::vector<std::pair<double, double>> points;
    for (int y = 0; y < H; ++y) {
        uchar* row = p.scanLine(y);
        int x1 = -1, x2 = -1;
        for (int x = first; x <= last && x1 < 0; ++x)
            if (IsBlack(row + 3 * x)) x1 = x;
        if (x1 < 0) continue;
        // Jumping Saut pixels past the first edge keeps the thickness of that contour from passing
        // as the opposite edge. With x1 = 60 and Saut = 10 the search starts at 70; an edge at 120
        // gives the middle 90. The test against first keeps a negative Saut from reading outside
        // the half.
        for (int x = x1 + Settings.Saut; x <= last && x2 < 0; ++x)
            if (x >= first && IsBlack(row + 3 * x)) x2 = x;
        if (x2 < 0) continue;
        const int m = (x1 + x2) / 2;
        std::copy(markColour, markColour + 3, row + 3 * m);
        points.emplace_back(m, -y);
    }
    TDroite d;
    angle = 0;
    // Points are collected from the top row down, so the skipped ones are the topmost: Doigt 40
    // with 250 points leaves out 100 and fits 150. From 100 percent on, or without points, the
    // default axis and angle 0 are returned.
    const std::size_t skip = std::size_t(std::max(0, Settings.Doigt)) * points.size() / 100;
    if (skip >= points.size()) return d;
    const std::size_t n = points.size() - skip;
    double mx = 0, my = 0;
    for (std::size_t i = skip; i < points.size(); ++i) {
        mx += points[i].first;
        my += points[i].second;
    }
    mx /= double(n);
    my /= double(n);
    // The middles are fitted across the rows (x over y): a foot stands nearly upright, where
    // a fit of y over x would divide by the almost nil spread of the middles across.
    double sxy = 0, syy = 0;
    for (std::size_t i = skip; i < points.size(); ++i) {
        sxy += (points[i].first - mx) * (points[i].second - my);
        syy += (points[i].second - my) * (points[i].second - my);
    }
    const double c = syy == 0 ? 0 : sxy / syy; // x = c * y + (mx - c * my)
    // The same axis as y = coefA * x + coefB (an upright axis keeps coefA 0).
    if (c != 0) {
        d.coefA = 1 / c;
        d.coefB = my - d.coefA * mx;
    } else {
        d.coefB = my;
    }
    // Positive when the top leans to the right, since y counts upward: c = 0.1 gives 5.7 degrees,
    // rounded to 6. This matches the clockwise sense of RotZoom.
    angle = R(std::atan(c) * 180.0 / M_PI);
    return d;
}

// Measures once, then moves the halves on every call. They are moved as they stand, so they must
// come fresh from SetFootprint; a repeated call would add the same shift again.
void TScanWork::TranslatePodo(bool highRes) {
    if (!OffsetsComputed) {
        ImgResize(ImgScan, highRes);
        ImgContact2(ImgScan, Settings.Marge);
        ImgContact(imgPodo, Settings.Marge);
        int dy = 0, dx = 0;
        // These two calls serve only to store the scan's row extents, which the lengthening calls
        // on the footprint read; their shifts are overwritten.
        ImgBord(ImgScan, 1, false, dy, dx);
        ImgBord(ImgScan, 2, false, dy, dx);
        // Converts working pixels to pixels of the halves: halves 500 wide and a square of 400
        // give 2.5, so a shift of 12 becomes 30.
        const double f = imgPodo.width() == 0 ? 0 : 2.0 * ImgPodoD.width() / imgPodo.width();
        const QImage left = ImgBord(imgPodo, 1, true, dy, dx);
        dxPodo = R(dx * f);
        dyPodo = R(dy * f);
        const QImage right = ImgBord(imgPodo, 2, true, dy, dx);
        dxPodoD = R(dx * f);
        dyPodoD = R(dy * f);
        // ImgCentre looks for black pixels, so the contours must replace the two-level picture
        // first. The inner block ends the painter before ImgCentre writes to the same picture.
        if (!imgPodo.isNull()) {
            QPainter painter(&imgPodo);
            painter.drawImage(0, 0, left);
            painter.drawImage(imgPodo.width() / 2, 0, right);
        }
        D_PodoG = ImgCentre(imgPodo, 1, anglePodoG);
        D_PodoD = ImgCentre(imgPodo, 2, anglePodoD);
        OffsetsComputed = true;
    }
    // The strips the footprint leaves get its own white background: black there would darken
    // the blend across the soles.
    ImgTranslate(ImgPodoG, Qt::white, dyPodo, dxPodo);
    ImgTranslate(ImgPodoD, Qt::white, dyPodoD, dxPodoD);
}

// The steps build on each other: centre the halves, draw the contours into ImgScan, fit the axes,
// then store the centred halves as start pictures and turn them. Without Auto only the footprint
// is placed.
void TScanWork::PositionAutoScan() {
    TranslatePodo(true);
    if (!Settings.Auto || ImgScan.isNull()) return;
    const double f = 2.0 * ImgScanD.width() / ImgScan.width();
    int dy = 0, dx = 0;
    const QImage left = ImgBord(ImgScan, 1, false, dy, dx);
    ImgTranslate(ImgScanG, Qt::black, R(dy * f), R(dx * f));
    const QImage right = ImgBord(ImgScan, 2, false, dy, dx);
    ImgTranslate(ImgScanD, Qt::black, R(dy * f), R(dx * f));
    {
        QPainter painter(&ImgScan);
        painter.drawImage(0, 0, left);
        painter.drawImage(ImgScan.width() / 2, 0, right);
    }
    D_ScanG = ImgCentre(ImgScan, 1, angleScanG);
    D_ScanD = ImgCentre(ImgScan, 2, angleScanD);
    InitRotation(ImgScanG, 1);
    InitRotation(ImgScanD, 2);
    // The difference is the clockwise turn still missing: a footprint at 6 and a scan at -4
    // degrees give 10, while a difference of 20 is limited to 15.
    ImgRotate(ImgScanG, 1, zoomScan, std::clamp(anglePodoG - angleScanG, -AMax, AMax));
    ImgRotate(ImgScanD, 2, zoomScan, std::clamp(anglePodoD - angleScanD, -AMax, AMax));
}

// Keeps the unturned half, so every ImgRotate starts from it and its angle is absolute, not added
// to the previous one. A move made after this call is lost at the next ImgRotate, which rebuilds
// the half from here.
void TScanWork::InitRotation(const QImage& half, int side) {
    if (half.isNull() || side < 1 || side > 2) return;
    QImage& S = bmpStretch[side - 1];
    QImage& Rt = bmpRot[side - 1];
    const int w = half.width(), h = half.height();
    double d = std::sqrt(double(w) * w + double(h) * h);
    if (d == 0) d = 1;
    // Both sides shrink by h / d, which keeps the proportions and makes the diagonal about as long
    // as the half is high: 500 x 1000 becomes 447 x 894. ImgRotate stretches the result back to
    // full size.
    const QSize size(std::max(1, R(double(w) * h / d)), std::max(1, R(double(h) * h / d)));
    // The work pictures follow the half's size (a half of another size gets new ones).
    if (S.size() != size) {
        S = Filled(size.width(), size.height(), Qt::black);
        Rt = Filled(size.width(), size.height(), Qt::black);
    }
    S.fill(half.pixelColor(0, 0));
    StretchInto(S, S.rect(), half);
}

void TScanWork::ImgRotate(QImage& half, int side, int zoom, int angle) {
    if (side < 1 || side > 2 || bmpStretch[side - 1].isNull() || half.isNull()) return;
    RotZoom(bmpStretch[side - 1], bmpRot[side - 1], zoom, angle);
    QImage out = Filled(half.width(), half.height(), Qt::black);
    StretchInto(out, out.rect(), bmpRot[side - 1]);
    half = out;
}

// The scan's blue byte times Alpha weighs the footprint against the scan: at 255 only the
// footprint shows, at 0 only the scan. With Alpha 1 and blue 51 the weight is 0.2, so footprint
// red 100 and scan red 200 give 20 + 160 = 180. Where the sizes differ, the footprint's remaining
// pixels stay as they are.
QImage TScanWork::ImgSuperpose(const QImage& scanIn, const QImage& podo) const {
    const QImage scan = Rgb(scanIn);
    QImage c = Rgb(podo).copy();
    const int w = std::min(scan.width(), c.width()), h = std::min(scan.height(), c.height());
    const auto mix = [](int w8, int f, int k) {
        return std::clamp(R(w8 * f / 255.0) + R((1 - w8 / 255.0) * k), 0, 255);
    };
    for (int y = 0; y < h; ++y) {
        const uchar* s = scan.constScanLine(y);
        uchar* out = c.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int r = s[3 * x], g = s[3 * x + 1], b = s[3 * x + 2];
            // A dark scan pixel gets blue 0 and thus weight 0, so it hides the footprint and comes
            // out black, or white with Blanc.
            if (r + g + b < Settings.Limit) r = g = b = 0;
            // The weight stays within 0..255 whatever the factor.
            const int wt = std::clamp(R(b * double(Settings.Alpha)), 0, 255);
            uchar* px = out + 3 * x;
            px[0] = uchar(mix(wt, px[0], r));
            px[1] = uchar(mix(wt, px[1], g));
            px[2] = uchar(mix(wt, px[2], R(b / 1.2)));
            // Tests the blended colour, not the scan's, so a dark mix of both turns white too.
            if (Settings.Blanc && px[0] + px[1] + px[2] < Settings.Limit) px[0] = px[1] = px[2] = 255;
        }
    }
    return c;
}

// Here the limit is applied to the scan's own colours; without Blanc the result is an unchanged
// copy.
QImage TScanWork::ImgFondBlanc(const QImage& scanIn) const {
    QImage c = Rgb(scanIn).copy();
    if (!Settings.Blanc) return c;
    const int limit = Settings.Limit;
    EachPixel(c, [limit](uchar* px) {
        if (px[0] + px[1] + px[2] < limit) px[0] = px[1] = px[2] = 255;
    });
    return c;
}
