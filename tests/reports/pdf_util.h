#pragma once
// Reading the PDF files of the reports back with the poppler tools: pdftotext for the text,
// pdfinfo for the pages and their sizes, pdftoppm for the pixels of a page.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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

// Where the tests leave pictures for a person to look at.
inline QString GoldenFolder() {
    const QString dir = QDir::current().filePath(QStringLiteral("golden"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace pdftest
