/*
 * Reads a named grid layout (font and columns) from a text file of "key: value" lines, or takes
 * the built-in four columns, and applies it to a table view over a SQL table model. Applying sets
 * which model fields show, with their captions, widths and order, and which of them open no
 * editor. readGridLayout throws RuntimeError for a missing, unreadable or malformed file, naming
 * the path and the line. applyGridLayout installs a LayoutDelegate, which submits each edit at
 * once, paints cells the model still holds unstored in red and reports a failed write through the
 * writeFailed callback.
 */
#include "loops/grid_layout.h"

#include "soundfile/regular_file.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QFile>
#include <QHeaderView>
#include <QMetaProperty>
#include <QPainter>
#include <QSqlError>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cerrno>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace lentaro {

namespace {

// Opens no editor in the columns the layout keeps read-only, and shows in red what was typed and
// is not stored yet.
class LayoutDelegate : public QStyledItemDelegate
{
public:
    // readOnly holds model column numbers, not visual positions; an empty writeFailed leaves
    // failed writes unreported.
    LayoutDelegate(std::set<int> readOnly, WriteFailed writeFailed, QObject* parent)
        : QStyledItemDelegate(parent),
          readOnly_(std::move(readOnly)),
          writeFailed_(std::move(writeFailed))
    {
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const QByteArray property = editor->metaObject()->userProperty().name();
        // The value comes from the editor's USER property, whatever editor type the delegate made.
        const bool set =
            model->setData(index, editor->property(property.constData()), Qt::EditRole);
        auto* table = qobject_cast<QSqlTableModel*>(model);
        if (!table)
            return;
        // What a cell kept unstored before goes with this, also when this changed nothing.
        if (set && (!table->isDirty() || table->submitAll()))
            return;
        if (writeFailed_) {
            // nativeErrorCode is text; a code that is empty or not a number reads as 0 and is
            // reported as databaseCallFailed instead.
            const int number = table->lastError().nativeErrorCode().toInt();
            writeFailed_(number != 0 ? number : errorNumbers::databaseCallFailed, index);
        }
    }

    // Red on the grid's own background, also in the selected row, where red would not read.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The fill stands in for the selection highlight that initStyleOption clears, so the red
        // text lands on the plain background.
        if (notStored(index))
            painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        QStyledItemDelegate::paint(painter, option, index);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (notStored(index)) {
            option->state &= ~QStyle::State_Selected;
            option->palette.setColor(QPalette::Text, Qt::red);
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // Compared by model column, as applyGridLayout collected them, so moving header sections
        // does not change which columns are locked.
        if (readOnly_.count(index.column()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    static bool notStored(const QModelIndex& index)
    {
        const auto* table = qobject_cast<const QSqlTableModel*>(index.model());
        return table && table->isDirty(index);
    }

    std::set<int> readOnly_;
    WriteFailed writeFailed_;
};

[[noreturn]] void damaged(const QString& path, int line, const QString& what)
{
    throw RuntimeError(errorNumbers::damagedGridLayout,
                       QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(what));
}

// Parses "field|caption|width|access", e.g. "lyrics|Lyrics|120|editable" gives field lyrics, width
// 120, readOnly false; the caption may be empty, but a width of 0 or "wide" throws.
GridLayout::Column column(const QString& value, const QString& path, int line)
{
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() != 4)
        damaged(path, line,
                QStringLiteral("a column is field|caption|width|read-only or editable"));
    GridLayout::Column c;
    c.field = parts[0].trimmed();
    c.caption = parts[1].trimmed();
    bool number = false;
    c.width = parts[2].trimmed().toInt(&number);
    if (c.field.isEmpty() || !number || c.width <= 0)
        damaged(path, line, QStringLiteral("a column needs a field and a width above 0"));
    const QString access = parts[3].trimmed();
    if (access != QLatin1String("read-only") && access != QLatin1String("editable"))
        damaged(path, line, QStringLiteral("a column is read-only or editable"));
    c.readOnly = access == QLatin1String("read-only");
    return c;
}

} // namespace

GridLayout GridLayout::builtIn()
{
    // Only the columns are set; the font fields keep their defaults, which applyGridLayout treats
    // as "keep the grid's own font" when the family is empty and the size is not above 0.
    GridLayout layout;
    layout.columns = {{QStringLiteral("TrackNum"), QStringLiteral("Trk"), 35, true},
                      {QStringLiteral("chords"), QStringLiteral("Chords"), 120, false},
                      {QStringLiteral("lyrics"), QStringLiteral("Lyrics"), 120, false},
                      {QStringLiteral("Comment"), QStringLiteral("Label/Comment"), 200, false}};
    return layout;
}

GridLayout readGridLayout(const QString& path, const QString& name)
{
    const kv::RegularFile opened =
        kv::openRegularFile(QFile::encodeName(path).toStdString(), O_RDONLY);
    // ENOENT is told apart as file-not-found; any other open failure carries the reason from
    // kv::whyNotOpened.
    if (!opened.opened() && opened.error == ENOENT)
        throw RuntimeError(errorNumbers::fileNotFound, QStringLiteral("File not found: ") + path);
    if (!opened.opened())
        throw RuntimeError(errorNumbers::pathFileAccess,
                           QStringLiteral("%1 cannot be read: %2")
                               .arg(path, QString::fromStdString(kv::whyNotOpened(opened))));
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor itself once open succeeds; on failure
    // it never took it, hence the close by hand.
    if (!file.open(opened.descriptor, QIODevice::ReadOnly | QIODevice::Text,
                   QFileDevice::AutoCloseHandle)) {
        ::close(opened.descriptor);
        throw RuntimeError(errorNumbers::pathFileAccess, path + QStringLiteral(" cannot be read"));
    }
    GridLayout layout;
    bool named = false;
    int line = 0;
    while (!file.atEnd()) {
        // Blank and '#' lines are counted too, so the line in an error matches the file's own line
        // number.
        ++line;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            damaged(path, line, QStringLiteral("a line is key: value"));
        const QString key = text.left(colon).trimmed();
        const QString value = text.mid(colon + 1).trimmed();
        if (key == QLatin1String("layout")) {
            // A file holding another layout is rejected rather than read; a repeated layout line
            // with the same name is allowed.
            if (value != name)
                damaged(path, line, QStringLiteral("the file holds layout ") + value);
            named = true;
        } else if (key == QLatin1String("font")) {
            const QStringList parts = value.split(QLatin1Char('|'));
            bool number = false;
            // parts.value(1) yields an empty string when there is no '|', so the number check
            // fails; the size check catches extras such as "Arial|10|bold". A second font line
            // overwrites the first.
            layout.fontPointSize = parts.value(1).trimmed().toDouble(&number);
            if (parts.size() != 2 || !number || layout.fontPointSize <= 0)
                damaged(path, line, QStringLiteral("a font is family|point size"));
            layout.fontFamily = parts[0].trimmed();
        } else if (key == QLatin1String("column")) {
            layout.columns.push_back(column(value, path, line));
        } else {
            damaged(path, line, QStringLiteral("unknown key ") + key);
        }
    }
    // Checked after the whole file, so the error names the last line read.
    if (!named || layout.columns.empty())
        damaged(path, line, QStringLiteral("a layout names itself and has columns"));
    layout.name = name;
    return layout;
}

void applyGridLayout(QTableView& grid, const GridLayout& layout, WriteFailed writeFailed)
{
    auto* model = qobject_cast<QSqlTableModel*>(grid.model());
    // With no SQL table model nothing is touched, the font included.
    if (!model)
        return;
    QFont font = grid.font();
    if (!layout.fontFamily.isEmpty())
        font.setFamily(layout.fontFamily);
    if (layout.fontPointSize > 0)
        font.setPointSizeF(layout.fontPointSize);
    grid.setFont(font);
    QHeaderView& header = *grid.horizontalHeader();
    // Everything starts hidden, so model fields the layout does not name stay out of sight; a
    // layout field the model lacks is skipped without error.
    for (int c = 0; c < model->columnCount(); ++c)
        grid.setColumnHidden(c, true);
    std::set<int> readOnly;
    int visual = 0;
    for (const GridLayout::Column& column : layout.columns) {
        const int c = model->fieldIndex(column.field);
        if (c < 0)
            continue;
        model->setHeaderData(c, Qt::Horizontal, column.caption);
        grid.setColumnHidden(c, false);
        // Never narrower than its caption in the layout's font.
        grid.setColumnWidth(c, std::max(column.width, header.sectionSizeHint(c)));
        // The n-th column found is moved to visual position n, so the layout's order holds
        // whatever order the model's fields come in.
        header.moveSection(header.visualIndex(c), visual++);
        if (column.readOnly)
            readOnly.insert(c);
    }
    QAbstractItemDelegate* previous = grid.itemDelegate();
    grid.setItemDelegate(new LayoutDelegate(std::move(readOnly), std::move(writeFailed), &grid));
    // Only a delegate owned by the grid is deleted, later, since it may still be in use during the
    // current event.
    if (previous && previous->parent() == &grid)
        previous->deleteLater();
}

} // namespace lentaro
