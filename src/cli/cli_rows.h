#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dates/preview_rows.h"
#include "dates/schedule.h"

namespace kalvon::cli {

// The preview rows of a run without a window: plain structs in one vector.
class CliRows final : public PreviewRows {
public:
    struct Row {
        TDateTime oldValue = 0;
        TDateTime newValue = 0;
        std::u16string oldText;
        std::u16string newText;
    };

    void Reserve(std::size_t count) { rows_.reserve(count); }
    // A row as the window adds it when the list is read: the old date in both columns.
    void Add(TDateTime oldValue, std::u16string oldText);

    const Row& operator[](std::size_t row) const { return rows_[row]; }

    std::size_t RowCount() const override { return rows_.size(); }
    TDateTime OldDateValue(std::size_t row) const override { return rows_[row].oldValue; }
    std::u16string OldDateText(std::size_t row) const override { return rows_[row].oldText; }
    void SetOldDate(std::size_t row, TDateTime value, std::u16string text) override;
    TDateTime NewDateValue(std::size_t row) const override { return rows_[row].newValue; }
    std::u16string NewDateText(std::size_t row) const override { return rows_[row].newText; }
    void SetNewDate(std::size_t row, TDateTime value, std::u16string text) override;
    // Nothing repaints here.
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    std::vector<Row> rows_;
};

// Base dates for a run without a window: nothing passes between reading the old dates
// and the schedule, so each entry's base date is the old date just read, and every file
// is read once.
class OldDateBaseDates final : public BaseDates {
public:
    explicit OldDateBaseDates(const CliRows& rows) : rows_(rows) {}
    std::size_t EntryCount() const override { return rows_.RowCount(); }
    TDateTime BaseDate(std::size_t entry) const override { return rows_.OldDateValue(entry); }

private:
    const CliRows& rows_;
};

}  // namespace kalvon::cli
