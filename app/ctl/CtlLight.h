#pragma once
// The lighting page as the light commands use it: on the keyboard found, with
// the worker run as `kovrinctl sync` runs it, or on the database alone.

#include "app/ctl/CtlKeyboard.h"
#include "app/ctl/CtlLightView.h"
#include "app/ctl/CtlModel.h"
#include "lighting/LightController.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace kovrin::ctl {

class LightSession {
public:
    // The page of the session's model with the profile's rows loaded.
    LightSession(ModelSession& session, int profile, std::ostream& out);
    LightSession(const LightSession&) = delete;
    LightSession& operator=(const LightSession&) = delete;

    LightController& Page() { return run_ ? run_->Light() : offline_page_; }
    CtlLightView& View() { return run_ ? run_->LightView() : offline_view_; }
    bool Online() const { return run_.has_value(); }
    DeviceFamily Family() const;
    // A notification of the page's control, as the control sends it.
    void Click(unsigned int id) { Page().OnCommand(id, kLightClicked); }
    // The row of the mode as stored now.
    LightRow Row(int mode);
    // After the handlers: the tasks left run (or `not synced` is printed);
    // 1 when one failed.
    int Finish();

private:
    // The host of the page when no keyboard of the model is found: the
    // database changes and nothing is queued or sent.
    class OfflineHost final : public LightPageHost {
    public:
        OfflineHost(KeyboardDatabase& database, int device_type)
            : database_(database), device_type_(device_type) {}
        KeyboardDatabase& Database() override { return database_; }
        int DeviceType() const override { return device_type_; }
        int ConnectionMode() const override { return 0; }
        void QueueTask(int, bool) override {}
        bool LightTaskWaiting() const override { return false; }
        void RequestLightMode() override {}
        void PublishSelection(const LightSelection&) override {}
        void SendLightPreset(const LightSelection&) override {}

    private:
        KeyboardDatabase& database_;
        int device_type_;
    };

    ModelSession& session_;
    std::ostream& out_;
    std::optional<KeyboardRun> run_;
    CtlLightView offline_view_;
    OfflineHost offline_host_;
    LightController offline_page_{offline_view_, offline_host_};
};

// The usage of the light commands on err; exit code 2.
int LightUsage(std::ostream& err);
// Every value of a repeatable option, in the order given.
std::vector<std::string> TakeAllOptions(std::vector<std::string>& args, const std::string& name,
                                        bool* missing);
// RRGGBB, red first, as the stored colour (red + 256 x green + 65536 x blue).
std::optional<std::uint32_t> ParseRgb(const std::string& text);
// A whole number from min to max.
std::optional<int> NumberIn(const std::string& text, int min, int max);

struct OpenedLightPage {
    ModelSession session;
    int profile = 0;
};
// The model's session and the profile --profile names (else the active one);
// 0, or the exit code with the reason on err.
int OpenLightPage(std::vector<std::string>& args, OpenedLightPage& page, std::ostream& err);

// A mode's row as `kovrinctl light show` prints it.
std::string LightRowLine(const LightRow& row, bool active);

} // namespace kovrin::ctl
