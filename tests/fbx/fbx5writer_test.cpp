// The FBX 5 writer: its creation by the registry, the file it makes, the
// write pass with its statuses and phases, the summary, the password and
// nested scenes; and that an export leaves the scene as it was.
#include <fbxfilesdk/animation/KFCurve.h>
#include <fbxfilesdk/animation/KFCurveNode.h>
#include <fbxfilesdk/animation/KFbxTakeNode.h>
#include <fbxfilesdk/core/KFbxPropertyValue.h>
#include <fbxfilesdk/fbx/KFbxExporter.h>
#include <fbxfilesdk/fbx/KFbxFileFormatRegistry.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxSurfaceMaterial.h>
#include <fbxfilesdk/geometry/KFbxSurfacePhong.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxCamera.h>
#include <fbxfilesdk/scene/KFbxCharacterPose.h>
#include <fbxfilesdk/scene/KFbxGlobalCameraSettings.h>
#include <fbxfilesdk/scene/KFbxLight.h>
#include <fbxfilesdk/scene/KFbxNull.h>
#include <fbxfilesdk/scene/KFbxSceneInfo.h>
#include <fbxfilesdk/scene/KFbxTakeInfo.h>

#include "Fbx5WriterSupport.h"
#include "RichScene.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fbxsdk_2006_11_1::fbx5test {
namespace {

using KFbxWriterFbxTest = Fbx5WriterTest;

// ---- creation and the file ----

TEST_F(KFbxWriterFbxTest, TheRegistryMakesItForBothSubFormatsWithVersion5800) {
    KFbxFileFormatRegistry& registry = KFbxFileFormatRegistry::Get();
    // Each pair is a writer id and whether its file must be binary. The same checks run for both
    // sub-formats, and the traced id names the one that failed.
    for (const auto& [id, binary] : {std::pair{KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, true},
                                     std::pair{KFbxFileFormatRegistry::eFBX5_ASCII_WRITER, false}}) {
        SCOPED_TRACE(id);
        // The writer the registry makes is owned here. The dynamic_cast proves that the id gives
        // the FBX 5 writer class, not merely some KFbxWriter.
        std::unique_ptr<KFbxWriter> writer(registry.CreateWriter(id, *mManager, nullptr));
        auto* fbx5 = dynamic_cast<KFbxWriterFbx*>(writer.get());
        ASSERT_NE(fbx5, nullptr);
        EXPECT_EQ(fbx5->GetFileMode(), binary ? KFbxWriterFbxCommon::eBINARY : KFbxWriterFbxCommon::eASCII);
        writer.reset();

        // The file check goes through a full export with the same id. So the header's binary flag
        // must match the pair, and its version must read 5800 in both modes.
        const std::string path = mFolder / "registry.fbx";
        ASSERT_TRUE(Export(path, id)) << mLastError;
        KFbx file;
        ASSERT_TRUE(file.FileOpen(path.c_str())) << file.GetLastErrorText();
        EXPECT_EQ(file.IsBinary(), binary);
        EXPECT_EQ(file.GetFileHeaderInfo().mFileVersion, 5800);
        // The main section and the summary.
        EXPECT_EQ(file.GetSectionCount(), 2);
    }
}

TEST_F(KFbxWriterFbxTest, ItsFileIsMarkedForFbx5Readers) {
    // A writer built directly on the fixture's manager. FileCreate gives it the field file that
    // GetFieldFile returns, which must already carry the FBX 5 mark before anything is written.
    KFbxWriterFbx writer(*mManager, nullptr);
    ASSERT_TRUE(writer.FileCreate(Path().c_str()));
    EXPECT_TRUE(writer.GetFieldFile()->IsFbx5Compatible());
    EXPECT_TRUE(writer.FileClose());
}

TEST_F(KFbxWriterFbxTest, AnAsciiFileNamesItsVersionOnItsFirstLine) {
    // The rich scene puts its texture files under the scratch folder, so the export finds real
    // media.
    mScene = richscene::Build(mManager, mFolder.Path().string());
    ASSERT_TRUE(WriteFile(Path())) << mLastError;
    const std::string text = ReadText(Path());
    // Only the text up to the first newline is compared, so the expectation is on the first line
    // alone.
    EXPECT_EQ(text.substr(0, text.find('\n')), "; FBX 5.8.0 project file");
    // Our reader reads it back, and reads it as well without that line.
    KFbx file;
    ASSERT_TRUE(file.FileOpen(Path().c_str())) << file.GetLastErrorText();
    EXPECT_EQ(file.GetFileHeaderInfo().mFileVersion, 5800);
    file.FileClose();
    // The copy keeps everything after the first newline. The inner block closes the stream, so the
    // bytes are on disk before KFbx opens the file.
    const std::string bare = (mFolder.Path() / "bare.fbx").string();
    {
        std::ofstream out(bare, std::ios::binary);
        out << text.substr(text.find('\n') + 1);
    }
    KFbx withoutLine;
    ASSERT_TRUE(withoutLine.FileOpen(bare.c_str())) << withoutLine.GetLastErrorText();
    EXPECT_EQ(withoutLine.GetFileHeaderInfo().mFileVersion, 5800);
    withoutLine.FileClose();
    // An independent reader, where one is installed, gets through the
    // file's syntax to its version, which it then refuses as older than it
    // reads; a fault of the syntax would stop it before.
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "assimp is not installed; the first line was checked";
    }
    // The path is single-quoted for the shell. The output is searched for the reader's tokenizer
    // and parser error tags, which must be absent, and for the word "version", which must be
    // present.
    const std::string output = CommandOutput("assimp info '" + Path() + "'");
    EXPECT_EQ(output.find("FBX-Tokenize"), std::string::npos) << output;
    EXPECT_EQ(output.find("FBX-Parser"), std::string::npos) << output;
    EXPECT_NE(output.find("version"), std::string::npos) << output;
}

TEST_F(KFbxWriterFbxTest, ASceneOfOnlyTheRootHasNoModelAndCountsNone) {
    // The fixture scene has only its root here, so the records hold no model at all.
    const std::string records = Records();
    ExpectGolden(records, "fbx5_root_only");
    EXPECT_EQ(records.find("Model: \""), std::string::npos);
    // The tab and newline pin the whole line inside the ContentCount block. A count such as "05",
    // or a "SubModel" line, would not match.
    EXPECT_NE(RecordText(records, "ContentCount:").find("\tModel: 0\n"), std::string::npos);
}

TEST_F(KFbxWriterFbxTest, WithoutModelsMeshesAreNullsOfSize100) {
    // Body carries a mesh and has an empty child. With the MODEL option off, only Body's own
    // record is compared with the golden text.
    KFbxNode* body = AddNode("Body");
    body->SetNodeAttribute(richscene::MakeMesh(mManager));
    AddNode("Empty", body);
    mOptions->SetOption("MODEL", false);
    ExpectGolden(RecordText(Records(), "Model: \"Model::Body\""), "fbx5_model_off");
}

// ---- the write pass ----

TEST_F(KFbxWriterFbxTest, AFailureInTheFirstPhaseSkipsTheSecondButNotTheSummary) {
    // An ASCII writer, so the partial file can be searched as text afterwards.
    KFbxWriterFbx writer(*mManager, nullptr);
    writer.SetFileMode(KFbxWriterFbxCommon::eASCII);
    AddNode("Node");
    ASSERT_TRUE(writer.FileCreate(Path().c_str()));
    // A field without a field to end is the field file's error: the check
    // after the media section finds it.
    writer.GetFieldFile()->FieldWriteEnd();
    EXPECT_FALSE(writer.Write(mScene, mOptions));
    EXPECT_EQ(writer.GetLastErrorID(), KFbxWriter::eOUT_OF_DISK_SPACE);
    EXPECT_STREQ(writer.GetLastErrorString(), "Out of disk space");
    // The writer gives up a file its write failed; the field file, closed
    // by itself, keeps what the write put in it.
    writer.GetFieldFile()->FileClose();
    const std::string text = ReadText(Path());
    // The media section proves the first phase ran. The records of the later phase must all be
    // absent, while the summary is still written.
    EXPECT_NE(text.find("\nMedia:  {"), std::string::npos) << text;
    for (const char* skipped : {"Model: \"", "GoboManager:", "Settings:", "FogOptions:"}) {
        EXPECT_EQ(text.find(skipped), std::string::npos) << skipped;
    }
    EXPECT_NE(text.find("Summary:  {"), std::string::npos);
}

TEST_F(KFbxWriterFbxTest, MotionOptionsWriteTheDefaultsAndOptionsOfAnotherKindNothing) {
    // With GOBO off in the fixture's own options, a gobo manager appearing in the motion-options
    // file shows those options were not read as the fixture's.
    mOptions->SetOption("GOBO", false);
    AddNode("Node");
    const std::string withOwn = Records();

    KFbxStreamOptions* motion = KFbxStreamOptionsMotionWriter::Create(mManager, "");
    KFbxWriterFbx writer(*mManager, nullptr);
    writer.SetFileMode(KFbxWriterFbxCommon::eASCII);
    ASSERT_TRUE(writer.FileCreate(Path().c_str()));
    EXPECT_TRUE(writer.Write(mScene, motion));
    EXPECT_TRUE(writer.FileClose());
    const std::string withMotion = RecordsOf(ReadText(Path()));
    EXPECT_NE(withMotion, withOwn);
    EXPECT_NE(withMotion.find("GoboManager:"), std::string::npos);

    KFbxStreamOptions* reader = KFbxStreamOptionsFbxReader::Create(mManager, "");
    // Null options and reader options are rejected the same way. Each refusing writer creates the
    // same path, and the check after it expects the earlier file's records unchanged.
    for (KFbxStreamOptions* options : {static_cast<KFbxStreamOptions*>(nullptr), reader}) {
        KFbxWriterFbx refusing(*mManager, nullptr);
        refusing.SetFileMode(KFbxWriterFbxCommon::eASCII);
        ASSERT_TRUE(refusing.FileCreate(Path().c_str()));
        EXPECT_FALSE(refusing.Write(mScene, options));
        EXPECT_STREQ(refusing.GetLastErrorString(), "Stream options not set");
        EXPECT_TRUE(refusing.FileClose());
        // The file written before is left as it was.
        EXPECT_EQ(RecordsOf(ReadText(Path())), withMotion);
    }
    // Options made by Create are destroyed here, after every writer that used them is gone.
    motion->Destroy();
    reader->Destroy();
}

TEST_F(KFbxWriterFbxTest, FailuresOfTheFileHaveTheirStatus) {
    KFbxWriterFbx writer(*mManager, nullptr);
    // Write before any FileCreate fails at once with "File not created".
    EXPECT_FALSE(writer.Write(mScene, mOptions));
    EXPECT_STREQ(writer.GetLastErrorString(), "File not created");

    // The parent folder does not exist, so the create fails and sets eFILE_NOT_CREATED.
    EXPECT_FALSE(writer.FileCreate((mFolder.Path() / "no-such-folder" / "scene.fbx").c_str()));
    EXPECT_EQ(writer.GetLastErrorID(), KFbxWriter::eFILE_NOT_CREATED);

    // On Linux, /dev/full opens but every write fails with "no space". Both FBX 5 modes must turn
    // that into eOUT_OF_DISK_SPACE.
    if (std::filesystem::exists("/dev/full")) {
        for (int format : {KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, KFbxFileFormatRegistry::eFBX5_ASCII_WRITER}) {
            EXPECT_FALSE(Export("/dev/full", format));
            EXPECT_EQ(mLastErrorId, KFbxIO::eOUT_OF_DISK_SPACE);
        }
    }
}

TEST_F(KFbxWriterFbxTest, AGivenFieldFileGetsTheScenesRecordsWithoutSummary) {
    AddNode("Inner");
    // The caller creates and owns the field file. The writer fills it without opening one of its
    // own, so IsFileOpen stays false. Closing and destroying it are left to the caller.
    IFbxObject* fbx = IFbxObject::Create();
    ASSERT_NE(fbx, nullptr);
    ASSERT_TRUE(fbx->FileCreate(Path().c_str(), false, false, nullptr));
    KFbxWriterFbx writer(*mManager, nullptr);
    EXPECT_TRUE(writer.Write(mScene, mOptions, fbx));
    EXPECT_FALSE(writer.IsFileOpen());
    EXPECT_TRUE(fbx->FileClose());
    fbx->Destroy();
    const std::string text = ReadText(Path());
    EXPECT_NE(text.find("Model: \"Model::Inner\""), std::string::npos);
    // A field file handed in gets the scene's records only, never the summary section.
    EXPECT_EQ(text.find("Summary:"), std::string::npos);
}

// ---- summary and password ----

TEST_F(KFbxWriterFbxTest, TheSummaryListsSelectedTakesAndCountsCharactersAsConstraints) {
    KFbxNode* node = AddNode("Walker");
    // Each take is made on both the root and the node. Walk gets a description and both spans,
    // Hidden is deselected, and Run has no take info. The golden summary records how each case is
    // listed.
    for (const char* take : {"Walk", "Hidden", "Run"}) {
        mScene->GetRootNode()->CreateTakeNode(take);
        node->CreateTakeNode(take);
    }
    KFbxTakeInfo walk;
    walk.mName = "Walk";
    walk.mDescription = "slow";
    walk.mLocalTimeSpan.Set(richscene::Seconds(1.0), richscene::Seconds(2.0));
    walk.mReferenceTimeSpan.Set(richscene::Seconds(0.0), richscene::Seconds(3.0));
    ASSERT_TRUE(mScene->SetTakeInfo(walk));
    KFbxTakeInfo hidden;
    hidden.mName = "Hidden";
    hidden.mSelect = false;
    ASSERT_TRUE(mScene->SetTakeInfo(hidden));
    mScene->SetCurrentTake("Walk");
    mScene->CreateCharacter("Hero");
    // A node named "~fbxexport~" is added under Walker, and its written form is part of the golden
    // text.
    AddNode("~fbxexport~", node);
    KFbxSceneInfo* info = KFbxSceneInfo::Create(mManager, "info");
    info->mTitle = "Summary";
    mScene->SetSceneInfo(info);

    const std::string records = Records();
    // Only the text from "Summary:" on is compared, so records before it do not affect this golden
    // file.
    ExpectGolden(records.substr(records.find("Summary:")), "fbx5_summary");
    // Read with a false default, the TEMPLATE option must be true after the export.
    EXPECT_TRUE(mOptions->GetBoolOption("TEMPLATE", false));
}

TEST_F(KFbxWriterFbxTest, APasswordProtectsOnlyWhenItHasText) {
    mOptions->SetOption("PASSWORD ENABLE", true);
    // The empty password and a real one run the same steps.
    for (const char* password : {"", "sesame"}) {
        SCOPED_TRACE(password);
        mOptions->SetOption("PASSWORD", password);
        ASSERT_TRUE(WriteFile(Path(), true));
        KFbx file;
        const bool protectedFile = password[0] != '\0';
        // A plain open succeeds only on the unprotected file.
        EXPECT_EQ(file.FileOpen(Path().c_str()), !protectedFile);
        KFbx unlocked;
        // Opening with the password succeeds in both cases, the empty one included.
        ASSERT_TRUE(unlocked.FileOpen(Path().c_str(), password)) << unlocked.GetLastErrorText();
        // Section 1 is the summary, the second of the two sections the first test counts.
        ASSERT_TRUE(unlocked.SelectSection(1));
        ASSERT_TRUE(unlocked.FieldReadBegin("Summary"));
        ASSERT_TRUE(unlocked.FieldReadBlockBegin());
        // The default of -1 makes a missing field fail both expectations.
        EXPECT_EQ(unlocked.FieldReadIDefault("PasswordProtection", -1), protectedFile ? 1 : 0);
    }
}

// ---- nested scenes ----

TEST_F(KFbxWriterFbxTest, ANestedSceneLandsInTheOpenRecordWithoutTakesOrSummary) {
    // The pose's own scene gets an Arm node and a Wave take on its root and on Arm. So takes exist
    // that the nested write must leave out.
    const int index = mScene->CreateCharacterPose("Stance");
    KFbxCharacterPose* pose = mScene->GetCharacterPose(index);
    ASSERT_NE(pose, nullptr);
    KFbxScene* poseScene = pose->GetPoseScene();
    ASSERT_NE(poseScene, nullptr);
    KFbxNode* arm = KFbxNode::Create(mManager, "Arm");
    poseScene->GetRootNode()->AddChild(arm);
    poseScene->GetRootNode()->CreateTakeNode("Wave");
    arm->CreateTakeNode("Wave");

    bool nested = false;
    const std::string records = WriteWith([&](KFbxWriterFbx& writer) {
        KFbx& file = *writer.GetFieldFile();
        // The PoseScene field and block are opened before the nested write and closed after it in
        // reverse order, giving it an open record to write into.
        file.FieldWriteBegin("PoseScene");
        file.FieldWriteBlockBegin();
        nested = writer.WriteNestedScene(*pose);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    EXPECT_TRUE(nested);
    const std::string poseRecord = RecordText(records, "PoseScene:");
    // The single tab shows Arm's model inside the PoseScene block, not at top level.
    EXPECT_NE(poseRecord.find("\tModel: \"Model::Arm\" {"), std::string::npos) << poseRecord;
    for (const char* absent : {"Takes:", "Summary:", "Media:", "GoboManager:", "Settings:"}) {
        EXPECT_EQ(records.find(absent), std::string::npos) << absent;
    }
}

TEST_F(KFbxWriterFbxTest, WritingWithAnFbx5WriterNeedsOptionsAndAFieldFile) {
    KFbxExporter* exporter = KFbxExporter::Create(mManager, "");
    ASSERT_NE(exporter, nullptr);
    // Both arguments are null and the error is about options, so options are checked before the
    // file.
    EXPECT_FALSE(exporter->WriteWithFbxWriter(mScene, nullptr, nullptr));
    EXPECT_EQ(exporter->GetLastErrorID(), KFbxIO::eSTREAM_OPTIONS_NOT_SET);
    EXPECT_STREQ(exporter->GetLastErrorString(), "Stream options not set");
    EXPECT_FALSE(exporter->WriteWithFbxWriter(mScene, mOptions, nullptr));
    EXPECT_EQ(exporter->GetLastErrorID(), KFbxIO::eFILE_NOT_CREATED);
    exporter->Destroy();
}

// ---- the scene as it was ----

TEST_F(KFbxWriterFbxTest, TwoExportsGiveOneFileAndTheSceneStaysAsItWas) {
    KFbxScene* rich = richscene::Build(mManager, mFolder.Path().string());
    mScene = rich;
    auto* body = mScene->FindNodeByName(KString("Body"));
    ASSERT_NE(body, nullptr);
    auto* texture = mScene->FindTextureByName(KString("Bricks"));
    ASSERT_NE(texture, nullptr);
    const KString mediaName(texture->GetMediaName());
    KFbxNode* perspective =
        mScene->GetGlobalCameraSettings().GetProducerCameraNode(KFbxGlobalCameraSettings::ePRODUCER_PERSPECTIVE);
    ASSERT_NE(perspective, nullptr);
    perspective->SetShading(4);
    perspective->SetVisibility(true);
    auto* phong = static_cast<KFbxSurfacePhong*>(mScene->FindMaterialByName(KString("Metal")));
    ASSERT_NE(phong, nullptr);
    KFbxTakeNode* shineTake = phong->CreateTakeNode("Walk");
    ASSERT_NE(shineTake, nullptr);
    // A Shininess channel with a new curve is added under the take's curve node, so that
    // GetMaterialShininess finds a curve to key.
    KFCurveNode* channel = KFCurveNode::Create("Shininess", nullptr);
    channel->FCurveSet(KFCurve::Create());
    shineTake->GetKFCurveNode()->Add(channel);
    KFCurve* shine = shineTake->GetMaterialShininess();
    ASSERT_NE(shine, nullptr);
    // One linear key, value 0.3 at half a second. It must keep that value after the exports.
    shine->KeySet(0, richscene::Seconds(0.5), 0.3f, KFCURVE_INTERPOLATION_LINEAR);

    // Two record passes over one scene must give identical text, so the first export leaves
    // nothing behind that changes the second.
    const std::string first = Records();
    const std::string second = Records();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(WriteFile(Path(), true)) << mLastError;
    // The texture's media name, the camera's shading and visibility, the key and the current take
    // must all come through the binary write unchanged.
    EXPECT_STREQ(texture->GetMediaName(), mediaName.Buffer());
    EXPECT_EQ(perspective->GetShading(), 4);
    EXPECT_TRUE(perspective->GetVisibility());
    EXPECT_EQ(shine->KeyGetValue(0), 0.3f);
    // Written a hundred times larger.
    EXPECT_NE(RecordText(first, "Material: \"Material::Metal\"").find("Shininess"), std::string::npos);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Walk");
}

TEST_F(KFbxWriterFbxTest, IncompleteMembersStillGiveFilesThatOpen) {
    KFbxNode* node = AddNode("Holder");
    // A texture without file, in a layer too, next to an empty slot; a
    // material of no known kind; a take without span; a light without gobo.
    KFbxTexture* texture = KFbxTexture::Create(mManager, "Blank");
    node->ConnectSrc(texture);
    node->ConnectSrc(KFbxSurfaceMaterial::Create(mManager, "Bare"));
    KFbxMesh* mesh = richscene::MakeMesh(mManager);
    node->SetNodeAttribute(mesh);
    auto* textures = new KFbxLayerElementTexture("textures");
    textures->SetMappingMode(KFbxLayerElement::eALL_SAME);
    textures->GetDirectArray().Add(texture);
    textures->GetDirectArray().Add(nullptr);
    textures->GetIndexArray().Add(1);
    mesh->CreateLayer();
    mesh->GetLayer(0)->SetTextures(textures);
    mScene->GetRootNode()->CreateTakeNode("Empty");
    node->CreateTakeNode("Empty");
    // A light and a camera are made with empty names.
    AddNode("Lamp")->SetNodeAttribute(KFbxLight::Create(mManager, ""));
    AddNode("Camera")->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    // EMBEDDED is on, so the writer meets media with no file, and each mode's file must still
    // open.
    mOptions->SetOption("EMBEDDED", true);
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        EXPECT_TRUE(WriteFile(Path(), binary)) << mLastError;
        KFbx file;
        EXPECT_TRUE(file.FileOpen(Path().c_str())) << file.GetLastErrorText();
    }
}

TEST_F(KFbxWriterFbxTest, TwoObjectsOfOneNameGetNamesOfTheirOwnInTheFileOnly) {
    KFbxNode* first = AddNode("Twin");
    KFbxNode* second = AddNode("Twin", first);
    KFbxNode* third = AddNode("Twin1");
    // Each clash takes the first number free when it is met: past a name
    // taken meanwhile, never one given before.
    const std::vector<std::pair<const char*, const char*>> more = {
        {"Twin3", "Twin3"}, {"Twin", "Twin2"}, {"Twin", "Twin4"}, {"Twin11", "Twin111"}};
    for (const auto& [name, written] : more) {
        AddNode(name);
    }
    // Materials and textures that only the layers hold are named with the
    // scene's objects: a reader takes two records of one name for one.
    std::vector<KFbxObject*> held;
    // Each mesh's layer holds a texture and a Phong material, both named Twin, that no node
    // connects. The file names them Twin and Twin1 per kind.
    for (const char* file : {"red.png", "blue.png"}) {
        KFbxMesh* mesh = richscene::MakeMesh(mManager);
        AddNode(file)->SetNodeAttribute(mesh);
        KFbxTexture* texture = KFbxTexture::Create(mManager, "Twin");
        texture->SetFileName(file);
        KFbxSurfaceMaterial* material = KFbxSurfacePhong::Create(mManager, "Twin");
        held.insert(held.end(), {texture, material});
        auto* textures = new KFbxLayerElementTexture("textures");
        auto* materials = new KFbxLayerElementMaterial("materials");
        for (KFbxLayerElement* element : std::initializer_list<KFbxLayerElement*>{textures, materials}) {
            element->SetMappingMode(KFbxLayerElement::eALL_SAME);
        }
        textures->GetDirectArray().Add(texture);
        materials->GetDirectArray().Add(material);
        mesh->CreateLayer();
        mesh->GetLayer(0)->SetTextures(textures);
        mesh->GetLayer(0)->SetMaterials(materials);
    }
    const std::string path = mFolder / "twins.fbx";
    ASSERT_TRUE(Export(path, KFbxFileFormatRegistry::eFBX5_ASCII_WRITER)) << mLastError;
    const std::string records = RecordsOf(ReadText(path));
    for (const char* head : {"Texture: \"Texture::Twin\" {", "Texture: \"Texture::Twin1\" {",
                             "Material: \"Material::Twin\" {", "Material: \"Material::Twin1\" {"}) {
        EXPECT_NE(records.find(head), std::string::npos) << head;
    }
    // The renaming is the file's only. Every held object, and each node below, keeps the name it
    // had.
    for (const KFbxObject* object : held) EXPECT_STREQ(object->GetName(), "Twin");
    // The second "Twin" takes the first free number, which moves the "Twin1"
    // met after it on.
    EXPECT_NE(RecordText(records, "Model: \"Model::Twin\"").find("\tChildren: \"Model::Twin1\"\n"), std::string::npos)
        << records;
    EXPECT_NE(records.find("Model: \"Model::Twin11\" {"), std::string::npos);
    EXPECT_STREQ(first->GetName(), "Twin");
    EXPECT_STREQ(second->GetName(), "Twin");
    EXPECT_STREQ(third->GetName(), "Twin1");
    for (const auto& [name, written] : more) {
        EXPECT_NE(records.find(std::string("Model: \"Model::") + written + "\" {"), std::string::npos) << written;
    }
}

TEST_F(KFbxWriterFbxTest, OnlyTheFbx53VersionPreparesTheScene) {
    KFbxWriterFbx writer(*mManager, nullptr);
    KFbxNode* node = AddNode("Lamp post");
    // With the default version, both steps return false and the node's name with a space is
    // untouched.
    EXPECT_FALSE(writer.PreprocessScene(*mScene));
    EXPECT_FALSE(writer.PostprocessScene(*mScene));
    EXPECT_STREQ(node->GetName(), "Lamp post");
    // After FBX53_MB55 and mode 6, preprocessing still returns false, but it leaves export mode 1,
    // and postprocessing returns true.
    writer.SetExportVersion("FBX53_MB55");
    writer.SetExportMode(6);
    EXPECT_FALSE(writer.PreprocessScene(*mScene));
    EXPECT_EQ(writer.GetExportMode(), 1);
    EXPECT_TRUE(writer.PostprocessScene(*mScene));
}

}  // namespace
}  // namespace fbxsdk_2006_11_1::fbx5test
