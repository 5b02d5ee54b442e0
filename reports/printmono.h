#pragma once
// The reports of the analysis host's screens: the views the live static and posture
// screens hand to the report builders (their pictures in printer colours, their charts
// through the look switch, their texts as shown), the fills of the print module
// (PrintStatic, PrintPosturo, PrintStaticNote, PrintPosturoNote) and the print of whatever
// analysis the host shows (PrintMono), wired to the host's print commands.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "reports/forms.h"
#include "reports/printanalysis.h"

#include <functional>

class TfmAnalyse;

// The views of the screens as they stand.
TStaticReportView StaticReportViewOf(TfmAnaSta& screen, TfmAnalyse& host);

// The static report's view of a measurement, computed through the results with no window:
// the values of ComputeStaticView (or `values` as given), the footprint painted in printer
// colours with `o`, the charts and the arch-type pictures. The measurement must outlive the
// view (its footprint and 3-D picture are drawn when the report is built).
TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in);
TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in,
                                     const TStaticView& values, const TPictureOptions& o);
TPosturoReportView PosturoReportViewOf(TfmAnaPost& screen, TfmAnalyse& host);
// The posture report's view of a measurement, computed through the results with no window: the
// labels and trace results of image `in.CurImage` as the screen computes them on loading, the
// deviation curves with the options of the run, the footprint painted in printer colours. The
// measurement must outlive the view.
TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in);
TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in,
                                       const TPostureView& labels, const TPostureCurves& curves,
                                       int curveChoice, const TPictureOptions& o);

// The static report's view of the open measurement: the static screen's when it shows one,
// else the stored measurement's own with the inputs of the current rows. Throws TReportError
// when no static measurement is open.
TStaticReportView CurrentStaticReportView();

// Fills (not printed) from the screens of the run (fmAnaSta, fmAnaPost, fmAnalyse) and the
// current rows of the database module. The static and posture reports are made from the open
// measurement and the current rows when their screen is not there (the posture report on the
// maximum image).
TReport PrintStatic();
TReport PrintPosturo();

// The note dialog ("Saisissez votre texte", the stored note in one memo), then the note
// report of the static or posture screen, printed. A note left not empty is stored as the
// loaded measurement's note (a database error is ignored) and shown by the screen.
void PrintStaticNote();
void PrintPosturoNote();
// The edit step of the note dialog: returns the text as the user left it. Unset: the shared
// free-text dialog (TfmInputPhrase.CreateReport).
extern std::function<QString(const QString& title, const QString& note)> NoteEditor;

// The note dialog of a screen's note report: the stored note offered, a text left not empty
// stored as the loaded measurement's note and shown by the screen.
void AskNote(TfmAnalyse& host, TAnalysisScreen& screen);

// Prints the report of the loaded measurement's kind (static, posture); nothing for a kind
// whose report is not there.
void PrintMono();
// Whether PrintMono prints a report for that kind.
bool PrintMonoServes(TTypeAcq kind);
