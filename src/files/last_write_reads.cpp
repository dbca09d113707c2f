/*
 * Reads the last-write times of many names. When there are at least 256 names and the file system
 * offers a copy for another thread, the names are split in two halves: the second half is read on
 * one extra thread while the calling thread reads the first. Each result lands in its own slot by
 * index.
 */
#include "files/last_write_reads.h"

#include <memory>
#include <system_error>
#include <thread>

namespace kalvon {

namespace {

// Below this many names a thread costs more than it saves.
constexpr std::size_t FewestNamesToShare = 256;

void ReadRange(platform::FileSystem& files, const std::vector<std::u16string>& names,
               std::vector<LastWriteRead>& reads, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) reads[i].read = files.ReadLastWriteTime(names[i], reads[i].lastWrite);
}

}  // namespace

std::vector<LastWriteRead> ReadLastWriteTimes(const std::vector<std::u16string>& names,
                                              platform::FileSystem& files) {
    std::vector<LastWriteRead> reads(names.size());
    const std::unique_ptr<platform::FileSystem> other =
        names.size() >= FewestNamesToShare ? files.ForAnotherThread() : nullptr;
    // For example, with 1000 names, 0..499 are read here and 500..999 on the other thread. Without
    // a second thread, half is the full size and one pass reads everything.
    const std::size_t half = other ? names.size() / 2 : names.size();
    std::jthread second;
    if (other) {
        try {
            second = std::jthread([&] { ReadRange(*other, names, reads, half, names.size()); });
        } catch (const std::system_error&) {
            // The second half is then read first on this thread, through `files`; the results
            // still land by index.
            ReadRange(files, names, reads, half, names.size());  // no thread to be had
        }
    }
    ReadRange(files, names, reads, 0, half);
    return reads;  // `second` has joined
}

}  // namespace kalvon
