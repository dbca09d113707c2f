#pragma once

#include "dates/format_settings.h"

namespace kalvon::testing {

// Keeps the global locale record as it was around a test that changes it.
class LocaleFormatsGuard {
public:
    LocaleFormatsGuard() : saved_(LocaleFormats) {}
    ~LocaleFormatsGuard() { LocaleFormats = saved_; }
    LocaleFormatsGuard(const LocaleFormatsGuard&) = delete;
    LocaleFormatsGuard& operator=(const LocaleFormatsGuard&) = delete;

private:
    TFormatSettings saved_;
};

}  // namespace kalvon::testing
