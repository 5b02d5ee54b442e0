#pragma once
// The one renderer of the report model: paints a report's pages on any paged device (a PDF
// writer, a printer, the pages of the preview widget), in the report's paper size,
// orientation and margins. Report units become device pixels by the device's resolution;
// fonts and pen widths are in points. Pictures are drawn lossless, at their own resolution.
#include "reports/reportmodel.h"

#include <QDate>
#include <stdexcept>

class QPagedPaintDevice;
class QPainter;

// A report that cannot be produced (the output device or file cannot be opened or written).
class TReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Paints every page of the report on the device; returns the number of pages. The device's
// page layout is set from the report before each page. Throws TReportError when the device
// cannot be painted on.
int RenderReport(const TReport& report, QPagedPaintDevice& device);

// Paints one page (0-based) with the painter, which is open on a device of that page's layout.
void RenderPage(const TReport& report, int pageIndex, QPainter& painter, const QDateTime& printDate);

// Writes the report as a PDF file at 96 dpi through a temporary file, so that an existing file
// is replaced only by a complete one. Throws TReportError with the file's name on failure.
void WriteReportPdf(const TReport& report, const QString& fileName);

// Text of a date on a report (the print date and the dates of the current rows): the
// program's date format, dd/MM/yyyy, whatever the run's locale; empty for no date.
QString PrintDateText(const QDate& date);
