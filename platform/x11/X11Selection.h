#pragma once
// Answering another client's request for a text selection this client owns.

#include <X11/Xlib.h>

#include <string>
#include <string_view>

namespace kovrin::platform {

// Characters beyond Latin-1 become '?'.
std::string Utf8ToLatin1(std::string_view text);

// Sends the requestor its SelectionNotify. With `serve`, TARGETS lists the
// text targets and UTF8_STRING, text/plain;charset=utf-8, TEXT and STRING
// get the text; anything else, or a request not served, is refused. True
// when the text was written.
bool AnswerTextRequest(Display* dpy, const XSelectionRequestEvent& r, const std::string& text,
                       bool serve);

} // namespace kovrin::platform
