// A regular file held open for reading at any offset, for readers that keep
// a copy of a file and may read parts of it again later. Other programs may
// change or cut the file meanwhile: a read then gives what the file holds at
// that moment, and comes short past its new end; nothing is ever mapped, so
// no change on disk can fault the reader.
#ifndef PLATFORM_OS_READONLYFILE_H
#define PLATFORM_OS_READONLYFILE_H

#include <platform/os/File.h>
#include <platform/os/Folder.h>

#include <cstdint>
#include <string>

namespace qalimor::os {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens the regular file of the name in the folder without ever
    // blocking on what is not one; false with errno set as OpenRegularFile
    // sets it.
    bool Open(const Folder& folder, const char* name);
    // The same for a plain name that is no link: one is refused (ELOOP),
    // never followed.
    bool OpenWithoutFollowing(const Folder& folder, const char* name);
    // The same for the name as look holds it (Folder::Look): the very file
    // looked at, whatever has the name now; the look is given up.
    bool OpenLooked(const Folder& folder, const char* name, NameLook& look);
    // The same through the look's handle alone, with no folder held for the
    // open (where the system gives handles no names, HandleName::Work, it
    // fails with ENOENT).
    bool OpenLooked(NameLook& look);
    // The same for a path, relative ones from the working folder, following
    // links.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return mDescriptor >= 0; }
    // The size the file had when it was opened.
    std::uint64_t Size() const { return mSize; }
    // Which file is open, as it was when opened.
    const FileIdentity& Identity() const { return mIdentity; }
    // Reads up to size bytes at offset: fewer only where the file ends. -1
    // on a failure of the system, errno set.
    std::int64_t ReadAt(std::uint64_t offset, unsigned char* out, std::uint64_t size) const;
    // All its bytes, to its end wherever that has moved since it was opened;
    // false with errno set, EFBIG where it holds more than limit bytes.
    bool ReadAll(std::uint64_t limit, std::string& bytes) const;

private:
    // The look's file, with the name in the folder (-1: none) opened again
    // where handles have no names.
    bool OpenLookedAt(int folder, const char* name, NameLook& look);
    bool Take(int descriptor, const FileIdentity& identity);

    int mDescriptor = -1;
    std::uint64_t mSize = 0;
    FileIdentity mIdentity;
};

}  // namespace qalimor::os

#endif
