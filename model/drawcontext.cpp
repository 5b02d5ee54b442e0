#include "model/drawcontext.h"

#include "model/rounding.h"
#include "model/sample.h"

SampleDrawContext SampleDrawContext::Create(Canvas* C, QSize DispSize, const TSample* RefSample,
                                            std::int32_t coeffZoom, QPoint Offset) {
    SampleDrawContext sdc;
    if (!RefSample) return sdc;
    sdc.C = C;
    sdc.DispSize = DispSize;
    sdc.Offset = Offset;
    sdc.coeffZoom = coeffZoom;
    sdc.TailleX = RefSample->NbrCptX ? float(DispSize.width()) / float(RefSample->NbrCptX) : 0.0f;
    sdc.TailleY = RefSample->NbrCptY ? float(DispSize.height()) / float(RefSample->NbrCptY) : 0.0f;
    return sdc;
}

namespace {

int scale(float v, float t, int offset, std::int32_t zoom) {
    if (v == 0.0f) return 0;
    return int(vantri::RoundHalfEven((double(v) * t + double(t) / 2.0 - offset) * zoom / 100.0));
}

float unscale(int v, float t, int offset, std::int32_t zoom) {
    if (v == 0 || double(zoom) * t == 0.0) return 0.0f;
    return float((double(v) * 100.0 / zoom - double(t) / 2.0 + offset) / t);
}

} // namespace

int SampleDrawContext::ScaleX(float X) const {
    return scale(X, TailleX, Offset.x(), coeffZoom);
}
int SampleDrawContext::ScaleY(float Y) const {
    return scale(Y, TailleY, Offset.y(), coeffZoom);
}
float SampleDrawContext::UnScaleX(int X) const {
    return unscale(X, TailleX, Offset.x(), coeffZoom);
}
float SampleDrawContext::UnScaleY(int Y) const {
    return unscale(Y, TailleY, Offset.y(), coeffZoom);
}
