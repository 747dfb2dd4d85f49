/*
 * Tests how stateVariable keeps its value and, when given a boolean, sets the Play and Stop
 * buttons of the two controls handed to it by setControls. Both FakeControl objects append each
 * setting to one shared log, so the tests can check the exact order of settings across both
 * controls. A shared counter makes a chosen setting throw, to show what an assignment does when a
 * control refuses. A non-boolean value, or no controls, leaves the controls untouched. Resetting
 * programState() empties gvPlayState and drops its controls.
 */
#include "tests/app/app_fixture.h"

#include "app/program_state.h"
#include "app/state_variable.h"
#include "trace/runtime_error.h"

#include <QStringList>

namespace lentaro::test {
namespace {

// One MCI control's transport buttons; every setting lands in a log shared by both controls.
// The control refuses (throws) at the setting numbered refuseAt in the log, counting from 1.
class FakeControl : public TransportButtons
{
public:
    FakeControl(QString name, QStringList& log, int& refuseAt)
        : name_(std::move(name)), log_(log), refuseAt_(refuseAt)
    {
    }

    void setPlayEnabled(bool enabled) override { set(QStringLiteral("Play"), enabled); }
    void setStopEnabled(bool enabled) override { set(QStringLiteral("Stop"), enabled); }

private:
    void set(const QString& button, bool enabled)
    {
        // With refuseAt_ at 0 this never matches, because the log size plus one is at least 1.
        // With 2, the first setting is logged and the second throws before it is logged.
        if (log_.size() + 1 == refuseAt_)
            throw RuntimeError(380); // Invalid property value
        log_ << name_ + QLatin1Char('.') + button
                    + (enabled ? QStringLiteral("=True") : QStringLiteral("=False"));
    }

    QString name_;
    // Held by reference, so the fixture can clear log or change refuseAt after the controls exist,
    // and both controls see the change.
    QStringList& log_;
    int& refuseAt_;
};

class PlayState : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        state.setControls(&cd, &wave);
    }

    QStringList log;
    int refuseAt = 0;
    // Declared after log and refuseAt, so those are already constructed when the controls bind
    // references to them.
    FakeControl cd{QStringLiteral("CDControl"), log, refuseAt};
    FakeControl wave{QStringLiteral("WaveControl"), log, refuseAt};
    stateVariable state;
};

TEST_F(PlayState, PlayingDisablesPlayOnBothControlsAndStopStaysEnabled)
{
    EXPECT_FALSE(state.state().isValid());

    state.setState(true);
    EXPECT_EQ(state.state(), QVariant(true));
    // Play is set on both controls, CD first, before Stop is set on either.
    EXPECT_EQ(log, (QStringList{"CDControl.Play=False", "WaveControl.Play=False",
                                "CDControl.Stop=True", "WaveControl.Stop=True"}));

    // Cleared so the second assignment's settings are checked on their own.
    log.clear();
    state.setState(false);
    EXPECT_EQ(state.state(), QVariant(false));
    EXPECT_EQ(log, (QStringList{"CDControl.Play=True", "WaveControl.Play=True",
                                "CDControl.Stop=True", "WaveControl.Stop=True"}));
}

TEST_F(PlayState, AnObjectIsHeldWithoutTouchingTheControls)
{
    QObject holder;
    state.setState(&holder);
    EXPECT_EQ(state.state().value<QObject*>(), &holder);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PlayState, AControlThatRefusesEndsTheAssignmentQuietly)
{
    refuseAt = 2;
    state.setState(true);
    EXPECT_EQ(state.state(), QVariant(true));
    // Wave's Play setting threw, so neither Stop setting happened, yet the value stored before the
    // settings is still true.
    EXPECT_EQ(log, QStringList{"CDControl.Play=False"});
    // A zero here shows the refusal was not passed on as an error.
    EXPECT_EQ(trappedError(), 0);
}

TEST_F(PlayState, WithoutAMainWindowOnlyTheValueIsKept)
{
    stateVariable alone;
    alone.setState(true);
    EXPECT_EQ(alone.state(), QVariant(true));
    EXPECT_EQ(trappedError(), 0);
}

TEST_F(PlayState, ResettingTheProgramStateEmptiesThePlayStateAndForgetsItsControls)
{
    programState().gvPlayState.setControls(&cd, &wave);
    programState().gvPlayState.setState(true);
    log.clear();

    // Assigning a default-constructed state replaces gvPlayState along with everything else.
    programState() = {};

    EXPECT_FALSE(programState().gvPlayState.state().isValid());
    programState().gvPlayState.setState(false);
    // An empty log shows the reset state no longer points at cd and wave.
    EXPECT_TRUE(log.isEmpty());
}

class GvPlayState : public AppTest
{};

TEST_F(GvPlayState, IsOneInstanceForTheWholeProgram)
{
    programState().gvPlayState.setState(true);
    EXPECT_EQ(programState().gvPlayState.state(), QVariant(true));
}

} // namespace
} // namespace lentaro::test
