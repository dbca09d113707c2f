#pragma once

// Environment variables set for a scope and put back after: for the programs a test starts,
// and for the locale and zone the code under test reads from the environment.

#include <filesystem>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace kalvon::testing {

// Sets the variable `name` to `value` (removes it, given none) for the object's life.
class ScopedEnvironment {
public:
#ifdef _WIN32
    ScopedEnvironment(const std::string& name, std::optional<std::filesystem::path> value)
        : name_(name.begin(), name.end()) {
        const DWORD size = ::GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
        if (size != 0) {
            std::wstring old(size, L'\0');
            old.resize(::GetEnvironmentVariableW(name_.c_str(), old.data(), size));
            previous_ = old;
        }
        ::SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
    }
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }
#else
    ScopedEnvironment(const std::string& name, std::optional<std::filesystem::path> value) : name_(name) {
        if (const char* old = std::getenv(name.c_str())) previous_ = old;
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
#endif
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
#ifdef _WIN32
    std::wstring name_;
    std::optional<std::wstring> previous_;
#else
    std::string name_;
    std::optional<std::string> previous_;
#endif
};

#ifndef _WIN32
// LC_ALL for a scope, as a user's environment would set it, so the locale (and its
// character set) is a known one.
class ScopedLocaleEnvironment {
public:
    explicit ScopedLocaleEnvironment(const char* locale) : lcAll_("LC_ALL", locale) {}

private:
    ScopedEnvironment lcAll_;
};
#endif

}  // namespace kalvon::testing
