#pragma once
// What a sender got onto the keyboard: how many reports it accepted, how many
// it refused (after the transport's retry) and why the first one failed.

#include "device/DeviceManager.h"

#include <string>

namespace kovrin {

struct SendResult {
    int sent = 0;
    int failed = 0;
    std::string error; // the first failure's reason; empty while none failed

    bool Ok() const { return failed == 0; }

    // Counts one report; a failure takes its reason from the manager. Call
    // it inside the exchange the report was sent in.
    void Count(bool accepted, const DeviceManager& manager) {
        if (accepted) {
            ++sent;
        } else if (failed++ == 0) {
            error = manager.LastFailure();
        }
    }

    void Add(const SendResult& other) {
        sent += other.sent;
        if (other.failed > 0 && failed == 0) {
            error = other.error;
        }
        failed += other.failed;
    }
};

} // namespace kovrin
