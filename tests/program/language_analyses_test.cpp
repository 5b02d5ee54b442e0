// The analysis screens, the comparison page, the exchange dialogs and the printed reports as
// the program shows them in English: the program started through main's registrations with
// [Main] Language = 2, each page or dialog opened as a user opens it, one control read.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anazone.h"
#include "analyses/running_fixture.h"
#include "analysis/analyse.h"
#include "charts/charts.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/datacomp.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/ports.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <functional>

namespace {

class EnglishScreens : public Program {
protected:
    // The program folder set to English before the program starts, as the options leave it.
    void SetUp() override { OpenInLanguage(CARTE_TORVO15, 1, 2); }

    // What a dialog opened from the main menu shows: `read` runs on it while it is up.
    template <class D> QString FromDialog(const char* menu, std::function<QString(D*)> read) {
        QString text;
        const auto shown = WhenModal<D>([&text, read](D* d) { text = read(d); });
        QAction* a = fmVantriMain->MenuAction(QString::fromLatin1(menu));
        if (!a) return QStringLiteral("<no menu %1>").arg(QString::fromLatin1(menu));
        a->trigger();
        QCoreApplication::processEvents();
        return *shown ? text : QStringLiteral("<%1 not shown>").arg(QString::fromLatin1(menu));
    }
};

// The title of a chart as the chart layer shows it, its horizontal axis's title after " | "
// when it has one, and the names of its series after " / ".
QString ChartTexts(QChartView* view) {
    if (!view) return QStringLiteral("<no chart>");
    QString text = view->chart()->title();
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Horizontal);
    if (!axes.isEmpty() && !axes.front()->titleText().isEmpty())
        text += QStringLiteral(" | ") + axes.front()->titleText();
    // The curves drawn together without a series each (a side's steps), then the series.
    QStringList series;
    for (QAbstractSeries* s : view->chart()->series())
        series << s->name();
    for (const TShownCurve& c : ShownCurves(*view->chart()))
        if (!series.contains(c.name) && !c.name.isEmpty()) text += QStringLiteral(" / ") + c.name;
    for (const QString& name : series)
        if (!name.isEmpty()) text += QStringLiteral(" / ") + name;
    return text;
}

struct ReadCase {
    const char* where;
    std::function<QString()> read;
    const char* english;
};

TEST_F(EnglishScreens, PagesAndDialogsSpeakEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::vector<ReadCase> cases = {
        {"comparison page, print button",
         [] {
             fmVantriMain->ChargePageControl(kPageCompare);
             return fmCompare ? fmCompare->B_Print->text() : QString();
         },
         "Print"},
        {"comparison page, numerical data button", [] { return fmCompare->B_DataComp->toolTip(); },
         "Numerical data comparison"},
        {"comparison page, charts tab", [] { return fmCompare->pcCompare->tabText(1); }, "Charts"},
        {"comparison page, search button", [] { return fmCompare->B_Load->text(); }, "Search"},
        {"walkway screen, butterfly button",
         [] { return fmAnaMrvx ? fmAnaMrvx->B_Butterfly->text() : QString(); }, "Butterfly"},
        {"running screen, speed button",
         [] { return fmAnaRunGlob ? fmAnaRunGlob->B_Init->text() : QString(); }, "Set speed"},
        {"zone screen, workbook button",
         [] { return fmAnaZone ? fmAnaZone->B_Export->toolTip() : QString(); }, "Export the series to Excel"},
        {"zone screen, two-zone button",
         [] { return fmAnaZone ? fmAnaZone->B_2zones->toolTip() : QString(); }, "2-zone analysis"},
        {"export wizard, title",
         [this] { return FromDialog<TfmExport>("mnuExport", [](TfmExport* d) { return d->windowTitle(); }); },
         "Export wizard"},
        {"export wizard, next button",
         [this] {
             return FromDialog<TfmExport>("mnuExport", [](TfmExport* d) { return d->btPatNext->text(); });
         },
         "&Next >"},
        {"import wizard, start button",
         [this] {
             return FromDialog<TfmImport>("mnuImport", [](TfmImport* d) { return d->B_Start->text(); });
         },
         "&Import"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.read().toStdString(), std::string(c.english));
    }
}

// An archive that cannot be read: the import dialog says so in English.
TEST_F(EnglishScreens, TheImportOfABadArchiveIsReportedInEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    QTemporaryDir dir;
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("abimee.KVD"));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an archive");
    f.close();
    QStringList told;
    const auto dialogMessage = ExchangePorts.DialogMessage;
    ExchangePorts.DialogMessage = [&told](QWidget&, const QString& m) { told << m; };
    const auto shown = WhenModal<TfmImport>([archive](TfmImport* d) {
        d->edSource->setText(archive);
        d->B_Start->click();
    });
    fmVantriMain->MenuAction(QStringLiteral("mnuImport"))->trigger();
    QCoreApplication::processEvents();
    ExchangePorts.DialogMessage = dialogMessage;
    ASSERT_TRUE(*shown);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("Import failed!\n"))) << told.front().toStdString();
}

// The static measurement's report, read back from its PDF: its title, header and captions in English.
TEST_F(EnglishScreens, TheStaticReportPrintsInEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(CaptureStatic().isValid());
    fmVantriMain->ChargePageControl(kPageAnalyse);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnalyse->B_Print->isEnabled());
    QTemporaryDir prints;
    const std::vector<QString> files = PrintedBy(fmAnalyse->B_Print, prints.path());
    ASSERT_EQ(files.size(), 1u);
    const QString text = pdftest::Text(files.front()).simplified();
    for (const char* english : {"Static analysis", "Examination:", "Shoe size:", "Front L", "Rear R"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(english))) << english << "\n" << text.toStdString();
    for (const char* french : {"Analyse statique", "Examen du :", "Pointure :", "Avant G"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(french))) << french;
    // Compared, the measurement is named by its type in English.
    fmVantriMain->ChargePageControl(kPageCompare);
    ASSERT_TRUE(fmCompare);
    ASSERT_FALSE(fmCompare->Children().empty());
    EXPECT_EQ(fmCompare->Children().front()->TypeMes.toStdString(), "Static");
}

// The charts of the zone analyses and of the treadmill views, on measurements the user
// opens: titles, axis titles and series names in English.
TEST_F(EnglishScreens, ZoneAndRunningChartsAreTitledInEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(CaptureStatic().isValid());
    fmVantriMain->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(CaptureDynamic().isValid());
    ASSERT_TRUE(WaitFor([] { return fmVantriMain->CurrentPage() == kPageAnalyse; }));
    ASSERT_EQ(fmAnalyse->CurAcq, taDynamic);
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_ZONE);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaZone);
    fmAnaZone->ZoneButtonClick(C_ANA_2);
    QCoreApplication::processEvents();
    TfmAnaZone2& two = *fmAnaZone->Zone2;
    EXPECT_EQ(ChartTexts(two.chPic).toStdString(), "Peak intensity");
    EXPECT_EQ(ChartTexts(two.chTime).toStdString(), "Load time");
    EXPECT_TRUE(two.chTotal->chart()->title().startsWith(QStringLiteral("L/R symmetry: ")))
        << two.chTotal->chart()->title().toStdString();
    EXPECT_TRUE(ChartTexts(two.ch[0]).endsWith(QStringLiteral(" / Rear / Front")))
        << ChartTexts(two.ch[0]).toStdString();
    fmAnaZone->ZoneButtonClick(C_ANA_7);
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        ChartTexts(fmAnaZone->Zone7->ch[1]).startsWith(QStringLiteral("Forces - Right foot | Images / ")))
        << ChartTexts(fmAnaZone->Zone7->ch[1]).toStdString();

    // A treadmill recording of the same examination, opened from the measurement browser.
    const gaitfixture::Gait g = runfixture::Treadmill(10, 170, 0.7f, 10);
    ASSERT_TRUE(runfixture::SaveRun(*F_Data, g, 10000, QStringLiteral("tapis")).isValid());
    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    QCoreApplication::processEvents();
    ASSERT_EQ(fmAnalyse->CurAcq, taRunning);
    fmAnalyse->B_RunPiste->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaRunGlob);
    EXPECT_TRUE(ChartTexts(fmAnaRunGlob->chart1)
                    .startsWith(QStringLiteral("Forces (%) | Images / Left foot / Right foot / Sum")))
        << ChartTexts(fmAnaRunGlob->chart1).toStdString();
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_RunPas);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaRunPas && fmAnaRunPas->Filled());
    EXPECT_EQ(fmAnaRunPas->chCalculs->chart()->title().toStdString(), "MEANS");
    EXPECT_TRUE(ChartTexts(fmAnaRunPas->chLeft).contains(QStringLiteral(" / Foot 3 / ")) &&
                ChartTexts(fmAnaRunPas->chLeft).endsWith(QStringLiteral(" / Mean")))
        << ChartTexts(fmAnaRunPas->chLeft).toStdString();
}

} // namespace
