/*
 * Implements the shared macro rules: refusing names, reading numbers from field text and clamping
 * play counts and delays to their stored ranges. FieldNumber caps its result at 10^12, so any
 * value it returns fits a long long before ClampPlayTimes or ClampDelay narrows it to int.
 */
#include "macros/MacroEdits.h"

#include "keys/ProfileNames.h"

#include <algorithm>
#include <cctype>

namespace kovrin::macros {

namespace {

constexpr int kRenameCaption = 33;
constexpr int kBlockedName = 621;
constexpr int kEmptyName = 330;
constexpr long long kSaturated = 1'000'000'000'000LL;

} // namespace

std::optional<keys::EditRefusal> MacroNameRefusal(std::string_view name) {
    // The blocked check runs before the empty check, so a name failing both gets the blocked
    // refusal.
    if (NameBlocked(name)) {
        return keys::EditRefusal{kRenameCaption, kBlockedName};
    }
    if (name.empty()) {
        return keys::EditRefusal{kRenameCaption, kEmptyName};
    }
    return std::nullopt;
}

bool MacroNameTooLong(std::string_view name) {
    return keys::ProfileNameTooLong(name);
}

long long FieldNumber(std::string_view text) {
    long long value = 0;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            break;
        }
        // Reading stops at the first non-digit, e.g. "12a" gives 12 and "abc" gives 0; once capped
        // at 10^12 the next step computes at most about 10^13 + 9, far below the long long limit.
        value = std::min(value * 10 + (c - '0'), kSaturated);
    }
    return value;
}

int ClampPlayTimes(long long times) {
    return static_cast<int>(std::clamp<long long>(times, kMinPlayTimes, kMaxPlayTimes));
}

int ClampDelay(long long delay_ms) {
    return static_cast<int>(std::clamp<long long>(delay_ms, 0, kMaxDelay));
}

} // namespace kovrin::macros
