#pragma once
// The static and posture reports of the open measurement: their views computed from the
// results with the screens' view choices (split line, curves shown, image shown), the fills of
// the print module (PrintStatic, PrintPosturo, PrintStaticNote, PrintPosturoNote) and the print
// of the loaded measurement's kind (PrintMono). A print needs no window; what only the
// analysis window has (the footprint as it shows it, zoomed and annotated; the loaded row and
// the note box) comes through the reports' ports (reports/ports.h) when the program set them.
#include "model/acquisition.h"
#include "reports/printanalysis.h"
#include "reports/printdyn.h"
#include "results/posture.h"
#include "results/static.h"

#include <functional>

// The static report's view of a measurement, computed through the results with no window:
// the values of ComputeStaticView (or `values` as given), the footprint painted in printer
// colours with `o`, the charts and the arch-type pictures. The measurement must outlive the
// view (its footprint and 3-D picture are drawn when the report is built).
TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in);
TStaticReportView StaticReportViewOf(const TAcqStatique& acq, const TStaticInputs& in,
                                     const TStaticView& values, const TPictureOptions& o);
// The posture report's view of a measurement, computed through the results with no window: the
// labels and trace results of image `in.CurImage` as the screen computes them on loading, the
// deviation curves with the options of the run, the footprint painted in printer colours. The
// measurement must outlive the view.
TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in);
TPosturoReportView PosturoReportViewOf(const TAcqPosturo& acq, const TPostureInputs& in,
                                       const TPostureView& labels, const TPostureCurves& curves,
                                       int curveChoice, const TPictureOptions& o);

// The static report's view of the open measurement with the inputs of the current rows and the
// static screen's split line, the window's footprint when it shows one. Throws TReportError
// when no static measurement is open.
TStaticReportView CurrentStaticReportView();
// The posture report's view of the open measurement the same way, on the image shown with the
// curves shown. Throws TReportError when no posture measurement is open.
TPosturoReportView CurrentPosturoReportView();

// Fills (not printed) of the open measurement and the current rows of the database module.
TReport PrintStatic();
TReport PrintPosturo();

// The note dialog ("Saisissez votre texte", the stored note in one memo), then the note
// report of the static or posture measurement, printed. A note left not empty is stored as the
// loaded measurement's note and shown by the screen; one that cannot be stored stops the print.
void PrintStaticNote();
void PrintPosturoNote();
// The edit step of the note dialog: returns the text as the user left it. Unset: the shared
// free-text dialog (ReportsPorts.FreeText).
extern std::function<QString(const QString& title, const QString& note)> NoteEditor;

// The note dialog of a note report: the stored note offered, a text left not empty stored as
// the loaded measurement's note and shown by the window's screen.
void AskNote();

// Prints the report of the open measurement of that kind (static, dynamic, posture, walkway);
// nothing for a kind whose report is not there.
void PrintMono(TTypeAcq kind);
// Whether PrintMono prints a report for that kind.
bool PrintMonoServes(TTypeAcq kind);
