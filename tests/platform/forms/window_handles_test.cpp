/*
 * Checks the integer window handles: windowHandle gives each widget a positive number that stays
 * the same, maps back to the widget and goes dead when the widget is destroyed, and is not handed
 * to a later widget.
 */
#include "platform/forms/window_handles.h"

#include <gtest/gtest.h>

#include <memory>

namespace lentaro::forms {
namespace {

TEST(WindowHandlesTest, AHandleNamesItsWidgetUntilTheWidgetIsDestroyed)
{
    auto window = std::make_unique<QWidget>();
    const std::int32_t handle = windowHandle(window.get());

    EXPECT_GT(handle, 0);
    EXPECT_EQ(windowHandle(window.get()), handle);
    EXPECT_EQ(windowFromHandle(handle), window.get());
    EXPECT_TRUE(IsWindow(handle));

    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(windowFromHandle(handle), nullptr);

    // A handle is never reused for a later window.
    QWidget later;
    EXPECT_NE(windowHandle(&later), handle);
}

TEST(WindowHandlesTest, NoHandleNamesNothing)
{
    EXPECT_EQ(windowHandle(nullptr), 0);
    // Zero, negative values and the largest 32-bit value all name no window.
    for (std::int32_t handle : {0, -1, -2, 0x7fffffff})
        EXPECT_FALSE(IsWindow(handle)) << handle;
}

} // namespace
} // namespace lentaro::forms
