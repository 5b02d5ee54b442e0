#pragma once
// The ports of the reports: what a print asks of the windows and the options, which the
// report module never sees (the analysis host's own picture, the loaded row and note box of
// its screen, the video page's view, the options' preview box). The program sets them when it
// wires the reports onto the windows (program/reportforms.cpp) and lists them in
// ProgramHookStates(); nothing else sets them but the tests. Every port is unset without a
// window: a print then computes and draws what it needs from the open measurement itself, and
// asks the user nothing.
#include "model/globals.h"
#include "model/hookstate.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

struct TVideoShown;

// Image numImg of a foot (past its last image: its maximum image) in printer colours at
// `size` pixels, in a drawing mode, with or without its gait phases; null when it cannot.
using TDynFootRender =
    std::function<QImage(TFoot foot, int numImg, TDrawModes mode, bool phases, QSize size)>;

struct TReportsPorts {
    // Whether DoPrint previews (the options' "Preview" box); unset: no preview.
    std::function<bool()> PreviewOption;
    // The analysis host's own picture of the open measurement, for the prints that lay it out
    // as the host shows it: image `image` (1..N, N + 1 the maximum image) of one foot or both,
    // drawn at the target's size in printer colours with the host's zoom, annotations and 3-D
    // view; false when the host draws nothing (HostPictureOr then draws it from the open
    // measurement with the painters the screens use).
    std::function<bool(int image, TFoot foot, const QRect& rect, QImage& target)> HostPicture;
    // What the video page of the run shows; false without it.
    std::function<bool(TVideoShown&)> VideoShown;
    // What the analysis window adds to the prints of the open measurement:
    // the window's width/height ratio of its footprint picture (the one HostPicture draws), 0
    // when it shows none;
    std::function<double()> PropSample;
    // puts the measurement rows on the loaded measurement, false when it cannot;
    std::function<bool()> LocateLoaded;
    // shows the measurement's stored note on the window's screen;
    std::function<void(const QString& note)> ShowNote;
    // the window's feet of the dynamic measurement in a drawing mode, with or without phases,
    // unset or empty when it shows none;
    std::function<TDynFootRender()> DynamicFoot;
    // whether the window shows its zone page, the zone screens first brought to the loaded
    // measurement; and whether it has its medio-lateral page;
    std::function<bool()> ZonePage;
    std::function<bool()> MedLatPage;
    // puts the window back to the normal drawing mode after a synthesis.
    std::function<void()> NormalDrawing;
    // The shared free-text dialog: `text` offered under `title`, in one memo (a tall one for a
    // report's text, `tall`); the text the user leaves. Unset: a note or notes asked are empty,
    // a report's text is printed as composed.
    std::function<QString(const QString& title, const QString& text, bool tall)> FreeText;
    // The practice's logo as its window shows it; unset or null: no logo.
    std::function<QImage()> PracticeLogo;
    // The main window's title (the real-size print's title); unset: none.
    std::function<QString()> MainWindowTitle;

    // Every port above with whether it is set, named "ReportsPorts.<port>".
    THookStates States() const {
        return {PORT_STATE("ReportsPorts", PreviewOption),  PORT_STATE("ReportsPorts", HostPicture),
                PORT_STATE("ReportsPorts", VideoShown),     PORT_STATE("ReportsPorts", PropSample),
                PORT_STATE("ReportsPorts", LocateLoaded),   PORT_STATE("ReportsPorts", ShowNote),
                PORT_STATE("ReportsPorts", DynamicFoot),    PORT_STATE("ReportsPorts", ZonePage),
                PORT_STATE("ReportsPorts", MedLatPage),     PORT_STATE("ReportsPorts", NormalDrawing),
                PORT_STATE("ReportsPorts", FreeText),       PORT_STATE("ReportsPorts", PracticeLogo),
                PORT_STATE("ReportsPorts", MainWindowTitle)};
    }
};

// The ports of the run.
inline TReportsPorts ReportsPorts;
