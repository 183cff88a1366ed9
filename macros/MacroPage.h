#pragma once
// The macro page (tab 2): the macro list, the play settings, the recorded
// steps and the insert panel.

#include "services/Page.h"

#include <array>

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

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;

    // Worker reload, on the UI thread. The macro list is not shown yet: it
    // leaves the page as it is.
    void ReloadMacroPage() {}

    const MacroPageControls& Controls() const { return c_; }

private:
    void BuildListAndPanels(Tessel::MTabLayout* container);
    void BuildInsertPanel(Tessel::MTabLayout* container);
    void BuildSettingsAndSteps(Tessel::MTabLayout* container);

    Tessel::MTabLayout* container_ = nullptr;
    MacroPageControls c_;
};

} // namespace kovrin
