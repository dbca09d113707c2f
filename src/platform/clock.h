#pragma once

#include "platform/system_time.h"

namespace kalvon::platform {

// The local wall-clock date and time, to the millisecond, as Windows GetLocalTime gives it.
SystemTime ReadLocalClock();

}  // namespace kalvon::platform
