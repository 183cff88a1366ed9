/*
 * Keeps the open HID handles of the supported keyboards and picks the one that commands go to.
 * EnumerateAndOpen asks the backend for interfaces and opens those whose ids are supported. It
 * keeps each command collection as an entry or as the one second handle, and logs every
 * interface's outcome. state_mutex_ guards the lists, the selection and the handles for short
 * reads. exchange_mutex_ is held across a whole exchange and by every call that swaps the backend
 * or clock, changes the selection, enumerates or closes, so those wait for an exchange that is
 * running. Where both are taken, exchange_mutex_ comes first.
 */
#include "device/DeviceManager.h"

namespace kovrin {

namespace {

// Entry paths are cut to this many characters.
constexpr std::size_t kMaxPathLength = 1023;

DeviceEntryInfo InfoOf(const DeviceEntry& e) {
    return {e.index,          e.vendor_id,   e.product_id, e.path,
            e.release_number, e.device_type, e.mode,       e.product_string};
}

} // namespace

// One manager per process, created on first call; its destructor closes every handle at program
// exit.
DeviceManager& DeviceManager::Instance() {
    static DeviceManager manager;
    return manager;
}

DeviceManager::DeviceManager(std::shared_ptr<HidBackend> backend, Clock& clock)
    : backend_(std::move(backend)), clock_(&clock) {}

DeviceManager::~DeviceManager() {
    CloseAll();
}

void DeviceManager::SetBackend(std::shared_ptr<HidBackend> backend) {
    std::lock_guard exchange(exchange_mutex_);
    std::lock_guard lock(state_mutex_);
    // Handles opened through the old backend are dropped before it is replaced.
    CloseAllLocked();
    backend_ = std::move(backend);
}

void DeviceManager::SetClock(Clock& clock) {
    std::lock_guard exchange(exchange_mutex_);
    std::lock_guard lock(state_mutex_);
    clock_ = &clock;
}

Clock& DeviceManager::GetClock() const {
    std::lock_guard lock(state_mutex_);
    return *clock_;
}

void DeviceManager::AddSupported(const SupportedDevice& device) {
    std::lock_guard lock(state_mutex_);
    supported_.push_back(device);
}

void DeviceManager::AddSupported(int vendor_id, int product_id, const std::string& product_name,
                                 int device_type, int mode, const std::string& interface_pattern) {
    AddSupported(
        SupportedDevice{vendor_id, product_id, product_name, device_type, mode, interface_pattern});
}

std::vector<SupportedDevice> DeviceManager::Supported() const {
    std::lock_guard lock(state_mutex_);
    return supported_;
}

// A supported entry with an empty product name matches any product string.
bool DeviceManager::IsSupported(int vendor_id, int product_id,
                                const std::string& product_string) const {
    std::lock_guard lock(state_mutex_);
    for (const SupportedDevice& s : supported_) {
        if (s.vendor_id == vendor_id && s.product_id == product_id &&
            (s.product_name.empty() || s.product_name == product_string)) {
            return true;
        }
    }
    return false;
}

// The first match in the supported list wins, and 0 is returned for unknown ids; ModeOf works the
// same way.
int DeviceManager::DeviceTypeOf(int vendor_id, int product_id) const {
    std::lock_guard lock(state_mutex_);
    for (const SupportedDevice& s : supported_) {
        if (s.vendor_id == vendor_id && s.product_id == product_id) {
            return s.device_type;
        }
    }
    return 0;
}

int DeviceManager::ModeOf(int vendor_id, int product_id) const {
    std::lock_guard lock(state_mutex_);
    for (const SupportedDevice& s : supported_) {
        if (s.vendor_id == vendor_id && s.product_id == product_id) {
            return s.mode;
        }
    }
    return 0;
}

void DeviceManager::EnumerateAndOpen() {
    std::lock_guard exchange(exchange_mutex_);
    // SetBackend waits for the exchange: this backend stays for the whole pass.
    const std::shared_ptr<HidBackend> backend = [&] {
        std::lock_guard lock(state_mutex_);
        return backend_;
    }();
    // Without a backend the pass finds nothing, yet it still empties the log and marks the manager
    // opened.
    const std::vector<HidInterfaceInfo> found =
        backend ? backend->Enumerate() : std::vector<HidInterfaceInfo>{};

    std::vector<DiscoveredInterface> log;
    for (const HidInterfaceInfo& info : found) {
        DiscoveredInterface d{info, DiscoveredInterface::Outcome::kUnsupported, {}};
        if (!IsSupported(info.vendor_id, info.product_id, std::string())) {
            log.push_back(std::move(d));
            continue;
        }
        // Each supported interface is opened before its collection is checked, so a non-command
        // collection is opened and then closed at once. d.error is handed to Open so the log can
        // carry its text.
        std::unique_ptr<HidDevice> handle = backend->Open(info.path, &d.error);
        if (!handle) {
            d.outcome = DiscoveredInterface::Outcome::kOpenFailed;
            log.push_back(std::move(d));
            continue;
        }
        if (!IsCommandCollection(info)) {
            handle.reset();
            d.outcome = DiscoveredInterface::Outcome::kClosed;
            log.push_back(std::move(d));
            continue;
        }
        // Type and mode are looked up before state_mutex_ is taken, since each of these calls
        // takes that mutex itself.
        const int type = DeviceTypeOf(info.vendor_id, info.product_id);
        const int mode = ModeOf(info.vendor_id, info.product_id);
        std::lock_guard lock(state_mutex_);
        // Only one second handle is kept: a later auxiliary collection replaces, and releases, an
        // earlier one.
        if (IsAuxCollection(info)) {
            second_handle_ = std::move(handle);
            second_path_ = info.path;
            d.outcome = DiscoveredInterface::Outcome::kSecondHandle;
        } else {
            auto entry = std::make_unique<DeviceEntry>();
            // The index equals the entry's position in entries_.
            entry->index = static_cast<int>(entries_.size());
            entry->vendor_id = info.vendor_id;
            entry->product_id = info.product_id;
            entry->path = info.path.substr(0, kMaxPathLength);
            entry->handle = std::move(handle);
            entry->release_number = info.release_number;
            entry->device_type = type;
            entry->mode = mode;
            entries_.push_back(std::move(entry));
            d.outcome = DiscoveredInterface::Outcome::kEntry;
        }
        log.push_back(std::move(d));
    }
    std::lock_guard lock(state_mutex_);
    last_enumeration_ = std::move(log);
    opened_ = true;
}

void DeviceManager::CloseAll() {
    std::lock_guard exchange(exchange_mutex_);
    std::lock_guard lock(state_mutex_);
    CloseAllLocked();
}

void DeviceManager::CloseAllLocked() {
    // current_ points into entries_, so it is cleared first and on every call, even when nothing
    // is open. Callers hold both mutexes.
    current_ = nullptr;
    if (!opened_) {
        return;
    }
    opened_ = false;
    entries_.clear();
    second_handle_.reset();
    second_path_.clear();
}

bool DeviceManager::Opened() const {
    std::lock_guard lock(state_mutex_);
    return opened_;
}

std::vector<DiscoveredInterface> DeviceManager::LastEnumeration() const {
    std::lock_guard lock(state_mutex_);
    return last_enumeration_;
}

void DeviceManager::SelectType(int device_type) {
    // The selection decides the handle: it never changes inside an exchange.
    std::lock_guard exchange(exchange_mutex_);
    std::lock_guard lock(state_mutex_);
    selected_type_ = device_type;
    current_ = nullptr;
}

int DeviceManager::SelectedType() const {
    std::lock_guard lock(state_mutex_);
    return selected_type_;
}

// When nothing is open, returns false and leaves out untouched. Otherwise out holds the entries of
// the selected type, or all of them for type 0, and the result is true even if none match.
bool DeviceManager::Collect(std::vector<DeviceEntryInfo>& out) const {
    std::lock_guard lock(state_mutex_);
    if (entries_.empty()) {
        return false;
    }
    out.clear();
    for (const auto& e : entries_) {
        if (selected_type_ == 0 || e->device_type == selected_type_) {
            out.push_back(InfoOf(*e));
        }
    }
    return true;
}

std::vector<DeviceEntryInfo> DeviceManager::AllEntries() const {
    std::lock_guard lock(state_mutex_);
    std::vector<DeviceEntryInfo> out;
    for (const auto& e : entries_) {
        out.push_back(InfoOf(*e));
    }
    return out;
}

// Returns the stored index, or -1. An empty product_name matches any product string.
int DeviceManager::FindEntry(int vendor_id, int product_id, const std::string& product_name,
                             int mode) const {
    std::lock_guard lock(state_mutex_);
    for (const auto& e : entries_) {
        if (e->vendor_id == vendor_id && e->product_id == product_id && e->mode == mode &&
            (product_name.empty() || e->product_string == product_name)) {
            return e->index;
        }
    }
    return -1;
}

// The choice is cached in current_ until SelectType or a close clears it. Modes are searched 0,
// then 1, then 2: if the selected type has entries in modes 2 and 1, the mode 1 entry is chosen. A
// failed search caches nothing and runs again on the next call.
const DeviceEntry* DeviceManager::CurrentEntryLocked() {
    if (current_) {
        return current_;
    }
    for (int mode : {0, 1, 2}) {
        for (const auto& e : entries_) {
            if (e->device_type == selected_type_ && e->mode == mode) {
                current_ = e.get();
                return current_;
            }
        }
    }
    return nullptr;
}

// The returned pointer stays owned by its entry and is valid only until the entries are cleared.
HidDevice* DeviceManager::CurrentHandleLocked() {
    const DeviceEntry* entry = CurrentEntryLocked();
    return entry ? entry->handle.get() : nullptr;
}

HidDevice* DeviceManager::CurrentHandle() {
    std::lock_guard lock(state_mutex_);
    return CurrentHandleLocked();
}

std::optional<DeviceEntryInfo> DeviceManager::CurrentEntry() {
    std::lock_guard lock(state_mutex_);
    const DeviceEntry* entry = CurrentEntryLocked();
    if (!entry) {
        return std::nullopt;
    }
    return InfoOf(*entry);
}

int DeviceManager::ConnectionModeOf() const {
    std::lock_guard lock(state_mutex_);
    // Modes are tried as 0, 2, 1: with entries of the selected type in modes 1 and 2, this returns
    // 2. It returns -1 when the selected type has no entry.
    for (int mode : {0, 2, 1}) {
        for (const auto& e : entries_) {
            if (e->device_type == selected_type_ && e->mode == mode) {
                return mode;
            }
        }
    }
    return -1;
}

bool DeviceManager::HasSecondHandle() const {
    std::lock_guard lock(state_mutex_);
    return second_handle_ != nullptr;
}

std::string DeviceManager::SecondHandlePath() const {
    std::lock_guard lock(state_mutex_);
    return second_path_;
}

// Blocks until no other exchange, enumeration, close, selection change, or backend or clock swap
// is running. The held lock is passed into the returned Exchange.
DeviceManager::Exchange DeviceManager::BeginExchange() {
    return Exchange(std::unique_lock(exchange_mutex_));
}

// Returns nullopt at once, without waiting, when exchange_mutex_ is held elsewhere.
std::optional<DeviceManager::Exchange> DeviceManager::TryBeginExchange() {
    std::unique_lock lock(exchange_mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return std::nullopt;
    }
    return Exchange(std::move(lock));
}

} // namespace kovrin
