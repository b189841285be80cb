#include <fbxfilesdk/core/KFbxFileJudge.h>

#include <platform/os/File.h>
#include <platform/os/System.h>

#include <cerrno>
#include <string>
#include <utility>

namespace fbxsdk_2006_11_1 {

namespace {

// Others' leave to write: a folder all may write.
constexpr unsigned kOthersWrite = 0002;
// The administrator's user.
constexpr std::uint32_t kAdministrator = 0;

// The owner whose names the rule takes with a read's note of a name.
std::optional<std::uint32_t> ModelOwnerOf(const KFbxTakenFiles::Taken* noted) {
    return noted != nullptr ? noted->mModelOwner : std::nullopt;
}

// The user, as a message names them: "nobody (65534)", or "65534" where the
// system knows no name.
std::string UserText(std::uint32_t user) {
    const std::string name = qalimor::os::UserName(user);
    const std::string number = std::to_string(user);
    return name.empty() ? number : name + " (" + number + ")";
}

// Why the walk's refusal of a name declines the file: whose name it is and
// in which folder.
std::string RefusalText(const qalimor::os::FolderWalk::Refusal& refusal) {
    const std::string folder = refusal.mFolder.empty() ? "" : "\"" + refusal.mFolder + "\", ";
    const std::string owner = refusal.mOwner ? UserText(*refusal.mOwner) : "another user";
    if (refusal.mLink) {
        return "it goes through the link \"" + refusal.mName + "\", which " + owner + " made in " + folder +
               "a sticky folder all may write, where the system follows only the links of the reader and of the "
               "folder's owner";
    }
    return "it goes through \"" + refusal.mName + "\", which another user, " + owner + ", made in " + folder +
           "a folder all may write";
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
                // The rule's refusal is told once the walk tells where.
                if (!Takes(folder, kind, what, modelOwner)) return false;
                if (mGuard) mRefusal = mGuard(folder, name, kind, what);
                return mRefusal.empty();
            });
    }
    return *walk;
}

const qalimor::os::Folder* KFbxFileJudge::HolderOf(qalimor::os::FolderWalk& walk, const std::string& path,
                                                   qalimor::os::FolderWalk::End& end, bool& refused, std::string& why,
                                                   bool holdLook) {
    mRefusal.clear();
    const qalimor::os::Folder* holder = walk.HolderOf(path.c_str(), end, holdLook);
    refused = holder == nullptr && walk.Refused();
    if (refused) {
        why = mRefusal.empty() ? RefusalText(walk.LastRefusal()) : mRefusal;
        errno = EACCES;
    }
    return holder;
}

KFbxFileJudge::Way KFbxFileJudge::Judge(const std::string& path, std::optional<std::uint32_t> modelOwner,
                                        std::string* why) {
    qalimor::os::FolderWalk::End end;
    bool refused = false;
    std::string reason;
    qalimor::os::FolderWalk& walk = WalkFor(modelOwner);
    const qalimor::os::Folder* holder = HolderOf(walk, path, end, refused, reason);
    if (holder == nullptr) {
        if (refused && why != nullptr) *why = std::move(reason);
        return refused ? Way::eRefused : Way::eAbsent;
    }
    const bool taken = end.mKind == qalimor::os::NameKind::eRegularFile && holder->MayRead(end.mName.c_str());
    walk.Done();
    return taken ? Way::eTaken : Way::eAbsent;
}

bool KFbxFileJudge::Open(const std::string& path, const KFbxTakenFiles::Taken* noted,
                         qalimor::os::ReadOnlyFile& file, bool& refused, std::string& why) {
    file.Close();
    why.clear();
    qalimor::os::FolderWalk::End end;
    // The file opened is the one the walk judged, through the handle of its
    // look, whatever has its name by then.
    qalimor::os::FolderWalk& walk = WalkFor(ModelOwnerOf(noted));
    const qalimor::os::Folder* holder = HolderOf(walk, path, end, refused, why, true);
    if (holder == nullptr) return false;
    if (qalimor::os::HandleName::Work()) {
        // The look's handle is all the open needs: the folder it was found
        // in is spare before the open, which may lack its descriptor.
        walk.Done();
        return file.OpenLooked(end.mLook);
    }
    const bool opened = file.OpenLooked(*holder, end.mName.c_str(), end.mLook);
    walk.Done();
    return opened;
}

bool KFbxFileJudge::MayOpen(const std::string& path, const KFbxTakenFiles::Taken* noted) {
    return Judge(path, ModelOwnerOf(noted)) == Way::eTaken;
}

}  // namespace fbxsdk_2006_11_1
