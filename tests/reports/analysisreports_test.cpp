// The reports of the static, dynamic and posture analyses, printed from the analysis host's commands
// on stored measurements of a real database, read back with pdftotext and pdftoppm; a
// picture of each page is left under the build folder for a person to look at.
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "analysis/picturescreen.h"
#include "analysis/ports.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/cushion.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/respost.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printdynscreen.h"
#include "reports/printmono.h"
#include "reports/printrealsize.h"
#include "reports/printvideo.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <queue>

using namespace analysis_fixture;

namespace {

class AnalysisReports : public ReportFixture {
protected:
    void SetUp() override {
        keepLanguage = CurLg;
        CurLg = 5; // French: the automatic text is composed
        ReportFixture::SetUp();
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"}, {"TEL", "01 02 03 04 05"}});
        AddRow(*data->tPat,
               {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}, {"PIED", "Droit"}, {"BIRTHDT", QDate(1980, 5, 2)}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 72}, {"INTITULE", "Bilan annuel"}});
        rig.Make(
            *data, errors,
            [this](TfmAnalyse& h) {
                sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens);
                post = new TfmAnaPost(h, OpenMeasurement(), h.Screens);
                dyn = new TfmAnaDyn(h, OpenMeasurement(), h.Screens);
                h.AddScreen(sta);
                h.AddScreen(post);
                h.AddScreen(dyn);
            },
            [](TfmAnalyse&) { ConnectPrintToAnalysis(); });
    }
    void TearDown() override {
        NoteEditor = nullptr;
        RefertoEditor = nullptr;
        ReportFixture::TearDown();
        ResultPosturoLight = false;
        CurLg = keepLanguage;
    }

    QVariant Save(const QString& code, int frames, int freq, const QString& note) {
        return SaveMeasure(code, frames, freq, note);
    }
    QVariant SaveStatic() {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
        return Save("S", 1, 10, "Pieds nus, appui équilibré");
    }
    QVariant SavePosture(int frames) {
        OpenMeasurement().InitFromType("P");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        return Save("P", frames, 50, "Yeux ouverts");
    }
    // A step of each foot: the standing feet's halves, the load rolling from the heel to the
    // toes.
    QVariant SaveDynamic(int frames) {
        OpenMeasurement().InitFromType("D");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            for (bool left : {true, false}) {
                TSample s = base;
                const double centre = s.NbrCptY * (1.0 - (i + 0.5) / frames);
                for (int y = 0; y < s.NbrCptY; ++y)
                    for (int x = 0; x < s.NbrCptX; ++x) {
                        std::uint8_t& c = s.Buffer[std::size_t(x) + std::size_t(y) * s.NbrCptX];
                        const double d = (y - centre) / 10.0;
                        const bool own = left == (x < s.NbrCptX / 2);
                        c = own ? std::uint8_t(std::clamp(c * (0.3 + std::exp(-d * d)), 0.0, 255.0)) : 0;
                    }
                (left ? OpenMeasurement().Dynamic()->SampleLeft : OpenMeasurement().Dynamic()->SampleRight)
                    .Add(std::make_unique<TSample>(s));
            }
        return Save("D", frames, 100, "Marche pieds nus");
    }
    QString StoredNote(const QVariant& key) {
        QSqlQuery q = data->Query();
        q.prepare("SELECT NOTE FROM MESURE WHERE PK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toString() : QString();
    }
    // The one PDF printed since the last call, with its text; its first page saved under the
    // build folder.
    QString Printed(const QString& golden, QString* text) {
        const QString pdf = TakePrinted();
        if (pdf.isEmpty()) return {};
        *text = pdftest::Text(pdf);
        page = pdftest::Render(pdf, 1, 96, out.path());
        EXPECT_TRUE(page.save(pdftest::GoldenFolder() + "/" + golden + ".png"));
        return pdf;
    }

    int keepLanguage = 0;
    TfmAnaSta* sta = nullptr;
    TfmAnaPost* post = nullptr;
    TfmAnaDyn* dyn = nullptr;
};

// The tallest group of connected dark pixels (a glyph) of a picture under its top fifth (the
// title), in pixels.
int TallestDarkGlyph(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    std::vector<char> seen(std::size_t(w) * std::size_t(h), 0);
    const auto dark = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 60; };
    int tallest = 0;
    for (int y = h / 5; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y) * w + x] || !dark(x, y)) continue;
            int top = y, bottom = y;
            std::queue<QPoint> todo;
            todo.push({x, y});
            seen[std::size_t(y) * w + x] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.front();
                todo.pop();
                top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (n.x() < 0 || n.y() < h / 5 || n.x() >= w || n.y() >= h) continue;
                    char& s = seen[std::size_t(n.y()) * w + n.x()];
                    if (s || !dark(n.x(), n.y())) continue;
                    s = 1;
                    todo.push(n);
                }
            }
            tallest = std::max(tallest, bottom - top + 1);
        }
    return tallest;
}

// The text of a curve chart drawn on a PDF page (charts draw their texts as text).
QString CurveChartText(const TCurveData& data, const QString& folder) {
    const QString pdf = QDir(folder).filePath("chart.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        QPainter p(&writer);
        auto chart = MakeCurveChart(data);
        RenderChart(p, QRectF(0, 0, 600, 300), *chart);
    }
    return pdftest::Text(pdf);
}

// The bounding box (page pixels) of the coloured pixels (a footprint, not its black axes or
// texts) of a rendered page inside `region` (report units under a header of headerHeight).
QRect ColouredBox(const QImage& page, const QRectF& region, double headerHeight) {
    const QRect r = region.translated(24, 24 + headerHeight).toRect().intersected(page.rect());
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

void ExpectAll(const QString& text, const QStringList& wanted) {
    const QString flat = text.simplified();
    for (const QString& s : wanted)
        EXPECT_TRUE(flat.contains(s.simplified())) << s.toStdString() << "\n" << text.toStdString();
}

// The reports take what the user set on the screens from the open measurement's view choices:
// the static split line moved (the report's front and back shares are the screen's), the
// posture's instability curve alone, the dynamic feet's images and phases.
TEST_F(AnalysisReports, ReportsFollowWhatTheScreensShow) {
    SaveStatic();
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    const auto halfway = CurrentStaticReportView().figures.repart;
    sta->DropSplitLine(sta->pDessin->height() / 3);
    const auto at = [this](std::size_t s, std::size_t p) { return sta->View.chRepart.series[s][p].value; };
    const std::array<double, 4> shown = {at(1, 0), at(0, 0), at(1, 1), at(0, 1)};
    const auto moved = CurrentStaticReportView().figures.repart;
    EXPECT_EQ(moved, shown);
    EXPECT_NE(moved, halfway);

    SavePosture(30);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), post);
    post->cbGraph->setCurrentIndex(1);
    const TReport one = PrintPosturo();
    EXPECT_FALSE(one.Item("ppPosturoGraph2").visible);
    post->cbGraph->setCurrentIndex(0);
    EXPECT_TRUE(PrintPosturo().Item("ppPosturoGraph2").visible);

    SaveDynamic(30);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), dyn);
    dyn->TrackBarLeft->setValue(3);
    dyn->cbPhases->setChecked(true);
    const TDynReportView v = CurrentDynReportView();
    EXPECT_EQ(v.posLeft, 3);
    EXPECT_EQ(v.posRight, dyn->TrackBarRight->value());
    EXPECT_TRUE(v.phases);
    EXPECT_TRUE(PrintDyn2(0).Item("ppDyn2_PhasesL").visible);
    dyn->cbPhases->setChecked(false);
    EXPECT_FALSE(PrintDyn2(0).Item("ppDyn2_PhasesL").visible);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Ctrl+P in the analysis window prints the measurement shown, as the print button does.
TEST_F(AnalysisReports, CtrlPPrintsTheMeasurementShown) {
    SaveStatic();
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    ASSERT_TRUE(host->B_Print->isEnabled());
    QWidget* window = host->B_Print->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(PrintRedirect.files.empty());
    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_P));
    // A button's shortcut clicks it as an animated click, after the press shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PrintRedirect.files.empty(); }, 10000))
        << "Ctrl+P printed nothing";
    QString text;
    const QString pdf = Printed("report_static_ctrl_p", &text);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The print button prints the report of the loaded kind: its page, the frame with the
// patient's accented name, the Parts' labels and the numbers the screen shows.
TEST_F(AnalysisReports, PrintButtonPrintsTheStaticReportWithTheScreensNumbers) {
    SaveStatic();
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    ASSERT_TRUE(host->B_Print->isEnabled());
    host->B_Print->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(host->B_Print->isEnabled());
    QString text;
    const QString pdf = Printed("report_static", &text);
    EXPECT_TRUE(pdf.endsWith("ppStatic_1.pdf"));
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
    ExpectAll(text, {"LEFÈVRE Anaïs", "Analyse statique", "Cabinet Podologique du Marché",
                     "Examen du :", "04/03/2026", "Bilan annuel", "72 Kg", "Pieds nus, appui équilibré",
                     sta->T_Surface->text(), sta->T_PMax->text(), sta->T_PMoy->text()});
    EXPECT_FALSE(text.contains("Plat")); // foot types off
    // The colour scale carries its values, and a legend says which segment is which quadrant.
    const auto scale = ColourScaleValues(sta->View.Global.PMax,
                                         *std::max_element(OpenMeasurement().Static()->sample->Buffer.begin(),
                                                           OpenMeasurement().Static()->sample->Buffer.end()));
    ASSERT_EQ(scale.size(), 5u);
    for (const auto& [at, value] : scale)
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
    ExpectAll(text, {"Avant G", "Arrière G", "Arrière D", "Avant D"});
    // The footprint and the six charts are drawn in their boxes.
    const TReport r = PrintStatic();
    PrintRedirect.files.clear();
    for (const char* name : {"ppStaticFootImage", "ppStaticSurf", "ppStaticThrust", "ppStaticSurfGD",
                             "ppStaticThrustGD", "ppStaticRepart", "ppStaticPoids"}) {
        const TReportItem& item = r.Item(name);
        EXPECT_FALSE(item.picture.isNull()) << name;
        EXPECT_GT(Inked(item.rect, kFullHeaderHeight), item.rect.width() * item.rect.height() / 20) << name;
    }
    // The donuts' values print at least 1.8 mm high (about 8 points).
    for (const char* name : {"ppStaticSurf", "ppStaticThrust"}) {
        const TReportItem& donut = r.Item(name);
        const double unitsPerPixel = std::min(donut.rect.width() / donut.picture.width(),
                                              donut.rect.height() / donut.picture.height());
        EXPECT_GE(UnitsToMm(TallestDarkGlyph(donut.picture.toImage()) * unitsPerPixel), 1.8) << name;
    }
    // The charts reach the report sharper than the screen shows them.
    EXPECT_GE(r.Item("ppStaticSurf").picture.width(), 3 * int(r.Item("ppStaticSurf").rect.width()));
    EXPECT_FALSE(r.Item("ppImage1").visible);
}

// With the 3-D option ([Options] Visu3D=1) the static report prints the image's 3-D view,
// drawn by the program, and no message.
TEST_F(AnalysisReports, StaticReportWithTheThreeDOptionDrawsTheThreeDView) {
    const bool keep = Visu3D;
    Visu3D = true;
    SaveStatic();
    Open();
    host->B_Print->click();
    Visu3D = keep;
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    QString text;
    const QString pdf = Printed("report_static_3d", &text);
    ASSERT_FALSE(pdf.isEmpty());
    Visu3D = true;
    const TReport r = PrintStatic();
    Visu3D = keep;
    PrintRedirect.files.clear();
    const TReportItem& picture = r.Item("ppImage1");
    ASSERT_TRUE(picture.visible);
    EXPECT_GT(Inked(picture.rect, kFullHeaderHeight), picture.rect.width() * picture.rect.height() / 10);
}

// A posture measurement prints its report from the same button, with the curves of the
// screen's choice: both deviations at equal height, or one tall instability curve.
TEST_F(AnalysisReports, PostureReportFollowsTheCurveChoice) {
    SavePosture(40);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), post);
    const struct {
        int choice;
        const char* golden;
        bool secondCurve;
    } cases[] = {{0, "report_posture", true}, {1, "report_posture_instability", false}};
    for (const auto& c : cases) {
        post->cbGraph->setCurrentIndex(c.choice);
        QApplication::processEvents();
        host->B_Print->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        QString text;
        const QString pdf = Printed(c.golden, &text);
        EXPECT_EQ(pdftest::Pages(pdf), 1);
        const TPostureView& v = post->View;
        ExpectAll(text, {"LEFÈVRE Anaïs", "Analyse posturologique", "Analyse de la trace", "Longueur (mm) :",
                         "L/S (1/mm) :", "GLOBAL", "Poussée (%) :", v.edLong, v.edSurf, v.edLS, v.eEtdY,
                         v.Poids_G, v.Poids_D, "Durée :", "50 Hz", "Yeux ouverts", "04/03/2026"});
        EXPECT_FALSE(text.contains("Surface env. :")); // the light rows are hidden
        // The lateral and antero-posterior variations are standard deviations: lengths.
        ExpectAll(text, {"Var.Lat. (mm) :", "Var.Ant. (mm) :", v.edLatType, v.edAntType});
        EXPECT_FALSE(text.contains("Var.Lat. (mm/s)"));
        const TReport r = PrintPosturo();
        PrintRedirect.files.clear();
        EXPECT_EQ(r.Item("ppPosturoGraph2").visible, c.secondCurve);
        EXPECT_DOUBLE_EQ(r.Item("ppPosturoGraph1").rect.height(),
                         c.secondCurve ? r.Item("ppPosturoGraph2").rect.height() : 262.0);
        EXPECT_EQ(r.Item("ppPosturoSurfPG").text, QString::number(v.T_GTS));
        EXPECT_EQ(r.Item("ppPosturoThrust_Top_Left").text, QString::number(v.GH.P));
        EXPECT_EQ(r.Item("ppPosturoDistri_Bot_Right").text, QString::number(v.DB.R));
        EXPECT_EQ(r.Item("ppDuree").text, "1 s"); // 800 ms
        // The curves fill their boxes: the upper one, and the lower one or the tall one.
        EXPECT_GT(Inked(r.Item("ppPosturoGraph1").rect.adjusted(10, 10, -10, -10), kFullHeaderHeight), 2000);
        EXPECT_GT(Inked(r.Item("ppPosturoGraph2").rect.adjusted(10, 10, -10, -10), kFullHeaderHeight), 2000);
        EXPECT_GT(Inked(r.Item("ppPosturoFootImage").rect, kFullHeaderHeight), 2000);
    }
}

// The posture curves count images: the bottom axis's labels are whole image numbers.
TEST_F(AnalysisReports, PostureCurvesTickOnWholeImageNumbers) {
    SavePosture(40);
    Open();
    for (int choice : {0, 1}) {
        post->cbGraph->setCurrentIndex(choice);
        QApplication::processEvents();
        for (const TCurveData* d : {&post->Curves.grX, &post->Curves.grY}) {
            if (d->series.empty()) continue;
            const QStringList lines = CurveChartText(*d, out.path()).split('\n');
            int titleLine = -1;
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].trimmed() == "Images") titleLine = i;
            ASSERT_GT(titleLine, 0) << lines.join('\n').toStdString();
            QString labels;
            for (int i = titleLine - 1; i >= 0 && labels.isEmpty(); --i)
                labels = lines[i].trimmed();
            const QStringList ticks = labels.split(' ', Qt::SkipEmptyParts);
            EXPECT_GE(ticks.size(), 4) << labels.toStdString();
            for (const QString& t : ticks)
                EXPECT_TRUE(QRegularExpression("^\\d+$").match(t).hasMatch()) << labels.toStdString();
        }
    }
}

TEST_F(AnalysisReports, LightPostureResultsPrintTheirRowsAndOneFramePrints) {
    ResultPosturoLight = true;
    SavePosture(1); // one frame: 20 ms, the trace has no surface
    Open();
    host->B_Print->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    QString text;
    Printed("report_posture_one_frame", &text);
    ExpectAll(text, {"Surface env. :", "Surface rect. :", "Surface RMS :", "Long./Durée :",
                     "Long./Surf. env. :", "Yeux ouverts"});
    const TReport r = PrintPosturo();
    EXPECT_EQ(r.Item("ppPosturoLES").text, "#"); // no envelope surface
    EXPECT_EQ(r.Item("ppPosturoLT").text,
              QString::asprintf("%3.2f ", OpenMeasurement().Posture()->Res.Length / 0.02)); // 20 ms
}

// "Rapport spécifique": the note dialog, then the note report of the screen; a note typed is
// stored as the loaded measurement's note, an emptied one leaves the stored note.
TEST_F(AnalysisReports, NoteReportsOfTheStaticAndPostureScreens) {
    const QVariant staticKey = SaveStatic();
    const QVariant postureKey = SavePosture(30);
    const struct {
        QVariant key;
        const char* typed;
        const char* golden;
        const char* note;
    } cases[] = {{staticKey, "Semelle droite à revoir", "report_static_note", "Semelle droite à revoir"},
                 {postureKey, "", "report_posture_note", "Yeux ouverts"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(data->tMes->Locate("PK_MES", c.key));
        Open();
        QString shown;
        NoteEditor = [&](const QString& title, const QString& note) {
            EXPECT_EQ(title, "Saisissez votre texte");
            shown = note;
            return QString::fromUtf8(c.typed);
        };
        host->popPrintSpecific->setVisible(true); // the options' specific report shown
        ASSERT_TRUE(host->popPrintSpecific->isEnabled());
        host->popPrintSpecific->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_FALSE(shown.isEmpty()); // the stored note was offered
        EXPECT_EQ(StoredNote(c.key), QString::fromUtf8(c.note));
        QString text;
        const QString pdf = Printed(c.golden, &text);
        EXPECT_TRUE(pdf.contains("ppStaNote"));
        const std::map<QString, QString> cells =
            host->CurAcq == taStatic ? StaticNoteCells(sta->View) : PosturoNoteCells(post->View);
        QStringList wanted = {"LEFÈVRE",
                              "Anaïs",
                              "Résultats pied gauche",
                              "Résultats pied droit",
                              "Avant",
                              "Arrière",
                              "Total",
                              "Répartition :",
                              "Notes de la mesure",
                              "100 %",
                              QString::fromUtf8(c.note),
                              "04/03/2026",
                              "Bilan annuel"};
        for (const auto& [name, value] : cells)
            wanted << value;
        ExpectAll(text, wanted);
    }
}

// A note that cannot be stored before a print (its row deleted meanwhile) is said in French and
// nothing is printed: neither the note report typed in its dialog nor the report after the
// screen's note box.
TEST_F(AnalysisReports, AFailedNoteSaveStopsThePrintAndSaysSo) {
    for (bool fromDialog : {true, false}) {
        errors.clear();
        PrintRedirect.files.clear();
        const QVariant key = SaveStatic();
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        Open();
        QSqlQuery q = data->Query();
        q.prepare("DELETE FROM MESURE WHERE PK_MES = ?");
        q.addBindValue(key);
        ASSERT_TRUE(q.exec());
        if (fromDialog) {
            NoteEditor = [](const QString&, const QString&) { return QStringLiteral("Nouvelle semelle"); };
            host->popPrintSpecific->setVisible(true);
            ASSERT_TRUE(host->popPrintSpecific->isEnabled());
            host->popPrintSpecific->trigger();
        } else {
            sta->ed_Note->setPlainText(QStringLiteral("Nouvelle semelle"));
            host->B_Print->click();
        }
        EXPECT_TRUE(errors.contains(QString::fromUtf8(kMsgNoteNotSaved)))
            << fromDialog << " " << errors.join("\n").toStdString();
        EXPECT_TRUE(PrintRedirect.files.empty()) << fromDialog;
    }
}

// "Synthèse des résultats" of a static measurement prints the automatic text report.
TEST_F(AnalysisReports, SynthesisOfAStaticPrintsTheAutomaticText) {
    SaveStatic();
    Open();
    RefertoEditor = [](const QString&, const QString& text) { return text + "\nContrôle dans six mois."; };
    ASSERT_TRUE(host->popPrintSynthDyn->isEnabled());
    host->popPrintSynthDyn->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    QString text;
    Printed("report_static_synthesis", &text);
    ExpectAll(text, {"LEFÈVRE Anaïs", "La répartition de pression", "Contrôle dans six mois.",
                     sta->T_Surface->text()});
}

// "Afficher le type de pied" on a print that peaks under the footprint threshold: the
// 50 kg patient standing on a 10 mm plate, a healthy foot with its mid-foot band, is normal
// on the static screen and in the automatic text; an image without feet has no type.
TEST_F(AnalysisReports, ArchTypeOfAWeakPrintOnTheScreenAndInTheText) {
    constexpr int kPlate = 1374; // 40 x 40 sensors, 10 mm
    TfmOptions options;
    fmOptions = &options;
    options.FootType->setChecked(true);
    const TPlateGeometry g = UnconnectedGeometry(kPlate);
    TSample weak;
    weak.SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
    TSample empty = weak;
    TSimGait patient;
    patient.WeightKg = 50;
    weak.Buffer = TSimFeet(patient, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY).Standing(1.0);
    ASSERT_GT(weak.getMax(), CurFilter);
    ASSERT_LE(weak.getMax(), locFilter) << "a print under the footprint threshold";
    const QString contact = "Les zones de contact du pied %1 avec le sol dans la bande externe sont %2.";
    const struct {
        const char* name;
        const TSample& image;
        QString label, picture;
        int chosen;   // the small picture shown highlighted, -1: none
        QString text; // the contact sentences of the automatic text, empty: none
    } cases[] = {
        {"weak print", weak, "PIED NORMAL", "pepites/piedv2.png", 2,
         contact.arg("gauche", "modérées") + " " + contact.arg("droit", "modérées") + " : SYMETRIE"},
        {"no foot", empty, "Erreur Réponse", "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(c.image);
        SaveMeasure("S", 1, 10, {}, kPlate);
        Open();
        ASSERT_EQ(host->Screens->currentWidget(), sta);
        EXPECT_TRUE(sta->lbl_Arch->isVisibleTo(sta));
        EXPECT_EQ(sta->lbl_Arch->text(), c.label);
        EXPECT_EQ(sta->View.ImgArch, c.picture);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sta->View.imPied[std::size_t(k)],
                      QString(k == c.chosen ? "pepites/piedzv%1.png" : "pepites/piedzb%1.png").arg(k));

        QString offered;
        RefertoEditor = [&](const QString&, const QString& text) {
            offered = text;
            return text;
        };
        host->popPrintSynthDyn->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        ASSERT_TRUE(offered.startsWith("La répartition de pression")) << offered.toStdString();
        if (c.text.isEmpty())
            EXPECT_FALSE(offered.contains("Les zones de contact")) << offered.toStdString();
        else
            EXPECT_EQ(offered.split(kRefertoNL).last(), c.text);
        QString printed;
        Printed(QString("report_static_arch_%1").arg(c.chosen + 1), &printed);
        EXPECT_EQ(printed.contains("modérées"), !c.text.isEmpty());
    }
}

// Kinds without a report: the print button and the print menu's commands are disabled.
TEST_F(AnalysisReports, KindsWithoutAReportDisableTheCommands) {
    for (TTypeAcq kind : {taTest, taEquilon}) {
        host->InitNavigation(kind);
        host->popPrintSpecific->setVisible(true);
        host->popPrintSynthDyn->setVisible(true);
        EXPECT_FALSE(host->B_Print->isEnabled()) << int(kind);
        EXPECT_FALSE(host->popPrintSpecific->isEnabled()) << int(kind);
        EXPECT_FALSE(host->popPrintSynthDyn->isEnabled()) << int(kind);
        EXPECT_FALSE(host->popPrintDiabetik->isEnabled()) << int(kind);
    }
    host->CurAcq = taTest;
    AnalysisPorts.PrintMono();
    EXPECT_TRUE(PrintRedirect.files.empty());
    host->InitNavigation(taPosturo);
    host->popPrintSynthDyn->setVisible(true);
    EXPECT_TRUE(host->B_Print->isEnabled());
    EXPECT_FALSE(host->popPrintSynthDyn->isEnabled());
    EXPECT_FALSE(host->popPrintDiabetik->isEnabled());
    host->InitNavigation(taDynamic);
    EXPECT_TRUE(host->B_Print->isEnabled());
    EXPECT_TRUE(host->popPrintSynthDyn->isEnabled());
    EXPECT_TRUE(host->popPrintDiabetik->isEnabled());
}

// --- Dynamic reports ---------------------------------------------------------------------------

// The print button prints the one-page dynamic report: the feet at the track bars' images, the
// calculation captions and the CPEI texts of the screen, the two curves of the screen's choice
// or the four of "Synthèse 2", and the examination block.
TEST_F(AnalysisReports, PrintButtonPrintsTheDynamicReportWithTheScreensCurves) {
    SaveDynamic(40);
    Open();
    ASSERT_EQ(host->Screens->currentWidget(), dyn);
    const struct {
        int choice;
        const char* golden;
        bool four;
    } cases[] = {{0, "report_dynamic", false}, {dgSynthese2, "report_dynamic_synthese2", true}};
    for (const auto& c : cases) {
        dyn->cbGraph->setCurrentIndex(c.choice);
        QApplication::processEvents();
        ASSERT_TRUE(host->B_Print->isEnabled());
        host->B_Print->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(host->B_Print->isEnabled());
        QString text;
        const QString pdf = Printed(c.golden, &text);
        EXPECT_TRUE(pdf.contains("ppDyn2"));
        EXPECT_EQ(pdftest::Pages(pdf), 1);
        EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
        const TDynView& v = dyn->View;
        ExpectAll(text,
                  {"LEFÈVRE Anaïs", "Analyse dynamique", "Cabinet Podologique du Marché",
                   dyn->L_Surface->text(), dyn->L_PMax->text(), dyn->L_PMoy->text(),
                   "Durée (ms) :", "CPEI : " + v.CpeiLeft.Value + " - " + v.CpeiLeft.Label,
                   "CPEI : " + v.CpeiRight.Value + " - " + v.CpeiRight.Label, "Pied gauche", "Pied droit",
                   "Examen du :", "04/03/2026", "Bilan annuel", "72 Kg", "100 Hz", "Marche pieds nus"});
        EXPECT_FALSE(text.contains("Risque élevé")); // normal drawing mode
        const TReport r = PrintDyn2(0);
        PrintRedirect.files.clear();
        EXPECT_EQ(r.Item("ppDyn2Graph3").visible, c.four);
        EXPECT_DOUBLE_EQ(r.Item("ppDyn2Graph1").rect.height(),
                         c.four ? r.Item("ppDyn2Graph3").rect.height() : 168.0);
        EXPECT_DOUBLE_EQ(r.Item("ppDyn2RectGraph1").rect.height(),
                         r.Item("ppDyn2Graph1").rect.height() * (c.four ? 2 : 1) + 10);
        // The feet, the curves and the calculation chart are drawn in their boxes, in order
        // down the page: curves, CPEI 16 units under them, calculations 16 units further.
        for (const char* name :
             {"ppDyn2Image1", "ppDyn2Image3", "ppDyn2Graph1", "ppDyn2Graph2", "ppDyn2Calculs"})
            EXPECT_GT(Inked(r.Item(name).rect.adjusted(4, 4, -4, -4), kFullHeaderHeight), 500) << name;
        EXPECT_DOUBLE_EQ(r.Item("ppDyn2RectCPEI_L").rect.top(),
                         r.Item("ppDyn2RectGraph2").rect.bottom() + 16);
        EXPECT_DOUBLE_EQ(r.Item("ppDyn2RectCalculs").rect.top(),
                         r.Item("ppDyn2RectCPEI_L").rect.bottom() + 16);
        // The scale's bars keep the screen's widths.
        EXPECT_DOUBLE_EQ(r.Item("ppDyn2_P1_L").rect.width(), v.CpeiLeft.BandWidth[1]);
    }
}

// "Rapport spécifique" of a dynamic measurement: the note asked and stored, no curve printed.
TEST_F(AnalysisReports, DynamicNoteReportPrintsNoCurve) {
    const QVariant key = SaveDynamic(30);
    Open();
    NoteEditor = [](const QString&, const QString&) { return QStringLiteral("Appui latéral à surveiller"); };
    host->popPrintSpecific->setVisible(true);
    ASSERT_TRUE(host->popPrintSpecific->isEnabled());
    host->popPrintSpecific->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(StoredNote(key), "Appui latéral à surveiller");
    QString text;
    Printed("report_dynamic_note", &text);
    ExpectAll(text, {"Analyse dynamique", "Appui latéral à surveiller"});
    NoteEditor = [](const QString&, const QString&) { return QString(); };
    const TReport r = PrintDyn2(1);
    for (const char* name : {"ppDyn2Graph1", "ppDyn2Graph2", "ppDyn2Graph3", "ppDyn2Graph4"})
        EXPECT_FALSE(r.Item(name).visible) << name;
    EXPECT_EQ(StoredNote(key), "Appui latéral à surveiller"); // an empty note keeps the stored one
}

// The synthesis of three pages, plain and for the diabetic foot: the edited automatic text,
// the drawing modes, the phases, the four curve rows, page numbers; the drawing mode ends
// normal and the phase box keeps its state.
TEST_F(AnalysisReports, DynamicSynthesisPrintsThreePages) {
    SaveDynamic(40);
    Open();
    dyn->cbPhases->setChecked(true);
    host->popDureeClick(DrawModeLoad);
    QString offered;
    RefertoEditor = [&](const QString& title, const QString& text) {
        EXPECT_EQ(title, "Synthèse des résultats");
        offered = text;
        return text + "\nContrôle dans six mois.";
    };
    const struct {
        QAction* command;
        const char* golden;
        bool diabetic;
    } cases[] = {{host->popPrintSynthDyn, "report_dynamic_synthesis", false},
                 {host->popPrintDiabetik, "report_dynamic_diabetic", true}};
    QImage page1;
    for (const auto& c : cases) {
        ASSERT_TRUE(c.command->isEnabled());
        c.command->trigger();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        QString text;
        const QString pdf = Printed(c.golden, &text);
        EXPECT_TRUE(pdf.contains("ppSynthDyn"));
        EXPECT_EQ(pdftest::Pages(pdf), 3);
        ExpectAll(text,
                  {"LEFÈVRE Anaïs", "Analyse dynamique", "Normal", "CPEI", "Calculs", dyn->L_Surface->text(),
                   "Phases de la marche", "Phase taligrade", "Phase plantigrade", "Phase digitigrade",
                   "Synthèse des résultats", "Contrôle dans six mois.", "Forces", "Surfaces", "P. moyennes",
                   "P. maximales", dyn->View.CpeiLeft.Label});
        for (const char* pageNo : {"1\\s*/\\s*3", "2\\s*/\\s*3", "3\\s*/\\s*3"})
            EXPECT_TRUE(text.contains(QRegularExpression(pageNo))) << pageNo;
        EXPECT_FALSE(offered.trimmed().isEmpty());
        EXPECT_EQ(text.contains("Ratio > 2"), c.diabetic);
        EXPECT_TRUE(text.contains(c.diabetic ? "Risque potentiel" : "Durée x Pression"));
        EXPECT_EQ(globalDrawMode, DrawModeNormal);
        EXPECT_TRUE(dyn->cbPhases->isChecked());
        const QImage page3 = pdftest::Render(pdf, 3, 96, out.path());
        EXPECT_TRUE(page3.save(pdftest::GoldenFolder() + "/" + c.golden + "_3.png"));
        if (!c.diabetic) page1 = page;
    }
    // Page 1's feet ("Normal" and "Durée x Pression") upright and whole inside their boxes, as
    // the screen shows them.
    const TReport r = PrintSynthDyn(0);
    PrintRedirect.files.clear();
    for (const char* name :
         {"ppSynthDynImage1", "ppSynthDynImage2", "ppSynthDynImage3", "ppSynthDynImage4"}) {
        const QRectF rect = r.Item(name).rect;
        const QRect cell = rect.translated(24, 24 + kFullHeaderHeight).toRect();
        const QRect box = ColouredBox(page1, rect, kFullHeaderHeight);
        ASSERT_FALSE(box.isEmpty()) << name;
        EXPECT_GT(box.height(), box.width()) << name;
        EXPECT_GT(box.left(), cell.left()) << name;
        EXPECT_LT(box.right(), cell.right()) << name;
        EXPECT_GT(box.left(), 24) << name; // not at the page's margin
    }
}

// A step of one frame prints both reports without a fault.
TEST_F(AnalysisReports, OneFrameDynamicPrints) {
    SaveDynamic(1);
    Open();
    host->B_Print->click();
    RefertoEditor = [](const QString&, const QString& text) { return text; };
    host->popPrintSynthDyn->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(PrintRedirect.files.size(), 2u);
    for (const QString& pdf : PrintRedirect.files)
        EXPECT_TRUE(pdftest::Text(pdf).contains("Analyse dynamique"));
}

// "Impression taille réelle" opens the framing dialog on the loaded image; its print is the
// report of the chosen format with the title of the current rows.
TEST_F(AnalysisReports, RealSizePrintFromTheHost) {
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 5)}, {"POIDS", 72}, {"POINTURE", 39}});
    SaveStatic();
    Open();
    ASSERT_TRUE(host->popPrintReal->isEnabled());
    QString label;
    QRectF frame;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmRealSize*>(QApplication::activeModalWidget());
        if (!dialog) return;
        label = dialog->Label1->text();
        frame = dialog->FrameMm;
        dialog->B_Print->click();
        dialog->close();
    });
    host->popPrintReal->trigger();
    AnalysesPorts.PrintRealSize = nullptr;
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(label, "384 mm / 384 mm");
    QString text;
    const QString pdf = Printed("report_realsize", &text);
    EXPECT_TRUE(pdf.contains("ppRealSizeA4P"));
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
    EXPECT_TRUE(text.contains("Pointure 39")) << text.toStdString();
    // The footprint is drawn inside the picture area.
    EXPECT_GT(Inked(QRectF(MmToUnits(20), MmToUnits(40), MmToUnits(150), MmToUnits(200)), 0), 5000);
    // The default frame starts where the feet are: centred on the pressed area, so that the
    // heels are whole and both feet are on the page.
    const QRectF pressed = PressedAreaMm(*OpenMeasurement().Static()->sample);
    ASSERT_FALSE(pressed.isEmpty());
    EXPECT_NEAR(frame.center().x(), pressed.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), pressed.center().y(), 1);
    EXPECT_LE(frame.top(), pressed.top());
    EXPECT_GE(frame.bottom(), pressed.bottom());
    for (bool leftHalf : {true, false}) {
        const QRect half = leftHalf ? QRect(0, 0, page.width() / 2, page.height())
                                    : QRect(page.width() / 2, 0, page.width() / 2, page.height());
        const QRect box = ColouredBox(page, QRectF(half).translated(-24, -24), 0);
        EXPECT_GT(box.width() * box.height(), 2000) << leftHalf;
    }
}

// The video page prints its medium beside the pressure image of its current image with that
// image's values; an image number past the recording takes its last image.
TEST_F(AnalysisReports, VideoReportOfAPostureMeasurement) {
    const bool keepExpert = modeExpert;
    modeExpert = true;
    VideoPath = out.filePath("movies");
    QDir().mkpath(VideoPath);
    const QVariant key = SavePosture(20);
    const QString name = QStringLiteral("media%1l.jpg").arg(key.toLongLong());
    QImage still(400, 300, QImage::Format_RGB32);
    still.fill(QColor(20, 60, 200));
    ASSERT_TRUE(still.save(QDir(VideoPath).filePath(name)));
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_LEFT", name);
    data->tMes->SetField("FLAG1", 0);
    data->tMes->Post();
    Open();
    auto* video = new TfmVideo(OpenMeasurement(), data.get(), host.get());
    fmVideo = video;
    DockVideoPage(*host, *video, data.get());
    ConnectPrintToVideo(*video);
    host->pcAnalyse->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(video->B_Print->isEnabled());
    video->B_Print->click();
    QString text;
    const QString pdf = Printed("report_video", &text);
    EXPECT_TRUE(pdf.contains("ppVideo"));
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842)); // A4
    const int image = video->CurImg;
    const TGlobalValues g = ComputeGlobal(OpenMeasurement().Posture()->SampleList.Get(image - 1), 72,
                                          OpenMeasurement().Posture()->SommeMax);
    const TReport r = PrintVideo();
    ExpectAll(text, {"LEFÈVRE", "Anaïs", "Capture vidéo", "Surface :", "P.Max. :", "P.Moy. :",
                     r.Item("ppVideoSurf").text, r.Item("ppVideoPmax").text});
    EXPECT_EQ(r.Item("ppVideoSurf").text, FormatValue(lSurfFormat, g.Surface) + " " + Msg_UnitSurface);
    EXPECT_EQ(r.Item("ppVideoPmoy").text, FormatValue(lPressureFormat, g.PMoy) + " " + Msg_UnitPressure);
    // The medium and the pressure image are drawn: the medium's blue, the footprint.
    const QImage frame = r.Item("ppVideoPict").picture.toImage();
    ASSERT_FALSE(frame.isNull());
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_TRUE(centre.blue() > 170 && centre.red() < 50) << centre.name().toStdString();
    EXPECT_GT(Inked(r.Item("ppVideoFeet").rect, kCompactHeaderHeight), 2000);
    video->CurImg = 999;
    const TGlobalValues last = ComputeGlobal(OpenMeasurement().Posture()->SampleList.Get(19), 72,
                                             OpenMeasurement().Posture()->SommeMax);
    EXPECT_EQ(PrintVideo().Item("ppVideoSurf").text,
              FormatValue(lSurfFormat, last.Surface) + " " + Msg_UnitSurface);
    fmVideo = nullptr;
    modeExpert = keepExpert;
}

// --- The builders alone ------------------------------------------------------------------------

TEST(NoteCells, LoadsPrintRoundedAndTheFootTotalIsTheRoundedSum) {
    InitMetrique(0, 0);
    TStaticView v;
    const auto donut = [](std::vector<double> values) {
        TChartData c;
        c.series.emplace_back();
        for (double x : values)
            c.series[0].push_back({QString(), x, Qt::red});
        return c;
    };
    v.chThrust = donut({33.4, 16.4, 25.3, 24.9});
    v.chSurf = donut({40.2, 30.6, 31.5, 39.4});
    v.chSurfGD = donut({70.8, 70.9});
    v.chRepart = donut({33, 49});
    v.chRepart.series.push_back({{QString(), 67, Qt::red}, {QString(), 51, Qt::red}});
    const std::map<QString, QString> c = StaticNoteCells(v);
    const std::pair<const char*, const char*> expected[] = {
        {"ThrustAvG", "33 %"}, {"ThrustArG", "16 %"}, {"ThrustPG", "50 %"},  {"ThrustArD", "25 %"},
        {"ThrustAvD", "25 %"}, {"ThrustPD", "50 %"},  {"SurfAvG", "40 cm²"}, {"SurfArG", "31 cm²"},
        {"SurfArD", "32 cm²"}, {"SurfAvD", "39 cm²"}, {"SurfPG", "71 cm²"},  {"SurfPD", "71 cm²"},
        {"DistriAvG", "67 %"}, {"DistriArG", "33 %"}, {"DistriAvD", "51 %"}, {"DistriArD", "49 %"}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(c.at(QString::fromLatin1(name)), QString::fromUtf8(text)) << name;

    TPostureView p;
    p.GH = {12, 30, 60};
    p.T_GTS = 80;
    p.T_DTP = 49;
    const std::map<QString, QString> pc = PosturoNoteCells(p);
    EXPECT_EQ(pc.at("SurfAvG"), "12 cm²");
    EXPECT_EQ(pc.at("ThrustAvG"), "30 %");
    EXPECT_EQ(pc.at("DistriAvG"), "60 %");
    EXPECT_EQ(pc.at("SurfPG"), "80 cm²");
    EXPECT_EQ(pc.at("ThrustPD"), "49 %");
}

TEST(PosturoLight, RatiosWithoutDivisorAndUnits) {
    const struct {
        int metric;
        float envArea, length;
        int duree;
        std::array<const char*, 5> rows;
    } cases[] = {
        {0, 250, 500, 10000, {"250.0", "0.0", "0.0", "50.00 ", "2.0"}},
        {0, 0, 500, 0, {"0.0", "0.0", "0.0", "", "#"}},
    };
    for (const auto& c : cases) {
        InitMetrique(c.metric, 0);
        TResPost r;
        r.EnvArea = c.envArea;
        r.Length = c.length;
        const auto rows = PosturoLightRows(r, c.duree);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(rows[i], QString::fromLatin1(c.rows[i])) << i;
    }
}

// The quadrant donuts place their segments the same way whatever the foot-type option, and
// the scale's values follow the image's maximum pressure.
TEST(StaticReport, QuadrantSegmentsInOnePlaceAndScaleValues) {
    InitMetrique(0, 0);
    TAcqStatique acq;
    acq.sample = std::make_unique<TSample>(StandingImage(48, 48));
    std::vector<double> rotations;
    for (bool footType : {false, true}) {
        TStaticInputs in;
        in.Poids = 72;
        in.FootType = footType;
        TStaticView v;
        ComputeStaticQuadrants(v, acq, in, TStaticColors{});
        rotations.push_back(v.chSurf.rotation);
        EXPECT_EQ(v.chSurf.rotation, v.chThrust.rotation) << footType;
    }
    EXPECT_EQ(rotations[0], rotations[1]);
    const auto values = ColourScaleValues(1000, 200);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values.front().first, 0.0);
    EXPECT_EQ(values.front().second, "1275 " + Msg_UnitPressure);
    EXPECT_EQ(values.back(), std::make_pair(1.0, QString("0")));
    EXPECT_TRUE(ColourScaleValues(0, 200).empty());
}

TEST(StaticReport, TheThreeDPictureIsDrawnByTheView) {
    InitMetrique(0, 0);
    TStaticReportView view;
    TReportOptions options;
    options.visu3D = true;
    QImage pic(60, 60, QImage::Format_RGB32);
    pic.fill(QColor(10, 200, 10));
    QSize asked;
    view.picture3D = [&](QSize size) {
        asked = size;
        return pic;
    };
    const TReport r = BuildStatic(view, {}, options);
    EXPECT_TRUE(r.Item("ppImage1").visible);
    EXPECT_EQ(r.Item("ppImage1").picture, pic);
    EXPECT_EQ(asked, (r.Item("ppImage1").rect.size() * 3).toSize());
    EXPECT_TRUE(r.Item("ppStaticQRCode").visible);
    EXPECT_TRUE(r.Item("ppStaticQRCode").picture.isNull());
    // Foot types shown with the option, each with the screen's picture.
    options.visu3D = false;
    options.footType = true;
    view.footTypes = {pic, pic, pic};
    const TReport f = BuildStatic(view, {}, options);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.Item("ppStaticLab" + QString::number(i)).visible);
        EXPECT_EQ(f.Item("ppStaticImPied" + QString::number(i)).picture, pic);
    }
    EXPECT_FALSE(f.Item("ppImage1").visible);
}

} // namespace
