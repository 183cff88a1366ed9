// kovrinctl light: the lighting page's list, parameters, key colours and
// custom slots from outside, through the page's own handlers.

#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlLight.h"
#include "app/ctl/CtlModel.h"
#include "lighting/LightIds.h"

#include <functional>
#include <ostream>

namespace kovrin::ctl {

namespace {

int RunShow(std::vector<std::string>& args, CtlContext& context) {
    OpenedLightPage opened;
    // OpenLightPage takes its own options out of args first, so anything left over is a usage
    // error.
    if (const int failed = OpenLightPage(args, opened, context.err); failed != 0) {
        return failed;
    }
    if (!args.empty()) {
        return LightUsage(context.err);
    }
    LightSession light(opened.session, opened.profile, context.out);
    // Each offered mode is printed on one line; the page's selected mode is flagged through
    // LightRowLine's second argument.
    for (const LightRow& listed : light.Page().ListedModes()) {
        context.out << LightRowLine(light.Row(listed.mode),
                                    listed.mode == light.Page().Selection().mode)
                    << '\n';
    }
    return 0;
}

int RunSlot(std::vector<std::string>& args, CtlContext& context) {
    OpenedLightPage opened;
    if (const int failed = OpenLightPage(args, opened, context.err); failed != 0) {
        return failed;
    }
    const std::optional<int> slot =
        args.size() == 1 ? NumberIn(args[0], 1, kCustomSlots) : std::nullopt;
    if (!slot) {
        return LightUsage(context.err);
    }
    LightSession light(opened.session, opened.profile, context.out);
    // Slots exist only for a per-key mode; for any other mode the command exits 2 without
    // clicking.
    if ((light.Page().Functions() & LF_PER_KEY) == 0) {
        context.err << "kovrinctl: the active mode of profile " << opened.profile
                    << " has no custom slots; choose a per-key mode with light set\n";
        return 2;
    }
    light.View().ChooseSlot(*slot - 1);
    light.Click(ids::kEffectCombo);
    // Only family A sends a slot on its own. For the other families the choice is stored and goes
    // out with the next light setting, which the message tells.
    if (light.Online() && light.Family() != DeviceFamily::kA) {
        context.out << "light slot: nothing to send to this keyboard; the next light setting "
                       "carries slot "
                    << *slot << '\n';
    }
    return light.Finish();
}

} // namespace

// Both are defined in LightSetCommand.cpp.
int RunLightSet(std::vector<std::string>& args, CtlContext& context);
int RunLightKeys(std::vector<std::string>& args, CtlContext& context);

// kovrinctl light show|set|keys|slot ...
int RunLight(CtlContext& context) {
    std::vector<std::string> args = context.args;
    if (args.empty()) {
        return LightUsage(context.err);
    }
    const std::string verb = args.front();
    // The verb is removed before dispatch, so each handler sees only its own words and options.
    args.erase(args.begin());
    const std::pair<const char*, std::function<int(std::vector<std::string>&, CtlContext&)>>
        verbs[] = {
            {"show", RunShow}, {"set", RunLightSet}, {"keys", RunLightKeys}, {"slot", RunSlot}};
    for (const auto& [name, run] : verbs) {
        if (verb == name) {
            return run(args, context);
        }
    }
    // An unknown verb gets the usage text, the same as an empty command.
    return LightUsage(context.err);
}

} // namespace kovrin::ctl
