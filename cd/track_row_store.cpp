/*
 * Listens to the tracks model's dataChanged signal. For each changed row that has a dirty cell, it
 * writes the four user-editable fields back with one UPDATE keyed by rowKey, then reloads only
 * that row.
 */
#include "cd/track_row_store.h"

#include "app/data_error.h"
#include "cd/cd_rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace lentaro {

namespace {

// The fields of a Tracks row the user changes; the others are the disc's.
const char* const editableFields[] = {"TrackName", "Comments", "Rating", "Notation"};

} // namespace

TrackRowStore::~TrackRowStore()
{
    // The lambda captures this with the model as context, so a model outliving the store would
    // otherwise call into a destroyed object.
    QObject::disconnect(changes_);
}

void TrackRowStore::follow(QSqlTableModel* dtaTracks)
{
    // The old connection is cut first so that only one model is followed at a time.
    QObject::disconnect(changes_);
    tracks_ = dtaTracks;
    if (!tracks_)
        return;
    changes_ = QObject::connect(tracks_, &QAbstractItemModel::dataChanged, tracks_,
                                [this](const QModelIndex& first, const QModelIndex& last) {
                                    for (int row = first.row(); row <= last.row(); ++row)
                                        store(row);
                                });
}

void TrackRowStore::store(int row)
{
    // A row read back from the database is clean: nothing to write.
    bool changed = false;
    for (int column = 0; column < tracks_->columnCount() && !changed; ++column)
        changed = tracks_->isDirty(tracks_->index(row, column));
    if (!changed)
        return;
    const QSqlRecord record = tracks_->record(row);
    QString assignments;
    // Builds "TrackName = ?, Comments = ?, Rating = ?, Notation = ?", and the bind loop below
    // fills the placeholders in that same order, with rowKey last.
    for (const char* field : editableFields) {
        if (!assignments.isEmpty())
            assignments += QStringLiteral(", ");
        assignments += QLatin1String(field) + QStringLiteral(" = ?");
    }
    QSqlQuery update(tracks_->database());
    bool written = update.prepare(QStringLiteral("UPDATE Tracks SET ") + assignments
                                  + QStringLiteral(" WHERE rowKey = ?"));
    if (written) {
        for (const char* field : editableFields)
            update.addBindValue(record.value(QLatin1String(field)));
        update.addBindValue(record.value(QStringLiteral("rowKey")));
        written = update.exec();
    }
    if (!written) {
        // Discards the cached edit, so the row shows the stored values again.
        tracks_->revertRow(row);
        showDataError(errorNumbers::databaseCallFailed, "Tracks");
        return;
    }
    // Rereads just this row, clearing its dirty flags; any dataChanged this raises stops at the
    // clean check.
    tracks_->selectRow(row);
}

} // namespace lentaro
