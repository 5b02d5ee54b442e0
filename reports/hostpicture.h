#pragma once
// The analysis host's own picture of the open measurement (ReportsPorts.HostPicture), for the
// prints that lay it out as the host shows it; unset, or when the host draws nothing, a print
// draws the picture itself from the open measurement with the painters the screens use.
#include "model/globals.h"
#include "reports/ports.h"
#include "reports/printcore.h"

#include <functional>

// ReportsPorts.HostPicture of `image` and `foot`, else `fallback`.
TImageSave HostPictureOr(int image, TFoot foot, TImageSave fallback);
