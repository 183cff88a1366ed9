#pragma once
// The rules the macro page and kovrinctl share: names, play settings and
// delays as they may be stored.

#include "keys/KeyEdits.h"

#include <optional>
#include <string_view>

namespace kovrin::macros {

// Actions one macro may hold; recording refuses to start at this count.
inline constexpr int kMaxActions = 80;
// Records one macro may hold (the keyboard's upload has room for no more).
inline constexpr int kMaxRecords = 255;
inline constexpr int kMinPlayTimes = 1;
inline constexpr int kMaxPlayTimes = 99;
inline constexpr int kMaxDelay = 31000;
// The delay field shows this while the fixed delay is not chosen.
inline constexpr int kDefaultDelayTime = 10;

inline constexpr int kDelayRecorded = 1;
inline constexpr int kDelayNone = 2;
inline constexpr int kDelayFixed = 3;

// Record types.
inline constexpr int kRecordDelay = 1;
inline constexpr int kRecordPress = 2;
inline constexpr int kRecordRelease = 3;

// A name holding a blocked word (33/621) or an empty one (33/330).
std::optional<keys::EditRefusal> MacroNameRefusal(std::string_view name);

// More characters than the macro list's in-place editor takes (the same
// editor as the profile list's).
bool MacroNameTooLong(std::string_view name);

// The number a numeric field holds: its leading digits, 0 without any;
// large numbers saturate instead of wrapping.
long long FieldNumber(std::string_view text);

int ClampPlayTimes(long long times);
int ClampDelay(long long delay_ms);

} // namespace kovrin::macros
