#pragma once
// The program as main builds it: a program folder with the simulated board (matrix 48, USB)
// in its settings, a database, and the registrations main calls.
#include "acquisition/acq_fixture.h"
#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/paramacq.h"
#include "acquisition/typechoice.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "app/records/ports.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "common/settings_files.h"
#include "devices/plate.h"
#include "devices/torvo15.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "program/program.h"
#include "reports/printcore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The examination's weight of the tests that weigh the simulated patient.
inline constexpr int kWeightKg = 70;

// The loaded cells' bounding box of an image (cells strictly above the noise filter).
inline QRect Footprint(const TSample& s) {
    QRect r;
    for (int y = 0; y < s.NbrCptY; ++y)
        for (int x = 0; x < s.NbrCptX; ++x)
            if (s.Buffer[std::size_t(y) * s.NbrCptX + std::size_t(x)] > CurFilter) r |= QRect(x, y, 1, 1);
    return r;
}

inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The open message box of the program saying `text`, if any.
// The files a click on a print button prints: each report into a PDF file of `folder`, on the
// printer as the print dialog sets it up for a file.
inline std::vector<QString> PrintedBy(QAbstractButton* button, const QString& folder) {
    PrintRedirect = {folder, {}};
    EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    button->click();
    QCoreApplication::processEvents();
    std::vector<QString> files = PrintRedirect.files;
    PrintRedirect = {};
    return files;
}

// A modal window closed as its cancel closes it: a dialog rejected, another window closed.
inline void CloseModalWindow(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

inline QMessageBox* OpenBox(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == text)
            return box;
    return nullptr;
}

// Runs `act` on the next modal dialog of type D once it shows, then closes it if `act` left it
// open (as the practitioner closes a window when done); a dialog that never shows fails. Whether
// it showed.
template <class D> std::shared_ptr<bool> WhenModal(std::function<void(D*)> act) {
    auto shown = std::make_shared<bool>(false);
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, shown, weak = std::weak_ptr(attempt)](int left) {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            *shown = true;
            act(d);
            if (d->isVisible()) d->reject();
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << D::staticMetaObject.className() << " was not shown";
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
    return shown;
}

// The main settings file of a program folder with nothing in it but where the test database is.
inline void WriteDatabaseSettings(const QString& home) {
    const TDatabaseSettings s = TestDatabaseSettings(QDir(home).filePath("Data"));
    testsettings::WriteSetting(home, datasettings::DirDB, s.dataFolder);
    if (!s.Embedded()) {
        testsettings::WriteSetting(home, datasettings::ServerName, s.host);
        testsettings::WriteSetting(home, datasettings::ServerPort, s.port);
        testsettings::WriteSetting(home, datasettings::ServerPassword, s.password);
    }
}

// The main settings file of a program folder: the test database and a simulated platform
// (board type `carte`, matrix `matrice`, over USB).
inline void WriteProgramSettings(const QString& home, int carte, int matrice) {
    WriteDatabaseSettings(home);
    testsettings::WriteSetting(home, prefs::Carte, carte);
    testsettings::WriteSetting(home, acqsettings::Matrice, matrice);
    testsettings::WriteSetting(home, prefs::Interface, 0);
    testsettings::WriteSetting(home, acqsettings::Simulation, true);
}

// A program folder of its own for one test, started as main starts it: the settings with a
// simulated platform, the registrations main calls, the start-up object. Close() puts back
// what Open() changed.
class TProgramFolder {
protected:
    void Open(int carte, int matrice) {
        ASSERT_TRUE(home.isValid());
        WriteProgramSettings(home.path(), carte, matrice);
        EnterFolder();
    }
    // A new program folder: no platform chosen yet (only the test database is named).
    void OpenNewFolder() {
        ASSERT_TRUE(home.isValid());
        WriteDatabaseSettings(home.path());
        EnterFolder();
    }
    // The program folder is the run's, the registrations main calls are made, the start-up
    // object is there with its first step run.
    void EnterFolder() {
        oldHome_ = qgetenv("VANTRI_HOME");
        qputenv("VANTRI_HOME", home.path().toLocal8Bit());
        savedScale_ = boardDelayScale;
        boardDelayScale = 0.05;
        savedExpert_ = modeExpert;
        RegisterProgramForms();
        st = std::make_unique<TVantriStartup>(OpenMeasurement());
        st->ShowError = [this](const QString& e) { errors << e; };
        st->InitUnits();
    }
    // Open() with the interface language `language` ([Main] Language, 2 = English) set in the
    // settings and its catalogues loaded, as the start-up does.
    void OpenInLanguage(int carte, int matrice, int language) {
        testsettings::WriteSetting(home.path(), CurLg, language);
        Open(carte, matrice);
        st->LoadTranslations();
    }
    void Close() {
        st.reset();
        ShellHooks = TShellHooks{};
        // The exports' ports hold the main window that is gone.
        RecordsPorts = TRecordsPorts{};
        ClearFormCreations();
        ActivePlate.reset();
        ftDev.reset();
        boardDelayScale = savedScale_;
        modeExpert = savedExpert_;
        qputenv("VANTRI_HOME", oldHome_);
    }

    // The database opened and the administrator logged in (empty password), the windows
    // created: every one, as the first showing of each page makes them, or with `everyWindow`
    // false only those the start-up makes (the others at their first use); the main window's
    // messages are kept in `messages`.
    void LogIn(bool everyWindow = true) {
        ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
        st->CreateLoginWindows();
        ShowLogin = false;
        ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
        st->CreateForms();
        if (everyWindow) st->CreateEveryForm();
        ASSERT_TRUE(fmVantriMain);
        fmVantriMain->ShowMessage = [this](const QString& m) { messages << m; };
        ASSERT_NO_FATAL_FAILURE(WaitForThePlate());
    }
    // The plate initialises behind the login window: a test that uses it goes on once the
    // initialisation is over.
    static void WaitForThePlate() {
        QElapsedTimer wake;
        wake.start();
        while (fmConfigPlate && fmConfigPlate->PlateInitialising() && wake.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_FALSE(fmConfigPlate && fmConfigPlate->PlateInitialising())
            << "the plate is still initialising";
    }
    // The start-up as main runs it, up to the main window shown (with every window made, or as
    // main makes them when `everyWindow` is false).
    void StartProgram(bool everyWindow = true) {
        ASSERT_NO_FATAL_FAILURE(LogIn(everyWindow));
        st->ShowMain();
    }
    // A dynamic capture as the practitioner makes it: "Nouveau", "Dynamique", the parameters
    // accepted as they are (or as `setParameters` sets them in the open parameters dialog), and
    // each question of the capture, in the language of the run, answered with its Ok button;
    // `afterClick` runs right after each click, with the question answered. Ends with the
    // measurement stored.
    static void CaptureDynamicAnswered(const std::function<void(const QString& question)>& afterClick = {},
                                       const std::function<void()>& setParameters = {}) {
        ASSERT_TRUE(fmAcqui && fmParamAcq && fmType);
        modeExpert = true;
        fmVantriMain->ChargePageControl(kPageAcquisition);
        ASSERT_TRUE(fmAcqui->B_New->isEnabled());
        fmAcqui->B_New->click();
        ASSERT_TRUE(fmType->isVisible());
        QTimer params;
        params.setInterval(10);
        QObject::connect(&params, &QTimer::timeout, [&params, &setParameters] {
            if (fmParamAcq->isVisible()) {
                params.stop();
                if (setParameters) setParameters();
                fmParamAcq->btnOK->click();
            }
        });
        params.start();
        fmType->B_Dyn->click();
        ASSERT_TRUE(fmAcqui->Measuring());
        // The questions in the language of the run.
        const auto asked = [](const char* text) { return QCoreApplication::translate("TfmAcqui", text); };
        const QString correct = asked(kMsgAcqCorrecte);
        for (const QString& question :
             {asked(kMsgAttenteGauche), correct, asked(kMsgAttenteDroit), correct}) {
            QMessageBox* found = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (found = OpenBox(question)) != nullptr; }, 60000))
                << question.toStdString();
            QPointer<QMessageBox> box(found);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            ASSERT_TRUE(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (afterClick) afterClick(question);
            ASSERT_TRUE(WaitFor([&] { return box.isNull(); })) << "the box is deleted once closed";
        }
        ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }, 60000));
        ASSERT_TRUE(fmAcqui->LastStored.isValid());
    }
    // A patient with a static measurement taken in expert mode on the acquisition page; the
    // page's questions are answered OK. The stored key.
    QVariant CaptureStatic() {
        fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
            QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
        };
        AddPatient("LEGRAND", "Paul");
        modeExpert = true;
        fmVantriMain->ChargePageControl(kPageAcquisition);
        fmAcqui->B_NewClick(0);
        EXPECT_TRUE(fmType->isVisible());
        fmType->B_Stat->click();
        EXPECT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
        fmAcqui->B_Acqui->click();
        EXPECT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }));
        return fmAcqui->LastStored;
    }
    // A dynamic measurement (a pass on a walkway) taken with the parameters dialog answered
    // with `params`; the stored key.
    static QVariant CaptureDynamicWith(const TAcqParams& params) {
        fmAcqui->Hooks.ParamAcq = [params](int, bool) -> std::optional<TAcqParams> { return params; };
        fmAcqui->B_NewClick(1);
        if (fmType->isVisible()) fmType->B_Dyn->click(); // expert mode: the type chooser
        EXPECT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }, 60000));
        return fmAcqui->LastStored;
    }
    // Records a measurement from the simulated platform through the acquisition page:
    // "Nouveau", the type chooser's button, one second at the offered rate where the kind asks
    // its parameters, the capture of a static or posture measurement started by hand. The
    // stored key.
    static QVariant Record(QPushButton* TfmType::*button) {
        const QVariant before = fmAcqui->LastStored;
        fmVantriMain->ChargePageControl(kPageAcquisition);
        QApplication::processEvents();
        if (!fmType->isVisible()) {
            EXPECT_TRUE(fmAcqui->B_New->isEnabled());
            fmAcqui->B_New->click();
        }
        EXPECT_TRUE(WaitFor([] { return fmType->isVisible(); }, 5000));
        const bool parameters = button != &TfmType::B_Stat;
        if (parameters)
            acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [](TfmParamAcq* d) {
                d->EditDuree->selectAll();
                QTest::keyClicks(d->EditDuree, QStringLiteral("1"));
                EXPECT_TRUE(acqtest::PumpUntil([d] { return d->btnOK->isEnabled(); }, 15000));
                d->btnOK->click();
            });
        EXPECT_TRUE((fmType->*button)->isEnabled());
        (fmType->*button)->click();
        if (button == &TfmType::B_Stat || button == &TfmType::B_Posturo) {
            EXPECT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2 && fmAcqui->B_Acqui->isEnabled(); }));
            fmAcqui->B_Acqui->click();
        }
        EXPECT_TRUE(WaitFor([] { return !fmAcqui->Measuring() && !fmAcqui->Capturing(); }, 60000));
        EXPECT_TRUE(fmAcqui->LastStored.isValid() && fmAcqui->LastStored != before);
        return fmAcqui->LastStored;
    }
    // A new patient, the program's current one.
    static void AddPatient(const QString& nom, const QString& prenom) {
        TDataTable& pat = *F_Data->tPat;
        pat.Append();
        pat.SetField("NOM", nom);
        pat.SetField("PRENOM", prenom);
        pat.Post();
    }

    QTemporaryDir home;
    std::unique_ptr<TVantriStartup> st;
    QStringList messages;
    QStringList errors;

private:
    QByteArray oldHome_;
    double savedScale_ = 1;
    bool savedExpert_ = false;
};

class Program : public ::testing::Test, protected TProgramFolder {
protected:
    // The simulated board, matrix 48, over USB.
    void SetUp() override { Open(CARTE_TORVO15, 1); }
    void TearDown() override { Close(); }

    // A dynamic measurement of 30 images at 100 Hz (the parameters dialog answered with them);
    // the stored key.
    QVariant CaptureDynamic() {
        TAcqParams params;
        params.FreqAcq = 100;
        params.NbImgAcq = 30;
        params.DureeAcq = 300;
        return CaptureDynamicWith(params);
    }
};
