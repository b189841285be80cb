// The copies of texture files of one name that a write puts beside the file
// it writes.
#ifndef FBXFILESDK_CORE_KFBXCOPYTEXTUREFILE_H
#define FBXFILESDK_CORE_KFBXCOPYTEXTUREFILE_H

#include <fbxfilesdk/core/KFbxTakenFiles.h>
#include <fbxfilesdk/core/KString.h>

#include <platform/os/Folder.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fbxsdk_2006_11_1 {

class KFbxFileJudge;

// The name numbered number of a copy of the file name: name itself for 0,
// else its stem, the number in decimal and its extension ("wood.tga",
// "wood1.tga", "wood2.tga"...). Where name fits limit bytes (0: no limit),
// the stem gives up as many bytes as the number needs, never part of a
// character, so that the numbered name fits too; "" where it cannot.
std::string KFbxNumberedCopyName(const std::string& name, unsigned number, std::size_t limit);

// The copies beside one write's file of the texture files that share a
// name: destination, the path of the copy under that name, and the names
// numbered after it (KFbxNumberedCopyName, within limit bytes), made by the
// user given (the process's effective one, taken once for the write).
class KFbxTextureCopyNames {
public:
    KFbxTextureCopyNames(std::string destination, std::size_t limit, std::uint32_t user);

    // Copies the texture file source under destination's name or, where that
    // name is taken by anything but a regular file of the user's own, that
    // others may not write, holding the source's bytes, under the first of
    // its numbered names (up to 999) that is such a file or is free; copy
    // gets the name, without folder, that names the copy. True when the copy
    // is there afterwards, made now or already present. Only a regular file
    // is copied, with its permission bits (less the umask, and never others'
    // leave to write), and only into a file the copy creates, written whole
    // under a name of its own before it takes a name where nothing has it:
    // whatever has a name, before or once the copy is written, is left alone,
    // a link or a FIFO is neither followed nor opened, and neither another
    // user's file nor one that everyone may write is ever taken for a copy.
    // The source is opened as judge judges it, with what a read noted of its
    // name (taken, null where none did): the file the rule for folders all
    // may write takes now, with the model's owner the read noted, whatever
    // file the read took.
    // A source that cannot be read is named by destination's name, the
    // regular file there counting as its copy; one the judge refuses is not
    // copied. Why a texture is not copied goes to message, one line naming
    // it: "Unable to locate texture file" for a missing source, "is not
    // copied" with the reason for a source the judge refuses or that is not
    // a regular file, a destination taken (by what: a link, a FIFO...)
    // while the source cannot be read, or names all taken, "Error
    // writing texture file" for a copy that could not be written, which is
    // then removed from the folder it was made in, if it still has its name
    // there; copy then names the file it was to be.
    //
    // Each call first looks among the regular files the calls before it
    // looked at, or made for earlier sources, for one that holds the
    // source's bytes, and takes it for the copy; only then does it go on
    // past the names they looked at, a name taken by what no copy may be
    // staying passed. Calls are for one write, so that what they learnt of
    // the folder still holds.
    //
    // folder: destination's folder, held by the caller for the write (not
    // open where it could not be opened), so that a folder moved or swapped
    // for a link meanwhile leads no copy, nor its removal, elsewhere.
    bool Copy(const char* source, const qalimor::os::Folder& folder, std::string& copy, KString& message,
              KFbxFileJudge& judge, const KFbxTakenFiles::Taken* taken);
    // The same, destination's folder held for this call alone.
    bool Copy(const char* source, std::string& copy, KString& message, KFbxFileJudge& judge,
              const KFbxTakenFiles::Taken* taken);
    // The same, the source judged on its own, as a name no read noted.
    bool Copy(const char* source, std::string& copy, KString& message);

    // What the calls learnt of a regular file looked at or made: its number
    // among the names and the digests of its first block and of all its
    // bytes, once a pass over it took them.
    struct Looked {
        unsigned number = 0;
        std::optional<std::uint64_t> head;
        std::optional<std::uint64_t> whole;
    };

private:
    std::string mDestination;
    // Destination's last name.
    std::string mName;
    std::size_t mLimit;
    std::uint32_t mUser;
    // The first number not yet looked at.
    unsigned mNext = 0;
    // The regular files looked at (or made) by their size, each size's in
    // the order of their numbers.
    std::map<std::uint64_t, std::vector<Looked>> mLooked;
};

}  // namespace fbxsdk_2006_11_1

#endif
