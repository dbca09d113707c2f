/*
 * Tests ParseCliOptions, which turns the program's arguments, held as UTF-16 strings, into a
 * CliOptions value or throws EUsageError. Args builds the argument vector from narrow literals
 * through U16, and UsageMessage turns any parse into one string, either the thrown message or the
 * marker "(accepted)", so table-driven cases compare a single value each. The cases cover each
 * date component's value forms, the defaults, timestamp choice, output formats, --files, seed
 * truncation, base and shift, help and version, and refused arguments or plans.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "core/utf.h"

namespace kalvon::cli {
namespace {

// Keeps the literals in their order, which matters because the parser reads some arguments by
// position, such as everything after --files.
std::vector<std::u16string> Args(std::initializer_list<const char*> args) {
    std::vector<std::u16string> result;
    for (const char* a : args) result.push_back(U16(a));
    return result;
}

// Only EUsageError is caught, so any other exception escapes and fails the calling test.
std::string UsageMessage(std::initializer_list<const char*> args) {
    try {
        ParseCliOptions(Args(args));
    } catch (const EUsageError& e) {
        return e.what();
    }
    // Reached only when parsing returns, so a case that expects acceptance compares against this
    // marker instead of a message.
    return "(accepted)";
}

// Shows the value as a separate argument, after "=", or attached to a short option ("-D7,+3" gives
// 7 and 3), with INC left out meaning 1 and a repeated option keeping its last value.
TEST(ParseCliOptions, TakesEveryFormOfAComponentValue) {
    struct Case {
        std::vector<const char*> args;
        DateComponent component;
        std::int32_t start;
        std::int32_t increment;
    };
    const Case cases[] = {
        {{"-D", "1,1", "l.txt"}, DateComponent::Days, 1, 1},
        {{"--days", "31,-30", "l.txt"}, DateComponent::Days, 31, -30},
        {{"--days=5,2", "l.txt"}, DateComponent::Days, 5, 2},
        {{"-D7,+3", "l.txt"}, DateComponent::Days, 7, 3},
        {{"l.txt", "--years", "2003"}, DateComponent::Years, 2003, 1},  // INC defaults to 1
        {{"-Y", "2003,-1", "l.txt"}, DateComponent::Years, 2003, -1},
        {{"-O", "12,-11", "l.txt"}, DateComponent::Months, 12, -11},
        {{"-H", "23,23", "l.txt"}, DateComponent::Hours, 23, 23},
        {{"-M", "0,-59", "l.txt"}, DateComponent::Minutes, 0, -59},
        {{"-S", "59,59", "l.txt"}, DateComponent::Seconds, 59, 59},
        {{"-S", "1,1", "-S", "2,2", "l.txt"}, DateComponent::Seconds, 2, 2},  // the last one holds
    };
    // Each case must check exactly one component and name "l.txt" as the list file, wherever it
    // stands among the options.
    for (const Case& c : cases) {
        std::vector<std::u16string> args;
        for (const char* a : c.args) args.push_back(U16(a));
        const CliOptions o = ParseCliOptions(args);
        // Traces only the first argument, so the case starting with "l.txt" shows up as "l.txt",
        // not as --years.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(o.listFile, u"l.txt");
        // Every other component must stay unchecked, so a value given to one option cannot leak
        // into another.
        for (const DateComponent component : DateComponents) {
            EXPECT_EQ(o.Component(component).checked, component == c.component);
        }
        EXPECT_EQ(o.Component(c.component).start, c.start);
        EXPECT_EQ(o.Component(c.component).increment, c.increment);
    }
}

// With only a list file, the run is a preview (apply false), prints a table and touches only the
// last write time.
TEST(ParseCliOptions, DefaultsPreviewATableOfLastWriteTimes) {
    const CliOptions o = ParseCliOptions(Args({"list.txt"}));
    EXPECT_EQ(o.action, CliAction::Run);
    EXPECT_FALSE(o.apply);
    EXPECT_FALSE(o.random);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.format, OutputFormat::Table);
    EXPECT_FALSE(o.timestamps.creation);
    EXPECT_FALSE(o.timestamps.lastAccess);
    EXPECT_TRUE(o.timestamps.lastWrite);
    for (const DateComponent c : DateComponents) EXPECT_FALSE(o.Component(c).checked);
}

// Naming any timestamp drops the lastWrite default, so --access alone selects only lastAccess;
// naming all three selects all three.
TEST(ParseCliOptions, NamedTimestampsReplaceTheDefault) {
    const CliOptions access = ParseCliOptions(Args({"--access", "l.txt"}));
    EXPECT_FALSE(access.timestamps.creation);
    EXPECT_TRUE(access.timestamps.lastAccess);
    EXPECT_FALSE(access.timestamps.lastWrite);
    const CliOptions all = ParseCliOptions(Args({"--creation", "--write", "--access", "l.txt"}));
    EXPECT_TRUE(all.timestamps.creation && all.timestamps.lastAccess && all.timestamps.lastWrite);
}

// After "--", "-odd name.txt" is read as the list file even though it starts with a minus;
// --format takes its value either after "=" or as the next argument.
TEST(ParseCliOptions, FlagsFormatsAndTheEndOfOptions) {
    const CliOptions o =
        ParseCliOptions(Args({"--random", "-D", "1,31", "--apply", "--format=json", "--", "-odd name.txt"}));
    EXPECT_TRUE(o.random);
    EXPECT_TRUE(o.apply);
    EXPECT_EQ(o.format, OutputFormat::Json);
    EXPECT_EQ(o.listFile, u"-odd name.txt");
    EXPECT_EQ(ParseCliOptions(Args({"--format", "tsv", "l"})).format, OutputFormat::Tsv);
    EXPECT_EQ(ParseCliOptions(Args({"--format", "table", "l"})).format, OutputFormat::Table);
}

// Once --files is seen, "--apply" and "-" are file names, not options, so apply stays false and
// the four names keep their order.
TEST(ParseCliOptions, EveryArgumentAfterFilesIsAFileInItsOrder) {
    const CliOptions o = ParseCliOptions(Args({"-D", "1", "--files", "b.jpg", "--apply", "-", "a.jpg"}));
    EXPECT_TRUE(o.filesGiven);
    EXPECT_FALSE(o.apply);
    EXPECT_EQ(o.files, (std::vector<std::u16string>{u"b.jpg", u"--apply", u"-", u"a.jpg"}));
    // Without --files, a lone "-" is taken as the list file's name.
    EXPECT_EQ(ParseCliOptions(Args({"-D", "1", "-"})).listFile, u"-");
}

// Each seed is reduced to its low 32 bits in two's complement: 4294967297 is 2^32+1 and gives 1,
// -1 gives 0xFFFFFFFF, 18446744073709551615 (2^64-1) gives all ones, and -9223372036854775808
// (-2^63) gives 0.
TEST(ParseCliOptions, SeedKeepsTheLow32Bits) {
    struct Case {
        const char* text;
        std::uint32_t state;
    };
    const Case cases[] = {
        {"0", 0u},
        {"12345", 12345u},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0u},
        {"4294967297", 1u},
        {"-1", 0xFFFFFFFFu},
        {"-4294967296", 0u},
        {"18446744073709551615", 0xFFFFFFFFu},
        {"-9223372036854775808", 0u},
    };
    for (const Case& c : cases) {
        const CliOptions o = ParseCliOptions(Args({"--seed", c.text, "l"}));
        ASSERT_TRUE(o.seed.has_value()) << c.text;
        EXPECT_EQ(*o.seed, c.state) << c.text;
    }
}

// With neither option given, the base is the last write time alone and the shift is zero.
TEST(ParseCliOptions, BaseAndShiftDefaultToTheLastWriteTimeUnmoved) {
    const CliOptions plain = ParseCliOptions(Args({"l"}));
    EXPECT_TRUE(plain.base.IsWriteOnly());
    EXPECT_TRUE(plain.shift.IsZero());

    // A shift's value may start with a minus, and is not an option then.
    const CliOptions given = ParseCliOptions(Args({"--base", "taken,name=%Y%m%d*", "--shift", "-1 2:03", "l"}));
    EXPECT_EQ(given.base.Text(), u"taken,name=%Y%m%d*");
    // "-1 2:03" reads as minus one day, two hours and three minutes: -(86400 + 7200 + 180) =
    // -93780 seconds.
    EXPECT_EQ(given.shift.seconds, -(86400 + 2 * 3600 + 3 * 60));
    EXPECT_EQ(given.listFile, u"l");
    // The comma after file= stays inside the reference, so "file=a,b.jpg" gives a first source
    // whose file is "a,b.jpg".
    EXPECT_EQ(ParseCliOptions(Args({"--base=file=a,b.jpg", "l"})).base.Sources().front().file, u"a,b.jpg");
}

// Help is chosen even when other options come before it, and neither action needs a list file.
TEST(ParseCliOptions, HelpAndVersionNeedNoListFile) {
    EXPECT_EQ(ParseCliOptions(Args({"-h"})).action, CliAction::Help);
    EXPECT_EQ(ParseCliOptions(Args({"--days", "1", "--help"})).action, CliAction::Help);
    EXPECT_EQ(ParseCliOptions(Args({"--version"})).action, CliAction::Version);
}

// Each message names the option as typed (-Y or --years, and --months for "--months=1,-12"), and
// the INC ranges need not be symmetric: months allow -11 to 12, days -30 to 31.
TEST(ParseCliOptions, UsageErrorsNameTheOptionAndTheRange) {
    struct Case {
        std::initializer_list<const char*> args;
        const char* message;
    };
    // A negative START adds the --shift hint for -S, -H and -D, but not for -O, as the cases show.
    const Case cases[] = {
        {{"-Y", "1979", "l"}, "-Y: START must lie within 1980 to 2100, not 1979"},
        {{"--years", "2101", "l"}, "--years: START must lie within 1980 to 2100, not 2101"},
        {{"--years", "2003,120", "l"}, "--years: INC must lie within -119 to 119, not 120"},
        {{"-O", "0", "l"}, "-O: START must lie within 1 to 12, not 0"},
        {{"--months=1,-12", "l"}, "--months: INC must lie within -11 to 12, not -12"},
        {{"-D", "32", "l"}, "-D: START must lie within 1 to 31, not 32"},
        {{"-D", "1,-31", "l"}, "-D: INC must lie within -30 to 31, not -31"},
        {{"-H", "24", "l"}, "-H: START must lie within 0 to 23, not 24"},
        {{"-H", "0,-24", "l"}, "-H: INC must lie within -23 to 23, not -24"},
        {{"-M", "60", "l"}, "-M: START must lie within 0 to 59, not 60"},
        {{"-S", "-1", "l"}, "-S: START must lie within 0 to 59, not -1; to move dates, use --shift"},
        {{"-H", "-2,1", "l"}, "-H: START must lie within 0 to 23, not -2; to move dates, use --shift"},
        {{"-D", "-1", "l"}, "-D: START must lie within 1 to 31, not -1; to move dates, use --shift"},
        {{"-O", "-1", "l"}, "-O: START must lie within 1 to 12, not -1"},
        {{"-S", "0,60", "l"}, "-S: INC must lie within -59 to 59, not 60"},
        // A count typed far beyond a field must not wrap into range.
        {{"-D", "4294967297", "l"}, "-D: START must lie within 1 to 31, not 4294967297"},
        {{"-D", "x", "l"}, "-D: 'x' is not START or START,INC in whole numbers"},
        {{"-D", "1,", "l"}, "-D: '1,' is not START or START,INC in whole numbers"},
        {{"-D", ",1", "l"}, "-D: ',1' is not START or START,INC in whole numbers"},
        {{"-D", "1,2,3", "l"}, "-D: '1,2,3' is not START or START,INC in whole numbers"},
        {{"-D", " 1", "l"}, "-D: ' 1' is not START or START,INC in whole numbers"},
        {{"l", "--days"}, "--days: a value is missing"},
        {{"--format", "xml", "l"}, "--format: 'xml' is none of table, tsv, json"},
        {{"--date-format", "us", "l"}, "--date-format: 'us' is none of locale, iso"},
        {{"--seed", "1e3", "l"}, "--seed: '1e3' is not a whole number"},
        {{"--seed", "18446744073709551616", "l"}, "--seed: '18446744073709551616' is not a whole number"},
        {{"--apply=yes", "l"}, "--apply takes no value"},
        {{"--base", "modified", "l"},
         "--base: unknown source 'modified' (write, creation, access, taken, name, name=PATTERN, file=REF)"},
        {{"--base", "name=%H%M", "l"}, "--base: name=%H%M: the picture needs %Y, %m and %d"},
        {{"--base", "taken,", "l"}, "--base: an empty source"},
        {{"--shift", "1h", "l"}, "--shift: '1h' is not [+|-][D ]H:MM[:SS], as -1:00 or +1 0:30"},
        {{"--shift", "1:60", "l"}, "--shift: '1:60' is not [+|-][D ]H:MM[:SS], as -1:00 or +1 0:30"},
        {{"l", "--shift"}, "--shift: a value is missing"},
        {{"--base", "taken", "--undo", "j"}, "--undo: --base belongs to a run over a list"},
        {{"--day", "1", "l"}, "unknown option --day"},
        {{"-x", "l"}, "unknown option -x"},
        {{"--days", "1"}, "no list file given"},
        {{"a.txt", "b.txt"}, "one list file is taken, and 'b.txt' is a second. LISTFILE is a text file naming the files, "
                               "one per line; to name files directly, use --files"},
        {{"-D", "1", "--files"}, "--files: no file given"},
        {{"l", "--files", "a"}, "--files names the files, and 'l' is a list file besides"},
    };
    // The whole message is compared, so any change in wording or range fails its case.
    for (const Case& c : cases) EXPECT_EQ(UsageMessage(c.args), c.message);
}

// A plan that cannot work is refused before any file is read: a random range that is
// empty would stop the pass on an impossible date, and --apply without a component would
// only cut every file's own date to the whole second.
TEST(ParseCliOptions, PlansThatCannotWorkAreRefused) {
    // For years the random range runs from START to START+INC (2020,-5 gives 2020..2015); for the
    // other cases shown the second number is the end itself, so "-H 8" with INC defaulting to 1
    // gives 8..1. The messages use the long option's name even when the short one was typed.
    struct Case {
        std::initializer_list<const char*> args;
        const char* message;
    };
    // --random and a timestamp choice do not count as a change, nor do --base write with a zero
    // shift; --base taken or a nonzero --shift is enough. A falling sequence without --random is
    // accepted.
    const Case cases[] = {
        {{"--random", "-H", "8", "l"}, "--hours: random range 8..1 is empty"},
        {{"--random", "-H", "23,0", "l"}, "--hours: random range 23..0 is empty"},
        {{"--random", "--minutes=30,10", "l"}, "--minutes: random range 30..10 is empty"},
        {{"--random", "-Y", "2020,-5", "l"}, "--years: random range 2020..2015 is empty"},
        {{"--random", "-O", "2,12", "-D", "5,1", "l"}, "--days: random range 5..1 is empty"},
        {{"--apply", "l"}, "nothing to change: check a component (-Y ... -S), or give --base or --shift"},
        {{"--apply", "--access", "--random", "l"},
         "nothing to change: check a component (-Y ... -S), or give --base or --shift"},
        {{"--apply", "--base", "write", "--shift", "0:00", "l"},
         "nothing to change: check a component (-Y ... -S), or give --base or --shift"},
        {{"--apply", "--base", "taken", "l"}, "(accepted)"},
        {{"--apply", "--shift=-1:00", "l"}, "(accepted)"},
        // A range of one value, and the same ranges in sequence, are fine.
        {{"--random", "-H", "8,8", "-Y", "2020,0", "-M", "0,59", "l"}, "(accepted)"},
        {{"-H", "8", "--apply", "l"}, "(accepted)"},
        {{"-Y", "2020,-5", "l"}, "(accepted)"},
        {{"--random", "-H", "8", "--undo", "j"}, "--undo: --random belongs to a run over a list"},
    };
    // The first argument is added to a failure so the case can be found in the table.
    for (const Case& c : cases) EXPECT_EQ(UsageMessage(c.args), c.message) << *c.args.begin();
}

}  // namespace
}  // namespace kalvon::cli
