#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "files/start_record.h"
#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon {

// The journal of an --apply run as a file, written ahead of the changes (the format is in
// journal_format.h): made new, its first line on the disk before any file is written; each
// file's line handed to the system before that file changes, and what the file system kept
// right behind it. The data goes to the disk at least once a second and at the end, not
// after every file: a flush costs more than the change it covers.
class JournalFile final : public StartRecordSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit JournalFile(platform::FileSystem& files, Clock clock = &std::chrono::steady_clock::now)
        : files_(files), clock_(std::move(clock)) {}
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Creates `name`, never over an existing file, writes the first line and waits until it
    // is on the disk. On failure the run must write no file.
    platform::CallResult Create(std::u16string_view name, std::u16string_view tool,
                                platform::ExactTime now);

    // Writes the entry's line, after the closing line of the file before it, in one call;
    // false, with the failure kept, when that fails or a flush that was due fails.
    bool Ahead(const StartRecordEntry& entry) override;
    // The closing line waits for the next entry's line or Finish.
    void Written(const StartRecordEntry& entry) override;
    void NotWritten(const StartRecordEntry& entry) override;

    // Writes the last closing line and waits until all is on the disk.
    platform::CallResult Finish();

    // The write that failed, and the name (exact form) of the file it was for: that file
    // and every one after it were not written.
    const platform::CallResult& Failure() const { return failure_; }
    const std::u16string& StoppedAt() const { return stoppedAt_; }

private:
    bool FlushIfDue();

    platform::FileSystem& files_;
    Clock clock_;
    platform::FileHandle handle_ = platform::NoFileHandle;
    std::string pending_;  // the closing line not yet written
    std::string line_;     // one buffer for every line
    std::chrono::steady_clock::time_point lastFlush_{};
    platform::CallResult failure_;
    std::u16string stoppedAt_;
};

}  // namespace kalvon
