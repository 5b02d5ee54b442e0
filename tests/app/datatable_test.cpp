// The table cursor on a real database: order, master/detail filtering, locate, append /
// edit / post / cancel / delete, refresh that keeps the position, deferred blobs, and names
// with apostrophes.
#include "dbtest_util.h"

#include "app/db/datatable_model.h"

#include <QDate>
#include <QSignalSpy>
#include <QTime>

namespace {

// Each test writes rows through the tables of the `data` module, then calls Refresh or Reopen and
// checks what the cursor shows. Refresh rereads a table in place, while Reopen drops the module
// and connects again, so later values come from the database. The cursors are linked: an
// examination is appended under the current patient and a measurement under the current
// examination. The order of the AddRow and Locate calls therefore decides which parent a row gets.
class DataTable : public DatabaseFixture {
protected:
    // Returns the new key and leaves the cursor on the new patient, so examinations added next
    // belong to it.
    QVariant AddPatient(const QString& nom, const QString& prenom = {}) {
        return AddRow(*data->tPat, {{"NOM", nom}, {"PRENOM", prenom}});
    }
    // Walks the cursor itself, so it ends on the last row; a caller that needs another row must
    // position again. An empty table gives an empty list.
    QStringList Column(TDataTable& t, const char* field) {
        QStringList out;
        for (int i = 0; i < t.RecordCount(); ++i) {
            t.MoveTo(i);
            out << t.AsString(field);
        }
        return out;
    }
};

TEST_F(DataTable, PatientsOrderedByNameAndExaminationsByDateDescending) {
    for (const char* nom : {"MARTIN", "BERNARD", "DUBOIS", "ANDRE"})
        AddPatient(nom);
    data->tPat->Refresh();
    EXPECT_EQ(Column(*data->tPat, "NOM"), QStringList({"ANDRE", "BERNARD", "DUBOIS", "MARTIN"}));

    // Column left the cursor on MARTIN. The three examinations need one known patient, so the
    // master is placed first.
    ASSERT_TRUE(data->tPat->Locate("NOM", "DUBOIS"));
    // The days go in neither ascending nor descending, so insertion order cannot pass for the
    // expected 10, 3, 1.
    for (int day : {3, 10, 1})
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 5, day)}});
    data->tExa->Refresh();
    EXPECT_EQ(Column(*data->tExa, "DATE_EXA"),
              QStringList({QDate(2024, 5, 10).toString(Qt::ISODate), QDate(2024, 5, 3).toString(Qt::ISODate),
                           QDate(2024, 5, 1).toString(Qt::ISODate)}));
}

TEST_F(DataTable, DetailFollowsTheMasterRow) {
    const QVariant a = AddPatient("A");
    AddRow(*data->tExa, {{"INTITULE", "a1"}});
    AddRow(*data->tExa, {{"INTITULE", "a2"}});
    const QVariant b = AddPatient("B");
    EXPECT_TRUE(data->tExa->IsEmpty()); // the new patient has no examination yet
    AddRow(*data->tExa, {{"INTITULE", "b1"}});
    EXPECT_EQ(data->tExa->AsInteger("FK_PAT"), b.toInt()); // link field set on append

    // Only the master moves here; the detail must reload its rows without a Refresh of its own.
    ASSERT_TRUE(data->tPat->Locate("PK_PAT", a));
    EXPECT_EQ(data->tExa->RecordCount(), 2);
    EXPECT_EQ(data->tExa->AsInteger("FK_PAT"), a.toInt());
    ASSERT_TRUE(data->tPat->Locate("PK_PAT", b));
    EXPECT_EQ(data->tExa->RecordCount(), 1);
    EXPECT_EQ(data->tExa->AsString("INTITULE"), "b1");

    // Measurements follow the examination, two levels down.
    AddRow(*data->tMes, {{"TYPE", "S"}, {"HEURE", QTime(9, 30)}});
    EXPECT_EQ(data->tMes->RecordCount(), 1);
    // The measurement hangs under b1, so going back to the first patient must empty the second
    // level too.
    ASSERT_TRUE(data->tPat->Locate("PK_PAT", a));
    EXPECT_TRUE(data->tMes->IsEmpty());
}

TEST_F(DataTable, SignalWhenTheCurrentRowChanges) {
    AddPatient("A");
    AddPatient("B");
    // Created after the two appends, so their signals are not counted. The cursor stands on B:
    // First moves to A (1), Next to B (2), and the last Next adds nothing.
    QSignalSpy spy(data.get(), &TF_Data::sPatDataChange);
    data->tPat->First();
    data->tPat->Next();
    data->tPat->Next(); // already on the last row: no move
    EXPECT_TRUE(data->tPat->Eof());
    EXPECT_EQ(spy.count(), 2);
    data->tPat->Edit();
    data->tPat->SetField("PRENOM", "Jean");
    data->tPat->Post();
    // The whole edit adds a single signal, on top of the two moves.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(DataTable, RefreshKeepsTheCurrentRowAndSeesOtherWriters) {
    AddPatient("B");
    const QVariant c = AddPatient("C");
    data->tPat->Refresh();
    ASSERT_TRUE(data->tPat->Locate("PK_PAT", c));
    // RecNo counts from 0: B is 0 and C is 1.
    ASSERT_EQ(data->tPat->RecNo(), 1);

    // Another writer adds a patient sorted before the current one.
    QSqlQuery q = data->Query();
    // The insert goes through a plain query, so the cursor learns of the row only at the next
    // Refresh.
    q.prepare("INSERT INTO PATIENT (PK_PAT, NOM) VALUES (NEXT VALUE FOR PATIENT_PK_PAT_GEN, ?)");
    q.addBindValue("A");
    ASSERT_TRUE(q.exec());
    data->tPat->Refresh();
    EXPECT_EQ(data->tPat->RecordCount(), 3);
    // The row is found again by its key, not its index: with A in front, C moves from 1 to 2.
    EXPECT_EQ(data->tPat->KeyValue(), c);
    EXPECT_EQ(data->tPat->RecNo(), 2);

    // The current row deleted by another writer: the cursor stays at the same position.
    q.prepare("DELETE FROM PATIENT WHERE PK_PAT = ?");
    q.addBindValue(c);
    ASSERT_TRUE(q.exec());
    data->tPat->Refresh();
    EXPECT_EQ(data->tPat->RecordCount(), 2);
    // A and B remain, so index 2 no longer exists and the cursor falls back to the last row, B.
    EXPECT_EQ(data->tPat->AsString("NOM"), "B");
}

TEST_F(DataTable, EditPostCancelAndFailedPost) {
    AddPatient("DUPONT", "Marie");
    data->tPat->Edit();
    data->tPat->SetField("PRENOM", "Anne");
    // Reads during an edit return the pending value, before any Post.
    EXPECT_EQ(data->tPat->AsString("PRENOM"), "Anne");
    data->tPat->Cancel();
    EXPECT_EQ(data->tPat->AsString("PRENOM"), "Marie");

    // A value too long for its column: the post fails, the edit stays open with its values.
    data->tPat->Edit();
    data->tPat->SetField("PRENOM", "Claire");
    data->tPat->SetField("SEXE", "MF");
    try {
        data->tPat->Post();
        ADD_FAILURE() << "an over-long value was posted";
    } catch (const TDatabaseError& e) {
        // In the user's language, not in the engine's words.
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.contains("trop long pour la colonne SEXE")) << e.what();
        EXPECT_FALSE(what.contains("arithmetic") || what.contains("truncation")) << e.what();
    }
    EXPECT_EQ(data->tPat->State(), TDataTable::dsEdit);
    EXPECT_EQ(data->tPat->AsString("PRENOM"), "Claire");
    // Only the refused column is corrected; PRENOM must still be pending from the failed post for
    // the next one to store it.
    data->tPat->SetField("SEXE", "F");
    data->tPat->Post();
    Reopen();
    EXPECT_EQ(data->tPat->AsString("PRENOM"), "Claire");
    EXPECT_EQ(data->tPat->AsString("SEXE"), "F");

    // The module has just been reopened, so no edit is open and a field cannot be set.
    EXPECT_THROW(data->tPat->SetField("NOM", "x"), TDatabaseError); // not editing
    EXPECT_THROW(data->tPat->FieldByName("NO_SUCH_COLUMN"), TDatabaseError);
    EXPECT_THROW(data->tPat->SetOrder("NOM; DROP TABLE PATIENT"), TDatabaseError);
}

TEST_F(DataTable, ValuesComeBackAsStored) {
    data->tPat->Append();
    data->tPat->SetField("NOM", "ÉLODIE");
    data->tPat->SetField("BIRTHDT", QDate(1900, 1, 1));
    data->tPat->SetField("POINTURE", 42.5);
    data->tPat->SetField("POIDS", 70);
    data->tPat->SetField("CLASSE", true);
    data->tPat->SetField("GUID_PAT", "abc");
    data->tPat->SetField("NOTE", QString("Première ligne\nseconde l'ligne"));
    data->tPat->Post();
    Reopen();
    TDataTable& p = *data->tPat;
    EXPECT_EQ(p.AsString("NOM"), "ÉLODIE");
    EXPECT_EQ(p.FieldByName("BIRTHDT").toDate(), QDate(1900, 1, 1));
    EXPECT_DOUBLE_EQ(p.AsFloat("POINTURE"), 42.5);
    EXPECT_EQ(p.AsInteger("POIDS"), 70);
    EXPECT_TRUE(p.FieldByName("CLASSE").toBool());
    EXPECT_EQ(p.AsString("GUID_PAT"), "abc"); // fixed text without its padding
    EXPECT_EQ(p.AsString("NOTE"), "Première ligne\nseconde l'ligne");
    // A column that was never set reads back as NULL.
    EXPECT_TRUE(p.IsNull("TAILLE"));
}

TEST_F(DataTable, ApostrophesAreStoredAndFoundLikeAnyCharacter) {
    // Apostrophes inside, doubled, alone and at the end, plus quotes with SQL punctuation. The
    // doubled one must come back as two characters, not be folded into one.
    const QStringList names = {"O'BRIEN", "D''ARC", "'", "L'ÉTANG'", "\"Q\" ; --", "A"};
    for (const auto& n : names)
        AddRow(*data->tPat, {{"NOM", n}, {"PRENOM", n + "'"}, {"VILLE", "L'Haÿ"}});
    Reopen();
    EXPECT_EQ(data->tPat->RecordCount(), names.size());
    for (const auto& n : names) {
        SCOPED_TRACE(n.toStdString());
        ASSERT_TRUE(data->tPat->Locate("NOM", n));
        EXPECT_EQ(data->tPat->AsString("PRENOM"), n + "'");
        // Counts with bound parameters, independently of the cursor, and expects exactly one row
        // per name.
        EXPECT_EQ(Count("PATIENT", "NOM = ? AND PRENOM = ?", {n, n + "'"}), 1);
    }
    // The third argument makes the search ignore case; without it the match is exact, so the next
    // call finds nothing.
    EXPECT_TRUE(data->tPat->Locate("NOM", "o'brien", true));
    EXPECT_FALSE(data->tPat->Locate("NOM", "o'brien"));
    data->tPat->SetFilter("VILLE", "L'Haÿ");
    data->tPat->Refresh();
    // All the rows share this VILLE, so the filter must keep every one; an apostrophe handled
    // wrongly would lose them.
    EXPECT_EQ(data->tPat->RecordCount(), names.size());
}

TEST_F(DataTable, DeferredBlobsAreReadOnDemandAndKeptByEdits) {
    AddPatient("P");
    AddRow(*data->tExa, {});
    QByteArray payload(300000, '\0');
    // The i / 251 term keeps the bytes from simply repeating every 256: byte 0 is 0, while byte
    // 256 is 1792 + 1 = 1793, stored as 1. A lost or misplaced block would thus show in the
    // comparison.
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7 + i / 251);
    AddRow(*data->tMes, {{"TYPE", "D"}, {"DATA", payload}, {"NOTE", "n'ote"}});
    // After reopening, the row is loaded afresh and DATA has not been asked for when the edit
    // below starts.
    Reopen();
    TDataTable& m = *data->tMes;
    ASSERT_EQ(m.RecordCount(), 1);
    // Editing another column leaves the unread blob untouched.
    m.Edit();
    m.SetField("NBIMAGE", 12);
    m.Post();
    EXPECT_EQ(m.AsBytes("DATA"), payload);
    EXPECT_EQ(m.AsString("NOTE"), "n'ote");
    // Clearing the blob stores NULL.
    m.Edit();
    // An invalid QVariant stands for NULL.
    m.SetField("DATA", QVariant());
    m.Post();
    Reopen();
    EXPECT_TRUE(data->tMes->IsNull("DATA"));
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 12);
}

TEST_F(DataTable, BilanNewRecordClearsTheShoeAndWearFlags) {
    AddPatient("P");
    AddRow(*data->tExa, {});
    data->tBilan->Append();
    for (const char* c : {"USURE_AI_G", "USURE_PE_D", "CHAUSS_SPORT", "CHAUSS_AUTRE"}) {
        // Checked before Post, so the values must be set by Append. NULL would also read as false
        // through toBool, hence the separate IsNull test.
        EXPECT_FALSE(data->tBilan->IsNull(c)) << c;
        EXPECT_FALSE(data->tBilan->FieldByName(c).toBool()) << c;
    }
    data->tBilan->Post();
    EXPECT_EQ(data->tBilan->AsInteger("FK_EXA"), data->tExa->AsInteger("PK_EXA"));
}

TEST_F(DataTable, KeylessTablesGetARowIdentity) {
    AddPatient("P");
    AddRow(*data->tExa, {});
    for (int i = 0; i < 3; ++i)
        AddRow(*data->tDocs, {{"NOM", QString("doc %1").arg(i)}});
    ASSERT_EQ(data->tDocs->RecordCount(), 3);
    // The middle row is taken so that a change reaching a neighbour would show in the final list.
    ASSERT_TRUE(data->tDocs->Locate("NOM", "doc 1"));
    data->tDocs->Edit();
    data->tDocs->SetField("NOM", "renamed");
    data->tDocs->Post();
    // Deletes straight after the post, so the cursor must still identify the same row although its
    // NOM has changed.
    data->tDocs->Delete();
    data->tDocs->Refresh();
    EXPECT_EQ(Column(*data->tDocs, "NOM"), QStringList({"doc 0", "doc 2"}));
}

} // namespace

namespace {

TEST_F(DataTable, ReferenceListsJoinPatients) {
    const QVariant pres = AddRow(*data->tPres, {{"NOM", "D'ORNANO"}, {"PRENOM", "Luc"}, {"IDENT", "123"}});
    const QVariant path = AddRow(*data->tPath, {{"NOM", "Hallux valgus"}});
    const QVariant prof = AddRow(*data->tProf, {{"NOM", "Boulanger"}});
    AddRow(*data->tPat, {{"NOM", "ZOLA"}, {"PRENOM", "Emile"}, {"FK_PRO", prof}});
    AddRow(*data->tExa, {{"FK_PRE", pres}, {"FK_PTH", path}});
    AddRow(*data->tExa, {{"FK_PRE", pres}, {"FK_PTH", path}}); // a second examination: listed once
    // Added after ZOLA but expected before it in the lists, which shows the sort by patient.
    // Without a PRENOM the name must carry no trailing blank.
    AddRow(*data->tPat, {{"NOM", "ABEL"}, {"FK_PRO", prof}});
    // Has no FK_PTH, so ABEL appears in the first list but not in the second.
    AddRow(*data->tExa, {{"FK_PRE", pres}});

    QSqlQuery q = data->qListPres();
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(6).toString();
    EXPECT_EQ(rows, QStringList({"D'ORNANO Luc|123|ABEL", "D'ORNANO Luc|123|ZOLA Emile"}));

    q = data->qListPath();
    rows.clear();
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString();
    EXPECT_EQ(rows, QStringList({"Hallux valgus|ZOLA Emile"}));

    q = data->qListProf();
    rows.clear();
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString();
    EXPECT_EQ(rows, QStringList({"Boulanger|ABEL", "Boulanger|ZOLA Emile"}));
}

} // namespace

namespace {

TEST_F(DataTable, GridModelFollowsTheRows) {
    // Built while the table is empty, so every row seen later reaches the model through the
    // table's changes.
    TDataTableModel model(*data->tPat, {"NOM", "BIRTHDT"}, {"Nom", "Né le"});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Né le");
    EXPECT_EQ(model.rowCount(), 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    AddRow(*data->tPat, {{"NOM", "L'HERMITE"}, {"BIRTHDT", QDate(1980, 2, 29)}});
    AddRow(*data->tPat, {{"NOM", "BACH"}});
    // A lower bound: at least one reset per added row, since one append may cause several.
    EXPECT_GE(resets.count(), 2);
    data->tPat->Refresh();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "BACH");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "L'HERMITE");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "29/02/1980");
    // The display role gives formatted text, while the edit role gives the date itself.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toDate(), QDate(1980, 2, 29));
    // BACH has no birth date, and NULL gives an invalid value.
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
    data->tPat->First();
    data->tPat->Delete();
    // The model follows the deletion without a Refresh.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_THROW(TDataTableModel(*data->tPat, {"NOPE"}), TDatabaseError);
}

} // namespace
