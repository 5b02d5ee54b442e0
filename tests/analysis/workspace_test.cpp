// The analysis host with the static and posture screens and the measuring palette, on a real
// database, loaded through the measurement browser as the program does.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "analysis/toolmesure.h"
#include "analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "host_rig.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtEndian>
#include <QtMath>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;

// Each test records a measurement with SaveStatic or SavePosture, which both end in post_, reloads
// it with Open and then reads the state of the screens. The rig puts together the host, the
// browser and the palette around the one OpenMeasurement(), and the patient and examination rows
// added in SetUp supply the dominant foot and the weight that the expected values rely on.
class Workspace : public DatabaseFixture {
protected:
    void SetUp() override {
        // These settings are process-wide and shape texts and drawing, so they are fixed before
        // any form exists.
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        // PIED decides which foot is coloured as dominant, and the POIDS of 72 below is the weight
        // behind the pressures and the kilograms per foot.
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}});
        gTblAcquisition = data->tMes.get();
        // The callback receives the new host and adds both screens to it; the host later shows the
        // one that suits the type of the loaded measurement.
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens);
            post = new TfmAnaPost(h, OpenMeasurement(), h.Screens);
            h.AddScreen(sta);
            h.AddScreen(post);
        });
    }
    void TearDown() override {
        // The forms go first, while the table and the measurement they refer to still exist.
        rig.Release();
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }

    // Records a measurement as the acquisition page does; the current row is it.
    QVariant SaveStatic(const TSample& image) {
        // The type is set first because Static() on the next line needs a measurement of that
        // type.
        OpenMeasurement().InitFromType("S");
        // The measurement owns its sample, so it gets a copy and the caller's image stays usable.
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(image);
        return post_("S", 1, 10);
    }
    QVariant SavePosture(const TSample& base, int frames, int freq = 50) {
        OpenMeasurement().InitFromType("P");
        // The frame index goes into SwayFrame so that the frames differ and the path of the centre
        // of pressure has a length above zero.
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        return post_("P", frames, freq);
    }
    QVariant post_(const QString& code, int frames, int freq) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        // Milliseconds, multiplied before dividing because the arithmetic is integer: 40 frames at
        // 50 a second give 800, and 1 frame at 10 gives 100, where 1 / 10 first would give 0.
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        OpenMeasurement().SaveToDB();
        // The key lets a test find this row again, or query it directly, after the cursor has
        // moved.
        return data->tMes->KeyValue();
    }
    // Loads the current row as the browser's OK does (for the comparison too).
    void Open() {
        // A failed ASSERT here leaves only Open(), not the calling test, which goes on with
        // whatever is loaded.
        ASSERT_TRUE(load->ChangeMesure(true));
        // Lets pending layout and paint events run, so that sizes read afterwards are the final
        // ones.
        QApplication::processEvents();
    }
    QImage Golden(const QString& name) {
        QApplication::processEvents();
        const QImage shot = host->grab().toImage();
        // Only the writing of the file is checked here; a test that cares about pixels examines
        // the returned image.
        EXPECT_TRUE(shot.save(QDir(GoldenFolder()).filePath(name + QStringLiteral(".png"))));
        return shot;
    }
    QVariant StoredAnnotation(const QVariant& key) {
        // A query of its own reads what is really stored, without moving the table's cursor or
        // seeing its unsaved edits.
        QSqlQuery q = data->Query();
        q.prepare("SELECT ANALYSE_1 FROM ANNOTATION WHERE FK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        // The text "no row" is not null, so a null result can only mean that the row exists and
        // its column is empty.
        return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
    }
    QString StoredNote(const QVariant& key) {
        QSqlQuery q = data->Query();
        q.prepare("SELECT NOTE FROM MESURE WHERE PK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        // A missing row and an empty note both come back as an empty string.
        return q.next() ? q.value(0).toString() : QString();
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    // Plain pointers handed to the host through AddScreen; they must not be used once the rig has
    // released it.
    TfmAnaSta* sta = nullptr;
    TfmAnaPost* post = nullptr;
    std::unique_ptr<TfmLoad> load;
    std::unique_ptr<TfmToolMesure> tool;
    // Messages reported while a test runs collect here, so a test can check both their number and
    // their wording.
    QStringList errors;
    // Declared last because it is given host, load and tool, which must already be constructed; it
    // is also destroyed before them.
    THostRig rig{host, load, &tool};
};

TEST_F(Workspace, StoredStaticOpensFromTheBrowserWithTheModelsNumbers) {
    // The expected numbers are recomputed with the model from the loaded sample instead of being
    // written as literals, so the test ties the screen to the model.
    const TSample image = StandingImage(48, 48);
    SaveStatic(image);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    EXPECT_EQ(host->CurAcq, taStatic);
    EXPECT_EQ(host->NbImages, 1);
    ASSERT_FALSE(sta->Image1->Annot.isNull());
    EXPECT_EQ(sta->Image1->Annot.size(), sta->pDessin->size());

    // The global values and the quadrants are the zone summaries of the model.
    TResPression whole(OpenMeasurement().Static()->sample.get());
    // The zone bounds are inclusive: 0 to 47 covers all 48 rows and columns.
    whole.ComputeRaw({0, 0, 47, 47});
    EXPECT_EQ(sta->View.StaticSommeMax, whole.SommePressionRaw);
    // The raw sum has to be computed first, as it is the total to which the weight of 72 is
    // related.
    whole.ComputePressions(72, int(whole.SommePressionRaw), 0);
    EXPECT_EQ(sta->T_Surface->text(),
              QStringLiteral("Surface=%1 cm²").arg(QString::asprintf("%.0f", whole.Surface)));
    EXPECT_EQ(sta->T_PMax->text(),
              QStringLiteral("P.Max=%1 g/cm²").arg(QString::asprintf("%.0f", whole.MaxVal)));

    // The split line's position as a share of the picture's height, turned into an image row
    // below: a line halfway down gives 0.5 and row 24 of 48. The column 24 is the middle of the
    // image.
    const double factor = double(sta->pLigne->y()) / sta->pDessin->height();
    TResPression hg, hd, bg, bd;
    TResPression::ComputeCadrans(*OpenMeasurement().Static()->sample, 24,
                                 int(vantri::RoundHalfEven(48 * factor)), hg, hd, bg, bd);
    const auto& surf = sta->View.chSurf.series.at(0);
    ASSERT_EQ(surf.size(), 4u);
    // The chart goes round the picture, upper left, lower left, lower right, upper right, which is
    // not the order in which ComputeCadrans returns its results.
    EXPECT_DOUBLE_EQ(surf[0].value, hg.Surface);
    EXPECT_DOUBLE_EQ(surf[1].value, bg.Surface);
    EXPECT_DOUBLE_EQ(surf[2].value, bd.Surface);
    EXPECT_DOUBLE_EQ(surf[3].value, hd.Surface);
    // Quadrant colours of the design, in that order.
    EXPECT_EQ(surf[0].color, ColorToQColor(983233));
    EXPECT_EQ(surf[1].color, ColorToQColor(6444031));
    EXPECT_EQ(surf[2].color, ColorToQColor(16099606));
    EXPECT_EQ(surf[3].color, ColorToQColor(9264645));
    EXPECT_EQ(sta->View.chSurf.title, QStringLiteral("Surface par cadran (cm²)"));
    const auto& poids = sta->View.chPoids.series.at(0);
    // Thrust is a percentage, so the left foot's kilograms are the weight times the sum of its two
    // quadrants over 100, rounded half to even: 55 % of 72 is 39.6, shown as 40.
    EXPECT_DOUBLE_EQ(poids[0].value, double(vantri::RoundHalfEven(72 * (hg.Thrust + bg.Thrust) * 0.01)));
    EXPECT_EQ(sta->View.chPoids.title, QStringLiteral("Poids G/D\n(Kg)"));
    // The right foot is dominant: its load-share bar takes the share's colour.
    const double right = hd.Thrust + bd.Thrust;
    EXPECT_EQ(sta->View.colorThrustPD, DominantFootColor(right));
    // The other foot keeps its design colour, the same value as the lower-left quadrant's above.
    EXPECT_EQ(sta->View.colorThrustPG, ColorToQColor(6444031));
    Golden(QStringLiteral("analysis_static"));

    // Dropping the split line at the top empties the upper quadrants.
    sta->DropSplitLine(0);
    EXPECT_EQ(sta->View.Quadrants.HG.Surface, 0);
    EXPECT_EQ(sta->View.Quadrants.HG.Thrust, 0);
    EXPECT_EQ(sta->pHauteur->text(), "0");
}

TEST_F(Workspace, DominantFootColoursRoundHalfToEven) {
    // The integers keep red in the lowest byte: 2003967 is 0x1E93FF, that is red FF, green 93 and
    // blue 1E.
    const QColor green = ColorToQColor(32768), orange = ColorToQColor(2003967), red = ColorToQColor(255);
    // The share is rounded before it is compared with 50. 49.4 becomes 49 and is green, 49.6
    // becomes 50 and is orange, 50.5 falls back to the even 50 and stays orange, and 50.6 becomes
    // 51 and is red.
    EXPECT_EQ(DominantFootColor(49.4), green);
    EXPECT_EQ(DominantFootColor(49.6), orange);
    EXPECT_EQ(DominantFootColor(50.5), orange);
    EXPECT_EQ(DominantFootColor(50.6), red);
    const TStaticColors c;
    // Without a dominant foot both sides keep their design colours. Otherwise only the named side
    // is judged by its own share: the left one at 60 turns red, the right one at 40 turns green.
    EXPECT_EQ(CouleurPiedDominant(60, 40, QString()), std::make_pair(c.G, c.D));
    EXPECT_EQ(CouleurPiedDominant(60, 40, QStringLiteral("Gauche")).first, red);
    EXPECT_EQ(CouleurPiedDominant(60, 40, QStringLiteral("Droit")).second, green);
}

TEST_F(Workspace, StoredPostureOpensWithTheModelsResultsAndCurves) {
    const int frames = 40;
    SavePosture(StandingImage(48, 48), frames);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), post);
    // Images count from 1 to the number of frames, and one more number stands for the maximum
    // image, so a fresh posture measurement opens on 41 here.
    EXPECT_EQ(host->CurImage, frames + 1);
    const TResPost& r = OpenMeasurement().Posture()->Res;
    // The same one-decimal format as the screen uses under InitMetrique(0, 0).
    const auto text = [](double v) { return QString::asprintf("%3.1f", v); };
    EXPECT_EQ(post->Results["edLong"]->text(), text(r.Length));
    EXPECT_EQ(post->Results["edSurf"]->text(), text(r.Surface));
    EXPECT_EQ(post->Results["edLatType"]->text(), text(r.LatTyp));
    EXPECT_EQ(post->Results["eEtdY"]->text(), text(r.AntEtd));
    EXPECT_EQ(post->Results["edCurX"]->text(), "-"); // the maximum image
    EXPECT_GT(r.Length, 0);

    // Deviation curves: one point per frame, from the first position.
    ASSERT_EQ(post->Curves.grX.series.at(0).points.size(), std::size_t(frames));
    // The abscissa is the image number, starting at 1, while the ordinate is relative to the first
    // position and so starts at 0.
    EXPECT_EQ(post->Curves.grX.series[0].points[0], QPointF(1, 0));
    // Positions are converted with the plate that post_ stored in the row. Index 5 of the path is
    // image 6.
    const double x0 = XVantriToOrtho(kPlate, r.CdPTotal[0].X), x5 = XVantriToOrtho(kPlate, r.CdPTotal[5].X);
    EXPECT_NEAR(post->Curves.grX.series[0].points[5].y(), x5 - x0, 1e-9);
    EXPECT_EQ(post->Curves.grX.title, QStringLiteral("Déviation Latéro-latéral"));
    EXPECT_FALSE(post->grY->isHidden());
    Golden(QStringLiteral("analysis_posture"));

    // Image 1: the path is one point and the position is that of frame 0.
    host->B_FirstClick(1);
    EXPECT_EQ(post->Results["edCurX"]->text(), text(x0));
    // Image numbers start at 1 and the sample list at 0. Comparing addresses shows that the screen
    // points into the measurement instead of copying the frame.
    EXPECT_EQ(post->SampleActif, &OpenMeasurement().Posture()->SampleList[0]);

    // Instability: speeds of the path with their trend, the lower chart hidden.
    post->cbGraph->setCurrentIndex(1);
    ASSERT_EQ(post->Curves.grX.series.size(), 2u);
    EXPECT_EQ(post->Curves.grX.series[0].points.size(), std::size_t(frames));
    EXPECT_TRUE(post->grY->isHidden());
    Golden(QStringLiteral("analysis_posture_instability"));
}

TEST_F(Workspace, PostureTimeAbscissaAndTheMeasurementsOwnFrameCount) {
    SavePosture(StandingImage(48, 48), 12, 50);
    Open();
    TPostureCurveOptions o;
    o.Images = false;
    const TPostureCurves c = InstabilityCurves(*OpenMeasurement().Posture(), o);
    // The first image lies at 1 / 50 = 0.02 s, not at zero, because the time is the image number
    // divided by the frequency.
    EXPECT_DOUBLE_EQ(c.grX.series[0].points[0].x(), 0.02);
    // The host may count more images than the measurement has: the curves keep to its frames
    // and drawing any image number is safe.
    host->NbImages = 500;
    post->cbGraphChange();
    EXPECT_EQ(post->Curves.grX.series[0].points.size(), 12u);
    // The numbers sit on both sides of each limit: 0 before the first image, 12 the last frame, 13
    // the measurement's maximum image, 400 past its frames, and 501 the maximum image by the
    // host's inflated count.
    for (const int k : {0, 1, 12, 13, 400, 501}) {
        host->CurImage = k;
        host->Draw();
    }
    // Plates of majors 13 and 16 share one vertical scale, 1 wider than the data.
    o.Images = true;
    o.PlateMajor = 16;
    const TPostureCurves d = DeviationCurves(*OpenMeasurement().Posture(), o);
    ASSERT_TRUE(d.grX.leftRange && d.grY.leftRange);
    EXPECT_EQ(*d.grX.leftRange, *d.grY.leftRange);
    // Both series are merged so that YExtent gives the extent of the two charts together. Its
    // upper end plus 1 must be the shared limit: a highest value of 3.2 gives 4.2.
    TCurveData both = d.grX;
    both.series.push_back(d.grY.series[0]);
    EXPECT_DOUBLE_EQ(d.grX.leftRange->second, YExtent(both)->second + 1);
}

TEST_F(Workspace, SteppingAnimationAndOverlaySwitches) {
    SavePosture(StandingImage(40, 40), 6);
    Open();
    // Six frames, plus the maximum image as number 7.
    EXPECT_EQ(host->CurImage, 7);
    // The argument selects the step: 1 goes to the first image, 2 goes one back and 3 goes one
    // forward.
    host->B_FirstClick(3); // beyond the maximum image: stays
    EXPECT_EQ(host->CurImage, 7);
    host->B_FirstClick(1);
    host->B_FirstClick(2); // stops at 1
    EXPECT_EQ(host->CurImage, 1);
    host->CurImage = 6;
    host->B_FirstClick(3);
    EXPECT_EQ(host->CurImage, 7);
    host->CurImage = 6;
    host->timerAnimeTimer(); // wraps to 1, never the maximum image
    EXPECT_EQ(host->CurImage, 1);
    host->B_Anime->setChecked(true);
    // Checking the button is enough to start the timer. The tick itself was called directly above,
    // so the test doesn't wait for real time.
    EXPECT_TRUE(host->timerAnime->isActive());
    host->OutAnalyse(); // leaving stops the animation
    EXPECT_FALSE(host->timerAnime->isActive());
    EXPECT_FALSE(host->B_Anime->isChecked());
    // The return value tells whether the key was used. Each '+' flips the axes, which are shown at
    // first, so the second press brings them back.
    EXPECT_TRUE(host->FormKeyPress(QLatin1Char('+')));
    EXPECT_FALSE(host->DisplayAxe);
    host->FormKeyPress(QLatin1Char('+'));
    EXPECT_TRUE(host->DisplayAxe);
    // Accumulated view and back to normal on leaving.
    host->popDureeClick(DrawModeTime);
    // Measuring is disabled while the accumulated view is shown.
    EXPECT_FALSE(host->B_Mesure->isEnabled());
    host->OutAnalyse();
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
}

TEST_F(Workspace, ZoomRectangleAndAClickWithoutDrag) {
    SaveStatic(StandingImage(48, 48));
    Open();
    const QSize size = sta->Image1->size();
    // Press and release at one point leave an empty rectangle, which must count as no zoom: offset
    // 0 and 100 percent, with no division by a zero width.
    host->ZoomMouseDown(*sta, {40, 30});
    host->ZoomMouseUp(*sta, {40, 30});
    EXPECT_TRUE(host->SaveRect.isEmpty());
    const SampleDrawContext plain = host->GetSDC(nullptr, size, sta->MeasuredSample());
    EXPECT_EQ(plain.Offset, QPoint(0, 0));
    EXPECT_EQ(plain.coeffZoom, 100);
    // A drag from bottom-right to top-left is the same rectangle.
    host->ZoomMouseDown(*sta, {140, 130});
    host->ZoomMouseMove(*sta, {90, 100});
    // The release point decides the rectangle, not the last move: the corners (140, 130) and (40,
    // 30) are put in order to give origin (40, 30) and size 100 x 100.
    host->ZoomMouseUp(*sta, {40, 30});
    EXPECT_EQ(host->SaveRect, QRect(40, 30, 100, 100));
    const SampleDrawContext zoomed = host->GetSDC(nullptr, size, sta->MeasuredSample());
    // The zoom in percent is the picture's width times 100 over the rectangle's width, which
    // happens to be 100 here too.
    EXPECT_EQ(zoomed.coeffZoom, size.width() * 100 / 100);
    EXPECT_EQ(zoomed.Offset, QPoint(40, 30));
    Golden(QStringLiteral("analysis_static_zoomed"));
    host->B_ZoomClick();
    EXPECT_TRUE(host->SaveRect.isEmpty());
}

TEST_F(Workspace, NoteGoesToTheLoadedMeasurementWhereverTheCursorStands) {
    const QVariant first = SaveStatic(StandingImage(48, 48));
    const QVariant second = SaveStatic(StandingImage(48, 48));
    // Saving left the second row current, so the cursor must go back before the first one can be
    // opened.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    Open();
    ASSERT_TRUE(data->tMes->Locate("PK_MES", second)); // the browser moved on
    sta->ed_Note->setPlainText(QStringLiteral("Appui externe"));
    // Typing only raises the flag; the note is written when the page is left.
    EXPECT_TRUE(host->NoteChanged);
    host->OutAnalyse();
    EXPECT_FALSE(host->NoteChanged);
    EXPECT_EQ(StoredNote(first), "Appui externe");
    EXPECT_EQ(StoredNote(second), "");
    // Saving the note must leave the browser's cursor where the user put it.
    EXPECT_EQ(data->tMes->KeyValue(), second);

    // A note the screen fills itself is not an edit; a fifth line is refused.
    sta->ShowNote(QStringLiteral("a\nb\nc\nd"));
    EXPECT_FALSE(host->NoteChanged);
    // True means the key was swallowed. With four lines present Return is refused, while an
    // ordinary letter still passes.
    EXPECT_TRUE(host->ed_NoteKeyPress(sta->ed_Note, Qt::Key_Return));
    EXPECT_FALSE(host->ed_NoteKeyPress(sta->ed_Note, Qt::Key_A));
    // The length is limited too: of 250 characters the first 200 are kept.
    sta->ed_Note->setPlainText(QString(250, QLatin1Char('x')));
    EXPECT_EQ(sta->ed_Note->toPlainText().size(), 200);
}

TEST_F(Workspace, PrintingRestoresTheButtonAndCursorOnError) {
    SaveStatic(StandingImage(48, 48));
    Open();
    EXPECT_FALSE(host->B_Print->isEnabled()); // no report side yet
    AnalysisPorts.PrintMono = [] { throw std::runtime_error("printer gone"); };
    // The Print button's state is worked out in InitNavigation, so a port set afterwards takes
    // effect only when it runs again.
    host->InitNavigation(taStatic);
    ASSERT_TRUE(host->B_Print->isEnabled());
    host->B_PrintClick();
    EXPECT_TRUE(host->B_Print->isEnabled());
    // Qt stacks override cursors, so null here means that the wait cursor was removed even though
    // printing threw.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(errors, QStringList{"printer gone"});
}

TEST_F(Workspace, AnnotationsRoundTripThroughTheDatabase) {
    const QVariant key = SaveStatic(StandingImage(48, 48));
    Open();
    host->B_MesureClick();
    ASSERT_TRUE(tool->isVisible());
    TAnaImage* img = sta->Image1;
    // The handlers are called directly with events built by hand. As in Qt's own move events, the
    // move carries no button of its own but reports the left one as held.
    const auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent down(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, {});
        QMouseEvent up(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, {});
        img->MouseDown(&down);
        img->MouseMove(&move);
        img->MouseUp(&up);
    };
    // A press and release at the same spot, used for the shapes that are placed with two separate
    // clicks.
    const auto click = [&](QPoint p) { drag(p, p); };
    tool->btnZoneClick();
    // Cancelling is possible only while a shape is being placed, hence the opposite check once all
    // three are complete.
    EXPECT_TRUE(tool->btnCancel->isEnabled());
    drag({150, 330}, {260, 480}); // the rectangle is one drag
    tool->btnPressureClick();
    click({200, 300});
    click({250, 250});
    tool->btnCommentClick();
    click({300, 100});
    click({340, 60});
    ASSERT_EQ(host->ObjMan->ObjList.size(), 3u);
    EXPECT_FALSE(tool->btnCancel->isEnabled());
    // The new comment is selected and edited in the palette.
    ASSERT_EQ(host->ObjMan->ObjSelected, host->ObjMan->ObjList[2].get());
    EXPECT_TRUE(tool->P_Comment->isVisible());
    static_cast<TFormeLigne*>(host->ObjMan->ObjList[2].get())->Texte = QStringLiteral("Hallux. Valgus");
    // Kept to compare with the stored stream and with the reloaded shape, neither of which may
    // measure the value anew.
    const QString pressure = host->ObjMan->ObjList[1]->Text();
    EXPECT_TRUE(pressure.endsWith(QStringLiteral(" g/cm²"))) << pressure.toStdString();
    Golden(QStringLiteral("analysis_static_annotated"));
    // Closing the palette is what writes the annotations; the database is read straight
    // afterwards.
    tool->close();
    // The stored stream holds the three shapes, the measured labels frozen in it.
    const auto stored = TObjMan::ParseStream(StoredAnnotation(key).toByteArray());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_STREQ(stored[1]->ClassName(), "TMesurePression");
    EXPECT_EQ(stored[1]->Text(), pressure);
    EXPECT_EQ(stored[2]->Text(), "Hallux. Valgus");

    // A new load reads them back in their stored form.
    OpenMeasurement().Clear();
    // The measurement and the shapes are both emptied, so the three shapes found after Open() must
    // come from the database.
    host->ObjMan->DeleteAll();
    Open();
    ASSERT_EQ(host->ObjMan->ObjList.size(), 3u);
    EXPECT_STREQ(host->ObjMan->ObjList[0]->ClassName(), "TMesureZone");
    EXPECT_EQ(host->ObjMan->ObjList[1]->Text(), pressure);
    EXPECT_EQ(host->ObjMan->ObjList[2]->Text(), "Hallux. Valgus");

    // A full stop is text like any other; the Delete key deletes the selected shape.
    host->B_MesureClick();
    host->ObjMan->ObjSelected = host->ObjMan->ObjList[0].get();
    QKeyEvent stop(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(tool.get(), &stop);
    EXPECT_EQ(host->ObjMan->ObjList.size(), 3u);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(tool.get(), &del);
    ASSERT_EQ(host->ObjMan->ObjList.size(), 2u);
    // ObjSelected is a plain pointer into ObjList, so deleting the shape has to reset it or it
    // would point to freed memory.
    EXPECT_EQ(host->ObjMan->ObjSelected, nullptr);

    // Deleting everything clears the column; the next load shows nothing.
    tool->btnClearAllClick();
    tool->close();
    // A null result also proves that the row is still there, since StoredAnnotation gives a
    // non-null text for a missing one.
    EXPECT_TRUE(StoredAnnotation(key).isNull());
    Open();
    EXPECT_TRUE(host->ObjMan->ObjList.empty());
}

TEST_F(Workspace, CorruptStoredAnnotationsAreRefusedAndLeftAlone) {
    const QVariant key = SaveStatic(StandingImage(48, 48));
    // A header with no shapes behind it: a 16-bit 4, then a 32-bit shape count of 2,000,000,000.
    // The count has to be refused before anything is reserved or read for it.
    QByteArray crafted(6, '\0');
    qToLittleEndian<std::uint16_t>(4, crafted.data());
    qToLittleEndian<std::int32_t>(2000000000, crafted.data() + 2);
    data->tAnnot->Append();
    data->tAnnot->SetField("FK_MES", key);
    data->tAnnot->SetField("ANALYSE_1", crafted);
    data->tAnnot->Post();
    Open();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Annotations illisibles : Nombre de formes d'annotation non valide"))
        << errors[0].toStdString();
    EXPECT_TRUE(host->ObjMan->ObjList.empty());
    // The flag keeps the empty list on screen from being taken for the user's annotations and
    // saved over the stored bytes.
    EXPECT_TRUE(host->AnnotationsRefused);
    host->B_MesureClick(); // the palette does not open over them
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(StoredAnnotation(key).toByteArray(), crafted);
}

TEST_F(Workspace, NarrowWindowsNeverGiveNegativeSizes) {
    SavePosture(StandingImage(48, 48), 4);
    Open();
    for (QWidget* s : {static_cast<QWidget*>(sta), static_cast<QWidget*>(post)}) {
        host->resize(60, 40);
        QApplication::processEvents();
        // The loop holds plain widgets, so the cast recovers the picture interface that both
        // screens share.
        auto* screen = dynamic_cast<TPictureScreen*>(s);
        EXPECT_GE(screen->pDessin->width(), 1);
        EXPECT_GE(screen->pDessin->height(), 1);
        // The split factor divides by the picture's height, which is why the height must never
        // drop below 1.
        EXPECT_GE(screen->SplitFactor(), 0.0);
    }
    host->Draw();
    // A negative width left over by the layout gives the smallest size, 1 x 1, whatever the height
    // and proportion.
    EXPECT_EQ(TPictureScreen::FitToProportion(-20, 50, 1.5), QSize(1, 1));
}

TEST_F(Workspace, PostureCalculationDialog) {
    TfmCalculsPost dialog;
    EXPECT_EQ(dialog.sg[0]->columnWidth(0), 200);
    EXPECT_EQ(dialog.sg[0]->columnWidth(1), 83);
    EXPECT_EQ(dialog.sg[0]->columnWidth(2), 83);
    EXPECT_EQ(dialog.sg[0]->item(0, 1)->text(), "Gauche");
    EXPECT_EQ(dialog.sg[0]->item(3, 0)->text(), " L/S (1/mm)");
    TAcqPosturo acq;
    acq.ResLeft.Length = 12.5f;
    // A zero surface has no length per surface, so the cell must show "#" instead of the result of
    // a division by zero.
    acq.ResLeft.Surface = 0;
    acq.ResRight.Length = 30;
    acq.ResRight.Surface = 12;
    // Column 1 takes the left foot and column 2 the right one. Row 3 is length over surface, 30 /
    // 12 = 2.5 on the right.
    dialog.updateGrid(1, &acq);
    EXPECT_EQ(dialog.sg[0]->item(1, 1)->text(), "12.5");
    EXPECT_EQ(dialog.sg[0]->item(3, 1)->text(), "#");
    EXPECT_EQ(dialog.sg[0]->item(3, 2)->text(), "2.5");
    dialog.updateGrid(1, nullptr); // not a posture measurement: the grid stays
    EXPECT_EQ(dialog.sg[0]->item(1, 2)->text(), "30.0");
    // The first setting selects the length format, here two decimals. It is process-wide, hence
    // the reset right after.
    InitMetrique(1, 0);
    EXPECT_EQ(PostureResultRow(acq.ResLeft)[0], "12.50");
    InitMetrique(0, 0);
    // A length per surface below 1/mm keeps the digits it needs: 341.4 / 14922.6 = 0.023,
    // never the length format's 0.0.
    acq.ResRight.Length = 341.4f;
    acq.ResRight.Surface = 14922.6f;
    // PostureResultRow has no heading entry, so its index 2 is row 3 of the grid.
    EXPECT_EQ(PostureResultRow(acq.ResRight)[2], "0.023");
    dialog.updateGrid(1, &acq);
    EXPECT_EQ(dialog.sg[0]->item(3, 2)->text(), "0.023");
}

} // namespace

namespace {

TEST_F(Workspace, ClickingACurveSelectsTheImageUnderTheCursor) {
    SavePosture(StandingImage(48, 48), 30, 50);
    Open();
    QChartView* view = post->grX;
    QChart* chart = view->chart();
    // Turns an abscissa into a mouse position by going from series value to chart, to scene and
    // then to view, so the test doesn't depend on the size of the chart.
    const auto at = [&](double x) {
        const QPointF p = chart->mapToPosition(QPointF(x, 0), chart->series().first());
        return view->mapFromScene(chart->mapToScene(p));
    };
    host->AnaGraphMouseDown(view, at(10), false);
    EXPECT_EQ(host->CurImage, 10);
    EXPECT_EQ(post->SampleActif, &OpenMeasurement().Posture()->SampleList[9]);
    // A position outside the curve is clamped to the nearest image, 1 on this side, instead of
    // giving a negative number.
    host->AnaGraphMouseMove(view, at(-40), false); // left of the first point
    EXPECT_EQ(host->CurImage, 1);
    host->AnaGraphMouseUp();
    // Moves count only between a press and a release, so image 20 is not selected.
    host->AnaGraphMouseMove(view, at(20), false); // button released: nothing
    EXPECT_EQ(host->CurImage, 1);
    // A time abscissa of a posture chart is in seconds: 0.2 s at 50 images a second (one
    // pixel of the chart is more than one image here).
    host->AnaGraphMouseDown(view, at(0.2), true);
    EXPECT_NEAR(host->CurImage, 10, 1);
    host->AnaGraphMouseUp();
}

} // namespace

namespace {

// The part of the picture each chart point stands for (W 200, H 100, split line at 40).
TEST(StaticHover, EachChartPointMarksItsPartOfThePicture) {
    const QSize pic(200, 100);
    // The vertical cut is at half the width, 100, and the split line at 40 leaves 60 rows for the
    // lower quadrants.
    const QRect HG(0, 0, 100, 40), BG(0, 40, 100, 60), BD(100, 40, 100, 60), HD(100, 0, 100, 40),
        left(0, 0, 100, 100), right(100, 0, 100, 100);
    // The quadrant charts number their points upper left, lower left, lower right, upper right.
    // Repart has one series per height instead, 0 for the lower and 1 for the upper quadrants,
    // with left and right as its points. A series or point beyond those must give an empty
    // rectangle.
    const struct {
        TStaticChart chart;
        int series, point;
        QRect rect;
    } cases[] = {
        {TStaticChart::Surf, 0, 0, HG},        {TStaticChart::Surf, 0, 1, BG},
        {TStaticChart::Surf, 0, 2, BD},        {TStaticChart::Surf, 0, 3, HD},
        {TStaticChart::Thrust, 0, 0, HG},      {TStaticChart::Thrust, 0, 3, HD},
        {TStaticChart::SurfGD, 0, 0, left},    {TStaticChart::ThrustGD, 0, 1, right},
        {TStaticChart::Poids, 0, 1, right},    {TStaticChart::Repart, 0, 0, BG},
        {TStaticChart::Repart, 0, 1, BD},      {TStaticChart::Repart, 1, 0, HG},
        {TStaticChart::Repart, 1, 1, HD},      {TStaticChart::Surf, 0, 4, QRect()},
        {TStaticChart::Surf, 1, 0, QRect()},   {TStaticChart::Poids, 0, 2, QRect()},
        {TStaticChart::Repart, 2, 0, QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaticHoverRect(c.chart, c.series, c.point, pic, 40), c.rect)
            << int(c.chart) << " " << c.series << " " << c.point;
    // The split line at the top: the upper quadrants are empty, the lower ones the feet.
    EXPECT_TRUE(StaticHoverRect(TStaticChart::Surf, 0, 0, pic, 0).isEmpty());
    // With no upper part the lower-left quadrant covers the whole left half, 100 x 100.
    EXPECT_EQ(StaticHoverRect(TStaticChart::Surf, 0, 1, pic, 0), left);
}

} // namespace

// Moving the mouse over a chart of the static screen hatches, in the point's colour, the part
// of the picture the point stands for; leaving the point hides the mark.
TEST_F(Workspace, HoveringAStaticChartHatchesItsPartOfThePicture) {
    SaveStatic(StandingImage(48, 48));
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    const auto viewPoint = [](QChartView* view, QPointF inChart) {
        return view->mapFromScene(view->chart()->mapToScene(inChart));
    };
    const QSize pic = sta->Image1->size();
    // The line and the picture are placed in the same parent, so the difference is the line's
    // height within the picture.
    const int L = sta->pLigne->y() - sta->Image1->y();
    EXPECT_FALSE(sta->ShInfo->isVisible());

    // The right foot's bar of the surface per foot.
    QChart* bars = sta->chSurfGD->chart();
    const double right = sta->View.chSurfGD.series[0][1].value;
    const QPoint onBar =
        viewPoint(sta->chSurfGD, bars->mapToPosition(QPointF(1, right / 2), bars->series()[0]));
    // A chart view is a graphics view, which receives its mouse events through its viewport.
    QTest::mouseMove(sta->chSurfGD->viewport(), onBar);
    QApplication::processEvents();
    ASSERT_TRUE(sta->ShInfo->isVisible());
    EXPECT_EQ(sta->ShInfo->geometry(),
              QRect(pic.width() / 2, 0, pic.width() / 2, pic.height()).translated(sta->Image1->pos()));
    EXPECT_EQ(sta->ShInfo->Color, sta->Colors.D);
    // A corner of the chart, away from the bars, so the pointer leaves the point.
    QTest::mouseMove(sta->chSurfGD->viewport(), QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_FALSE(sta->ShInfo->isVisible());

    // The upper-left quadrant's slice of the load per quadrant.
    QChart* donut = sta->chThrust->chart();
    auto* pie = qobject_cast<QPieSeries*>(donut->series()[0]);
    ASSERT_NE(pie, nullptr);
    QPieSlice* slice = pie->slices()[0];
    // Qt measures pie angles in degrees clockwise from twelve o'clock, so the middle of the slice
    // lies at sine across and minus cosine down.
    const double a = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
    const QRectF plot = donut->plotArea();
    // Halfway between the hole and the outer edge, both given as fractions of the plot's shorter
    // side: sizes of 0.8 and 0.4 would give 0.6 of half that side. A point nearer the centre would
    // fall into the hole.
    const double radius = std::min(plot.width(), plot.height()) / 2 * (pie->pieSize() + pie->holeSize()) / 2;
    const QPointF mid(plot.center().x() + radius * std::sin(a), plot.center().y() - radius * std::cos(a));
    QTest::mouseMove(sta->chThrust->viewport(), viewPoint(sta->chThrust, mid));
    QApplication::processEvents();
    ASSERT_TRUE(sta->ShInfo->isVisible());
    EXPECT_EQ(sta->ShInfo->geometry(), QRect(0, 0, pic.width() / 2, L).translated(sta->Image1->pos()));
    EXPECT_EQ(sta->ShInfo->Color, sta->Colors.HG);
    // The picture under the mark is hatched in the quadrant's colour, the rest untouched.
    const QImage shot = Golden(QStringLiteral("analysis_static_hover"));
    // The grab covers the whole drawing panel, so picture coordinates are shifted by the position
    // of Image1 when pixels are read.
    const QImage area = sta->pDessin->grab().toImage();
    int hatched = 0;
    for (int y = 0; y < L; ++y)
        for (int x = 0; x < pic.width() / 2; ++x)
            if (area.pixelColor(sta->Image1->x() + x, sta->Image1->y() + y) == sta->Colors.HG) ++hatched;
    // Hatching colours only its lines, so one pixel in twenty of the quadrant is enough: for a
    // part of 100 x 100 more than 500 must match exactly.
    EXPECT_GT(hatched, pic.width() / 2 * L / 20);
    (void)shot;
}
