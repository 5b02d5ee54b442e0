#pragma once
// The settings files of a test's program folder written as the program writes them: a value
// goes through its entry of the settings registry (model/settingsregistry.h) and
// TSettingsRegistry::Write, so that the fixture writes the file, section and key the program
// reads, and a renamed key cannot leave a fixture writing a key nobody reads. The bytes are
// those TIniFile writes by hand. Keys malformed or foreign on purpose are written with
// TIniFile itself.
#include "model/acquisitionsettings.h"
#include "model/datasettings.h"
#include "model/globals.h"
#include "model/settings.h"
#include "model/settingsregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <type_traits>

namespace testsettings {

// Writes `value` as `entry`'s key to its file ("vantrid10.ini" or "options.ini") of the
// program folder `home`, the file made when missing; the run's value of the entry, ExePath and
// IniFileName are left as they were.
template <class T>
void WriteSetting(const QString& home, TSetting<T>& entry, const std::type_identity_t<T>& value) {
    const ScopedRunValue folder(ExePath, QDir(home).absolutePath() + QLatin1Char('/'));
    const ScopedRunValue mainFile(IniFileName, QStringLiteral("vantrid10.ini"));
    const QString path = TSettingsRegistry::FileName(entry.File());
    if (!QFileInfo::exists(path)) {
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    const ScopedSetting<T> held(entry, value);
    ASSERT_TRUE(SettingsRegistry().Write(entry)) << path.toStdString();
}

} // namespace testsettings
