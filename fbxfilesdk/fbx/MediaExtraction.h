// The media an FBX file embeds, extracted during one import into the media
// folder beside the file read (its name with ".fbm" for extension): in the
// very folder the file was read from, held since before it was opened, and held
// open itself by its handle for the whole import. Each medium ends in a file
// of that folder holding exactly its bytes: a file already there is kept
// only when it holds them, one from before the import that holds other bytes
// is replaced in one step, and two media of one name with different bytes
// get a file each, the later one under a numbered name ("wood1.tga"). Media
// of one name and the same bytes share one file. A medium is written whole
// under a name of its own before it takes its name, so that an import ended
// midway leaves no cut file in its place. A link or anything else that is
// not a regular file is never followed or written into; a medium that would
// need one is refused, with the reason. Media, and the media folder when it
// is made, let others in no more than the file read does, nor a group other
// than its own. Beside a file in a folder all may write, the media folder
// is one of the reader's own, that no one else may write: where the name is
// another user's, a link, no folder or one others may write, the first
// numbered name ("doc1.fbm") that is free or such a folder; and the files
// in media folders that are not the reader's own are not the read's
// either, however a name leads there.
#ifndef FBXFILESDK_FBX_MEDIAEXTRACTION_H
#define FBXFILESDK_FBX_MEDIAEXTRACTION_H

#include <fbxfilesdk/core/KFbxFileJudge.h>

#include <platform/os/File.h>
#include <platform/os/FileFolder.h>
#include <platform/os/Folder.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace fbxsdk_2006_11_1 {

class MediaExtraction {
public:
    MediaExtraction();
    MediaExtraction(const MediaExtraction&) = delete;
    MediaExtraction& operator=(const MediaExtraction&) = delete;

    // Starts an import of the file (its path, which the media's paths
    // begin with, from the root: a relative one from the working folder
    // now) read from the folder given; none when the path is empty, and
    // then nothing is extracted.
    void Begin(const std::string& filePath, const qalimor::os::FileFolder& fileFolder);
    // Ends the import: the folders are let go.
    void End();
    bool IsActive() const { return !mFolderPath.empty(); }
    // The media folder's path: once media are extracted, the numbered one
    // they went into where it is that.
    const std::string& FolderPath() const { return mFolderPath; }

    // How the way to the path (from the root) ends for the read, as
    // KFbxFileJudge judges it, with the file read's owner for the model's
    // (none with overContent, for a record that carries its medium's content,
    // which stands in for a file only the others' rule takes), and on folders
    // held for the whole import: at a file it may take for a texture or a
    // medium, at none, or refused (why saying why). Beside a file in a folder
    // all may write, a media folder of the file read (its name with ".fbm",
    // or a numbered one) in the folder it was read from, known by what it is,
    // that is not the read's own (a link, no folder, another user's or one
    // others may write) is refused too. Without a file read, only the rule
    // for folders all may write judges, for no model.
    using Way = KFbxFileJudge::Way;
    Way Judge(const std::string& path, bool overContent = false, std::string* why = nullptr);
    bool MayTake(const std::string& path, bool overContent = false) { return Judge(path, overContent) == Way::eTaken; }
    // Whether media folders beside the file read are guarded: beside a file
    // in a folder all may write.
    bool GuardsMediaFolders();
    // The owner of the file read, whose names the rule takes; none without
    // one.
    std::optional<std::uint32_t> ModelOwner() const;

    enum class Outcome { eWritten, eFound, eRefused };
    // Gives the medium of the base name and bytes a file of the media folder:
    // its path, and its path from the folder of the file read, or, when
    // refused, the reason.
    Outcome Extract(const std::string& name, const void* bytes, std::size_t size, std::string& path,
                    std::string& relativePath, std::string& reason);

private:
    enum class Placed { eWritten, eFound, eTaken, eFailed };
    // Opens the media folder, made when missing, or in a folder all may write
    // a numbered one of our own instead of another's; why not when it cannot
    // be.
    std::string OpenFolder();
    // Whether others may write beside the file read (so too where that
    // cannot be told), asked once per import.
    bool IsShared();
    // Whether the name is the media folder's or a numbered one's.
    bool IsMediaFolderName(const std::string& name) const;
    // The name's file holds the bytes now, written now or kept; or the name
    // is taken by what is not a regular file; or the write failed (why in
    // reason).
    Placed Place(const std::string& name, const void* bytes, std::size_t size, std::string& reason);
    // Writes the bytes as a new file that takes the name: from the file of
    // that name with replacing, else only where nothing has it (EEXIST when
    // something took it meanwhile).
    bool Write(const std::string& name, const void* bytes, std::size_t size, bool replacing, std::string& reason);

    std::string mFolderPath;
    std::string mRelativeFolder;
    qalimor::os::FileFolder mFileFolder;
    qalimor::os::Folder mFolder;
    // The media folder's name as the file's gives it, before a number.
    std::string mDefaultFolder;
    // Whether the media folder was tried; why it could not be opened.
    bool mOpenTried = false;
    std::string mFolderRefusal;
    // Whether others may write beside the file read, once asked.
    std::optional<bool> mShared;
    // What the folder the file was read from is, once asked.
    std::optional<qalimor::os::FileIdentity> mFileFolderIdentity;
    // The names this import's media have, and the numbers their base names
    // have reached.
    std::set<std::string> mTaken;
    std::map<std::string, unsigned> mNextNumber;
    // Where a medium of a base name, a size and a hash of its bytes went.
    std::map<std::tuple<std::string, std::size_t, std::size_t>, std::string> mPlaced;
    // The ways to the files the records name, walked on folders held for
    // the import, media folders guarded.
    KFbxFileJudge mJudge;
};

}  // namespace fbxsdk_2006_11_1

#endif
