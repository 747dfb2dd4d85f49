/*
 * Tests how the main window decides whether a key press toggles playback, is typed into the
 * focused control, or is handed on elsewhere. The parameterised Keys test builds a window in the
 * CD or Wave view, stamps typing, moves a fake clock forward, focuses one control and sends a
 * single key. It then checks whether the device's command changed, whether the key reached the
 * control, and whether the typing stamp moved. KeySides covers the loop keys, the keypad speed
 * keys in "SlowPlay", forwarding to the waveform view, and the ten-second rule across midnight.
 */
#include "tests/mainwindow/wave_window_fixture.h"

#include "app/program_state.h"
#include "platform/mci/MMControl.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <chrono>

namespace lentaro::test {
namespace {

using namespace std::chrono_literals;

// Counts the key presses that reach one widget.
class KeyCounter : public QObject
{
public:
    // Counts only the presses that got as far as this filter, so a press the window swallowed
    // before it leaves the count at zero; callers expect exactly 1 for a delivered key.
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // Returning false passes the event on to the widget, so counting never changes what the
        // widget receives.
        return false;
    }
};

// A key pressed at the target, with the text the keyboard gives it.
void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Gives the text a real keyboard would send: a space, a lower-case letter for A to Z (Key_A
    // gives "a"), "-" and "+", and empty text for keys such as F6. A keypad minus still carries
    // "-" and differs from the main minus only by its modifier.
    const QString text = key == Qt::Key_Space                   ? QStringLiteral(" ")
                         : key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)).toLower()
                         : key == Qt::Key_Minus                 ? QStringLiteral("-")
                         : key == Qt::Key_Plus                  ? QStringLiteral("+")
                                                                : QString();
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers synchronously, so the effects can be checked as soon as press returns,
    // while the stack event is still alive.
    QApplication::sendEvent(target, &event);
}

// Whether the key pressed at the target reaches it: false when the window kept it.
bool reaches(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    KeyCounter counter;
    target->installEventFilter(&counter);
    press(target, key, modifiers);
    // The filter is removed before the local counter is destroyed, so the target never keeps a
    // pointer to a dead filter.
    target->removeEventFilter(&counter);
    return counter.presses == 1;
}

// Each value names one control that focusOn gives the focus to before the key is sent.
enum class Focus {
    Button,
    PositionBar,
    CDTitle,
    Artist,
    Comments,
    TracksGridEditing,
    LoopGridEditing
};

// One row of the table: toggled means the device command changed, delivered means the target saw
// the press once, and stampMoved means the press reset the time since typing to zero.
struct KeyCase {
    const char* name;
    bool cdView; // else the "Wave" view of a file
    Focus focus;
    // Seconds added to the fake clock between stampTyping and the press; the rows use 5, 9, 10 and
    // 60.
    int secondsSinceTyping;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool toggled;
    bool delivered;
    bool stampMoved;
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Keys : public WaveWindowTest, public ::testing::WithParamInterface<KeyCase>
{
protected:
    frmMain& inView(bool cdView)
    {
        frmMain& main = started();
        if (!cdView)
            openThroughMenu(main, secondsWave(path(QStringLiteral("music/song.wav")), 1));
        // The clock reads now_ through this, so later changes to now_ in the test are seen by the
        // window.
        main.setClock([this] { return now_; });
        return main;
    }
    // The widget a key goes to; a grid is put to editing a cell of a model of its own.
    QWidget* focusOn(frmMain& main, Focus focus)
    {
        switch (focus) {
        case Focus::Button:
            return focused(control<QPushButton>(main, "btnLoopPlay"));
        case Focus::PositionBar:
            return focused(control<QScrollBar>(main, "sbTrackPos"));
        case Focus::CDTitle:
            return focused(control<QLineEdit>(main, "CDTitle"));
        case Focus::Artist:
            return focused(control<QLineEdit>(main, "Artist"));
        case Focus::Comments:
            return focused(control<QLineEdit>(main, "Comments"));
        case Focus::TracksGridEditing:
            return editing(*control<QTableView>(main, "tgTracks"));
        case Focus::LoopGridEditing:
            return editing(*control<QTableView>(main, "loopPoints"));
        }
        // Reached only for a value outside the enum; the test asserts the result is not null.
        return nullptr;
    }
    static QWidget* focused(QWidget* widget)
    {
        widget->setFocus();
        return widget;
    }
    QWidget* editing(QTableView& grid)
    {
        // The grid is shown so that edit can open an editor inside a visible window.
        grid.show();
        // Gives the grid its own one-cell model, so cell (0, 0) exists whatever the window had put
        // in it.
        grid.setModel(&cells_);
        grid.edit(cells_.index(0, 0));
        // Returns whichever widget of the window has the focus after edit, which is where the key
        // must go to be typed into the cell.
        return grid.window()->focusWidget();
    }

    std::chrono::steady_clock::duration now_ = 86399s; // a second before midnight
    // Lives as long as the fixture, so a grid is never left pointing at a destroyed model while
    // the test runs.
    QStandardItemModel cells_{1, 1};
};

TEST_P(Keys, DecideBetweenTogglingAndTyping)
{
    const KeyCase& c = GetParam();
    frmMain& main = inView(c.cdView);
    // The stamp is taken before the clock moves, so sinceTyping equals secondsSinceTyping just
    // before the press.
    main.stampTyping();
    now_ += std::chrono::seconds(c.secondsSinceTyping);
    QWidget* target = focusOn(main, c.focus);
    ASSERT_NE(target, nullptr);
    KeyCounter counter;
    target->installEventFilter(&counter);
    mci::MMControl* device = main.state().currentMMControl();
    // Any change to the command string counts as a toggle, so the text is taken before the key.
    const QString before = device->command();

    press(target, c.key, c.modifiers);

    EXPECT_EQ(device->command() != before, c.toggled);
    EXPECT_EQ(counter.presses == 1, c.delivered);
    EXPECT_EQ(main.sinceTyping() == 0s, c.stampMoved);
    // A space on the button must not leave it pressed down, whether or not it toggled.
    if (c.focus == Focus::Button) {
        EXPECT_FALSE(control<QPushButton>(main, "btnLoopPlay")->isDown());
    }
}

constexpr auto none = Qt::NoModifier;

// The position-bar rows bracket the threshold: 9 s after typing the space toggles and still
// reaches the bar, 10 s after it toggles and is swallowed. In the Wave view the CD title and the
// tracks grid no longer take the space, while the loop grid still does.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Keys,
    ::testing::Values(KeyCase{"SpaceOnAButtonLongAfterTyping", true, Focus::Button, 10,
                              Qt::Key_Space, none, true, false, false},
                      KeyCase{"SpaceOnAButtonSoonAfterTypingNeverPressesIt", true, Focus::Button, 5,
                              Qt::Key_Space, none, true, false, false},
                      KeyCase{"SpaceOnThePositionBarSoonAfterTypingStillReachesIt", true,
                              Focus::PositionBar, 9, Qt::Key_Space, none, true, true, false},
                      KeyCase{"SpaceOnThePositionBarLongAfterTyping", true, Focus::PositionBar, 10,
                              Qt::Key_Space, none, true, false, false},
                      KeyCase{"SpaceInTheCDTitleIsTyped", true, Focus::CDTitle, 60, Qt::Key_Space,
                              none, false, true, true},
                      KeyCase{"SpaceInTheArtistIsTyped", true, Focus::Artist, 60, Qt::Key_Space,
                              none, false, true, true},
                      KeyCase{"SpaceInTheCommentsIsTyped", true, Focus::Comments, 60, Qt::Key_Space,
                              none, false, true, true},
                      KeyCase{"SpaceInTheEditingTracksGridIsTyped", true, Focus::TracksGridEditing,
                              60, Qt::Key_Space, none, false, true, true},
                      KeyCase{"SpaceInTheEditingLoopGridIsTyped", true, Focus::LoopGridEditing, 60,
                              Qt::Key_Space, none, false, true, true},
                      KeyCase{"WaveViewSpaceInTheEditingLoopGridIsTyped", false,
                              Focus::LoopGridEditing, 60, Qt::Key_Space, none, false, true, true},
                      KeyCase{"WaveViewSpaceInTheCDTitleToggles", false, Focus::CDTitle, 60,
                              Qt::Key_Space, none, true, false, false},
                      KeyCase{"WaveViewSpaceInTheEditingTracksGridToggles", false,
                              Focus::TracksGridEditing, 60, Qt::Key_Space, none, true, false,
                              false},
                      KeyCase{"F6InTheCDTitleToggles", true, Focus::CDTitle, 60, Qt::Key_F6, none,
                              true, false, false},
                      KeyCase{"ShiftF6Toggles", true, Focus::Button, 60, Qt::Key_F6,
                              Qt::ShiftModifier, true, false, false},
                      KeyCase{"ALetterInTheCDTitlePasses", true, Focus::CDTitle, 60, Qt::Key_A,
                              none, false, true, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

class KeySides : public MainWindowTest
{
protected:
    // Clears the calls made while switching mode, so tests see only what their keys cause.
    frmMain& inSlowPlay()
    {
        frmMain& main = started();
        main.changeToMode(QStringLiteral("SlowPlay"));
        sides_.calls.clear();
        return main;
    }
    // Whether the key pressed at the position bar is left to it.
    static bool reachesTheBar(frmMain& main, int key,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return reaches(control<QScrollBar>(main, "sbTrackPos"), key, modifiers);
    }
};

// F7 and F8 reach the loop side in every view and are left to the focused control.
TEST_F(KeySides, F7AndF8PlayTheLoop)
{
    frmMain& main = started();
    EXPECT_TRUE(reachesTheBar(main, Qt::Key_F7));
    EXPECT_TRUE(reachesTheBar(main, Qt::Key_F8));
    // Each key reaches the bar and also makes one side call, in the order the keys were pressed.
    EXPECT_EQ(sides_.calls, (QStringList{"btnLoopPlay_Click", "playFromLoopOn"}));
}

// The keypad changes the speed by 10 percent only in "SlowPlay"; the keyboard's own minus and
// plus are other keys.
TEST_F(KeySides, TheKeypadChangesTheSpeedOnlyInSlowPlay)
{
    frmMain& main = started();
    main.state().setSlowDownPercent(50);
    press(control<QScrollBar>(main, "sbTrackPos"), Qt::Key_Minus, Qt::KeypadModifier);
    // Started in the default view, the keypad minus leaves the speed at 50.
    EXPECT_EQ(main.state().slowDownPercent(), 50);

    main.changeToMode(QStringLiteral("SlowPlay"));
    main.state().setSlowDownPercent(50);
    sides_.calls.clear();
    QScrollBar* bar = control<QScrollBar>(main, "sbTrackPos");
    press(bar, Qt::Key_Minus, Qt::KeypadModifier);
    press(bar, Qt::Key_Plus, Qt::KeypadModifier);
    press(bar, Qt::Key_Plus, Qt::KeypadModifier);
    press(bar, Qt::Key_Minus);
    // 50 goes to 40, back to 50, then 60; the main-keyboard minus at the end adds no call.
    EXPECT_EQ(sides_.calls,
              (QStringList{"changeTransformParameters 40", "changeTransformParameters 50",
                           "changeTransformParameters 60"}));
}

// In "SlowPlay" other keys go to the open waveform view, and what it hands back is never sent
// to it again.
TEST_F(KeySides, OtherKeysGoToTheWaveformViewOnce)
{
    frmMain& main = inSlowPlay();
    EXPECT_TRUE(reachesTheBar(main, Qt::Key_A)); // the view is closed
    sides_.waveViewOpen = true;
    EXPECT_FALSE(reachesTheBar(main, Qt::Key_A));
    // 65 is the value of Qt::Key_A, the code the view receives.
    EXPECT_EQ(sides_.calls, QStringList{QStringLiteral("waveView Form_KeyDown 65")});
    // Forwarding is off again once the view has handled the key, so a key it hands back is not
    // sent to it a second time.
    EXPECT_FALSE(programState().gvKeyForwarding);

    main.changeToMode(QStringLiteral("CD"));
    sides_.calls.clear();
    EXPECT_TRUE(reachesTheBar(main, Qt::Key_A));
    // Outside "SlowPlay" the open view gets nothing and the key stays with the bar.
    EXPECT_TRUE(sides_.calls.filter(QStringLiteral("waveView")).isEmpty());
}

// A failing waveform view leaves forwarding off, so the next key still reaches it.
TEST_F(KeySides, AFailingWaveformViewLeavesForwardingOff)
{
    frmMain& main = inSlowPlay();
    sides_.waveViewOpen = true;
    sides_.waveViewKeyFails = true;
    press(control<QScrollBar>(main, "sbTrackPos"), Qt::Key_A);
    EXPECT_FALSE(programState().gvKeyForwarding);
    sides_.waveViewKeyFails = false;
    press(control<QScrollBar>(main, "sbTrackPos"), Qt::Key_B);
    EXPECT_EQ(sides_.calls.filter(QStringLiteral("waveView")),
              (QStringList{"waveView Form_KeyDown 65", "waveView Form_KeyDown 66"}));
}

// The 10-second rule counts across midnight: typing a second before it, a space 9 s later
// reaches the position bar and one 10 s later is swallowed.
TEST_F(KeySides, TheTenSecondRuleRunsAcrossMidnight)
{
    frmMain& main = started();
    std::chrono::steady_clock::duration now = 86399s;
    main.setClock([&] { return now; });
    main.stampTyping();
    // 86399 + 9 is 86408, past a full day; only the difference from the stamp is compared.
    now += 9s;
    EXPECT_TRUE(reachesTheBar(main, Qt::Key_Space));
    now += 1s;
    EXPECT_FALSE(reachesTheBar(main, Qt::Key_Space));
}

} // namespace
} // namespace lentaro::test
