#include <fbxfilesdk/core/KFbxFileJudge.h>

#include <cerrno>
#include <utility>

namespace fbxsdk_2006_11_1 {

namespace {

// Others' leave to write: a folder all may write.
constexpr unsigned kOthersWrite = 0002;
// The administrator's user.
constexpr std::uint32_t kAdministrator = 0;

bool SameFile(const qalimor::os::FileIdentity& one, const qalimor::os::FileIdentity& other) {
    return one.device == other.device && one.inode == other.inode;
}

// The owner whose names the rule takes with a read's note of a name.
std::optional<std::uint32_t> ModelOwnerOf(const KFbxTakenFiles::Taken* noted) {
    return noted != nullptr ? noted->mModelOwner : std::nullopt;
}

// Whether the file is the one the read that noted its name took, where it
// took one.
bool IsTheFileTaken(const KFbxTakenFiles::Taken* noted, const qalimor::os::FileIdentity& file) {
    return noted == nullptr || !noted->mFile || SameFile(*noted->mFile, file);
}

}  // namespace

KFbxFileJudge::KFbxFileJudge(Guard guard) : mGuard(std::move(guard)) {}

bool KFbxFileJudge::Takes(const qalimor::os::FileIdentity& folder, qalimor::os::NameKind kind,
                          const qalimor::os::FileIdentity& what, std::optional<std::uint32_t> modelOwner) {
    if ((folder.permissions & kOthersWrite) == 0 || kind == qalimor::os::NameKind::eNone) return true;
    const std::uint32_t owner = what.owner;
    return owner == qalimor::os::ProcessUser() || owner == kAdministrator || owner == folder.owner ||
           (modelOwner && owner == *modelOwner);
}

qalimor::os::FolderWalk& KFbxFileJudge::WalkFor(std::optional<std::uint32_t> modelOwner) {
    std::unique_ptr<qalimor::os::FolderWalk>& walk = mWalks[modelOwner];
    if (walk == nullptr) {
        walk = std::make_unique<qalimor::os::FolderWalk>(
            [this, modelOwner](const qalimor::os::FileIdentity& folder, const std::string& name,
                               qalimor::os::NameKind kind, const qalimor::os::FileIdentity& what) {
                if (!Takes(folder, kind, what, modelOwner)) {
                    mRefusal = "it goes through \"" + name + "\", which another user made in a folder all may write";
                    return false;
                }
                if (mGuard) mRefusal = mGuard(folder, name, kind, what);
                return mRefusal.empty();
            });
    }
    return *walk;
}

const qalimor::os::Folder* KFbxFileJudge::HolderOf(const std::string& path, std::optional<std::uint32_t> modelOwner,
                                                   qalimor::os::FolderWalk::End& end, bool& refused,
                                                   std::string& why) {
    mRefusal.clear();
    qalimor::os::FolderWalk& walk = WalkFor(modelOwner);
    const qalimor::os::Folder* holder = walk.HolderOf(path.c_str(), end);
    refused = holder == nullptr && walk.Refused();
    if (refused) {
        why = mRefusal.empty() ? "it goes through a link that another user made in a sticky folder" : mRefusal;
        errno = EACCES;
    }
    return holder;
}

KFbxFileJudge::Way KFbxFileJudge::Judge(const std::string& path, std::optional<std::uint32_t> modelOwner,
                                        qalimor::os::FileIdentity* file, std::string* why) {
    qalimor::os::FolderWalk::End end;
    bool refused = false;
    std::string reason;
    const qalimor::os::Folder* holder = HolderOf(path, modelOwner, end, refused, reason);
    if (holder == nullptr) {
        if (refused && why != nullptr) *why = std::move(reason);
        return refused ? Way::eRefused : Way::eAbsent;
    }
    if (end.mKind != qalimor::os::NameKind::eRegularFile || !holder->MayRead(end.mName.c_str())) return Way::eAbsent;
    if (file != nullptr) *file = end.mIdentity;
    return Way::eTaken;
}

bool KFbxFileJudge::Open(const std::string& path, const KFbxTakenFiles::Taken* noted,
                         qalimor::os::ReadOnlyFile& file, bool& refused, std::string& why) {
    file.Close();
    why.clear();
    qalimor::os::FolderWalk::End end;
    const qalimor::os::Folder* holder = HolderOf(path, ModelOwnerOf(noted), end, refused, why);
    if (holder == nullptr) return false;
    if (end.mKind == qalimor::os::NameKind::eNone) {
        errno = ENOENT;
        return false;
    }
    if (!file.OpenWithoutFollowing(*holder, end.mName.c_str())) return false;
    // What took the name between the look and the open was not judged.
    if (!SameFile(file.Identity(), end.mIdentity)) {
        why = "another file took its name while it was looked at";
    } else if (!IsTheFileTaken(noted, file.Identity())) {
        why = "it is not the file the read took, which another has replaced";
    } else {
        return true;
    }
    file.Close();
    refused = true;
    errno = EACCES;
    return false;
}

bool KFbxFileJudge::MayOpen(const std::string& path, const KFbxTakenFiles::Taken* noted) {
    qalimor::os::FileIdentity identity;
    return Judge(path, ModelOwnerOf(noted), &identity) == Way::eTaken && IsTheFileTaken(noted, identity);
}

}  // namespace fbxsdk_2006_11_1
