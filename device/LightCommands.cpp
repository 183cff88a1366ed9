/*
 * Builds the byte reports for light and music commands from stored light rows and sends them
 * through DeviceManager. The report builders only fill zeroed arrays from LightRow fields and do
 * no I/O. SendLight and SendLightPreset read the row for the selection from the database. They
 * then hold one exchange while they pick a builder by family and connection mode and count the
 * outcome in a SendResult. SendMusicLevel never waits: when another exchange holds the manager,
 * the level is dropped.
 */
#include "device/LightCommands.h"

#include "device/DeviceTask.h"
#include "device/LightModes.h"

#include <cmath>

namespace kovrin {

namespace {

// In mode 4, colour bytes take the places of direction, speed and preset in both family B set
// forms.
constexpr int kColourMode = 4;
// In mode 9, only the short set form sends the speed unchanged rather than one lower.
constexpr int kRawSpeedMode = 9;
constexpr std::array<std::uint8_t, 4> kMusicMarker = {CMD_MUSIC_LEVEL, 0x45, 0x67, 0x89};

// Speed and brightness go to family B one lower, except 0.
std::uint8_t LessOne(int value) {
    // Speed 5 goes out as 4, and 0 stays 0.
    return LowByte(value == 0 ? 0 : value - 1);
}

std::uint32_t Colour(const LightRow& row) {
    // The stored int is read as unsigned, and ByteOf then takes its bytes 0, 1 and 2 for the three
    // colour positions.
    return static_cast<std::uint32_t>(row.color_value);
}

bool ReadRow(const CommandContext& context, const LightSelection& selection, LightRow& row) {
    // False when the database has no row for (profile, mode); the senders then send nothing.
    return context.database.GetLight(selection.profile, selection.mode, row);
}

} // namespace

std::uint8_t PresetByte(const LightRow& row, int preset) {
    // Only rows whose config_func has the LF_PER_KEY bit carry the preset; other rows send 0.
    return (static_cast<LightFunctions>(row.config_func) & LF_PER_KEY) != 0 ? LowByte(preset) : 0;
}

OutputReport LightModeReport(const LightRow& row) {
    OutputReport r{};
    r[1] = CMD_LIGHT_MODE;
    r[3] = LowByte(row.mode);
    return r;
}

OutputReport LightParamsReport(const LightRow& row) {
    OutputReport r{};
    r[1] = CMD_LIGHT_PARAMS;
    // Direction (two bits) sits at 16 and 32, colourful at 0x40 and speed in the low nibble, so
    // the fields never overlap. For example, direction 2, colourful and speed 5 give 32 + 64 + 5 =
    // 0x65. Speeds above 15 lose their high bits.
    r[3] = LowByte((row.direction & 3) * 16 + (row.colorful != 0 ? 0x40 : 0) + (row.speed & 0x0F));
    r[4] = ByteOf(Colour(row), 0);
    r[5] = ByteOf(Colour(row), 1);
    r[6] = ByteOf(Colour(row), 2);
    r[7] = LowByte(row.brightness);
    return r;
}

FeatureReport LightPresetReport(const LightRow& row, int preset) {
    FeatureReport r{};
    r[0] = kFeatureReportId;
    r[1] = CMD_LIGHT_PRESET;
    r[2] = 0xFF;
    // The stored mode is one-based and the device byte is zero-based, so mode 1 goes out as 0.
    r[3] = LowByte(row.mode - 1);
    r[4] = LowByte(row.brightness);
    r[5] = LowByte(row.speed);
    r[7] = PresetByte(row, preset);
    return r;
}

FeatureReport LightSetReport(const LightRow& row, int preset) {
    FeatureReport r{};
    r[0] = kFeatureReportId;
    r[1] = CMD_LIGHT_SET;
    r[2] = LowByte(row.mode - 1);
    r[3] = LowByte(row.colorindex);
    r[4] = LowByte(row.direction);
    r[5] = LessOne(row.speed);
    r[6] = LessOne(row.brightness);
    r[7] = PresetByte(row, preset);
    // For mode 4, the colour overwrites direction (r[4]), speed (r[5]) and preset (r[7]), while
    // brightness at r[6] is kept.
    if (row.mode == kColourMode) {
        r[4] = ByteOf(Colour(row), 0);
        r[5] = ByteOf(Colour(row), 1);
        r[7] = ByteOf(Colour(row), 2);
    } else if (row.mode == kRawSpeedMode) {
        // For example, speed 3 goes out as 3 here instead of 2.
        r[5] = LowByte(row.speed);
    }
    return r;
}

DataReport LightSetLongReport(const LightRow& row, int preset) {
    DataReport d{};
    // The four marker bytes come first and then 0xAA, so every field sits three bytes later than
    // in LightSetReport.
    std::copy(kData64Marker.begin(), kData64Marker.end(), d.begin());
    d[4] = 0xAA;
    d[5] = LowByte(row.mode - 1);
    d[6] = LowByte(row.colorindex);
    d[7] = LowByte(row.direction);
    d[8] = LessOne(row.speed);
    d[9] = LessOne(row.brightness);
    d[10] = PresetByte(row, preset);
    // The long form has no mode 9 case, so mode 9 keeps the lowered speed.
    if (row.mode == kColourMode) {
        d[7] = ByteOf(Colour(row), 0);
        d[8] = ByteOf(Colour(row), 1);
        d[10] = ByteOf(Colour(row), 2);
    }
    return d;
}

LightSendResult SendLight(const CommandContext& context, const LightSelection& selection,
                          int device_type, int connection_mode, bool send_mode) {
    const DeviceFamily family = FamilyOf(device_type);
    LightSendResult result;
    LightRow row;
    // An unknown family or a missing row returns form kNothing with nothing counted.
    if (family == DeviceFamily::kNone || !ReadRow(context, selection, row)) {
        return result;
    }
    DeviceManager& manager = context.manager;
    // Held until the failure's reason is read, so no other thread's report
    // comes between.
    DeviceManager::Exchange exchange = manager.BeginExchange();
    // Family A sends an output report. Family B over connection modes 1 or 2 sends the 64-byte
    // data write, and otherwise a feature report.
    if (family == DeviceFamily::kA) {
        result.form = send_mode ? LightSent::kMode : LightSent::kParams;
        result.send.Count(
            manager.WriteReport(send_mode ? LightModeReport(row) : LightParamsReport(row)),
            manager);
    } else if (LongForms(connection_mode)) {
        result.form = LightSent::kSetLong;
        result.send.Count(manager.WriteData64(LightSetLongReport(row, selection.preset)), manager);
    } else {
        result.form = LightSent::kSet;
        result.send.Count(manager.SendFeature(LightSetReport(row, selection.preset)), manager);
    }
    return result;
}

std::optional<SendResult> SendLightPreset(const CommandContext& context,
                                          const LightSelection& selection, int device_type) {
    LightRow row;
    // Device types that fail this gate, and missing rows, return nullopt rather than an empty
    // SendResult.
    if (!TakesColourStreamAndPreset(device_type) || !ReadRow(context, selection, row)) {
        return std::nullopt;
    }
    SendResult result;
    // Count reads LastFailure while the exchange is still held, so the reason it records belongs
    // to this report.
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    result.Count(context.manager.SendFeature(LightPresetReport(row, selection.preset)),
                 context.manager);
    return result;
}

std::uint8_t MusicLevelByte(int level, float gain) {
    // Level 100 at gain 1.5 gives 150. Level 200 at gain 2 gives 400, which is clamped to 255.
    const float product = static_cast<float>(level) * gain;
    // Anything an int cannot hold reads as 0, as does a negative product.
    if (!(product >= 0.0f) || product >= 2147483648.0f) {
        return 0;
    }
    // The value is truncated and clamped to 255 before the cast, so the conversion is always in
    // range.
    return static_cast<std::uint8_t>(std::min(std::trunc(product), 255.0f));
}

FeatureReport MusicLevelFeatureReport(const MusicLevelSettings& settings, int level) {
    FeatureReport r{};
    r[0] = kFeatureReportId;
    // The report id is at byte 0 and the marker at bytes 1 to 4, followed by effect, colour and
    // level at bytes 5 to 7.
    std::copy(kMusicMarker.begin(), kMusicMarker.end(), r.begin() + 1);
    r[5] = LowByte(settings.effect);
    r[6] = LowByte(settings.colour);
    r[7] = MusicLevelByte(level, settings.gain);
    return r;
}

MusicLevelSent SendMusicLevel(DeviceManager& manager, const MusicLevelSettings& settings,
                              int level) {
    // nullopt means no exchange could be taken at once; nothing was sent.
    const std::optional<bool> sent =
        manager.TrySendFeatureChecked(MusicLevelFeatureReport(settings, level));
    if (!sent) {
        return MusicLevelSent::kBusy;
    }
    return *sent ? MusicLevelSent::kSent : MusicLevelSent::kFailed;
}

} // namespace kovrin
