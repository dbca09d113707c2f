#include "cli/journal_file.h"

#include "cli/journal_format.h"

namespace kalvon::cli {

JournalFile::~JournalFile() {
    if (handle_ != platform::NoFileHandle) files_.Close(handle_);
}

platform::CallResult JournalFile::Create(std::u16string_view name, std::u16string_view tool,
                                         platform::ExactTime now) {
    if (const platform::CallResult r = files_.CreateNewFile(name, handle_); !r) {
        handle_ = platform::NoFileHandle;
        return r;
    }
    if (const platform::CallResult r = files_.AppendToFile(handle_, JournalHeaderLine(tool, platform::SystemName, now)); !r) {
        return r;
    }
    return files_.FlushToDisk(handle_);
}

bool JournalFile::Add(const StartRecordEntry& entry) {
    appendResult_ = files_.AppendToFile(handle_, JournalEntryLine(entry));
    if (!appendResult_) unrecordedName_ = entry.name;
    return static_cast<bool>(appendResult_);
}

}  // namespace kalvon::cli
