#include <fbxfilesdk/core/KFbxCopyTextureFile.h>

#include <fbxfilesdk/core/KFbxContentDigest.h>
#include <fbxfilesdk/core/KFbxFileJudge.h>
#include <fbxfilesdk/core/KFbxPath.h>

#include <platform/os/File.h>
#include <platform/os/FileSizeSignalBlock.h>
#include <platform/os/Folder.h>
#include <platform/os/GroupShare.h>
#include <platform/os/ReadOnlyFile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace fbxsdk_2006_11_1 {

namespace {

using Looked = KFbxTextureCopyNames::Looked;

constexpr std::size_t kCopyBlock = 1 << 16;
// A folder full of files of the texture's name costs a bounded search.
constexpr unsigned kNumberedNames = 999;
// A name taken and given up again each time it is looked at is left for
// the next one after these looks.
constexpr int kLooksPerName = 3;

void TellNotCopied(KString& message, const char* source, const std::string& why) {
    message += "The texture file \"";
    message += source;
    message += "\" is not copied: ";
    message += why.c_str();
    message += ".\n";
}

void TellNotWritten(KString& message, const std::string& destination) {
    message += "Error writing texture file \"";
    message += destination.c_str();
    message += "\".\n";
}

// What has a name and is no regular file, as a message names it.
const char* NameOf(qalimor::os::NameKind kind) {
    switch (kind) {
        case qalimor::os::NameKind::eLink: return "a link";
        case qalimor::os::NameKind::eFifo: return "a FIFO";
        case qalimor::os::NameKind::eFolder: return "a folder";
        case qalimor::os::NameKind::eDevice: return "a device";
        case qalimor::os::NameKind::eSocket: return "a socket";
        default: return "what is not a regular file";
    }
}

// The destination with its last name replaced by name.
std::string PathOf(const std::string& destination, const std::string& name) {
    const std::size_t separator = destination.find_last_of("/\\");
    return separator == std::string::npos ? name : destination.substr(0, separator + 1) + name;
}

// Others' leave to write, which no copy has nor is taken with: they could
// change it after the written file names it.
constexpr unsigned kOthersWrite = 0002;

// Whether a regular file of that identity may stand for a texture's copy:
// the user's own, that no other may write. Another user, or anyone where
// everyone may write it, could change it once the written file names it.
bool MayBeCopy(const qalimor::os::FileIdentity& file, std::uint32_t user) {
    return file.owner == user && (file.permissions & kOthersWrite) == 0;
}

// Opens the regular file of the name, or the one look holds of it, where it
// may be a copy (MayBeCopy) and holds size bytes.
bool OpenCopy(qalimor::os::ReadOnlyFile& file, const qalimor::os::Folder& folder, const std::string& name,
              std::uint64_t size, std::uint32_t user, qalimor::os::NameLook* look = nullptr) {
    const bool opened = look != nullptr ? file.OpenLooked(folder, name.c_str(), *look)
                                        : file.OpenWithoutFollowing(folder, name.c_str());
    return opened && MayBeCopy(file.Identity(), user) && file.Size() == size;
}

// Blocks for passes over files' bytes, made only once bytes are read: a
// texture whose copy is found by its size alone, or not at all, costs none.
class Blocks {
public:
    explicit Blocks(std::uint64_t size)
        : mSize(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, kCopyBlock))) {}
    std::size_t Size() const { return mSize; }
    // The first block, or the second for a comparison.
    unsigned char* Block(int which) {
        // Left unset: every byte is read into before it is looked at.
        if (mBytes == nullptr) mBytes.reset(new unsigned char[2 * mSize]);
        return mBytes.get() + (which == 0 ? 0 : mSize);
    }

private:
    std::size_t mSize;
    std::unique_ptr<unsigned char[]> mBytes;
};

// How far a pass over a file takes its digests on the way: not at all
// while no other file of its size was looked at, as none may ever need
// them, else its first block's or, among files that share it, all its
// bytes' too.
enum class Digesting { eNone, eHead, eWhole };

// The digests of a file's first block (its first kCopyBlock bytes, or all
// of a smaller file's) and of all its bytes, taken on the way by the passes
// that read it from its start, each going on from where the ones before
// stopped: no byte is digested twice, nor read again for its digest alone.
class Digests {
public:
    explicit Digests(std::uint64_t size) : mSize(size), mHeadSize(std::min<std::uint64_t>(size, kCopyBlock)) {
        if (size == 0) mHead = mWhole = mDigest.Value();
    }

    // Takes the count bytes read at offset, as far as how asks.
    void Add(std::uint64_t offset, const unsigned char* bytes, std::size_t count, Digesting how) {
        const std::uint64_t end = End(how);
        if (offset > mTaken || offset + count <= mTaken || mTaken >= end) return;
        bytes += mTaken - offset;
        std::uint64_t left = std::min<std::uint64_t>(offset + count, end) - mTaken;
        if (mTaken < mHeadSize && mTaken + left >= mHeadSize) {
            const std::uint64_t head = mHeadSize - mTaken;
            mDigest.Add(bytes, static_cast<std::size_t>(head));
            mHead = mDigest.Value();
            bytes += head;
            mTaken += head;
            left -= head;
        }
        mDigest.Add(bytes, static_cast<std::size_t>(left));
        mTaken += left;
        if (mTaken == mSize) mWhole = mDigest.Value();
    }
    // Where the next pass takes them on.
    std::uint64_t Taken() const { return mTaken; }
    std::uint64_t End(Digesting how) const {
        return how == Digesting::eWhole ? mSize : how == Digesting::eHead ? mHeadSize : 0;
    }
    const std::optional<std::uint64_t>& Of(bool whole) const { return whole ? mWhole : mHead; }
    // What they tell of the file noted as looked.
    void Into(Looked& looked) const {
        if (mHead) looked.head = mHead;
        if (mWhole) looked.whole = mWhole;
    }

private:
    std::uint64_t mSize;
    std::uint64_t mHeadSize;
    std::uint64_t mTaken = 0;
    KFbxContentDigest mDigest;
    std::optional<std::uint64_t> mHead;
    std::optional<std::uint64_t> mWhole;
};

// Reads the file on from where its digests stopped as far as how asks,
// into the block; false where it ends or fails before.
bool ReadOn(const qalimor::os::ReadOnlyFile& file, Digests& digests, Digesting how, unsigned char* block,
            std::size_t blockSize) {
    const std::uint64_t end = digests.End(how);
    for (std::uint64_t offset = digests.Taken(); offset < end;) {
        const std::int64_t read = file.ReadAt(offset, block, std::min<std::uint64_t>(blockSize, end - offset));
        if (read <= 0) return false;
        digests.Add(offset, block, static_cast<std::size_t>(read), how);
        offset += static_cast<std::uint64_t>(read);
    }
    return true;
}

// What a comparison tells of a file looked at.
enum class Holding { eSame, eOther, eNoCopy };

// The texture file, read from its start at each pass over its bytes, and
// the digests of its bytes as far as the passes took them.
class TextureFile {
public:
    TextureFile(const qalimor::os::ReadOnlyFile& file, std::uint32_t user)
        : mFile(file), mIdentity(file.Identity()), mUser(user), mDigests(mIdentity.size), mBlocks(mIdentity.size) {
        mIdentity.permissions &= 0777;
    }

    // Its size, permission bits and group, which its copy gets (less the
    // umask, and without the group's bits where it cannot have its group);
    // never its set-id or sticky bits.
    const qalimor::os::FileIdentity& Identity() const { return mIdentity; }
    const Digests& Digested() const { return mDigests; }

    // Hands its bytes, block by block from the first up to its end (which
    // may have moved since it was opened) or the first limit of them, to
    // each until each returns false; whether all were read and taken. Its
    // digests are taken on the way as far as how asks.
    bool ReadEach(const std::function<bool(const unsigned char*, std::size_t)>& each, Digesting how,
                  std::uint64_t limit = UINT64_MAX) {
        unsigned char* block = mBlocks.Block(0);
        for (std::uint64_t offset = 0; offset < limit;) {
            const std::uint64_t wanted = std::min<std::uint64_t>(mBlocks.Size(), limit - offset);
            const std::int64_t read = offset == 0 && mStartHeld >= wanted ? static_cast<std::int64_t>(wanted)
                                                                           : mFile.ReadAt(offset, block, wanted);
            mStartHeld = offset == 0 && read > 0 ? static_cast<std::size_t>(read) : 0;
            if (read <= 0) return read == 0;
            mDigests.Add(offset, block, static_cast<std::size_t>(read), how);
            if (!each(block, static_cast<std::size_t>(read))) return false;
            offset += static_cast<std::uint64_t>(read);
        }
        return true;
    }

    // The digest of its first block, or of all the bytes it held when
    // opened, read on from where the passes before stopped (past the first
    // block, into the second, so that the next pass takes the first again
    // unread); none where the file cannot be read. What it holds since is
    // for the comparison to tell.
    const std::optional<std::uint64_t>& Digest(bool whole) {
        const Digesting how = whole ? Digesting::eWhole : Digesting::eHead;
        if (!mDigests.Of(whole) && mDigests.Taken() == 0) {
            ReadEach([](const unsigned char*, std::size_t) { return true; }, how, mDigests.End(how));
        } else if (!mDigests.Of(whole)) {
            ReadOn(mFile, mDigests, how, mBlocks.Block(1), mBlocks.Size());
        }
        return mDigests.Of(whole);
    }

    // Whether the name (as look holds it, where given) is a regular file
    // that may be a copy and holds the bytes this file held when opened,
    // read only as far as they match: a pass that takes both files' digests
    // as far as how asks, the name's into looked (where all its bytes' are
    // asked, read on to its end past a difference).
    Holding HeldBy(const qalimor::os::Folder& folder, const std::string& name, Looked& looked, Digesting how,
                   qalimor::os::NameLook* look = nullptr) {
        qalimor::os::ReadOnlyFile file;
        if (!OpenCopy(file, folder, name, mIdentity.size, mUser, look)) return Holding::eNoCopy;
        Digests theirs(mIdentity.size);
        const Digesting theirHow = how == Digesting::eHead && looked.head ? Digesting::eNone : how;
        unsigned char* there = mBlocks.Block(1);
        std::uint64_t offset = 0;
        const bool same = ReadEach(
            [&](const unsigned char* block, std::size_t size) {
                const bool read = file.ReadAt(offset, there, size) == static_cast<std::int64_t>(size);
                if (read) theirs.Add(offset, there, size, theirHow);
                offset += size;
                return read && std::memcmp(block, there, size) == 0;
            },
            how, mIdentity.size);
        if (!same && how == Digesting::eWhole) ReadOn(file, theirs, how, there, mBlocks.Size());
        theirs.Into(looked);
        // One byte past them, so that a file grown meanwhile shows.
        if (!same || offset != file.Size() || file.ReadAt(offset, there, 1) != 0) return Holding::eOther;
        if (mDigests.Of(true)) looked.whole = mDigests.Of(true);
        return Holding::eSame;
    }

    // Takes the digests of the name's file looked at as far as how asks;
    // false where it is no longer a file that may be a copy of this one's
    // size.
    bool TakeDigest(const qalimor::os::Folder& folder, const std::string& name, Looked& looked, Digesting how) {
        qalimor::os::ReadOnlyFile file;
        if (!OpenCopy(file, folder, name, mIdentity.size, mUser)) return false;
        Digests theirs(mIdentity.size);
        const bool read = ReadOn(file, theirs, how, mBlocks.Block(1), mBlocks.Size());
        theirs.Into(looked);
        return read;
    }

private:
    const qalimor::os::ReadOnlyFile& mFile;
    qalimor::os::FileIdentity mIdentity;
    std::uint32_t mUser;
    Digests mDigests;
    Blocks mBlocks;
    // How many of its first bytes the first block still holds from the
    // read before: a pass from its start takes them again unread.
    std::size_t mStartHeld = 0;
};

// The texture's bytes, written whole under a temporary name of the folder
// once, then given the first name found free: a copy cut short, even by the
// end of the process, would pass for the texture in every later export.
// The temporary name goes with it, whatever became of the copy.
class TemporaryCopy {
public:
    TemporaryCopy(const qalimor::os::Folder& folder, TextureFile& from) : mFolder(folder), mFrom(from) {}
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy() { Close(); }

    bool IsWritten() const { return mTo != nullptr; }

    // False when the copy could not be written whole beside like. The
    // texture's digests are taken on the way as far as how asks.
    bool Write(const char* like, Digesting how) {
        const qalimor::os::FileIdentity& texture = mFrom.Identity();
        mTo = mFolder.IsOpen() ? mFolder.CreateTemporaryFile(
                                     like, mTemporary, qalimor::os::WithoutGroupBits(texture.permissions) & ~kOthersWrite)
                               : nullptr;
        if (mTo == nullptr) return false;
        // Before a byte is copied: a copy of another group than the
        // texture's keeps no bits for it.
        qalimor::os::ShareWithGroup(fileno(mTo), texture.group, texture.permissions);
        const bool copied = mFrom.ReadEach(
            [&](const unsigned char* block, std::size_t size) { return std::fwrite(block, 1, size, mTo) == size; },
            how);
        if (copied && std::fflush(mTo) == 0) return true;
        Close();
        return false;
    }

    // Gives the copy the name where nothing has it; false with errno set,
    // EEXIST where something took it since it was looked at.
    bool Place(const char* name) {
        if (!mFolder.Rename(mTemporary.c_str(), name, qalimor::os::Takeover::eOnlyWhereFree)) return false;
        return Close();
    }

private:
    // Where the copy took its name as a second one, the first goes too.
    bool Close() {
        if (mTo == nullptr) return false;
        mFolder.RemoveIfStill(mTemporary.c_str(), fileno(mTo));
        const bool closed = std::fclose(mTo) == 0;
        mTo = nullptr;
        return closed;
    }

    const qalimor::os::Folder& mFolder;
    TextureFile& mFrom;
    std::FILE* mTo = nullptr;
    std::string mTemporary;
};

// A source that cannot be read: the file of its name beside the written
// file, if a regular one, is taken for its copy, as nothing tells otherwise.
bool NameUnread(const qalimor::os::Folder& folder, const std::string& name, int error, const char* source,
                const char* destination, KString& message) {
    const qalimor::os::NameKind kind = folder.KindOf(name.c_str());
    if (kind == qalimor::os::NameKind::eRegularFile) return true;
    if (kind != qalimor::os::NameKind::eNone) {
        TellNotCopied(message, source, "\"" + std::string(destination) + "\" is taken by " + NameOf(kind));
    } else if (error == ENOENT || error == ENOTDIR) {
        message += "Unable to locate texture file \"";
        message += source;
        message += "\".\n";
    } else {
        TellNotCopied(message, source, qalimor::os::OpenFailureText(error));
    }
    return false;
}

// The first by number of the files looked at of the texture's size that
// holds its bytes; false when none does. Where several are, only those that
// share its first block are read past it. One file of its size, or one that
// alone shares that block, is compared with at once: digests would cost a
// pass over both, more than a comparison that ends at the first block that
// differs. Among several that share it, one whose digest is not yet taken
// is compared with while the texture's is not either, both digests taken on
// the way (its own read on to its end past a difference), else read for its
// digest alone: each is read once for the texture, but for the comparison
// of one whose digest is the texture's, and the bytes decide. Files no
// longer to be copies are forgotten.
bool FindLooked(std::vector<Looked>& looked, TextureFile& texture, const qalimor::os::Folder& folder,
                const std::function<std::string(unsigned)>& named, unsigned& number) {
    std::vector<unsigned> gone;
    std::vector<Looked*> alike;
    if (looked.size() == 1) {
        alike.push_back(&looked.front());
    } else if (const std::optional<std::uint64_t>& head = texture.Digest(false)) {
        for (Looked& file : looked) {
            if (!file.head && !texture.TakeDigest(folder, named(file.number), file, Digesting::eHead)) {
                gone.push_back(file.number);
            } else if (file.head == head) {
                alike.push_back(&file);
            }
        }
    }
    const auto held = [&](Looked& file, Digesting how) {
        const Holding holding = texture.HeldBy(folder, named(file.number), file, how);
        if (holding == Holding::eNoCopy) gone.push_back(file.number);
        return holding == Holding::eSame;
    };
    const std::optional<std::uint64_t>& whole = texture.Digested().Of(true);
    const bool several = alike.size() > 1;
    bool found = false;
    for (Looked* file : alike) {
        if (!several && file->whole && whole && *file->whole != *whole) break;
        if (!several || (!file->whole && !whole)) {
            found = held(*file, several ? Digesting::eWhole : Digesting::eHead);
        } else if (!file->whole && !texture.TakeDigest(folder, named(file->number), *file, Digesting::eWhole)) {
            gone.push_back(file->number);
        } else if (!texture.Digest(true)) {
            break;
        } else {
            found = *file->whole == *whole && held(*file, Digesting::eNone);
        }
        if (found) {
            number = file->number;
            break;
        }
    }
    looked.erase(std::remove_if(looked.begin(), looked.end(),
                                [&gone](const Looked& file) {
                                    return std::find(gone.begin(), gone.end(), file.number) != gone.end();
                                }),
                 looked.end());
    return found;
}

}  // namespace

std::string KFbxNumberedCopyName(const std::string& name, unsigned number, std::size_t limit) {
    if (number == 0) return name;
    // A leading dot starts a hidden name, not its extension.
    const std::size_t dot = name.rfind('.');
    const std::size_t stemLength = dot != std::string::npos && dot > 0 ? dot : name.size();
    char digits[16];
    const std::string_view numberText(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    const std::size_t extension = name.size() - stemLength;
    std::size_t stem = stemLength;
    if (limit != 0 && name.size() <= limit) {
        if (extension + numberText.size() > limit) return std::string();
        const std::size_t room = limit - extension - numberText.size();
        if (stem > room) {
            stem = room;
            // Not within a character of several bytes.
            while (stem > 0 && (static_cast<unsigned char>(name[stem]) & 0xC0) == 0x80) --stem;
        }
    }
    std::string numbered = name.substr(0, stem);
    numbered += numberText;
    numbered += name.substr(stemLength);
    return numbered;
}

KFbxTextureCopyNames::KFbxTextureCopyNames(std::string destination, std::size_t limit, std::uint32_t user)
    : mDestination(std::move(destination)), mLimit(limit), mUser(user) {
    const std::size_t separator = mDestination.find_last_of("/\\");
    mName = separator == std::string::npos ? mDestination : mDestination.substr(separator + 1);
}

bool KFbxTextureCopyNames::Copy(const char* source, std::string& copy, KString& message) {
    KFbxFileJudge judge;
    return Copy(source, copy, message, judge, nullptr);
}

bool KFbxTextureCopyNames::Copy(const char* source, std::string& copy, KString& message, KFbxFileJudge& judge,
                                const KFbxTakenFiles::Taken* taken) {
    qalimor::os::Folder folder;
    std::string name;
    folder.OpenHolderOf(mDestination.c_str(), name);
    return Copy(source, folder, copy, message, judge, taken);
}

bool KFbxTextureCopyNames::Copy(const char* source, const qalimor::os::Folder& folder, std::string& copy,
                                KString& message, KFbxFileJudge& judge, const KFbxTakenFiles::Taken* taken) {
    const std::string& given = mDestination;
    const std::string& name = mName;
    copy = mName;
    if (source == nullptr || source[0] == '\0' || given.empty()) return false;
    // A texture past the size limit is not copied, and ends nothing.
    const qalimor::os::FileSizeSignalBlock sizeLimitFails;
    // Only a regular file: a device would fill the disk, a FIFO would hang
    // the export. A share's file is no file of this machine, whatever file
    // here has its path. A folder that could not be opened takes no copy,
    // as a file that cannot be made, after the source was looked for.
    const bool shared = KFbxIsSharePath(source);
    qalimor::os::ReadOnlyFile from;
    bool refused = false;
    std::string why;
    if (shared || !judge.Open(source, taken, from, refused, why)) {
        if (refused) {
            TellNotCopied(message, source, why);
            return false;
        }
        return NameUnread(folder, name, shared ? ENOENT : errno, source, given.c_str(), message);
    }
    TextureFile texture(from, mUser);
    const std::uint64_t size = texture.Identity().size;
    // A copy already there, looked at or made by the calls before, is found
    // before anything is written: a texture kept in several folders costs a
    // comparison, not a copy written and removed again.
    std::vector<Looked>& ofSize = mLooked[size];
    const auto named = [&](unsigned number) { return KFbxNumberedCopyName(name, number, mLimit); };
    unsigned found = 0;
    if (!ofSize.empty() && FindLooked(ofSize, texture, folder, named, found)) {
        copy = named(found);
        return true;
    }
    // Passes take the digests the textures after it may need of their
    // files: all of the copy's bytes' where a file of its size shares its
    // first block.
    const auto digesting = [&](bool copying) {
        const std::optional<std::uint64_t>& head = texture.Digested().Of(false);
        if (copying && head &&
            std::any_of(ofSize.begin(), ofSize.end(), [&](const Looked& file) { return file.head == head; })) {
            return Digesting::eWhole;
        }
        return ofSize.empty() ? Digesting::eNone : Digesting::eHead;
    };
    TemporaryCopy temporary(folder, texture);
    unsigned number = mNext;
    for (; number <= kNumberedNames; mNext = ++number) {
        const std::string candidate = KFbxNumberedCopyName(name, number, mLimit);
        if (candidate.empty() && number > 0) break;
        copy = candidate;
        const std::string path = number == 0 ? given : PathOf(given, candidate);
        for (int look = 0; look < kLooksPerName; ++look) {
            // Looked at through a handle that opens nothing: a FIFO there
            // must not be waited on, nor a link followed out of the folder,
            // and a file compared is the one looked at. Whatever has the
            // name is kept, as it may be the user's own; a file of other
            // bytes is no copy of the texture, and the written file would
            // show it in the texture's place, as it would a file others may
            // change.
            qalimor::os::NameLook there;
            const qalimor::os::NameKind kind =
                folder.Look(candidate.c_str(), there) ? there.Kind() : qalimor::os::NameKind::eNone;
            if (kind == qalimor::os::NameKind::eRegularFile) {
                const std::uint64_t thereSize = there.Identity().size;
                if (!MayBeCopy(there.Identity(), mUser)) break;
                Looked looked{number, {}, {}};
                const Holding holding = thereSize == size
                                            ? texture.HeldBy(folder, candidate, looked, digesting(false), &there)
                                            : Holding::eOther;
                if (holding != Holding::eNoCopy) mLooked[thereSize].push_back(looked);
                if (holding != Holding::eSame) break;
                mNext = number + 1;
                return true;
            }
            if (kind != qalimor::os::NameKind::eNone) break;
            if (!temporary.IsWritten() && !temporary.Write(candidate.c_str(), digesting(true))) {
                TellNotWritten(message, path);
                return false;
            }
            if (temporary.Place(candidate.c_str())) {
                Looked made{number, {}, {}};
                texture.Digested().Into(made);
                ofSize.push_back(made);
                mNext = number + 1;
                return true;
            }
            if (errno != EEXIST) {
                TellNotWritten(message, path);
                return false;
            }
            // Something took the name since it was looked at: judged again.
        }
    }
    copy = name;
    char tried[16];
    const std::string count(tried, std::to_chars(tried, tried + sizeof tried, number - 1).ptr);
    TellNotCopied(message, source, "\"" + given + "\" and the " + count + " names numbered after it are taken");
    return false;
}

}  // namespace fbxsdk_2006_11_1
