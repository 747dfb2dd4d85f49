/*
 * Drives the whole program through two runs as a person would, each run a list of Person::Step
 * values that act, wait for a condition and then check. The first run plays the three tones, marks
 * two loops while they play, slows and pitches the middle row down in "SlowPlay", hears it repeat,
 * trims its end, types chords and lyrics and exports them. Between the runs the test reads the
 * database directly. The second run only opens the file and transforms, so it passes only if
 * speed, pitch, trim and notes were stored and come back.
 */
#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "loops/frmTrim.h"
#include "loops/makeLoopPoints.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/app/test_database.h"
#include "tests/engine/support/tone.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/loop_side_in_use.h"
#include "tests/program/person.h"
#include "tests/program/pitch_heard.h"
#include "tests/program/three_tones.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lentaro::test {
namespace {

// 440 Hz two half steps down.
const double slowedHz = 440 * std::pow(2.0, -2.0 / 12);

// The cell's editor, open on the cell.
QLineEdit* openEditor(QTableView& grid)
{
    // The table's editors are children of its viewport; a closed editor can linger hidden, so only
    // a visible one counts as open.
    for (QLineEdit* open : grid.viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible())
            return open;
    }
    // Null means no cell is being edited; the typing steps wait for null to know Enter has closed
    // the editor.
    return nullptr;
}

// A cell of the chosen loop's row typed in as a person does: a click on the cell opens it (once
// the double-click time has passed), then the text and Enter.
std::vector<Person::Step> typeInCell(const std::function<QTableView&()>& grid,
                                     const QString& caption, const QString& text)
{
    // Row 1 is the same row transformed() chooses; row 0 is the whole-file loop.
    constexpr int chosenRow = 1;
    return {{caption + QStringLiteral("-open"),
             [grid, caption] { clickCell(grid(), chosenRow, gridColumn(grid(), caption)); },
             [grid] { return openEditor(grid()) != nullptr; },
             {}},
            {caption + QStringLiteral("-typed"),
             [grid, text] {
                 // Dereferenced without a check because the "-open" step before it waited until an
                 // editor was open.
                 QLineEdit& editor = *openEditor(grid());
                 QTest::keyClicks(&editor, text);
                 QTest::keyClick(&editor, Qt::Key_Return);
             },
             [grid] { return openEditor(grid()) == nullptr; },
             {}}};
}

// A speed or pitch box: its text replaced by what is typed, then Enter.
void typeInBox(QLineEdit& box, const QString& text)
{
    // Focus and select-all come first so the typed digits replace the box's text instead of being
    // added to what was there.
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

// A loop of the tones marked while they play, slowed down and pitched down in "SlowPlay",
// trimmed, annotated and exported; after the program ends and starts again, everything is where
// it was left and Transform plays the loop as it was set.
class SlowPlayRoundTrip : public ProgramInUse
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so that path() is ready when tones_ is written, and the file
        // exists before any step opens it.
        ProgramInUse::SetUp();
        tones_ = path(QStringLiteral("music/tones.wav"));
        writeThreeTones(tones_);
    }

    // Read from the wave control in milliseconds; the steps wait on it to mark loops at chosen
    // times in the playback.
    int position() const { return control<mci::MMControl>(main(), "WaveControl")->position(); }
    QList<QStringList> loopRows() const
    {
        // A fresh connection on each call, so each call sees what the program has written up to
        // that moment.
        TestDatabase db(path(QStringLiteral("lentaro.mdb")));
        QList<QStringList> rows;
        for (const QString& row :
             db.rows(QStringLiteral("SELECT startTime, endTime, chords, lyrics, lastPct FROM "
                                    "WaveLoopPoints ORDER BY startTime")))
            rows << row.split(QLatin1Char('|'));
        return rows;
    }
    QString pitchStored() const
    {
        // The pitch change in cents is stored per file in "Wave Files", apart from the loop rows.
        return TestDatabase(path(QStringLiteral("lentaro.mdb")))
            .value(QStringLiteral("SELECT lastPitchChange FROM \"Wave Files\""))
            .toString();
    }

    Person::Step opened()
    {
        return {QStringLiteral("opened"),
                [this] {
                    // The file answer is queued before Ctrl+O so the dialog the shortcut opens
                    // takes tones.wav; the step ends once the main window has left the CD view.
                    prompts_.queueFile(tones_);
                    press(main(), Qt::Key_O, Qt::ControlModifier);
                },
                [] { return !main().state().cdView; },
                {}};
    }
    // The middle loop chosen and Transform pressed: the pass over the loop is started.
    Person::Step transformed()
    {
        return {QStringLiteral("transformed"),
                [] {
                    // Clicking the "Start (ms)" cell of row 1 selects the middle row before
                    // cmdSlowPlay, so Transform works on that loop.
                    clickCell(*control<QTableView>(main(), "loopPoints"), 1,
                              gridColumn(*control<QTableView>(main(), "loopPoints"),
                                         QStringLiteral("Start (ms)")));
                    click(control<QPushButton>(main(), "cmdSlowPlay"));
                },
                [] { return programState().gvSlowMode && programState().gvSlowedFileReady; },
                {}};
    }
    // Three ends of the replays counted: the last replay, as long as the slowed file, ends the
    // capture, and two whole replays came before it.
    Person::Step repeating()
    {
        return {QStringLiteral("repeating"),
                [this] {
                    // Cleared because repeating() runs in both runs of one test, and the second
                    // run must count its own ends.
                    replayEnds_.clear();
                    // Each end of a replay records how many frames the capture holds at that
                    // moment.
                    QObject::connect(control<mci::MMControl>(main(), "WaveControl"),
                                     &mci::MMControl::done, &main(),
                                     [this](int) { replayEnds_.push_back(framesHeard(capture_)); });
                },
                [this] { return replayEnds_.size() >= 3; },
                [this] {
                    // The connection is removed before checking so later replays, such as the one
                    // started by "previous-view", do not grow replayEnds_.
                    QObject::disconnect(control<mci::MMControl>(main(), "WaveControl"),
                                        &mci::MMControl::done, &main(), nullptr);
                    const std::size_t once = framesHeard(path(QStringLiteral("tempslow.wav")));
                    const std::size_t end = framesHeard(capture_);
                    // More than half a second of frames proves a real slowed file was written
                    // before it is used as the length of one replay.
                    ASSERT_GT(once, static_cast<std::size_t>(threeTonesRate / 2));
                    // From the first end to the last there must be two whole replays; rate/100
                    // frames, 10 ms, allows for the control playing only whole milliseconds.
                    ASSERT_GE(end - replayEnds_[0], 2 * once - threeTonesRate / 100);
                    // The last replay's pitch is measured over its final `once` frames; 440 Hz two
                    // half steps down is about 392 Hz, and it must be within 5 cents.
                    EXPECT_NEAR(kvtest::cents(pitchHeard(capture_, end - once, end) / slowedHz), 0,
                                5);
                }};
    }
    QString tones_;
    std::vector<std::size_t> replayEnds_;
};

TEST_F(SlowPlayRoundTrip, AMarkedLoopSlowedTrimmedAndAnnotatedIsThereAtTheNextStart)
{
    // Both are filled in by first-run steps and then compared against what the database holds
    // before the second run.
    int firstMark = 0;
    int trimmedEnd = 0;
    const QString notes = sound_.filePath(QStringLiteral("notes.txt"));
    // Lambdas look the boxes up on each call because the second run has a new main window.
    const auto speed = [] { return control<QLineEdit>(main(), "txtSlowPct(0)"); };
    const auto halfSteps = [] { return control<QLineEdit>(main(), "txtSlowPct(1)"); };
    // Null whenever the active modal window is not the loop maker, which is how "kept" sees that
    // it has closed.
    const auto maker = [] {
        return qobject_cast<makeLoopPoints*>(QApplication::activeModalWidget());
    };

    const auto grid = []() -> QTableView& { return *control<QTableView>(main(), "loopPoints"); };
    std::vector<Person::Step> firstRun{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        opened(),
        {QStringLiteral("playing"),
         [] { press(main(), Qt::Key_Space); },
         [this] { return position() >= toneMs + 200; },
         {}},
        {QStringLiteral("first-mark"),
         [] { click(control<QPushButton>(main(), "cmdStartNewLoop")); },
         [&] { return maker() && position() >= 2 * toneMs - 300; },
         {}},
        {QStringLiteral("second-mark"),
         [&] { click(maker()->cmdCompletePreviousLoop); },
         [&] { return position() >= 3 * toneMs - 500; },
         {}},
        {QStringLiteral("kept"), [&] { click(maker()->btnKeep); },
         [&] { return maker() == nullptr && loopRows().size() == 3; },
         [&] {
             const QList<QStringList> rows = loopRows();
             // The whole file, then the two loops the three marks made.
             EXPECT_EQ(rows[0].mid(0, 2), QStringList({"1", "6000"}));
             firstMark = rows[1][0].toInt();
             // The first mark was clicked only after the position passed toneMs + 200, and the
             // second before 2 * toneMs.
             EXPECT_GT(firstMark, toneMs);
             EXPECT_LT(rows[1][1].toInt(), 2 * toneMs);
             // The second mark ends the first loop and starts the next one at the same time.
             EXPECT_EQ(rows[1][1], rows[2][0]);
             EXPECT_LT(rows[2][1].toInt(), 3 * toneMs);
         }},
        transformed(),
        {QStringLiteral("speed-70"),
         [&] { typeInBox(*speed(), QStringLiteral("70")); },
         [] { return main().state().slowDownPercent() == 70 && programState().gvSlowedFileReady; },
         {}},
        {QStringLiteral("two-half-steps-down"),
         [&] { typeInBox(*halfSteps(), QStringLiteral("-2")); },
         [] { return main().state().pitchChange() == -200 && programState().gvSlowedFileReady; },
         [&] { EXPECT_EQ(speed()->text(), QStringLiteral("70")); }},
        repeating(),
        {QStringLiteral("previous-view"),
         [] { click(control<QPushButton>(main(), "cmdPrevView")); },
         [] { return !programState().gvSlowMode && !main().state().cdView; },
         {}},
        {QStringLiteral("trim-open"),
         [] { click(control<QPushButton>(main(), "btnLoopPlay")); },
         [] { return trimWindow(main()) != nullptr; },
         {}},
        {QStringLiteral("trimmed"),
         [&] {
             frmTrim& trim = *trimWindow(main());
             // The end slider is moved 300 ms earlier; the same value is later expected in the
             // database and after the restart.
             trimmedEnd = trim.slStart[1]->value() - 300;
             trim.slStart[1]->setValue(trimmedEnd);
             // Yes is queued before Save, answering the trim confirmation listed at the end of
             // shownMessages().
             prompts_.queueAnswer(forms::Answer::Yes);
             click(trim.cmdSave);
             click(trim.cmdClose);
         },
         [] { return trimWindow(main()) == nullptr; },
         [&] { EXPECT_EQ(loopRows()[1][1].toInt(), trimmedEnd); }},
        {QStringLiteral("notes-typed"),
         {},
         {},
         [this] {
             // This step only checks: the Chords and Lyrics typing steps are inserted before it,
             // at the point the trim window has closed.
             EXPECT_EQ(loopRows()[1][2], QStringLiteral("Am G"));
             EXPECT_EQ(loopRows()[1][3], QStringLiteral("la la"));
         }},
        {QStringLiteral("exported"),
         [&] {
             prompts_.queueFile(notes);
             choose(main(), {QStringLiteral("File"), QStringLiteral("Save Lyrics/Chords")});
         },
         [&] { return QFileInfo::exists(notes); },
         [&] {
             QFile written(notes);
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             // Chords first, then lyrics, each line ended with CRLF.
             EXPECT_EQ(written.readAll(), QByteArray("Am G\r\nla la\r\n"));
         }},
        exitThroughTheMenu(),
    };
    // The notes are typed once the trim window is closed.
    const auto notesAt =
        std::find_if(firstRun.begin(), firstRun.end(), [](const Person::Step& step) {
            return step.name == QStringLiteral("notes-typed");
        });
    std::vector<Person::Step> typing =
        typeInCell(grid, QStringLiteral("Chords"), QStringLiteral("Am G"));
    for (Person::Step& step : typeInCell(grid, QStringLiteral("Lyrics"), QStringLiteral("la la")))
        typing.push_back(step);
    // insert() puts the typing steps just before "notes-typed", after "trimmed".
    firstRun.insert(notesAt, typing.begin(), typing.end());
    EXPECT_EQ(run(firstRun, 1), 0);
    endRun();

    // What the next start finds stored.
    const QList<QStringList> stored = loopRows();
    // Restarting must not add or drop loops: the whole file plus the two marked loops.
    ASSERT_EQ(stored.size(), 3);
    // lastPct keeps 70 for the trimmed loop, and its end is the trimmed one.
    EXPECT_EQ(stored[1],
              QStringList({QString::number(firstMark), QString::number(trimmedEnd),
                           QStringLiteral("Am G"), QStringLiteral("la la"), QStringLiteral("70")}));
    // The pitch is stored in cents: -2 half steps become -200.
    EXPECT_EQ(pitchStored(), QStringLiteral("-200"));

    // Nothing is typed in this run, so the shown values and the pitch heard in repeating() can
    // only come from storage.
    const std::vector<Person::Step> secondRun{
        {QStringLiteral("second-start"), {}, [] { return startedUp(); }, {}},
        opened(),
        transformed(),
        {QStringLiteral("speed-and-pitch-shown"),
         {},
         {},
         [&] {
             EXPECT_EQ(speed()->text(), QStringLiteral("70"));
             EXPECT_EQ(control<QSlider>(main(), "slSlowPct(0)")->value(), 70);
             EXPECT_EQ(halfSteps()->text(), QStringLiteral("-2"));
             // The pitch slider works in cents while its box shows half steps.
             EXPECT_EQ(control<QSlider>(main(), "slSlowPct(1)")->value(), -200);
         }},
        repeating(),
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(secondRun, 20), 0);
    // A first start on a machine without a CD drive says so; then the one question asked.
    EXPECT_EQ(shownMessages(),
              (QStringList{QStringLiteral("No CD drive was found. Once one is connected, choose it "
                                          "in Settings with \"Choose/Change CD Drive\"."),
                           QStringLiteral("Are you sure that you want to save the current trim "
                                          "points as the new start and end points for the "
                                          "loop?")}));
    // Any trapped error fails the test, and its description is printed.
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
