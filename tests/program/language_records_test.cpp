// The record pages, the start-up's and the shared dialogs, the options dialog and the
// examination sheet in English: the program started with [Main] Language = 2 through the
// registrations main calls, each page or dialog opened as a user opens it, its texts read back.
#include "app/dialogs/confirm.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "common/refpages.h"
#include "model/zonecalc.h"
#include "program_fixture.h"
#include "reports/printcore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Runs `act`; the first modal window that shows is read by `read`, then cancelled.
QString ReadModal(const std::function<void()>& act, const std::function<QString(QWidget*)>& read) {
    // The reading happens inside `act`: a click that opens a modal dialog returns only once the
    // dialog is closed, so a timer, served by the dialog's own event loop, has to find the window,
    // read it and close it.
    QString text;
    bool done = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Once a window has been read, later ticks do nothing, so a second modal window opened by
        // the same action is neither read nor closed here.
        if (!w || done) return;
        done = true;
        text = read(w);
        // Rejecting is what lets a test ask a destructive question: the patient deletion dialog is
        // read and answered with a refusal.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    // The timer must run before `act`, which may block until the timer closes the window.
    watch.start();
    act();
    // Covers a window that shows only after `act` has returned; when none shows before the limit,
    // the result is an empty string, which then fails the caller's comparison.
    WaitFor([&] { return done; }, 10000);
    return text;
}

// Finds a descendant at any depth by object name and type; a null `w`, an unknown name or a widget
// of another type gives null.
template <class T> T* Child(QWidget* w, const char* name) {
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Gives each test a program folder, a fixed font, a print folder of its own and a watcher that can
// answer questions. The watcher and ReadModal both act on the active modal window, so only one may
// be at work at a time; `answering_` hands over from the first to the second.
class LanguageOfTheRecords : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        // The font belongs to the whole application and would carry over into later tests, so
        // TearDown puts it back.
        keepFont_ = QApplication::font();
        // A fixed typeface and size keep text widths, and with them the page compared with its
        // reference image, independent of the desktop's default font.
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        ASSERT_TRUE(prints.isValid());
        PrintRedirect = {prints.path()};
        // While the patient is created, a question that shows is noted and answered OK.
        modalWatch_.setInterval(50);
        QObject::connect(&modalWatch_, &QTimer::timeout, [this] {
            // The timer ticks during the whole test, but outside the patient's creation it must
            // leave dialogs alone: it would accept the very ones ReadModal means to read and
            // cancel, the deletion question included.
            if (!answering_) return;
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                QStringList texts{d->windowTitle()};
                for (QLabel* l : d->findChildren<QLabel*>())
                    texts << l->text();
                // Title and label texts make one entry, such as "title|first label|second label",
                // printed if the patient turns out not to be created.
                asked << texts.join(QLatin1Char('|'));
                d->accept();
            }
        });
        modalWatch_.start();
    }
    void TearDown() override {
        // Stopped before the program closes, so that no tick reaches a dialog during the shutdown.
        modalWatch_.stop();
        Close();
        PrintRedirect = {};
        QApplication::setFont(keepFont_);
    }

    // The program started in English; a patient created on the patient page as a user does it,
    // with its first examination (an adult's), saved on the examination page.
    void StartInEnglishWithAPatient() {
        // Set before the program starts, so that questions shown by the start-up are answered too.
        answering_ = true;
        OpenInLanguage(CARTE_TORVO15, 1, 2);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        fmVantriMain->ChargePageControl(kPagePatient);
        fmPatient->B_New->click();
        fmPatient->T_Nom->setText(QStringLiteral("LEGRAND"));
        fmPatient->T_Prenom->setText(QStringLiteral("Paul"));
        fmPatient->T_BirthDT->setText(QStringLiteral("12/03/1961"));
        fmPatient->B_OK->click();
        QCoreApplication::processEvents();
        // A record number of 0 or more means that the table stands on a record, the one edited
        // just below.
        ASSERT_TRUE(F_Data->tPat->RecNo() >= 0) << asked.join('\n').toStdString();
        // A fixed creation date, so that the page looks the same every day.
        F_Data->tPat->Edit();
        F_Data->tPat->SetField("DATE_PAT", QDate(2026, 3, 4));
        F_Data->tPat->Post();
        // Validating a new patient can already lead to a new examination being entered, with its
        // OK button enabled; one is started by hand only when that did not happen.
        if (!fmExamen->B_OK->isEnabled()) {
            fmVantriMain->ChargePageControl(kPageExamen);
            fmExamen->B_New->click();
        }
        ASSERT_TRUE(fmExamen->B_OK->isEnabled());
        // The printed sheet is later searched for this choice's English text.
        fmExamen->T_Adulte->setChecked(true);
        fmExamen->B_OK->click();
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) // the measurement kind asked next
            if (w != fmVantriMain && w->isVisible() && !w->isModal()) w->hide();
        // The date was written straight to the table, not through the page, so the page is opened
        // and initialised again after it.
        fmVantriMain->ChargePageControl(kPagePatient);
        fmPatient->InitPatient();
        QCoreApplication::processEvents();
        // From here on modal windows are left to ReadModal.
        answering_ = false;
    }

    QTemporaryDir prints;
    QStringList asked; // the questions answered while the patient was created

private:
    QFont keepFont_;
    QTimer modalWatch_;
    bool answering_ = false;
};

// `read` is called only when the loop reaches its case, so it sees the program as the cases before
// it left it. `english` is UTF-8, as "Area (cm²)" needs.
struct TShownCase {
    const char* where;
    std::function<QString()> read;
    const char* english;
};

TEST_F(LanguageOfTheRecords, PagesDialogsAndMessagesSpeakEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartInEnglishWithAPatient());
    TfmVantriMain& main = *fmVantriMain;
    // Wraps a reader so that its page is opened first. Both arguments are captured by copy,
    // because the returned function runs long after this call has ended.
    const auto onPage = [](int page, const std::function<QString()>& read) {
        return [page, read] {
            fmVantriMain->ChargePageControl(page);
            QCoreApplication::processEvents();
            return read();
        };
    };
    // The order matters: a case without onPage reads from the page an earlier case opened, so
    // moving one may also mean giving it its own onPage.
    const std::vector<TShownCase> cases = {
        {"main window: page button", [&] { return main.PageButtons[kPageExamen]->text(); }, "Examination"},
        {"main window: new patient button", [&] { return Child<QWidget>(&main, "imgPat")->toolTip(); },
         "New patient"},
        {"patient page: button", onPage(kPagePatient, [] { return fmPatient->B_New->text(); }), "New"},
        {"patient page: group", [] { return fmPatient->gbIdentite->title(); }, "Identity"},
        {"patient page: dominant foot", [] { return fmPatient->T_Pied->itemText(1); }, "Right"},
        {"patient page: weight and its unit", [] { return fmPatient->lPatPoids->text(); }, "Weight (kg)"},
        {"examination page: tab", onPage(kPageExamen, [] { return fmExamen->pcExamen->tabText(1); }),
         "Linked documents"},
        {"examination page: button", [] { return fmExamen->B_Export->text(); }, "Export the examination"},
        {"examination page: adult", [] { return fmExamen->T_Adulte->text(); }, "Adult"},
        {"measurement browser: title",
         onPage(kPagePatient,
                [] {
                    return ReadModal([] { fmPatient->B_Load->click(); },
                                     [](QWidget* w) { return w->windowTitle(); });
                }),
         "Loading"},
        {"measurement browser: column",
         [] {
             // The browser was cancelled by the case before, so it is opened again; the header is
             // read while it is up.
             return ReadModal([] { fmPatient->B_Load->click(); },
                              [](QWidget*) {
                                  return fmLoad->dbgMesure->model()->headerData(0, Qt::Horizontal).toString();
                              });
         },
         "Time"},
        {"options dialog: title",
         [&] {
             return ReadModal([&] { main.MenuAction("mnuParam")->trigger(); },
                              [](QWidget* w) { return w->windowTitle(); });
         },
         "Settings"},
        {"options dialog: first tab",
         [&] {
             return ReadModal([&] { main.MenuAction("mnuParam")->trigger(); },
                              [](QWidget* w) { return Child<QTabWidget>(w, "PC_Page")->tabText(0); });
         },
         "General"},
        {"options dialog: pressure resolution",
         [&] {
             return ReadModal([&] { main.MenuAction("mnuParam")->trigger(); },
                              [](QWidget* w) { return Child<QAbstractButton>(w, "Quad")->text(); });
         },
         "Medium"},
        {"patient deletion question",
         onPage(kPagePatient,
                [] {
                    return ReadModal([] { fmPatient->B_Del->click(); },
                                     [](QWidget* w) { return Child<QLabel>(w, "labMsg")->text(); });
                }),
         "Do you want to delete this PATIENT with their examinations and measurements?"},
        {"patient deletion question: button",
         [] {
             // Possible a second time because the previous case refused the deletion, leaving the
             // patient in place.
             return ReadModal([] { fmPatient->B_Del->click(); },
                              [](QWidget* w) { return qobject_cast<TF_Confirm*>(w)->B_Cancel->text(); });
         },
         "&Cancel"},
        {"zone table: its area column", [] { return zones::Zone12Grid(zones::TZone12Result{}, 0, 0)[0][2]; },
         "Area (cm²)"},
        {"zone table: a zone", [] { return zones::Zone12Grid(zones::TZone12Result{}, 0, 0)[3][0]; },
         "Zone 3"},
        {"message: a manual removed since the menu offered it",
         [&] {
             // Emptied so that entry 0 can only be a message from this case.
             messages.clear();
             QFile manual(KXdocPath + "MM-manual.pdf");
             if (!manual.open(QIODevice::WriteOnly)) return QStringLiteral("no documents folder");
             manual.close();
             // Showing the menu while the manual exists, then deleting the file, brings about the
             // situation tested: an entry offered for a file that has since gone.
             main.mnuAide->popup(QPoint(0, 0));
             main.mnuAide->close();
             manual.remove();
             main.MenuAction("mnuMM")->trigger();
             // With no message recorded this gives an empty string, so the case fails on its
             // comparison instead of reading past the end.
             return messages.value(0);
         },
         "The file does not exist."},
    };
    for (const TShownCase& c : cases)
        EXPECT_EQ(c.read(), QString::fromUtf8(c.english)) << c.where;
}

// The examination sheet printed from the examination page: its texts from the page, in English.
TEST_F(LanguageOfTheRecords, TheExaminationSheetIsPrintedInEnglish) {
    ASSERT_NO_FATAL_FAILURE(StartInEnglishWithAPatient());
    fmVantriMain->ChargePageControl(kPageExamen);
    ASSERT_TRUE(fmExamen->B_Print->isEnabled());
    fmExamen->B_Print->click();
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QStringList words = refpages::Words(refpages::PdfText(PrintRedirect.files.back()));
    // The list is searched for whole words: "Adulte" would not count as "Adult", so the two checks
    // tell the languages apart.
    EXPECT_TRUE(words.contains("Adult")) << words.join(' ').toStdString();
    EXPECT_FALSE(words.contains("Adulte")) << words.join(' ').toStdString();
}

// The main window on the patient page after a patient was created, at 1366 x 768, in English.
TEST_F(LanguageOfTheRecords, ThePatientPageInEnglishLooksAsItsReference) {
    ASSERT_NO_FATAL_FAILURE(StartInEnglishWithAPatient());
    // The reference holds for this screen size only, so another size stops the test before the
    // images are compared.
    ASSERT_EQ(fmVantriMain->screen()->geometry().size(), QSize(1366, 768));
    QApplication::processEvents();
    const QImage shot = fmVantriMain->grab().toImage();
    // Compared at half size, a grab of 1366 x 768 becoming 683 x 384; smooth scaling averages
    // neighbouring pixels, which softens small differences in drawing.
    EXPECT_TRUE(refpages::MatchesReference(
        shot.scaled(shot.width() / 2, shot.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        QStringLiteral("screen_patient_english")));
}

} // namespace
