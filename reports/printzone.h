#pragma once
// The zone reports: the two-zone report in a plain ("ppDyn2Zones") and a symmetric
// ("ppDyn2ZonesLauvert") variant, the seven-zone ("ppAnaZone7"), ten-zone ("ppAnaZone10") and
// twelve-zone ("ppAnaZone12") reports, and the zone print that chooses one by the kind of
// the active zone analysis.
//
// Each report is built from a report view made of the zone values of the open measurement
// (TOpenMeasurement::Zones: what the zone screens show and the user shaped there, or, with no
// screen, the analysis computed from the stored measurement), so that the builders compute
// nothing and the reports are made with or without windows.
#include "reports/printreferto.h"
#include "results/zoneviews.h"

#include <array>

class TfmAnaZone;

struct TZone2ReportView {
    std::array<QImage, 2> feet; // the current images, printer colours
    std::array<TCurveData, 2> zoneCurves;
    std::array<QString, 2> surf, pmax, pmoy, charge;
    bool isoMode = false;
    std::array<QColor, 3> isoColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    // The symmetric variant.
    std::array<QString, 2> footLabel, interText, maxText;
    std::array<QImage, 2> maxPicture;
    std::array<TCurveData, 2> sym;
    std::array<TChartData, 2> inter;
    TCurveData total;
    TChartData pic, time;
};
struct TZone7ReportView {
    std::array<QImage, 2> zonePictures; // the foot pictures with their zones
    std::array<TCurveData, 2> curves;
    bool coefVisible = false;
    std::array<std::array<QString, 4>, 2> coef; // 1/2, 1/3, 3/4, 2/4 order of CoefCharge
};
struct TZone10ReportView {
    std::array<QImage, 2> maps;
    std::array<TCurveData, 2> curves;
};
struct TZone12ReportView {
    QImage protocol, numbers;
    std::array<TCurveData, 4> curves; // force, surface, maximum, mean
    std::array<std::array<QString, 5>, 13> grid{};
};

TReport BuildDyn2Zones(const TZone2ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildDyn2ZonesLauvert(const TZone2ReportView& v, const TReportData& data,
                              const TReportOptions& options);
TReport BuildAnaZone7(const TZone7ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildAnaZone10(const TZone10ReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildAnaZone12(const TZone12ReportView& v, const TReportData& data, const TReportOptions& options);

// The report views of zone values of a measurement (pictures drawn in printer colours).
TZone2ReportView Zone2ReportViewOf(const TZone2View& values, const TAcqDynamique& acq);
TZone7ReportView Zone7ReportViewOf(const TZone7View& values, const TAcqDynamique& acq);
TZone10ReportView Zone10ReportViewOf(const TZone10View& values, const TAcqDynamique& acq);
TZone12ReportView Zone12ReportViewOf(const TZone12View& values, const TAcqDynamique& acq);

// What the zone analyses take of the run without a screen: the weight and shoe size of the
// current examination row, the curve options of the options dialog (when there is one), the
// per-image results of the measurement.
TZoneInputs ZoneInputsOfRun(const TAcqDynamique& acq);
// The zone values of the open measurement with those of kind kelZone (0 two, 1 seven, 2 ten,
// 3 twelve zones) computed as the screen first shows them when no screen has (the twelve
// zones of the left foot); null without an open dynamic measurement.
TZoneValues* ZoneValuesOfRun(int kelZone);

// The report of zone kind kelZone (0 two zones: the symmetric variant while the total chart
// is shown, 1 seven, 2 ten, 3 twelve) filled from the zone values of the open measurement
// (ZoneValuesOfRun) and printed; another kind prints nothing.
TReport ZoneReport(int kelZone);
void PrintAnaZone(int kelZone);
// The zone panel's print button (set where the report windows are registered).
void ConnectZonePrint(TfmAnaZone& zone);
