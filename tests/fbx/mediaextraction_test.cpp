// Which files a read takes: none whose way goes through a name another user
// made in a folder all may write, or a name not there yet that anyone may
// make, unless the file read is that user's; and beside an FBX file in a
// folder all may write, none through a media folder of that file's that is
// not the read's own; however the path spells the way and whatever name the
// file is read by, judged when the file is looked at.
#include <fbxfilesdk/fbx/MediaExtraction.h>

#include <platform/os/File.h>
#include <platform/os/FileFolder.h>
#include <platform/os/Folder.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <unistd.h>

using namespace fbxsdk_2006_11_1;

namespace {

constexpr uid_t kOther = 65534;

}  // namespace

TEST(MediaExtraction, TakesNoFileThroughAMediaFolderThatIsNotTheReadsOwn) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator makes files of another user";
    namespace fs = std::filesystem;
    using Way = MediaExtraction::Way;
    struct Row {
        const char* mWhat;
        // Makes what the row has beside shared/doc.fbx.
        std::function<void(const ScratchFolder&)> mPrepare;
        const char* mPath;
        Way mWay;
        // The path the file is read by; and where given, a file asked about
        // first, before the folders that hold mPath are made.
        const char* mRead = "shared/doc.fbx";
        const char* mAskedFirst = nullptr;
        unsigned mMode = 01777;
        uid_t mFileOwner = 0;
        // Who made the folder all may write.
        uid_t mSharedOwner = 0;
    };
    const auto folderOf = [](const ScratchFolder& scratch, const char* name, uid_t owner, unsigned mode = 0755) {
        fs::create_directory(scratch / name);
        fs::permissions(scratch / name, fs::perms(mode));
        ASSERT_EQ(chown((scratch / name).c_str(), owner, owner), 0);
        const std::string file = scratch.Write(std::string(name) + "/wood.png", "wood");
        ASSERT_EQ(chown(file.c_str(), owner, owner), 0);
    };
    const auto theirLink = [](const ScratchFolder& scratch, const char* target, const char* name) {
        fs::create_directory_symlink(target, scratch / name);
        ASSERT_EQ(lchown((scratch / name).c_str(), kOther, kOther), 0);
    };
    const auto theirMediaFolder = [&](const ScratchFolder& scratch) { folderOf(scratch, "shared/doc.fbm", kOther); };
    const auto theirLinkedFolder = [&](const ScratchFolder& scratch) {
        folderOf(scratch, "theirs", kOther);
        theirLink(scratch, (scratch / "theirs").c_str(), "shared/doc.fbm");
    };
    const Row rows[] = {
        {"the read's own media folder", [&](auto& s) { folderOf(s, "shared/doc.fbm", 0); }, "shared/doc.fbm/wood.png",
         Way::eTaken},
        {"a numbered one of its own", [&](auto& s) { folderOf(s, "shared/doc1.fbm", 0); }, "shared/doc1.fbm/wood.png",
         Way::eTaken},
        {"another user's folder that is no media folder", [&](auto& s) { folderOf(s, "shared/tex", kOther); },
         "shared/tex/wood.png", Way::eRefused},
        {"a folder of the file read's owner", [&](auto& s) { folderOf(s, "shared/tex", kOther); },
         "shared/tex/wood.png", Way::eTaken, "shared/doc.fbx", nullptr, 01777, kOther},
        {"another user's media folder, the file read by a link to it elsewhere", theirMediaFolder,
         "shared/doc.fbm/wood.png", Way::eRefused, "mine/doc.fbx"},
        {"another user's media folder, its file not there yet", theirMediaFolder, "shared/doc.fbm/none.png",
         Way::eRefused},
        {"a name not there yet in a folder all may write", [](auto&) {}, "shared/none/wood.png", Way::eAbsent},
        {"a folder of the folder's owner", [&](auto& s) { folderOf(s, "shared/tex", kOther); }, "shared/tex/wood.png",
         Way::eTaken, "shared/doc.fbx", nullptr, 01777, 0, kOther},
        {"another user's folder in a third user's folder all may write",
         [&](auto& s) { folderOf(s, "shared/tex", kOther); }, "shared/tex/wood.png", Way::eRefused, "shared/doc.fbx",
         nullptr, 01777, 0, kOther + 1},
        {"nothing there, in a folder only we may write", [](auto&) {}, "shared/none.png", Way::eAbsent,
         "shared/doc.fbx", nullptr, 0755},
        {"another user's media folder", theirMediaFolder, "shared/doc.fbm/wood.png", Way::eRefused},
        {"another user's numbered media folder", [&](auto& s) { folderOf(s, "shared/doc7.fbm", kOther); },
         "shared/doc7.fbm/wood.png", Way::eRefused},
        {"another user's media folder, through '..'",
         [&](auto& s) {
             theirMediaFolder(s);
             fs::create_directory(s / "shared/tex");
         },
         "shared/tex/../doc.fbm/wood.png", Way::eRefused},
        {"another user's media folder, through a link of ours to it",
         [&](auto& s) {
             theirMediaFolder(s);
             fs::create_directory_symlink("doc.fbm", s / "shared/x");
         },
         "shared/x/wood.png", Way::eRefused, "shared/doc.fbx", nullptr, 0777},
        // Beside a sticky folder, the system's own rule refuses another
        // user's link there; the others may all swap names.
        {"another user's link to their folder", theirLinkedFolder, "shared/doc.fbm/wood.png", Way::eRefused},
        {"another user's link to their folder, in a folder all may change", theirLinkedFolder,
         "shared/doc.fbm/wood.png", Way::eRefused, "shared/doc.fbx", nullptr, 0777},
        {"another user's link to their folder, the file read through a link to its folder", theirLinkedFolder,
         "shared/doc.fbm/wood.png", Way::eRefused, "via/doc.fbx", nullptr, 0777},
        {"another user's link to their folder, named and read through a link to the file's folder", theirLinkedFolder,
         "via/doc.fbm/wood.png", Way::eRefused, "via/doc.fbx", nullptr, 0777},
        {"another user's media folder made after a file in it was asked about", theirMediaFolder,
         "shared/doc.fbm/wood.png", Way::eRefused, "shared/doc.fbx", "shared/doc.fbm/earlier.png"},
        {"a media folder of ours that others may write", [&](auto& s) { folderOf(s, "shared/doc.fbm", 0, 0777); },
         "shared/doc.fbm/wood.png", Way::eRefused},
        {"another user's media folder beside a file in a folder only we may write", theirMediaFolder,
         "shared/doc.fbm/wood.png", Way::eTaken, "shared/doc.fbx", nullptr, 0755},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mWhat);
        const ScratchFolder scratch;
        fs::create_directory(scratch / "shared");
        ASSERT_EQ(chown((scratch / "shared").c_str(), row.mSharedOwner, row.mSharedOwner), 0);
        fs::permissions(scratch / "shared", fs::perms(row.mMode));
        ASSERT_EQ(chown(scratch.Write("shared/doc.fbx", "").c_str(), row.mFileOwner, row.mFileOwner), 0);
        fs::create_directory_symlink(scratch / "shared", scratch / "via");
        fs::create_directory(scratch / "mine");
        fs::create_symlink("../shared/doc.fbx", scratch / "mine/doc.fbx");
        qalimor::os::Folder held;
        std::string name;
        ASSERT_TRUE(held.OpenHolderOf((scratch / row.mRead).c_str(), name));
        qalimor::os::FileIdentity file;
        ASSERT_TRUE(held.IdentityOf(name.c_str(), file));
        qalimor::os::FileFolder folder;
        folder.Take(std::move(held), file);
        MediaExtraction extraction;
        extraction.Begin(scratch / row.mRead, folder);
        if (row.mAskedFirst != nullptr) {
            EXPECT_FALSE(extraction.MayTake(scratch / row.mAskedFirst));
        }
        row.mPrepare(scratch);
        EXPECT_EQ(extraction.Judge(scratch / row.mPath), row.mWay);
        extraction.End();
    }
}
