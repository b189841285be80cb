#include <fbxfilesdk/core/KFbxTextureCopies.h>

#include <platform/os/File.h>
#include <platform/os/SpareDescriptors.h>

#include <string>

namespace fbxsdk_2006_11_1 {

KFbxTextureCopies::KFbxTextureCopies() {
    qalimor::os::AddSpareHolder(this,
                                [](void* copies) { return static_cast<KFbxTextureCopies*>(copies)->LetGoOfSpare(); });
}

KFbxTextureCopies::~KFbxTextureCopies() { qalimor::os::RemoveSpareHolder(this); }

std::string KFbxTextureCopies::NameOf(const char* source, const std::string& destination, std::size_t limit,
                                      KString& message) {
    const std::string key = source != nullptr ? source : "";
    const auto known = mNames.find(key);
    if (known != mNames.end()) return known->second;
    if (!mUser) mUser = qalimor::os::ProcessUser();
    KFbxTextureCopyNames& names =
        mCopyNames.try_emplace({destination, limit}, destination, limit, *mUser).first->second;
    // The copies go into the folder opened at the first of them, held for
    // the write: opened again only where it was let go of, not for each
    // texture.
    const std::size_t separator = destination.find_last_of("/\\");
    qalimor::os::Folder* folder = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mLock);
        folder = &mFolders[separator == std::string::npos ? std::string() : destination.substr(0, separator)];
        mInUse = folder;
    }
    if (!folder->IsOpen()) {
        std::string name;
        folder->OpenHolderOf(destination.c_str(), name);
    }
    std::string copy;
    names.Copy(key.c_str(), *folder, copy, message, mJudge, mTaken != nullptr ? mTaken->Find(key) : nullptr);
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mInUse = nullptr;
        // Other threads' opens would only take it back.
        if (qalimor::os::ShortOfDescriptors()) folder->Close();
    }
    // A file the write could not copy is not looked for, nor told, again.
    return mNames.emplace(key, copy).first->second;
}

void KFbxTextureCopies::Clear() {
    mNames.clear();
    mCopyNames.clear();
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mFolders.clear();
        mInUse = nullptr;
    }
    mUser.reset();
    mTaken = nullptr;
    mJudge.Clear();
}

void KFbxTextureCopies::Begin(const KFbxTakenFiles* taken) {
    Clear();
    mTaken = taken;
}

bool KFbxTextureCopies::LetGoOfSpare() {
    const std::lock_guard<std::mutex> lock(mLock);
    bool letGo = false;
    for (auto& [text, folder] : mFolders) {
        if (&folder == mInUse || !folder.IsOpen()) continue;
        folder.Close();
        letGo = true;
    }
    return letGo;
}

}  // namespace fbxsdk_2006_11_1
