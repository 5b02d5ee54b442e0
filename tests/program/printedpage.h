#pragma once
// A printed report read back as a reader sees it: the words of each page in lines, the values
// that follow a caption, the height of the page's title, and the footprint pictures in their
// boxes (whole, and upright: each foot taller than wide).
#include "reports/pdf_util.h"
#include "reports/reportmodel.h"

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace printedpage {

// The words of a page in lines (words whose middles lie within half a word's height of each
// other, a line read from left to right), each line a list of words.
inline std::vector<QStringList> Lines(const pdftest::TWordPage& page) {
    std::vector<pdftest::TWord> words = page.words;
    std::sort(words.begin(), words.end(), [](const pdftest::TWord& a, const pdftest::TWord& b) {
        return a.box.center().y() < b.box.center().y();
    });
    std::vector<std::vector<pdftest::TWord>> rows;
    for (const pdftest::TWord& w : words) {
        if (!rows.empty()) {
            const QRectF& last = rows.back().back().box;
            if (std::abs(w.box.center().y() - last.center().y()) <
                0.5 * std::min(w.box.height(), last.height())) {
                rows.back().push_back(w);
                continue;
            }
        }
        rows.push_back({w});
    }
    std::vector<QStringList> lines;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [](const pdftest::TWord& a, const pdftest::TWord& b) {
            return a.box.left() < b.box.left();
        });
        QStringList line;
        for (const pdftest::TWord& w : row)
            line << w.text;
        lines.push_back(line);
    }
    return lines;
}

inline QStringList Tokens(const QString& text) {
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether a line of the page holds `text` (its words in a row).
inline bool Shows(const std::vector<QStringList>& lines, const QString& text) {
    const QStringList t = Tokens(text);
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i + t.size() <= line.size(); ++i)
            if (line.mid(i, t.size()) == t) return true;
    return false;
}

// The words that follow each `caption` on the page (`count` words each, joined), in the
// order of the lines.
inline QStringList ValuesAfter(const std::vector<QStringList>& lines, const QString& caption, int count = 1) {
    const QStringList c = Tokens(caption);
    QStringList values;
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i + c.size() <= line.size(); ++i)
            if (line.mid(i, c.size()) == c) values << line.mid(i + c.size(), count).join(QLatin1Char(' '));
    return values;
}

// The height of the page's title (its words in a row, the tallest of them); 0 when the page
// does not show it.
inline double TitleHeight(const pdftest::TWordPage& page, const QString& title) {
    const QStringList t = Tokens(title);
    if (t.isEmpty()) return 0;
    double best = 0;
    for (std::size_t i = 0; i + std::size_t(t.size()) <= page.words.size(); ++i) {
        double h = 0;
        bool match = true;
        for (qsizetype k = 0; match && k < t.size(); ++k) {
            const pdftest::TWord& w = page.words[i + std::size_t(k)];
            match = w.text == t[k];
            h = std::max(h, w.box.height());
        }
        if (match) best = std::max(best, h);
    }
    return best;
}

// The words of the page taller than `height` (a little over it: the heights of one font size
// differ in the last decimals), with their heights.
inline QStringList TallerThan(const pdftest::TWordPage& page, double height) {
    QStringList tall;
    for (const pdftest::TWord& w : page.words)
        if (w.box.height() > height * 1.01 + 0.05)
            tall << QStringLiteral("%1 (%2 pt)").arg(w.text).arg(w.box.height(), 0, 'f', 1);
    return tall;
}

// The box of the picture `name` of a page's detail band on the printed page, in points: the
// page's margins, the header band, the title band on the first page, then the picture's place
// in the detail band (report units, 96 an inch). Null when the page has no such picture.
inline QRectF PictureBoxPt(const TReport& r, int pageIndex, const QString& name) {
    if (pageIndex >= int(r.pages.size())) return {};
    const TReportBand& detail = r.pages[std::size_t(pageIndex)].detail;
    const auto it = std::find_if(detail.items.begin(), detail.items.end(),
                                 [&name](const TReportItem& i) { return i.name == name; });
    if (it == detail.items.end()) return {};
    double y = r.header.visible ? r.header.height : 0;
    if (pageIndex == 0 && r.title.visible && !r.title.items.empty()) y += r.title.height;
    const QRectF paint = r.Layout(pageIndex).paintRect(QPageLayout::Point);
    constexpr double kPt = 72.0 / kUnitsPerInch;
    return {paint.left() + it->rect.left() * kPt, paint.top() + (y + it->rect.top()) * kPt,
            it->rect.width() * kPt, it->rect.height() * kPt};
}

// A box of the page (points) in the pixels of its rendering at `dpi`, less the frame that may
// be drawn on its edge and the anti-aliasing of that frame.
inline QRect PixelBox(const QRectF& boxPt, int dpi) {
    const double k = dpi / 72.0;
    return QRectF(boxPt.topLeft() * k, boxPt.size() * k).toAlignedRect().adjusted(2, 2, -2, -2);
}

// The extent of what is drawn (any pixel not near white) inside a box of the page; null when
// the box is blank.
inline QRect InkIn(const QImage& page, const QRectF& boxPt, int dpi) {
    const QRect box = PixelBox(boxPt, dpi) & page.rect();
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < 225) ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// What a footprint picture shows on the printed page: the pressure colours (saturated pixels:
// the frames, axes, traces and texts drawn over the feet are black or grey) inside the box.
struct TFootprints {
    QRect box;               // the box in the page's pixels, less its frame
    QRect ink;               // the coloured pixels' extent; null when none
    std::vector<QRect> feet; // the coloured pixels by columns apart (one foot each), left to right
    bool Whole() const {
        return ink.isNull() || (ink.left() > box.left() && ink.right() < box.right() &&
                                ink.top() > box.top() && ink.bottom() < box.bottom());
    }
};

// The footprints inside a box of a picture (pixels): a printed page's box, or a whole picture of
// the screen (its black or white background, grey lines and texts left out alike).
inline TFootprints FootprintsIn(const QImage& page, const QRect& box) {
    TFootprints f;
    f.box = box & page.rect();
    std::vector<int> columnTop(std::size_t(std::max(f.box.width(), 0)), -1),
        columnBottom(columnTop.size(), -1);
    for (int y = f.box.top(); y <= f.box.bottom(); ++y)
        for (int x = f.box.left(); x <= f.box.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.hsvSaturation() < 100 || c.value() < 60) continue;
            f.ink |= QRect(x, y, 1, 1);
            const std::size_t col = std::size_t(x - f.box.left());
            if (columnTop[col] < 0) columnTop[col] = y;
            columnBottom[col] = y;
        }
    // Feet: runs of inked columns, apart by more than a fiftieth of the box.
    const int gap = std::max(2, f.box.width() / 50);
    int empty = gap + 1;
    for (std::size_t col = 0; col < columnTop.size(); ++col) {
        if (columnTop[col] < 0) {
            ++empty;
            continue;
        }
        const QRect column(f.box.left() + int(col), columnTop[col], 1,
                           columnBottom[col] - columnTop[col] + 1);
        if (empty > gap || f.feet.empty())
            f.feet.push_back(column);
        else
            f.feet.back() |= column;
        empty = 0;
    }
    return f;
}

inline TFootprints ReadFootprints(const QImage& page, const QRectF& boxPt, int dpi) {
    return FootprintsIn(page, PixelBox(boxPt, dpi));
}

// A foot's length over its width.
inline double LengthOverWidth(const QRect& foot) {
    return foot.width() > 0 ? double(foot.height()) / foot.width() : 0;
}

} // namespace printedpage
