#include "cli/journal_reader.h"

#include "cli/journal_format.h"
#include "cli/json_value.h"
#include "platform/utf.h"

namespace kalvon::cli {
namespace {

using Kind = JsonValue::Kind;

std::u16string Text(std::string_view ascii) { return Utf8ToUtf16(ascii); }

std::u16string Number(std::size_t n) { return Text(std::to_string(n)); }

// A member that must be a string; an error text when it is not.
std::optional<std::u16string> StringMember(const JsonValue& object, std::u16string_view key,
                                           std::u16string& value) {
    const JsonValue* member = object.Find(key);
    if (member == nullptr) return u"the field \"" + std::u16string(key) + u"\" is missing";
    if (member->kind != Kind::String) return u"the field \"" + std::u16string(key) + u"\" is not a string";
    value = member->string;
    return std::nullopt;
}

std::optional<std::u16string> InstantMember(const JsonValue& object, std::u16string_view key,
                                            platform::ExactTime& value) {
    std::u16string text;
    if (auto error = StringMember(object, key, text)) return error;
    const std::optional<platform::ExactTime> instant = ParseInstant(Utf16ToUtf8(text));
    if (!instant) return u"the field \"" + std::u16string(key) + u"\" is not a UTC instant to the nanosecond";
    value = *instant;
    return std::nullopt;
}

std::optional<std::u16string> OnlyFields(const JsonValue& object,
                                         std::initializer_list<std::u16string_view> allowed) {
    for (const auto& [name, value] : object.members) {
        bool known = false;
        for (const std::u16string_view a : allowed) known = known || name == a;
        if (!known) return u"the field \"" + name + u"\" is not one of this version";
    }
    return std::nullopt;
}

std::optional<std::u16string> ReadHeader(const JsonValue& line, std::u16string_view system,
                                         JournalHeader& header) {
    std::u16string format;
    if (line.kind != Kind::Object || StringMember(line, u"format", format) ||
        format != Text(JournalFormatName)) {
        return u"it is not a journal of kalvon-cli";
    }
    const JsonValue* version = line.Find(u"version");
    if (version == nullptr || version->kind != Kind::Number) return u"its first line gives no version";
    if (version->number != std::to_string(JournalVersion)) {
        return u"it is a journal of version " + Text(version->number) + u", and this program reads version " +
               Number(static_cast<std::size_t>(JournalVersion));
    }
    if (auto error = StringMember(line, u"system", header.system)) return u"its first line: " + *error;
    if (header.system != system) {
        return u"it was written on " + header.system + u" and can be restored only there, not on " +
               std::u16string(system);
    }
    if (auto error = StringMember(line, u"tool", header.tool)) return u"its first line: " + *error;
    if (auto error = InstantMember(line, u"time", header.time)) return u"its first line: " + *error;
    if (auto error = OnlyFields(line, {u"format", u"version", u"tool", u"system", u"time"})) {
        return u"its first line: " + *error;
    }
    return std::nullopt;
}

std::optional<std::u16string> ReadEntry(const JsonValue& line, StartRecordEntry& entry) {
    if (line.kind != Kind::Object) return u"it is not an object";
    if (auto error = StringMember(line, u"name", entry.name)) return error;
    if (entry.name.empty()) return u"the name is empty";
    if (auto error = OnlyFields(line, {u"name", u"creation", u"lastAccess", u"lastWrite"})) return error;
    bool any = false;
    for (const Timestamp t : Timestamps) {
        const std::u16string key = Text(TimestampKey(t));
        const JsonValue* time = line.Find(key);
        if (time == nullptr) continue;
        if (time->kind != Kind::Object) return u"the field \"" + key + u"\" is not an object";
        RecordedTime& recorded = entry.Time(t);
        recorded.written = true;
        for (const auto& [field, value] : {std::pair<std::u16string_view, platform::ExactTime*>{u"before", &recorded.before},
                                           {u"written", &recorded.asked},
                                           {u"kept", &recorded.kept}}) {
            if (auto error = InstantMember(*time, field, *value)) return key + u": " + *error;
        }
        if (auto error = OnlyFields(*time, {u"before", u"written", u"kept"})) return key + u": " + *error;
        any = true;
    }
    if (!any) return u"it names no timestamp";
    return std::nullopt;
}

}  // namespace

JournalReading ReadJournal(std::string_view text, std::u16string_view system) {
    JournalReading reading;
    if (text.empty()) {
        reading.refusal = u"it is empty";
        return reading;
    }
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const bool complete = end != std::string_view::npos;
        const std::string_view line = text.substr(0, complete ? end : text.size());
        text.remove_prefix(complete ? end + 1 : text.size());

        std::string jsonError;
        const std::optional<JsonValue> value = ParseJson(line, jsonError);
        if (number == 1) {
            if (!value) {
                reading.refusal = u"it is not a journal of kalvon-cli (line 1: " + Text(jsonError) + u")";
                return reading;
            }
            if (auto refusal = ReadHeader(*value, system, reading.header)) {
                reading.refusal = std::move(refusal);
                return reading;
            }
            continue;
        }
        std::optional<std::u16string> error;
        StartRecordEntry entry;
        if (!value) {
            error = Text(jsonError);
        } else {
            error = ReadEntry(*value, entry);
        }
        if (!error) {
            reading.entries.push_back(std::move(entry));
            continue;
        }
        // A run cut short in the middle of its last line: what came before it stands.
        if (!complete && !reading.entries.empty()) {
            reading.warning = u"line " + Number(number) +
                              u", the last, is cut off and was left out; the file it names may keep its new dates";
            return reading;
        }
        reading.refusal = u"line " + Number(number) + u" is damaged: " + *error;
        reading.entries.clear();
        return reading;
    }
    return reading;
}

}  // namespace kalvon::cli
