#pragma once

#include <QString>

class QWidget;

namespace lentaro::test {

// The path the main window's File menu shows in its recent-files item `index` (1..4), read as a
// person reads it; "" for a free slot.
QString recentFile(const QWidget& main, int index);

} // namespace lentaro::test
