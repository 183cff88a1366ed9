#pragma once
// The key assignment page (tab 1): the profile bar and list, the keyboard
// view and the key function picker. Every change is stored at once, shown at
// once and sent to the keyboard by the worker.

#include "app/WorkerHost.h"
#include "keys/KeyAction.h"
#include "keys/KeyEdits.h"
#include "services/Page.h"
#include "store/StoreRows.h"

#include <array>
#include <memory>
#include <optional>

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

// Commands of the profile menu (WM_PROFILE_MENU_COMMAND) and of the key menu
// (WM_KEY_MENU_COMMAND), in lParam.
inline constexpr int kMenuDeleteProfile = 605;
inline constexpr int kMenuRenameProfile = 606;
inline constexpr int kMenuRestoreKey = 606;
inline constexpr int kMenuDisableKey = 607;
inline constexpr int kMenuMacroKey = 608;
inline constexpr int kMenuShortcutKey = 609;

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
    explicit KeyPage(PageContext& context);

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    bool OnWindowMessage(Tessel::UINT msg, Tessel::WPARAM wParam, Tessel::LPARAM lParam,
                         Tessel::LRESULT* result) override;
    void ShowLayout(const KeyboardLayout& layout) override;

    // Worker reloads, on the UI thread.
    void ReloadProfileList() { LoadProfileList(); }
    void ReloadKeyPage() { LoadKeyPage(); }
    // What a key sync did not get onto the keyboard; shown once the wait
    // dialog of the sync has closed.
    void KeysSynced(const KeySyncReport& report);

    // The profile list: every profile, the active one selected and current.
    void LoadProfileList();
    // The current profile's functions on the view and the picker.
    void LoadKeyPage();

    // A key's program-side function (WM_KEY_ACTION, lParam the
    // t_key_otherdata id).
    void RunKeyAction(int id);
    // What starting, opening and pasting do; the desktop's by default.
    void SetKeyActionEffects(keys::KeyActionEffects effects);

    // Every key of the current profile back to its default, on every layer,
    // then the key map sent; false (and a message) when the store failed.
    bool RestoreProfileKeys();
    // A new database for the model, then TASK_RESTORE with the wait dialog.
    // False, with nothing queued, when the old file could not be replaced;
    // the caller tells the user.
    bool RestoreDatabase(const std::string& data_folder, const std::string& model);

    int CurrentProfile() const { return profile_; }
    int SelectedKey() const { return selected_key_; }
    const KeyPageControls& Controls() const { return c_; }

    // Edits are made on the base layer.
    static constexpr int kEditedLayer = 0;

private:
    // Profiles (KeyPageProfiles.cpp).
    void AddProfile();
    void DeleteProfile();
    void StartRename();
    void FinishRename(int row);
    void SelectProfile();
    void SetProfile(int profile);
    void TranslateProfileNames();
    void ShowPageEnabled(bool enabled);
    void SendKeyMap();
    // Keys (KeyPageKeys.cpp).
    void ShowAssignment(const KeyAssignment& row);
    std::string TipText(const KeyAssignment& row);
    void SelectKey(bool open_menu);
    void RefuseFixedKey();
    void ShowKeyMenu();
    void OnKeyMenuCommand(int command);
    void AssignPickerFunction();
    bool WithinFunctionLimit();
    bool WithinMacroLimit();
    std::vector<KeyAssignment> LayerRows();
    bool Allowed(const std::optional<keys::EditRefusal>& refusal);
    void ShowRefusal(const keys::EditRefusal& refusal);
    void ApplyKeyAssignment(KeyAssignment assignment);
    void OpenCustomKeyDialog(int type);
    void SendKey(int key_code);
    bool SwitchToProfile(int profile);
    void WaitFor(const std::shared_ptr<WaitToken>& token);
    void ShowSyncReport();

    Tessel::MTabLayout* container_ = nullptr;
    KeyPageControls c_;
    int profile_ = 0;
    int selected_key_ = 0;
    bool waiting_ = false; // for a sync the page started
    std::optional<KeySyncReport> sync_report_;
    keys::KeyActionEffects action_effects_;
};

} // namespace kovrin
