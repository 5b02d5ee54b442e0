#include "reports/hostpicture.h"

std::function<bool(int image, TFoot foot, const QRect& rect, QImage& target)> HostPicture;

TImageSave HostPictureOr(int image, TFoot foot, TImageSave fallback) {
    return [image, foot, fallback](const QRect& rect, QImage& target) {
        if (HostPicture && HostPicture(image, foot, rect, target) && !target.isNull()) return true;
        return fallback && fallback(rect, target);
    };
}
