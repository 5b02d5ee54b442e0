// The acquisition parameters a new installation offers, as the practitioner meets them: the
// program started on a new program folder with the plate chosen, the parameters dialog of each
// kind of capture as the acquisition page shows it, accepted as it stands.
#include "acquisition/acq_fixture.h"
#include "acquisition/paramacq.h"
#include "program_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

struct TDefaultsCase {
    const char* name;
    int carte, matrice;
    TTypeAcq kind;
    QString longest; // what the dialog says of the longest duration
};

std::ostream& operator<<(std::ostream& os, const TDefaultsCase& c) {
    return os << c.name;
}

class CaptureDefaults : public ::testing::TestWithParam<TDefaultsCase>, protected TProgramFolder {
protected:
    void SetUp() override { Open(GetParam().carte, GetParam().matrice); }
    void TearDown() override { Close(); }
};

TEST_P(CaptureDefaults, AreAcceptedAsTheyStand) {
    const TDefaultsCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fmParamAcq);
    acqtest::MessageCatcher boxes;
    QString nbImg, longest;
    acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [&](TfmParamAcq* d) {
        nbImg = d->EditNbImg->text();
        longest = d->labMax->isVisible() ? d->labMax->text() : QString();
        d->btnOK->click();
    });
    EXPECT_EQ(fmParamAcq->ShowModal(c.kind, false), 1) << boxes.texts.join('|').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    EXPECT_LE(nbImg.toInt(), fmParamAcq->NbImgMax);
    EXPECT_GT(nbImg.toInt(), 0);
    EXPECT_EQ(longest.toStdString(), c.longest.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CaptureDefaults,
    ::testing::Values(
        // The board measures at 30, 60, 150 and 200 Hz: the nearest to the default 100 Hz.
        TDefaultsCase{"BoardDynamic", CARTE_TORVO15, 1, taDynamic,
                      "Durée maximale à 60 Hz : 3.3 s (200 images)"},
        TDefaultsCase{"BoardPosture", CARTE_TORVO15, 1, taPosturo,
                      "Durée ramenée à 12 s : au plus 512 images à 40 Hz"},
        TDefaultsCase{"WalkwayPass", CARTE_MARVEX, 0, taMarvex, "Durée maximale à 100 Hz : 2 s (200 images)"},
        TDefaultsCase{"WalkwayPosture", CARTE_MARVEX, 0, taPosturo,
                      "Durée ramenée à 12 s : au plus 512 images à 40 Hz"},
        TDefaultsCase{"OlderPlateDynamic", CARTE_TESSOR, 1, taDynamic,
                      "Durée maximale à 100 Hz : 2 s (200 images)"}),
    [](const ::testing::TestParamInfo<TDefaultsCase>& i) { return std::string(i.param.name); });

} // namespace
