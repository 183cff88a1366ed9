/*
 * Takes a per-user, per-name exclusive flock on a file in a private folder. The folder is
 * $XDG_RUNTIME_DIR/kovrin when the runtime folder passes its checks, and /tmp/kovrin-<euid>
 * otherwise. The constructor leaves the lock in one of three states and keeps the descriptor open
 * only while it owns the lock. HolderPid reads the same file from any process to learn who holds
 * it.
 */
#include "platform/instance/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrin::platform {
namespace {

// A folder of ours: made with mode 0700 when missing; an existing one must be
// a real directory (not a link) owned by this user and closed to others, or
// someone else could hold or remove our lock files.
bool PrivateFolder(const std::string& path, std::string* error) {
    // EEXIST is not a failure: the existing entry is then checked like a new one.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat, not stat, so a symbolic link at the path is seen as a link and refused as not a
    // directory.
    if (lstat(path.c_str(), &st) != 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = path + ": not a directory";
        return false;
    }
    if (st.st_uid != geteuid()) {
        *error = path + ": owned by another user";
        return false;
    }
    if ((st.st_mode & 0077) != 0) {
        *error = path + ": open to other users";
        return false;
    }
    return true;
}

bool UsableRuntimeDir(const char* dir) {
    if (dir == nullptr || dir[0] != '/') {
        return false;
    }
    struct stat st {};
    return stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           access(dir, W_OK | X_OK) == 0;
}

bool SafeName(const std::string& name) {
    // The name becomes one path component, so a slash, a dot name or an embedded NUL could reach
    // outside the folder or cut the path short.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::string InstanceLock::LockFolder(std::string* error) {
    std::string ignored;
    // Callers passing null still need somewhere for PrivateFolder to write its reason.
    std::string& why = error != nullptr ? *error : ignored;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableRuntimeDir(runtime)) {
        std::string folder = std::string(runtime) + "/kovrin";
        if (PrivateFolder(folder, &why)) {
            return folder + "/";
        }
    }
    // Example: effective uid 1000 falls back to /tmp/kovrin-1000/.
    std::string folder = "/tmp/kovrin-" + std::to_string(geteuid());
    if (PrivateFolder(folder, &why)) {
        return folder + "/";
    }
    return {};
}

InstanceLock::InstanceLock(const std::string& name) {
    if (!SafeName(name)) {
        error_ = "unusable instance name";
        return;
    }
    const std::string folder = LockFolder(&error_);
    if (folder.empty()) {
        return;
    }
    path_ = folder + name + ".lock";
    // O_NOFOLLOW refuses a symbolic link placed at the lock path; the file is reused across runs
    // and never removed.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return;
    }
    int r;
    // Non-blocking, so a held lock answers at once; an interrupted call is retried.
    do {
        r = flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::Owned;
        error_.clear();
        const std::string pid = std::to_string(getpid()) + "\n";
        // The lock stays owned even when the id cannot be written; only the error text tells.
        if (ftruncate(fd_, 0) != 0 ||
            pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            error_ = path_ + ": cannot write the process id: " + std::strerror(errno);
        }
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::HeldByOther;
        error_.clear();
    } else {
        error_ = path_ + ": " + std::strerror(errno);
    }
    close(fd_);
    fd_ = -1;
}

long InstanceLock::HolderPid(const std::string& name) {
    if (!SafeName(name)) {
        return 0;
    }
    const std::string folder = LockFolder(nullptr);
    if (folder.empty()) {
        return 0;
    }
    const int fd = open((folder + name + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return 0;
    }
    long pid = 0;
    // A shared lock is refused only while the holder keeps its exclusive one.
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);
    } else if (errno == EWOULDBLOCK) {
        char text[24] = {};
        const ssize_t n = pread(fd, text, sizeof text - 1, 0);
        char* end = nullptr;
        // Example: "4321\n" gives 4321, while an empty text, a non-number or trailing characters
        // leave pid at 0.
        const long value = n > 0 ? std::strtol(text, &end, 10) : 0;
        if (value > 0 && end != text && (*end == '\n' || *end == '\0')) {
            pid = value;
        }
    }
    close(fd);
    return pid;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        close(fd_);
    }
}

} // namespace kovrin::platform
