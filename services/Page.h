#pragma once
// A page of the main window: it builds its controls into the container the
// window gives it, lays them out, reloads its texts and answers the
// notifications of its own controls. What it needs of the rest of the program
// comes through its PageContext, so a page can be built and driven alone.

#include "app/TaskResult.h"
#include "device/KeyboardLayout.h"
#include "tessel/TesselTypes.h"

#include <memory>
#include <span>
#include <string>

namespace Tessel {
class MTabLayout;
class MWindow;
} // namespace Tessel

namespace kovrin {

// Window messages the main window hands to the page that answers them.
inline constexpr Tessel::UINT WM_KEY_ACTION = 1092;
inline constexpr Tessel::UINT WM_KEY_MENU_COMMAND = 1825;
inline constexpr Tessel::UINT WM_PROFILE_MENU_COMMAND = 1826;
inline constexpr Tessel::UINT WM_MACRO_MENU_COMMAND = 1827;

class KeyboardDatabase;
class WaitToken;
struct LightSelection;

// The keyboard as the window shows it.
struct ShownDeviceState {
    bool applied = false; // a device state has been shown
    bool device_present = false;
    bool model_matched = false;
    int connection_mode = -1;
    int device_type = kStartDeviceType; // of the loaded layout
    std::string model_name;             // identified model; empty until then
};

// What a page may ask of the window it lives in. UI thread only.
class PageContext {
public:
    virtual ~PageContext() = default;

    virtual KeyboardDatabase& Database() = 0;
    // Queues a device task; the token, when given, is finished when the task
    // has run or was dropped.
    virtual void QueueTask(int code, std::shared_ptr<WaitToken> wait = nullptr) = 0;
    // A key sync for one key.
    virtual void QueueKeySync(int key_code, std::shared_ptr<WaitToken> wait = nullptr) = 0;
    // A task of the code is queued that the worker has not started yet.
    virtual bool TaskWaiting(int code) const = 0;
    // The next family A light task sends the mode command.
    virtual void RequestLightMode() = 0;
    // The light mode and custom slot the light tasks send from now on.
    virtual void SetLightSelection(const LightSelection& selection) = 0;
    // CMD_LIGHT_PRESET of the selection, sent now to the keyboard shown.
    virtual void SendLightPreset(const LightSelection& selection) = 0;
    virtual const ShownDeviceState& Device() const = 0;
    // The language changed: every text of the window is loaded again.
    virtual void LanguageChanged() = 0;
    // Shows the wait dialog over the main window until the token's task has
    // run; returns when it has closed.
    virtual void ShowWait(const std::shared_ptr<WaitToken>& token) = 0;
    // A message box over the main window (type 0: OK; 4: Confirm and
    // Cancel); 1 when the first button was pressed, 2 otherwise.
    virtual int ShowMessage(const std::string& message, const std::string& caption, int type) = 0;
    // The window pop-ups of the page belong to; the page's window messages
    // (above) posted to it reach the page.
    virtual Tessel::MWindow* Owner() = 0;
    // The profile whose keys the page shows: the key tasks send it from now on.
    virtual void SetKeyProfile(int profile) = 0;
    // The key page shows the stored keys of its profile again (after a
    // change made elsewhere, such as a deleted macro).
    virtual void ReloadKeyAssignments() = 0;
    // The main window's page tabs answer clicks, or not (while a page must
    // not be left).
    virtual void SetTabsEnabled(bool enabled) = 0;
};

// Control ids first to last, both included.
struct ControlIdRange {
    Tessel::UINT first;
    Tessel::UINT last;
};

class Page {
public:
    explicit Page(PageContext& context) : context_(context) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The ids of the controls this page answers for.
    virtual std::span<const ControlIdRange> ControlIds() const = 0;
    // Creates the controls in the container, each with an empty rectangle
    // (Layout places them). A null container builds nothing.
    virtual void Build(Tessel::MTabLayout* container) = 0;
    // Places the controls for a window client area of width x height.
    virtual void Layout(int width, int height) = 0;
    // Every text again, in the current language.
    virtual void ReloadTexts() = 0;
    // A notification of one of the page's controls; 1 when handled.
    virtual Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                                      Tessel::LPARAM lParam) = 0;
    // A window message routed to this page; false when it is not handled.
    virtual bool OnWindowMessage(Tessel::UINT msg, Tessel::WPARAM wParam, Tessel::LPARAM lParam,
                                 Tessel::LRESULT* result) {
        (void)msg;
        (void)wParam;
        (void)lParam;
        (void)result;
        return false;
    }
    // Another keyboard layout was loaded.
    virtual void ShowLayout(const KeyboardLayout& layout) { (void)layout; }
    // A device task did not run or a step of it failed (result.code says
    // which task); the page whose change it sends tells the user. Every page
    // hears of every failed task, on the UI thread.
    virtual void TaskFailed(const TaskResult& result) { (void)result; }

protected:
    PageContext& Context() const { return context_; }

private:
    PageContext& context_;
};

} // namespace kovrin
