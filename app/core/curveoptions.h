#pragma once
// The options of the charts as the options of the run hold them (the entries of
// model/preferences.h, with the palette's colours where the options give none), without a
// window: the screens, the reports and the workbooks draw their curves with them.
struct TPostureCurveOptions;
struct TDynCurveOptions;
struct TWalkCurveOptions;
// The options of the posture charts as the options of the run hold them (their defaults
// without the options), the palette's first curve colour unless the options give one; the
// configured plate's major type `plateMajor`.
TPostureCurveOptions PostureCurveOptionsOfRun(int plateMajor);
// The options of the dynamic curves as the options of the run hold them: the palette's foot
// colours and first curve colour unless the options give one, the abscissa and the pen.
TDynCurveOptions DynCurveOptionsOfRun();
// The options of the walkway curves: the abscissa and the pen of the options of the run.
TWalkCurveOptions WalkCurveOptionsOfRun();
