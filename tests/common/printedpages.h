#pragma once
// A printed report against its reference pages at every device resolution a practitioner
// meets: the file the printer wrote (the print dialog's "Print to File (PDF)", 1200 dpi), and
// the same report painted again on PDF writers of 96, 300 and 600 dpi, and the preview's pages
// drawn at two resolutions. A picture drawn at the wrong scale, cut or missing at one
// resolution fails there.
#include "common/refpages.h"
#include "reports/pageviewer.h"
#include "reports/printcore.h"
#include "reports/reportrender.h"

#include <QDir>
#include <QPdfWriter>
#include <QStringList>
#include <gtest/gtest.h>

namespace printedpages {

constexpr int kResolutions[] = {96, 300, 600};

// The report painted on a PDF writer of `dpi` dots per inch, into `file`.
inline bool WriteAt(const TReport& report, int dpi, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(dpi);
    RenderReport(report, writer);
    return QFileInfo(file).size() > 0;
}

// The one report printed since the last call (PrintRedirect) against the references `name`
// (pages and words), then painted again at each resolution of kResolutions, and its preview
// pages at two resolutions against each other. Clears the redirect's lists (the last
// report noted is the one of the last file).
inline ::testing::AssertionResult PrintedMatchesReference(const QString& name, const QString& workDir) {
    if (PrintRedirect.files.size() != 1 || PrintRedirect.reports.empty())
        return ::testing::AssertionFailure() << name.toStdString() << ": " << PrintRedirect.files.size()
                                             << " reports printed, one expected";
    const QString pdf = PrintRedirect.files.back();
    const TReport report = PrintRedirect.reports.back();
    PrintRedirect.files.clear();
    PrintRedirect.reports.clear();
    QStringList failures;
    if (const ::testing::AssertionResult r = refpages::PdfMatchesReference(pdf, name, workDir); !r)
        failures << QStringLiteral("printed at 1200 dpi: ") + QString::fromStdString(r.message());
    if (refpages::Regenerating())
        return failures.isEmpty() ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << failures.join('\n').toStdString();
    for (const int dpi : kResolutions) {
        const QString file = QDir(workDir).filePath(QStringLiteral("%1-at%2.pdf").arg(name).arg(dpi));
        if (!WriteAt(report, dpi, file)) {
            failures << QStringLiteral("%1 dpi: no file").arg(dpi);
            continue;
        }
        if (const ::testing::AssertionResult r = refpages::PdfMatchesReference(file, name, workDir); !r)
            failures << QStringLiteral("%1 dpi: ").arg(dpi) + QString::fromStdString(r.message());
    }
    // The preview draws its pages at the resolution its zoom gives: a page drawn at four times
    // the references' resolution and brought down to it is the page drawn at it.
    TPageViewer viewer;
    viewer.setReport(&report);
    viewer.updatePreview();
    for (int page = 1; page <= viewer.pageCount(); ++page) {
        const QImage low = viewer.PageImage(page, refpages::kPageDpi);
        const QImage high = viewer.PageImage(page, 4 * refpages::kPageDpi)
                                .scaled(low.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const refpages::TPageDifference d = refpages::ComparePages(low, high);
        if (!d.Passes())
            failures << QStringLiteral("preview page %1 at %2 and %3 dpi: %4")
                            .arg(page)
                            .arg(refpages::kPageDpi)
                            .arg(4 * refpages::kPageDpi)
                            .arg(QString::fromStdString(d.Describe()));
    }
    if (failures.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failures.join('\n').toStdString();
}

} // namespace printedpages
