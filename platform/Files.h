#pragma once
// Where the running program lives, from the operating system's own records.

#include <string>

namespace kovrin::platform {

// Absolute path of the running executable, symlinks resolved; empty on failure.
std::string ExecutablePath();

} // namespace kovrin::platform
