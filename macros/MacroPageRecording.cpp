// Recording on the macro page: the desktop's keyboard is taken while the
// user plays the steps, each key becomes a step of the list, and the
// keyboard is given back before anything else can happen. The key field of
// the insert panel captures one key from the raw key events.

#include "macros/MacroPage.h"

#include "app/Language.h"
#include "macros/MacroEdits.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MText.h"

namespace kovrin {

using namespace Tessel;

namespace {

// Drives the two ways the page reads keys, tracked by capture_: a full recording, where the grab
// sends each event through OnRecordedKey into recorder_ and each result onto the step list, and a
// single-key capture for the insert panel's key field through a raw watch. The two never run
// together: a recording ends any key capture first, and a key capture starts only from idle. While
// recording, ShowRecordingState locks everything but the stop button and the window. StopRecording
// stores the steps only when something was recorded or edited.
constexpr int kTooManyActions = 369;
constexpr int kCaptionRecording = 370;
constexpr int kKeyboardHeld = 380;
constexpr int kOnlyThisWindow = 381;
constexpr int kNotice = 0;

} // namespace

void MacroPage::StartRecording() {
    const int id = SelectedMacro();
    // Needs a selected macro; a second start while already recording is ignored.
    if (id <= 0 || capture_ == CaptureMode::kRecording) {
        return;
    }
    EndKeyCapture();
    macros::RecordingSettings settings;
    // The recorder counts on from the stored action count, so its limit covers the whole macro,
    // not just this recording.
    settings.existing_actions = Context().Database().CountMacroActions(id);
    settings.delay_type = ChosenDelayType();
    settings.delay_time = ChosenDelayTime();
    if (!recorder_.Start(settings)) {
        Context().ShowMessage(GetText(kTooManyActions), GetText(kCaptionRecording), kNotice);
        return;
    }
    const auto taken =
        grab_ ? grab_->Grab([this](const platform::KeyInputEvent& key) { OnRecordedKey(key); })
              : platform::KeyboardGrab::GrabResult::kUnavailable;
    if (taken != platform::KeyboardGrab::GrabResult::kTaken) {
        // The recorder is stopped again so it does not stay running without a grab; a missing grab
        // object counts as unavailable.
        recorder_.Stop();
        Context().ShowMessage(GetText(kKeyboardHeld), GetText(kCaptionRecording), kNotice);
        return;
    }
    // Kept so StopRecording can tell whether this recording added any action.
    actions_at_start_ = settings.existing_actions;
    capture_ = CaptureMode::kRecording;
    ShowRecordingState(true);
}

void MacroPage::StopRecording() {
    if (capture_ != CaptureMode::kRecording) {
        return;
    }
    // The keyboard goes back first: whatever follows may open a message box.
    if (grab_) {
        grab_->Ungrab();
    }
    // More actions than at the start means at least one key was recorded.
    const bool recorded = recorder_.Actions() > actions_at_start_;
    recorder_.Stop();
    capture_ = CaptureMode::kIdle;
    ShowRecordingState(false);
    // Nothing recorded and nothing edited: nothing to store or send.
    if (recorded || records_changed_) {
        // Marked before saving; SaveRecords clears the flag on success, and on failure its reload
        // through LoadMacro clears it.
        records_changed_ = true;
        SaveRecords();
    }
}

void MacroPage::OnRecordedKey(const platform::KeyInputEvent& key) {
    if (capture_ != CaptureMode::kRecording || c_.record_list == nullptr) {
        return;
    }
    const macros::RecordedStep step =
        recorder_.Feed({.released = key.released, .evdev = key.evdev, .time = key.time}, layout_);
    // The delay belongs to the last row already in the list, so it is set before the new row is
    // appended.
    if (step.previous_delay) {
        c_.record_list->UpdateDelayTime(*step.previous_delay);
    }
    if (step.record) {
        const MacroRecordRow& r = *step.record;
        c_.record_list->AddString(r.desc, r.type, r.value, r.delay_time);
        c_.record_list->UpdateControl(1);
    }
    if (step.limit_reached) {
        // The limit ends the recording here, storing its steps, before the notice is shown.
        StopRecording();
        Context().ShowMessage(GetText(kTooManyActions), GetText(kCaptionRecording), kNotice);
    }
}

// Start and stop swap places; while recording only the stop button and the
// window itself answer.
void MacroPage::ShowRecordingState(bool recording) {
    if (c_.record_start != nullptr) {
        c_.record_start->SetVisible(recording ? 0 : 1);
    }
    if (c_.record_stop != nullptr) {
        c_.record_stop->SetVisible(recording ? 1 : 0);
        // Enabled on every call, so the stop button answers whenever it is visible.
        c_.record_stop->SetEnabled(1);
    }
    // Leaving a recording enables the page only when a macro is selected.
    SetPageEnabled(!recording && SelectedMacro() > 0);
    const int others = recording ? 0 : 1;
    if (c_.macro_list != nullptr) {
        c_.macro_list->SetEnabled(others);
    }
    // Add and import are left alone by SetPageEnabled, so they are locked here; macro_buttons is
    // indexed by id minus kMacroAdd.
    for (const UINT id : {ids::kMacroAdd, ids::kMacroImport}) {
        if (MButton* b = c_.macro_buttons[id - ids::kMacroAdd]) {
            b->SetEnabled(others);
        }
    }
    if (c_.record_heading != nullptr) {
        c_.record_heading->SetTitle(
            recording && platform::OnWaylandDesktop() ? GetText(kOnlyThisWindow) : std::string());
    }
    Context().SetTabsEnabled(!recording);
    if (container_ != nullptr) {
        container_->UpdateControl(1);
    }
}

void MacroPage::StartKeyCapture() {
    if (c_.insert_key == nullptr || capture_ != CaptureMode::kIdle) {
        return;
    }
    c_.insert_key->SetEditText("");
    c_.insert_key->SetCaptureMode(1);
    // Cleared so no key from an earlier capture stays chosen.
    captured_key_ = 0;
    if (grab_ &&
        grab_->WatchRaw([this](const platform::KeyInputEvent& key) { OnCapturedKey(key); })) {
        // The page enters single-key mode only when the raw watch is in place.
        capture_ = CaptureMode::kSingleKey;
    }
}

void MacroPage::EndKeyCapture() {
    if (c_.insert_key != nullptr) {
        // The field leaves capture mode in every case, even when no capture was running.
        c_.insert_key->SetCaptureMode(0);
    }
    if (capture_ != CaptureMode::kSingleKey) {
        return;
    }
    if (grab_) {
        grab_->StopRaw();
    }
    capture_ = CaptureMode::kIdle;
}

void MacroPage::OnCapturedKey(const platform::KeyInputEvent& key) {
    // Releases are ignored and the capture goes on until EndKeyCapture, so each press replaces the
    // key and the last press wins.
    if (capture_ != CaptureMode::kSingleKey || key.released || c_.insert_key == nullptr) {
        return;
    }
    const KeyTableEntry* entry = KeyByEvdev(key.evdev);
    // Keys the table lacks, keys without a virtual key and keys with no name in the layout are
    // skipped.
    if (entry == nullptr || entry->virtual_key == 0) {
        return;
    }
    const std::string name = KeyName(entry->virtual_key, layout_);
    if (name.empty()) {
        return;
    }
    // captured_key_ holds the virtual key; the field shows only its name.
    captured_key_ = entry->virtual_key;
    c_.insert_key->SetEditText(name);
}

} // namespace kovrin
