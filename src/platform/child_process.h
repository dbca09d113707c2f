#pragma once

#include <vector>

#include "platform/call_result.h"
#include "platform/native_name.h"

namespace kalvon::platform {

// Starts `program` (a full name; no shell, no search of PATH) with `arguments` after its
// own name, and waits for it to end. `status` is its exit code; on POSIX, 128 plus the
// signal's number when a signal ended it. While waiting, this process ignores the
// terminal's interrupt, quit and hang-up signals (the child keeps their defaults), so a
// Ctrl+C that ends the child lets this process finish its clean-up. A SIGTERM to this
// process while the child runs (or one held blocked by the caller before it started) is
// sent on to the child, and the wait goes on; a caller that must clean up after a SIGTERM
// keeps SIGTERM blocked around the call, which leaves it blocked again on return.
CallResult RunProgram(const NativeName& program, const std::vector<NativeName>& arguments, int& status);

}  // namespace kalvon::platform
