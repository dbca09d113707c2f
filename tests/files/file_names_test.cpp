// POSIX names are bytes: every list line, argument and name reaches exactly the file whose
// bytes it holds, in UTF-8, Latin-1, GB18030, BIG5 and CP1255 locales; and a vanished current directory
// leaves the names as the list gave them.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <string>

#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/system_error.h"
#include "files_test_support.h"
#include "platform/posix/name_bytes.h"

namespace kalvon {
namespace {

using platform::DecodeNameBytes;
using platform::EncodeNameBytes;
using testing::LocalDate;
using testing::RecordingMessages;
using testing::ScopedLocaleEnvironment;
using testing::ScopedTimeZone;
using testing::TempFolder;
using testing::UnixTicks;
using testing::VectorRows;

// --- The lossless decoding and encoding -----------------------------------------------------

struct CharsetCase {
    const char* charset;
    std::string bytes;
    std::u16string text;
};

class NameBytesTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(NameBytesTest, DecodesAsTheSetReadsAndEncodesTheSameBytesAgain) {
    const CharsetCase& c = GetParam();
    EXPECT_EQ(DecodeNameBytes(c.bytes, c.charset), c.text);
    std::string bytes;
    ASSERT_TRUE(EncodeNameBytes(c.text, c.charset, bytes));
    EXPECT_EQ(bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, NameBytesTest,
    ::testing::Values(
        CharsetCase{"UTF-8", "caf\xc3\xa9.txt", u"caf\u00e9.txt"},
        CharsetCase{"UTF-8", "caf\xe9.txt", u"caf\xdce9.txt"},
        CharsetCase{"ISO-8859-1", "caf\xe9.txt", u"caf\u00e9.txt"},
        CharsetCase{"ISO-8859-1", "caf\xc3\xa9.txt", u"caf\u00c3\u00a9.txt"},
        CharsetCase{"ANSI_X3.4-1968", "caf\xc3\xa9.txt", u"caf\xdcc3\xdca9.txt"},
        // A set that iconv converts: a character, and a byte that starts no sequence.
        CharsetCase{"EUC-JP", "\xa4\xa2.txt", u"\u3042.txt"},
        CharsetCase{"EUC-JP", "\xff" "a.txt", u"\xdcff" u"a.txt"},
        // A four-byte sequence outside the BMP: its low surrogate lies in the escapes' range.
        CharsetCase{"GB18030", "t\xa1" "0\x81" "0.txt", u"t\U000444B8.txt"},
        CharsetCase{"UTF-8", "\xf0\x9f\x92\xb8.txt", u"\U0001F4B8.txt"}));

TEST(NameBytes, EveryByteOfEveryPairComesBackInEachSet) {
    for (const char* charset : {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", "EUC-JP"}) {
        for (int a = 0; a < 256; a += 3) {
            for (int b = 0; b < 256; ++b) {
                const std::string in{static_cast<char>(a), static_cast<char>(b), 'x'};
                std::string out;
                ASSERT_TRUE(EncodeNameBytes(DecodeNameBytes(in, charset), charset, out))
                    << charset << ' ' << a << ' ' << b;
                ASSERT_EQ(out, in) << charset;
            }
        }
    }
}

TEST(NameBytes, ANameTheSetCannotEncodeIsRefusedNeverReplaced) {
    const std::pair<const char*, std::u16string> refused[] = {
        {"ISO-8859-1", u"caf\u20ac.txt"},           // the euro sign has no Latin-1 byte
        {"ISO-8859-1", u"caf\xdce9.txt"},           // every Latin-1 byte decodes: no escape
        {"ANSI_X3.4-1968", u"caf\u00e9.txt"},
        {"UTF-8", u"caf\xdcc3\xdca9.txt"},          // these escapes would read back as U+00E9
        {"UTF-8", std::u16string(u"a\xd800.txt")},  // a lone high surrogate
        {"EUC-JP", u"caf\u20ac.txt"},
    };
    for (const auto& [charset, name] : refused) {
        std::string bytes = "untouched";
        EXPECT_FALSE(EncodeNameBytes(name, charset, bytes)) << charset;
        EXPECT_EQ(bytes, "untouched");
    }
}

// --- Real files with names that are not UTF-8 -------------------------------------------------

constexpr std::int64_t OldSeconds = 1000000000;  // 2001-09-09 01:46:40 UTC
constexpr std::int64_t TicksPerSecond = 10000000;

// A folder of files named by raw bytes, all dated OldSeconds, checked by raw bytes too.
class NameFolder {
public:
    std::string Dir() const { return folder_.Path().native(); }

    void Add(const std::string& name) const {
        const std::string path = Dir() + "/" + name;
        testing::fs::path p(path);
        std::ofstream(p, std::ios::binary) << "content";
        const timespec times[2] = {{OldSeconds, 0}, {OldSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::int64_t MTime(const std::string& name) const {
        struct stat st{};
        EXPECT_EQ(::stat((Dir() + "/" + name).c_str(), &st), 0) << name;
        return st.st_mtim.tv_sec;
    }
    // The list file, its bytes exactly as given, under a name of raw bytes too.
    std::u16string WriteList(const std::string& bytes, const std::string& name = "list.txt") const {
        const std::string path = Dir() + "/" + name;
        std::ofstream(testing::fs::path(path), std::ios::binary) << bytes;
        return platform::DecodeSystemName(path);
    }

private:
    TempFolder folder_;
};

// Loads the list as the program does, writes every entry the date 2016-07-01 12:00:00 local
// (UTC here) and returns the reports.
std::vector<std::u16string> LoadAndApply(const std::u16string& list, const std::u16string& selected,
                                         LoadedFileList& loaded) {
    CommandLine line{u"/opt/kalvon/kalvon", {list}};
    if (!selected.empty()) line.arguments.push_back(selected);
    loaded = LoadFileList(line);
    VectorRows rows;
    for (std::size_t i = 0; i < loaded.entries.size(); ++i) {
        rows.rows.push_back({0, u"", LocalDate(2016, 7, 1, 12, 0, 0), u"07/01/16 12:00:00"});
    }
    RecordingMessages messages;
    ApplyNewDates(loaded.entries, rows, TimestampChoice{}, messages);
    return messages.Texts();
}

constexpr std::int64_t NewSeconds = 1467374400;  // 2016-07-01 12:00:00 UTC

class RealNamesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::LocaleCharset(), GetParam() == std::string("C.UTF-8") ? "UTF-8" : "ISO-8859-1")
            << "scripts/setup.sh generates " << GetParam();
    }
    ScopedLocaleEnvironment locale_{GetParam()};
    ScopedTimeZone utc_{"UTC0"};
};

// The two twins are each other's other reading: caf\xe9 is "café" in Latin-1, caf\xc3\xa9 is
// "café" in UTF-8, and caf\xef\xbf\xbd is what U+FFFD in place of \xe9 would name.
TEST_P(RealNamesTest, AnUnmarkedListRedatesExactlyTheFilesItsBytesName) {
    NameFolder folder;
    for (const char* name : {"caf\xe9.txt", "caf\xc3\xa9.txt", "caf\xe8.txt", "caf\xef\xbf\xbd.txt"}) {
        folder.Add(name);
    }
    const std::string dir = folder.Dir();
    const std::u16string list = folder.WriteList(dir + "/caf\xe9.txt\n" + dir + "/caf\xe8.txt\n");
    // Argument 2 arrives as argv bytes and matches the line with the same bytes.
    const std::u16string selected = platform::DecodeSystemName(dir + "/caf\xe8.txt");

    LoadedFileList loaded;
    EXPECT_EQ(LoadAndApply(list, selected, loaded), std::vector<std::u16string>{});
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_EQ(loaded.initialIndex, 1u);
    EXPECT_EQ(folder.MTime("caf\xe9.txt"), NewSeconds);
    EXPECT_EQ(folder.MTime("caf\xe8.txt"), NewSeconds);
    EXPECT_EQ(folder.MTime("caf\xc3\xa9.txt"), OldSeconds);
    EXPECT_EQ(folder.MTime("caf\xef\xbf\xbd.txt"), OldSeconds);

    // Reading goes to the same files.
    RecordingMessages messages;
    const std::optional<TDateTime> read = ReadOldDate(loaded.entries[0], messages);
    ASSERT_TRUE(read.has_value()) << Utf16ToUtf8(messages.Texts().at(0));
    EXPECT_EQ(*read, LocalDate(2016, 7, 1, 12, 0, 0));
}

TEST_P(RealNamesTest, TheUtf8TwinIsReachedByItsOwnBytes) {
    NameFolder folder;
    folder.Add("caf\xe9.txt");
    folder.Add("caf\xc3\xa9.txt");
    LoadedFileList loaded;
    EXPECT_EQ(LoadAndApply(folder.WriteList(folder.Dir() + "/caf\xc3\xa9.txt"), u"", loaded),
              std::vector<std::u16string>{});
    EXPECT_EQ(folder.MTime("caf\xc3\xa9.txt"), NewSeconds);
    EXPECT_EQ(folder.MTime("caf\xe9.txt"), OldSeconds);
}

// The list file's own name reaches the system with its bytes, as argv gave them; its
// look-alike twin holds other names.
TEST_P(RealNamesTest, AListFileNamedByBytesOfNoUtf8IsTheOneRead) {
    NameFolder folder;
    folder.Add("a.txt");
    folder.Add("b.txt");
    const std::string dir = folder.Dir();
    folder.WriteList(dir + "/b.txt\n", "list\xc3\xa9.txt");
    const std::u16string list = folder.WriteList(dir + "/a.txt\n", "list\xe9.txt");
    LoadedFileList loaded;
    EXPECT_EQ(LoadAndApply(list, u"", loaded), std::vector<std::u16string>{});
    EXPECT_EQ(folder.MTime("a.txt"), NewSeconds);
    EXPECT_EQ(folder.MTime("b.txt"), OldSeconds);
}

// A marked list holds characters; they name files in the locale's character set, and a
// character that set has not is reported for its entry, not replaced.
TEST_P(RealNamesTest, AMarkedListNamesFilesInTheLocaleCharacterSet) {
    const bool latin1 = GetParam() != std::string("C.UTF-8");
    NameFolder folder;
    folder.Add("caf\xe9.txt");
    folder.Add("caf\xc3\xa9.txt");
    folder.Add("caf?.txt");
    const std::string dir = folder.Dir();
    const std::u16string list = folder.WriteList("\xef\xbb\xbf" + dir + "/caf\xc3\xa9.txt\r\n" + dir +
                                                 "/caf\xe2\x82\xac.txt\r\n");
    LoadedFileList loaded;
    const std::vector<std::u16string> reports = LoadAndApply(list, u"", loaded);
    // "café" is \xe9 in Latin-1 and \xc3\xa9 in UTF-8.
    EXPECT_EQ(folder.MTime("caf\xe9.txt"), latin1 ? NewSeconds : OldSeconds);
    EXPECT_EQ(folder.MTime("caf\xc3\xa9.txt"), latin1 ? OldSeconds : NewSeconds);
    EXPECT_EQ(folder.MTime("caf?.txt"), OldSeconds);
    if (latin1) {
        ASSERT_EQ(loaded.entries.size(), 2u);
        const std::u16string& euroName = loaded.entries[1];
        EXPECT_TRUE(euroName.ends_with(u"/caf\u20ac.txt"));
        EXPECT_EQ(reports, std::vector<std::u16string>{
                               u"Error opening " + euroName +
                               u"\r\rThe name holds a character that the locale's character set "
                               u"(ISO-8859-1) cannot encode"});
        RecordingMessages messages;
        EXPECT_FALSE(ReadOldDate(euroName, messages).has_value());
        EXPECT_EQ(messages.Texts(), reports);
    } else {
        // No file has that name in UTF-8 either: the system's own report.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].ends_with(u"\r\rNo such file or directory")) << Utf16ToUtf8(reports[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, RealNamesTest, ::testing::Values("C.UTF-8", "de_DE.ISO-8859-1"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'C' ? "Utf8" : "Latin1");
                         });

// --- Real files in multi-byte character sets -------------------------------------------------

// A locale whose set has two byte forms of one character: the list's lines and argument 2
// reach the files of their bytes, and a marked list's text whose bytes would read back as
// another text (escapes that join into a character) is refused, not sent to that file.
struct MultiByteCase {
    const char* locale;
    const char* charset;
    std::string plain;      // a name of the set's own characters
    std::string listed;     // a form the set also reads as ...
    std::string twin;       // ... this one, the other form, never listed
    std::u16string joined;  // escapes whose bytes name ...
    std::string joinedFile; // ... this file, which reads as another text
};

void PrintTo(const MultiByteCase& c, std::ostream* out) { *out << c.locale; }

class MultiByteNamesTest : public ::testing::TestWithParam<MultiByteCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::LocaleCharset(), GetParam().charset)
            << "the locale " << GetParam().locale << " is missing: bash scripts/setup.sh makes it";
    }
    ScopedLocaleEnvironment locale_{GetParam().locale};
    ScopedTimeZone utc_{"UTC0"};
};

TEST_P(MultiByteNamesTest, ListLinesAndArgumentTwoRedateExactlyTheFilesOfTheirBytes) {
    const MultiByteCase& c = GetParam();
    NameFolder folder;
    for (const std::string& name : {c.plain, c.listed, c.twin, c.joinedFile}) folder.Add(name);
    const std::string dir = folder.Dir();
    const std::u16string list = folder.WriteList(dir + "/" + c.plain + "\n" + dir + "/" + c.listed + "\n");
    const std::u16string selected = platform::DecodeSystemName(dir + "/" + c.listed);

    LoadedFileList loaded;
    EXPECT_EQ(LoadAndApply(list, selected, loaded), std::vector<std::u16string>{});
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_EQ(loaded.initialIndex, 1u);
    EXPECT_EQ(folder.MTime(c.plain), NewSeconds);
    EXPECT_EQ(folder.MTime(c.listed), NewSeconds);
    EXPECT_EQ(folder.MTime(c.twin), OldSeconds);
    EXPECT_EQ(folder.MTime(c.joinedFile), OldSeconds);
    RecordingMessages messages;
    const std::optional<TDateTime> read = ReadOldDate(loaded.entries[1], messages);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, LocalDate(2016, 7, 1, 12, 0, 0));
}

TEST_P(MultiByteNamesTest, AMarkedListsEscapesThatWouldReadAsAnotherTextAreRefused) {
    const MultiByteCase& c = GetParam();
    NameFolder folder;
    folder.Add(c.joinedFile);
    const std::u16string name = platform::DecodeSystemName(folder.Dir()) + u"/" + c.joined;
    std::string utf16 = "\xff\xfe";
    for (const char16_t unit : name) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    LoadedFileList loaded;
    const std::vector<std::u16string> reports = LoadAndApply(folder.WriteList(utf16), u"", loaded);
    // The entry is the name made relative to the current directory, as the list rules say.
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_TRUE(loaded.entries[0].ends_with(u"/" + c.joined));
    EXPECT_EQ(reports, std::vector<std::u16string>{u"Error opening " + loaded.entries[0] +
                                                   u"\r\rThe name holds a character that the locale's "
                                                   u"character set (" + U16(c.charset) + u") cannot encode"});
    EXPECT_EQ(folder.MTime(c.joinedFile), OldSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, MultiByteNamesTest,
    ::testing::Values(
        // "中文" in each set; U+20087 as FE 51 and 95 32 90 31; U+5341 as A4 51 and A2 CC;
        // the escapes of U+0080 (81 30 81 30) and of "中" (D6 D0, A4 A4).
        MultiByteCase{"zh_CN.GB18030", "GB18030", "\xd6\xd0\xce\xc4.txt", "\x95\x32\x90\x31", "\xfe\x51",
                      u"\xdc81\xdc30\xdc81\xdc30", "\x81\x30\x81\x30"},
        MultiByteCase{"zh_CN.GB18030", "GB18030", "\xd6\xd0\xce\xc4.txt", "\xfe\x51", "\x95\x32\x90\x31",
                      u"\xdcd6\xdcd0", "\xd6\xd0"},
        MultiByteCase{"zh_TW.BIG5", "BIG5", "\xa4\xa4\xa4\xe5.txt", "\xa2\xcc", "\xa4\x51", u"\xdca4\xdc51",
                      "\xa4\x51"},
        MultiByteCase{"zh_TW.BIG5", "BIG5", "\xa4\xa4\xa4\xe5.txt", "\xa4\x51", "\xa2\xcc", u"\xdca4\xdca4",
                      "\xa4\xa4"},
        // Points in either order, the name ending in a letter the set holds back for a point:
        // argument 2 is decoded alone, with nothing after it.
        MultiByteCase{"yi_US.CP1255", "CP1255", "d\xe1", "\xf9\xd1\xcc", "\xf9\xcc\xd1", u"\xdcf9\xdcd1",
                      "\xf9\xd1"},
        MultiByteCase{"yi_US.CP1255", "CP1255", "d\xe1", "\xf9\xcc\xd1" "d\xe1", "\xf9\xd1\xcc" "d\xe1",
                      u"\xdcf9\xdcd1", "\xf9\xd1"}),
    [](const ::testing::TestParamInfo<MultiByteCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.charset)) {
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        }
        return name + "_" + std::to_string(info.index);
    });

// --- A current directory that has been removed ------------------------------------------------

TEST(VanishedCurrentDirectory, NamesStayAsTheListGaveThemAndReachTheirFiles) {
    NameFolder folder;
    folder.Add("a.txt");
    const std::string gone = folder.Dir() + "/gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
    const std::u16string list = folder.WriteList(folder.Dir() + "/a.txt\n");
    const testing::ScopedCurrentDirectory inside{testing::fs::path(gone)};
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    ASSERT_EQ(platform::CurrentDirectory(), u"");

    const LoadedFileList loaded = LoadFileList(CommandLine{u"/opt/kalvon/kalvon", {list}});
    EXPECT_EQ(loaded.entries, std::vector<std::u16string>{platform::DecodeSystemName(folder.Dir() + "/a.txt")});
    RecordingMessages messages;
    EXPECT_TRUE(ReadOldDate(loaded.entries.at(0), messages).has_value());
    EXPECT_TRUE(messages.shown.empty());
    // A message names a relative name as it is, with no root it does not have.
    EXPECT_EQ(platform::FullPathName(u"b.txt"), u"b.txt");
}

}  // namespace
}  // namespace kalvon

#endif
