// Which files the SDK takes by the names a model or a program gives them:
// a read that looks a texture's file up, an export that copies or embeds it.
// On the way to a file, in a folder all may write (mode o+w, as /tmp), only
// a name that the process's user, the administrator, that folder's owner or
// the model's owner made is taken: anyone else could have made it to hold
// anything, or could make it once the name is known. The administrator may
// change any file anyway, and the system itself trusts what a sticky
// folder's owner made there (it follows their links). A name not there is no
// refusal: nothing is taken by it now, and the next look judges what is
// there then.
//
// The way is judged at every look and every open, on folders held open
// (qalimor::os::FolderWalk) for as long as the judge lives, one read or one
// write: what a look judged is what the open after it goes through, and the
// file opened is the very one looked at. So a file is judged for what it is
// when it is opened: a texture its user saved again since a read is taken as
// any file the rule takes, and one another user put in its place is not.
#ifndef FBXFILESDK_CORE_KFBXFILEJUDGE_H
#define FBXFILESDK_CORE_KFBXFILEJUDGE_H

#include <fbxfilesdk/core/KFbxTakenFiles.h>

#include <platform/os/File.h>
#include <platform/os/Folder.h>
#include <platform/os/FolderWalk.h>
#include <platform/os/ReadOnlyFile.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fbxsdk_2006_11_1 {

class KFbxFileJudge {
public:
    // A further rule of a read, asked about each name on the way that the
    // rule for folders all may write takes, as a walk's check is asked
    // (qalimor::os::Folder::WalkCheck): the reason it refuses the name for,
    // empty where it takes it.
    using Guard = std::function<std::string(const qalimor::os::FileIdentity& folder, const std::string& name,
                                            qalimor::os::NameKind kind, const qalimor::os::FileIdentity& what)>;

    explicit KFbxFileJudge(Guard guard = {});
    KFbxFileJudge(const KFbxFileJudge&) = delete;
    KFbxFileJudge& operator=(const KFbxFileJudge&) = delete;

    // Whether the rule takes the name in the folder, that kind has, made by
    // the owner of what: in a folder all may write, only names the process's
    // user, the administrator, the folder's owner or modelOwner (where there
    // is one) made, or none at all.
    static bool Takes(const qalimor::os::FileIdentity& folder, qalimor::os::NameKind kind,
                      const qalimor::os::FileIdentity& what, std::optional<std::uint32_t> modelOwner);

    enum class Way { eTaken, eAbsent, eRefused };
    // How the way to the path (a relative one from the working folder) ends:
    // at a regular file the process may read; at none (nothing there, or
    // nothing it may read; a folder the way may not search leaves nothing
    // there either); or refused, why saying why.
    // modelOwner: the owner of the model that names the path, whose names
    // are taken too; none for a name of no model, or one that only stands
    // in for content the model carries.
    Way Judge(const std::string& path, std::optional<std::uint32_t> modelOwner, std::string* why = nullptr);
    // Opens for reading the regular file Judge would take, the very one the
    // look judged, judged with the model's owner a read noted of the name
    // (null where none did), whatever file the read took. False where it
    // cannot: refused tells whether the rule refused it, why says why: whose
    // name, in which folder; else errno is set as
    // qalimor::os::OpenRegularFile sets it.
    bool Open(const std::string& path, const KFbxTakenFiles::Taken* noted, qalimor::os::ReadOnlyFile& file,
              bool& refused, std::string& why);
    // Whether Open would open the file, looked at without opening it.
    bool MayOpen(const std::string& path, const KFbxTakenFiles::Taken* noted);

    // Lets go of the folders held.
    void Clear() { mWalks.clear(); }

private:
    // The walk of the names a model of that owner gives, made on first use.
    qalimor::os::FolderWalk& WalkFor(std::optional<std::uint32_t> modelOwner);
    // The folder that holds what the path leads to, walked by walk with the
    // rule (end.mLook holding what has the last name, with holdLook); null
    // where the way ends before, refused then telling why. The walk is done
    // with it once the caller has looked or opened (FolderWalk::Done).
    const qalimor::os::Folder* HolderOf(qalimor::os::FolderWalk& walk, const std::string& path,
                                        qalimor::os::FolderWalk::End& end, bool& refused, std::string& why,
                                        bool holdLook = false);

    Guard mGuard;
    std::map<std::optional<std::uint32_t>, std::unique_ptr<qalimor::os::FolderWalk>> mWalks;
    // Why the check of the walk under way refused a name.
    std::string mRefusal;
};

}  // namespace fbxsdk_2006_11_1

#endif
