#pragma once

#include <string_view>

#include "platform/call_result.h"
#include "platform/native_name.h"

namespace kalvon::platform {

// Creates a new file that only the current user can read or write, holding `content`, in
// the user's folder for such files: $XDG_RUNTIME_DIR on POSIX when it is set, else the
// temporary folder ($TMPDIR or /tmp); the user's temporary folder on Windows. The name is
// new (the creation fails rather than open a file that is there already) and starts with
// `prefix`. On failure nothing is left behind and `path` names the folder that was tried.
CallResult CreatePrivateFile(std::string_view prefix, std::string_view content, NativeName& path);

// Deletes a file.
CallResult RemoveFile(const NativeName& path);

}  // namespace kalvon::platform
