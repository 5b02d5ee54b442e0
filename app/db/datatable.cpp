/*
 * Keeps the rows of a query in memory behind a cursor and writes edits back through bound SQL.
 * Load fills rows_; Edit or Append prepares buffer_, SetField changes it, and Post writes it,
 * reads the row back and returns to browsing. Writes nest in the session's transaction, where only
 * the outermost level reaches the database. A master's CurrentRowChanged makes its detail tables
 * load again, so changes cascade through signals. The free functions at the end write through a
 * given session without a cursor, sharing the same value conversions and SQL builders.
 */
#include "app/db/datatable.h"

#include "app/db/texts.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace {

// Throws in either case, so callers carry on without testing a result. A full disk gets its own
// exception type, and the engine's text then goes to the log because that exception is not given
// it.
[[noreturn]] void Fail(const QString& message) {
    if (IsDiskFullMessage(message)) {
        qWarning("Database: %s", qPrintable(message));
        throw TDatabaseFullError();
    }
    throw TDatabaseError(message.toStdString());
}

// A value as the program sees it, from a value as the driver returns it.
QVariant FromDatabase(const TColumnDef& c, const QVariant& v) {
    // NULL has one form throughout the cursor, the invalid QVariant; comparisons, filters and
    // master links test isValid() and rely on this.
    if (v.isNull()) return {};
    switch (c.type) {
    case TColumnType::Integer:
    case TColumnType::SmallInt:
        return v.toInt();
    case TColumnType::Double:
        return v.toDouble();
    case TColumnType::Text:
        return v.toString();
    case TColumnType::FixedText: {
        QString s = v.toString();
        qsizetype n = s.size();
        // Only the padding at the end goes: "AB   " becomes "AB", while leading spaces stay and a
        // text of spaces alone becomes empty, not NULL.
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        s.truncate(n);
        return s;
    }
    case TColumnType::Blob:
        return v.toByteArray();
    case TColumnType::TextBlob:
        // The driver may hand over a text blob as bytes; they are decoded as UTF-8, the encoding
        // ToDatabase writes.
        return v.typeId() == QMetaType::QString ? v : QVariant(QString::fromUtf8(v.toByteArray()));
    case TColumnType::Boolean:
        return v.toBool();
    case TColumnType::Date:
        return v.toDate();
    case TColumnType::Time:
        return v.toTime();
    }
    return v;
}

// A value set by the program, in the column's type; invalid stays NULL.
QVariant Normalise(const TColumnDef& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (c.type) {
    case TColumnType::Integer:
    case TColumnType::SmallInt: {
        bool ok = false;
        // Read as 64 bits so that the range is checked before narrowing to int: 40000 passes for
        // an Integer column but is refused for a SmallInt one, whose upper limit is 32767.
        const qlonglong n = v.toLongLong(&ok);
        const qlonglong lo = c.type == TColumnType::SmallInt ? -32768 : INT32_MIN;
        const qlonglong hi = c.type == TColumnType::SmallInt ? 32767 : INT32_MAX;
        if (!ok || n < lo || n > hi)
            Fail(TDataTableTx::tr("La valeur « %1 » ne tient pas dans la colonne %2")
                     .arg(v.toString(), c.name));
        return static_cast<int>(n);
    }
    case TColumnType::Double: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            Fail(TDataTableTx::tr("La valeur « %1 » n'est pas un nombre pour la colonne %2")
                     .arg(v.toString(), c.name));
        return d;
    }
    case TColumnType::Text:
    case TColumnType::FixedText:
    case TColumnType::TextBlob:
        return v.toString();
    case TColumnType::Blob:
        return v.toByteArray();
    case TColumnType::Boolean:
        return v.toBool();
    case TColumnType::Date:
        return v.toDate();
    case TColumnType::Time:
        return v.toTime();
    }
    return v;
}

// A value as it is bound to a statement.
QVariant ToDatabase(const TColumnDef& c, const QVariant& v) {
    if (!v.isValid()) return {};
    // A text longer than its column is told here, in the user's language, rather than by the
    // engine in its own words.
    if ((c.type == TColumnType::Text || c.type == TColumnType::FixedText) && c.size > 0) {
        const QString text = v.toString();
        // Counts code points, not UTF-16 units: a character outside the basic plane takes two
        // QChars but counts as one against the column size.
        if (text.toUcs4().size() > c.size)
            Fail(TDataTableTx::tr("Le texte « %1 » est trop long pour la colonne %2 : %3 caractères au plus")
                     .arg(text.left(40) + (text.size() > 40 ? QStringLiteral("…") : QString()), c.name)
                     .arg(c.size));
    }
    if (c.type == TColumnType::TextBlob) return v.toString().toUtf8();
    return v;
}

// The statements that draw a new key of the table, and that insert a row of these (quoted)
// columns with one parameter each.
QString NextKeySql(const TTableDef& def) {
    // RDB$DATABASE holds exactly one row, so each execution draws exactly one key. Generators
    // stand outside transactions: a key drawn and then rolled back or cancelled leaves a gap.
    return "SELECT NEXT VALUE FOR " + QuoteIdentifier(def.generator) + " FROM RDB$DATABASE";
}
QString InsertSql(const TTableDef& def, const QStringList& cols) {
    // Two columns A and B give (A, B) VALUES (?, ?); the parameters must be bound in the order of
    // cols.
    return "INSERT INTO " + QuoteIdentifier(def.table) + " (" + cols.join(", ") + ") VALUES (" +
           QStringList(cols.size(), "?").join(", ") + ")";
}

bool SameValue(const TColumnDef& c, const QVariant& a, const QVariant& b, bool caseInsensitive) {
    // Two NULLs match, so Locate can look for an empty column, but NULL never equals 0 or an empty
    // text.
    if (!a.isValid() || !b.isValid()) return !a.isValid() && !b.isValid();
    switch (c.type) {
    case TColumnType::Text:
    case TColumnType::FixedText:
    case TColumnType::TextBlob:
        return a.toString().compare(b.toString(),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    case TColumnType::Integer:
    case TColumnType::SmallInt:
        return a.toLongLong() == b.toLongLong();
    case TColumnType::Double:
        return a.toDouble() == b.toDouble();
    default:
        return a == b;
    }
}

} // namespace

// ---- TDbSession ----

void TDbSession::Begin() {
    if (depth_ == 0) {
        failed_ = false;
        QSqlDatabase db = Database();
        // The depth is raised only after this succeeds. When it fails, Begin throws out of the
        // TTransaction constructor, whose destructor then does not run, so no unmatched Rollback
        // follows.
        if (!db.transaction())
            Fail(TDataTableTx::tr("Début de transaction impossible : %1").arg(db.lastError().text()));
    }
    ++depth_;
}

void TDbSession::Commit() {
    if (depth_ == 0) Fail(TDataTableTx::tr("Validation sans transaction"));
    // An inner commit only lowers the depth. A Post made inside a Delete goes from 2 to 1 here,
    // and its row is committed or undone with the Delete.
    if (--depth_ > 0) return;
    QSqlDatabase db = Database();
    // An inner level has rolled back, so the whole transaction is undone even though the outermost
    // level asked to commit. The depth is already 0, and TTransaction marked itself done before
    // the call, so no second Rollback follows this throw.
    if (failed_) {
        db.rollback();
        afterCommit_.clear();
        failed_ = false;
        Fail(TDataTableTx::tr("La transaction a été annulée parce qu'une partie a échoué"));
    }
    if (!db.commit()) {
        const QString err = db.lastError().text();
        db.rollback();
        afterCommit_.clear();
        Fail(TDataTableTx::tr("Validation impossible : %1").arg(err));
    }
    // Taken out of the member first: queued work may open a transaction of its own, whose Commit
    // would otherwise change the list while this loop walks it.
    auto work = std::move(afterCommit_);
    afterCommit_.clear();
    for (auto& w : work)
        w();
}

void TDbSession::Rollback() {
    if (depth_ == 0) return;
    // An inner rollback cannot undo its part alone; it marks the whole transaction, and the
    // outermost Commit or Rollback does the undoing.
    failed_ = true;
    if (--depth_ > 0) return;
    Database().rollback();
    afterCommit_.clear();
    failed_ = false;
}

void TDbSession::AfterCommit(std::function<void()> work) {
    // With no transaction open there is nothing to wait for, so the work runs at once.
    if (depth_ == 0)
        work();
    else
        afterCommit_.push_back(std::move(work));
}

// ---- TDataTable ----

TDataTable::TDataTable(TDbSession& session, const TTableDef& def, QObject* parent)
    : QObject(parent), session_(session), def_(def), orderField_(def.orderField),
      orderDescending_(def.orderDescending) {}

TDataTable::~TDataTable() = default;

void TDataTable::SetMaster(TDataTable* master, const QString& detailField, const QString& masterField) {
    // Both names are checked before anything changes, so an unknown column throws and leaves the
    // earlier link in place.
    FieldIndex(detailField);
    if (master) master->FieldIndex(masterField);
    if (master_) disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    // Load puts this name between quotes, and quoted identifiers are case-sensitive in Firebird,
    // hence the single upper-case form.
    detailField_ = detailField.toUpper();
    masterField_ = masterField.toUpper();
    if (master_) connect(master_, &TDataTable::CurrentRowChanged, this, &TDataTable::OnMasterChanged);
}

// Reads nothing by itself: the new order shows at the next Load, through Open, Refresh or a master
// change. SetFilter and ClearFilter work the same way.
void TDataTable::SetOrder(const QString& field, bool descending) {
    if (!field.isEmpty()) FieldIndex(field);
    orderField_ = field.toUpper();
    orderDescending_ = descending;
}

void TDataTable::SetFilter(const QString& field, const QVariant& value) {
    const int i = FieldIndex(field);
    // One condition per column: a second value for the same column replaces the first. An invalid
    // value is kept as well and selects the rows where the column is NULL.
    for (auto& f : filter_)
        if (f.first == def_.columns[i].name) {
            f.second = value;
            return;
        }
    filter_.emplace_back(def_.columns[i].name, value);
}

void TDataTable::ClearFilter() {
    filter_.clear();
}

void TDataTable::Open() {
    if (state_ != dsInactive) return;
    state_ = dsBrowse;
    // Remembered so that OnMasterChanged can tell a real change of the link value from a signal
    // that leaves it as it was.
    lastMasterValue_ = MasterValue();
    Load(false);
}

void TDataTable::Close() {
    rows_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    // Set before the signals go out, so that an open detail table reacting to them finds this
    // master inactive, gets no link value and empties itself.
    state_ = dsInactive;
    emit RowsChanged();
    Emit();
}

void TDataTable::Refresh() {
    if (state_ == dsInactive) return;
    if (state_ != dsBrowse) Cancel();
    Load(true);
}

// Any CurrentRowChanged of the master arrives here, including the one from its Post or Cancel, and
// an edit under way in this table is dropped. The state is reset directly because Load emits the
// signals at its end.
void TDataTable::OnMasterChanged() {
    if (state_ == dsInactive) return;
    if (state_ != dsBrowse) {
        // The row being edited belonged to the master's previous row.
        state_ = dsBrowse;
    }
    const QVariant value = MasterValue();
    // If the link value was 12 and still is, the detail rows are read again and the cursor stays
    // by key; if it went from 12 to 15, the cursor goes to the first row.
    const bool same = value.isValid() == lastMasterValue_.isValid() && value == lastMasterValue_;
    lastMasterValue_ = value;
    Load(same);
}

QVariant TDataTable::MasterValue() const {
    if (!master_ || !master_->Active()) return {};
    // A master in insert state may have no current row, as in an empty table, but its new values
    // are already in its buffer and FieldByName reads them there.
    if (master_->state_ != dsInsert && master_->current_ < 0) return {};
    // FieldByName is not const because it may fetch a deferred column and keep it in the row.
    return const_cast<TDataTable*>(master_)->FieldByName(masterField_);
}

QString TDataTable::SelectList() const {
    QStringList cols;
    for (const auto& c : def_.columns)
        cols << (def_.deferred.contains(c.name) ? QStringLiteral("NULL") : QuoteIdentifier(c.name));
    return cols.join(", ");
}

void TDataTable::Load(bool keepPosition) {
    QVariant oldKey;
    const int oldIndex = current_;
    // The key must be copied before the rows are cleared; it is what finds the same row again if
    // its position has changed.
    if (keepPosition && current_ >= 0) oldKey = rows_[current_].values[def_.ColumnIndex(def_.key)];
    rows_.clear();
    current_ = -1;

    QVariant masterValue;
    bool skip = false;
    if (master_) {
        masterValue = MasterValue();
        // Without a link value the query is skipped and the table ends up empty, whereas leaving
        // out the condition would show the rows of all masters.
        skip = !masterValue.isValid();
    }
    if (!skip) {
        QString sql = "SELECT " + SelectList() + " FROM " + QuoteIdentifier(def_.table);
        QStringList where;
        QVariantList params;
        if (master_) {
            where << QuoteIdentifier(detailField_) + " = ?";
            params << ToDatabase(*def_.Column(detailField_), masterValue);
        }
        for (const auto& [field, value] : filter_) {
            // In SQL, "= NULL" matches no row, so an invalid filter value needs IS NULL and adds
            // no parameter. The conditions and params must grow in the same order.
            if (!value.isValid()) {
                where << QuoteIdentifier(field) + " IS NULL";
            } else {
                where << QuoteIdentifier(field) + " = ?";
                params << ToDatabase(*def_.Column(field), value);
            }
        }
        if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");
        QString order;
        if (!orderField_.isEmpty())
            order = QuoteIdentifier(orderField_) + (orderDescending_ ? " DESC, " : " ASC, ");
        // The key always comes last, so rows with equal values in the order column keep a fixed
        // order from one read to the next. With order field F descending and key K this gives F
        // DESC, K.
        sql += " ORDER BY " + order + QuoteIdentifier(def_.key);

        QSqlQuery q(session_.Database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            Fail(TDataTableTx::tr("Lecture de %1 impossible : %2").arg(def_.table, q.lastError().text()));
        for (const auto& p : params)
            q.addBindValue(p);
        if (!q.exec())
            Fail(TDataTableTx::tr("Lecture de %1 impossible : %2").arg(def_.table, q.lastError().text()));
        const int n = static_cast<int>(def_.columns.size());
        // True means the value is present. Each row starts from this mask, and ReadDeferred fills
        // the false entries when they are asked for.
        QVector<bool> deferredMask(n, true);
        for (int i = 0; i < n; ++i)
            if (def_.deferred.contains(def_.columns[i].name)) deferredMask[i] = false;
        while (q.next()) {
            TRow row;
            row.values.resize(n);
            row.loaded = deferredMask;
            for (int i = 0; i < n; ++i)
                if (deferredMask[i]) row.values[i] = FromDatabase(def_.columns[i], q.value(i));
            rows_.push_back(std::move(row));
        }
    }

    int index = rows_.empty() ? -1 : 0;
    if (keepPosition && !rows_.empty()) {
        // The position is the fallback when the old key is gone: index 4 with only 4 rows left
        // becomes 3. A row found by key below takes precedence.
        index = std::clamp(oldIndex, 0, RecordCount() - 1);
        if (oldKey.isValid()) {
            const int k = def_.ColumnIndex(def_.key);
            for (int i = 0; i < RecordCount(); ++i)
                if (rows_[i].values[k] == oldKey) {
                    index = i;
                    break;
                }
        }
    }
    current_ = index;
    // On a table with rows both flags are false, even on the first row; First and Prior raise Bof,
    // Last and Next raise Eof.
    bof_ = eof_ = rows_.empty();
    emit RowsChanged();
    Emit();
}

void TDataTable::SetCurrent(int index) {
    CheckBrowse("move");
    // Leaves current_ at -1, and keeps std::clamp from being called with an upper bound of -1
    // below its lower bound.
    if (rows_.empty()) return;
    index = std::clamp(index, 0, RecordCount() - 1);
    const bool moved = index != current_;
    current_ = index;
    // Silent when the row is the same, so detail tables are not read again for nothing.
    if (moved) Emit();
}

void TDataTable::First() {
    SetCurrent(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void TDataTable::Last() {
    SetCurrent(RecordCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void TDataTable::Next() {
    // Eof rises only on a Next made from the last row, so a loop until Eof visits each row once:
    // with 3 rows the third Next sets it. An empty table (current_ -1) gets here too.
    if (current_ + 1 >= RecordCount()) {
        // This path does not reach SetCurrent, so the state check is made here.
        CheckBrowse("move");
        eof_ = true;
        return;
    }
    SetCurrent(current_ + 1);
    bof_ = eof_ = false;
}

void TDataTable::Prior() {
    if (current_ <= 0) {
        CheckBrowse("move");
        bof_ = true;
        return;
    }
    SetCurrent(current_ - 1);
    bof_ = eof_ = false;
}

void TDataTable::MoveTo(int index) {
    SetCurrent(index);
    bof_ = eof_ = rows_.empty();
}

bool TDataTable::Locate(const QString& field, const QVariant& value, bool caseInsensitive) {
    CheckBrowse("locate");
    const int i = FieldIndex(field);
    const TColumnDef& c = def_.columns[i];
    // Deferred values may not have been read yet and would pass for NULL in the comparison.
    if (def_.deferred.contains(c.name))
        Fail(TDataTableTx::tr("Recherche impossible sur la colonne binaire %1").arg(c.name));
    // Brought to the column's type first, so the text "12" finds the integer 12. A value the
    // column cannot hold throws instead of returning false.
    const QVariant wanted = Normalise(c, value);
    for (int r = 0; r < RecordCount(); ++r)
        if (SameValue(c, rows_[r].values[i], wanted, caseInsensitive)) {
            MoveTo(r);
            return true;
        }
    return false;
}

int TDataTable::FieldIndex(const QString& field) const {
    const int i = def_.ColumnIndex(field);
    if (i < 0) Fail(TDataTableTx::tr("La table %1 n'a pas de colonne %2").arg(def_.table, field));
    return i;
}

QVariant TDataTable::ReadDeferred(int column, const QVariant& key) {
    const TColumnDef& c = def_.columns[column];
    QSqlQuery q(session_.Database());
    q.setForwardOnly(true);
    q.prepare("SELECT " + QuoteIdentifier(c.name) + " FROM " + QuoteIdentifier(def_.table) + " WHERE " +
              QuoteIdentifier(def_.key) + " = ?");
    q.addBindValue(key);
    if (!q.exec())
        Fail(TDataTableTx::tr("Lecture de %1 impossible : %2")
                 .arg(def_.table + QLatin1Char('.') + c.name, q.lastError().text()));
    // A row deleted meanwhile reads as NULL.
    if (!q.next()) return {};
    return FromDatabase(c, q.value(0));
}

QVariant TDataTable::FieldByName(const QString& field) {
    const int i = FieldIndex(field);
    if (state_ == dsEdit || state_ == dsInsert) {
        if (!buffer_.loaded[i]) {
            // The key comes from the stored row, not the buffer, because the buffer's key may be
            // changed but not yet written. An inserted row never gets here: Append marks its
            // columns as loaded.
            buffer_.values[i] = ReadDeferred(i, rows_[current_].values[def_.ColumnIndex(def_.key)]);
            buffer_.loaded[i] = true;
        }
        return buffer_.values[i];
    }
    if (current_ < 0) return {};
    TRow& row = rows_[current_];
    if (!row.loaded[i]) {
        row.values[i] = ReadDeferred(i, row.values[def_.ColumnIndex(def_.key)]);
        row.loaded[i] = true;
    }
    return row.values[i];
}

QVariant TDataTable::ValueAt(int row, const QString& field) {
    const int i = FieldIndex(field);
    if (row < 0 || row >= RecordCount())
        Fail(TDataTableTx::tr("La ligne %1 de %2 n'existe pas").arg(row).arg(def_.table));
    TRow& r = rows_[row];
    if (!r.loaded[i]) {
        r.values[i] = ReadDeferred(i, r.values[def_.ColumnIndex(def_.key)]);
        r.loaded[i] = true;
    }
    return r.values[i];
}

void TDataTable::SetField(const QString& field, const QVariant& value) {
    if (state_ != dsEdit && state_ != dsInsert)
        Fail(TDataTableTx::tr("La table %1 n'est pas en cours de modification").arg(def_.table));
    const int i = FieldIndex(field);
    // Normalise throws before the assignment, so a refused value leaves the buffer as it was.
    buffer_.values[i] = Normalise(def_.columns[i], value);
    // Without this mark a deferred column just set would be overwritten by a database read at the
    // next FieldByName.
    buffer_.loaded[i] = true;
    changed_[i] = true;
}

void TDataTable::CheckBrowse(const char* what) const {
    if (state_ == dsInactive)
        Fail(TDataTableTx::tr("Opération impossible dans %1 : la table est fermée (%2)")
                 .arg(def_.table, QLatin1String(what)));
    if (state_ != dsBrowse)
        Fail(TDataTableTx::tr("Opération impossible dans %1 pendant qu'une ligne est modifiée (%2)")
                 .arg(def_.table, QLatin1String(what)));
}

void TDataTable::Append() {
    CheckBrowse("append");
    const int n = static_cast<int>(def_.columns.size());
    buffer_.values = QVector<QVariant>(n);
    buffer_.loaded = QVector<bool>(n, true);
    changed_ = QVector<bool>(n, false);
    QVariant key;
    // Drawn while the table is still browsing, so a failure here leaves no half-started insert.
    if (!def_.generator.isEmpty()) {
        QSqlQuery q(session_.Database());
        if (!q.exec(NextKeySql(def_)) || !q.next())
            Fail(TDataTableTx::tr("Tirage d'une clé pour %1 impossible : %2")
                     .arg(def_.table, q.lastError().text()));
        key = q.value(0);
    }
    // Must come before the SetField calls, which refuse to work outside an edit state. The hook
    // runs last and so sees the key and the link, and may replace them.
    state_ = dsInsert;
    if (key.isValid()) SetField(def_.key, key);
    if (master_) {
        const QVariant link = MasterValue();
        if (link.isValid()) SetField(detailField_, link);
    }
    if (OnNewRecord) OnNewRecord(*this);
    Emit();
}

void TDataTable::Edit() {
    CheckBrowse("edit");
    if (current_ < 0) Fail(TDataTableTx::tr("La table %1 n'a pas de ligne à modifier").arg(def_.table));
    // A copy: rows_ keeps the old values, which lets Cancel simply drop the buffer and Post find
    // the row by its old key.
    buffer_ = rows_[current_];
    changed_ = QVector<bool>(buffer_.values.size(), false);
    state_ = dsEdit;
}

std::optional<TDataTable::TRow> TDataTable::ReadRow(const QVariant& key) {
    QSqlQuery q(session_.Database());
    q.setForwardOnly(true);
    q.prepare("SELECT " + SelectList() + " FROM " + QuoteIdentifier(def_.table) + " WHERE " +
              QuoteIdentifier(def_.key) + " = ?");
    q.addBindValue(key);
    if (!q.exec())
        Fail(TDataTableTx::tr("Lecture de %1 impossible : %2").arg(def_.table, q.lastError().text()));
    if (!q.next()) return std::nullopt;
    const int n = static_cast<int>(def_.columns.size());
    TRow row;
    row.values.resize(n);
    row.loaded = QVector<bool>(n, true);
    for (int i = 0; i < n; ++i) {
        if (def_.deferred.contains(def_.columns[i].name))
            row.loaded[i] = false;
        else
            row.values[i] = FromDatabase(def_.columns[i], q.value(i));
    }
    return row;
}

void TDataTable::Post() {
    if (state_ != dsEdit && state_ != dsInsert)
        Fail(TDataTableTx::tr("La table %1 n'est pas en cours de modification").arg(def_.table));
    // Runs before the key and the columns are collected, so what the hook sets is written too.
    if (BeforePost) BeforePost(*this);
    const int keyIndex = def_.ColumnIndex(def_.key);
    const QVariant newKey = buffer_.values[keyIndex];
    if (!newKey.isValid())
        Fail(TDataTableTx::tr("Une ligne de %1 demande une valeur pour %2").arg(def_.table, def_.key));

    QStringList cols;
    QVariantList params;
    for (int i = 0; i < buffer_.values.size(); ++i) {
        // An insert leaves NULL columns out, so the engine applies its own defaults to them. An
        // update takes the columns touched by SetField, including those set to NULL, which is how
        // a value is cleared.
        const bool include = state_ == dsInsert ? buffer_.values[i].isValid() : changed_[i];
        if (!include) continue;
        cols << QuoteIdentifier(def_.columns[i].name);
        params << ToDatabase(def_.columns[i], buffer_.values[i]);
    }
    QString sql;
    if (state_ == dsInsert) {
        sql = InsertSql(def_, cols);
    } else if (!cols.isEmpty()) {
        // Columns A and B give SET A = ?, B = ? and then the key condition. With no changed column
        // sql stays empty, and Post only reads the row again.
        sql = "UPDATE " + QuoteIdentifier(def_.table) + " SET " + cols.join(" = ?, ") + " = ? WHERE " +
              QuoteIdentifier(def_.key) + " = ?";
        // The old key, bound last for the WHERE. If the key goes from 7 to 9, the update looks for
        // 7 and ReadRow then looks for 9.
        params << rows_[current_].values[keyIndex];
    }

    std::optional<TRow> stored;
    {
        TTransaction tx(session_);
        if (!sql.isEmpty()) {
            QSqlQuery q(session_.Database());
            if (!q.prepare(sql))
                Fail(
                    TDataTableTx::tr("Écriture de %1 impossible : %2").arg(def_.table, q.lastError().text()));
            for (const auto& p : params)
                q.addBindValue(p);
            if (!q.exec())
                Fail(
                    TDataTableTx::tr("Écriture de %1 impossible : %2").arg(def_.table, q.lastError().text()));
            if (state_ == dsEdit && q.numRowsAffected() == 0)
                Fail(TDataTableTx::tr(
                         "La ligne de %1 a été supprimée entre-temps : elle ne peut être enregistrée")
                         .arg(def_.table));
        }
        // Read back inside the transaction, so that the row in memory holds what the engine
        // stored, including defaults and trigger changes. A throw in this block rolls back this
        // level and leaves state_ and buffer_ untouched.
        stored = ReadRow(newKey);
        tx.Commit();
    }
    if (!stored)
        Fail(TDataTableTx::tr("La ligne de %1 est introuvable après l'enregistrement").arg(def_.table));
    for (int i = 0; i < buffer_.values.size(); ++i)
        if (!stored->loaded[i] && buffer_.loaded[i] && (changed_[i] || state_ == dsInsert)) {
            stored->values[i] = buffer_.values[i];
            stored->loaded[i] = true;
        }
    if (state_ == dsInsert) {
        // A new row goes to the end whatever the order; it takes its sorted place at the next
        // Load.
        rows_.push_back(std::move(*stored));
        current_ = RecordCount() - 1;
    } else {
        rows_[current_] = std::move(*stored);
    }
    state_ = dsBrowse;
    bof_ = eof_ = false;
    emit RowsChanged();
    Emit();
}

void TDataTable::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Dropping an insert needs no more than this: rows_ was not touched and current_ is still the
    // row from before Append.
    state_ = dsBrowse;
    Emit();
}

void TDataTable::Delete() {
    CheckBrowse("delete");
    if (current_ < 0) Fail(TDataTableTx::tr("La table %1 n'a pas de ligne à supprimer").arg(def_.table));
    // Copied before the hook runs, since the hook may move the cursor or read the rows again.
    const QVariant key = rows_[current_].values[def_.ColumnIndex(def_.key)];
    try {
        TTransaction tx(session_);
        if (BeforeDelete) BeforeDelete(*this);
        QSqlQuery q(session_.Database());
        q.prepare("DELETE FROM " + QuoteIdentifier(def_.table) + " WHERE " + QuoteIdentifier(def_.key) +
                  " = ?");
        q.addBindValue(key);
        if (!q.exec())
            Fail(TDataTableTx::tr("Suppression dans %1 impossible : %2")
                     .arg(def_.table, q.lastError().text()));
        tx.Commit();
    } catch (...) {
        // The TTransaction has already rolled back by the time this runs. Depth 0 means that this
        // Delete was the outermost level; inside a larger transaction the rows are not read again
        // here.
        if (session_.Depth() == 0 && state_ != dsInactive) Load(true);
        throw;
    }
    // The hook may have moved this table (it should not); find the row again by key.
    const int k = def_.ColumnIndex(def_.key);
    for (int i = 0; i < RecordCount(); ++i)
        if (rows_[i].values[k] == key) {
            rows_.erase(rows_.begin() + i);
            // Deleting row 2 of 5 leaves current_ at 2, now the following row; deleting the last,
            // index 4, moves it to 3; deleting a row above the current one shifts it up by one.
            // The only row leaves -1.
            if (i < current_ || current_ >= RecordCount()) current_ = std::max(-1, current_ - 1);
            break;
        }
    if (current_ < 0 && !rows_.empty()) current_ = 0;
    bof_ = eof_ = rows_.empty();
    emit RowsChanged();
    Emit();
}

void TDataTable::Emit() {
    emit CurrentRowChanged();
}

// ---- Writing through another thread's session (dbwriter.h) ----

#include "app/db/dbwriter.h"

namespace {

const TColumnDef& ColumnOf(const TTableDef& def, const QString& field) {
    const int i = def.ColumnIndex(field.toUpper());
    if (i < 0) Fail(TDataTableTx::tr("Colonne %1 inconnue dans %2").arg(field, def.table));
    return def.columns[std::size_t(i)];
}

// Opens no transaction, so grouping several writes is up to the caller. The params must follow the
// order of the question marks in sql.
void ExecTable(TDbSession& session, const TTableDef& def, const QString& sql, const QVariantList& params) {
    QSqlQuery q(session.Database());
    if (!q.prepare(sql))
        Fail(TDataTableTx::tr("Écriture de %1 impossible : %2").arg(def.table, q.lastError().text()));
    for (const auto& p : params)
        q.addBindValue(p);
    if (!q.exec())
        Fail(TDataTableTx::tr("Écriture de %1 impossible : %2").arg(def.table, q.lastError().text()));
}

} // namespace

// Runs on the session's own connection, which Qt allows only in the thread that opened it. The
// table must have a generator.
QVariant NextKeyThrough(TDbSession& session, const TTableDef& def) {
    QSqlQuery q(session.Database());
    if (!q.exec(NextKeySql(def)) || !q.next())
        Fail(TDataTableTx::tr("Tirage d'une clé pour %1 impossible : %2")
                 .arg(def.table, q.lastError().text()));
    return q.value(0);
}

// Draws no key: the caller passes it among the values. Values go through the same conversions as
// in the cursor, so range and length errors are raised before anything is sent.
void InsertThrough(TDbSession& session, const TTableDef& def,
                   const std::vector<std::pair<QString, QVariant>>& values) {
    QStringList cols;
    QVariantList params;
    for (const auto& [field, value] : values) {
        const TColumnDef& c = ColumnOf(def, field);
        const QVariant v = Normalise(c, value);
        if (!v.isValid()) continue; // NULL, as a new row of the cursor leaves it
        cols << QuoteIdentifier(c.name);
        params << ToDatabase(c, v);
    }
    ExecTable(session, def, InsertSql(def, cols), params);
}

// Prepares the key draw and an insert naming all the columns but executes neither, so no key is
// used and no row is written. Both statements are dropped on return.
void PrepareInsertThrough(TDbSession& session, const TTableDef& def) {
    QStringList cols;
    for (const TColumnDef& c : def.columns)
        cols << QuoteIdentifier(c.name);
    QSqlQuery key(session.Database()), insert(session.Database());
    if (!def.generator.isEmpty()) key.prepare(NextKeySql(def));
    insert.prepare(InsertSql(def, cols));
}

void UpdateThrough(TDbSession& session, const TTableDef& def, const QVariant& key,
                   const std::vector<std::pair<QString, QVariant>>& values) {
    // With no values the SET list would be empty and the statement invalid.
    if (values.empty()) return;
    QStringList cols;
    QVariantList params;
    for (const auto& [field, value] : values) {
        const TColumnDef& c = ColumnOf(def, field);
        cols << QuoteIdentifier(c.name);
        // Unlike in InsertThrough, NULL is kept, so an invalid value clears the column.
        params << ToDatabase(c, Normalise(c, value));
    }
    // Bound last, for the WHERE. A key that matches no row raises no error here, whereas Post
    // checks the number of rows affected.
    params << key;
    ExecTable(session, def,
              "UPDATE " + QuoteIdentifier(def.table) + " SET " + cols.join(" = ?, ") + " = ? WHERE " +
                  QuoteIdentifier(def.key) + " = ?",
              params);
}
