#pragma once
// The settings page (tab 5): language, start with the session, the restore
// buttons, the software and firmware updates, and a keyboard view.

#include "services/Page.h"

namespace Tessel {
class CArea;
class CCheckButton;
class KeyboardCtrl;
class MButton;
class MComboBox;
class MText;
class UpgradeButton;
} // namespace Tessel

namespace kovrin {

namespace ids {
inline constexpr Tessel::UINT kSettingsPanel = 235;
inline constexpr Tessel::UINT kLanguageLabel = 236;
inline constexpr Tessel::UINT kLanguage = 237;
inline constexpr Tessel::UINT kAutorun = 238;
inline constexpr Tessel::UINT kRestoreKeys = 239;
inline constexpr Tessel::UINT kRestoreAll = 240;
inline constexpr Tessel::UINT kSoftwareUpdate = 241;
inline constexpr Tessel::UINT kFirmwareUpdate = 242;
inline constexpr Tessel::UINT kSettingsView = 243;
} // namespace ids

// The page's controls; null where a class could not be built.
struct SettingsPageControls {
    Tessel::CArea* settings_panel = nullptr;
    Tessel::MText* language_label = nullptr;
    Tessel::MComboBox* language = nullptr;
    Tessel::CCheckButton* autorun = nullptr;
    Tessel::MButton* restore_keys = nullptr;
    Tessel::MButton* restore_all = nullptr;
    Tessel::UpgradeButton* software_update = nullptr;
    Tessel::UpgradeButton* firmware_update = nullptr;
    Tessel::KeyboardCtrl* settings_view = nullptr;
};

class SettingsPage : public Page {
public:
    explicit SettingsPage(PageContext& context) : Page(context) {}

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    // The keyboard view, and the firmware button where the layout offers it.
    void ShowLayout(const KeyboardLayout& layout) override;
    // The firmware button as the layout says.
    void ShowFirmwareButton(const KeyboardLayout& layout);

    const SettingsPageControls& Controls() const { return c_; }

    // The languages offered, when their file is there.
    struct LanguageChoice {
        int lcid;
        const char* name;
    };
    static constexpr LanguageChoice kLanguages[] = {{1033, "English"}, {2052, "简体中文"}};

private:
    void FillLanguageList();
    void OnLanguageChosen();

    Tessel::MTabLayout* container_ = nullptr;
    SettingsPageControls c_;
};

} // namespace kovrin
