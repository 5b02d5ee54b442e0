#include "devices/vendorcapture.h"

#include "devices/plate.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/resstat.h"
#include "model/rounding.h"
#include "model/samplelist.h"
#include "model/trace.h"
#include "platform/registered_messages.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>

void PostPlateMessage(std::uint32_t msg, qint64 wParam, qint64 lParam) {
    if (msg != 0) platform::MessageBus::instance().post(msg, wParam, lParam);
}

qint64 PlateTickCount() {
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

void WriteCaptureHeader(std::vector<std::uint8_t>& s, int nbImages, int nbCapX, int nbCapY, float dimCapX,
                        float dimCapY) {
    if (s.size() < std::size_t(TAILLE_ENTETE_SAMPLELIST)) s.resize(TAILLE_ENTETE_SAMPLELIST, 0);
    auto put16 = [&s](int at, int v) {
        s[std::size_t(at)] = std::uint8_t(v);
        s[std::size_t(at + 1)] = std::uint8_t(v >> 8);
    };
    s[0] = 1;
    for (int b = 0; b < 4; ++b)
        s[std::size_t(1 + b)] = std::uint8_t(std::uint32_t(nbImages) >> (8 * b));
    s[5] = 1;
    put16(6, nbCapX);
    put16(8, nbCapY);
    put16(10, int(vantri::RoundHalfEven(double(dimCapX) * 10)));
    put16(12, int(vantri::RoundHalfEven(double(dimCapY) * 10)));
}

bool LoadCaptureStream(const std::vector<std::uint8_t>& stream, TSampleList& sampleList) {
    QByteArray bytes(reinterpret_cast<const char*>(stream.data()), qsizetype(stream.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        sampleList.ReadFromStream(buffer);
        return true;
    } catch (const std::exception& e) {
        outstring(QStringLiteral("capture not loaded: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

void ShowPreview(TPreviewTarget* imgPreview, const TSample& sample, bool withResults) {
    if (!imgPreview) return;
    QImage& picture = imgPreview->Picture();
    if (picture.isNull() || sample.NbrCptX == 0 || sample.NbrCptY == 0) return;
    try {
        QPainter painter(&picture);
        Canvas canvas(painter);
        const SampleDrawContext sdc = SampleDrawContext::Create(&canvas, picture.size(), &sample, 100);
        sample.Draw(sdc, DrawModeNormal, false);
        if (withResults) {
            sample.DrawAxes(sdc, true, true, false, false, false);
            sample.DrawRepart(sdc);
            sample.DrawMax(sdc);
            TResStat(sample, true).DrawCdP(sdc, false);
        }
    } catch (const std::exception& e) {
        outstring(QStringLiteral("preview: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    imgPreview->Refresh();
}
