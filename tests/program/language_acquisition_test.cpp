// The acquisition side and the analysis screens in English: the program started with
// [Main] Language = 2 through main's registrations, its pages and dialogs opened as a
// practitioner opens them, a message and a printed report read back.
#include "acquisition/paramacq.h"
#include "acquisition/radiogroup.h"
#include "analysis/analyse.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>

namespace {

// A control of a page or dialog and the English text it shows.
struct ShownCase {
    // Printed by a failing comparison, so the text must tell which control of a long list was
    // wrong.
    const char* what;
    // Held as a copy of the text, not a pointer to the control, so a case can still be compared
    // once the dialog it was read from has closed.
    QString shown;
    const char* english;
};

// Uses EXPECT rather than ASSERT, so one run reports each wrong text instead of stopping at the
// first. An empty list passes silently, which is why callers that fill theirs from a dialog
// callback first make sure that it is not empty.
void Check(const std::vector<ShownCase>& cases) {
    for (const ShownCase& c : cases)
        EXPECT_EQ(c.shown.toStdString(), std::string(c.english)) << c.what;
}

// Starts the whole program in English for each test and replaces the acquisition page's prompt, so
// that no message waits for a user.
class LanguageAcq : public Program {
protected:
    void SetUp() override {
        OpenInLanguage(CARTE_TORVO15, 1, 2);
        // A fatal failure inside a helper only leaves that helper. The macro makes it end SetUp
        // too, before fmAcqui is used below.
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        // Records the message, then answers yes from the event loop rather than inside the call,
        // so the code that asked has returned by then. The answer is captured by value because the
        // parameter is gone when the timer fires, and fmAcqui as the timer's context drops a
        // pending answer if the page is destroyed first.
        fmAcqui->Prompt = [this](const QString& text, TPromptKind, std::function<void(bool)> answer) {
            prompts << text;
            QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
        };
    }
    // Message texts in the order they were raised.
    QStringList prompts;
};

// The order of the steps matters: the message about a missing patient can only be provoked before
// AddPatient.
TEST_F(LanguageAcq, AcquisitionPageItsDialogsAndTheirMessagesSpeakEnglish) {
    // The acquisition page, with no patient chosen yet: "New" says so.
    fmVantriMain->ChargePageControl(kPageAcquisition);
    // The count is checked straight after the click with no event processing between, so the page
    // has to raise its message within the click itself.
    fmAcqui->B_New->click();
    ASSERT_EQ(prompts.size(), 1);
    Check({
        {"page's New button", fmAcqui->B_New->text(), "New"},
        {"page's capture button", fmAcqui->B_Acqui->text(), "Capture"},
        {"page's cancel button", fmAcqui->B_Cancel->text(), "Cancel"},
        {"page's thrust tab", fmAcqui->pcAcqui->tabText(1), "L/R thrust"},
        {"page's notes", fmAcqui->gbNotes->title(), "Measurement notes"},
        {"message without a patient", prompts.front(), "No patient selected!"},
    });

    // A patient, then "New": the measurement type chooser.
    AddPatient("LEGRAND", "Paul");
    modeExpert = true;
    fmAcqui->B_NewClick(0);
    ASSERT_TRUE(fmType->isVisible());
    Check({
        {"type chooser's title", fmType->windowTitle(), "Measurement type"},
        {"type chooser's static", fmType->B_Stat->text(), "Static"},
        {"type chooser's dynamic", fmType->B_Dyn->text(), "Dynamic, video option"},
        {"type chooser's multiple", fmType->B_DynMulti->text(), "Multiple dynamic"},
        {"type chooser's positioner", fmType->cbPos->text(), "With positioner"},
        {"type chooser's cancel", fmType->btnCancel->text(), "&Cancel"},
    });
    fmType->btnCancel->click();

    // A dynamic measurement asks for its parameters.
    std::vector<ShownCase> parameters;
    // Registered before the click that leads to the dialog. The callback fills a local list by
    // reference, so the list has to outlive it; the wait below sees to that when it succeeds.
    WhenModal<TfmParamAcq>([&parameters](TfmParamAcq* d) {
        parameters = {{"parameters' title", d->windowTitle(), "Capture parameters"},
                      {"parameters' video", d->chkVideo->text(), "Video recording"},
                      {"parameters' warning", d->labMsg->text(), "Ask the patient to step off the platform"}};
    });
    fmAcqui->B_NewClick(1);
    // Handles both routes: if the chooser appears, the dynamic type is picked there, otherwise the
    // call above has to lead to the parameters by itself.
    if (fmType->isVisible()) fmType->B_Dyn->click();
    // Waits for the texts to be read and also for the modal dialog to be gone, so that it does not
    // stand in the way of the platform dialog opened next.
    ASSERT_TRUE(WaitFor([&parameters] { return !parameters.empty() && !QApplication::activeModalWidget(); }));
    Check(parameters);

    // The platform configuration from the main menu, with its treadmill maintenance page.
    std::vector<ShownCase> platform;
    WhenModal<TfmConfigPlate>([&platform](TfmConfigPlate* d) {
        platform = {
            {"platform's title", d->windowTitle(), "Platform configuration"},
            {"platform's first tab", d->pcConfig->tabText(0), "Platform"},
            {"platform's treadmill tab", d->pcConfig->tabText(1), "Treadmill speed"},
            {"platform's simulation", d->chkSimulation->text(), "Simulation (no hardware)"},
            {"platform's guidance", d->lGuide->text(),
             "Choose the board of the platform connected to this computer, the size of its matrix and its "
             "interface, then click “Initialise”; to try the program without hardware, tick “Simulation (no "
             "hardware)”."},
            {"walkway board", d->rgCarte->Button(CARTE_MARVEX)->text(), "MARVEX (walkway or treadmill)"},
            {"maintenance open", d->B_Open->text(), "Open"},
            {"maintenance close", d->B_Close->text(), "Close"},
            {"maintenance start", d->B_Start->text(), "Start"},
            {"maintenance stop", d->B_Stop->text(), "Stop"},
            {"maintenance reset", d->B_Reset->text(), "Reset"},
            {"maintenance count", d->B_StartRead->text(), "Count"},
            {"maintenance start's hint", d->B_Start->toolTip(), "Start reading the speed continuously"}};
    });
    fmVantriMain->MenuAction(QStringLiteral("mnuPlate"))->trigger();
    // There is no wait here, unlike for the parameters: the dialog must have been opened and read
    // by the time trigger() returns. Without this line, a dialog that never came up would leave
    // nothing to compare and the test would pass.
    ASSERT_FALSE(platform.empty());
    Check(platform);
}

// Goes from a captured measurement through the analysis screens to the printed PDF, so both the
// screen and the report are checked on the same data.
TEST_F(LanguageAcq, StaticAnalysisItsValuesAndItsReportSpeakEnglish) {
    const QVariant key = CaptureStatic();
    ASSERT_TRUE(key.isValid());
    // Puts the table on the captured record before ChangeMesure is called; the LoadedKey
    // comparison below confirms that the analysis page ended up with this measurement.
    ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    fmVantriMain->ChargePageControl(kPageAnalyse);
    QCoreApplication::processEvents();
    ASSERT_EQ(fmAnalyse->LoadedKey, key);
    auto* statics = dynamic_cast<TfmAnaSta*>(fmAnalyse->Screen(taStatic));
    auto* posture = dynamic_cast<TfmAnaPost*>(fmAnalyse->Screen(taPosturo));
    // A dynamic_cast gives null for a missing screen as well as for one of another type, so this
    // covers both before the pointers are used.
    ASSERT_TRUE(statics && posture);
    auto* path = posture->findChild<QGroupBox*>(QStringLiteral("gbPost"));
    ASSERT_TRUE(path);
    // Texts that carry more than a label are cut before comparing: "Area=12" split at "=" leaves
    // "Area", the quadrant title keeps its first three words, and the thrust title its first line.
    Check({
        {"analysis tab", fmAnalyse->pcAnalyse->tabText(0), "Analysis"},
        {"zone analysis tab", fmAnalyse->pcAnalyse->tabText(5), "Zone analysis"},
        {"display button", fmAnalyse->B_Visu->text(), "Display"},
        {"display menu's centres", fmAnalyse->popCentresdepression->text(), "Centres of pressure"},
        {"picture menu's attach", fmAnalyse->PopAttachImg->text(), "Attach to the examination"},
        {"static area", statics->T_Surface->text().section(QLatin1Char('='), 0, 0), "Area"},
        {"static chart", statics->View.chSurf.title.section(QLatin1Char(' '), 0, 2), "Area by quadrant"},
        {"static thrust chart", statics->View.chThrustGD.title.section(QLatin1Char('\n'), 0, 0),
         "Thrust L/R"},
        {"posture path box", path->title(), "Path analysis"},
    });

    // "Print": the static report carries the screen's values in English.
    QTemporaryDir prints;
    ASSERT_TRUE(prints.isValid());
    const std::vector<QString> files = PrintedBy(fmAnalyse->B_Print, prints.path());
    // Exactly one file is expected, which also makes front() valid below.
    ASSERT_EQ(files.size(), 1u);
    // Line breaks and runs of spaces from the PDF's layout become single spaces.
    const QString text = pdftest::Text(files.front()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Area="))) << text.toStdString();
    // Finding "Area=" alone would not rule out a second, untranslated label. The "=" limits the
    // check to the label of a value, so the bare word elsewhere in the report does not fail it.
    EXPECT_FALSE(text.contains(QStringLiteral("Surface="))) << text.toStdString();
}

} // namespace
