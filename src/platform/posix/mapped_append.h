#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "platform/call_result.h"

namespace kalvon::platform {

// Appends to a file this program created, through a shared mapping of its end: bytes
// copied into the mapping are the system's at once, as a write's are (a process that dies
// loses none of them), without a system call per append. The file grows a piece at a time
// with its blocks reserved first, so a full disk or a size limit is an error of the
// append, never a signal later; where a piece cannot be reserved or mapped, the appends go
// on with write(), which then says what is wrong. Finish cuts the file to what was
// appended: a run that ended before it leaves zero bytes after the last line.
class MappedAppend {
public:
    explicit MappedAppend(int fd) : fd_(fd) {}
    ~MappedAppend();
    MappedAppend(const MappedAppend&) = delete;
    MappedAppend& operator=(const MappedAppend&) = delete;

    CallResult Append(std::string_view bytes);
    // Unmaps and gives the file its length; appends after it use write().
    CallResult Finish();

private:
    CallResult MapNextPiece();
    CallResult Write(std::string_view bytes);

    int fd_;
    off_t length_ = 0;       // bytes appended
    char* piece_ = nullptr;  // the mapped piece, from pieceStart_
    off_t pieceStart_ = 0;
    std::size_t pieceSize_ = 0;
    bool writing_ = false;   // mapping gave up: write() from here on
    bool first_ = true;
};

}  // namespace kalvon::platform
