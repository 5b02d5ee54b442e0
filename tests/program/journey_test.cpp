// A practitioner's day with the program as main builds it: a new program folder with its
// embedded database, the simulated board, the login, a patient whose name has accents and an
// apostrophe, every measurement kind recorded from the simulated platforms through the
// acquisition page's own buttons and dialogs, each one opened in the analysis window with
// every tab visited and every report printed (read back from PDF), then quit and start again
// in the same folder with everything still there. Every message box the program shows on the
// way is kept; a journey that shows an error fails with the list.
#include "acquisition/acq_fixture.h"
#include "acquisition/configplate.h"
#include "acquisition/paramacq.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/realsize.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/login.h"
#include "common/openpyxl_reader.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"
#include "exchange/dataexp.h"
#include "exchange/dataimp.h"
#include "exchange/xlexp.h"
#include "platform/spreadsheet.h"
#include "printedpage.h"
#include "program_fixture.h"
#include "reports/pdf_util.h"
#include "reports/ports.h"
#include "reports/preview.h"
#include "reports/printcore.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

namespace {

const QString kNom = QStringLiteral("D'Aubigné-Çéleste");
const QString kPrenom = QStringLiteral("Hélène");

// A report printed through the preview and the print dialog: the file the dialog was given
// and the report the preview showed.
struct TPrinted {
    QString file;
    TReport report;
};

// Every message box the program shows, answered as the practitioner would (OK, or Yes),
// with its text; the questions of a capture are answered and kept apart. Every print is
// answered as a practitioner prints into a file: in the preview, "Imprimer"; in the print
// dialog, "Print to File (PDF)" with a file name in `folder`, then the dialog's print button;
// the preview closed once its print is over.
class Desk {
public:
    explicit Desk(QString folder) : folder_(std::move(folder)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    QStringList boxes;   // information, warnings and errors
    QStringList prompts; // the capture's own prompts and questions
    std::vector<TPrinted> printed;
    // A window the test works in for a while (a capture window taking pass after pass): the
    // desk leaves it open.
    void Own(QDialog* window) { own_ = window; }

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
        // The windows a report asks through: the text of a report is taken as proposed, the
        // real-size picture printed.
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal)) {
            waiting_ = nullptr;
            return;
        }
        if (auto* phrase = qobject_cast<TfmInputPhrase*>(modal)) {
            QTimer::singleShot(0, phrase, [phrase] { phrase->B_OK->click(); });
            return;
        }
        if (auto* preview = qobject_cast<TfmPreview*>(modal)) {
            AnswerPreview(preview);
            return;
        }
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            AnswerPrintDialog(dialog);
            return;
        }
        if (auto* real = qobject_cast<TfmRealSize*>(modal)) {
            QTimer::singleShot(0, real, [real] {
                real->B_Print->click();
                real->reject();
            });
            return;
        }
        // Any other window is the test's own to answer (WhenShown); one left waiting is
        // noted and closed, so that the journey never hangs on it, unless the test works in
        // it over a longer time (Own).
        if (modal == own_) return;
        if (waiting_ != modal) {
            waiting_ = modal;
            since_.start();
        } else if (since_.elapsed() > 3000) {
            boxes << QStringLiteral("fenêtre restée ouverte : %1").arg(modal->metaObject()->className());
            modal->reject();
            waiting_ = nullptr;
        }
    }
    void AnswerPreview(TfmPreview* preview) {
        if (!previews_.contains(preview)) {
            previews_ << preview;
            QTimer::singleShot(0, preview, [this, p = QPointer<TfmPreview>(preview)] {
                p->spbPreviewPrint->click(); // returns once the dialog and the print are over
                if (p) previewsDone_ << p;
            });
        } else if (previewsDone_.contains(preview)) {
            preview->close();
        }
    }
    void AnswerPrintDialog(QPrintDialog* dialog) {
        if (dialogs_.contains(dialog)) return;
        dialogs_ << dialog;
        auto* preview = qobject_cast<TfmPreview*>(dialog->parentWidget());
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!preview || !fileName || !printers || printers->count() == 0) {
            boxes << QStringLiteral("boîte d'impression sans fichier PDF ou hors de l'aperçu");
            dialog->reject();
            return;
        }
        // "Print to File (PDF)" is the dialog's last printer.
        printers->setCurrentIndex(printers->count() - 1);
        const QString name = preview->Report().name;
        QString file;
        for (int n = 1; file.isEmpty() || QFileInfo::exists(file); ++n)
            file = QDir(folder_).filePath(QStringLiteral("%1_%2.pdf").arg(name).arg(n));
        fileName->setText(file);
        printed.push_back({file, preview->Report()});
        QTimer::singleShot(0, dialog, [dialog] {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
                ok->click();
            else
                dialog->accept();
        });
    }
    const QString folder_;
    QList<QPointer<TfmPreview>> previews_, previewsDone_;
    QList<QPointer<QPrintDialog>> dialogs_;
    const QStringList kCapturePrompts = {QStringLiteral("Attente pied gauche"),
                                         QStringLiteral("Attente pied droit"),
                                         QStringLiteral("L'acquisition est-elle correcte ?")};
    QList<QPointer<QMessageBox>> answered_;
    QPointer<QDialog> waiting_, own_;
    QElapsedTimer since_;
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
        // Every print goes where a practitioner's goes: the preview, the print dialog, a file.
        PrintRedirect = {};
    }

    // The start-up as main runs it, the login window answered ADMIN with no password.
    void StartAndLogIn() {
        // As main starts: the settings files, the program's pictures installed into the
        // program folder, then the database.
        st->CreateSettingsFiles();
        st->InstallProgramFiles(QStringLiteral(VANTRI_PROGRAM_FILES));
        ASSERT_TRUE(QFileInfo::exists(ExePath + QStringLiteral("pepites/MarchePG.png")));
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
        // The suite's offscreen screen is the smallest the layout is made for: no notice of a
        // low resolution comes either.
        fmVantriMain->ShowMessage = [this](const QString& m) { messages << m; };
        st->ShowMain();
        // The main window opens on the patient page, made with it; the other pages, and the
        // windows they reach, are made when the journey first goes to them.
        ASSERT_TRUE(fmPatient);
        EXPECT_FALSE(fmExamen || fmLoad || fmAcqui || fmAnalyse || fmCompare || fmRapport);
        ASSERT_NO_FATAL_FAILURE(WaitForThePlate());
    }

    // Quits through the main window's menu and starts the program again in the same folder.
    void Restart() {
        EXPECT_FALSE(ShellEditInProgress())
            << "patient edited " << fmPatient->B_OK->isEnabled() << ", examination edited "
            << (fmExamen && fmExamen->B_OK->isEnabled()) << ", measuring " << fmAcqui->Measuring();
        WhenModal<TF_Confirm>([](TF_Confirm* d) { d->B_OK->click(); }); // "Voulez-vous quitter ?"
        fmVantriMain->MenuAction(QStringLiteral("mnuQuit"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(fmVantriMain && fmVantriMain->isVisible()) << "the program did not quit";
        st.reset();
        RegisterProgramForms();
        st = std::make_unique<TVantriStartup>(OpenMeasurement());
        st->ShowError = [this](const QString& e) { errors << e; };
        st->InitUnits();
        StartAndLogIn();
    }

    // "Nouveau" on the acquisition page, then the type chooser's button. The chooser may be
    // up already: a new examination, once validated, asks for its first measurement.
    void NewMeasurement(QPushButton* TfmType::*button) {
        if (!fmType->isVisible()) {
            fmVantriMain->ChargePageControl(kPageAcquisition);
            ASSERT_TRUE(fmAcqui->B_New->isEnabled());
            fmAcqui->B_New->click();
        }
        ASSERT_TRUE(WaitFor([] { return fmType->isVisible(); }, 5000));
        ASSERT_TRUE((fmType->*button)->isEnabled());
        (fmType->*button)->click();
    }
    // The acquisition parameters dialog answered with `rate` and `seconds`.
    static void AnswerParameters(const QString& rate, int seconds) {
        acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [rate, seconds](TfmParamAcq* d) {
            QStringList offered;
            for (int i = 0; i < d->cbType->count(); ++i)
                offered << d->cbType->itemText(i);
            ASSERT_GE(d->cbType->findText(rate), 0)
                << rate.toStdString() << " among " << offered.join('|').toStdString();
            d->cbType->setCurrentIndex(d->cbType->findText(rate));
            d->EditDuree->selectAll();
            QTest::keyClicks(d->EditDuree, QString::number(seconds));
            // On the treadmill, OK waits for the belt speed to settle.
            EXPECT_TRUE(acqtest::PumpUntil([d] { return d->btnOK->isEnabled(); }, 15000));
            d->btnOK->click();
        });
    }
    // Waits for the capture to be stored; its key.
    QVariant Stored(const QVariant& before) {
        EXPECT_TRUE(WaitFor([] { return !fmAcqui->Measuring() && !fmAcqui->Capturing(); }, 60000))
            << desk.prompts.join('|').toStdString();
        EXPECT_TRUE(fmAcqui->LastStored.isValid() && fmAcqui->LastStored != before)
            << "boxes: " << desk.boxes.join('|').toStdString()
            << "\nprompts: " << desk.prompts.join('|').toStdString()
            << "\nmessages: " << messages.join('|').toStdString() << "\nparameters: " << fmParamAcq->FreqAcq
            << " Hz " << fmParamAcq->NbImgAcq << " images";
        return fmAcqui->LastStored;
    }

    // Opens the stored measurement through the browser, visits every tab the analysis window
    // offers for it and prints every report it offers; each PDF holds the patient's name.
    void Analyse(const QVariant& key, const QString& kind) {
        SCOPED_TRACE(kind.toStdString());
        // The analysis page (made at its first showing, after a restart too), then the
        // measurement loaded into it.
        fmVantriMain->ChargePageControl(kPageAnalyse);
        ASSERT_TRUE(fmLoad && fmAnalyse);
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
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
        desk.printed.clear();
        // The preview, as the options have it by default.
        ASSERT_TRUE(ReportsPorts.PreviewOption && ReportsPorts.PreviewOption());
        QStringList printed;
        if (fmAnalyse->B_Print->isEnabled()) {
            // What the screen shows, read before the print, against the main report's page (a
            // treadmill's footprints on its track view).
            if (fmAnalyse->CurAcq == taRunning) {
                fmAnalyse->B_RunPiste->click();
                QCoreApplication::processEvents();
            }
            const TShown shown = Shown(fmAnalyse->CurAcq);
            fmAnalyse->B_Print->click();
            printed << QStringLiteral("Imprimer");
            ASSERT_FALSE(desk.printed.empty()) << "nothing printed; " << desk.boxes.join('|').toStdString();
            ExpectPrintedAsShown(desk.printed.front(), fmAnalyse->CurAcq, shown);
        }
        for (QAction* a : {fmAnalyse->popPrintReal, fmAnalyse->popPrintSpecific, fmAnalyse->popPrintSynthDyn,
                           fmAnalyse->popPrintDiabetik}) {
            if (!a->isEnabled() || !a->isVisible()) continue;
            a->trigger();
            printed << a->text();
        }
        EXPECT_FALSE(printed.isEmpty()) << "no report for this kind";
        EXPECT_EQ(TakePrinted(kind), printed.size()) << printed.join('|').toStdString();
    }

    // What the analysis screen of a kind shows as text, with the examination's weight (its
    // page) and the measurement's rate (the browser's list).
    struct TShown {
        std::vector<std::pair<QString, QStringList>> after; // a caption, the values after it on the page
        QStringList texts;                                  // texts shown whole on the page
        // Rows of a table: the line that starts with the caption holds the values after its ":".
        std::vector<std::pair<QString, QStringList>> rows;
    };
    static TShown Shown(TTypeAcq kind) {
        TShown s;
        s.after.push_back({QStringLiteral("Poids :"), {fmExamen->T_Poids->text()}});
        if (kind != taStatic && kind != taRunning) {
            const QAbstractItemModel* m = fmLoad->dbgMesure->model();
            const int row = fmLoad->dbgMesure->currentIndex().row();
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Fréquence"))
                    s.after.push_back({QStringLiteral("Fréquence :"), {m->index(row, c).data().toString()}});
        }
        switch (kind) {
        case taStatic:
            s.texts << fmAnaSta->T_Surface->text() << fmAnaSta->T_PMax->text() << fmAnaSta->T_PMoy->text();
            break;
        case taDynamic:
            for (std::size_t f = 0; f < 2; ++f)
                s.texts << QStringLiteral("CPEI : %1 - %2")
                               .arg(fmAnaDyn->val_Cpei[f]->text(), fmAnaDyn->lbl_Cpei[f]->text());
            break;
        case taPosturo: {
            // The trace's results under the captions beside them.
            const auto* grid = qobject_cast<QGridLayout*>(
                fmAnaPost->findChild<QGroupBox*>(QStringLiteral("gbPost"))->layout());
            for (const auto& [name, edit] : fmAnaPost->Results) {
                int row = 0, column = 0, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(edit), &row, &column, &rs, &cs);
                QString caption;
                const bool position = name.startsWith(QStringLiteral("edCur")) ||
                                      name.startsWith(QStringLiteral("edMoy")) ||
                                      name.startsWith(QStringLiteral("eEtd"));
                if (!position) {
                    const QLayoutItem* beside = grid->itemAtPosition(row, column - 1);
                    const auto* label = beside ? qobject_cast<QLabel*>(beside->widget()) : nullptr;
                    EXPECT_NE(label, nullptr) << name.toStdString();
                    if (!label) continue;
                    caption = label->text();
                } else if (name.startsWith(QStringLiteral("edMoy")) ||
                           name.startsWith(QStringLiteral("eEtd"))) {
                    // The "Moyen" and "Etendue" rows under "X (mm)" and "Y (mm)" print as "X moy. (mm)" ...
                    caption =
                        QStringLiteral("%1 %2 (mm)")
                            .arg(name.endsWith(QLatin1Char('X')) ? QStringLiteral("X") : QStringLiteral("Y"),
                                 name.startsWith(QStringLiteral("edMoy")) ? QStringLiteral("moy.")
                                                                          : QStringLiteral("etd"));
                } else {
                    continue; // the current position is not printed
                }
                s.after.push_back({caption + QStringLiteral(" :"), {edit->text()}});
            }
            // The quadrants (in any order: the page lays them around the picture) and the feet.
            const auto labels = [](std::initializer_list<const char*> names) {
                QStringList v;
                for (const char* n : names)
                    v << fmAnaPost->Labels.at(QLatin1String(n))->text();
                return v;
            };
            s.after.push_back({QStringLiteral("S. (cm²) :"), labels({"T_GHS", "T_GBS", "T_DHS", "T_DBS"})});
            s.after.push_back({QStringLiteral("P. (%) :"), labels({"T_GHP", "T_GBP", "T_DHP", "T_DBP"})});
            s.after.push_back({QStringLiteral("R. (%) :"), labels({"T_GHR", "T_GBR", "T_DHR", "T_DBR"})});
            s.after.push_back({QStringLiteral("Poussée (%) :"), labels({"T_GTP", "T_DTP"})});
            s.after.push_back({QStringLiteral("Poids (kg) :"), labels({"Poids_G", "Poids_D"})});
            break;
        }
        case taMarvex:
        case taRunning: {
            // The footprints' results: a row's caption, then its values.
            const auto* run = fmAnalyse->findChild<TRunScreen*>();
            const QTableWidget* t = kind == taMarvex ? fmAnaMrvx->sgResults : run->glob->sgResults;
            EXPECT_GT(t->rowCount(), 0) << "the footprints' results shown";
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList values;
                for (int c = 1; c < t->columnCount(); ++c)
                    if (t->item(r, c) && !t->item(r, c)->text().trimmed().isEmpty())
                        values << t->item(r, c)->text().trimmed();
                s.rows.push_back({t->item(r, 0) ? t->item(r, 0)->text() : QString(), values});
            }
            break;
        }
        default:
            break;
        }
        return s;
    }

    // The main report of a kind as printed against the screen: the values as shown; every
    // picture drawn in its box; the footprints whole in theirs, each foot upright where the
    // kind shows them so.
    void ExpectPrintedAsShown(const TPrinted& p, TTypeAcq kind, const TShown& shown) {
        SCOPED_TRACE(p.file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(p.file)) << desk.boxes.join('|').toStdString();
        const std::vector<pdftest::TWordPage> pages = pdftest::Words(p.file);
        ASSERT_FALSE(pages.empty());
        const std::vector<QStringList> lines = printedpage::Lines(pages[0]);
        QStringList all;
        for (const QStringList& l : lines)
            all << l.join(QLatin1Char(' '));
        for (const auto& [caption, values] : shown.after) {
            QStringList printed = printedpage::ValuesAfter(lines, caption);
            QStringList expected = values;
            printed.sort();
            expected.sort();
            EXPECT_EQ(printed.join('|'), expected.join('|')) << caption.toStdString() << " on the page:\n"
                                                             << all.join('\n').toStdString();
        }
        for (const auto& [caption, values] : shown.rows) {
            const QStringList c = printedpage::Tokens(caption);
            bool found = false;
            for (const QStringList& line : lines) {
                if (kind == taRunning) {
                    // The running report's table: the step's number ("Pied 3" on the screen), then
                    // its values, somewhere along a line the page's left column may share.
                    const QStringList step = QStringList{c.value(1)} + values;
                    for (qsizetype i = 0; i + step.size() <= line.size() && !found; ++i)
                        found = line.mid(i, step.size()) == step;
                    continue;
                }
                const qsizetype colon = line.indexOf(QStringLiteral(":"));
                found = found || (!c.isEmpty() && line.mid(0, c.size()) == c && colon >= 0 &&
                                  line.mid(colon + 1, values.size()) == values);
            }
            EXPECT_TRUE(found) << caption.toStdString() << " " << values.join(' ').toStdString()
                               << " on the page:\n"
                               << all.join('\n').toStdString();
        }
        for (const QString& text : shown.texts)
            EXPECT_TRUE(printedpage::Shows(lines, text)) << "\"" << text.toStdString() << "\" on the page:\n"
                                                         << all.join('\n').toStdString();

        constexpr int kDpi = 100;
        const QImage page = pdftest::Render(p.file, 1, kDpi, prints.path());
        ASSERT_FALSE(page.isNull());
        const QString where = QDir(pdftest::GoldenFolder())
                                  .filePath(QFileInfo(p.file).completeBaseName() + QStringLiteral(".png"));
        const auto seeThePage = [&page, &where] {
            return page.save(where) ? " (the page: " + where.toStdString() + ")" : std::string();
        };
        // Every picture of the page in its box: a chart (a drawing, kept in its proportions)
        // spans most of the box one way and a good part of it the other, any other picture
        // shows something.
        for (const TReportItem& item : p.report.pages[0].detail.items) {
            if (item.kind != TItemKind::Picture || !item.visible || item.picture.isNull()) continue;
            const QRectF box = printedpage::PictureBoxPt(p.report, 0, item.name);
            const QRect drawn = printedpage::InkIn(page, box, kDpi);
            const QRect inner = printedpage::PixelBox(box, kDpi);
            const double across = double(drawn.width()) / inner.width(),
                         down = double(drawn.height()) / inner.height();
            const bool spread =
                !item.picture.IsDrawing() || (std::max(across, down) > 0.6 && std::min(across, down) > 0.25);
            EXPECT_TRUE(!drawn.isNull() && spread)
                << item.name.toStdString() << (item.picture.IsDrawing() ? " (a chart)" : "")
                << ": drawn over " << drawn.width() << "x" << drawn.height() << " of its box "
                << inner.width() << "x" << inner.height() << seeThePage();
        }

        // The footprints.
        struct TFeet {
            QString item;
            int feet; // each foot upright; 0: the picture lies as the platform does
            bool inked;
        };
        std::vector<TFeet> pictures;
        switch (kind) {
        case taStatic:
            pictures = {{"ppStaticFootImage", 2, true}};
            break;
        case taPosturo:
            pictures = {{"ppPosturoFootImage", 2, true}};
            break;
        case taDynamic:
            pictures = {{"ppDyn2Image1", 1, true}, {"ppDyn2Image3", 1, true}};
            break;
        case taMarvex:
            pictures = {{"ppCarto", 0, true}};
            break;
        case taRunning: // the track view's report: the unrolled track, a footprint per step
            pictures = {{"ppCartoPiste", 0, true}};
            break;
        default:
            break;
        }
        for (const TFeet& pic : pictures) {
            SCOPED_TRACE(pic.item.toStdString());
            const QRectF box = printedpage::PictureBoxPt(p.report, 0, pic.item);
            if (box.isNull()) {
                ADD_FAILURE() << "no picture of that name";
                continue;
            }
            const printedpage::TFootprints f = printedpage::ReadFootprints(page, box, kDpi);
            if (pic.inked) {
                EXPECT_FALSE(f.ink.isNull()) << "no footprint in its box" << seeThePage();
            }
            EXPECT_TRUE(f.Whole()) << "the footprint is cut by its box: box " << f.box.x() << "," << f.box.y()
                                   << " " << f.box.width() << "x" << f.box.height() << ", feet " << f.ink.x()
                                   << "," << f.ink.y() << " " << f.ink.width() << "x" << f.ink.height()
                                   << seeThePage();
            if (pic.feet == 0) continue;
            EXPECT_EQ(int(f.feet.size()), pic.feet) << seeThePage();
            for (const QRect& foot : f.feet)
                EXPECT_GT(foot.height(), foot.width())
                    << "a foot lies on its side: " << foot.width() << "x" << foot.height() << seeThePage();
        }
    }

    // The reports printed since the last call: each file there, holding the patient's name
    // (`mark` instead of the name where given), no word of a page taller than the page's
    // title.
    int TakePrinted(const QString& what, const QString& mark = {}) {
        QCoreApplication::processEvents();
        const int n = int(desk.printed.size());
        for (const TPrinted& p : desk.printed) {
            SCOPED_TRACE(what.toStdString() + ": " + p.file.toStdString());
            if (!QFileInfo::exists(p.file)) {
                ADD_FAILURE() << "not printed; " << desk.boxes.join('|').toStdString();
                continue;
            }
            const QString text = pdftest::Text(p.file);
            EXPECT_TRUE(text.contains(mark.isEmpty() ? kNom : mark, Qt::CaseInsensitive))
                << text.toStdString();
            ExpectNoWordTallerThanTheTitle(p);
        }
        desk.printed.clear();
        reports += n;
        return n;
    }

    // The title of a report: its "ppTitre" (or the running reports' "ppRunTitre").
    static QString Title(const TReport& r) {
        for (const char* name : {"ppTitre", "ppRunTitre"})
            if (const TReportItem* i = r.Find(QLatin1String(name)); i && !i->text.isEmpty()) return i->text;
        return {};
    }
    static void ExpectNoWordTallerThanTheTitle(const TPrinted& p) {
        const QString title = Title(p.report);
        if (title.isEmpty()) return; // a page without a title (the composed page)
        const std::vector<pdftest::TWordPage> pages = pdftest::Words(p.file);
        int titled = 0;
        for (std::size_t k = 0; k < pages.size(); ++k) {
            const double height = printedpage::TitleHeight(pages[k], title);
            if (height <= 0) continue;
            ++titled;
            const QStringList tall = printedpage::TallerThan(pages[k], height);
            EXPECT_TRUE(tall.isEmpty()) << "page " << k + 1 << ", title \"" << title.toStdString() << "\" "
                                        << height << " pt high: " << tall.join(", ").toStdString();
        }
        EXPECT_GT(titled, 0) << "no page shows the title \"" << title.toStdString() << "\"";
    }

    // Takes the one message box whose text starts with `start` out of the list; whether there was.
    bool TakeNotice(const QString& start) {
        for (int i = 0; i < desk.boxes.size(); ++i)
            if (desk.boxes[i].startsWith(start)) {
                desk.boxes.removeAt(i);
                return true;
            }
        return false;
    }

    QTemporaryDir prints;
    Desk desk{prints.path()};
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
    fmPatient->T_BirthDT->setText(QStringLiteral("12/03/1961"));
    fmPatient->B_OK->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(Count("PATIENT"), 1) << desk.boxes.join('|').toStdString();
    // The examination: the page opens on a new one after a new patient; its weight, then
    // "Valider".
    ASSERT_TRUE(fmExamen);
    if (!fmExamen->B_OK->isEnabled()) {
        fmVantriMain->ChargePageControl(kPageExamen);
        fmExamen->B_New->click();
    }
    ASSERT_TRUE(fmExamen->B_OK->isEnabled());
    fmExamen->T_Poids->setText(QStringLiteral("64"));
    fmExamen->T_Intitule->setText(QStringLiteral("Bilan d'été"));
    fmExamen->B_OK->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(fmExamen->B_OK->isEnabled()) << desk.boxes.join('|').toStdString();
    EXPECT_TRUE(fmType->isVisible()) << "the new examination asks for its first measurement";
    ASSERT_EQ(Count("EXAMEN"), 1);

    std::vector<std::pair<QVariant, QString>> measured;
    // Static.
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Stat));
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }))
        << desk.boxes.join('|').toStdString() << messages.join('|').toStdString() << " measuring "
        << fmAcqui->Measuring();
    fmAcqui->B_Acqui->click();
    measured.push_back({Stored({}), "statique"});
    ASSERT_EQ(Count("EXAMEN"), 1) << "the day's examination, already there";
    // Dynamic: left foot, its check, right foot, its check.
    AnswerParameters("60 Hz", 1);
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Dyn));
    measured.push_back({Stored(measured.back().first), "dynamique"});
    EXPECT_EQ(desk.prompts.join('|'), QStringLiteral("Attente pied gauche|L'acquisition est-elle correcte ?|"
                                                     "Attente pied droit|L'acquisition est-elle correcte ?"));
    // Multiple dynamic capture: the patient walks over the plate again and again, one foot a
    // pass; the window tells each pass's foot, the sides come in turn; the suggested pair is
    // kept.
    desk.prompts.clear();
    AnswerParameters("60 Hz", 1);
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_DynMulti));
    ASSERT_TRUE(WaitFor([] { return fmXAcqDyn && fmXAcqDyn->isVisible(); }, 10000))
        << desk.boxes.join('|').toStdString();
    {
        TfmXAcqDyn* w = fmXAcqDyn;
        desk.Own(w);
        QString sides; // the foot of each pass as the window filed it
        ASSERT_TRUE(WaitFor(
            [w, &sides] {
                const int held = w->cptLeft + w->cptRight;
                if (held > sides.size())
                    sides += w->cptLeft > sides.count(QLatin1Char('G')) ? QLatin1Char('G') : QLatin1Char('D');
                return held >= 4;
            },
            60000))
            << sides.toStdString() << " " << w->LoopError.toStdString() << desk.boxes.join('|').toStdString();
        EXPECT_TRUE(sides == QStringLiteral("GDGD") || sides == QStringLiteral("DGDG"))
            << sides.toStdString();
        EXPECT_EQ(w->Passes, 4) << "each pass filed";
        ASSERT_TRUE(w->btnValidate->isEnabled());
        ASSERT_GE(w->iSelLeft, 1);
        ASSERT_GE(w->iSelRight, 1);
        w->btnValidate->click();
    }
    measured.push_back({Stored(measured.back().first), "dynamique multiple"});
    {
        // The stored pair: a left and a right foot, upright, their toes towards the first rows.
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", measured.back().first));
        EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "D");
        auto stored = TgAcquisition::GetAcqFromDB();
        auto* pair = dynamic_cast<TAcqDynamique*>(stored.get());
        ASSERT_TRUE(pair);
        for (TSampleList* foot : {&pair->SampleLeft, &pair->SampleRight}) {
            ASSERT_GT(foot->Count(), 5);
            int first = 0;
            while (first < foot->Count() && (*foot)[first].IsEmpty())
                ++first;
            ASSERT_LT(first + 2, foot->Count());
            EXPECT_LT((*foot)[foot->Count() - 2].CalculeCdp(tfTwice).Y, (*foot)[first].CalculeCdp(tfTwice).Y);
        }
    }
    EXPECT_TRUE(desk.prompts.isEmpty()) << desk.prompts.join('|').toStdString();

    // Posture.
    AnswerParameters("40 Hz", 1);
    ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Posturo));
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 1 && fmAcqui->B_Acqui->isEnabled(); }));
    fmAcqui->B_Acqui->click();
    measured.push_back({Stored(measured.back().first), "posture"});
    ASSERT_FALSE(HasFailure());

    for (const auto& [key, kind] : measured)
        ASSERT_NO_FATAL_FAILURE(Analyse(key, kind));

    // A comparison: the static opened last is the first of the set, the dynamic added through
    // the browser from the comparison page; its report.
    fmVantriMain->ChargePageControl(kPageCompare);
    ASSERT_TRUE(fmCompare);
    ASSERT_TRUE(fmCompare->B_Load->isEnabled());
    const QVariant second = measured[1].first;
    WhenModal<TfmLoad>([second](TfmLoad* d) {
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", second));
        d->accept();
    });
    fmCompare->B_Load->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(fmCompare->Children().size(), 2u);
    desk.printed.clear();
    fmCompare->B_Print->click();
    EXPECT_EQ(TakePrinted("comparaison"), 1);

    // The composed page, started from the measurements compared.
    fmVantriMain->ChargePageControl(kPageRapport);
    ASSERT_TRUE(fmRapport);
    ASSERT_TRUE(fmRapport->B_Print->isEnabled());
    // The first thumbnail's footprint in the first cell, as a double click in the list puts it.
    fmRapport->SelectVignette(0);
    QTreeWidgetItem* footprint = nullptr;
    for (int i = 0; !footprint && i < fmRapport->TVEmpreintes->topLevelItemCount(); ++i)
        for (int j = 0; !footprint && j < fmRapport->TVEmpreintes->topLevelItem(i)->childCount(); ++j)
            if (!fmRapport->TVEmpreintes->topLevelItem(i)->child(j)->isDisabled())
                footprint = fmRapport->TVEmpreintes->topLevelItem(i)->child(j);
    ASSERT_TRUE(footprint);
    emit fmRapport->TVEmpreintes->itemDoubleClicked(footprint, 0);
    fmRapport->B_Print->click();
    // Its cell is titled with the measurement's kind and date.
    EXPECT_EQ(TakePrinted("page composée", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))), 1);

    // The workbook of the static measurement, opened by the desktop (here: kept), read back.
    QString opened;
    SetDocumentOpener([&opened](const QString& path) {
        opened = path;
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(Analyse(measured[1].first, "dynamique, classeur"));
    emit fmAnalyse->PopImage->aboutToShow(); // the picture's menu, opened
    ASSERT_TRUE(fmAnalyse->popExportClip->isVisible() && fmAnalyse->popExportClip->isEnabled());
    WhenModal<TfmXLExp>([](TfmXLExp* d) {
        d->B_Select->click();
        d->B_OK->click();
    });
    fmAnalyse->popExportClip->trigger();
    SetDocumentOpener({});
    ASSERT_FALSE(opened.isEmpty()) << desk.boxes.join('|').toStdString();
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(opened);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    bool named = false;
    for (const TReadSheet& sheet : book.sheets)
        for (const QJsonValue& v : sheet.cells)
            named = named || v.toString().contains(kNom, Qt::CaseInsensitive);
    EXPECT_TRUE(named) << "the patient's name in " << book.Names().join('|').toStdString();

    // The examination exported to an exchange archive, then imported again.
    const QString archive = QDir(prints.path()).filePath(QStringLiteral("journee.KVD"));
    WhenModal<TfmExport>([archive](TfmExport* d) {
        QTest::keyClicks(d->edSearch, QStringLiteral("d'aub"));
        d->btPatNextClick();
        ASSERT_EQ(d->CurrentPage(), 1);
        d->btExaNextClick();
        ASSERT_EQ(d->CurrentPage(), 2);
        d->edFile->setText(archive);
        d->btStartClick();
    });
    fmVantriMain->MenuAction(QStringLiteral("mnuExport"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(archive)) << desk.boxes.join('|').toStdString();
    EXPECT_TRUE(TakeNotice(QStringLiteral("Exportation réussie"))) << desk.boxes.join('|').toStdString();
    WhenModal<TfmImport>([archive](TfmImport* d) {
        d->edSource->setText(archive);
        d->B_Start->click();
    });
    fmVantriMain->MenuAction(QStringLiteral("mnuImport"))->trigger();
    const QStringList imported = desk.boxes;
    // The examination is there already: the import says so, names the patient and adds nothing.
    EXPECT_TRUE(TakeNotice(QStringLiteral("Rien à importer !"))) << desk.boxes.join('|').toStdString();
    EXPECT_TRUE(imported.join(QLatin1Char('|')).contains(QStringLiteral("déjà présents")))
        << imported.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(imported.join(QLatin1Char('|')).contains(kNom + QLatin1Char(' ') + kPrenom))
        << imported.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Count("MESURE"), int(measured.size()));
    EXPECT_EQ(Count("PATIENT"), 1);

    // The walkway, then the treadmill: the platform configuration from the main menu, the
    // simulated devices kept, then a recording of each.
    for (const bool treadmill : {false, true}) {
        SCOPED_TRACE(treadmill ? "tapis" : "piste");
        acqtest::WhenShown<TfmConfigPlate>(fmConfigPlate, [treadmill](TfmConfigPlate* d) {
            acqtest::Choose(d->rgCarte, CARTE_MARVEX);
            acqtest::Choose(d->rgMatrice, treadmill ? 2 : 0);
            QTest::mouseClick(d->B_Init, Qt::LeftButton);
        });
        fmVantriMain->MenuAction(QStringLiteral("mnuPlate"))->trigger();
        EXPECT_TRUE(TakeNotice(QStringLiteral("Opération réussie"))) << desk.boxes.join('|').toStdString();
        ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized && ActivePlate->typePF == 1482);
        ASSERT_EQ(fmConfigPlate->tapisOn, treadmill);
        // The treadmill for the longest the parameters take at 100 Hz: two seconds of running.
        const int seconds = treadmill ? 2 : 1;
        AnswerParameters("100 Hz", seconds);
        ASSERT_NO_FATAL_FAILURE(NewMeasurement(&TfmType::B_Dyn));
        measured.push_back({Stored(measured.back().first), treadmill ? "tapis" : "piste"});
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", measured.back().first));
        EXPECT_EQ(F_Data->tMes->AsString("TYPE"), treadmill ? "R" : "T");
        EXPECT_EQ(F_Data->tMes->AsInteger("ID_PLA"), 1482);
        // The walkway (firmware 2.00) records at 200 Hz whatever rate is asked; the measurement
        // holds the images of the rate asked.
        EXPECT_EQ(F_Data->tMes->AsInteger("FREQUENCE"), 100);
        EXPECT_EQ(F_Data->tMes->AsInteger("NBIMAGE"), 100 * seconds);
        EXPECT_EQ(F_Data->tMes->AsInteger("DUREE"), 1000 * seconds);
        // Every tab visited, "Analyse des pas" among them on the steps of both feet.
        ASSERT_NO_FATAL_FAILURE(Analyse(measured.back().first, measured.back().second));
        if (treadmill) {
            auto* screen = fmAnalyse->findChild<TRunScreen*>();
            ASSERT_TRUE(screen);
            EXPECT_TRUE(screen->pas->Filled());
            EXPECT_GT(screen->pas->clbLeft->count(), 0);
            EXPECT_GT(screen->pas->clbRight->count(), 0);
        }
    }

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
