#pragma once
// The key assignment page (tab 1): the profile bar and list, the keyboard
// view and the key function picker.

#include "services/Page.h"

#include <array>

namespace Tessel {
class CArea;
class CImageButton;
class DListBox;
class KeyFuncControl;
class KeyboardCtrl;
} // namespace Tessel

namespace kovrin {

namespace ids {
inline constexpr Tessel::UINT kProfileBar = 59;
inline constexpr Tessel::UINT kProfileAdd = 60;
inline constexpr Tessel::UINT kProfileDelete = 61;
inline constexpr Tessel::UINT kProfileRename = 62;
inline constexpr Tessel::UINT kProfileImport = 63;
inline constexpr Tessel::UINT kProfileExport = 64;
inline constexpr Tessel::UINT kProfileListBack = 65;
inline constexpr Tessel::UINT kProfileList = 66;
inline constexpr Tessel::UINT kKeyView = 67;
inline constexpr Tessel::UINT kKeyPicker = 69;
} // namespace ids

// The page's controls; null where a class could not be built.
struct KeyPageControls {
    Tessel::CArea* profile_bar = nullptr;
    std::array<Tessel::CImageButton*, 5> profile_buttons{}; // 60..64
    Tessel::CArea* profile_list_back = nullptr;
    Tessel::DListBox* profile_list = nullptr;
    Tessel::KeyboardCtrl* key_view = nullptr;
    Tessel::KeyFuncControl* key_picker = nullptr;
};

class KeyPage : public Page {
public:
    explicit KeyPage(PageContext& context) : Page(context) {}

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    void ShowLayout(const KeyboardLayout& layout) override;

    // Worker reloads, on the UI thread. The profile list and the key
    // functions are not shown yet: both leave the page as it is.
    void ReloadProfileList() {}
    void ReloadKeyPage() {}

    const KeyPageControls& Controls() const { return c_; }

private:
    Tessel::MTabLayout* container_ = nullptr;
    KeyPageControls c_;
};

} // namespace kovrin
