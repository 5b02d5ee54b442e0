/*
 * Turns text into a black and white QR image and draws it enlarged. QRCodeBitmap encodes through
 * functions looked up in libqrencode at run time, copies the symbol module by module into an image
 * with a white margin and releases the library's objects with the library's own functions;
 * DrawQRCode stretches the result onto the caller's image. A library that can't be loaded is
 * traced and then ends like a failed encoding, as a null image.
 */
#include "app/core/qrcode.h"

#include "model/trace.h"
#include "platform/systemlibrary.h"

#include <QPainter>
#include <qrencode.h>

#include <algorithm>
#include <memory>

// libqrencode, loaded at the first QR code (platform/systemlibrary.h).
#define VANTRI_LIBQRENCODE_FUNCTIONS(X)                                                                      \
    X(QRcode_encodeInput)                                                                                    \
    X(QRcode_free)                                                                                           \
    X(QRinput_append)                                                                                        \
    X(QRinput_appendECIheader)                                                                               \
    X(QRinput_free)                                                                                          \
    X(QRinput_new2)

// Holds one pointer per name in the list macro; a further libqrencode call has to be added there
// first.
struct TLibqrencode {
    VANTRI_LIBQRENCODE_FUNCTIONS(VANTRI_SYSTEM_FUNCTION_POINTER)
};
VANTRI_SYSTEM_LIBRARY_TABLE(TLibqrencode, Libqrencode, VANTRI_LIBQRENCODE_SONAME,
                            VANTRI_LIBQRENCODE_FUNCTIONS)

QImage QRCodeBitmap(const QString& text, int quietZone) {
    const TLibqrencode* library = nullptr;
    try {
        library = &Libqrencode();
    } catch (const platform::TSystemLibraryMissing& missing) {
        outstring(QString::fromUtf8(missing.what()));
        return {};
    }
    const TLibqrencode& qr = *library;
    const QByteArray utf8 = text.toUtf8();
    // Bytes without a marker are read as ISO-8859-1: text beyond ASCII says it is UTF-8 (ECI 26).
    std::unique_ptr<QRinput, void (*)(QRinput*)> input(qr.QRinput_new2(0, QR_ECLEVEL_L), qr.QRinput_free);
    if (!input) return {};
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
    // ASCII.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    constexpr unsigned int kEciUtf8 = 26;
    if (!ascii && qr.QRinput_appendECIheader(input.get(), kEciUtf8) != 0) return {};
    if (qr.QRinput_append(input.get(), QR_MODE_8, int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(utf8.constData())) != 0)
        return {};
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(qr.QRcode_encodeInput(input.get()), qr.QRcode_free);
    if (!code) return {};
    // With a margin of 2, a symbol 21 modules wide gives an image of 25 by 25 pixels.
    const int quiet = std::clamp(quietZone, 0, 64);
    const int n = code->width;
    const int size = n + 2 * quiet;
    QImage bmp(size, size, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    // Only bit 0 of a module's byte is its colour, so the other bits are masked out.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1) bmp.setPixel(x + quiet, y + quiet, qRgb(0, 0, 0));
    return bmp;
}

bool DrawQRCode(const QString& text, QImage& theImg) {
    const QImage bmp = QRCodeBitmap(text);
    if (bmp.isNull() || theImg.isNull()) return false;
    // A bitmap 25 high on an image 250 high gives scale 10, so each module becomes a square of 10
    // pixels.
    const double scale = double(theImg.height()) / bmp.height();
    const int w = int(bmp.width() * scale);
    const int h = int(bmp.height() * scale);
    QPainter p(&theImg);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, w, h), bmp);
    return true;
}
