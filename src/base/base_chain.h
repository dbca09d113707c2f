#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_date.h"

namespace kalvon::base {

// Where an entry's base date can come from.
enum class BaseKind : std::uint8_t {
    Write,     // the file's last-write time (the schedule's own base)
    Creation,  // its creation (birth) time
    Access,    // its last-access time
    Taken,     // the date the photo or video was taken, from its contents
    Name,      // a date in its name: the built-in pictures, or the source's own
    File,      // another file's last-write time, the same for every entry
};

struct BaseSource {
    BaseKind kind = BaseKind::Write;
    std::optional<NamePattern> pattern;  // Name: the user's picture; none for the built-in ones
    std::u16string file;                 // File: the reference file's name as given

    // "write", "creation", "access", "taken", "name", "file": the source's name in
    // reports and output.
    std::u16string_view Name() const;
};

// The sources an entry's base is looked for in, in order: the first that gives a date
// is taken. The chain always ends with the last-write time, so a file with nothing else
// keeps its own date as base.
class BaseChain {
public:
    BaseChain() : sources_{BaseSource{}} {}

    // Reads "taken,name", "name=%Y%m%d_%H%M%S,write", "file=/photos/ref.jpg". A file
    // source takes all the text after "file=" (commas too), so it stands last. None, with
    // the reason in `error`, for an unknown or empty source.
    static std::optional<BaseChain> Parse(std::u16string_view text, std::u16string& error);
    static BaseChain Of(std::vector<BaseSource> sources);

    const std::vector<BaseSource>& Sources() const { return sources_; }
    // Only the last-write time: the schedule's own behaviour.
    bool IsWriteOnly() const { return sources_.size() == 1; }
    // The sources' names joined as Parse reads them ("taken,name,write").
    std::u16string Text() const;

private:
    std::vector<BaseSource> sources_;
};

}  // namespace kalvon::base
