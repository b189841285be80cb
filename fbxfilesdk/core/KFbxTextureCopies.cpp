#include <fbxfilesdk/core/KFbxTextureCopies.h>

#include <platform/os/File.h>

#include <string>

namespace fbxsdk_2006_11_1 {

std::string KFbxTextureCopies::NameOf(const char* source, const std::string& destination, std::size_t limit,
                                      KString& message) {
    const std::string key = source != nullptr ? source : "";
    const auto known = mNames.find(key);
    if (known != mNames.end()) return known->second;
    if (!mUser) mUser = qalimor::os::ProcessUser();
    KFbxTextureCopyNames& names =
        mCopyNames.try_emplace({destination, limit}, destination, limit, *mUser).first->second;
    // The copies go into the folder as it was at the first of them: opened
    // once for the write, not again for each texture.
    const std::size_t separator = destination.find_last_of("/\\");
    const auto [place, made] =
        mFolders.try_emplace(separator == std::string::npos ? std::string() : destination.substr(0, separator));
    if (made) {
        std::string name;
        place->second.OpenHolderOf(destination.c_str(), name);
    }
    std::string copy;
    names.Copy(key.c_str(), place->second, copy, message, mJudge, mTaken != nullptr ? mTaken->Find(key) : nullptr);
    // A file the write could not copy is not looked for, nor told, again.
    return mNames.emplace(key, copy).first->second;
}

void KFbxTextureCopies::Clear() {
    mNames.clear();
    mCopyNames.clear();
    mFolders.clear();
    mUser.reset();
    mTaken = nullptr;
    mJudge.Clear();
}

void KFbxTextureCopies::Begin(const KFbxTakenFiles* taken) {
    Clear();
    mTaken = taken;
}

}  // namespace fbxsdk_2006_11_1
