/*
 * Parses one JSON text into a JsonValue tree by recursive descent. Parser keeps a single byte
 * position: Document skips white space, reads one value and requires the text to end there. Value
 * picks the kind from the first byte and hands off to Object, Array, String, Number or Literal,
 * each of which leaves pos_ just past what it read. A failure writes its message, with a 1-based
 * byte offset, into the caller's error string, and every level above it returns false or nullopt
 * without reading further.
 */
#include "session/json_value.h"

#include <algorithm>
#include <utility>

#include "core/utf.h"

namespace kalvon {
namespace {

// The top value has depth 0 and each object or array adds one for its contents, so 65 nested
// arrays parse and a 66th inside them fails.
constexpr int MaxDepth = 64;

class Parser {
public:
    Parser(std::string_view text, std::string& error) : text_(text), error_(error) {}

    std::optional<JsonValue> Document() {
        JsonValue value;
        SkipSpace();
        if (!Value(value, 0)) return std::nullopt;
        SkipSpace();
        if (pos_ != text_.size()) return Fail("unexpected text after the value");
        return value;
    }

private:
    // Keeps only the first message, so the innermost failure is what the caller sees; pos_ 0 is
    // reported as byte 1.
    std::nullopt_t Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_ + 1);
        return std::nullopt;
    }
    bool Failed(const std::string& what) {
        Fail(what);
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off word such as "tru" fails without
        // reading past it.
        if (text_.substr(pos_, word.size()) != word) return Failed("invalid value");
        pos_ += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        if (depth > MaxDepth) return Failed("nesting too deep");
        if (pos_ >= text_.size()) return Failed("the text ends where a value should be");
        switch (text_[pos_]) {
            case '{':
                value.kind = JsonValue::Kind::Object;
                return Object(value, depth);
            case '[':
                value.kind = JsonValue::Kind::Array;
                return Array(value, depth);
            case '"':
                value.kind = JsonValue::Kind::String;
                return String(value.string);
            case 't':
                value.kind = JsonValue::Kind::Bool;
                value.boolean = true;
                return Literal("true");
            // A false or null value needs only its literal checked: a fresh JsonValue already has
            // boolean false and kind Null.
            case 'f':
                value.kind = JsonValue::Kind::Bool;
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                // Anything else is tried as a number; when no digit starts it, Number reports
                // "invalid value".
                value.kind = JsonValue::Kind::Number;
                return Number(value.number);
        }
    }

    bool Object(JsonValue& value, int depth) {
        ++pos_;  // {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return Failed("a member name is missing");
            std::u16string key;
            if (!String(key)) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Failed("':' is missing");
            ++pos_;
            SkipSpace();
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            // Members keep their text order; duplicate names are looked for only once the object
            // closes.
            value.members.push_back({std::move(key), std::move(member)});
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return NamesUnique(value);
            }
            return Failed("',' or '}' is missing");
        }
    }

    // Sorted, so that an object of many members costs no more than sorting them.
    bool NamesUnique(const JsonValue& value) {
        // Views into the member names, sorted so that equal names sit side by side:
        // {"a":1,"b":2,"a":3} sorts to a, a, b, and adjacent_find stops at the first a.
        std::vector<std::u16string_view> names;
        names.reserve(value.members.size());
        for (const auto& member : value.members) names.push_back(member.name);
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
            return Failed("a member is named twice");
        }
        return true;
    }

    bool Array(JsonValue& value, int depth) {
        ++pos_;  // [
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!Value(item, depth + 1)) return false;
            value.items.push_back(std::move(item));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Failed("',' or ']' is missing");
        }
    }

    // Follows the JSON number grammar and keeps the text unconverted. A leading 0 ends the integer
    // part, so "012" stops after the 0 and the 1 then fails as unexpected text; "+1", "1." and
    // "1e" fail here.
    bool Number(std::string& number) {
        const std::size_t start = pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return Failed("invalid value");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return Failed("invalid number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return Failed("invalid number");
        }
        number.assign(text_.substr(start, pos_ - start));
        return true;
    }

    bool Hex4(char16_t& unit) {
        // Four bytes must remain before any is read, so the loop never runs past the text.
        if (text_.size() - pos_ < 4) return Failed("a \\u escape is cut off");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return Failed("invalid \\u escape");
            }
            // Accumulated highest digit first: "00e9" builds 0, 0, 0xE, then 0xE9.
            unit = static_cast<char16_t>(unit * 16 + digit);
        }
        return true;
    }

    // One UTF-8 sequence, strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool Utf8(std::u16string& out) {
        char32_t cp = 0;
        // A length of 0 marks an invalid sequence; a valid one moves pos_ past all its bytes and
        // its code point is appended as UTF-16.
        const std::size_t length = DecodeUtf8Sequence(text_.substr(pos_), cp);
        if (length == 0) return Failed("invalid UTF-8");
        pos_ += length;
        AppendUtf16CodePoint(out, cp);
        return true;
    }

    bool String(std::u16string& out) {
        ++pos_;  // "
        for (;;) {
            if (pos_ >= text_.size()) return Failed("a string is not closed");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw bytes below 0x20 must be escaped in JSON; a byte from 0x80 up starts a
            // multi-byte sequence and is decoded together with the bytes after it.
            if (c < 0x20) return Failed("a control character in a string");
            if (c >= 0x80) {
                if (!Utf8(out)) return false;
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out += static_cast<char16_t>(c);
                continue;
            }
            if (pos_ >= text_.size()) return Failed("a string is not closed");
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += u'"'; break;
                case '\\': out += u'\\'; break;
                case '/': out += u'/'; break;
                case 'b': out += u'\b'; break;
                case 'f': out += u'\f'; break;
                case 'n': out += u'\n'; break;
                case 'r': out += u'\r'; break;
                case 't': out += u'\t'; break;
                case 'u': {
                    // The escaped unit is stored alone, unpaired: a pair written as two escapes
                    // gives the same two units, and a lone surrogate is kept as it is.
                    char16_t unit = 0;
                    if (!Hex4(unit)) return false;
                    out += unit;
                    break;
                }
                default:
                    return Failed("invalid escape");
            }
        }
    }

    std::string_view text_;
    std::string& error_;
    std::size_t pos_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(std::u16string_view key) const {
    // Linear search in text order; a parsed object names each member once, so the first match is
    // the only one. A parsed value that is not an object has no members and gets null.
    for (const auto& [name, value] : members) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
    // Cleared first because Fail writes only into an empty string; a message left from an earlier
    // call would otherwise stand for this one.
    error.clear();
    return Parser(text, error).Document();
}

}  // namespace kalvon
