// A damaged database of the keyboard in use: the window names the file and
// offers to keep it aside and start a new database.

#include "app/Language.h"
#include "app/Paths.h"
#include "device/DeviceTask.h"
#include "mainwindow/KeyboardDlg.h"
#include "store/KeyboardDatabase.h"

#include <cstdio>

namespace kovrin {

namespace {

constexpr int kDamagedMessage = 1616;
constexpr int kDamagedCaption = 1617;
constexpr int kOneButton = 0;
constexpr int kConfirmOrCancel = 4;

std::string WithPath(std::string text, const std::string& path) {
    if (const auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, path);
    } else {
        text += " " + path;
    }
    return text;
}

} // namespace

// Either thread: the database of `load` was just opened, or failed to open.
void KeyboardDlg::NoteDamagedDatabase(const LayoutLoad& load, bool damaged) {
    {
        std::lock_guard lock(device_mutex_);
        if (!damaged) {
            damaged_database_.reset();
            return;
        }
        damaged_database_ = load;
    }
    PostUi([this] { OfferNewDatabase(); });
}

// UI thread. The device state closes message boxes when it changes; a box
// closed that way asks again, a box the user declines does not.
void KeyboardDlg::OfferNewDatabase() {
    if (offering_new_database_) {
        return; // the box on screen asks again when it closes
    }
    std::optional<LayoutLoad> load;
    {
        std::lock_guard lock(device_mutex_);
        load = damaged_database_;
    }
    if (!load) {
        return;
    }
    const std::string path = database_.path();
    offering_new_database_ = true;
    const std::uint64_t states_before = device_states_shown_;
    const int answer = ShowMessage(WithPath(GetText(kDamagedMessage), path),
                                   GetText(kDamagedCaption), kConfirmOrCancel);
    offering_new_database_ = false;
    {
        std::lock_guard lock(device_mutex_);
        const bool same = damaged_database_ && damaged_database_->model_name == load->model_name;
        if (!same || answer != 1) {
            if (same && device_states_shown_ == states_before) {
                damaged_database_.reset(); // declined: the file stays as it is
                return;
            }
            if (damaged_database_) {
                PostUi([this] { OfferNewDatabase(); });
            }
            return;
        }
    }
    if (!database_.RestoreDatabase(DataFolder(), load->model_name)) {
        const std::string error = database_.LastError();
        std::fprintf(stderr, "kovrin: %s\n", error.c_str());
        ShowMessage(error, GetText(kDamagedCaption), kOneButton);
        return;
    }
    SwitchDatabase(*load);
    ReloadProfileList();
    ReloadKeyPage();
    ReloadMacroPage();
    ReloadLightingPage(LightingReload::kResetControls);
    if (shown_.device_present) {
        QueueTask(TASK_SYNC_ALL, nullptr);
    }
}

} // namespace kovrin
