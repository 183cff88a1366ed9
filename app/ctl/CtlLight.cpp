/*
 * Shared pieces of the light subcommands: option parsing, opening the model and profile, and
 * LightSession. LightSession holds the lighting page on the found keyboard through a KeyboardRun
 * or, without one, over the database with an offline host that queues and sends nothing. The
 * constructor loads the profile's rows, handlers then click the page, and Finish runs what those
 * clicks queued.
 */
#include "app/ctl/CtlLight.h"

#include "app/ctl/CtlCommand.h"
#include "device/DeviceTask.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

namespace kovrin::ctl {

namespace {

constexpr const char* kUsage =
    "usage: kovrinctl light show [--profile N]\n"
    "       kovrinctl light set MODE [--profile N] [--slot 1|2|3] [--brightness N] [--speed N]\n"
    "                 [--direction left|right|up|down] [--multicolour on|off] [--preset K]\n"
    "                 [--preset-off K] [--colour RRGGBB] [--area A:COLOUR]...\n"
    "       kovrinctl light keys [--profile N] [--key CODE:RRGGBB]... [--all RRGGBB] [--clear]\n"
    "       kovrinctl light slot 1|2|3\n"
    "       (each also with --model M and --lcid L)\n";

} // namespace

int LightUsage(std::ostream& err) {
    err << kUsage;
    return 2;
}

std::vector<std::string> TakeAllOptions(std::vector<std::string>& args, const std::string& name,
                                        bool* missing) {
    std::vector<std::string> values;
    // TakeOption removes each occurrence it reads, so the loop ends when none is left; values come
    // out in argument order.
    while (std::find(args.begin(), args.end(), name) != args.end()) {
        values.push_back(TakeOption(args, name, missing));
    }
    return values;
}

std::optional<std::uint32_t> ParseRgb(const std::string& text) {
    unsigned int rgb = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
    // Exactly six hex digits are needed; shorter or longer text gives nothing.
    if (text.size() != 6 || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Red and blue swap places: "FF8000" parses as 0xFF8000 and is stored as 0x0080FF, red in the
    // low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::optional<int> NumberIn(const std::string& text, int min, int max) {
    const std::optional<int> n = WholeNumber(text);
    // Out-of-range and non-numeric text both give nothing, e.g. "5" with 1 to 3.
    return n && *n >= min && *n <= max ? n : std::nullopt;
}

int OpenLightPage(std::vector<std::string>& args, OpenedLightPage& page, std::ostream& err) {
    if (const int failed = OpenModelSession(args, page.session, err); failed != 0) {
        return failed;
    }
    bool usage = false;
    page.profile = ProfileOption(args, page.session, err, &usage);
    // A bad --profile gives exit code 2; otherwise a profile of 0 gives exit code 1.
    if (usage) {
        return LightUsage(err);
    }
    return page.profile == 0 ? 1 : 0;
}

LightSession::LightSession(ModelSession& session, int profile, std::ostream& out)
    : session_(session), out_(out),
      offline_host_(session.database, session.load.layout->device_type) {
    if (session.keyboard) {
        CommandSelection selection;
        selection.keys.profile = profile;
        selection.light.profile = profile;
        // The light selection starts from the mode the database marks active for this profile.
        selection.light.mode = session.database.GetActiveLightMode(profile);
        run_.emplace(*session.keyboard, session.database, selection, out);
    } else {
        std::vector<int> codes;
        for (const KeyItem& key : session.load.layout->keys) {
            codes.push_back(key.code);
        }
        offline_view_.SetKeys(codes);
        offline_page_.SetLayout(session.load.layout);
    }
    // Runs after either branch, so Page() already returns the page that has its layout.
    Page().LoadLightPage(profile);
}

DeviceFamily LightSession::Family() const {
    return FamilyOf(run_ ? run_->DeviceType() : offline_host_.DeviceType());
}

LightRow LightSession::Row(int mode) {
    LightRow row;
    session_.database.GetLight(Page().Profile(), mode, row);
    return row;
}

int LightSession::Finish() {
    // Without a keyboard the changes stay in the database only; that is not a failure, so the exit
    // code is 0.
    if (!run_) {
        out_ << "not synced: " << session_.no_keyboard << '\n';
        return 0;
    }
    run_->RunQueue();
    return run_->AnyFailed() ? 1 : 0;
}

std::string LightRowLine(const LightRow& row, bool active) {
    // color_value holds red in the low byte, so #RRGGBB takes its bytes in reverse: 0x0080FF
    // prints as #FF8000.
    const unsigned int colour = static_cast<unsigned int>(row.color_value);
    char text[256];
    std::snprintf(text, sizeof text,
                  "mode %d text %s func 0x%03X brightness %d speed %d direction %d colorful %d "
                  "colorindex %d color_value %d #%02X%02X%02X%s",
                  row.mode, row.name.c_str(), static_cast<unsigned int>(row.config_func),
                  row.brightness, row.speed, row.direction, row.colorful, row.colorindex,
                  row.color_value, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                  active ? " active" : "");
    return text;
}

} // namespace kovrin::ctl
