/*
 * Turns kalvon-cli's arguments into CliOptions, or raises EUsageError naming the option at fault.
 * ParseCliOptions walks the arguments through ArgumentReader and splits each option into its
 * spelling and any attached value. Component options go to ParseComponent, and the others set
 * their fields directly. The first option that belongs only to a run over a list is remembered, so
 * that --undo, --undo-last and --history can refuse it by name. Once the loop ends, the
 * combinations each action allows are checked, and a plain run is finally checked by CheckPlan.
 */
#include "cli/cli_options.h"

#include <limits>


namespace kalvon::cli {
namespace {

// std::to_string gives only ASCII digits and a minus sign, so widening each char into a char16_t
// is exact.
std::u16string Decimal(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A range of {0, 23} reads "0 to 23".
std::u16string RangeText(FieldRange range) {
    return Decimal(range.min) + u" to " + Decimal(range.max);
}

// A whole decimal number with an optional sign and nothing around it. The magnitude is
// capped well beyond every field's range, so a long run of digits cannot overflow.
std::optional<std::int64_t> ParseWhole(std::u16string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Eighteen digits stay below 10^18, which is under 2^63, so the loop cannot overflow. A bare
    // sign, an empty text or any blank gives none: "+5" gives 5, while "5 " gives none.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// The seed: any integer from -2^63 to 2^64 - 1; the generator takes its low 32 bits.
std::optional<std::uint32_t> ParseSeed(std::u16string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Unlike ParseWhole, there is no digit cap here; overflow is caught digit by digit instead.
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // This is true exactly when value * 10 + digit would pass 2^64 - 1, so
        // "18446744073709551616" is refused while "18446744073709551615" is taken.
        if (value > (Max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative) {
        // A magnitude of 2^63 itself is allowed here, so "-9223372036854775808" is the lowest seed
        // taken.
        if (value > std::uint64_t{1} << 63) return std::nullopt;
        value = ~value + 1;  // two's complement keeps the low bits of the negative number
    }
    // Only the low 32 bits survive the cast. "-1" becomes 2^64 - 1 and then 4294967295, while
    // "4294967296" becomes 0.
    return static_cast<std::uint32_t>(value);
}

// The value is split at its first comma: "2020" gives START 2020 with INC 1, and "2020,-1" gives
// INC -1. "5," and "1,2,3" fail, because the text after the comma is not a whole number.
void ParseComponent(const ComponentOption& option, std::u16string_view spelled,
                    std::u16string_view value, ComponentValue& result) {
    const std::size_t comma = value.find(u',');
    const std::u16string_view startText = value.substr(0, comma);
    const std::optional<std::int64_t> start = ParseWhole(startText);
    std::optional<std::int64_t> increment = 1;
    if (comma != std::u16string_view::npos) increment = ParseWhole(value.substr(comma + 1));
    if (!start || !increment) {
        throw EUsageError(std::u16string(spelled) + u": '" + std::u16string(value) +
                          u"' is not START or START,INC in whole numbers");
    }
    if (*start < option.start.min || *start > option.start.max) {
        // A negative day, hour, minute or second is someone moving dates, which a shift does.
        const bool moving = *start < 0 && option.component != DateComponent::Years &&
                            option.component != DateComponent::Months;
        throw EUsageError(std::u16string(spelled) + u": START must lie within " +
                          RangeText(option.start) + u", not " + std::u16string(startText) +
                          (moving ? u"; to move dates, use --shift" : u""));
    }
    if (*increment < option.increment.min || *increment > option.increment.max) {
        throw EUsageError(std::u16string(spelled) + u": INC must lie within " +
                          RangeText(option.increment) + u", not " +
                          std::u16string(value.substr(comma + 1)));
    }
    // Nothing is stored until both numbers lie inside their field ranges.
    result.checked = true;
    result.start = static_cast<std::int32_t>(*start);
    result.increment = static_cast<std::int32_t>(*increment);
}

// The match is exact and case-sensitive, so "JSON" is refused.
OutputFormat ParseFormat(std::u16string_view spelled, std::u16string_view value) {
    if (value == u"table") return OutputFormat::Table;
    if (value == u"tsv") return OutputFormat::Tsv;
    if (value == u"json") return OutputFormat::Json;
    throw EUsageError(std::u16string(spelled) + u": '" + std::u16string(value) +
                      u"' is none of table, tsv, json");
}

// The match is exact and case-sensitive, like ParseFormat.
DateFormat ParseDateFormat(std::u16string_view spelled, std::u16string_view value) {
    if (value == u"locale") return DateFormat::Locale;
    if (value == u"iso") return DateFormat::Iso;
    throw EUsageError(std::u16string(spelled) + u": '" + std::u16string(value) + u"' is none of locale, iso");
}

// Walks the arguments one option at a time. A value follows its option as the next
// argument, after "=" (long form) or directly behind the letter (short form).
class ArgumentReader {
public:
    // Only a reference is kept, so the argument vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::u16string>& arguments) : args_(arguments) {}

    bool AtEnd() const { return next_ >= args_.size(); }
    // Take does not check the end itself. Every caller tests AtEnd first, or goes through ValueOf.
    const std::u16string& Take() { return args_[next_++]; }

    // An attached value wins even when it is empty, so "--base=" yields an empty text rather than
    // the next argument. "-Y2020" takes "2020" from the same argument, and "-Y 2020" takes the
    // next one.
    std::u16string_view ValueOf(std::u16string_view spelled, std::optional<std::u16string_view> attached) {
        if (attached) return *attached;
        if (AtEnd()) throw EUsageError(std::u16string(spelled) + u": a value is missing");
        return Take();
    }

private:
    const std::vector<std::u16string>& args_;
    std::size_t next_ = 0;
};

// The name arrives without its dashes: "--hours=3" is looked up as "hours". A null return lets the
// caller go on to the other options.
const ComponentOption* ComponentByLong(std::u16string_view name) {
    for (const ComponentOption& o : ComponentOptions) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// The letter is case-sensitive: 'O' is Months and 'M' is Minutes.
const ComponentOption* ComponentByShort(char16_t letter) {
    for (const ComponentOption& o : ComponentOptions) {
        if (o.shortName == letter) return &o;
    }
    return nullptr;
}

// A random draw takes each checked component from START to INC (Years: START to
// START+INC); an empty range would stop the pass at its first entry with a date that
// cannot exist, so it is refused before anything runs.
void CheckRandomRanges(const CliOptions& options) {
    for (const ComponentOption& o : ComponentOptions) {
        const ComponentValue& v = options.Component(o.component);
        if (!v.checked) continue;
        const std::int64_t low = v.start;
        // The bounds are widened to 64 bits, so START + INC for Years cannot overflow. "-H 8" with
        // the default INC 1 gives the range 8..1, which is refused, and "-Y 2000,-5" gives
        // 2000..1995.
        const std::int64_t high = o.component == DateComponent::Years ? std::int64_t{v.start} + v.increment
                                                                     : std::int64_t{v.increment};
        if (low > high) {
            throw EUsageError(u"--" + std::u16string(o.name) + u": random range " + Decimal(low) + u".." +
                              Decimal(high) + u" is empty");
        }
    }
}

// A run that writes must change something: with no component checked every file would
// only get its own date back, cut to the whole second.
void CheckPlan(const CliOptions& options) {
    // Random ranges are checked even without --apply, so a preview with an empty range is refused
    // too.
    if (options.random) CheckRandomRanges(options);
    if (!options.apply) return;
    for (const ComponentValue& v : options.components) {
        if (v.checked) return;
    }
    // A base other than write alone, or a non-zero shift, changes the dates even with no component
    // checked.
    if (!options.base.IsWriteOnly() || !options.shift.IsZero()) return;
    throw EUsageError(u"nothing to change: check a component (-Y ... -S), or give --base or --shift");
}

}  // namespace

// The table is indexed by the enum's value, so ComponentOptions must list the components in
// DateComponent's order.
const ComponentOption& OptionOf(DateComponent component) {
    return ComponentOptions[static_cast<std::size_t>(component)];
}

CliOptions ParseCliOptions(const std::vector<std::u16string>& arguments) {
    CliOptions options;
    std::vector<std::u16string> positional;
    bool anyTimestamp = false;
    // The choice starts all false and is copied into options only if --creation, --access or
    // --write is given. Otherwise the default of TimestampChoice stays.
    TimestampChoice chosen{false, false, false};
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    // Options that only a run over a list takes, by the first one given.
    std::u16string scheduleOption;
    std::optional<std::u16string> undo;
    bool history = false;
    bool undoLast = false;

    while (!reader.AtEnd()) {
        const std::u16string& arg = reader.Take();
        // A lone "-" is too short to be an option, so it becomes the list file (standard input).
        // Everything after "--" is positional as well.
        if (optionsEnded || arg.size() < 2 || arg.front() != u'-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        // Every argument after --files is a file name, even one that looks like an option, so the
        // loop ends here.
        if (arg == u"--files") {
            options.filesGiven = true;
            while (!reader.AtEnd()) options.files.push_back(reader.Take());
            break;
        }

        std::u16string_view spelled = arg;
        std::optional<std::u16string_view> attached;
        const ComponentOption* component = nullptr;
        // Long options may carry "=value". For a short option, the letter is arg[1] and any rest
        // is its value: "-Y2020,2" attaches "2020,2". Short flags cannot be bundled, since "-hY"
        // is read as "-h" with the value "Y" and is refused by flag.
        if (arg[1] == u'-') {
            if (const std::size_t eq = arg.find(u'='); eq != std::u16string::npos) {
                spelled = std::u16string_view(arg).substr(0, eq);
                attached = std::u16string_view(arg).substr(eq + 1);
            }
            component = ComponentByLong(spelled.substr(2));
        } else {
            spelled = std::u16string_view(arg).substr(0, 2);
            if (arg.size() > 2) attached = std::u16string_view(arg).substr(2);
            component = ComponentByShort(arg[1]);
        }

        // Only the first schedule option is kept, because scheduleOption stops being empty after
        // it.
        if (scheduleOption.empty() &&
            (component || spelled == u"--random" || spelled == u"--seed" || spelled == u"--apply" ||
             spelled == u"--creation" || spelled == u"--access" || spelled == u"--write" ||
             spelled == u"--journal" || spelled == u"--no-journal" || spelled == u"--base" ||
             spelled == u"--shift")) {
            scheduleOption = std::u16string(spelled);
        }
        if (component) {
            ParseComponent(*component, spelled,
                           reader.ValueOf(spelled, attached),
                           options.components[static_cast<std::size_t>(component->component)]);
            continue;
        }
        // A flag must match its spelling exactly and carry no attached value: "--apply=yes" is a
        // usage error.
        const auto flag = [&](std::u16string_view name) {
            if (spelled != name) return false;
            if (attached) throw EUsageError(std::u16string(spelled) + u" takes no value");
            return true;
        };
        // Help and version return at once, so the arguments after them are neither read nor
        // checked.
        if (flag(u"-h") || flag(u"--help")) {
            options.action = CliAction::Help;
            return options;
        }
        if (flag(u"--version")) {
            options.action = CliAction::Version;
            return options;
        }
        if (flag(u"--random")) {
            options.random = true;
        } else if (flag(u"--apply")) {
            options.apply = true;
        } else if (flag(u"--creation")) {
            // The chained assignment sets the chosen timestamp and anyTimestamp together.
            anyTimestamp = chosen.creation = true;
        } else if (flag(u"--access")) {
            anyTimestamp = chosen.lastAccess = true;
        } else if (flag(u"--write")) {
            anyTimestamp = chosen.lastWrite = true;
        } else if (spelled == u"--seed") {
            const std::u16string_view value = reader.ValueOf(spelled, attached);
            options.seed = ParseSeed(value);
            if (!options.seed) {
                throw EUsageError(u"--seed: '" + std::u16string(value) + u"' is not a whole number");
            }
        } else if (flag(u"--force")) {
            options.force = true;
        } else if (spelled == u"--journal") {
            options.journal = std::u16string(reader.ValueOf(spelled, attached));
            if (options.journal->empty()) throw EUsageError(u"--journal: the file name is empty");
        } else if (flag(u"--no-journal")) {
            options.noJournal = true;
        } else if (flag(u"--history")) {
            history = true;
        } else if (flag(u"--undo-last")) {
            undoLast = true;
        } else if (spelled == u"--undo") {
            undo = std::u16string(reader.ValueOf(spelled, attached));
            if (undo->empty()) throw EUsageError(u"--undo: the file name is empty");
        } else if (spelled == u"--base") {
            const std::u16string_view value = reader.ValueOf(spelled, attached);
            std::u16string error;
            // On failure Parse fills error, and that text follows the option's name in the
            // message.
            auto chain = base::BaseChain::Parse(value, error);
            if (!chain) throw EUsageError(u"--base: " + error);
            options.base = std::move(*chain);
        } else if (spelled == u"--shift") {
            const std::u16string_view value = reader.ValueOf(spelled, attached);
            const auto shift = base::ParseTimeShift(value);
            if (!shift) {
                throw EUsageError(u"--shift: '" + std::u16string(value) +
                                  u"' is not [+|-][D ]H:MM[:SS], as -1:00 or +1 0:30");
            }
            options.shift = *shift;
        } else if (spelled == u"--date-format") {
            options.dateFormat = ParseDateFormat(spelled, reader.ValueOf(spelled, attached));
        } else if (spelled == u"--format") {
            options.format = ParseFormat(spelled, reader.ValueOf(spelled, attached));
        } else {
            throw EUsageError(u"unknown option " + std::u16string(spelled));
        }
    }

    if (anyTimestamp) options.timestamps = chosen;
    // --undo, --undo-last and --history are counted, and any two of them together are refused.
    if (static_cast<int>(undo.has_value()) + static_cast<int>(history) + static_cast<int>(undoLast) > 1) {
        throw EUsageError(u"--undo, --undo-last and --history: one at a time");
    }
    // --history and --undo-last take no schedule option, no list file and no --files. --force is
    // allowed only with --undo-last.
    if (history || undoLast) {
        const std::u16string spelledAction = history ? u"--history" : u"--undo-last";
        if (!scheduleOption.empty()) throw EUsageError(spelledAction + u": " + scheduleOption + u" belongs to a run over a list");
        if (!positional.empty()) throw EUsageError(spelledAction + u" takes no list file, and '" + positional[0] + u"' is one");
        if (options.filesGiven) throw EUsageError(spelledAction + u" takes no --files");
        if (history && options.force) throw EUsageError(u"--force: only with --undo or --undo-last");
        options.action = history ? CliAction::History : CliAction::UndoLast;
        return options;
    }
    // --undo names its journal and, like --undo-last, allows --force. A list or a schedule option
    // is refused.
    if (undo) {
        if (!scheduleOption.empty()) throw EUsageError(u"--undo: " + scheduleOption + u" belongs to a run over a list");
        if (!positional.empty()) throw EUsageError(u"--undo takes no list file, and '" + positional[0] + u"' is one");
        if (options.filesGiven) throw EUsageError(u"--undo takes no --files");
        options.action = CliAction::Undo;
        options.undoJournal = std::move(*undo);
        return options;
    }
    // Only a plain run reaches this point, so --force has nothing to apply to here.
    if (options.force) throw EUsageError(u"--force: only with --undo");
    if (options.journal && !options.apply) throw EUsageError(u"--journal: only with --apply");
    if (options.noJournal && !options.apply) throw EUsageError(u"--no-journal: only with --apply");
    if (options.noJournal && options.journal) throw EUsageError(u"--journal and --no-journal: one or the other");
    // The names come from exactly one source: --files, or a single list file.
    if (options.filesGiven) {
        if (!positional.empty()) {
            throw EUsageError(u"--files names the files, and '" + positional[0] + u"' is a list file besides");
        }
        if (options.files.empty()) throw EUsageError(u"--files: no file given");
    } else {
        if (positional.empty()) throw EUsageError(u"no list file given");
        if (positional.size() > 1) {
            throw EUsageError(u"one list file is taken, and '" + positional[1] + u"' is a second. " +
                              std::u16string(ListFileHint));
        }
        options.listFile = positional.front();
    }
    // Plan checks are made only for a run, after the option combinations are known to be valid.
    CheckPlan(options);
    return options;
}

std::u16string UsageText() {
    // A raw string literal, so the backslashes and percent signs in the text are kept as written.
    return uR"(Usage: kalvon-cli [options] LISTFILE
       kalvon-cli [options] --files FILE...
       kalvon-cli --undo JOURNAL [--force] [--format table|tsv|json]
       kalvon-cli --undo-last [--force] [--format table|tsv|json]
       kalvon-cli --history [--format table|tsv|json]

Gives the files that LISTFILE names (a text file, one name per line; - reads it from
standard input) new dates, as the Kalvon Viduv window does. Without --apply it only shows
what each file would receive.

  -Y, --years START[,INC]    check Years: entry i gets year START + i*INC (INC defaults to 1)
  -O, --months START[,INC]   likewise Months   (START 1 to 12, INC -11 to 12)
  -D, --days START[,INC]     likewise Days     (START 1 to 31, INC -30 to 31)
  -H, --hours START[,INC]    likewise Hours    (START 0 to 23, INC -23 to 23)
  -M, --minutes START[,INC]  likewise Minutes  (START 0 to 59, INC -59 to 59)
  -S, --seconds START[,INC]  likewise Seconds  (START 0 to 59, INC -59 to 59)
                             Years takes START 1980 to 2100, INC -119 to 119.
      --random               draw each checked component at random instead: Years from
                             START to START+INC, the others from START to INC; an empty
                             range (as -H 8, INC 1) is a usage error
      --seed N               state of the random generator (default: from the clock)
      --creation --access --write
                             the timestamps to write (default: --write alone)
      --apply                write the new dates, then show the dates the files kept and
                             each file's Result: written, unchanged, or failed and why;
                             a line "N written, M failed, K unchanged; journal: FILE"
                             ends standard error. Needs a checked component, --base or
                             --shift.
      --base SOURCE[,SOURCE...]
                             where each file's base date comes from, the first source
                             that gives one: write (its last-write time, the default),
                             creation, access, taken (the date a photo or video was
                             taken: EXIF, HEIF, CR3, MP4/MOV, PNG, WebP), name (a date in
                             the file's name as cameras and apps write it,
                             IMG_20160704_123456.jpg), name=PATTERN (%Y %m %d %H %M %S,
                             * for any text: name=%Y%m%d_%H%M%S), file=REF (REF's last-
                             write time, for every file; takes the rest of the text).
                             A file none of them gives a date keeps its last-write time.
                             A date with a UTC offset is shown as local time.
      --shift [+|-][D ]H:MM[:SS]
                             move every base date by this much (-1:00 an hour back,
                             +1 0:00 a day on) before the checked components apply
      --files FILE...        name the files directly: every argument after it is a file,
                             in that order, taken as a list's lines are
      --journal FILE         with --apply: record in FILE (JSON Lines) each file before
                             it changes (name, which file it is, times before and asked
                             for) and what it kept after; on the disk before the first
                             file is written. FILE must not exist yet. Without it every
                             --apply is journaled in the state folder,
                             $XDG_STATE_HOME/kalvon-viduv/journal (default
                             ~/.local/state/...; on Windows %LOCALAPPDATA%\Kalvon
                             Viduv\journal), which keeps the newest 50 (200 MB at most)
      --no-journal           with --apply: write no journal
      --format table|tsv|json
                             output form (default table); json adds ISO 8601 dates and
                             each list line's "line"; after --apply "result", "error"
                             (of a failed one) and "before_iso" (the last-write time
                             before, to the nanosecond), lines dropped at load included;
                             tsv writes a tab, line feed, carriage return or backslash
                             within a field as \t, \n, \r or \\.
                             A name byte the locale cannot decode shows as U+FFFD in
                             table and tsv; json writes it as \udcXX (the byte 0xXX),
                             which Python's os.fsencode turns back into that byte
      --date-format locale|iso
                             dates of table and tsv as the window shows them (default)
                             or as 2019-05-04 10:00:00, four-digit years in any locale
      --undo JOURNAL         give the files of a journal their times from before the run,
                             exactly, and show them with the time each held just before;
                             a file already back is said to be and counts as done; one
                             whose times changed since the run, or a name that now leads
                             to another file, is reported and left alone
      --undo-last            undo the newest journal of the state folder not yet undone
                             (from the window or kalvon-cli) and mark it undone
      --history              the journals of the state folder, newest first: time,
                             number of files, first file, whether undone
      --force                with --undo or --undo-last: restore files that changed
                             since the run too (never another file under the name)
  -h, --help                 show this text
      --version              show the version

Components that are not checked keep each file's own date. Reports about single files
go to standard error. Exit status: 0 done; 1 some file was reported: the others were
written (or, when the schedule failed, nothing was); 2 usage error, list file missing or
no list, or a journal that cannot be created or is refused. With --undo: 0 every file
restored or already back, 1 some file reported or the cut-off last line of a
first-version journal left out; --undo-last with no journal left to undo ends with 1.
)";
}

// u"\n" and KALVON_LICENSE_LINES are joined as adjacent literals at compile time, so the macro
// must expand to a string literal.
std::u16string VersionText() { return std::u16string(ToolVersion) + u"\n" KALVON_LICENSE_LINES; }

}  // namespace kalvon::cli
