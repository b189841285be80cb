// Walks paths, folder by folder on folders held open, to the folder that
// holds what each path leads to, asking a check about every name on the way,
// and keeps the folders it went through open for the paths after it: one
// below a folder it holds walks on from the deepest such folder that the
// same text led to. What it holds is what the check judged when the walk went
// in, so a later path takes that judgement with no gap between the look and
// the use: a name moved or swapped since leads it through the very folder
// judged, never through what has the name now. Paths of many files in a few
// folders so cost a look at their last names, not at every folder from the
// root. The folders held are spare descriptors (SpareDescriptors.h): an open
// anywhere in the process that lacks a descriptor has them let go of, but
// for the one a walk is in or gave its caller.
#ifndef PLATFORM_OS_FOLDERWALK_H
#define PLATFORM_OS_FOLDERWALK_H

#include <platform/os/File.h>
#include <platform/os/Folder.h>
#include <platform/os/SpareDescriptors.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qalimor::os {

class FolderWalk {
public:
    // How many folders a walk keeps open at most: a few folders' worth of
    // deep paths.
    static constexpr std::size_t kHeldFolders = 64;

    // The check is asked as Folder::OpenHolderOfTarget asks it; held: how
    // many folders to keep open for the next paths (0: none).
    explicit FolderWalk(Folder::WalkCheck check = {}, std::size_t held = kHeldFolders);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // What the path leads to in the folder that holds it: its name there
    // (no link), what has that name (eNone for nothing), and the identity of
    // that from the look the check judged; where the walk was asked to hold
    // it, that look itself, so that what the caller opens is what was
    // judged.
    struct End {
        std::string mName;
        NameKind mKind = NameKind::eNone;
        FileIdentity mIdentity;
        NameLook mLook;
    };

    // The folder that holds the file the path leads to, found as
    // Folder::OpenHolderOfTarget finds it (links followed only where
    // StickyFolderAllows, the check asked about every name), held until the
    // next call or Done, whatever other opens let go of; null with errno set
    // as that call sets it. A relative path starts from the working folder
    // the first such walk found. holdLook: end.mLook holds what has the last
    // name.
    const Folder* HolderOf(const char* path, End& end, bool holdLook = false);
    // The folder the last walk gave is no longer used: it is spare, as the
    // others held are.
    void Done();
    // Whether the last walk failed because the check, or the rule for links
    // in sticky folders, refused a name on its way.
    bool Refused() const { return mRefused; }
    // What it refused there: the name, the path the system gives the folder
    // that has it ("" where it gives none), whose it is (none for a name
    // nothing has), and whether it was a link the rule for sticky folders
    // refused.
    struct Refusal {
        std::string mName;
        std::string mFolder;
        std::optional<std::uint32_t> mOwner;
        bool mLink = false;
    };
    const Refusal& LastRefusal() const { return mRefusal; }

private:
    struct Held {
        std::string mKey;
        std::uint64_t mHash = 0;
        Folder mFolder;
        FileIdentity mIdentity;
    };
    using HeldList = std::list<Held>;

    // The folder held for the text, whose hash is given, made the most
    // recently used and the one in use; null when none is. Under mLock.
    Held* Find(std::string_view key, std::uint64_t hash);
    // Holds the folder, open as descriptor, for the text, as the most
    // recently used and the one in use; the least recently used goes where
    // the walk holds its most.
    Held* Keep(std::string_view key, std::uint64_t hash, int descriptor, const FileIdentity& identity);
    // Makes the folder held the one in use (none: null).
    void Use(Held* held);
    // Lets go of every folder held but the one in use.
    bool LetGoOfSpare();

    // Guards what is held against other threads' LetGoOfSpare.
    std::mutex mLock;
    // The folder the walk is in, or gave its caller: never let go of.
    Held* mInUse = nullptr;

    Folder::WalkCheck mCheck;
    std::size_t mCapacity;
    HeldList mHeld;
    // By the hash of their texts, which each path's walk takes of all its
    // beginnings in one pass: a long path costs its length, not its square.
    std::unordered_map<std::uint64_t, HeldList::iterator> mByHash;
    // Where the walk is when it holds no folder there.
    Folder mOwn;
    bool mRefused = false;
    Refusal mRefusal;
    // The last walk's path, where its names end, the names left to go
    // through, and the name looked at.
    std::string mNative;
    std::vector<std::size_t> mEnds;
    std::vector<std::uint64_t> mHashes;
    std::vector<std::string_view> mNames;
    std::string mPart;
};

}  // namespace qalimor::os

#endif
