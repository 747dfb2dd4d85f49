/*
 * Wraps fieldIndex, which answers -1 for an unknown field, so that a missing field becomes a
 * thrown error instead.
 */
#include "mainwindow/field_column.h"

#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QSqlTableModel>

namespace lentaro {

int fieldColumn(const QSqlTableModel& model, const QString& name)
{
    const int column = model.fieldIndex(name);
    if (column < 0) {
        throw RuntimeError(errorNumbers::itemNotFound,
                           QStringLiteral("Item not found in this collection: the "
                                          "field %1 of the table %2")
                               .arg(name, model.tableName()));
    }
    return column;
}

} // namespace lentaro
