// The FBX 6 writer's records of scene-wide data that live outside the
// object records: the videos made for texture and gobo files, the shadow
// planes of the light settings and the thumbnails of the takes; each read
// back by the FBX 6 reader.
#include <fbxfilesdk/core/KFbxPath.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxGlobalLightSettings.h>
#include <fbxfilesdk/scene/KFbxLight.h>
#include <fbxfilesdk/scene/KFbxTakeInfo.h>
#include <fbxfilesdk/scene/KFbxThumbnail.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include "Fbx6WriterSupport.h"
#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fbxsdk_2006_11_1 {
namespace {

using fbx6test::Fbx6WriterTest;
using fbx6test::ReadText;
using readertest::kFbx6WriterFormats;
using readertest::ReaderTest;
using readertest::WriterFormatName;

// ---- videos for texture and gobo files ----

class SceneVideosTest : public Fbx6WriterTest {
protected:
    // Creates a texture on the manager and connects it to the scene; a null file or media leaves
    // that field unset, which is how the tests make a texture with no file or one without a media
    // name.
    KFbxTexture* AddTexture(const char* name, const char* file, const char* media = nullptr) {
        KFbxTexture* texture = KFbxTexture::Create(mManager, name);
        if (file != nullptr) texture->SetFileName(file);
        if (media != nullptr) texture->SetMediaName(media);
        mScene->ConnectObject(texture);
        return texture;
    }
    // Scans the scene's videos by index and returns the first whose file name equals the given
    // one, skipping videos with a null file name; nullptr when none matches.
    KFbxVideo* VideoOfFile(const char* file) const {
        for (int i = 0; i < mScene->GetVideoCount(); ++i) {
            const char* shown = mScene->GetVideo(i)->GetFileName();
            if (shown != nullptr && std::string(shown) == file) return mScene->GetVideo(i);
        }
        return nullptr;
    }
};

// Two textures share wood.tga and the gobo shares stone.tga, so the five sources reduce to two
// distinct files: one video each, while the file-less Blank texture adds none.
TEST_F(SceneVideosTest, EveryDistinctTextureFileGetsOneVideo) {
    KFbxTexture* wood = AddTexture("Wood", "/maps/wood.tga", "WoodClip");
    wood->SetRelativeFileName("maps/wood.tga");
    AddTexture("Stone", "/maps/stone.tga");
    AddTexture("MoreWood", "/maps/wood.tga", "OtherClip");
    AddTexture("Blank", nullptr);
    // A gobo on a texture's file shows through the texture's video.
    KFbxLight* spot = KFbxLight::Create(mManager, "Spot");
    AddNode("Lamp")->SetNodeAttribute(spot);
    spot->SetFileName("/maps/stone.tga");
    mScene->CreateVideosForTextures();

    // A single video for the scene would leave the stone's media out.
    ASSERT_EQ(mScene->GetVideoCount(), 2);
    KFbxVideo* woodVideo = VideoOfFile("/maps/wood.tga");
    ASSERT_NE(woodVideo, nullptr);
    // WoodClip comes from the first texture on wood.tga; MoreWood's OtherClip does not rename or
    // duplicate that video.
    EXPECT_STREQ(woodVideo->GetName(), "WoodClip");
    EXPECT_STREQ(woodVideo->GetRelativeFileName(), "maps/wood.tga");
    KFbxVideo* stoneVideo = VideoOfFile("/maps/stone.tga");
    ASSERT_NE(stoneVideo, nullptr);
    // Without a media name the texture's own name names the video.
    EXPECT_STREQ(stoneVideo->GetName(), "Stone");
    // Stone never set a relative file name, so its video's is empty, unlike the wood video, which
    // carries the one set on Wood.
    EXPECT_STREQ(stoneVideo->GetRelativeFileName(), "");

    // A second run finds every file shown already.
    mScene->CreateVideosForTextures();
    // The count stays at 2, so calling CreateVideosForTextures again on the same scene adds no
    // duplicate videos.
    EXPECT_EQ(mScene->GetVideoCount(), 2);
}

TEST_F(SceneVideosTest, GoboFilesGetVideosNamedAfterTheFileWithARelativeName) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is moved into the test folder so the gobo's relative name is computed
    // against it and comes out as maps/leaves.tga.
    std::filesystem::current_path(mFolder.Path());
    KFbxLight* light = KFbxLight::Create(mManager, "Spot");
    AddNode("Lamp")->SetNodeAttribute(light);
    const std::string gobo = (mFolder.Path() / "maps" / "leaves.tga").string();
    light->SetFileName(gobo.c_str());
    // A light with no file name set gets no video, which is why exactly one video is expected.
    KFbxLight* unlit = KFbxLight::Create(mManager, "Plain");
    AddNode("Bulb")->SetNodeAttribute(unlit);
    mScene->CreateVideosForTextures();
    // The old directory is restored before any ASSERT, because a failing ASSERT returns from the
    // test and would otherwise leave the process in the test folder.
    std::filesystem::current_path(before);

    ASSERT_EQ(mScene->GetVideoCount(), 1);
    KFbxVideo* video = mScene->GetVideo(0);
    EXPECT_STREQ(video->GetFileName(), gobo.c_str());
    // With no media name, a gobo's video is named after the last component of its file path.
    EXPECT_STREQ(video->GetName(), "leaves.tga");
    // Both sides go through the same KFbxCleanPath pass, so the check compares the same normalized
    // form rather than raw separator spelling.
    EXPECT_STREQ(KFbxCleanPath(KString(video->GetRelativeFileName())).Buffer(),
                 KFbxCleanPath(KString("maps/leaves.tga")).Buffer());
}

// The scene's own video already points at wood.tga, so no second video is made for the Wood
// texture; the calls with a null and an empty file name add nothing either.
TEST_F(SceneVideosTest, AVideoOfTheSceneAlreadyShowingTheFileIsKept) {
    KFbxVideo* own = KFbxVideo::Create(mManager, "Mine");
    own->SetFileName("/maps/wood.tga");
    mScene->ConnectObject(own);
    AddTexture("Wood", "/maps/wood.tga", "WoodClip");
    mScene->CreateVideoForTexture(nullptr, nullptr, "None", "None", mManager);
    mScene->CreateVideoForTexture("", nullptr, "None", "None", mManager);
    mScene->CreateVideosForTextures();
    ASSERT_EQ(mScene->GetVideoCount(), 1);
    EXPECT_EQ(mScene->GetVideo(0), own);
}

// The text holds two videos, the scene's own Mine and WoodClip made for the texture, yet
// afterwards the scene holds only Mine, so the video made during the write does not stay in the
// scene.
TEST_F(SceneVideosTest, TheWriteStoresTheVideosAndLeavesTheSceneWithItsOwn) {
    KFbxVideo* own = KFbxVideo::Create(mManager, "Mine");
    own->SetFileName("/maps/own.tga");
    mScene->ConnectObject(own);
    AddTexture("Wood", "/maps/wood.tga", "WoodClip");
    KFbxStreamOptionsFbxWriter* options = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    const std::string text =
        Write([&](KFbxWriterFbx6& writer) { EXPECT_TRUE(writer.Write(mScene, options, nullptr)); });
    // The options object is destroyed only after Write has returned, since the lambda uses it by
    // reference.
    options->Destroy();

    EXPECT_NE(text.find("ObjectType: \"Video\" {\n\t\tCount: 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Video: \"Video::WoodClip\",\"Clip\" {"), std::string::npos) << text;
    EXPECT_NE(text.find("Video: \"Video::Mine\",\"Clip\" {"), std::string::npos) << text;
    ASSERT_EQ(mScene->GetVideoCount(), 1);
    EXPECT_EQ(mScene->GetVideo(0), own);
}

// ---- shadow planes ----

KFbxShadowPlane Plane(double height, bool enable) {
    // The plane is written as seven numbers: origin x, y, z, normal x, y, z, then the enable flag;
    // Plane(-3.0, false) gives "1,-3,-2.5,0,1,0,0".
    KFbxShadowPlane plane;
    plane.mEnable = enable;
    plane.mOrigin = KFbxVector4(1.0, height, -2.5, 1.0);
    plane.mNormal = KFbxVector4(0.0, 1.0, 0.0, 0.0);
    return plane;
}

using ShadowPlanesTest = Fbx6WriterTest;

// Shadows are switched on but no plane exists, and the output is empty, so the record depends on
// there being planes, not on the shadow switch.
TEST_F(ShadowPlanesTest, WithoutPlanesNothingIsWritten) {
    mScene->GetGlobalLightSettings().SetShadowEnable(true);
    EXPECT_EQ(WriteRecords([&](KFbxWriterFbx6& writer) { writer.WriteShadowPlanes(*mScene); }), "");
}

TEST_F(ShadowPlanesTest, PlanesRecordHoldsEveryPlaneAndTheShadowSwitch) {
    KFbxGlobalLightSettings& light = mScene->GetGlobalLightSettings();
    light.AddShadowPlane(Plane(0.0, true));
    light.AddShadowPlane(Plane(-3.0, false));
    light.SetShadowEnable(true);
    light.SetShadowIntensity(75.0);
    // Integral doubles such as 75 and -3 are printed without a decimal part, and the planes appear
    // in the order they were added.
    EXPECT_EQ(WriteRecords([&](KFbxWriterFbx6& writer) { writer.WriteShadowPlanes(*mScene); }),
              "ShadowPlanes:  {\n"
              "\t; Shadow Planes Section \n"
              "\t; ----------------------------------------------------\n"
              "\tVersion: 108\n"
              "\tCount: 2\n"
              "\tPlane: 1,0,-2.5,0,1,0,1\n"
              "\tPlane: 1,-3,-2.5,0,1,0,0\n"
              "\tUseShadow: 1\n"
              "\tShadowIntensity: 75\n"
              "}\n");
}

// Writes the scene in the file mode of the parameter and reads it into a new
// scene; null when either fails.
class SceneRoundTrip : public ReaderTest, public ::testing::WithParamInterface<int> {
protected:
    // Export and Import are chained with &&, so nothing is read when the write fails; EXPECT_TRUE
    // reports mLastError without stopping, and the null return lets callers stop with ASSERT_NE.
    KFbxScene* RoundTrip(KFbxScene* source) {
        const std::string path = Path("roundtrip.fbx");
        KFbxScene* read = KFbxScene::Create(mManager, "read");
        const bool done = Export(source, path, GetParam()) && Import(path, read);
        EXPECT_TRUE(done) << mLastError;
        return done ? read : nullptr;
    }
};

using ShadowPlanesRoundTrip = SceneRoundTrip;

// Plane 0 is the enabled one at height 0.5 and plane 1 the disabled one at -3, so the checks by
// index also show the reader keeps the written order; exact double equality holds because 0.5,
// -2.5, -3 and 1 are exactly representable in binary floating point.
TEST_P(ShadowPlanesRoundTrip, PlanesComeBackInOrder) {
    KFbxScene* source = KFbxScene::Create(mManager, "source");
    KFbxGlobalLightSettings& light = source->GetGlobalLightSettings();
    light.AddShadowPlane(Plane(0.5, true));
    light.AddShadowPlane(Plane(-3.0, false));
    light.SetShadowEnable(true);
    light.SetShadowIntensity(40.0);
    KFbxScene* read = RoundTrip(source);
    ASSERT_NE(read, nullptr);

    KFbxGlobalLightSettings& back = read->GetGlobalLightSettings();
    ASSERT_EQ(back.GetShadowPlaneCount(), 2);
    EXPECT_TRUE(back.GetShadowPlane(0)->mEnable);
    EXPECT_EQ(back.GetShadowPlane(0)->mOrigin[1], 0.5);
    EXPECT_EQ(back.GetShadowPlane(0)->mOrigin[2], -2.5);
    EXPECT_EQ(back.GetShadowPlane(0)->mNormal[1], 1.0);
    EXPECT_FALSE(back.GetShadowPlane(1)->mEnable);
    EXPECT_EQ(back.GetShadowPlane(1)->mOrigin[1], -3.0);
    EXPECT_TRUE(back.GetShadowEnable());
    EXPECT_EQ(back.GetShadowIntensity(), 40.0);
}

// One instance runs per entry of kFbx6WriterFormats, each named by WriterFormatName.
INSTANTIATE_TEST_SUITE_P(Modes, ShadowPlanesRoundTrip, ::testing::ValuesIn(kFbx6WriterFormats), WriterFormatName);

// ---- take thumbnails ----

KFbxThumbnail* MakeThumbnail(KFbxSdkManager* manager, int format) {
    // Each byte is i*7+3 truncated to 8 bits, giving 3, 10, 17 at the start, which the written
    // ImageData is checked against; at i = 37 the value 262 wraps to 6.
    KFbxThumbnail* thumbnail = KFbxThumbnail::Create(manager, "");
    thumbnail->SetDataFormat(format);
    thumbnail->SetSize(KFbxThumbnail::e64x64);
    std::uint8_t* image = thumbnail->GetThumbnailImage();
    for (std::uint32_t i = 0; i < thumbnail->GetSizeInBytes(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return thumbnail;
}

// A take "Walk" on a node of the scene, with the thumbnail in its record.
void AddTakeWithThumbnail(KFbxScene& scene, KFbxSdkManager* manager, KFbxThumbnail* thumbnail) {
    // Both the root and the new node get a take node named Walk before the take info is set; the
    // thumbnail may be null.
    KFbxNode* node = KFbxNode::Create(manager, "Walker");
    scene.GetRootNode()->AddChild(node);
    scene.GetRootNode()->CreateTakeNode("Walk");
    node->CreateTakeNode("Walk");
    KFbxTakeInfo info;
    info.mName = "Walk";
    info.mTakeThumbnail = thumbnail;
    // ASSERT_TRUE in this void helper returns only from the helper, so a failed SetTakeInfo does
    // not stop the calling test.
    ASSERT_TRUE(scene.SetTakeInfo(info));
}

using TakeThumbnailTest = Fbx6WriterTest;

TEST_F(TakeThumbnailTest, TakeRecordsOfBothSectionsCarryTheThumbnail) {
    AddTakeWithThumbnail(*mScene, mManager, MakeThumbnail(mManager, KFbxThumbnail::eRGB_24));
    KFbxStreamOptionsFbxWriter* options = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    const std::string text =
        Write([&](KFbxWriterFbx6& writer) { EXPECT_TRUE(writer.Write(mScene, options, nullptr)); });
    options->Destroy();
    // The record's first fields, its own line indented by depth tabs.
    auto head = [](int depth) {
        const std::string in(static_cast<std::size_t>(depth) + 1, '\t');
        return std::string(static_cast<std::size_t>(depth), '\t') + "Thumbnail:  {\n" + in + "Version: 100\n" + in +
               "Format: 0\n" + in + "Size: 64\n" + in + "ImageEncoding: 0\n" + in + "ImageData: 3,10,17,";
    };
    // The leading newline makes the match start at the beginning of a line, and each head is then
    // searched from that section's offset: depth 2 after Takes, depth 3 after Summary.
    const std::size_t inTakes = text.find("\nTakes:  {");
    const std::size_t inSummary = text.find("Summary:  {");
    ASSERT_NE(inTakes, std::string::npos);
    ASSERT_NE(inSummary, std::string::npos);
    EXPECT_NE(text.find(head(2), inTakes), std::string::npos) << text.substr(inTakes, 600);
    EXPECT_NE(text.find(head(3), inSummary), std::string::npos) << text.substr(inSummary, 900);
}

// A thumbnail whose size was never set produces no Thumbnail record at all in the takes output.
TEST_F(TakeThumbnailTest, ThumbnailWithoutSizeWritesNothing) {
    AddTakeWithThumbnail(*mScene, mManager, KFbxThumbnail::Create(mManager, ""));
    const std::string text = WriteRecords([&](KFbxWriterFbx6& writer) { EXPECT_TRUE(writer.WriteTakes(*mScene)); });
    EXPECT_EQ(text.find("Thumbnail"), std::string::npos) << text;
}

using TakeThumbnailRoundTrip = SceneRoundTrip;

TEST_P(TakeThumbnailRoundTrip, PixelsComeBackWithTheTake) {
    KFbxScene* source = KFbxScene::Create(mManager, "source");
    KFbxThumbnail* thumbnail = MakeThumbnail(mManager, KFbxThumbnail::eRGBA_32);
    AddTakeWithThumbnail(*source, mManager, thumbnail);
    KFbxScene* read = RoundTrip(source);
    ASSERT_NE(read, nullptr);

    const KFbxTakeInfo* info = read->GetTakeInfo("Walk");
    ASSERT_NE(info, nullptr);
    const KFbxThumbnail* back = info->mTakeThumbnail;
    ASSERT_NE(back, nullptr);
    // The read take holds a different thumbnail object from the source, so the comparisons below
    // test copied data rather than a shared pointer.
    EXPECT_NE(back, thumbnail);
    EXPECT_EQ(back->GetDataFormat(), KFbxThumbnail::eRGBA_32);
    EXPECT_EQ(back->GetSize(), KFbxThumbnail::e64x64);
    // 16384 is 64 × 64 pixels × 4 bytes for eRGBA_32.
    ASSERT_EQ(back->GetSizeInBytes(), 16384u);
    // The strings are built with an explicit length because the pattern can produce zero bytes
    // (i*7+3 wraps to 0 modulo 256), which would otherwise cut the comparison short.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->GetThumbnailImage()), back->GetSizeInBytes()),
              std::string(reinterpret_cast<const char*>(thumbnail->GetThumbnailImage()), 16384u));
}

// A take set with a null thumbnail reads back with a null mTakeThumbnail, not an empty thumbnail
// object.
TEST_P(TakeThumbnailRoundTrip, TakeWithoutThumbnailReadsBackWithNone) {
    KFbxScene* source = KFbxScene::Create(mManager, "source");
    AddTakeWithThumbnail(*source, mManager, nullptr);
    KFbxScene* read = RoundTrip(source);
    ASSERT_NE(read, nullptr);
    const KFbxTakeInfo* info = read->GetTakeInfo("Walk");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mTakeThumbnail, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, TakeThumbnailRoundTrip, ::testing::ValuesIn(kFbx6WriterFormats), WriterFormatName);

}  // namespace
}  // namespace fbxsdk_2006_11_1
