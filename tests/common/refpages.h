#pragma once
// Reference pages: report pages and screens compared with grey pictures a person has looked at,
// kept under tests/data/reference/.
//
// A page is compared block by block: both pictures are cut into squares of kBlock pixels and
// the mean grey of each square is compared. Font rendering (hinting, anti-aliasing, a glyph a
// pixel to the side) moves a square's mean a little; a picture that is turned, cut, squashed,
// missing or moved changes whole rows of squares by much more. A page passes when its size is the
// reference's and at most a few squares differ by more than kBlockTolerance grey levels. The
// texts of a report are compared apart (pdftotext), word by word.
//
// References are written only when asked: run the test with VANTRI_REGENERATE_REFERENCES=1 and
// the pictures and texts compared are written into the source tree instead (the test then
// passes and says which it wrote). Look at every picture written before committing it.
#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace refpages {

constexpr int kBlock = 8;                 // pixels of a compared square
constexpr int kBlockTolerance = 40;       // grey levels a square's mean may move
constexpr double kDifferingShare = 0.002; // share of the squares that may differ (at least kMinDiffering)
constexpr int kMinDiffering = 4;

// How many pixels of `a` and `b` differ; every pixel when their sizes differ.
inline int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

inline QString ReferenceFolder() {
    return QStringLiteral(VANTRI_TEST_DATA "/reference");
}

// VANTRI_REGENERATE_REFERENCES=1: write the references instead of comparing with them.
inline bool Regenerating() {
    return qEnvironmentVariableIntValue("VANTRI_REGENERATE_REFERENCES") == 1;
}

// The picture in 8-bit grey on white (transparent parts white).
inline QImage Grey(const QImage& picture) {
    if (picture.isNull()) return {};
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
    }
    return opaque.convertToFormat(QImage::Format_Grayscale8);
}

struct TPageDifference {
    bool sameSize = false;
    int blocks = 0;    // squares compared
    int differing = 0; // squares whose mean moved by more than the tolerance
    int worst = 0;     // largest move of a square's mean
    QRect where;       // the squares that differ, in pixels
    bool Passes() const {
        return sameSize && differing <= std::max(kMinDiffering, int(blocks * kDifferingShare));
    }
    std::string Describe() const {
        if (!sameSize) return "the page's size differs";
        return QStringLiteral("%1 of %2 squares differ (largest move %3 grey levels) in [%4,%5 %6x%7]")
            .arg(differing)
            .arg(blocks)
            .arg(worst)
            .arg(where.x())
            .arg(where.y())
            .arg(where.width())
            .arg(where.height())
            .toStdString();
    }
};

// The mean grey of each square of a grey picture, row by row.
inline std::vector<int> BlockMeans(const QImage& grey, int& columns, int& rows) {
    columns = (grey.width() + kBlock - 1) / kBlock;
    rows = (grey.height() + kBlock - 1) / kBlock;
    std::vector<int> sum(std::size_t(columns) * std::size_t(rows), 0), count(sum.size(), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            const std::size_t b = std::size_t(y / kBlock) * std::size_t(columns) + std::size_t(x / kBlock);
            sum[b] += line[x];
            ++count[b];
        }
    }
    for (std::size_t b = 0; b < sum.size(); ++b)
        sum[b] = count[b] ? sum[b] / count[b] : 255;
    return sum;
}

inline TPageDifference ComparePages(const QImage& reference, const QImage& actual) {
    TPageDifference d;
    const QImage a = Grey(reference), b = Grey(actual);
    // A page rendered from another PDF writer may round its size by a pixel.
    d.sameSize = !a.isNull() && !b.isNull() && std::abs(a.width() - b.width()) <= 1 &&
                 std::abs(a.height() - b.height()) <= 1;
    if (!d.sameSize) return d;
    const QSize common(std::min(a.width(), b.width()), std::min(a.height(), b.height()));
    int ca = 0, ra = 0, cb = 0, rb = 0;
    const std::vector<int> ma = BlockMeans(a.copy(QRect(QPoint(0, 0), common)), ca, ra);
    const std::vector<int> mb = BlockMeans(b.copy(QRect(QPoint(0, 0), common)), cb, rb);
    d.blocks = int(ma.size());
    for (int r = 0; r < ra; ++r)
        for (int c = 0; c < ca; ++c) {
            const int move = std::abs(ma[std::size_t(r) * ca + c] - mb[std::size_t(r) * ca + c]);
            d.worst = std::max(d.worst, move);
            if (move > kBlockTolerance) {
                ++d.differing;
                d.where |= QRect(c * kBlock, r * kBlock, kBlock, kBlock);
            }
        }
    return d;
}

// Where `actual` departs from `reference`, to be looked at beside a failing page: the reference
// faded to light grey, each pixel that differs drawn darker the more it differs, and every square
// beyond the tolerance outlined in red. Pages whose sizes differ are put side by side instead,
// the reference on the left, on a red background.
inline QImage DifferencePicture(const QImage& reference, const QImage& actual) {
    const QImage a = Grey(reference), b = Grey(actual);
    if (a.isNull() || b.isNull()) return {};
    const TPageDifference d = ComparePages(a, b);
    if (!d.sameSize) {
        QImage both(a.width() + b.width() + 8, std::max(a.height(), b.height()), QImage::Format_RGB32);
        both.fill(QColor(220, 0, 0));
        QPainter p(&both);
        p.drawImage(0, 0, a);
        p.drawImage(a.width() + 8, 0, b);
        return both;
    }
    const QSize common(std::min(a.width(), b.width()), std::min(a.height(), b.height()));
    QImage picture(common, QImage::Format_RGB32);
    for (int y = 0; y < common.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < common.width(); ++x) {
            const int faded = 191 + ra[x] / 4;
            const int v = std::max(0, faded - std::abs(int(ra[x]) - int(rb[x])));
            out[x] = qRgb(v, v, v);
        }
    }
    int columns = 0, rows = 0;
    const std::vector<int> ma = BlockMeans(a.copy(QRect(QPoint(0, 0), common)), columns, rows);
    const std::vector<int> mb = BlockMeans(b.copy(QRect(QPoint(0, 0), common)), columns, rows);
    QPainter p(&picture);
    p.setPen(QColor(220, 0, 0));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const std::size_t k = std::size_t(r) * std::size_t(columns) + std::size_t(c);
            if (std::abs(ma[k] - mb[k]) > kBlockTolerance)
                p.drawRect(c * kBlock, r * kBlock, kBlock - 1, kBlock - 1);
        }
    return picture;
}

// Writes `bytes` to `path` through a temporary name.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return f.commit();
}

// Compares `actual` with the reference picture `name`.png (or writes it when regenerating). A
// failing page is left beside the build's golden pictures as `name`.actual.png, with where it
// departs from the reference as `name`.diff.png (DifferencePicture).
inline ::testing::AssertionResult MatchesReference(const QImage& actual, const QString& name) {
    const QString path = QDir(ReferenceFolder()).filePath(name + QStringLiteral(".png"));
    const QImage grey = Grey(actual);
    if (grey.isNull()) return ::testing::AssertionFailure() << name.toStdString() << ": no picture";
    if (Regenerating()) {
        QDir().mkpath(ReferenceFolder());
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            grey.save(&buffer, "PNG", 0); // the most compressed
        }
        if (!WriteFile(path, png))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        std::printf("reference written: %s\n", qPrintable(path));
        return ::testing::AssertionSuccess();
    }
    const QImage reference(path);
    if (reference.isNull())
        return ::testing::AssertionFailure()
               << "no reference " << path.toStdString() << " (VANTRI_REGENERATE_REFERENCES=1 writes it)";
    const TPageDifference d = ComparePages(reference, grey);
    if (d.Passes()) return ::testing::AssertionSuccess();
    const QString left =
        QDir(QDir::current().filePath(QStringLiteral("golden"))).filePath(name + ".actual.png");
    const QString difference =
        QDir(QDir::current().filePath(QStringLiteral("golden"))).filePath(name + ".diff.png");
    QDir().mkpath(QFileInfo(left).absolutePath());
    grey.save(left);
    DifferencePicture(reference, grey).save(difference);
    return ::testing::AssertionFailure()
           << name.toStdString() << ": " << d.Describe() << "; this run's page: " << left.toStdString()
           << "; where it differs: " << difference.toStdString();
}

// The words of a text (runs of letters, digits and signs), in order.
inline QStringList Words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words of `text` against those of `reference`: every word of the reference must be
// there as often as in it, and no word may be new.
inline ::testing::AssertionResult SameWords(const QString& reference, const QString& text) {
    std::map<QString, int> expected, found;
    for (const QString& w : Words(reference))
        ++expected[w];
    for (const QString& w : Words(text))
        ++found[w];
    QStringList missing, extra;
    for (const auto& [w, n] : expected)
        if (found[w] < n) missing << w;
    for (const auto& [w, n] : found)
        if (expected[w] < n) extra << w;
    if (missing.isEmpty() && extra.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "missing words [" << missing.join(QLatin1Char(' ')).toStdString() << "], new words ["
           << extra.join(QLatin1Char(' ')).toStdString() << "]";
}

// Compares the words of `text` with the reference text `name`.txt (or writes it when
// regenerating).
inline ::testing::AssertionResult TextMatchesReference(const QString& text, const QString& name) {
    const QString path = QDir(ReferenceFolder()).filePath(name + QStringLiteral(".txt"));
    if (Regenerating()) {
        const QString flat = Words(text).join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (!WriteFile(path, flat.toUtf8()))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no reference " << path.toStdString() << " (VANTRI_REGENERATE_REFERENCES=1 writes it)";
    const ::testing::AssertionResult r = SameWords(QString::fromUtf8(f.readAll()), text);
    if (r) return r;
    return ::testing::AssertionFailure() << name.toStdString() << ": " << r.message();
}

constexpr int kPageDpi = 50; // resolution of the reference pages
// The pages are read at kReadScale times kPageDpi and brought down to it by averaging, so that
// a thin line of a picture gives the same greys wherever the page puts it to a fraction of a
// pixel (a printer of 1200 dpi places pictures to 1/1200 inch, a PDF writer of 96 to 1/96).
constexpr int kReadScale = 2;

// The pages of a PDF file in grey at kPageDpi (pdftoppm), in order.
inline std::vector<QImage> PdfPages(const QString& pdf, const QString& workDir) {
    const QString prefix = QDir(workDir).filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("-ref"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"),
             QString::number(kPageDpi * kReadScale), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    std::vector<QImage> pages;
    QDir dir(workDir);
    QStringList files = dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files);
    // pdftoppm numbers the pages with as many digits as the count has.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString& f : files) {
        const QImage page(dir.filePath(f));
        // pdftoppm's own size at kPageDpi, as the references were read.
        const QSize size(int(std::ceil(page.width() / double(kReadScale) - 0.01)),
                         int(std::ceil(page.height() / double(kReadScale) - 0.01)));
        pages.push_back(page.isNull() ? page
                                      : page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QFile::remove(dir.filePath(f));
    }
    return pages;
}

// The text of a PDF file (pdftotext).
inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every page of a printed report against `name`-1.png, `name`-2.png ... and its words against
// `name`.txt; a page more or less than the references fails.
inline ::testing::AssertionResult PdfMatchesReference(const QString& pdf, const QString& name,
                                                      const QString& workDir) {
    const std::vector<QImage> pages = PdfPages(pdf, workDir);
    if (pages.empty()) return ::testing::AssertionFailure() << name.toStdString() << ": no page rendered";
    int referencePages = 0;
    while (QFileInfo::exists(
        QDir(ReferenceFolder()).filePath(QStringLiteral("%1-%2.png").arg(name).arg(referencePages + 1))))
        ++referencePages;
    if (Regenerating()) {
        for (int k = int(pages.size()) + 1; k <= referencePages; ++k)
            QFile::remove(QDir(ReferenceFolder()).filePath(QStringLiteral("%1-%2.png").arg(name).arg(k)));
    } else if (referencePages != int(pages.size())) {
        return ::testing::AssertionFailure() << name.toStdString() << ": " << pages.size()
                                             << " pages, the reference has " << referencePages;
    }
    ::testing::AssertionResult all = ::testing::AssertionSuccess();
    QStringList failures;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const ::testing::AssertionResult r =
            MatchesReference(pages[k], QStringLiteral("%1-%2").arg(name).arg(k + 1));
        if (!r) failures << QString::fromStdString(r.message());
    }
    // A date of the day (a form's default) reads the same on every day.
    QString text = PdfText(pdf);
    text.replace(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                 QStringLiteral("<aujourd'hui>"));
    const ::testing::AssertionResult t = TextMatchesReference(text, name);
    if (!t) failures << QString::fromStdString(t.message());
    if (failures.isEmpty()) return all;
    return ::testing::AssertionFailure() << failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace refpages
