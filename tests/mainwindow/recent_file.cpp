/*
 * Reads the caption of the main window's action named "mnuMRU(index)" through readCaption and
 * returns it.
 */
#include "tests/mainwindow/recent_file.h"

#include "tests/app/clicking.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QWidget>

namespace lentaro::test {

QString recentFile(const QWidget& main, int index)
{
    return readCaption(control<QAction>(main, QStringLiteral("mnuMRU(%1)").arg(index))->text());
}

} // namespace lentaro::test
