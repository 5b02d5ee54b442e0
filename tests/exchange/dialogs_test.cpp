// The export wizard and the import window: their flow and their golden pictures.
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/ports.h"
#include "exchange_fixture.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Drives the export wizard and the import window by calling their click handlers, then checks the
// page reached, the messages, and the files and rows left behind. Examinations go from the source
// installation into a .KVD archive under the temporary folder, and from there into the target
// installation. Tests that expect messages replace ExchangePorts.DialogMessage with a lambda that
// collects the texts and checks which window they belong to. CancelAfterFirst presses the cancel
// button from a timer while a run is under way. Pictures of the windows are saved in "golden"
// below the working directory.
QString DialogPictureFolder() {
    const QString dir = QDir::current().filePath(QStringLiteral("golden"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class ExchangeDialogs : public ExchangeFixture {};

TEST_F(ExchangeDialogs, WizardExportsTheMostRecentExaminationWithoutAClick) {
    const qint64 pat = MakePatient();
    // This patient has no examinations and serves to show that the wizard refuses to go on.
    source->Add("PATIENT", {{"NOM", "SANS EXAMEN"}});
    TfmExport w(source->Db(), source->folders, tmp.path() + "/");
    QStringList messages;
    // The lambda holds the wizard and the list by reference, so it is valid only as long as both
    // exist.
    ExchangePorts.DialogMessage = [&](QWidget& dialog, const QString& m) {
        EXPECT_EQ(&dialog, &w) << "over the dialog";
        messages << m;
    };
    w.resize(520, 420);
    w.show();
    w.grab().save(DialogPictureFolder() + "/export_patient.png");

    // A patient without examinations stays on the patient page.
    QTest::keyClicks(w.edSearch, "sans");
    // Typed letters turn into capitals in the field itself.
    EXPECT_EQ(w.edSearch->text(), "SANS");
    w.btPatNextClick();
    EXPECT_EQ(w.CurrentPage(), 0);

    // Typing adds to the text already there, so the first search has to be cleared.
    w.edSearch->clear();
    QTest::keyClicks(w.edSearch, "dup");
    w.btPatNextClick();
    ASSERT_EQ(w.CurrentPage(), 1);
    EXPECT_EQ(w.gridExa->rowCount(), 2);
    EXPECT_EQ(w.gridExa->item(0, 1)->text(), "Suivi");
    w.grab().save(DialogPictureFolder() + "/export_examens.png");
    w.btExaNextClick();
    ASSERT_EQ(w.CurrentPage(), 2);
    // No row was clicked, so the wizard chose by itself: one examination out of the two, the first
    // key, which is the most recent.
    EXPECT_EQ(w.ChosenExams(), QList<qint64>{examKeys.first()});
    // The proposed name is built from the patient's names, with underscores for the spaces.
    EXPECT_EQ(w.edFile->text(), tmp.path() + "/DUPONT_MARTIN_Jean_Luc.KVD");
    w.grab().save(DialogPictureFolder() + "/export_destination.png");

    // Another extension does nothing; a lower-case ".kvd" is taken.
    w.edFile->setText(tmp.path() + "/x.zip");
    w.btStartClick();
    EXPECT_TRUE(messages.isEmpty());
    w.edFile->setText(tmp.path() + "/out.kvd");
    w.btStartClick();
    // ASSERT rather than EXPECT, because first() needs an element in the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Exportation réussie")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("1 examen(s)\n1 mesure(s)")) << messages.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/out.kvd"));
    (void)pat;
}

TEST_F(ExchangeDialogs, ClickedRowsAreTheChoice) {
    MakePatient();
    TfmExport w(source->Db(), source->folders, tmp.path() + "/");
    w.btPatNextClick();
    ASSERT_EQ(w.CurrentPage(), 1);
    w.gridExa->selectAll();
    // Stands in for a mouse click on a row. The flag makes the selection count as the user's
    // choice; without a click the wizard takes the most recent examination, as in the test above.
    w.cellClick = true;
    w.btExaNextClick();
    EXPECT_EQ(w.ChosenExams(), examKeys);
    // A click with nothing selected chooses nothing: the page stays.
    w.Pages->setCurrentIndex(1);
    // cellClick is still true here, so the empty selection does not fall back to the most recent
    // examination.
    w.gridExa->clearSelection();
    w.btExaNextClick();
    EXPECT_EQ(w.CurrentPage(), 1);
}

TEST_F(ExchangeDialogs, ImportWindowImportsAndReportsFailures) {
    const qint64 pat = MakePatient();
    // The archive is made directly with the exporter, so this test does not depend on the wizard.
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
    TfmImport w(target->data->Session(), target->folders, target->settingsFile, "", tmp.path());
    QStringList messages;
    ExchangePorts.DialogMessage = [&](QWidget& dialog, const QString& m) {
        EXPECT_EQ(&dialog, &w) << "over the dialog";
        messages << m;
    };
    w.resize(480, 220);
    w.show();
    w.edSource->setText(Archive());
    w.grab().save(DialogPictureFolder() + "/import.png");
    EXPECT_TRUE(w.B_StartClick());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(
        "Importation réussie !\n\nDUPONT MARTIN Jean Luc\n2 examen(s)\n7 mesure(s)"))
        << messages.first().toStdString();
    EXPECT_NE(w.ImportedPatient(), 0);

    // The same archive again: its examinations are already there, and the window says so.
    EXPECT_TRUE(w.B_StartClick());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(),
              "Rien à importer !\n\nDUPONT MARTIN Jean Luc\nLes examens de cette archive sont "
              "déjà présents (2 examen(s)).");
    // Leaves one message in the list, so the failure below brings it to two and the missing file
    // must keep it there.
    messages.removeLast();

    TInstallation::WriteFile(tmp.filePath("junk.KVD"), "not an archive");
    w.edSource->setText(tmp.filePath("junk.KVD"));
    EXPECT_FALSE(w.B_StartClick());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().startsWith("Echec à l'importation !")) << messages.last().toStdString();
    w.edSource->setText(tmp.filePath("missing.KVD"));
    // False comes back both for a broken archive and for a missing one, but only the broken one
    // gives a message.
    EXPECT_FALSE(w.B_StartClick());
    EXPECT_EQ(messages.size(), 2) << "a missing source does nothing";
}

namespace {

// Every file under a folder.
QStringList FilePathsUnder(const QString& folder) {
    QStringList files;
    // Hidden files are included so that a leftover temporary file with a dot name is noticed as
    // well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order, and the lists are compared element by element.
    files.sort();
    return files;
}

// Clicks "Annuler" as soon as a run has done its first examination (the window stays live
// between two examinations).
class CancelAfterFirst {
public:
    CancelAfterFirst(QPushButton* start, QProgressBar* bar, QPushButton* cancel) {
        // An interval of 0 fires whenever the event loop has handled its pending events. The run
        // and the timer share a thread, so the check happens only when the run lets events
        // through.
        timer_.setInterval(0);
        // The pointers are copied because the constructor's parameters are gone when the timer
        // fires. The connection ends with timer_, so the buttons and the bar must outlive this
        // object.
        QObject::connect(&timer_, &QTimer::timeout, [=, this] {
            // A disabled start button means that a run is active, and a value of 1 that one
            // examination is done. The flag is set before the click, so a timeout during the click
            // cannot press the button twice.
            if (!start->isEnabled() && bar->value() >= 1 && !clicked) {
                clicked = true;
                cancel->click();
            }
        });
        timer_.start();
    }
    bool clicked = false;

private:
    QTimer timer_;
};

} // namespace

// While an export or an import runs, "Annuler" stops it: no archive is written, nothing is
// stored and no file copied, and the window stays for another try; a run to its end fills the
// bar.
TEST_F(ExchangeDialogs, AnnulerStopsARunningExportOrImportLeavingNothing) {
    const qint64 pat = MakePatient();
    QStringList messages;
    {
        TfmExport w(source->Db(), source->folders, tmp.path() + "/");
        ExchangePorts.DialogMessage = [&](QWidget& dialog, const QString& m) {
            EXPECT_EQ(&dialog, &w) << "over the dialog";
            messages << m;
        };
        w.show();
        w.btPatNextClick();
        ASSERT_EQ(w.CurrentPage(), 1);
        w.gridExa->selectAll();
        w.cellClick = true;
        w.btExaNextClick();
        ASSERT_EQ(w.ChosenExams().size(), 2);
        w.edFile->setText(tmp.path() + "/cancelled.KVD");
        // Taken just before the run, so whatever the cancelled export leaves behind shows up as a
        // difference.
        const QStringList before = FilePathsUnder(tmp.path());
        {
            // The block ends the timer before the second run, which has to reach its end.
            CancelAfterFirst cancel(w.btStart, w.ProgressBar, w.btCancel);
            w.btStartClick();
            // Guards the checks below: without a click, the run would simply have finished.
            EXPECT_TRUE(cancel.clicked);
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first(), "Exportation annulée : aucun fichier n'a été écrit.");
        EXPECT_EQ(FilePathsUnder(tmp.path()), before) << "no archive, no temporary file";
        EXPECT_TRUE(w.isVisible()) << "the wizard stays";
        EXPECT_TRUE(w.btStart->isEnabled());

        w.btStartClick();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages.last().startsWith("Exportation réussie")) << messages.last().toStdString();
        // The bar counts examinations, and two were chosen.
        EXPECT_EQ(w.ProgressBar->maximum(), 2);
        EXPECT_EQ(w.ProgressBar->value(), 2);
        EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/cancelled.KVD"));
    }

    TfmImport w(target->data->Session(), target->folders, target->settingsFile, "", tmp.path());
    // The earlier lambda refers to the wizard, which no longer exists, so it must be replaced
    // before the import can report anything.
    ExchangePorts.DialogMessage = [&](QWidget& dialog, const QString& m) {
        EXPECT_EQ(&dialog, &w) << "over the dialog";
        messages << m;
    };
    w.show();
    // Despite its name, this archive comes from the second export, which was completed.
    w.edSource->setText(tmp.path() + "/cancelled.KVD");
    // Counted beforehand, so the checks do not rely on an empty target.
    const int patients = target->Count("PATIENT"), exams = target->Count("EXAMEN");
    const QStringList media = FilePathsUnder(target->folders.movies) + FilePathsUnder(target->folders.scans);
    {
        CancelAfterFirst cancel(w.B_Start, w.ProgressBar, w.btCancel);
        // A cancelled import returns false, unlike one that finds nothing new.
        EXPECT_FALSE(w.B_StartClick());
        EXPECT_TRUE(cancel.clicked);
    }
    EXPECT_EQ(messages.last(), "Importation annulée : rien n'a été enregistré.");
    EXPECT_EQ(target->Count("PATIENT"), patients);
    EXPECT_EQ(target->Count("EXAMEN"), exams);
    EXPECT_EQ(FilePathsUnder(target->folders.movies) + FilePathsUnder(target->folders.scans), media);
    EXPECT_TRUE(w.isVisible());

    // The same window and archive are used again, which shows that the cancelled run left nothing
    // that blocks a second try. Had it stored an examination, fewer than two would be added now.
    EXPECT_TRUE(w.B_StartClick());
    EXPECT_TRUE(messages.last().startsWith("Importation réussie !")) << messages.last().toStdString();
    EXPECT_EQ(w.ProgressBar->value(), w.ProgressBar->maximum());
    EXPECT_EQ(target->Count("EXAMEN"), exams + 2);
    (void)pat;
}
