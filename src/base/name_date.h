#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/datetime.h"

namespace kalvon::base {

// A date and time written in a file's name is a clock time of unknown zone, which callers
// read as local time, as the camera or phone that named the file meant it; its
// milliseconds are 0.
using NameDate = DateTimeParts;

// A picture of where the date stands in a name: %Y (four digits), %m %d %H %M %S (two
// digits each), * for any text, %% for a percent sign; every other character stands for
// itself. "%Y%m%d_%H%M%S" finds IMG_20160704_123456.jpg's date. The picture is looked
// for anywhere in the name (the first place where it gives a valid date); missing time
// fields are 0.
class NamePattern {
public:
    static constexpr int MaxStars = 3;

    // None, with the reason in `error`, for a picture without %Y, %m and %d, with a field
    // twice, an unknown % sequence, or more than MaxStars stars.
    static std::optional<NamePattern> Parse(std::u16string_view picture, std::u16string& error);

    std::optional<NameDate> Find(std::u16string_view name) const;
    const std::u16string& Picture() const { return picture_; }

    // The built-in pictures' options: where a match may start and end.
    struct Bounds {
        bool digitBefore = true;  // false: not right after a digit
        bool digitAfter = true;   // false: not right before a digit
        std::uint16_t minYear = 1;
        std::uint16_t maxYear = 9999;
    };
    static NamePattern BuiltIn(std::u16string_view picture, Bounds bounds);

private:
    enum class Kind : std::uint8_t { Literal, AnyText, Year, Month, Day, Hour, Minute, Second };
    struct Token {
        Kind kind;
        char16_t literal;
    };

    std::optional<NameDate> MatchAt(std::u16string_view name, std::size_t start) const;
    bool MatchFrom(std::u16string_view name, std::size_t at, std::size_t token, NameDate& date,
                   std::size_t& end) const;

    std::u16string picture_;
    std::vector<Token> tokens_;
    Bounds bounds_;
};

// The date in a file name as cameras, phones and messaging apps write it:
// IMG_20160704_123456.jpg, VID_20160704_123456.mp4, PXL_20210101_123456789.jpg,
// "WhatsApp Image 2019-03-02 at 10.11.12.jpeg", Screenshot_2020-01-02-03-04-05.png,
// Screenshot_20200102-030405.png, signal-2021-05-06-070809.jpg, "2019-03-02 10.11.12.jpg",
// IMG-20190302-WA0001.jpg (a date only). Years 1970 to 2099, so a long number in a
// name is not read as a date. `name` is the file's name without its folder.
std::optional<NameDate> FindBuiltInNameDate(std::u16string_view name);

}  // namespace kalvon::base
