/*
 * Reads and writes the list of sources an entry's base date is looked for in. Parse splits the
 * text at commas, looks each trimmed key up in Kinds, checks its value and hands the list to Of,
 * which closes it with a last-write source unless one already ends it. Text writes the stored
 * sources back in the form Parse reads, leaving out that closing last-write source.
 */
#include "base/base_chain.h"

#include <array>
#include <utility>

namespace kalvon::base {
namespace {

struct NamedKind {
    std::u16string_view name;
    BaseKind kind;
};

// The one table between source names and kinds: Parse looks names up in it and Name looks kinds
// up, so a kind added here is both read and written.
constexpr std::array<NamedKind, 6> Kinds{{{u"write", BaseKind::Write},
                                          {u"creation", BaseKind::Creation},
                                          {u"access", BaseKind::Access},
                                          {u"taken", BaseKind::Taken},
                                          {u"name", BaseKind::Name},
                                          {u"file", BaseKind::File}}};

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::u16string_view BaseSource::Name() const {
    for (const NamedKind& named : Kinds) {
        if (named.kind == kind) return named.name;
    }
    return u"write";
}

// Duplicates and a last-write source in the middle are kept as given: "write,taken" becomes write,
// taken, write, and an empty list becomes the single last-write source that IsWriteOnly reports.
BaseChain BaseChain::Of(std::vector<BaseSource> sources) {
    BaseChain chain;
    chain.sources_ = std::move(sources);
    // Whatever was asked for, a file without any of it keeps its own date as base.
    if (chain.sources_.empty() || chain.sources_.back().kind != BaseKind::Write) {
        chain.sources_.push_back(BaseSource{});
    }
    return chain;
}

std::optional<BaseChain> BaseChain::Parse(std::u16string_view text, std::u16string& error) {
    std::vector<BaseSource> sources;
    // Each pass takes one item up to the next comma; an empty item, as in "taken,,name", a
    // trailing comma or empty text gives an empty key and fails.
    while (true) {
        const std::size_t comma = text.find(u',');
        std::u16string_view item = text.substr(0, comma);
        const std::size_t equals = item.find(u'=');
        // Only the key is trimmed; the value after '=' goes on as it stands, so "name= %Y%m%d"
        // looks for a space before the year.
        const std::u16string_view key = Trimmed(item.substr(0, equals));
        BaseSource source;
        bool known = false;
        for (const NamedKind& named : Kinds) {
            if (named.name == key) {
                source.kind = named.kind;
                known = true;
            }
        }
        if (!known) {
            error = key.empty() ? u"an empty source"
                                : u"unknown source '" + std::u16string(key) +
                                      u"' (write, creation, access, taken, name, name=PATTERN, file=REF)";
            return std::nullopt;
        }
        if (source.kind == BaseKind::File) {
            // The reference's name may hold commas: it takes the rest of the text.
            if (equals == std::u16string_view::npos) {
                error = u"file needs a reference file: file=REF";
                return std::nullopt;
            }
            // equals counts from the start of item, which is the start of text, so this takes all
            // after the first '=', commas included, and the loop ends here.
            source.file = std::u16string(text.substr(equals + 1));
            if (source.file.empty()) {
                error = u"file needs a reference file: file=REF";
                return std::nullopt;
            }
            sources.push_back(std::move(source));
            break;
        }
        if (equals != std::u16string_view::npos) {
            if (source.kind != BaseKind::Name) {
                error = u"'" + std::u16string(key) + u"' takes no value";
                return std::nullopt;
            }
            std::u16string why;
            source.pattern = NamePattern::Parse(item.substr(equals + 1), why);
            if (!source.pattern) {
                error = u"name=" + std::u16string(item.substr(equals + 1)) + u": " + why;
                return std::nullopt;
            }
        }
        sources.push_back(std::move(source));
        if (comma == std::u16string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return Of(std::move(sources));
}

// Example: the chain parsed from "taken,name" holds taken, name, write and gives back
// "taken,name"; a chain of only write gives "write", since the skip needs text already written.
std::u16string BaseChain::Text() const {
    std::u16string text;
    for (const BaseSource& source : sources_) {
        // The closing last-write source is implied, unless it is the only one.
        if (&source == &sources_.back() && source.kind == BaseKind::Write && !text.empty()) break;
        if (!text.empty()) text += u',';
        text += source.Name();
        if (source.pattern) text += u"=" + source.pattern->Picture();
        if (source.kind == BaseKind::File) text += u"=" + source.file;
    }
    return text;
}

}  // namespace kalvon::base
