// The journal reader of kalvon-cli --undo: any text in, entries or a refusal out. Checked
// on every input:
// - a refused journal gives no entries;
// - every name it gives is absolute on the journal's system and holds no NUL (the system
//   would take a name only up to a NUL: another file than the journal names);
// - a journal of the current version that is read gives the same header and entries again
//   when they are written out as a journal and read back, so nothing the reader accepts is
//   lost or changed by the writer (names with byte escapes, identities, what was kept or
//   is unknown included).
#include <string>
#include <string_view>

#include "session/journal_format.h"
#include "session/journal_reader.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const JournalReading reading = ReadJournal(text, u"linux");
    if (reading.refusal) {
        Check(reading.entries.empty(), "a refused journal gives no entries");
        return 0;
    }
    for (const StartRecordEntry& entry : reading.entries) {
        Check(entry.name.find(u'\0') == std::u16string::npos, "an accepted name holds no NUL");
        Check(IsAbsoluteName(entry.name, u"linux") && entry.name.front() == u'/',
              "an accepted name is absolute");
    }
    if (reading.header.version != JournalVersion) return 0;
    Check(!reading.namesAsLocaleText, "names of the current version are in the exact form");
    std::string again = JournalHeaderLine(reading.header.tool, reading.header.system,
                                               reading.header.time);
    for (const StartRecordEntry& entry : reading.entries) {
        again += JournalAheadLine(entry);
        again += JournalKeptLine(entry);
    }
    const JournalReading reread = ReadJournal(again, u"linux");
    Check(!reread.refusal, "a journal written from what was read is read again");
    Check(reread.warning.empty(), "a journal written whole has no cut-off line");
    Check(reread.header.tool == reading.header.tool && reread.header.system == reading.header.system &&
              reread.header.time == reading.header.time,
          "the header comes back unchanged");
    Check(reread.entries == reading.entries, "the entries come back unchanged");
    return 0;
}
