// The analysis screens, the comparison page, the exchange dialogs and the printed reports as
// the program shows them in English: the program started through main's registrations with
// [Main] Language = 2, each page or dialog opened as a user opens it, one control read.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anazone.h"
#include "analysis/analyse.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/datacomp.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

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

struct TCase {
    const char* where;
    std::function<QString()> read;
    const char* english;
};

TEST_F(EnglishScreens, PagesAndDialogsSpeakEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::vector<TCase> cases = {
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
    for (const TCase& c : cases) {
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
    const auto shown = WhenModal<TfmImport>([archive, &told](TfmImport* d) {
        d->ShowMessage = [&told](const QString& m) { told << m; };
        d->edSource->setText(archive);
        d->B_Start->click();
    });
    fmVantriMain->MenuAction(QStringLiteral("mnuImport"))->trigger();
    QCoreApplication::processEvents();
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
    PrintRedirect = {prints.path()};
    fmAnalyse->B_Print->click();
    QCoreApplication::processEvents();
    const std::vector<QString> files = PrintRedirect.files;
    PrintRedirect = {};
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

} // namespace
