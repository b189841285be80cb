// The COLLADA writer's document: registration, options, asset, the visual
// scene and its nodes, library order, ids, and failures that save nothing.
#include "collada/ColladaWriterScenes.h"
#include "collada/ColladaWriterSupport.h"

#include <fbxfilesdk/collada/KFbxColladaFormats.h>
#include <fbxfilesdk/fbx/KFbxFileFormatRegistry.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsForeign.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxSurfaceLambert.h>
#include <fbxfilesdk/scene/KFbxAxisSystem.h>
#include <fbxfilesdk/scene/KFbxGlobalSettings.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxSceneInfo.h>
#include <fbxfilesdk/scene/KFbxSystemUnit.h>

#include <filesystem>

namespace fbxsdk_2006_11_1::colladatest {
namespace {

using ColladaXml::FindChild;
using ColladaXml::GetAttribute;

// A write fixture with one helper for building node trees in the fixture's scene.
class ColladaWriterFrameTest : public ColladaWriteTest {
protected:
    // The node is created in the fixture's manager and hung under parent. It is returned so that
    // tests can hang children under it in turn.
    KFbxNode* AddNode(KFbxNode* parent, const char* name) {
        KFbxNode* node = KFbxNode::Create(mManager, name);
        parent->AddChild(node);
        return node;
    }
};

// The writer is found by the ".dae" extension, and the options it gives are COLLADA writer
// options. The test destroys those options itself.
TEST_F(ColladaWriterFrameTest, RegisteredAsWriterEightForDae) {
    KFbxRegisterColladaFormats();
    KFbxFileFormatRegistry& registry = KFbxFileFormatRegistry::Get();
    EXPECT_EQ(registry.FindWriterByExtension("scene.dae"), KFbxFileFormatRegistry::eCOLLADA_WRITER);
    EXPECT_STREQ(registry.GetWriterDescription(KFbxFileFormatRegistry::eCOLLADA_WRITER).Buffer(),
                 "Collada DAE (*.dae)");
    std::unique_ptr<KFbxWriter> writer(registry.CreateWriter(KFbxFileFormatRegistry::eCOLLADA_WRITER, *mManager, nullptr));
    ASSERT_NE(dynamic_cast<KFbxWriterCollada*>(writer.get()), nullptr);
    KFbxStreamOptions* options = writer->GetWriteOptions();
    ASSERT_NE(dynamic_cast<KFbxStreamOptionsColladaWriter*>(options), nullptr);
    options->Destroy();
}

TEST_F(ColladaWriterFrameTest, OptionsOfAnotherKindWriteNothing) {
    const std::string path = mFolder / "none.dae";
    KFbxWriterCollada writer(*mManager);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    // Both null options and reader options are refused with the same error.
    EXPECT_FALSE(writer.Write(mScene, nullptr));
    EXPECT_EQ(writer.GetLastErrorID(), KFbxWriter::eSTREAM_OPTIONS_NOT_SET);
    KFbxStreamOptionsColladaReader* other = KFbxStreamOptionsColladaReader::Create(mManager, "");
    EXPECT_FALSE(writer.Write(mScene, other));
    EXPECT_EQ(writer.GetLastErrorID(), KFbxWriter::eSTREAM_OPTIONS_NOT_SET);
    other->Destroy();
    writer.FileClose();
    // FileCreate alone leaves no file behind when no write succeeds.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ColladaWriterFrameTest, FileThatCannotBeCreatedIsErrorOne) {
    KFbxWriterCollada writer(*mManager);
    // The path runs under a regular file, so its folders can never be made.
    std::ofstream(mFolder / "file") << "x";
    EXPECT_FALSE(writer.FileCreate((mFolder / "file/under/a/file.dae").c_str()));
    EXPECT_EQ(writer.GetLastErrorID(), KFbxWriter::eFILE_NOT_OPENED);
    EXPECT_FALSE(writer.IsFileOpen());
    // Closing with nothing open still returns true.
    EXPECT_TRUE(writer.FileClose());
}

TEST_F(ColladaWriterFrameTest, EmptySceneIsAnAssetOnlyDocument) {
    WriteValid();
    xmlNode* root = mDocument.GetRoot();
    ASSERT_NE(root, nullptr);
    // With no nodes there is no visual scene or scene element, only the asset.
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"asset"});
    EXPECT_EQ(GetAttribute(root, "version"), KString("1.4.1"));
    ASSERT_NE(root->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.collada.org/2005/11/COLLADASchema");
}

TEST_F(ColladaWriterFrameTest, AssetInSchemaOrderWithUnitAndUpAxis) {
    KFbxSceneInfo* info = KFbxSceneInfo::Create(mManager, "");
    // Markup characters in the author must come back as the same text.
    info->mAuthor = "Ann & <Bob>";
    info->mTitle = "Dunes";
    // The Latin-1 byte for é must be written as its UTF-8 pair C3 A9.
    info->mComment = "caf\xe9";  // Latin-1, not UTF-8
    mScene->SetSceneInfo(info);
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxSystemUnit::cm);
    mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem::ZUpRightHandedA);
    AddNode(mScene->GetRootNode(), "Box");
    WriteValid();
    xmlNode* asset = FindChild(mDocument.GetRoot(), "asset");
    // The children of asset must appear in schema order. created equals modified, and a centimetre
    // is written as meter 0.010000 (six decimals).
    EXPECT_EQ(ChildNames(asset), (std::vector<std::string>{"contributor", "created", "keywords", "modified", "revision",
                                                           "subject", "title", "unit", "up_axis"}));
    xmlNode* contributor = FindChild(asset, "contributor");
    EXPECT_EQ(ChildNames(contributor), (std::vector<std::string>{"author", "authoring_tool", "comments"}));
    EXPECT_EQ(ChildText(contributor, "author"), "Ann & <Bob>");
    EXPECT_EQ(ChildText(contributor, "comments"), "caf\xc3\xa9");
    EXPECT_EQ(ChildText(asset, "created"), ChildText(asset, "modified"));
    EXPECT_EQ(GetAttribute(FindChild(asset, "unit"), "meter"), KString("0.010000"));
    EXPECT_EQ(ChildText(asset, "up_axis"), "Z_UP");
}

TEST_F(ColladaWriterFrameTest, NegativeUpAndLeftHandedWarnButWrite) {
    // This axis system must draw both warnings below, yet the document is still written with Y_UP.
    mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(-2, 1, 1));
    mScene->GetGlobalSettings()->SetSystemUnit(KFbxSystemUnit::m);
    AddNode(mScene->GetRootNode(), "Box");
    WriteValid();
    EXPECT_TRUE(WriteMessageHas("Warning: Invalid direction for up-axis: exporter should convert scene."));
    EXPECT_TRUE(WriteMessageHas("Warning: Axis system is Left Handed: exporter should convert scene."));
    xmlNode* asset = FindChild(mDocument.GetRoot(), "asset");
    EXPECT_EQ(ChildText(asset, "up_axis"), "Y_UP");
    EXPECT_EQ(GetAttribute(FindChild(asset, "unit"), "meter"), KString("1.000000"));
    // Without scene info, the contributor holds only the authoring tool.
    EXPECT_EQ(ChildNames(FindChild(asset, "contributor")), std::vector<std::string>{"authoring_tool"});
}

TEST_F(ColladaWriterFrameTest, NodeTreeMirroredUnderTheVisualScene) {
    KFbxNode* body = AddNode(mScene->GetRootNode(), "Body");
    AddNode(body, "Arm");
    AddNode(mScene->GetRootNode(), "Lamp");
    WriteValid();
    xmlNode* root = mDocument.GetRoot();
    // Nodes bring in the visual scene library, and the scene element instances it by "#" plus its
    // id.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"asset", "library_visual_scenes", "scene"}));
    xmlNode* visualScene = FindChild(FindChild(root, "library_visual_scenes"), "visual_scene");
    const KString rootId = GetAttribute(visualScene, "id");
    EXPECT_EQ(GetAttribute(FindChild(FindChild(root, "scene"), "instance_visual_scene"), "url"),
              KString("#") + rootId);
    // Only the root's two children sit directly under the visual scene; Arm sits inside Body.
    EXPECT_EQ(ChildNames(visualScene), (std::vector<std::string>{"node", "node"}));
    xmlNode* bodyElement = FindChild(visualScene, "node");
    EXPECT_EQ(GetAttribute(bodyElement, "id"), KString("Body"));
    EXPECT_EQ(GetAttribute(FindChild(bodyElement, "node"), "name"), KString("Arm"));
}

TEST_F(ColladaWriterFrameTest, IdsAreUniqueNamesAndTheSceneKeepsItsNames) {
    // Each '&', ' ', '<' and '>' becomes '_', so "a&b <c>" gives the id "a_b__c_" and the second
    // node gives "a_b__c__1".
    KFbxNode* first = AddNode(mScene->GetRootNode(), "a&b <c>");
    KFbxNode* second = AddNode(mScene->GetRootNode(), "a&b <c>");
    // The leading digit is prefixed with '_', the two UTF-8 bytes of é and the single Latin-1 byte
    // each become '_', and the result is "_7__t_". An empty name gives "_".
    KFbxNode* third = AddNode(mScene->GetRootNode(), "7\xc3\xa9t\xe9");
    KFbxNode* empty = AddNode(mScene->GetRootNode(), "");
    // A name that is another's id with a number: that id is passed over.
    AddNode(mScene->GetRootNode(), "a_b__c__2");
    AddNode(mScene->GetRootNode(), "a&b <c>");
    WriteValid();
    EXPECT_NE(FindById("a_b__c_"), nullptr);
    EXPECT_NE(FindById("a_b__c__1"), nullptr);
    // The node named "a_b__c__2" keeps that id, so the third "a&b <c>" skips _2 and takes _3. Each
    // id appears exactly once.
    EXPECT_EQ(CountOf(mText, "id=\"a_b__c__2\""), 1);
    EXPECT_EQ(CountOf(mText, "id=\"a_b__c__3\""), 1);
    EXPECT_NE(FindById("_7__t_"), nullptr);
    EXPECT_NE(FindById("_"), nullptr);
    // Ids are made on the side; the scene's own names stay as they were set.
    EXPECT_STREQ(first->GetName(), "a&b <c>");
    EXPECT_STREQ(second->GetName(), "a&b <c>");
    EXPECT_STREQ(third->GetName(), "7\xc3\xa9t\xe9");
    EXPECT_STREQ(empty->GetName(), "");
}

TEST_F(ColladaWriterFrameTest, TwoWritesOfOneSceneAgreeAndReadBack) {
    KFbxNode* body = AddNode(mScene->GetRootNode(), "Body");
    body->SetLclTranslation(KFbxVector4(1.0, 2.0, 3.0, 0.0));
    AddNode(body, "Arm");
    const std::string first = WriteValid(false, false, "first.dae");
    const std::string firstText = mText;
    WriteValid(false, false, "second.dae");
    // Removes each date element's opening tag and text up to the next '<', so
    // "<created>T</created>" becomes "</created>". The two documents then differ only if their
    // content differs.
    auto withoutDates = [](std::string text) {
        for (const char* tag : {"<created>", "<modified>"}) {
            const std::size_t at = text.find(tag);
            if (at != std::string::npos) {
                text.erase(at, text.find('<', at + 1) - at);
            }
        }
        return text;
    };
    EXPECT_EQ(withoutDates(firstText), withoutDates(mText));
    KFbxScene* scene = ReadBack(first);
    KFbxNode* read = scene->GetRootNode()->FindChild("Body");
    ASSERT_NE(read, nullptr);
    KFbxVector4 translation;
    read->GetLclTranslation(translation);
    // The local translation (1, 2, 3) is written and read back, checked on its last component.
    EXPECT_NEAR(translation[2], 3.0, 1e-6);
    EXPECT_NE(read->FindChild("Arm"), nullptr);
}

TEST_F(ColladaWriterFrameTest, SecondWriteThroughOneWriterReplacesTheFirst) {
    KFbxNode* node = AddNode(mScene->GetRootNode(), "A-very-long-node-name-that-makes-the-first-document-longer");
    AddNode(mScene->GetRootNode(), "Twin");
    AddNode(mScene->GetRootNode(), "Twin");
    KFbxMesh* plate = AddMeshNode(mManager, mScene->GetRootNode(), "Plate",
                                  {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, {{0, 1, 2}});
    KFbxLayerElementMaterial* materials = mManager->CreateLayerElementMaterial("");
    materials->SetMappingMode(KFbxLayerElement::eALL_SAME);
    materials->SetReferenceMode(KFbxLayerElement::eDIRECT);
    materials->GetDirectArray().Add(KFbxSurfaceLambert::Create(mManager, "Paint"));
    LayerOf(plate, 0)->SetMaterials(materials);
    const std::string path = mFolder / "twice.dae";
    KFbxWriterCollada writer(*mManager);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    KFbxStreamOptions* options = writer.GetWriteOptions();
    // Both writes go through one writer and one options object into one file.
    ASSERT_TRUE(writer.Write(mScene, options));
    node->SetName("Short");
    ASSERT_TRUE(writer.Write(mScene, options));
    options->Destroy();
    writer.FileClose();
    COLLADA_EXPECT_WRITTEN_VALID(path);
    const std::string text = ReadText(path);
    // The second document replaces the first entirely. No tail of the longer first document is
    // left behind.
    EXPECT_EQ(CountOf(text, "A-very-long"), 0);
    // Numbered ids start again from the first number in each write, and
    // each write has effects of its own.
    EXPECT_EQ(CountOf(text, "id=\"Twin_1\""), 1);
    EXPECT_EQ(CountOf(text, "<effect id=\"Paint-fx\""), 1);
}

}  // namespace
}  // namespace fbxsdk_2006_11_1::colladatest
