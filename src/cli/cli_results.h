#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kalvon::cli {

// What became of a file of the list in an --apply run.
enum class FileResult { Written, Failed, Unchanged };

// Each line of the list and what became of it, beside the rows, for a script to match the
// output with its list line by line. Rows are the lines that were read; the lines dropped
// at load keep their name and why.
struct ListResults {
    bool applied = false;
    std::vector<std::size_t> lineOf;     // by row: its 1-based line in the list
    std::vector<FileResult> result;      // by row, when applied
    std::vector<std::u16string> error;   // by row: why it failed
    std::vector<std::string> beforeIso;  // by row: the last-write time before, when known

    // With a base other than the last-write time alone: each row's source ("write",
    // "taken", ...) and the date it gave, before the shift.
    bool baseShown = false;
    std::vector<std::u16string> baseName;
    std::vector<std::string> baseIso;

    struct Dropped {
        std::size_t line = 0;
        std::u16string name;
        std::u16string error;
    };
    std::vector<Dropped> dropped;  // in line order

    std::size_t Count(FileResult r) const {
        std::size_t n = 0;
        for (const FileResult x : result) n += x == r ? 1 : 0;
        return n;
    }
};

// "written", "failed", "unchanged".
const char* ResultWord(FileResult result);

}  // namespace kalvon::cli
