/*
 * Starts programs detached from this process. SpawnSetup prepares a new session, default signals,
 * stdin from /dev/null and no descriptors past stderr. SpawnDetached runs the command through PATH
 * with that setup, and a detached thread reaps the child. LaunchCommand decides whether a path is
 * run directly or handed to xdg-open.
 */
#include "platform/process/Spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kovrin::platform {
namespace {

// The attributes and file actions of a detached child, released together.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool Prepare() {
        // The child must not end with this process's session, nor keep the
        // signals it blocks or ignores.
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        return posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               posix_spawnattr_setflags(&attributes_, flags) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
    }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

void ReapInBackground(pid_t pid) {
    // Waiting in a thread keeps the finished child from lingering as a zombie, without blocking
    // the caller.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

pid_t SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return -1;
    }
    // posix_spawnp wants mutable char pointers, so the arguments are copied and pointed into; the
    // copies must outlive the call.
    std::vector<std::string> copies = argv;
    std::vector<char*> args;
    for (std::string& a : copies) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    SpawnSetup setup;
    if (!setup.Prepare()) {
        return -1;
    }
    pid_t pid = 0;
    // The p variant searches PATH when argv[0] has no slash.
    if (posix_spawnp(&pid, args[0], setup.Actions(), setup.Attributes(), args.data(), environ) !=
        0) {
        return -1;
    }
    ReapInBackground(pid);
    return pid;
}

std::vector<std::string> LaunchCommand(const std::string& path) {
    struct stat st {};
    if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0) {
        return {};
    }
    // Example: an executable /opt/app/run is started itself, while /home/u/notes.txt or a
    // directory goes to xdg-open; a relative path or a missing file gives nothing to run.
    if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
        return {path};
    }
    return {"xdg-open", path};
}

bool Launch(const std::string& path) {
    const std::vector<std::string> command = LaunchCommand(path);
    return !command.empty() && SpawnDetached(command) > 0;
}

} // namespace kovrin::platform
