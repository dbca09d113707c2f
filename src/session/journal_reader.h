#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/start_record.h"
#include "platform/file_time.h"

namespace kalvon {

struct JournalHeader {
    std::int64_t version = 0;
    std::u16string tool;
    std::u16string system;
    platform::ExactTime time;
};

// What a journal's text gives: its entries, or why it is refused.
struct JournalReading {
    std::optional<std::u16string> refusal;  // set when the journal cannot be used at all
    std::u16string warning;                 // set when a cut-off last line was left out
    JournalHeader header;
    // Version 1 kept names as the run's locale decoded them, not in the exact form; such a
    // name is made exact with the locale in force (platform::ExactNameOf) before use.
    bool namesAsLocaleText = false;
    // In the order the files were written; without the files not written after all.
    std::vector<StartRecordEntry> entries;
};

// Reads the text of a journal (see journal_format.h) written on the system named `system`.
// A pure function of its text: a journal of another format, version or system, or with any
// line that is not a valid header, entry or closing line, is refused; so is a name that is
// not absolute on that system or holds a NUL (the system would take the name only up to
// it), and on Linux an exact name that no bytes give. A cut-off last line is left out: in
// version 2 quietly, as the file it names was not yet changed; in version 1, where the line
// followed the change, after valid entries with a warning.
JournalReading ReadJournal(std::string_view text, std::u16string_view system);

}  // namespace kalvon
