#include "files/file_dates.h"
#include "files/written_times.h"

#include <algorithm>
#include <array>

#include "dates/date_text.h"
#include "dates/format_settings.h"
#include "files/start_opens.h"
#include "files/system_error.h"

namespace kalvon {
namespace {

using platform::CallResult;
using platform::FileHandle;
using platform::FileSystem;
using platform::FileTime;
using platform::OpenMode;

constexpr std::u16string_view ErrorOpening = u"Error opening ";
constexpr std::u16string_view ErrorGettingTimestamp = u"Error getting timestamp of ";
constexpr std::u16string_view ErrorToLocal = u"FileTimeToLocalFileTime error on file ";
// Names LocalFileTimeToSystemTime, although the call that fails is FileTimeToSystemTime.
constexpr std::u16string_view ErrorToCalendar = u"LocalFileTimeToSystemTime error on file ";
constexpr std::u16string_view ErrorToDateTime = u"SystemTimeToDateTime error on file ";
constexpr std::u16string_view ErrorSettingTime = u"Error setting time of ";

std::u16string FileReport(std::u16string_view prefix, std::u16string_view name,
                          std::u16string_view detail) {
    std::u16string text(prefix);
    text += name;
    text += u"\r\r";
    text += detail;
    return text;
}

void ReportFailure(UserMessages& messages, std::u16string_view prefix, std::u16string_view name,
                   platform::ErrorCode error) {
    messages.ShowMessageBox(FileReport(prefix, name, SystemErrorText(error)), MessageStyle::Ok);
}

// One open file; closed when the entry's handling ends on any path.
class OpenFile {
public:
    explicit OpenFile(FileSystem& files) : files_(files) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    CallResult Open(std::u16string_view name, OpenMode mode) {
        FileHandle handle = platform::NoFileHandle;
        const CallResult result = files_.Open(name, mode, handle);
        if (result) handle_ = handle;
        return result;
    }
    // Takes over a handle opened elsewhere.
    void Adopt(FileHandle handle) { handle_ = handle; }
    FileHandle Handle() const { return handle_; }
    void Close() {
        if (handle_ != platform::NoFileHandle) files_.Close(handle_);
        handle_ = platform::NoFileHandle;
    }

private:
    FileSystem& files_;
    FileHandle handle_ = platform::NoFileHandle;
};

// The step of the time-to-date chain that failed, if any.
enum class ConversionStep { None, ToLocal, ToCalendar, ToDateTime };

struct Conversion {
    ConversionStep failed = ConversionStep::None;
    platform::ErrorCode error = 0;
    TDateTime value = 0;
};

// UTC file time -> local file time -> calendar form -> date-time. Below the millisecond
// the time is dropped by the calendar form.
Conversion FileTimeToDateTime(FileSystem& files, FileTime utc) {
    Conversion c;
    FileTime local = 0;
    if (const CallResult r = files.FileTimeToLocal(utc, local); !r) {
        c.failed = ConversionStep::ToLocal;
        c.error = r.error;
        return c;
    }
    SystemTime calendar;
    if (const CallResult r = files.FileTimeToCalendar(local, calendar); !r) {
        c.failed = ConversionStep::ToCalendar;
        c.error = r.error;
        return c;
    }
    // Fails only for a year above 9999, which a file time can hold.
    if (!SystemTimeToDate(calendar, c.value)) c.failed = ConversionStep::ToDateTime;
    return c;
}

// Shows the report of a failed conversion; true when there was none.
bool ReportConversion(const Conversion& c, std::u16string_view name, UserMessages& messages) {
    switch (c.failed) {
        case ConversionStep::None:
            return true;
        case ConversionStep::ToLocal:
            ReportFailure(messages, ErrorToLocal, name, c.error);
            return false;
        case ConversionStep::ToCalendar:
            ReportFailure(messages, ErrorToCalendar, name, c.error);
            return false;
        case ConversionStep::ToDateTime:
            messages.ShowMessageBox(std::u16string(ErrorToDateTime) + std::u16string(name),
                                    MessageStyle::Ok);
            return false;
    }
    return false;
}

// The calendar form of a new date as it is written: rounded to the millisecond, cut to the
// whole second; nothing for a date outside the writable years.
std::optional<SystemTime> WritableCalendar(TDateTime value) {
    // Far outside the calendar the 16-bit year of the split wraps round; such values and
    // NaN are refused before splitting.
    if (!(value >= MinDateTime - 1.0 && value <= MaxDateTime + 1.0)) return std::nullopt;
    SystemTime calendar = DateToSystemTime(value);
    if (calendar.wYear < FirstWritableYear || calendar.wYear > LastWritableYear) return std::nullopt;
    calendar.wMilliseconds = 0;
    return calendar;
}

std::u16string UnwritableDateText(std::u16string_view dateText) {
    return u"The date " + std::u16string(dateText) +
           u" cannot be written: file dates must lie within the years 1601 to 9999";
}

using ExactTimes = WrittenTimes;

std::optional<Timestamp> TimeNotKept(const StartRecordEntry& entry) {
    for (const Timestamp t : Timestamps) {
        const RecordedTime& time = entry.Time(t);
        if (time.written && time.kept && !WithinKeptTolerance(*time.kept, time.asked)) return t;
    }
    return std::nullopt;
}

std::u16string_view TimestampName(Timestamp t) {
    switch (t) {
        case Timestamp::Creation:
            return u"creation";
        case Timestamp::LastAccess:
            return u"last access";
        case Timestamp::LastWrite:
            break;
    }
    return u"last write";
}

std::u16string NotKeptText(std::u16string_view askedText, FileTime kept, Timestamp t,
                           const TFormatSettings& settings, FileSystem& files) {
    const Conversion c = FileTimeToDateTime(files, kept);
    const std::u16string keptText = c.failed == ConversionStep::None
                                        ? DateToText(PreviewDateFormat, c.value, settings)
                                        : std::u16string(u"a date outside the years 1 to 9999");
    return u"The date " + std::u16string(askedText) + u" was asked for, but the file system kept " +
           keptText + u" as the " + std::u16string(TimestampName(t)) + u" time";
}

}  // namespace

std::optional<TDateTime> FileTimeToLocalDate(FileTime utc, FileSystem& files) {
    const Conversion c = FileTimeToDateTime(files, utc);
    if (c.failed != ConversionStep::None) return std::nullopt;
    return c.value;
}

std::optional<TDateTime> ReadOldDate(std::u16string_view name, UserMessages& messages, FileSystem& files) {
    LastWriteRead read;
    read.read = files.ReadLastWriteTime(name, read.lastWrite);
    return OldDateFrom(name, read, messages, files);
}

std::optional<TDateTime> OldDateFrom(std::u16string_view name, const LastWriteRead& lastWriteRead,
                                     UserMessages& messages, FileSystem& files) {
    const FileSystem::TimeRead& read = lastWriteRead.read;
    const FileTime lastWrite = lastWriteRead.lastWrite;
    if (!read.open) {
        ReportFailure(messages, ErrorOpening, name, read.open.error);
        return std::nullopt;
    }
    if (!read.getTimes) {
        ReportFailure(messages, ErrorGettingTimestamp, name, read.getTimes.error);
        return std::nullopt;
    }
    const Conversion c = FileTimeToDateTime(files, lastWrite);
    if (!ReportConversion(c, name, messages)) return std::nullopt;
    return c.value;
}

TDateTime ReadFileDate(std::u16string_view name, FileSystem& files) {
    // The clock is read only when the fallback is needed: a pass asks for every entry.
    const auto today = [] { return ReplaceTimeOfDay(CurrentDateTime(), 0, 0, 0, 0); };
    FileTime lastWrite = 0;
    const FileSystem::TimeRead read = files.ReadLastWriteTime(name, lastWrite);
    if (!read.open) {
        if (!files.FindLastWriteTime(name, lastWrite)) return today();
    } else if (!read.getTimes) {
        return today();
    }
    const Conversion c = FileTimeToDateTime(files, lastWrite);
    return c.failed == ConversionStep::None ? c.value : today();
}

std::vector<KeptLastWrite> ApplyNewDates(const FileList& entries, const PreviewRows& rows,
                                         const TimestampChoice& choice, UserMessages& messages,
                                         FileSystem& files) {
    class NoRecord final : public StartRecordSink {
    public:
        bool Ahead(const StartRecordEntry&) override { return true; }
        void Written(const StartRecordEntry&) override {}
        void NotWritten(const StartRecordEntry&) override {}
    } noRecord;
    return ApplyNewDates(entries, rows, choice, messages, LocaleFormats, noRecord, files);
}

std::vector<KeptLastWrite> ApplyNewDates(const FileList& entries, const PreviewRows& rows,
                                         const TimestampChoice& choice, UserMessages& messages,
                                         const TFormatSettings& settings, StartRecordSink& record,
                                         FileSystem& files, StartOpens* opens) {
    const platform::LocalOffsetPass pass(files);
    std::optional<OpensInTurn> inTurn;
    if (opens == nullptr) inTurn.emplace(files, choice);
    StartOpens& opener = opens != nullptr ? *opens : *inTurn;
    std::vector<KeptLastWrite> keptLastWrites;
    const std::size_t count = std::min(entries.size(), rows.RowCount());
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& name = entries[i];
        const StartOpen opened = opener.Next(name);
        OpenFile file(files);
        if (!opened.open) {
            ReportFailure(messages, ErrorOpening, name, opened.open.error);
            continue;
        }
        file.Adopt(opened.handle);
        // Only a value that came through both conversions may reach the file.
        const std::optional<SystemTime> calendar = WritableCalendar(rows.NewDateValue(i));
        FileTime local = 0;
        FileTime utc = 0;
        if (!calendar || !files.CalendarToFileTime(*calendar, local) ||
            !files.LocalToFileTime(local, utc)) {
            messages.ShowMessageBox(
                FileReport(ErrorSettingTime, name, UnwritableDateText(rows.NewDateText(i))),
                MessageStyle::Ok);
            continue;
        }
        const TimestampChoice chosen = choice;
        // A system that cannot set a creation time refuses it before anything is read.
        if (chosen.creation && !files.CreationTimeSettable()) {
            ReportFailure(messages, ErrorSettingTime, name, platform::ErrorCreationTimeNotSettable);
            continue;
        }
        StartRecordEntry entry;
        entry.Time(Timestamp::Creation).written = chosen.creation;
        entry.Time(Timestamp::LastAccess).written = chosen.lastAccess;
        entry.Time(Timestamp::LastWrite).written = chosen.lastWrite;

        // What is about to be replaced, and which file holds it, read on the handle that
        // replaces it: a time that cannot be recorded is not replaced, since it could not be
        // given back.
        if (!opened.read) {
            ReportFailure(messages, ErrorGettingTimestamp, name, opened.read.error);
            continue;
        }
        const ExactTimes& before = opened.before;
        const platform::FileIdentity identity = opened.identity;
        if (const CallResult r = files.ExactFullName(name, entry.name); !r) {
            ReportFailure(messages, ErrorSettingTime, name, r.error);
            continue;
        }
        entry.identity = identity;
        for (const Timestamp t : Timestamps) {
            RecordedTime& time = entry.Time(t);
            if (!time.written) continue;
            time.before = before[static_cast<std::size_t>(t)];
            time.asked = platform::ExactTime{utc, 0};
        }
        // Recorded ahead: a change the record does not hold could not be taken back. The
        // caller reports why the record refused it.
        if (!record.Ahead(entry)) return keptLastWrites;
        if (const CallResult r = files.SetTimes(file.Handle(), chosen.creation ? &utc : nullptr,
                                                chosen.lastAccess ? &utc : nullptr,
                                                chosen.lastWrite ? &utc : nullptr);
            !r) {
            record.NotWritten(entry);
            ReportFailure(messages, ErrorSettingTime, name, r.error);
            continue;
        }
        // What the file system kept: some clamp dates outside their range, some round.
        ExactTimes kept;
        const CallResult readBack = ReadWrittenTimes(files, file.Handle(), entry, kept, nullptr);
        file.Close();
        if (readBack) {
            for (const Timestamp t : Timestamps) {
                if (entry.Time(t).written) entry.Time(t).kept = kept[static_cast<std::size_t>(t)];
            }
            if (chosen.lastWrite) keptLastWrites.push_back({i, identity, kept[2].ticks});
        }
        // Recorded first, before any report waits for the user.
        record.Written(entry);
        if (!readBack) {
            ReportFailure(messages, ErrorGettingTimestamp, name, readBack.error);
        } else if (const std::optional<Timestamp> t = TimeNotKept(entry)) {
            messages.ShowMessageBox(
                FileReport(ErrorSettingTime, name,
                           NotKeptText(rows.NewDateText(i), entry.Time(*t).kept->ticks, *t, settings, files)),
                MessageStyle::Ok);
        }
    }
    return keptLastWrites;
}

void RefreshOldDates(const FileList& entries, PreviewRows& rows, UserMessages& messages,
                     const TFormatSettings& settings, FileSystem& files) {
    ShowKeptDates(entries, rows, {}, messages, settings, files);
}

void ShowKeptDates(const FileList& entries, PreviewRows& rows, const std::vector<KeptLastWrite>& kept,
                   UserMessages& messages, const TFormatSettings& settings, FileSystem& files) {
    PreviewRowsUpdate update(rows);
    const platform::LocalOffsetPass pass(files);
    // A file written more than once holds what its last write kept. The empty identity is
    // that of a stand-in file system that has none: no two of its files are known as one.
    std::vector<KeptLastWrite> last = kept;
    std::vector<std::size_t> byFile(kept.size());
    for (std::size_t k = 0; k < byFile.size(); ++k) byFile[k] = k;
    const auto key = [&](std::size_t k) { return std::pair(kept[k].identity.volume, kept[k].identity.index); };
    std::stable_sort(byFile.begin(), byFile.end(), [&](std::size_t x, std::size_t y) { return key(x) < key(y); });
    for (std::size_t k = byFile.size(); k-- > 1;) {
        const std::size_t later = byFile[k];
        const std::size_t earlier = byFile[k - 1];
        if (key(earlier) == key(later) && kept[later].identity != platform::FileIdentity{}) {
            last[earlier].lastWrite = last[later].lastWrite;
        }
    }

    const std::size_t count = std::min(entries.size(), rows.RowCount());
    std::size_t next = 0;  // the first of `last` not yet shown; in row order
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& name = entries[i];
        FileTime lastWrite = 0;
        if (next < last.size() && last[next].row == i) {
            lastWrite = last[next++].lastWrite;
        } else {
            OpenFile file(files);
            if (const CallResult r = file.Open(name, OpenMode::WriteExclusive); !r) {
                ReportFailure(messages, ErrorOpening, name, r.error);
                continue;
            }
            if (const CallResult r = files.GetTimes(file.Handle(), nullptr, nullptr, &lastWrite); !r) {
                ReportFailure(messages, ErrorGettingTimestamp, name, r.error);
                continue;
            }
        }
        const Conversion c = FileTimeToDateTime(files, lastWrite);
        if (!ReportConversion(c, name, messages)) continue;
        rows.SetOldDate(i, c.value, DateToText(PreviewDateFormat, c.value, settings));
    }
}

}  // namespace kalvon
