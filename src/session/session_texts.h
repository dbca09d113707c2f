#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvon {

// The texts a session reports, made here once for both fronts: the window shows each in a
// message box, kalvon-cli as a line on standard error.

inline constexpr std::u16string_view NoFileAddedMessage = u"No file could be added. Exiting.";

// A pass that failed at an entry, as key R and U report it: the message and the entry's
// name on the next line. Without an entry, the message alone.
std::u16string EntryFailureText(std::u16string message, const std::u16string* entryName);

inline constexpr std::u16string_view NotRestoredHeading = u"The dates of these files were not restored:";
// More names than this would make the box taller than the screen.
inline constexpr std::size_t NotRestoredNamesShown = 20;

// The one report of an undo that left files as they were: the heading, then the names one
// a line, at most NotRestoredNamesShown of them, then "and N more" for the rest. Empty
// when every file was restored.
std::u16string NotRestoredReport(const std::vector<std::u16string>& names);

// A file Start left unwritten because its journal line could not be written.
inline constexpr std::u16string_view NotJournaledText = u"Not written: the journal could not be written";

}  // namespace kalvon
