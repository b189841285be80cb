#include <platform/os/FolderWalk.h>

#include <algorithm>
#include <cerrno>
#include <forward_list>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qalimor::os {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The longest text a folder is held for: as long as a path the system takes
// whole, so that holding a folder costs a bounded copy however deep the path.
constexpr std::size_t kLongestKey = 4096;

// A hash of a text, taken on from the hash of the text before it (FNV-1a).
constexpr std::uint64_t kHashStart = 14695981039346656037u;
std::uint64_t HashOn(std::uint64_t hash, std::string_view text) {
    for (const char letter : text) hash = (hash ^ static_cast<unsigned char>(letter)) * 1099511628211u;
    return hash;
}

// The text of the link open as descriptor (O_PATH, not followed); false
// with errno set.
bool ReadLinkOf(int descriptor, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlinkat(descriptor, "", buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Pushes the names of the path so that its first comes out first; the
// names of a path ending in '/' end with "", which only a folder can be.
void PushNames(std::string_view path, std::vector<std::string_view>& names) {
    const std::size_t below = names.size();
    for (std::size_t start = 0;;) {
        const std::size_t cut = path.find('/', start);
        names.push_back(path.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    std::reverse(names.begin() + static_cast<std::ptrdiff_t>(below), names.end());
}

}  // namespace

FolderWalk::FolderWalk(Folder::WalkCheck check, std::size_t held) : mCheck(std::move(check)), mCapacity(held) {
    if (mCapacity > 0) {
        AddSpareHolder(this, [](void* walk) { return static_cast<FolderWalk*>(walk)->LetGoOfSpare(); });
    }
}

FolderWalk::~FolderWalk() {
    if (mCapacity > 0) RemoveSpareHolder(this);
}

FolderWalk::Held* FolderWalk::Find(std::string_view key, std::uint64_t hash) {
    const auto found = mByHash.find(hash);
    if (found == mByHash.end() || found->second->mKey != key) return nullptr;
    mHeld.splice(mHeld.begin(), mHeld, found->second);
    mInUse = &*found->second;
    return mInUse;
}

FolderWalk::Held* FolderWalk::Keep(std::string_view key, std::uint64_t hash, int descriptor,
                                   const FileIdentity& identity) {
    const std::lock_guard<std::mutex> lock(mLock);
    // Another text of the hash, if ever, gives its place up.
    const auto known = mByHash.find(hash);
    if (known != mByHash.end()) {
        mHeld.erase(known->second);
        mByHash.erase(known);
    }
    mHeld.emplace_front();
    Held& held = mHeld.front();
    held.mKey.assign(key);
    held.mHash = hash;
    held.mFolder.mDescriptor = descriptor;
    held.mIdentity = identity;
    mByHash.emplace(hash, mHeld.begin());
    mInUse = &held;
    // The one just kept is the first, and stays; a process short of
    // descriptors keeps no other.
    const std::size_t capacity = ShortOfDescriptors() ? 1 : mCapacity;
    while (mHeld.size() > capacity) {
        mByHash.erase(mHeld.back().mHash);
        mHeld.pop_back();
    }
    return &held;
}

void FolderWalk::Done() { Use(nullptr); }

void FolderWalk::Use(Held* held) {
    const std::lock_guard<std::mutex> lock(mLock);
    mInUse = held;
}

bool FolderWalk::LetGoOfSpare() {
    const std::lock_guard<std::mutex> lock(mLock);
    const std::size_t before = mHeld.size();
    for (auto held = mHeld.begin(); held != mHeld.end();) {
        if (&*held == mInUse) {
            ++held;
            continue;
        }
        mByHash.erase(held->mHash);
        held = mHeld.erase(held);
    }
    return mHeld.size() < before;
}

const Folder* FolderWalk::HolderOf(const char* path, End& end, bool holdLook) {
    mRefused = false;
    end = End();
    mOwn.Close();
    Use(nullptr);
    if (path == nullptr || path[0] == '\0') {
        errno = path == nullptr ? EINVAL : ENOENT;
        return nullptr;
    }
    // The buffers of the walks before are used again: a walk that goes on
    // from a folder held costs no allocation.
    mNative.assign(path);
    std::replace(mNative.begin(), mNative.end(), '\\', '/');
    const bool absolute = mNative[0] == '/';
    const std::string_view text(mNative);
    // Where each of the path's own names ends in its text: the text up to
    // there is the key of the folder the walk is in once it went through
    // that name and whatever links it led to.
    std::vector<std::size_t>& ends = mEnds;
    std::vector<std::uint64_t>& hashes = mHashes;
    ends.clear();
    hashes.clear();
    std::uint64_t hash = HashOn(kHashStart, absolute ? "/" : "");
    for (std::size_t at = absolute ? 1 : 0, from = at;;) {
        const std::size_t cut = text.find('/', at);
        ends.push_back(cut == std::string_view::npos ? text.size() : cut);
        hash = HashOn(hash, text.substr(from, ends.back() - from));
        hashes.push_back(hash);
        from = ends.back();
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    const std::size_t count = ends.size();
    // The texts of the links followed, which their names point into.
    std::forward_list<std::string> linked;

    // Where the walk is: a folder it holds, in use, else one of its own.
    const Folder* here = nullptr;
    FileIdentity hereIdentity;
    const auto goInto = [&](std::string_view key, std::uint64_t keyHash, int descriptor, const FileIdentity& identity,
                            bool keep) {
        if (keep && mCapacity > 0 && key.size() <= kLongestKey) {
            here = &Keep(key, keyHash, descriptor, identity)->mFolder;
            mOwn.Close();
        } else {
            mOwn.Close();
            mOwn.mDescriptor = descriptor;
            here = &mOwn;
            Use(nullptr);
        }
        hereIdentity = identity;
    };
    // Opens what the folder has under the name, as it is, never followed by
    // the system.
    const auto look = [&](int folder, const char* name) {
        return OpenSparing([&] { return openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    };
    // Tells what was refused, in the folder the walk is in.
    const auto refuse = [&](const std::string& name, std::optional<std::uint32_t> owner, bool link) {
        mRefused = true;
        mRefusal.mName = name;
        mRefusal.mFolder = here->Path();
        mRefusal.mOwner = owner;
        mRefusal.mLink = link;
        return EACCES;
    };
    // The root, or the working folder, as the walk's start.
    const auto start = [&](bool root) {
        const std::string_view key = root ? "/" : "";
        const std::uint64_t keyHash = HashOn(kHashStart, key);
        std::unique_lock<std::mutex> lock(mLock);
        if (Held* held = Find(key, keyHash)) {
            here = &held->mFolder;
            hereIdentity = held->mIdentity;
            mOwn.Close();
            return true;
        }
        lock.unlock();
        const int descriptor = look(AT_FDCWD, root ? "/" : ".");
        if (descriptor < 0) return false;
        FileIdentity identity;
        unsigned type = 0;
        const bool looked = IdentityOf(descriptor, identity, &type);
        if (!looked || !S_ISDIR(type)) {
            const int failure = looked ? ENOTDIR : errno;
            close(descriptor);
            errno = failure;
            return false;
        }
        goInto(key, keyHash, descriptor, identity, true);
        return true;
    };

    // The deepest folder held that the text leads to, never through the
    // path's last name; else the start.
    std::size_t gone = 0;
    {
        const std::lock_guard<std::mutex> lock(mLock);
        for (std::size_t through = count - 1; through > 0; --through) {
            if (ends[through - 1] > kLongestKey) continue;
            if (Held* held = Find(text.substr(0, ends[through - 1]), hashes[through - 1])) {
                here = &held->mFolder;
                hereIdentity = held->mIdentity;
                gone = through;
                break;
            }
        }
    }
    if (here == nullptr && !start(absolute)) return nullptr;
    std::vector<std::string_view>& names = mNames;
    names.clear();
    PushNames(text.substr(gone == 0 ? (absolute ? 1 : 0) : ends[gone - 1] + 1), names);
    // The path's own names not yet gone through, below any link's names.
    std::size_t remaining = count - gone;

    int failure = 0;
    for (int links = 0; failure == 0;) {
        const bool own = names.size() == remaining;
        // Given to the system with its end.
        const std::string& part = mPart.assign(names.back());
        names.pop_back();
        if (own) --remaining;
        const bool last = names.empty();
        if (last && (part.empty() || part == "." || part == "..")) {
            failure = EISDIR;
            break;
        }
        if (part.empty() || part == ".") continue;
        FileIdentity what;
        unsigned type = 0;
        // The last name is looked at without a handle, unless it is a link
        // to follow or the look is to be held: then through one, so that the
        // link read, or the file opened, is the one judged.
        bool seen = last && !holdLook && IdentityOfName(here->mDescriptor, part.c_str(), what, &type);
        int next = -1;
        if (!last || holdLook || (seen && S_ISLNK(type))) {
            next = look(here->mDescriptor, part.c_str());
            seen = next >= 0 && IdentityOf(next, what, &type);
        }
        if (!seen) {
            failure = errno;
            if (next >= 0) close(next);
            if (failure == ENOENT && mCheck && !mCheck(hereIdentity, part, NameKind::eNone, FileIdentity())) {
                failure = refuse(part, std::nullopt, false);
                break;
            }
            // A free last name is the file to make.
            if (last && failure == ENOENT) {
                end.mName = part;
                return here;
            }
            break;
        }
        const NameKind kind = KindOfType(type);
        if (mCheck && !mCheck(hereIdentity, part, kind, what)) {
            if (next >= 0) close(next);
            failure = refuse(part, what.owner, false);
            break;
        }
        if (kind != NameKind::eLink) {
            if (last) {
                if (holdLook) {
                    end.mLook.mHandle = next;
                    end.mLook.mType = type;
                    end.mLook.mIdentity = what;
                } else if (next >= 0) {
                    close(next);
                }
                end.mName = part;
                end.mKind = kind;
                end.mIdentity = what;
                return here;
            }
            if (kind != NameKind::eFolder) {
                close(next);
                failure = ENOTDIR;
                break;
            }
            // Back among the path's own names, the folder is the one their
            // text leads to.
            const bool ownPlace = names.size() == remaining;
            const std::size_t through = ownPlace ? count - remaining - 1 : 0;
            goInto(ownPlace ? text.substr(0, ends[through]) : std::string_view(), ownPlace ? hashes[through] : 0,
                   next, what, ownPlace);
            continue;
        }
        std::string& link = linked.emplace_front();
        if (++links > kMaxLinks) {
            failure = ELOOP;
        } else if (!ReadLinkOf(next, link)) {
            failure = errno;
        } else if (!StickyFolderAllows(hereIdentity, what.owner)) {
            failure = refuse(part, what.owner, true);
        } else if (link.empty()) {
            failure = ENOENT;
        }
        close(next);
        if (failure != 0) break;
        // The link's names come before the rest, from the root for a link
        // that starts there, else from the link's own folder.
        std::string_view linkNames(link);
        if (link[0] == '/') {
            if (!start(true)) {
                failure = errno;
                break;
            }
            linkNames.remove_prefix(1);
        }
        PushNames(linkNames, names);
    }
    mOwn.Close();
    Use(nullptr);
    errno = failure;
    return nullptr;
}

}  // namespace qalimor::os
