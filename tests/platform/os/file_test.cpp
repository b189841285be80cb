#include <platform/os/File.h>
#include <platform/os/FileFolder.h>
#include <platform/os/FileSizeSignalBlock.h>
#include <platform/os/Folder.h>
#include <platform/os/FolderWalk.h>
#include <platform/os/ReadOnlyFile.h>

#include "support/BoundedRun.h"
#include "support/FolderSwap.h"
#include "support/ScratchFolder.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qalimor::os;

TEST(OsFile, BackslashesBecomeSlashes) {
    EXPECT_EQ(NativePath("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(NativePath(""), "");
}

TEST(OsFile, OpensByNameWithEitherSeparator) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "sub");
    folder.Write("sub/f.txt", "xyz");
    const std::string windowsStyle = folder.Path().string() + "\\sub\\f.txt";
    std::FILE* stream = OpenFile(windowsStyle.c_str(), "rt");
    ASSERT_NE(stream, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, 3, stream), 3u);
    EXPECT_STREQ(bytes, "xyz");
    std::fclose(stream);
}

TEST(OsFile, RefusesFoldersUnknownModesAndNull) {
    ScratchFolder folder;
    errno = 0;
    EXPECT_EQ(OpenFile(folder.Path().c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    const std::string name = folder / "f";
    EXPECT_EQ(OpenFile(name.c_str(), "wx"), nullptr);
    EXPECT_EQ(OpenFile(name.c_str(), "q"), nullptr);
    EXPECT_EQ(OpenFile(name.c_str(), nullptr), nullptr);
    EXPECT_EQ(OpenFile(nullptr, "r"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST(OsFile, OpensOnlyRegularFilesForReadingAndNeverBlocks) {
    ScratchFolder folder;
    folder.Write("f.txt", "abc");
    const std::string file = folder / "f.txt";
    const std::string fifo = folder / "pipe";
    WatchedFifo watched;
    ASSERT_TRUE(watched.Make(fifo));
    EXPECT_TRUE(CanReadRegularFile(file.c_str()));
    std::FILE* stream = OpenRegularFile(file.c_str());
    ASSERT_NE(stream, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, 3, stream), 3u);
    EXPECT_STREQ(bytes, "abc");
    std::fclose(stream);
    struct Case { std::string path; int error; const char* text; };
    for (const Case& c : {Case{fifo, EINVAL, "not a regular file"},
                          Case{folder.Path().string(), EISDIR, nullptr},
                          Case{folder.Path().string() + "/", EISDIR, nullptr},
                          Case{"/dev/zero", EINVAL, "not a regular file"},
                          Case{folder / "missing", ENOENT, nullptr}}) {
        errno = 0;
        EXPECT_EQ(OpenRegularFile(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        // The same by the path's last name in its folder.
        Folder holder;
        std::string name;
        ASSERT_TRUE(holder.OpenHolderOf(c.path.c_str(), name)) << c.path;
        std::uint64_t size = 0;
        errno = 0;
        EXPECT_EQ(holder.OpenRegularDescriptor(name.c_str(), size), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        errno = 0;
        EXPECT_FALSE(CanReadRegularFile(c.path.c_str())) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        if (c.text) {
            EXPECT_EQ(OpenFailureText(errno), c.text);
        }
        ReadOnlyFile read;
        EXPECT_FALSE(read.Open(c.path.c_str())) << c.path;
        EXPECT_FALSE(holder.HoldsExactly(name.c_str(), "", 0)) << c.path;
    }
    EXPECT_FALSE(watched.WasOpened());
}

// A FIFO that takes a regular file's name between the look at the name and
// the open, in place of the file or as a link to it, is never opened: the
// look and the open are made on one handle that opens nothing.
TEST(OsFile, AFifoSwappedInBetweenTheLookAndTheOpenIsNeverOpened) {
    ScratchFolder folder;
    const std::string fifo = folder / "pipe";
    const std::string file = folder / "f.txt";
    WatchedFifo watched;
    ASSERT_TRUE(watched.Make(fifo));
    Folder holder;
    ASSERT_TRUE(holder.Open(folder.Path().c_str()));
    const struct {
        const char* mWhat;
        std::function<bool()> mOpen;
    } opens[] = {
        {"by its path",
         [&] {
             std::FILE* stream = OpenRegularFile(file.c_str());
             if (stream != nullptr) std::fclose(stream);
             return stream != nullptr;
         }},
        {"by its name in its folder",
         [&] {
             std::uint64_t size = 0;
             const int fd = holder.OpenRegularDescriptor("f.txt", size);
             if (fd >= 0) close(fd);
             return fd >= 0;
         }},
        {"without following a link", [&] { return ReadOnlyFile().OpenWithoutFollowing(holder, "f.txt"); }},
        {"to compare with bytes", [&] { return holder.HoldsExactly("f.txt", "abc", 3); }},
    };
    for (const bool link : {false, true}) {
        for (const auto& open : opens) {
            SCOPED_TRACE(std::string(open.mWhat) + (link ? ", a link" : ", the FIFO"));
            folder.Write("f.txt", "abc");
            folderswap::BeforeOpenOf(file, [&] {
                if (link) {
                    std::filesystem::remove(file);
                    std::filesystem::create_symlink(fifo, file);
                } else {
                    std::filesystem::rename(fifo, file);
                }
            });
            EXPECT_FALSE(open.mOpen());
            folderswap::Disarm();
            if (!link) std::filesystem::rename(file, fifo);
            std::filesystem::remove(file);
        }
    }
    EXPECT_FALSE(watched.WasOpened());
}

// A process without a terminal, as a service is, takes none by opening one
// that a name leads to.
TEST(OsFile, ATerminalOpenedByNameNeverBecomesTheProcessTerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::FILE* stream = setsid() < 0 ? nullptr : OpenFile(terminal.c_str(), "r+");
        _exit(stream == nullptr ? 2 : open("/dev/tty", O_RDWR) >= 0 ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(master);
}

TEST(OsFile, NewFilesTakeOnlyPlainNamesAndWholeReadsStopAtTheirLimit) {
    ScratchFolder folder;
    Folder scratch;
    Folder media;
    ASSERT_TRUE(scratch.Open(folder.Path().c_str()));
    ASSERT_TRUE(media.OpenOrMakeIn(scratch, "media", 0777, getegid()));
    for (const char* name : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_EQ(media.CreateNewFile(name), nullptr) << name;
        EXPECT_EQ(errno, EINVAL) << name;
    }
    std::string bytes;
    EXPECT_FALSE(ReadRegularFile(folder.Write("f", "four").c_str(), 3, bytes));
    EXPECT_EQ(errno, EFBIG);
}

TEST(OsFolder, ReplacesAndComparesFilesWithoutFollowingLinks) {
    ScratchFolder folder;
    Folder scratch;
    Folder media;
    ASSERT_TRUE(scratch.Open(folder.Path().c_str()));
    ASSERT_TRUE(media.OpenOrMakeIn(scratch, "media", 0777, getegid()));
    folder.Write("outside", "new");
    std::filesystem::create_symlink(folder / "outside", folder / "media/name");
    EXPECT_EQ(media.KindOf("name"), NameKind::eLink);
    // A file is read by its name in its folder, a link there followed to
    // the file it leads to, and the folder it was read from is held.
    ReadOnlyFile outside;
    ASSERT_TRUE(outside.Open(scratch, "outside"));
    ReadOnlyFile linked;
    ASSERT_TRUE(linked.Open(media, "name"));
    EXPECT_EQ(linked.Identity().inode, outside.Identity().inode);
    EXPECT_EQ(linked.Size(), 3u);
    // Unless the name is to be read only where it is no link.
    ReadOnlyFile unlinked;
    EXPECT_FALSE(unlinked.OpenWithoutFollowing(media, "name"));
    EXPECT_EQ(errno, ELOOP);
    ASSERT_TRUE(unlinked.OpenWithoutFollowing(scratch, "outside"));
    EXPECT_EQ(unlinked.Identity().size, 3u);
    EXPECT_EQ(unlinked.Size(), 3u);
    EXPECT_EQ(linked.Identity().group, static_cast<std::uint32_t>(getegid()));
    FileFolder beside;
    Folder read;
    ASSERT_TRUE(read.OpenSame(media));
    beside.Take(std::move(read), linked.Identity());
    EXPECT_TRUE(beside.IsHeld());
    EXPECT_EQ(beside.Held().KindOf("name"), NameKind::eLink);
    EXPECT_FALSE(media.HoldsExactly("name", "new", 3));
    std::string temporary;
    std::FILE* stream = media.CreateTemporaryFile("name", temporary);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fwrite("new", 1, 3, stream), 3u);
    ASSERT_TRUE(media.FinishNewFile(stream, temporary.c_str(), true, "name"));
    // The link gave its name up; what it led to is as it was.
    EXPECT_EQ(folder.Read("outside"), "new");
    EXPECT_EQ(media.KindOf("name"), NameKind::eRegularFile);
    EXPECT_EQ(media.KindOf(temporary.c_str()), NameKind::eNone);
    for (const char* other : {"ne", "new!", "old"}) {
        EXPECT_FALSE(media.HoldsExactly("name", other, std::strlen(other))) << other;
    }
    EXPECT_TRUE(media.HoldsExactly("name", "new", 3));
    // Only where free: the name taken keeps what has it.
    for (const auto& [target, taken] : {std::pair{"name", true}, std::pair{"free", false}}) {
        stream = media.CreateTemporaryFile(target, temporary);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(std::fwrite("old", 1, 3, stream), 3u);
        EXPECT_EQ(media.FinishNewFile(stream, temporary.c_str(), true, target, Takeover::eOnlyWhereFree), !taken);
        EXPECT_EQ(media.HoldsExactly(target, taken ? "new" : "old", 3), true) << target;
        EXPECT_EQ(media.KindOf(temporary.c_str()), NameKind::eNone);
    }
    // Against another file's bytes, as far as they match, that file left
    // where it was.
    for (const auto& [other, same] :
         {std::pair{"new", true}, std::pair{"newer", false}, std::pair{"now", false}, std::pair{"", false}}) {
        const int descriptor = open(folder.Write("other", other).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        EXPECT_EQ(media.HoldsSameAs("name", descriptor), same) << other;
        EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 0);
        close(descriptor);
    }
    EXPECT_FALSE(media.HoldsSameAs("name", -1));
}

TEST(OsFolder, AWalkGoesOnFromTheFoldersItJudgedAndHoldsFew) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    fs::create_directories(folder / "a/b/c");
    fs::create_directories(folder / "elsewhere/b/c");
    folder.Write("a/b/c/one.png", "one");
    folder.Write("a/b/c/two.png", "two");
    folder.Write("elsewhere/b/c/two.png", "planted");
    fs::create_directory_symlink(folder / "a/b", folder / "link");
    std::vector<std::string> asked;
    FolderWalk walk([&](const FileIdentity&, const std::string& name, NameKind, const FileIdentity&) {
        asked.push_back(name);
        return name != "refused";
    });
    FolderWalk::End end;
    const Folder* holder = walk.HolderOf((folder / "a/b/c/one.png").c_str(), end);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(end.mName, "one.png");
    EXPECT_EQ(end.mKind, NameKind::eRegularFile);
    EXPECT_EQ(end.mIdentity.size, 3u);
    // The folders it went into are held: moved away and replaced, the next
    // path below them still leads through the ones judged, and only its
    // last name is looked at.
    fs::rename(folder / "a", folder / "moved");
    fs::rename(folder / "elsewhere", folder / "a");
    asked.clear();
    holder = walk.HolderOf((folder / "a/b/c/two.png").c_str(), end);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"two.png"});
    ReadOnlyFile read;
    ASSERT_TRUE(read.OpenWithoutFollowing(*holder, end.mName.c_str()));
    EXPECT_EQ(read.Identity().inode, end.mIdentity.inode);
    EXPECT_EQ(fs::file_size(folder / "moved/b/c/two.png"), read.Size());
    // Another spelling of the way is walked anew, and a link followed; a
    // name not there is free, a path ending in a folder's own step names
    // none, and what the check refuses ends the walk.
    holder = walk.HolderOf((folder / "link/c/none.png").c_str(), end);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(end.mKind, NameKind::eNone);
    EXPECT_EQ(walk.HolderOf((folder / "a/..").c_str(), end), nullptr);
    EXPECT_EQ(errno, EISDIR);
    fs::create_directory(folder / "refused");
    EXPECT_EQ(walk.HolderOf((folder / "refused/x.png").c_str(), end), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(walk.Refused());
    // Many folders walked keep only a few open.
    const auto openCount = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
    const auto before = openCount();
    FolderWalk few({}, 4);
    for (int i = 0; i < 40; ++i) {
        fs::create_directories(folder / ("many/" + std::to_string(i)));
        ASSERT_NE(few.HolderOf((folder / ("many/" + std::to_string(i) + "/x.png")).c_str(), end), nullptr);
    }
    EXPECT_LE(openCount(), before + 5);
    // The folders held are spare: where a process has its descriptors all
    // but spent, every other open has them let go of, but the one the walk
    // gave last, which stays the caller's.
    const boundedrun::Outcome outcome = boundedrun::Run(
        [&] {
            FolderWalk walk;
            if (!boundedrun::LimitOpenFiles(static_cast<rlim_t>(openCount()) + 24)) return 2;
            for (int i = 0; i < 40; ++i) {
                if (walk.HolderOf((folder / ("many/" + std::to_string(i) + "/x.png")).c_str(), end) == nullptr) {
                    return 3;
                }
            }
            const Folder* last = walk.HolderOf((folder / "moved/b/c/one.png").c_str(), end);
            std::vector<ReadOnlyFile> files(16);
            for (ReadOnlyFile& file : files) {
                if (last == nullptr || !file.Open((folder / "moved/b/c/two.png").c_str())) return 4;
            }
            ReadOnlyFile one;
            return one.OpenWithoutFollowing(*last, end.mName.c_str()) && one.Size() == 3 ? 0 : 5;
        },
        boundedrun::SecondsFor(0));
    ASSERT_TRUE(outcome.mReturned);
    EXPECT_EQ(outcome.mValue, 0);
}

// Blocks within one another leave all to the outermost: writes past the
// file-size limit in any of them end nothing, and a SIGXFSZ another sender
// queued meanwhile reaches the caller's handler once the outermost ends,
// the caller's mask as it was.
TEST(OsFile, FileSizeSignalBlocksWithinOneAnotherEndNothingAndKeepOthersSignals) {
    ScratchFolder folder;
    const std::string path = folder / "big.bin";
    static volatile std::sig_atomic_t caught = 0;
    const boundedrun::Outcome outcome = boundedrun::Run(
        [&] {
            std::signal(SIGXFSZ, [](int) { caught = caught + 1; });
            const rlimit limit{8, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const char bytes[32] = {};
            bool failed = true;
            {
                const FileSizeSignalBlock outer;
                {
                    const FileSizeSignalBlock inner;
                    failed = write(fd, bytes, sizeof bytes) == 8 && write(fd, bytes, sizeof bytes) < 0 && errno == EFBIG;
                    sigval value{};
                    if (sigqueue(getpid(), SIGXFSZ, value) != 0) return 3;
                }
                failed = failed && write(fd, bytes, sizeof bytes) < 0 && errno == EFBIG;
                if (caught != 0) return 4;
            }
            close(fd);
            sigset_t blocked;
            sigprocmask(SIG_BLOCK, nullptr, &blocked);
            return !failed ? 5 : caught != 1 ? 6 : sigismember(&blocked, SIGXFSZ) ? 7 : 0;
        },
        boundedrun::SecondsFor(0));
    ASSERT_TRUE(outcome.mReturned) << "signal " << outcome.mSignal;
    EXPECT_EQ(outcome.mValue, 0);
}
