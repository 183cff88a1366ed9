// The report primitives of DeviceManager: report lengths, pauses and retries.

#include "device/DeviceManager.h"

#include <algorithm>
#include <array>

namespace kovrin {

namespace {

using std::chrono::milliseconds;

// Waited before each feature send in SendFeature and before each feature read. The simulated
// keyboard flags a feature read that comes less than 16 ms after the previous report.
constexpr milliseconds kFeaturePause{16};
// The pause between a failed write and its single retry; WriteData64 waits longer.
constexpr milliseconds kWriteRetryPause{10};
constexpr milliseconds kData64RetryPause{32};
// The first byte of every feature report sent, and the first byte GoodReply requires in every
// reply.
constexpr std::uint8_t kFeatureReportId = 0x07;
// Put in byte 1 of the query and of every reply buffer before each read.
constexpr std::uint8_t kVersionQuery = 0xFD;
constexpr std::uint8_t kSlotQuery = 0xFB;

// The caller's bytes in a zero-filled 65-byte report.
std::array<std::uint8_t, DeviceManager::kOutputLength> Report(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, DeviceManager::kOutputLength> report{};
    // Shorter input is zero-filled and input longer than 65 bytes is cut off.
    std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
    return report;
}

constexpr const char* kNoKeyboard = "no keyboard connected";

std::string HexByte(std::uint8_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    // For example, 0x3c gives "3c".
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

} // namespace

void DeviceManager::NoteFailure(std::string reason) {
    std::lock_guard lock(state_mutex_);
    last_failure_ = std::move(reason);
}

void DeviceManager::NoteHandleFailure(HidDevice* handle, const char* fallback) {
    // The handle's own error text is preferred and the fallback is used only when it is empty.
    // With no handle, the reason is always "no keyboard connected".
    const std::string text = handle ? handle->LastError() : std::string(kNoKeyboard);
    NoteFailure(text.empty() ? fallback : text);
}

std::string DeviceManager::LastFailure() const {
    std::lock_guard lock(state_mutex_);
    return last_failure_;
}

bool DeviceManager::GoodReply(HidDevice* handle, int returned, const std::uint8_t* reply,
                              int needed) {
    // Checked in order: read error, then length, then report id. For example, 5 bytes returned of
    // 8 needed gives "short reply: 5 of 8 bytes".
    if (returned < 0) {
        NoteHandleFailure(handle, "feature report not read");
        return false;
    }
    if (returned < needed) {
        NoteFailure("short reply: " + std::to_string(returned) + " of " + std::to_string(needed) +
                    " bytes");
        return false;
    }
    if (reply[0] != kFeatureReportId) {
        NoteFailure("reply with report id " + HexByte(reply[0]));
        return false;
    }
    return true;
}

HidDevice* DeviceManager::CommandHandle() {
    std::lock_guard lock(state_mutex_);
    // A handle is returned only while opened_ is set. The failure is stored under the same lock,
    // so a following LastFailure sees it.
    HidDevice* handle = opened_ ? CurrentHandleLocked() : nullptr;
    if (!handle) {
        // The reason is recorded here because every caller treats a null handle as a failed send
        // without noting one itself.
        last_failure_ = kNoKeyboard;
    }
    return handle;
}

bool DeviceManager::SetFeature(HidDevice* handle, std::span<const std::uint8_t> report) {
    const auto buffer = Report(report);
    // Report pads to 65 bytes and only the first kFeatureLength are sent; a return of 0 also
    // counts as refused.
    if (handle->SendFeature(std::span(buffer).first(kFeatureLength)) > 0) {
        return true;
    }
    NoteHandleFailure(handle, "feature report not accepted");
    return false;
}

bool DeviceManager::Write(HidDevice* handle, std::span<const std::uint8_t> report,
                          milliseconds retry_pause) {
    auto buffer = Report(report);
    // A collection with longer output reports gets a zero-padded copy.
    std::vector<std::uint8_t> padded;
    std::span<const std::uint8_t> out(buffer);
    // Handles that declare a longer output report get a copy padded to their length, while shorter
    // ones still receive all 65 bytes.
    if (handle->OutputReportLength() > buffer.size()) {
        padded.assign(handle->OutputReportLength(), 0);
        std::copy(buffer.begin(), buffer.end(), padded.begin());
        out = padded;
    }
    if (handle->Write(out) > 0) {
        return true;
    }
    // There is one retry only, after the pause; the reason is recorded only when that retry fails
    // too.
    clock_->SleepFor(retry_pause);
    if (handle->Write(out) > 0) {
        return true;
    }
    NoteHandleFailure(handle, "write failed");
    return false;
}

bool DeviceManager::SendFeature(std::span<const std::uint8_t> report) {
    // The exchange covers both the pause and the send, so no other thread's report lands between
    // them. SendFeatureChecked and TrySendFeatureChecked skip the pause.
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    if (!handle) {
        return false;
    }
    clock_->SleepFor(kFeaturePause);
    return SetFeature(handle, report);
}

bool DeviceManager::SendFeatureChecked(std::span<const std::uint8_t> report) {
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    return handle && SetFeature(handle, report);
}

std::optional<bool> DeviceManager::TrySendFeatureChecked(std::span<const std::uint8_t> report) {
    // TryBeginExchange is empty when another exchange is running, and the result is then nullopt
    // without waiting.
    std::optional<Exchange> exchange = TryBeginExchange();
    if (!exchange) {
        return std::nullopt;
    }
    HidDevice* handle = CommandHandle();
    return handle && SetFeature(handle, report);
}

bool DeviceManager::ReadSlotTable(std::span<std::uint8_t> buffer) {
    // The buffer's first kFeatureLength bytes go out as the query. The four 7-byte reply blocks
    // then overwrite bytes 0 to 27 of the buffer.
    if (buffer.size() < kSlotTableLength) {
        return false;
    }
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    if (!handle || !SetFeature(handle, buffer.first(kFeatureLength))) {
        return false;
    }
    std::array<std::uint8_t, kFeatureLength> reply{};
    bool complete = true;
    // Each read fills block k at offset 7k, for k from 0 to 3. A bad read leaves its block
    // unchanged but later reads still run, and any failure makes the result false.
    for (std::size_t k = 0; k < 4; ++k) {
        // Rebuilt before each read because GetFeature overwrites the buffer with the reply.
        reply[0] = kFeatureReportId;
        reply[1] = kSlotQuery;
        reply[2] = 0x01;
        clock_->SleepFor(kFeaturePause);
        const int got = handle->GetFeature(reply);
        if (GoodReply(handle, got, reply.data(), static_cast<int>(kFeatureLength))) {
            std::copy_n(reply.begin() + 1, 7, buffer.begin() + static_cast<long>(7 * k));
        } else {
            complete = false;
        }
    }
    return complete;
}

bool DeviceManager::ReadFirmwareVersion(int& version) {
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    if (!handle) {
        return false;
    }
    clock_->SleepFor(kFeaturePause);
    // All bytes after the report id and query byte are zero.
    const std::uint8_t query[kFeatureLength] = {kFeatureReportId, kVersionQuery};
    if (!SetFeature(handle, query)) {
        return false;
    }
    std::array<std::uint8_t, kFeatureLength> reply{};
    bool good = false;
    // At most two reads, stopping at the first good reply.
    for (int attempt = 0; attempt < 2 && !good; ++attempt) {
        reply = {kFeatureReportId, kVersionQuery};
        clock_->SleepFor(kFeaturePause);
        // Only the report id and two version bytes are needed, so a 3-byte reply passes.
        good = GoodReply(handle, handle->GetFeature(reply), reply.data(), 3);
    }
    if (!good) {
        return false;
    }
    // Reply bytes 0x01 and 0x23 give 291.
    version = reply[1] * 256 + reply[2];
    return true;
}

bool DeviceManager::WriteReport(std::span<const std::uint8_t> report) {
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    return handle && Write(handle, report, kWriteRetryPause);
}

bool DeviceManager::WriteReportAux(std::span<const std::uint8_t> report) {
    Exchange exchange = BeginExchange();
    HidDevice* handle = nullptr;
    {
        std::lock_guard lock(state_mutex_);
        // The second handle is taken directly rather than through CommandHandle, under the same
        // opened_ rule and with the same failure text.
        handle = opened_ ? second_handle_.get() : nullptr;
        if (!handle) {
            last_failure_ = kNoKeyboard;
        }
    }
    return handle && Write(handle, report, kWriteRetryPause);
}

bool DeviceManager::WriteData64(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, kOutputLength> report{};
    // Byte 0 stays zero as the output report id, and the data starts at byte 1. Data beyond 64
    // bytes is dropped.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 64), report.begin() + 1);
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    return handle && Write(handle, report, kData64RetryPause);
}

std::string DeviceManager::LastErrorText() {
    Exchange exchange = BeginExchange();
    HidDevice* handle = CommandHandle();
    // With no keyboard, this returns an empty string, although CommandHandle has still recorded
    // "no keyboard connected" as the last failure.
    return handle ? handle->LastError() : std::string();
}

} // namespace kovrin
