#pragma once

// The user's state folder, where every Start is journaled, moved into a test's own folder
// for a scope: for the code under test and the programs a test starts.

#include <filesystem>

#include "support/scoped_environment.h"

namespace kalvon::testing {

namespace fs = std::filesystem;

class ScopedStateFolder {
public:
    explicit ScopedStateFolder(const fs::path& base) : base_(base) {}

    // Where the journals of the state folder are, given the base it was moved to.
    static fs::path JournalsIn(const fs::path& base) {
#ifdef _WIN32
        return base / "Kalvon Viduv" / "journal";
#else
        return base / "kalvon-viduv" / "journal";
#endif
    }
    fs::path Journals() const { return JournalsIn(base_); }

private:
    fs::path base_;
#ifdef _WIN32
    ScopedEnvironment local_{"LOCALAPPDATA", base_};
#else
    ScopedEnvironment state_{"XDG_STATE_HOME", base_};
#endif
};

}  // namespace kalvon::testing
