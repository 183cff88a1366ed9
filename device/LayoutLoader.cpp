/*
 * Reads a model's XML layout file into a KeyboardLayout and publishes it through SharedLayout.
 * LoadLayout finds the model of a device type. LoadModelLayout checks the layout name and the
 * file, copies the previous layout, and lets ReadLayout fill in the menu, function, firmware,
 * light and keyboard sections. Out-of-range counts, unsafe paths and bad matrix cells become
 * warnings with a clamped or cleared value, not failures. Every load, failed or not, yields a
 * layout without a firmware address. SharedLayout::Reload serialises reloads and swaps the result
 * in under a short lock.
 */
#include "device/LayoutLoader.h"

#include "base/Files.h"
#include "base/WinNumbers.h"
#include "device/Catalogue.h"
#include "xml/XmlDocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace kovrin {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The sum is taken in 64 bits and clamped, so a rect edge cannot overflow: x = 2147483000 with
// width 1000 gives INT_MAX.
int ClampedSum(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Prints at least two uppercase hex digits, so code 10 prints 0x0A.
std::string Hex(int code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(code));
    return buffer;
}

std::string KeyLabel(const KeyItem& key) {
    return "key " + Hex(key.code) + " (" + key.name + ")";
}

// This runs only when a menu element exists. The keys and third view pages are always set, macros
// and lighting only when their attribute is exactly 1, and the flags replace the earlier ones.
// Without a menu element, the flags copied from the previous layout stay.
void ReadMenu(XmlDocument& doc, KeyboardLayout& layout) {
    if (!doc.FindElement("menu")) {
        return;
    }
    std::uint32_t flags = kPageKeys | kPageThirdView;
    if (ParseDecimal(doc.GetAttribute("macro")) == 1) {
        flags |= kPageMacros;
    }
    if (ParseDecimal(doc.GetAttribute("light_mode")) == 1) {
        flags |= kPageLighting;
    }
    layout.page_flags = flags;
}

void ReadLight(XmlDocument& doc, KeyboardLayout& layout) {
    if (!doc.FindElement("light")) {
        return;
    }
    LightSettings& light = layout.light;
    // Flags count as set only for the value 1; the numbers are taken as parsed, without range
    // checks.
    light.rgb_keyboard = ParseDecimal(doc.GetAttribute("rgb_keyboard")) == 1;
    light.default_mode = ParseDecimal(doc.GetAttribute("default_mode"));
    light.default_brightness = ParseDecimal(doc.GetAttribute("default_brightness"));
    light.default_speed = ParseDecimal(doc.GetAttribute("default_speed"));
    light.brightness_max = ParseDecimal(doc.GetAttribute("brightness_max"));
    light.speed_max = ParseDecimal(doc.GetAttribute("speed_max"));
    // The modes are cleared only when a light element exists; an element without children then
    // leaves the list empty.
    layout.light_modes.clear();
    if (!doc.EnterElement()) {
        return;
    }
    while (doc.FindElement("info")) {
        LightModeInfo info;
        info.name = doc.GetAttribute("name");
        info.name_text = ParseDecimal(info.name);
        info.mode = ParseDecimal(doc.GetAttribute("mode"));
        info.functions = static_cast<LightFunctions>(ParseDecimal(doc.GetAttribute("attribute")));
        // Every mode starts with the light element's default brightness and speed.
        info.brightness = light.default_brightness;
        info.speed = light.default_speed;
        layout.light_modes.push_back(std::move(info));
    }
    doc.LeaveElement();
}

int CountInRange(XmlDocument& doc, std::string_view name, int max, std::string_view what,
                 std::vector<std::string>& warnings) {
    const std::string text = doc.GetAttribute(name);
    const int value = ParseDecimal(text);
    // Out-of-range values warn and are clamped: with max 8, row_count "12" gives 8 and "-3" gives
    // 0.
    if (value < 0 || value > max) {
        warnings.push_back("Keyboard " + std::string(name) + " \"" + text +
                           "\" lies outside 0 to " + std::to_string(max) + " " + std::string(what) +
                           "; " + std::to_string(std::clamp(value, 0, max)) + " is used");
    }
    return std::clamp(value, 0, max);
}

void ReadKey(XmlDocument& doc, KeyboardLayout& layout,
             std::array<bool, kMatrixRows * kMatrixColumns>& taken,
             std::vector<std::string>& warnings) {
    KeyItem key;
    key.code = ParseHex(doc.GetAttribute("code"));
    key.name = doc.GetAttribute("name");
    key.desc = doc.GetAttribute("desc");
    key.key_index = ParseDecimal(doc.GetAttribute("key_index"));
    key.light_index = ParseDecimal(doc.GetAttribute("light_index"));
    key.icon = doc.GetAttribute("icon");
    if (!key.icon.empty() && !IsSafeRelativePath(key.icon)) {
        warnings.push_back(KeyLabel(key) + ": icon \"" + key.icon +
                           "\" would lie outside the skin folder; no icon is used");
        key.icon.clear();
    }
    // Both maps are keyed by code, so a later key with the same code replaces the entry. They are
    // filled even for keys that stay out of the matrix.
    layout.key_index_map[key.code] = key.key_index;
    layout.light_index_map[key.code] = key.key_index;

    key.row_col = doc.GetAttribute("row_col");
    const auto cell = ParseRowCol(key.row_col);
    // The matrix holds one byte per cell, so a wider code would be cut.
    if (key.code < 0 || key.code > 0xFF) {
        warnings.push_back(KeyLabel(key) + ": the code does not fit one byte; the key stays out "
                                           "of the key matrix");
    } else if (!cell) {
        if (!key.row_col.empty()) {
            warnings.push_back(KeyLabel(key) + ": row_col \"" + key.row_col +
                               "\" is no cell of the 8 x 32 key matrix; the key stays out of it");
        }
    } else {
        // The slot is row-major: row 2, column 5 is 2 * kMatrixColumns + 5. The matrix was cleared
        // before this read, so taken marks exactly the cells filled by this load.
        const auto index = static_cast<std::size_t>(cell->row * kMatrixColumns + cell->column);
        if (taken[index]) {
            warnings.push_back(KeyLabel(key) + ": row_col \"" + key.row_col +
                               "\" replaces an earlier key in that matrix cell");
        }
        taken[index] = true;
        layout.matrix.Set(cell->row, cell->column, static_cast<std::uint8_t>(key.code));
        key.in_matrix = true;
    }
    key.rect = ParseKeyRect(doc.GetAttribute("rect"));
    layout.keys.push_back(std::move(key));
}

void ReadKeyboard(XmlDocument& doc, KeyboardLayout& layout, std::vector<std::string>& warnings) {
    if (!doc.FindElement("Keyboard")) {
        return;
    }
    layout.has_keyboard = true;
    layout.keyboard_x = ParseDecimal(doc.GetAttribute("xpos"));
    layout.keyboard_y = ParseDecimal(doc.GetAttribute("ypos"));
    layout.keyboard_width = ParseDecimal(doc.GetAttribute("width"));
    layout.keyboard_height = ParseDecimal(doc.GetAttribute("height"));
    layout.keyboard_image = doc.GetAttribute("image");
    if (!layout.keyboard_image.empty() && !IsSafeRelativePath(layout.keyboard_image)) {
        warnings.push_back("Keyboard image \"" + layout.keyboard_image +
                           "\" would lie outside the skin's keyboard folder; no picture is used");
        layout.keyboard_image.clear();
    }
    layout.row_count = CountInRange(doc, "row_count", kMatrixRows, "rows", warnings);
    layout.col_count = CountInRange(doc, "col_count", kMatrixColumns, "columns", warnings);

    if (!doc.EnterElement()) {
        return;
    }
    if (doc.FindElement("KeyItems") && doc.EnterElement()) {
        std::array<bool, kMatrixRows * kMatrixColumns> taken{};
        std::size_t listed = 0;
        while (doc.FindElement("key")) {
            // Keys past kMaxLayoutKeys are still counted but not read, so the warning can give the
            // full count.
            if (++listed <= kMaxLayoutKeys) {
                ReadKey(doc, layout, taken, warnings);
            }
        }
        if (listed > kMaxLayoutKeys) {
            warnings.push_back("the layout lists " + std::to_string(listed) +
                               " keys; only the first " + std::to_string(kMaxLayoutKeys) +
                               " are read");
        }
        doc.LeaveElement();
    }
    doc.LeaveElement();
}

// The previous layout (or the defaults) with its firmware address cleared,
// which every load does first, also one that fails.
std::shared_ptr<const KeyboardLayout>
WithoutFirmwareAddress(std::shared_ptr<const KeyboardLayout> previous) {
    if (!previous) {
        return std::make_shared<const KeyboardLayout>();
    }
    // Returning the same pointer when there is nothing to clear lets Reload see, by pointer
    // identity, that a failed load changed nothing.
    if (previous->firmware_url.empty()) {
        return previous;
    }
    auto copy = std::make_shared<KeyboardLayout>(*previous);
    copy->firmware_url.clear();
    return copy;
}

} // namespace

std::optional<MatrixCell> ParseRowCol(std::string_view text) {
    if (text.size() < 2 || !IsDigit(text.front())) {
        return std::nullopt;
    }
    // The column is the last character of a three-character text and the
    // last two otherwise; in a two-character text they include the row digit.
    const std::size_t column_digits = text.size() == 3 ? 1 : 2;
    // Traced examples: "2#15" gives column "15" with separator "#", so cell 2, 15. "3#7" gives 3,
    // 7, and "27" gives 2, 27. "2715" and "2#115" are refused because their separators, "7" and
    // "#1", hold a digit. The row is always the single first digit.
    const std::string_view column = text.substr(text.size() - column_digits);
    const std::string_view separator =
        text.size() > 2 ? text.substr(1, text.size() - 1 - column_digits) : std::string_view();
    if (!std::all_of(column.begin(), column.end(), IsDigit) ||
        std::any_of(separator.begin(), separator.end(), IsDigit)) {
        return std::nullopt;
    }
    const MatrixCell cell{ParseDecimal(text.substr(0, 1)), ParseDecimal(column)};
    // Cells outside the matrix are refused, not clamped.
    if (!KeyMatrix::Inside(cell.row, cell.column)) {
        return std::nullopt;
    }
    return cell;
}

KeyRect ParseKeyRect(std::string_view text) {
    std::array<int, 4> values{};
    // Fields come as x#y#w#h; missing ones stay 0 and anything after the fourth is ignored.
    // "10#20#30#40" gives left 10, top 20, right 40, bottom 60, and "10#20" gives 10, 20, 10, 20.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t hash = text.find('#');
        values[i] = ParseDecimal(text.substr(0, hash));
        if (hash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(hash + 1);
    }
    return {values[0], values[1], ClampedSum(values[0], values[2]),
            ClampedSum(values[1], values[3])};
}

void ReadLayout(XmlDocument& doc, KeyboardLayout& layout, std::vector<std::string>& warnings) {
    if (!doc.EnterElement()) {
        return;
    }
    ReadMenu(doc, layout);
    if (doc.FindElement("function")) {
        // sleep_time is true only for the value 1; without the element it keeps the previous
        // value.
        layout.sleep_time = ParseDecimal(doc.GetAttribute("sleep_time")) == 1;
    }
    if (doc.FindElement("firmware")) {
        layout.firmware_version = doc.GetAttribute("version");
        layout.firmware_file = doc.GetAttribute("file");
        layout.firmware_url = doc.GetAttribute("url");
        if (!layout.firmware_file.empty() && !IsSafeFolderName(layout.firmware_file)) {
            warnings.push_back("firmware file \"" + layout.firmware_file +
                               "\" is not a plain file name; no firmware tool is offered");
            layout.firmware_file.clear();
        }
    }
    ReadLight(doc, layout);

    // The key maps, counts, matrix and key list are reset before the keyboard is read, so no key
    // of the previous layout survives, even when the file has no Keyboard element. Other fields
    // without their element keep their previous values.
    layout.key_index_map.clear();
    layout.light_index_map.clear();
    layout.row_count = 0;
    layout.col_count = 0;
    layout.matrix.Clear();
    layout.keys.clear();
    ReadKeyboard(doc, layout, warnings);
    doc.LeaveElement();
}

LayoutLoad LoadModelLayout(const std::string& layouts_folder, const ModelRecord& model,
                           std::shared_ptr<const KeyboardLayout> previous) {
    LayoutLoad result;
    result.device_type = model.device_type;
    result.model_name = model.name;
    result.layout_name = model.layout_name;
    // Every return below carries this layout, so a failed load still clears the firmware address.
    result.layout = WithoutFirmwareAddress(std::move(previous));

    if (!IsSafeFolderName(model.layout_name)) {
        result.error = "layout name \"" + model.layout_name + "\" of model \"" + model.name +
                       "\" is not a plain file name (no '/', NUL, \".\" or \"..\")";
        return result;
    }
    // The path is built by plain concatenation, so layouts_folder must end in a path separator.
    const std::string path = layouts_folder + model.layout_name + ".xml";
    XmlDocument doc;
    if (!doc.LoadFile(path, kMaxLayoutFileBytes)) {
        // An empty read error is taken to mean a file that was read but did not parse.
        result.error = doc.ReadError().empty()
                           ? "layout file " + path + " is not well-formed XML"
                           : "layout file " + path + " cannot be read: " + doc.ReadError();
        return result;
    }
    if (const std::string beyond = doc.BeyondIndexWidths(); !beyond.empty()) {
        result.error = "layout file " + path + " is not read: " + beyond;
        return result;
    }
    if (!doc.FindElement("device.info")) {
        result.error = "layout file " + path + " has no device.info root element";
        return result;
    }
    // The copy starts from the previous layout, so sections the file lacks keep their earlier
    // values. result.layout is replaced only once the root element was found.
    auto layout = std::make_shared<KeyboardLayout>(*result.layout);
    layout->device_type = model.device_type;
    layout->model_name = model.name;
    layout->layout_name = model.layout_name;
    ReadLayout(doc, *layout, result.warnings);
    result.layout = std::move(layout);
    result.loaded = true;
    return result;
}

LayoutLoad LoadLayout(const std::string& layouts_folder, int device_type,
                      const std::vector<ModelRecord>& models,
                      std::shared_ptr<const KeyboardLayout> previous) {
    if (const ModelRecord* model = FindModelByType(models, device_type)) {
        return LoadModelLayout(layouts_folder, *model, std::move(previous));
    }
    LayoutLoad result;
    result.device_type = device_type;
    result.layout = WithoutFirmwareAddress(std::move(previous));
    result.error = "the catalogue has no model of device type " + std::to_string(device_type);
    return result;
}

// Starting from a default layout, together with Set ignoring null, means Get never returns null.
SharedLayout::SharedLayout() : layout_(std::make_shared<const KeyboardLayout>()) {}

std::shared_ptr<const KeyboardLayout> SharedLayout::Get() const {
    std::lock_guard lock(mutex_);
    return layout_;
}

void SharedLayout::Set(std::shared_ptr<const KeyboardLayout> layout) {
    if (!layout) {
        return;
    }
    std::lock_guard lock(mutex_);
    layout_.swap(layout);
}

LayoutLoad SharedLayout::Reload(const std::string& layouts_folder, int device_type,
                                const std::vector<ModelRecord>& models) {
    // reload_mutex_ serialises whole reloads, while mutex_ is held only for the pointer read and
    // the swap. Readers are therefore not blocked during file reading, and two reloads cannot both
    // start from the same current layout.
    std::lock_guard reload(reload_mutex_);
    const std::shared_ptr<const KeyboardLayout> current = Get();
    LayoutLoad result = LoadLayout(layouts_folder, device_type, models, current);
    // Set is called only when the load produced a new object; an unchanged pointer means a failed
    // load with nothing to clear.
    if (result.layout != current) {
        Set(result.layout);
    }
    return result;
}

} // namespace kovrin
