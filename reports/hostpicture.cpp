/*
 * Joins the host's picture port and a fallback painter into one callable that chooses between them
 * at each call.
 */
#include "reports/hostpicture.h"

TImageSave HostPictureOr(int image, TFoot foot, TImageSave fallback) {
    return [image, foot, fallback](const QRect& rect, QImage& target) {
        if (ReportsPorts.HostPicture && ReportsPorts.HostPicture(image, foot, rect, target) &&
            !target.isNull())
            return true;
        return fallback && fallback(rect, target);
    };
}
