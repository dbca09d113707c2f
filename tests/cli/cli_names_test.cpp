// kalvon-cli re-dates exactly the file whose bytes a list line holds, in locales whose
// character sets have two forms of one character, bytes that read as ASCII punctuation,
// marks that come back in one order, or a letter held back for a mark that may follow: real
// files, named by raw bytes, the arguments decoded as the program's main decodes argv.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli_test_support.h"
#include "files/files_test_support.h"
#include "platform/posix/name_bytes.h"

namespace kalvon::cli {
namespace {

using clitest::LocalTicks;
using clitest::ReadTimes;

struct Locale {
    const char* name;
    const char* charset;
};

class CliNames : public ::testing::Test {
protected:
    // The test's locale; a locale missing on this machine fails the test (setup.sh makes it).
    void UseLocale(const Locale& locale) {
        locale_.emplace(locale.name);
        ASSERT_EQ(platform::LocaleCharset(), locale.charset)
            << "the locale " << locale.name << " is missing: bash scripts/setup.sh makes it";
    }

    // The folder's path, as bytes, with `relative` (raw bytes) behind it.
    std::string Path(const std::string& relative) const { return folder_.Path().native() + "/" + relative; }

    // A file (and the folders on its way) dated 2020-05-05 12:00 local.
    void MakeFile(const std::string& relative) const {
        const std::string path = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(std::filesystem::path(path)) << "x";
        const std::int64_t utc = LocalTicks(2020, 5, 5, 12) - offset_.Ticks();
        clitest::SetTimes(path, utc, utc);
    }
    void MakeList(const std::string& relative, const std::string& bytes) const {
        std::ofstream(std::filesystem::path(Path(relative)), std::ios::binary) << bytes;
    }
    // True when the file holds the date of -Y 2001,0, false when it holds its own.
    bool Redated(const std::string& relative) const {
        const std::int64_t lastWrite = ReadTimes(Path(relative)).lastWrite + offset_.Ticks();
        EXPECT_TRUE(lastWrite == LocalTicks(2020, 5, 5, 12) || lastWrite == LocalTicks(2001, 5, 5, 12))
            << relative << " holds another time";
        return lastWrite == LocalTicks(2001, 5, 5, 12);
    }

    // kalvon-cli -Y 2001,0 --apply LIST, with LIST given as argv bytes.
    int RedateListedFiles(const std::string& listArgument) {
        std::vector<std::u16string> arguments;
        for (const std::string& a : {std::string("-Y"), std::string("2001,0"), std::string("--apply"), listArgument}) {
            arguments.push_back(platform::DecodeSystemName(a));
        }
        std::ostringstream out;
        const int status = RunCli(arguments, out, err_);
        return status;
    }

    std::ostringstream err_;
    clitest::FixedLocalOffset offset_;
    clitest::FixedLocaleFormats formats_;
    clitest::TempFolder folder_;
    std::optional<testing::ScopedLocaleEnvironment> locale_;
};

// One file listed, and its look-alike beside it, which the set used to read as the same
// text (or, for ARMSCII-8, a directory that read as "..").
struct TwinCase {
    Locale locale;
    std::string listed;
    std::string twin;
};

class CliNameTwins : public CliNames, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(CliNameTwins, OnlyTheListedFileIsRedated) {
    const TwinCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLocale(c.locale));
    MakeFile(c.listed);
    MakeFile(c.twin);
    MakeList("list", Path(c.listed) + "\n");

    EXPECT_EQ(RedateListedFiles("list"), ExitDone) << err_.str();
    EXPECT_EQ(err_.str().rfind("kalvon-cli: 1 written, 0 failed, 0 unchanged; journal: ", 0), 0u) << err_.str();
    EXPECT_TRUE(Redated(c.listed));
    EXPECT_FALSE(Redated(c.twin));
}

constexpr Locale Gb18030{"zh_CN.GB18030", "GB18030"};
constexpr Locale Big5{"zh_TW.BIG5", "BIG5"};
constexpr Locale Big5Hkscs{"zh_HK.BIG5-HKSCS", "BIG5-HKSCS"};
constexpr Locale EucTw{"zh_TW.EUC-TW", "EUC-TW"};
constexpr Locale Armscii8{"hy_AM.ARMSCII-8", "ARMSCII-8"};
constexpr Locale Cp1255{"yi_US.CP1255", "CP1255"};
constexpr Locale Cp1258{"vi_VN.CP1258", "CP1258"};

INSTANTIATE_TEST_SUITE_P(
    Sets, CliNameTwins,
    ::testing::Values(TwinCase{Gb18030, "\x95\x32\x90\x31", "\xfe\x51"},
                      TwinCase{Gb18030, "\xfe\x51", "\x95\x32\x90\x31"},
                      TwinCase{Big5, "\xa2\xcc", "\xa4\x51"},
                      TwinCase{Big5, "\xa4\x51", "\xa2\xcc"},
                      TwinCase{Big5Hkscs, "\xa2\xa4", "\xf9\xf9"},
                      TwinCase{Big5Hkscs, "\xf9\xf9", "\xa2\xa4"},
                      TwinCase{EucTw, "\x8e\xa1\xa4\xa1", "\xa4\xa1"},
                      TwinCase{Armscii8, "sub/\xa9\xa9/x", "x"},
                      TwinCase{Armscii8, "sub/\xa9/x", "sub/x"},
                      TwinCase{Cp1255, "\xf9\xd1\xcc", "\xf9\xcc\xd1"},
                      TwinCase{Cp1255, "\xf9\xcc\xd1", "\xf9\xd1\xcc"},
                      TwinCase{Cp1258, "a\xec", "\xe1"}),
    [](const ::testing::TestParamInfo<TwinCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.locale.charset)) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name + "_" + std::to_string(info.index);
    });

// A name decoded alone, with nothing after it to give out a letter the set holds back: the
// current directory (the list's names are made relative to it) and the list file's name.
TEST_F(CliNames, ACurrentDirectoryAndAListNameEndingInAHeldBackLetterKeepIt) {
    ASSERT_NO_FATAL_FAILURE(UseLocale(Cp1255));
    for (const char* name : {"d/x", "d/y", "d\xe1/x", "d\xe1/y"}) MakeFile(name);
    // Read as "d", the current directory would make the first line "x", which is d\xe1/x.
    MakeList("d\xe1/l\xe1", Path("d/x") + "\n" + Path("d\xe1/y") + "\n");
    // Read as "l", the list's name would be this one.
    MakeList("d\xe1/l", Path("d/y") + "\n");
    const testing::ScopedCurrentDirectory inside(Path("d\xe1"));
    ASSERT_EQ(platform::CurrentDirectory(), platform::DecodeSystemName(Path("d\xe1")));

    EXPECT_EQ(RedateListedFiles("l\xe1"), ExitDone) << err_.str();
    EXPECT_TRUE(Redated("d/x"));
    EXPECT_TRUE(Redated("d\xe1/y"));
    EXPECT_FALSE(Redated("d\xe1/x"));
    EXPECT_FALSE(Redated("d/y"));
}

}  // namespace
}  // namespace kalvon::cli

#endif
