#include "dates/format_settings.h"

namespace kalvon {

TFormatSettings LocaleFormats;

}  // namespace kalvon
