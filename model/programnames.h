#pragma once
// The names the main program gives itself to Qt (QCoreApplication's organisation and
// application names): they make its user data folder (QStandardPaths::AppDataLocation,
// "~/.local/share/Vantri/Vantri99" on Linux), which the Wi-Fi tool shares with it.
#include <QString>

inline const QString kProgramOrganizationName = QStringLiteral("Vantri");
inline const QString kProgramApplicationName = QStringLiteral("Vantri99");
