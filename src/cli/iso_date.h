#pragma once

#include <string>

#include "dates/datetime.h"

namespace kalvon::cli {

// A date-time value as ISO 8601 to the second, 2016-12-04T09:05:03 (or with `separator`
// between date and time): rounded to the millisecond and then cut to the whole second, as
// a file receives it. The year has four digits whatever the locale.
std::string IsoDateTime(TDateTime value, char separator = 'T');

}  // namespace kalvon::cli
