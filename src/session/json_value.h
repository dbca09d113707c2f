#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvon {

struct JsonMember;

// A JSON value as the journal reader needs it. Strings are UTF-16 exactly as their text
// and escapes give them, an escaped unpaired surrogate included; numbers keep their text.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string number;
    std::u16string string;
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order of the text

    // The member named `key` of an object, or null.
    const JsonValue* Find(std::u16string_view key) const;
};

// One member of an object. A struct of its own rather than a pair: a pair needs its
// JsonValue complete where JsonValue itself is being declared.
struct JsonMember {
    std::u16string name;
    JsonValue value;
};

// Reads one JSON text (RFC 8259) with nothing but white space around it. Raw text must be
// valid UTF-8; an object may not name a member twice; nesting stops at 64 levels. On
// failure `error` says what is wrong and where.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace kalvon
