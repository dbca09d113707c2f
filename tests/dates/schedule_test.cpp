/*
 * Tests the two routines that fill preview rows with new dates worked out from each entry's base
 * date and per-component start and increment settings: RecomputeNewDates, which recodes each
 * checked component of entry i to its start and then advances it by i times the increment, and
 * RandomizeNewDates, which draws each checked component with RandomBelow. Three fakes carry the
 * data: FieldValues supplies the settings, FileDates the base dates, and MemoryRows takes the
 * writes while counting batch updates and writes made outside them. Both routines must run their
 * writes inside one batch update and close it even when they throw. On failure they must raise
 * EConvertError, report the failing entry, keep earlier rows and leave later rows untouched.
 */
#include "dates/schedule.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/dates_test_support.h"
#include "dates/errors.h"
#include "dates/random_generator.h"

namespace kalvon {
namespace {

// Short aliases so the case tables below stay on one line each.
constexpr auto Years = DateComponent::Years;
constexpr auto Months = DateComponent::Months;
constexpr auto Days = DateComponent::Days;
constexpr auto Hours = DateComponent::Hours;
constexpr auto Minutes = DateComponent::Minutes;
constexpr auto Seconds = DateComponent::Seconds;

using testing_support::At;
using testing_support::MessageOf;
using testing_support::Parts;

// The component fields as plain values; unchecked until Check is called.
class FieldValues : public ComponentSettings {
public:
    // Marks the component checked and stores its start and increment, replacing any earlier Check
    // of the same component; returning *this lets calls chain, as in the six-component test.
    FieldValues& Check(DateComponent component, std::int32_t start, std::int32_t increment) {
        fields_[Index(component)] = {true, start, increment};
        return *this;
    }

    // Any component never passed to Check reads as unchecked, with a start and increment of 0,
    // because fields_ is value-initialized.
    bool IsChecked(DateComponent component) const override {
        return fields_[Index(component)].checked;
    }
    std::int32_t StartValue(DateComponent component) const override {
        return fields_[Index(component)].start;
    }
    std::int32_t IncrementValue(DateComponent component) const override {
        return fields_[Index(component)].increment;
    }

private:
    struct Field {
        bool checked = false;
        std::int32_t start = 0;
        std::int32_t increment = 0;
    };
    // Relies on the six DateComponent values converting to 0 through 5, one slot each in fields_.
    static std::size_t Index(DateComponent component) { return static_cast<std::size_t>(component); }
    // Every slot starts unchecked with zero start and increment, so FieldValues() with no Check
    // leaves every component alone.
    std::array<Field, 6> fields_{};
};

// Entries whose files carry the given last-write dates.
class FileDates : public BaseDates {
public:
    // The vector is taken by value and moved in, so callers can pass a temporary list of dates.
    explicit FileDates(std::vector<TDateTime> dates) : dates(std::move(dates)) {}

    std::size_t EntryCount() const override { return dates.size(); }
    // at() throws std::out_of_range for an entry past the end, so reading beyond the list fails
    // loudly instead of reading garbage.
    TDateTime BaseDate(std::size_t entry) const override { return dates.at(entry); }

    // Public so a test can swap in changed file dates between two passes and compare written
    // values with them.
    std::vector<TDateTime> dates;
};

// Rows in memory that remember how the batch updates were used.
class MemoryRows : public PreviewRows {
public:
    struct Row {
        TDateTime oldValue = 0;
        std::u16string oldText;
        TDateTime newValue = 0;
        std::u16string newText;
    };

    // Sentinel paired with UntouchedText; a row counts as untouched only while both still hold,
    // that is, while SetNewDate was never called for it.
    static constexpr TDateTime UntouchedValue = 1.5;
    static inline const std::u16string UntouchedText = u"untouched";

    // Every row starts with an old date far from any base date and a marked new date.
    explicit MemoryRows(std::size_t count)
        : rows(count, Row{At(1999, 9, 9), u"old", UntouchedValue, UntouchedText}) {}

    std::size_t RowCount() const override { return rows.size(); }
    TDateTime OldDateValue(std::size_t row) const override { return rows.at(row).oldValue; }
    std::u16string OldDateText(std::size_t row) const override { return rows.at(row).oldText; }
    // Not counted against the batch update; the tests only check that the old text is left as it
    // was.
    void SetOldDate(std::size_t row, TDateTime value, std::u16string text) override {
        rows.at(row).oldValue = value;
        rows.at(row).oldText = std::move(text);
    }
    TDateTime NewDateValue(std::size_t row) const override { return rows.at(row).newValue; }
    std::u16string NewDateText(std::size_t row) const override { return rows.at(row).newText; }
    // A write made while depth is 0 happened outside any BeginUpdate/EndUpdate pair and is counted
    // so tests can require none.
    void SetNewDate(std::size_t row, TDateTime value, std::u16string text) override {
        if (depth == 0) ++writesOutsideUpdate;
        rows.at(row).newValue = value;
        rows.at(row).newText = std::move(text);
    }
    // begins counts every call, while depth tracks nesting; depth back at 0 after a run, even one
    // that threw, shows the update was closed.
    void BeginUpdate() override {
        ++depth;
        ++begins;
    }
    void EndUpdate() override { --depth; }

    // Both the value and the text must still be the sentinels, so a write of either one marks the
    // row as touched.
    bool Untouched(std::size_t row) const {
        return rows.at(row).newValue == UntouchedValue && rows.at(row).newText == UntouchedText;
    }
    // Splits the written value into calendar parts so it can be compared with Parts(...).
    DateTimeParts NewParts(std::size_t row) const { return SplitDateTime(rows.at(row).newValue); }

    std::vector<Row> rows;
    int depth = 0;
    int begins = 0;
    int writesOutsideUpdate = 0;
};

// --- The sequential schedule ------------------------------------------------------------

// Every entry has the same base date, so row i shows what index i alone does.
struct Sequence {
    const char* name;
    DateComponent component;
    std::int32_t start, increment;
    // The single base date every entry in the case shares.
    TDateTime base;
    std::vector<DateTimeParts> expected;  // row by row
};

// Fixture for the table of single-component sequences instantiated below.
class SequentialSchedule : public ::testing::TestWithParam<Sequence> {};

// Row i should hold the base with the component set to start + i * increment; for
// YearsStepBackwards, row 2 is 2003 + 2 * -1 = 2001, with every other part of the base kept.
TEST_P(SequentialSchedule, RecodesToStartThenAdvancesByIndexTimesIncrement) {
    const Sequence& c = GetParam();
    // One entry per expected row, all with the same base date, so the only thing that differs
    // between rows is the index.
    FileDates files(std::vector<TDateTime>(c.expected.size(), c.base));
    MemoryRows rows(c.expected.size());

    // Passing true makes the routine write its results; with false it computes them and writes
    // nothing, as the tests further down show.
    RecomputeNewDates(files, FieldValues().Check(c.component, c.start, c.increment), rows, true);

    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(rows.NewParts(i), c.expected[i]) << "row " << i;
    }
}

// Each entry advances from its own recoded base, not from the previous row: in YearsFromFebruary29
// entries 1 to 3 fall in years with no 29th and clamp to the 28th, yet 2020 is back on the 29th.
// MonthsAcrossTheYear gives 11 + 5 = 16, which is April of the next year, and HoursCarryIntoTheDay
// gives 20 + 2 * 3 = 26, which is 2 o'clock the next day. The lambda names each case after its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Components, SequentialSchedule,
    ::testing::Values(
        Sequence{"YearsStepBackwards", Years, 2003, -1, At(2010, 6, 15, 13, 45, 10, 250),
                 {Parts(2003, 6, 15, 13, 45, 10, 250), Parts(2002, 6, 15, 13, 45, 10, 250),
                  Parts(2001, 6, 15, 13, 45, 10, 250)}},
        Sequence{"YearsFromFebruary29", Years, 2016, 1, At(2016, 2, 29, 8, 30),
                 {Parts(2016, 2, 29, 8, 30), Parts(2017, 2, 28, 8, 30), Parts(2018, 2, 28, 8, 30),
                  Parts(2019, 2, 28, 8, 30), Parts(2020, 2, 29, 8, 30)}},
        // The clamp acts on each entry alone: entry 2 is back on the 31st.
        Sequence{"MonthsClampEachEntrySeparately", Months, 1, 1, At(2015, 5, 31, 10),
                 {Parts(2015, 1, 31, 10), Parts(2015, 2, 28, 10), Parts(2015, 3, 31, 10),
                  Parts(2015, 4, 30, 10)}},
        Sequence{"MonthsAcrossTheYear", Months, 11, 5, At(2015, 5, 10),
                 {Parts(2015, 11, 10), Parts(2016, 4, 10), Parts(2016, 9, 10)}},
        Sequence{"DaysCountWholeDaysAndKeepTheTime", Days, 30, 1, At(2016, 4, 10, 22, 15, 30),
                 {Parts(2016, 4, 30, 22, 15, 30), Parts(2016, 5, 1, 22, 15, 30),
                  Parts(2016, 5, 2, 22, 15, 30)}},
        Sequence{"DaysStepBackwards", Days, 28, -7, At(2016, 4, 10, 6),
                 {Parts(2016, 4, 28, 6), Parts(2016, 4, 21, 6), Parts(2016, 4, 14, 6),
                  Parts(2016, 4, 7, 6)}},
        Sequence{"HoursCarryIntoTheDay", Hours, 20, 3, At(2016, 4, 10, 8, 20, 30, 500),
                 {Parts(2016, 4, 10, 20, 20, 30, 500), Parts(2016, 4, 10, 23, 20, 30, 500),
                  Parts(2016, 4, 11, 2, 20, 30, 500)}},
        Sequence{"MinutesCarryIntoTheHour", Minutes, 50, 25, At(2016, 4, 10, 8, 20, 30),
                 {Parts(2016, 4, 10, 8, 50, 30), Parts(2016, 4, 10, 9, 15, 30),
                  Parts(2016, 4, 10, 9, 40, 30)}},
        Sequence{"SecondsKeepTheMilliseconds", Seconds, 58, 1, At(2016, 12, 31, 23, 59, 0, 999),
                 {Parts(2016, 12, 31, 23, 59, 58, 999), Parts(2016, 12, 31, 23, 59, 59, 999),
                  Parts(2017, 1, 1, 0, 0, 0, 999)}}),
    [](const auto& info) { return std::string(info.param.name); });

// At index 0 every increment is multiplied by 0, so only the starts apply; day 29 is valid because
// the year has already become 2004, a leap year, and the month February, and the 250 milliseconds
// come through from the base because no setting touches them.
TEST(RecomputeNewDates, EntryZeroGetsEveryStartValueWhateverTheIncrements) {
    FileDates files({At(2010, 6, 15, 13, 45, 10, 250)});
    MemoryRows rows(1);
    FieldValues fields;
    fields.Check(Years, 2004, 119).Check(Months, 2, -12).Check(Days, 29, 31);
    fields.Check(Hours, 23, -23).Check(Minutes, 0, 59).Check(Seconds, 7, 59);

    RecomputeNewDates(files, fields, rows, true);

    EXPECT_EQ(rows.NewParts(0), Parts(2004, 2, 29, 23, 0, 7, 250));
}

TEST(RecomputeNewDates, StepsCombineInComponentOrder) {
    // Entry 1: month 3 + 2 = May, day 31 + 1 day = June 1, hour 4 + 6 hours = 10.
    FileDates files({At(2015, 2, 10, 12), At(2015, 2, 10, 12)});
    MemoryRows rows(2);
    FieldValues fields;
    fields.Check(Months, 3, 2).Check(Days, 31, 1).Check(Hours, 4, 6);

    RecomputeNewDates(files, fields, rows, true);

    // Entry 0 shows the day recode sees the month already recoded: February has no 31st.
    EXPECT_EQ(rows.NewParts(0), Parts(2015, 3, 31, 4));
    // Entry 1 is month 3 + 2 = May, then day 31 + 1 day = June 1, then hour 4 + 6 = 10.
    EXPECT_EQ(rows.NewParts(1), Parts(2015, 6, 1, 10));
    // The default text form is month/day/two-digit year followed by a 12-hour time with seconds
    // and a lowercase am/pm.
    EXPECT_EQ(rows.rows[1].newText, u"6/1/15 10:00:00 am");
}

// With nothing checked, each entry's own base date goes into its row unchanged, one row per entry.
TEST(RecomputeNewDates, NothingCheckedWritesEachEntrysOwnBaseDate) {
    FileDates files({At(2016, 4, 10, 10, 15, 30, 250), At(2001, 1, 2, 3, 4, 5)});
    MemoryRows rows(2);

    RecomputeNewDates(files, FieldValues(), rows, true);

    // The value keeps the milliseconds; the text, in the default settings, drops them.
    EXPECT_EQ(rows.rows[0].newValue, files.dates[0]);
    EXPECT_EQ(rows.rows[1].newValue, files.dates[1]);
    EXPECT_EQ(rows.rows[0].newText, u"4/10/16 10:15:30 am");
    EXPECT_EQ(rows.rows[1].newText, u"1/2/01 3:04:05 am");
}

// An increment of 0 means every entry only has its minutes set to 30, so after the second pass
// each row must follow the changed file dates rather than anything left over from the first pass.
TEST(RecomputeNewDates, ReadsTheBaseDatesAgainAtEveryPassNotTheOldDates) {
    FileDates files({At(2016, 4, 10, 10), At(2016, 4, 11, 11)});
    MemoryRows rows(2);
    FieldValues fields;
    fields.Check(Minutes, 30, 0);
    RecomputeNewDates(files, fields, rows, true);

    files.dates = {At(2017, 7, 20, 7), At(2018, 8, 21, 8)};  // the files were changed since
    RecomputeNewDates(files, fields, rows, true);

    EXPECT_EQ(rows.NewParts(0), Parts(2017, 7, 20, 7, 30));
    EXPECT_EQ(rows.NewParts(1), Parts(2018, 8, 21, 8, 30));
    // The routine writes only new dates; the old text set up by MemoryRows is still there.
    EXPECT_EQ(rows.rows[0].oldText, u"old");
}

// All three writes must come from one BeginUpdate, matched by an EndUpdate and with no write
// outside it.
TEST(RecomputeNewDates, WritesInsideOneBatchUpdateThatItCloses) {
    FileDates files(std::vector<TDateTime>(3, At(2016, 4, 10)));
    MemoryRows rows(3);

    RecomputeNewDates(files, FieldValues().Check(Days, 1, 1), rows, true);

    EXPECT_EQ(rows.begins, 1);
    EXPECT_EQ(rows.depth, 0);
    EXPECT_EQ(rows.writesOutsideUpdate, 0);
}

// --- Failures of the sequential schedule ------------------------------------------------

TEST(RecomputeNewDates, FailureKeepsEarlierRowsAndLeavesLaterRowsAsTheyWere) {
    // 2100 + 67 * 119 = 10073: entry 67 leaves the calendar.
    FileDates files(std::vector<TDateTime>(70, At(2016, 4, 10, 9)));
    MemoryRows rows(70);
    // Starts at 0, not NoEntry, but the expected 67 still proves the routine set it.
    std::size_t failedEntry = 0;

    // MessageOf runs the lambda and yields the message of the EConvertError it throws, so the test
    // checks both the exception type and its text.
    EXPECT_EQ(MessageOf<EConvertError>([&] {
                  RecomputeNewDates(files, FieldValues().Check(Years, 2100, 119), rows, true,
                                    &failedEntry);
              }),
              "Invalid argument to date encode");

    // 2100 + 66 * 119 = 9954 still fits, and the next entry reaches 10073, so 67 is the first
    // entry that fails.
    EXPECT_EQ(failedEntry, 67u);
    EXPECT_EQ(rows.NewParts(0), Parts(2100, 4, 10, 9));
    EXPECT_EQ(rows.NewParts(66), Parts(9954, 4, 10, 9));
    // Rows from the failing entry on keep the sentinel because processing stops at that entry.
    for (std::size_t row = 67; row < 70; ++row) EXPECT_TRUE(rows.Untouched(row)) << row;
    // The batch update is closed even though the call left by an exception.
    EXPECT_EQ(rows.depth, 0);
}

// One failing configuration: the settings, the base dates one per entry, the index expected to
// fail and the exact message.
struct Failure {
    const char* name;
    FieldValues fields;
    std::vector<TDateTime> bases;
    std::size_t failedEntry;
    std::string message;
};

class SequentialRecodeFailures : public ::testing::TestWithParam<Failure> {};

TEST_P(SequentialRecodeFailures, StopAtTheEntryWithTheRecodeMessage) {
    const Failure& c = GetParam();
    FileDates files(c.bases);
    MemoryRows rows(c.bases.size());
    // Starts at NoEntry so that an expected failure at entry 0 can only pass if the routine
    // actually stores the index.
    std::size_t failedEntry = NoEntry;

    EXPECT_EQ(MessageOf<EConvertError>(
                  [&] { RecomputeNewDates(files, c.fields, rows, true, &failedEntry); }),
              c.message);

    EXPECT_EQ(failedEntry, c.failedEntry);
    for (std::size_t row = 0; row < c.bases.size(); ++row) {
        // Rows before the failed entry must have been written and rows from it onward left
        // untouched.
        EXPECT_EQ(rows.Untouched(row), row >= c.failedEntry) << "row " << row;
    }
    EXPECT_EQ(rows.depth, 0);
}

// Messages show the attempted date as year/month/day hour:minute:second.milliseconds without
// padding. In DayMissingAfterTheMonthAdvance entry 0 is January 31 and valid, while entry 1
// becomes month 1 + 1 = 2, where a 31st does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequentialRecodeFailures,
    ::testing::Values(
        // AddMonths gives February, then the day recode to 31 fails.
        Failure{"DayMissingAfterTheMonthAdvance", FieldValues().Check(Months, 1, 1).Check(Days, 31, 0),
                {At(2016, 3, 5, 10, 15, 30), At(2016, 3, 5, 10, 15, 30)}, 1,
                "'2016/2/31 10:15:30.0' is not a valid date and time"},
        // The month is recoded before the day, so it still sees the base date's 31st.
        Failure{"MonthRecodeSeesTheBaseDay", FieldValues().Check(Months, 4, 0).Check(Days, 1, 0),
                {At(2016, 3, 1), At(2016, 1, 31, 8)}, 1,
                "'2016/4/31 8:0:0.0' is not a valid date and time"},
        // The year is recoded before the month.
        Failure{"YearRecodeOfFebruary29", FieldValues().Check(Years, 2017, 1).Check(Months, 3, 0),
                {At(2016, 3, 1), At(2016, 2, 29)}, 1,
                "'2017/2/29 0:0:0.0' is not a valid date and time"},
        // A start typed beyond the field's range.
        Failure{"HourTypedBeyondItsRange", FieldValues().Check(Hours, 25, 1), {At(2016, 4, 10, 9, 5, 3)},
                0, "'2016/4/10 25:5:3.0' is not a valid date and time"}),
    [](const auto& info) { return std::string(info.param.name); });

// With auto updating off, every row keeps the sentinel and BeginUpdate is never called.
TEST(RecomputeNewDates, WithAutoUpdatingOffComputesButWritesNothing) {
    FileDates files(std::vector<TDateTime>(3, At(2016, 4, 10)));
    MemoryRows rows(3);

    RecomputeNewDates(files, FieldValues().Check(Days, 1, 1), rows, false);

    for (std::size_t row = 0; row < 3; ++row) EXPECT_TRUE(rows.Untouched(row)) << row;
    EXPECT_EQ(rows.begins, 0);
}

// Entry 0 already fails on April 31, so no row is written either way, but the error and the
// failing index are still reported.
TEST(RecomputeNewDates, WithAutoUpdatingOffStillFails) {
    FileDates files({At(2016, 4, 10), At(2016, 4, 10)});
    MemoryRows rows(2);
    std::size_t failedEntry = NoEntry;

    EXPECT_EQ(MessageOf<EConvertError>([&] {
                  RecomputeNewDates(files, FieldValues().Check(Days, 31, 0), rows, false,
                                    &failedEntry);
              }),
              "'2016/4/31 0:0:0.0' is not a valid date and time");

    EXPECT_EQ(failedEntry, 0u);
    EXPECT_TRUE(rows.Untouched(0));
    EXPECT_TRUE(rows.Untouched(1));
    EXPECT_EQ(rows.begins, 0);
}

// --- Values typed beyond the fields' ranges ---------------------------------------------

struct Typed {
    const char* name;
    DateComponent component;
    std::int32_t start, increment;
    std::size_t entry;  // the entry whose date is checked; earlier entries must not fail
    DateTimeParts expected;
};

class TypedBeyondRange : public ::testing::TestWithParam<Typed> {};

// Out-of-range starts and increments must wrap as 32-bit products and 16-bit starts rather than
// being rejected.
TEST_P(TypedBeyondRange, WrapsLikeThirtyTwoAndSixteenBitRegisters) {
    const Typed& c = GetParam();
    // Entry + 1 entries, so every earlier entry is also recoded and must not fail first.
    FileDates files(std::vector<TDateTime>(c.entry + 1, At(2016, 4, 10, 10, 20, 30)));
    MemoryRows rows(c.entry + 1);

    RecomputeNewDates(files, FieldValues().Check(c.component, c.start, c.increment), rows, true);

    EXPECT_EQ(rows.NewParts(c.entry), c.expected);
}

// In StartOfMinusOneKeepsTheComponent a start of -1 with increment 0 leaves the month at the
// base's April for entry 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedBeyondRange,
    ::testing::Values(
        // 24 * 178956971 = 2^32 + 8: eight hours.
        Typed{"DaysCountWraps", Days, 1, 178956971, 1, Parts(2016, 4, 1, 18, 20, 30)},
        // 12 * (2^30 + 1) = 3 * 2^32 + 12: one year.
        Typed{"YearsCountWraps", Years, 2016, 1073741825, 1, Parts(2017, 4, 10, 10, 20, 30)},
        // 2 * (2^31 - 1) wraps to -2 before it is widened for the minutes.
        Typed{"IndexTimesIncrementWraps", Hours, 10, 2147483647, 2, Parts(2016, 4, 10, 8, 20, 30)},
        // The recode takes the low 16 bits: 65543 is 7, and -1 (65535) keeps the month.
        Typed{"StartTakenModulo65536", Hours, 65543, 0, 0, Parts(2016, 4, 10, 7, 20, 30)},
        Typed{"StartOfMinusOneKeepsTheComponent", Months, -1, 0, 1, Parts(2016, 4, 10, 10, 20, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecomputeNewDates, TimeCountsAreScaledInSixtyFourBits) {
    // 60 * (2^30 + 1) would wrap to 60 in 32 bits (one hour); widened first it is 2^30 + 1
    // hours, a date far beyond year 9999, which the hour advance allows.
    const TDateTime base = At(2016, 4, 10, 10, 20, 30);
    FileDates files({base, base});
    MemoryRows rows(2);

    RecomputeNewDates(files, FieldValues().Check(Hours, 10, 1073741825), rows, true);

    // Entry 1 keeps hour 10 and adds 2^30 + 1 hours, which is (2^30 + 1) / 24 days; the tolerance
    // is one second.
    EXPECT_NEAR(rows.rows[1].newValue - base, 1073741825 / 24.0, 1.0 / 86400);
}

// --- The random schedule ----------------------------------------------------------------

TEST(RandomizeNewDates, DrawsOncePerCheckedComponentInEntryOrder) {
    // From 20161204 the draws below 12, 24, 12, 24 are 4, 11, 2, 9 (worked out by hand).
    FileDates files({At(2016, 4, 10, 10, 15, 30), At(2016, 4, 10, 10, 15, 30)});
    MemoryRows rows(2);
    FieldValues fields;
    // The months range from 1 to 12 (12 values) and the hours from 0 to 23 (24 values), so each
    // entry draws below 12 and then below 24.
    fields.Check(Months, 1, 12).Check(Hours, 0, 23);
    SetRandomState(20161204);

    RandomizeNewDates(files, fields, rows);

    // Entry 0: month 1 + 4 = May and hour 0 + 11 = 11. Entry 1: month 1 + 2 = March and hour 0 + 9
    // = 9.
    EXPECT_EQ(rows.NewParts(0), Parts(2016, 5, 10, 11, 15, 30));
    EXPECT_EQ(rows.NewParts(1), Parts(2016, 3, 10, 9, 15, 30));
    EXPECT_EQ(rows.rows[1].newText, u"3/10/16 9:15:30 am");
    // The state after the four draws, two per entry.
    EXPECT_EQ(RandomState(), 1641206288u);
    EXPECT_EQ(rows.begins, 1);
    EXPECT_EQ(rows.depth, 0);
    EXPECT_EQ(rows.writesOutsideUpdate, 0);
}

// With nothing checked, no draw is made, so the state set to 99 is unchanged afterwards.
TEST(RandomizeNewDates, NothingCheckedWritesTheBaseDatesWithoutDrawing) {
    FileDates files({At(2016, 4, 10, 10, 15, 30, 250), At(2001, 1, 2, 3, 4, 5)});
    MemoryRows rows(2);
    SetRandomState(99);

    RandomizeNewDates(files, FieldValues(), rows);

    EXPECT_EQ(rows.rows[0].newValue, files.dates[0]);
    EXPECT_EQ(rows.rows[1].newValue, files.dates[1]);
    EXPECT_EQ(RandomState(), 99u);
}

struct RandomRange {
    const char* name;
    DateComponent component;
    std::int32_t start, increment;
    int lowest, highest;  // every value in between must turn up
};

class RandomRanges : public ::testing::TestWithParam<RandomRange> {};

// 300 entries from seed 4242 draw often enough that every value in a small range turns up.
TEST_P(RandomRanges, DrawEveryValueOfTheRangeAndNoOther) {
    const RandomRange& c = GetParam();
    constexpr std::size_t count = 300;
    FileDates files(std::vector<TDateTime>(count, At(2016, 4, 10, 10, 15, 30)));
    MemoryRows rows(count);
    SetRandomState(4242);

    RandomizeNewDates(files, FieldValues().Check(c.component, c.start, c.increment), rows);

    std::set<int> seen;
    for (std::size_t row = 0; row < count; ++row) {
        const DateTimeParts parts = rows.NewParts(row);
        // Reads back only the part for the component in the case; the table uses just Years,
        // Months and Hours.
        seen.insert(c.component == Years ? parts.year : c.component == Months ? parts.month : parts.hour);
    }
    std::set<int> expected;
    for (int value = c.lowest; value <= c.highest; ++value) expected.insert(value);
    EXPECT_EQ(seen, expected);
}

// For Years the draw is below increment + 1, so 5 gives the 6 years 2003 to 2008 and -1 gives a
// range of 0, whose draw is 0, leaving only the start. For the others the draw is below increment
// - start + 1, so 7 - 3 + 1 = 5 gives months 3 to 7 and 4 - 5 + 1 = 0 gives only the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomRanges,
    ::testing::Values(
        // For Years the increment is the width of the range ...
        RandomRange{"YearsStartToStartPlusIncrement", Years, 2003, 5, 2003, 2008},
        RandomRange{"YearsIncrementMinusOneGivesStart", Years, 2003, -1, 2003, 2003},
        // ... for the others its upper end.
        RandomRange{"MonthsStartToIncrement", Months, 3, 7, 3, 7},
        RandomRange{"MonthsIncrementBelowStartByOneGivesStart", Months, 5, 4, 5, 5},
        RandomRange{"HoursWholeDay", Hours, 0, 23, 0, 23},
        // Inc - Start + 1 wraps to 0 in 32 bits; the start's low 16 bits are 0.
        RandomRange{"RangeWrapsToZero", Hours, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max(), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Range 4 - 4 + 1 = 1 always draws 0, so every month is April: entries 0 and 1 land on April 15,
// and entry 2, based on January 31, would become April 31.
TEST(RandomizeNewDates, FailureKeepsEarlierRowsAndTheDrawsMade) {
    // Every draw gives April (range 1); entry 2's base day is the 31st.
    FileDates files({At(2016, 1, 15), At(2016, 3, 15), At(2016, 1, 31, 7), At(2016, 1, 15)});
    MemoryRows rows(4);
    std::size_t failedEntry = NoEntry;
    SetRandomState(0);

    EXPECT_EQ(MessageOf<EConvertError>([&] {
                  RandomizeNewDates(files, FieldValues().Check(Months, 4, 4), rows, &failedEntry);
              }),
              "'2016/4/31 7:0:0.0' is not a valid date and time");

    EXPECT_EQ(failedEntry, 2u);
    EXPECT_EQ(rows.NewParts(0), Parts(2016, 4, 15));
    EXPECT_EQ(rows.NewParts(1), Parts(2016, 4, 15));
    EXPECT_TRUE(rows.Untouched(2));
    EXPECT_TRUE(rows.Untouched(3));
    EXPECT_EQ(rows.depth, 0);
    // Entries 0, 1 and 2 each drew once before the failure, and entry 3 never drew.
    EXPECT_EQ(RandomState(), 3698175007u);  // three draws from 0
}

// Range 3 - 5 + 1 = -1, which RandomBelow reads as unsigned, so the draw is far beyond 12 and the
// recode fails.
TEST(RandomizeNewDates, NegativeRangeHandsTheDrawsLowSixteenBitsToTheRecode) {
    // From 12345 the draw below -1 is 1655067933; 5 + it is 21794 modulo 65536.
    FileDates files({At(2016, 4, 10, 10, 15, 30)});
    MemoryRows rows(1);
    SetRandomState(12345);

    EXPECT_EQ(MessageOf<EConvertError>(
                  [&] { RandomizeNewDates(files, FieldValues().Check(Months, 5, 3), rows); }),
              "'2016/21794/10 10:15:30.0' is not a valid date and time");
    // The failure comes at the only entry, so its row is never written, and the update is closed.
    EXPECT_TRUE(rows.Untouched(0));
    EXPECT_EQ(rows.depth, 0);
}

}  // namespace
}  // namespace kalvon
