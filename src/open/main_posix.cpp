// kalvon-open on POSIX: the arguments are passed on as the bytes they are.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/utf.h"
#include "open/open_run.h"

namespace {

class StandardStreams final : public kalvon::open::OpenOutput {
public:
    void Out(std::u16string_view text) override { Write(stdout, text); }
    void Error(std::u16string_view text) override { Write(stderr, text); }

private:
    static void Write(std::FILE* stream, std::u16string_view text) {
        const std::string bytes = kalvon::Utf16ToUtf8(text);
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::fflush(stream);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A SIGTERM (a logout, a plain `kill`) must not end this program before it removes its
    // list: it stays blocked for the whole run, and while the window runs it is passed on
    // to the window, whose status is then this program's.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &term, nullptr);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    StandardStreams output;
    return kalvon::open::OpenMain(arguments, output);
}
