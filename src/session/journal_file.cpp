#include "session/journal_file.h"

#include "session/journal_format.h"
#include "platform/system_family.h"

namespace kalvon {

JournalFile::~JournalFile() {
    if (handle_ != platform::NoFileHandle) files_.Close(handle_);
}

platform::CallResult JournalFile::Create(std::u16string_view name, std::u16string_view tool,
                                         platform::ExactTime now) {
    if (const platform::CallResult r = files_.CreateNewFile(name, handle_); !r) {
        handle_ = platform::NoFileHandle;
        return r;
    }
    if (const platform::CallResult r = files_.AppendToFile(handle_, JournalHeaderLine(tool, platform::SystemName, now)); !r) {
        return r;
    }
    lastFlush_ = clock_();
    return files_.FlushToDisk(handle_);
}

bool JournalFile::Ahead(const StartRecordEntry& entry) {
    if (!failure_) return false;
    line_ = pending_;
    AppendJournalAheadLine(line_, entry);
    failure_ = files_.AppendToFile(handle_, line_);
    if (failure_) {
        pending_.clear();
        // The line is with the system; it reaches the disk with the next flush, which is
        // done before this change if a second has passed since the last.
        FlushIfDue();
    }
    if (!failure_) stoppedAt_ = entry.name;
    return static_cast<bool>(failure_);
}

void JournalFile::Written(const StartRecordEntry& entry) {
    pending_.clear();
    AppendJournalKeptLine(pending_, entry);
}

void JournalFile::NotWritten(const StartRecordEntry&) { pending_ = JournalNotWrittenLine(); }

platform::CallResult JournalFile::Finish() {
    if (!failure_) return failure_;
    if (!pending_.empty()) failure_ = files_.AppendToFile(handle_, pending_);
    pending_.clear();
    if (failure_) failure_ = files_.FlushToDisk(handle_);
    return failure_;
}

bool JournalFile::FlushIfDue() {
    const auto now = clock_();
    if (now - lastFlush_ < std::chrono::seconds(1)) return true;
    failure_ = files_.FlushToDisk(handle_);
    lastFlush_ = now;
    return static_cast<bool>(failure_);
}

}  // namespace kalvon
