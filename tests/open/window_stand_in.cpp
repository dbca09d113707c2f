// Stands in for the window in kalvon-open's tests: records what it was started with into
// the folder that KALVON_STAND_IN_RECORD names, then exits with KALVON_STAND_IN_STATUS.
//   argument-N   argument N as its units (POSIX bytes; UTF-16 little-endian on Windows)
//   count        the number of arguments after the program's name
//   list         a copy of the file that argument 1 names, read while it runs
//   list-mode    (POSIX) the list's permission bits, in octal
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Char>
std::string Units(const Char* text) {
    std::string bytes;
    for (; *text != 0; ++text) {
        const auto unit = static_cast<std::make_unsigned_t<Char>>(*text);
        for (std::size_t b = 0; b < sizeof(Char); ++b) bytes += static_cast<char>((unit >> (8 * b)) & 0xFF);
    }
    return bytes;
}

template <typename Char>
int Record(int argc, Char** argv) {
    const char* folder = std::getenv("KALVON_STAND_IN_RECORD");
    if (folder == nullptr) return 99;
    const fs::path record(folder);
    WriteFile(record / "count", std::to_string(argc - 1));
    for (int i = 1; i < argc; ++i) WriteFile(record / ("argument-" + std::to_string(i)), Units(argv[i]));
    if (argc > 1) {
        const fs::path list(argv[1]);
        WriteFile(record / "list", ReadFile(list));
#ifndef _WIN32
        struct stat st{};
        if (::stat(list.c_str(), &st) == 0) {
            char mode[8];
            std::snprintf(mode, sizeof(mode), "%o", static_cast<unsigned>(st.st_mode & 07777));
            WriteFile(record / "list-mode", mode);
        }
#endif
    }
    const char* status = std::getenv("KALVON_STAND_IN_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Record(argc, argv); }
#else
int main(int argc, char** argv) { return Record(argc, argv); }
#endif
