#pragma once
// The running reports of a treadmill measurement: the treadmill view "ppRunTapis", the
// unrolled track "ppRunPiste" (landscape), the per-step view "ppRunPas" and the running
// synthesis "ppSynthRun" (four pages, the first landscape, the others portrait).
//
// Each is built from a view of plain values and pictures (TRunReportView) made of the running
// values of the open measurement (TOpenMeasurement::Runs: what the running screens show, as the
// user left them, or with no screen the views computed from the stored measurement), so the
// builders compute nothing and the reports are made with or without windows.
#include "reports/printcore.h"
#include "reports/printreferto.h"

#include <array>
#include <functional>
#include <vector>

struct TRunValues;

struct TRunReportView {
    int vitesse = 0; // MESURE.VITESSE, m/h
    // Legends: the maximum line of the raw view's box (treadmill report only).
    bool maxLine = false;
    QColor maxLineColour = Qt::black;
    // Not ports: what the caller gives one report.
    // Treadmill picture: the host's current image, printer colours, at a requested size.
    std::function<QImage(QSize)> tapis;
    // Track: drawn at a requested size in printer colours; its proportions are those of the
    // global view's overview strip.
    std::function<QImage(QSize)> track;
    QSizeF trackRatio{1, 1};
    // Contact-time bar graph (white background) and its proportions.
    QImage barGraph;
    QSizeF barGraphRatio{1, 1};
    TReportPicture curve; // the global view's curves
    // The global view's result grid: "Pied k", surface, mean, maximum.
    std::vector<std::array<QString, 4>> grid;

    // Per-step pictures: chosen steps at a size, their names, gait lines, central picture
    // (butterfly or superposed curves), step curves, means chart and its row captions.
    std::function<QImage(int side, QSize)> step;
    std::array<QString, 2> stepNames;
    std::function<std::array<QImage, 2>(QSize)> gaitLines;
    std::function<TReportPicture(QSize)> central;
    std::array<TReportPicture, 2> stepCurves;
    TReportPicture calculs;
    QSizeF calculsRatio{2, 1};
    std::array<QString, 5> calculsLabels;
    // Synthesis: per quantity 0..3 the left and right step curves, drawn when the synthesis
    // asks for them; the treadmill maximum image with both paths (butterfly); the personal notes.
    std::function<std::array<TReportPicture, 2>(int quantity)> synthCurves;
    std::function<QImage(QSize)> butterfly;
    QString notes;
};

// The fit of a picture of `image` proportions into a guide area: the guide's width and
// vertically centred when the picture is wider than the guide, else its height and
// horizontally centred.
QRectF RunTrackFit(const QSizeF& image, const QRectF& guide);

TReport BuildRunTapis(const TRunReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildRunPiste(const TRunReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildRunPas(const TRunReportView& v, const TReportData& data, const TReportOptions& options);
TReport BuildSynthRun(const TRunReportView& v, const TReportData& data, const TReportOptions& options);

// The running values of the open measurement: the track laid out at the stored speed when no
// screen has laid it out for it, and when asked the per-step view filled (the best steps
// chosen). Throws TReportError without an open running measurement or for a frame rate of 0.
TRunValues& RunValuesOfRun(bool withSteps);
// The report view of running values of the open measurement as they stand, with the per-step
// pictures and charts when asked and filled.
TRunReportView RunReportViewOf(const TRunValues& values, bool withSteps);

// Filled from the running values of the open measurement (RunValuesOfRun) and the current rows;
// PrintSynthRun also asks for the notes and prints.
TReport PrintRunTapis();
TReport PrintRunPiste();
TReport PrintRunPas();
TReport SynthRunReport(const QString& notes);
void PrintSynthRun();
// The free-text dialog "Notes personnelles" of the synthesis; unset: the shared dialog
// (ReportsPorts.FreeText).
extern std::function<QString()> RunSynthNotes;
