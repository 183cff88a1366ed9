/*
 * Reads and writes files with plain POSIX calls, reporting failures as text plus an errno value.
 * Every size-limited reader opens the path without blocking, then hands the descriptor to
 * ReadOpenRegularFile. That function refuses anything but a regular file, restores blocking mode
 * and reads in 64 KiB chunks under the byte limit. The whole-content, first-bytes and piecewise
 * readers differ only in how they take those chunks and whether symbolic links are followed.
 * WriteFileAtomically replaces a file through a synced temporary file and a rename, and
 * KeepPrivate strips group and other permission bits.
 */
#include "base/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrin {
namespace {

// Loops because write may take only part of the buffer; an interrupted call is retried, and any
// other error fails with part of the data possibly written.
bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Folder part of a path, used for syncing it: "a/b" gives "a", "/b" gives "/", and a bare "b"
// gives the current folder ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::kRegular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::kFolder;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::kFifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileKind::kDevice;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::kSocket;
    }
    return FileKind::kOther;
}

// Error text plus errno value; number stays 0 when a failure sets only the text.
struct ReadFailure {
    std::string text;
    int number = 0;
};

using TakePiece = std::function<void(std::string_view piece, std::size_t size)>;

// Reads the regular file open on fd and hands its content to take: all of it
// when it has at most max_bytes, or with only_start its first max_bytes.
bool ReadOpenRegularFile(int fd, std::size_t max_bytes, bool only_start, const TakePiece& take,
                         ReadFailure& failure) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure = {std::strerror(errno), errno};
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        const FileKind kind = KindOfMode(info.st_mode);
        // errno is EISDIR for a folder and EINVAL for any other non-regular kind, so callers can
        // tell the two apart.
        failure = {kind == FileKind::kOther
                       ? "it is not a regular file"
                       : "it is not a regular file but " + DescribeFileKind(kind),
                   S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
        return false;
    }
    const auto too_large = [&] {
        failure = {"it is larger than " + std::to_string(max_bytes) + " bytes", EFBIG};
        return false;
    };
    // For a whole read the size from fstat is checked first, so an oversized file fails before any
    // byte is read; with only_start a larger file is accepted.
    if (!only_start && static_cast<std::uint64_t>(info.st_size) > max_bytes) {
        return too_large();
    }
    // Opened without blocking only so that a FIFO could not hold the open;
    // a regular file is read in the ordinary way.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // size is only a reserve hint passed to take: the smaller of the stated size and the limit.
    const std::size_t size = std::min(static_cast<std::size_t>(info.st_size), max_bytes);
    std::size_t done = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failure = {std::strerror(errno), errno};
            return false;
        }
        if (n == 0) {
            return true;
        }
        // room counts the bytes still allowed. For example, max_bytes 100000 after one 65536-byte
        // chunk leaves 34464, so with only_start a second full chunk is cut to 34464 bytes and
        // reading stops.
        const std::size_t room = max_bytes - done;
        if (only_start && static_cast<std::size_t>(n) >= room) {
            take(std::string_view(chunk, room), size);
            return true;
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(n) > room) {
            return too_large();
        }
        take(std::string_view(chunk, static_cast<std::size_t>(n)), size);
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> ReadOpenRegularFile(int fd, std::size_t max_bytes, bool only_start,
                                               ReadFailure& failure) {
    std::string content;
    // Reserves once, on the first piece, using the size hint.
    const auto append = [&content](std::string_view piece, std::size_t size) {
        if (content.empty()) {
            content.reserve(size);
        }
        content.append(piece);
    };
    if (!ReadOpenRegularFile(fd, max_bytes, only_start, append, failure)) {
        return std::nullopt;
    }
    return content;
}

} // namespace

FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A missing path, or one that runs through something that is not a folder, is kNothing;
        // any other stat failure is kOther.
        return errno == ENOENT || errno == ENOTDIR ? FileKind::kNothing : FileKind::kOther;
    }
    return KindOfMode(info.st_mode);
}

std::string DescribeFileKind(FileKind kind) {
    switch (kind) {
    case FileKind::kNothing:
        return "nothing";
    case FileKind::kRegular:
        return "a regular file";
    case FileKind::kFolder:
        return "a folder";
    case FileKind::kFifo:
        return "a FIFO";
    case FileKind::kDevice:
        return "a device";
    case FileKind::kSocket:
        return "a socket";
    case FileKind::kOther:
        break;
    }
    // kOther, and any value outside the listed cases, gets this fallback text.
    return "not a regular file";
}

namespace {

std::optional<std::string> ReadFollowingLinks(const std::string& path, std::size_t max_bytes,
                                              bool only_start, std::string* error_text,
                                              int* error_number) {
    ReadFailure failure;
    std::optional<std::string> content;
    // Follows symbolic links, unlike ReadRegularFile; the error outputs are filled only on failure
    // and only when non-null.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = {std::strerror(errno), errno};
    } else {
        content = ReadOpenRegularFile(fd, max_bytes, only_start, failure);
        ::close(fd);
    }
    if (!content) {
        if (error_text) {
            *error_text = failure.text;
        }
        if (error_number) {
            *error_number = failure.number;
        }
    }
    return content;
}

} // namespace

// Streams the file to take chunk by chunk instead of building a string. The whole file must fit
// max_bytes, and take may already have received pieces when a file that grew fails the limit.
bool ReadDataFileInPieces(const std::string& path, std::size_t max_bytes, const TakePiece& take,
                          std::string* error_text, int* error_number) {
    ReadFailure failure;
    bool read = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = {std::strerror(errno), errno};
    } else {
        read = ReadOpenRegularFile(fd, max_bytes, false, take, failure);
        ::close(fd);
    }
    if (!read) {
        if (error_text) {
            *error_text = failure.text;
        }
        if (error_number) {
            *error_number = failure.number;
        }
    }
    return read;
}

std::optional<std::string> ReadDataFile(const std::string& path, std::size_t max_bytes,
                                        std::string* error_text, int* error_number) {
    return ReadFollowingLinks(path, max_bytes, false, error_text, error_number);
}

std::optional<std::string> ReadDataFileStart(const std::string& path, std::size_t count,
                                             std::string* error_text) {
    // Passes no errno output, so the error number is dropped.
    return ReadFollowingLinks(path, count, true, error_text, nullptr);
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    // Joins seconds and nanoseconds into one count: 2 s and 5 ns give 2000000005.
    const auto ns = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino),
                        static_cast<long long>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// Accepts a single path component only: rejects empty, "." and "..", and anything containing a
// slash or NUL, so joining it under a folder stays one level down.
bool IsSafeFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// No size limit and no file-kind check: reads until end of file, whatever the path opens onto.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error_text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error_text) {
            *error_text = std::strerror(errno);
        }
        return std::nullopt;
    }
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (error_text) {
                *error_text = std::strerror(errno);
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string* error_text, bool* missing) {
    if (missing) {
        *missing = false;
    }
    ReadFailure failure;
    std::optional<std::string> content;
    // O_NOFOLLOW makes open fail with ELOOP on a final symbolic link, which is reported as such;
    // missing is set only for ENOENT or ENOTDIR.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if ((error == ENOENT || error == ENOTDIR) && missing) {
            *missing = true;
        }
        failure.text = error == ELOOP ? "it is a symbolic link" : std::strerror(error);
    } else {
        content = ReadOpenRegularFile(fd, max_bytes, false, failure);
        ::close(fd);
    }
    if (!content && error_text) {
        *error_text = failure.text;
    }
    return content;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, unsigned mode) {
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp fills in the XXXXXX in place and creates the file exclusively, in the same folder as
    // path, so the rename stays on one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // Permissions are set before any data is written, and fsync puts the data on disk before the
    // rename can make it visible under path.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0 && WriteAll(fd, data) &&
              ::fsync(fd) == 0;
    // close always runs, and its failure also counts, because a delayed write error may show up
    // only there.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; a failure here is ignored because the
    // new content is already in place.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool KeepPrivate(const std::string& path) {
    struct stat status {};
    // lstat judges a symbolic link itself rather than its target; a path that does not exist
    // counts as success.
    if (::lstat(path.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    // Nothing to do when no group or other bits are set.
    if ((status.st_mode & 077) == 0) {
        return true;
    }
    // Refuses links and files owned by other users rather than changing them.
    if (S_ISLNK(status.st_mode) || status.st_uid != ::getuid()) {
        return false;
    }
    // Keeps the setuid, setgid and sticky bits and the owner's bits while dropping group and
    // other, so 0644 becomes 0600.
    return ::chmod(path.c_str(), status.st_mode & 07700) == 0;
}

} // namespace kovrin
