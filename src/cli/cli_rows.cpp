/*
 * Keeps each row's date texts as UTF-8 in a pool of blocks that only grows, and hands back block,
 * offset and length references that View reads. Every text goes through AddText, which in ISO form
 * rebuilds it from the value.
 */
#include "cli/cli_rows.h"

#include <algorithm>
#include <cstring>

#include "cli/iso_date.h"
#include "core/utf.h"

namespace kalvon::cli {

CliRows::TextRef CliRows::TextPool::Add(std::u16string_view text) {
    scratch_.clear();
    AppendUtf8(scratch_, text);
    // Opens a new block when the text won't fit the rest of the last one: with 65,530 of 65,536
    // bytes used, a 10-byte text starts a fresh block at offset 0.
    if (capacity_ - used_ < scratch_.size()) {
        // A text longer than a block gets a block of its own size.
        capacity_ = std::max(BlockSize, scratch_.size());
        blocks_.push_back(std::make_unique<char[]>(capacity_));
        used_ = 0;
    }
    const TextRef ref{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_),
                      static_cast<std::uint32_t>(scratch_.size())};
    std::memcpy(blocks_.back().get() + used_, scratch_.data(), scratch_.size());
    used_ += scratch_.size();
    return ref;
}

// In ISO form the given text is ignored.
CliRows::TextRef CliRows::AddText(TDateTime value, std::u16string_view text) {
    if (form_ == DateForm::Locale) return pool_.Add(text);
    const std::string iso = IsoDateTime(value, ' ');
    return pool_.Add(std::u16string(iso.begin(), iso.end()));
}

void CliRows::Add(TDateTime oldValue, std::u16string_view oldText) {
    Row& row = rows_.emplace_back();
    row.oldValue = oldValue;
    row.newValue = oldValue;
    row.oldText = AddText(oldValue, oldText);
    // Both columns share one copy until SetNewDate.
    row.newText = row.oldText;
}

std::u16string CliRows::OldDateText(std::size_t row) const { return Utf8ToUtf16(OldText(row)); }

std::u16string CliRows::NewDateText(std::size_t row) const { return Utf8ToUtf16(NewText(row)); }

void CliRows::SetOldDate(std::size_t row, TDateTime value, std::u16string text) {
    rows_[row].oldValue = value;
    // The replaced text stays in the pool.
    rows_[row].oldText = AddText(value, text);
}

void CliRows::SetNewDate(std::size_t row, TDateTime value, std::u16string text) {
    rows_[row].newValue = value;
    rows_[row].newText = AddText(value, text);
}

}  // namespace kalvon::cli
