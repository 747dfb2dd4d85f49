#pragma once

#include "loops/frmTrim.h"
#include "mainwindow/frmMain.h"

#include <QAbstractItemModel>
#include <QString>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace lentaro::test {

// What a person reaches of the loop side in the running program.

// The loop grid's column with that caption.
inline int gridColumn(QTableView& grid, const QString& caption)
{
    QAbstractItemModel& model = *grid.model();
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal).toString() == caption)
            return column;
    }
    ADD_FAILURE() << "no column " << caption.toStdString();
    return 0;
}

inline void clickCell(QTableView& grid, int row, int column)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

// The trim window over the main window, when it shows.
inline frmTrim* trimWindow(frmMain& main)
{
    for (frmTrim* trim : main.findChildren<frmTrim*>()) {
        if (trim->isVisible())
            return trim;
    }
    return nullptr;
}

} // namespace lentaro::test
