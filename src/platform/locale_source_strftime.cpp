/*
 * Turns a POSIX locale's strftime date and time formats into the date picture and time flags that
 * LocaleItems holds, as pure text rules. Split flattens a format into literal and conversion
 * pieces, expanding the composite conversions D, F, T, R and r into their single fields.
 * DateItemsFromStrftime then maps each date conversion onto picture letters, quoting literal text
 * through AppendLiteral. TimeItemsFromStrftime reads only the first hour conversion and what
 * stands after it.
 */
#include <cstddef>
#include <vector>

#include "platform/locale_source.h"

namespace kalvon::platform {
namespace {

// One piece of a strftime format: literal text, or a conversion with its flag.
struct Piece {
    bool conversion = false;
    char16_t kind = u'\0';  // the conversion letter, modifiers E and O dropped
    char16_t flag = u'\0';  // one of - _ 0 ^ #, or none
    std::u16string text;    // literal text
};

// Splits a format into pieces, expanding the composite conversions first so that every
// field stands on its own.
void Split(std::u16string_view format, std::u16string_view twelveHourFormat,
           std::vector<Piece>& pieces, int depth = 0) {
    std::size_t i = 0;
    const auto literal = [&pieces](std::u16string_view text) {
        // Literal characters in a row merge into one piece, so the text between two fields stays
        // whole; a new literal piece starts only at the start or after a conversion.
        if (pieces.empty() || pieces.back().conversion) pieces.push_back(Piece{});
        pieces.back().text.append(text);
    };
    while (i < format.size()) {
        if (format[i] != u'%') {
            literal(format.substr(i, 1));
            ++i;
            continue;
        }
        ++i;
        char16_t flag = u'\0';
        // Only the last flag is kept: "%-_d" keeps '_'.
        while (i < format.size() && (format[i] == u'-' || format[i] == u'_' || format[i] == u'0' ||
                                     format[i] == u'^' || format[i] == u'#')) {
            flag = format[i++];
        }
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;  // width
        if (i < format.size() && (format[i] == u'E' || format[i] == u'O')) ++i;
        // A trailing '%', even with flags, width or a modifier after it, is dropped.
        if (i >= format.size()) break;
        const char16_t kind = format[i++];
        switch (kind) {
            case u'%': literal(u"%"); break;
            case u'n': case u't': literal(u" "); break;
            // These expansions hold no %r, so recursing at the same depth always ends.
            case u'D': Split(u"%m/%d/%y", twelveHourFormat, pieces, depth); break;
            case u'F': Split(u"%Y-%m-%d", twelveHourFormat, pieces, depth); break;
            case u'T': Split(u"%H:%M:%S", twelveHourFormat, pieces, depth); break;
            case u'R': Split(u"%H:%M", twelveHourFormat, pieces, depth); break;
            case u'r':
                // A twelve-hour format that names itself would never end.
                if (depth == 0 && !twelveHourFormat.empty()) {
                    // Any %r inside the locale's format now sees depth 1 and takes the fixed form
                    // below, which holds no %r; date formats pass no twelve-hour format and always
                    // get the fixed form.
                    Split(twelveHourFormat, twelveHourFormat, pieces, depth + 1);
                } else {
                    Split(u"%I:%M:%S %p", twelveHourFormat, pieces, depth + 1);
                }
                break;
            // Unknown letters also become conversions; each caller decides which it understands.
            default: {
                Piece piece;
                piece.conversion = true;
                piece.kind = kind;
                piece.flag = flag;
                pieces.push_back(piece);
                break;
            }
        }
    }
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Literal text of the locale kept literal in a picture, where letters and quotes are tokens.
void AppendLiteral(std::u16string& picture, std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of ASCII letters goes inside double quotes ("de" becomes "\"de\""), and each quote
        // character is wrapped in the other kind of quote.
        if (IsAsciiLetter(text[i])) {
            std::size_t end = i;
            while (end < text.size() && IsAsciiLetter(text[end])) ++end;
            picture += u'"';
            picture.append(text.substr(i, end - i));
            picture += u'"';
            i = end;
        } else if (text[i] == u'"') {
            picture += u"'\"'";
            ++i;
        } else if (text[i] == u'\'') {
            picture += u"\"'\"";
            ++i;
        } else {
            picture += text[i++];
        }
    }
}

}  // namespace

StrftimeDateItems DateItemsFromStrftime(std::u16string_view dateFormat) {
    std::vector<Piece> pieces;
    Split(dateFormat, {}, pieces);

    StrftimeDateItems items;
    std::u16string picture;
    bool known = true;
    int fields = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        if (!p.conversion) {
            AppendLiteral(picture, p.text);
            continue;
        }
        // '-' and '_' both drop the zero padding: "%-d.%-m.%Y" gives "d.M.yyyy" with separator
        // ".".
        const bool unpadded = p.flag == u'-' || p.flag == u'_';
        switch (p.kind) {
            case u'd': picture += unpadded ? u"d" : u"dd"; break;
            case u'e': picture += u"d"; break;
            case u'm': picture += unpadded ? u"M" : u"MM"; break;
            case u'y': picture += u"yy"; break;
            case u'Y': case u'G': picture += u"yyyy"; break;
            case u'b': case u'h': picture += u"MMM"; break;
            case u'B': picture += u"MMMM"; break;
            case u'a': picture += u"ddd"; break;
            case u'A': picture += u"dddd"; break;
            // An unknown conversion such as %H spoils the picture, yet still counts as a field for
            // the separator.
            default: known = false; break;
        }
        if (++fields == 1) {
            // The separator is whatever stands between the first two fields.
            const bool literalFollows = k + 1 < pieces.size() && !pieces[k + 1].conversion;
            // After a literal the next piece is always a conversion, so checking for any piece
            // suffices. "%d.%m" gives ".", "%d%m" gives an empty separator, and "%d." none.
            const bool fieldAfter = k + (literalFollows ? 2 : 1) < pieces.size();
            if (fieldAfter) items.separator = literalFollows ? pieces[k + 1].text : std::u16string();
        }
    }
    // Literal text alone gives no picture; the separator may be set even when the picture is not.
    if (known && fields > 0) items.picture = picture;
    return items;
}

StrftimeTimeItems TimeItemsFromStrftime(std::u16string_view timeFormat,
                                        std::u16string_view twelveHourFormat) {
    std::vector<Piece> pieces;
    Split(timeFormat, twelveHourFormat, pieces);

    StrftimeTimeItems items;
    bool designatorSeen = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        if (!p.conversion) continue;
        // Only a designator before the hour counts; the loop stops at the first hour.
        if (p.kind == u'p' || p.kind == u'P') designatorSeen = true;
        if (p.kind != u'H' && p.kind != u'k' && p.kind != u'I' && p.kind != u'l') continue;

        const bool twelveHour = p.kind == u'I' || p.kind == u'l';
        const bool padded = (p.kind == u'H' || p.kind == u'I') && p.flag != u'-' && p.flag != u'_';
        items.clock24 = twelveHour ? u"0" : u"1";
        items.hourLeadingZero = padded ? u"1" : u"0";
        items.designatorInFront = designatorSeen ? u"1" : u"0";
        // The separator is the literal between the hour and a following %M; the fixed "%I:%M:%S
        // %p" gives ":", 12-hour, leading zero, designator after.
        if (k + 2 < pieces.size() && !pieces[k + 1].conversion && pieces[k + 2].conversion &&
            pieces[k + 2].kind == u'M') {
            items.separator = pieces[k + 1].text;
        } else if (k + 1 < pieces.size() && pieces[k + 1].conversion && pieces[k + 1].kind == u'M') {
            items.separator = std::u16string();
        }
        break;
    }
    // Without an hour conversion every item stays empty.
    return items;
}

}  // namespace kalvon::platform
