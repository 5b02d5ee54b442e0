#pragma once
// Helpers of the options and practice tests: answering the next modal window, and a
// private program folder with the run globals the options dialog writes put back after
// each test.
#include "app/options/options.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/settings.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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

// A program folder of its own and the globals of the run restored afterwards.
class OptionsEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        savedExePath = ExePath;
        ExePath = home.path() + "/";
        saved = {DrawRes,      swCarre,     swDimMax,   swTexteIso, swBordsIso,   swGlob,
                 PercentFocus, PhaseMarche, modeExpert, typeEasy,   SauvegardeDB, Referto_Enabled,
                 deltaPoids,   codeDistrib, CurLg,      ThemeDark,  AddOn,        IniFileName};
        DrawRes = 0;
        swCarre = swDimMax = swTexteIso = swBordsIso = swGlob = false;
        PercentFocus = 0;
        PhaseMarche = {0, 0, 0};
        modeExpert = false;
        typeEasy = 0;
        SauvegardeDB = false;
        IniFileName = "vantrid10.ini";
        OptionsHooks = {};
        TfmOptions::WifiToolPath.clear();
        TfmOptions::CurrentDate = nullptr;
        palette = std::make_unique<PaletteOwner>();
    }
    void TearDown() override {
        palette.reset();
        OptionsHooks = {};
        TfmOptions::WifiToolPath.clear();
        TfmOptions::CurrentDate = nullptr;
        ExePath = savedExePath;
        DrawRes = saved.drawRes;
        swCarre = saved.carre, swDimMax = saved.dimMax, swTexteIso = saved.texte, swBordsIso = saved.bords;
        swGlob = saved.glob;
        PercentFocus = saved.focus;
        PhaseMarche = saved.phases;
        modeExpert = saved.expert;
        typeEasy = saved.easy;
        SauvegardeDB = saved.save;
        Referto_Enabled = saved.referto;
        deltaPoids = saved.delta;
        codeDistrib = saved.distrib;
        CurLg = saved.lg;
        ThemeDark = saved.dark;
        AddOn = saved.addOn;
        IniFileName = saved.iniName;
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

private:
    struct {
        std::uint8_t drawRes;
        bool carre, dimMax, texte, bords, glob;
        std::uint8_t focus;
        std::array<std::int32_t, 3> phases;
        bool expert;
        std::int32_t easy;
        bool save, referto;
        std::int32_t delta, distrib, lg;
        bool dark, addOn;
        QString iniName;
    } saved{};
    QString savedExePath;
};

} // namespace optionstest
