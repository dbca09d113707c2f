#pragma once

namespace kalvon::cli {

// Exit status of kalvon-cli.
inline constexpr int ExitDone = 0;
// Some file was reported: the others were written (or restored); after a schedule error,
// nothing was written.
inline constexpr int ExitReported = 1;
inline constexpr int ExitUsage = 2;  // usage error, or the list file is missing

}  // namespace kalvon::cli
