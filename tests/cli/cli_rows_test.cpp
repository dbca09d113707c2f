#include <gtest/gtest.h>

#include <string>

#include "cli/cli_rows.h"

namespace kalvon::cli {
namespace {

TEST(CliRows, KeepsEveryTextAcrossPoolBlocksAndReplacements) {
    CliRows rows;
    // Enough rows to fill several blocks, one text longer than a block, and non-ASCII.
    const std::u16string huge(40000, u'\u00e9');  // 80,000 bytes of UTF-8
    for (int i = 0; i < 8000; ++i) {
        const std::u16string text = u"row " + std::u16string(1, char16_t(u'a' + i % 26)) +
                                    (i == 4000 ? huge : u"") + u" \u65e5";
        rows.Add(i, text);
    }
    rows.SetNewDate(4000, 1.5, u"new");
    rows.SetOldDate(7999, 2.5, u"old again");

    EXPECT_EQ(rows.RowCount(), 8000u);
    EXPECT_EQ(rows.OldDateText(0), u"row a \u65e5");
    EXPECT_EQ(rows.NewDateText(0), u"row a \u65e5");  // the old date in both columns
    EXPECT_EQ(rows.OldDateText(4000), u"row " + std::u16string(1, char16_t(u'a' + 4000 % 26)) + huge + u" \u65e5");
    EXPECT_EQ(rows.NewDateText(4000), u"new");
    EXPECT_EQ(rows.NewDateValue(4000), 1.5);
    EXPECT_EQ(rows.OldDateValue(4000), 4000.0);
    EXPECT_EQ(rows.OldDateText(7999), u"old again");
    EXPECT_EQ(rows.OldDateValue(7999), 2.5);
    EXPECT_EQ(rows.NewDateText(7999), u"row " + std::u16string(1, char16_t(u'a' + 7999 % 26)) + u" \u65e5");
    EXPECT_EQ(rows.NewText(1), "row b \xe6\x97\xa5");
}

}  // namespace
}  // namespace kalvon::cli
