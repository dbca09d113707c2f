#pragma once

#include <cstddef>
#include <string>

#include "dates/datetime.h"

namespace kalvon {

// The preview rows as the core sees them: row i belongs to entry i of the file list and
// holds an "Old date" and a "New date", each as the text shown and the value that text was
// made from (Start writes the value, so a text that cannot be read back loses nothing).
// The window's list implements it; tests use a plain vector.
class PreviewRows {
public:
    virtual ~PreviewRows() = default;

    virtual std::size_t RowCount() const = 0;

    virtual TDateTime OldDateValue(std::size_t row) const = 0;
    virtual std::u16string OldDateText(std::size_t row) const = 0;
    virtual void SetOldDate(std::size_t row, TDateTime value, std::u16string text) = 0;

    virtual TDateTime NewDateValue(std::size_t row) const = 0;
    virtual std::u16string NewDateText(std::size_t row) const = 0;
    virtual void SetNewDate(std::size_t row, TDateTime value, std::u16string text) = 0;

    // Batch updates nest; the view repaints once, at the end of the outermost one.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

// Holds a batch update open for a scope, so every exit path closes it.
class PreviewRowsUpdate {
public:
    explicit PreviewRowsUpdate(PreviewRows& rows) : rows_(rows) { rows_.BeginUpdate(); }
    ~PreviewRowsUpdate() { rows_.EndUpdate(); }
    PreviewRowsUpdate(const PreviewRowsUpdate&) = delete;
    PreviewRowsUpdate& operator=(const PreviewRowsUpdate&) = delete;

private:
    PreviewRows& rows_;
};

}  // namespace kalvon
