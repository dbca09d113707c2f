/*
 * Copies each wide command-line argument after argv[0], in order, into a UTF-16 string.
 */
#include "platform/program_arguments.h"

namespace kalvon::platform {

std::vector<std::u16string> ProgramArguments(int argc, wchar_t** argv) {
    // The reinterpret_cast below depends on this size match.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return arguments;
}

}  // namespace kalvon::platform
