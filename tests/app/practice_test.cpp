/*
 * Drives the practice identity form, the examination history and the options dialog against a real
 * database, then checks what was stored or where the table cursors ended up. The windows take no
 * database argument, so the fixture publishes the open one through `F_Data` before a test builds
 * any of them. It also points `ExePath` at the temporary folder, where the tests place their
 * settings file and default logo. Globals such as `typeEasy` and the contents of options.ini have
 * to be set before the window is constructed, since the constructor already acts on them.
 */
#include "app/db/datatable_model.h"
#include "app/options/options.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "dbtest_util.h"
#include "options_test_util.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace optionstest;

namespace {

class PracticeData : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        savedEasy = typeEasy;
        // The trailing slash is required: file names are appended to `ExePath` directly.
        ExePath = tmp.path() + "/";
        typeEasy = 0;
        F_Data = data.get();
    }
    // The ports may still hold lambdas that refer to local variables of the finished test, so they
    // are replaced by empty ones before another test can call them.
    void TearDown() override {
        F_Data = nullptr;
        typeEasy = savedEasy;
        RecordsPorts = TRecordsPorts{};
        OptionsHooks = {};
        OptionsWiring = {};
    }
    // Reads the first row with a query of its own, so a test sees the stored value and not what a
    // window or table object holds. "<no row>" separates an empty table from an empty field.
    QString Clefs(const char* field) {
        QSqlQuery q = data->Query();
        EXPECT_TRUE(q.exec("SELECT " + QuoteIdentifier(field) + " FROM \"CLEFS\""));
        return q.next() ? q.value(0).toString().trimmed() : "<no row>";
    }
    // The 8 by 4 size lets a test recognise this picture when it is loaded back.
    QString Picture(const char* name) {
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // `F_Data` is cleared during the reopening and then taken again from `data`, so no stale
    // pointer is left in the global.
    void Reconnect() {
        F_Data = nullptr;
        Reopen();
        F_Data = data.get();
    }

    int savedEasy = 0;
};

} // namespace

// The first form lives in an inner block, so it is gone before the connection is replaced. The
// second can then get its texts only from the database, including line breaks, accents and
// apostrophes.
TEST_F(PracticeData, IdentityIsStoredAndReadBackWithApostrophes) {
    {
        TfmCab cab;
        EXPECT_EQ(cab.windowTitle(), "Identification du cabinet médical");
        cab.T_NOM->setPlainText("Cabinet d'Orthopédie\nde l'Ouest");
        cab.T_Adresse->setPlainText("12 rue de l'Église\n75001 Paris");
        cab.T_Tel->setText("01 02 03 04 05");
        cab.T_Mail->setText("contact@cabinet.fr");
        cab.T_Web->setText("www.cabinet.fr");
        cab.done(QDialog::Accepted);
        EXPECT_EQ(cab.result(), QDialog::Accepted);
    }
    Reconnect();
    EXPECT_EQ(Clefs("NOM"), "Cabinet d'Orthopédie\nde l'Ouest");
    TfmCab cab;
    EXPECT_EQ(cab.T_NOM->toPlainText(), "Cabinet d'Orthopédie\nde l'Ouest");
    EXPECT_EQ(cab.T_Adresse->toPlainText(), "12 rue de l'Église\n75001 Paris");
    EXPECT_EQ(cab.T_Tel->text(), "01 02 03 04 05");
    EXPECT_EQ(cab.T_Mail->text(), "contact@cabinet.fr");
    EXPECT_EQ(cab.T_Web->text(), "www.cabinet.fr");
}

TEST_F(PracticeData, AnInvalidMailKeepsTheWindowOpenAndPostsNothing) {
    struct {
        const char* mail;
        bool closes;
    } const cases[] = {{"pas une adresse", false}, {"", true}, {"a.b@c.fr", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mail);
        TfmCab cab;
        cab.show();
        cab.T_NOM->setPlainText(QString("Cabinet [%1]").arg(c.mail));
        cab.T_Mail->setText(c.mail);
        QString msg;
        // The answer is prepared before the click, because the message box would otherwise block
        // the test. Accepted cases prepare none and expect `msg` to stay empty.
        if (!c.closes) answerMessage(msg);
        cab.btClose->click();
        EXPECT_EQ(cab.isVisible(), !c.closes);
        EXPECT_EQ(msg, c.closes ? "" : kMsgBadMail);
        EXPECT_EQ(Clefs("NOM") == QString("Cabinet [%1]").arg(c.mail), c.closes);
        cab.hide();
    }
}

TEST_F(PracticeData, NameIsLimitedTo120CharactersAndTwoLines) {
    TfmCab cab;
    cab.show();
    // The limit also applies to text set by code: 130 characters are cut to 120.
    cab.T_NOM->setPlainText(QString(130, 'x'));
    EXPECT_EQ(cab.T_NOM->toPlainText().size(), TfmCab::kNameMaxLength);
    cab.T_NOM->setPlainText("Ligne 1");
    // setPlainText leaves the cursor at the start, so it must be moved before typing. The first
    // Return opens line two; the last one would open a third and is swallowed.
    cab.T_NOM->moveCursor(QTextCursor::End);
    QTest::keyClick(cab.T_NOM, Qt::Key_Return);
    QTest::keyClicks(cab.T_NOM, "Ligne 2");
    QTest::keyClick(cab.T_NOM, Qt::Key_Return);
    EXPECT_EQ(cab.T_NOM->toPlainText(), "Ligne 1\nLigne 2");
}

TEST_F(PracticeData, LogoPathIsStoredAndTheLogoCleared) {
    const QString path = Picture("logo cabinet.png");
    {
        TfmCab cab;
        EXPECT_TRUE(cab.Logo().isNull());
        cab.LoadLogo(path);
        // The path is already in the table while the form is still open: LoadLogo stores it
        // without waiting for the form to close.
        EXPECT_EQ(Clefs("LOGO"), path);
        EXPECT_FALSE(cab.Logo().isNull());
        EXPECT_FALSE(cab.imLogo->pixmap().isNull());
    }
    {
        TfmCab cab; // the logo comes back at the next creation
        EXPECT_EQ(cab.Logo().size(), QSize(8, 4));
        cab.ClearLogo();
        EXPECT_EQ(Clefs("LOGO"), "");
        EXPECT_TRUE(cab.Logo().isNull());
        EXPECT_TRUE(cab.imLogo->pixmap().isNull());
        // The logo is set again so that the last part has a stored path whose file can be removed.
        cab.LoadLogo(path);
    }
    QFile::remove(path); // a file that has gone: no picture, no message
    TfmCab cab;
    EXPECT_TRUE(cab.Logo().isNull());
    // Failing to load the picture doesn't erase the stored path.
    EXPECT_EQ(Clefs("LOGO"), path);
}

TEST_F(PracticeData, PharmacyTakesTheDefaultLogoAndSendsItsAddress) {
    // Must precede the constructor, which chooses the window title and looks for the default logo.
    typeEasy = 2;
    // The file sits in the `ExePath` folder. No LoadLogo call follows, so the constructor alone
    // finds it and records its path.
    const QString bmp = tmp.filePath("logo.bmp");
    QImage(4, 4, QImage::Format_RGB32).save(bmp);
    QStringList sent;
    bool sendResult = true;
    // Captures by reference, so changing `sendResult` later alters the outcome of the next send.
    RecordsPorts.SendPharmacy = [&](const QString& name, const QString& street, const QString& cp,
                                    const QString& city, const QString&, const QString&) {
        sent = {name, street, cp, city};
        return sendResult;
    };
    TfmCab cab;
    EXPECT_EQ(cab.windowTitle(), "Identification de la pharmacie");
    EXPECT_EQ(Clefs("LOGO"), bmp);
    cab.show();
    cab.T_NOM->setPlainText("Pharmacie de l'Arc");
    cab.T_Adresse->setPlainText("3 place du Marché\n69002 Lyon");
    cab.btClose->click();
    EXPECT_FALSE(cab.isVisible());
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], "Pharmacie de l'Arc");
    // The last address line is split at the postcode: "69002 Lyon" gives "69002" and "Lyon".
    EXPECT_EQ(sent[2], "69002");
    EXPECT_EQ(sent[3].trimmed(), "Lyon");

    cab.show();
    sendResult = false; // a failed send keeps the window open
    cab.btClose->click();
    EXPECT_TRUE(cab.isVisible());
    // This address has no postcode to extract. Sending would still fail too, so it is the message
    // that tells this refusal from the previous one.
    cab.T_Adresse->setPlainText("quelque part");
    QString msg;
    answerMessage(msg);
    cab.btClose->click();
    EXPECT_EQ(msg, kMsgBadAddress);
    EXPECT_TRUE(cab.isVisible());
}

TEST_F(PracticeData, HistoryListsThePatientsExaminationsAndPrintsFromTheNextOlder) {
    auto pat = AddRow(*data->tPat, {{"NOM", "DUPONT"}, {"PRENOM", "Anne"}});
    AddRow(*data->tPat, {{"NOM", "MARTIN"}});
    // The examinations below carry no patient key, so the cursor must be on DUPONT for them to
    // become hers.
    data->tPat->Locate("PK_PAT", pat);
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 3, 1)}, {"INTITULE", "Bilan"}, {"NOTE", "Note d'origine"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 6, 2)}, {"INTITULE", "Contrôle"}, {"NOTE", "Suivi"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 1, 5)}, {"INTITULE", "Semelles"}, {"NOTE", ""}});
    data->tExa->Refresh();

    QWidget tab;
    TfmHist hist(&tab);
    EXPECT_EQ(hist.parentWidget(), &tab);
    EXPECT_FALSE(hist.grid->isEnabled());
    ASSERT_EQ(hist.model()->rowCount(), 3);
    // Inserted from oldest to newest, but listed with the newest first.
    const QStringList titles = {"Semelles", "Contrôle", "Bilan"};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(hist.model()->index(r, 1).data().toString(), titles[r]);
    EXPECT_EQ(hist.model()->index(0, 0).data().toString(), "05/01/2026");
    EXPECT_EQ(hist.model()->index(2, 2).data().toString(), "Note d'origine");

    QStringList printedOn;
    // Notes which examination the cursor is on at the moment of printing, since it is moved back
    // afterwards.
    RecordsPorts.PrintNotes = [&](const QImage&, bool) { printedOn << data->tExa->AsString("INTITULE"); };
    data->tExa->First();
    // From Semelles (2026) the cursor steps to Contrôle (2025), prints there and returns to
    // Semelles.
    hist.B_PrintClick();
    EXPECT_EQ(data->tExa->AsString("INTITULE"), "Semelles"); // moved back
    data->tExa->Last();
    hist.B_PrintClick(); // the oldest: nothing to move to, nothing to move back
    EXPECT_EQ(data->tExa->AsString("INTITULE"), "Bilan");
    EXPECT_EQ(printedOn, (QStringList{"Contrôle", "Bilan"}));
    EXPECT_TRUE(hist.B_Print->isEnabled());

    // Another patient: the history follows the cursor.
    data->tPat->Locate("NOM", "MARTIN");
    EXPECT_EQ(hist.model()->rowCount(), 0);
}

TEST_F(PracticeData, UserFilterFollowsTheChosenUser) {
    const ScopedSettings savedGlobals; // the options dialog sets the run's values
    auto u2 = AddRow(*data->tUser, {{"NOM", "ANNE"}});
    auto u3 = AddRow(*data->tUser, {{"NOM", "BRUNO"}});
    // Two patients for ANNE and one for BRUNO: a count of 2, 1 or 3 shows whether her filter, his
    // filter or none is active.
    AddRow(*data->tPat, {{"NOM", "A1"}, {"FK_USE", u2}});
    AddRow(*data->tPat, {{"NOM", "A2"}, {"FK_USE", u2}});
    AddRow(*data->tPat, {{"NOM", "B1"}, {"FK_USE", u3}});
    QDir(tmp.path()).mkpath("data.sav");
    QFile f(ExePath + "options.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Options]\nUserFilter=1\nLastUser=" + u2.toString().toLatin1() + "\n");
    // Closing writes the buffered text to disk before the dialog's constructor reads the file.
    f.close();
    {
        TfmOptions dlg;
        EXPECT_TRUE(dlg.userFilter());
        EXPECT_EQ(dlg.lastUser(), u2.toInt());
        EXPECT_EQ(data->tPat->RecordCount(), 2);
        EXPECT_EQ(data->tUser->KeyValue(), u2);

        dlg.show();
        dlg.B_User->click();
        ASSERT_FALSE(dlg.dblUser->isHidden());
        const auto items = dlg.dblUser->findItems("BRUNO", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // Emitting the signal stands in for a mouse click on the entry, without depending on the
        // list's layout.
        emit dlg.dblUser->itemClicked(items[0]);
        EXPECT_EQ(dlg.eUserName->text(), "BRUNO");
        dlg.close();
        EXPECT_EQ(dlg.lastUser(), u3.toInt());
        EXPECT_EQ(data->tPat->RecordCount(), 1);
        EXPECT_EQ(data->tPat->AsString("NOM"), "B1");
        // A new TIniFile reads the file again, so this checks what was saved and not the dialog's
        // own copy.
        EXPECT_EQ(TIniFile(ExePath + "options.ini").ReadString("Options", "LastUser", ""), u3.toString());

        dlg.show();
        dlg.cbUserFilter->setChecked(false);
        // Clearing the box lifts the filter at once, before the dialog closes, and the setting is
        // saved at the same time.
        EXPECT_EQ(data->tPat->RecordCount(), 3);
        EXPECT_EQ(TIniFile(ExePath + "options.ini").ReadString("Options", "UserFilter", ""), "0");
        EXPECT_EQ(dlg.lNbPat->text(), "1"); // counted when the dialog showed
        dlg.hide();
        dlg.show();
        EXPECT_EQ(dlg.lNbPat->text(), "3");
        dlg.hide();
    }
}
