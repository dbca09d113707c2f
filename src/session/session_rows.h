#pragma once

#include <cstddef>
#include <string>

#include "dates/preview_rows.h"

namespace kalvon {

// The preview rows as a session fills them when it loads a list: one row per entry kept.
// The window's list and kalvon-cli's rows implement it.
class SessionRows : public PreviewRows {
public:
    virtual void Reserve(std::size_t count) = 0;
    // A row at the end for entry `name`, its "Old date" and "New date" both `text`.
    virtual void AddRow(const std::u16string& name, TDateTime oldValue, std::u16string text) = 0;
};

}  // namespace kalvon
