#pragma once

// The journal of kalvon-cli: JSON Lines in UTF-8. The first line names the format and its
// version, the tool, the system and the time of the run:
//   {"format":"kalvon-viduv-journal","version":1,"tool":"kalvon-cli 1.1.4","system":"linux",
//    "time":"2026-12-15T09:40:00.123456789Z"}
// then one line per file written, right after it was written:
//   {"name":"/home/u/a.txt","lastWrite":{"before":"...","written":"...","kept":"..."}}
// with an object for each timestamp written ("creation", "lastAccess", "lastWrite").
// Instants are UTC with nine decimals, to the nanosecond. A name is the UTF-16 text the list
// gave; an unpaired surrogate in it (a byte of a name that is not UTF-8) is written as its
// \uXXXX escape, so every name is read back exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/start_record.h"
#include "platform/file_system.h"

namespace kalvon::cli {

inline constexpr std::string_view JournalFormatName = "kalvon-viduv-journal";
inline constexpr std::int64_t JournalVersion = 1;

// The journal's key of each timestamp, by Timestamp.
std::string_view TimestampKey(Timestamp t);

// An instant as 2017-07-14T02:40:00.765432103Z (a year beyond 9999 takes five digits), and
// back; the reading takes exactly that form and nothing a file time cannot hold.
std::string InstantText(platform::ExactTime time);
std::optional<platform::ExactTime> ParseInstant(std::string_view text);

// A JSON string literal, quotes included: UTF-8, with the quote, the backslash, control
// characters and unpaired surrogates escaped.
void AppendJournalString(std::string& out, std::u16string_view text);

// The lines, each with its line end.
std::string JournalHeaderLine(std::u16string_view tool, std::u16string_view system,
                              platform::ExactTime time);
std::string JournalEntryLine(const StartRecordEntry& entry);

}  // namespace kalvon::cli
