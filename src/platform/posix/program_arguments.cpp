/*
 * Decodes each argument after argv[0] with DecodeSystemName, in order, into the program's UTF-16
 * texts.
 */
#include "platform/program_arguments.h"

#include "platform/posix/name_bytes.h"

namespace kalvon::platform {

std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(DecodeSystemName(argv[i]));
    return arguments;
}

}  // namespace kalvon::platform
