#include "platform/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kalvon::platform {
namespace {

constexpr int TerminalSignals[] = {SIGINT, SIGQUIT, SIGHUP};

// Ignores the terminal's signals for its scope, as system(3) does while it waits.
class IgnoredTerminalSignals {
public:
    IgnoredTerminalSignals() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(TerminalSignals); ++i) {
            ::sigaction(TerminalSignals[i], &ignore, &previous_[i]);
        }
    }
    ~IgnoredTerminalSignals() {
        for (std::size_t i = 0; i < std::size(TerminalSignals); ++i) {
            ::sigaction(TerminalSignals[i], &previous_[i], nullptr);
        }
    }
    IgnoredTerminalSignals(const IgnoredTerminalSignals&) = delete;
    IgnoredTerminalSignals& operator=(const IgnoredTerminalSignals&) = delete;

private:
    struct sigaction previous_[std::size(TerminalSignals)]{};
};

}  // namespace

CallResult RunProgram(const NativeName& program, const std::vector<NativeName>& arguments, int& status) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const NativeName& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : TerminalSignals) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    const IgnoredTerminalSignals ignored;
    pid_t child = 0;
    const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return CallResult::Failure(static_cast<ErrorCode>(error));

    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0) {
        if (errno != EINTR) return CallResult::Failure(static_cast<ErrorCode>(errno));
    }
    status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    return CallResult::Success();
}

}  // namespace kalvon::platform
