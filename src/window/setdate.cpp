/*
 * Implements the date-setting window as a toolkit-free model that reaches the screen only through
 * WindowServices. The constructor gives every control its caption, design rectangle, range and tab
 * stop, builds the tab order and accelerators, then connects each control's events to TForm1
 * handlers. The session reads the component check boxes and spin edits through Fields. FormCreate
 * sizes the window and checks the command line, FormShow loads the file list into the session and
 * the preview list, and the handlers turn control state into session calls. Dispatch runs a
 * handler and reports an escaping error only at the outermost level, leaving earlier changes in
 * place.
 */
#include "window/setdate.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/utf.h"
#include "dates/date_text.h"
#include "dates/errors.h"
#include "dates/format_settings.h"
#include "dates/locale_formats.h"
#include "dates/random_generator.h"
#include "files/file_dates.h"
#include "session/field_ranges.h"

namespace kalvon {
namespace {

// One component row of the design: the check box's top and caption; the ranges and the
// values the two fields start with are the session's table.
struct ComponentDesign {
    DateComponent component;
    // This top is shared by the check box and both spin edits of the row, so the six rows step 32
    // design pixels down from 25 to 185.
    int top;
    std::u16string_view caption;
};

constexpr ComponentDesign ComponentDesigns[] = {
    {DateComponent::Years, 25, u"&Years:"},
    {DateComponent::Months, 57, u"M&onths:"},
    {DateComponent::Days, 89, u"&Days:"},
    {DateComponent::Hours, 121, u"&Hours:"},
    {DateComponent::Minutes, 153, u"&Minutes:"},
    {DateComponent::Seconds, 185, u"&Seconds:"},
};

// The program's own exceptions carry a UTF-16 message; any other standard exception's what() text
// is decoded from UTF-8.
std::u16string MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
    return Utf8ToUtf16(error.what());
}

// Counts the handlers running, so that only the outermost one reports.
class DepthGuard {
public:
    // Nested handlers raise the depth, and the destructor lowers it on every exit path, a throw
    // included.
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace

// A period is added only when the last character sorts after '.': "Disk full" becomes "Disk
// full.", while "Done." and "(x)" stay unchanged.
std::u16string DefaultErrorReportText(std::u16string message) {
    if (!message.empty() && message.back() > u'.') message += u'.';
    return message;
}

TForm1::TForm1(CommandLine commandLine, WindowServices& services, platform::FileSystem& files)
    : commandLine_(std::move(commandLine)), services_(services), files_(files) {
    // The session reads check states and spin values through fields_, so this must be set before
    // any recompute.
    session_.SetComponents(fields_);
    // Every Start is journaled in the state folder, so it can be taken back after the
    // window has closed.
    session_.SetJournal({JournalPlace::StateFolder, {}, std::u16string(ApplicationTitle)});
    // The design must come before the handlers: setting values and checks here then fires no
    // handler.
    ApplyDesign();
    AttachHandlers();
}

template <typename Pass>
void TForm1::RunKeyPass(Pass pass) {
    // The pass stores the index of the entry it failed at; NoEntry means the failure belongs to no
    // entry.
    std::size_t failedEntry = NoEntry;
    try {
        pass(&failedEntry);
    } catch (const std::exception& e) {
        // Only an error at an entry is the key's own to report.
        if (failedEntry == NoEntry || failedEntry >= session_.Entries().size()) throw;
        // The entry's own failure is shown here and not rethrown, so the caller goes on as after
        // success.
        services_.ShowMessageBox(EntryFailureText(MessageOf(e), &session_.Entries()[failedEntry]),
                                 MessageStyle::IconError);
    }
}

TForm1::ComponentControls TForm1::Component(DateComponent component) {
    switch (component) {
        case DateComponent::Years: return {YearsCheckBox, YearsStartSpinEdit, YearsIncSpinEdit};
        case DateComponent::Months: return {MonthsCheckBox, MonthsStartSpinEdit, MonthsIncSpinEdit};
        case DateComponent::Days: return {DaysCheckBox, DaysStartSpinEdit, DaysIncSpinEdit};
        case DateComponent::Hours: return {HoursCheckBox, HoursStartSpinEdit, HoursIncSpinEdit};
        case DateComponent::Minutes: return {MinutesCheckBox, MinutesStartSpinEdit, MinutesIncSpinEdit};
        // Seconds, and any value not listed above, falls through to the seconds row.
        case DateComponent::Seconds: break;
    }
    return {SecondsCheckBox, SecondsStartSpinEdit, SecondsIncSpinEdit};
}

void TForm1::ApplyDesign() {
    Control* const all[] = {
        &StartfromLabel,       &IncrementbyLabel,     &PreviewLabel,        &AutoupdatingLabel,
        &YearsCheckBox,        &MonthsCheckBox,       &DaysCheckBox,        &HoursCheckBox,
        &MinutesCheckBox,      &SecondsCheckBox,      &YearsStartSpinEdit,  &MonthsStartSpinEdit,
        &DaysStartSpinEdit,    &HoursStartSpinEdit,   &MinutesStartSpinEdit, &SecondsStartSpinEdit,
        &YearsIncSpinEdit,     &MonthsIncSpinEdit,    &DaysIncSpinEdit,     &HoursIncSpinEdit,
        &MinutesIncSpinEdit,   &SecondsIncSpinEdit,   &StartButton,         &Close,
        &PreviewListView,      &cbCreation,           &cbLastWrite,         &cbLastAccess,
        &BaseLabel,            &BaseComboBox,         &ShiftLabel,          &ShiftEdit};
    // Each control is hosted by this form before any setter runs, including the labels that take
    // no focus.
    for (Control* control : all) control->SetHost(this);

    StartfromLabel.SetCaption(u"Start from:");
    StartfromLabel.SetDesign({98, 4, 80, 16});
    IncrementbyLabel.SetCaption(u"Increment by:");
    IncrementbyLabel.SetDesign({186, 4, 81, 16});
    PreviewLabel.SetCaption(u"Previe&w:");
    PreviewLabel.SetDesign({274, 4, 57, 16});
    // Alt+W on this label moves the focus to the preview list.
    PreviewLabel.SetFocusControl(&PreviewListView);
    // Its underlined u names the U key; it focuses nothing.
    AutoupdatingLabel.SetCaption(std::u16string(AutoUpdatingOnCaption));
    AutoupdatingLabel.SetDesign({693, 4, 114, 16}, akTop | akRight);
    AutoupdatingLabel.SetLook(true, true);

    for (const ComponentDesign& design : ComponentDesigns) {
        const ComponentControls row = Component(design.component);
        row.checkBox.SetCaption(std::u16string(design.caption));
        row.checkBox.SetDesign({10, design.top, 81, 26});
        row.checkBox.SetTabStop(true);
        row.start.SetDesign({98, design.top, 80, 26});
        const ComponentFields& fields = FieldsOf(design.component);
        // Each spin edit's range and starting value come from the session's table for that
        // component, not from this design.
        row.start.SetRange(fields.start.min, fields.start.max);
        row.start.SetIncrement(1);
        row.start.SetValue(fields.startValue);
        row.increment.SetDesign({186, design.top, 81, 26});
        row.increment.SetRange(fields.increment.min, fields.increment.max);
        row.increment.SetIncrement(1);
        row.increment.SetValue(fields.incrementValue);
    }

    StartButton.SetCaption(u"St&art");
    StartButton.SetDesign({9, 355, 128, 40}, akLeft | akBottom);
    StartButton.SetTabStop(true);
    Close.SetCaption(u"Clos&e");
    Close.SetDesign({142, 355, 128, 40}, akLeft | akBottom);
    Close.SetTabStop(true);

    PreviewListView.SetDesign({274, 25, 534, 370}, akLeft | akTop | akRight | akBottom);
    PreviewListView.SetTabStop(true);

    cbCreation.SetCaption(u"Creation Date/Time");
    cbCreation.SetDesign({10, 225, 188, 21});
    cbLastWrite.SetCaption(u"Last Write Date/Time");
    cbLastWrite.SetDesign({10, 253, 188, 21});
    cbLastWrite.SetChecked(true);
    cbLastAccess.SetCaption(u"Last Access Date/Time");
    cbLastAccess.SetDesign({10, 283, 188, 21});
    // These three boxes can be tabbed to; cbLastWrite alone starts checked, so Start begins
    // enabled.
    for (CheckBox* box : {&cbCreation, &cbLastWrite, &cbLastAccess}) box->SetTabStop(true);
    // Where the system cannot give a file a new creation time, the box cannot be checked.
    cbCreation.SetEnabled(platform::CanSetCreationTime());

    // One row more than the timestamp boxes; the window grew by it, so the buttons and the
    // list's bottom edge keep their distance to the window's bottom edge.
    BaseLabel.SetCaption(u"&Base:");
    BaseLabel.SetDesign({10, 313, 42, 26});
    BaseLabel.SetFocusControl(&BaseComboBox);
    std::vector<std::u16string> baseItems;
    // The combo's item order follows BaseChoices, so an ItemIndex can index that table directly in
    // BaseComboBoxChange.
    for (const BaseChoice& choice : BaseChoices) baseItems.emplace_back(choice.caption);
    BaseComboBox.SetItems(std::move(baseItems));
    // Index 0 is the starting choice, matching baseChoice_'s starting value used when a choice is
    // rolled back.
    BaseComboBox.SetItemIndex(0);
    BaseComboBox.SetDesign({54, 313, 124, 26});
    BaseComboBox.SetTabStop(true);
    ShiftLabel.SetCaption(u"Shif&t:");
    ShiftLabel.SetDesign({184, 313, 38, 26});
    ShiftLabel.SetFocusControl(&ShiftEdit);
    ShiftEdit.SetDesign({224, 313, 43, 26});
    ShiftEdit.SetTabStop(true);

    // Labels are absent because they take no focus; the spin edits come as start and increment
    // pairs, row by row.
    tabOrder_ = {&YearsCheckBox,        &MonthsCheckBox,      &DaysCheckBox,
                 &HoursCheckBox,        &MinutesCheckBox,     &SecondsCheckBox,
                 &YearsStartSpinEdit,   &YearsIncSpinEdit,    &MonthsStartSpinEdit,
                 &MonthsIncSpinEdit,    &DaysStartSpinEdit,   &DaysIncSpinEdit,
                 &HoursStartSpinEdit,   &HoursIncSpinEdit,    &MinutesStartSpinEdit,
                 &MinutesIncSpinEdit,   &SecondsStartSpinEdit, &SecondsIncSpinEdit,
                 &StartButton,          &Close,               &PreviewListView,
                 &cbCreation,           &cbLastWrite,         &cbLastAccess,
                 &BaseComboBox,         &ShiftEdit};

    // The accelerators are the underlined letters of these captions.
    for (CheckBox* box : {&YearsCheckBox, &MonthsCheckBox, &DaysCheckBox, &HoursCheckBox,
                          &MinutesCheckBox, &SecondsCheckBox}) {
        accelerators_.push_back({AcceleratorLetter(box->Caption()), box});
    }
    // Labels are registered so that their letter can move the focus to their focus control.
    accelerators_.push_back({AcceleratorLetter(PreviewLabel.Caption()), &PreviewLabel});
    accelerators_.push_back({AcceleratorLetter(StartButton.Caption()), &StartButton});
    accelerators_.push_back({AcceleratorLetter(Close.Caption()), &Close});
    accelerators_.push_back({AcceleratorLetter(BaseLabel.Caption()), &BaseLabel});
    accelerators_.push_back({AcceleratorLetter(ShiftLabel.Caption()), &ShiftLabel});
}

void TForm1::AttachHandlers() {
    YearsCheckBox.OnClick = [this] { YearsCheckBoxClick(); };
    MonthsCheckBox.OnClick = [this] { MonthsCheckBoxClick(); };
    DaysCheckBox.OnClick = [this] { DaysCheckBoxClick(); };
    HoursCheckBox.OnClick = [this] { HoursCheckBoxClick(); };
    MinutesCheckBox.OnClick = [this] { MinutesCheckBoxClick(); };
    SecondsCheckBox.OnClick = [this] { SecondsCheckBoxClick(); };
    YearsStartSpinEdit.OnChange = [this] { YearsStartSpinEditChange(); };
    MonthsStartSpinEdit.OnChange = [this] { MonthsStartSpinEditChange(); };
    DaysStartSpinEdit.OnChange = [this] { DaysStartSpinEditChange(); };
    HoursStartSpinEdit.OnChange = [this] { HoursStartSpinEditChange(); };
    MinutesStartSpinEdit.OnChange = [this] { MinutesStartSpinEditChange(); };
    SecondsStartSpinEdit.OnChange = [this] { SecondsStartSpinEditChange(); };
    YearsIncSpinEdit.OnChange = [this] { YearsIncSpinEditChange(); };
    MonthsIncSpinEdit.OnChange = [this] { MonthsIncSpinEditChange(); };
    DaysIncSpinEdit.OnChange = [this] { DaysIncSpinEditChange(); };
    HoursIncSpinEdit.OnChange = [this] { HoursIncSpinEditChange(); };
    MinutesIncSpinEdit.OnChange = [this] { MinutesIncSpinEditChange(); };
    SecondsIncSpinEdit.OnChange = [this] { SecondsIncSpinEditChange(); };
    for (CheckBox* box : {&cbCreation, &cbLastWrite, &cbLastAccess}) {
        // All three timestamp boxes share one handler, which only checks whether at least one box
        // is set.
        box->OnClick = [this] { cbLastWriteClick(); };
    }
    StartButton.OnClick = [this] { StartButtonClick(); };
    Close.OnClick = [this] { CloseClick(); };
    PreviewListView.OnClick = [this] { PreviewListViewClick(); };
    PreviewListView.OnKeyDown = [this](std::uint16_t key, TShiftState shift) {
        PreviewListViewKeyDown(key, shift);
    };
    AutoupdatingLabel.OnClick = [this] { AutoupdatingLabelClick(); };
    BaseComboBox.OnChange = [this] { BaseComboBoxChange(); };
    ShiftEdit.OnChange = [this] { ShiftEditChange(); };
}

// Life of the window

bool TForm1::FormCreate() {
    // Stays false if the handler throws, so an error during creation also ends the program.
    bool goOn = false;
    Dispatch([&] {
        std::u16string title(ApplicationTitle);
        if constexpr (IsX64WindowsBuild) title += u" x64";
        services_.SetTitle(title);
        caption_ = title;

        LocaleFormats.LongTimeFormat = std::u16string(PreviewLongTimeFormat);

        // Never smaller than built; otherwise 70 % by 60 % of all monitors together.
        minimumSize_ = services_.BuiltSize();
        const WindowSize desktop = services_.DesktopSize();
        // On a desktop of 3840 by 1080 this asks for 2688 by 648, unless the built size is larger
        // in either direction.
        size_ = {std::max(MulDiv(desktop.width, 70, 100), minimumSize_.width),
                 std::max(MulDiv(desktop.height, 60, 100), minimumSize_.height)};
        services_.SetWindowSize(minimumSize_, size_);

        goOn = CheckCommandLine(commandLine_, services_);
    });
    // Marks termination so that code checking terminating_ knows the window is closing before it
    // shows.
    if (!goOn) terminating_ = true;
    return goOn;
}

void TForm1::FormShow() {
    Dispatch([&] {
        kalvon::FileList lines;
        try {
            lines = ReadListFile(commandLine_.ParamStr(1));
        } catch (const EListFileError& error) {
            // With no list there is nothing to show: the program ends as it does when no
            // file could be added.
            services_.ShowMessageBox(error.Message(), MessageStyle::Ok);
            Terminate();
            return;
        }
        // Row changes are batched from before Load until the base column is filled, then released
        // by reset(); the early returns release the batch through the optional's destructor.
        std::optional<PreviewRowsUpdate> repaint;
        repaint.emplace(PreviewListView);
        if (!session_.Load(std::move(lines), commandLine_, platform::CurrentDirectory(), NativePathRules())) {
            Terminate();
            return;
        }
        // The row the command line named becomes the first selection, and its dates are loaded
        // into the spin edits below.
        initialIndex_ = session_.NamedRow();
        PreviewListView.SetItemIndex(static_cast<int>(initialIndex_));
        ShowBaseSources();
        repaint.reset();
        LoadStartValues();
        SeedRandom();
    });
}

void TForm1::FormDestroy() { session_.Clear(); }

void TForm1::LocaleSettingsChanged() {
    Dispatch([] { ReloadLocaleFormats(); });
}

// Input from the view

void TForm1::FocusControl(Control& control, FocusCause cause) {
    // A disabled control never takes the focus, and refocusing the active control does nothing, so
    // Exit and Enter run once per real move.
    if (!control.Enabled() || activeControl_ == &control) return;
    Control* const previous = activeControl_;
    // The new control is recorded before the old spin edit's Exit runs, so a handler fired by Exit
    // sees where the focus is going.
    activeControl_ = &control;
    services_.SetFocus(control);
    if (auto* spinEdit = dynamic_cast<SpinEdit*>(previous)) spinEdit->Exit();
    // A handler run by the exit may have moved the focus on already.
    if (activeControl_ != &control) return;
    if (auto* spinEdit = dynamic_cast<SpinEdit*>(&control)) spinEdit->Enter(cause);
}

void TForm1::SpinButtonClick(SpinEdit& spinEdit, bool up) {
    // An arrow click focuses the field only when it is a tab stop, that is while its component is
    // checked, and then steps once.
    if (spinEdit.TabStop()) FocusControl(spinEdit, FocusCause::ArrowButton);
    if (up) {
        spinEdit.StepUp();
    } else {
        spinEdit.StepDown();
    }
}

// Handlers

void TForm1::ComponentCheckBoxClick(DateComponent component) {
    const ComponentControls row = Component(component);
    if (row.checkBox.Checked()) {
        // Checking a component makes both of its fields tab stops and moves the focus into its
        // start field.
        row.start.SetTabStop(true);
        row.increment.SetTabStop(true);
        FocusControl(row.start, FocusCause::Program);
    } else {
        row.start.SetTabStop(false);
        row.increment.SetTabStop(false);
    }
    BatchedRecompute();
}

void TForm1::StartSpinEditChange(DateComponent component) {
    // An unchecked row takes no part in the dates, so editing its start field recomputes nothing.
    if (Component(component).checkBox.Checked()) BatchedRecompute();
}

void TForm1::IncSpinEditChange(DateComponent component) {
    // Checking an unchecked box runs its click here and now, recompute included; the
    // recompute below then runs a second time.
    Component(component).checkBox.SetChecked(true);
    BatchedRecompute();
}

void TForm1::cbLastWriteClick() {
    // Start stays enabled while at least one timestamp box is checked.
    StartButton.SetEnabled(cbLastWrite.Checked() || cbLastAccess.Checked() || cbCreation.Checked());
}

void TForm1::StartButtonClick() {
    // The boxes' current states are handed over just before Start so that the session writes
    // exactly the timestamps shown.
    session_.SetTimestamps({.creation = cbCreation.Checked(),
                            .lastAccess = cbLastAccess.Checked(),
                            .lastWrite = cbLastWrite.Checked()});
    const StartResults started = session_.Start();
    if (started.journalFailure == JournalFailure::NotCreated) {
        // Nothing was written: the dates shown are still the files' own.
        services_.ShowMessageBox(JournalFailureText(started), MessageStyle::IconError);
        return;
    }
    // Some files were written, so their dates are reread before any journal failure is shown.
    session_.RefreshOldDates();
    if (started.journalFailure != JournalFailure::None) {
        services_.ShowMessageBox(JournalFailureText(started), MessageStyle::IconError);
    }
}

void TForm1::CloseClick() { Terminate(); }

void TForm1::PreviewListViewClick() { LoadStartValues(); }

void TForm1::PreviewListViewKeyDown(std::uint16_t key, TShiftState shift) {
    const bool ctrl = (shift & ssCtrl) != 0;
    const int selected = PreviewListView.ItemIndex();
    const std::size_t count = session_.Entries().size();
    if (key == keys::Up && ctrl) {
        // Ctrl+Up at row 3 swaps rows 3 and 2; row 0 and NoItem are rejected by selected > 0.
        if (count > 1 && selected > 0) {
            MoveEntry(static_cast<std::size_t>(selected), static_cast<std::size_t>(selected - 1));
        }
        // Ctrl+Up and Ctrl+Down return here, so moving a row loads no start values.
        return;
    }
    if (key == keys::Down && ctrl) {
        if (count > 1 && selected != ListView::NoItem &&
            static_cast<std::size_t>(selected) < count - 1) {
            MoveEntry(static_cast<std::size_t>(selected), static_cast<std::size_t>(selected + 1));
        }
        return;
    }
    // The list moves the selection only after this, so the row loaded is the one the key
    // went down on.
    LoadStartValues();
}

void TForm1::FormKeyPress(char16_t key) {
    switch (key) {
        case u'r':
        case u'R':
            // R randomizes the dates; a failure at one entry is reported here, while any other
            // error reaches the caller.
            RunKeyPass([&](std::size_t* failedEntry) { session_.Randomize(failedEntry); });
            break;
        case u'u':
        case u'U':
            autoUpdating_ = !autoUpdating_;
            // Turning updating off only changes the caption; turning it on recomputes at once so
            // the preview catches up.
            if (!autoUpdating_) {
                AutoupdatingLabel.SetCaption(std::u16string(AutoUpdatingOffCaption));
                break;
            }
            AutoupdatingLabel.SetCaption(std::u16string(AutoUpdatingOnCaption));
            RunKeyPass([&](std::size_t* failedEntry) { session_.Recompute(autoUpdating_, failedEntry); });
            break;
        default:
            break;
    }
}

// Clicking the label acts exactly as pressing U.
void TForm1::AutoupdatingLabelClick() { FormKeyPress(u'u'); }

void TForm1::BaseComboBoxChange() {
    const int choice = BaseComboBox.ItemIndex();
    if (choice < 0 || choice >= static_cast<int>(BaseChoices.size())) return;
    std::u16string text(BaseChoices[static_cast<std::size_t>(choice)].chain);
    // The file choice appends the chosen name to its chain text; cancelling the dialog restores
    // the previous choice.
    if (choice == SameAsAFileChoice) {
        const std::optional<std::u16string> file = services_.ChooseBaseFile();
        if (!file) {
            BaseComboBox.SetItemIndex(baseChoice_);
            return;
        }
        text += *file;
    }
    std::u16string error;
    // A chain that fails to parse leaves the session's base untouched and puts the combo back on
    // the last accepted choice.
    const std::optional<base::BaseChain> chain = base::BaseChain::Parse(text, error);
    if (!chain) {
        BaseComboBox.SetItemIndex(baseChoice_);
        return;
    }
    session_.SetBase(*chain);
    // The accepted index is kept only after the session took the base, so later rollbacks return
    // to it.
    baseChoice_ = choice;
    ShowBaseSources();
    BatchedRecompute();
}

void TForm1::ShiftEditChange() {
    const std::u16string& text = ShiftEdit.Text();
    // An empty field is no shift at all.
    const bool blank = text.find_first_not_of(u' ') == std::u16string::npos;
    // Any text other than blanks must parse; on failure the field is marked invalid and the
    // session keeps its shift.
    const std::optional<base::TimeShift> shift = blank ? base::TimeShift{} : base::ParseTimeShift(text);
    ShiftEdit.SetInvalid(!shift);
    // A shift equal to the current one skips the recompute, so text edits that parse to the same
    // shift cost nothing.
    if (!shift || *shift == session_.Shift()) return;
    session_.SetShift(*shift);
    BatchedRecompute();
}

void TForm1::UndoLastStart() {
    // Beeps when the session's Undo returns false.
    if (!session_.Undo()) Beep();
}

void TForm1::LoadStartValues() {
    // While any component is checked the spin edits hold the user's values, so the selected row
    // must not overwrite them.
    if (AnyComponentChecked()) return;
    const int selected = PreviewListView.ItemIndex();
    if (selected == ListView::NoItem) return;
    // The value the text was made from, so a text that cannot be read back loses nothing.
    const TDateTime old = PreviewListView.OldDateValue(static_cast<std::size_t>(selected));
    YearsStartSpinEdit.SetValue(YearPart(old));
    MonthsStartSpinEdit.SetValue(MonthPart(old));
    DaysStartSpinEdit.SetValue(DayPart(old));
    HoursStartSpinEdit.SetValue(HourPart(old));
    MinutesStartSpinEdit.SetValue(MinutePart(old));
    SecondsStartSpinEdit.SetValue(SecondPart(old));
    // Setting the six values may have focused a spin edit, so the focus is returned to the list.
    FocusControl(PreviewListView, FocusCause::Program);
}

void TForm1::MoveEntry(std::size_t s, std::size_t n) {
    // Both rows change inside one batch, so the list reports a single update once all swaps are
    // done.
    PreviewRowsUpdate batch(PreviewListView);
    // The list's cached old dates and base texts are swapped along with the session's entries,
    // keeping each row's data together.
    PreviewListView.SwapOldDates(s, n);
    PreviewListView.SwapBaseTexts(s, n);
    session_.SwapEntries(s, n);
    PreviewListView.SetCaption(s, session_.Entries()[s]);
    PreviewListView.SetCaption(n, session_.Entries()[n]);
}

// Dispatch and helpers

void TForm1::Dispatch(const NotifyEvent& handler) {
    if (!handler) return;
    // A nested call runs its handler plainly, so any error travels up to the outermost Dispatch
    // and is reported once.
    if (dispatchDepth_ > 0) {
        handler();
        return;
    }
    std::optional<std::u16string> error;
    {
        DepthGuard depth(dispatchDepth_);
        try {
            handler();
        } catch (const std::exception& e) {
            error = MessageOf(e);
        }
    }
    // Shown outside the handler: the command ends here, what it changed stays.
    if (error) ShowDefaultErrorReport(*error);
}

void TForm1::BatchedRecompute() {
    // No failed-entry slot is passed, so an error here escapes to the surrounding Dispatch.
    session_.Recompute(autoUpdating_);
}

void TForm1::ShowDefaultErrorReport(const std::u16string& message) {
    services_.ShowMessageBox(DefaultErrorReportText(message), MessageStyle::IconError);
}

void TForm1::Terminate() {
    // The flag is set before the service is asked, so it already holds while the event loop winds
    // down.
    terminating_ = true;
    services_.Terminate();
}

void TForm1::Beep() { services_.Beep(); }

void TForm1::ShowBaseSources() {
    // A write-only base has no source to show, so the column is hidden and no texts are filled.
    const bool shown = !session_.Base().IsWriteOnly();
    PreviewRowsUpdate batch(PreviewListView);
    PreviewListView.SetBaseColumnShown(shown);
    if (!shown) return;
    // The loop stops at the shorter of the session's entries and the list's rows.
    for (std::size_t row = 0; row < session_.Entries().size() && row < PreviewListView.RowCount(); ++row) {
        const std::optional<SourcedDate> sourced = session_.BaseSourceOf(row);
        base::BaseSource source;
        // An entry without a sourced date is shown with the name of a default-constructed source.
        if (sourced) source.kind = sourced->source;
        PreviewListView.SetBaseText(row, std::u16string(source.Name()));
    }
}

bool TForm1::AnyComponentChecked() const {
    return YearsCheckBox.Checked() || MonthsCheckBox.Checked() || DaysCheckBox.Checked() ||
           HoursCheckBox.Checked() || MinutesCheckBox.Checked() || SecondsCheckBox.Checked();
}

bool TForm1::Fields::IsChecked(DateComponent component) const {
    // The session's reads of check states and values go through Component, so they always reflect
    // the live controls.
    return form_.Component(component).checkBox.Checked();
}

std::int32_t TForm1::Fields::StartValue(DateComponent component) const {
    return form_.Component(component).start.Value();
}

std::int32_t TForm1::Fields::IncrementValue(DateComponent component) const {
    return form_.Component(component).increment.Value();
}

}  // namespace kalvon
