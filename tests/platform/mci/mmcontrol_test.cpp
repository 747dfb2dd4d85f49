/*
 * Tests the multimedia control against a FakeDevice, along with its buttons, status timer and
 * focus event. The fixture hands the control a fake and keeps a pointer to it, so tests see which
 * verbs and ranges reached the device, force refusals or throws, and end a play themselves. Done
 * codes land in a DoneLog and are checked after the event loop runs, since the control posts them.
 * Codes here are 1 for done, 2 superseded, 4 aborted and 8 failure.
 */
#include "platform/mci/MMControl.h"

#include "tests/platform/mci/control_fixture.h"
#include "tests/platform/mci/fake_device.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lentaro::mci::test {

namespace {

class MMControlTest : public ::testing::Test
{
protected:
    MMControlTest()
    {
        // The control takes ownership; fake stays valid while the control holds this device.
        auto device = std::make_unique<FakeDevice>();
        fake = device.get();
        control.setDevice(std::move(device), QStringLiteral("Fake"));
    }

    void send(const QString& command) { control.setCommand(command); }

    MMControl control;
    FakeDevice* fake = nullptr;
    // Declared after control, so the control exists when DoneLog connects to it.
    DoneLog dones{control};
};

TEST_F(MMControlTest, DoneComesFromTheEventLoopNeverFromInsideTheCommand)
{
    control.setNotify(true);
    send("Stop");
    EXPECT_TRUE(dones.codes.empty());
    drainEvents();
    EXPECT_EQ(dones.codes, (std::vector<int>{1}));
}

// The second play never ends on its own; its 4 comes from Stop and must queue before Stop's 1.
TEST_F(MMControlTest, NotificationsComeInCommandOrder)
{
    send("Play"); // notifies by default
    send("Play"); // supersedes the first
    control.setNotify(true);
    send("Stop"); // aborts the second, then reports itself
    drainEvents();
    EXPECT_EQ(dones.codes, (std::vector<int>{2, 4, 1}));
}

// Play and Record notify unless Notify was set false, Stop and Cue only when set true, Open never.
// Each case resets the fake and ends any play or record, so both the command's and the end's
// notices count.
TEST_F(MMControlTest, WhoNotifiesFollowsNotifyAndTheCommand)
{
    struct Case {
        const char* name;
        const char* command;
        std::optional<bool> notify;
        std::vector<int> codes; // after the command and the device's own end
    };
    const Case cases[] = {
        {"Play unset", "Play", std::nullopt, {1}}, {"Play False", "Play", false, {}},
        {"Play True", "Play", true, {1}},          {"Record unset", "Record", std::nullopt, {1}},
        {"Stop unset", "Stop", std::nullopt, {}},  {"Stop True", "Stop", true, {1}},
        {"Cue False", "Cue", false, {}},           {"Cue True", "Cue", true, {1}},
        {"Open unset", "Open", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dones.codes.clear();
        fake->currentMode = Mode::Stopped;
        if (c.notify)
            control.setNotify(*c.notify);
        send(c.command);
        if (fake->currentMode == Mode::Playing || fake->currentMode == Mode::Recording)
            fake->end(NotifyCode::Successful);
        drainEvents();
        EXPECT_EQ(dones.codes, c.codes);
        EXPECT_FALSE(control.notify()) << "Notify applies to one command only";
    }
}

// Stop leaves From and To pending, the first Play carries 100 and 900, the second neither, yet
// both still read back. Open drops a pending From.
TEST_F(MMControlTest, FromAndToGoToTheNextPlayOnlyAndReadBackTheirLastValue)
{
    control.setFrom(100);
    control.setTo(900);
    send("Stop"); // Stop leaves them waiting
    send("Play");
    send("Play");
    ASSERT_EQ(fake->verbs(), (QStringList{"Stop", "Play", "Play"}));
    ASSERT_TRUE(fake->calls[1].range.from && fake->calls[1].range.to);
    EXPECT_EQ(fake->calls[1].range.from->value, 100);
    EXPECT_EQ(fake->calls[1].range.to->value, 900);
    EXPECT_FALSE(fake->calls[2].range.from || fake->calls[2].range.to);
    EXPECT_EQ(control.from(), 100);
    EXPECT_EQ(control.to(), 900);

    control.setFrom(5);
    send("Open"); // Open drops them
    send("Play");
    EXPECT_FALSE(fake->calls.back().range.from);
}

// An unknown verb reaches no device and sets unrecognizedCommand with a message.
TEST_F(MMControlTest, CommandsIgnoreLetterCaseAndAnUnknownOneOnlySetsError)
{
    send("pLaY");
    EXPECT_EQ(fake->verbs(), QStringList{"Play"});
    EXPECT_EQ(control.error(), 0);

    send("Dance");
    EXPECT_EQ(control.error(), errors::unrecognizedCommand);
    EXPECT_FALSE(control.errorMessage().isEmpty());
    EXPECT_EQ(fake->verbs(), QStringList{"Play"});

    send("STOP"); // the next command clears the error
    EXPECT_EQ(control.error(), 0);
}

// The first play runs on: the refused one neither supersedes it, so no 2, nor reports itself
// despite Notify; the 1 comes when the fake ends the first.
TEST_F(MMControlTest, ARefusedPlayChangesNothingAndNotifiesNothing)
{
    send("Play");
    fake->refuseNext = outOfRange(QStringLiteral("past the end"));
    control.setNotify(true);
    send("Play");
    drainEvents();
    EXPECT_EQ(control.error(), errors::outOfRange);
    EXPECT_TRUE(dones.codes.empty()) << "the first play is neither superseded nor reported";
    fake->end(NotifyCode::Successful);
    drainEvents();
    EXPECT_EQ(dones.codes, (std::vector<int>{1}));
}

// bad_alloc becomes outOfMemory instead of escaping a command or a read; position reads 0, and the
// failed Play queues no Done.
TEST_F(MMControlTest, ADeviceThatThrowsLeavesAnErrorAndNoException)
{
    fake->throwsNext = true;
    control.setNotify(true);
    EXPECT_NO_THROW(send("Play"));
    EXPECT_EQ(control.error(), errors::outOfMemory);
    EXPECT_NO_THROW(EXPECT_EQ(control.position(), 0));
    EXPECT_EQ(control.error(), errors::outOfMemory);
    fake->throwsNext = false;
    drainEvents();
    EXPECT_TRUE(dones.codes.empty());
}

// The code and message are set as soon as the device reports, before the loop runs; the 8 follows
// from the loop.
TEST_F(MMControlTest, AFailureReportedByTheDeviceSetsErrorAndNotifiesFailure)
{
    send("Play");
    fake->end(NotifyCode::Failure, Outcome::failure(errors::hardware, "the sound card is gone"));
    EXPECT_EQ(control.error(), errors::hardware);
    EXPECT_EQ(control.errorMessage(), "the sound card is gone");
    drainEvents();
    EXPECT_EQ(dones.codes, (std::vector<int>{8}));
}

// Wait makes the control call waitUntilEnded, which the fake answers by ending the play, so it is
// Stopped when send returns; Wait then reads false.
TEST_F(MMControlTest, WaitHoldsPlayUntilItHasEnded)
{
    control.setWait(true);
    send("Play");
    EXPECT_EQ(control.mode(), static_cast<int>(Mode::Stopped));
    EXPECT_FALSE(control.wait());
    drainEvents();
    EXPECT_EQ(dones.codes, (std::vector<int>{1}));
}

// endsAtOnce ends each play from the loop and the handler plays again, an endless chain. deepest
// of 1 shows no handler runs inside another, and the user's timer must get through within 100
// replays; the 10000 cap only bounds a failing run.
TEST_F(MMControlTest, ADoneHandlerThatPlaysAgainLeavesTheWindowResponsive)
{
    fake->endsAtOnce = true;
    bool userActed = false;
    int replays = 0;
    int depth = 0;
    int deepest = 0;
    QObject::connect(&control, &MMControl::done, [&](int) {
        deepest = std::max(deepest, ++depth);
        if (!userActed && replays < 10000) {
            ++replays;
            send("Play");
        }
        --depth;
    });
    send("Play");
    ASSERT_TRUE(eventually([&] { return replays >= 3; }));
    // What the user does comes through the same event loop as the notifications.
    const int before = replays;
    QTimer::singleShot(0, [&] { userActed = true; });
    ASSERT_TRUE(eventually([&] { return userActed; }));
    EXPECT_LT(replays - before, 100);
    EXPECT_EQ(deepest, 1);
}

// A message box's own event loop, as a modal prompt runs one.
void runModalLoop()
{
    // The first timer only queues the quit, so posted events get a turn in this nested loop before
    // it ends.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
    loop.exec();
}

// Cue's handler sends a notifying Stop, then spins a nested loop as a prompt would; Stop's 1 must
// wait until the handler returns.
TEST_F(MMControlTest, NoDoneArrivesWhileTheDoneHandlerShowsAModalPrompt)
{
    std::vector<int> duringPrompt;
    bool inPrompt = false;
    bool prompted = false;
    QObject::connect(&control, &MMControl::done, [&](int code) {
        if (inPrompt)
            duringPrompt.push_back(code);
        if (prompted)
            return;
        prompted = true;
        control.setNotify(true);
        send("Stop");
        inPrompt = true;
        runModalLoop();
        inPrompt = false;
    });
    control.setNotify(true);
    send("Cue");
    drainEvents();
    EXPECT_TRUE(duringPrompt.empty());
    EXPECT_EQ(dones.codes, (std::vector<int>{1, 1}));
}

TEST_F(MMControlTest, ACancelledClickSendsNoCommand)
{
    bool cancelPlay = true;
    QObject::connect(&control, &MMControl::playClick, [&](bool& cancel) { cancel = cancelPlay; });
    control.setAutoEnable(false);
    control.bar()->button(Button::Play)->click();
    EXPECT_TRUE(fake->calls.empty());
    cancelPlay = false;
    control.bar()->button(Button::Play)->click();
    EXPECT_EQ(fake->verbs(), QStringList{"Play"});
}

// Each click must raise its event once, then send its verb. The mode is reset to Stopped each
// time, since Pause on a paused device sends Play.
TEST_F(MMControlTest, EachButtonRaisesItsEventThenSendsItsCommand)
{
    struct Case {
        Button button;
        void (MMControl::*event)(bool&);
        const char* verb;
    };
    const Case cases[] = {
        {Button::Prev, &MMControl::prevClick, "Prev"},
        {Button::Next, &MMControl::nextClick, "Next"},
        {Button::Play, &MMControl::playClick, "Play"},
        {Button::Pause, &MMControl::pauseClick, "Pause"},
        {Button::Back, &MMControl::backClick, "Back"},
        {Button::Step, &MMControl::stepClick, "Step"},
        {Button::Stop, &MMControl::stopClick, "Stop"},
        {Button::Record, &MMControl::recordClick, "Record"},
    };
    control.setAutoEnable(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        fake->calls.clear();
        fake->currentMode = Mode::Stopped;
        int raised = 0;
        const auto connection = QObject::connect(&control, c.event, [&](bool&) { ++raised; });
        control.bar()->button(c.button)->click();
        QObject::disconnect(connection);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(fake->verbs(), QStringList{c.verb});
    }
    fake->calls.clear();
    fake->currentMode = Mode::Paused;
    control.bar()->button(Button::Pause)->click();
    EXPECT_EQ(fake->verbs(), QStringList{"Play"}) << "Pause on a paused device plays on";
}

// With AutoEnable on, the buttons follow the mode, even a change the device reports through end;
// once off, setButtonEnabled holds.
TEST_F(MMControlTest, TheButtonsFollowTheModeUnlessAutoEnableIsOff)
{
    const auto enabled = [&](Button which) { return control.bar()->button(which)->isEnabled(); };
    send("Play");
    EXPECT_FALSE(enabled(Button::Play));
    EXPECT_TRUE(enabled(Button::Stop));
    fake->end(NotifyCode::Successful);
    EXPECT_TRUE(enabled(Button::Play));
    EXPECT_FALSE(enabled(Button::Stop));

    control.setAutoEnable(false);
    control.setButtonEnabled(Button::Play, false);
    control.setButtonEnabled(Button::Stop, true);
    EXPECT_FALSE(enabled(Button::Play));
    EXPECT_TRUE(enabled(Button::Stop));
    control.setButtonVisible(Button::Eject, false);
    EXPECT_TRUE(control.bar()->button(Button::Eject)->isHidden());
}

// The fake counts only in milliseconds, code 0, so 10 is refused with badTimeFormat; 7 leaves the
// format at 0 as well.
TEST_F(MMControlTest, AFormatTheDeviceDoesNotCountInIsRefusedAndTheOldOneStays)
{
    control.setTimeFormat(10);
    EXPECT_EQ(control.error(), errors::badTimeFormat);
    EXPECT_EQ(control.timeFormat(), 0);
    control.setTimeFormat(7);
    EXPECT_EQ(control.timeFormat(), 0);
}

// Setting track 1 clears the earlier error; track 2 sets outOfRange and both track readings are 0.
TEST_F(MMControlTest, ATrackSetTellsOfThatTrackAloneAndOneOutOfRangeReadsAsZero)
{
    // An error of a command before is not this track's.
    send("Fly");
    ASSERT_EQ(control.error(), errors::unrecognizedCommand);
    control.setTrack(1);
    EXPECT_EQ(control.trackLength(), 1000);
    EXPECT_EQ(control.error(), 0);
    control.setTrack(2);
    EXPECT_EQ(control.error(), errors::outOfRange);
    EXPECT_EQ(control.trackLength(), 0);
    EXPECT_EQ(control.trackPosition(), 0);
}

// The timer is found by its object name. At 1 ms with a handler spinning its own loop, ticks keep
// coming but deepest of 1 shows none nests. Interval 0 stops it, and so does Close, whatever the
// interval.
TEST_F(MMControlTest, StatusUpdatesComeWhileOpenAndNeverPileUpBehindASlowHandler)
{
    const QTimer* timer = control.findChild<QTimer*>(QStringLiteral("statusTimer"));
    ASSERT_NE(timer, nullptr);
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    QObject::connect(&control, &MMControl::statusUpdate, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        runModalLoop(); // a slow handler, in a dialog of its own
        --depth;
    });
    for (int interval : {100, 500}) {
        control.setUpdateInterval(interval);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), interval);
    }
    control.setUpdateInterval(1);
    ASSERT_TRUE(eventually([&] { return ticks >= 3; }));
    EXPECT_EQ(deepest, 1);

    control.setUpdateInterval(0);
    EXPECT_FALSE(timer->isActive());
    control.setUpdateInterval(500);
    send("Close");
    EXPECT_FALSE(timer->isActive()) << "no updates from a closed device";
}

// A button still raises its event; commands set deviceTypeRequired, readings fall back to 0 and
// NotOpen, and Notify queues no Done.
TEST(MMControlWithoutDevice, ButtonsRaiseTheirEventsAndChangeNothing)
{
    MMControl control;
    DoneLog dones{control};
    control.setAutoEnable(false);
    int clicks = 0;
    QObject::connect(&control, &MMControl::stopClick, [&](bool&) { ++clicks; });
    control.bar()->button(Button::Stop)->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(control.error(), errors::deviceTypeRequired);

    control.setNotify(true);
    control.setCommand(QStringLiteral("Play"));
    EXPECT_EQ(control.error(), errors::deviceTypeRequired);
    EXPECT_EQ(control.length(), 0);
    EXPECT_EQ(control.mode(), static_cast<int>(Mode::NotOpen));
    drainEvents();
    EXPECT_TRUE(dones.codes.empty());
}

TEST(MMControlWithoutDevice, AnUnknownDeviceTypeSetsError)
{
    MMControl control;
    control.setDeviceType(QStringLiteral("Theremin"));
    EXPECT_EQ(control.error(), errors::invalidDeviceName);
    EXPECT_EQ(control.deviceType(), QString());
}

// Focus events need an active window, hence the wait. gotFocus fires when focus enters the bar
// from outside, not on moves between its buttons.
TEST(MMControlFocus, GotFocusComesWhenTheFocusEntersTheBar)
{
    QWidget window;
    auto* before = new QToolButton(&window);
    auto* control = new MMControl(&window);
    control->move(0, 40);
    control->setAutoEnable(false); // without a device only this leaves the buttons usable
    int got = 0;
    QObject::connect(control, &MMControl::gotFocus, [&] { ++got; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == &window; }));
    before->setFocus();
    control->bar()->button(Button::Play)->setFocus();
    control->bar()->button(Button::Stop)->setFocus();
    EXPECT_EQ(got, 1);
    before->setFocus();
    control->setFocus();
    EXPECT_EQ(got, 2);
}

} // namespace

} // namespace lentaro::mci::test
