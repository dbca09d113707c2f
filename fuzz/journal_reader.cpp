// The journal reader of kalvon-cli --undo: any text in, entries or a refusal out. Checked
// on every input:
// - a refused journal gives no entries;
// - a journal that is read gives the same header and entries again when they are written
//   out as a journal and read back, so nothing the reader accepts is lost or changed by
//   the writer (names with unpaired surrogates included).
#include <string>
#include <string_view>

#include "cli/journal_format.h"
#include "cli/journal_reader.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cli::JournalReading reading = cli::ReadJournal(text, u"linux");
    if (reading.refusal) {
        Check(reading.entries.empty(), "a refused journal gives no entries");
        return 0;
    }
    std::string again = cli::JournalHeaderLine(reading.header.tool, reading.header.system,
                                               reading.header.time);
    for (const StartRecordEntry& entry : reading.entries) again += cli::JournalEntryLine(entry);
    const cli::JournalReading reread = cli::ReadJournal(again, u"linux");
    Check(!reread.refusal, "a journal written from what was read is read again");
    Check(reread.warning.empty(), "a journal written whole has no cut-off line");
    Check(reread.header.tool == reading.header.tool && reread.header.system == reading.header.system &&
              reread.header.time == reading.header.time,
          "the header comes back unchanged");
    Check(reread.entries == reading.entries, "the entries come back unchanged");
    return 0;
}
