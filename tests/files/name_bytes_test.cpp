// Names as bytes in the character sets glibc offers: decoding is one-to-one, so encoding a
// decoded name gives back its very bytes, in sets with two forms of one character (GB18030,
// BIG5, BIG5-HKSCS, EUC-TW), bytes read as ASCII punctuation (ARMSCII-8), points that come
// back in one order (CP1255) and letters held back for a following mark (CP1255, CP1258,
// TCVN). No locale is needed: the sets are named directly.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/posix/name_bytes.h"

namespace kalvon {
namespace {

using platform::DecodeNameBytes;
using platform::EncodeNameBytes;

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Counts the byte strings whose decoding does not encode back to them, keeping a few.
class RoundTrips {
public:
    explicit RoundTrips(const char* charset) : charset_(charset) {}

    void Check(const std::string& bytes) {
        ++checked_;
        std::string again;
        if (EncodeNameBytes(DecodeNameBytes(bytes, charset_), charset_, again) && again == bytes) return;
        if (failures_.size() < 8) {
            failures_.push_back(Hex(bytes) + (again.empty() ? " -> refused" : " -> " + Hex(again)));
        }
        ++failed_;
    }

    void Expect() const {
        EXPECT_EQ(failed_, 0u) << charset_ << ": " << failed_ << " of " << checked_
                               << " byte strings do not come back, among them:\n"
                               << [this] {
                                      std::string all;
                                      for (const std::string& f : failures_) all += "  " + f + "\n";
                                      return all;
                                  }();
    }
    std::uint64_t Checked() const { return checked_; }

private:
    const char* charset_;
    std::uint64_t checked_ = 0;
    std::uint64_t failed_ = 0;
    std::vector<std::string> failures_;
};

const char* const SweptSets[] = {"GB18030", "BIG5",      "BIG5-HKSCS", "EUC-TW",     "ARMSCII-8", "CP1255",
                                 "CP1258",  "TCVN5712-1", "ISO-8859-1", "UTF-8",     "EUC-JP"};

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (const unsigned v : values) s += static_cast<char>(v);
    return s;
}

// Every string of one and of two bytes, alone and between letters (so a set that holds a
// letter back for a following mark meets one), in every set.
TEST(NameBytesProperty, EveryOneAndTwoByteStringComesBackInEverySet) {
    for (const char* charset : SweptSets) {
        RoundTrips trips(charset);
        for (unsigned a = 0; a < 256; ++a) {
            trips.Check(Bytes({a}));
            trips.Check(Bytes({'a', a, 'e'}));
            for (unsigned b = 0; b < 256; ++b) {
                trips.Check(Bytes({a, b}));
            }
        }
        trips.Expect();
    }
}

// The bytes a set reads alone as a combining mark (Hebrew points, Vietnamese tones).
std::vector<unsigned> MarksOf(const char* charset) {
    std::vector<unsigned> marks;
    for (unsigned b = 0x01; b < 0x100; ++b) {
        const std::u16string text = DecodeNameBytes(Bytes({b}), charset);
        if (text.size() == 1 && ((text[0] >= 0x0300 && text[0] <= 0x036F) || (text[0] >= 0x0591 && text[0] <= 0x05C7))) {
            marks.push_back(b);
        }
    }
    return marks;
}

// Where a set joins letters and marks, the order of the marks and the letter held back
// decide: every byte followed by two marks, and every letter or upper-half byte, a mark and
// another such byte.
TEST(NameBytesProperty, EveryLetterWithMarksComesBackWhereMarksJoin) {
    for (const char* charset : {"CP1255", "CP1258", "TCVN5712-1"}) {
        const std::vector<unsigned> marks = MarksOf(charset);
        EXPECT_GE(marks.size(), 5u) << charset;
        std::vector<unsigned> around;
        for (unsigned b = 0x41; b < 0x100; ++b) {
            if (std::isalpha(static_cast<int>(b)) || b >= 0x80) around.push_back(b);
        }
        RoundTrips trips(charset);
        for (unsigned a = 0; a < 256; ++a) {
            for (const unsigned m : marks) {
                for (const unsigned n : marks) trips.Check(Bytes({a, m, n}));
            }
        }
        for (const unsigned a : around) {
            for (const unsigned m : marks) {
                for (const unsigned c : around) trips.Check(Bytes({a, m, c}));
            }
        }
        trips.Expect();
    }
}

// The four-byte forms: in GB18030 every string of the form [81-FE][30-39][81-FE][30-39]
// (1,587,600: the BMP, the planes beyond it and the unassigned rest); in EUC-TW every
// 8E [A1-B0] [A1-FE] [A1-FE] (16 planes of 94 x 94), and 8E with each byte of the range in
// the plane's place.
TEST(NameBytesProperty, EveryFourByteFormOfGb18030AndEucTwComesBack) {
    RoundTrips gb("GB18030");
    for (unsigned a = 0x81; a <= 0xFE; ++a) {
        for (unsigned b = 0x30; b <= 0x39; ++b) {
            for (unsigned c = 0x81; c <= 0xFE; ++c) {
                for (unsigned d = 0x30; d <= 0x39; ++d) gb.Check(Bytes({a, b, c, d}));
            }
        }
    }
    gb.Expect();
    EXPECT_EQ(gb.Checked(), 1587600u);

    RoundTrips tw("EUC-TW");
    for (unsigned plane = 0x80; plane <= 0xFF; ++plane) {
        const bool inRange = plane >= 0xA1 && plane <= 0xB0;
        for (unsigned c = 0xA1; c <= 0xFE; ++c) {
            for (unsigned d = 0xA1; d <= 0xFE; d += inRange ? 1 : 7) tw.Check(Bytes({0x8E, plane, c, d}));
        }
    }
    tw.Expect();
}

// Longer names, drawn (with a fixed seed) from the bytes that matter in each set: ASCII
// letters and punctuation, lead and trail bytes, marks, and bytes no set decodes.
TEST(NameBytesProperty, RandomNamesOfEachSetComeBack) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (const char* charset : SweptSets) {
        RoundTrips trips(charset);
        for (int n = 0; n < 40000; ++n) {
            std::string name;
            const std::size_t length = 2 + next() % 14;
            for (std::size_t k = 0; k < length; ++k) {
                const std::uint64_t r = next();
                switch (r % 4) {
                    case 0: name += "a./\xa9)0"[r / 4 % 6]; break;           // ASCII, and ARMSCII-8's dot
                    case 1: name += static_cast<char>(0x30 + r / 4 % 10); break;  // GB18030's trail digits
                    default: name += static_cast<char>(0x80 + r / 4 % 128); break;
                }
            }
            trips.Check(name);
        }
        trips.Expect();
    }
}

// The forms that decoded alike before: each now decodes to its own text, and that text
// encodes to its own bytes.
struct TwinCase {
    const char* charset;
    std::string one;
    std::string other;
};

class NameTwinsTest : public ::testing::TestWithParam<TwinCase> {};

TEST_P(NameTwinsTest, TwoFormsOfOneCharacterDecodeToTwoTexts) {
    const TwinCase& c = GetParam();
    const std::u16string one = DecodeNameBytes(c.one, c.charset);
    const std::u16string other = DecodeNameBytes(c.other, c.charset);
    EXPECT_NE(one, other);
    std::string bytes;
    ASSERT_TRUE(EncodeNameBytes(one, c.charset, bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.one));
    ASSERT_TRUE(EncodeNameBytes(other, c.charset, bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.other));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, NameTwinsTest,
    ::testing::Values(TwinCase{"GB18030", "\x95\x32\x90\x31", "\xfe\x51"},
                      TwinCase{"BIG5", "\xa2\xcc", "\xa4\x51"},
                      TwinCase{"BIG5-HKSCS", "\xa2\xa4", "\xf9\xf9"},
                      TwinCase{"EUC-TW", "\x8e\xa1\xa4\xa1", "\xa4\xa1"},
                      TwinCase{"CP1255", "\xf9\xd1\xcc", "\xf9\xcc\xd1"},
                      TwinCase{"ARMSCII-8", "\xa9\xa9", ".."},
                      TwinCase{"ARMSCII-8", "\xa4", ")"},
                      TwinCase{"ARMSCII-8", "\xab", ","},
                      // A letter followed by a mark, against the letter that has both.
                      TwinCase{"CP1258", "a\xec", "\xe1"}));

// What each set reads, where it reads a character: the forms it keeps decode as before.
struct ReadCase {
    const char* charset;
    std::string bytes;
    std::u16string text;
};

class NameReadingTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NameReadingTest, DecodesToTheCharactersAndBackToTheBytes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(DecodeNameBytes(c.bytes, c.charset), c.text);
    std::string bytes;
    ASSERT_TRUE(EncodeNameBytes(c.text, c.charset, bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, NameReadingTest,
    ::testing::Values(
        ReadCase{"GB18030", "\xfe\x51", u"\U00020087"},
        ReadCase{"GB18030", "\x95\x32\x90\x31", u"\xdc95" u"2" u"\xdc90" u"1"},
        ReadCase{"BIG5", "\xa4\x51", u"\u5341"},
        ReadCase{"ARMSCII-8", "\xa9\xa9", u"\xdca9\xdca9"},
        // A letter that the set holds back for a mark it may join is given out at the end.
        ReadCase{"CP1255", "d\xe1", u"d\u05d1"},
        ReadCase{"CP1258", "d\xe1", u"d\u00e1"},
        ReadCase{"TCVN5712-1", "da", u"da"},
        ReadCase{"CP1255", "\xf9\xd1", u"\ufb2a"},
        ReadCase{"CP1255", "\xf9\xd1\xcc", u"\ufb2a\u05bc"},
        // A letter with a mark the set has no single byte for, as Vietnamese writes it.
        ReadCase{"CP1258", "\xe2\xec", u"\u1ea5"}));

// The text of no bytes is refused, never encoded to the bytes of another text.
TEST(NameBytes, ATextThatWouldReadBackAsAnotherIsRefused) {
    const std::pair<const char*, std::u16string> refused[] = {
        {"GB18030", u"\xdc81\xdc30\xdc81\xdc30"},      // the bytes of U+0080
        {"GB18030", u"\xdcfe\xdc51"},                       // the bytes of U+20087
        {"BIG5", u"\xdca4\xdc51"},                          // the bytes of U+5341
        {"CP1255", u"\u05e9\u05c1"},                        // read back joined, as U+FB2A
        {"CP1258", u"\u00e2\u0301"},                        // read back joined, as U+1EA5
        {"ARMSCII-8", u"\xdc2e"},                           // "." is a character there
        {"EUC-TW", u"\xd800"},                              // a lone high surrogate
    };
    for (const auto& [charset, name] : refused) {
        std::string bytes = "untouched";
        EXPECT_FALSE(EncodeNameBytes(name, charset, bytes)) << charset << ' ' << Hex(bytes);
        EXPECT_EQ(bytes, "untouched");
    }
}

}  // namespace
}  // namespace kalvon

#endif
