// The journals of the state folder (moved into a test folder): their order, and the order
// of two Starts whose clock read the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "session/journal_file.h"
#include "session/journal_store.h"
#include "support/state_folder_env.h"

namespace kalvon {
namespace {

using testing::UnixTicks;

std::u16string Create(platform::ExactTime now) {
    JournalFile journal(platform::SystemFileSystem());
    std::u16string name;
    EXPECT_TRUE(CreateStateJournal(journal, u"test", now, name));
    EXPECT_TRUE(journal.Finish());
    return name;
}

std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (const StoredJournal& j : StateJournals()) names.push_back(j.name);
    return names;
}

TEST(StateJournals, AreNewestFirstEvenWhenTheClockReadTheSameForSeveral) {
    const testing::TempFolder base;
    const testing::ScopedStateFolder state(base.Path());
    EXPECT_TRUE(StateJournals().empty());  // no folder yet

    // A clock that moves in coarse steps gives two quick Starts the same reading.
    const std::u16string first = Create({UnixTicks(1700000000), 5});
    const std::u16string second = Create({UnixTicks(1700000000), 5});
    const std::u16string third = Create({UnixTicks(1700000000), 5});
    const std::u16string later = Create({UnixTicks(1700000001), 0});
    const std::u16string earlier = Create({UnixTicks(1699999999), 99});
    EXPECT_EQ(Names(), (std::vector<std::u16string>{later, third, second, first, earlier}));

    ASSERT_TRUE(MarkJournalUndone(third, platform::SystemFileSystem()));
    const std::vector<StoredJournal> journals = StateJournals();
    ASSERT_EQ(journals.size(), 5u);
    for (std::size_t i = 0; i < journals.size(); ++i) EXPECT_EQ(journals[i].undone, i == 1) << i;
    // Marked once only: a second mark is refused rather than taken for a new undo.
    EXPECT_FALSE(MarkJournalUndone(third, platform::SystemFileSystem()));
}

}  // namespace
}  // namespace kalvon
