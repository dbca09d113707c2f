// Stands in for the window in kalvon-open's tests: records what it was started with into
// the folder that KALVON_STAND_IN_RECORD names, then exits with KALVON_STAND_IN_STATUS.
//   argument-N   argument N as its units (POSIX bytes; UTF-16 little-endian on Windows)
//   count        the number of arguments after the program's name
//   list         a copy of the file that argument 1 names, read while it runs
//   list-mode    (POSIX) the list's permission bits, in octal
// KALVON_STAND_IN_END changes how it ends, after recording:
//   killed       ended from outside: by SIGKILL on POSIX; on Windows terminated with
//                KilledStatus, as a crash ends a program there
//   term         (POSIX) writes "waiting PID" and a line feed to standard output, waits for
//                a SIGTERM, then copies the list again to list-at-term (so a list already
//                gone shows) and exits with KALVON_STAND_IN_STATUS
//   term-default (POSIX) writes the same line and waits, leaving SIGTERM as it found it
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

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
    const int exitStatus = status != nullptr ? std::atoi(status) : 0;
    const std::string end = std::getenv("KALVON_STAND_IN_END") != nullptr ? std::getenv("KALVON_STAND_IN_END") : "";
    if (end == "killed") {
#ifdef _WIN32
        ::TerminateProcess(::GetCurrentProcess(), 0xC0000005u);
#else
        ::raise(SIGKILL);
#endif
    }
#ifndef _WIN32
    if (end == "term" || end == "term-default") {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        if (end == "term") ::sigprocmask(SIG_BLOCK, &term, nullptr);
        const std::string waiting = "waiting " + std::to_string(::getpid()) + "\n";
        if (::write(1, waiting.data(), waiting.size()) != static_cast<ssize_t>(waiting.size())) return 98;
        if (end == "term-default") {
            for (;;) ::pause();
        }
        int received = 0;
        ::sigwait(&term, &received);
        if (argc > 1) WriteFile(record / "list-at-term", ReadFile(fs::path(argv[1])));
    }
#endif
    return exitStatus;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Record(argc, argv); }
#else
int main(int argc, char** argv) { return Record(argc, argv); }
#endif
