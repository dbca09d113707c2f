#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_chain.h"
#include "base/time_shift.h"
#include "dates/schedule.h"
#include "files/command_line.h"
#include "files/file_list.h"
#include "kalvon_version.h"
#include "platform/file_system.h"
#include "platform/system_family.h"
#include "session/dating_session.h"
#include "session/session_texts.h"
#include "window/controls.h"
#include "window/window_services.h"

namespace kalvon {

// The application title; the x86-64 Windows build adds " x64" when the window is created.
inline constexpr std::u16string_view ApplicationTitle = u"Kalvon Viduv " KALVON_VERSION;
inline constexpr bool IsX64WindowsBuild = platform::IsX64Windows;

inline constexpr std::u16string_view AutoUpdatingOnCaption = u"Auto &updating: ON";
inline constexpr std::u16string_view AutoUpdatingOffCaption = u"Auto &updating: OFF";
// The long time the window writes and reads every date with, whatever the locale says.
inline constexpr std::u16string_view PreviewLongTimeFormat = u"hh:mm:ss";

// The text of the default error report: the message, and a full stop after it when its
// last character has a code above that of ".".
std::u16string DefaultErrorReportText(std::u16string message);

// The items of the Base list and the chains they stand for; the last asks for a file.
struct BaseChoice {
    std::u16string_view caption;
    std::u16string_view chain;
};
inline constexpr std::array<BaseChoice, 6> BaseChoices{{
    {u"Last write date", u"write"},
    {u"Creation date", u"creation"},
    {u"Date taken (photo, video)", u"taken"},
    {u"Date taken, else in the name", u"taken,name"},
    {u"Date in the name", u"name"},
    {u"Same as a file\u2026", u"file="},
}};
inline constexpr int SameAsAFileChoice = static_cast<int>(BaseChoices.size()) - 1;

// A control whose accelerator letter acts on it: a check box is focused and toggled, a
// label focuses its FocusControl, a button is pressed.
struct Accelerator {
    char16_t letter;
    Control* control;
};

// The main window: its controls as models, its state, and every command the user can give
// in it. A view shows the controls and forwards the user's input; all behaviour is here.
class TForm1 final : private ControlHost {
public:
    // The window's design: client area in design pixels at DesignPixelsPerInch.
    static constexpr WindowSize DesignClientSize{817, 404};
    static constexpr int DesignPixelsPerInch = 120;
    static constexpr std::u16string_view DesignCaption = u"Kalvon Viduv";

    // Builds every control from the design, then attaches the handlers, so building runs
    // none of them. Nothing is shown and nothing is read yet.
    explicit TForm1(CommandLine commandLine, WindowServices& services,
                    platform::FileSystem& files = platform::SystemFileSystem());
    ~TForm1() override = default;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The controls, named as the design names them.
    Label StartfromLabel{u"StartfromLabel"};
    Label IncrementbyLabel{u"IncrementbyLabel"};
    Label PreviewLabel{u"PreviewLabel"};
    Label AutoupdatingLabel{u"AutoupdatingLabel"};
    CheckBox YearsCheckBox{u"YearsCheckBox"};
    CheckBox MonthsCheckBox{u"MonthsCheckBox"};
    CheckBox DaysCheckBox{u"DaysCheckBox"};
    CheckBox HoursCheckBox{u"HoursCheckBox"};
    CheckBox MinutesCheckBox{u"MinutesCheckBox"};
    CheckBox SecondsCheckBox{u"SecondsCheckBox"};
    SpinEdit YearsStartSpinEdit{u"YearsStartSpinEdit"};
    SpinEdit MonthsStartSpinEdit{u"MonthsStartSpinEdit"};
    SpinEdit DaysStartSpinEdit{u"DaysStartSpinEdit"};
    SpinEdit HoursStartSpinEdit{u"HoursStartSpinEdit"};
    SpinEdit MinutesStartSpinEdit{u"MinutesStartSpinEdit"};
    SpinEdit SecondsStartSpinEdit{u"SecondsStartSpinEdit"};
    SpinEdit YearsIncSpinEdit{u"YearsIncSpinEdit"};
    SpinEdit MonthsIncSpinEdit{u"MonthsIncSpinEdit"};
    SpinEdit DaysIncSpinEdit{u"DaysIncSpinEdit"};
    SpinEdit HoursIncSpinEdit{u"HoursIncSpinEdit"};
    SpinEdit MinutesIncSpinEdit{u"MinutesIncSpinEdit"};
    SpinEdit SecondsIncSpinEdit{u"SecondsIncSpinEdit"};
    Button StartButton{u"StartButton"};
    Button Close{u"Close"};
    ListView PreviewListView{u"PreviewListView"};
    CheckBox cbCreation{u"cbCreation"};
    CheckBox cbLastWrite{u"cbLastWrite"};
    CheckBox cbLastAccess{u"cbLastAccess"};
    // The row below the timestamp boxes: where each entry's base date comes from, and a
    // shift added to it.
    Label BaseLabel{u"BaseLabel"};
    ComboBox BaseComboBox{u"BaseComboBox"};
    Label ShiftLabel{u"ShiftLabel"};
    Edit ShiftEdit{u"ShiftEdit"};

    // One date component's row of controls.
    struct ComponentControls {
        CheckBox& checkBox;
        SpinEdit& start;
        SpinEdit& increment;
    };
    ComponentControls Component(DateComponent component);

    // The controls in tab order, labels left out; and the accelerators.
    const std::vector<Control*>& TabOrder() const { return tabOrder_; }
    const std::vector<Accelerator>& Accelerators() const { return accelerators_; }

    // Window-level state.
    const std::u16string& Caption() const { return caption_; }
    bool KeyPreview() const { return true; }
    WindowSize MinimumSize() const { return minimumSize_; }
    WindowSize Size() const { return size_; }
    const kalvon::FileList& FileList() const { return session_.Entries(); }
    bool AutoUpdating() const { return autoUpdating_; }
    // The row selected at the first showing: the named file's row once unreadable
    // entries have been dropped.
    std::size_t InitialIndex() const { return initialIndex_; }
    bool Terminating() const { return terminating_; }
    Control* ActiveControl() const { return activeControl_; }
    // The base the passes start from, and the shift added to it.
    const base::BaseChain& BaseChain() const { return session_.Base(); }
    base::TimeShift Shift() const { return session_.Shift(); }

    // Life of the window. FormCreate returns false when the command line does not let the
    // program go on: its message has been shown, and the process ends without showing the
    // window.
    bool FormCreate();
    void FormShow();
    void FormDestroy();
    // The system announced changed settings: the locale formats are read again.
    void LocaleSettingsChanged();

    // The user's input, as a view forwards it. Keys reach the models the way the system's
    // dialog manager hands them on; a view without one emulates it (window/qt/dialog_keys.h).
    //
    // The focus moves to `control`: by the user (the view reports it) or by the program.
    void FocusControl(Control& control, FocusCause cause);
    // An arrow button of a spin edit: the field takes the focus only while it is a tab stop.
    void SpinButtonClick(SpinEdit& spinEdit, bool up);

    // The event handlers.
    void YearsCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Years); }
    void MonthsCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Months); }
    void DaysCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Days); }
    void HoursCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Hours); }
    void MinutesCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Minutes); }
    void SecondsCheckBoxClick() { ComponentCheckBoxClick(DateComponent::Seconds); }
    void YearsStartSpinEditChange() { StartSpinEditChange(DateComponent::Years); }
    void MonthsStartSpinEditChange() { StartSpinEditChange(DateComponent::Months); }
    void DaysStartSpinEditChange() { StartSpinEditChange(DateComponent::Days); }
    void HoursStartSpinEditChange() { StartSpinEditChange(DateComponent::Hours); }
    void MinutesStartSpinEditChange() { StartSpinEditChange(DateComponent::Minutes); }
    void SecondsStartSpinEditChange() { StartSpinEditChange(DateComponent::Seconds); }
    void YearsIncSpinEditChange() { IncSpinEditChange(DateComponent::Years); }
    void MonthsIncSpinEditChange() { IncSpinEditChange(DateComponent::Months); }
    void DaysIncSpinEditChange() { IncSpinEditChange(DateComponent::Days); }
    void HoursIncSpinEditChange() { IncSpinEditChange(DateComponent::Hours); }
    void MinutesIncSpinEditChange() { IncSpinEditChange(DateComponent::Minutes); }
    void SecondsIncSpinEditChange() { IncSpinEditChange(DateComponent::Seconds); }
    void cbLastWriteClick();
    void StartButtonClick();
    void CloseClick();
    void PreviewListViewClick();
    void PreviewListViewKeyDown(std::uint16_t key, TShiftState shift);
    // The window's key preview: sees every typed character before the focused control
    // does (R draws random dates, U switches auto-updating) and never keeps it from it.
    void FormKeyPress(char16_t key);
    void AutoupdatingLabelClick();
    // A base chosen: every row's base is read anew, and the dates follow as for a changed
    // component field. "Same as a file…" asks for the file; cancelled, the choice before stays.
    void BaseComboBoxChange();
    // A shift that reads moves every base by it; one that does not is marked and changes nothing.
    void ShiftEditChange();
    // The Undo command (Ctrl+Z, bound by each view as a command wherever the focus is):
    // gives the files of the last Start back the dates it replaced, where they still hold
    // what it wrote, and refreshes "Old date". Beeps when there is nothing to take back;
    // afterwards the record is spent.
    void UndoLastStart();

    // Copies the selected row's old date into the six start fields while no component is
    // checked, then focuses the list.
    void LoadStartValues();
    // Swaps entry and row `s` with their neighbour `n`: names and old dates move, the new
    // dates stay with the positions.
    void MoveEntry(std::size_t s, std::size_t n);

    // The one dispatch point of handlers. At the outermost level an error is shown by the
    // default error report; a handler raised inside another (a check box set by a handler)
    // lets its error go on to the code that set it.
    void Dispatch(const NotifyEvent& handler);

private:
    // The component fields as the schedule reads them, live.
    class Fields final : public ComponentSettings {
    public:
        explicit Fields(TForm1& form) : form_(form) {}
        bool IsChecked(DateComponent component) const override;
        std::int32_t StartValue(DateComponent component) const override;
        std::int32_t IncrementValue(DateComponent component) const override;

    private:
        TForm1& form_;
    };

    void RaiseEvent(const NotifyEvent& handler) override { Dispatch(handler); }
    void Beep() override;

    void ApplyDesign();
    void AttachHandlers();
    void ComponentCheckBoxClick(DateComponent component);
    void StartSpinEditChange(DateComponent component);
    void IncSpinEditChange(DateComponent component);
    void BatchedRecompute();
    // Runs a pass of key R or U; an error at an entry is shown with the entry's name.
    template <typename Pass>
    void RunKeyPass(Pass pass);
    void ShowDefaultErrorReport(const std::u16string& message);
    void Terminate();
    bool AnyComponentChecked() const;
    // Shows each row's base source in the "Base" column; the last-write date alone hides it.
    void ShowBaseSources();

    CommandLine commandLine_;
    WindowServices& services_;
    platform::FileSystem& files_;
    Fields fields_{*this};
    // The job itself: the entries, the passes over the list's rows, Start and its undo.
    DatingSession session_{PreviewListView, services_, files_};

    std::u16string caption_{DesignCaption};
    WindowSize minimumSize_;
    WindowSize size_;
    bool autoUpdating_ = true;
    std::size_t initialIndex_ = 0;
    bool terminating_ = false;
    Control* activeControl_ = nullptr;
    int dispatchDepth_ = 0;
    int baseChoice_ = 0;  // the Base item the session's chain came from

    std::vector<Control*> tabOrder_;
    std::vector<Accelerator> accelerators_;
};

}  // namespace kalvon
