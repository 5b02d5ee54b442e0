#pragma once
// The analysis host's own picture of the open measurement, for the prints that lay it out as
// the host shows it: image `image` (1..N, N + 1 the maximum image) of one foot or both, drawn
// at the target's size in printer colours with the host's zoom, annotations and 3-D view;
// false when the host draws nothing. The report registrations set it; unset, or when the host
// draws nothing, a print draws the picture itself from the open measurement with the painters
// the screens use.
#include "model/globals.h"
#include "reports/printcore.h"

#include <functional>

extern std::function<bool(int image, TFoot foot, const QRect& rect, QImage& target)> HostPicture;

// HostPicture of `image` and `foot`, else `fallback`.
TImageSave HostPictureOr(int image, TFoot foot, TImageSave fallback);
