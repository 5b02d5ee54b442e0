#pragma once
// A table of the practice database seen through a cursor: the rows that the master link and
// the filter let through, in the table's order, with one current row that the rest of the
// program reads and edits. Writes go through Append / Edit / Post / Cancel / Delete, each in
// a transaction of the shared session (nested operations join the outermost transaction, so
// a cascading delete commits or rolls back as a whole).
//
// Ownership: a TDataTable refers to its TDbSession and to its master table without owning
// them; both must outlive it (TF_Data owns all three).
#include "app/db/schema.h"
#include "model/datarow.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The connection and its transaction nesting. Operations call Begin/Commit/Rollback through
// TTransaction; only the outermost level talks to the database. Work queued with AfterCommit
// (deleting files) runs once the outermost transaction has committed, and is dropped when it
// rolls back.
class TDbSession {
public:
    explicit TDbSession(QString connectionName) : connectionName_(std::move(connectionName)) {}
    QSqlDatabase Database() const { return QSqlDatabase::database(connectionName_, false); }
    const QString& ConnectionName() const { return connectionName_; }
    void Begin();
    void Commit();
    void Rollback();
    int Depth() const { return depth_; }
    void AfterCommit(std::function<void()> work);

private:
    QString connectionName_;
    int depth_ = 0;
    bool failed_ = false;
    std::vector<std::function<void()>> afterCommit_;
};

// Scope of one transaction level: rolls back unless Commit was called.
class TTransaction {
public:
    explicit TTransaction(TDbSession& session) : session_(session) { session_.Begin(); }
    ~TTransaction() {
        if (!done_) session_.Rollback();
    }
    void Commit() {
        done_ = true;
        session_.Commit();
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

private:
    TDbSession& session_;
    bool done_ = false;
};

class TDataTable : public QObject, public TDataRow {
    Q_OBJECT
public:
    enum TState { dsInactive, dsBrowse, dsEdit, dsInsert };

    TDataTable(TDbSession& session, const TTableDef& def, QObject* parent = nullptr);
    ~TDataTable() override;

    const TTableDef& Def() const { return def_; }
    const QString& TableName() const { return def_.table; }
    TState State() const { return state_; }
    bool Active() const { return state_ != dsInactive; }

    // Detail link: this table shows the rows whose `detailField` equals the master's current
    // `masterField`; nothing while the master has no current row. Set before Open.
    void SetMaster(TDataTable* master, const QString& detailField, const QString& masterField);
    TDataTable* Master() const { return master_; }
    // Order by one column of the table (ties broken by the key). Empty field: key order.
    void SetOrder(const QString& field, bool descending = false);
    // Equality filter on columns of the table, combined with AND; values are bound.
    void SetFilter(const QString& field, const QVariant& value);
    void ClearFilter();

    void Open();  // reads the rows, current row the first
    void Close(); // drops the rows; an edit in progress is cancelled
    // Reads the rows again and stays on the current row (by key) when it still exists, else
    // on the same position.
    void Refresh();

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    int RecNo() const { return current_; } // 0-based, -1 when empty
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void First();
    void Last();
    void Next();  // past the last row: stays on it, Eof true
    void Prior(); // before the first row: stays on it, Bof true
    void MoveTo(int index);
    // Makes the first row whose `field` equals `value` current; false (cursor unchanged)
    // when there is none. Strings compare exactly, or ignoring case when asked.
    bool Locate(const QString& field, const QVariant& value, bool caseInsensitive = false);

    // Value of a column of the current row (the edit buffer while editing); an invalid
    // QVariant for SQL NULL or when there is no current row. Text comes as QString (fixed
    // text without its padding), blobs as QByteArray, text blobs as QString. Deferred blobs
    // are read from the database the first time they are asked for.
    QVariant FieldByName(const QString& field) override;
    bool IsNull(const QString& field) { return !FieldByName(field).isValid(); }
    QString AsString(const QString& field) { return FieldByName(field).toString(); }
    int AsInteger(const QString& field) { return FieldByName(field).toInt(); }
    double AsFloat(const QString& field) { return FieldByName(field).toDouble(); }
    QByteArray AsBytes(const QString& field) { return FieldByName(field).toByteArray(); }
    QVariant KeyValue() { return FieldByName(def_.key); }

    // Value of a column of any row, without moving the cursor (for grids and lists); the
    // edit buffer is not seen. Deferred blobs are read on demand as for FieldByName.
    QVariant ValueAt(int row, const QString& field);

    // Sets a column in the edit buffer (Edit or Insert state only).
    void SetField(const QString& field, const QVariant& value) override;
    bool Editing() const override { return state_ == dsEdit || state_ == dsInsert; }

    // New row: key drawn from the table's generator, the master link field set to the
    // master's value, then the new-record hook. Posting writes it.
    void Append();
    void Edit() override;
    // Writes the edit buffer (only the changed columns of an edited row) in a transaction.
    // On failure the table stays in its edit state with the buffer intact and the error
    // is thrown.
    void Post() override;
    void Cancel();
    // Runs the before-delete hook and deletes the current row, in one transaction; on
    // failure everything is rolled back, the rows are read again and the error is thrown.
    void Delete();

    // Not ports: the table's events, set by its owner, the data module.
    std::function<void(TDataTable&)> BeforeDelete;
    // Runs at the start of Post, the row still in its edit state; throwing stops the post.
    std::function<void(TDataTable&)> BeforePost;
    std::function<void(TDataTable&)> OnNewRecord;

signals:
    // The current row moved, changed, or the rows were read again.
    void CurrentRowChanged();
    // Rows were read again, added, changed or removed (grids show them again).
    void RowsChanged();

private:
    struct TRow {
        QVector<QVariant> values;
        QVector<bool> loaded; // deferred columns read so far
    };

    void Load(bool keepPosition);
    void OnMasterChanged();
    void SetCurrent(int index);
    void Emit();
    void CheckBrowse(const char* what) const;
    int FieldIndex(const QString& field) const;
    QVariant ReadDeferred(int column, const QVariant& key);
    std::optional<TRow> ReadRow(const QVariant& key);
    QString SelectList() const;
    QVariant MasterValue() const;

    TDbSession& session_;
    const TTableDef& def_;
    TDataTable* master_ = nullptr;
    QString detailField_;
    QString masterField_;
    QVariant lastMasterValue_;
    QString orderField_;
    bool orderDescending_ = false;
    std::vector<std::pair<QString, QVariant>> filter_;

    TState state_ = dsInactive;
    std::vector<TRow> rows_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    TRow buffer_;
    QVector<bool> changed_;
};
