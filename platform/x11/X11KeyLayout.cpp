#include "base/Utf.h"
#include "platform/window/KeyLayoutReader.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <mutex>

namespace kovrin::platform {
namespace {

constexpr int kEvdevOffset = 8; // X keycode of evdev code 0

struct DeadKey {
    unsigned long keysym;
    char32_t accent;
};
constexpr DeadKey kDeadKeys[] = {
    {XK_dead_grave, U'`'},        {XK_dead_acute, 0xB4},     {XK_dead_circumflex, U'^'},
    {XK_dead_tilde, U'~'},        {XK_dead_macron, 0xAF},    {XK_dead_breve, 0x2D8},
    {XK_dead_abovedot, 0x2D9},    {XK_dead_diaeresis, 0xA8}, {XK_dead_abovering, 0x2DA},
    {XK_dead_doubleacute, 0x2DD}, {XK_dead_caron, 0x2C7},    {XK_dead_cedilla, 0xB8},
    {XK_dead_ogonek, 0x2DB},
};

// The character a keysym stands for; 0 for none.
char32_t KeysymCharacter(unsigned long keysym) {
    if ((keysym > 0x20 && keysym < 0x7F) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        return static_cast<char32_t>(keysym);
    }
    constexpr unsigned long kUnicodeKeysym = 0x01000000;
    if (keysym >= kUnicodeKeysym + 0xA0 && keysym <= kUnicodeKeysym + 0x10FFFF) {
        const auto c = static_cast<char32_t>(keysym - kUnicodeKeysym);
        return c >= 0xD800 && c <= 0xDFFF ? 0 : c;
    }
    for (const DeadKey& d : kDeadKeys) {
        if (d.keysym == keysym) {
            return d.accent;
        }
    }
    return 0;
}

// The group a key uses in the active group, by the key's rule for groups
// beyond its own.
int GroupOfKey(unsigned char group_info, int groups, int active) {
    if (active < groups) {
        return active;
    }
    switch (XkbOutOfRangeGroupAction(group_info)) {
    case XkbClampIntoRange:
        return groups - 1;
    case XkbRedirectIntoRange: {
        const int redirect = XkbOutOfRangeGroupNumber(group_info);
        return redirect < groups ? redirect : 0;
    }
    default:
        return active % groups;
    }
}

} // namespace

struct KeyLayoutReader::Connection {
    Display* display = nullptr;
    std::mutex lock; // one request at a time on the connection
};

KeyLayoutReader::KeyLayoutReader(const char* display_name)
    : connection_(std::make_unique<Connection>()) {
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    connection_->display = XkbOpenDisplay(display_name, nullptr, nullptr, &major, &minor, &reason);
}

KeyLayoutReader::~KeyLayoutReader() {
    if (connection_->display != nullptr) {
        XCloseDisplay(connection_->display);
    }
}

bool KeyLayoutReader::Ok() const {
    return connection_->display != nullptr;
}

std::string KeyLayoutReader::Character(int evdev) const {
    const int keycode = evdev + kEvdevOffset;
    if (!Ok() || keycode < 8 || keycode > 255) {
        return {};
    }
    std::lock_guard guard(connection_->lock);
    Display* dpy = connection_->display;
    XkbStateRec state{};
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) {
        return {};
    }
    XkbDescPtr keymap = XkbGetMap(dpy, XkbKeySymsMask, XkbUseCoreKbd);
    if (keymap == nullptr) {
        return {};
    }
    char32_t c = 0;
    const auto code = static_cast<KeyCode>(keycode);
    if (code >= keymap->min_key_code && code <= keymap->max_key_code) {
        const int groups = XkbKeyNumGroups(keymap, code);
        if (groups > 0) {
            const int group = GroupOfKey(XkbKeyGroupInfo(keymap, code), groups, state.group);
            c = KeysymCharacter(XkbKeySymEntry(keymap, code, 0, group));
        }
    }
    XkbFreeKeyboard(keymap, 0, True);
    std::string text;
    if (c != 0) {
        AppendUtf8(text, c);
    }
    return text;
}

} // namespace kovrin::platform
