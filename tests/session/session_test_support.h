#pragma once

// What the session's tests on real files share: the rows of a front, as a session fills
// them, and a folder of files with a state folder of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "session/session_rows.h"
#include "support/state_folder_env.h"

namespace kalvon::testing {

class FakeSessionRows final : public SessionRows {
public:
    std::size_t RowCount() const override { return rows.size(); }
    TDateTime OldDateValue(std::size_t r) const override { return rows.at(r).oldValue; }
    std::u16string OldDateText(std::size_t r) const override { return rows.at(r).oldText; }
    void SetOldDate(std::size_t r, TDateTime v, std::u16string t) override { rows.at(r).oldValue = v, rows.at(r).oldText = t; }
    TDateTime NewDateValue(std::size_t r) const override { return rows.at(r).newValue; }
    std::u16string NewDateText(std::size_t r) const override { return rows.at(r).newText; }
    void SetNewDate(std::size_t r, TDateTime v, std::u16string t) override { rows.at(r).newValue = v, rows.at(r).newText = t; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Reserve(std::size_t count) override { rows.reserve(count); }
    void AddRow(const std::u16string& name, TDateTime old, std::u16string text) override {
        names.push_back(name);
        rows.push_back({old, text, old, text});
    }

    std::vector<std::u16string> names;
    std::vector<FakeRow> rows;
};

// Files in a folder of the test (`names`, their times in `before`), and the state folder.
class SessionFilesTest : public ::testing::Test {
protected:
    std::vector<ExactFileTimes> Times() const {
        std::vector<ExactFileTimes> times;
        for (const std::u16string& n : names) times.push_back(ReadExactTimesByName(n));
        return times;
    }

    TempFolder folder;
    TempFolder stateBase;
    ScopedStateFolder state{stateBase.Path()};
    std::vector<std::u16string> names;
    std::vector<ExactFileTimes> before;
};

}  // namespace kalvon::testing
