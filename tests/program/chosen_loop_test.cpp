// Transform, F7 and the speed kept with a loop act on the loop the grid holds current, and the
// trim window shows that loop: however the loop came to be chosen, what is heard, cut and stored
// is its own. The trim window goes when its loop is no longer shown.
#include "tests/program/program_with_disc.h"

#include "app/program_state.h"
#include "app/working_files.h"
#include "loops/makeLoopPoints.h"
#include "mainwindow/frmMain.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/app/test_database.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/program/loop_side_in_use.h"
#include "tests/program/person.h"
#include "tests/program/pitch_heard.h"
#include "tests/program/three_tones.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace lentaro::test {
namespace {

// Within a hundredth of the tone.
void expectPitch(double heard, double tone, const char* what)
{
    EXPECT_NEAR(heard, tone, tone / 100) << what;
}

class ChosenLoop : public ProgramWithDisc
{
protected:
    void SetUp() override
    {
        ProgramWithDisc::SetUp();
        tones_ = path(QStringLiteral("music/tones.wav"));
        writeThreeTones(tones_);
    }

    static bool playing(const char* device)
    {
        return control<mci::MMControl>(main(), device)->mode()
               == static_cast<int>(mci::Mode::Playing);
    }
    static QTableView& loopGrid() { return *control<QTableView>(main(), "loopPoints"); }
    // A click on the row's start time in the loop grid.
    static void chooseLoop(int row)
    {
        clickCell(loopGrid(), row, gridColumn(loopGrid(), QStringLiteral("Start (ms)")));
    }
    static int trimStart()
    {
        frmTrim* trim = trimWindow(main());
        return trim ? trim->slStart[0]->value() : -1;
    }
    // The wave file's loops as stored: start, end, last speed.
    QList<QStringList> waveLoops() const
    {
        QList<QStringList> loops;
        for (const QString& row : TestDatabase(path(QStringLiteral("lentaro.mdb")))
                                      .rows(QStringLiteral("SELECT startTime, endTime, lastPct "
                                                           "FROM WaveLoopPoints ORDER BY "
                                                           "startTime")))
            loops << row.split(QLatin1Char('|'));
        return loops;
    }
    // Transform pressed: the slowed loop made, heard live, and replayed.
    static bool slowedAndReplaying()
    {
        return programState().gvSlowMode && programState().gvSlowedFileReady
               && playing("WaveControl");
    }

    QString tones_;
};

// Two loops marked over the tones while they play (330 Hz, then 440 Hz); loop 2 played with F7,
// which opens the trim window on it; stopped; loop 1 clicked: the trim window now shows loop 1,
// whose trim is saved. Alt+T, let go of Alt first as people do, is Transform, and what is cut,
// slowed and heard is loop 1's; the speed set next is kept with loop 1.
TEST_F(ChosenLoop, OnAWaveFileTheLoopClickedIsTheLoopTransformedAndKeepsItsSpeed)
{
    const auto maker = [] {
        return qobject_cast<makeLoopPoints*>(QApplication::activeModalWidget());
    };
    const auto position = [] { return control<mci::MMControl>(main(), "WaveControl")->position(); };
    QList<QStringList> marked;
    std::size_t heardBeforeTransform = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return showsDisc(); }, {}},
        openedWithCtrlO(tones_),
        {QStringLiteral("playing"),
         [] { press(main(), Qt::Key_Space); },
         [&] { return position() >= 100; },
         {}},
        {QStringLiteral("first-mark"),
         [] { click(control<QPushButton>(main(), "cmdStartNewLoop")); },
         [&] { return maker() && position() >= toneMs + 50; },
         {}},
        {QStringLiteral("second-mark"),
         [&] { click(maker()->cmdCompletePreviousLoop); },
         [&] { return position() >= 2 * toneMs + 50; },
         {}},
        {QStringLiteral("kept"), [&] { click(maker()->btnKeep); },
         [&] { return maker() == nullptr && waveLoops().size() == 3; },
         [&] {
             // The whole file, then the two loops.
             marked = waveLoops();
             EXPECT_LT(marked[1][0].toInt(), toneMs);
             EXPECT_GT(marked[1][1].toInt(), toneMs);
             EXPECT_EQ(marked[1][1], marked[2][0]);
         }},
        {QStringLiteral("loop-2-played"),
         [] {
             chooseLoop(2);
             press(main(), Qt::Key_F7);
         },
         [&] { return trimStart() == marked[2][0].toInt() && playing("WaveControl"); },
         {}},
        {QStringLiteral("stopped"),
         [] { press(main(), Qt::Key_F6); },
         [] { return !playing("WaveControl"); },
         {}},
        {QStringLiteral("loop-1-chosen"), [] { chooseLoop(1); },
         [] { return main().state().dtaLoopPoints && trimWindow(main()); },
         [&] {
             frmTrim& trim = *trimWindow(main());
             EXPECT_EQ(trim.slStart[0]->value(), marked[1][0].toInt());
             EXPECT_EQ(trim.slStart[1]->value(), marked[1][1].toInt());
         }},
        {QStringLiteral("trim-saved"),
         [this] {
             prompts_.queueAnswer(forms::Answer::Yes);
             click(trimWindow(main())->cmdSave);
         },
         {},
         [&] { EXPECT_EQ(waveLoops(), marked); }},
        {QStringLiteral("transformed-with-alt-t"),
         [&] {
             heardBeforeTransform = framesHeard(capture_);
             QWidget* focus = QApplication::focusWidget();
             ASSERT_NE(focus, nullptr);
             QTest::keyPress(focus, Qt::Key_T, Qt::AltModifier);
             QTest::keyRelease(focus, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(focus, Qt::Key_T);
         },
         [] { return slowedAndReplaying(); },
         [&] {
             const double loopSeconds = (marked[1][1].toInt() - marked[1][0].toInt()) / 1000.0;
             EXPECT_NEAR(framesHeard(tempWav()) / double(threeTonesRate), loopSeconds, 0.01);
             expectPitch(pitchHeard(tempWav()), threeTones[0], "temp.wav");
             expectPitch(pitchHeard(tempSlowWav()), threeTones[0], "tempslow.wav");
             // The first pass, heard live.
             expectPitch(pitchHeard(capture_, heardBeforeTransform,
                                    heardBeforeTransform + framesHeard(tempSlowWav())),
                         threeTones[0], "heard");
         }},
        {QStringLiteral("speed-70"),
         [] {
             QLineEdit& speed = *control<QLineEdit>(main(), "txtSlowPct(0)");
             speed.setFocus();
             speed.selectAll();
             QTest::keyClicks(&speed, QStringLiteral("70"));
             QTest::keyClick(&speed, Qt::Key_Return);
         },
         [] { return main().state().slowDownPercent() == 70 && slowedAndReplaying(); },
         [&] {
             const QList<QStringList> stored = waveLoops();
             EXPECT_EQ(stored[1][2], QStringLiteral("70"));
             EXPECT_EQ(stored[2][2], marked[2][2]);
             expectPitch(pitchHeard(tempSlowWav()), threeTones[0], "tempslow.wav at 70 %");
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// On the disc: loops of tracks 2 and 3; track 3's played with F7 and stopped; track 2's clicked:
// Transform reads and slows track 2's loop, and that is what is heard. Back in the CD view, the
// trim window open on a loop goes when the disc goes: it never plays its times on another disc.
TEST_F(ChosenLoop, OnADiscTheLoopClickedIsTheLoopTransformedAndTheTrimWindowGoesWithTheDisc)
{
    std::size_t heardBeforeTransform = 0;
    const std::vector<Person::Step> steps{
        {QStringLiteral("disc-found"), {}, [] { return showsDisc(); }, {}},
        {QStringLiteral("loops-made"),
         [] {
             loopMadeForTrack(2);
             loopMadeForTrack(3);
         },
         [] { return loopComments().size() == 2; },
         {}},
        {QStringLiteral("track-3-loop-played"),
         [] {
             chooseLoop(1);
             press(main(), Qt::Key_F7);
         },
         [] { return trimWindow(main()) && playing("CDControl"); },
         {}},
        {QStringLiteral("stopped"),
         [] { press(main(), Qt::Key_F6); },
         [] { return !playing("CDControl"); },
         {}},
        {QStringLiteral("track-2-loop-chosen"), [] { chooseLoop(0); },
         [] { return trimWindow(main()) != nullptr; },
         [] {
             // Track 2 on the disc's scale: two seconds of lead-in and track 1 before it.
             EXPECT_EQ(trimStart(), 2000 + trackSeconds * 1000);
         }},
        {QStringLiteral("transformed"),
         [&] {
             heardBeforeTransform = framesHeard(capture_);
             click(control<QPushButton>(main(), "cmdSlowPlay"));
         },
         [] { return slowedAndReplaying(); },
         [&] {
             expectPitch(pitchHeard(tempWav()), trackTones[1], "temp.wav");
             expectPitch(pitchHeard(tempSlowWav()), trackTones[1], "tempslow.wav");
             expectPitch(pitchHeard(capture_, heardBeforeTransform,
                                    heardBeforeTransform + framesHeard(tempSlowWav())),
                         trackTones[1], "heard");
         }},
        {QStringLiteral("cd-view"),
         [] { click(control<QPushButton>(main(), "cmdPrevView")); },
         [] { return main().state().cdView && !programState().gvSlowMode; },
         {}},
        {QStringLiteral("trim-open"),
         [] {
             chooseLoop(0);
             press(main(), Qt::Key_F7);
         },
         [] { return trimWindow(main()) != nullptr; },
         {}},
        {QStringLiteral("ejected"),
         [] {
             click(control<mci::MMControl>(main(), "CDControl")->bar()->button(mci::Button::Eject));
         },
         [] {
             return control<QLabel>(main(), "pnlMsg")->text() == QStringLiteral("No CD in drive");
         },
         [] { EXPECT_EQ(trimWindow(main()), nullptr); }},
        {QStringLiteral("disc-back"),
         [] {
             click(control<mci::MMControl>(main(), "CDControl")->bar()->button(mci::Button::Eject));
         },
         [] { return showsDisc(); }, [] { EXPECT_EQ(trimWindow(main()), nullptr); }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
