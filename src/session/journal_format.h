#pragma once

// The journal of kalvon-cli: JSON Lines in UTF-8, written ahead of the changes it records.
// The first line names the format and its version, the tool, the system and the time of
// the run, and is on the disk before any file is written:
//   {"format":"kalvon-viduv-journal","version":2,"tool":"kalvon-cli 1.1.4","system":"linux",
//    "time":"2026-12-15T09:40:00.123456789Z"}
// Then, for each file, a line written (with the system call, no buffer between) before its
// timestamps change: its absolute name, its identity and, for each timestamp to be written
// ("creation", "lastAccess", "lastWrite"), the time before and the time asked for:
//   {"name":"/home/u/a.txt","volume":2049,"file":1234567,
//    "lastWrite":{"before":"...","asked":"..."}}
// and after the change, right behind it, what the file system kept, or that the file was
// not written after all:
//   {"kept":{"lastWrite":"..."}}        {"notWritten":true}
// A file whose closing line is missing (the run ended, or the read-back failed) may or may
// not have been changed; a cut-off last line was being written when the run ended, so the
// file it names was not changed. Instants are UTC with nine decimals, to the nanosecond.
// Names are in the exact form (platform::ExactNameText): on Linux the name's bytes, UTF-8
// where they are UTF-8 and each other byte as the escape \udcXX, so a journal reads the same
// in every locale; on Windows the UTF-16 name, an unpaired surrogate as its \uXXXX escape.
//
// Version 1 had one line per file, written after the change with "before", "written" (the
// time asked for) and "kept"; no identity; names as the run's locale decoded them. It is
// still read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/start_record.h"
#include "platform/file_time.h"

namespace kalvon {

inline constexpr std::string_view JournalFormatName = "kalvon-viduv-journal";
inline constexpr std::int64_t JournalVersion = 2;
inline constexpr std::int64_t FirstJournalVersion = 1;

// The journal's key of each timestamp, by Timestamp.
std::string_view TimestampKey(Timestamp t);

// An instant as 2017-07-14T02:40:00.765432103Z (a year beyond 9999 takes five digits), and
// back; the reading takes exactly that form and nothing a file time cannot hold.
std::string InstantText(platform::ExactTime time);
void AppendInstant(std::string& out, platform::ExactTime time);
std::optional<platform::ExactTime> ParseInstant(std::string_view text);

// Whether `name` is an absolute name of the system a journal names ("linux", "windows").
bool IsAbsoluteName(std::u16string_view name, std::u16string_view system);

// The lines, each with its line end. A kept line is empty when what was kept is unknown.
std::string JournalHeaderLine(std::u16string_view tool, std::u16string_view system,
                              platform::ExactTime time);
std::string JournalAheadLine(const StartRecordEntry& entry);
std::string JournalKeptLine(const StartRecordEntry& entry);
// The same, appended to `line`.
void AppendJournalAheadLine(std::string& line, const StartRecordEntry& entry);
void AppendJournalKeptLine(std::string& line, const StartRecordEntry& entry);
std::string JournalNotWrittenLine();

}  // namespace kalvon
