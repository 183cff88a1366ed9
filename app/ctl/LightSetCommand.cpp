// kovrinctl light set and light keys: the page's handlers run on the values
// given, after every value was checked against the controls the mode shows.

#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlLight.h"
#include "lighting/LightIds.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace kovrin::ctl {

namespace {

// The area swatches' colours, in swatch order.
constexpr const char* kAreaColourNames[] = {"red",     "green", "blue", "yellow",
                                            "magenta", "cyan",  "white"};

// The options of light set, as given; each control clicked in this order.
struct LightChoices {
    // Each field is empty unless its option was given; Refusal and ClickChoices act only on the
    // given ones.
    std::optional<int> slot;
    std::optional<int> brightness;
    std::optional<int> speed;
    // Holds a button id from ids, not a number typed by the user.
    std::optional<unsigned int> direction; // the button
    std::optional<bool> multicolour;
    std::optional<int> preset;
    std::optional<int> preset_off;
    // Set from ParseRgb.
    std::optional<std::uint32_t> colour;
    // Each pair is an area and a swatch; --area can be repeated, and the pairs are clicked in the
    // order given.
    std::vector<std::pair<int, int>> areas; // area 1 to 6, swatch 0 to 6
};

std::optional<unsigned int> DirectionButton(const std::string& text) {
    // Only these four lowercase words are accepted; anything else makes --direction malformed.
    const std::pair<const char*, unsigned int> buttons[] = {{"left", ids::kDirectionLeft},
                                                            {"right", ids::kDirectionRight},
                                                            {"up", ids::kDirectionUp},
                                                            {"down", ids::kDirectionDown}};
    for (const auto& [name, id] : buttons) {
        if (text == name) {
            return id;
        }
    }
    return std::nullopt;
}

// A:COLOUR with A 1 to 6 and COLOUR a swatch's name or 0 to 6.
std::optional<std::pair<int, int>> ParseArea(const std::string& text) {
    const std::size_t colon = text.find(':');
    // With no colon the area stays empty and nullopt is returned before the substr below, whose
    // start would otherwise be past npos.
    const std::optional<int> area =
        colon == std::string::npos ? std::nullopt : NumberIn(text.substr(0, colon), 1, kAreas);
    if (!area) {
        return std::nullopt;
    }
    const std::string colour = text.substr(colon + 1);
    // The swatch's name is tried first, then its number; for example "3:blue" gives {3, 2} and
    // "3:2" gives the same pair.
    for (int k = 0; k < 7; ++k) {
        if (colour == kAreaColourNames[k]) {
            return std::pair{*area, k};
        }
    }
    const std::optional<int> k = NumberIn(colour, 0, 6);
    return k ? std::optional(std::pair{*area, *k}) : std::nullopt;
}

std::optional<int> SlotNumber(const std::string& text) {
    return NumberIn(text, 1, kCustomSlots);
}

// A preset button of either row: 0 to 7.
std::optional<int> PresetNumber(const std::string& text) {
    return NumberIn(text, 0, 7);
}

std::optional<bool> OnOff(const std::string& text) {
    // Only the exact words "on" and "off" are accepted.
    if (text == "on" || text == "off") {
        return text == "on";
    }
    return std::nullopt;
}

// The options out of args; false for a malformed one.
bool ParseChoices(std::vector<std::string>& args, LightChoices& c) {
    bool missing = false;
    bool ok = true;
    // The option's value parsed into the choice; one that does not parse
    // makes the choices malformed.
    auto take = [&](const char* name, auto parse, auto& into) {
        const std::string text = TakeOption(args, name, &missing);
        // An option with no text leaves its field empty. Parsing continues after a failure, so
        // every option is still taken out of args before false is returned.
        if (!text.empty()) {
            into = parse(text);
            ok = ok && into.has_value();
        }
    };
    take("--slot", SlotNumber, c.slot);
    take("--brightness", WholeNumber, c.brightness);
    take("--speed", WholeNumber, c.speed);
    take("--direction", DirectionButton, c.direction);
    take("--multicolour", OnOff, c.multicolour);
    take("--preset", PresetNumber, c.preset);
    take("--preset-off", PresetNumber, c.preset_off);
    take("--colour", ParseRgb, c.colour);
    // Every --area is taken; one that fails to parse makes the choices malformed but does not stop
    // the others from being read.
    for (const std::string& text : TakeAllOptions(args, "--area", &missing)) {
        const std::optional<std::pair<int, int>> area = ParseArea(text);
        ok = ok && area.has_value();
        if (area) {
            c.areas.push_back(*area);
        }
    }
    // An option reported as missing by TakeOption fails the parse even when every value parsed.
    return ok && !missing;
}

// Why the mode refuses the choices: an option whose control it does not
// show, or a value outside the control's range; empty when none.
std::string Refusal(const LightChoices& c, const LightRow& row, const CtlLightView& view) {
    const LightFunctions f = static_cast<LightFunctions>(row.config_func);
    const std::string mode = "mode " + std::to_string(row.mode);
    const bool lr = (f & LF_DIRECTION_LR) != 0;
    // Left-right wins: a mode showing both direction pairs is treated as showing only left and
    // right.
    const bool ud = !lr && (f & LF_DIRECTION_UD) != 0;
    // Up and down are the buttons from kDirectionUp onwards. For example, with both LR and UD
    // flags set, lr is true and ud false, so "--direction up" is refused as having no such
    // control.
    const bool up_down = c.direction && *c.direction >= ids::kDirectionUp;
    const struct {
        bool given;
        bool shown;
        const char* option;
    } controls[] = {
        {c.slot.has_value(), (f & LF_PER_KEY) != 0, "--slot"},
        {c.brightness.has_value(), (f & LF_BRIGHTNESS) != 0, "--brightness"},
        {c.speed.has_value(), (f & LF_SPEED) != 0, "--speed"},
        {c.direction.has_value(), up_down ? ud : lr, "--direction"},
        {c.multicolour.has_value(), (f & LF_COLOR) != 0, "--multicolour"},
        {c.preset.has_value(), (f & LF_PRESETS) != 0, "--preset"},
        {c.preset_off.has_value(), (f & LF_PRESETS_OFF) != 0, "--preset-off"},
        {c.colour.has_value(), (f & (LF_RGB | LF_PER_KEY)) != 0, "--colour"},
        {!c.areas.empty(), (f & LF_AREAS) != 0, "--area"},
    };
    // The first option, in table order, whose control the mode does not show is the one reported.
    for (const auto& control : controls) {
        if (control.given && !control.shown) {
            return std::string(control.option) + ": " + mode + " has no such control";
        }
    }
    const struct {
        const std::optional<int>& value;
        unsigned int slider;
        const char* option;
    } sliders[] = {{c.brightness, ids::kBrightness, "--brightness"},
                   {c.speed, ids::kSpeed, "--speed"}};
    for (const auto& s : sliders) {
        // The ranges come from the view's sliders for the mode on show, so they hold only after
        // the page was opened on that mode.
        const auto [min, max] = view.SliderRange(s.slider);
        if (s.value && (*s.value < min || *s.value > max)) {
            return std::string(s.option) + " " + std::to_string(*s.value) + ": " + mode +
                   " takes " + std::to_string(min) + " to " + std::to_string(max);
        }
    }
    // Empty means every given option is shown and in range.
    return {};
}

// The handler of each given option, in the fixed order.
void ClickChoices(LightSession& light, const LightChoices& c) {
    CtlLightView& view = light.View();
    const std::pair<const std::optional<int>&, unsigned int> sliders[] = {
        {c.brightness, ids::kBrightness}, {c.speed, ids::kSpeed}};
    // Each slider is moved before it is clicked, so the handler reads the new value.
    for (const auto& [value, id] : sliders) {
        if (value) {
            view.MoveSlider(id, *value);
            light.Click(id);
        }
    }
    // The box is set first and its handler clicked after, as the page does when a user clicks it.
    auto check = [&](unsigned int id, bool on) {
        view.Check(id, on);
        light.Click(id);
    };
    if (c.direction) {
        check(*c.direction, true);
    }
    if (c.multicolour) {
        check(ids::kMulticolour, *c.multicolour);
    }
    if (c.preset) {
        // Preset buttons of each row are consecutive ids from their first one, so preset 3 is
        // kPresetFirst + 3.
        check(ids::kPresetFirst + static_cast<unsigned int>(*c.preset), true);
    }
    if (c.preset_off) {
        check(ids::kPresetOffFirst + static_cast<unsigned int>(*c.preset_off), true);
    }
    if (c.colour) {
        view.SetWheel(*c.colour);
        light.Click(ids::kColourWheel);
    }
    for (const auto& [area, swatch] : c.areas) {
        // Areas are 8 ids apart, each swatch one id after its area's first. For example, area 2
        // with swatch 3 (yellow) is kAreaFirst + 8 + 1 + 3 = kAreaFirst + 12.
        check(ids::kAreaFirst + 8 * static_cast<unsigned int>(area - 1) + 1 +
                  static_cast<unsigned int>(swatch),
              true);
    }
}

// A key change of light keys: CODE:RRGGBB, the code in hexadecimal.
std::optional<PreviewKey> ParseKey(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    int code = 0;
    const char* end = text.data() + colon;
    // The code is only hex-parsed here and not range-checked; PaintKey later refuses a code the
    // layout lacks. For example "1e:ff0000" gives key 0x1e.
    const auto [at, error] = std::from_chars(text.data(), end, code, 16);
    const std::optional<std::uint32_t> colour = ParseRgb(text.substr(colon + 1));
    // An empty code such as ":ff0000" is refused, as is any text left between the code and the
    // colon.
    if (colon == 0 || error != std::errc() || at != end || !colour) {
        return std::nullopt;
    }
    return PreviewKey{code, *colour};
}

} // namespace

// kovrinctl light set MODE [options]
int RunLightSet(std::vector<std::string>& args, CtlContext& context) {
    LightChoices choices;
    // The options come out of args before OpenLightPage sees them, so that only the mode number is
    // left once the page's own options are taken.
    if (!ParseChoices(args, choices)) {
        return LightUsage(context.err);
    }
    OpenedLightPage opened;
    if (const int failed = OpenLightPage(args, opened, context.err); failed != 0) {
        return failed;
    }
    const std::optional<int> mode = args.size() == 1 ? WholeNumber(args[0]) : std::nullopt;
    if (!mode) {
        return LightUsage(context.err);
    }
    LightSession light(opened.session, opened.profile, context.out);
    const std::vector<LightRow>& listed = light.Page().ListedModes();
    // Only the modes listed for the current connection can be set; an unknown mode exits 2 before
    // anything is clicked.
    const auto row = std::find_if(listed.begin(), listed.end(),
                                  [&](const LightRow& r) { return r.mode == *mode; });
    if (row == listed.end()) {
        context.err << "kovrinctl: mode " << *mode << " is not offered on this connection\n";
        return 2;
    }
    // All checks finish before the first click, so a refused command changes nothing on the page.
    if (const std::string refusal = Refusal(choices, *row, light.View()); !refusal.empty()) {
        context.err << "kovrinctl: " << refusal << '\n';
        return 2;
    }
    // Family B's light setting carries the slot; family A's slot command
    // carries the mode, so it follows the mode's.
    const bool slot_first = light.Family() != DeviceFamily::kA;
    auto choose_slot = [&] {
        if (choices.slot) {
            light.View().ChooseSlot(*choices.slot - 1);
            light.Click(ids::kEffectCombo);
        }
    };
    if (slot_first) {
        choose_slot();
    }
    light.View().ChooseMode(*mode);
    light.Click(ids::kLightModeList);
    if (!slot_first) {
        choose_slot();
    }
    ClickChoices(light, choices);
    const int status = light.Finish();
    // The mode's row is printed as the selected one after Finish, showing what was stored; the
    // exit code is still Finish's.
    context.out << LightRowLine(light.Row(*mode), true) << '\n';
    return status;
}

// kovrinctl light keys [--key CODE:RRGGBB]... [--all RRGGBB] [--clear]
int RunLightKeys(std::vector<std::string>& args, CtlContext& context) {
    bool missing = false;
    // Every --clear is removed, and any number of them acts as one.
    const bool clear = std::erase(args, std::string("--clear")) > 0;
    const std::string all_text = TakeOption(args, "--all", &missing);
    const std::optional<std::uint32_t> all = all_text.empty() ? std::nullopt : ParseRgb(all_text);
    std::vector<PreviewKey> keys;
    for (const std::string& text : TakeAllOptions(args, "--key", &missing)) {
        const std::optional<PreviewKey> key = ParseKey(text);
        // A malformed --key stops with usage at once, before the page is opened.
        if (!key) {
            return LightUsage(context.err);
        }
        keys.push_back(*key);
    }
    if (missing || (!all_text.empty() && !all)) {
        return LightUsage(context.err);
    }
    OpenedLightPage opened;
    if (const int failed = OpenLightPage(args, opened, context.err); failed != 0) {
        return failed;
    }
    if (!args.empty()) {
        return LightUsage(context.err);
    }
    LightSession light(opened.session, opened.profile, context.out);
    CtlLightView& view = light.View();
    // Key colours belong to per-key modes only; other modes exit 2 before anything is painted.
    if ((light.Page().Functions() & LF_PER_KEY) == 0) {
        context.err << "kovrinctl: the active mode of profile " << opened.profile
                    << " shows no key colours; choose a per-key mode with light set\n";
        return 2;
    }
    // Painting runs clear, then --all, then each --key, so single keys override --all, and --all
    // makes --clear moot.
    if (clear) {
        view.PaintAll(0);
    }
    if (all) {
        view.PaintAll(*all);
    }
    for (const PreviewKey& key : keys) {
        if (!view.PaintKey(key.key_code, key.colour)) {
            context.err << "kovrinctl: the layout has no key " << std::hex << key.key_code
                        << std::dec << '\n';
            return 2;
        }
    }
    // The painted preview is saved before the view's handler runs. If the handler leaves a
    // different preview, the colours are taken as not stored and the command exits 1 without
    // Finish.
    const std::vector<PreviewKey> painted = view.PreviewKeys();
    light.Click(ids::kLightView);
    if (view.PreviewKeys() != painted) {
        context.err << "kovrinctl: the key colours could not be stored\n";
        return 1;
    }
    return light.Finish();
}

} // namespace kovrin::ctl
