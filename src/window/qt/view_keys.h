#pragma once

#include <cstdint>

#include "window/controls.h"

class QKeyEvent;

namespace kalvon {

// The window's commands speak in Windows virtual-key codes, modifier sets and typed
// characters; these turn a Qt key event into those terms.

// The virtual-key code of the key, or 0 for a key the window has no name for.
std::uint16_t VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(const QKeyEvent& event);
// The character the key types, as Windows would hand it over: Ctrl+letter gives the
// control character 1..26, Backspace 8, Enter 13, Escape 27; 0 when the key types none
// (arrows, Delete, function keys, a modifier alone, anything with Alt).
char16_t CharacterOf(const QKeyEvent& event);

}  // namespace kalvon
