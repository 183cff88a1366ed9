/*
 * The settings page: a panel with the language choice, the autorun box, two restore buttons, the
 * software and firmware update buttons, and a preview keyboard view. Build stores the container
 * and every control pointer in c_, which Layout, ReloadTexts and the handlers read, so it must run
 * first; a control that could not be built stays null and is skipped. Choosing a language stores
 * it, reloads this page's texts and then has the context reload the whole window. ShowLayout fills
 * the preview and shows or hides the firmware button for the loaded keyboard.
 */
#include "settings/SettingsPage.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "services/PageControls.h"
#include "services/Theme.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/devices/UpgradeButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/standard/CCheckButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MText.h"

#include <filesystem>
#include <string>

namespace kovrin {

using namespace Tessel;

namespace {

// One range from the panel id to the view id, both included: every control this page answers for
// must have an id between them.
constexpr ControlIdRange kIds[] = {{ids::kSettingsPanel, ids::kSettingsView}};

// The language combo has no binding: its rows show the language names themselves.
constexpr page::TextBinding kTexts[] = {
    {ids::kLanguageLabel, 150}, {ids::kAutorun, 151},        {ids::kRestoreKeys, 152},
    {ids::kRestoreAll, 153},    {ids::kSoftwareUpdate, 156}, {ids::kFirmwareUpdate, 157},
};

} // namespace

std::span<const ControlIdRange> SettingsPage::ControlIds() const {
    return kIds;
}

void SettingsPage::Build(MTabLayout* container) {
    container_ = container;
    c_.settings_panel = page::Panel(container, ids::kSettingsPanel);
    c_.language_label = page::Label(container, ids::kLanguageLabel, theme::kWhite, 16);
    // FillLanguageList uses c_.language without a check, so it is called only when the combo
    // exists.
    if ((c_.language = page::Combo(container, ids::kLanguage)) != nullptr) {
        c_.language->SetTextColor(theme::kWhite);
        FillLanguageList();
    }
    if ((c_.autorun = page::Control<CCheckButton>(container, "CCheckButton", ids::kAutorun)) !=
        nullptr) {
        c_.autorun->SetImage("btn_checkbox.png", 8);
        c_.autorun->SetTextColor(theme::kWhite);
        c_.autorun->SetFont("Arial", 14, 0);
    }
    c_.restore_keys = page::Button(container, ids::kRestoreKeys);
    c_.restore_all = page::Button(container, ids::kRestoreAll);
    // Both update buttons are built and styled alike, each written through a pointer to its slot
    // in c_.
    for (auto [slot, id] : {std::pair{&c_.software_update, ids::kSoftwareUpdate},
                            std::pair{&c_.firmware_update, ids::kFirmwareUpdate}}) {
        if ((*slot = page::Control<UpgradeButton>(container, "UpgradeButton", id)) != nullptr) {
            (*slot)->SetImage("btn_apply.png", 4);
            (*slot)->SetTextColor(theme::kWhite);
        }
    }
    // The view is not placed in Layout: ShowLayoutIn sets its rectangle from the layout's keyboard
    // rectangle.
    c_.settings_view = page::KeyView(container, ids::kSettingsView, KBMODE_PREVIEW);
}

void SettingsPage::FillLanguageList() {
    c_.language->DelAllItems();
    for (const LanguageChoice& choice : kLanguages) {
        std::error_code ec;
        // The default language is always listed; any other only when its language file exists. The
        // error_code overload makes a failed check count as absent instead of throwing.
        if (choice.lcid == kDefaultLanguageId ||
            std::filesystem::exists(LanguageFilePath(choice.lcid), ec)) {
            c_.language->AddItem(choice.name, choice.lcid);
        }
    }
    // The current language's row is selected by its lcid.
    c_.language->SelectData(LanguageId());
}

void SettingsPage::Layout(int width, int height) {
    (void)width;
    using page::Place;
    Place(c_.settings_panel, 80, 50, 320, height - 1);
    Place(c_.language_label, 105, 120, 260, 150);
    Place(c_.language, 100, 150, 300, 188);
    Place(c_.autorun, 100, 200, 300, 238);
    Place(c_.restore_keys, 100, 305, 300, 343);
    Place(c_.restore_all, 100, 360, 300, 398);
    Place(c_.software_update, 100, 415, 300, 453);
    Place(c_.firmware_update, 100, 470, 300, 508);
}

void SettingsPage::ReloadTexts() {
    page::ApplyTexts(container_, kTexts);
}

LRESULT SettingsPage::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    // A choice in the language combo arrives as CN_CLICKED.
    if (code == CN_CLICKED && id == ids::kLanguage) {
        OnLanguageChosen();
        return 1;
    }
    return 0;
}

void SettingsPage::OnLanguageChosen() {
    if (c_.language == nullptr) {
        return;
    }
    const long lcid = c_.language->GetCurData();
    // Data of zero or below is not a language choice and is ignored.
    if (lcid <= 0) {
        return;
    }
    SetLanguageId(static_cast<int>(lcid));
    // Stored as decimal text under "LCID".
    RegWriteString("LCID", std::to_string(lcid));
    ReloadTexts();
    // This page's texts are loaded first, then the context loads every text of the window again.
    Context().LanguageChanged();
}

void SettingsPage::ShowLayout(const KeyboardLayout& layout) {
    page::ShowLayoutIn(c_.settings_view, layout, kPageThirdView);
    ShowFirmwareButton(layout);
}

void SettingsPage::ShowFirmwareButton(const KeyboardLayout& layout) {
    if (c_.firmware_update != nullptr) {
        c_.firmware_update->SetVisible(layout.FirmwareButtonVisible() ? 1 : 0);
    }
}

} // namespace kovrin
