/*
 * Checks that Win32-style style and extended-style words map onto Qt widget state: WS_EX_TOPMOST
 * is the stay-on-top hint, WS_EX_TOOLWINDOW the Qt::Tool type, WS_VISIBLE and WS_DISABLED the
 * widget's own visibility and enabled state, and WS_CHILD whether the widget is embedded or a
 * window. Bits with no Qt meaning are stored and read back unchanged.
 */
#include "platform/forms/window_styles.h"

#include <gtest/gtest.h>

#include <memory>

namespace lentaro::forms {
namespace {

TEST(WindowStylesTest, TopmostIsTheStayOnTopHintAndAShownWindowStaysShown)
{
    QWidget window;
    window.show();

    // Changing window flags hides a shown widget in Qt, so the visibility check below shows
    // setTopmost shows it again.
    setTopmost(window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windowExStyle(window) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    EXPECT_TRUE(window.isVisible());

    setTopmost(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windowExStyle(window) & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(window.isVisible());
}

TEST(WindowStylesTest, BitsWithoutAQtMeaningReadBackAsWritten)
{
    QWidget window;
    const std::uint32_t clientEdge = 0x200;
    const std::uint32_t maximizeBox = 0x00010000;

    setWindowExStyle(window, clientEdge | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(windowExStyle(window), clientEdge | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(window.windowType(), Qt::Tool);

    setWindowExStyle(window, clientEdge);
    EXPECT_EQ(windowExStyle(window), clientEdge);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Dropping WS_EX_TOOLWINDOW takes the Tool type away again, along with the stay-on-top hint.
    EXPECT_NE(window.windowType(), Qt::Tool);

    setWindowStyle(window, maximizeBox);
    EXPECT_EQ(windowStyle(window), maximizeBox);
}

TEST(WindowStylesTest, VisibleAndDisabledBitsAreTheWidgetsOwnState)
{
    QWidget window;
    EXPECT_EQ(windowStyle(window) & (WS_VISIBLE | WS_DISABLED), 0u);

    window.show();
    window.setEnabled(false);
    EXPECT_EQ(windowStyle(window) & (WS_VISIBLE | WS_DISABLED), WS_VISIBLE | WS_DISABLED);

    // Clearing both bits hides the widget and enables it again.
    setWindowStyle(window, windowStyle(window) & ~(WS_VISIBLE | WS_DISABLED));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
}

TEST(WindowStylesTest, AChildWindowLivesInsideItsParentAnOwnedOneStaysAWindow)
{
    struct Case {
        const char* name;
        bool child;
    };
    for (const Case& c : {Case{"child", true}, Case{"owned", false}}) {
        SCOPED_TRACE(c.name);
        QWidget main;
        main.show();
        // Made with new because setWindowParent gives it to main, which deletes it at the end of
        // each pass.
        auto* window = new QWidget;
        window->show();
        if (c.child)
            setWindowStyle(*window, windowStyle(*window) | WS_CHILD);
        EXPECT_EQ((windowStyle(*window) & WS_CHILD) != 0, c.child);

        // Only the WS_CHILD bit decides the outcome: a child is embedded in main, an owned one
        // stays a top-level window with main as its parent.
        setWindowParent(*window, &main);

        EXPECT_EQ(window->parentWidget(), &main);
        EXPECT_EQ(window->isWindow(), !c.child);
        EXPECT_EQ((windowStyle(*window) & WS_CHILD) != 0, c.child);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST(WindowStylesTest, ClearingTheChildBitMakesAChildAWindowAgain)
{
    QWidget main;
    auto* panel = new QWidget(&main);
    ASSERT_FALSE(panel->isWindow());
    // A widget built with a parent reports WS_CHILD without the bit ever being set.
    EXPECT_EQ(windowStyle(*panel) & WS_CHILD, WS_CHILD);

    setWindowStyle(*panel, windowStyle(*panel) & ~WS_CHILD);

    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(windowStyle(*panel) & WS_CHILD, 0u);
}

} // namespace
} // namespace lentaro::forms
