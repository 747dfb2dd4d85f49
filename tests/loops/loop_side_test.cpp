/*
 * Exercises the loop side through the LoopSideTest fixture: the rig's controls are clicked or
 * driven directly, scripted CD and wave devices report the positions each test sets, and SQL reads
 * of LoopPoints, WaveLoopPoints and CDs check what was stored. Three fixtures build on it.
 * LoopSideOnDisc puts a generated disc image in the drive list. LoopMaker opens the loop maker
 * with a queue of mark positions. GridKeys counts wave loop rows. Most tests walk a table of cases
 * under SCOPED_TRACE, so a failing row names itself, and later cases run on what earlier ones
 * left.
 */
#include "tests/loops/loop_side_fixture.h"

#include "tests/app/cd_drive_fixture.h"
#include "tests/app/clicking.h"
#include "tests/app/traced_calls.h"

#include "app/program_state.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "platform/mci/MMControl.h"
#include "tests/platform/cd/support/cd_image_writer.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

namespace lentaro::test {
namespace {

using namespace std::chrono_literals;

// The exact wording the grid's delete prompt must show.
const QString deleteQuestion = QStringLiteral("Are you sure want to delete this loop point?");

// Sends a left-button event at the widget's centre straight to the widget, bypassing the event
// queue. A press reports the left button held; a release reports none, as after a real release.
void mouse(QWidget* widget, QEvent::Type type)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The grid follows the play position: the last loop starting at or before it, the first of
// loops sharing that start, none before the first loop.
TEST_F(LoopSideTest, TheGridFollowsThePlayPositionToTheLoopStartingAtOrBeforeIt)
{
    // Loops 2 and 3 share a start of 5000, so the table checks that the first of them is chosen.
    ready();
    waveWithLoops({{1000, {}}, {5000, {}}, {5000, {}}, {9000, {}}});
    programState().gvLoopHighlight = true;
    struct Case {
        int position;
        QStringList selected;
    };
    // 500 is before the first loop and selects nothing, 4999 still belongs to loop 1, 5000 goes to
    // loop 2, 12000 is past the last start and gives loop 4, and the final 500 shows the selection
    // is also cleared when moving back.
    const Case cases[] = {{500, {}},          {1000, {"loop 1"}},  {4999, {"loop 1"}},
                          {5000, {"loop 2"}}, {12000, {"loop 4"}}, {500, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        wave_->positions = {c.position};
        loops_->highlightLoopPoint();
        EXPECT_EQ(selectedComments(), c.selected);
    }
}

TEST_F(LoopSideTest, TheGridStaysWhileNotFollowingOrWhileACellIsEdited)
{
    LoopSideRig& rig = ready();
    waveWithLoops({{1000, {}}, {5000, {}}});
    QTableView& grid = *rig.loopPoints;
    grid.show();
    const QStringList before = selectedComments();
    ASSERT_EQ(before, QStringList({"loop 1"}));
    // Position 6000 would select loop 2 if the grid followed it.
    wave_->positions = {6000};

    programState().gvLoopHighlight = false;
    loops_->highlightLoopPoint();
    EXPECT_EQ(selectedComments(), before);

    programState().gvLoopHighlight = true;
    const auto* model = qobject_cast<QSqlTableModel*>(grid.model());
    // An open editor in the Comment cell must keep the selection even though following is on
    // again.
    grid.edit(model->index(0, model->fieldIndex(QStringLiteral("Comment"))));
    loops_->highlightLoopPoint();
    EXPECT_EQ(selectedComments(), before);
}

TEST_F(LoopSideTest, StoringALoopTakesTheTrackFromACdPositionText)
{
    struct Case {
        bool cdView;
        QString position;
        QVariant end;
        QString stored; // TrackNum (none for a wave loop), startTime, endTime, Comment
    };
    // The CD cases take the track from the text before the first colon: "03:01:15" gives 3 and
    // "11:00:02" gives 11. The wave case stores no track. The key "0181000" is stored as 181000, a
    // missing end is stored as null and shown as '-', and the comment is the position text itself.
    const Case cases[] = {
        {true, QStringLiteral("03:01:15"), 250000, QStringLiteral("3|181000|250000|03:01:15")},
        {true, QStringLiteral("11:00:02"), QVariant(), QStringLiteral("11|181000|-|11:00:02")},
        {false, QStringLiteral("01:15"), QVariant(), QStringLiteral("-|181000|-|01:15")},
    };
    ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.toStdString());
        // Each case reloads its view first, so the newest row is always the one just inserted.
        if (c.cdView)
            cdWithLoops({});
        else
            waveWithLoops({});
        loops_->insertLoopPt(QStringLiteral("0181000"), c.position, c.end);
        const QString sql =
            c.cdView
                ? QStringLiteral("SELECT ifnull(TrackNum, '-') || '|' || startTime || '|' || "
                                 "ifnull(endTime, '-') || '|' || Comment FROM LoopPoints WHERE "
                                 "CDid = 7 ORDER BY rowKey DESC LIMIT 1")
                : QStringLiteral("SELECT '-|' || startTime || '|' || ifnull(endTime, '-') || '|' "
                                 "|| Comment FROM WaveLoopPoints ORDER BY rowKey DESC LIMIT 1");
        const QList<QVariantList> stored = rows(sql);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][0].toString(), c.stored);
    }
    EXPECT_EQ(trappedError(), 0);
}

// Start New Loop on a wave file marks the play position under a key of at least seven digits,
// with its mm:ss text.
TEST_F(LoopSideTest, AMarkIsTheSevenDigitPositionAndItsText)
{
    LoopSideRig& rig = ready();
    waveWithLoops({});
    struct Case {
        int position;
        QString key;
        QString text;
    };
    // 12345 ms is padded to seven digits and is 12 s, so "00:12". 123456789 ms already has nine
    // digits and keeps them all; it is 123456 s, which is 2057 min 36 s, so minutes are not
    // wrapped into hours.
    const Case cases[] = {
        {12345, QStringLiteral("0012345"), QStringLiteral("00:12")},
        {0, QStringLiteral("0000000"), QStringLiteral("00:00")},
        {123456789, QStringLiteral("123456789"), QStringLiteral("2057:36")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        wave_->positions = {c.position};
        rig.cmdStartNewLoop->click();
        // Marks count from 1, so Item(Count()) is the newest mark.
        const loopPoints::Record mark = makerMarks().Item(makerMarks().Count());
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->Key, c.key);
        EXPECT_EQ(mark->startTimeMs, c.key);
        EXPECT_EQ(mark->startTimeTTMMSS, c.text);
    }
}

// A loop made with Start New Loop and kept at once is labelled with its own start, tt:mm:ss on
// a CD and mm:ss on a wave file, read from the device itself.
TEST_F(LoopSideTest, ANewLoopIsLabelledWithItsOwnStartNotWithThePositionBox)
{
    struct Case {
        const char* name;
        bool cdView;
        int start;
        QString label;
    };
    // The CD's loops first: the CD side that would show them again after a wave file is none.
    const Case cases[] = {
        {"a CD", true, 2150, QStringLiteral("01:00:02")},
        {"a wave file, its first second", false, 2095, QStringLiteral("00:02")},
        {"a wave file, past a minute", false, 65000, QStringLiteral("01:05")},
    };
    LoopSideRig& rig = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cdView)
            rig.changeToMode(QStringLiteral("CD"));
        else
            waveWithLoops({});
        ScriptedDevice& device = c.cdView ? *cd_ : *wave_;
        // The first position is the mark; the second is what the next read of the device returns.
        device.positions = {c.start, c.start + 3000};
        rig.cmdStartNewLoop->click();
        ASSERT_NE(loopMaker(), nullptr);
        loopMaker()->btnKeep->click();
        const QString table =
            c.cdView ? QStringLiteral("LoopPoints") : QStringLiteral("WaveLoopPoints");
        EXPECT_EQ(rows(QStringLiteral("SELECT startTime, Comment FROM %1 ORDER BY rowKey DESC "
                                      "LIMIT 1")
                           .arg(table)),
                  QList<QVariantList>({{c.start, c.label}}));
        // The maker goes away after Keep, but not during the click itself, so the loop waits for
        // it.
        EXPECT_TRUE(runUntil([this] { return loopMaker() == nullptr; }));
    }
}

TEST_F(LoopSideTest, MakeALoopForATrackSpansTheWholeTrackOnTheDisc)
{
    LoopSideRig& rig = ready();
    cdWithLoops({});
    // Track 5 starts at 812000 and lasts 241000, so the loop should end at 812000 + 241000 =
    // 1053000.
    cd_->trackStartAndLength[5] = {812000, 241000};
    execute(QStringLiteral("INSERT INTO Tracks (CDid, TrackNum, TrackName) VALUES "
                           "(7, 4, 'Four'), (7, 5, 'Fifth Song'), (7, 6, 'Six')"));
    QSqlTableModel* tracks = rig.state().dtaTracks;
    tracks->select();
    rig.tgTracks->setModel(tracks);
    // Row 1 of the Tracks model is track 5, "Fifth Song".
    rig.tgTracks->setCurrentIndex(tracks->index(1, 0));
    loops_->mnuMakeLoop_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT CDid, TrackNum, startTime, endTime, Comment FROM "
                                  "LoopPoints")),
              QList<QVariantList>({{7, 5, 812000, 1053000, "Fifth Song - Entire Track"}}));

    // A track the device knows nothing of adds no row and reports nothing.
    rig.tgTracks->setCurrentIndex(tracks->index(2, 0));
    loops_->mnuMakeLoop_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM LoopPoints"))[0][0], 1);
    EXPECT_EQ(trappedError(), 0);
}

// The "CD" view over drive D: holding a generated disc of five 4-second tracks, opened and
// stopped at its start.
class LoopSideOnDisc : public LoopSideTest
{
protected:
    LoopSideRig& withDisc()
    {
        cd::test::ImageSpec disc;
        // Five tracks of 300 frames each; at 75 frames a second each track lasts 4 s.
        disc.tracks.assign(5, {300, 0, false});
        std::vector<std::unique_ptr<cd::Drive>> list;
        list.push_back(std::make_unique<cd::ImageDrive>(
            cd::test::writeImage(home().toStdString(), "disc", disc)));
        drives_ = cd::DriveList(std::move(list));
        // Installs drives_ as the CD drive list for the rest of the fixture; the optional lets
        // that happen only when withDisc runs. drivesInPlace_ is declared after drives_, so the
        // override is undone before the list is destroyed.
        drivesInPlace_.emplace(cd::cdDrives, drives_);
        LoopSideRig& rig = made();
        // The disc is tied to the same CD row the other tests use, so its loops land under that
        // CDid.
        rig.state().currentCDid = cdWithLoopsID;
        openCdDrive(*rig.CDControl);
        return rig;
    }

    cd::DriveList drives_;
    std::optional<ScopedOverride<cd::DriveList>> drivesInPlace_;
};

// Positions count from the disc's start, lead-in included: track 5 starts at frame 150 + 4 × 300.
TEST_F(LoopSideOnDisc, MakeALoopSpansTheTrackCountedFromTheStartOfTheDisc)
{
    LoopSideRig& rig = withDisc();
    execute(QStringLiteral("INSERT INTO Tracks (CDid, TrackNum, TrackName) VALUES (7, 5, 'Five')"));
    QSqlTableModel* tracks = rig.state().dtaTracks;
    tracks->select();
    rig.tgTracks->setModel(tracks);
    // Track 5 starts at frame 150 + 4 × 300 = 1350, which is 18 s or 18000 ms, and its 300 frames
    // end it 4 s later at 22000.
    rig.tgTracks->setCurrentIndex(tracks->index(0, 0));
    loops_->mnuMakeLoop_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT TrackNum, startTime, endTime, Comment FROM LoopPoints")),
              QList<QVariantList>({{5, 18000, 22000, "Five - Entire Track"}}));
}

TEST_F(LoopSideOnDisc, StartNewLoopPlaysAStoppedDiscAndMarksWhereItIs)
{
    LoopSideRig& rig = withDisc();
    ASSERT_NE(rig.CDControl->mode(), static_cast<int>(mci::Mode::Playing));
    rig.cmdStartNewLoop->click();
    EXPECT_EQ(rig.CDControl->mode(), static_cast<int>(mci::Mode::Playing));
    ASSERT_EQ(makerMarks().Count(), 1);
    // Marking waits until the disc is past 100 ms, so the mark must be above it.
    EXPECT_GT(makerMarks().Item(1)->startTimeMs.toInt(), 100);
    EXPECT_NE(loopMaker(), nullptr);
}

TEST_F(LoopSideTest, StartNewLoopWaitsForTheCdToPass100MsWithinABound)
{
    LoopSideRig& rig = ready();
    rig.changeToMode(QStringLiteral("CD"));

    // Reads of 0, 1 and 100 are not yet past 100 ms, so the first position past it, 2150, becomes
    // the mark and 2400 is never needed; the disc is told to play once.
    cd_->positions = {0, 1, 100, 2150, 2400};
    EXPECT_TRUE(loops_->insertNewLoopPoint());
    EXPECT_EQ(cd_->plays, 1);
    ASSERT_EQ(makerMarks().Count(), 1);
    EXPECT_EQ(makerMarks().Item(1)->startTimeMs, "0002150");
    makerMarks().Clear();

    // A CD that never starts: the clock runs a second a read, so the bound passes quickly.
    std::chrono::steady_clock::duration now{};
    // Each clock read advances a second. The final check allows the wait at most two reads beyond
    // cdStartBound before it gives up.
    loops_->setClock([&now] { return now += 1s; });
    cd_->currentMode = mci::Mode::Stopped;
    cd_->positions = {0};
    rig.cmdStartNewLoop->click();
    EXPECT_EQ(makerMarks().Count(), 0);
    EXPECT_EQ(loopMaker(), nullptr);
    EXPECT_EQ(rig.pnlMsg->text(), "The CD did not start playing, so no loop point was made.");
    EXPECT_LE(now, LoopSideOfMain::cdStartBound + 2s);
}

TEST_F(LoopSideTest, StartNewLoopOnAWaveFileReadsThePositionAtOnce)
{
    ready();
    waveWithLoops({});
    // A wave file takes its first read as the mark even when it is 0, without waiting.
    wave_->positions = {0, 7000};
    EXPECT_TRUE(loops_->insertNewLoopPoint());
    EXPECT_EQ(wave_->plays, 1);
    EXPECT_EQ(makerMarks().Item(1)->startTimeMs, "0000000");
    EXPECT_FALSE(programState().gvPlayState.state().toBool());
}

// Marks m1 (the opener), m2 and m3 (the marking button) and m4 (Keep).
class LoopMaker : public LoopSideTest
{
protected:
    // Starts from an empty WaveLoopPoints table and requeries the side's rows to match. It then
    // loads the mark positions, and the first one becomes the opener's mark. marks must hold a
    // value for every mark the test reads, since nextMark takes from the front.
    makeLoopPoints& opened(const std::vector<int>& marks)
    {
        LoopSideRig& rig = ready();
        waveWithLoops({});
        execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
        loops_->rows().requery();
        for (int mark : marks)
            positions_.push_back(mark);
        nextMark();
        rig.cmdStartNewLoop->click();
        EXPECT_NE(loopMaker(), nullptr);
        return *loopMaker();
    }
    // The position the next mark reads.
    void nextMark()
    {
        wave_->positions = {positions_.front()};
        positions_.pop_front();
    }
    QList<QVariantList> written() const
    {
        return rows(QStringLiteral("SELECT startTime, endTime, Comment FROM WaveLoopPoints "
                                   "ORDER BY rowKey"));
    }
    static QStringList lines(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts;
    }

    std::deque<int> positions_;
};

TEST_F(LoopMaker, KeepAtOnceStoresOneLoopAndPlaysIt)
{
    // 1000 is marked when the maker opens, and Keep marks 4000 as its end, giving one loop 1000 to
    // 4000 labelled "00:01".
    makeLoopPoints& maker = opened({1000, 4000});
    EXPECT_TRUE(maker.isVisible());
    EXPECT_EQ(maker.windowModality(), Qt::ApplicationModal);
    nextMark();
    devicesJournal_.clear();
    maker.btnKeep->click();
    EXPECT_EQ(written(), QList<QVariantList>({{1000, 4000, "00:01"}}));
    // The loop kept is played.
    EXPECT_EQ(devicesJournal_.value(devicesJournal_.size() - 1), "wave play 1000-4000");
    EXPECT_EQ(makerMarks().Count(), 0);
    EXPECT_TRUE(runUntil([this] { return loopMaker() == nullptr; }));
}

TEST_F(LoopMaker, MarksBecomeChainedLoopsWrittenLatestFirst)
{
    // The opener marks 1000 and the two presses mark 2500 and 4000. Each end shows the next start,
    // and the last end is still unset until Keep marks 6000.
    makeLoopPoints& maker = opened({1000, 2500, 4000, 6000});
    for (int press = 0; press < 2; ++press) {
        nextMark();
        mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonPress);
        mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonRelease);
    }
    // Each mark asked to show the maker again; the one window took the marks.
    EXPECT_EQ(loopMaker(), &maker);
    EXPECT_EQ(lines(*maker.lstStarts), QStringList({"00:01", "00:02", "00:04"}));
    EXPECT_EQ(lines(*maker.lstEnds), QStringList({"00:02", "00:04", "Endpoint not set yet."}));
    // Choosing a row in either list moves the other list to the same row.
    maker.lstEnds->setCurrentRow(1);
    EXPECT_EQ(maker.lstStarts->currentRow(), 1);
    maker.lstStarts->setCurrentRow(2);
    EXPECT_EQ(maker.lstEnds->currentRow(), 2);

    nextMark();
    devicesJournal_.clear();
    maker.btnKeep->click();
    // rowKey order shows the newest loop written first, yet the loop played is the earliest one.
    EXPECT_EQ(
        written(),
        QList<QVariantList>({{4000, 6000, "00:04"}, {2500, 4000, "00:02"}, {1000, 2500, "00:01"}}));
    // The first loop is played.
    EXPECT_EQ(devicesJournal_.value(devicesJournal_.size() - 1), "wave play 1000-2500");
}

TEST_F(LoopMaker, ScrollingEitherListScrollsTheOther)
{
    makeLoopPoints& maker = opened({1000});
    // Sixty lines in each list so that both get a real scroll range.
    for (int line = 0; line < 60; ++line) {
        maker.lstStarts->addItem(QStringLiteral("start %1").arg(line));
        maker.lstEnds->addItem(QStringLiteral("end %1").arg(line));
    }
    // Lets the lists lay out their items so the scroll bars have ranges before they are set.
    QCoreApplication::processEvents();
    QScrollBar& starts = *maker.lstStarts->verticalScrollBar();
    QScrollBar& ends = *maker.lstEnds->verticalScrollBar();
    ASSERT_GT(starts.maximum(), 20);
    starts.setValue(20);
    EXPECT_EQ(ends.value(), 20);
    ends.setValue(7);
    EXPECT_EQ(starts.value(), 7);
}

TEST_F(LoopMaker, MarkingAnswersThePressNotTheRelease)
{
    makeLoopPoints& maker = opened({1000, 2500});
    nextMark();
    // The press alone adds the second mark; the release must add nothing.
    mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonPress);
    EXPECT_EQ(makerMarks().Count(), 2);
    mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonRelease);
    EXPECT_EQ(makerMarks().Count(), 2);
}

TEST_F(LoopMaker, TheCloseBoxDropsTheMarks)
{
    makeLoopPoints& maker = opened({1000, 2500});
    nextMark();
    mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonPress);
    // Closing the window drops both marks and writes no loop; the maker disappears later.
    maker.close();
    EXPECT_EQ(makerMarks().Count(), 0);
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(runUntil([this] { return loopMaker() == nullptr; }));
}

// Every control of the loop maker, used as the user uses it, reaches its procedure: the marking
// button pressed, a line of either list clicked, a list scrolled to its end, Keep clicked, and the
// close box of a second one.
TEST_F(LoopMaker, EveryControlReachesItsProcedure)
{
    // Records the procedures the maker enters, under the test's home folder, so each step can be
    // matched to one.
    TracedCalls calls(home());
    std::vector<int> marks;
    // Forty marks, from 1000 to 40000, are more than the walk and the second maker use: the
    // opener, one press, thirty more presses, Keep, and the second maker's mark.
    for (int mark = 1; mark <= 40; ++mark)
        marks.push_back(mark * 1000);
    makeLoopPoints& maker = opened(marks);
    const auto press = [&] {
        nextMark();
        QTest::mousePress(maker.cmdCompletePreviousLoop, Qt::LeftButton);
        QTest::mouseRelease(maker.cmdCompletePreviousLoop, Qt::LeftButton);
    };
    const auto clickLine = [](QListWidget& list, int line) {
        return [&list, line] {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              list.visualItemRect(list.item(line)).center());
        };
    };
    // Each step gives a name, the action, the traced procedure expected or an empty name, and
    // where given a check that must hold after it.
    walk(calls, {
                    {"Complete Previous Loop pressed", press,
                     "makeLoopPoints : Sub cmdCompletePreviousLoop_MouseDown"},
                    {"a start line clicked", clickLine(*maker.lstStarts, 1), "",
                     [&] { return maker.lstEnds->currentRow() == 1; }},
                    {"an end line clicked", clickLine(*maker.lstEnds, 0), "",
                     [&] { return maker.lstStarts->currentRow() == 0; }},
                    {"the starts scrolled to their end",
                     [&] {
                         // Thirty more lines make the lists tall enough that End scrolls the
                         // starts list, which the ends list must then follow to the same nonzero
                         // value.
                         for (int more = 0; more < 30; ++more)
                             press();
                         QCoreApplication::processEvents();
                         QTest::keyClick(maker.lstStarts, Qt::Key_End);
                     },
                     "",
                     [&] {
                         const QScrollBar& ends = *maker.lstEnds->verticalScrollBar();
                         return ends.value() > 0
                                && ends.value() == maker.lstStarts->verticalScrollBar()->value();
                     }},
                    {"Keep clicked",
                     [&] {
                         nextMark();
                         click(maker.btnKeep);
                     },
                     "makeLoopPoints : Sub btnKeep_Click", [&] { return !written().isEmpty(); }},
                });
    ASSERT_TRUE(runUntil([this] { return loopMaker() == nullptr; }));

    nextMark();
    // A second maker is opened to check its close box on its own.
    rig_->cmdStartNewLoop->click();
    ASSERT_NE(loopMaker(), nullptr);
    walk(calls, {{"the close box", [this] { loopMaker()->close(); }, "",
                  [this] { return makerMarks().Count() == 0; }}});
    EXPECT_EQ(calls.lastError().number, 0) << calls.lastError().description.toStdString();
}

TEST_F(LoopMaker, AFailedKeepWritesNoneKeepsTheMarksAndReports)
{
    makeLoopPoints& maker = opened({1000, 2500, 4000});
    // The trigger refuses only the row labelled '00:01', the 1000-to-2500 loop. No loop is kept
    // afterwards, so Keep writes all of its loops or none.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON WaveLoopPoints WHEN "
                           "NEW.Comment = '00:01' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    nextMark();
    mouse(maker.cmdCompletePreviousLoop, QEvent::MouseButtonPress);
    nextMark();
    devicesJournal_.clear();
    maker.btnKeep->click();
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(trappedError(), 3146);
    // All three marks survive: the opener's, the press's and the one Keep took.
    EXPECT_EQ(makerMarks().Count(), 3);
    EXPECT_TRUE(maker.isVisible());
    // Nothing is played.
    EXPECT_TRUE(devicesJournal_.filter(QStringLiteral("play")).isEmpty());
}

class GridKeys : public LoopSideTest
{
protected:
    int stored() const
    {
        return rows(QStringLiteral("SELECT count(*) FROM WaveLoopPoints"))[0][0].toInt();
    }
};

TEST_F(GridKeys, DeleteAsksUnlessCtrlIsHeldAndNeverWhileEditing)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::optional<forms::Answer> answer; // none: no question
        bool editing;
        int left;
    };
    // Of the two loops loaded for each case, Yes leaves one and No leaves both. Ctrl+Delete
    // deletes without asking, and Delete while a cell is being edited neither asks nor deletes.
    const Case cases[] = {
        {"Delete, Yes", Qt::NoModifier, forms::Answer::Yes, false, 1},
        {"Delete, No", Qt::NoModifier, forms::Answer::No, false, 2},
        {"Ctrl+Delete", Qt::ControlModifier, std::nullopt, false, 1},
        {"Delete while editing", Qt::NoModifier, std::nullopt, true, 2},
    };
    LoopSideRig& rig = ready();
    rig.loopPoints->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute(QStringLiteral("DELETE FROM WaveLoopPoints"));
        waveWithLoops({{1000, {}}, {5000, {}}});
        // Questions are counted from here, so each case checks only the boxes it caused.
        const std::size_t asked = prompts_.messageBoxes().size();
        if (c.answer)
            prompts_.queueAnswer(*c.answer);
        if (c.editing) {
            const auto* model = qobject_cast<QSqlTableModel*>(rig.loopPoints->model());
            rig.loopPoints->edit(model->index(0, model->fieldIndex(QStringLiteral("Comment"))));
        }
        releaseOnGrid(Qt::Key_Delete, c.modifiers);
        EXPECT_EQ(stored(), c.left);
        EXPECT_EQ(prompts_.messageBoxes().size() - asked, c.answer ? 1U : 0U);
        if (c.answer) {
            const forms::MessageBoxRequest& box = prompts_.messageBoxes().back();
            EXPECT_EQ(box.text, deleteQuestion);
            EXPECT_EQ(box.buttons, forms::Buttons::YesNo);
            EXPECT_EQ(box.icon, forms::Icon::Question);
        }
        // Closes any editor and puts focus back on the grid, so the next case starts from the same
        // state.
        rig.loopPoints->closePersistentEditor(rig.loopPoints->currentIndex());
        rig.loopPoints->setFocus();
    }
}

TEST_F(LoopSideTest, ADoubleClickEnablesTheWindowAgainAlsoWhenItsActionFails)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        bool fails;
        QStringList done;
    };
    // Alt is Transform, whose capture fails here; Ctrl wins over Alt and plays on from the loop.
    const Case cases[] = {
        {Qt::NoModifier, false, {"wave play 1000-6000"}},
        {Qt::AltModifier, true, {"recordCurrentLoop"}},
        {Qt::ControlModifier | Qt::AltModifier, false, {"wave stop", "wave play 1000-600000"}}};
    LoopSideRig& rig = ready();
    waveWithLoops({{1000, {}}});
    QStringList captures;
    ScriptedCapture capture(captures);
    // Puts the scripted capture in place of loopCapture for the rest of the test.
    const ScopedOverride<LoopCapture> captureInPlace(loopCapture, capture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done.join(", ").toStdString());
        captures.clear();
        devicesJournal_.clear();
        wave_->currentMode = mci::Mode::Stopped;
        capture.fails = c.fails;
        programState().gvLoopHighlight = true;
        doubleClickGrid(c.keys);
        // Captures come before device calls in the joined list, so the check also fixes which kind
        // happened.
        EXPECT_EQ(captures + devicesJournal_, c.done);
        // The window must be enabled again after each case, the failing capture included.
        EXPECT_TRUE(rig.isEnabled());
    }
}

// The keys held come with the double-click itself.
TEST_F(LoopSideTest, ADoubleClickInTheGridTakesCtrlFromTheEvent)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QStringList done;
    };
    // Ctrl must be read from the double-click event itself, since no other key state is given
    // here.
    const Case cases[] = {
        {Qt::NoModifier, {"wave play 1000-6000"}},
        {Qt::ControlModifier | Qt::AltModifier, {"wave stop", "wave play 1000-600000"}}};
    ready();
    waveWithLoops({{1000, {}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done.join(", ").toStdString());
        devicesJournal_.clear();
        doubleClickGrid(c.modifiers);
        EXPECT_EQ(devicesJournal_, c.done);
    }
}

TEST_F(LoopSideTest, TheLoopLengthPanelShowsOnlyForARowWithAnEnd)
{
    LoopSideRig& rig = ready();
    waveWithLoops({{1000, 5500}, {2000, {}}});
    loops_->rows().moveTo(0);
    EXPECT_FALSE(rig.pnlLoopLength->isHidden());
    // 5500 - 1000 = 4500 ms, shown rounded to 00:05.
    EXPECT_EQ(rig.pnlLoopLength->text(), "Loop Length: 00:05"); // 4.5 s, to the nearest second
    loops_->rows().moveTo(1);
    EXPECT_TRUE(rig.pnlLoopLength->isHidden());
    // No current row hides the panel as well.
    loops_->rows().moveTo(LoopRows::noRow);
    EXPECT_TRUE(rig.pnlLoopLength->isHidden());
}

TEST_F(LoopSideTest, TheCdRemembersTheLastLoopChosenOnlyInTheCdView)
{
    ready();
    cdWithLoops({3000, 7000});
    const auto lastLoop = [this] {
        return rows(QStringLiteral("SELECT lastLoopSelected FROM CDs WHERE CDid = 7"))[0][0];
    };
    // On the CD the second loop, starting at 7000, is remembered in the CD's row.
    loops_->rows().moveTo(1);
    EXPECT_EQ(lastLoop(), 7000);
    waveWithLoops({{1000, {}}, {9000, {}}});
    // Moving among the wave file's loops must leave the CD's remembered 7000 alone.
    loops_->rows().moveTo(1);
    EXPECT_EQ(lastLoop(), 7000);
}

TEST_F(LoopSideTest, ADataErrorNamesItsNumberAndWhereToReportIt)
{
    ready();
    // The message must carry the number the error handler was given.
    loops_->dtaLoopPoints_Error(3197);
    ASSERT_FALSE(shownMessages().isEmpty());
    EXPECT_EQ(shownMessages().back(),
              "Please inform programmer that there has been a data error 3197 in the Loop Point "
              "control (send e-mail to support@lentaro.org)");
}

// A note the database refuses stays in its cell with the data error; leaving the cell again
// stores it once the database takes it, and a later note goes with it.
TEST_F(LoopSideTest, ANoteTheDatabaseRefusesStaysInItsCellAndIsStoredWhenLeftAgain)
{
    LoopSideRig& rig = ready();
    waveWithLoops({{1000, {}}, {3000, {}}});
    QTableView& grid = *rig.loopPoints;
    auto* model = qobject_cast<QSqlTableModel*>(grid.model());
    // On the program's own connection, which the grid's reads keep from other connections.
    const auto refusing = [&](bool refuse) {
        // Runs on the model's own connection so that the trigger applies to the grid's writes.
        QSqlQuery change(model->database());
        EXPECT_TRUE(change.exec(refuse ? QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON "
                                                        "WaveLoopPoints BEGIN SELECT "
                                                        "RAISE(ABORT, 'refused'); END")
                                       : QStringLiteral("DROP TRIGGER refuse")))
            << change.lastError().text().toStdString();
    };
    refusing(true);
    const auto comment = [&](int row) {
        return model->index(row, model->fieldIndex(QStringLiteral("Comment")));
    };
    // Typed into the cell's editor, which is then left.
    const auto type = [&](const QModelIndex& cell, const QString& text) {
        QStyleOptionViewItem option;
        // Goes through the grid's delegate as a real edit does: create the editor, load the cell,
        // optionally replace its text, commit, and delete the editor. A null text re-commits what
        // the cell already holds.
        QWidget* editor = grid.itemDelegate()->createEditor(grid.viewport(), option, cell);
        ASSERT_NE(editor, nullptr);
        grid.itemDelegate()->setEditorData(editor, cell);
        if (!text.isNull())
            qobject_cast<QLineEdit*>(editor)->setText(text);
        grid.itemDelegate()->setModelData(editor, model, cell);
        delete editor;
    };
    const auto stored = [&] {
        return rows(QStringLiteral("SELECT Comment FROM WaveLoopPoints ORDER BY startTime"));
    };
    type(comment(0), QStringLiteral("new note"));
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().back().startsWith(
        "Please inform programmer that there has been a data error "));
    // The refused note stays in the model's cell while the table still holds "loop 1".
    EXPECT_EQ(comment(0).data().toString(), "new note");
    EXPECT_EQ(stored()[0][0], "loop 1");

    type(comment(0), QString());
    EXPECT_EQ(shownMessages().size(), 2) << "still refused, and said again";

    refusing(false);
    // With the trigger gone, committing the cell again stores the kept note and shows no new
    // error.
    type(comment(0), QString());
    EXPECT_EQ(shownMessages().size(), 2);
    EXPECT_EQ(stored()[0][0], "new note");

    // A change of another row, which reads the rows again, stores the note kept first.
    refusing(true);
    type(comment(0), QStringLiteral("verse"));
    refusing(false);
    QSqlRecord speed;
    speed.append(QSqlField(QStringLiteral("lastPct"), QMetaType(QMetaType::Int)));
    speed.setValue(0, 70);
    // Changing row 2's lastPct through the side reads the rows again, which stores "verse" from
    // row 1 as well; row 1 keeps lastPct 50 and row 2 gets 70.
    loops_->rows().editRow(model->index(1, model->fieldIndex("rowKey")).data(), speed);
    EXPECT_EQ(shownMessages().size(), 3);
    EXPECT_EQ(comment(0).data().toString(), "verse");
    EXPECT_EQ(rows(QStringLiteral("SELECT Comment, lastPct FROM WaveLoopPoints ORDER BY "
                                  "startTime")),
              (QList<QVariantList>{{"verse", 50}, {"loop 2", 70}}));
}

TEST_F(LoopSideTest, RightClicksExplainTheGridAndStartNewLoop)
{
    LoopSideRig& rig = ready();
    for (QWidget* widget :
         {rig.loopPoints->viewport(), static_cast<QWidget*>(rig.cmdStartNewLoop)}) {
        const QPointF inside(2, 2);
        // A right-button release is what shows the help, so no press is sent.
        QMouseEvent up(QEvent::MouseButtonRelease, inside, widget->mapToGlobal(inside),
                       Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &up);
    }
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 2);
    // The grid's help comes first and the button's second, in the order the loop sent them.
    EXPECT_TRUE(shown[0].startsWith("Shows the Loop Points for this CD or Wave file."));
    EXPECT_TRUE(shown[0].endsWith("\n\nPressing the Delete key deletes the Loop Point."));
    EXPECT_EQ(shown[1], "Creates a new loop point. Only works while a CD or Wave file is playing.");
}

TEST_F(LoopSideTest, AClickInTheGridStopsFollowingAndChoosesTheLoop)
{
    LoopSideRig& rig = ready();
    cdWithLoops({3000, 7000});
    programState().gvLoopHighlight = true;
    QTableView& grid = *rig.loopPoints;
    // logicalIndex(0) is the column the header shows first, whatever order the header has put the
    // columns in.
    const QModelIndex second = grid.model()->index(1, grid.horizontalHeader()->logicalIndex(0));
    grid.setCurrentIndex(second);
    // The click is emitted directly, after making the row current, as a real click would.
    emit grid.clicked(second);
    EXPECT_FALSE(programState().gvLoopHighlight);
    EXPECT_EQ(loops_->rows().field(QStringLiteral("startTime")), 7000);
    EXPECT_EQ(rows(QStringLiteral("SELECT lastLoopSelected FROM CDs WHERE CDid = 7"))[0][0], 7000);
}

} // namespace
} // namespace lentaro::test
