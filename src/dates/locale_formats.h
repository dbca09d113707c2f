#pragma once

#include <string>
#include <string_view>

#include "dates/date_text.h"
#include "dates/format_settings.h"
#include "platform/locale_source.h"

namespace kalvon {

// Fills LocaleFormats and LocaleEras from the locale in force. Reading the locale never
// fails: an item the system cannot give takes its default.
void LoadLocaleFormats();

// After the system announces changed settings: reads the user's default locale afresh. The
// window's long time override is not repeated.
void ReloadLocaleFormats();

// The rules that turn the locale's raw items into the settings, apart from the system.
TFormatSettings FormatSettingsFromLocale(const platform::LocaleItems& items);
EraTable ErasFromLocale(const platform::LocaleItems& items);

// A locale date picture as the program writes it: era years and names for the era
// calendars (types 3, 4, 5), no era names for Chinese, Japanese and Korean otherwise, and
// every `dateSeparator` replaced by "/", which writing turns back into the separator.
std::u16string TranslateDatePicture(std::u16string_view picture, int calendarType,
                                    platform::LocaleLanguage language, char16_t dateSeparator);

}  // namespace kalvon
