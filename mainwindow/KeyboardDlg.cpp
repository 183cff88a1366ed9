// The main window's life: creation, initialisation in its fixed order, and
// the orderly stop that ends the threads before anything they use goes.

#include "mainwindow/KeyboardDlg.h"

#include "app/DeviceName.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/shell/SingleInstance.h"
#include "device/DeviceTask.h"
#include "device/HotplugNames.h"
#include "device/SimulatedKeyboard.h"
#include "keys/KeyPage.h"
#include "lighting/LightPage.h"
#include "macros/MacroPage.h"
#include "mainwindow/MainWindowControls.h"
#include "platform/process/Process.h"
#include "platform/window/EventLoop.h"
#include "platform/window/WindowSystem.h"
#include "services/CUIMessageBox.h"
#include "settings/SettingsPage.h"
#include "store/KeyboardDatabase.h"
#include "tessel/Image.h"
#include "tessel/Manager.h"

namespace kovrin {

using namespace Tessel;

KeyboardDlg::KeyboardDlg(KeyboardDlgOptions options)
    : options_(std::move(options)),
      devices_(options_.devices != nullptr ? *options_.devices : DeviceManager::Instance()),
      database_(options_.database != nullptr ? *options_.database : KeyboardDatabase::Instance()),
      clock_(options_.clock != nullptr ? *options_.clock : RealClock::Instance()),
      keys_(std::make_unique<KeyPage>(AsContext())),
      macros_(std::make_unique<MacroPage>(AsContext())),
      lighting_(std::make_unique<LightPage>(AsContext())),
      settings_(std::make_unique<SettingsPage>(AsContext())) {
    if (!options_.exit_process) {
        options_.exit_process = [](int code) { platform::ExitNow(code); };
    }
    if (!options_.open_url) {
        options_.open_url = [](const std::string& url) { return platform::OpenUrl(url); };
    }
}

KeyboardDlg::~KeyboardDlg() {
    StopThreads();
    tray_.Remove();
    *ui_alive_ = false;
    if (GetSafeHwnd() != nullptr) {
        MDialog::DestroyWindow();
    }
    database_.Close();
}

bool KeyboardDlg::CreateMainWindow() {
    return Create(nullptr, DeviceName().c_str(), 0, 0,
                  CRect(0, 0, kMainWindowWidth, kMainWindowHeight)) != nullptr;
}

UINT KeyboardDlg::RunMainWindow() {
    if (!CreateMainWindow()) {
        return 0xFFFFFFFF;
    }
    CenterWindow();
    return ShowModal(SW_SHOW);
}

int KeyboardDlg::OnInitDialog() {
    MDialog::OnInitDialog();

    // The window: the second copy's marker, the tray icon, its own icon.
    const std::string name = DeviceName();
    MarkMainWindow(*this, name);
    if (ImagePtr icon = LoadImageFile(Manager::GetSkinFolder() + "Kovrin.ico")) {
        SetIcon(*icon);
    }
    if (options_.tray) {
        Tray::Callbacks callbacks;
        callbacks.on_activate = [this] {
            SendMessageW(WM_TRAY_NOTIFY, kTrayIconId, kTrayLeftDown);
        };
        callbacks.on_context_menu = [this](int x, int y) {
            tray_point_ = CPoint(x, y);
            SendMessageW(WM_TRAY_NOTIFY, kTrayIconId, kTrayRightUp);
        };
        // Whether a close hides or quits depends on a tray host being there.
        callbacks.on_availability_changed = [this] { UpdateCloseTooltip(); };
        tray_.Add(name, std::move(callbacks), this);
    }
    // The stored close behaviour (this also makes the settings file).
    UpdateCloseTooltip();
    ReadCatalogueAndSoftware();
    StartHotplug();

    SetMTimer(10);

    worker_ =
        std::make_unique<Worker>(devices_, database_, layout_, *this, catalogue_.modes, clock_);
    worker_->Queue(TASK_CHECK_SOFTWARE);
    worker_->Queue(TASK_START);
    if (options_.run_worker_thread) {
        // The worker's first tasks (opening the keyboards, reading the
        // database) would compete with the first frame for the processor:
        // they start once it is painted, or after a while when the window
        // is not painted (started hidden).
        auto alive = ui_alive_;
        worker_start_timer_ =
            Tessel::Manager::Loop()->AddTimer(kWorkerStartLatestMs, false, [this, alive] {
                if (*alive) {
                    worker_start_timer_ = 0;
                    StartWorkerThread();
                }
            });
    }
    return 1;
}

void KeyboardDlg::StartWorkerThread() {
    if (worker_started_ || threads_stopped_ || !worker_ || !options_.run_worker_thread) {
        return;
    }
    worker_started_ = true;
    if (worker_start_timer_ != 0) {
        Tessel::Manager::Loop()->CancelTimer(worker_start_timer_);
        worker_start_timer_ = 0;
    }
    worker_->Start();
}

void KeyboardDlg::StopThreads() {
    if (threads_stopped_) {
        return;
    }
    threads_stopped_ = true;
    {
        // A worker waiting for a UI call gives up now, so joining it below
        // cannot deadlock.
        std::lock_guard lock(ui_calls_mutex_);
        ui_calls_cancelled_ = true;
        ui_calls_done_.notify_all();
    }
    if (worker_start_timer_ != 0 && Tessel::Manager::Loop() != nullptr) {
        Tessel::Manager::Loop()->CancelTimer(worker_start_timer_);
        worker_start_timer_ = 0;
    }
    if (worker_) {
        worker_->Stop();
    }
    StopHotplug();
}

void KeyboardDlg::DestroyWindow() {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    StopThreads();
    tray_.Remove();
    *ui_alive_ = false;
    MDialog::DestroyWindow();
}

void KeyboardDlg::PostUi(std::function<void()> f) {
    auto alive = ui_alive_;
    PostToUi([alive, f = std::move(f)] {
        if (*alive) {
            f();
        }
    });
}

void KeyboardDlg::RunOnUiAndWait(std::function<void()> f) {
    if (Tessel::Manager::IsUiThread()) {
        f();
        return;
    }
    auto ran = std::make_shared<bool>(false);
    PostUi([this, ran, f = std::move(f)] {
        f();
        std::lock_guard lock(ui_calls_mutex_);
        *ran = true;
        ui_calls_done_.notify_all();
    });
    std::unique_lock lock(ui_calls_mutex_);
    ui_calls_done_.wait(lock, [&] { return *ran || ui_calls_cancelled_; });
}

void KeyboardDlg::SetWindowEnabled(bool enabled) {
    PostUi([this, enabled] {
        if (!enabled) {
            EnableWindow(false);
            return;
        }
        // A modal window over this one enables it when it closes.
        for (MWindow* w : Manager::FindWindows(GetWindowClassName())) {
            if (w != this && w->GetParentHwnd() == this && w->InModalLoop()) {
                return;
            }
        }
        EnableWindow(true);
    });
}

bool KeyboardDlg::SimulatePlug(bool plugged) {
    const std::shared_ptr<SimulatedKeyboard>& keyboard = options_.simulated;
    if (!keyboard) {
        return false;
    }
    if (plugged) {
        keyboard->Replug();
    } else {
        keyboard->Unplug();
    }
    // Reported as the system reports a hidraw node of the command interface.
    const SimulatedKeyboardDescription& board = keyboard->Description();
    int interface_number = -1;
    for (const SimulatedInterface& i : board.interfaces) {
        HidInterfaceInfo info;
        info.usages = i.usages;
        info.interface_number = i.number;
        if (IsCommandCollection(info) && !IsAuxCollection(info)) {
            interface_number = i.number;
            break;
        }
    }
    OnHotplug(plugged ? HotplugAction::kArrival : HotplugAction::kRemoval,
              InterfaceName(HidIdentity{0x0003, board.vendor_id, board.product_id},
                            interface_number, board.serial));
    return true;
}

} // namespace kovrin
