#pragma once

#include <string>
#include <string_view>

#include "files/start_record.h"
#include "platform/file_system.h"

namespace kalvon::cli {

// The journal of an --apply run as a file: made new, its first line on the disk before any
// file is written, then one line per file written, handed to the system at once, so that a
// run cut short still tells what it changed.
class JournalFile final : public StartRecordSink {
public:
    explicit JournalFile(platform::FileSystem& files) : files_(files) {}
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Creates `name`, never over an existing file, writes the first line and waits until it
    // is on the disk. On failure the run must write no file.
    platform::CallResult Create(std::u16string_view name, std::u16string_view tool,
                                platform::ExactTime now);

    // Appends the entry's line; false, with the failure kept, when that fails.
    bool Add(const StartRecordEntry& entry) override;

    // The failed append that stopped the run, and the name of the file it was for.
    const platform::CallResult& AppendResult() const { return appendResult_; }
    const std::u16string& UnrecordedName() const { return unrecordedName_; }

private:
    platform::FileSystem& files_;
    platform::FileHandle handle_ = platform::NoFileHandle;
    platform::CallResult appendResult_;
    std::u16string unrecordedName_;
};

}  // namespace kalvon::cli
