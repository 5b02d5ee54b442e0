// The acquisition parameters dialog driven through its widgets, on simulated plates.
#include "acq_fixture.h"
#include "model/samplelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace acqtest;

namespace {

using ParamAcq = AcqEnv;

// The items are read in display order, so a comparison with the expected list checks the order of
// the rates as well as their values. A combo box without items gives an empty list, which is what
// the static kind expects.
QStringList Rates(const TfmParamAcq* d) {
    QStringList r;
    for (int i = 0; i < d->cbType->count(); ++i)
        r << d->cbType->itemText(i);
    return r;
}

// Shows the dialog for a kind; `act` runs inside it and must end it.
int Show(TfmParamAcq* d, TTypeAcq kind, std::function<void(TfmParamAcq*)> act, bool showVid = false) {
    // The action has to be registered before ShowModal, which does not return until the dialog is
    // closed. The tests get 1 back after btnOK and 2 after btnCancel.
    WhenShown<TfmParamAcq>(d, std::move(act));
    return d->ShowModal(kind, showVid);
}

// The text goes in as key presses, so the field can refuse characters and recompute the image
// count as it does for a user. Selecting everything before Backspace empties the field first, so
// an empty `text` leaves it blank.
void TypeDuration(TfmParamAcq* d, const QString& text) {
    d->EditDuree->selectAll();
    QTest::keyClick(d->EditDuree, Qt::Key_Backspace);
    QTest::keyClicks(d->EditDuree, text);
}

// One row of the table below: the plate choice handed to SaveChoices, the kind of acquisition, and
// the exact list of rates expected for them.
struct RateCase {
    int carte, matrice;
    TTypeAcq kind;
    QStringList rates;
};

// Each row saves its plate choice, builds a new configuration on it and opens a new dialog, so no
// rate list can be left over from the row before.
TEST_F(ParamAcq, RatesFollowThePlateAndTheKind) {
    const RateCase cases[] = {
        // A 1515 board able of 300 Hz: slow, normal, fast 200, run 300; the slow rate of the
        // settings (30 Hz) is not one the board takes: the nearest one it takes.
        {CARTE_TORVO15, 1, taDynamic, {"20 Hz", "60 Hz", "200 Hz", "300 Hz"}},
        {CARTE_TESSOR, 0, taDynamic, {"30 Hz", "60 Hz", "80 Hz", "100 Hz"}},
        // Z91 boards go up to 100 Hz.
        {CARTE_Z91, 0, taDynamic, {"30 Hz", "60 Hz", "80 Hz", "100 Hz"}},
        {CARTE_TORVO15, 1, taPosturo, {"5 Hz", "40 Hz"}},
        // A walkway with firmware 2.00.
        {CARTE_MARVEX, 0, taMarvex, {"40 Hz", "50 Hz", "100 Hz", "200 Hz"}},
        {CARTE_TORVO15, 1, taStatic, {}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.carte << " kind " << int(c.kind));
        SaveChoices(c.carte, c.matrice, 0);
        CreateConfig();
        // The pointer is tested before the member is read. Without a ready plate the rate list
        // would say nothing about the board, so the test stops here.
        ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
        fmParamAcq = new TfmParamAcq;
        QStringList shown;
        EXPECT_EQ(Show(fmParamAcq, c.kind,
                       [&shown](TfmParamAcq* d) {
                           // The list is copied while the dialog is up. Capturing `shown` by
                           // reference is sound because Show returns after the dialog has closed.
                           shown = Rates(d);
                           QTest::mouseClick(d->btnCancel, Qt::LeftButton);
                       }),
                  2);
        EXPECT_EQ(shown, c.rates);
        delete fmParamAcq;
        delete fmConfigPlate;
    }
}

// The image count is the rate times the duration: 60 Hz x 1.5 s = 90, 200 Hz x 1.5 s = 300, 20 Hz
// x 2 s = 40. The field takes seconds, while DureeAcq holds milliseconds, so 1.5 becomes 1500.
TEST_F(ParamAcq, DurationGivesTheImageCount) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    CreateConfig();
    fmParamAcq = new TfmParamAcq;
    EXPECT_EQ(Show(fmParamAcq, taDynamic,
                   [](TfmParamAcq* d) {
                       // No 100 Hz rate on this board: the nearest one, 60 Hz, is shown.
                       EXPECT_EQ(d->cbType->currentText(), "60 Hz");
                       // The arrow keys step through the closed combo box. The rates are in
                       // ascending order, so Up from 60 Hz selects the lower one.
                       QTest::keyClick(d->cbType, Qt::Key_Up); // 20 Hz
                       EXPECT_EQ(d->FreqAcq, 20);
                       QTest::keyClick(d->cbType, Qt::Key_Down); // 60 Hz
                       EXPECT_EQ(d->FreqAcq, 60);
                       TypeDuration(d, "1.5");
                       EXPECT_EQ(d->EditNbImg->text(), "90");
                       EXPECT_EQ(d->DureeAcq, 1500);
                       // The duration is not typed again here: the change of rate alone must bring
                       // the count from 90 to 300.
                       QTest::keyClick(d->cbType, Qt::Key_Down); // 200 Hz
                       EXPECT_EQ(d->EditNbImg->text(), "300");
                       QTest::keyClick(d->cbType, Qt::Key_Up);
                       QTest::keyClick(d->cbType, Qt::Key_Up); // 20 Hz
                       TypeDuration(d, "2");
                       QTest::keyClicks(d->EditDuree, "x-"); // refused characters
                       EXPECT_EQ(d->EditDuree->text(), "2");
                       QTest::mouseClick(d->btnOK, Qt::LeftButton);
                   }),
              1);
    // The dialog object outlives its window, and the caller reads the accepted values from its
    // fields after ShowModal has returned.
    EXPECT_EQ(fmParamAcq->FreqAcq, 20);
    EXPECT_EQ(fmParamAcq->DureeAcq, 2000);
    EXPECT_EQ(fmParamAcq->NbImgAcq, 40);
    EXPECT_TRUE(catcher->texts.isEmpty());
    // Saved for the next run.
    EXPECT_EQ(Ini().ReadInteger("DYNAMIC", "Freq", 0), 20);
    // The defaults passed to these reads differ from the expected values, so an entry that was not
    // written fails the check instead of passing by its default.
    EXPECT_EQ(Ini().ReadInteger("DYNAMIC", "Duree", 0), 2000);
    EXPECT_FALSE(Ini().ReadBool("POSTURO", "Video", true));
    delete fmParamAcq;
    // A new object is made so that the values shown come from the saved settings and not from the
    // fields of the first dialog.
    fmParamAcq = new TfmParamAcq;
    Show(fmParamAcq, taDynamic, [](TfmParamAcq* d) {
        EXPECT_EQ(d->cbType->currentText(), "20 Hz");
        EXPECT_EQ(d->EditDuree->text(), "2");
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(fmParamAcq->NbImgAcq, 40);
}

// A saved rate the plate does not offer: the nearest offered rate is shown and used, and the
// image count follows it.
TEST_F(ParamAcq, RateNotOfferedTakesTheNearestOne) {
    // `dyn300` switches the board's 300 Hz capability, `savedFreq` is the rate in the settings,
    // and `shown` and `freq` are the same expected rate as text and as a number.
    struct Case {
        bool dyn300;
        int savedFreq;
        QString shown;
        int freq;
    };
    // The nearest rate is the one with the smallest difference: 120 is 60 away from 60 and 30 away
    // from 150, so 150 wins. At equal distance the lower one wins: 105 is 45 from both 60 and 150,
    // and with the 300 Hz capability 250 is 50 from both 200 and 300. A value above the list, such
    // as 999, ends on the highest rate.
    const Case cases[] = {
        // A 48 x 48 board without the 300 Hz capability: 20, 60, 150, 200.
        {false, 100, "60 Hz", 60},   {false, 120, "150 Hz", 150},
        {false, 105, "60 Hz", 60}, // as near as 150: the lower one
        {false, 999, "200 Hz", 200}, {true, 250, "200 Hz", 200},
        {true, 300, "300 Hz", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "300 Hz " << c.dyn300 << " saved " << c.savedFreq);
        SaveChoices(CARTE_TORVO15, 1, 0);
        testsettings::WriteSetting(home.path(), acqsettings::DynFreq, std::uint16_t(c.savedFreq));
        // Half a second, in milliseconds, makes the expected count simply half the rate: 30 images
        // at 60 Hz, 75 at 150 Hz.
        testsettings::WriteSetting(home.path(), acqsettings::DynDuree, 500);
        CreateConfig();
        ASSERT_TRUE(ftDev && ActivePlate && ActivePlate->InterfaceInitialized);
        // The capability is changed on the open board, so this has to come after CreateConfig and
        // before the dialog is made and offers its rates.
        ftDev->capability[capDyn300] = c.dyn300;
        fmParamAcq = new TfmParamAcq;
        QString shown, count;
        EXPECT_EQ(Show(fmParamAcq, taDynamic,
                       [&](TfmParamAcq* d) {
                           shown = d->cbType->currentText();
                           count = d->EditNbImg->text();
                           QTest::mouseClick(d->btnOK, Qt::LeftButton);
                       }),
                  1);
        EXPECT_EQ(shown, c.shown);
        // The count must follow the rate shown and not the saved one: a saved 100 Hz would give 50
        // images, whereas the 60 Hz shown gives 30.
        EXPECT_EQ(count, QString::number(c.freq / 2)) << "half a second at the rate shown";
        EXPECT_EQ(fmParamAcq->FreqAcq, c.freq);
        EXPECT_EQ(fmParamAcq->NbImgAcq, c.freq / 2);
        delete fmParamAcq;
        fmParamAcq = nullptr;
        delete fmConfigPlate;
        fmConfigPlate = nullptr;
    }
}

// Every rate the dynamic dialog offers on a first-generation board is one the board measures
// at: a tenth of a second recorded at each.
TEST_F(ParamAcq, EveryDynamicRateOfferedOnABoardIsOneItMeasuresAt) {
    // Both settings are run because they change the list: 150 and 200 Hz end it without the
    // capability, 200 and 300 Hz with it.
    for (const bool dyn300 : {false, true}) {
        SCOPED_TRACE(testing::Message() << "300 Hz " << dyn300);
        SaveChoices(CARTE_TORVO15, 1, 0);
        CreateConfig();
        ASSERT_TRUE(ftDev && ActivePlate && ActivePlate->InterfaceInitialized);
        ftDev->capability[capDyn300] = dyn300;
        fmParamAcq = new TfmParamAcq;
        QStringList shown;
        Show(fmParamAcq, taDynamic, [&shown](TfmParamAcq* d) {
            shown = Rates(d);
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        // The size is asserted first, since the loop below would pass on an empty list without
        // measuring anything.
        ASSERT_EQ(shown.size(), 4);
        for (const QString& rate : shown) {
            // The number is the part before the first space, so "60 Hz" gives 60.
            const int freq = rate.section(QLatin1Char(' '), 0, 0).toInt();
            TSampleList list;
            // A tenth of a second is freq / 10 frames, 6 at 60 Hz and 30 at 300 Hz, with a floor
            // of two frames. The list is new for each rate, so recordings do not mix.
            EXPECT_EQ(ActivePlate->createDynamicCapture(taDynamic, freq, std::max(2, freq / 10), list), 1)
                << rate.toStdString();
        }
        delete fmParamAcq;
        fmParamAcq = nullptr;
        delete fmConfigPlate;
        fmConfigPlate = nullptr;
    }
}

// This board offers 100 Hz, so the default rate is shown unchanged, unlike on the board where 60
// Hz replaces it.
TEST_F(ParamAcq, HundredHertzAndOneAndAHalfSecondsGiveOneHundredFiftyImages) {
    SaveChoices(CARTE_TESSOR, 0, 0);
    CreateConfig();
    fmParamAcq = new TfmParamAcq;
    Show(fmParamAcq, taDynamic, [](TfmParamAcq* d) {
        EXPECT_EQ(d->cbType->currentText(), "100 Hz");
        TypeDuration(d, "1.5");
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(fmParamAcq->NbImgAcq, 150);
    EXPECT_EQ(fmParamAcq->FreqAcq, 100);
}

// The posture's defaults (40 Hz, 30 s) would make 1,200 images: the limit of 512 wins, the
// duration offered is the longest it allows, and the dialog says why; a longer duration typed
// is refused and keeps the dialog open.
TEST_F(ParamAcq, PostureDefaultsStayWithinTheLimitAndALongerCountKeepsTheDialogOpen) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    CreateConfig();
    fmParamAcq = new TfmParamAcq;
    EXPECT_EQ(Show(fmParamAcq, taPosturo,
                   [this](TfmParamAcq* d) {
                       EXPECT_EQ(d->cbType->currentText(), "40 Hz");
                       // 512 images at 40 Hz last 12.8 s. The duration is cut to whole seconds,
                       // 12, and the count is computed from that: 480 and not 512.
                       EXPECT_EQ(d->EditDuree->text(), "12");
                       EXPECT_EQ(d->EditNbImg->text(), "480");
                       EXPECT_EQ(d->labMax->text(), "Durée ramenée à 12 s : au plus 512 images à 40 Hz");
                       EXPECT_FALSE(d->labMsg->isVisible()) << "no reminder for a posture";
                       // 30 s at 40 Hz is 1,200 images again. Typing it is accepted by the field;
                       // the refusal comes with OK, as a message, and the dialog stays up.
                       TypeDuration(d, "30");
                       QTest::mouseClick(d->btnOK, Qt::LeftButton);
                       EXPECT_EQ(catcher->texts, QStringList{"Le nombre d'images est limité à 512"});
                       EXPECT_TRUE(d->isVisible());
                       TypeDuration(d, "");
                       QTest::mouseClick(d->btnOK, Qt::LeftButton);
                       // The catcher keeps the earlier message, so a size of two means that the
                       // empty duration was refused with one message of its own.
                       EXPECT_EQ(catcher->texts.size(), 2) << "no image at all";
                       // The other rate: its own longest duration.
                       d->cbType->setCurrentIndex(d->cbType->findText("5 Hz"));
                       // 512 / 5 = 102.4, cut to 102 s. The wording differs from the first one,
                       // which told that the proposed duration had been shortened.
                       EXPECT_EQ(d->labMax->text(), "Durée maximale à 5 Hz : 102 s (512 images)");
                       d->cbType->setCurrentIndex(d->cbType->findText("40 Hz"));
                       // 10 s at 40 Hz is 400 images, under the limit, so this OK closes the
                       // dialog. The picture is taken just before, with valid values in the
                       // fields.
                       TypeDuration(d, "10");
                       WriteGolden(d, "fmParamAcq.png");
                       QTest::mouseClick(d->btnOK, Qt::LeftButton);
                   }),
              1);
    EXPECT_EQ(fmParamAcq->NbImgAcq, 400);
    EXPECT_EQ(Ini().ReadInteger("POSTURO", "Duree", 0), 10000);
    // The duration of a posture is saved in its own section; the dynamic one must not be touched
    // by it.
    EXPECT_FALSE(Ini().ValueExists("DYNAMIC", "Duree"));
}

TEST_F(ParamAcq, VideoChoiceNeedsACamera) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    // The saved choice is true, so a box found unchecked below is due to the absent camera and not
    // to the setting.
    testsettings::WriteSetting(home.path(), acqsettings::PostVideo, true);
    CreateConfig();
    fmParamAcq = new TfmParamAcq;
    Show(
        fmParamAcq, taDynamic,
        [](TfmParamAcq* d) {
            EXPECT_TRUE(d->chkVideo->isVisible());
            EXPECT_FALSE(d->chkVideo->isEnabled());
            EXPECT_FALSE(d->chkVideo->isChecked());
            // Cancelling keeps the saved true, which the next showing relies on.
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        true);
    // The same dialog object is shown again, so the presence of a camera has to be asked at each
    // showing and not once at construction.
    fmParamAcq->CameraPresent = [] { return true; };
    Show(
        fmParamAcq, taDynamic,
        [](TfmParamAcq* d) {
            EXPECT_TRUE(d->chkVideo->isChecked()) << "the saved choice";
            ClickIndicator(d->chkVideo);
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        },
        true);
    EXPECT_FALSE(Ini().ReadBool("POSTURO", "Video", true));
    // `showVid` is left at its default of false: the box is hidden even though a camera is still
    // reported.
    Show(fmParamAcq, taDynamic, [](TfmParamAcq* d) {
        EXPECT_FALSE(d->chkVideo->isVisible()) << "not offered";
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
}

TEST_F(ParamAcq, TreadmillWaitsForTheBeltSpeedToSettle) {
    SaveChoices(CARTE_MARVEX, 2, 0);
    testsettings::WriteSetting(home.path(), acqsettings::ManualVit, true);
    CreateConfig();
    ASSERT_TRUE(fmConfigPlate->tapisOn);
    fmParamAcq = new TfmParamAcq;
    // The replies of the belt, one per reading: first an empty text, then speeds. Readings past
    // the end of the list get "5.1", so the test does not run out of values.
    QStringList speeds = {"", "4.0", "5.0", "5.2"};
    int cleared = 0, reads = 0;
    fmParamAcq->ClearSpeedText = [&cleared] { ++cleared; };
    fmParamAcq->SpeedText = [&] { return speeds.value(reads++, "5.1"); };
    // The short interval is set before the dialog opens, so the four readings take a fraction of a
    // second.
    fmParamAcq->TimerVit->setInterval(20);
    EXPECT_EQ(Show(fmParamAcq, taDynamic,
                   [&](TfmParamAcq* d) {
                       EXPECT_FALSE(d->labMsg->isVisible()) << "no reminder on a treadmill";
                       EXPECT_TRUE(d->labVit->isVisible());
                       EXPECT_FALSE(d->btnOK->isEnabled());
                       // 4.0 then 5.0 differ by more than 5 %; 5.0 then 5.2 by less.
                       ASSERT_TRUE(PumpUntil([d] { return d->btnOK->isEnabled(); }));
                       EXPECT_EQ(reads, 4);
                       EXPECT_FALSE(d->labVit->isVisible());
                       // The speed kept is 5.0, the first of the two readings that agree, and not
                       // the later 5.2: they differ by 0.2, which is 4 % of 5.0.
                       EXPECT_FLOAT_EQ(d->VitSaved, 5.0f);
                       EXPECT_FALSE(d->TimerImg->isActive());
                       QTest::mouseClick(d->btnOK, Qt::LeftButton);
                   }),
              1);
    // The old speed text is cleared once for the showing, not before each reading.
    EXPECT_EQ(cleared, 1);
}

// The reminder is shown for 800 ms and hidden for 250 ms: one timer does both, its interval being
// changed at each switch. Each interval is therefore read just after the label has changed state.
TEST_F(ParamAcq, ReminderBlinks) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    CreateConfig();
    fmParamAcq = new TfmParamAcq;
    Show(fmParamAcq, taDynamic, [](TfmParamAcq* d) {
        EXPECT_TRUE(d->labMsg->isVisible());
        EXPECT_TRUE(d->Timer->isActive());
        // The picture is taken before the first wait, while the label is still visible.
        WriteGolden(d, "fmParamAcq_dynamic.png");
        ASSERT_TRUE(PumpUntil([d] { return !d->labMsg->isVisible(); }));
        EXPECT_EQ(d->Timer->interval(), 250);
        ASSERT_TRUE(PumpUntil([d] { return d->labMsg->isVisible(); }));
        EXPECT_EQ(d->Timer->interval(), 800);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    // Closing the dialog must stop the timer, as the object lives on after its window.
    EXPECT_FALSE(fmParamAcq->Timer->isActive());
}

} // namespace
