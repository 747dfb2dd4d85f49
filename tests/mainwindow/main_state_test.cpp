// The values several sides read: each setter says when the value changes, and only then.
#include "mainwindow/main_state.h"
#include "platform/mci/MMControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace lentaro::test {
namespace {

TEST(MainStateTest, EachSharedValueSignalsItsChangeOnce)
{
    mci::MMControl first;
    mci::MMControl second;
    // Each case sets one MainState member to one of two distinct values and names the signal that
    // member should emit.
    struct Case {
        const char* value;
        std::function<void(MainState&, int)> set; // 0 and 1 stand for two values of the member
        const char* signal;
    };
    const Case cases[] = {
        {"slowDownPercent", [](MainState& s, int v) { s.setSlowDownPercent(v ? 37 : 64); },
         SIGNAL(slowDownPercentChanged(int))},
        {"pitchChange", [](MainState& s, int v) { s.setPitchChange(v ? -700 : 250); },
         SIGNAL(pitchChangeChanged(int))},
        {"currentView", [](MainState& s, int v) { s.setCurrentView(v ? 3 : 2); },
         SIGNAL(currentViewChanged(int))},
        {"currentMMControl",
         [&](MainState& s, int v) { s.setCurrentMMControl(v ? &second : &first); },
         SIGNAL(currentMMControlChanged(mci::MMControl*))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MainState state;
        // The first value is set before the spy exists, so the spy sees only later changes,
        // whatever the default was.
        c.set(state, 0);
        QSignalSpy changes(&state, c.signal);
        ASSERT_TRUE(changes.isValid());
        c.set(state, 0);
        EXPECT_EQ(changes.count(), 0) << "the same value again is no change";
        // Moving to the second value emits once. Setting that value again emits nothing more, so
        // the total stays at 1.
        c.set(state, 1);
        c.set(state, 1);
        EXPECT_EQ(changes.count(), 1);
    }
    // The signal's argument carries the new value, and the getter agrees with it.
    MainState state;
    QSignalSpy percent(&state, &MainState::slowDownPercentChanged);
    state.setSlowDownPercent(42);
    ASSERT_EQ(percent.count(), 1);
    EXPECT_EQ(percent.at(0).at(0).toInt(), 42);
    EXPECT_EQ(state.slowDownPercent(), 42);
}

} // namespace
} // namespace lentaro::test
