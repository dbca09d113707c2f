/*
 * Turns a list file into normalised entries. ReadListFile reads one regular file whole, up to
 * MaxListFileSize. DecodeListText picks UTF-8, UTF-16 or the ANSI code page by the byte-order
 * mark, and TakeListLines or SplitListLines cut the text into lines. NormaliseFileList then
 * prefixes long names, drops directory names and the program's own path, compacts the kept entries
 * in place and makes them relative to the current directory. LoadFileList runs these steps in that
 * order and returns the entries with the index that matches argument 2.
 */
#include "files/file_list.h"

#include <cstdint>
#include <string>

#include "core/utf.h"
#include "files/system_error.h"
#include "platform/ansi_text.h"
#include "platform/process.h"
#include "platform/whole_file.h"

namespace kalvon {
namespace {

// Each pair of bytes becomes one code unit, with no check of surrogate pairs. For example, the
// little-endian bytes 41 00 give (0x00 << 8) | 0x41 = 0x0041.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // A final odd byte is half a code unit and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

}  // namespace

std::u16string DecodeListText(std::string_view bytes) {
    // The three mark bytes are skipped before decoding. When strict decoding fails, the result is
    // an empty text, which later yields no lines.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        std::u16string text;
        if (!TryDecodeUtf8Strictly(bytes.substr(3), text)) return {};
        return text;
    }
    if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    return platform::DecodeAnsi(bytes);
}

std::vector<std::u16string> SplitListLines(std::u16string_view text) {
    // Everything from the first NUL on is ignored, so a list padded with zeros ends at the
    // padding.
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // Only CR directly followed by LF is one line end; LF then CR are two. So "a\n\rb" gives
        // "a", "", "b". A line end at the very end leaves start at the size, so no empty last line
        // is added.
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    }
    return lines;
}

namespace {

std::u16string Decimal(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    // The digits are ASCII, so each char widens to the same code unit.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string ReasonNotRead(const platform::WholeFileRead& read) {
    switch (read.outcome) {
        case platform::WholeFileRead::Outcome::NotRegularFile:
            return u"It is a pipe, socket or device, not a file";
        case platform::WholeFileRead::Outcome::TooLarge:
            return u"The file has " + Decimal(read.size) + u" bytes, more than the " +
                   Decimal(MaxListFileSize) + u" bytes (256 MiB) a list file may have";
        default:
            return SystemErrorText(read.error);
    }
}

std::vector<std::u16string> TakeListLines(std::u16string&& text) {
    // The NUL cut matches SplitListLines, so both functions see the same text.
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    const std::size_t end = text.find_first_of(u"\r\n");
    if (end == std::u16string::npos) {
        std::vector<std::u16string> lines;
        if (!text.empty()) lines.push_back(std::move(text));
        return lines;
    }
    std::size_t next = end + 1;
    if (text[end] == u'\r' && next < text.size() && text[next] == u'\n') ++next;
    // Only when something follows the first line end is the work handed to SplitListLines, which
    // copies each line.
    if (next < text.size()) return SplitListLines(text);
    // One line and its line end.
    text.resize(end);
    std::vector<std::u16string> lines;
    lines.push_back(std::move(text));
    return lines;
}

FileList ReadListFile(std::u16string_view name) {
    FileList lines;
    {
        std::string bytes;
        if (const platform::WholeFileRead read = platform::ReadRegularFile(name, MaxListFileSize, bytes);
            !read) {
            throw EListFileError(u"Cannot open file \"" + platform::FullPathName(name) + u"\". " +
                                 ReasonNotRead(read));
        }
        // The bytes go as soon as they are decoded, and the text once it is split: a list
        // of one huge line would otherwise be held three times over.
        std::u16string text = DecodeListText(bytes);
        // Swapping with an empty string releases the buffer; clear() would keep the capacity.
        std::string().swap(bytes);
        lines = TakeListLines(std::move(text));
    }
    return lines;
}

std::size_t NormaliseFileList(FileList& entries, const CommandLine& commandLine,
                              std::u16string_view currentDirectory, const PathRules& rules) {
    // This runs before the loop below, so both the separator test and the matching of argument 2
    // see the prefixed names.
    for (std::u16string& entry : entries) entry = WithLongPathPrefix(std::move(entry), rules);

    std::u16string base(currentDirectory);
    // MakeRelativeName needs a base that ends with a separator; "C:\work" becomes "C:\work\".
    if (base.empty() || base.back() != rules.separator) base += rules.separator;
    const std::u16string separator(1, rules.separator);
    const std::u16string programPath = commandLine.ParamStr(0);
    const bool hasInitialName = commandLine.ParamCount() >= 2;
    const std::u16string initialName = commandLine.ParamStr(2);

    // Deleting in place would move every later entry per deletion; the kept ones are
    // compacted instead, so `kept` is the index an entry has when the pass ends.
    std::size_t initialIndex = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::u16string& entry = entries[i];
        // Only the last code unit is compared with the separator. A name that ends in a separator
        // is dropped.
        if (!entry.empty() &&
            SameTextInLocale(std::u16string_view(entry).substr(entry.size() - 1), separator, rules)) {
            continue;
        }
        if (SameTextInLocale(entry, programPath, rules)) continue;
        // A later match overwrites an earlier one, so the last equal entry wins. The index stays 0
        // when nothing matches, and the comparison is exact, case included.
        if (hasInitialName && entry == initialName) initialIndex = kept;
        // Without a readable current directory no name can be made relative to it; each
        // stays as the list gave it, rather than counting from the root.
        if (!currentDirectory.empty()) {
            // MakeRelativeName builds a new string from `entry` before the assignment, so when
            // kept equals i, the entry is read before it is overwritten.
            entries[kept] = MakeRelativeName(base, entry, rules);
        } else if (kept != i) {
            entries[kept] = std::move(entries[i]);
        }
        ++kept;
    }
    // Drops the moved-from tail beyond the kept entries.
    entries.resize(kept);
    return initialIndex;
}

LoadedFileList LoadFileList(const CommandLine& commandLine, std::u16string_view currentDirectory,
                            const PathRules& rules) {
    LoadedFileList loaded;
    loaded.entries = ReadListFile(commandLine.ParamStr(1));
    loaded.initialIndex = NormaliseFileList(loaded.entries, commandLine, currentDirectory, rules);
    return loaded;
}

LoadedFileList LoadFileList(const CommandLine& commandLine) {
    return LoadFileList(commandLine, platform::CurrentDirectory(), NativePathRules());
}

}  // namespace kalvon
