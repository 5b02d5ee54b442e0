#pragma once
// How the programs (vantri99 and qzwificfg) name themselves to the desktop: the desktop entry
// installed for them (share/applications/org.vantri.Vantri.desktop), by which the desktop
// finds their name and icon for their windows, and the window icon, drawn from the same
// picture as the icon installed in the icon theme (resources/desktop/org.vantri.Vantri.svg,
// compiled into the program).
#include <QIcon>
#include <QString>

namespace platform {

// The desktop entry's name without ".desktop", which is also the icon's name in the theme.
inline const QString kDesktopFileName = QStringLiteral("org.vantri.Vantri");

// The program's icon drawn at the sizes desktops ask for (16 to 256 pixels).
QIcon ProgramIcon();

// Gives the application its window icon and the name of its desktop entry. Called once the
// QApplication exists, before the first window.
void SetDesktopIdentity();

} // namespace platform
