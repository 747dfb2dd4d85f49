/*
 * Maps a key event onto the key codes the window handlers compare against, and packs its modifiers
 * into a small bit mask. Keys with no code of their own pass through as their Qt key code.
 */
#include "mainwindow/key_codes.h"

#include <QKeyEvent>

namespace lentaro {

int keyCodeOf(const QKeyEvent& event)
{
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Space:
        return keySpace;
    case Qt::Key_F6:
        return keyF6;
    case Qt::Key_F7:
        return keyF7;
    case Qt::Key_F8:
        return keyF8;
    case Qt::Key_Minus:
        // Only the keypad's minus gets its own code; the main keyboard's minus keeps
        // Qt::Key_Minus, so handlers can tell the two apart.
        return keypad ? keypadMinus : event.key();
    case Qt::Key_Plus:
        return keypad ? keypadPlus : event.key();
    default:
        return event.key();
    }
}

int shiftOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Each modifier sets its own bit, so they add up: Ctrl+Alt gives 2 | 4 = 6, and no modifier
    // gives 0.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
           | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
           | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

} // namespace lentaro
