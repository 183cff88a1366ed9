#pragma once
// The characters of the active X keyboard layout, read over a connection of
// its own so that it can be asked from any thread.

#include <memory>
#include <string>

namespace kovrin::platform {

class KeyLayoutReader {
public:
    // Connects to the display (DISPLAY when null).
    explicit KeyLayoutReader(const char* display_name = nullptr);
    ~KeyLayoutReader();
    KeyLayoutReader(const KeyLayoutReader&) = delete;
    KeyLayoutReader& operator=(const KeyLayoutReader&) = delete;

    // False when the display or its keyboard extension could not be reached.
    bool Ok() const;

    // The character the key with that evdev code types without modifiers in
    // the active layout group, as UTF-8; a dead key gives its accent. Empty
    // when the key types none, when its symbol is outside Latin-1 and the
    // Unicode symbols, or when not connected. Reads the keymap the server has
    // now, so a layout change shows at the next call.
    std::string Character(int evdev) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace kovrin::platform
