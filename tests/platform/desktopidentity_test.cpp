#include "platform/desktopidentity.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

QStringList gIconWarnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) gIconWarnings << text;
}

// The window icon is drawn whole by Qt's SVG reader (SVG Tiny): no element it cannot draw,
// so no warning at each start and no part missing. The plate's grid is there: a line every 8
// units of the 128-unit drawing, the plate's dark blue between them.
TEST(ProgramIcon, IsDrawnWholeWithItsGrid) {
    gIconWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
    const QIcon icon = platform::ProgramIcon();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gIconWarnings.isEmpty()) << gIconWarnings.join('\n').toStdString();
    for (const int size : {16, 32, 48, 256})
        EXPECT_EQ(icon.pixmap(size).size(), QSize(size, size)) << size;

    const QImage image = icon.pixmap(256).toImage();
    const QColor plate(0x23, 0x2b, 0x35);
    // Inside the plate, away from the foot: on the grid line x = 104 (208 px) and between two
    // lines (x = 108, 216 px), at y = 60 (120 px).
    const QColor onLine = image.pixelColor(208, 120);
    const QColor between = image.pixelColor(216, 120);
    EXPECT_EQ(between, plate) << between.name().toStdString();
    EXPECT_GT(onLine.lightness(), plate.lightness() + 8) << onLine.name().toStdString();
    // Outside the rounded corner: transparent.
    EXPECT_EQ(image.pixelColor(17, 17).alpha(), 0);
}

} // namespace
