#pragma once
// The HID backend on hidapi's hidraw implementation.

#include "device/HidBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace kovrin::platform {

// start_library starts hidapi (hid_init when empty; tests hand in their own)
// and answers 0 on success. The backend starts it before its first
// enumeration or open; a start that failed is tried again at the next one.
std::unique_ptr<HidBackend> CreateHidapiBackend(std::function<int()> start_library = {});

// hidapi lists a hidraw node once per top-level collection. Folds records of
// the same path into one, keeping the order of first appearance and every
// distinct usage.
std::vector<HidInterfaceInfo> MergeRecordsByPath(std::vector<HidInterfaceInfo> records);

} // namespace kovrin::platform
