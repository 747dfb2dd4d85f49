/*
 * Runs each sequence of commands in a table as one parameterised test on a freshly opened ramp
 * file. It then checks the runs of frames heard, the final position and mode, the error left and
 * the done codes in order. Each Sequence's commands drive a WaveRig; the test drains pending
 * events before comparing, so late notifications are counted. A run end or position given as
 * cutOff stands for wherever play was stopped. For such a run only its having some length is
 * checked, and the position is worked out from the last run's end.
 */
#include "platform/mci/mci_errors.h"

#include "tests/platform/mci/wave_rig.h"

#include <gtest/gtest.h>

#include <functional>

namespace lentaro::mci::test {

namespace {

constexpr int cutOff = -1; // a run's end, or a position, that depends on where play was cut off

// One sequence of commands on the ramp file and what it must come to: the runs of the ramp
// heard (frames), the position and mode at the end, the error left, and the notifications.
struct Sequence {
    const char* name;
    std::function<void(WaveRig&)> commands;
    // Stretches of ramp frames heard, in the order they were heard.
    std::vector<Stretch> runs;
    int position; // ms, or cutOff for the end of the last run
    int mode;
    int error;
    // Done codes in the order they arrived; empty means nothing was notified.
    std::vector<int> codes;
};

// gtest prints a parameter with this, so a failure shows the sequence's name instead of raw bytes.
void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

// From and To are set before Play, so that this Play uses them.
void playTo(WaveRig& rig, int from, int to)
{
    rig.control.setFrom(from);
    rig.control.setTo(to);
    rig.send("Play");
}

const Sequence sequences[] = {
    {"play to the end",
     [](WaveRig& rig) {
         rig.send("Play");
         ASSERT_TRUE(rig.runUntilDone());
     },
     {{0, rampFrames}},
     rampMs,
     stoppedMode,
     0,
     {1}},
    {"from and to",
     [](WaveRig& rig) {
         // 250 ms is frame 2000 and 750 ms is frame 6000 on the ramp, eight frames a millisecond.
         playTo(rig, 250, 750);
         ASSERT_TRUE(rig.runUntilDone());
     },
     {{2000, 6000}},
     750,
     stoppedMode,
     0,
     {1}},
    {"to past the end",
     [](WaveRig& rig) { playTo(rig, 0, rampMs + 1); },
     {},
     0,
     stoppedMode,
     errors::outOfRange,
     {}},
    {"from after to",
     [](WaveRig& rig) { playTo(rig, 700, 300); },
     {},
     0,
     stoppedMode,
     errors::outOfRange,
     {}},
    {"from before the start",
     [](WaveRig& rig) { playTo(rig, -1, 300); },
     {},
     0,
     stoppedMode,
     errors::outOfRange,
     {}},
    {"from equal to to",
     [](WaveRig& rig) {
         // An empty range plays nothing, yet it still ends at 500 ms with one done code.
         playTo(rig, 500, 500);
         ASSERT_TRUE(rig.runUntilDone());
     },
     {},
     500,
     stoppedMode,
     0,
     {1}},
    {"superseded",
     [](WaveRig& rig) {
         playTo(rig, 0, 1000);
         rig.hear(100);
         // 1500 ms is frame 12000. The new Play cuts off the first run, which gives the two done
         // codes.
         rig.control.setFrom(1500);
         rig.send("Play");
         ASSERT_TRUE(rig.runUntilDone(2));
     },
     {{0, cutOff}, {12000, rampFrames}},
     rampMs,
     stoppedMode,
     0,
     {2, 1}},
    {"stop",
     [](WaveRig& rig) {
         playTo(rig, 100, 1000);
         rig.hear(100);
         rig.control.setWait(true);
         rig.send("Stop");
         rig.clock->advance(std::chrono::seconds(1)); // nothing more is heard
     },
     {{800, cutOff}},
     cutOff,
     stoppedMode,
     0,
     {4}},
    {"pause and resume",
     [](WaveRig& rig) {
         // Play resumed with the same To continues from where it paused, so the heard frames join
         // into one run from frame 800 to 12000.
         playTo(rig, 100, 1500);
         rig.hear(150);
         rig.send("Pause");
         ASSERT_EQ(rig.control.mode(), pausedMode);
         rig.clock->advance(std::chrono::seconds(1));
         rig.control.setTo(1500);
         rig.send("Play");
         ASSERT_TRUE(rig.runUntilDone(2));
     },
     {{800, 12000}},
     1500,
     stoppedMode,
     0,
     {2, 1}},
    {"paused",
     [](WaveRig& rig) {
         rig.send("Play");
         rig.hear(100);
         rig.send("Pause");
     },
     {{0, cutOff}},
     cutOff,
     pausedMode,
     0,
     {}},
    {"notify false",
     [](WaveRig& rig) {
         rig.control.setNotify(false);
         playTo(rig, 0, 100);
         ASSERT_TRUE(rig.runUntilStopped());
     },
     {{0, 800}},
     100,
     stoppedMode,
     0,
     {}},
    {"notify true",
     [](WaveRig& rig) {
         // Notify is set again before Stop, so the Stop on a device already stopped sends a second
         // done code.
         rig.control.setNotify(true);
         playTo(rig, 0, 100);
         ASSERT_TRUE(rig.runUntilDone());
         rig.control.setNotify(true);
         rig.send("Stop");
         drainEvents();
     },
     {{0, 800}},
     100,
     stoppedMode,
     0,
     {1, 1}},
};

class WavePlay : public ::testing::TestWithParam<Sequence>
{};

TEST_P(WavePlay, HearsExactlyTheFramesAsked)
{
    const Sequence& sequence = GetParam();
    WaveRig rig;
    rig.openRamp();
    sequence.commands(rig);
    drainEvents();

    const std::vector<Stretch> runs = rig.runs();
    ASSERT_EQ(runs.size(), sequence.runs.size()) << ::testing::PrintToString(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].start, sequence.runs[i].start) << "run " << i;
        // A cut-off run is only required to hold at least one frame.
        if (sequence.runs[i].end != cutOff)
            EXPECT_EQ(runs[i].end, sequence.runs[i].end) << "run " << i;
        else
            EXPECT_GT(runs[i].end, runs[i].start) << "run " << i;
    }
    const int position =
        sequence.position != cutOff ? sequence.position : runs.back().end * 1000 / rampRate;
    EXPECT_EQ(rig.control.position(), position);
    EXPECT_EQ(rig.control.mode(), sequence.mode);
    EXPECT_EQ(rig.control.error(), sequence.error) << rig.control.errorMessage().toStdString();
    EXPECT_EQ(rig.dones.codes, sequence.codes);
}

INSTANTIATE_TEST_SUITE_P(Sequences, WavePlay, ::testing::ValuesIn(sequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // Test names may hold only letters, digits and underscores, so "from
                             // and to" becomes "from_and_to".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace

} // namespace lentaro::mci::test
