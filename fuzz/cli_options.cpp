// kalvon-cli's option parser with fuzzed arguments (NUL-separated in the input). Every
// command line is either refused with a usage error or gives options the window's fields
// could hold: each checked component's start and increment within its field's range.
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::u16string all = FuzzText(data, size);
    std::vector<std::u16string> arguments;
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(u'\0', start);
        if (end == std::u16string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }

    cli::CliOptions options;
    try {
        options = cli::ParseCliOptions(arguments);
    } catch (const cli::EUsageError& e) {
        Check(!e.Message().empty(), "a usage error says what is wrong");
        return 0;
    }
    if (options.action != cli::CliAction::Run) return 0;
    for (const cli::ComponentOption& option : cli::ComponentOptions) {
        const cli::ComponentValue& value = options.Component(option.component);
        if (!value.checked) continue;
        Check(value.start >= option.start.min && value.start <= option.start.max, "START lies in its field's range");
        Check(value.increment >= option.increment.min && value.increment <= option.increment.max,
              "INC lies in its field's range");
    }
    return 0;
}
