/*
 * Constructs the exceptions; utf8_ is converted from message_, so message_ must stay declared
 * first.
 */
#include "dates/errors.h"

#include <utility>

#include "core/utf.h"

namespace kalvon {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

EDivByZero::EDivByZero() : Exception(u"Division by zero") {}

}  // namespace kalvon
