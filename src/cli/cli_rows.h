#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dates/preview_rows.h"
#include "dates/schedule.h"
#include "session/session_rows.h"

namespace kalvon::cli {

// The preview rows of a run without a window. A list may hold 100,000 files, so a row is
// two values and two references into a pool of UTF-8 text (the form the output takes),
// not two strings of their own: no allocation per text, and a third of the memory.
class CliRows final : public SessionRows {
public:
    // The form of the date texts: the texts the window makes (the locale's), or ISO 8601
    // with a space (2019-05-04 10:00:00) made from the values, for scripts to compare.
    enum class DateForm { Locale, Iso };

    CliRows() = default;
    explicit CliRows(DateForm form) : form_(form) {}

    void Reserve(std::size_t count) override { rows_.reserve(count); }
    // The name is not kept here: the session holds the entries.
    void AddRow(const std::u16string&, TDateTime oldValue, std::u16string text) override { Add(oldValue, text); }
    // A row as the window adds it when the list is read: the old date in both columns.
    void Add(TDateTime oldValue, std::u16string_view oldText);

    // The texts as UTF-8.
    std::string_view OldText(std::size_t row) const { return pool_.View(rows_[row].oldText); }
    std::string_view NewText(std::size_t row) const { return pool_.View(rows_[row].newText); }

    std::size_t RowCount() const override { return rows_.size(); }
    TDateTime OldDateValue(std::size_t row) const override { return rows_[row].oldValue; }
    std::u16string OldDateText(std::size_t row) const override;
    void SetOldDate(std::size_t row, TDateTime value, std::u16string text) override;
    TDateTime NewDateValue(std::size_t row) const override { return rows_[row].newValue; }
    std::u16string NewDateText(std::size_t row) const override;
    void SetNewDate(std::size_t row, TDateTime value, std::u16string text) override;
    // Nothing repaints here.
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    struct TextRef {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    // Texts are only added: a replaced one stays in its block until the rows go, which
    // costs little, since a run replaces each text at most twice.
    class TextPool {
    public:
        TextRef Add(std::u16string_view text);
        std::string_view View(TextRef ref) const {
            return {blocks_[ref.block].get() + ref.offset, ref.length};
        }

    private:
        static constexpr std::size_t BlockSize = 64 * 1024;
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::size_t capacity_ = 0;  // of the last block
        std::size_t used_ = 0;
        std::string scratch_;
    };

    struct Row {
        TDateTime oldValue = 0;
        TDateTime newValue = 0;
        TextRef oldText;
        TextRef newText;
    };

    TextRef AddText(TDateTime value, std::u16string_view text);

    DateForm form_ = DateForm::Locale;
    std::vector<Row> rows_;
    TextPool pool_;
};

}  // namespace kalvon::cli
