#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_chain.h"
#include "base/time_shift.h"
#include "dates/schedule.h"
#include "dates/errors.h"
#include "files/file_dates.h"
#include "kalvon_version.h"

namespace kalvon::cli {

// A command line kalvon-cli cannot act on. The message names the option and what it
// accepts; the program shows it with a hint to --help and ends with status 2.
class EUsageError : public Exception {
public:
    using Exception::Exception;
};

// The window's start and increment fields take values in these ranges; the command line
// holds its START and INC to the same ones.
struct FieldRange {
    std::int32_t min;
    std::int32_t max;
};

struct ComponentOption {
    DateComponent component;
    char16_t shortName;         // -Y
    std::u16string_view name;   // --years
    FieldRange start;
    FieldRange increment;
};

inline constexpr std::array<ComponentOption, 6> ComponentOptions{{
    {DateComponent::Years, u'Y', u"years", {1980, 2100}, {-119, 119}},
    {DateComponent::Months, u'O', u"months", {1, 12}, {-11, 12}},
    {DateComponent::Days, u'D', u"days", {1, 31}, {-30, 31}},
    {DateComponent::Hours, u'H', u"hours", {0, 23}, {-23, 23}},
    {DateComponent::Minutes, u'M', u"minutes", {0, 59}, {-59, 59}},
    {DateComponent::Seconds, u'S', u"seconds", {0, 59}, {-59, 59}},
}};

const ComponentOption& OptionOf(DateComponent component);

struct ComponentValue {
    bool checked = false;
    std::int32_t start = 0;
    std::int32_t increment = 1;
};

enum class OutputFormat { Table, Tsv, Json };

// The dates of the table and TSV: as the window shows them, or ISO 8601.
enum class DateFormat { Locale, Iso };

enum class CliAction { Run, Undo, Help, Version };

struct CliOptions {
    CliAction action = CliAction::Run;
    std::array<ComponentValue, 6> components{};  // in the order of DateComponents
    bool random = false;
    std::optional<std::uint32_t> seed;
    TimestampChoice timestamps;  // --write alone unless any of the three is given
    base::BaseChain base;        // --base: where each entry's base date comes from
    base::TimeShift shift;       // --shift: what every base date is moved by
    bool apply = false;
    OutputFormat format = OutputFormat::Table;
    DateFormat dateFormat = DateFormat::Locale;
    std::u16string listFile;                // "-": standard input
    bool filesGiven = false;                // --files: the names are in `files`
    std::vector<std::u16string> files;
    std::optional<std::u16string> journal;  // --journal FILE, with --apply
    std::u16string undoJournal;             // --undo FILE: the action Undo
    bool force = false;                     // --force, with --undo

    const ComponentValue& Component(DateComponent c) const {
        return components[static_cast<std::size_t>(c)];
    }
};

// Reads the arguments that follow the program's name. Options and the list file may come
// in any order; "--" ends the options, and every argument after --files is a file.
// Raises EUsageError.
CliOptions ParseCliOptions(const std::vector<std::u16string>& arguments);

// What a list file is, for a LISTFILE that is none.
inline constexpr std::u16string_view ListFileHint =
    u"LISTFILE is a text file naming the files, one per line; to name files directly, use --files";

// The version of the tool, as --version and the journal name it.
inline constexpr std::u16string_view ToolVersion = u"kalvon-cli (Kalvon Viduv) " KALVON_VERSION;

// The texts of --help and --version.
std::u16string UsageText();
std::u16string VersionText();

}  // namespace kalvon::cli
