#pragma once
// The main window and the program's controller: it builds the frame, the tab
// bar and the home page, gives each other tab to its page, routes every
// control notification and window message to the page that owns it, keeps
// the tray icon and the device state, and owns the background worker, whose
// calls it turns into work on the UI thread.

#include "app/ProductConfig.h"
#include "app/Worker.h"
#include "app/WorkerHost.h"
#include "app/shell/Tray.h"
#include "device/Catalogue.h"
#include "device/HotplugMonitor.h"
#include "device/LayoutLoader.h"
#include "keys/KeyTable.h"
#include "mainwindow/KeyboardDef.h"
#include "mainwindow/PageRouter.h"
#include "platform/input/KeyboardGrab.h"
#include "services/Page.h"
#include "services/WaitDlg.h"
#include "tessel/MDialog.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kovrin {

class KeyPage;
class LightPage;
class MacroPage;
class SettingsPage;
class SimulatedKeyboard;

// Window messages of the program (those of the pages are in services/Page.h).
inline constexpr Tessel::UINT WM_KEYHOOK_EVENT = 1654;
inline constexpr Tessel::UINT WM_TRAY_NOTIFY = 1690;
inline constexpr Tessel::UINT WM_RELOAD_TEXTS = 2022;
inline constexpr Tessel::UINT WM_INPUT = 0x00FF;

// Tray menu commands (WM_COMMAND, lParam = the item id) and the tray icon id.
inline constexpr Tessel::UINT ID_TRAY_EXIT = 100;
inline constexpr Tessel::UINT ID_TRAY_SETTINGS = 200;
inline constexpr Tessel::WPARAM kTrayIconId = 109;
// WM_TRAY_NOTIFY lParam values.
inline constexpr Tessel::LPARAM kTrayLeftDown = 0x0201;
inline constexpr Tessel::LPARAM kTrayLeftDouble = 0x0203;
inline constexpr Tessel::LPARAM kTrayRightUp = 0x0205;

// The close behaviour stored as exit_mode.
inline constexpr int kExitModeNotChosen = 0;
inline constexpr int kExitModeHide = 1;
inline constexpr int kExitModeQuit = 2;

// What a click on the close button does: quit, hide the window to the tray,
// or minimise it.
enum class CloseAction { kQuit, kHide, kMinimize };
// The close button's action for the stored close behaviour, with a tray host
// showing the icon or not.
CloseAction CloseActionFor(int exit_mode, bool tray_available);

inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;
// The product label until a keyboard model is identified.
inline constexpr const char* kDefaultProductLabel = "Z900X-LITE";

// What the controller needs from the rest of the process; the defaults are
// the process-wide ones. Tests give their own.
struct KeyboardDlgOptions {
    DeviceManager* devices = nullptr;     // DeviceManager::Instance()
    KeyboardDatabase* database = nullptr; // KeyboardDatabase::Instance()
    Clock* clock = nullptr;               // the real clock
    bool run_worker_thread = true;        // false: the caller runs worker cycles
    bool tray = true;
    // Builds the hot-plug monitor (the program's main hands in one on the
    // system's events); null result or function: no hot-plug.
    std::function<std::unique_ptr<HotplugMonitor>(HotplugMonitor::Callback)> hotplug;
    // The keyboard of --simulate, which SimulatePlug unplugs and plugs.
    std::shared_ptr<SimulatedKeyboard> simulated;
    // Ends the process at once (default: the tray icon is gone already, then _exit).
    std::function<void(int code)> exit_process;
    // Opens a web address in the user's browser (default: xdg-open).
    std::function<bool(const std::string& url)> open_url;
    // The desktop's keyboard for recording macros and the key-capture field,
    // and the characters of the active layout that name keys (null: the
    // macro page records nothing).
    std::function<std::unique_ptr<platform::KeyboardGrab>()> keyboard_grab;
    LayoutCharacter key_layout;
};

class KeyboardDlg : public Tessel::MDialog,
                    public KeyboardDef,
                    public WorkerHost,
                    private PageContext {
public:
    explicit KeyboardDlg(KeyboardDlgOptions options = {});
    ~KeyboardDlg() override;

    // Creates the borderless 1280 x 720 window titled with the device name,
    // centres it and runs it modally; the modal loop's result.
    Tessel::UINT RunMainWindow();
    // Creates the window only (the caller shows it).
    bool CreateMainWindow();

    // ---- Tessel::MDialog ----
    Tessel::LRESULT OnWindowMessage(Tessel::UINT msg, Tessel::WPARAM wParam,
                                    Tessel::LPARAM lParam) override;
    int OnInitDialog() override;
    void InitUI(Tessel::CRect client) override;
    void UISize(Tessel::CRect client) override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    void OnTimer(Tessel::UINT id) override { (void)id; }
    void DestroyWindow() override;

    // ---- WorkerHost (worker thread) ----
    CommandSelection Selection() override;
    void SetWindowEnabled(bool enabled) override;
    void ShowDeviceState(const DiscoveryResult& discovery, const DeviceState& state) override;
    void StartVisualizer() override;
    void ReloadMacroPage() override;
    void ReloadProfileList() override;
    void ReloadKeyPage() override;
    void ReloadLightingPage(LightingReload how) override;
    void ReloadMusicLayers() override;
    std::optional<std::vector<KeyColour>> LiveKeyColours() override;
    void TaskEnded(const TaskResult& result) override;
    void KeysSynced(const KeySyncReport& report) override;

    // ---- Controller operations (UI thread) ----
    // Posts WM_CLOSE to this process's open pop-ups and hides its tips and drop-downs.
    static void CloseOpenPopups();
    // Every control text again, in the current language.
    void ReloadTexts();
    // The close button: exit, hide to the tray or minimise, by exit_mode.
    void CloseButton();
    // Removes the tray icon, checkpoints and closes the store and ends the
    // process with the code.
    void QuitProgram(int code = 0);
    // Hiding or minimising ends a recording first: the keyboard goes back.
    void ShowWindow(int cmd) override;
    // Shows and raises the window (tray left click).
    void ShowFromTray();
    // The tray's menu at a screen point.
    void OpenTrayMenu(int x, int y);
    // A keyboard interface came or went, as hot-plug reports it.
    void OnHotplug(HotplugAction action, const std::string& interface_name);
    // Unplugs (false) or plugs (true) the simulated keyboard and reports it
    // as hot-plug does; false without a simulated keyboard.
    bool SimulatePlug(bool plugged);

    // ---- State (UI thread) ----
    Worker* GetWorker() const { return worker_.get(); }
    Tray& GetTray() { return tray_; }
    const ShownDeviceState& Shown() const { return shown_; }
    // Index of the selected tab (0 to 4), -1 before the bar exists.
    int SelectedTab() const { return selected_tab_; }
    int SelectedTabId() const;
    const Catalogue& GetCatalogue() const { return catalogue_; }
    const SoftwareInfo& Software() const { return software_; }
    std::shared_ptr<const KeyboardLayout> Layout() const { return layout_.Get(); }
    // The close button's tooltip: what a click does now.
    int CloseTooltipText() const;

    // The pages (built by InitUI).
    KeyPage& Keys() const { return *keys_; }
    MacroPage& Macros() const { return *macros_; }
    LightPage& Lighting() const { return *lighting_; }
    SettingsPage& Settings() const { return *settings_; }

private:
    // ---- PageContext (UI thread) ----
    PageContext& AsContext() { return *this; }
    KeyboardDatabase& Database() override { return database_; }
    void QueueTask(int code, std::shared_ptr<WaitToken> wait) override;
    void QueueKeySync(int key_code, std::shared_ptr<WaitToken> wait) override;
    bool TaskWaiting(int code) const override;
    void RequestLightMode() override;
    void SetLightSelection(const LightSelection& selection) override;
    void SendLightPreset(const LightSelection& selection) override;
    const ShownDeviceState& Device() const override { return shown_; }
    void LanguageChanged() override;
    void ShowWait(const std::shared_ptr<WaitToken>& token) override;
    int ShowMessage(const std::string& message, const std::string& caption, int type) override;
    Tessel::MWindow* Owner() override { return this; }
    void SetKeyProfile(int profile) override;
    void ReloadKeyAssignments() override;
    void SetTabsEnabled(bool enabled) override;

    // Init (KeyboardDlgInit.cpp).
    void InitFrame();
    void InitTabs();
    void InitHomePage();
    void InitPages();
    // Layout (KeyboardDlgLayout.cpp).
    void LayoutFrame(int w, int h);
    void LayoutHomePage(int w, int h);
    // Messages (KeyboardDlgMessages.cpp).
    Tessel::LRESULT OnFrameMessage(Tessel::UINT id, Tessel::UINT code);
    void OnTabChanged();
    void OnDeviceSelected();
    void OnTrayNotify(Tessel::LPARAM mouse);
    void OpenAddress(const std::string& url);
    void SetPageHeader(int text, const char* icon);
    // Gives the close button the tooltip for what a click does now.
    void UpdateCloseTooltip();
    // Devices (KeyboardDlgDevices.cpp).
    void ReadCatalogueAndSoftware();
    void StartHotplug();
    void StopHotplug();
    // Opens the database of the load's model, with its defaults filled in
    // when the layout loaded.
    void SwitchDatabase(const LayoutLoad& load);
    // Damaged database (KeyboardDlgDatabase.cpp): remembers the model whose
    // file is damaged and asks the user, once the window has settled, to keep
    // the file aside and start a new one.
    void NoteDamagedDatabase(const LayoutLoad& load, bool damaged);
    void OfferNewDatabase();
    void RefreshKeyViews(const KeyboardLayout& layout);
    void ApplyPageFlags(std::uint32_t page_flags);
    void ShowDeviceStateUi(const DiscoveryResult& discovery, const DeviceState& state,
                           std::shared_ptr<const KeyboardLayout> layout, bool layout_changed,
                           const std::string& model_name);
    void ShowNoDevice(bool hide_device_area);
    void SelectTab(int index);
    void SetTabVisible(int index, bool visible);
    // The tab bar and the page area behind it; the tab bar shows the pages.
    void SetTabBarVisible(bool visible);
    // Runs f on the UI thread, unless the window has gone by then.
    void PostUi(std::function<void()> f);
    // Worker thread: runs f on the UI thread and waits until it ran, or
    // until the window stops its threads (then f may never run). On the UI
    // thread f runs at once.
    void RunOnUiAndWait(std::function<void()> f);
    void StopThreads();
    void StartWorkerThread();

    KeyboardDlgOptions options_;
    DeviceManager& devices_;
    KeyboardDatabase& database_;
    Clock& clock_;

    Catalogue catalogue_;
    SoftwareInfo software_;
    SharedLayout layout_;
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<HotplugMonitor> hotplug_;
    std::uint64_t hotplug_watch_ = 0;
    Tray tray_;

    std::unique_ptr<KeyPage> keys_;
    std::unique_ptr<MacroPage> macros_;
    std::unique_ptr<LightPage> lighting_;
    std::unique_ptr<SettingsPage> settings_;
    PageRouter router_;
    WaitDialogSlot wait_slot_;

    // Cleared on the UI thread when the window goes; posted work checks it.
    std::shared_ptr<bool> ui_alive_ = std::make_shared<bool>(true);
    // The worker's waits for UI calls; StopThreads ends them before joining.
    std::mutex ui_calls_mutex_;
    std::condition_variable ui_calls_done_;
    bool ui_calls_cancelled_ = false;

    // Worker thread: the device type and model whose layout and database are
    // loaded.
    std::mutex device_mutex_; // guards device_type_, model_name_ and selection_
    int device_type_ = kStartDeviceType;
    std::string model_name_;
    CommandSelection selection_;
    // The load whose database is damaged and not yet answered for.
    std::optional<LayoutLoad> damaged_database_;

    // UI thread.
    ShownDeviceState shown_;
    Tessel::CPoint tray_point_;
    int status_text_ = 61;
    int selected_tab_ = -1;
    int page_title_text_ = 0;
    std::string page_icon_;
    bool offering_new_database_ = false;
    std::uint64_t device_states_shown_ = 0;
    bool threads_stopped_ = false;
    bool worker_started_ = false;
    std::uint64_t worker_start_timer_ = 0;
    static constexpr std::uint32_t kWorkerStartLatestMs = 250;
};

} // namespace kovrin
