// The comparison page as the start-up creates it: docked as page 4, filled by the measurement
// browser, and handing its active measurement back to the analysis page.
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "app/mainwindow_fixture.h"
#include "app/records/loadmesure.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/composerpage.h"
#include "compare/forms.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace analysis_fixture;

namespace {

// Drives the comparison page, the report composer and the measurement browser inside the real main
// window, on measurements the tests store themselves. Each test saves static measurements, clears
// the open one and then changes page with ChargePageControl, so that the pages have to fill from
// the stored rows. The browser's OnCompare flag decides whether a chosen measurement joins the
// compared set or replaces it, and the composer takes its thumbnails from that set. The pages are
// reached through global pointers, which must be null again once the window is destroyed.
class CompareWiring : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        InitMetrique(0, 0);
        // The record, analysis and comparison forms are all registered with the same
        // OpenMeasurement() that SaveStatic fills, so the tests and the pages work on one shared
        // open measurement.
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterCompareForms(OpenMeasurement()); }, WireShellHooks});
        main->show();
    }
    // These globals outlive the fixture. gTblAcquisition points to a table owned by this test's
    // data, and the open measurement and the draw mode would otherwise carry over into the next
    // test.
    void TearDown() override {
        MainWindowFixture::TearDown();
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        globalDrawMode = DrawModeNormal;
    }
    // Stores a static measurement and returns its key, read after the save. Every pitchShare-th
    // value of the image is set to zero, so different arguments give different images: 7 clears
    // indices 0, 7, 14 and 5 clears 0, 5, 10. The argument must be above zero or the loop would
    // not advance. The measurement stays open afterwards, hence the Clear() in the tests.
    QVariant SaveStatic(int pitchShare) {
        OpenMeasurement().InitFromType("S");
        TSample s = StandingImage(48, 48);
        for (std::size_t i = 0; i < s.Buffer.size(); i += std::size_t(pitchShare))
            s.Buffer[i] = 0;
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(s);
        data->tMes->Append();
        data->tMes->SetField("TYPE", "S");
        data->tMes->SetField("NBIMAGE", 1);
        data->tMes->SetField("FREQUENCE", 10);
        data->tMes->SetField("ID_PLA", 1515);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    PaletteOwner palette;
};

TEST_F(CompareWiring, ThePageFillsFromTheBrowserAndHandsItsMeasurementToTheAnalysis) {
    ASSERT_NE(fmCompare, nullptr);
    EXPECT_EQ(main->Page(kPageCompare), fmCompare);
    EXPECT_TRUE(fmCompare->B_Load->isEnabled());
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"POIDS", 80}});
    gTblAcquisition = data->tMes.get();
    const QVariant first = SaveStatic(7);
    const QVariant second = SaveStatic(5);
    OpenMeasurement().Clear();

    // The first visit of the run loads the current measurement into the set.
    main->ChargePageControl(kPageCompare);
    ASSERT_EQ(fmCompare->Children().size(), 1u);
    // The table still stands on the row saved last, so the second measurement is the one loaded.
    EXPECT_EQ(fmCompare->CurIdMes, second.toInt());
    EXPECT_EQ(fmCompare->Children()[0]->size(), VerticalMosaicSize(1, fmCompare->FlowCompare->size()));

    // A measurement chosen from the page is appended; one chosen elsewhere replaces the set.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    // The flag is on for this load alone: the load at the end of the test needs it off to start a
    // new set.
    fmLoad->OnCompare = true;
    fmLoad->ChangeMesure(true);
    fmLoad->OnCompare = false;
    ASSERT_EQ(fmCompare->Children().size(), 2u);
    EXPECT_EQ(fmCompare->CurIdMes, first.toInt());

    // Back on the analysis page, the active child's measurement is the one shown.
    fmCompare->ChildActivated(fmCompare->Children()[0]);
    EXPECT_EQ(fmCompare->CurIdMes, second.toInt());
    main->ChargePageControl(kPageAnalyse);
    EXPECT_EQ(fmAnalyse->CurIdMes.toInt(), second.toInt());
    // Showing the active measurement in the analysis must not count as a load from elsewhere,
    // which would cut the set down to one.
    EXPECT_EQ(fmCompare->Children().size(), 2u);

    fmLoad->ChangeMesure(true); // a load from elsewhere starts a new set
    EXPECT_EQ(fmCompare->Children().size(), 1u);

    main.reset();
    EXPECT_EQ(fmCompare, nullptr);
}

TEST_F(CompareWiring, TheComposerStartsFromTheComparedMeasurementsAndPrintsItsPage) {
    // Made at its page's first showing.
    EXPECT_EQ(fmRapport, nullptr);
    main->ChargePageControl(kPageRapport);
    ASSERT_NE(fmRapport, nullptr);
    EXPECT_EQ(main->Page(kPageRapport), fmRapport);
    EXPECT_TRUE(fmRapport->B_Add->isEnabled());
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"POIDS", 80}});
    gTblAcquisition = data->tMes.get();
    const QVariant first = SaveStatic(7);
    SaveStatic(5);
    OpenMeasurement().Clear();
    main->ChargePageControl(kPageCompare);
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    fmLoad->OnCompare = true;
    fmLoad->ChangeMesure(true);
    fmLoad->OnCompare = false;
    ASSERT_EQ(fmCompare->Children().size(), 2u);

    // The composer already exists and was empty at its first showing. This second showing has to
    // pick up the two measurements compared since then.
    main->ChargePageControl(kPageRapport);
    ASSERT_EQ(fmRapport->Composer.lstMes.size(), 2u);
    EXPECT_EQ(fmRapport->lstVignettes->count(), 2);
    EXPECT_FALSE(fmCompare->ChangeConfig);
    EXPECT_TRUE(fmRapport->B_Photo->isEnabled());
    // A static thumbnail: no contact-time view, no dynamic graphs.
    EXPECT_TRUE(fmRapport->FootprintItem(tpTime)->isDisabled());
    EXPECT_TRUE(fmRapport->FootprintItem(tpRisk)->isDisabled());
    EXPECT_FALSE(fmRapport->FootprintItem(tpIso)->isDisabled());
    EXPECT_TRUE(fmRapport->GlobalItem(tpGraphDyn)->isDisabled());

    // A ticked footprint item takes four cells; the long note the two left.
    fmRapport->FootprintItem(tpCarto)->setCheckState(0, Qt::Checked);
    fmRapport->ItemDoubleClicked(fmRapport->FootprintItem(tpCarto));
    EXPECT_EQ(fmRapport->Composer.lstCadre[0].Size, 4);
    // Answers in place of the text prompt, and returning true accepts the text.
    fmRapport->AskText = [](QString& t) {
        t = QStringLiteral("Contrôle dans six semaines");
        return true;
    };
    fmRapport->SelectVignette(1);
    fmRapport->ItemDoubleClicked(fmRapport->GlobalItem(tpPerso2));
    // The footprint covers cells 0 to 3, so the note starts at cell 4 and fills the last two.
    EXPECT_EQ(fmRapport->Composer.lstCadre[4].PrintType, tpPerso2);
    EXPECT_EQ(fmRapport->cadres[0]->width(), 394);
    EXPECT_EQ(fmRapport->cadres[0]->height(), 306);
    fmRapport->ItemDoubleClicked(fmRapport->GlobalItem(tpNotePat)); // no place left: nothing
    // NB_CADRES, one past the last index, is the answer when not even a single cell is free.
    EXPECT_EQ(fmRapport->Composer.FindFirstLibre(1), NB_CADRES);
    main->resize(1280, 800);
    // Lets the resize reach the layout before the page is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(fmRapport->grab().save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_page.png"))));

    QTemporaryDir pdf;
    PrintRedirect.pdfFolder = pdf.path();
    // The list is emptied first so that the one file counted comes from this click. The whole
    // redirection is reset afterwards, since its folder is deleted when the test ends.
    PrintRedirect.files.clear();
    fmRapport->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    PrintRedirect = {};
    EXPECT_TRUE(fmRapport->B_Print->isEnabled());

    // Cells of one place are exchanged by dragging; a picture goes to the first free cell.
    fmRapport->B_RAZ->click();
    fmRapport->FootprintItem(tpCarto)->setCheckState(0, Qt::Unchecked);
    fmRapport->ItemDoubleClicked(fmRapport->FootprintItem(tpIso));
    fmRapport->ItemDoubleClicked(fmRapport->GlobalItem(tpPerso2));
    // Cell 1 is free, yet the two-cell note does not start there: it takes 2 and 3. Cell 1 thus
    // stays open for the drag below.
    EXPECT_EQ(fmRapport->Composer.lstCadre[2].PrintType, tpPerso2);
    EXPECT_FALSE(fmRapport->DropCadre(0, 3)) << "cell 3 is covered by the long note";
    EXPECT_TRUE(fmRapport->DropCadre(0, 1));
    EXPECT_EQ(fmRapport->Composer.lstCadre[1].PrintType, tpIso);
    // An exchange with an empty cell amounts to a move. Cell 0 becomes the first free one again,
    // which is where the picture goes next.
    EXPECT_FALSE(fmRapport->Composer.lstCadre[0].Filled);
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(pdf.filePath("photo.png")));
    fmRapport->AskPicture = [&] { return pdf.filePath("photo.png"); };
    fmRapport->B_Photo->click();
    EXPECT_EQ(fmRapport->Composer.lstCadre[0].PrintType, tpPhoto);
    EXPECT_EQ(fmRapport->Composer.lstCadre[0].Picture.size(), QSize(40, 30));

    // Deleting a thumbnail its cells show leaves the cells printable.
    fmRapport->DeleteVignette(0);
    // One of two thumbnails is deleted, so 0 is the only index left. The cell must still hold its
    // Acq although the list has changed.
    EXPECT_EQ(fmRapport->Composer.mesureActive, 0);
    EXPECT_TRUE(fmRapport->Composer.lstCadre[0].Acq);

    main.reset();
    EXPECT_EQ(fmRapport, nullptr);
}

TEST_F(CompareWiring, AjouterAddsTheMeasurementChosenInTheBrowser) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"POIDS", 80}});
    gTblAcquisition = data->tMes.get();
    const QVariant first = SaveStatic(7);
    // Done while the table still stands on the first measurement, because the next save appends a
    // row. The time is expected again at the end of the thumbnail's title.
    data->tMes->Edit();
    data->tMes->SetField("HEURE", QTime(9, 15, 30));
    data->tMes->Post();
    const QVariant second = SaveStatic(5);
    OpenMeasurement().Clear();
    main->ChargePageControl(kPageCompare);
    main->ChargePageControl(kPageRapport);
    ASSERT_EQ(fmRapport->Composer.lstMes.size(), 1u);
    ASSERT_EQ(fmRapport->Composer.lstMes[0]->IdMes, second.toInt());

    // Cancelled: nothing changes.
    QTimer::singleShot(0, fmLoad, [] { fmLoad->reject(); });
    // The click waits for the browser to close, so the timer that rejects it is started first.
    fmRapport->B_Add->click();
    EXPECT_EQ(fmRapport->Composer.lstMes.size(), 1u);
    EXPECT_EQ(fmRapport->lstVignettes->count(), 1);

    // Chosen: a thumbnail of that measurement, titled with its kind, examination date and
    // time, selected, with its own copy of the measurement and the browser's picture.
    QTimer::singleShot(0, fmLoad, [&] {
        ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
        // Locate only moves the table. The grid's click handler is called by hand so that the
        // browser takes the row as chosen before it is accepted.
        fmLoad->dbgMesureCellClick();
        fmLoad->accept();
    });
    fmRapport->B_Add->click();
    ASSERT_EQ(fmRapport->Composer.lstMes.size(), 2u);
    EXPECT_EQ(fmRapport->lstVignettes->count(), 2);
    const TVignette& v = *fmRapport->Composer.lstMes[1];
    EXPECT_EQ(v.IdMes, first.toInt());
    EXPECT_EQ(v.IdExa, data->tExa->KeyValue().toInt());
    EXPECT_EQ(v.TypeAcq, taStatic);
    // Day before month: QDate(2025, 2, 1) is written 01/02/2025, followed by the HEURE stored
    // above.
    EXPECT_EQ(v.Titre, QStringLiteral("Statique 01/02/2025 09:15:30"));
    EXPECT_EQ(v.Poids, 80);
    ASSERT_TRUE(v.Acq);
    EXPECT_EQ(MeasurementKind(*v.Acq), taStatic);
    EXPECT_FALSE(v.Picture.isNull());
    // The limit bears on the longer side: 140 x 70 passes, 100 x 141 does not.
    EXPECT_LE(std::max(v.Picture.width(), v.Picture.height()), 140);
    EXPECT_EQ(fmRapport->Composer.mesureActive, 1);
    EXPECT_EQ(fmRapport->lstVignettes->currentRow(), 1);
    EXPECT_TRUE(fmRapport->FootprintItem(tpTime)->isDisabled()) << "the static kind's items";
    // The browser's comparison mode appended it to the compared measurements too.
    EXPECT_EQ(fmCompare->Children().size(), 2u);

    // Its items print its own measurement.
    fmRapport->ItemDoubleClicked(fmRapport->FootprintItem(tpCarto));
    // The key is that of the thumbnail just added and selected, not of the one the composer
    // started with.
    EXPECT_EQ(fmRapport->Composer.lstCadre[0].IdMes, first.toInt());
    EXPECT_EQ(fmRapport->Composer.lstCadre[0].Picture.width(), 500);
    QApplication::processEvents();
    EXPECT_TRUE(fmRapport->grab().save(QDir(GoldenFolder()).filePath(QStringLiteral("composer_added.png"))));
}

} // namespace
