// The host's 3D mode on a stored static measurement of a real database: "3D" shows the view
// over the static picture fed with the static image, the host's picture outputs render the
// relief, and going back to "Normal" hides it.
#include "analyses/forms.h"
#include "analyses/view3d.h"
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "app/db/database.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "program/analysisports.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace analysis_fixture;

namespace {

// The analysis window with its 3-D view as the program builds them (the registrations main
// calls; the scan page left out: it needs a scanner).
class Host3D : public MainWindowFixture {
protected:
    void SetUp() override {
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        MainWindowFixture::SetUp();
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterAnalysesForms(OpenMeasurement()); }, WireShellHooks,
                          WireAnalysisPorts},
                         [](const TFormCreation& c) { return c.name != QStringLiteral("fmAnaScan"); });
        ASSERT_TRUE(fmAnalyse && fmLoad && fmAnaSta && fm3D);
        host = fmAnalyse;
        load = fmLoad;
        sta = fmAnaSta;
        view = fm3D;
        host->ReportError = [this](const QString& t) { errors << t; };
        AddRow(*data->tPat, {{"NOM", "MARTIN"}});
        AddRow(*data->tExa, {{"POIDS", 70}});
        gTblAcquisition = data->tMes.get();
        main->resize(1500, 900);
        main->show();
        main->ChargePageControl(kPageAnalyse);
        QApplication::processEvents();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        AnalysisPorts = {};
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }
    PaletteOwner palette;
    TfmAnalyse* host = nullptr;
    TfmLoad* load = nullptr;
    TfmAnaSta* sta = nullptr;
    Tfm3D* view = nullptr;
    QStringList errors;
};

} // namespace

TEST_F(Host3D, TheStaticImageShowsAsAReliefAndSavesAsAPicture) {
    OpenMeasurement().InitFromType("S");
    OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
    data->tMes->Append();
    data->tMes->SetField("TYPE", "S");
    data->tMes->SetField("NBIMAGE", 1);
    data->tMes->SetField("ID_PLA", 1515);
    OpenMeasurement().SaveToDB();
    ASSERT_TRUE(load->ChangeMesure(true));
    QApplication::processEvents();
    ASSERT_TRUE(host->pop3D->isEnabled());

    host->pop3D->trigger();
    QApplication::processEvents();
    EXPECT_EQ(globalDrawMode, DrawMode3D);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), sta->Image1->geometry());
    EXPECT_EQ(view->Ch3d->Surface.nx, 191); // 4 x 48 - 1
    EXPECT_FALSE(host->B_Mesure->isEnabled());
    EXPECT_TRUE(view->grab().toImage().save(QDir(GoldenFolder()).filePath("view3d_host.png")));

    // The picture outputs render the relief on white.
    QTemporaryDir dir;
    const QString file = dir.filePath("relief.bmp");
    ASSERT_TRUE(host->ImageSave(1, QRect(0, 0, 400, 300), tfTwice, file));
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(400, 300));
    EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::white));

    host->popNormal->trigger();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}
