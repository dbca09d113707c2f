#pragma once

// Real files for tests: a temporary folder removed with all it holds, and the current
// directory changed for a scope.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace kalvon::testing {

namespace fs = std::filesystem;

inline std::u16string PathText(const fs::path& p) { return p.u16string(); }
inline fs::path ToPath(std::u16string_view text) { return fs::path(std::u16string(text)); }

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("kalvon-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
        path_ = fs::canonical(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
#ifndef _WIN32
        // Read-only leftovers must not stop the removal.
        for (const auto& e : fs::recursive_directory_iterator(path_, ignored)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
#endif
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    std::u16string Text() const { return PathText(path_); }
    std::u16string Name(std::u16string_view relative) const { return PathText(path_ / ToPath(relative)); }

    // Writes `bytes` to the file `relative` and returns its full name.
    std::u16string Write(std::u16string_view relative, std::string_view bytes) const {
        const fs::path p = path_ / ToPath(relative);
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return PathText(p);
    }

private:
    fs::path path_;
};

// Makes `path` the current directory for a scope.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const fs::path& path) : previous_(fs::current_path()) {
        fs::current_path(path);
    }
    ~ScopedCurrentDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    fs::path previous_;
};

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kalvon::testing
