#include "cli/cli_rows.h"

#include <utility>

namespace kalvon::cli {

void CliRows::Add(TDateTime oldValue, std::u16string oldText) {
    Row& row = rows_.emplace_back();
    row.oldValue = oldValue;
    row.newValue = oldValue;
    row.newText = oldText;
    row.oldText = std::move(oldText);
}

void CliRows::SetOldDate(std::size_t row, TDateTime value, std::u16string text) {
    rows_[row].oldValue = value;
    rows_[row].oldText = std::move(text);
}

void CliRows::SetNewDate(std::size_t row, TDateTime value, std::u16string text) {
    rows_[row].newValue = value;
    rows_[row].newText = std::move(text);
}

}  // namespace kalvon::cli
