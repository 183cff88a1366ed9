/*
 * Finds, reads and writes the file that keeps a simulated keyboard's memory between runs, using
 * the text form from FormatKeyboardMemory and ParseKeyboardMemory. Load reads the file with a size
 * cap and parses it against the keyboard's device type and mode. A file that cannot be used is
 * renamed aside, and if that rename fails, writable_ is cleared so Save never replaces it. Save
 * writes atomically and reports only the first of a run of failures. KeepMemoryInFile calls Load
 * once, then saves on every change, so a damaged file is always handled before anything is written
 * over it.
 */
#include "device/SimulatedKeyboardFile.h"

#include "base/Files.h"

#include <filesystem>

namespace kovrin {

namespace {

// Far above the largest memory (every macro number filled to its last chunk).
constexpr std::size_t kMaxFileBytes = 40u << 20;

// The link itself is checked, so a dangling symlink counts as present and MoveAside never picks a
// name that a link already holds.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

} // namespace

std::optional<std::string> KeyboardMemoryPath(const std::string& folder, const std::string& model,
                                              int mode) {
    // For model "K1" and mode 2 this gives "K1 mode 2.keyboard". Both the model alone and the
    // whole name must pass IsSafeFolderName, or no path is returned and the caller keeps no file.
    const std::string name = model + " mode " + std::to_string(mode) + ".keyboard";
    if (!IsSafeFolderName(model) || !IsSafeFolderName(name)) {
        return std::nullopt;
    }
    std::string path = folder;
    // A slash is added only to a non-empty folder without one, so "mem" gives "mem/K1 mode
    // 2.keyboard" and an empty folder gives the bare name.
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path + name;
}

KeyboardMemoryFile::KeyboardMemoryFile(std::string path, int device_type, int mode, Report report)
    : path_(std::move(path)), device_type_(device_type), mode_(mode), report_(std::move(report)) {}

void KeyboardMemoryFile::Tell(const std::string& text) const {
    if (report_) {
        report_(text);
    }
}

std::string KeyboardMemoryFile::MoveAside() {
    std::string target = path_ + ".damaged";
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, and takes the first name that
    // nothing holds.
    for (int n = 2; Exists(target); ++n) {
        target = path_ + ".damaged-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path_, target, ec);
    // The empty string tells Load that the damaged file is still in place.
    return ec ? std::string() : target;
}

std::optional<SimulatedKeyboardMemory> KeyboardMemoryFile::Load() {
    std::string why;
    bool missing = false;
    // A missing file means the keyboard has no memory yet. Load returns nullopt without a report
    // and leaves the path free for the first Save.
    const std::optional<std::string> text = ReadRegularFile(path_, kMaxFileBytes, &why, &missing);
    if (missing) {
        return std::nullopt;
    }
    std::optional<SimulatedKeyboardMemory> memory;
    // When the file cannot be read, for example because it is larger than kMaxFileBytes, parsing
    // is skipped and why already holds the reason from ReadRegularFile.
    if (text) {
        memory = ParseKeyboardMemory(*text, device_type_, mode_, &why);
    }
    if (memory) {
        return memory;
    }
    // Both unreadable and unparsable files reach this point, and each is reported once with its
    // reason.
    const std::string aside = MoveAside();
    std::string message = "the simulated keyboard's memory " + path_ + " cannot be used (" + why +
                          "); the keyboard starts empty";
    if (aside.empty()) {
        // The flag stays cleared for the life of this object, so every later Save returns false
        // rather than overwrite the file that could not be moved.
        writable_ = false;
        message += ", and as the file cannot be moved aside its changes are not kept";
    } else {
        message += "; the file is kept as " + aside;
    }
    Tell(message);
    return std::nullopt;
}

bool KeyboardMemoryFile::Save(const SimulatedKeyboardMemory& memory) {
    if (!writable_) {
        return false;
    }
    std::error_code ec;
    // The directory error is ignored here; if the folder is missing, the write below fails and is
    // reported there.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    const bool written =
        WriteFileAtomically(path_, FormatKeyboardMemory(memory, device_type_, mode_));
    // failing_ holds whether the previous write failed, so only the first failure of a run is
    // reported, and a successful write re-arms the report.
    if (!written && !failing_) {
        Tell("cannot write the simulated keyboard's memory to " + path_ +
             "; its changes are not kept");
    }
    failing_ = !written;
    return written;
}

void KeepMemoryInFile(SimulatedKeyboard& keyboard, std::shared_ptr<KeyboardMemoryFile> file) {
    // The observer is set only after RestoreMemory, so the restore itself is not written back
    // through it.
    if (std::optional<SimulatedKeyboardMemory> memory = file->Load()) {
        keyboard.RestoreMemory(*memory);
    }
    // The lambda owns the shared_ptr, which keeps the file object alive for as long as the
    // keyboard keeps the observer.
    keyboard.SetMemoryObserver(
        [file = std::move(file)](const SimulatedKeyboardMemory& memory) { file->Save(memory); });
}

} // namespace kovrin
