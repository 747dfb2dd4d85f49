/*
 * Emulates window style words on Qt widgets. Each word is stored as a dynamic property on the
 * widget; reading it overlays the bits that map onto live widget state (child, visible, disabled,
 * topmost, tool), and writing it applies those bits through window flags, visibility and the
 * enabled state. Flag changes go through applyFlags, which shows a window again after Qt hides it
 * for the change.
 */
#include "platform/forms/window_styles.h"

#include <QVariant>

namespace lentaro::forms {

namespace {

const char* const styleProperty = "lentaroStyle";
const char* const exStyleProperty = "lentaroExStyle";

std::uint32_t stored(const QWidget& window, const char* property)
{
    // An unset property reads as 0.
    return window.property(property).toUInt();
}

std::uint32_t withBit(std::uint32_t word, std::uint32_t bit, bool set)
{
    return set ? (word | bit) : (word & ~bit);
}

// Changing a widget's flags hides it; a window that was shown is shown again.
void applyFlags(QWidget& window, Qt::WindowFlags flags)
{
    // Skipping unchanged flags avoids a needless hide and reshow.
    if (flags == window.windowFlags())
        return;
    const bool shown = !window.isHidden();
    window.setWindowFlags(flags);
    if (shown)
        window.show();
}

Qt::WindowFlags withType(Qt::WindowFlags flags, Qt::WindowType type)
{
    // Replaces only the window-type bits and keeps hints such as stay-on-top.
    return (flags & ~Qt::WindowType_Mask) | type;
}

// The window type a widget gets from its WS_CHILD bit: a child widget, or a window of its own
// (keeping a dialog or tool type it already has).
Qt::WindowFlags flagsForChildBit(const QWidget& window, bool child)
{
    const Qt::WindowFlags flags = window.windowFlags();
    if (child)
        return withType(flags, Qt::Widget);
    if (flags & Qt::Window)
        return flags;
    return withType(flags, Qt::Window);
}

} // namespace

std::uint32_t windowStyle(const QWidget& window)
{
    std::uint32_t style = stored(window, styleProperty);
    // Without a parent the stored WS_CHILD bit is returned as written, since a parentless widget
    // is always a window.
    if (window.parentWidget())
        style = withBit(style, WS_CHILD, !window.isWindow());
    style = withBit(style, WS_VISIBLE, !window.isHidden());
    // WA_ForceDisabled is set only when the widget itself is disabled, so a widget disabled only
    // through its parent still reads as enabled.
    style = withBit(style, WS_DISABLED, window.testAttribute(Qt::WA_ForceDisabled));
    return style;
}

std::uint32_t windowExStyle(const QWidget& window)
{
    std::uint32_t exStyle = stored(window, exStyleProperty);
    exStyle =
        withBit(exStyle, WS_EX_TOPMOST, window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    exStyle = withBit(exStyle, WS_EX_TOOLWINDOW, window.windowType() == Qt::Tool);
    return exStyle;
}

void setWindowStyle(QWidget& window, std::uint32_t style)
{
    window.setProperty(styleProperty, style);
    if (window.parentWidget())
        applyFlags(window, flagsForChildBit(window, style & WS_CHILD));
    window.setVisible(style & WS_VISIBLE);
    window.setEnabled(!(style & WS_DISABLED));
}

void setWindowExStyle(QWidget& window, std::uint32_t exStyle)
{
    window.setProperty(exStyleProperty, exStyle);
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, exStyle & WS_EX_TOPMOST);
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    // The type changes only when the tool bit disagrees with it, so clearing the bit turns a Tool
    // into a plain Window while a Dialog without the bit stays a Dialog.
    if (tool != (window.windowType() == Qt::Tool))
        flags = withType(flags, tool ? Qt::Tool : Qt::Window);
    applyFlags(window, flags);
}

void setTopmost(QWidget& window, bool topmost)
{
    // Showing the window again after the flag change would activate it, so the attribute is held
    // during the change and cleared afterwards only if it was not already set.
    const bool activating = !window.testAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    applyFlags(window, flags);
    if (activating)
        window.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void setWindowParent(QWidget& window, QWidget* parent)
{
    const bool child = stored(window, styleProperty) & WS_CHILD;
    const bool shown = !window.isHidden();
    // WS_CHILD counts only with a parent: with nullptr the widget becomes a window whatever the
    // stored bit says.
    window.setParent(parent, flagsForChildBit(window, child && parent));
    if (shown)
        window.show();
}

} // namespace lentaro::forms
