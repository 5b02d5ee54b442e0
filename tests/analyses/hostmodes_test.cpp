// The analysis host's modes and tools as the program builds them: the iso-level window of the
// Isopression mode, "Echelle graphe 1:1" in 3D mode, the dynamic colour legend, edition 55's
// "Export 1:1" switch, and the pictures the screens and the measuring palettes read from the
// program folder once the start-up has installed them there.
#include "acquisition/ports.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/forms.h"
#include "analyses/isolevels.h"
#include "analyses/ports.h"
#include "analyses/view3d.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/toolmesure.h"
#include "analysis/toolmesurelight.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/shell/startup.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "program/analysesports.h"
#include "program/analysisports.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
const QString kResources = QStringLiteral(VANTRI_TEST_DATA "/../../resources");

class HostModes : public MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        ExePath = program.path() + "/";
        // The program's pictures, installed into the program folder as the start-up does.
        TVantriStartup(OpenMeasurement()).InstallProgramFiles(kResources);
        MainWindowFixture::SetUp();
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        PhaseMarche = {20, 60, 20};
        ResetIsoLevels();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        globalDrawMode = DrawModeNormal;
        PhaseMarche = {0, 0, 0};
        ResetIsoLevels();
        AnalysesPorts = {};
        AnalysisPorts = {};
        AcquisitionPorts = {};
    }
    // The program's analysis side: the host with its screens and tools.
    void Build() {
        // The iso-level window's showing, redraw and position, as the program wires them.
        WireAnalysisPorts();
        WireAnalysesPorts();
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterAnalysesForms(OpenMeasurement()); }, WireShellHooks},
                         [](const TFormCreation& c) { return c.name != QStringLiteral("fmAnaScan"); });
        main->resize(1500, 900);
        main->show();
        AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Marc"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 80}});
        gTblAcquisition = data->tMes.get();
    }
    void OpenStatic() {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
        Store("S", 1);
    }
    void OpenDynamic() {
        OpenMeasurement().InitFromType("D");
        for (int i = 0; i < 30; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(
                std::make_unique<TSample>(RollingStepFrame(i, 30, TStepLayout{})));
            OpenMeasurement().Dynamic()->SampleRight.Add(
                std::make_unique<TSample>(RollingStepFrame(i, 30, TStepLayout{}, true)));
        }
        Store("D", 30);
    }
    void Store(const char* type, int images) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", type);
        data->tMes->SetField("NBIMAGE", images);
        data->tMes->SetField("FREQUENCE", 100);
        data->tMes->SetField("DUREE", images * 10);
        data->tMes->SetField("ID_PLA", kPlate);
        OpenMeasurement().SaveToDB();
        OpenMeasurement().Clear();
        main->ChargePageControl(kPageAnalyse);
        QApplication::processEvents();
        ASSERT_EQ(fmAnalyse->CurAcq, type[0] == 'S' ? taStatic : taDynamic);
    }
    // A rubber band dragged on a picture with the left button.
    static void Drag(QWidget* picture, QPoint from, QPoint to) {
        QTest::mousePress(picture, Qt::LeftButton, {}, from);
        QTest::mouseMove(picture, to);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }

    QTemporaryDir program;
    PaletteOwner palette;

private:
};

TEST_F(HostModes, IsopressionOpensTheIsoWindowWhoseLevelsRedrawTheScreen) {
    Build();
    ASSERT_NE(F_Iso, nullptr);
    OpenStatic();
    EXPECT_FALSE(F_Iso->isVisible());

    fmAnalyse->popIsopression->trigger();
    ASSERT_TRUE(F_Iso->isVisible());
    EXPECT_EQ(F_Iso->pos(),
              fmAnalyse->B_Load->mapToGlobal(QPoint(0, fmAnalyse->B_Load->height())) + QPoint(0, 5));
    const QImage before = fmAnaSta->Image1->Annot.copy();
    ASSERT_FALSE(before.isNull());

    // A new level repaints the static picture at once.
    F_Iso->eIso2->setValue(20);
    EXPECT_EQ(datasettings::IsoPC2, 20);
    EXPECT_NE(fmAnaSta->Image1->Annot, before);
    const QImage level2 = fmAnaSta->Image1->Annot.copy();
    F_Iso->btnDefault->click();
    EXPECT_EQ(fmAnaSta->Image1->Annot, before);
    EXPECT_NE(fmAnaSta->Image1->Annot, level2);

    // Every other mode closes it, and so does leaving the analysis.
    fmAnalyse->popNormal->trigger();
    EXPECT_FALSE(F_Iso->isVisible());
    fmAnalyse->popIsopression->trigger();
    ASSERT_TRUE(F_Iso->isVisible());
    fmAnalyse->OutAnalyse();
    EXPECT_FALSE(F_Iso->isVisible());
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
}

TEST_F(HostModes, ScaleResetIn3DModeKeepsTheZoomRectangles) {
    Build();
    ASSERT_NE(fm3D, nullptr);
    OpenStatic();
    const QRect zoom(10, 12, 60, 50);
    fmAnalyse->SaveRect = zoom;
    fmAnalyse->pop3D->trigger();
    ASSERT_EQ(globalDrawMode, DrawMode3D);
    fm3D->Ch3d->Zoom = 160;
    fm3D->Ch3d_2->Zoom = 40;
    fmAnalyse->B_Zoom->click();
    EXPECT_EQ(fm3D->Ch3d->Zoom, 100);
    EXPECT_EQ(fm3D->Ch3d_2->Zoom, 100);
    EXPECT_EQ(fmAnalyse->SaveRect, zoom);
    EXPECT_EQ(globalDrawMode, DrawMode3D);

    // Out of the 3D mode the same button empties the rectangles.
    fmAnalyse->popNormal->trigger();
    fmAnalyse->B_Zoom->click();
    EXPECT_TRUE(fmAnalyse->SaveRect.isEmpty());
}

TEST_F(HostModes, DynamicColourLegendFollowsTheDrawMode) {
    Build();
    ASSERT_NE(fmAnaDyn, nullptr);
    OpenDynamic();
    const struct {
        QAction* mode;
        bool legend;
    } cases[] = {{fmAnalyse->popNormal, true},       {fmAnalyse->popIsopression, false},
                 {fmAnalyse->popPourcentages, true}, {fmAnalyse->popCentresdepression, false},
                 {fmAnalyse->popDuree, true},        {fmAnalyse->popIsopression, false},
                 {fmAnalyse->popRisque, true},       {fmAnalyse->popNormal, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode->text().toStdString());
        c.mode->trigger();
        EXPECT_EQ(fmAnaDyn->imColor->isVisible(), c.legend);
    }
}

TEST_F(HostModes, ExportOneToOneSavesTheDrawnRectangleOfAFootAtRealSize) {
    codeDistrib = 55;
    Build();
    OpenDynamic();
    QToolButton* button = fmAnalyse->B_Export;
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->toolTip(), "Export 1:1");
    QTemporaryDir out;
    QString name;
    fmAnalyse->AskSaveName = [&name](const QString&, const QString&) { return name; };

    // The whole left foot at real size, from the image menu, for comparison.
    name = out.filePath("whole.bmp");
    fmAnalyse->popRealSizeClick(tfLeft);
    const QImage whole(name);
    ASSERT_FALSE(whole.isNull());

    button->click();
    ASSERT_TRUE(fmAnalyse->RealSizeExportMode());
    for (TFoot foot : {tfLeft, tfRight}) {
        SCOPED_TRACE(int(foot));
        name = out.filePath(foot == tfLeft ? "left.bmp" : "right.bmp");
        TAnaImage* picture = foot == tfLeft ? fmAnaDyn->ImgLeft : fmAnaDyn->ImgRight;
        const QRect rect(QPoint(5, 10), QPoint(picture->width() / 2, picture->height() / 2));
        Drag(picture, rect.topLeft(), rect.bottomRight());
        const QImage saved(name);
        ASSERT_FALSE(saved.isNull()) << "the rectangle saved the foot";
        // The part of the foot under the rectangle, at the scale of the real-size picture.
        const double f = double(whole.width()) / picture->width();
        const QRect crop(qRound(rect.left() * f), qRound(rect.top() * f), qRound((rect.width() - 1) * f),
                         qRound((rect.height() - 1) * f));
        EXPECT_EQ(saved.size(), crop.size());
        if (foot == tfLeft) {
            EXPECT_EQ(saved, whole.copy(crop)) << "the whole foot's picture, cropped";
        }
        EXPECT_EQ(fmAnaDyn->RealSizeFoot, foot);
        EXPECT_TRUE(fmAnalyse->SaveRect.isEmpty());
        EXPECT_TRUE(fmAnalyse->SaveRect2.isEmpty());
    }

    // Released, the button gives back the zoom rectangle.
    button->click();
    EXPECT_FALSE(fmAnalyse->RealSizeExportMode());
    name = out.filePath("none.bmp");
    Drag(fmAnaDyn->ImgLeft, QPoint(5, 10), QPoint(60, 80));
    EXPECT_EQ(fmAnalyse->SaveRect, QRect(5, 10, 55, 70));
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(HostModes, ExportOneToOneOnTheStaticPicture) {
    codeDistrib = 55;
    Build();
    OpenStatic();
    QTemporaryDir out;
    const QString name = out.filePath("static.bmp");
    fmAnalyse->AskSaveName = [&name](const QString&, const QString&) { return name; };
    fmAnalyse->B_Export->click();
    Drag(fmAnaSta->Image1, QPoint(4, 4), QPoint(80, 90));
    EXPECT_FALSE(QImage(name).isNull());
    EXPECT_TRUE(fmAnalyse->SaveRect.isEmpty());
    EXPECT_FALSE(fmAnaSta->Image1->Annot.isNull()) << "painted again";

    // Other editions keep the export button a plain command and the rectangle a zoom.
    main.reset();
    codeDistrib = -1;
    Build();
    OpenStatic();
    EXPECT_FALSE(fmAnalyse->B_Export->isCheckable());
    Drag(fmAnaSta->Image1, QPoint(4, 4), QPoint(80, 90));
    EXPECT_EQ(fmAnalyse->SaveRect, QRect(4, 4, 76, 86));
}

TEST_F(HostModes, MarkIconsAndArchPicturesComeWithTheProgram) {
    Build();
    // Both measuring palettes list the mark icons of "pepites/picto".
    ASSERT_NE(fmToolMesure, nullptr);
    ASSERT_NE(fmToolMesureLight, nullptr);
    for (QListWidget* list : {fmToolMesure->lvMark, fmToolMesureLight->lvMark}) {
        ASSERT_GE(list->count(), 1);
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text();
        EXPECT_TRUE(captions.contains("FLECHE")) << captions.join(", ").toStdString();
        EXPECT_EQ(list->item(0)->icon().availableSizes().value(0), QSize(32, 32));
    }
    EXPECT_EQ(fmToolMesure->lstMarkNames.size(), fmToolMesure->lvMark->count());

    // The static screen shows the neutral arch picture, and with the foot type asked for the
    // arch type and its three small pictures.
    OpenStatic();
    ASSERT_NE(fmAnaSta, nullptr);
    EXPECT_FALSE(fmAnaSta->ImgArch->pixmap().isNull()) << "pepites/piedb2.png";
    ASSERT_NE(fmOptions, nullptr);
    fmOptions->FootType->setChecked(true);
    OpenStatic();
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(fmAnaSta->imPied[std::size_t(k)]->pixmap().isNull()) << k;
    const int t = fmAnaSta->View.TypePied;
    if (t >= 0 && t <= 2) {
        EXPECT_FALSE(fmAnaSta->ImgArch->pixmap().isNull()) << "pepites/piedv" << t << ".png";
        EXPECT_NE(fmAnaSta->imPied[std::size_t(t)]->pixmap().toImage(),
                  fmAnaSta->imPied[std::size_t((t + 1) % 3)]->pixmap().toImage());
    }
    // Every arch type has its pictures.
    for (const char* name : {"piedb2.png", "piedv0.png", "piedv1.png", "piedv2.png", "piedzv0.png",
                             "piedzv1.png", "piedzv2.png", "piedzb0.png", "piedzb1.png", "piedzb2.png"})
        EXPECT_FALSE(QImage(ExePath + "pepites/" + name).isNull()) << name;
}

} // namespace
