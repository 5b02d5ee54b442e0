#include "platform/desktopidentity.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>

namespace platform {

QIcon ProgramIcon() {
    QSvgRenderer drawing(QStringLiteral(":/desktop/org.vantri.Vantri.svg"));
    QIcon icon;
    if (!drawing.isValid()) return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    // The drawing at its eight sizes, and their pixels sent to the X server with the first
    // window (a few hundred kilobytes), would hold back that window by a tenth of a second or
    // more: the icon is set once the event loop runs, which gives it to the windows already
    // made and to every later one.
    QTimer::singleShot(0, qApp, [] { QGuiApplication::setWindowIcon(ProgramIcon()); });
}

} // namespace platform
