/*
 * Defines Utf8ConsoleOutput's constructor and destructor as defaulted, doing no console setup or
 * restore of their own.
 */
#include "platform/console.h"

namespace kalvon::platform {

Utf8ConsoleOutput::Utf8ConsoleOutput() = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

}  // namespace kalvon::platform
