// The program names itself to the desktop as main starts it: its windows carry the icon
// installed in the icon theme, and it names the desktop entry installed for it, so that the
// desktop shows that entry's name and icon for its windows.
#include "program_fixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>

namespace {

class DesktopIdentity : public Program {
protected:
    // Nothing left by an earlier test: what the test finds comes from the registrations.
    void SetUp() override {
        QGuiApplication::setWindowIcon(QIcon());
        QGuiApplication::setDesktopFileName(QString());
        Program::SetUp();
    }
};

// A key of the [Desktop Entry] group of a desktop file.
QString DesktopKey(const QString& file, const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return QString();
}

TEST_F(DesktopIdentity, TheMainWindowCarriesTheInstalledIconAndNamesTheInstalledEntry) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The entry named is the one installed (resources/desktop/), and its icon is ours.
    const QString name = QGuiApplication::desktopFileName();
    const QString entry = QStringLiteral(VANTRI_PROGRAM_FILES "/desktop/") + name + ".desktop";
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    EXPECT_EQ(DesktopKey(entry, "Exec"), "vantri99");
    EXPECT_EQ(DesktopKey(entry, "Icon"), name) << "the icon the theme holds under the entry's name";

    // The main window's icon is the installed drawing, sharp at the sizes desktops ask for: a
    // dark plate with transparent corners, the heel's red centre.
    const QIcon icon = fmVantriMain->windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    const QImage picture = icon.pixmap(QSize(128, 128)).toImage();
    ASSERT_EQ(picture.size(), QSize(128, 128));
    EXPECT_EQ(picture.pixelColor(2, 2).alpha(), 0) << "corner outside the plate";
    const QColor plate = picture.pixelColor(12, 12), heel = picture.pixelColor(66, 94);
    EXPECT_NEAR(plate.red(), 0x23, 6);
    EXPECT_NEAR(plate.green(), 0x2b, 6);
    EXPECT_NEAR(plate.blue(), 0x35, 6);
    EXPECT_GT(heel.red(), 200);
    EXPECT_LT(heel.green(), 80);
    EXPECT_LT(heel.blue(), 80);
}

} // namespace
