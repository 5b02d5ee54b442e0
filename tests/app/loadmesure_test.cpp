// The measurement browser and the loader of the current measurement, on real databases.
#include "app/records/loadmesure.h"
#include "results/openmeasurement.h"

#include "app/db/database.h"
#include "dbtest_util.h"
#include "loadmesure_util.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/settings.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTime>

namespace {

// Fixture with one patient, one examination of weight 72 and a browser form whose hooks only
// record their arguments. Tests drive the form, then read the vectors below to see which screen,
// page or comparison set it asked for. The open measurement is shared beyond the form, so tests
// clear it when they need to prove that a load filled it.
class Browse : public DatabaseFixture {
protected:
    // The base set-up comes before any use of data, and the patient, examination and form are then
    // built on it. The examination's key is kept so that tests can move the cursor back to it.
    void SetUp() override {
        InitMetrique(0, 0);
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "O'HARA"}, {"PRENOM", "Zoé"}});
        exam = AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 3, 1)}, {"POIDS", 72}});
        // A borrowed pointer to a table that data owns. TearDown sets it back to null so that it
        // does not outlive the test.
        gTblAcquisition = data->tMes.get();
        fm = std::make_unique<TfmLoad>(*data, OpenMeasurement());
        fm->Hooks.ShowScreen = [this](TTypeAcq k, const TAnalyseState&) { shown.push_back(k); };
        fm->Hooks.InitNavigation = [this](TTypeAcq k) { navigation.push_back(k); };
        // One entry per call, so the size of children tells how often a measurement was sent for
        // comparison.
        fm->Hooks.CreateChild = [this](bool newSet, int n, int poids) {
            children.push_back({newSet, n, poids});
        };
        fm->Hooks.HideCompareTabs = [this] { ++tabsHidden; };
        fm->RecordHooks.SwitchPage = [this](int p) { pages.push_back(p); };
    }
    // The form goes first because it was built on references to the database and the open
    // measurement. The measurement and modeExpert outlive a test, so both are reset here for the
    // next one.
    void TearDown() override {
        fm.reset();
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        modeExpert = false;
    }

    // Records a measurement of the kind as the acquisition page does; the current row is it.
    QVariant Save(const QString& code, int X, int Y, int frames, int rightFrames = 0,
                  QTime heure = QTime(11, 0), const QString& note = {}) {
        // InitFromType decides which kind exists; the blocks below then fill whichever accessor
        // gives a non-null object. That way one helper serves the codes S, D, P, T and R, and
        // rightFrames matters for the dynamic kind alone.
        OpenMeasurement().InitFromType(code);
        if (OpenMeasurement().Static()) OpenMeasurement().Static()->sample = TestFrame(X, Y, 1);
        if (OpenMeasurement().Dynamic()) {
            for (int i = 0; i < frames; ++i)
                OpenMeasurement().Dynamic()->SampleLeft.Add(TestFrame(X, Y, 1 + i));
            // Right frames start at seed 40 and left ones at 1, so the two feet differ at the same
            // index.
            for (int i = 0; i < rightFrames; ++i)
                OpenMeasurement().Dynamic()->SampleRight.Add(TestFrame(X, Y, 40 + i));
        }
        if (auto* rec = dynamic_cast<TAcqRecording*>(OpenMeasurement().Get()))
            for (int i = 0; i < frames; ++i)
                rec->SampleList.Add(TestFrame(X, Y, 3 + i));
        // The row is not posted here: it is still being appended when SaveToDB runs, and the key
        // is read only after that.
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("HEURE", heure);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", 100);
        // Ten per frame: 80 frames give 800.
        data->tMes->SetField("DUREE", frames * 10);
        data->tMes->SetField("ID_PLA", 810);
        if (!note.isEmpty()) data->tMes->SetField("NOTE", note);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }

    // Reads the display text, so tests compare dates and times as the user sees them, not the
    // stored values.
    QString Cell(QTableView* grid, int row, int col) {
        return grid->model()->data(grid->model()->index(row, col)).toString();
    }

    // The arguments of one CreateChild call.
    struct Child {
        bool newSet;
        int nbImages, poids;
    };
    std::unique_ptr<PaletteOwner> palette;
    QVariant exam;
    std::unique_ptr<TfmLoad> fm;
    std::vector<TTypeAcq> shown, navigation;
    std::vector<Child> children;
    std::vector<int> pages;
    int tabsHidden = 0;
};

// Rows are inserted out of order on purpose, so the expected order can only come from the tables
// and not from the order of insertion.
TEST_F(Browse, GridsListTheCursorInTheTablesOrder) {
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 6, 1)}, {"INTITULE", "Contrôle"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2023, 1, 9)}, {"INTITULE", "Premier"}});
    // Adding examinations moved the cursor; it must return to the fixture's examination so that
    // the three measurements are saved under that one.
    ASSERT_TRUE(data->tExa->Locate("PK_EXA", exam));
    Save("S", 20, 20, 1, 0, QTime(15, 0));
    Save("S", 20, 20, 1, 0, QTime(9, 30));
    Save("S", 20, 20, 1, 0, QTime(11, 0));
    fm->show(); // the browser reads the tables again
    // Examinations newest first, measurements by time.
    ASSERT_EQ(fm->dbgExamen->model()->rowCount(), 3);
    EXPECT_EQ(Cell(fm->dbgExamen, 0, 0), "01/06/2025");
    EXPECT_EQ(Cell(fm->dbgExamen, 1, 0), "01/03/2024");
    EXPECT_EQ(Cell(fm->dbgExamen, 2, 1), "Premier");
    ASSERT_EQ(fm->dbgMesure->model()->rowCount(), 3);
    EXPECT_EQ(Cell(fm->dbgMesure, 0, 0), "09:30:00");
    EXPECT_EQ(Cell(fm->dbgMesure, 1, 0), "11:00:00");
    EXPECT_EQ(Cell(fm->dbgMesure, 2, 0), "15:00:00");
    EXPECT_EQ(fm->dbgPatient->model()->headerData(1, Qt::Horizontal).toString(), "Prénom");
    // Moving to another examination shows its (empty) measurement list.
    ASSERT_TRUE(data->tExa->Locate("INTITULE", "Premier"));
    EXPECT_EQ(fm->dbgMesure->model()->rowCount(), 0);
}

// A measurement to save and the state expected once it is loaded. For the kinds with several
// frames curImage is nbImages + 1, the place of the maximum image: 8 frames give 9. prop is X / Y,
// such as 60 / 40 = 1.5, except for the treadmill, which expects 2.0 whatever the frame size.
struct LoadCase {
    const char* code;
    int X, Y, frames, rightFrames;
    TTypeAcq kind;
    int nbImages, curImage;
    double prop;
};

// Each kind is saved, dropped from memory and loaded back from its row, first for the analysis
// page and then for the comparison page.
TEST_F(Browse, LoadingEachKindSetsTheCurrentMeasurementAndTheHost) {
    const LoadCase cases[] = {
        {"S", 60, 40, 1, 0, taStatic, 1, 1, 1.5},
        {"D", 48, 40, 80, 75, taDynamic, 75, 76, 1.2}, // the smaller foot; the maximum image
        {"P", 48, 48, 8, 0, taPosturo, 8, 9, 1.0},
        {"T", 40, 60, 5, 0, taMarvex, 5, 6, 40.0 / 60},
        {"R", 48, 40, 7, 0, taRunning, 7, 8, 2.0}, // treadmill view, the maximum image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QVariant key = Save(c.code, c.X, c.Y, c.frames, c.rightFrames, QTime(10, 0), "Note d'essai é");
        // Taken before Clear, since the measurement it describes is gone afterwards. Comparing it
        // with the payload after loading checks the whole round trip byte by byte.
        const QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
        OpenMeasurement().Clear();
        shown.clear();
        children.clear();

        ASSERT_TRUE(fm->ChangeMesure(false));
        ASSERT_NE(OpenMeasurement().Get(), nullptr);
        EXPECT_EQ(OpenMeasurement().Get()->TypeCode(), c.code);
        EXPECT_EQ(TgAcquisition::Payload(*OpenMeasurement().Get()), payload);
        const TAnalyseState& a = fm->Analyse;
        EXPECT_EQ(a.NbImages, c.nbImages);
        EXPECT_EQ(a.CurImage, c.curImage);
        EXPECT_DOUBLE_EQ(a.PropSample, c.prop);
        EXPECT_EQ(a.NoteMes, "Note d'essai é");
        EXPECT_FALSE(a.NoteChanged);
        EXPECT_EQ(a.CurIdMes, key);
        EXPECT_EQ(a.Screen, c.kind);
        // Exactly one screen request per load. navigation is not cleared between cases, which is
        // why only its last entry is compared.
        EXPECT_EQ(shown, std::vector<TTypeAcq>{c.kind});
        EXPECT_EQ(navigation.back(), c.kind);
        EXPECT_TRUE(children.empty());
        if (c.kind == taDynamic) {
            // Both track bars stop at the shorter foot, 75 + 1 = 76, while the result lengths keep
            // each foot's own count: 80 + 1 = 81 and 75 + 1 = 76.
            EXPECT_EQ(a.TrackBarLeftMax, 76);
            EXPECT_EQ(a.TrackBarRightMax, 76);
            EXPECT_EQ(a.resDynLeftLength, 81);
            EXPECT_EQ(a.resDynRightLength, 76);
        }
        EXPECT_EQ(a.RunTapis, c.kind == taRunning);
        EXPECT_EQ(a.Animating, c.kind == taRunning);
        if (c.kind == taRunning) {
            // Seven frames plus the maximum image.
            EXPECT_EQ(a.RunTrackBarMax, 8);
        }

        // To the comparison page: a new set with the image count and the examination's weight.
        ASSERT_TRUE(fm->ChangeMesure(true));
        ASSERT_EQ(children.size(), 1u);
        EXPECT_TRUE(children[0].newSet);
        EXPECT_EQ(children[0].nbImages, c.nbImages);
        EXPECT_EQ(children[0].poids, 72);
    }
}

// A row that cannot be read: the error is shown, the current measurement and the host stay.
TEST_F(Browse, UnreadableRowLeavesTheCurrentMeasurement) {
    const QVariant good = Save("P", 48, 48, 6);
    ASSERT_TRUE(fm->ChangeMesure(false));
    // The address is kept as well as the payload: a failed load must leave the very same object in
    // place, not an equal copy.
    TAcquisition* const current = OpenMeasurement().Get();
    const QByteArray payload = TgAcquisition::Payload(*current);
    const TAnalyseState before = fm->Analyse;

    // Three stages of failure: data that does not decompress, data that decompresses but holds no
    // readable measurement, and an unknown type code. The byte lengths are given explicitly so
    // that the arrays do not depend on a terminating zero.
    struct Bad {
        const char* type;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"P", QByteArray("\x78\x9c garbage", 10), "Mesure "},
        {"P", TgAcquisition::Compress(QByteArray("\x01\xff\xff\xff\x7f", 5)), "Mesure "},
        {"X", TgAcquisition::Compress("\x01"), "Code d'acquisition non valide : "},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.type);
        // The bad row becomes the current one, while the measurement in memory is still the good
        // one loaded above.
        AddRow(*data->tMes, {{"TYPE", b.type}, {"NBIMAGE", 1}, {"DATA", b.data}, {"HEURE", QTime(12, 0)}});
        shown.clear();
        QString message;
        // Must be armed before the load: the message box runs its own event loop, and ChangeMesure
        // does not return until the box is answered.
        AnswerMessage(message);
        // Asked for with true, so that the empty children list below also proves that a failed
        // load adds nothing to the comparison page.
        EXPECT_FALSE(fm->ChangeMesure(true));
        EXPECT_TRUE(message.contains(b.message)) << message.toStdString();
        EXPECT_EQ(OpenMeasurement().Get(), current);
        EXPECT_EQ(OpenMeasurement().Posture(), current);
        EXPECT_EQ(TgAcquisition::Payload(*OpenMeasurement().Get()), payload);
        EXPECT_EQ(fm->Analyse.NbImages, before.NbImages);
        EXPECT_EQ(fm->Analyse.CurIdMes, good);
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(children.empty());
        // Reads the row from the database again, so the next check sees the stored bytes and not
        // the table's copy.
        data->tMes->Refresh();
        EXPECT_EQ(data->tMes->AsBytes("DATA"), b.data); // nothing stored changes
    }
}

// An empty list is not a failure: ChangeMesure returns true, falls back to the static screen and
// hides the comparison tabs, and creates no comparison set although one was asked for.
TEST_F(Browse, NoMeasurementShowsTheStaticScreen) {
    ASSERT_EQ(data->tMes->RecordCount(), 0);
    EXPECT_TRUE(fm->ChangeMesure(true));
    EXPECT_EQ(fm->Analyse.Screen, taStatic);
    EXPECT_EQ(navigation, std::vector<TTypeAcq>{taStatic});
    EXPECT_EQ(tabsHidden, 1);
    EXPECT_TRUE(children.empty());
}

// A frame size and the panel it must give. Landscape images fill the width of 344: 60 x 40 gives
// 344 * 40 / 60 = 229. Square and portrait ones fill the height of 170: 20 x 40 gives a width of
// 85, centred at 8 + (344 - 85) / 2, cut to 137. The treadmill's panel is always twice as wide as
// it is high, 344 x 172.
struct PreviewCase {
    const char* code;
    int X, Y, frames;
    QRect panel; // preview panel geometry on the measurement page
    const char* text;
    int nbImages;
};

TEST_F(Browse, PreviewPanelFollowsTheImageShape) {
    const int top = 30;
    const PreviewCase cases[] = {
        {"P", 48, 48, 4, QRect(8, top, 170, 170), "Posturologique", 4},  // square
        {"P", 20, 40, 4, QRect(137, top, 85, 170), "Posturologique", 4}, // portrait, centred
        {"S", 60, 40, 1, QRect(8, top, 344, 229), "Statique", 1},        // landscape
        {"D", 48, 40, 6, QRect(8, top, 344, 287), "Dynamique", 6},       // left foot's count
        {"T", 40, 40, 5, QRect(8, top, 170, 170), "Marvex", 5},
        {"R", 48, 40, 3, QRect(8, top, 344, 172), "Tapis de course", 3}, // always 2
    };
    const QRgb back = ColorToRgb(CurrentPalette().Colors[clColorBack]);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.X) + "x" + std::to_string(c.Y));
        // Two right frames against six left ones in the dynamic case: the preview counts the left
        // foot, unlike ChangeMesure, which takes the smaller count.
        Save(c.code, c.X, c.Y, c.frames, 2);
        fm->dbgMesureCellClick();
        EXPECT_EQ(fm->Pages->currentWidget(), fm->P_Mesure);
        EXPECT_EQ(fm->pMesure->geometry(), c.panel);
        EXPECT_EQ(fm->Picture().size(), c.panel.size());
        EXPECT_EQ(fm->edTypeAcq->text(), c.text);
        EXPECT_EQ(fm->NbImages, c.nbImages);
        EXPECT_EQ(fm->panDynPos->isHidden(), QString(c.code) == "S");
        EXPECT_TRUE(fm->imgVideo->isHidden());
        // Counts the pixels that differ from the background, to prove that an image was drawn.
        // Alpha is forced to opaque on both sides so that only the colour is compared.
        int painted = 0;
        const QImage& img = fm->Picture();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                painted += (img.pixel(x, y) | 0xFF000000u) != (back | 0xFF000000u);
        EXPECT_GT(painted, 20);
    }
    // A media name shows the video icon.
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_RIGHT", "media7r.avi");
    data->tMes->Post();
    fm->dbgMesureCellClick();
    EXPECT_FALSE(fm->imgVideo->isHidden());
    // The preview does not touch the current measurement.
    EXPECT_EQ(OpenMeasurement().Get()->TypeCode(), "R");
}

// A measurement of the posture program: the protocol panel shows its POSTURO row; its
// payload is not one this program reads, which the preview says.
TEST_F(Browse, PostureProgramRowShowsItsProtocol) {
    // The protocol row is inserted with plain SQL under key 77, which the measurement below refers
    // to through FK_POST.
    QSqlQuery q = data->Query();
    ASSERT_TRUE(q.prepare("INSERT INTO POSTURO (PK_POST, CODETYPE, SITUATION) VALUES (?, ?, ?)"));
    q.addBindValue(77);
    q.addBindValue("Romberg");
    q.addBindValue("YO");
    ASSERT_TRUE(q.exec());
    AddRow(*data->tMes, {{"TYPE", "W"}, {"FK_POST", 77}, {"HEURE", QTime(8, 0)}});
    // Checks that the protocol table follows the current measurement before the preview relies on
    // it.
    ASSERT_EQ(data->tPosturo->RecordCount(), 1);
    QString message;
    AnswerMessage(message);
    fm->dbgMesureCellClick();
    EXPECT_TRUE(message.startsWith("Code d'acquisition non valide : ")) << message.toStdString();
    EXPECT_FALSE(fm->P_Dravel->isHidden());
    EXPECT_EQ(fm->lCodeType->text(), "Romberg");
    EXPECT_FALSE(fm->panDynPos->isHidden());
    // The failed read leaves no preview measurement and no type text, yet the protocol panel above
    // is filled, so the two do not depend on each other.
    EXPECT_EQ(fm->Acq, nullptr);
    EXPECT_TRUE(fm->edTypeAcq->text().isEmpty());
}

// The buttons stop at both ends of the recording; only the timer goes round from the last image to
// the first.
TEST_F(Browse, PlayerStepsWithinTheRecordingAndTheTimerWraps) {
    Save("D", 30, 30, 4, 3);
    fm->show();
    fm->dbgMesureCellClick();
    ASSERT_EQ(fm->NbImages, 4);
    // A value copy, which stays as the first image when the form draws another one.
    const QImage first = fm->Picture();
    EXPECT_EQ(fm->CurImage, 1);
    QTest::mouseClick(fm->btnPrior, Qt::LeftButton);
    EXPECT_EQ(fm->CurImage, 1);
    // Five clicks over four images: 2, 3, 4, and then it stays at 4.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(fm->btnNext, Qt::LeftButton);
    EXPECT_EQ(fm->CurImage, 4);
    EXPECT_NE(fm->Picture(), first);
    // Called directly, so the test does not wait for the real timer.
    fm->TimerTimer();
    EXPECT_EQ(fm->CurImage, 1);
    QTest::mouseClick(fm->btnPlay, Qt::LeftButton);
    EXPECT_TRUE(fm->Timer->isActive());
    QTest::mouseClick(fm->btnPlay, Qt::LeftButton);
    EXPECT_FALSE(fm->Timer->isActive());
}

// A way of closing the browser with "Valider" and the page it must switch to.
struct CloseCase {
    int tab; // 0 patient, 1 examination, 2 measurement
    bool expert;
    bool onCompare;
    int page; // -1: no page switch
};

// Whatever the tab, OK loads the current measurement for comparison once. The tab and the mode
// only decide the page, and a browser opened from the comparison page switches none.
TEST_F(Browse, OkSwitchesPageAndLoadsForComparison) {
    Save("S", 30, 30, 1);
    // Emptied so that the static measurement found after OK can only come from the load.
    OpenMeasurement().Clear();
    const CloseCase cases[] = {
        {0, true, false, 0}, {1, true, false, 1},  {1, false, false, 3}, // simple mode: the analysis page
        {2, true, false, 3}, {2, false, true, -1},
    };
    for (const auto& c : cases) {
        // The case as one number: tab 2, simple mode, from the comparison page reads 201.
        SCOPED_TRACE(c.tab * 100 + c.expert * 10 + c.onCompare);
        modeExpert = c.expert;
        pages.clear();
        children.clear();
        fm->show();
        // Set again in each case, because closing resets it, as checked below.
        fm->OnCompare = c.onCompare;
        QWidget* tabs[] = {fm->P_Patient, fm->P_Examen, fm->P_Mesure};
        fm->Pages->setCurrentWidget(tabs[c.tab]);
        QTest::mouseClick(fm->btnOk, Qt::LeftButton);
        EXPECT_FALSE(fm->isVisible());
        EXPECT_EQ(fm->result(), QDialog::Accepted);
        EXPECT_EQ(pages, c.page < 0 ? std::vector<int>{} : std::vector<int>{c.page});
        ASSERT_EQ(children.size(), 1u);
        // Opened from the comparison page, the measurement does not start a new set; otherwise it
        // does.
        EXPECT_EQ(children[0].newSet, !c.onCompare);
        EXPECT_FALSE(fm->OnCompare);
        EXPECT_TRUE(fm->OnClosing);
        ASSERT_NE(OpenMeasurement().Static(), nullptr);
    }
    // Cancel loads nothing.
    children.clear();
    fm->show();
    QTest::mouseClick(fm->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(children.empty());
    EXPECT_FALSE(fm->OnClosing); // cleared by the show
}

// The grids show several rows; a row chosen with the arrow keys moves the preview, and
// "Valider" opens that row.
TEST_F(Browse, KeyboardChoiceMovesThePreviewAndValiderOpensIt) {
    Save("S", 30, 30, 1, 0, QTime(9, 0));
    Save("P", 48, 48, 8, 0, QTime(10, 0));
    Save("T", 40, 60, 5, 0, QTime(11, 0));
    OpenMeasurement().Clear();
    // The row count is judged at the size the dialog itself asks for, and pending events are
    // handled first so that the layout has settled.
    fm->resize(fm->sizeHint());
    fm->show();
    QApplication::processEvents();
    for (QTableView* g : {fm->dbgPatient, fm->dbgExamen, fm->dbgMesure})
        EXPECT_GE(g->viewport()->height(), 5 * g->verticalHeader()->defaultSectionSize())
            << "a grid shows five rows or more";

    // visualRect is in viewport coordinates, so the click has to be sent to the viewport and not
    // to the grid.
    const auto rowCentre = [](QTableView* g, int row) {
        return g->visualRect(g->model()->index(row, 0)).center();
    };
    QTest::mouseClick(fm->dbgMesure->viewport(), Qt::LeftButton, {}, rowCentre(fm->dbgMesure, 0));
    EXPECT_EQ(fm->edTypeAcq->text(), "Statique");
    EXPECT_EQ(data->tMes->FieldByName("HEURE").toTime(), QTime(9, 0));
    QTest::keyClick(fm->dbgMesure, Qt::Key_Down);
    EXPECT_EQ(data->tMes->FieldByName("HEURE").toTime(), QTime(10, 0));
    EXPECT_EQ(fm->edTypeAcq->text(), "Posturologique");
    EXPECT_EQ(fm->NbImages, 8);
    EXPECT_EQ(fm->Pages->currentWidget(), fm->P_Mesure);
    // Down and up again ends on the 10:00 row, which shows that the preview follows the keys in
    // both directions.
    QTest::keyClick(fm->dbgMesure, Qt::Key_Down);
    QTest::keyClick(fm->dbgMesure, Qt::Key_Up);
    EXPECT_EQ(fm->edTypeAcq->text(), "Posturologique");
    ASSERT_TRUE(fm->btnOk->isEnabled());
    QTest::mouseClick(fm->btnOk, Qt::LeftButton);
    EXPECT_FALSE(fm->isVisible());
    ASSERT_NE(OpenMeasurement().Get(), nullptr);
    EXPECT_EQ(OpenMeasurement().Get()->TypeCode(), "P") << "the row chosen with the keys is the one opened";
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].nbImages, 8);
    // The cursor moved elsewhere shows as the chosen row of the grid.
    ASSERT_TRUE(data->tMes->Locate("HEURE", QTime(11, 0)));
    // Rows are ordered by time, so 11:00 is the third one, index 2.
    EXPECT_EQ(fm->dbgMesure->selectionModel()->currentIndex().row(), 2);
}

// With nothing chosen on the current tab, "Valider" is disabled and opens nothing.
TEST_F(Browse, ValiderIsDisabledWithNothingChosen) {
    Save("S", 30, 30, 1);
    OpenMeasurement().Clear();
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 1, 2)}, {"INTITULE", "Vide"}}); // no measurement
    fm->show();
    EXPECT_TRUE(fm->btnOk->isEnabled()) << "the current patient is chosen";
    ASSERT_TRUE(data->tExa->Locate("INTITULE", "Vide"));
    // A negative record number means that the table has no current row.
    ASSERT_LT(data->tMes->RecNo(), 0);
    fm->Pages->setCurrentWidget(fm->P_Mesure);
    EXPECT_FALSE(fm->btnOk->isEnabled());
    // Bypasses the disabled button: the dialog itself must refuse to be accepted and stay open
    // with nothing chosen.
    fm->done(QDialog::Accepted); // as a double click on the empty grid would
    EXPECT_TRUE(fm->isVisible());
    EXPECT_TRUE(pages.empty()) << "no switch to another page";
    EXPECT_TRUE(children.empty());
    // Moving the cursor to an examination with a measurement is enough to enable the button again,
    // with no change of tab.
    ASSERT_TRUE(data->tExa->Locate("PK_EXA", exam));
    EXPECT_TRUE(fm->btnOk->isEnabled());
    // The dialog is still open at this point, so it is closed by hand.
    fm->reject();
}

TEST_F(Browse, DeleteRunsTheOwningPageUnlessTheExaminationComesFromThePostureProgram) {
    int deletedExamen = 0, deletedMesure = 0;
    // Both hooks only count. No row is really deleted, so the same measurement serves the
    // following steps.
    fm->RecordHooks.DeleteExamen = [&] { ++deletedExamen; };
    fm->Hooks.DeleteMesure = [&] { ++deletedMesure; };
    fm->show();
    fm->Pages->setCurrentWidget(fm->P_Mesure);
    fm->UpdateDeleteButton();
    EXPECT_FALSE(fm->btnDelete->isEnabled()); // no measurement

    // The button must follow the table by itself here; UpdateDeleteButton is not called again.
    AddRow(*data->tMes, {{"TYPE", "W"}, {"HEURE", QTime(8, 0)}});
    EXPECT_TRUE(fm->btnDelete->isEnabled());
    fm->Pages->setCurrentWidget(fm->P_Examen);
    QString message;
    AnswerMessage(message);
    QTest::mouseClick(fm->btnDelete, Qt::LeftButton);
    // One measurement of type W is enough to block the deletion of its whole examination. Once its
    // type is changed to S below, the same click reaches the hook.
    EXPECT_EQ(message, kMsgExterne);
    EXPECT_EQ(deletedExamen, 0);

    data->tMes->Edit();
    data->tMes->SetField("TYPE", "S");
    data->tMes->Post();
    QTest::mouseClick(fm->btnDelete, Qt::LeftButton);
    EXPECT_EQ(deletedExamen, 1);
    fm->Pages->setCurrentWidget(fm->P_Mesure);
    QTest::mouseClick(fm->btnDelete, Qt::LeftButton);
    EXPECT_EQ(deletedMesure, 1);
}

// Searches ignore case and match the beginning of the name. The first name narrows the search
// within the name already typed: "dup" with "MA" finds Marc DUPONT, not Marc MARTIN.
TEST_F(Browse, SearchMovesThePatientCursorByNameAndFirstName) {
    for (const auto& [nom, prenom] :
         {std::pair{"DUPONT", "Anne"}, {"DUBOIS", "Léa"}, {"DUPONT", "Marc"}, {"MARTIN", "Marc"}})
        AddRow(*data->tPat, {{"NOM", nom}, {"PRENOM", prenom}});
    fm->show();
    QTest::keyClicks(fm->edSearchPat, "dup");
    EXPECT_EQ(data->tPat->AsString("NOM"), "DUPONT");
    QTest::keyClicks(fm->edSearchFirstName, "MA");
    EXPECT_EQ(data->tPat->AsString("PRENOM"), "Marc");
    EXPECT_EQ(data->tPat->AsString("NOM"), "DUPONT");
    // Typing a name again clears the first name.
    QTest::keyClicks(fm->edSearchPat, "o");
    // The name field now holds "dupo", since the letter was added to the earlier text.
    EXPECT_TRUE(fm->edSearchFirstName->text().isEmpty());
    fm->edSearchPat->clear();
    // The apostrophe must be taken as part of the name and not disturb the search.
    QTest::keyClicks(fm->edSearchPat, "o'h");
    EXPECT_EQ(data->tPat->AsString("NOM"), "O'HARA");
    fm->reject();
}

} // namespace
