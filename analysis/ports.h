#pragma once
// The ports of the analysis host and its pages: what the host's print, attachment and export
// commands ask of the reports and the exports, the iso-level window of the Isopression mode,
// the 3-D view of the 3D mode, the comparison page's posture measurement, and the video page's
// report. The program sets
// them when it is assembled (program/analysisports.cpp, program/reportforms.cpp,
// program/exchangeforms.cpp) and lists them in ProgramHookStates(); nothing else sets them but
// the tests. An empty port means "not there": the command that uses it is disabled.
#include "model/globals.h"
#include "model/hookstate.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class TAcqPosturo;
class TfmAnalyse;
class TSample;

// The calls of a 3-D view connected to an analysis host: shown over the active screen's
// picture or hidden, fed with an image for a foot, rendered for a foot at a size in printer
// colours, both surfaces back to zoom 100.
struct T3DView {
    std::function<void(bool show)> show;
    std::function<void(const TSample& image, const QString& text, TFoot foot, const QString& time)>
        initialize;
    // A posture's centre-of-gravity paths up to an image on the floor of the first surface.
    std::function<void(const TAcqPosturo& posture, int numImg)> drawCG;
    std::function<QImage(QSize size, TFoot foot)> render;
    std::function<void()> resetZoom;
};

struct TAnalysisPorts {
    // The print button's report of the loaded measurement (TF_Print.PrintMono) and the kinds
    // it prints (unset: every kind).
    std::function<void()> PrintMono;
    std::function<bool(TTypeAcq)> PrintServes;
    // A command of the print menu for the kinds it serves.
    struct TPrintCommand {
        std::function<void(TTypeAcq)> run;
        std::function<bool(TTypeAcq)> serves;
    };
    TPrintCommand PrintSpecific;  // "Rapport spécifique"
    TPrintCommand PrintSynthesis; // "Synthèse des résultats"
    TPrintCommand PrintDiabetic;  // "Rapport pied diabétique"
    TPrintCommand PrintRealSize;  // "Impression taille réelle"
    // Prints the report of a Tag (1 current analysis, 2 composed, 3 video, 4 scan) into a PDF
    // file; false when nothing was printed. Empty: the attachment of reports is disabled.
    std::function<bool(int tag, const QString& pdfFile)> PrintReportToPdf;
    // The automatic text of a kind after the link-folder export.
    std::function<void(TTypeAcq kind)> PrintReferto;
    // The link-folder export of the matrices (1, or -1 on error), the text of the patient
    // information file (French keys when asked), the recipe export of a kind, and "Exporter
    // les séries dans Excel" (the measurement workbook of the loaded measurement).
    std::function<int(TTypeAcq kind, int format)> ExportMatrixFiles;
    std::function<QByteArray(bool french)> PatientInfo;
    std::function<void(TTypeAcq kind)> ExportXml;
    std::function<void()> ExportSeries;
    // The iso-level window, shown in the Isopression mode and hidden in every other mode.
    std::function<void(bool show)> ShowIsoLevels;
    // Connects a 3-D view (the analyses' Tfm3D) to an analysis host and returns its calls; the
    // host asks once, when it first needs the view, and asks again while the calls come back
    // empty (no view yet). Unset: the 3D mode is disabled.
    std::function<T3DView(TfmAnalyse& host)> View3D;
    // The posture measurement of the comparison page's active child (the loaded one).
    std::function<const TAcqPosturo*()> ComparePosture;
    // The video page's report.
    std::function<void()> PrintVideo;

    // Every port above with whether it is set, named "AnalysisPorts.<port>".
    THookStates States() const {
        return {PORT_STATE("AnalysisPorts", PrintMono),
                PORT_STATE("AnalysisPorts", PrintServes, "empty: the report serves every kind"),
                PORT_STATE("AnalysisPorts", PrintSpecific.run),
                PORT_STATE("AnalysisPorts", PrintSpecific.serves),
                PORT_STATE("AnalysisPorts", PrintSynthesis.run),
                PORT_STATE("AnalysisPorts", PrintSynthesis.serves),
                PORT_STATE("AnalysisPorts", PrintDiabetic.run),
                PORT_STATE("AnalysisPorts", PrintDiabetic.serves),
                PORT_STATE("AnalysisPorts", PrintRealSize.run),
                PORT_STATE("AnalysisPorts", PrintRealSize.serves),
                PORT_STATE("AnalysisPorts", PrintReportToPdf),
                PORT_STATE("AnalysisPorts", PrintReferto),
                PORT_STATE("AnalysisPorts", ExportMatrixFiles),
                PORT_STATE("AnalysisPorts", PatientInfo),
                PORT_STATE("AnalysisPorts", ExportXml),
                PORT_STATE("AnalysisPorts", ExportSeries),
                PORT_STATE("AnalysisPorts", ShowIsoLevels),
                PORT_STATE("AnalysisPorts", View3D),
                PORT_STATE("AnalysisPorts", ComparePosture),
                PORT_STATE("AnalysisPorts", PrintVideo)};
    }
};

// The ports of the run.
inline TAnalysisPorts AnalysisPorts;
