#pragma once
// What every report fill shares: the print module of the run (or one of the fill's own when
// the run has none) held with its one-fill lock for the fill's duration, the report being
// filled, and the copy of a screen's chart through the scratch picture.
#include "reports/printcore.h"

#include <QImage>
#include <functional>
#include <memory>

// A chart of a screen: switched to its print look and back, and drawn.
struct TChartSource {
    // Not ports: what the caller gives one chart of a report.
    std::function<void(bool printLook)> setLook;
    std::function<TReportPicture()> grab;
};

struct TReportFillPage {
    std::unique_ptr<TF_Print> own;
    TF_Print& print;
    TReportFill fill;
    TReport r;
    // An A4 portrait report of one page with that name.
    explicit TReportFillPage(const QString& name);
};

// The chart to the picture through the scratch picture, with its look switch; a source
// without a drawing leaves the picture as it is.
void CopyChart(TF_Print& print, TReportItem& picture, const TChartSource& chart);
