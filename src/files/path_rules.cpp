/*
 * Compares and rewrites file names under a PathRules value, so the Windows rules work on any
 * system. DrivePart splits off a drive or share, and DirectoryNames splits what remains into
 * directory pieces and a file part. MakeRelativeName combines these with SameFileName to skip the
 * leading directories the two names share and write ".." for each remaining directory of the base.
 * WithLongPathPrefix and SameTextInLocale are used on their own by the list normalisation.
 */
#include "files/path_rules.h"

#include <vector>

#include "platform/case_folding.h"
#include "platform/system_family.h"

namespace kalvon {
namespace {

constexpr std::u16string_view LongPathPrefix = u"\\\\?\\";
constexpr std::u16string_view LongUncPrefix = u"\\\\?\\UNC\\";

// The directory names of `rest` (a name less its drive part): the pieces of its directory
// part, which runs up to and including its last separator (or colon), split at every
// separator; the empty piece after a final separator is no name. `filePart` gets the rest.
std::vector<std::u16string_view> DirectoryNames(std::u16string_view rest, const PathRules& rules,
                                                std::u16string_view& filePart) {
    const char16_t ends[] = {rules.separator, u':'};
    // A colon ends the directory part only under drive rules. For example, "\a\b\f.txt" gives the
    // directory part "\a\b\", the pieces "", "a", "b", and the file part "f.txt".
    const std::size_t last = rest.find_last_of(std::u16string_view(ends, rules.driveParts ? 2 : 1));
    const std::u16string_view directoryPart =
        last == std::u16string_view::npos ? std::u16string_view() : rest.substr(0, last + 1);
    filePart = rest.substr(directoryPart.size());
    std::vector<std::u16string_view> names;
    std::size_t start = 0;
    while (start < directoryPart.size()) {
        const std::size_t end = directoryPart.find(rules.separator, start);
        if (end == std::u16string_view::npos) {
            names.push_back(directoryPart.substr(start));
            break;
        }
        names.push_back(directoryPart.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

const PathRules& NativePathRules() {
    return platform::IsWindows ? WindowsPathRules : PosixPathRules;
}

std::u16string_view DrivePart(std::u16string_view name, const PathRules& rules) {
    if (!rules.driveParts) return {};
    if (name.size() >= 2 && name[1] == u':') return name.substr(0, 2);
    if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\') {
        // pos starts at the second backslash, and the two finds land on the third and fourth. For
        // "\\server\share\dir" they find 8 and then 14, giving "\\server\share".
        std::size_t pos = 1;
        for (int found = 2; found < 4; ++found) {
            pos = name.find(u'\\', pos + 1);
            if (pos == std::u16string_view::npos) break;
        }
        if (pos != std::u16string_view::npos) return name.substr(0, pos);
        // For example, "\\server\" has no fourth backslash and gives "\\server".
        if (name.back() == u'\\') name.remove_suffix(1);
        return name;
    }
    return {};
}

bool SameFileName(std::u16string_view a, std::u16string_view b, const PathRules& rules) {
    // Lower-casing goes code unit by code unit, so names of different lengths cannot match.
    if (a.size() != b.size()) return false;
    if (!rules.ignoreCase) return a == b;
    return platform::LowerCaseName(a) == platform::LowerCaseName(b);
}

bool SameTextInLocale(std::u16string_view a, std::u16string_view b, const PathRules& rules) {
    if (!rules.ignoreCase) return a == b;
    return platform::SameTextIgnoringCase(a, b);
}

std::u16string WithLongPathPrefix(std::u16string name, const PathRules& rules) {
    if (!rules.longPathPrefix || name.size() <= MaxShortPathLength) return name;
    if (name.find(LongPathPrefix) != std::u16string::npos) return name;
    // For example, "\\srv\share\..." becomes "\\?\UNC\srv\share\...".
    if (name.starts_with(u"\\\\")) return std::u16string(LongUncPrefix) + name.substr(2);
    return std::u16string(LongPathPrefix) + name;
}

std::u16string MakeRelativeName(std::u16string_view base, std::u16string_view name,
                                const PathRules& rules) {
    const std::u16string_view baseDrive = DrivePart(base, rules);
    const std::u16string_view nameDrive = DrivePart(name, rules);
    // Without drive parts, both drives are empty and always equal. Under Windows rules, base
    // "C:\work\" and name "D:\x.txt" return "D:\x.txt" unchanged.
    if (!SameFileName(baseDrive, nameDrive, rules)) return std::u16string(name);
    const std::u16string_view baseRest = base.substr(baseDrive.size());
    const std::u16string_view nameRest = name.substr(nameDrive.size());
    // A name that is not rooted (C:f.txt, f.txt) counts from a directory that is not
    // base's root; stepping up from base would reach another file.
    if (baseRest.empty() || baseRest.front() != rules.separator || nameRest.empty() ||
        nameRest.front() != rules.separator) {
        return std::u16string(name);
    }
    std::u16string_view baseFile;
    std::u16string_view nameFile;
    const std::vector<std::u16string_view> baseNames = DirectoryNames(baseRest, rules, baseFile);
    const std::vector<std::u16string_view> nameNames = DirectoryNames(nameRest, rules, nameFile);
    // Both rooted names begin with the same empty piece, so at least one piece is shared. For
    // example, base "C:\work\a\" and name "C:\work\b\f.txt" share "" and "work", so the result is
    // "..\b\f.txt".
    std::size_t common = 0;
    while (common < baseNames.size() && common < nameNames.size() &&
           SameFileName(baseNames[common], nameNames[common], rules)) {
        ++common;
    }
    std::u16string result;
    for (std::size_t i = common; i < baseNames.size(); ++i) {
        result += u"..";
        result += rules.separator;
    }
    for (std::size_t i = common; i < nameNames.size(); ++i) {
        result += nameNames[i];
        result += rules.separator;
    }
    result += nameFile;
    return result;
}

}  // namespace kalvon
