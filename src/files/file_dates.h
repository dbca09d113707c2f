#pragma once

#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "dates/datetime.h"
#include "dates/format_settings.h"
#include "dates/preview_rows.h"
#include "files/file_list.h"
#include "files/last_write_reads.h"
#include "files/start_record.h"
#include "files/user_messages.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon {

class StartOpens;

// Which timestamps Start writes: the states of cbCreation, cbLastAccess and cbLastWrite.
struct TimestampChoice {
    bool creation = false;
    bool lastAccess = false;
    bool lastWrite = true;
};

// The first and the last year a new date may have: a file time cannot hold a date before
// 1601, and a date after 9999 could not be read back.
inline constexpr std::uint16_t FirstWritableYear = 1601;
inline constexpr std::uint16_t LastWritableYear = 9999;

// The last-write time of the file `name` as a local date-time, for its "Old date". Every
// failure is reported with MB_OK and gives no value; the caller then drops the entry.
std::optional<TDateTime> ReadOldDate(std::u16string_view name, UserMessages& messages,
                                     platform::FileSystem& files = platform::SystemFileSystem());
// The same from a read made already (last_write_reads.h).
std::optional<TDateTime> OldDateFrom(std::u16string_view name, const LastWriteRead& read,
                                     UserMessages& messages, platform::FileSystem& files);

// The last-write time of the file `name` as a local date-time, read quietly: from the
// directory entry when the file cannot be opened, and today at 00:00:00 when neither gives
// a date.
TDateTime ReadFileDate(std::u16string_view name,
                       platform::FileSystem& files = platform::SystemFileSystem());

// A UTC file time as a local date-time to the millisecond, quietly; nothing when a step of
// the conversion fails.
std::optional<TDateTime> FileTimeToLocalDate(platform::FileTime utc,
                                             platform::FileSystem& files = platform::SystemFileSystem());

// What the first half of Start read back of a file whose last-write time it wrote: the
// row, the file's identity, and the last-write time the file system kept.
struct KeptLastWrite {
    std::size_t row = 0;
    platform::FileIdentity identity;
    platform::FileTime lastWrite = 0;
};

// The first half of Start: writes each row's "New date" value, rounded to the millisecond
// and cut to the whole second, into the chosen timestamps of its entry. On the handle that
// writes, it first reads the times it replaces and the file's identity, and afterwards what
// the file system kept. A file that fails, a date outside the years 1601..9999, and a date
// the file system did not keep (more than two seconds off; named with `settings`) are
// reported with MB_OK, and the next entry goes on. `choice` is read anew for each entry.
// Each file goes to `record` before it is written (Ahead) and again after (Written or
// NotWritten); when the record refuses an entry, that file and those after it are not
// written. Returns what was read back of each last-write time written, in row order.
// Each entry's file is opened, and its times before read, by `opens` (start_opens.h) where
// given, else when its turn comes.
std::vector<KeptLastWrite> ApplyNewDates(const FileList& entries, const PreviewRows& rows, const TimestampChoice& choice,
                   UserMessages& messages, const TFormatSettings& settings, StartRecordSink& record,
                   platform::FileSystem& files = platform::SystemFileSystem(),
                   StartOpens* opens = nullptr);

// The same without a record, naming dates with LocaleFormats.
std::vector<KeptLastWrite> ApplyNewDates(const FileList& entries, const PreviewRows& rows, const TimestampChoice& choice,
                   UserMessages& messages,
                   platform::FileSystem& files = platform::SystemFileSystem());

// The second half of Start: re-reads each entry's last-write time into its row's "Old
// date", as text in PreviewDateFormat with `settings`, in one batch update of the rows. The
// file is opened so that nobody else may have it open; a failure is reported with MB_OK
// and that row keeps its dates.
void RefreshOldDates(const FileList& entries, PreviewRows& rows, UserMessages& messages,
                     const TFormatSettings& settings,
                     platform::FileSystem& files = platform::SystemFileSystem());

// The second half of Start for a caller that takes the first half's read-back as the file's
// date (kalvon-cli), without opening those files again: the row of each file written shows
// the last-write time kept at the last write of that file in this Start (a file listed
// twice was written twice); every other row is read again as RefreshOldDates reads it.
void ShowKeptDates(const FileList& entries, PreviewRows& rows, const std::vector<KeptLastWrite>& kept,
                   UserMessages& messages, const TFormatSettings& settings,
                   platform::FileSystem& files = platform::SystemFileSystem());

}  // namespace kalvon
