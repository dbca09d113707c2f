/*
 * Hands Start each entry's file opened, with its written timestamps and identity read before the
 * write, either opened in turn or by a thread running ahead. FilesOpenedAhead's thread fills a
 * ring of Ahead slots and publishes its progress in opened_. Next takes the slot, advances taken_
 * and wakes the thread, which waits whenever it is Ahead entries in front. Next is meant to be
 * called once per entry in list order. A name that differs from the list, a failed open, or a file
 * that may have been written since it was read is opened or read again on the calling thread.
 */
#include "files/start_opens.h"

#include <system_error>

namespace kalvon {

using platform::FileSystem;

namespace {

// Only the written flags are set, since ReadWrittenTimes reads just the timestamps they mark.
StartRecordEntry WrittenBy(const TimestampChoice& choice) {
    StartRecordEntry entry;
    entry.Time(Timestamp::Creation).written = choice.creation;
    entry.Time(Timestamp::LastAccess).written = choice.lastAccess;
    entry.Time(Timestamp::LastWrite).written = choice.lastWrite;
    return entry;
}

StartOpen OpenAndRead(FileSystem& files, std::u16string_view name, bool seenAsFile,
                      const StartRecordEntry& written) {
    StartOpen o;
    o.open = seenAsFile ? files.OpenSeenFile(name, o.handle)
                        : files.Open(name, platform::OpenMode::WriteShared, o.handle);
    if (!o.open) {
        // After a failed open the handle is cleared, so nothing later closes it, and read is left
        // as it was made.
        o.handle = platform::NoFileHandle;
        return o;
    }
    o.read = ReadWrittenTimes(files, o.handle, written, o.before, &o.identity);
    return o;
}

bool Seen(const std::vector<std::uint8_t>* seenAsFile, std::size_t i) {
    return seenAsFile != nullptr && i < seenAsFile->size() && (*seenAsFile)[i] != 0;
}

}  // namespace

OpensInTurn::OpensInTurn(FileSystem& files, const TimestampChoice& choice,
                         const std::vector<std::uint8_t>* seenAsFile)
    : files_(files), written_(WrittenBy(choice)), seenAsFile_(seenAsFile) {}

StartOpen OpensInTurn::Next(std::u16string_view name) {
    // next_ counts the calls, so the seenAsFile index follows the order of the calls.
    const bool seen = Seen(seenAsFile_, next_++);
    return OpenAndRead(files_, name, seen, written_);
}

FilesOpenedAhead::FilesOpenedAhead(FileSystem& files, const FileList& entries, const TimestampChoice& choice,
                                   const std::vector<std::uint8_t>& seenAsFile)
    : files_(files),
      entries_(entries),
      seenAsFile_(seenAsFile),
      written_(WrittenBy(choice)),
      inTurn_(files, choice, &seenAsFile) {
    // With a short list, or no file system for another thread, no thread starts and Next opens
    // each entry in turn.
    if (entries.size() < FewestEntries) return;
    other_ = files.ForAnotherThread();
    if (!other_) return;
    slots_.resize(Ahead);
    takenIdentity_.resize(Ahead);
    end_.store(entries.size(), std::memory_order_relaxed);
    try {
        thread_ = std::thread([this] { OpenAll(*other_); });
    } catch (const std::system_error&) {
        other_.reset();  // no thread to be had: each in its turn
    }
}

FilesOpenedAhead::~FilesOpenedAhead() {
    if (!thread_.joinable()) return;
    // Entries from taken onward may still hold handles in their slots; they are closed after the
    // join.
    const std::size_t taken = taken_.load(std::memory_order_relaxed);
    stop_.store(true, std::memory_order_release);
    // The thread waits for taken_ to move; moving it past any bound wakes it to stop.
    taken_.store(taken + Ahead + 1, std::memory_order_release);
    taken_.notify_all();
    thread_.join();
    const std::size_t opened = opened_.load(std::memory_order_acquire);
    for (std::size_t i = taken; i < opened; ++i) {
        const platform::FileHandle handle = slots_[i % Ahead].open.handle;
        if (handle != platform::NoFileHandle) files_.Close(handle);
    }
}

void FilesOpenedAhead::OpenAll(FileSystem& other) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t taken = taken_.load(std::memory_order_acquire);
        // The thread waits while Ahead entries are opened and not taken. With Ahead 64, entry 70
        // waits while taken is 6, because slot 6 still holds entry 6.
        while (i - taken >= Ahead && !stop_.load(std::memory_order_acquire)) {
            taken_.wait(taken, std::memory_order_acquire);
            taken = taken_.load(std::memory_order_acquire);
        }
        if (stop_.load(std::memory_order_acquire)) return;
        Slot& slot = slots_[i % Ahead];
        // The entry taken last may still be in the middle of its writing.
        slot.readAfter = taken > 0 ? taken - 1 : 0;
        slot.open = OpenAndRead(other, entries_[i], Seen(&seenAsFile_, i), written_);
        // end_ is stored before opened_, so a Next that sees the new count also sees where the
        // thread stopped.
        const bool outOfHandles = !slot.open.open && platform::IsOutOfHandles(slot.open.open.error);
        if (outOfHandles) end_.store(i + 1, std::memory_order_relaxed);
        // The release store publishes the slot's contents before the new count.
        opened_.store(i + 1, std::memory_order_release);
        opened_.notify_one();
        if (outOfHandles) return;
    }
}

StartOpen FilesOpenedAhead::Next(std::u16string_view name) {
    if (!thread_.joinable()) return inTurn_.Next(name);
    const std::size_t i = taken_.load(std::memory_order_relaxed);
    // Calls past the list's end are opened directly, never as seen files.
    if (i >= entries_.size()) return OpenAndRead(files_, name, false, written_);
    std::size_t opened = opened_.load(std::memory_order_acquire);
    while (opened <= i) {
        // The thread stopped before this entry (end_ is stored before opened_).
        if (i >= end_.load(std::memory_order_relaxed)) {
            taken_.store(i + 1, std::memory_order_release);
            // The seen flag applies only when the name is the listed one.
            return OpenAndRead(files_, name, entries_[i] == name && Seen(&seenAsFile_, i), written_);
        }
        opened_.wait(opened, std::memory_order_acquire);
        opened = opened_.load(std::memory_order_acquire);
    }
    Slot& slot = slots_[i % Ahead];
    StartOpen open = slot.open;
    // The slot gives up its handle, so the destructor does not close a handle already handed out.
    slot.open.handle = platform::NoFileHandle;
    if (entries_[i] != name) {
        // Not the entry that was opened for this turn: that one is no answer for this name.
        if (open.handle != platform::NoFileHandle) files_.Close(open.handle);
        open = OpenAndRead(files_, name, false, written_);
    } else if (!open.open) {
        open = OpenAndRead(files_, name, Seen(&seenAsFile_, i), written_);
    } else if (open.read && open.identity != platform::FileIdentity{}) {
        // If any entry taken since this one was read has the same identity, that write may have
        // changed the times read ahead. They are then read again on this thread.
        for (std::size_t j = slot.readAfter; j < i; ++j) {
            if (takenIdentity_[j % Ahead] == open.identity) {
                open.read = ReadWrittenTimes(files_, open.handle, written_, open.before, &open.identity);
                break;
            }
        }
    }
    takenIdentity_[i % Ahead] = open.open && open.read ? open.identity : platform::FileIdentity{};
    taken_.store(i + 1, std::memory_order_release);
    taken_.notify_one();
    return open;
}

}  // namespace kalvon
