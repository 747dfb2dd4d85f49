/*
 * Tests CFormEx, which wraps a window handle and reads or changes the window's style bits, on-top
 * flag and parent. Each test creates real widgets, passes their handles through Init, and checks
 * both what CFormEx reports and what happens to the widget. errorOf turns a raised RuntimeError
 * into a value, so tables of calls can be checked in a loop under SCOPED_TRACE. staleHandle gives
 * a handle whose widget has already been destroyed.
 */
#include "tests/app/window_fixture.h"

#include "app/c_form_ex.h"
#include "platform/forms/window_handles.h"
#include "platform/forms/window_styles.h"
#include "platform/shell/executable_name.h"
#include "trace/runtime_error.h"

#include <functional>

namespace lentaro::test {
namespace {

using forms::windowHandle;

// These style bits are used only by name below, compared and combined with |.
constexpr std::int32_t childStyle = 0x40000000;
constexpr std::int32_t maximizeBox = 0x00010000;
constexpr std::int32_t minimizeBox = 0x00020000;

// The error a call raises; number 0 when it raises none.
RuntimeError errorOf(const std::function<void()>& call)
{
    // Other exception types pass through; an error number of 0 marks a call that raised nothing,
    // which the expectations then catch.
    try {
        call();
    } catch (const RuntimeError& error) {
        return error;
    }
    return RuntimeError(0);
}

// A handle that named a window once.
std::int32_t staleHandle()
{
    // The widget is destroyed when the function returns, so the handle taken from it no longer
    // names a live window.
    QWidget gone;
    return windowHandle(&gone);
}

class CFormExTest : public WindowTest
{};

TEST_F(CFormExTest, WithoutALiveWindowEveryWindowMemberRaisesNotInitialized)
{
    CFormEx formEx;
    // Init(0) leaves no window behind the handle. Every member that needs one must therefore raise
    // the same error, with the executable's name before .CFormEx as its source.
    formEx.Init(0);
    EXPECT_EQ(formEx.hWnd(), 0);
    QWidget main;

    // Getters and setters are both listed, so a member that skipped the check shows up by name
    // through SCOPED_TRACE.
    const std::pair<const char*, std::function<void()>> members[] = {
        {"ExStyle", [&] { formEx.ExStyle(); }},
        {"Style", [&] { formEx.Style(); }},
        {"OnTop", [&] { formEx.setOnTop(false); }},
        {"Parent let", [&] { formEx.setParent(windowHandle(&main)); }},
        {"Parent get", [&] { formEx.Parent(); }},
        {"AddExStyle", [&] { formEx.AddExStyle(8); }},
        {"AddStyle", [&] { formEx.AddStyle(childStyle); }},
        {"HasExStyle", [&] { formEx.HasExStyle(8); }},
        {"HasStyle", [&] { formEx.HasStyle(childStyle); }},
        {"RemoveExStyle", [&] { formEx.RemoveExStyle(8); }},
        {"RemoveStyle", [&] { formEx.RemoveStyle(childStyle); }},
    };
    for (const auto& [name, call] : members) {
        SCOPED_TRACE(name);
        const RuntimeError error = errorOf(call);
        EXPECT_EQ(error.number(), std::int32_t(0x80044485));
        EXPECT_EQ(error.description(), "Object not properly initialized");
        EXPECT_EQ(error.source(), executableName() + ".CFormEx");
    }
}

TEST_F(CFormExTest, AStaleOrMissingHandleIsRefusedAndTheStoredOneStays)
{
    QWidget window;
    const std::int32_t live = windowHandle(&window);
    CFormEx formEx;
    formEx.Init(live);

    // Init or sethWnd with a stale handle, and sethWnd(0), must each raise the invalid-handle
    // error and leave hWnd at the handle given first.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Init stale", [&] { formEx.Init(staleHandle()); }},
        {"hWnd stale", [&] { formEx.sethWnd(staleHandle()); }},
        {"hWnd 0", [&] { formEx.sethWnd(0); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const RuntimeError error = errorOf(call);
        EXPECT_EQ(error.number(), std::int32_t(0x80044486));
        EXPECT_EQ(error.description(), "Invalid window handle");
        EXPECT_EQ(formEx.hWnd(), live);
    }
}

TEST_F(CFormExTest, OnTopKeepsTheWindowAboveOthersAndRemembersTheFlagEvenWhenTheWindowHasGone)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    CFormEx formEx;
    formEx.Init(windowHandle(window.get()));

    formEx.setOnTop(true);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(formEx.HasExStyle(forms::WS_EX_TOPMOST));

    formEx.setOnTop(false);
    // Once the window is gone, setOnTop(true) raises not-initialized, yet OnTop reads true
    // afterwards, so the flag is recorded even when applying it fails.
    window.reset();
    EXPECT_EQ(errorOf([&] { formEx.setOnTop(true); }).number(), std::int32_t(0x80044485));
    EXPECT_TRUE(formEx.OnTop());
}

TEST_F(CFormExTest, AChildStyledWindowGivenTheMainWindowAsParentLivesInsideIt)
{
    QWidget main;
    main.show();
    // Created with new and no owner; once reparented, main owns it and deletes it.
    auto* trim = new QWidget;
    trim->show();
    CFormEx formEx;
    formEx.Init(windowHandle(trim));

    // The child style goes on before the parent is set, and the window is then expected to be
    // embedded in main instead of staying top-level.
    EXPECT_TRUE(formEx.AddStyle(childStyle));
    formEx.setParent(windowHandle(&main));

    EXPECT_EQ(trim->parentWidget(), &main);
    EXPECT_FALSE(trim->isWindow());
    EXPECT_EQ(formEx.Parent(), windowHandle(&main));
    EXPECT_TRUE(formEx.HasStyle(childStyle));
}

TEST_F(CFormExTest, AnInvalidParentIsRefusedAndTheWindowStaysAsItWas)
{
    QWidget window;
    CFormEx formEx;
    formEx.Init(windowHandle(&window));

    // Both 0 and a stale handle must be refused the same way, leaving the widget without a parent
    // and Parent at 0.
    for (std::int32_t parent : {0, staleHandle()}) {
        const RuntimeError error = errorOf([&] { formEx.setParent(parent); });
        EXPECT_EQ(error.number(), std::int32_t(0x80044487));
        EXPECT_EQ(error.description(), "Invalid parent window");
        EXPECT_EQ(window.parentWidget(), nullptr);
        EXPECT_EQ(formEx.Parent(), 0);
    }
}

TEST_F(CFormExTest, AddStyleReportsSuccessWhenTheBitsAreSetEvenFromAStyleOfZero)
{
    QWidget window; // hidden, enabled, no parent: style 0
    CFormEx formEx;
    formEx.Init(windowHandle(&window));
    // This is fatal because the expectations below assume a start from 0; AddStyle(maximizeBox)
    // must then give exactly maximizeBox.
    ASSERT_EQ(formEx.Style(), 0);

    EXPECT_TRUE(formEx.AddStyle(maximizeBox));
    EXPECT_EQ(formEx.Style(), maximizeBox);
    EXPECT_TRUE(formEx.AddExStyle(0x200));
    EXPECT_EQ(formEx.ExStyle(), 0x200);
}

TEST_F(CFormExTest, HasStyleTellsWhetherEveryBitOfTheMaskIsSet)
{
    QWidget window;
    CFormEx formEx;
    formEx.Init(windowHandle(&window));
    formEx.AddStyle(maximizeBox | minimizeBox);

    EXPECT_TRUE(formEx.HasStyle(maximizeBox));
    EXPECT_TRUE(formEx.HasStyle(maximizeBox | minimizeBox));
    // Every bit of the mask must be set: maximizeBox is set but childStyle is not, so the combined
    // mask gives false.
    EXPECT_FALSE(formEx.HasStyle(maximizeBox | childStyle));
    EXPECT_FALSE(formEx.HasExStyle(forms::WS_EX_TOPMOST));
}

TEST_F(CFormExTest, RemoveStyleClearsTheBitsWhateverTheirValue)
{
    QWidget window;
    // A disabled widget carries WS_DISABLED in its style, so clearing that bit below enables the
    // widget again.
    window.setEnabled(false);
    CFormEx formEx;
    formEx.Init(windowHandle(&window));
    formEx.AddStyle(maximizeBox);

    // The mask is larger than the current style: it is cleared all the same.
    EXPECT_TRUE(formEx.RemoveStyle(maximizeBox | minimizeBox | std::int32_t(forms::WS_DISABLED)));
    EXPECT_EQ(formEx.Style(), 0);
    EXPECT_TRUE(window.isEnabled());

    formEx.setOnTop(true);
    // Removing the topmost extended bit takes the stay-on-top hint off the widget again.
    EXPECT_TRUE(formEx.RemoveExStyle(forms::WS_EX_TOPMOST));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
} // namespace lentaro::test
