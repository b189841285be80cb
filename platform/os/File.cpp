#include <platform/os/File.h>

#include <platform/os/SpareDescriptors.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qalimor::os {

std::string NativePath(std::string_view path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

HandleName::HandleName(int descriptor) : mText("/proc/self/fd/") {
    *std::to_chars(mText + 14, mText + sizeof mText - 1, descriptor).ptr = '\0';
}

bool HandleName::Work() {
    static const bool work = access("/proc/self/fd", F_OK) == 0;
    return work;
}

namespace {

bool IdentityFrom(const struct stat& info, FileIdentity& identity) {
    identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<unsigned>(info.st_mode & 07777), static_cast<std::uint32_t>(info.st_gid),
                            static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint64_t>(info.st_size)};
    return true;
}

// Reduces a mode to what fdopen accepts everywhere, with the flags that
// open the file so; false for anything else.
bool PortableMode(const char* mode, std::string& out, int& flags) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    out.assign(1, mode[0]);
    bool plus = false;
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+') {
            plus = true;
        } else if (*p != 'b' && *p != 't') {
            return false;
        }
    }
    if (plus) out += '+';
    out += 'b';
    flags = plus ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    return true;
}

}  // namespace

std::FILE* OpenFile(const char* path, const char* mode) {
    std::string portable;
    int flags = 0;
    if (!path || !PortableMode(mode, portable, flags)) {
        errno = EINVAL;
        return nullptr;
    }
    // Never the process's terminal: a name may be one.
    const int fd = OpenSparing([&] { return open(NativePath(path).c_str(), flags | O_NOCTTY | O_CLOEXEC, 0666); });
    if (fd < 0) return nullptr;
    struct stat info;
    int failure = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : 0;
    std::FILE* stream = failure == 0 ? fdopen(fd, portable.c_str()) : nullptr;
    if (stream == nullptr) {
        if (failure == 0) failure = errno;
        close(fd);
        errno = failure;
    }
    return stream;
}

bool IdentityOf(int descriptor, FileIdentity& identity, unsigned* type) {
    struct stat info;
    if (fstat(descriptor, &info) != 0) return false;
    if (type != nullptr) *type = static_cast<unsigned>(info.st_mode & S_IFMT);
    return IdentityFrom(info, identity);
}

bool IdentityOfName(int folder, const char* name, FileIdentity& identity, unsigned* type) {
    struct stat info;
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (type != nullptr) *type = static_cast<unsigned>(info.st_mode & S_IFMT);
    return IdentityFrom(info, identity);
}

int OpenRegularDescriptor(const char* path, std::uint64_t& size) {
    return OpenRegularDescriptorAt(AT_FDCWD, path, size);
}

int OpenRegularDescriptor(const char* path, FileIdentity& identity) {
    return OpenRegularDescriptorAt(AT_FDCWD, path, identity);
}

std::uint32_t ProcessUser() { return static_cast<std::uint32_t>(geteuid()); }

bool IsProcessOwn(const FileIdentity& identity) { return identity.owner == ProcessUser(); }

int OpenRegularDescriptorAt(int folder, const char* path, std::uint64_t& size, bool followLink) {
    FileIdentity identity;
    const int descriptor = OpenRegularDescriptorAt(folder, path, identity, followLink);
    if (descriptor >= 0) size = identity.size;
    return descriptor;
}

int OpenRegularDescriptorAt(int folder, const char* path, FileIdentity& identity, bool followLink) {
    return OpenRegularAt(folder, path, O_RDONLY, identity, followLink);
}

int OpenRegularAt(int folder, const char* path, int access, FileIdentity& identity, bool followLink) {
    if (!path || (access != O_RDONLY && access != O_WRONLY)) {
        errno = EINVAL;
        return -1;
    }
    const std::string native = NativePath(path);
    // What is no regular file is refused before it is opened: opening a FIFO
    // releases its writer, a device does what its driver does, a terminal
    // may become the process's own. The look and the open are made on one
    // handle that opens nothing, so that what takes the name between them
    // is neither looked at nor opened.
    const int handle =
        OpenSparing([&] { return openat(folder, native.c_str(), O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)); });
    if (handle < 0) return -1;
    FileIdentity looked;
    unsigned type = 0;
    if (!IdentityOf(handle, looked, &type)) {
        const int failure = errno;
        close(handle);
        errno = failure;
        return -1;
    }
    return OpenLookedAt(handle, looked, type, folder, native.c_str(), access, identity, followLink);
}

int OpenLookedAt(int handle, const FileIdentity& looked, unsigned type, int folder, const char* path, int access,
                 FileIdentity& identity, bool followLink) {
    int failure = access != O_RDONLY && access != O_WRONLY ? EINVAL : 0;
    if (failure == 0 && !S_ISREG(type)) failure = S_ISDIR(type) ? EISDIR : S_ISLNK(type) ? ELOOP : EINVAL;
    int fd = -1;
    // Whether the path was opened again, rather than the handle's file.
    bool again = false;
    if (failure == 0) {
        // The system's own name of the handle leads to that very file,
        // whatever has its name now; the process's rights are judged as an
        // open by its name would judge them.
        const HandleName own(handle);
        fd = OpenSparing([&] { return open(own.c_str(), access | O_NOCTTY | O_CLOEXEC); });
        if (fd < 0 && errno == ENOENT && path != nullptr) {
            again = true;
            // A system without those names (no /proc) has the path opened
            // again, without blocking or taking a terminal, and what took
            // it meanwhile refused below.
            const std::string native = NativePath(path);
            fd = OpenSparing([&] {
                return openat(folder, native.c_str(),
                              access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
            });
        }
        if (fd < 0) failure = errno;
    }
    close(handle);
    // The handle's own file is the one looked at; only a path opened again
    // is looked at anew.
    FileIdentity opened = looked;
    unsigned openedType = type;
    if (failure == 0 && again && !IdentityOf(fd, opened, &openedType)) failure = errno;
    if (failure == 0 &&
        (!S_ISREG(openedType) || opened.device != looked.device || opened.inode != looked.inode)) {
        failure = S_ISDIR(openedType) ? EISDIR : EINVAL;
    }
    if (failure != 0) {
        if (fd >= 0) close(fd);
        errno = failure;
        return -1;
    }
    identity = opened;
    return fd;
}

std::FILE* OpenRegularFile(const char* path) {
    std::uint64_t size = 0;
    const int fd = OpenRegularDescriptor(path, size);
    if (fd < 0) return nullptr;
    // The status flags are known: those it was opened with, less O_NONBLOCK.
    std::FILE* stream = fcntl(fd, F_SETFL, O_RDONLY) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!stream) {
        const int failure = errno;
        close(fd);
        errno = failure;
    }
    return stream;
}

bool ReadRegularFile(const char* path, std::uint64_t limit, std::string& bytes) {
    std::uint64_t size = 0;
    const int fd = OpenRegularDescriptor(path, size);
    if (fd < 0) return false;
    int failure = 0;
    if (size > limit) {
        failure = EFBIG;
    } else {
        bytes.assign(static_cast<std::size_t>(size), '\0');
        std::size_t done = 0;
        // Until the end, which may come sooner or later than the size said
        // when the file changes meanwhile, but never past the limit.
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() > limit) {
                    failure = EFBIG;
                    break;
                }
                bytes.resize(std::min<std::uint64_t>(limit + 1, bytes.size() + (bytes.size() >> 1) + 4096));
            }
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                failure = errno;
                break;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(failure == 0 ? done : 0);
    }
    close(fd);
    errno = failure;
    return failure == 0;
}

bool CanReadRegularFile(const char* path) {
    if (!path) {
        errno = EINVAL;
        return false;
    }
    const std::string native = NativePath(path);
    struct stat info;
    if (stat(native.c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // The process's effective rights, as an open would judge them.
    return faccessat(AT_FDCWD, native.c_str(), R_OK, AT_EACCESS) == 0;
}

std::string OpenFailureText(int error) {
    if (error == EINVAL) return "not a regular file";
    return std::strerror(error);
}

bool RemoveFile(const char* path) {
    if (!path) {
        errno = EINVAL;
        return false;
    }
    return unlink(NativePath(path).c_str()) == 0;
}

bool RenameFile(const char* from, const char* to) {
    if (!from || !to) {
        errno = EINVAL;
        return false;
    }
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool ResizeFile(std::FILE* stream, std::int64_t size) {
    if (!stream || size < 0) {
        errno = EINVAL;
        return false;
    }
    if (std::fflush(stream) != 0) return false;
    return ftruncate(fileno(stream), static_cast<off_t>(size)) == 0;
}

bool IsRegularFile(const char* path) {
    struct stat info;
    return path && stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const char* path) {
    struct stat info;
    return path && stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const char* path) {
    struct stat info;
    return path && stat(NativePath(path).c_str(), &info) == 0;
}

bool MakeDirectory(const char* path) {
    if (!path) {
        errno = EINVAL;
        return false;
    }
    return mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool RemoveEmptyDirectory(const char* path) {
    if (!path) {
        errno = EINVAL;
        return false;
    }
    return rmdir(NativePath(path).c_str()) == 0;
}

}  // namespace qalimor::os
