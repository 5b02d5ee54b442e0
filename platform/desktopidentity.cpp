/*
 * Renders the compiled-in SVG into one pixmap per size, then gives that icon and the desktop
 * entry's name to QGuiApplication.
 */
#include "platform/desktopidentity.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace platform {

QIcon ProgramIcon() {
    QSvgRenderer drawing(QStringLiteral(":/desktop/org.vantri.Vantri.svg"));
    QIcon icon;
    if (!drawing.isValid()) return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter, QRectF(0, 0, size, size));
        // The painter must let go of the image before it is converted.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(kDesktopFileName);
}

} // namespace platform
