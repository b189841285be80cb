// What other programs need of our FBX 6 files and we of theirs: indexed
// normals that keep their index, media paths that name the file's own
// neighbourhood, and exports that leave the caller's scene and names alone.
#include <fbxfilesdk/core/KCrcFile.h>
#include <fbxfilesdk/fbx/KFbx.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxSurfacePhong.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include "ReaderTestSupport.h"
#include "RichScene.h"
#include "support/CommandOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fbxsdk_2006_11_1::readertest {
namespace {

using richscene::AddNode;

// The normal each polygon vertex of the element's layer has, by the
// element's mapping and reference.
std::vector<KFbxVector4> PolygonVertexNormals(const KFbxMesh& mesh, const KFbxLayerElementNormal& element) {
    std::vector<KFbxVector4> normals;
    int polygonVertex = 0;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        for (int k = 0; k < mesh.GetPolygonSize(p); ++k, ++polygonVertex) {
            int item = element.GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ? mesh.GetPolygonVertex(p, k)
                                                                                       : polygonVertex;
            if (element.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
                item = item < element.GetIndexArray().GetCount() ? element.GetIndexArray().GetAt(item) : -1;
            }
            normals.push_back(item >= 0 && item < element.GetDirectArray().GetCount()
                                  ? element.GetDirectArray().GetAt(item)
                                  : KFbxVector4(-9.0, -9.0, -9.0, 0.0));
        }
    }
    return normals;
}

class InterchangeTest : public ReaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterchangeTest, IndexedNormalsKeepTheNormalOfEveryPolygonVertex) {
    KFbxScene* source = KFbxScene::Create(mManager, "source");
    KFbxMesh* mesh = richscene::MakeMesh(mManager);
    AddNode(mManager, source->GetRootNode(), "Cube", mesh);
    const int polygonVertices = mesh->GetPolygonVertexCount();
    auto* indexed = richscene::Fill(new KFbxLayerElementNormal(), "faceted", KFbxLayerElement::eBY_POLYGON_VERTEX,
                                    KFbxLayerElement::eINDEX_TO_DIRECT);
    for (const KFbxVector4& normal : {KFbxVector4(1, 0, 0, 0), KFbxVector4(0, 1, 0, 0), KFbxVector4(0, 0, -1, 0)}) {
        indexed->GetDirectArray().Add(normal);
    }
    for (int i = 0; i < polygonVertices; ++i) {
        indexed->GetIndexArray().Add((i * 7) % 3);
    }
    while (mesh->GetLayerCount() < 2) {
        mesh->CreateLayer();
    }
    mesh->GetLayer(0)->SetNormals(indexed);
    auto* direct = richscene::Fill(new KFbxLayerElementNormal(), "smooth", KFbxLayerElement::eBY_POLYGON_VERTEX,
                                   KFbxLayerElement::eDIRECT);
    for (int i = 0; i < polygonVertices; ++i) {
        direct->GetDirectArray().Add(KFbxVector4(0.5, -0.25 * i, 0.125, 0.0));
    }
    mesh->GetLayer(1)->SetNormals(direct);

    const std::string path = Path("normals.fbx");
    ASSERT_TRUE(Export(source, path, GetParam()));
    KFbxScene* read = KFbxScene::Create(mManager, "read");
    ASSERT_TRUE(Import(path, read)) << mLastError;
    KFbxNode* cube = read->FindNodeByName(KString("Cube"));
    ASSERT_NE(cube, nullptr);
    auto* readMesh = dynamic_cast<KFbxMesh*>(cube->GetNodeAttribute());
    ASSERT_NE(readMesh, nullptr);
    ASSERT_EQ(readMesh->GetLayerCount(), 2);
    for (int layer = 0; layer < 2; ++layer) {
        const KFbxLayerElementNormal* written = mesh->GetLayer(layer)->GetNormals();
        const KFbxLayerElementNormal* back = readMesh->GetLayer(layer)->GetNormals();
        ASSERT_NE(back, nullptr) << layer;
        EXPECT_EQ(back->GetReferenceMode(), written->GetReferenceMode()) << layer;
        const std::vector<KFbxVector4> expected = PolygonVertexNormals(*mesh, *written);
        const std::vector<KFbxVector4> actual = PolygonVertexNormals(*readMesh, *back);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(actual[i] == expected[i]) << "layer " << layer << ", polygon vertex " << i;
        }
    }
}

// What an export must leave as it found it: the scene's objects, materials
// and textures, those connected to the node, and each element's reference
// and indices.
std::vector<int> LayerStateOf(const KFbxScene& scene, const KFbxNode& node,
                              const std::vector<const KFbxLayerElement*>& elements) {
    std::vector<int> state{scene.GetSrcObjectCount(KFbxObject::ClassId), scene.GetMaterialCount(),
                           scene.GetTextureCount(), node.GetSrcObjectCount(KFbxSurfaceMaterial::ClassId),
                           node.GetSrcObjectCount(KFbxTexture::ClassId)};
    for (const KFbxLayerElement* element : elements) {
        state.push_back(element->GetReferenceMode());
        state.push_back(element->GetIndexArray().GetCount());
        for (int i = 0; i < element->GetIndexArray().GetCount(); ++i) {
            state.push_back(element->GetIndexArray().GetAt(i));
        }
    }
    return state;
}

// The layers' material and texture, which the node does not have, are the
// node's and the scene's for the file only; and a second export writes the
// same file.
TEST_P(InterchangeTest, TheLayersObjectsJoinTheSceneOnlyForTheFile) {
    KFbxScene* source = KFbxScene::Create(mManager, "source");
    KFbxMesh* mesh = richscene::MakeMesh(mManager);
    KFbxNode* node = AddNode(mManager, source->GetRootNode(), "Painted", mesh);
    mesh->CreateLayer();
    KFbxSurfaceMaterial* red = KFbxSurfacePhong::Create(mManager, "Red");
    // Brought into the scene by the material.
    red->ConnectSrc(KFbxTexture::Create(mManager, "Under"));
    auto* materials = richscene::Fill(new KFbxLayerElementMaterial(), "", KFbxLayerElement::eBY_POLYGON,
                                      KFbxLayerElement::eINDEX_TO_DIRECT);
    materials->GetDirectArray().Add(red);
    for (int polygon = 0; polygon < mesh->GetPolygonCount(); ++polygon) {
        materials->GetIndexArray().Add(polygon == 2 ? 3 : 0);
    }
    mesh->GetLayer(0)->SetMaterials(materials);
    KFbxTexture* wood = KFbxTexture::Create(mManager, "Wood");
    wood->SetFileName("wood.png");
    auto* textures = richscene::Fill(new KFbxLayerElementTexture(), "", KFbxLayerElement::eALL_SAME,
                                     KFbxLayerElement::eDIRECT);
    textures->GetDirectArray().Add(wood);
    mesh->GetLayer(0)->SetTextures(textures);
    const std::vector<int> before = LayerStateOf(*source, *node, {materials, textures});

    for (const char* name : {"first.fbx", "second.fbx"}) {
        ASSERT_TRUE(Export(source, Path(name), GetParam()));
        EXPECT_EQ(LayerStateOf(*source, *node, {materials, textures}), before) << name;
        EXPECT_EQ(materials->GetDirectArray().GetAt(0), red);
        EXPECT_EQ(textures->GetDirectArray().GetAt(0), wood);
    }
    // An encrypted file draws a salt of its own at each write.
    if (GetParam() != KFbxFileFormatRegistry::eFBX_ENCRYPTED_WRITER) {
        EXPECT_EQ(mFolder.Read("first.fbx"), mFolder.Read("second.fbx"));
    }
    KFbxScene* read = KFbxScene::Create(mManager, "read");
    ASSERT_TRUE(Import(Path("second.fbx"), read)) << mLastError;
    const KFbxNode* painted = read->FindNodeByName(KString("Painted"));
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 1);
    EXPECT_EQ(painted->GetSrcObjectCount(KFbxTexture::ClassId), 1);
}

// Every name an export could touch: of each object, and the file names of
// textures and videos.
std::map<const void*, std::vector<std::string>> NamesOf(KFbxScene& scene) {
    std::map<const void*, std::vector<std::string>> names;
    for (int i = 0; i < scene.GetSrcObjectCount(KFbxObject::ClassId); ++i) {
        KFbxObject* object = scene.GetSrcObject(KFbxObject::ClassId, i);
        std::vector<std::string>& entry = names[object];
        entry.push_back(object->GetName());
        if (auto* texture = dynamic_cast<KFbxTexture*>(object)) {
            entry.insert(entry.end(), {texture->GetFileName(), texture->GetRelativeFileName(), texture->GetMediaName()});
        }
        if (auto* video = dynamic_cast<KFbxVideo*>(object)) {
            const char* file = video->GetFileName();
            entry.insert(entry.end(), {file != nullptr ? file : "(none)", video->GetRelativeFileName()});
        }
    }
    return names;
}

class MediaPathTest : public ReaderTest {
protected:
    // A mesh with three textures: "Sand" in a folder of maps, named
    // relatively and shown by a video of the scene's own that has no
    // relative name of its own; "Rock" above the output folder, with no
    // relative name at all; "Pebble" of another file, linked to Sand's
    // video, whose name its medium has.
    KFbxScene* TexturedScene() {
        std::filesystem::create_directories(mFolder.Path() / "maps");
        std::filesystem::create_directories(mFolder.Path() / "out");
        std::ofstream(mFolder / "maps/sand.tga") << "sand";
        std::ofstream(mFolder / "rock.tga") << "rock";
        std::ofstream(mFolder / "pebble.tga") << "pebble";
        KFbxScene* scene = KFbxScene::Create(mManager, "textured");
        KFbxMesh* mesh = richscene::MakeMesh(mManager);
        KFbxNode* node = AddNode(mManager, scene->GetRootNode(), "Ground", mesh);
        KFbxTexture* sand = KFbxTexture::Create(mManager, "Sand");
        sand->SetFileName((mFolder / "maps/sand.tga").c_str());
        sand->SetRelativeFileName("maps/sand.tga");
        sand->SetMediaName("SandClip");
        KFbxVideo* clip = KFbxVideo::Create(mManager, "SandClip");
        clip->SetFileName((mFolder / "maps/sand.tga").c_str());
        scene->ConnectObject(clip);
        sand->ConnectSrc(clip);
        KFbxTexture* rock = KFbxTexture::Create(mManager, "Rock");
        rock->SetFileName((mFolder / "rock.tga").c_str());
        KFbxTexture* pebble = KFbxTexture::Create(mManager, "Pebble");
        pebble->ConnectSrc(clip);
        pebble->SetFileName((mFolder / "pebble.tga").c_str());
        for (KFbxTexture* texture : {sand, rock, pebble}) {
            node->ConnectSrc(texture);
        }
        return scene;
    }

    // The "RelativeFilename" (or another field) of each record of the kind
    // in the block the path of blocks leads to, by the record's name.
    static std::map<std::string, std::string> RelativeNames(const std::string& path, const char* kind = "Video",
                                                            const std::vector<const char*>& blocks = {"Objects"},
                                                            const char* field = "RelativeFilename") {
        std::map<std::string, std::string> names;
        KFbx file;
        if (!file.FileOpen(path.c_str())) return names;
        for (const char* block : blocks) {
            if (!file.FieldReadBegin(block) || !file.FieldReadBlockBegin()) return names;
        }
        while (file.FieldReadBegin(kind)) {
            const std::string name = file.FieldReadS().Buffer();
            if (file.FieldReadBlockBegin()) {
                names[name] = file.FieldReadSDefault(field, "(none)").Buffer();
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        return names;
    }
};

TEST_F(MediaPathTest, RelativeNamesLeadFromTheWrittenFileAndTheScenesNamesStay) {
    KFbxScene* scene = TexturedScene();
    const auto before = NamesOf(*scene);

    const std::string ascii = mFolder / "out/ground.fbx";
    ASSERT_TRUE(Export(scene, ascii, KFbxFileFormatRegistry::eFBX_ASCII_WRITER));
    EXPECT_TRUE(NamesOf(*scene) == before);
    const auto written = RelativeNames(ascii);
    ASSERT_EQ(written.size(), 3u);
    // The scene's relative name is relative to where the scene came from.
    EXPECT_EQ(written.at("Video::SandClip"), "../maps/sand.tga");
    EXPECT_EQ(written.at("Video::Rock"), "../rock.tga");
    // The video made for Pebble's file takes a name of its own, which the
    // texture names as its medium.
    EXPECT_EQ(written.at("Video::SandClip1"), "../pebble.tga");
    EXPECT_EQ(RelativeNames(ascii, "Texture", {"Objects"}, "Media"),
              (std::map<std::string, std::string>{
                  {"Texture::Pebble", "Video::SandClip1"}, {"Texture::Rock", ""}, {"Texture::Sand", "Video::SandClip"}}));
    EXPECT_EQ(mFolder.Read("out/ground.fbx").find(".fbm"), std::string::npos);

    // Embedded media go to the folder named after the file, beside it.
    KFbxStreamOptionsFbxWriter* options = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    options->SetOption("EMBEDDED", true);
    const std::string binary = mFolder / "out/packed.fbx";
    ASSERT_TRUE(Export(scene, binary, KFbxFileFormatRegistry::eFBX_BINARY_WRITER, options));
    EXPECT_TRUE(NamesOf(*scene) == before);
    const auto embedded = RelativeNames(binary);
    ASSERT_EQ(embedded.size(), 3u);
    EXPECT_EQ(embedded.at("Video::SandClip"), "packed.fbm/sand.tga");
    EXPECT_EQ(embedded.at("Video::Rock"), "packed.fbm/rock.tga");
    options->Destroy();

    // A texture gets the relative name the file gives it on import, and
    // keeps its own file whatever video is linked to it.
    KFbxScene* read = KFbxScene::Create(mManager, "read");
    ASSERT_TRUE(Import(ascii, read)) << mLastError;
    std::map<std::string, std::string> files;
    for (int i = 0; i < read->GetTextureCount(); ++i) {
        const KFbxTexture* texture = read->GetTexture(i);
        files[texture->GetName()] = std::string(texture->GetFileName()) + " " + texture->GetRelativeFileName();
    }
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"Pebble", (mFolder / "pebble.tga") + " ../pebble.tga"},
                                                         {"Rock", (mFolder / "rock.tga") + " ../rock.tga"},
                                                         {"Sand", (mFolder / "maps/sand.tga") + " ../maps/sand.tga"}}));
}

// A texture the scene names by an absolute path is named from the written
// file's folder in its texture and video records and its medium, whatever
// relative name the scene gives it (an OBJ library's gives one relative to
// the library); a name of another system (a drive's, a share's) or a
// relative one stays the scene's, and a relative one without is measured
// from the working folder.
TEST_F(MediaPathTest, AnAbsoluteFileIsNamedFromTheWrittenFilesFolderInEveryRecord) {
    std::filesystem::create_directories(mFolder.Path() / "models/tex");
    std::filesystem::create_directories(mFolder.Path() / "out");
    const std::string wood = mFolder.Write("models/tex/wood.tga", "wood");
    std::string share = "\\\\" + wood.substr(1);
    std::replace(share.begin(), share.end(), '/', '\\');
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(mFolder.Path());
    const struct {
        std::string file, written, expected;
        const char* relative = "tex/wood.tga";
    } rows[] = {
        {wood, "out/car.fbx", "../models/tex/wood.tga"},
        {wood, "models/car.fbx", "tex/wood.tga"},
        {"tex/wood.tga", "out/car.fbx", "tex/wood.tga"},
        {"C:\\models\\tex\\wood.tga", "out/car.fbx", "tex/wood.tga"},
        {"\\\\server\\share\\wood.tga", "out/car.fbx", "tex/wood.tga"},
        {"//server/share/wood.tga", "out/car.fbx", "tex/wood.tga"},
        // Two '\\' are a share's, even where its host is a folder of the root.
        {share, "out/car.fbx", "tex/wood.tga"},
        // This machine's file, as the system reads two leading separators.
        {"/" + wood, "out/car.fbx", "../models/tex/wood.tga"},
        {"models/tex/wood.tga", "out/car.fbx", "../models/tex/wood.tga", ""},
    };
    const int formats[] = {KFbxFileFormatRegistry::eFBX_BINARY_WRITER, KFbxFileFormatRegistry::eFBX_ASCII_WRITER,
                           KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, KFbxFileFormatRegistry::eFBX5_ASCII_WRITER};
    for (const auto& row : rows) {
        for (const int format : formats) {
            SCOPED_TRACE(row.file + " into " + row.written + ", format " + std::to_string(format));
            KFbxScene* scene = KFbxScene::Create(mManager, "");
            KFbxNode* node = AddNode(mManager, scene->GetRootNode(), "Car", richscene::MakeMesh(mManager));
            KFbxTexture* texture = KFbxTexture::Create(mManager, "Wood");
            texture->SetFileName(row.file.c_str());
            texture->SetRelativeFileName(row.relative);
            node->ConnectSrc(texture);
            const auto before = NamesOf(*scene);
            const std::string path = mFolder / row.written;
            ASSERT_TRUE(Export(scene, path, format));
            EXPECT_TRUE(NamesOf(*scene) == before);
            // FBX 5 files name media only, in a section of their own.
            const bool fbx5 = format >= KFbxFileFormatRegistry::eFBX5_BINARY_WRITER;
            const auto records = fbx5 ? std::vector{RelativeNames(path, "Video", {"Media", "Video"})}
                                      : std::vector{RelativeNames(path, "Texture"), RelativeNames(path)};
            std::vector<std::string> names;
            for (const auto& record : records) {
                for (const auto& [name, value] : record) names.push_back(value);
            }
            EXPECT_EQ(names, std::vector<std::string>(records.size(), row.expected));
        }
    }
    std::filesystem::current_path(working);
}

// Two names that read alike once cleaned as text, "t/l1/../x.png" and
// "t/l2/../x.png", name two files where l1 and l2 lead to folders beside
// x.png files of their own: every writer keeps both media, each measured to
// its own file, whether the scene names them absolutely or from the working
// folder, and a file read back has a video of each.
TEST_F(MediaPathTest, NamesThroughTwoLinksAreTwoMedia) {
    for (const char* folder : {"a/sub", "b/sub", "t", "out"}) std::filesystem::create_directories(mFolder.Path() / folder);
    mFolder.Write("a/x.png", "first");
    mFolder.Write("b/x.png", "second");
    std::filesystem::create_directory_symlink(mFolder.Path() / "a/sub", mFolder.Path() / "t/l1");
    std::filesystem::create_directory_symlink(mFolder.Path() / "b/sub", mFolder.Path() / "t/l2");
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(mFolder.Path());
    const int formats[] = {KFbxFileFormatRegistry::eFBX_BINARY_WRITER, KFbxFileFormatRegistry::eFBX_ASCII_WRITER,
                           KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, KFbxFileFormatRegistry::eFBX5_ASCII_WRITER};
    for (const std::string& from : {mFolder.Path().string() + "/", std::string()}) {
        for (const int format : formats) {
            SCOPED_TRACE((from.empty() ? "relative, format " : "absolute, format ") + std::to_string(format));
            KFbxScene* scene = KFbxScene::Create(mManager, "");
            for (const char* link : {"l1", "l2"}) {
                KFbxNode* node = AddNode(mManager, scene->GetRootNode(), link, richscene::MakeMesh(mManager));
                KFbxTexture* texture = KFbxTexture::Create(mManager, link);
                texture->SetFileName((from + "t/" + link + "/../x.png").c_str());
                node->ConnectSrc(texture);
            }
            const std::string path = mFolder / "out/two.fbx";
            ASSERT_TRUE(Export(scene, path, format));
            const bool fbx5 = format >= KFbxFileFormatRegistry::eFBX5_BINARY_WRITER;
            std::vector<std::string> names;
            for (const auto& [name, value] : fbx5 ? RelativeNames(path, "Video", {"Media", "Video"}) : RelativeNames(path)) {
                names.push_back(value);
            }
            EXPECT_EQ(names, (std::vector<std::string>{"../a/x.png", "../b/x.png"}));
            KFbxScene* read = KFbxScene::Create(mManager, "");
            ASSERT_TRUE(Import(path, read)) << mLastError;
            std::vector<std::string> shown;
            for (int i = 0; i < read->GetSrcObjectCount(KFbxVideo::ClassId); ++i) {
                std::ifstream file(static_cast<KFbxVideo*>(read->GetSrcObject(KFbxVideo::ClassId, i))->GetFileName());
                std::getline(file, shown.emplace_back());
            }
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
        }
    }
    std::filesystem::current_path(working);
}

// A name that a file read finds, a relative one from the working folder,
// is read as the clean path from the root that the system finds, a ".."
// after a link climbing out of the folder it leads to, and every writer
// writes that path, which readers of other systems follow too.
TEST_F(MediaPathTest, ANameFoundFromTheWorkingFolderIsWrittenClean) {
    for (const char* folder : {"model", "tex", "out"}) std::filesystem::create_directories(mFolder.Path() / folder);
    mFolder.Write("tex/top.tga", "top");
    std::filesystem::create_directory_symlink(mFolder.Path() / "tex", mFolder.Path() / "model/l");
    const std::string top = std::filesystem::canonical(mFolder.Path() / "tex/top.tga").string();
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(mFolder.Path() / "model");
    const int formats[] = {KFbxFileFormatRegistry::eFBX_BINARY_WRITER, KFbxFileFormatRegistry::eFBX_ASCII_WRITER,
                           KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, KFbxFileFormatRegistry::eFBX5_ASCII_WRITER};
    // Relative names found from the working folder, and an absolute one.
    for (const std::string& name : {std::string("..\\tex\\top.tga"), std::string("..//tex/./top.tga"),
                                    std::string("l/../tex/top.tga"), mFolder / "model/l/../tex/./top.tga"}) {
        KFbxScene* scene = KFbxScene::Create(mManager, "");
        KFbxTexture* texture = KFbxTexture::Create(mManager, "Top");
        texture->SetFileName(name.c_str());
        AddNode(mManager, scene->GetRootNode(), "Box", richscene::MakeMesh(mManager))->ConnectSrc(texture);
        const std::string source = mFolder / "model/source.fbx";
        ASSERT_TRUE(Export(scene, source, KFbxFileFormatRegistry::eFBX_ASCII_WRITER));
        KFbxScene* read = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(Import(source, read)) << mLastError;
        for (const int format : formats) {
            SCOPED_TRACE(name + ", format " + std::to_string(format));
            const std::string path = mFolder / "out/top.fbx";
            ASSERT_TRUE(Export(read, path, format));
            const auto records = format >= KFbxFileFormatRegistry::eFBX5_BINARY_WRITER
                                     ? std::vector{RelativeNames(path, "Video", {"Media", "Video"}, "Filename")}
                                     : std::vector{RelativeNames(path, "Texture", {"Objects"}, "FileName"),
                                                   RelativeNames(path, "Video", {"Objects"}, "Filename")};
            for (const auto& record : records) {
                EXPECT_FALSE(record.empty());
                for (const auto& [object, file] : record) EXPECT_EQ(file, top) << object;
            }
        }
    }
    std::filesystem::current_path(working);
}

// A binary file's string may hold a NUL, where the system would cut the
// name for another file: a texture's or video's name that holds one names
// no file, and the read tells.
TEST_F(MediaPathTest, ANameHoldingANulNamesNoFile) {
    const std::string top = mFolder.Write("top.tga", "top");
    KFbxScene* scene = KFbxScene::Create(mManager, "");
    KFbxTexture* texture = KFbxTexture::Create(mManager, "Top");
    texture->SetFileName((top + "#.png").c_str());
    AddNode(mManager, scene->GetRootNode(), "Box", richscene::MakeMesh(mManager))->ConnectSrc(texture);
    // The file's bytes changed, its trailer made anew over them.
    const auto rewrite = [this](const std::string& bytes) {
        KCrcFile file;
        ASSERT_TRUE(file.OpenWithModeString(Path("nul.fbx").c_str(), "w+b"));
        ASSERT_EQ(file.Write(bytes.data(), static_cast<int>(bytes.size() - 4)), static_cast<int>(bytes.size() - 4));
        ASSERT_TRUE(file.Close());
    };
    for (const int format : {KFbxFileFormatRegistry::eFBX_BINARY_WRITER, KFbxFileFormatRegistry::eFBX5_BINARY_WRITER}) {
        ASSERT_TRUE(Export(scene, Path("nul.fbx"), format));
        std::string bytes = mFolder.Read("nul.fbx");
        for (std::size_t at = bytes.find("tga#"); at != std::string::npos; at = bytes.find("tga#", at)) bytes[at + 3] = 0;
        rewrite(bytes);
        KFbxScene* read = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(Import(Path("nul.fbx"), read)) << mLastError;
        EXPECT_EQ(read->GetSrcObjectCount(KFbxVideo::ClassId), 1) << format;
        for (const auto& [object, names] : NamesOf(*read)) {
            for (const std::string& name : names) EXPECT_NE(name, top) << format;
        }
        EXPECT_NE(mLastMessage.find("holds a NUL character: it names no file."), std::string::npos) << mLastMessage;
    }
    // An FBX 5 texture names its file by its medium's name: cut at a NUL,
    // that would be another medium's.
    texture->SetFileName(top.c_str());
    KFbxTexture* other = KFbxTexture::Create(mManager, "Topx");
    other->SetFileName(mFolder.Write("topx.tga", "topx").c_str());
    KFbxMesh* mesh = richscene::MakeMesh(mManager);
    AddNode(mManager, scene->GetRootNode(), "Lid", mesh);
    auto* textures = richscene::Fill(new KFbxLayerElementTexture(), "", KFbxLayerElement::eALL_SAME,
                                     KFbxLayerElement::eDIRECT);
    textures->GetDirectArray().Add(other);
    mesh->CreateLayer();
    mesh->GetLayer(0)->SetTextures(textures);
    ASSERT_TRUE(Export(scene, Path("nul.fbx"), KFbxFileFormatRegistry::eFBX5_BINARY_WRITER));
    std::string bytes = mFolder.Read("nul.fbx");
    const std::size_t media = bytes.rfind(std::string("S\x04\0\0\0topx", 9));
    ASSERT_NE(media, std::string::npos);
    bytes[media + 8] = 0;
    rewrite(bytes);
    KFbxScene* read = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Import(Path("nul.fbx"), read)) << mLastError;
    const KFbxNode* lid = read->FindNodeByName(KString("Lid"));
    ASSERT_NE(lid, nullptr);
    const KFbxLayer* layer = static_cast<const KFbxMesh*>(lid->GetNodeAttribute())->GetLayer(0);
    ASSERT_TRUE(layer != nullptr && layer->GetTextures() != nullptr);
    EXPECT_STREQ(layer->GetTextures()->GetDirectArray().GetAt(0)->GetFileName(), "");
    EXPECT_NE(mLastMessage.find("The Media of \"Topx\" holds a NUL character"), std::string::npos) << mLastMessage;
}

TEST_F(ReaderTest, AnIndependentReaderTokenizesOurAsciiFiles) {
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "assimp is not installed";
    }
    KFbxScene* scene = richscene::Build(mManager, mFolder.Path().string());
    scene->FindNodeByName(KString("Body"))->SetName("Body \"the \\ one\"");
    const std::string path = Path("quoted.fbx");
    ASSERT_TRUE(Export(scene, path, KFbxFileFormatRegistry::eFBX_ASCII_WRITER));
    // It reads FBX 6 files no further than their syntax: past that, it
    // refuses the version. A fault of the syntax stops it before.
    const std::string output = CommandOutput("assimp info '" + path + "'");
    EXPECT_EQ(output.find("FBX-Tokenize"), std::string::npos) << output;
    EXPECT_EQ(output.find("FBX-Parser"), std::string::npos) << output;
    EXPECT_NE(output.find("version"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, InterchangeTest, ::testing::ValuesIn(kFbx6WriterFormats), WriterFormatName);

}  // namespace
}  // namespace fbxsdk_2006_11_1::readertest
