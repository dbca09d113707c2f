#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/written_times.h"
#include "platform/call_result.h"
#include "platform/file_system.h"

namespace kalvon {

// An entry's file opened for Start, and what it held before, read on that handle with its
// identity. `read` is a success when the open failed.
struct StartOpen {
    platform::CallResult open;
    platform::FileHandle handle = platform::NoFileHandle;
    platform::CallResult read;
    WrittenTimes before{};
    platform::FileIdentity identity;
};

// Where Start gets its files open: one call per entry, in the order of the entries.
class StartOpens {
public:
    virtual ~StartOpens() = default;
    virtual StartOpen Next(std::u16string_view name) = 0;
};

// Opens each entry when its turn comes. `seenAsFile`, by entry where given: the name led
// to a plain file when its date was read (FileSystem::OpenSeenFile).
class OpensInTurn final : public StartOpens {
public:
    OpensInTurn(platform::FileSystem& files, const TimestampChoice& choice,
                const std::vector<std::uint8_t>* seenAsFile = nullptr);
    StartOpen Next(std::u16string_view name) override;

private:
    platform::FileSystem& files_;
    StartRecordEntry written_;  // only which timestamps are written
    const std::vector<std::uint8_t>* seenAsFile_;
    std::size_t next_ = 0;
};

// Opens the entries on a thread of its own, a few ahead of the writing: an open and its
// read cost about as much as the write, and two processors do them side by side. Where
// the file system cannot share its work with another thread (FileSystem::ForAnotherThread)
// or the list is short, each entry is opened in its turn instead.
//
// A file read ahead may be written in between, when the list names it twice (or two of
// its links): its times before are then read again on its handle, so that each entry
// records what the one before it left. An entry the thread could not open is opened again
// in its turn, so its report is the one a single thread gives; once the thread runs out
// of handles, it stops and leaves every entry after it to its turn, so that the handles it
// holds cost no file its write.
class FilesOpenedAhead final : public StartOpens {
public:
    FilesOpenedAhead(platform::FileSystem& files, const FileList& entries, const TimestampChoice& choice,
                     const std::vector<std::uint8_t>& seenAsFile);
    ~FilesOpenedAhead() override;
    FilesOpenedAhead(const FilesOpenedAhead&) = delete;
    FilesOpenedAhead& operator=(const FilesOpenedAhead&) = delete;

    StartOpen Next(std::u16string_view name) override;

private:
    struct Slot {
        StartOpen open;
        std::size_t readAfter = 0;  // entries taken when it was read
    };
    // Entries opened and not yet taken: a bound on the handles held for them, and room
    // for the thread to run ahead while the writing waits on the disk.
    static constexpr std::size_t Ahead = 64;
    // Below this many entries a thread costs more than it saves.
    static constexpr std::size_t FewestEntries = 64;

    void OpenAll(platform::FileSystem& other);

    platform::FileSystem& files_;
    const FileList& entries_;
    const std::vector<std::uint8_t>& seenAsFile_;
    StartRecordEntry written_;
    OpensInTurn inTurn_;
    std::unique_ptr<platform::FileSystem> other_;
    std::vector<Slot> slots_;  // entry i in slot i % Ahead
    std::vector<platform::FileIdentity> takenIdentity_;  // likewise, of the entries taken
    std::atomic<std::size_t> opened_{0};
    // The entries the thread opens: all, unless it ran out of handles and left the rest
    // to their turns.
    std::atomic<std::size_t> end_{0};
    std::atomic<std::size_t> taken_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kalvon
