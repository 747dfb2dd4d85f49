/*
 * Wraps one stored integer handle and sends every window operation through window(), which looks
 * the handle up again on each call and raises when it names no widget. The style methods reduce to
 * read and write, which pick the word by Word. add and remove change the word by
 * read-modify-write, then read it once more to judge success. Init and sethWnd differ only in
 * whether a non-positive handle is checked. The topmost flag is stored before the window is
 * touched.
 */
#include "app/c_form_ex.h"

#include "platform/forms/window_handles.h"
#include "platform/forms/window_styles.h"
#include "platform/shell/executable_name.h"
#include "trace/runtime_error.h"

#include <QWidget>

namespace lentaro {

namespace {

// The [[noreturn]] mark lets window() reach its return only through the non-null branch, with no
// dummy return after the raise.
[[noreturn]] void raise(std::int32_t number, const char* description)
{
    throw RuntimeError(number, QString::fromLatin1(description),
                       executableName() + QStringLiteral(".CFormEx"));
}

} // namespace

void CFormEx::Init(std::int32_t handle)
{
    // Only positive handles are checked, so 0 or a negative number is stored as given; later calls
    // find out through window().
    if (handle > 0 && !forms::IsWindow(handle))
        raise(errInvalidHandle, "Invalid window handle");
    hWnd_ = handle;
}

void CFormEx::sethWnd(std::int32_t handle)
{
    // Unlike Init, every handle is checked here, non-positive ones included.
    if (!forms::IsWindow(handle))
        raise(errInvalidHandle, "Invalid window handle");
    hWnd_ = handle;
}

QWidget& CFormEx::window() const
{
    // The lookup is repeated on every call rather than cached, so a window closed since Init is
    // caught here.
    QWidget* widget = forms::windowFromHandle(hWnd_);
    if (!widget)
        raise(errNotInitialized, "Object not properly initialized");
    return *widget;
}

void CFormEx::setOnTop(bool onTop)
{
    // Swapping these two lines would leave OnTop unchanged whenever window() raises.
    onTop_ = onTop;
    forms::setTopmost(window(), onTop);
}

void CFormEx::setParent(std::int32_t parentHandle)
{
    // window() runs before the parent lookup, so an unusable own handle raises errNotInitialized
    // even when the parent is bad too.
    QWidget& widget = window();
    QWidget* parent = forms::windowFromHandle(parentHandle);
    if (!parent)
        raise(errInvalidParent, "Invalid parent window");
    forms::setWindowParent(widget, parent);
}

std::int32_t CFormEx::Parent() const
{
    return forms::windowHandle(window().parentWidget());
}

std::int32_t CFormEx::Style() const
{
    // The unsigned word is cast, so a set top bit comes back negative: 0x80000000 reads as
    // -2147483648.
    return std::int32_t(read(Word::Style));
}

std::int32_t CFormEx::ExStyle() const
{
    return std::int32_t(read(Word::ExStyle));
}

bool CFormEx::AddStyle(std::int32_t mask)
{
    return add(Word::Style, mask);
}

bool CFormEx::AddExStyle(std::int32_t mask)
{
    return add(Word::ExStyle, mask);
}

bool CFormEx::HasStyle(std::int32_t mask) const
{
    // A mask of 0 always gives true, since any word & 0 equals 0.
    return (read(Word::Style) & std::uint32_t(mask)) == std::uint32_t(mask);
}

bool CFormEx::HasExStyle(std::int32_t mask) const
{
    return (read(Word::ExStyle) & std::uint32_t(mask)) == std::uint32_t(mask);
}

bool CFormEx::RemoveStyle(std::int32_t mask)
{
    return remove(Word::Style, mask);
}

bool CFormEx::RemoveExStyle(std::int32_t mask)
{
    return remove(Word::ExStyle, mask);
}

std::uint32_t CFormEx::read(Word word) const
{
    const QWidget& widget = window();
    return word == Word::Style ? forms::windowStyle(widget) : forms::windowExStyle(widget);
}

void CFormEx::write(Word word, std::uint32_t value)
{
    QWidget& widget = window();
    if (word == Word::Style)
        forms::setWindowStyle(widget, value);
    else
        forms::setWindowExStyle(widget, value);
}

// Success is judged by the bits themselves, not by what the old word happened to be.
bool CFormEx::add(Word word, std::int32_t mask)
{
    write(word, read(word) | std::uint32_t(mask));
    // Reading back tells whether the window kept the bits: with mask 0x3 and old word 0x1, 0x3 is
    // written and true needs both bits set on the re-read.
    return (read(word) & std::uint32_t(mask)) == std::uint32_t(mask);
}

bool CFormEx::remove(Word word, std::int32_t mask)
{
    write(word, read(word) & ~std::uint32_t(mask));
    // Also true when the bits were already clear before the call.
    return (read(word) & std::uint32_t(mask)) == 0;
}

} // namespace lentaro
