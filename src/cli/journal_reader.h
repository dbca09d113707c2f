#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/start_record.h"
#include "platform/file_system.h"

namespace kalvon::cli {

struct JournalHeader {
    std::u16string tool;
    std::u16string system;
    platform::ExactTime time;
};

// What a journal's text gives: its entries, or why it is refused.
struct JournalReading {
    std::optional<std::u16string> refusal;  // set when the journal cannot be used at all
    std::u16string warning;                 // set when a cut-off last line was left out
    JournalHeader header;
    std::vector<StartRecordEntry> entries;  // in the order the files were written
};

// Reads the text of a journal (see journal_format.h) written on the system named `system`.
// A pure function of its text: a journal of another format, version or system, or with any
// line that is not a valid header or entry, is refused; only a last line without its line
// end (a run cut short while writing it) after valid entries is left out, with a warning.
JournalReading ReadJournal(std::string_view text, std::u16string_view system);

}  // namespace kalvon::cli
