#include "FakeTrayHosts.h"

#include "ShellTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

namespace shell_test {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// Handles RegisterStatusNotifierItem. The service string is stored exactly as sent, and a repeated
// registration is appended again because nothing removes duplicates. The
// StatusNotifierItemRegistered signal is emitted before the empty reply is queued.
int OnRegister(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<FakeWatcher*>(data);
    const char* service = nullptr;
    if (sd_bus_message_read(m, "s", &service) < 0) {
        return -EINVAL;
    }
    self->registered_.emplace_back(service);
    sd_bus_emit_signal(sd_bus_message_get_bus(m), "/StatusNotifierWatcher", kWatcher,
                       "StatusNotifierItemRegistered", "s", service);
    return sd_bus_reply_method_return(m, "");
}

int GetHost(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
            sd_bus_error*) {
    // Answers from host_ on every read, so SetHost changes what later property reads see.
    return sd_bus_message_append(reply, "b", static_cast<FakeWatcher*>(data)->host_ ? 1 : 0);
}

// Builds the "as" reply in registration order, e.g. {":1.5", ":1.7"} gives a two-element array. r
// is carried through the loop so the first failure stops further appends and becomes the return
// value instead of closing the container.
int GetItems(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
             sd_bus_error*) {
    auto* self = static_cast<FakeWatcher*>(data);
    int r = sd_bus_message_open_container(reply, 'a', "s");
    for (const auto& s : self->registered_) {
        if (r >= 0) {
            r = sd_bus_message_append(reply, "s", s.c_str());
        }
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

int GetVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
               sd_bus_error*) {
    return sd_bus_message_append(reply, "i", 0);
}

// The first two properties are computed by their getters on each Get. Only ProtocolVersion is
// flagged constant.
const sd_bus_vtable kWatcherVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", OnRegister, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", GetHost, 0, 0),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", GetItems, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", GetVersion, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
    SD_BUS_SIGNAL("StatusNotifierHostUnregistered", "", 0),
    SD_BUS_VTABLE_END,
};

// NameOwnerChanged carries (name, old owner, new owner). An empty new owner means the name was
// released, and only those names go into gone_. It returns 0 so that other handlers for the same
// signal still run.
int OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<FakeWatcher*>(data);
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) >= 0 && new_owner != nullptr &&
        *new_owner == '\0') {
        self->gone_.insert(name);
    }
    return 0;
}

} // namespace

FakeWatcher::FakeWatcher(kovrin::platform::EventLoop& loop, bool host) : loop_(loop), host_(host) {
    // On failure the error text comes from the negated result, e.g. -ENOENT gives "bus: No such
    // file or directory", and ok_ stays false.
    int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        bus_ = nullptr;
        error_ = std::string("bus: ") + std::strerror(-r);
        return;
    }
    // The object vtable and the signal match are installed before the name is requested. Calls and
    // owner changes that arrive as soon as the name is owned then already have handlers.
    r = sd_bus_add_object_vtable(bus_, &vtable_, "/StatusNotifierWatcher", kWatcher, kWatcherVtable,
                                 this);
    if (r >= 0) {
        r = sd_bus_add_match(bus_, &match_,
                             "type='signal',sender='org.freedesktop.DBus',"
                             "member='NameOwnerChanged'",
                             OnOwnerChanged, this);
    }
    if (r >= 0) {
        // Flags 0 asks for the name without queueing or replacing. A negative result here, or from
        // either earlier step, ends the constructor with ok_ false and the "watcher: " error.
        r = sd_bus_request_name(bus_, kWatcher, 0);
    }
    if (r < 0) {
        error_ = std::string("watcher: ") + std::strerror(-r);
        return;
    }
    // The loop calls Process whenever the bus fd is ready. The call right after it handles
    // anything the bus already queued during setup.
    watch_ = loop_.WatchFd(sd_bus_get_fd(bus_), [this] { Process(); });
    ok_ = true;
    Process();
}

// The fd watch is removed first so the loop cannot call Process on a bus being closed.
// sd_bus_slot_unref accepts the null slots left by a failed constructor.
FakeWatcher::~FakeWatcher() {
    if (watch_ != 0) {
        loop_.UnwatchFd(watch_);
    }
    sd_bus_slot_unref(vtable_);
    sd_bus_slot_unref(match_);
    if (bus_ != nullptr) {
        // Flushing before closing lets queued replies and signals still reach the bus.
        sd_bus_flush_close_unref(bus_);
    }
}

// processing_ makes a nested call return at once instead of re-entering sd_bus_process. The loop
// runs until sd_bus_process reports nothing more to do. The flush then writes out replies and
// signals queued by the handlers without waiting for another fd event.
void FakeWatcher::Process() {
    if (processing_ || bus_ == nullptr) {
        return;
    }
    processing_ = true;
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    sd_bus_flush(bus_);
    processing_ = false;
}

// Changes what the IsStatusNotifierHostRegistered getter returns and emits the matching signal.
// Process pushes the signal out immediately.
void FakeWatcher::SetHost(bool present) {
    host_ = present;
    sd_bus_emit_signal(bus_, "/StatusNotifierWatcher", kWatcher,
                       present ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered",
                       "");
    Process();
}

// Takes ownership of call and unrefs it on every path. It returns a reply the caller must unref,
// or null for a send failure, an error reply or no answer.
sd_bus_message* FakeWatcher::CallAndWait(sd_bus_message* call) {
    struct Result {
        sd_bus_message* reply = nullptr;
        bool done = false;
    } result;
    sd_bus_slot* slot = nullptr;
    // The bus timeout is 5,000,000 µs (5 s). An error reply, including the one for a timeout,
    // still sets done but leaves reply null.
    const int r = sd_bus_call_async(
        bus_, &slot, call,
        [](sd_bus_message* m, void* data, sd_bus_error*) {
            auto* res = static_cast<Result*>(data);
            res->done = true;
            if (!sd_bus_message_is_method_error(m, nullptr)) {
                res->reply = sd_bus_message_ref(m);
            }
            return 0;
        },
        &result, 5'000'000);
    sd_bus_message_unref(call);
    if (r < 0) {
        return nullptr;
    }
    // Flushes the outgoing call before the loop starts waiting.
    Process();
    // The loop is given 6000 ms, one second longer than the bus timeout, so the timeout error
    // normally arrives and ends the wait first.
    RunFor(loop_, 6000, [&] { return result.done; });
    // Dropping the slot detaches the callback, so a reply arriving later cannot write into the
    // stack-allocated result after this returns.
    sd_bus_slot_unref(slot);
    return result.reply;
}

// Sends method on the item's /StatusNotifierItem object with the two ints as its arguments. It
// returns true only for a non-error reply.
bool FakeWatcher::Call(const std::string& service, const char* method, int x, int y) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, service.c_str(), kItemPath, kItemInterface,
                                       method) < 0) {
        return false;
    }
    sd_bus_message_append(call, "ii", x, y);
    sd_bus_message* reply = CallAndWait(call);
    const bool ok = reply != nullptr;
    sd_bus_message_unref(reply);
    return ok;
}

// Issues org.freedesktop.DBus.Properties.Get(interface, property), whose reply is a single
// variant.
sd_bus_message* FakeWatcher::Get(const std::string& service, const char* property) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, service.c_str(), kItemPath,
                                       "org.freedesktop.DBus.Properties", "Get") < 0) {
        return nullptr;
    }
    sd_bus_message_append(call, "ss", kItemInterface, property);
    sd_bus_message* reply = CallAndWait(call);
    if (reply == nullptr) {
        return nullptr;
    }
    const char* contents = nullptr;
    char type = 0;
    // The reply is left inside the variant, so callers read the value with its own signature, e.g.
    // "s" in GetString. A reply that does not start with a variant is released and treated as
    // failure.
    if (sd_bus_message_peek_type(reply, &type, &contents) < 0 || type != 'v' ||
        sd_bus_message_enter_container(reply, 'v', contents) < 0) {
        sd_bus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

// Gives nothing when the Get fails or the value is not a string. Unref of a null reply is
// harmless.
std::optional<std::string> FakeWatcher::GetString(const std::string& service,
                                                  const char* property) {
    sd_bus_message* m = Get(service, property);
    const char* s = nullptr;
    std::optional<std::string> out;
    if (m != nullptr && sd_bus_message_read(m, "s", &s) >= 0) {
        out = s;
    }
    sd_bus_message_unref(m);
    return out;
}

// The "b" type is read into an int, as sd-bus requires, and converted to bool.
std::optional<bool> FakeWatcher::GetBool(const std::string& service, const char* property) {
    sd_bus_message* m = Get(service, property);
    int b = 0;
    std::optional<bool> out;
    if (m != nullptr && sd_bus_message_read(m, "b", &b) >= 0) {
        out = b != 0;
    }
    sd_bus_message_unref(m);
    return out;
}

namespace {
// Reads an array of (width, height, bytes) structs, appending to out without clearing it.
// enter_container returns 0 at the array's end, which ends the loop, and a negative value aborts.
bool ReadPixmaps(sd_bus_message* m, std::vector<FakeWatcher::Pixmap>* out) {
    if (sd_bus_message_enter_container(m, 'a', "(iiay)") < 0) {
        return false;
    }
    for (;;) {
        const int r = sd_bus_message_enter_container(m, 'r', "iiay");
        if (r < 0) {
            return false;
        }
        if (r == 0) {
            break;
        }
        FakeWatcher::Pixmap p;
        const void* bytes = nullptr;
        std::size_t size = 0;
        if (sd_bus_message_read(m, "ii", &p.width, &p.height) < 0 ||
            sd_bus_message_read_array(m, 'y', &bytes, &size) < 0) {
            return false;
        }
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        // The bytes are copied because read_array only points into the message, which the caller
        // unrefs afterwards.
        p.bytes.assign(b, b + size);
        out->push_back(std::move(p));
        sd_bus_message_exit_container(m);
    }
    return sd_bus_message_exit_container(m) >= 0;
}
} // namespace

// On failure the partly filled vector is discarded and nullopt is returned. An empty array yields
// an empty vector, which is not a failure.
std::optional<std::vector<FakeWatcher::Pixmap>> FakeWatcher::GetPixmaps(const std::string& service,
                                                                        const char* property) {
    sd_bus_message* m = Get(service, property);
    std::vector<Pixmap> pixmaps;
    const bool ok = m != nullptr && ReadPixmaps(m, &pixmaps);
    sd_bus_message_unref(m);
    if (!ok) {
        return std::nullopt;
    }
    return pixmaps;
}

// The ToolTip struct is (icon name, pixmaps, title, text). The icon name and pixmaps are read only
// to move past them, and any failing step leaves out empty.
std::optional<std::string> FakeWatcher::GetToolTipTitle(const std::string& service) {
    sd_bus_message* m = Get(service, "ToolTip");
    std::optional<std::string> out;
    const char* icon = nullptr;
    const char* title = nullptr;
    const char* text = nullptr;
    std::vector<Pixmap> pixmaps;
    if (m != nullptr && sd_bus_message_enter_container(m, 'r', "sa(iiay)ss") >= 0 &&
        sd_bus_message_read(m, "s", &icon) >= 0 && ReadPixmaps(m, &pixmaps) &&
        sd_bus_message_read(m, "ss", &title, &text) >= 0) {
        out = title;
    }
    sd_bus_message_unref(m);
    return out;
}

// ---- XEmbed tray ----

namespace {
// Returning 0 swallows X errors, such as those from a window that was destroyed before it could be
// docked, instead of letting Xlib's default handler end the process.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}
} // namespace

// Opens its own connection to the display named by DISPLAY. If that fails, the object stays inert
// and Ok() reports false.
FakeXEmbedTray::FakeXEmbedTray(kovrin::platform::EventLoop& loop, int x, int y, bool argb,
                               unsigned long background_rgb, FakeDocking docking)
    : loop_(loop), x_(x), y_(y), docking_(docking) {
    dpy_ = XOpenDisplay(nullptr);
    if (dpy_ == nullptr) {
        return;
    }
    XSetErrorHandler(IgnoreErrors);
    const int screen = DefaultScreen(dpy_);
    const Window root = RootWindow(dpy_, screen);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = background_rgb;
    // override_redirect keeps a window manager from moving or decorating the 64x32 container.
    attrs.override_redirect = True;
    container_ = XCreateWindow(dpy_, root, x, y, 64, 32, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWOverrideRedirect, &attrs);
    XMapRaised(dpy_, container_);
    // An unmapped 1x1 window that owns the selection, receives the dock requests and carries the
    // announced properties.
    owner_ = XCreateSimpleWindow(dpy_, root, -10, -10, 1, 1, 0, 0, 0);
    // When no 32-bit TrueColor visual exists, no visual property is set at all.
    if (argb) {
        XVisualInfo info;
        if (XMatchVisualInfo(dpy_, screen, 32, TrueColor, &info) != 0) {
            const long id = static_cast<long>(info.visualid);
            XChangeProperty(dpy_, owner_, XInternAtom(dpy_, "_NET_SYSTEM_TRAY_VISUAL", False),
                            XA_VISUALID, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&id), 1);
        }
    }
    // These properties are set before the selection is taken, so icons reacting to the MANAGER
    // message already find them.
    if (docking_.icon_size > 0) {
        Announce("_NET_SYSTEM_TRAY_ICON_SIZE", docking_.icon_size);
    }
    if (docking_.orientation) {
        Announce("_NET_SYSTEM_TRAY_ORIENTATION", *docking_.orientation);
    }
    char name[40];
    // Screen 0, for example, gives "_NET_SYSTEM_TRAY_S0".
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
    const Atom selection = XInternAtom(dpy_, name, False);
    XSetSelectionOwner(dpy_, selection, owner_, CurrentTime);
    // Ownership is confirmed by reading the owner back from the server.
    owner_ok_ = XGetSelectionOwner(dpy_, selection) == owner_;
    // The MANAGER message on the root window tells waiting clients which selection (l[1]) now has
    // which owner window (l[2]).
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = root;
    ev.xclient.message_type = XInternAtom(dpy_, "MANAGER", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = static_cast<long>(selection);
    ev.xclient.data.l[2] = static_cast<long>(owner_);
    XSendEvent(dpy_, root, False, StructureNotifyMask, &ev);
    // XSync makes sure the selection and the announcement have reached the server before the loop
    // starts watching.
    XSync(dpy_, False);
    watch_ = loop_.WatchFd(ConnectionNumber(dpy_), [this] { Drain(); });
    Drain();
}

FakeXEmbedTray::~FakeXEmbedTray() {
    if (watch_ != 0) {
        loop_.UnwatchFd(watch_);
    }
    if (dpy_ != nullptr) {
        XCloseDisplay(dpy_);
    }
}

// Reads every queued event and ignores all but client messages to owner_ with the tray opcode type
// and opcode 0. l[2] of such a message is the window asking to dock.
void FakeXEmbedTray::Drain() {
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type != ClientMessage || ev.xclient.window != owner_ ||
            ev.xclient.message_type != XInternAtom(dpy_, "_NET_SYSTEM_TRAY_OPCODE", False) ||
            ev.xclient.data.l[1] != 0) {
            continue;
        }
        ++requests_;
        // Each request replaces icon_, so only the most recently docked window is tracked.
        icon_ = static_cast<Window>(ev.xclient.data.l[2]);
        // The offset (4, 4) is what IconX and IconY add to the container's position.
        XReparentWindow(dpy_, icon_, container_, 4, 4);
        if (docking_.width > 0 && docking_.height > 0) {
            XResizeWindow(dpy_, icon_, static_cast<unsigned>(docking_.width),
                          static_cast<unsigned>(docking_.height));
        }
        // Putting the icon in this client's save-set means the server reparents it back instead of
        // destroying it when the tray's connection closes.
        XAddToSaveSet(dpy_, icon_);
        // Shown when the icon says so in _XEMBED_INFO.
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom info = XInternAtom(dpy_, "_XEMBED_INFO", False);
        // The property is read as two format-32 items, which Xlib returns as longs. The icon is
        // mapped only when count is 2 and the low bit of the flags word (the second item) is set.
        if (XGetWindowProperty(dpy_, icon_, info, 0, 2, False, info, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 2 && (reinterpret_cast<const long*>(data)[1] & 1) != 0) {
            XMapWindow(dpy_, icon_);
        }
        if (data != nullptr) {
            XFree(data);
        }
        // Tells the icon it is embedded, with the container as its embedder in l[3]. XFlush sends
        // it without waiting for the next drain.
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon_;
        notify.xclient.message_type = XInternAtom(dpy_, "_XEMBED", False);
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = 0; // XEMBED_EMBEDDED_NOTIFY
        notify.xclient.data.l[3] = static_cast<long>(container_);
        XSendEvent(dpy_, icon_, False, NoEventMask, &notify);
        XFlush(dpy_);
    }
}

// x and y are in the icon's own coordinates. There is no value when nothing is docked or XGetImage
// fails, its X error being swallowed.
std::optional<std::uint32_t> FakeXEmbedTray::IconPixel(int x, int y) {
    if (dpy_ == nullptr || icon_ == 0) {
        return std::nullopt;
    }
    XImage* image = XGetImage(dpy_, icon_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0));
    const int depth = image->depth;
    XDestroyImage(image);
    // Below depth 32 only the low 24 bits are kept, so the result is always 0x00RRGGBB there.
    return depth == 32 ? pixel : pixel & 0xFFFFFF;
}

// Stores one 32-bit CARDINAL on the owner window. The value is passed as a long because Xlib takes
// format-32 data as longs.
void FakeXEmbedTray::Announce(const char* property, long value) {
    XChangeProperty(dpy_, owner_, XInternAtom(dpy_, property, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
}

// XFlush makes the change reach the server now rather than at the next drain.
void FakeXEmbedTray::AnnounceIconSize(int side) {
    Announce("_NET_SYSTEM_TRAY_ICON_SIZE", side);
    XFlush(dpy_);
}

// Also gives {0, 0} when the icon is gone and its attributes cannot be read.
std::pair<int, int> FakeXEmbedTray::IconSize() {
    XWindowAttributes attrs{};
    if (dpy_ == nullptr || icon_ == 0 || XGetWindowAttributes(dpy_, icon_, &attrs) == 0) {
        return {0, 0};
    }
    return {attrs.width, attrs.height};
}

// Uses a fresh connection of its own, so it works without any tray object.
bool WindowViewable(unsigned long window) {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        return false;
    }
    // With errors ignored, an unknown window id makes XGetWindowAttributes fail and the result
    // false. The previous handler is restored once the connection is closed.
    XErrorHandler old = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attrs{};
    const bool viewable =
        XGetWindowAttributes(dpy, window, &attrs) != 0 && attrs.map_state == IsViewable;
    XCloseDisplay(dpy);
    XSetErrorHandler(old);
    return viewable;
}

} // namespace shell_test
