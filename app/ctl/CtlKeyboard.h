#pragma once
// The keyboard kovrinctl works with, found as the program finds it, and the
// device tasks the worker runs on it, each ending in lines as
// `kovrinctl sync` prints them.

#include "app/WorkerHost.h"
#include "app/ctl/CtlLightView.h"
#include "device/Catalogue.h"
#include "device/LayoutLoader.h"
#include "lighting/LightController.h"
#include "store/KeyboardDatabase.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovrin {
class Worker;
struct QueuedTask;
} // namespace kovrin

namespace kovrin::ctl {

struct FoundKeyboard {
    std::vector<ModelRecord> modes; // the catalogue's, those found marked present
    DeviceState state;
    DiscoveryResult discovery;
    const ModelRecord* model = nullptr; // the catalogue model of the keyboard
    LayoutLoad load;                    // its layout, loaded
};

// Opens the keyboards; nothing, with the reason in *error, when none is
// found, it matches no model or its layout cannot be loaded.
std::optional<FoundKeyboard> FindKeyboard(std::string* error);

// Opens the database of the loaded layout's model with its defaults; on
// failure tells why on err (with the way out for a damaged file).
bool OpenDatabaseOf(KeyboardDatabase& database, const LayoutLoad& load, std::ostream& err);

class CtlHost;

// The worker on the keyboard found, run on the calling thread as
// `kovrinctl sync` runs it, with the lighting page's logic over a view that
// records: the page's reloads and the light commands work through it. A task
// the page queues runs before the page goes on, as behind a wait dialog.
class KeyboardRun final : public LightPageHost {
public:
    KeyboardRun(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                const CommandSelection& selection, std::ostream& out);
    ~KeyboardRun() override;
    KeyboardRun(const KeyboardRun&) = delete;
    KeyboardRun& operator=(const KeyboardRun&) = delete;

    // The command's own task; RunQueue runs it.
    void Queue(const QueuedTask& task);
    // Runs the queued tasks, and those they queue, until none is left.
    void RunQueue();
    // A task or a preset command failed.
    bool AnyFailed() const;
    LightController& Light() { return light_; }
    CtlLightView& LightView() { return view_; }

    KeyboardDatabase& Database() override { return database_; }
    int DeviceType() const override;
    int ConnectionMode() const override;
    void QueueTask(int code, bool wait_dialog) override;
    // Every task queued has run before the page's next handler.
    bool LightTaskWaiting() const override { return false; }
    void RequestLightMode() override;
    void PublishSelection(const LightSelection& selection) override;
    void SendLightPreset(const LightSelection& selection) override;

private:
    const FoundKeyboard& keyboard_;
    KeyboardDatabase& database_;
    std::ostream& out_;
    SharedLayout layout_;
    std::unique_ptr<CtlHost> host_;
    std::unique_ptr<Worker> worker_;
    CtlLightView view_;
    LightController light_{view_, *this};
    bool running_ = false;
};

// Runs the task and what the page reloads it causes queue, on the calling
// thread, printing the failed steps and how each task ended; false when one
// failed.
bool RunKeyboardTask(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                     const CommandSelection& selection, const QueuedTask& task, std::ostream& out);

} // namespace kovrin::ctl
