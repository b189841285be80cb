// The copies of texture files that one write puts beside the file it
// writes.
#ifndef FBXFILESDK_CORE_KFBXTEXTURECOPIES_H
#define FBXFILESDK_CORE_KFBXTEXTURECOPIES_H

#include <fbxfilesdk/core/KFbxCopyTextureFile.h>
#include <fbxfilesdk/core/KFbxFileJudge.h>
#include <fbxfilesdk/core/KFbxTakenFiles.h>
#include <fbxfilesdk/core/KString.h>

#include <platform/os/Folder.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace fbxsdk_2006_11_1 {

// Each texture file a write names is copied once (KFbxTextureCopyNames), and
// every texture of that file is named by that copy.
class KFbxTextureCopies {
public:
    KFbxTextureCopies();
    ~KFbxTextureCopies();
    KFbxTextureCopies(const KFbxTextureCopies&) = delete;
    KFbxTextureCopies& operator=(const KFbxTextureCopies&) = delete;

    // The name, without folder, by which the written file names the texture
    // file source: that of its copy beside destination, the path of the
    // copy under the texture's own name, with names of at most limit bytes
    // where that one fits (0: any). The first call for a source copies it,
    // telling in message why it could not; an empty source is not copied
    // and is named by destination's name.
    std::string NameOf(const char* source, const std::string& destination, std::size_t limit, KString& message);
    // Forgets the copies, and what was learnt of the names beside the
    // written file and of the ways to the textures, for the next write.
    void Clear();
    // Clear, for a write of a scene whose reads noted what they took of its
    // textures' files (null: no read did), which the copies open as
    // KFbxTextureCopyNames::Copy says.
    void Begin(const KFbxTakenFiles* taken);

private:
    // Lets go of every folder held but the one a copy is in.
    bool LetGoOfSpare();

    std::map<std::string, std::string> mNames;
    // By destination and limit: the textures of one name share their
    // numbered names.
    std::map<std::pair<std::string, std::size_t>, KFbxTextureCopyNames> mCopyNames;
    // The folders the copies go into, by the text that names them, held
    // for the write. They are spare descriptors (SpareDescriptors.h) but
    // for the one a copy is in: one let go of is opened again by its text
    // for the next copy into it.
    std::map<std::string, qalimor::os::Folder> mFolders;
    // Guards the folders against other threads' LetGoOfSpare.
    std::mutex mLock;
    // The folder a copy is in: never let go of.
    const qalimor::os::Folder* mInUse = nullptr;
    // The user the copies are made by, asked once for the write.
    std::optional<std::uint32_t> mUser;
    const KFbxTakenFiles* mTaken = nullptr;
    // The ways to the textures, judged on folders held for the write.
    KFbxFileJudge mJudge;
};

}  // namespace fbxsdk_2006_11_1

#endif
