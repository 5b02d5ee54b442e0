// The exchange windows as the start-up wires them into the main window.
#include "app/clinicaltest_util.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "exchange/ports.h"
#include "program/exchangeforms.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>

// Builds a real main window after the exchange has registered its forms, so the tests see the
// menus, ports and hooks as start-up leaves them.
class ExchangeWiring : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        // The hooks and form creations are process-wide. They are emptied first, so that what the
        // tests find was put there by the registration below.
        ShellHooks = TShellHooks{};
        ClearFormCreations();
        RegisterExchangeForms();
        main = std::make_unique<TfmVantriMain>();
        main->ShowMessage = [this](const QString& m) { messages << m; };
        CreateFormGroups(main.get(), kLastFormGroup);
    }
    void TearDown() override {
        // The window is destroyed while its ports and hooks are still in place; only then are the
        // globals reset for the next test.
        main.reset();
        RecordsPorts = TRecordsPorts{};
        ExchangePorts = TExchangePorts{};
        ShellHooks = TShellHooks{};
        ClearFormCreations();
        RecordsFixture::TearDown();
    }
    std::unique_ptr<TfmVantriMain> main;
    QStringList messages;
};

TEST_F(ExchangeWiring, MenuEntriesAndCouplingHook) {
    EXPECT_TRUE(main->MenuAction("mnuExport")->isEnabled());
    EXPECT_TRUE(main->MenuAction("mnuImport")->isEnabled());
    EXPECT_TRUE(main->MenuAction("mnuSynchro")->isEnabled());
    EXPECT_TRUE(main->imgSynchro->isEnabled());
    EXPECT_TRUE(RecordsPorts.SendPharmacy);
    ASSERT_TRUE(ShellHooks.CheckExchangeFile);

    QTemporaryDir link;
    // A folder without EXCHANGE.TXT gives false and no message.
    EXPECT_FALSE(ShellHooks.CheckExchangeFile(link.path()));
    {
        QFile f(link.filePath("EXCHANGE.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two records, each closed by "#". The "A" record puts ROUX in the database; the "R"
        // record names a patient who is not there, which gives one message while the call still
        // returns true.
        f.write("A\nROUX\nLina\n02/03/2004\n2\n50\n150\n#\nR\nABSENT\nX\n01/01/2000\n1\n1\n1\n#\n");
    }
    EXPECT_TRUE(ShellHooks.CheckExchangeFile(link.path()));
    EXPECT_EQ(Count("PATIENT", "NOM = ?", {"ROUX"}), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith("ABSENT X")) << messages.first().toStdString();
}

// The exchange's messages as its registration wires them: those of the exports and the phone
// synchronisation reach the main window; those of the exchange's dialogs show in a message box
// over the dialog, under its title.
TEST_F(ExchangeWiring, MessagesReachTheMainWindowOrABoxOverTheDialog) {
    ASSERT_TRUE(ExchangePorts.ShowMessage);
    ExchangePorts.ShowMessage("Opération réussie...");
    EXPECT_EQ(messages, QStringList{"Opération réussie..."});

    ASSERT_TRUE(ExchangePorts.DialogMessage);
    QDialog dialog(main.get());
    dialog.setWindowTitle("Assistant pour l'importation");
    dialog.show();
    QString title, text;
    QWidget* over = nullptr;
    // Prepared before the call because the message box is modal: the callback notes its title,
    // text and parent, then closes it so that DialogMessage can return.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        over = box->parentWidget();
        box->accept();
    });
    ExchangePorts.DialogMessage(dialog, "Importation échouée");
    EXPECT_EQ(title, "Assistant pour l'importation");
    EXPECT_EQ(text, "Importation échouée");
    EXPECT_EQ(over, &dialog);
    EXPECT_EQ(messages.size(), 1) << "not through the main window";
}
