#include "files/restore.h"

#include "files/system_error.h"

namespace kalvon {
namespace {

using platform::CallResult;
using platform::ExactTime;
using platform::FileHandle;
using platform::FileSystem;

using ExactTimes = std::array<ExactTime, 3>;

CallResult ReadWritten(FileSystem& files, FileHandle handle, const StartRecordEntry& entry,
                       ExactTimes& times) {
    const auto slot = [&](Timestamp t) {
        return entry.Time(t).written ? &times[static_cast<std::size_t>(t)] : nullptr;
    };
    return files.GetExactTimes(handle, slot(Timestamp::Creation), slot(Timestamp::LastAccess),
                               slot(Timestamp::LastWrite));
}

// Whether every written timestamp holds the value that `value` picks from its record.
template <typename Pick>
bool AllHold(const StartRecordEntry& entry, const ExactTimes& times, Pick value) {
    for (const Timestamp t : Timestamps) {
        const RecordedTime& time = entry.Time(t);
        if (time.written && times[static_cast<std::size_t>(t)] != value(time)) return false;
    }
    return true;
}

RestoreOutcome Failed(RestoreResult result, const CallResult& call) { return {result, call.error}; }

}  // namespace

RestoreOutcome RestoreEntry(const StartRecordEntry& entry, bool force, FileSystem& files) {
    FileHandle handle = platform::NoFileHandle;
    if (const CallResult r = files.Open(entry.name, platform::OpenMode::WriteShared, handle); !r) {
        return Failed(RestoreResult::OpenFailed, r);
    }
    // The handle is closed on every path below.
    struct Closer {
        FileSystem& files;
        FileHandle handle;
        ~Closer() { files.Close(handle); }
    } closer{files, handle};

    ExactTimes now{};
    if (const CallResult r = ReadWritten(files, handle, entry, now); !r) {
        return Failed(RestoreResult::ReadFailed, r);
    }
    if (!force && !AllHold(entry, now, [](const RecordedTime& t) { return t.kept; })) {
        return {RestoreResult::ChangedSince, 0};
    }
    const auto before = [&](Timestamp t) {
        return entry.Time(t).written ? &entry.Time(t).before : nullptr;
    };
    if (const CallResult r = files.SetExactTimes(handle, before(Timestamp::Creation),
                                                 before(Timestamp::LastAccess),
                                                 before(Timestamp::LastWrite));
        !r) {
        return Failed(RestoreResult::WriteFailed, r);
    }
    if (const CallResult r = ReadWritten(files, handle, entry, now); !r) {
        return Failed(RestoreResult::ReadBackFailed, r);
    }
    if (!AllHold(entry, now, [](const RecordedTime& t) { return t.before; })) {
        return {RestoreResult::NotKept, 0};
    }
    return {};
}

std::vector<RestoreOutcome> RestoreEntries(const std::vector<StartRecordEntry>& entries, bool force,
                                           FileSystem& files) {
    std::vector<RestoreOutcome> outcomes(entries.size());
    for (std::size_t i = entries.size(); i-- > 0;) outcomes[i] = RestoreEntry(entries[i], force, files);
    return outcomes;
}

std::u16string RestoreReport(const std::u16string& name, const RestoreOutcome& outcome) {
    std::u16string text = u"Error restoring time of " + name + u"\r\r";
    switch (outcome.result) {
        case RestoreResult::Restored:
            return {};
        case RestoreResult::ChangedSince:
            return text + u"Its dates changed after they were written, so they were left as they are";
        case RestoreResult::OpenFailed:
        case RestoreResult::ReadFailed:
        case RestoreResult::WriteFailed:
            return text + SystemErrorText(outcome.error);
        case RestoreResult::ReadBackFailed:
            return text + u"Its dates were set back but could not be read again: " +
                   SystemErrorText(outcome.error);
        case RestoreResult::NotKept:
            return text + u"Its dates were set back, but the file system kept other values";
    }
    return text;
}

}  // namespace kalvon
