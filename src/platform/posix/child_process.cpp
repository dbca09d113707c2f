#include "platform/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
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

// The child a SIGTERM is passed on to; 0 while there is none.
std::atomic<pid_t> TermTarget{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

void PassTermOn(int) {
    const int savedErrno = errno;
    if (const pid_t child = TermTarget.load(); child > 0) ::kill(child, SIGTERM);
    errno = savedErrno;
}

sigset_t TermOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    return set;
}

// While it lives, a SIGTERM to this process is sent on to `child`, so the caller can still
// clean up once the child has ended; SIGTERM is blocked again when it ends. The child is
// not yet reaped then, so its id cannot have gone to another process in between.
class TermPassedOn {
public:
    explicit TermPassedOn(pid_t child) {
        TermTarget.store(child);
        struct sigaction passOn{};
        passOn.sa_handler = PassTermOn;
        sigemptyset(&passOn.sa_mask);
        ::sigaction(SIGTERM, &passOn, &previous_);
        const sigset_t term = TermOnly();
        ::sigprocmask(SIG_UNBLOCK, &term, nullptr);  // one that came before arrives now
    }
    ~TermPassedOn() {
        const sigset_t term = TermOnly();
        ::sigprocmask(SIG_BLOCK, &term, nullptr);
        ::sigaction(SIGTERM, &previous_, nullptr);
        TermTarget.store(0);
    }
    TermPassedOn(const TermPassedOn&) = delete;
    TermPassedOn& operator=(const TermPassedOn&) = delete;

private:
    struct sigaction previous_{};
};

}  // namespace

CallResult RunProgram(const NativeName& program, const std::vector<NativeName>& arguments, int& status) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const NativeName& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // SIGTERM stays blocked from here until the child can receive it; the child starts
    // with the caller's mask less SIGTERM, and the signals' defaults.
    sigset_t callerMask;
    const sigset_t term = TermOnly();
    ::sigprocmask(SIG_BLOCK, &term, &callerMask);
    sigset_t childMask = callerMask;
    sigdelset(&childMask, SIGTERM);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : TerminalSignals) sigaddset(&defaults, s);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &childMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    CallResult result = CallResult::Success();
    {
        const IgnoredTerminalSignals ignored;
        pid_t child = 0;
        const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) {
            result = CallResult::Failure(static_cast<ErrorCode>(error));
        } else {
            siginfo_t ended{};
            int waitError = 0;
            {
                const TermPassedOn passedOn(child);
                while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0) {
                    if (errno != EINTR) {
                        waitError = errno;
                        break;
                    }
                }
            }
            if (waitError != 0) {
                result = CallResult::Failure(static_cast<ErrorCode>(waitError));
            } else {
                status = ended.si_code == CLD_EXITED ? ended.si_status : 128 + ended.si_status;
            }
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ::sigprocmask(SIG_SETMASK, &callerMask, nullptr);
    return result;
}

}  // namespace kalvon::platform
