// A texture whose name leads to a FIFO, as a file received from anyone may
// name one: no writer and no reader opens it, to ask about it, to embed it,
// or to copy it, so that a writer waiting on it is never released; nor when
// it takes a file's name between a look at the name and its open.
#include <fbxfilesdk/fbxfilesdk.h>

#include "formats/FormatsTestSupport.h"
#include "support/FolderSwap.h"
#include "support/ScratchFolder.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace fbxsdk_2006_11_1;

TEST(SpecialFileNames, NoWriterOrReaderOpensAFifoATextureNames) {
    const ScratchFolder folder;
    const std::string fifo = (folder.Path() / "pipe.tga").string();
    WatchedFifo watched;
    ASSERT_TRUE(watched.Make(fifo));
    std::unique_ptr<KFbxSdkManager> manager(CreateSdkManager());
    KFbxScene* scene = KFbxScene::Create(manager.get(), "");
    KFbxMesh* mesh = formatstest::MakePlainTriangle(*manager);
    mesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
    mesh->AddMaterial(KFbxSurfaceLambert::Create(manager.get(), "paint"));
    mesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    mesh->AddTexture(KFbxTexture::Create(manager.get(), "pipe"));
    mesh->GetTexture(0)->SetFileName(fifo.c_str());
    KFbxNode* node = KFbxNode::Create(manager.get(), "Tri");
    node->SetNodeAttribute(mesh);
    scene->GetRootNode()->AddChild(node);
    KFbxStreamOptionsFbxWriter* embedded = KFbxStreamOptionsFbxWriter::Create(manager.get(), "");
    embedded->SetOption("EMBEDDED", true);
    const struct {
        int mFormat;
        const char* mFile;
        KFbxStreamOptions* mOptions;
    } writers[] = {{KFbxFileFormatRegistry::eFBX_BINARY_WRITER, "a/m.fbx", embedded},
                   {KFbxFileFormatRegistry::eFBX_ASCII_WRITER, "b/m.fbx", nullptr},
                   {KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, "c/m.fbx", nullptr},
                   {KFbxFileFormatRegistry::eFBX5_ASCII_WRITER, "d/m.fbx", nullptr},
                   {KFbxFileFormatRegistry::eCOLLADA_WRITER, "e/m.dae", nullptr},
                   {KFbxFileFormatRegistry::e3DS_WRITER, "f/m.3ds", nullptr},
                   {KFbxFileFormatRegistry::eOBJ_WRITER, "g/m.obj", nullptr}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.mFile);
        const std::filesystem::path path = folder.Path() / writer.mFile;
        std::filesystem::create_directories(path.parent_path());
        KFbxExporter* exporter = KFbxExporter::Create(manager.get(), "");
        exporter->SetFileFormat(writer.mFormat);
        ASSERT_TRUE(exporter->Initialize(path.c_str()) && exporter->Export(scene, writer.mOptions))
            << exporter->GetLastErrorString();
        // Read back, and copied beside an OBJ file as its texture would be.
        KFbxScene* read = KFbxScene::Create(manager.get(), "");
        KFbxImporter* importer = KFbxImporter::Create(manager.get(), "");
        ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(read)) << importer->GetLastErrorString();
        ASSERT_TRUE(exporter->Initialize((path.parent_path() / "again.obj").c_str()) && exporter->Export(read));
        EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "pipe.tga"));
    }
    // A texture's file that becomes the FIFO between the writer's look at it
    // and its open, as another process may swap them, is not opened either.
    const std::string swapped = folder.Write("real.tga", "TGA");
    std::filesystem::create_directory(folder.Path() / "h");
    mesh->GetTexture(0)->SetFileName(swapped.c_str());
    folderswap::BeforeOpenOf(swapped, [&] { std::filesystem::rename(fifo, swapped); });
    KFbxExporter* exporter = KFbxExporter::Create(manager.get(), "");
    ASSERT_TRUE(exporter->Initialize((folder.Path() / "h/m.obj").c_str()) && exporter->Export(scene));
    folderswap::Disarm();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "h/real.tga"));
    EXPECT_FALSE(watched.WasOpened());
}
