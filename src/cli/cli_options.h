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
#include "session/field_ranges.h"
#include "kalvon_version.h"

namespace kalvon::cli {

// A command line kalvon-cli cannot act on. The message names the option and what it
// accepts; the program shows it with a hint to --help and ends with status 2.
class EUsageError : public Exception {
public:
    using Exception::Exception;
};

// A component's option; START and INC obey the window's field ranges (FieldsOf).
struct ComponentOption {
    DateComponent component;
    char16_t shortName;         // -Y
    std::u16string_view name;   // --years
    FieldRange start;
    FieldRange increment;
};

inline constexpr std::array<ComponentOption, 6> ComponentOptions{{
    {DateComponent::Years, u'Y', u"years", FieldsOf(DateComponent::Years).start, FieldsOf(DateComponent::Years).increment},
    {DateComponent::Months, u'O', u"months", FieldsOf(DateComponent::Months).start, FieldsOf(DateComponent::Months).increment},
    {DateComponent::Days, u'D', u"days", FieldsOf(DateComponent::Days).start, FieldsOf(DateComponent::Days).increment},
    {DateComponent::Hours, u'H', u"hours", FieldsOf(DateComponent::Hours).start, FieldsOf(DateComponent::Hours).increment},
    {DateComponent::Minutes, u'M', u"minutes", FieldsOf(DateComponent::Minutes).start, FieldsOf(DateComponent::Minutes).increment},
    {DateComponent::Seconds, u'S', u"seconds", FieldsOf(DateComponent::Seconds).start, FieldsOf(DateComponent::Seconds).increment},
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

enum class CliAction { Run, Undo, UndoLast, History, Help, Version };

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
    bool noJournal = false;                 // --no-journal, with --apply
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
