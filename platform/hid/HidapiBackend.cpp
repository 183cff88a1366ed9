/*
 * Adapts hidapi to the HidBackend and HidDevice interfaces. Before each enumeration or open, the
 * backend starts the library through LibraryStart. It turns hidapi's device list into
 * HidInterfaceInfo records folded by path, and wraps each opened handle in an HidapiDevice that
 * closes it on destruction. Failures come back as -1 or null, with a one-line UTF-8 reason taken
 * from hidapi's error text.
 */
#include "platform/hid/HidapiBackend.h"

#include "base/Utf.h"

#include <hidapi.h>

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace kovrin::platform {

namespace {

// hidapi's texts are wchar_t (UTF-32 here).
std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    if (!text) {
        return out;
    }
    for (; *text; ++text) {
        const auto c = static_cast<char32_t>(*text);
        // Values no UTF-32 text may hold, such as the surrogate 0xD800 or anything past 0x10FFFF,
        // become U+FFFD rather than invalid UTF-8.
        AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : c);
    }
    return out;
}

std::string ErrorText(hid_device* device, const char* fallback) {
    std::string text = WideToUtf8(hid_error(device));
    // An empty text, or one reading "Success", says nothing about the failure, so the caller's
    // fallback is used; only the first line of the text is kept.
    if (text.empty() || text == "Success") {
        text = fallback;
    }
    if (const auto cut = text.find_first_of("\r\n"); cut != std::string::npos) {
        text.resize(cut);
    }
    return text;
}

// hidapi started once it has succeeded; until then each use tries again.
class LibraryStart {
public:
    explicit LibraryStart(std::function<int()> start) : start_(std::move(start)) {}

    // The mutex keeps two threads from running the start at once; a failed start leaves started_
    // false, so the next call tries again.
    bool Ensure() {
        std::lock_guard lock(mutex_);
        if (!started_) {
            started_ = start_() == 0;
        }
        return started_;
    }

private:
    std::mutex mutex_;
    std::function<int()> start_;
    bool started_ = false;
};

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    int Write(std::span<const std::uint8_t> report) override {
        return Check(hid_write(device_, report.data(), report.size()), "write failed");
    }
    int SendFeature(std::span<const std::uint8_t> report) override {
        return Check(hid_send_feature_report(device_, report.data(), report.size()),
                     "feature report not accepted");
    }
    int GetFeature(std::span<std::uint8_t> buffer) override {
        return Check(hid_get_feature_report(device_, buffer.data(), buffer.size()),
                     "feature report not read");
    }
    std::string LastError() const override { return last_error_; }

private:
    // Any negative hidapi result becomes -1 and records the reason for LastError; other results
    // pass through unchanged.
    int Check(int result, const char* fallback) {
        if (result < 0) {
            last_error_ = ErrorText(device_, fallback);
            return -1;
        }
        return result;
    }

    hid_device* device_;
    std::string last_error_;
};

class HidapiBackend final : public HidBackend {
public:
    explicit HidapiBackend(std::function<int()> start_library)
        : library_(std::move(start_library)) {}

    std::vector<HidInterfaceInfo> Enumerate() override {
        std::vector<HidInterfaceInfo> records;
        if (!library_.Ensure()) {
            return records;
        }
        // Zero vendor and product ids ask hidapi for every device; the list is freed once its
        // fields have been copied out.
        hid_device_info* list = hid_enumerate(0, 0);
        for (const hid_device_info* d = list; d; d = d->next) {
            HidInterfaceInfo info;
            info.path = d->path ? d->path : "";
            info.vendor_id = d->vendor_id;
            info.product_id = d->product_id;
            info.release_number = d->release_number;
            // Each record starts with the single usage of its collection; MergeRecordsByPath
            // gathers the others under one path.
            info.usages.push_back({d->usage_page, d->usage});
            info.interface_number = d->interface_number;
            info.bluetooth = d->bus_type == HID_API_BUS_BLUETOOTH;
            records.push_back(std::move(info));
        }
        hid_free_enumeration(list);
        return MergeRecordsByPath(std::move(records));
    }

    std::unique_ptr<HidDevice> Open(const std::string& path, std::string* error) override {
        if (!library_.Ensure()) {
            if (error) {
                *error = ErrorText(nullptr, "HID library not available");
            }
            return nullptr;
        }
        hid_device* device = hid_open_path(path.c_str());
        if (!device) {
            if (error) {
                *error = ErrorText(nullptr, "cannot open the device");
            }
            return nullptr;
        }
        // The device now owns the handle and closes it when destroyed.
        return std::make_unique<HidapiDevice>(device);
    }

private:
    LibraryStart library_;
};

} // namespace

std::vector<HidInterfaceInfo> MergeRecordsByPath(std::vector<HidInterfaceInfo> records) {
    std::vector<HidInterfaceInfo> merged;
    // Example: two records for one path, with usages (0xFF00,1) and (0x0001,6), become one record
    // holding both usages and keeping the first record's other fields; a repeated usage is not
    // added twice.
    for (auto& record : records) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const HidInterfaceInfo& m) { return m.path == record.path; });
        if (same == merged.end()) {
            merged.push_back(std::move(record));
            continue;
        }
        for (const HidUsage& usage : record.usages) {
            if (std::find(same->usages.begin(), same->usages.end(), usage) == same->usages.end()) {
                same->usages.push_back(usage);
            }
        }
    }
    return merged;
}

std::unique_ptr<HidBackend> CreateHidapiBackend(std::function<int()> start_library) {
    if (!start_library) {
        start_library = [] { return hid_init(); };
    }
    return std::make_unique<HidapiBackend>(std::move(start_library));
}

} // namespace kovrin::platform
