#include "session/journal_store.h"

#include <algorithm>

#include "platform/state_folder.h"
#include "session/journal_format.h"

namespace kalvon {
namespace {

constexpr std::u16string_view JournalSuffix = u".jsonl";
constexpr std::u16string_view UndoneSuffix = u".undone";

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The journals of the folder with their sizes, newest first.
std::vector<platform::FolderFile> Journals(const std::u16string& folder, std::vector<platform::FolderFile>& all) {
    std::vector<platform::FolderFile> journals;
    if (!platform::ListFolderFiles(folder, all)) return journals;
    for (const platform::FolderFile& f : all) {
        if (EndsWith(f.name, JournalSuffix)) journals.push_back(f);
    }
    std::sort(journals.begin(), journals.end(), [](const auto& a, const auto& b) { return a.name > b.name; });
    return journals;
}

std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
    return folder + platform::FolderSeparator() + name;
}

// A name for the file system: the instant's text without the colons Windows forbids.
std::u16string TimeName(platform::ExactTime now) {
    std::string text = InstantText(now);
    std::replace(text.begin(), text.end(), ':', '-');
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::vector<StoredJournal> StateJournals() {
    const std::u16string folder = platform::JournalFolder();
    std::vector<StoredJournal> stored;
    if (folder.empty()) return stored;
    std::vector<platform::FolderFile> all;
    const std::vector<platform::FolderFile> journals = Journals(folder, all);
    for (const platform::FolderFile& j : journals) {
        const std::u16string mark = j.name + std::u16string(UndoneSuffix);
        const bool undone = std::any_of(all.begin(), all.end(), [&](const auto& f) { return f.name == mark; });
        stored.push_back({Joined(folder, j.name), undone});
    }
    return stored;
}

platform::CallResult CreateStateJournal(JournalFile& journal, std::u16string_view tool, platform::ExactTime now,
                                        std::u16string& name) {
    const std::u16string folder = platform::JournalFolder();
    name = folder;
    if (folder.empty()) return platform::CallResult::Failure(platform::ErrorNoStateFolder);
    if (const platform::CallResult r = platform::MakeFolders(folder); !r) return r;
    // A clock that moves in coarse steps can give two Starts the same reading: the later
    // takes the next nanosecond free, so that the names still sort as the Starts ran.
    platform::CallResult created;
    for (int attempt = 1; attempt <= 9; ++attempt) {
        name = Joined(folder, TimeName(now) + std::u16string(JournalSuffix));
        created = journal.Create(name, tool, now);
        if (created) break;
        if (++now.nanoseconds == 100) now = {now.ticks + 1, 0};
    }
    if (!created) return created;

    // The oldest go beyond the count or the size; the new journal always stays.
    std::vector<platform::FolderFile> all;
    const std::vector<platform::FolderFile> journals = Journals(folder, all);
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < journals.size(); ++i) {
        bytes += journals[i].size;
        if (i == 0 || (i < KeptJournalCount && bytes <= KeptJournalBytes)) continue;
        platform::RemoveFile(Joined(folder, journals[i].name));
        platform::RemoveFile(Joined(folder, journals[i].name + std::u16string(UndoneSuffix)));
    }
    return created;
}

platform::CallResult MarkJournalUndone(std::u16string_view name, platform::FileSystem& files) {
    platform::FileHandle handle = platform::NoFileHandle;
    const platform::CallResult r = files.CreateNewFile(std::u16string(name) + std::u16string(UndoneSuffix), handle);
    if (r) files.Close(handle);
    return r;
}

}  // namespace kalvon
