#pragma once
// Whole-file reading and replacing on POSIX descriptors, and the check that a
// name stays inside its folder.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovrin {

// Whole content of a file; nullopt when it cannot be opened or read.
// error_text, when given, receives the reason.
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         std::string* error_text = nullptr);

// Whole content of a regular file of at most max_bytes. A symbolic link at
// the path is not followed and a FIFO or device is not read (no blocking):
// both give nullopt like a file that is too large or cannot be read.
// error_text receives the reason; *missing is set when nothing exists at the
// path.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes,
                                           std::string* error_text = nullptr,
                                           bool* missing = nullptr);

// Whole content of the regular file the path names, following symbolic
// links, of at most max_bytes. The file is opened once without blocking (a
// FIFO or device never makes it wait), checked on its descriptor and read
// from it. Anything else — a folder, a FIFO, a device, a socket or a file
// larger than max_bytes — gives nullopt; error_text receives the reason and
// *error_number the matching errno value (EISDIR, EINVAL, EFBIG or the
// failing call's).
std::optional<std::string> ReadDataFile(const std::string& path, std::size_t max_bytes,
                                        std::string* error_text = nullptr,
                                        int* error_number = nullptr);

// ReadDataFile for a reader that decodes as it reads: the content is handed
// to take in pieces, in order, with the file's size (as the open file gave
// it) for reserving room. False, with the reason, when the file is not read
// to its end; take may have had some pieces by then.
bool ReadDataFileInPieces(const std::string& path, std::size_t max_bytes,
                          const std::function<void(std::string_view piece, std::size_t size)>& take,
                          std::string* error_text = nullptr, int* error_number = nullptr);

// The first bytes (at most count) of the regular file the path names,
// following symbolic links, read as ReadDataFile reads; nullopt with the
// reason for anything else.
std::optional<std::string> ReadDataFileStart(const std::string& path, std::size_t count,
                                             std::string* error_text = nullptr);

// What is at a path, following symbolic links.
enum class FileKind { kNothing, kRegular, kFolder, kFifo, kDevice, kSocket, kOther };
FileKind KindOfFile(const std::string& path);
// "a regular file", "a folder", "a FIFO", ...
std::string DescribeFileKind(FileKind kind);

// Replaces the file with the data so that a crash leaves either the old or the
// new content, never a mix: the data goes to a temporary file in the same
// folder, is flushed to disk, and is renamed over the target. The new file
// gets the permission bits of mode, set on its descriptor (the process's
// umask, shared by every thread, is left alone).
bool WriteFileAtomically(const std::string& path, std::string_view data, unsigned mode = 0644);

// Takes the group's and other users' permissions from the user's own file
// or folder at path; true when nothing else may use it afterwards (or there
// is nothing at path). A symbolic link is not followed.
bool KeepPrivate(const std::string& path);

// What tells one version of a file from another: a file replaced, rewritten
// or touched gets another identity.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at path now; nullopt when there is none.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// A single path component that stays inside its folder: not empty, "." or
// "..", and holding neither '/' nor NUL.
bool IsSafeFolderName(std::string_view name);

} // namespace kovrin
