#pragma once
// X errors on the program's connections of their own (a window that went
// away while it was served, a grab refused): Xlib's default handler would
// end the process for them.

namespace kovrin::platform {

// Installs, once per process, a handler that ignores X errors, unless the
// program installed a handler of its own already (that one stays).
void KeepXErrorsFromEndingTheProcess();

} // namespace kovrin::platform
