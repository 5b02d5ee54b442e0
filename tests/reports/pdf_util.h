#pragma once
// Reading the PDF files of the reports back with the poppler tools: pdftotext for the text
// (and its words with their boxes), pdfinfo for the pages and their sizes, pdftoppm for the
// pixels of a page, pdfimages for the pictures it holds.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <vector>

namespace pdftest {

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the file, laid out as on the page.
inline QString Text(const QString& pdf) {
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// A word of a page and its box, in points from the page's top-left corner.
struct TWord {
    QString text;
    QRectF box;
};
struct TWordPage {
    QSizeF size; // points
    std::vector<TWord> words;
};

// The words of every page, as pdftotext -bbox finds them.
inline std::vector<TWordPage> Words(const QString& pdf) {
    std::vector<TWordPage> pages;
    QXmlStreamReader xml(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    const auto number = [&xml](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            pages.push_back({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")),
                             QPointF(number("xMax"), number("yMax")));
            pages.back().words.push_back({xml.readElementText(), box});
        }
    }
    EXPECT_FALSE(xml.hasError()) << pdf.toStdString() << ": " << xml.errorString().toStdString();
    return pages;
}

inline int Pages(const QString& pdf) {
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Width x height of a page in points, rounded.
inline QSize PageSizePt(const QString& pdf, int page) {
    const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+)").arg(page)).match(info);
    if (!m.hasMatch()) return {};
    return {qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())};
}

// The page rendered by pdftoppm at `dpi`.
inline QImage Render(const QString& pdf, int page, int dpi, const QString& workDir) {
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The pictures of a page as the file holds them (pdfimages), in the order the page draws them,
// at their own pixel sizes.
inline std::vector<QImage> Pictures(const QString& pdf, int page, const QString& workDir) {
    const QString prefix = QDir(workDir).filePath(QStringLiteral("picture-p%1").arg(page));
    Run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), pdf, prefix});
    std::vector<QImage> pictures;
    QDir dir(workDir);
    const QStringList files =
        dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        pictures.emplace_back(dir.filePath(file));
        dir.remove(file);
    }
    return pictures;
}

// Where the tests leave pictures for a person to look at.
inline QString GoldenFolder() {
    const QString dir = QDir::current().filePath(QStringLiteral("golden"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace pdftest
