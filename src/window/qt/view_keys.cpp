/*
 * Converts Qt key events into the virtual-key codes, modifier flags and typed characters the
 * window's model works in. Each function reads only the event, so a handler may call any of them
 * in any order.
 */
#include "view_keys.h"

#include <QKeyEvent>

namespace kalvon {

std::uint16_t VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // Letters and digits have the same codes in both worlds.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        // Qt's codes for A to Z and 0 to 9 equal their ASCII values, which the virtual-key codes
        // also use.
        return static_cast<std::uint16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // The function keys are consecutive from 0x70, so Qt::Key_F3 gives 0x70 + 2 = 0x72.
        return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
    }
    switch (key) {
        case Qt::Key_Backspace: return 0x08;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both map to Tab, since the Shift flag travels
        // separately in ShiftStateOf.
        case Qt::Key_Backtab: return keys::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 0x0D;
        case Qt::Key_Shift: return 0x10;
        case Qt::Key_Control: return 0x11;
        case Qt::Key_Alt: return 0x12;
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Space: return 0x20;
        case Qt::Key_PageUp: return 0x21;
        case Qt::Key_PageDown: return 0x22;
        case Qt::Key_End: return keys::End;
        case Qt::Key_Home: return keys::Home;
        case Qt::Key_Left: return 0x25;
        case Qt::Key_Up: return keys::Up;
        case Qt::Key_Right: return 0x27;
        case Qt::Key_Down: return keys::Down;
        case Qt::Key_Insert: return 0x2D;
        case Qt::Key_Delete: return 0x2E;
        // Any other key, including Meta, maps to 0, which callers treat as no key.
        default: return 0;
    }
}

TShiftState ShiftStateOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TShiftState shift = 0;
    // The three flags are set independently, so Ctrl+Shift yields ssShift | ssCtrl.
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

char16_t CharacterOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Alt takes priority over every other rule here: the key types nothing.
    if (modifiers & Qt::AltModifier) return 0;
    const int key = event.key();
    if (modifiers & Qt::ControlModifier) {
        // Control letters count from 1, so Ctrl+C gives 'C' - 'A' + 1 = 3; Ctrl with any other key
        // types nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char16_t>(key - Qt::Key_A + 1);
        return 0;
    }
    // These keys get fixed codes before the event text is read, since their text varies between
    // platforms.
    switch (key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        default: break;
    }
    const QString text = event.text();
    // Empty text, or text of two or more code units such as a surrogate pair, counts as no
    // character.
    if (text.size() != 1) return 0;
    const char16_t character = text.at(0).unicode();
    // Delete types DEL on X11; on Windows it types nothing.
    if (character < 32 || character == 127) return 0;
    return character;
}

}  // namespace kalvon
