#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dates/errors.h"
#include "files/command_line.h"
#include "files/path_rules.h"
#include "platform/whole_file.h"

namespace kalvon {

// The entries to work on, one name per file, in list order; neither sorted nor free of
// duplicates. Entry i and row i of the preview describe the same file.
using FileList = std::vector<std::u16string>;

// A list file that exists but cannot be opened or read. The message names the file's full
// path and gives the system's text for the error.
class EListFileError : public Exception {
public:
    using Exception::Exception;
};

// The text of a list file by its byte-order mark: EF BB BF is UTF-8, decoded strictly (one
// invalid sequence gives an empty text); FF FE is UTF-16 little-endian; FE FF big-endian;
// without a mark, the system's ANSI code page (the locale's character set on POSIX).
std::u16string DecodeListText(std::string_view bytes);

// The lines of a list text. CR, LF and CR LF each end one line; a NUL ends the text; the
// text after the last line end is a line only when it is not empty.
std::vector<std::u16string> SplitListLines(std::u16string_view text);

// The same lines, taking the text: a text of one line (the usual selection of one file)
// becomes that line without a copy, so a huge name is not held twice.
std::vector<std::u16string> TakeListLines(std::u16string&& text);

// The largest list file that is read. A file manager's selection of a million files
// takes some tens of MiB; beyond this a file is no list, and reading it whole would only
// exhaust the memory.
inline constexpr std::uint64_t MaxListFileSize = 256ull * 1024 * 1024;

// The lines of the list file `name`; raises EListFileError when it cannot be read: when
// the system refuses it, when it is no regular file (a pipe, socket or device, which is
// never waited for) and when it is larger than MaxListFileSize (refused before reading).
FileList ReadListFile(std::u16string_view name);

// Why a list file could not be read, in the words that follow its name.
std::u16string ReasonNotRead(const platform::WholeFileRead& read);

// Normalises freshly read entries and returns the initial index. Pass 1 gives names over
// 260 code units the long-path prefix. Pass 2 drops names that end with a separator and
// the program's own file, takes the index of the last entry equal to argument 2 (as pass 1
// left it), and makes every name relative to `currentDirectory` where it can; with an empty
// one (the current directory could not be read) every name stays as it is.
std::size_t NormaliseFileList(FileList& entries, const CommandLine& commandLine,
                              std::u16string_view currentDirectory, const PathRules& rules);

struct LoadedFileList {
    FileList entries;
    std::size_t initialIndex = 0;
};

// Reads the list file that argument 1 names and normalises its entries. Raises
// EListFileError, with nothing loaded, when the list file cannot be read.
LoadedFileList LoadFileList(const CommandLine& commandLine, std::u16string_view currentDirectory,
                            const PathRules& rules);

// The same against the process's current directory, by the rules of this system.
LoadedFileList LoadFileList(const CommandLine& commandLine);

}  // namespace kalvon
