#pragma once
// The macro page (tab 2): the macro list, the play settings, the recorded
// steps and the insert panel.

#include "keys/KeyTable.h"
#include "macros/MacroRecorder.h"
#include "platform/input/KeyboardGrab.h"
#include "services/Page.h"

#include <array>
#include <memory>

namespace Tessel {
class CArea;
class CRadioButton;
class CRecordList;
class DListBox;
class MButton;
class MComboBox;
class MEdit;
class MText;
} // namespace Tessel

namespace kovrin {

namespace ids {
inline constexpr Tessel::UINT kMacroPanel = 196;
inline constexpr Tessel::UINT kMacroListLabel = 197;
inline constexpr Tessel::UINT kMacroList = 198;
inline constexpr Tessel::UINT kMacroEditorLabel = 199;
inline constexpr Tessel::UINT kMacroDevice = 200;
inline constexpr Tessel::UINT kInsertKey = 201;
inline constexpr Tessel::UINT kInsertMouse = 202;
inline constexpr Tessel::UINT kInsertDelay = 203;
inline constexpr Tessel::UINT kInsertKeyField = 204;
inline constexpr Tessel::UINT kInsertDelayField = 205;
inline constexpr Tessel::UINT kInsertMouseButton = 206;
inline constexpr Tessel::UINT kInsertButton = 207;
inline constexpr Tessel::UINT kMacroAdd = 208;
inline constexpr Tessel::UINT kMacroDelete = 209;
inline constexpr Tessel::UINT kMacroCopy = 210;
inline constexpr Tessel::UINT kMacroImport = 211;
inline constexpr Tessel::UINT kMacroExport = 212;
inline constexpr Tessel::UINT kMacroRename = 213;
inline constexpr Tessel::UINT kPlayTimes = 214;
inline constexpr Tessel::UINT kPlayTimesLabel = 215;
inline constexpr Tessel::UINT kDelayRecorded = 216;
inline constexpr Tessel::UINT kDelayNone = 217;
inline constexpr Tessel::UINT kDelayFixed = 218;
inline constexpr Tessel::UINT kDelayTime = 219;
inline constexpr Tessel::UINT kDelayLabel = 220;
inline constexpr Tessel::UINT kRecordStart = 221;
inline constexpr Tessel::UINT kRecordStop = 222;
inline constexpr Tessel::UINT kRecordBack = 223;
inline constexpr Tessel::UINT kRecordHeading = 224;
inline constexpr Tessel::UINT kNothing225 = 225;
inline constexpr Tessel::UINT kRecordUp = 226;
inline constexpr Tessel::UINT kRecordDown = 227;
inline constexpr Tessel::UINT kRecordDelete = 228;
inline constexpr Tessel::UINT kInsertBack = 229;
inline constexpr Tessel::UINT kRecordColumnKey = 230;
inline constexpr Tessel::UINT kRecordColumnAction = 231;
inline constexpr Tessel::UINT kRecordColumnDelay = 232;
inline constexpr Tessel::UINT kRecordList = 233;
inline constexpr Tessel::UINT kRecordSave = 234;
} // namespace ids

// Commands of the macro menu and of the main window (WM_MACRO_MENU_COMMAND,
// in lParam).
inline constexpr int kMacroCommandAdd = 600;
inline constexpr int kMacroCommandDelete = 605;
inline constexpr int kMacroCommandCopy = 606;
inline constexpr int kMacroCommandImport = 607;
inline constexpr int kMacroCommandExport = 608;
inline constexpr int kMacroCommandRename = 609;
inline constexpr int kMacroCommandPaste = 610;

// What the key grab is doing for the page.
enum class CaptureMode { kIdle, kRecording, kSingleKey };

// The page's controls; null where a class could not be built.
struct MacroPageControls {
    Tessel::CArea* macro_panel = nullptr;
    Tessel::MText* macro_list_label = nullptr;
    Tessel::DListBox* macro_list = nullptr;
    Tessel::MText* macro_editor_label = nullptr;
    Tessel::MComboBox* macro_device = nullptr;
    std::array<Tessel::CRadioButton*, 3> insert_kinds{}; // 201..203
    Tessel::MEdit* insert_key = nullptr;
    Tessel::MEdit* insert_delay = nullptr;
    Tessel::MComboBox* insert_mouse_button = nullptr;
    Tessel::MButton* insert_button = nullptr;
    std::array<Tessel::MButton*, 6> macro_buttons{}; // 208..213
    Tessel::MEdit* play_times = nullptr;
    Tessel::MText* play_times_label = nullptr;
    std::array<Tessel::CRadioButton*, 3> delay_kinds{}; // 216..218
    Tessel::MEdit* delay_time = nullptr;
    Tessel::MText* delay_label = nullptr;
    Tessel::MButton* record_start = nullptr;
    Tessel::MButton* record_stop = nullptr;
    Tessel::CArea* record_back = nullptr;
    Tessel::MText* record_heading = nullptr;
    Tessel::MButton* button_225 = nullptr;
    std::array<Tessel::MButton*, 3> record_moves{}; // 226 up, 227 down, 228 delete
    Tessel::CArea* insert_back = nullptr;
    std::array<Tessel::MText*, 3> record_columns{}; // 230..232
    Tessel::CRecordList* record_list = nullptr;
    Tessel::MButton* record_save = nullptr;
};

class MacroPage : public Page {
public:
    explicit MacroPage(PageContext& context) : Page(context) {}
    ~MacroPage() override;

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    bool OnWindowMessage(Tessel::UINT msg, Tessel::WPARAM wParam, Tessel::LPARAM lParam,
                         Tessel::LRESULT* result) override;

    // The desktop's keyboard for recording and the key field, and the active
    // layout's characters for key names. Without a grab recording cannot
    // start.
    void SetKeyboardGrab(std::unique_ptr<platform::KeyboardGrab> grab,
                         LayoutCharacter layout = nullptr);

    // Worker reload, on the UI thread.
    void ReloadMacroPage() { LoadMacroList(); }
    // Every macro in the list, the first selected and shown.
    void LoadMacroList();
    // The macro's play settings and steps on the page.
    void LoadMacro(int macro_id);

    // Ends a recording and gives the keyboard back (the page stops being
    // usable: the window hides, the keyboard goes, the program quits).
    void StopRecording();
    CaptureMode Capture() const { return capture_; }
    int SelectedMacro() const;

    const MacroPageControls& Controls() const { return c_; }

private:
    void BuildListAndPanels(Tessel::MTabLayout* container);
    void BuildInsertPanel(Tessel::MTabLayout* container);
    void BuildSettingsAndSteps(Tessel::MTabLayout* container);
    Tessel::LRESULT OnListMessage(Tessel::UINT code, Tessel::LPARAM lParam);
    Tessel::LRESULT OnStepsMessage(Tessel::UINT id, Tessel::UINT code);
    void OnCommand(int command);

    // The macro list (MacroPageList.cpp).
    void SelectMacro();
    void OpenMacroMenu();
    void StartRename();
    void FinishRename(int row);
    void AddNewMacro();
    void DeleteMacroFromList();
    void CopyMacro(int macro_id);
    void TranslateMacroNames();
    std::string ShownName(int macro_id);
    // Play settings and steps (MacroPageSteps.cpp).
    void ResetSettings();
    void SavePlaySettings();
    int ChosenDelayType() const;
    int ChosenDelayTime() const;
    void ShowDelayType(int type);
    void MoveRecord(int by);
    void DeleteRecord();
    bool SaveRecords();
    void ShowInsertKind(int kind);
    void SetPageEnabled(bool enabled);
    void SendIfPlayed(int macro_id);
    void SendKeyMap();
    // Recording and the key field (MacroPageRecording.cpp).
    void StartRecording();
    void OnRecordedKey(const platform::KeyInputEvent& key);
    void StartKeyCapture();
    void EndKeyCapture();
    void OnCapturedKey(const platform::KeyInputEvent& key);
    void ShowRecordingState(bool recording);

    Tessel::MTabLayout* container_ = nullptr;
    MacroPageControls c_;
    int copy_macro_ = 0;  // the macro the menu's paste copies
    int shown_macro_ = 0; // the macro whose settings and steps the page shows
    bool records_changed_ = false;
    int actions_at_start_ = 0; // of the macro when the recording started
    CaptureMode capture_ = CaptureMode::kIdle;
    macros::MacroRecorder recorder_;
    std::unique_ptr<platform::KeyboardGrab> grab_;
    LayoutCharacter layout_;
    int captured_key_ = 0;
};

} // namespace kovrin
