/*
 * Finds a date and time in a file name by a picture. Parse turns the picture into tokens: literal
 * characters, stars, and one token per date field. Find tries the tokens at each start in the
 * name, and MatchFrom matches them recursively, backtracking through stars, filling a copy of the
 * date per attempt and accepting only when the tokens run out at a valid date within the year
 * bounds. FindBuiltInNameDate tries a fixed list of built-in pictures in order and takes the first
 * that gives a date.
 */
#include "base/name_date.h"

#include <array>


namespace kalvon::base {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Exactly `digits` digits at `at`.
std::optional<std::uint16_t> ReadDigits(std::u16string_view name, std::size_t at, std::size_t digits) {
    if (at + digits > name.size()) return std::nullopt;
    std::uint16_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (!IsDigit(name[at + i])) return std::nullopt;
        value = static_cast<std::uint16_t>(value * 10 + (name[at + i] - u'0'));
    }
    return value;
}

// Rejects out-of-range fields, so digits that only look like a date, such as month 13, let the
// search move on to the next place.
bool IsValid(const NameDate& date, std::uint16_t minYear, std::uint16_t maxYear) {
    return date.year >= minYear && date.year <= maxYear && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month) && date.hour < 24 &&
           date.minute < 60 && date.second < 60;
}

}  // namespace

std::optional<NamePattern> NamePattern::Parse(std::u16string_view picture, std::u16string& error) {
    NamePattern pattern;
    pattern.picture_ = std::u16string(picture);
    // Indexed by Kind, whose eight values fit the array; only the six field kinds are marked, each
    // at most once.
    std::array<bool, 8> seen{};
    int stars = 0;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const char16_t c = picture[i];
        if (c == u'*') {
            // Two stars in a row are one.
            if (pattern.tokens_.empty() || pattern.tokens_.back().kind != Kind::AnyText) {
                // Each star multiplies the places a match is tried at.
                if (++stars > MaxStars) {
                    error = u"the picture has more than 3 *";
                    return std::nullopt;
                }
                pattern.tokens_.push_back({Kind::AnyText, 0});
            }
            continue;
        }
        if (c != u'%') {
            pattern.tokens_.push_back({Kind::Literal, c});
            continue;
        }
        if (++i == picture.size()) {
            error = u"the picture ends in a lone %";
            return std::nullopt;
        }
        Kind kind;
        switch (picture[i]) {
            case u'%': pattern.tokens_.push_back({Kind::Literal, u'%'}); continue;
            case u'Y': kind = Kind::Year; break;
            case u'm': kind = Kind::Month; break;
            case u'd': kind = Kind::Day; break;
            case u'H': kind = Kind::Hour; break;
            case u'M': kind = Kind::Minute; break;
            case u'S': kind = Kind::Second; break;
            default:
                error = std::u16string(u"unknown field %") + picture[i] + u" (use %Y %m %d %H %M %S, * or %%)";
                return std::nullopt;
        }
        auto& once = seen[static_cast<std::size_t>(kind)];
        if (once) {
            error = std::u16string(u"the field %") + picture[i] + u" stands twice";
            return std::nullopt;
        }
        once = true;
        pattern.tokens_.push_back({kind, 0});
    }
    if (!seen[static_cast<std::size_t>(Kind::Year)] || !seen[static_cast<std::size_t>(Kind::Month)] ||
        !seen[static_cast<std::size_t>(Kind::Day)]) {
        error = u"the picture needs %Y, %m and %d";
        return std::nullopt;
    }
    return pattern;
}

NamePattern NamePattern::BuiltIn(std::u16string_view picture, Bounds bounds) {
    std::u16string error;
    // A built-in picture must be one Parse accepts; its error text is not kept.
    NamePattern pattern = *Parse(picture, error);
    pattern.bounds_ = bounds;
    return pattern;
}

std::optional<NameDate> NamePattern::Find(std::u16string_view name) const {
    // A match may start anywhere but at the end, so an empty name finds nothing; with digitBefore
    // false a start right after a digit is skipped, so in "12345678" the date-only pictures try
    // only the first place, where year 1234 is out of bounds.
    for (std::size_t start = 0; start < name.size(); ++start) {
        if (!bounds_.digitBefore && start > 0 && IsDigit(name[start - 1])) continue;
        if (auto date = MatchAt(name, start)) return date;
    }
    return std::nullopt;
}

std::optional<NameDate> NamePattern::MatchAt(std::u16string_view name, std::size_t start) const {
    NameDate date;
    std::size_t end = 0;
    if (!MatchFrom(name, start, 0, date, end)) return std::nullopt;
    return date;
}

// Matches tokens from `token` on at `at`; a star tries the shortest text first, so the
// first date a name gives is the one found.
bool NamePattern::MatchFrom(std::u16string_view name, std::size_t at, std::size_t token, NameDate& date,
                            std::size_t& end) const {
    // All tokens matched: the place after the match is checked against digitAfter, then the whole
    // date, so no field is judged before all are known.
    if (token == tokens_.size()) {
        if (!bounds_.digitAfter && at < name.size() && IsDigit(name[at])) return false;
        if (!IsValid(date, bounds_.minYear, bounds_.maxYear)) return false;
        end = at;
        return true;
    }
    const Token& t = tokens_[token];
    switch (t.kind) {
        case Kind::Literal:
            return at < name.size() && name[at] == t.literal && MatchFrom(name, at + 1, token + 1, date, end);
        case Kind::AnyText:
            // Shortest first: next starts at `at`, so a star may match no text; each try works on
            // a copy of the date, so fields a failed try set are not kept.
            for (std::size_t next = at; next <= name.size(); ++next) {
                NameDate attempt = date;
                if (MatchFrom(name, next, token + 1, attempt, end)) {
                    date = attempt;
                    return true;
                }
            }
            return false;
        default:
            break;
    }
    // Year takes four digits, each other field two; "2016070" at %Y%m%d fails for want of the
    // day's second digit.
    const std::size_t digits = t.kind == Kind::Year ? 4 : 2;
    const auto value = ReadDigits(name, at, digits);
    if (!value) return false;
    NameDate attempt = date;
    switch (t.kind) {
        case Kind::Year: attempt.year = *value; break;
        case Kind::Month: attempt.month = *value; break;
        case Kind::Day: attempt.day = *value; break;
        case Kind::Hour: attempt.hour = *value; break;
        case Kind::Minute: attempt.minute = *value; break;
        default: attempt.second = *value; break;
    }
    if (!MatchFrom(name, at + digits, token + 1, attempt, end)) return false;
    date = attempt;
    return true;
}

std::optional<NameDate> FindBuiltInNameDate(std::u16string_view name) {
    // With a time first, so a name with both gives its time; a date alone last, and only
    // where no digit runs on, so a serial number is not read as a date.
    static const NamePattern::Bounds withTime{false, true, 1970, 2099};
    static const NamePattern::Bounds dateOnly{false, false, 1970, 2099};
    // Built on the first call; the order is the order of trial, so pictures with a time come
    // before the date-only ones they would also match.
    static const std::array<NamePattern, 8> pictures{
        NamePattern::BuiltIn(u"%Y%m%d_%H%M%S", withTime),
        NamePattern::BuiltIn(u"%Y%m%d-%H%M%S", withTime),
        NamePattern::BuiltIn(u"%Y-%m-%d at %H.%M.%S", withTime),
        NamePattern::BuiltIn(u"%Y-%m-%d-%H-%M-%S", withTime),
        NamePattern::BuiltIn(u"%Y-%m-%d-%H%M%S", withTime),
        NamePattern::BuiltIn(u"%Y-%m-%d %H.%M.%S", withTime),
        NamePattern::BuiltIn(u"%Y%m%d", dateOnly),
        NamePattern::BuiltIn(u"%Y-%m-%d", dateOnly),
    };
    for (const NamePattern& picture : pictures) {
        if (auto date = picture.Find(name)) return date;
    }
    return std::nullopt;
}

}  // namespace kalvon::base
