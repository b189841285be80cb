// Naming the files of many textures: a mesh whose layer holds 10 000
// textures, each naming its own file in one folder beside the written file
// by an absolute path, written as FBX 6 ascii, and an FBX 6 binary file of
// it read back: where the textures' files still are, after the whole tree
// has moved, so that each record's file is found by its relative name, and
// once the files are gone. The same textures, 2 500 or 10 000, written as
// FBX 6 binary and as COLLADA, also each on a triangle and material of its
// own, of a name of its own or all of one name: each file gets a video or
// an image of its own, and four times the textures should cost about four
// times as much. And an OBJ whose library names its texture by a long name
// of ".." steps, converted to COLLADA. And the reads of textures' files by
// many records over few folders, and 20 folders deep.
#include "BenchExport.h"
#include "BenchFiles.h"
#include "BenchTriangle.h"

#include <fbxfilesdk/collada/KFbxColladaFormats.h>
#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/core/KFbxVector4.h>
#include <fbxfilesdk/fbx/KFbxFileFormatRegistry.h>
#include <fbxfilesdk/fbx/KFbxImporter.h>
#include <fbxfilesdk/formats/KFbxFormatsObj.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxSurfaceLambert.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxScene.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

using namespace fbxsdk_2006_11_1;

constexpr int kTextures = 10000;

// The folder the files go in, made once per process and removed at its end:
// each tree in it has its textures in "tex/" and the written files in "out/".
const std::filesystem::path& Folder() {
    struct Owned {
        std::filesystem::path path;
        ~Owned() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Owned folder = [] {
        Owned made{benchfiles::TemporaryPath("qalimor-texture-names", "")};
        std::filesystem::create_directories(made.path / "tree/tex");
        std::filesystem::create_directories(made.path / "tree/out");
        return made;
    }();
    return folder.path;
}

std::string TextureFile(const std::filesystem::path& tree, int index) {
    char digits[16];
    const std::string number(digits, std::to_chars(digits, digits + sizeof digits, index).ptr);
    return (tree / "tex" / ("t" + number + ".tga")).string();
}

// How the textures of a scene are laid out: all on the one layer of one
// triangle, or each on a triangle and material of its own, named after its
// number or all of one name.
enum class Layout { kOneLayer, kOwnMaterials, kOneName };

// A triangle "plate" + suffix with the material "paint" + suffix, all over
// it, and an empty element for textures all over it in its first layer. A
// triangle that binds its material has the COLLADA writer put its textures
// into the material's effect.
KFbxLayerElementTexture* AddTriangle(KFbxSdkManager& manager, KFbxScene& scene, const std::string& suffix,
                                     bool bindsMaterial) {
    KFbxNode* node = KFbxNode::Create(&manager, ("plate" + suffix).c_str());
    KFbxMesh* mesh = benchfiles::Triangle(manager, ("plate" + suffix).c_str());
    node->SetNodeAttribute(mesh);
    scene.GetRootNode()->AddChild(node);
    mesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
    mesh->AddMaterial(KFbxSurfaceLambert::Create(&manager, ("paint" + suffix).c_str()));
    if (bindsMaterial) {
        mesh->GetLayer(0)->GetMaterials()->SetReferenceMode(KFbxLayerElement::eDIRECT);
    }
    KFbxLayerElementTexture* textures = manager.CreateLayerElementTexture("");
    textures->SetMappingMode(KFbxLayerElement::eALL_SAME);
    textures->SetReferenceMode(KFbxLayerElement::eDIRECT);
    mesh->GetLayer(0)->SetTextures(textures);
    return textures;
}

// count textures, each naming a file of the tree's "tex/" folder, which is made.
KFbxScene* TexturedScene(KFbxSdkManager& manager, const std::filesystem::path& tree, int count = kTextures,
                         Layout layout = Layout::kOneLayer) {
    KFbxScene* scene = KFbxScene::Create(&manager, "");
    KFbxLayerElementTexture* textures =
        layout == Layout::kOneLayer ? AddTriangle(manager, *scene, "", false) : nullptr;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        if (layout != Layout::kOneLayer) {
            textures = AddTriangle(manager, *scene, number, true);
        }
        const std::string file = TextureFile(tree, i);
        std::ofstream(file) << "tga";
        KFbxTexture* texture = KFbxTexture::Create(&manager, layout == Layout::kOneName ? "t" : ("t" + number).c_str());
        texture->SetFileName(file.c_str());
        textures->GetDirectArray().Add(texture);
    }
    return scene;
}

void WriteTextures(benchmark::State& state, int format, const char* name, int count = kTextures,
                   Layout layout = Layout::kOneLayer) {
    std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
    KFbxScene* scene = TexturedScene(*manager, Folder() / "tree", count, layout);
    const std::string path = (Folder() / "tree/out" / name).string();
    // A node makes its properties and its default take on its first write,
    // once: a write before the time runs leaves every iteration the same
    // work, whether the benchmark runs it once or many times.
    if (!benchfiles::ExportScene(*manager, scene, path, format)) {
        state.SkipWithError("the export failed");
        return;
    }
    benchfiles::ExportAtEachIteration(state, *manager, scene, path, format);
    state.counters["textures"] = count;
}

void BM_TextureNamesWriteFbx6Ascii(benchmark::State& state) {
    WriteTextures(state, KFbxFileFormatRegistry::eFBX_ASCII_WRITER, "scene.fbx");
}
BENCHMARK(BM_TextureNamesWriteFbx6Ascii)->Unit(benchmark::kMillisecond);

// state.range(0): the textures; (1): their Layout.
void WriteTexturesOfLayout(benchmark::State& state, int format, const char* name) {
    WriteTextures(state, format, name, static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
}

void BM_TextureNamesWriteFbx6Binary(benchmark::State& state) {
    WriteTexturesOfLayout(state, KFbxFileFormatRegistry::eFBX_BINARY_WRITER, "scene.fbx");
}
BENCHMARK(BM_TextureNamesWriteFbx6Binary)
    ->ArgNames({"textures", "layout"})
    ->ArgsProduct({{2500, kTextures}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

void BM_TextureNamesWriteCollada(benchmark::State& state) { WriteTexturesOfLayout(state, -1, "scene.dae"); }
BENCHMARK(BM_TextureNamesWriteCollada)
    ->ArgNames({"textures", "layout"})
    ->ArgsProduct({{2500, kTextures}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// Reads the file once per iteration; the textures read, in the counters.
void ReadAtEachIteration(benchmark::State& state, const std::filesystem::path& file) {
    int read = 0;
    for (auto _ : state) {
        std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
        KFbxScene* scene = KFbxScene::Create(manager.get(), "");
        KFbxImporter* importer = KFbxImporter::Create(manager.get(), "");
        if (!importer->Initialize(file.string().c_str()) || !importer->Import(scene)) {
            state.SkipWithError("the import failed");
            break;
        }
        read = scene->GetTextureCount();
    }
    state.counters["textures"] = read;
}

// Arg 0: read where it was written; 1: read once the tree has moved, so that
// no texture's file name names a file any more, but its relative name finds
// it; 2: read where the textures' files are gone.
void BM_TextureNamesReadFbx6(benchmark::State& state) {
    static const bool written = [] {
        for (const char* tree : {"here", "gone", "bare"}) {
            std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
            std::filesystem::create_directories(Folder() / tree / "tex");
            std::filesystem::create_directories(Folder() / tree / "out");
            benchfiles::ExportScene(*manager, TexturedScene(*manager, Folder() / tree),
                                    (Folder() / tree / "out/scene.fbx").string(),
                                    KFbxFileFormatRegistry::eFBX_BINARY_WRITER);
        }
        std::filesystem::rename(Folder() / "gone", Folder() / "moved");
        std::filesystem::remove_all(Folder() / "bare/tex");
        return true;
    }();
    static_cast<void>(written);
    const char* const trees[] = {"here", "moved", "bare"};
    ReadAtEachIteration(state, Folder() / trees[state.range(0)] / "out/scene.fbx");
}
BENCHMARK(BM_TextureNamesReadFbx6)->ArgName("files")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 1 000 quads, each a node whose layer holds 10 textures of its own, which
// name the 50 files of the folder in turn, written as FBX 6 ascii and read:
// a record per texture, each looked for, over few folders.
void BM_TextureNamesReadFbx6AsciiQuads(benchmark::State& state) {
    const std::filesystem::path tree = Folder() / "quads";
    static const bool written = [&tree] {
        std::filesystem::create_directories(tree / "tex");
        std::filesystem::create_directories(tree / "out");
        std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
        KFbxScene* scene = KFbxScene::Create(manager.get(), "");
        for (int i = 0; i < 50; ++i) std::ofstream(TextureFile(tree, i)) << "tga";
        for (int quad = 0; quad < 1000; ++quad) {
            const std::string number = std::to_string(quad);
            KFbxMesh* mesh = KFbxMesh::Create(manager.get(), ("quad" + number).c_str());
            mesh->InitControlPoints(4);
            for (int corner = 0; corner < 4; ++corner) {
                mesh->GetControlPoints()[corner] = KFbxVector4(corner == 1 || corner == 2 ? 1.0 : 0.0, corner / 2, 0.0, 1.0);
            }
            mesh->BeginPolygon();
            for (int corner = 0; corner < 4; ++corner) mesh->AddPolygonVertex(corner);
            mesh->EndPolygon();
            KFbxNode* node = KFbxNode::Create(manager.get(), ("quad" + number).c_str());
            node->SetNodeAttribute(mesh);
            scene->GetRootNode()->AddChild(node);
            KFbxLayerElementTexture* textures = manager->CreateLayerElementTexture("");
            textures->SetMappingMode(KFbxLayerElement::eALL_SAME);
            textures->SetReferenceMode(KFbxLayerElement::eDIRECT);
            mesh->GetLayer(mesh->CreateLayer())->SetTextures(textures);
            for (int i = 0; i < 10; ++i) {
                KFbxTexture* texture = KFbxTexture::Create(manager.get(), ("q" + number + "t" + std::to_string(i)).c_str());
                texture->SetFileName(TextureFile(tree, (quad * 10 + i) % 50).c_str());
                textures->GetDirectArray().Add(texture);
            }
        }
        return benchfiles::ExportScene(*manager, scene, (tree / "out/scene.fbx").string(),
                                       KFbxFileFormatRegistry::eFBX_ASCII_WRITER);
    }();
    if (!written) {
        state.SkipWithError("the export failed");
        return;
    }
    ReadAtEachIteration(state, tree / "out/scene.fbx");
}
BENCHMARK(BM_TextureNamesReadFbx6AsciiQuads)->Unit(benchmark::kMillisecond);

// The 10 000 textures of BM_TextureNamesReadFbx6 in a tree 20 folders deep:
// arg 0, where their files are; 2, where they are gone.
void BM_TextureNamesReadFbx6Deep(benchmark::State& state) {
    static const std::filesystem::path trees[] = {Folder() / "deep-here", Folder() / "deep-bare"};
    static const bool written = [] {
        for (const std::filesystem::path& top : trees) {
            std::filesystem::path tree = top;
            for (int depth = 1; depth <= 20; ++depth) tree /= std::to_string(depth);
            std::filesystem::create_directories(tree / "tex");
            std::filesystem::create_directories(tree / "out");
            std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
            benchfiles::ExportScene(*manager, TexturedScene(*manager, tree), (tree / "out/scene.fbx").string(),
                                    KFbxFileFormatRegistry::eFBX_BINARY_WRITER);
        }
        std::filesystem::path bare = trees[1];
        for (int depth = 1; depth <= 20; ++depth) bare /= std::to_string(depth);
        std::filesystem::remove_all(bare / "tex");
        return true;
    }();
    static_cast<void>(written);
    std::filesystem::path tree = trees[state.range(0) == 0 ? 0 : 1];
    for (int depth = 1; depth <= 20; ++depth) tree /= std::to_string(depth);
    ReadAtEachIteration(state, tree / "out/scene.fbx");
}
BENCHMARK(BM_TextureNamesReadFbx6Deep)->ArgName("files")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// An OBJ whose library names its texture "a/" as many times as the
// argument, then "../" as many times (80 KB at 16 000), read and written as
// COLLADA: a name's steps should cost their length, not its square.
void BM_TextureNamesDotStepsObjToCollada(benchmark::State& state) {
    const auto steps = static_cast<int>(state.range(0));
    const std::filesystem::path folder = Folder() / ("steps" + std::to_string(steps));
    std::filesystem::create_directories(folder);
    std::string name;
    for (int i = 0; i < steps; ++i) name += "a/";
    for (int i = 0; i < steps; ++i) name += "../";
    std::ofstream(folder / "wood.tga") << "tga";
    std::ofstream(folder / "car.mtl") << "newmtl wood\nmap_Kd " << name << "wood.tga\n";
    std::ofstream(folder / "car.obj") << "mtllib car.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl wood\nf 1/1 2/1 3/1\n";
    KFbxRegisterObjFormats();
    KFbxRegisterColladaFormats();
    for (auto _ : state) {
        std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
        KFbxScene* scene = KFbxScene::Create(manager.get(), "");
        KFbxImporter* importer = KFbxImporter::Create(manager.get(), "");
        if (!importer->Initialize((folder / "car.obj").string().c_str()) || !importer->Import(scene) ||
            !benchfiles::ExportScene(*manager, scene, (folder / "car.dae").string(), -1)) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
}
BENCHMARK(BM_TextureNamesDotStepsObjToCollada)->ArgName("steps")->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace
