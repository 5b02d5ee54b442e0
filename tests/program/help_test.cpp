// F1 in the program as main builds it: the help page of the page in view (the Bessou legend on
// the static analysis, the CPEI legend on the dynamic one, the FPI page on the examination's
// FPI tab), else the user manual when it is installed, else no help is offered.
#include "analysis/anasta.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

// Receives the files the program asks the desktop to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class PageHelp : public Program {
protected:
    QAction* HelpEntry() const { return fmVantriMain->MenuAction("mnuPageHelp"); }

    // Presses F1 on the main window; the help window it opens (its page file), closed again.
    // Empty when no help window opened.
    QString PressF1() {
        QString page;
        bool opened = false;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* help = qobject_cast<TfmHelp*>(QApplication::activeModalWidget())) {
                opened = true;
                page = help->PageFile();
                help->close();
            }
        });
        answer.start();
        // The main window active again, as when the type chooser closed under a window manager.
        fmVantriMain->activateWindow();
        fmVantriMain->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == fmVantriMain; }, 5000));
        QTest::keyClick(fmVantriMain, Qt::Key_F1);
        QTest::qWait(50);
        return opened ? QFileInfo(page).fileName() : QString();
    }
};

TEST_F(PageHelp, F1OpensTheHelpOfThePageInView) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TfmVantriMain* main = fmVantriMain;
    ASSERT_TRUE(HelpEntry());
    // The CPEI shown, as the options of a new installation have it.
    ASSERT_TRUE(fmOptions);
    fmOptions->Cpei->setChecked(true);
    EXPECT_EQ(HelpEntry()->shortcut(), QKeySequence(Qt::Key_F1));

    // The patient page has no help page and no manual is installed: no help is offered.
    main->ChargePageControl(kPagePatient);
    EXPECT_EQ(main->PageHelp(), -1);
    EXPECT_FALSE(HelpEntry()->isEnabled());
    EXPECT_EQ(PressF1(), "");

    // The static analysis shows the Bessou lines, the dynamic one the CPEI.
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_EQ(main->CurrentPage(), kPageAnalyse);
    EXPECT_EQ(main->PageHelp(), tBESSOU);
    EXPECT_TRUE(HelpEntry()->isEnabled());
    EXPECT_EQ(PressF1(), "Bessou.html");
    main->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(CaptureDynamic().isValid());
    ASSERT_TRUE(WaitFor([&] { return main->CurrentPage() == kPageAnalyse; }));
    EXPECT_EQ(main->PageHelp(), tCPEI);
    EXPECT_EQ(PressF1(), "CPEI.html");

    // The examination page: its FPI tab has its page, its other tabs none.
    main->ChargePageControl(kPageExamen);
    ASSERT_TRUE(fmExamen);
    fmExamen->pcExamen->setCurrentWidget(fmExamen->TS_Exa);
    EXPECT_EQ(main->PageHelp(), -1);
    EXPECT_FALSE(HelpEntry()->isEnabled());
    fmExamen->pcExamen->setCurrentWidget(fmExamen->TS_FPI);
    EXPECT_EQ(main->PageHelp(), tFPI);
    EXPECT_TRUE(HelpEntry()->isEnabled()) << "offered as soon as the tab shows";
    EXPECT_EQ(PressF1(), "FPI.html");
    fmExamen->pcExamen->setCurrentWidget(fmExamen->TS_Exa);
    EXPECT_FALSE(HelpEntry()->isEnabled()) << "withdrawn as soon as the tab goes";

    // With the user manual installed, the pages without a help page open it.
    QFile manual(KXdocPath + "ManuelUtilisation.pdf");
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();
    OpenedFiles opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    main->ChargePageControl(kPagePatient);
    EXPECT_EQ(main->PageHelp(), TfmVantriMain::kGeneralHelp);
    EXPECT_TRUE(HelpEntry()->isEnabled());
    EXPECT_EQ(PressF1(), "") << "no help window";
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(manual.fileName())});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The PDF manuals are not installed: the practice puts them into the documents folder. The
// entries that open one are offered only while their file is there, never to answer that the
// file does not exist.
TEST_F(PageHelp, TheManualsAreOfferedOnlyWhenTheirFileIsThere) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    TfmVantriMain* main = fmVantriMain;
    ASSERT_FALSE(KXdocPath.isEmpty());
    QAction* mm = main->MenuAction("mnuMM");
    ASSERT_TRUE(mm);
    // What the user finds on opening "Aide", the page column's tools and the FPI sheet.
    const auto openHelpMenu = [&] {
        main->mnuAide->popup(QPoint(0, 0));
        main->mnuAide->close();
    };
    // The page column with its tools shows in expert mode.
    ASSERT_TRUE(fmOptions);
    if (!fmOptions->Expert->isChecked()) fmOptions->Expert->click();
    ASSERT_TRUE(main->SV->isVisible());
    const auto openTools = [&] {
        main->catTools->setChecked(false);
        main->catTools->click();
        EXPECT_TRUE(main->ToolButtons[0]->isVisible());
    };
    const auto showFpiSheet = [&] {
        main->ChargePageControl(kPageExamen);
        fmExamen->pcExamen->setCurrentWidget(fmExamen->TS_Exa);
        fmExamen->pcExamen->setCurrentWidget(fmExamen->TS_FPI);
        EXPECT_TRUE(fmFPI->isVisible());
    };
    ASSERT_TRUE(fmExamen && fmFPI);

    // Each disabled entry says why where the practitioner looks: its tooltip and the status line.
    const auto says = [](const QString& why, const QString& file) {
        return why.startsWith(QStringLiteral("Indisponible : ")) && why.contains(file);
    };
    openHelpMenu();
    EXPECT_FALSE(mm->isEnabled()) << "no MM-manual.pdf";
    EXPECT_TRUE(says(mm->toolTip(), QStringLiteral("« MM-manual.pdf »"))) << mm->toolTip().toStdString();
    EXPECT_EQ(mm->statusTip(), mm->toolTip());
    EXPECT_TRUE(main->mnuAide->toolTipsVisible());
    openTools();
    for (QToolButton* tool : main->ToolButtons) {
        EXPECT_FALSE(tool->isEnabled()) << tool->text().toStdString() << ": its file is not there";
        EXPECT_TRUE(says(tool->toolTip(), QString())) << tool->toolTip().toStdString();
        EXPECT_EQ(tool->statusTip(), tool->toolTip());
    }
    EXPECT_TRUE(says(main->ToolButtons[0]->toolTip(), QStringLiteral("« ManuelUtilisation.pdf »")))
        << main->ToolButtons[0]->toolTip().toStdString();
    showFpiSheet();
    EXPECT_FALSE(fmFPI->B_Aide->isEnabled()) << "no FPI-manual.pdf";
    EXPECT_TRUE(says(fmFPI->B_Aide->toolTip(), QStringLiteral("« FPI-manual.pdf »")))
        << fmFPI->B_Aide->toolTip().toStdString();

    // The manuals put into the documents folder are offered at the next look, and open.
    for (const char* name : {"MM-manual.pdf", "ManuelUtilisation.pdf", "FPI-manual.pdf"}) {
        QFile manual(KXdocPath + name);
        ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
        manual.write("%PDF-1.4\n");
    }
    OpenedFiles opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    main->ChargePageControl(kPagePatient);
    openHelpMenu();
    EXPECT_TRUE(mm->isEnabled());
    EXPECT_TRUE(mm->statusTip().isEmpty()) << "nothing to explain once it is there";
    mm->trigger();
    openTools();
    EXPECT_TRUE(main->ToolButtons[0]->isEnabled()) << "the user manual";
    EXPECT_FALSE(main->ToolButtons[1]->isEnabled()) << "no TeamViewer";
    main->ToolButtons[0]->click();
    showFpiSheet();
    EXPECT_TRUE(fmFPI->B_Aide->isEnabled());
    fmFPI->B_Aide->click();
    QDesktopServices::unsetUrlHandler("file");
    const QList<QUrl> expected{QUrl::fromLocalFile(KXdocPath + "MM-manual.pdf"),
                               QUrl::fromLocalFile(KXdocPath + "ManuelUtilisation.pdf"),
                               QUrl::fromLocalFile(QDir(KXdocPath).filePath("FPI-manual.pdf"))};
    EXPECT_EQ(opened.urls, expected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // While the sheet is being edited its manual waits, as its other tools do.
    fmFPI->B_Modif->click();
    EXPECT_FALSE(fmFPI->B_Aide->isEnabled());
    fmFPI->B_Cancel->click();
    EXPECT_TRUE(fmFPI->B_Aide->isEnabled());
}

} // namespace

#include "help_test.moc"
