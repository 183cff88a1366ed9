#pragma once
// The window message another process (kovrinctl quit-request) sends to end
// the running program, and the lParam that makes it count; the main window
// ignores other values.

namespace kovrin {

inline constexpr unsigned WM_QUIT_REQUEST = 1691;
inline constexpr long kQuitRequestCode = 610;

inline bool IsQuitRequest(unsigned message, long lparam) {
    return message == WM_QUIT_REQUEST && lparam == kQuitRequestCode;
}

} // namespace kovrin
