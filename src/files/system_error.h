#pragma once

#include <string>

#include "platform/call_result.h"

namespace kalvon {

// The system's text for an error code with every trailing blank, control character and
// full stop removed, so that it can end a sentence of the program's own; empty when the
// system has no text for the code.
std::u16string SystemErrorText(platform::ErrorCode code);

// The trimming alone.
std::u16string TrimSystemText(std::u16string text);

}  // namespace kalvon
