/*
 * Tests LoopRows, the row cursor over the loop data control that a MainState binds for one wave
 * file. SetUp writes rows for two files straight into the copied database, binds file 7 and counts
 * each repositioned signal. The tests expect rows in start order with equal starts in key order, a
 * position lookup, moves that announce themselves, an error 3021 with no current row, a current
 * row that keeps its key across a reselect, all-or-none adds, deleting, edits from the grid and
 * following a rebind.
 */
#include "tests/app/app_fixture.h"
#include "tests/app/test_database.h"

#include "app/shipped_files.h"
#include "loops/loop_rows.h"
#include "mainwindow/main_state.h"
#include "trace/runtime_error.h"

#include <QSqlTableModel>

#include <optional>

namespace lentaro::test {
namespace {

// A wave file whose loops start at 9000, 5000, 1000 and 5000, stored in that order.
class LoopRowsTest : public AppTest
{
protected:
    // File 8's single row is there so that any leak across files shows in a count.
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(copyShippedFiles());
        // Opened only after the copy, so the test's connection reaches the copied database.
        db_.emplace(path("lentaro.mdb"));
        // Keys 2 and 4 share the start 5000, so their order must come from the key.
        db_->run(QStringLiteral(
            "INSERT INTO \"Wave Files\" (waveFileID, waveFileName) VALUES (7, 'a.wav');"
            "INSERT INTO \"Wave Files\" (waveFileID, waveFileName) VALUES (8, 'b.wav');"
            "INSERT INTO WaveLoopPoints (rowKey, waveFileID, startTime, Comment) VALUES "
            "(1, 7, 9000, 'last'), (2, 7, 5000, 'first five'), (3, 7, 1000, 'one'), "
            "(4, 7, 5000, 'second five'), (5, 8, 300, 'other file');"));
        QString reason;
        // The database is bound before the loops; on failure reason holds the cause and is
        // printed.
        ASSERT_TRUE(state_.bindDatabase(path("lentaro.mdb"), reason)) << reason.toStdString();
        ASSERT_TRUE(state_.bindWaveLoops(7, reason)) << reason.toStdString();
        // Made only after both binds, which is why rows_ is an optional.
        rows_.emplace(state_);
        // Counts every move the cursor announces.
        QObject::connect(&*rows_, &LoopRows::repositioned, [this] { ++repositions_; });
    }

    QString comment() const { return rows_->field(QStringLiteral("Comment")).toString(); }
    // The rows stored for file 7, as "startTime|Comment", in start order.
    QStringList stored()
    {
        // Ordered by start then key, as the grid orders its rows.
        return db_->rows(QStringLiteral("SELECT startTime, Comment FROM WaveLoopPoints WHERE "
                                        "waveFileID = 7 ORDER BY startTime, rowKey"));
    }

    MainState state_;
    std::optional<TestDatabase> db_;
    // Declared after state_, so it is destroyed before the state it was made over.
    std::optional<LoopRows> rows_;
    int repositions_ = 0;
};

TEST_F(LoopRowsTest, RowsRunInStartOrderAndSharedStartsInTheOrderMade)
{
    ASSERT_EQ(rows_->count(), 4);
    QStringList comments;
    for (int row = 0; row < rows_->count(); ++row) {
        rows_->moveTo(row);
        comments << comment();
    }
    // Starts 1000, 5000 (key 2), 5000 (key 4), 9000 give this order.
    EXPECT_EQ(comments, QStringList({"one", "first five", "second five", "last"}));
}

TEST_F(LoopRowsTest, TheLoopPlayingIsTheLastStartingAtOrBeforeThePosition)
{
    struct Case {
        int position;
        int row;
    };
    // At 5000 and 8999 the expected row is 1, the first of the two rows starting at 5000, not row
    // 2; 500 lies before every start, so there is no row.
    const Case cases[] = {
        {500, LoopRows::noRow}, {1000, 0}, {4999, 0}, {5000, 1}, {8999, 1}, {12000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(rows_->lastStartingAtOrBefore(c.position), c.row);
    }
}

TEST_F(LoopRowsTest, FindNextAndRequeryMoveTheCurrentRowAndAnnounceEachMove)
{
    ASSERT_EQ(rows_->currentRow(), 0);
    repositions_ = 0;
    EXPECT_TRUE(rows_->findFirst(QStringLiteral("startTime"), 5000));
    EXPECT_EQ(comment(), "first five");
    rows_->moveNext();
    EXPECT_EQ(comment(), "second five");
    rows_->moveNext();
    rows_->moveNext();
    // From row 2, two moves reach row 3 and then go past the end, leaving no row.
    EXPECT_EQ(rows_->currentRow(), LoopRows::noRow);
    // A failed find leaves no current row.
    EXPECT_FALSE(rows_->findFirst(QStringLiteral("startTime"), 4000));
    EXPECT_EQ(rows_->currentRow(), LoopRows::noRow);
    rows_->requery();
    EXPECT_EQ(comment(), "one");
    // Six announcements: two finds (the failed one too), three moves and the requery.
    EXPECT_EQ(repositions_, 6);
}

TEST_F(LoopRowsTest, NoCurrentRowIsARunTimeError)
{
    rows_->moveTo(LoopRows::noRow);
    try {
        rows_->field(QStringLiteral("startTime"));
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 3021);
    }
    // Deleting with no row throws and removes nothing.
    EXPECT_THROW(rows_->deleteCurrent(), RuntimeError);
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(LoopRowsTest, TheCurrentRowStaysOnItsKeyWhenTheRowsAreReadAgain)
{
    rows_->findFirst(QStringLiteral("Comment"), QStringLiteral("second five"));
    // Written through the test's connection; start 10 sorts it before every other row.
    db_->run(QStringLiteral("INSERT INTO WaveLoopPoints (waveFileID, startTime, Comment) "
                            "VALUES (7, 10, 'earliest')"));
    // After the reselect the row with key 4 is found again, now at row 3 instead of 2.
    state_.dtaLoopPoints->select();
    EXPECT_EQ(rows_->currentRow(), 3);
    EXPECT_EQ(comment(), "second five");
    EXPECT_EQ(rows_->lastStartingAtOrBefore(10), 0);
}

TEST_F(LoopRowsTest, AddingSeveralRowsStoresAllOrNone)
{
    // One statement, so that the script runner does not split it at the inner semicolon.
    db_->value(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON WaveLoopPoints WHEN "
                              "NEW.Comment = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // A new record with file, start and comment; endTime is left unset.
    const auto row = [this](int start, const char* text) {
        QSqlRecord record = rows_->newRow();
        record.setValue(QStringLiteral("waveFileID"), 7);
        record.setValue(QStringLiteral("startTime"), start);
        record.setValue(QStringLiteral("Comment"), QString::fromLatin1(text));
        return record;
    };
    const QStringList before = stored();
    // The trigger refuses the second record; the first must not be kept either.
    EXPECT_THROW(rows_->add({row(2000, "good"), row(3000, "bad")}), RuntimeError);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(rows_->count(), 4);

    rows_->add({row(2000, "good"), row(3000, "also good")});
    EXPECT_EQ(stored().size(), 6);
    EXPECT_EQ(rows_->count(), 6);
    // The unset endTime is stored as NULL, so the check gives 1.
    EXPECT_EQ(db_->value(QStringLiteral("SELECT endTime IS NULL FROM WaveLoopPoints WHERE "
                                        "Comment = 'good'")),
              1);
}

TEST_F(LoopRowsTest, DeletingTheCurrentRowMovesToItsNeighbour)
{
    struct Case {
        const char* deleted;
        const char* next;
    };
    // Deleting row 1 moves to the row that takes its place; deleting the last row moves back to
    // the row before it.
    const Case cases[] = {{"first five", "second five"}, {"last", "second five"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ASSERT_TRUE(rows_->findFirst(QStringLiteral("Comment"), QString::fromLatin1(c.deleted)));
        rows_->deleteCurrent();
        EXPECT_EQ(comment(), c.next);
    }
    EXPECT_EQ(stored(), QStringList({"1000|one", "5000|second five"}));
}

TEST_F(LoopRowsTest, EditsMadeInTheGridAreStored)
{
    QSqlTableModel& model = *state_.dtaLoopPoints;
    // Row 0 is the row with key 3, start 1000.
    ASSERT_TRUE(model.setData(model.index(0, model.fieldIndex(QStringLiteral("lyrics"))),
                              QStringLiteral("la la")));
    EXPECT_EQ(db_->value(QStringLiteral("SELECT lyrics FROM WaveLoopPoints WHERE rowKey = 3")),
              "la la");
}

TEST_F(LoopRowsTest, ARebindFollowsTheNewDataControl)
{
    QString reason;
    ASSERT_TRUE(state_.bindWaveLoops(8, reason));
    // The cursor now works over the newly bound control, not the one it was made with.
    EXPECT_EQ(rows_->model(), state_.dtaLoopPoints);
    ASSERT_EQ(rows_->count(), 1);
    EXPECT_EQ(comment(), "other file");
    EXPECT_EQ(rows_->lastStartingAtOrBefore(9000), 0);
}

} // namespace
} // namespace lentaro::test
