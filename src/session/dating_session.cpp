#include "session/dating_session.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

#include "dates/date_text.h"
#include "dates/locale_formats.h"
#include "files/file_base_dates.h"
#include "files/restore.h"
#include "files/start_opens.h"
#include "files/system_error.h"
#include "session/journal_file.h"
#include "session/journal_store.h"
#include "session/session_texts.h"

namespace kalvon {
namespace {

// Passes each report on and keeps the last, so that what a report said can stay with the
// entry or row it belongs to.
class KeptReports final : public UserMessages {
public:
    explicit KeptReports(UserMessages& inner) : inner_(inner) {}
    void ShowMessageBox(const std::u16string& text, MessageStyle style) override {
        last = text;
        ++count;
        inner_.ShowMessageBox(text, style);
    }
    std::u16string last;
    std::size_t count = 0;

private:
    UserMessages& inner_;
};

// Base dates as the list load read them: nothing passes between reading the old dates and
// the schedule, so every file is read once.
class LoadedBaseDates final : public BaseDates {
public:
    explicit LoadedBaseDates(const PreviewRows& rows) : rows_(rows) {}
    std::size_t EntryCount() const override { return rows_.RowCount(); }
    TDateTime BaseDate(std::size_t entry) const override { return rows_.OldDateValue(entry); }

private:
    const PreviewRows& rows_;
};

// One row of the rows as the only row of a list of one: Start then handles and reports a
// single file, and what it reports belongs to that file.
class OneRow final : public PreviewRows {
public:
    OneRow(PreviewRows& rows, std::size_t row) : rows_(rows), row_(row) {}
    std::size_t RowCount() const override { return 1; }
    TDateTime OldDateValue(std::size_t) const override { return rows_.OldDateValue(row_); }
    std::u16string OldDateText(std::size_t) const override { return rows_.OldDateText(row_); }
    void SetOldDate(std::size_t, TDateTime v, std::u16string t) override { rows_.SetOldDate(row_, v, std::move(t)); }
    TDateTime NewDateValue(std::size_t) const override { return rows_.NewDateValue(row_); }
    std::u16string NewDateText(std::size_t) const override { return rows_.NewDateText(row_); }
    void SetNewDate(std::size_t, TDateTime v, std::u16string t) override { rows_.SetNewDate(row_, v, std::move(t)); }
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    PreviewRows& rows_;
    std::size_t row_;
};

// Passes a file's entries to the journal (when there is one) and to the session's record,
// and keeps the file's last entry: what it held before and what it kept.
// What Start learns of each row as it writes it, passed on to the journal and, where the
// front keeps an undo in memory, to the record. Only what a row's result needs is kept
// here: a long list is written a file at a time.
class RowRecord final : public StartRecordSink {
public:
    RowRecord(StartRecordSink* journal, StartRecord* record) : journal_(journal), record_(record) {}
    void Begin() {
        announced = written = false;
        unchanged = true;
        lastWriteBefore.reset();
    }
    bool Ahead(const StartRecordEntry& e) override {
        if (journal_ != nullptr && !journal_->Ahead(e)) {
            refused = true;
            return false;
        }
        if (record_ != nullptr) record_->Ahead(e);
        announced = true;
        const RecordedTime& lastWrite = e.Time(Timestamp::LastWrite);
        if (lastWrite.written) lastWriteBefore = lastWrite.before;
        return true;
    }
    void Written(const StartRecordEntry& e) override {
        if (journal_ != nullptr) journal_->Written(e);
        if (record_ != nullptr) record_->Written(e);
        written = true;
        for (const RecordedTime& t : e.times) {
            if (t.written && t.kept != t.before) unchanged = false;
        }
    }
    void NotWritten(const StartRecordEntry& e) override {
        if (journal_ != nullptr) journal_->NotWritten(e);
        if (record_ != nullptr) record_->NotWritten(e);
    }

    bool announced = false;
    bool written = false;
    bool unchanged = true;  // every timestamp written holds what it held before
    bool refused = false;
    std::optional<platform::ExactTime> lastWriteBefore;

private:
    StartRecordSink* journal_;
    StartRecord* record_;
};

}  // namespace

std::u16string JournalFailureText(const StartResults& results) {
    const std::u16string reason = SystemErrorText(results.journalError);
    switch (results.journalFailure) {
        case JournalFailure::None: break;
        case JournalFailure::NotCreated:
            return u"The journal " + results.journal + u" cannot be created: " + reason + u"\r\rNo file was written.";
        case JournalFailure::NotWritten:
            return u"The journal " + results.journal + u" cannot be written: " + reason + u"\r\r" +
                   results.journalStoppedAt + u" was not written, nor any file after it.";
        case JournalFailure::NotFinished:
            return u"The journal " + results.journal + u" cannot be written: " + reason +
                   u"\r\rIt may not hold what the file system kept of the last files written.";
    }
    return {};
}

platform::ExactTime CurrentInstant() {
    constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ULL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const auto ns = static_cast<std::uint64_t>(since1970 > 0 ? since1970 : 0);
    return {ns / 100 + TicksFrom1601To1970, static_cast<std::uint32_t>(ns % 100)};
}

bool DatingSession::Load(FileList lines, const CommandLine& commandLine, std::u16string_view currentDirectory,
                         const PathRules& rules) {
    entries_.clear();
    seenAsFile_.clear();
    lineOf_.clear();
    dropped_.clear();
    namedRow_ = 0;
    seenAsFile_.reserve(lines.size());
    lineOf_.reserve(lines.size());
    rows_.Reserve(lines.size());

    std::u16string base(currentDirectory);
    if (base.empty() || base.back() != rules.separator) base += rules.separator;
    const std::u16string separator(1, rules.separator);
    const std::u16string programPath = commandLine.ParamStr(0);
    const bool hasNamedFile = commandLine.ParamCount() >= 2;
    const std::u16string namedFile = commandLine.ParamStr(2);

    KeptReports reports(reports_);
    // One local offset for the whole list.
    const platform::LocalOffsetPass pass(files_);
    // First the names, then their dates read together (the reads cost most of the load).
    // A line that is its own entry is let go at once and taken back from the entry if the
    // entry is dropped: a long list is then held once, not twice.
    FileList names;
    std::vector<std::size_t> lineIndex;
    names.reserve(lines.size());
    lineIndex.reserve(lines.size());
    std::size_t named = lines.size();  // the candidate named on the command line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t line = i + 1;
        // A dropped line is kept as the list gave it.
        std::u16string entry = WithLongPathPrefix(lines[i], rules);
        if (!entry.empty() && SameTextInLocale(std::u16string_view(entry).substr(entry.size() - 1), separator, rules)) {
            dropped_.push_back({line, std::move(lines[i]), u"A name ending in a separator names a folder, not a file"});
            continue;
        }
        if (SameTextInLocale(entry, programPath, rules)) {
            dropped_.push_back({line, std::move(lines[i]), u"This is the program's own file"});
            continue;
        }
        if (hasNamedFile && entry == namedFile) named = names.size();
        // Without a readable current directory no name can be made relative to it; each
        // stays as the list gave it, rather than counting from the root.
        if (!currentDirectory.empty()) entry = MakeRelativeName(base, entry, rules);
        if (entry == lines[i]) std::u16string().swap(lines[i]);
        names.push_back(std::move(entry));
        lineIndex.push_back(i);
    }
    const std::vector<LastWriteRead> reads = ReadLastWriteTimes(names, files_);

    const bool droppedByName = !dropped_.empty();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t i = lineIndex[k];
        // The user pointed at this file, so entries dropped before it must not move the
        // selection on: its row is the number of rows kept before it. The last such line wins.
        if (k == named) namedRow_ = kept;
        const std::optional<TDateTime> old = OldDateFrom(names[k], reads[k], reports, files_);
        if (!old) {
            std::u16string given = lines[i].empty() ? std::move(names[k]) : std::move(lines[i]);
            dropped_.push_back({i + 1, std::move(given), reports.last});
            continue;
        }
        rows_.AddRow(names[k], *old, DateToText(PreviewDateFormat, *old, LocaleFormats));
        seenAsFile_.push_back(reads[k].read.plainFile);
        lineOf_.push_back(i + 1);
        std::u16string().swap(lines[i]);
        if (kept != k) names[kept] = std::move(names[k]);
        ++kept;
    }
    names.resize(kept);
    entries_ = std::move(names);
    // In the order of the list, as they were met.
    if (droppedByName) {
        std::stable_sort(dropped_.begin(), dropped_.end(),
                         [](const DroppedEntry& a, const DroppedEntry& b) { return a.line < b.line; });
    }
    if (entries_.empty()) {
        reports_.ShowMessageBox(std::u16string(NoFileAddedMessage), MessageStyle::Ok);
        return false;
    }
    namedRow_ = std::min(namedRow_, entries_.size() - 1);
    baseSources_.ReadAll(entries_, BaseDateReader(base_, files_));
    return true;
}

void DatingSession::SetBase(base::BaseChain chain) {
    base_ = std::move(chain);
    baseSources_.ReadAll(entries_, BaseDateReader(base_, files_));
}

void DatingSession::SwapEntries(std::size_t s, std::size_t n) {
    std::swap(entries_.at(s), entries_.at(n));
    std::swap(seenAsFile_.at(s), seenAsFile_.at(n));
    baseSources_.Swap(s, n);
}

void DatingSession::Clear() {
    entries_ = {};
    seenAsFile_ = {};
    lineOf_ = {};
    dropped_ = {};
    baseSources_.Clear();
    lastStart_ = StartRecord{};
    lastJournal_.clear();
}

void DatingSession::RunPass(bool randomize, bool autoUpdating, std::size_t* failedEntry) {
    const auto run = [&](const BaseDates& baseDates) {
        if (randomize) {
            RandomizeNewDates(baseDates, *components_, rows_, failedEntry);
        } else {
            RecomputeNewDates(baseDates, *components_, rows_, autoUpdating, failedEntry);
        }
    };
    if (baseDateRead_ == BaseDateRead::AtLoad) {
        const LoadedBaseDates lastWrite(rows_);
        run(SourcedBaseDates(lastWrite, baseSources_, shift_));
    } else {
        const FileBaseDates lastWrite(entries_, files_);
        run(SourcedBaseDates(lastWrite, baseSources_, shift_));
    }
}

void DatingSession::Recompute(bool autoUpdating, std::size_t* failedEntry) {
    RunPass(false, autoUpdating, failedEntry);
}

void DatingSession::Randomize(std::size_t* failedEntry) { RunPass(true, true, failedEntry); }

StartResults DatingSession::Start() {
    const platform::LocalOffsetPass pass(files_);
    const std::size_t count = std::min(entries_.size(), rows_.RowCount());
    StartResults results;
    results.result.assign(count, StartResult::Failed);
    results.error.assign(count, {});
    results.lastWriteBefore.assign(count, std::nullopt);
    // A new Start replaces what the last one could take back; files it wrote before an
    // error stopped it stay in the record.
    lastStart_ = StartRecord{};
    lastJournal_.clear();
    if (journal_.place == JournalPlace::None) {
        WriteFiles(nullptr, results);
        return results;
    }
    // The journal is made and on the disk before the first file is written, and each
    // file's line reaches it before the file changes.
    JournalFile journal(files_);
    platform::CallResult created;
    if (journal_.place == JournalPlace::StateFolder) {
        created = CreateStateJournal(journal, journal_.tool, CurrentInstant(), results.journal);
    } else {
        results.journal = journal_.file;
        created = journal.Create(journal_.file, journal_.tool, CurrentInstant());
    }
    if (!created) {
        results.journalFailure = JournalFailure::NotCreated;
        results.journalError = created.error;
        return results;
    }
    lastJournal_ = results.journal;
    WriteFiles(&journal, results);
    if (!journal.Failure()) {
        results.journalFailure = JournalFailure::NotWritten;
        results.journalError = journal.Failure().error;
        results.journalStoppedAt = files_.NameText(journal.StoppedAt());
    } else if (const platform::CallResult r = journal.Finish(); !r) {
        results.journalFailure = JournalFailure::NotFinished;
        results.journalError = r.error;
    }
    return results;
}

void DatingSession::WriteFiles(StartRecordSink* journal, StartResults& results) {
    const std::size_t count = results.result.size();
    RowRecord record(journal, keepForUndo_ ? &lastStart_ : nullptr);
    KeptReports reports(reports_);
    FilesOpenedAhead opens(files_, entries_, timestamps_, seenAsFile_);
    FileList one(1);
    for (std::size_t i = 0; i < count; ++i) {
        if (record.refused) {
            results.error[i] = std::u16string(NotJournaledText);
            continue;
        }
        one[0] = entries_[i];
        OneRow row(rows_, i);
        const std::size_t reportsBefore = reports.count;
        record.Begin();
        for (KeptLastWrite k : ApplyNewDates(one, row, timestamps_, reports, LocaleFormats, record, files_, &opens)) {
            k.row = i;
            results.kept.push_back(k);
        }
        if (record.announced) results.lastWriteBefore[i] = record.lastWriteBefore;
        if (record.refused) {
            results.error[i] = std::u16string(NotJournaledText);
        } else if (reports.count != reportsBefore) {
            results.error[i] = reports.last;
        } else if (record.written) {
            results.result[i] = record.unchanged ? StartResult::Unchanged : StartResult::Written;
        }
    }
    results.refused = record.refused;
}

void DatingSession::RefreshOldDates() {
    kalvon::RefreshOldDates(entries_, rows_, reports_, LocaleFormats, files_);
}

void DatingSession::ShowKeptDates(const std::vector<KeptLastWrite>& kept) {
    // A file that failed is read again quietly: its failure is reported already.
    class Quiet final : public UserMessages {
        void ShowMessageBox(const std::u16string&, MessageStyle) override {}
    } quiet;
    kalvon::ShowKeptDates(entries_, rows_, kept, quiet, LocaleFormats, files_);
}

bool DatingSession::Undo() {
    if (lastStart_.entries.empty()) return false;
    // Spent before the first file is touched, so that nothing can run the record twice.
    const std::vector<StartRecordEntry> entries = std::exchange(lastStart_.entries, {});
    const std::vector<RestoreOutcome> outcomes = RestoreEntries(entries, false, files_);
    RefreshOldDates();

    // A file listed twice has two entries; it is named once.
    std::vector<std::u16string> notRestored;
    std::unordered_set<std::u16string> named;
    for (std::size_t i = 0; i < entries.size() && i < outcomes.size(); ++i) {
        if (!RestoreReported(outcomes[i])) continue;
        if (named.insert(entries[i].name).second) notRestored.push_back(files_.NameText(entries[i].name));
    }
    // --undo-last then takes the Start before this one.
    if (!lastJournal_.empty()) MarkJournalUndone(std::exchange(lastJournal_, {}), files_);
    if (!notRestored.empty()) reports_.ShowMessageBox(NotRestoredReport(notRestored), MessageStyle::Ok);
    return true;
}

}  // namespace kalvon
