#include "files/restore.h"

#include "files/system_error.h"
#include "files/written_times.h"

namespace kalvon {
namespace {

using platform::CallResult;
using platform::ExactTime;
using platform::FileHandle;
using platform::FileSystem;

using ExactTimes = std::array<ExactTime, 3>;

// Whether every written timestamp passes `holds` for its record and the value it has now.
template <typename Holds>
bool AllHold(const StartRecordEntry& entry, const ExactTimes& times, Holds holds) {
    for (const Timestamp t : Timestamps) {
        const RecordedTime& time = entry.Time(t);
        if (time.written && !holds(time, times[static_cast<std::size_t>(t)])) return false;
    }
    return true;
}

// What Start left in a timestamp: what the file system kept, read back on Start's handle;
// where that never arrived, the time asked for as the file system may have rounded it.
bool HoldsWhatStartLeft(const RecordedTime& time, const ExactTime& now) {
    if (time.kept) return now == *time.kept;
    return WithinKeptTolerance(now, time.asked);
}

RestoreOutcome Failed(RestoreResult result, const CallResult& call) { return {result, call.error}; }

}  // namespace

RestoreOutcome RestoreEntry(const StartRecordEntry& entry, bool force, FileSystem& files, ExactTimes* held) {
    FileHandle handle = platform::NoFileHandle;
    if (const CallResult r = files.OpenExact(entry.name, platform::OpenMode::WriteShared, handle); !r) {
        return Failed(RestoreResult::OpenFailed, r);
    }
    // The handle is closed on every path below.
    struct Closer {
        FileSystem& files;
        FileHandle handle;
        ~Closer() { files.Close(handle); }
    } closer{files, handle};

    ExactTimes now{};
    platform::FileIdentity identity;
    if (const CallResult r = ReadWrittenTimes(files, handle, entry, now, &identity); !r) {
        return Failed(RestoreResult::ReadFailed, r);
    }
    if (held != nullptr) *held = now;
    // A link put in its place, or another file renamed to its name: not the file Start
    // wrote, so its times are none of the record's business.
    if (entry.identity && identity != *entry.identity) return {RestoreResult::OtherFile, 0};
    const auto holdsBefore = [](const RecordedTime& t, const ExactTime& v) { return v == t.before; };
    if (!entry.KeptKnown() && AllHold(entry, now, holdsBefore)) return {RestoreResult::StillBefore, 0};
    if (!force && !AllHold(entry, now, HoldsWhatStartLeft)) return {RestoreResult::ChangedSince, 0};

    const auto before = [&](Timestamp t) { return entry.Time(t).written ? &entry.Time(t).before : nullptr; };
    if (const CallResult r = files.SetExactTimes(handle, before(Timestamp::Creation), before(Timestamp::LastAccess),
                                                 before(Timestamp::LastWrite));
        !r) {
        return Failed(RestoreResult::WriteFailed, r);
    }
    if (const CallResult r = ReadWrittenTimes(files, handle, entry, now); !r) {
        return Failed(RestoreResult::ReadBackFailed, r);
    }
    if (!AllHold(entry, now, holdsBefore)) return {RestoreResult::NotKept, 0};
    return {};
}

std::vector<RestoreOutcome> RestoreEntries(const std::vector<StartRecordEntry>& entries, bool force,
                                           FileSystem& files) {
    std::vector<RestoreOutcome> outcomes(entries.size());
    for (std::size_t i = entries.size(); i-- > 0;) outcomes[i] = RestoreEntry(entries[i], force, files);
    return outcomes;
}

bool RestoreReported(const RestoreOutcome& outcome) {
    return outcome.result != RestoreResult::Restored && outcome.result != RestoreResult::StillBefore;
}

std::u16string RestoreReport(const std::u16string& name, const RestoreOutcome& outcome) {
    std::u16string text = u"Error restoring time of " + name + u"\r\r";
    switch (outcome.result) {
        case RestoreResult::Restored:
        case RestoreResult::StillBefore:
            return {};
        case RestoreResult::ChangedSince:
            return text + u"Its dates changed after they were written, so they were left as they are";
        case RestoreResult::OtherFile:
            return text + u"The name no longer leads to the file whose dates were changed, so nothing was written";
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
