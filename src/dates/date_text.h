#pragma once

#include <string>
#include <string_view>

#include "dates/datetime.h"
#include "dates/format_settings.h"

namespace kalvon {

// The format of every date the preview shows: the short date, a blank, the long time.
inline constexpr std::u16string_view PreviewDateFormat = u"ddddd tt";

// Writes `value` by the date picture `format` with `settings`. Never fails.
std::u16string DateToText(std::u16string_view format, TDateTime value,
                          const TFormatSettings& settings);

// Reads a date and/or time text as the locale writes it. The Try form returns false and
// leaves `result` untouched; TextToDate raises EConvertError naming the text.
bool TryTextToDate(std::u16string_view text, TDateTime& result, const TFormatSettings& settings);
TDateTime TextToDate(std::u16string_view text, const TFormatSettings& settings);

}  // namespace kalvon
