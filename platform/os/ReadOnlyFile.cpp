/*
 * Opens a regular file read-only, by folder and name, by path, without following a last link, or
 * from a look already taken at a name, and keeps its descriptor with the size and identity taken
 * at opening. Each open first lets go of what was held before, and a failed one leaves the object
 * closed. ReadAt reads at an offset in pieces until the bytes asked for or the file's end. ReadAll
 * starts from the size seen at opening and grows its buffer while the file still gives bytes,
 * failing with EFBIG once it passes the limit.
 */
#include <platform/os/ReadOnlyFile.h>

#include <platform/os/Folder.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace qalimor::os {

namespace {

// The most one system call is asked for: the system caps a read near 2 GiB.
constexpr std::uint64_t kLargestRead = std::uint64_t(1) << 30;

}  // namespace

bool ReadOnlyFile::Open(const Folder& folder, const char* name) {
    std::uint64_t size = 0;
    const int descriptor = folder.OpenRegularDescriptor(name, size);
    FileIdentity identity;
    // Only here is the file looked at again: the folder's open gives its size.
    if (descriptor >= 0) IdentityOf(descriptor, identity);
    identity.size = size;
    return Take(descriptor, identity);
}

bool ReadOnlyFile::Open(const char* path) {
    FileIdentity identity;
    const int descriptor = OpenRegularDescriptor(path, identity);
    return Take(descriptor, identity);
}

bool ReadOnlyFile::OpenWithoutFollowing(const Folder& folder, const char* name) {
    if (!Folder::IsPlainName(name)) {
        Close();
        errno = EINVAL;
        return false;
    }
    FileIdentity identity;
    const int descriptor = OpenRegularDescriptorAt(folder.Descriptor(), name, identity, false);
    return Take(descriptor, identity);
}

bool ReadOnlyFile::OpenLooked(const Folder& folder, const char* name, NameLook& look) {
    // A held look is opened by name only where the name is plain; on refusal the look is closed
    // too, so its descriptor is not left open.
    if (look.IsHeld() && !Folder::IsPlainName(name)) {
        look.Close();
        Close();
        errno = EINVAL;
        return false;
    }
    return OpenLookedAt(folder.Descriptor(), name, look);
}

// With no folder and no name, the open rests on the look alone.
bool ReadOnlyFile::OpenLooked(NameLook& look) { return OpenLookedAt(-1, nullptr, look); }

bool ReadOnlyFile::OpenLookedAt(int folder, const char* name, NameLook& look) {
    if (!look.IsHeld()) {
        Close();
        errno = ENOENT;
        return false;
    }
    FileIdentity identity;
    // The type is read before the call whose arguments release the look.
    const unsigned type = look.Type();
    const int descriptor = qalimor::os::OpenLookedAt(look.Release(), look.Identity(), type, folder, name, O_RDONLY,
                                                     identity, false);
    return Take(descriptor, identity);
}

bool ReadOnlyFile::Take(int descriptor, const FileIdentity& identity) {
    Close();
    mDescriptor = descriptor;
    // A failed open leaves size 0 and an empty identity, as Close set them.
    if (mDescriptor < 0) return false;
    mSize = identity.size;
    mIdentity = identity;
    return true;
}

void ReadOnlyFile::Close() {
    if (mDescriptor >= 0) close(mDescriptor);
    mDescriptor = -1;
    mSize = 0;
    mIdentity = FileIdentity();
}

std::int64_t ReadOnlyFile::ReadAt(std::uint64_t offset, unsigned char* out, std::uint64_t size) const {
    if (mDescriptor < 0) {
        errno = EBADF;
        return -1;
    }
    std::uint64_t done = 0;
    while (done < size) {
        // Each call asks for at most 1 GiB: 3 GiB takes at least three reads.
        const std::uint64_t wanted = size - done < kLargestRead ? size - done : kLargestRead;
        const ssize_t read = pread(mDescriptor, out + done, static_cast<std::size_t>(wanted),
                                   static_cast<off_t>(offset + done));
        if (read < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // The file ended first: the count so far is returned, smaller than size.
        if (read == 0) break;
        done += static_cast<std::uint64_t>(read);
    }
    return static_cast<std::int64_t>(done);
}

bool ReadOnlyFile::ReadAll(std::uint64_t limit, std::string& bytes) const {
    if (mSize > limit) {
        errno = EFBIG;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(mSize));
    std::uint64_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // A byte past the limit tells a file grown past it.
            if (bytes.size() > limit) {
                errno = EFBIG;
                return false;
            }
            // The buffer grows by half plus 4096: at 8192 bytes done it becomes 16384, but with a
            // limit of 10000 only 10001, so one byte past the limit shows a grown file.
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit + 1, done + done / 2 + 4096)));
        }
        const std::int64_t read =
            ReadAt(done, reinterpret_cast<unsigned char*>(bytes.data()) + done, bytes.size() - done);
        if (read < 0) return false;
        if (read == 0) break;
        done += static_cast<std::uint64_t>(read);
    }
    // Trimmed to what was read, so a file shrunk since opening gives its shorter content.
    bytes.resize(static_cast<std::size_t>(done));
    return true;
}

}  // namespace qalimor::os
