// Walks paths, folder by folder on folders held open, to the folder that
// holds what each path leads to, asking a check about every name on the way,
// and keeps the folders it went through open for the paths after it: one
// below a folder it holds walks on from the deepest such folder that the
// same text led to. What it holds is what the check judged when the walk went
// in, so a later path takes that judgement with no gap between the look and
// the use: a name moved or swapped since leads it through the very folder
// judged, never through what has the name now. Paths of many files in a few
// folders so cost a look at their last names, not at every folder from the
// root.
#ifndef PLATFORM_OS_FOLDERWALK_H
#define PLATFORM_OS_FOLDERWALK_H

#include <platform/os/File.h>
#include <platform/os/Folder.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qalimor::os {

class FolderWalk {
public:
    // How many folders a walk keeps open at most: a few folders' worth of
    // deep paths, well within what a process may have open.
    static constexpr std::size_t kHeldFolders = 64;

    // The check is asked as Folder::OpenHolderOfTarget asks it; held: how
    // many folders to keep open for the next paths (0: none).
    explicit FolderWalk(Folder::WalkCheck check = {}, std::size_t held = kHeldFolders);
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // What the path leads to in the folder that holds it: its name there
    // (no link), what has that name (eNone for nothing), and the identity of
    // that from the look the check judged.
    struct End {
        std::string mName;
        NameKind mKind = NameKind::eNone;
        FileIdentity mIdentity;
    };

    // The folder that holds the file the path leads to, found as
    // Folder::OpenHolderOfTarget finds it (links followed only where
    // StickyFolderAllows, the check asked about every name), held until the
    // next call; null with errno set as that call sets it. A relative path
    // starts from the working folder the first such walk found.
    const Folder* HolderOf(const char* path, End& end);
    // Whether the last walk failed because the check, or the rule for links
    // in sticky folders, refused a name on its way.
    bool Refused() const { return mRefused; }

private:
    struct Held {
        std::string mKey;
        std::uint64_t mHash = 0;
        Folder mFolder;
        FileIdentity mIdentity;
    };
    using HeldList = std::list<Held>;

    // The folder held for the text, whose hash is given, made the most
    // recently used; null when none is.
    Held* Find(std::string_view key, std::uint64_t hash);
    // Holds the folder, open as descriptor, for the text, as the most
    // recently used; the least recently used goes where the walk holds its
    // most.
    Held* Keep(std::string_view key, std::uint64_t hash, int descriptor, const FileIdentity& identity);
    // Lets go of the least recently used folder but keep; false when none is.
    bool LetGoOfOne(const Held* keep);

    Folder::WalkCheck mCheck;
    std::size_t mCapacity;
    HeldList mHeld;
    // By the hash of their texts, which each path's walk takes of all its
    // beginnings in one pass: a long path costs its length, not its square.
    std::unordered_map<std::uint64_t, HeldList::iterator> mByHash;
    // Where the walk is when it holds no folder there.
    Folder mOwn;
    bool mRefused = false;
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
