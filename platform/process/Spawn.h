#pragma once
// Starting programs for the user, detached from this process: a program or
// file a key launches, and the opener xdg-open for documents, folders and
// web addresses. Nothing goes through a shell.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kovrin::platform {

// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments
// and this process's environment, in a session of its own, with the default
// signal mask and dispositions, standard input from /dev/null and no
// descriptor above 2. A detached thread waits for the child, so that no
// zombie is left. The child's id, or -1 when it could not be started.
pid_t SpawnDetached(const std::vector<std::string>& argv);

// What Launch starts for a path: the path alone for an executable regular
// file, {"xdg-open", path} for anything else that exists (a document, a
// folder); nothing for a path that is not absolute or does not exist.
std::vector<std::string> LaunchCommand(const std::string& path);

// Starts LaunchCommand(path) without arguments of its own; false when there
// is nothing to start or it could not be started.
bool Launch(const std::string& path);

} // namespace kovrin::platform
