#pragma once
// Helpers of the options and practice tests: answering the next modal window, and a
// private program folder with the run globals the options dialog writes put back after
// each test.
#include "app/options/options.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/settingsregistry.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace optionstest {

// Runs `answer` once the next modal window is up (inside its event loop); it must end the
// window. A window that never shows is reported after a while so that no test hangs.
inline void whenModal(std::function<void(QWidget*)> answer) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [answer, weak = std::weak_ptr(attempt)](int left) {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            answer(w);
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "no modal window";
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// Accepts the next message box and keeps its text in `text`.
inline void answerMessage(QString& text) {
    whenModal([&text](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
        w->close();
    });
}

// A program folder of its own and every setting of the run restored afterwards.
class OptionsEnv : public ::testing::Test {
protected:
    // Made before SetUp and undone after TearDown: the values of the run as they were.
    ScopedSettings keep;

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ExePath = home.path() + "/";
        DrawRes = 0;
        swCarre = swDimMax = swTexteIso = swBordsIso = swGlob = false;
        prefs::DrawMode = 0;
        prefs::DynGlo = false;
        PercentFocus = 0;
        PhaseMarche = {0, 0, 0};
        modeExpert = false;
        typeEasy = 0;
        SauvegardeDB = false;
        IniFileName = "vantrid10.ini";
        OptionsHooks = {};
        TfmOptions::WifiToolPath.clear();
        keptToday = platform::SetTodaySource({});
        palette = std::make_unique<PaletteOwner>();
    }
    void TearDown() override {
        palette.reset();
        OptionsHooks = {};
        TfmOptions::WifiToolPath.clear();
        platform::SetTodaySource(std::move(keptToday));
    }
    QString OptionsPath() const { return ExePath + "options.ini"; }
    QString MainIniPath() const { return ExePath + "vantrid10.ini"; }
    // Creates (or empties) a file of the program folder, optionally with content.
    void WriteFile(const QString& path, const QByteArray& content = {}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QString Value(const QString& path, const QString& section, const QString& key) {
        return TIniFile(path).ReadString(section, key, "<missing>");
    }

    QTemporaryDir home;
    std::unique_ptr<PaletteOwner> palette;
    platform::TTodaySource keptToday; // the date source before the test
};

} // namespace optionstest
