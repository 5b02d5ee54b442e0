// A practitioner's day with the program as main builds it: a new program folder with its
// embedded database, the simulated board, the login, a patient whose name has accents and an
// apostrophe, every measurement kind recorded from the simulated platforms through the
// acquisition page's own buttons and dialogs, each one opened in the analysis window with
// every tab visited and every report printed (read back from PDF), then quit and start again
// in the same folder with everything still there. Every message box the program shows on the
// way is kept; a journey that shows an error fails with the list.
#include "acquisition/acq_fixture.h"
#include "acquisition/paramacq.h"
#include "analysis/analyse.h"
#include "app/records/patient.h"
#include "app/shell/login.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"

#include <QAbstractItemModel>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include <map>

namespace {

const QString kNom = QStringLiteral("D'Aubigné-Çéleste");
const QString kPrenom = QStringLiteral("Hélène");

// Every message box the program shows, answered as the practitioner would (OK, or Yes),
// with its text; the questions of a capture are answered and kept apart.
class Desk {
public:
    Desk() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    QStringList boxes;   // information, warnings and errors
    QStringList prompts; // the capture's own prompts and questions

private:
    void Answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || answered_.contains(box)) continue;
            answered_ << box;
            const QString text = box->text();
            if (kCapturePrompts.contains(text))
                prompts << text;
            else
                boxes << text;
            QAbstractButton* b = box->button(QMessageBox::Ok);
            if (!b) b = box->button(QMessageBox::Yes);
            if (!b) b = box->defaultButton();
            QTimer::singleShot(0, box, [box, b] {
                if (b)
                    b->click();
                else
                    box->done(QMessageBox::Ok);
            });
        }
    }
    const QStringList kCapturePrompts = {QStringLiteral("Attente pied gauche"), QStringLiteral("Attente pied droit"),
                                         QStringLiteral("L'acquisition est-elle correcte ?")};
    QList<QPointer<QMessageBox>> answered_;
    QTimer timer_;
};

// The stored measurements: key, kind, frame count, rate and a digest of the payload.
std::map<qlonglong, QString> StoredMeasurements() {
    std::map<qlonglong, QString> rows;
    QSqlQuery q = F_Data->Query();
    EXPECT_TRUE(q.exec("SELECT PK_MES, TYPE, NBIMAGE, FREQUENCE, DATA FROM MESURE"));
    while (q.next())
        rows[q.value(0).toLongLong()] =
            QStringLiteral("%1 %2 %3 %4")
                .arg(q.value(1).toString())
                .arg(q.value(2).toInt())
                .arg(q.value(3).toInt())
                .arg(QString::fromLatin1(
                    QCryptographicHash::hash(q.value(4).toByteArray(), QCryptographicHash::Sha256).toHex()));
    return rows;
}

int Count(const QString& table) {
    QSqlQuery q = F_Data->Query();
    EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM " + table));
    return q.next() ? q.value(0).toInt() : -1;
}

class Journey : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ASSERT_TRUE(prints.isValid());
        PrintRedirect = {prints.path(), {}};
    }
    void TearDown() override {
        PrintRedirect = {};
        Program::TearDown();
    }

    // The start-up as main runs it, the login window answered ADMIN with no password.
    void StartAndLogIn() {
        ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
        st->CreateLoginWindows();
        ASSERT_TRUE(fmLogin);
        ShowLogin = true;
        QTimer::singleShot(0, fmLogin, [] {
            fmLogin->eLogin->setText(QStringLiteral("ADMIN"));
            fmLogin->ePassWd->clear();
            fmLogin->B_OK->click();
        });
        ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
        st->CreateForms();
        ASSERT_TRUE(fmVantriMain);
        fmVantriMain->ShowMessage = [this](const QString& m) { messages << m; };
        st->ShowMain();
        ASSERT_TRUE(fmAcqui && fmAnalyse && fmLoad && fmPatient);
    }

    // Quits through the main window's menu and starts the program again in the same folder.
    void Restart() {
        fmVantriMain->MenuAction(QStringLiteral("mnuQuit"))->trigger();
        QCoreApplication::processEvents();
        st.reset();
        RegisterProgramForms();
        st = std::make_unique<TVantriStartup>();
        st->ShowError = [this](const QString& e) { errors << e; };
        st->InitUnits();
        StartAndLogIn();
    }

    // "Nouveau" on the acquisition page, then the type chooser's button.
    void NewMeasurement(QPushButton* TfmType::*button) {
        fmVantriMain->ChargePageControl(kPageAcquisition);
        ASSERT_TRUE(fmAcqui->B_New->isEnabled());
        fmAcqui->B_New->click();
        ASSERT_TRUE(WaitFor([] { return fmType->isVisible(); }, 5000));
        ASSERT_TRUE((fmType->*button)->isEnabled());
        (fmType->*button)->click();
    }
    // The acquisition parameters dialog answered with the first rate and `seconds`.
    static void AnswerParameters(int seconds) {
        acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [seconds](TfmParamAcq* d) {
            d->cbType->setCurrentIndex(0);
            d->EditDuree->setText(QString::number(seconds));
            d->btnOK->click();
        });
    }
    // Waits for the capture to be stored; its key.
    QVariant Stored(const QVariant& before) {
        EXPECT_TRUE(WaitFor([] { return !fmAcqui->Measuring() && !fmAcqui->Capturing(); }, 60000))
            << desk.prompts.join('|').toStdString();
        EXPECT_TRUE(fmAcqui->LastStored.isValid() && fmAcqui->LastStored != before)
            << desk.boxes.join('|').toStdString();
        return fmAcqui->LastStored;
    }

    // Opens the stored measurement through the browser, visits every tab the analysis window
    // offers for it and prints every report it offers; each PDF holds the patient's name.
    void Analyse(const QVariant& key, const QString& kind) {
        SCOPED_TRACE(kind.toStdString());
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
        fmVantriMain->ChargePageControl(kPageAnalyse);
        QCoreApplication::processEvents();
        EXPECT_EQ(fmAnalyse->LoadedKey, key);
        QTabWidget* tabs = fmAnalyse->pcAnalyse;
        int visited = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            ++visited;
        }
        EXPECT_GT(visited, 0);
        PrintRedirect.files.clear();
        QStringList printed;
        if (fmAnalyse->B_Print->isEnabled()) {
            fmAnalyse->B_Print->click();
            printed << QStringLiteral("Imprimer");
        }
        for (QAction* a : {fmAnalyse->popPrintReal, fmAnalyse->popPrintSpecific, fmAnalyse->popPrintSynthDyn,
                           fmAnalyse->popPrintDiabetik}) {
            if (!a->isEnabled() || !a->isVisible()) continue;
            a->trigger();
            printed << a->text();
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(printed.isEmpty()) << "no report for this kind";
        EXPECT_EQ(PrintRedirect.files.size(), std::size_t(printed.size())) << printed.join('|').toStdString();
        for (const QString& pdf : PrintRedirect.files) {
            const QString text = pdftest::Text(pdf);
            EXPECT_TRUE(text.contains(kNom, Qt::CaseInsensitive)) << pdf.toStdString() << "\n" << text.toStdString();
            ++reports;
        }
        PrintRedirect.files.clear();
    }

    QTemporaryDir prints;
    Desk desk;
    int reports = 0;
};

TEST_F(Journey, APractitionersDayFromANewFolderToARestart) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized) << "the simulated board";
    modeExpert = true;

    // The patient, through the patient page.
    fmVantriMain->ChargePageControl(kPagePatient);
    fmPatient->B_New->click();
    fmPatient->T_Nom->setText(kNom);
    fmPatient->T_Prenom->setText(kPrenom);
    fmPatient->B_OK->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(Count("PATIENT"), 1) << desk.boxes.join('|').toStdString();

    std::vector<std::pair<QVariant, QString>> measured;
    // Static.
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Stat));
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
    fmAcqui->B_Acqui->click();
    measured.push_back({Stored({}), "statique"});
    ASSERT_EQ(Count("EXAMEN"), 1) << "the day's examination";
    // Dynamic: left foot, its check, right foot, its check.
    AnswerParameters(1);
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Dyn));
    measured.push_back({Stored(measured.back().first), "dynamique"});
    EXPECT_EQ(desk.prompts, (QStringList{"Attente pied gauche", "L'acquisition est-elle correcte ?",
                                         "Attente pied droit", "L'acquisition est-elle correcte ?"}));
    // Posture.
    AnswerParameters(1);
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Posturo));
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 1 && fmAcqui->B_Acqui->isEnabled(); }));
    fmAcqui->B_Acqui->click();
    measured.push_back({Stored(measured.back().first), "posture"});
    ASSERT_FALSE(HasFailure());

    for (const auto& [key, kind] : measured)
        ASSERT_NO_FATAL_FAILURE(Analyse(key, kind));

    // Quit and start again in the same folder: everything is still there.
    const auto before = StoredMeasurements();
    const int patients = Count("PATIENT"), examinations = Count("EXAMEN");
    EXPECT_EQ(before.size(), measured.size());
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Count("PATIENT"), patients);
    EXPECT_EQ(Count("EXAMEN"), examinations);
    EXPECT_EQ(StoredMeasurements(), before);
    ASSERT_TRUE(F_Data->tPat->Locate("NOM", kNom));
    EXPECT_EQ(F_Data->tPat->AsString("PRENOM"), kPrenom);
    ASSERT_NO_FATAL_FAILURE(Analyse(measured.front().first, "statique après redémarrage"));

    EXPECT_TRUE(desk.boxes.isEmpty()) << desk.boxes.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
