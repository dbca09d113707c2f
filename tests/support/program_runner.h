/*
 * Runs a program with the given arguments, sends its standard output and error to files named
 * stdout and stderr in the caller's folder, and returns its status and both files' bytes once it
 * has ended. Each system has its own RunProgramFor. Windows builds one quoted command line and
 * passes inheritable file handles. POSIX spawns with file actions that open the two files as
 * descriptors 1 and 2. The files are read only after the wait, so they hold everything the child
 * wrote.
 */
#pragma once

// Starts a program as a file manager would, waits for it, and collects its exit status and
// the texts it wrote.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_name.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
// The parent's environment is passed to the child as it is, so variables set by ScopedEnvironment
// reach the program.
extern char** environ;
#endif

namespace kalvon::testing {

using platform::NativeName;

struct ProgramRun {
    // Stays -1 when the program could not be started at all.
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32

// Copies each UTF-16 unit into a wchar_t, which is 16 bits on Windows.
inline std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// The names in these tests hold no double quote and end in no backslash, so plain quoting
// serves the C runtime's splitting.
inline ProgramRun RunProgramFor(const fs::path& program, const std::vector<NativeName>& arguments,
                                const fs::path& outputFolder) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const NativeName& argument : arguments) line += L" \"" + Wide(argument) + L"\"";
    // Inheritable, and with bInheritHandles TRUE below, so the child can write to the two files as
    // its standard output and error.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const fs::path outName = outputFolder / "stdout", errName = outputFolder / "stderr";
    HANDLE out = ::CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = ::CreateFileW(errName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(out);
    ::CloseHandle(err);
    // Read only after both handles are closed and the child has ended.
    run.out = ReadBytes(outName);
    run.err = ReadBytes(errName);
    return run;
}

#else

inline ProgramRun RunProgramFor(const fs::path& program, const std::vector<NativeName>& arguments,
                                const fs::path& outputFolder) {
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    // argv points into `name` and the arguments, which outlive the spawn, and it ends with a null
    // pointer as exec requires.
    for (const NativeName& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string outName = (outputFolder / "stdout").string(), errName = (outputFolder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child only, truncating output left by an earlier run into the same folder.
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t child = 0;
    if (::posix_spawn(&child, name.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A program ended by a signal gets 1000 plus the signal number, keeping it apart from exit
        // codes 0 to 255; SIGKILL (9) gives 1009.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadBytes(outName);
    run.err = ReadBytes(errName);
    return run;
}

#endif

}  // namespace kalvon::testing
