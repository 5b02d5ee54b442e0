#pragma once
// Pictures of the program folder's "pepites" folder, drawn over pressure images.
//
// The overlays themselves are operations of TSample (DrawTiming, DrawAxes, DrawRepart,
// DrawMax) taking the same drawing context as the picture they go on.
#include <QImage>
#include <QString>
#include <array>

class TSample;

// The picture ProgramFile("pepites/" + name); a null image when it is missing or unreadable,
// which the overlays then leave out.
QImage LoadPepite(const QString& name);

// The six quadrant texts of DrawRepart, each the rounded load share followed by " %": upper
// left, lower left, left total, upper right, lower right, right total. Throws like
// TResPression::ComputeCadrans for an image without cells.
std::array<QString, 6> RepartTexts(const TSample& s);
