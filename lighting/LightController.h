#pragma once
// The lighting page's logic: the mode list, the effect parameters, the colour
// editor, per-key painting with its custom slots, and the colour areas. It
// drives a LightPageView and reaches the store, the worker and the keyboard
// through a LightPageHost, so the main window, kovrinctl and the tests share
// it. UI thread only.

#include "app/WorkerHost.h"
#include "device/CommandReports.h"
#include "device/KeyboardLayout.h"
#include "lighting/LightPageView.h"
#include "store/StoreRows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kovrin {

class KeyboardDatabase;

class LightPageHost {
public:
    virtual ~LightPageHost() = default;

    virtual KeyboardDatabase& Database() = 0;
    // Device type of the loaded layout and connection mode of the keyboard.
    virtual int DeviceType() const = 0;
    virtual int ConnectionMode() const = 0;
    // Queues a device task; with a wait dialog over the window until it ran.
    virtual void QueueTask(int code, bool wait_dialog) = 0;
    // A TASK_SYNC_LIGHT is queued that the worker has not started yet.
    virtual bool LightTaskWaiting() const = 0;
    // The next family A light task sends the mode command.
    virtual void RequestLightMode() = 0;
    // The mode and slot the light tasks send from now on.
    virtual void PublishSelection(const LightSelection& selection) = 0;
    // CMD_LIGHT_PRESET of the selection, sent at once (family A).
    virtual void SendLightPreset(const LightSelection& selection) = 0;
};

// The colour of each preset index 1 to 7: red, green, blue, yellow, magenta,
// cyan, white.
inline constexpr std::uint32_t kPresetColours[7] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                    0xFF00FF, 0xFFFF00, 0xFFFFFF};
inline constexpr int kCustomSlots = 3;
inline constexpr int kAreas = 6;

// The preset (0 to 15) of area 1 to 6 packed into the row, and the row with
// another preset there; the other nibble of the column is kept.
int AreaPreset(const LightRow& row, int area);
void SetAreaPreset(LightRow& row, int area, int preset);

// The direction value of a direction button (79 to 82) on the device type's
// family: left 0 and right 1 on family A, left 1 and right 2 otherwise; up 2,
// down 1.
int DirectionValue(unsigned int button, int device_type);

class LightController {
public:
    LightController(LightPageView& view, LightPageHost& host);

    // The model's modes, defaults and slider limits; null for none (sliders
    // 1 to 4). Also fills the slot list (texts in the current language).
    void SetLayout(std::shared_ptr<const KeyboardLayout> layout);

    // The profile's light rows when it has none.
    bool EnsureLightRows(int profile);
    // EnsureLightRows, the mode list of the profile as this connection offers
    // it, and its active mode shown. Stores and queues nothing else.
    void LoadLightPage(int profile);
    // The mode selected in list 71 becomes the profile's active mode and
    // every control shows its row. Queues nothing.
    void ShowLightMode();
    // The colour becomes the mode's colour (per-key modes: the brush); the
    // light task is queued outside per-key modes.
    void ApplyLightColor(std::uint32_t colour);
    // A notification of a control of the page; false for another control.
    bool OnCommand(unsigned int id, unsigned int code);

    // The restore of the keys: the first custom slot and the colour button
    // checked.
    void KeysRestored();
    // A worker reload: the page of the profile, then the stored light state
    // queued for the keyboard. After a reset the keyboard runs its first mode
    // at full brightness: the page shows that instead, storing and queuing
    // nothing.
    void Reload(int profile, LightingReload how);
    // The light tasks that put the profile's stored active mode on the
    // keyboard.
    void QueueStoredLightState();

    // The modes list 71 offers now, in list order.
    const std::vector<LightRow>& ListedModes() const { return listed_; }
    int Profile() const { return profile_; }
    int Slot() const { return slot_; }
    LightFunctions Functions() const { return functions_; }
    LightSelection Selection() const;

private:
    enum class LightQueue { kWait, kWaitWhenIdle, kNoWait, kNone };
    // Every write to the controls happens inside one: the notifications the
    // controls send back meanwhile are not the user's.
    class Updating {
    public:
        explicit Updating(LightController& c) : c_(c) { ++c_.updating_; }
        ~Updating() { --c_.updating_; }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;

    private:
        LightController& c_;
    };

    void QueueLight(LightQueue how);
    void Publish();
    std::optional<LightRow> CurrentRow();
    void Store(LightRow& row, LightQueue how);
    bool PerKey() const { return (functions_ & LF_PER_KEY) != 0; }
    int BrightnessMax() const;
    int SpeedMax() const;

    void ShowMode(const LightRow& row);
    void ShowParameters(const LightRow& row);
    void ShowDirection(const LightRow& row);
    void ShowColours(const LightRow& row);
    void ShowPerKey(const LightRow& row);
    void ShowAreas(const LightRow& row);
    void ShowEditorColour(std::uint32_t colour);
    void ShowStoredKeyColours(int light_id);

    void OnModeChosen();
    void OnParameter(unsigned int id);
    void OnMulticolour();
    void OnEditorSlider(unsigned int id);
    void OnEditorBox(unsigned int id);
    void PickColour(std::uint32_t colour, bool reset_multicolour);
    void OnPaint();
    void OnSlot();
    void OnAreaSwatch(unsigned int id);
    std::uint32_t EditorColour() const;

    LightPageView& view_;
    LightPageHost& host_;
    std::shared_ptr<const KeyboardLayout> layout_;
    std::vector<LightRow> listed_;
    int profile_ = 0;
    int mode_ = 0;
    LightFunctions functions_ = 0;
    int slot_ = 0;
    int updating_ = 0; // the page is writing to its controls
};

} // namespace kovrin
