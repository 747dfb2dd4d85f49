/*
 * Keeps the loop rows of a QSqlTableModel taken from MainState's dtaLoopPoints, with the current
 * row held both as a model index and as its rowKey in keptKey_, so each re-read can stand on the
 * same row again. follow() binds a model, sets it to store each field edit at once and ties its
 * row signals to a cache of start times that is rebuilt only when needed. Every change goes
 * through inTransaction: pending grid edits are stored, the SQL runs in one transaction with
 * escaped identifiers and bound values, and select() then reloads; the model's reset calls
 * reread(), which calls moveTo() and emits repositioned(). Database failures become run-time error
 * databaseCallFailed with the driver's text.
 */
#include "loops/loop_rows.h"

#include "mainwindow/field_column.h"
#include "mainwindow/main_state.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStringList>

#include <algorithm>

namespace lentaro {

namespace {

[[noreturn]] void failed(const QSqlError& error)
{
    // Being [[noreturn]] lets callers write "if (!ok) failed(...)" with no else branch after it.
    throw RuntimeError(errorNumbers::databaseCallFailed, error.text());
}

} // namespace

LoopRows::LoopRows(MainState& state) : state_(state)
{
    // The connection is on state_, not on the model, so it outlives every model it hands over.
    connect(&state_, &MainState::loopsRebound, this, [this] { follow(state_.dtaLoopPoints); });
    follow(state_.dtaLoopPoints);
}

void LoopRows::follow(QSqlTableModel* model)
{
    // Drops every connection from the old model to this object, so its later signals neither clear
    // the cache nor re-read. model_ is a QPointer, so a model already destroyed reads as null and
    // is skipped.
    if (model_)
        model_->disconnect(this);
    model_ = model;
    // The cached starts and the current index belong to the old model.
    startsKnown_ = false;
    current_ = noRow;
    if (!model_)
        return;
    // The grid edits the notes in place; each edit is stored as it is made.
    model_->setEditStrategy(QSqlTableModel::OnFieldChange);
    // Any insert, removal or cell change may move a start; the cache is only marked stale here and
    // rebuilt on the next lastStartingAtOrBefore().
    const auto forgetStarts = [this] { startsKnown_ = false; };
    connect(model_, &QAbstractItemModel::rowsInserted, this, forgetStarts);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forgetStarts);
    connect(model_, &QAbstractItemModel::dataChanged, this, forgetStarts);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { reread(); });
    reread();
}

void LoopRows::fetchAll() const
{
    // QSqlTableModel fetches rows in batches, so rowCount() alone can be short; fetching to the
    // end keeps indexes, searches and the start cache covering every row.
    while (model_ && model_->canFetchMore())
        model_->fetchMore();
}

QVariant LoopRows::valueAt(int row, const QString& name) const
{
    return model_->index(row, fieldColumn(*model_, name)).data();
}

int LoopRows::count() const
{
    fetchAll();
    return model_ ? model_->rowCount() : 0;
}

void LoopRows::reread()
{
    // Read again, whoever asked: the current row stays where its key still is, else the first.
    const QVariant key = keptKey_;
    startsKnown_ = false;
    const int rows = count();
    // With an empty table this gives noRow; with no kept key (after requery) or a key no longer
    // present, the first row.
    int row = rows > 0 ? 0 : noRow;
    if (key.isValid()) {
        for (int r = 0; r < rows; ++r) {
            if (valueAt(r, QStringLiteral("rowKey")) == key) {
                row = r;
                break;
            }
        }
    }
    moveTo(row);
}

QVariant LoopRows::currentKey() const
{
    return current_ == noRow ? QVariant() : valueAt(current_, QStringLiteral("rowKey"));
}

int LoopRows::requireCurrent() const
{
    if (current_ == noRow || !model_)
        throw RuntimeError(errorNumbers::noCurrentRecord);
    return current_;
}

QVariant LoopRows::field(const QString& name) const
{
    return valueAt(requireCurrent(), name);
}

void LoopRows::moveTo(int row)
{
    // Anything outside 0..count()-1, noRow included, becomes noRow: with 5 rows, moveTo(5) leaves
    // no current row and clears keptKey_.
    current_ = row >= 0 && row < count() ? row : noRow;
    keptKey_ = currentKey();
    emit repositioned();
}

bool LoopRows::findFirst(const QString& name, const QVariant& value)
{
    const int rows = count();
    for (int r = 0; r < rows; ++r) {
        if (valueAt(r, name) == value) {
            moveTo(r);
            return true;
        }
    }
    moveTo(noRow);
    return false;
}

void LoopRows::moveNext()
{
    // From the last row current_ + 1 equals count(), which moveTo turns into noRow; from noRow it
    // stays there.
    moveTo(current_ == noRow ? noRow : current_ + 1);
}

void LoopRows::requery()
{
    if (!model_)
        return;
    // With no kept key, the reread() that follows select()'s reset stands on the first row.
    keptKey_ = QVariant();
    if (!model_->select())
        failed(model_->lastError());
}

int LoopRows::lastStartingAtOrBefore(int position) const
{
    // Built here rather than on change, inside a const method, hence the mutable members.
    if (!startsKnown_) {
        const int rows = count();
        starts_.resize(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            starts_[static_cast<std::size_t>(r)] = valueAt(r, QStringLiteral("startTime")).toInt();
        startsKnown_ = true;
    }
    // The first row starting after the position; the loop wanted starts before it.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    if (after == starts_.begin())
        return noRow;
    const auto sameStart = std::lower_bound(starts_.begin(), after, *(after - 1));
    return static_cast<int>(sameStart - starts_.begin());
}

bool LoopRows::storeKept()
{
    // No model or no pending edit counts as stored; otherwise submitAll() decides.
    return !model_ || !model_->isDirty() || model_->submitAll();
}

QSqlRecord LoopRows::newRow() const
{
    QSqlRecord record = model_ ? model_->record() : QSqlRecord();
    // The key is left out so the database assigns it; the cleared values are nulls, which add()
    // skips.
    record.remove(record.indexOf(QStringLiteral("rowKey")));
    record.clearValues();
    return record;
}

template <typename Change>
void LoopRows::inTransaction(Change&& change)
{
    if (!model_)
        throw RuntimeError(errorNumbers::noCurrentRecord);
    // The rows are read again afterwards: what a cell of the grid kept unstored goes first.
    storeKept();
    QSqlDatabase db = model_->database();
    if (!db.transaction())
        failed(db.lastError());
    // A failed change must not leave a key it set, as deleteCurrent sets one, so the key before it
    // is put back.
    const QVariant kept = keptKey_;
    try {
        change(db);
        if (!db.commit())
            failed(db.lastError());
    } catch (...) {
        // The original exception is rethrown after the rollback, so callers see the database's
        // error.
        db.rollback();
        keptKey_ = kept;
        throw;
    }
    // keptKey_ now names the row to stand on; select()'s reset brings reread(), which looks for
    // it.
    startsKnown_ = false;
    if (!model_->select())
        failed(model_->lastError());
}

void LoopRows::add(const std::vector<QSqlRecord>& rows)
{
    inTransaction([&](QSqlDatabase& db) {
        const QString table =
            db.driver()->escapeIdentifier(model_->tableName(), QSqlDriver::TableName);
        for (const QSqlRecord& row : rows) {
            QStringList names;
            QStringList marks;
            for (int i = 0; i < row.count(); ++i) {
                // Only fields that are generated and not null are listed, so the database's
                // defaults fill the rest: a record with startTime 1000 and a null endTime gives
                // "INSERT INTO t (startTime) VALUES (?)". The binding loop below must use the same
                // test to keep values in placeholder order.
                if (row.isGenerated(i) && !row.isNull(i)) {
                    names << db.driver()->escapeIdentifier(row.fieldName(i), QSqlDriver::FieldName);
                    marks << QStringLiteral("?");
                }
            }
            QSqlQuery insert(db);
            insert.prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            for (int i = 0; i < row.count(); ++i) {
                if (row.isGenerated(i) && !row.isNull(i))
                    insert.addBindValue(row.value(i));
            }
            if (!insert.exec())
                failed(insert.lastError());
        }
    });
}

void LoopRows::editCurrent(const QSqlRecord& fields)
{
    // The key is read before the transaction, whose re-read can change which index holds the row.
    editRow(valueAt(requireCurrent(), QStringLiteral("rowKey")), fields);
}

void LoopRows::editRow(const QVariant& key, const QSqlRecord& fields)
{
    inTransaction([&](QSqlDatabase& db) {
        QStringList sets;
        // Every field of the record is set, null ones included, which writes NULL.
        for (int i = 0; i < fields.count(); ++i)
            sets << db.driver()->escapeIdentifier(fields.fieldName(i), QSqlDriver::FieldName)
                        + QStringLiteral("=?");
        QSqlQuery update(db);
        update.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowKey=?")
                .arg(db.driver()->escapeIdentifier(model_->tableName(), QSqlDriver::TableName),
                     sets.join(QLatin1Char(','))));
        for (int i = 0; i < fields.count(); ++i)
            update.addBindValue(fields.value(i));
        // The key is bound last, matching the placeholder after WHERE.
        update.addBindValue(key);
        if (!update.exec())
            failed(update.lastError());
    });
}

void LoopRows::deleteCurrent()
{
    const int row = requireCurrent();
    const QVariant key = valueAt(row, QStringLiteral("rowKey"));
    // The row after the deleted one takes its place, or the one before it at the end.
    const int neighbour = row + 1 < count() ? row + 1 : row - 1;
    const QVariant next =
        neighbour >= 0 ? valueAt(neighbour, QStringLiteral("rowKey")) : QVariant();
    inTransaction([&](QSqlDatabase& db) {
        QSqlQuery remove(db);
        remove.prepare(
            QStringLiteral("DELETE FROM %1 WHERE rowKey=?")
                .arg(db.driver()->escapeIdentifier(model_->tableName(), QSqlDriver::TableName)));
        remove.addBindValue(key);
        if (!remove.exec())
            failed(remove.lastError());
        // Set only after the delete succeeded; a failure before this line leaves the earlier key
        // in place.
        keptKey_ = next;
    });
}

} // namespace lentaro
