#pragma once
// A simulated keyboard's memory kept in a file between runs, as a real
// keyboard keeps it while unplugged: one file per model and mode in a folder
// the program hands in, read when the keyboard is made and replaced (a
// temporary file renamed over it) after every change.

#include "device/SimulatedKeyboard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovrin {

// The memory as text: a line naming the format, the device type and mode
// of the keyboard, then one line per part (numbers in decimal, tables in
// hexadecimal).
std::string FormatKeyboardMemory(const SimulatedKeyboardMemory& memory, int device_type, int mode);

// The memory such a text holds for a keyboard of that device type and mode;
// nullopt, with the reason ("line N: ...") in *error, for any other text.
std::optional<SimulatedKeyboardMemory> ParseKeyboardMemory(std::string_view text, int device_type,
                                                           int mode, std::string* error = nullptr);

// "<folder><model> mode <mode>.keyboard"; nullopt for a model name that
// cannot name a file.
std::optional<std::string> KeyboardMemoryPath(const std::string& folder, const std::string& model,
                                              int mode);

class KeyboardMemoryFile {
public:
    // Told, in one line each, what goes wrong with the file.
    using Report = std::function<void(const std::string&)>;

    KeyboardMemoryFile(std::string path, int device_type, int mode, Report report);

    const std::string& Path() const { return path_; }

    // The memory the file holds; nullopt when there is none. A file that
    // cannot be used (damaged, another keyboard's, not a plain file) is
    // reported and moved aside to "<file>.damaged" (or "-2", "-3" ...); when
    // it cannot be moved, nothing is written over it during this run.
    std::optional<SimulatedKeyboardMemory> Load();
    // Replaces the file with the memory, creating its folder. A failure is
    // reported once, until a write succeeds again.
    bool Save(const SimulatedKeyboardMemory& memory);

private:
    void Tell(const std::string& text) const;
    // The name the damaged file is moved to; empty when it could not be.
    std::string MoveAside();

    std::string path_;
    int device_type_ = 0;
    int mode_ = 0;
    Report report_;
    bool writable_ = true;
    bool failing_ = false;
};

// Gives the keyboard the memory of the file and keeps the file up to date
// with every change of it.
void KeepMemoryInFile(SimulatedKeyboard& keyboard, std::shared_ptr<KeyboardMemoryFile> file);

} // namespace kovrin
