// The device side of the main window: the catalogue and the product's
// addresses, the layout and database of the keyboard in use, hot-plug, and
// the device state the worker reports after each opening.

#include "app/DeviceName.h"
#include "app/DeviceTasks.h"
#include "app/Language.h"
#include "app/ModelDatabase.h"
#include "app/Paths.h"
#include "device/DeviceTask.h"
#include "macros/MacroPage.h"
#include "mainwindow/KeyboardDlg.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MainWindowTheme.h"
#include "platform/window/EventLoop.h"
#include "settings/SettingsPage.h"
#include "store/KeyboardDatabase.h"
#include "tessel/Manager.h"
#include "xml/XmlDocument.h"

#include <cstdio>

namespace kovrin {

using namespace Tessel;

namespace {

// Connection modes 1 and 2 both count as wireless. Every other value, 0 and unknown ones included,
// counts as wired. ShowDeviceStateUi uses this to choose the opening tab and to treat an unmatched
// wireless model as no device.
bool Wireless(int connection_mode) {
    return connection_mode == 1 || connection_mode == 2;
}

// Uses the same codes as Wireless: 1 gives the wireless picture and 2 the bluetooth one. Any other
// value falls back to the USB picture, so an unknown mode still shows an icon.
const char* ModeIconFor(int connection_mode) {
    switch (connection_mode) {
    case 1:
        return "icon\\mode_wireless.png";
    case 2:
        return "icon\\mode_bluetooth.png";
    default:
        return "icon\\mode_usb.png";
    }
}

} // namespace

// Runs on the UI thread from OnInitDialog, before the worker exists, so the catalogue, supported
// devices and start layout are in place for the worker's first tasks. If the config file does not
// load or has no config element, catalogue_ and software_ keep their default values and the rest
// still runs over empty lists.
void KeyboardDlg::ReadCatalogueAndSoftware() {
    XmlDocument doc;
    if (doc.LoadFile(ConfigFilePath()) && doc.FindElement("config") && doc.EnterElement()) {
        ReadCatalogue(doc, catalogue_);
        software_ = ReadSoftwareInfo(doc);
    }
    // Catalogue problems are only logged; they do not stop the start.
    for (const std::string& problem : catalogue_.problems) {
        std::fprintf(stderr, "kovrin: %s\n", problem.c_str());
    }
    for (const SupportedDevice& device : catalogue_.supported) {
        devices_.AddSupported(device);
    }
    // The controls may be null when their class could not be built, so each one is checked before
    // use. Presence in the selector is set later by ShowDeviceStateUi.
    if (device_selector != nullptr) {
        for (const ModelRecord& model : catalogue_.models) {
            device_selector->AddDevice(model.name, 0, 0, model.device_type, false);
        }
    }
    // An empty version leaves the label untouched rather than showing a bare "Ver: ".
    if (version_label != nullptr && !software_.version.empty()) {
        version_label->SetTitle("Ver: " + software_.version);
    }
    if (legal_label != nullptr) {
        legal_label->SetTitle(software_.copyright);
    }
    // The website and shop buttons show only when the config names an address for them.
    if (website_button != nullptr) {
        website_button->SetVisible(software_.website.empty() ? 0 : 1);
    }
    if (shop_button != nullptr) {
        shop_button->SetVisible(software_.store.empty() ? 0 : 1);
    }

    // The layout of the start device type, and its model's database.
    const LayoutLoad load =
        LoadLayout(LayoutsFolder(), kStartDeviceType, catalogue_.models, nullptr);
    // A load without a model name opens no database, but its layout result is still handled below.
    if (!load.model_name.empty()) {
        SwitchDatabase(load);
    }
    // On a failed load layout_ keeps what it held; a failure without a message is not logged.
    if (load.loaded) {
        layout_.Set(load.layout);
    } else if (!load.error.empty()) {
        std::fprintf(stderr, "kovrin: %s\n", load.error.c_str());
    }
    const std::shared_ptr<const KeyboardLayout> layout = layout_.Get();
    {
        // device_type_ is written under device_mutex_ because the worker thread uses it; shown_
        // belongs to the UI thread and needs no lock.
        std::lock_guard lock(device_mutex_);
        device_type_ = layout->device_type;
    }
    shown_.device_type = layout->device_type;
    RefreshKeyViews(*layout);
    ApplyPageFlags(layout->page_flags);
}

void KeyboardDlg::SwitchDatabase(const LayoutLoad& load) {
    std::string error;
    bool opened = false;
    // Without a loaded layout, the plain database is opened in the data folder (created first),
    // its error is read from the database, and it is only given the load's device type.
    if (load.loaded) {
        opened = OpenModelDatabase(database_, load.model_name, *load.layout, &error);
    } else {
        EnsureDatabaseFolder();
        opened = database_.Open(DataFolder(), load.model_name);
        error = database_.LastError();
        database_.SetDeviceType(load.device_type);
    }
    if (!opened) {
        std::fprintf(stderr, "kovrin: cannot open the database of %s: %s\n",
                     load.model_name.c_str(), error.c_str());
    }
    // Only a file that exists but is not a database counts as damaged. A success or any other
    // failure clears a remembered damaged model through NoteDamagedDatabase.
    NoteDamagedDatabase(load, !opened && database_.State() == DatabaseState::kNotADatabase);
    // A stored profile below 1 is raised to 1, so GetActiveProfile returning 0 gives profile 1,
    // and the light mode is read for that profile.
    const int profile = std::max(1, database_.GetActiveProfile());
    const int light_mode = database_.GetActiveLightMode(profile);
    // The selection is rebuilt from a fresh CommandSelection under the lock, so Selection on the
    // worker sees the old or the new one, never a mix; fields other than the profiles and light
    // mode return to their defaults.
    std::lock_guard lock(device_mutex_);
    selection_ = CommandSelection{};
    selection_.keys.profile = profile;
    selection_.light.profile = profile;
    selection_.light.mode = light_mode;
}

// Returns a copy taken under the lock, so the worker keeps a consistent selection while the UI
// thread switches databases.
CommandSelection KeyboardDlg::Selection() {
    std::lock_guard lock(device_mutex_);
    return selection_;
}

void KeyboardDlg::StartHotplug() {
    // Without a factory there is no hot-plug at all.
    if (!options_.hotplug) {
        return;
    }
    hotplug_ = options_.hotplug(
        [this](HotplugAction action, const std::string& name) { OnHotplug(action, name); });
    auto* loop = Manager::Loop();
    // The descriptor is watched only for an active monitor with a valid descriptor and an existing
    // event loop; otherwise the monitor is kept but nothing dispatches it here.
    if (hotplug_ && hotplug_->Active() && hotplug_->Fd() >= 0 && loop != nullptr) {
        hotplug_watch_ = loop->WatchFd(hotplug_->Fd(), [this] {
            // hotplug_ is checked because StopHotplug resets it.
            if (hotplug_) {
                hotplug_->Dispatch();
            }
        });
    }
}

void KeyboardDlg::StopHotplug() {
    // The watch goes before the monitor, so the loop cannot dispatch into a destroyed monitor;
    // StopThreads calls this after stopping the worker.
    if (hotplug_watch_ != 0) {
        if (auto* loop = Manager::Loop()) {
            loop->UnwatchFd(hotplug_watch_);
        }
        hotplug_watch_ = 0;
    }
    hotplug_.reset();
}

void KeyboardDlg::RefreshKeyViews(const KeyboardLayout& layout) {
    for (Page* p : router_.Pages()) {
        p->ShowLayout(layout);
    }
}

void KeyboardDlg::ApplyPageFlags(std::uint32_t page_flags) {
    // Tabs 1 to 3 follow the keys, macros and lighting flags; tab 0 and tab 4 are left as they
    // are.
    SetTabVisible(1, (page_flags & kPageKeys) != 0);
    SetTabVisible(2, (page_flags & kPageMacros) != 0);
    SetTabVisible(3, (page_flags & kPageLighting) != 0);
}

// Worker thread, after each opening of the devices and before the tasks it
// asks for are queued: the layout and database of the keyboard found are
// made current here, so that those tasks already use them.
void KeyboardDlg::ShowDeviceState(const DiscoveryResult& discovery, const DeviceState& state) {
    std::shared_ptr<const KeyboardLayout> layout = layout_.Get();
    bool changed = false;
    std::string model_name;
    if (discovery.device_present) {
        const ModelRecord* model = nullptr;
        // Takes the first present mode whose index lies inside the catalogue and whose type is the
        // selected type, then the first model with that mode's device type and layout name.
        // Indices out of range are skipped.
        for (std::size_t i : discovery.present_modes) {
            if (i >= catalogue_.modes.size() ||
                catalogue_.modes[i].device_type != state.selected_type) {
                continue;
            }
            const ModelRecord& mode = catalogue_.modes[i];
            for (const ModelRecord& m : catalogue_.models) {
                if (m.device_type == mode.device_type && m.layout_name == mode.layout_name) {
                    model = &m;
                    break;
                }
            }
            if (model != nullptr) {
                break;
            }
        }
        if (model != nullptr) {
            model_name = model->name;
            // A new layout and database are loaded only when the model differs from the current
            // layout in type or layout name, so repeated states for the same keyboard reuse both.
            if (model->device_type != layout->device_type ||
                model->layout_name != layout->layout_name) {
                const LayoutLoad load = LoadModelLayout(LayoutsFolder(), *model, layout);
                SwitchDatabase(load);
                if (!load.loaded) {
                    std::fprintf(stderr, "kovrin: %s\n", load.error.c_str());
                }
                // A failed load still clears the firmware address.
                if (load.layout != layout) {
                    layout = load.layout;
                    changed = true;
                }
            }
        }
        // When the flags derived for this keyboard and connection differ, a copy carries them, so
        // the layout object other holders share is never changed in place.
        const std::uint32_t flags =
            PageFlagsForKeyboard(layout->page_flags, state.selected_type, state.connection_mode);
        if (layout->page_flags != flags) {
            auto copy = std::make_shared<KeyboardLayout>(*layout);
            copy->page_flags = flags;
            layout = std::move(copy);
            changed = true;
        }
        // Without a present device layout_ keeps its value and only device_type_ is refreshed.
        if (changed) {
            layout_.Set(layout);
        }
    }
    {
        std::lock_guard lock(device_mutex_);
        device_type_ = layout->device_type;
        if (!model_name.empty()) {
            model_name_ = model_name;
        }
    }
    // Discovery, state and layout are captured by value for the UI thread; PostUi drops the call
    // once the window has gone.
    PostUi([this, discovery, state, layout, changed, model_name] {
        ShowDeviceStateUi(discovery, state, layout, changed, model_name);
    });
}

void KeyboardDlg::ShowDeviceStateUi(const DiscoveryResult& discovery, const DeviceState& state,
                                    std::shared_ptr<const KeyboardLayout> layout,
                                    bool layout_changed, const std::string& model_name) {
    // OfferNewDatabase compares this counter before and after its box to tell whether a device
    // state arrived while the box was open.
    ++device_states_shown_;
    shown_.applied = true;
    shown_.device_present = discovery.device_present;
    shown_.model_matched = discovery.model_matched;
    shown_.connection_mode = state.connection_mode;
    shown_.device_type = layout->device_type;
    // An empty model name keeps the previous name and product label.
    if (!model_name.empty()) {
        shown_.model_name = model_name;
        if (product_label != nullptr) {
            product_label->SetTitle(model_name);
            product_label->UpdateControl(1);
        }
    }
    if (layout_changed) {
        RefreshKeyViews(*layout);
    }
    if (device_selector != nullptr) {
        // All marks are reset first, so types no longer present lose theirs.
        device_selector->ResetAllState();
        for (int type : discovery.present_device_types) {
            device_selector->SetDeviceState(type, DEVICE_PRESENT);
        }
    }

    // Pop-ups close on every device state; a damaged-database box closed this way asks again.
    CloseOpenPopups();
    // With no device, a recording is stopped so the keyboard is released, and the home page shows
    // with the selector visible.
    if (!discovery.device_present) {
        macros_->StopRecording();
        ShowNoDevice(false);
        return;
    }
    status_text_ = theme::kTextConnected;
    if (status != nullptr) {
        status->SetTitle(GetText(status_text_));
        status->UpdateControl(1);
    }
    const DeviceFamily family = FamilyOf(state.selected_type);
    const bool wireless = Wireless(state.connection_mode);
    // Family A shows tabs 1 to 4. Family B follows the layout's flags plus the settings tab. Other
    // families leave the tabs as they were.
    if (family == DeviceFamily::kA) {
        for (int i = 1; i < kTabCount; ++i) {
            SetTabVisible(i, true);
        }
    } else if (family == DeviceFamily::kB) {
        ApplyPageFlags(layout->page_flags);
        SetTabVisible(4, true);
        settings_->ShowFirmwareButton(*layout);
    }
    // A wireless connection whose model did not match is shown as no device, with the selector
    // hidden too.
    if (wireless && !discovery.model_matched) {
        ShowNoDevice(true);
        return;
    }
    if (device_selector != nullptr) {
        device_selector->SetVisible(1);
    }
    if (mode_icon != nullptr) {
        mode_icon->SetImage(ModeIconFor(state.connection_mode), 1);
        mode_icon->SetVisible(1);
    }
    SetTabBarVisible(true);
    // Family B on a wireless connection opens tab 3; every other case opens tab 1.
    SelectTab(family == DeviceFamily::kB && wireless ? 3 : 1);
    GetPaintManager().Invalidate();
}

void KeyboardDlg::ShowNoDevice(bool hide_device_area) {
    status_text_ = theme::kTextNoKeyboard;
    if (status != nullptr) {
        status->SetTitle(GetText(status_text_));
        status->UpdateControl(1);
    }
    // The home tab is selected before the bar is hidden. The mode icon is always hidden, and the
    // page header is cleared with text 0 and no icon.
    SelectTab(0);
    SetTabBarVisible(false);
    if (device_selector != nullptr) {
        device_selector->SetVisible(hide_device_area ? 0 : 1);
    }
    if (mode_icon != nullptr) {
        mode_icon->SetVisible(0);
    }
    SetPageHeader(0, nullptr);
    GetPaintManager().Invalidate();
}

} // namespace kovrin
