// Simple mode's chains of measurements, from the program's start with the options of a simple
// installation: "Nouveau" takes a static, and the static once stored leads on, by the kind of
// the simple mode, to the multiple dynamic capture or to a posture.
#include "acquisition/acq_fixture.h"
#include "acquisition/paramacq.h"
#include "acquisition/xacqdyn.h"
#include "model/settings.h"
#include "program_fixture.h"

#include <QApplication>

namespace {

struct TEasyCase {
    int typeEasy;
    int next; // the kind of capture the stored static leads to: 10 multiple dynamic, 2 posture
};

std::ostream& operator<<(std::ostream& os, const TEasyCase& c) {
    return os << "TypeEasy " << c.typeEasy;
}

class SimpleMode : public ::testing::TestWithParam<TEasyCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The options of an installation set to simple mode, its backup folder made at its
        // first start.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("data.sav")));
        testsettings::WriteSetting(home.path(), modeExpert, false);
        testsettings::WriteSetting(home.path(), typeEasy, GetParam().typeEasy);
        Open(CARTE_TORVO15, 1);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* multiple = qobject_cast<TfmXAcqDyn*>(w)) multiple->close();
        Close();
    }
};

TEST_P(SimpleMode, TheStaticStoredLeadsToTheNextCaptureOfTheChain) {
    const TEasyCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_FALSE(modeExpert) << "the program starts in simple mode";
    ASSERT_EQ(typeEasy.Get(), c.typeEasy);
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
        QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
    };
    AddPatient("SIMPLE", "Anne");
    fmVantriMain->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(fmAcqui->B_New->isEnabled());
    fmAcqui->B_New->click();
    ASSERT_EQ(fmAcqui->TypeAcqui(), 0) << "\"Nouveau\" takes a static in simple mode";
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
    // The parameters of the capture that follows are taken as they are.
    bool asked = false;
    QTimer params;
    params.setInterval(10);
    QObject::connect(&params, &QTimer::timeout, [&params, &asked] {
        if (fmParamAcq->isVisible() && QApplication::activeModalWidget() == fmParamAcq) {
            params.stop();
            asked = true;
            fmParamAcq->btnOK->click();
        }
    });
    params.start();
    fmAcqui->B_Acqui->click();
    ASSERT_TRUE(WaitFor([] { return fmAcqui->LastStored.isValid(); }));
    const QVariant stat = fmAcqui->LastStored;
    ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", stat));
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "S");
    if (c.next == 10) {
        TfmXAcqDyn* multiple = nullptr;
        EXPECT_TRUE(WaitFor([&multiple] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<TfmXAcqDyn*>(w); m && m->isVisible()) multiple = m;
            return multiple != nullptr;
        })) << "the multiple dynamic capture window follows the static";
        EXPECT_TRUE(asked) << "with the dynamic parameters asked first";
    } else {
        EXPECT_TRUE(WaitFor([&c] { return fmAcqui->TypeAcqui() == c.next && fmAcqui->Measuring(); }))
            << "a posture follows the static";
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, SimpleMode,
                         ::testing::Values(TEasyCase{0, 10}, TEasyCase{1, 10}, TEasyCase{2, 2}));

} // namespace
