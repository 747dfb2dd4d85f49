/*
 * Finds the loop table's first row whose startTime matches, and reads or writes that row's three
 * rhythm-grid fields through a QSqlTableModel. Both directions first fetch every row, so the
 * search covers the whole table. Reading turns each field into a 32-bit integer, or nothing.
 * Writing sets only the fields that are given, and a model that submits by hand has them submitted
 * at once.
 */
#include "waveview/loop_grid_row.h"

#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <limits>

namespace lentaro {

namespace {

constexpr char startField[] = "startTime";
constexpr char startName[] = "lastGridStart";
constexpr char widthName[] = "lastGridWidth";
constexpr char visibleName[] = "gridVisible";

int rowStarting(QSqlTableModel& loops, int startTime)
{
    // The model loads rows lazily; without this, rows past the loaded part would never match.
    while (loops.canFetchMore())
        loops.fetchMore();
    const int column = loops.fieldIndex(QLatin1String(startField));
    if (column < 0)
        return -1;
    for (int row = 0; row < loops.rowCount(); ++row) {
        const QVariant start = loops.data(loops.index(row, column));
        // A null startTime never matches, and among duplicates the first row wins.
        if (!start.isNull() && start.toLongLong() == startTime)
            return row;
    }
    return -1;
}

std::optional<std::int32_t> longField(const QSqlRecord& record, const char* name)
{
    const QVariant value = record.value(QLatin1String(name));
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // A null value, a value that is no number, or one outside 32 bits reads as missing: 3000000000
    // gives nothing.
    if (value.isNull() || !ok || number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(number);
}

} // namespace

std::optional<LoopGridFields> readLoopGrid(QSqlTableModel* loops, int startTime)
{
    if (!loops)
        return std::nullopt;
    const int row = rowStarting(*loops, startTime);
    if (row < 0)
        return std::nullopt;
    const QSqlRecord record = loops->record(row);
    // gridVisible stays empty unless its field reads as a number.
    LoopGridFields fields{longField(record, startName), longField(record, widthName), {}};
    if (const auto visible = longField(record, visibleName))
        fields.gridVisible = *visible != 0;
    return fields;
}

void writeLoopGrid(QSqlTableModel* loops, int startTime, const LoopGridFields& fields)
{
    if (!loops)
        return;
    const int row = rowStarting(*loops, startTime);
    if (row < 0)
        return;
    // Throws on an unknown column or a refused value. Fields already set before the failure stay
    // changed in the model.
    const auto set = [&](const char* name, const QVariant& value) {
        const int column = loops->fieldIndex(QLatin1String(name));
        if (column < 0 || !loops->setData(loops->index(row, column), value))
            throw RuntimeError(errorNumbers::updateRefused, loops->lastError().text());
    };
    if (fields.lastGridStart)
        set(startName, *fields.lastGridStart);
    if (fields.lastGridWidth)
        set(widthName, *fields.lastGridWidth);
    if (fields.gridVisible)
        set(visibleName, *fields.gridVisible ? -1 : 0);
    // Other edit strategies write on their own. For manual submit, a failed submit undoes every
    // pending change. The reason is read first, because the revert could replace lastError.
    if (loops->editStrategy() == QSqlTableModel::OnManualSubmit && !loops->submitAll()) {
        const QString reason = loops->lastError().text();
        loops->revertAll();
        throw RuntimeError(errorNumbers::updateRefused, reason);
    }
}

} // namespace lentaro
