#pragma once
// Helpers shared by the files of LightController.

#include "lighting/LightIds.h"
#include "store/StoreRows.h"

#include <cstdint>

namespace kovrin::light_detail {

inline constexpr std::uint32_t kRed = 0x0000FF;

// Colours are stored in int columns; their values never reach the sign bit.
constexpr std::uint32_t ToUnsigned(int colour) {
    return static_cast<std::uint32_t>(colour);
}
constexpr int ToColumn(std::uint32_t colour) {
    return static_cast<int>(colour & 0xFFFFFF);
}

// Where an area's preset is kept: a column of the row and the nibble in it.
enum class AreaColumnId { kSpeed, kDirection, kColorIndex };
struct AreaField {
    AreaColumnId column;
    int shift;
};

// Areas 1 and 6 in speed (high, low), 2 and 3 in direction (low, high), 4 and
// 5 in colorindex (low, high).
constexpr AreaField FieldOfArea(int area) {
    switch (area) {
    case 1:
        return {AreaColumnId::kSpeed, 4};
    case 2:
        return {AreaColumnId::kDirection, 0};
    case 3:
        return {AreaColumnId::kDirection, 4};
    case 4:
        return {AreaColumnId::kColorIndex, 0};
    case 5:
        return {AreaColumnId::kColorIndex, 4};
    default:
        return {AreaColumnId::kSpeed, 0};
    }
}

template <class Row> auto& AreaColumn(Row& row, AreaField f) {
    switch (f.column) {
    case AreaColumnId::kSpeed:
        return row.speed;
    case AreaColumnId::kDirection:
        return row.direction;
    default:
        return row.colorindex;
    }
}

// The label of area 1 to 6; its seven swatches follow it.
constexpr unsigned int AreaLabel(int area) {
    return ids::kAreaFirst + 8 * static_cast<unsigned int>(area - 1);
}

} // namespace kovrin::light_detail
