// A model of many textures, each in a folder of its own, read and exported
// by a process with few descriptors to spare: the folders reads and exports
// hold on the ways to the textures are let go of whenever an open lacks a
// descriptor, so every name is kept and every texture copied, as without
// them, whatever the form the model comes in.
#include <fbxfilesdk/core/KFbxCopyTextureFile.h>
#include <fbxfilesdk/core/KFbxTextureCopies.h>
#include <fbxfilesdk/fbxfilesdk.h>
#include <platform/os/File.h>
#include <platform/os/SpareDescriptors.h>

#include "support/BoundedRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace fbxsdk_2006_11_1;

namespace {

constexpr int kMaterials = 100;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the file into a new scene of the manager; what the importer said
// goes to messages. Null where the read fails.
KFbxScene* Read(KFbxSdkManager& manager, const std::string& path, std::string& messages) {
    KFbxScene* scene = KFbxScene::Create(&manager, "");
    KFbxImporter* importer = KFbxImporter::Create(&manager, "");
    const bool read = importer->Initialize(path.c_str()) && importer->Import(scene);
    KString said;
    importer->GetMessageText(said);
    messages += said.Buffer();
    importer->Destroy();
    return read ? scene : nullptr;
}

bool Write(KFbxSdkManager& manager, KFbxScene& scene, const std::string& path, int format, std::string& messages) {
    KFbxExporter* exporter = KFbxExporter::Create(&manager, "");
    exporter->SetFileFormat(format);
    const bool written = exporter->Initialize(path.c_str()) && exporter->Export(&scene);
    KString said;
    exporter->GetMessageText(said);
    messages += said.Buffer();
    exporter->Destroy();
    return written;
}

// Writes into the folder an OBJ model of kMaterials materials, each with a
// texture in a folder of its own 4 deep; its path.
std::string WriteModel(const ScratchFolder& folder) {
    std::string model = "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n";
    std::string library;
    for (int i = 0; i < kMaterials; ++i) {
        const std::string number = std::to_string(i);
        const std::string map = "t/m" + number + "/a/b/tex" + number + ".png";
        std::filesystem::create_directories(folder.Path() / ("t/m" + number + "/a/b"));
        folder.Write(map, "texture " + number);
        library += "newmtl M" + number + "\nmap_Kd " + map + "\n";
        model += "usemtl M" + number + "\nf 1/1 2/1 3/1\n";
    }
    folder.Write("model.mtl", library);
    return folder.Write("model.obj", model);
}

// How many descriptors the process has open.
std::ptrdiff_t OpenCount() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

// Opens descriptors until the process has none left, then closes free of
// them again; what it keeps open, closed when it ends.
class SpentDescriptors {
public:
    explicit SpentDescriptors(int free) {
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) mTaken.push_back(fd);
        for (; free > 0 && !mTaken.empty(); --free) Give(1);
    }
    ~SpentDescriptors() { Give(mTaken.size()); }
    SpentDescriptors(const SpentDescriptors&) = delete;
    SpentDescriptors& operator=(const SpentDescriptors&) = delete;

private:
    void Give(std::size_t count) {
        for (; count > 0; --count) {
            close(mTaken.back());
            mTaken.pop_back();
        }
    }
    std::vector<int> mTaken;
};

// Reads the model and exports it as OBJ into the folder out, with a manager
// of its own, the export left free descriptors where free is not negative;
// what went wrong, and what the importer and exporter said.
std::string ReadAndCopy(const std::string& model, const std::filesystem::path& out, int free = -1) {
    std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
    std::string said;
    KFbxScene* scene = Read(*manager, model, said);
    if (scene == nullptr) return "not read: " + said;
    std::optional<SpentDescriptors> spent;
    if (free >= 0) spent.emplace(free);
    if (!Write(*manager, *scene, (out / "m.obj").string(), KFbxFileFormatRegistry::eOBJ_WRITER, said)) {
        return "not written: " + said;
    }
    return said;
}

// Whether the OBJ export in out names every texture and copied it whole.
void ExpectEveryTextureCopied(const std::filesystem::path& out) {
    const std::string written = ReadFile(out / "m.mtl");
    for (int i = 0; i < kMaterials; ++i) {
        const std::string number = std::to_string(i);
        EXPECT_NE(written.find("map_Kd tex" + number + ".png\n"), std::string::npos) << number;
        EXPECT_EQ(ReadFile(out / ("tex" + number + ".png")), "texture " + number);
    }
}

}  // namespace

TEST(FewDescriptors, AModelOfManyTextureFoldersIsReadAndCopiedWholeAtAnyLimit) {
    const ScratchFolder folder;
    const std::string obj = WriteModel(folder);
    // The same model as FBX 6 ascii and COLLADA, written with descriptors
    // to spare.
    {
        std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
        std::string said;
        KFbxScene* scene = Read(*manager, obj, said);
        ASSERT_NE(scene, nullptr) << said;
        ASSERT_TRUE(Write(*manager, *scene, folder.Path() / "model.fbx", KFbxFileFormatRegistry::eFBX_ASCII_WRITER,
                          said));
        ASSERT_TRUE(Write(*manager, *scene, folder.Path() / "model.dae", KFbxFileFormatRegistry::eCOLLADA_WRITER,
                          said));
        ASSERT_EQ(said, "");
    }
    for (const char* form : {"model.obj", "model.fbx", "model.dae"}) {
        for (const rlim_t limit : {16, 32, 64}) {
            SCOPED_TRACE(std::string(form) + " with " + std::to_string(limit) + " descriptors");
            const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(limit)) / form;
            std::filesystem::create_directories(out);
            const boundedrun::Outcome outcome = boundedrun::Run(
                [&] {
                    if (!boundedrun::LimitOpenFiles(limit)) return 2;
                    std::ofstream(out / "said.txt") << ReadAndCopy((folder.Path() / form).string(), out);
                    return 0;
                },
                boundedrun::SecondsFor(0));
            ASSERT_TRUE(outcome.mReturned) << "signal " << outcome.mSignal;
            EXPECT_EQ(outcome.mValue, 0);
            EXPECT_EQ(ReadFile(out / "said.txt"), "");
            ExpectEveryTextureCopied(out);
        }
    }
}

// An export left only what it needs with no folder held for later (the
// written file's and its library's folders and files, the copies' folder,
// and the texture's file and its copy) copies every texture: the folders
// held for the ways to the textures are let go of, and a texture found
// through its look needs no folder to be opened.
TEST(FewDescriptors, AnExportWithNoDescriptorToSpareCopiesEveryTexture) {
    const ScratchFolder folder;
    const std::string obj = WriteModel(folder);
    const std::filesystem::path out = folder.Path() / "out";
    std::filesystem::create_directories(out);
    const boundedrun::Outcome outcome = boundedrun::Run(
        [&] {
            std::ofstream(out / "said.txt") << ReadAndCopy(obj, out, 7);
            return 0;
        },
        boundedrun::SecondsFor(0));
    ASSERT_TRUE(outcome.mReturned) << "signal " << outcome.mSignal;
    EXPECT_EQ(ReadFile(out / "said.txt"), "");
    ExpectEveryTextureCopied(out);
}

// The folder a write's copies go into, held between them, is spare as the
// walks' are, and opened again for the next copy once let go of.
TEST(FewDescriptors, TheCopiesFolderIsSpareBetweenCopies) {
    const ScratchFolder folder;
    WriteModel(folder);
    const auto before = OpenCount();
    KFbxTextureCopies copies;
    copies.Begin(nullptr);
    KString said;
    const std::string m0 = (folder.Path() / "t/m0/a/b/tex0.png").string();
    EXPECT_EQ(copies.NameOf(m0.c_str(), (folder.Path() / "tex0.png").string(), 0, said), "tex0.png");
    EXPECT_GT(OpenCount(), before);
    qalimor::os::LetGoOfSpareDescriptors();
    EXPECT_EQ(OpenCount(), before);
    const std::string m1 = (folder.Path() / "t/m1/a/b/tex1.png").string();
    EXPECT_EQ(copies.NameOf(m1.c_str(), (folder.Path() / "tex1.png").string(), 0, said), "tex1.png");
    EXPECT_EQ(ReadFile(folder.Path() / "tex1.png"), "texture 1");
    EXPECT_STREQ(said.Buffer(), "");
}

// A copy a program asks for on its own, with no write to hold its folder,
// holds it for that call alone.
TEST(FewDescriptors, ACopyAskedForOnItsOwnHoldsNoFolderAfter) {
    const ScratchFolder folder;
    WriteModel(folder);
    const auto before = OpenCount();
    KFbxTextureCopyNames names((folder.Path() / "tex0.png").string(), 0, qalimor::os::ProcessUser());
    std::string copy;
    KString said;
    EXPECT_TRUE(names.Copy((folder.Path() / "t/m0/a/b/tex0.png").c_str(), copy, said));
    EXPECT_EQ(copy, "tex0.png");
    EXPECT_EQ(ReadFile(folder.Path() / "tex0.png"), "texture 0");
    EXPECT_STREQ(said.Buffer(), "");
    EXPECT_EQ(OpenCount(), before);
}

// Threads that read and copy at once, each with a manager of its own, let
// go of one another's folders where they lack descriptors (also run under
// ThreadSanitizer).
TEST(FewDescriptors, ThreadsThatReadAndCopyAtOnceLetGoOfEachOthersFolders) {
    constexpr int kThreads = 4;
    const ScratchFolder folder;
    const std::string obj = WriteModel(folder);
    for (int thread = 0; thread < kThreads; ++thread) {
        std::filesystem::create_directories(folder.Path() / ("out-" + std::to_string(thread)));
    }
    const boundedrun::Outcome outcome = boundedrun::Run(
        [&] {
            if (!boundedrun::LimitOpenFiles(56)) return 2;
            std::vector<std::thread> threads;
            for (int thread = 0; thread < kThreads; ++thread) {
                threads.emplace_back([&, thread] {
                    const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(thread));
                    std::ofstream(out / "said.txt") << ReadAndCopy(obj, out);
                });
            }
            for (std::thread& thread : threads) thread.join();
            return 0;
        },
        boundedrun::SecondsFor(0));
    ASSERT_TRUE(outcome.mReturned) << "signal " << outcome.mSignal;
    EXPECT_EQ(outcome.mValue, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
        SCOPED_TRACE(thread);
        const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(thread));
        EXPECT_EQ(ReadFile(out / "said.txt"), "");
        ExpectEveryTextureCopied(out);
    }
}
