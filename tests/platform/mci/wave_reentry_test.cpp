/*
 * Tests how the wave control behaves when its own Done handler calls back into it. One handler
 * starts a new play, one shows a modal prompt, and one cancels a Stop click. Each test builds a
 * WaveRig on the ramp file and drives the control through command strings. runUntilDone moves the
 * manual clock, and the test then checks the Done codes and the unbroken runs of the ramp that
 * reached the sink. ModalPrompts stands in for the prompt service so that a message box spins a
 * nested event loop, which gives queued Done events a chance to be delivered while the box is
 * open.
 */
#include "platform/forms/prompts.h"
#include "platform/forms/scripted_prompts.h"

#include "tests/platform/mci/wave_rig.h"

#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lentaro::mci::test {

namespace {

// Answers every message box after running an event loop of its own, as a modal box does while
// it waits for the user.
class ModalPrompts : public forms::ScriptedPrompts
{
public:
    forms::Answer messageBox(const forms::MessageBoxRequest& request) override
    {
        // open counts the boxes showing right now. The Done handler reads it to tell whether it
        // was reached from inside the nested loop.
        ++open;
        QEventLoop loop;
        int passes = 0;
        // A zero-interval timer fires once per pass of the loop, and the loop quits after 20
        // passes. Queued events therefore get many chances to be delivered before the box returns.
        QTimer pass;
        QObject::connect(&pass, &QTimer::timeout, [&] {
            if (++passes == 20)
                loop.quit();
        });
        pass.start(0);
        loop.exec();
        --open;
        // The scripted answer is taken only after the nested loop ends, so each call is recorded
        // once.
        return ScriptedPrompts::messageBox(request);
    }
    int open = 0;
};

TEST(WaveReentry, ADoneHandlerThatPlaysAgainRepeatsTheLoopWithoutAGapOrARepeat)
{
    WaveRig rig;
    rig.openRamp();
    // plays counts the first Play. The handler replays only on code 1 and stops after the fourth
    // play, so exactly four Dones are due.
    int plays = 1;
    QObject::connect(&rig.control, &MMControl::done, [&](int code) {
        if (code != 1 || plays == 4)
            return;
        ++plays;
        // From and To are set before every Play, so each replay covers the same 100..200 ms.
        rig.control.setFrom(100);
        rig.control.setTo(200);
        rig.send("Play");
    });
    rig.control.setFrom(100);
    rig.control.setTo(200);
    rig.send("Play");
    ASSERT_TRUE(rig.runUntilDone(4));
    // drainEvents lets any late Done be delivered before the codes are compared, so an extra fifth
    // Done would show.
    drainEvents();
    EXPECT_EQ(rig.dones.codes, (std::vector<int>{1, 1, 1, 1}));
    // 100..200 ms at 8 frames a millisecond is frames 800..1600. Four separate equal runs mean
    // each replay restarted at 800 with nothing lost or doubled, since 800 after 1599 starts a new
    // run.
    EXPECT_EQ(rig.runs(), (std::vector<Stretch>(4, Stretch{800, 1600})));
}

TEST(WaveReentry, NoDoneArrivesWhileTheHandlerShowsAModalPrompt)
{
    WaveRig rig;
    ModalPrompts prompts;
    ScopedOverride<forms::PromptService> inPlace(forms::prompts, prompts);
    rig.openRamp();
    std::vector<int> duringPrompt;
    bool asked = false;
    QObject::connect(&rig.control, &MMControl::done, [&](int code) {
        if (prompts.open > 0)
            duringPrompt.push_back(code);
        if (asked)
            return;
        asked = true;
        // A play of nothing ends at once: its Done is due while the box is up.
        rig.control.setFrom(300);
        rig.control.setTo(300);
        rig.send("Play");
        // MsgBox reaches ModalPrompts::messageBox, whose nested loop is where the pending Done
        // must not be delivered.
        forms::MsgBox(QStringLiteral("Loop done."));
    });
    rig.control.setFrom(0);
    rig.control.setTo(100);
    rig.send("Play");
    // Two Dones are due: one for the play 0..100 and one for the empty play 300..300, which must
    // come only after the box closes.
    ASSERT_TRUE(rig.runUntilDone(2));
    EXPECT_TRUE(duringPrompt.empty());
    EXPECT_EQ(rig.dones.codes, (std::vector<int>{1, 1}));
    EXPECT_EQ(prompts.messageBoxes().size(), 1u);
    // Position 300 shows that the empty play did move to its From.
    EXPECT_EQ(rig.control.position(), 300);
}

TEST(WaveReentry, ACancelledStopClickLeavesThePlayGoing)
{
    WaveRig rig;
    rig.openRamp();
    rig.control.setAutoEnable(false);
    // The handler sets cancel, so the click that follows must not stop the play.
    QObject::connect(&rig.control, &MMControl::stopClick, [](bool& cancel) { cancel = true; });
    rig.send("Play");
    rig.control.bar()->button(Button::Stop)->click();
    EXPECT_EQ(rig.control.mode(), static_cast<int>(Mode::Playing));
    ASSERT_TRUE(rig.runUntilDone());
    // A single run over every frame of the file shows that the play went on to the end without a
    // break.
    EXPECT_EQ(rig.runs(), (std::vector<Stretch>{{0, rampFrames}}));
}

} // namespace

} // namespace lentaro::mci::test
