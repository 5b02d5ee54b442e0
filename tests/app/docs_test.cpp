/*
 * Checks how documents are tied to an examination, from the free functions that judge a file name
 * up to the buttons of the page. Each fixture test starts with a patient, an examination and three
 * empty folders: attachments, letters and one outside both. Most tests compare the file on disk,
 * the DOCS row and the document count in the examination's FLAG1, which have to change together.
 * The captions list gathers the tab captions the page sends out, and the answers to modal dialogs
 * are queued before the call that opens them.
 */
#include "app/records/docs.h"

#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "clinicaltest_util.h"
#include "model/settings.h"
#include "platform/desktop.h"
#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The file is closed on return, so its content is on disk before the page looks at it. A failed
// ASSERT leaves this helper only, not the test.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}
// A file that cannot be opened gives an empty array, so a comparison with the expected content
// fails without a separate check for existence.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocsTest : public ClinicalDbFixture {
protected:
    void SetUp() override {
        ClinicalDbFixture::SetUp();
        // The slash is added because the tests join folder and name by concatenation.
        AttachPath = tmp.filePath("docs/Attached") + "/";
        CourrierPath = tmp.filePath("docs/Mails") + "/";
        outside = tmp.filePath("elsewhere");
        for (const QString& d : {AttachPath, CourrierPath, outside})
            QDir().mkpath(d);
        AddPatientAndExam();
        // Created once the folders are set and the examination exists. The signal is connected at
        // once, so the list holds the captions from the first change on.
        docs = std::make_unique<TfmLoadDocs>();
        QObject::connect(docs.get(), &TfmLoadDocs::TabCaptionChanged,
                         [this](const QString& c) { captions << c; });
    }
    void TearDown() override {
        // The page goes first, while the tables it works on are still there.
        docs.reset();
        AttachPath.clear();
        CourrierPath.clear();
        ClinicalDbFixture::TearDown();
    }
    // Asks the database and not the table object, so a count that was set but never posted would
    // not show up.
    int Flag1() { return Scalar("SELECT FLAG1 FROM EXAMEN WHERE PK_EXA = ?", {data->tExa->KeyValue()}); }

    QString outside;
    std::unique_ptr<TfmLoadDocs> docs;
    QStringList captions;
};

// The kind comes from the extension in either letter case. A name without extension and an
// extension that is not listed, such as png, both end as T_AUTRE.
TEST(DocsNames, KindsAndFreeNames) {
    const struct {
        const char* name;
        int type;
    } kinds[] = {{"Report.PDF", T_PDF}, {"a.doc", T_WORD}, {"a.DOCX", T_WORD}, {"x.jpeg", T_IMG},
                 {"x.Jpg", T_IMG},      {"x.bmp", T_IMG},  {"notes", T_AUTRE}, {"scan.png", T_AUTRE}};
    for (const auto& k : kinds)
        EXPECT_EQ(DocTypeOfName(k.name), k.type) << k.name;
    // Refused are both kinds of slash, a drive prefix, the two names made of dots only and the
    // empty name. Spaces and dots inside a name are allowed, as the next check shows.
    for (const char* bad : {"../x.pdf", "a/b.pdf", "a\\b.pdf", "C:x.pdf", "..", "", "."})
        EXPECT_FALSE(IsPlainDocName(bad)) << bad;
    EXPECT_TRUE(IsPlainDocName("Courrier 12.docx"));
    EXPECT_EQ(DocsTabCaption(0), "Documents liés");
    EXPECT_EQ(DocsTabCaption(2), "Documents liés*");
}

TEST_F(DocsTest, AttacheDocStoresTheRowAndCountsIt) {
    WriteFile(AttachPath + "Report.PDF", "pdf");
    // AttacheDoc gives 1 when the row was stored and -1 when the name was refused or the file is
    // missing.
    EXPECT_EQ(docs->AttacheDoc("Report.PDF"), 1);
    ASSERT_EQ(data->tDocs->RecordCount(), 1);
    EXPECT_EQ(data->tDocs->AsInteger("TYPE"), T_PDF);
    EXPECT_EQ(data->tDocs->AsString("NOM"), "Report.PDF");
    EXPECT_EQ(data->tDocs->AsString("CHEMIN"), QDir(AttachPath).filePath("Report.PDF"));
    EXPECT_EQ(data->tDocs->FieldByName("DATE_COURRIER").toDate(), QDate::currentDate());
    EXPECT_EQ(data->tDocs->FieldByName("FK_PAT"), data->tPat->KeyValue());
    EXPECT_TRUE(data->tDocs->IsNull("FK_MES"));
    EXPECT_EQ(Flag1(), 1);
    EXPECT_EQ(captions, QStringList({"Documents liés*"}));

    WriteFile(AttachPath + "notes", "x");
    EXPECT_EQ(docs->AttacheDoc("notes"), 1);
    EXPECT_EQ(data->tDocs->AsInteger("TYPE"), T_AUTRE);
    EXPECT_EQ(Flag1(), 2);
    EXPECT_EQ(captions.size(), 1) << "the mark is added by the first document only";
}

TEST_F(DocsTest, AttacheDocRefusesMissingFilesAndNamesOutsideTheFolder) {
    // This file does exist, one level above the attachments, so "../secret.pdf" can only be
    // refused because of its name.
    WriteFile(tmp.filePath("docs/secret.pdf"), "s");
    for (const char* name : {"missing.pdf", "../secret.pdf", "..\\secret.pdf", "sub/x.pdf", ""}) {
        EXPECT_EQ(docs->AttacheDoc(name), -1) << name;
    }
    EXPECT_EQ(Count("DOCS"), 0);
    EXPECT_EQ(Flag1(), 0);
}

// The free name is found by counting up: scan.jpg and scan_1.jpg are taken, so the copy becomes
// scan_2.jpg.
TEST_F(DocsTest, AttachingFromOutsideCopiesUnderAFreeNameWithoutOverwriting) {
    WriteFile(AttachPath + "scan.jpg", "old");
    WriteFile(AttachPath + "scan_1.jpg", "old1");
    WriteFile(outside + "/scan.jpg", "new");
    EXPECT_EQ(docs->AttachFile(outside + "/scan.jpg"), 1);
    EXPECT_EQ(data->tDocs->AsString("NOM"), "scan_2.jpg");
    EXPECT_EQ(ReadFile(AttachPath + "scan_2.jpg"), "new");
    EXPECT_EQ(ReadFile(AttachPath + "scan.jpg"), "old");
    EXPECT_EQ(ReadFile(AttachPath + "scan_1.jpg"), "old1");
    EXPECT_TRUE(QFile::exists(outside + "/scan.jpg")) << "the original stays";

    // A file chosen inside the attachments folder is registered under its own name.
    EXPECT_EQ(docs->AttachFile(AttachPath + "scan.jpg"), 1);
    EXPECT_EQ(data->tDocs->AsString("NOM"), "scan.jpg");
    // Still the two old files and the one copy: registering a file that is already in the folder
    // makes no second copy.
    EXPECT_EQ(QDir(AttachPath).entryList(QDir::Files).size(), 3);

    // The open dialog's answer goes through the same steps; cancelling does nothing.
    QString folder;
    // SetFileChooser returns the chooser it replaces, which is kept to be put back later. An empty
    // answer means that the user cancelled.
    const auto chooser = platform::SetFileChooser([&](QWidget*, const platform::TFileChoice& c) {
        folder = c.folder;
        return QString();
    });
    docs->B_AttachClick();
    EXPECT_EQ(folder, QString(szDocPath)) << "the dialog opens in the documents folder";
    EXPECT_EQ(Count("DOCS"), 2);
    // The returned chooser is ignored this time, because it is the test's own one; the original is
    // already held in chooser.
    platform::SetFileChooser([&](QWidget*, const platform::TFileChoice&) { return outside + "/scan.jpg"; });
    docs->B_AttachClick();
    platform::SetFileChooser(chooser);
    EXPECT_EQ(data->tDocs->AsString("NOM"), "scan_3.jpg");
    EXPECT_EQ(Flag1(), 3);
}

TEST_F(DocsTest, DetachKeepsTheFileDeleteRemovesIt) {
    WriteFile(AttachPath + "a.pdf", "a");
    WriteFile(AttachPath + "b.pdf", "b");
    docs->AttacheDoc("a.pdf");
    docs->AttacheDoc("b.pdf");
    // The buttons act on the current row, so a.pdf is made current first. Once it is detached,
    // b.pdf is the only row left for the deletion below.
    ASSERT_TRUE(data->tDocs->Locate("NOM", "a.pdf"));
    docs->B_DetachClick();
    EXPECT_TRUE(QFile::exists(AttachPath + "a.pdf"));
    EXPECT_EQ(Count("DOCS"), 1);
    EXPECT_EQ(Flag1(), 1);

    QString question;
    WhenModal<TF_Confirm>([&](TF_Confirm* c) {
        question = c->labMsg->text();
        c->B_OK->click();
    });
    docs->B_DeleteClick();
    EXPECT_EQ(question, "Voulez-vous supprimer le fichier \"b.pdf\" ?");
    EXPECT_FALSE(QFile::exists(AttachPath + "b.pdf"));
    EXPECT_EQ(Count("DOCS"), 0);
    EXPECT_EQ(Flag1(), 0);
    // The count went 1, 2, 1, 0, but only the steps from 0 to 1 and from 1 to 0 change the
    // caption.
    EXPECT_EQ(captions, QStringList({"Documents liés*", "Documents liés"}));
}

TEST_F(DocsTest, StoredNamesThatLeaveTheFolderTouchNothing) {
    // A row written by another program with a name pointing outside the folder.
    WriteFile(tmp.filePath("docs/victim.pdf"), "keep");
    // The row is added directly to the table, past the name check of AttacheDoc, to show that
    // deleting and opening check the stored name again.
    AddRow(*data->tDocs, {{"FK_EXA", data->tExa->KeyValue()}, {"NOM", "../victim.pdf"}, {"TYPE", T_PDF}});
    // Two dialogs follow each other on one click, the question and then the failure message, so
    // both answers are queued beforehand.
    WhenModal<TF_Confirm>([](TF_Confirm* c) { c->B_OK->click(); });
    QString message;
    WhenModal<QMessageBox>([&](QMessageBox* m) {
        message = m->text();
        m->accept();
    });
    docs->B_DeleteClick();
    EXPECT_EQ(message, "Echec... ");
    EXPECT_TRUE(QFile::exists(tmp.filePath("docs/victim.pdf")));
    EXPECT_EQ(Count("DOCS"), 1);

    bool opened = false;
    // The assignment both records the call and gives true, the value for a document that was
    // opened.
    const auto opener = SetDocumentOpener([&](const QString&) { return opened = true; });
    // Opening such a row leads to a question as well; Cancel leaves the row in place.
    WhenModal<TF_Confirm>([](TF_Confirm* c) { c->B_Cancel->click(); });
    docs->dbgDocsDblClick();
    SetDocumentOpener(opener);
    EXPECT_FALSE(opened);
}

TEST_F(DocsTest, OpeningFindsLettersInTheirFolderAndOffersToDropMissingFiles) {
    WriteFile(CourrierPath + "lettre.docx", "l");
    // The type T_COURRIER sends the search to the letters folder; the attachments folder holds no
    // such file.
    AddRow(*data->tDocs, {{"FK_EXA", data->tExa->KeyValue()}, {"NOM", "lettre.docx"}, {"TYPE", T_COURRIER}});
    QString opened;
    const auto opener = SetDocumentOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    docs->dbgDocsDblClick();
    EXPECT_EQ(opened, QDir(CourrierPath).filePath("lettre.docx"));

    QFile::remove(CourrierPath + "lettre.docx");
    // AddRow stored the document without counting it. The count is set to 1 by hand so that
    // dropping the reference can bring it down to 0.
    data->tExa->Edit();
    data->tExa->SetField("FLAG1", 1);
    data->tExa->Post();
    QString question;
    WhenModal<TF_Confirm>([&](TF_Confirm* c) {
        question = c->labMsg->text();
        c->B_OK->click();
    });
    docs->dbgDocsDblClick();
    SetDocumentOpener(opener);
    EXPECT_EQ(question, "Le fichier n'existe pas. Voulez vous supprimer la référence: lettre.docx");
    EXPECT_EQ(Count("DOCS"), 0);
    EXPECT_EQ(Flag1(), 0);
}

TEST_F(DocsTest, RenameMovesTheFileUnlessTheNameIsTakenOrUnchanged) {
    WriteFile(AttachPath + "letter.docx", "l");
    WriteFile(AttachPath + "taken.docx", "t");
    docs->AttacheDoc("letter.docx");
    // The answer is captured by value because the inner lambda runs later, when this helper has
    // already returned and its parameter is gone.
    auto rename = [](const QString& answer) {
        WhenModal<TfmInputBox>([answer](TfmInputBox* b) {
            EXPECT_EQ(b->windowTitle(), "Documents liés");
            b->edName->setText(answer);
            b->B_OK->click();
        });
    };
    // The name is typed without extension and .docx is added, so "letter" is the present name and
    // nothing changes. In the same way "taken" below meets the existing taken.docx.
    rename("letter");
    docs->B_ModifClick();
    EXPECT_EQ(data->tDocs->AsString("NOM"), "letter.docx");

    QString message;
    rename("taken");
    WhenModal<QMessageBox>([&](QMessageBox* m) {
        message = m->text();
        m->accept();
    });
    docs->B_ModifClick();
    EXPECT_EQ(message, "Référence existante !");
    EXPECT_EQ(ReadFile(AttachPath + "taken.docx"), "t");

    // A name that leads out of the folder is dropped: the row keeps its name and no file appears
    // one level up.
    rename("../escaped");
    docs->B_ModifClick();
    EXPECT_EQ(data->tDocs->AsString("NOM"), "letter.docx");
    EXPECT_FALSE(QFile::exists(tmp.filePath("docs/escaped.docx")));

    // The apostrophe would end a text literal in SQL put together from strings, so this name
    // checks the whole way from the dialog to the row and the file.
    rename("Courrier d'Anne 12");
    docs->B_ModifClick();
    EXPECT_EQ(Count("DOCS", "NOM = ?", {"Courrier d'Anne 12.docx"}), 1);
    EXPECT_EQ(data->tDocs->AsString("CHEMIN"), QDir(AttachPath).filePath("Courrier d'Anne 12.docx"));
    EXPECT_EQ(ReadFile(AttachPath + "Courrier d'Anne 12.docx"), "l");
    EXPECT_FALSE(QFile::exists(AttachPath + "letter.docx"));
}

} // namespace
