#pragma once
// QR codes (libqrencode, loaded at the first code), without a window: the patient page's code
// for the mobile application and the phone synchronisation's address.
#include <QImage>
#include <QString>

// A QR symbol of the text (8-bit data in UTF-8, with the UTF-8 marker (ECI 26) when the text
// is not plain ASCII; level L, quiet zone of 2 modules), one pixel per
// module, dark modules black and the others white. A null image when encoding fails.
// `quietZone` sets the white margin in modules.
QImage QRCodeBitmap(const QString& text, int quietZone = 2);
// Draws the QR bitmap of the text stretched onto the image at (0, 0): scale = image height
// / bitmap height, the drawn size truncated to whole pixels. False when nothing was drawn.
bool DrawQRCode(const QString& text, QImage& theImg);
