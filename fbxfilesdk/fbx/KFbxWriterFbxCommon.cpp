/*
 * Holds what the FBX writers of both file versions share: it creates and closes the field file in
 * mFbx, turns that file's error codes into the writer's status, and writes the records both
 * versions lay out the same way, including media file fields with optionally embedded content.
 * Write(scene, options) prepares the scene and calls the version's own Write overload. It then
 * gives the scene back and clears the per-write state (mTakenFiles, mMediaJudge). Most record
 * writers use mFbx without a check, so they need a file opened by CreateFieldFile first. mFileName
 * and mJoinedFileName, set at creation, let error texts name the file as the caller gave it.
 * mWrittenFolder caches the written file's folder for the media names.
 */
#include <fbxfilesdk/fbx/KFbxWriterFbxCommon.h>

#include <fbxfilesdk/core/KFbxColor.h>
#include <fbxfilesdk/core/KFbxDocumentFileNames.h>
#include <fbxfilesdk/core/KFbxPath.h>
#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/core/KFbxSystemUtils.h>
#include <fbxfilesdk/fbx/IFbxObject.h>
#include <fbxfilesdk/fbx/KFbxFileHeaderInfo.h>
#include <fbxfilesdk/fbx/KFbxIO.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/fbx/KFbxWriterFbx6Fields.h>
#include <fbxfilesdk/scene/KFbxGlobalCameraSettings.h>
#include <fbxfilesdk/scene/KFbxGlobalLightSettings.h>
#include <fbxfilesdk/scene/KFbxImageBuffer.h>
#include <fbxfilesdk/scene/KFbxImageConverter.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxPose.h>
#include <fbxfilesdk/scene/KFbxScene.h>
#include <fbxfilesdk/scene/KFbxSceneInfo.h>
#include <fbxfilesdk/scene/KFbxThumbnail.h>

#include <platform/os/File.h>
#include <platform/os/SpareDescriptors.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fbxsdk_2006_11_1 {

namespace {

// A file of its own for an image a converter made, never the user's media
// file; removed with this object.
class TemporaryImageFile {
public:
    // Builds a pattern in the system's temporary folder. mkstemp replaces the six X characters in
    // place and creates the file, so afterwards pattern holds the created name. On any failure
    // mPath stays empty, so Path() is empty and the destructor removes nothing.
    TemporaryImageFile() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "video-XXXXXX").string();
        if (error) return;
        // A negative descriptor means no file was made; the name is then not kept.
        const int descriptor = qalimor::os::OpenSparing([&] { return mkstemp(pattern.data()); });
        if (descriptor < 0) return;
        // Only the name is used later, since the image is written to the file by its path, so the
        // descriptor is closed at once.
        close(descriptor);
        mPath = pattern;
    }
    // Removes the file only when one was made; the result of the removal is not checked.
    ~TemporaryImageFile() {
        if (!mPath.empty()) std::remove(mPath.c_str());
    }
    TemporaryImageFile(const TemporaryImageFile&) = delete;
    TemporaryImageFile& operator=(const TemporaryImageFile&) = delete;

    // Empty when no file could be made.
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// The text followed by the number in decimal.
std::string WithNumber(std::string_view text, int number) {
    // Sixteen chars hold any int in decimal (at most eleven, with the sign). to_chars writes no
    // terminator, so the digits are appended by length. Example: WithNumber("Model::Cube", 2)
    // gives "Model::Cube2".
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string numbered(text);
    numbered.append(digits, static_cast<std::size_t>(end - digits));
    return numbered;
}

}  // namespace

// The IO object may be null; ReportProgress then drops every report.
KFbxWriterFbxCommon::KFbxWriterFbxCommon(KFbxSdkManager& manager, KFbxIO* io) : KFbxWriter(manager), mIO(io) {}

// Closes a file left open so the field file object is destroyed; the outcome of that close is not
// reported to anyone.
KFbxWriterFbxCommon::~KFbxWriterFbxCommon() {
    if (mFbx != nullptr) {
        FileClose();
    }
}

// Without an open file this reports eFILE_NOT_OPENED and returns false. When IsOutputWhole says
// the output is incomplete, the field file is told to discard it at close before the close is
// attempted.
bool KFbxWriterFbxCommon::FileClose() {
    if (mFbx == nullptr) {
        mError.SetError(eFILE_NOT_OPENED);
        return false;
    }
    if (!IsOutputWhole()) {
        mFbx->FileDiscardAtClose();
    }
    // A failed close is mapped onto the writer's status. "Not opened" stays as is. A full disk or
    // a named write failure goes through SetFieldFileError.
    bool closed = mFbx->FileClose();
    if (!closed) {
        const int code = mFbx->GetLastErrorCode();
        if (code == KFbx::eFileNotOpened) {
            mError.SetError(eFILE_NOT_OPENED);
        } else if (code == KFbx::eOutOfDiskSpace || KFbx::NamesWriteFailure(code)) {
            // A footer that did not reach the disk is not a shortage of
            // memory for embedded media.
            SetFieldFileError();
        } else {
            // Any other close failure is reported as eEMBEDDED_OUT_OF_SPACE with the field file's
            // own text.
            mError.SetErrorWithText(eEMBEDDED_OUT_OF_SPACE, mFbx->GetLastErrorText());
        }
    }
    // The field file is destroyed and mFbx cleared whether or not the close succeeded. IsFileOpen
    // then turns false, and a second FileClose reports eFILE_NOT_OPENED.
    mFbx->Destroy();
    mFbx = nullptr;
    return closed;
}

bool KFbxWriterFbxCommon::IsFileOpen() { return mFbx != nullptr; }

// Reuses a field file object that already exists and makes one only when mFbx is null; failing to
// make one is eFILE_NOT_CREATED.
bool KFbxWriterFbxCommon::CreateFieldFile(const char* fileName, int fileVersion) {
    if (mFbx == nullptr) {
        mFbx = IFbxObject::Create();
        if (mFbx == nullptr) {
            mError.SetError(eFILE_NOT_CREATED);
            return false;
        }
    }
    // The header carries only the version: no creation time stamp, no resolution, an empty
    // creator.
    KFbxFileHeaderInfo header;
    header.mFileVersion = fileVersion;
    header.mCreationTimeStampPresent = false;
    header.mResolutionPresent = false;
    header.mCreator = "";

    // A null name is kept as an empty one; mJoinedFileName is then empty too, so
    // FieldFileErrorText leaves texts untouched.
    mFileName = fileName != nullptr ? fileName : "";
    // Named from the root as the system resolves the name: a ".." after a
    // link climbs out of the folder the link leads to, where the name's text
    // alone would make another file, which the write would replace.
    const KString fromRoot = KFbxDocumentFolder(KString()).FromRoot(KString(mFileName.c_str()));
    // The joined path is what the field file is created under; it is kept so error texts
    // mentioning it can be mapped back to the name as given.
    const KString path = KFbxJoinPath(KFbxGetCurrentDirectory(), fromRoot);
    mJoinedFileName = mFileName.empty() ? "" : path.Buffer();
    // ASCII writes text. Binary and encrypted both write binary, and encryption is passed as its
    // own flag.
    const bool binary = mFileMode == eBINARY || mFileMode == eENCRYPTED;
    StartOutput();
    if (mFbx->FileCreate(path.Buffer(), binary, mFileMode == eENCRYPTED, &header)) {
        return true;
    }
    // The error text is built before the switch, with the joined path replaced by the caller's
    // name. Codes other than "corrupted" and "not created" become eEMBEDDED_OUT_OF_SPACE.
    const std::string text = FieldFileErrorText();
    switch (mFbx->GetLastErrorCode()) {
        case KFbx::eFileCorrupted:
            mError.SetErrorWithText(eFILE_CORRUPTED, text.c_str());
            break;
        case KFbx::eFileNotCreated:
            mError.SetErrorWithText(eFILE_NOT_CREATED, text.c_str());
            break;
        default:
            mError.SetErrorWithText(eEMBEDDED_OUT_OF_SPACE, text.c_str());
            break;
    }
    return false;
}

// Snapshots the current names so RestoreNames can give them back after the write renamed objects.
void KFbxWriterFbxCommon::RememberNames(KFbxScene& scene) { mRenamed.Remember(scene); }

// First reserves the names that must not change: the root's, "Model::Scene", the camera
// switcher's, the producer cameras' and those of the standing objects. Then each remaining object,
// scene objects first and outside objects last, keeps its name if still free or takes a numbered
// one. Names are compared with their type prefix, so objects of different kinds may share a plain
// name.
std::vector<std::pair<KFbxObject*, KString>> KFbxWriterFbxCommon::MakeNamesUnique(
    KFbxScene& scene, const std::unordered_set<const KFbxObject*>& standing,
    const std::vector<KFbxObject*>& outside) {
    std::unordered_set<std::string> taken;
    KFbxNode* root = scene.GetRootNode();
    if (root != nullptr) {
        taken.insert(root->GetNameWithTypePrefix().Buffer());
        // The name the root's connections go by.
        taken.insert("Model::Scene");
    }
    // The switcher keeps the name files know it by, whatever object of that
    // name comes before it.
    const KFbxNode* switcher = scene.GetCameraSwitcherNode();
    if (switcher != nullptr) {
        taken.insert(switcher->GetNameWithTypePrefix().Buffer());
    }
    const KFbxGlobalCameraSettings& cameras = scene.GetGlobalCameraSettings();
    // Producer camera nodes keep their names, so they are reserved before any scene object is
    // looked at.
    for (int which = 0; which < KFbxGlobalCameraSettings::ePRODUCER_CAMERA_COUNT; ++which) {
        if (const KFbxNode* node = cameras.GetProducerCameraNode(which)) {
            taken.insert(node->GetNameWithTypePrefix().Buffer());
        }
    }
    std::vector<KFbxObject*> naming;
    // The root and the switcher are skipped here because their names were reserved above. Null
    // entries are skipped too.
    for (int i = 0; i < scene.GetSrcObjectCount(KFbxObject::ClassId); ++i) {
        KFbxObject* object = scene.GetSrcObject(KFbxObject::ClassId, i);
        if (object == nullptr || object == root || object == switcher) {
            continue;
        }
        if (standing.count(object) != 0) {
            taken.insert(object->GetNameWithTypePrefix().Buffer());
        } else {
            naming.push_back(object);
        }
    }
    // Outside objects come last, so on a clash the scene's object keeps the name and the outside
    // one is numbered.
    naming.insert(naming.end(), outside.begin(), outside.end());
    // A clashing name takes the first free of name1, name2 and so on. Names
    // once taken stay taken, so each name goes on from the number after the
    // last it gave instead of from 1: many objects of one name (the unnamed
    // attributes of a file read back) cost their count, not its square.
    std::unordered_map<std::string, int> nextNumbers;
    std::vector<std::pair<KFbxObject*, KString>> renamed;
    for (KFbxObject* object : naming) {
        const std::string prefixed = object->GetNameWithTypePrefix().Buffer();
        // A successful insert means this prefixed name is used for the first time; the object
        // keeps it.
        if (taken.insert(prefixed).second) {
            continue;
        }
        // The counter starts at 1 for each prefixed name and is kept between clashes. Example:
        // three "Model::Cube" objects, none standing. The first keeps the name. The second tests
        // "Model::Cube1", which is free, becomes "Cube1", and the counter moves to 2. The third
        // tests "Model::Cube2". If a real "Model::Cube1" had been reserved, the loop would skip on
        // to 2.
        int& number = nextNumbers.try_emplace(prefixed, 1).first->second;
        while (!taken.insert(WithNumber(prefixed, number)).second) {
            ++number;
        }
        // The old name is recorded before SetName. The suffix is tested on the prefixed name but
        // appended to the plain one, since the prefix stays in front.
        renamed.emplace_back(object, KString(object->GetName()));
        object->SetName(WithNumber(object->GetName(), number).c_str());
        ++number;
    }
    return renamed;
}

void KFbxWriterFbxCommon::RestoreNames(KFbxScene& scene) {
    // The conversions may have destroyed some objects and made others; the
    // snapshot leaves those alone.
    mRenamed.Restore(scene);
}

KFbxStreamOptions* KFbxWriterFbxCommon::GetWriteOptions() { return GetWriteOptions(false); }

KFbxStreamOptions* KFbxWriterFbxCommon::GetWriteOptions(bool /*unused*/) {
    // A fresh option set with an empty name is made on every call; the flag plays no part.
    return KFbxStreamOptionsFbxWriter::Create(&mManager, "");
}

bool KFbxWriterFbxCommon::Write(KFbxScene* scene, KFbxStreamOptions* options) {
    // The cached folder of any earlier write is dropped. mTakenFiles points into the scene only
    // for the length of this write and is cleared afterwards.
    mWrittenFolder.reset();
    mTakenFiles = scene != nullptr ? &scene->GetTakenFiles() : nullptr;
    if (scene != nullptr) {
        // Preprocessing, the version's write and postprocessing run in this order. Postprocessing
        // runs even when the write failed, so the scene is given back either way.
        PreprocessScene(*scene);
    }
    bool written = Write(scene, options, nullptr);
    if (scene != nullptr) {
        PostprocessScene(*scene);
    }
    mTakenFiles = nullptr;
    // The judge's findings belong to one write and are cleared before the next one.
    mMediaJudge.Clear();
    NoteWrite(written);
    return written;
}

KFbxStreamOptionsFbxWriter* KFbxWriterFbxCommon::SelectWriteOptions(KFbxStreamOptions* options,
                                                                      KFbxStreamOptionsFbxWriter* fresh) {
    // FBX writer options are used as the caller gave them. Motion options select the fresh set
    // after resetting it. Any other kind, or motion options with no fresh set, yields null.
    if (auto* fbxOptions = dynamic_cast<KFbxStreamOptionsFbxWriter*>(options)) {
        return fbxOptions;
    }
    if (dynamic_cast<KFbxStreamOptionsMotionWriter*>(options) != nullptr && fresh != nullptr) {
        // Motion options carry no FBX sections: the caller's set stays as it was.
        fresh->Reset();
        return fresh;
    }
    return nullptr;
}

bool KFbxWriterFbxCommon::IsOptionOn(const char* name) const {
    // Without options, or with the option absent, the answer is false.
    return mOptions != nullptr && mOptions->GetBoolOption(name, false);
}

KString KFbxWriterFbxCommon::GetStringOption(const char* name) const {
    return mOptions != nullptr ? mOptions->GetStringOption(name, "") : KString("");
}

bool KFbxWriterFbxCommon::IsPasswordProtected() const {
    // Both the enable option and a non-empty password are needed; an enabled but empty password
    // writes no password record.
    return IsOptionOn("PASSWORD ENABLE") && !GetStringOption("PASSWORD").IsEmpty();
}

// The field file reports -1 when it has no error, so any code of 0 or more counts as an error.
bool KFbxWriterFbxCommon::HasFieldFileError() const { return mFbx != nullptr && mFbx->GetLastErrorCode() > -1; }

std::string KFbxWriterFbxCommon::FieldFileErrorText() const {
    // The file as the caller named it, not in the joined form whose
    // separators only the file layer reads.
    std::string text = mFbx->GetLastErrorText();
    const std::string& joined = mJoinedFileName;
    if (joined.empty()) return text;
    // Example: mFileName "a.fbx", joined "/w/a.fbx", and text "cannot open /w/a.fbx" becomes
    // "cannot open a.fbx". The search resumes just past the inserted name, so text the replacement
    // put in is not searched again.
    for (std::size_t at = text.find(joined); at != std::string::npos; at = text.find(joined, at + mFileName.size())) {
        text.replace(at, joined.size(), mFileName);
    }
    return text;
}

void KFbxWriterFbxCommon::SetFieldFileError() {
    // Without a field file the code is -1, which falls through to a plain eOUT_OF_DISK_SPACE with
    // no text.
    const int code = mFbx != nullptr ? mFbx->GetLastErrorCode() : -1;
    // A named write failure keeps its text under eUNIDENTIFIED_ERROR rather than being called a
    // full disk.
    if (KFbx::NamesWriteFailure(code)) {
        mError.SetErrorWithText(eUNIDENTIFIED_ERROR, FieldFileErrorText().c_str());
    } else if (code == KFbx::eOutOfDiskSpace) {
        mError.SetErrorWithText(eOUT_OF_DISK_SPACE, FieldFileErrorText().c_str());
    } else {
        mError.SetError(eOUT_OF_DISK_SPACE);
    }
}

void KFbxWriterFbxCommon::ReportProgress(const char* text, float percent) {
    if (mIO != nullptr) {
        mIO->AppendStatusText(0, text, nullptr, percent);
    }
}

// Reports 0% first, then resets the counter that StepProgress advances.
void KFbxWriterFbxCommon::StartProgress(const char* text, int total) {
    ReportProgress(text, 0.0f);
    mProgress = 0;
    mProgressTotal = total;
}

void KFbxWriterFbxCommon::StepProgress(const char* text) {
    // The percentage uses the count before the increment. With a total of 4, successive calls
    // report 0, 25, 50 and 75. A total of zero or less reports 100 each time.
    float percent = mProgressTotal > 0 ? static_cast<float>(mProgress * 100.0 / mProgressTotal) : 100.0f;
    ReportProgress(text, percent);
    ++mProgress;
}

void KFbxWriterFbxCommon::WritePassword() {
    // Writes nothing without an open file or when IsPasswordProtected is false.
    if (mFbx != nullptr && IsPasswordProtected()) {
        mFbx->WritePasswordRecord(GetStringOption("PASSWORD").Buffer());
    }
}

void KFbxWriterFbxCommon::WriteThumbnail(const KFbxThumbnail* thumbnail) {
    // An absent thumbnail, or one whose size is not set, writes no record at all.
    if (thumbnail == nullptr || thumbnail->GetSize() == KFbxThumbnail::eNOT_SET) {
        return;
    }
    mFbx->FieldWriteBegin("Thumbnail");
    mFbx->FieldWriteBlockBegin();
    WriteIntRecord(*mFbx, "Version", 100);
    WriteIntRecord(*mFbx, "Format", thumbnail->GetDataFormat());
    WriteIntRecord(*mFbx, "Size", thumbnail->GetSize());
    WriteIntRecord(*mFbx, "ImageEncoding", 0);
    mFbx->FieldWriteBegin("ImageData");
    const std::uint8_t* image = thumbnail->GetThumbnailImage();
    // A null image gives an empty "ImageData" record while the format and size records are still
    // written.
    const std::uint32_t size = image != nullptr ? thumbnail->GetSizeInBytes() : 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        // Each byte goes out as its own integer value, in order.
        mFbx->FieldWriteI(image[i]);
    }
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

void KFbxWriterFbxCommon::WriteSceneInfo(const KFbxSceneInfo* sceneInfo) {
    if (sceneInfo == nullptr) {
        return;
    }
    mFbx->FieldWriteBegin("SceneInfo");
    // The object's name is written with its "SceneInfo::" prefix.
    mFbx->FieldWriteS("SceneInfo::GlobalInfo");
    // FBX 5 files name the object only; FBX 6 object records add the type name.
    if (!mFbx->IsFbx5Compatible()) {
        mFbx->FieldWriteS("UserData");
    }
    mFbx->FieldWriteBlockBegin();
    mFbx->WriteStringField("Type", "UserData");
    WriteIntRecord(*mFbx, "Version", 100);
    WriteThumbnail(sceneInfo->GetSceneThumbnail());
    mFbx->FieldWriteBegin("MetaData");
    mFbx->FieldWriteBlockBegin();
    WriteIntRecord(*mFbx, "Version", 100);
    mFbx->WriteStringField("Title", sceneInfo->mTitle.Buffer());
    mFbx->WriteStringField("Subject", sceneInfo->mSubject.Buffer());
    mFbx->WriteStringField("Author", sceneInfo->mAuthor.Buffer());
    mFbx->WriteStringField("Keywords", sceneInfo->mKeywords.Buffer());
    mFbx->WriteStringField("Revision", sceneInfo->mRevision.Buffer());
    mFbx->WriteStringField("Comment", sceneInfo->mComment.Buffer());
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

void KFbxWriterFbxCommon::WriteAmbientRenderSettings(KFbxScene& scene) {
    const KFbxColor ambient = scene.GetGlobalLightSettings().GetAmbientColor();
    // The ambient color is written with its own alpha, unlike the fog color below.
    const double color[4] = {ambient.mRed, ambient.mGreen, ambient.mBlue, ambient.mAlpha};
    mFbx->FieldWriteBegin("AmbientRenderSettings");
    mFbx->FieldWriteBlockBegin();
    WriteIntRecord(*mFbx, "Version", 101);
    mFbx->FieldWriteBegin("AmbientLightColor");
    mFbx->FieldWriteVector4(color);
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

void KFbxWriterFbxCommon::WriteFogOptions(KFbxScene& scene) {
    const KFbxGlobalLightSettings& light = scene.GetGlobalLightSettings();
    const KFbxColor fog = light.GetFogColor();
    // The fog color's alpha is always written as 1.0, whatever the scene's color holds.
    const double color[4] = {fog.mRed, fog.mGreen, fog.mBlue, 1.0};
    mFbx->FieldWriteBegin("FogOptions");
    mFbx->FieldWriteBlockBegin();
    // The record name is written as spelled here; changing the string changes the file's record
    // name.
    WriteIntRecord(*mFbx, "FlogEnable", light.GetFogEnable() ? 1 : 0);
    WriteIntRecord(*mFbx, "FogMode", static_cast<int>(light.GetFogMode()));
    mFbx->FieldWriteBegin("FogDensity");
    mFbx->FieldWriteD(light.GetFogDensity());
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBegin("FogStart");
    mFbx->FieldWriteD(light.GetFogStart());
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBegin("FogEnd");
    mFbx->FieldWriteD(light.GetFogEnd());
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBegin("FogColor");
    mFbx->FieldWriteVector4(color);
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

void KFbxWriterFbxCommon::WriteShadowPlanes(KFbxScene& scene) {
    KFbxGlobalLightSettings& light = scene.GetGlobalLightSettings();
    const int count = light.GetShadowPlaneCount();
    // A scene without shadow planes gets no "ShadowPlanes" section at all.
    if (count == 0) {
        return;
    }
    mFbx->FieldWriteBegin("ShadowPlanes");
    mFbx->FieldWriteBlockBegin();
    mFbx->WriteComment("Shadow Planes Section ");
    mFbx->WriteComment(std::string(52, '-').c_str());
    WriteIntRecord(*mFbx, "Version", 108);
    WriteIntRecord(*mFbx, "Count", count);
    // Each "Plane" record holds seven values: origin x, y, z, normal x, y, z, then 1 or 0 for
    // enabled.
    for (int i = 0; i < count; ++i) {
        const KFbxShadowPlane* plane = light.GetShadowPlane(i);
        mFbx->FieldWriteBegin("Plane");
        for (int axis = 0; axis < 3; ++axis) {
            mFbx->FieldWriteD(plane->mOrigin[axis]);
        }
        for (int axis = 0; axis < 3; ++axis) {
            mFbx->FieldWriteD(plane->mNormal[axis]);
        }
        mFbx->FieldWriteI(plane->mEnable ? 1 : 0);
        mFbx->FieldWriteEnd();
    }
    WriteIntRecord(*mFbx, "UseShadow", light.GetShadowEnable() ? 1 : 0);
    mFbx->FieldWriteBegin("ShadowIntensity");
    mFbx->FieldWriteD(light.GetShadowIntensity());
    mFbx->FieldWriteEnd();
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

void KFbxWriterFbxCommon::WriteVersion5GlobalSections(KFbxScene& scene) {
    // The three sections are written in this order, each from the scene's global light settings.
    WriteAmbientRenderSettings(scene);
    WriteFogOptions(scene);
    WriteShadowPlanes(scene);
}

void KFbxWriterFbxCommon::WriteRendererSetting(KFbxScene& scene) {
    KFbxGlobalCameraSettings& camera = scene.GetGlobalCameraSettings();
    mFbx->FieldWriteBegin("RendererSetting");
    mFbx->FieldWriteBlockBegin();
    mFbx->WriteStringField("DefaultCamera", camera.GetDefaultCamera());
    WriteIntRecord(*mFbx, "DefaultViewingMode", static_cast<int>(camera.GetDefaultViewingMode()));
    CloseFieldBlock(*mFbx);
}

bool KFbxWriterFbxCommon::WriteModelMultiLayer(KFbxNode& node) {
    WriteIntRecord(*mFbx, "MultiLayer", node.GetMultiLayer() ? 1 : 0);
    WriteIntRecord(*mFbx, "MultiTake", node.GetMultiTake());
    return true;
}

bool KFbxWriterFbxCommon::WriteModelShading(KFbxNode& node) {
    // "Hidden" is written only for an invisible node; a visible one writes nothing for visibility.
    if (!node.GetVisibility()) {
        mFbx->WriteStringField("Hidden", "True");
    }
    static const char kShadingLetters[] = {'W', 'F', 'Y', 'T', 'U'};
    const int shading = node.GetShading();
    // Shading 1 to 5 maps to W, F, Y, T, U; for example 3 writes 'Y'. Any other value writes no
    // "Shading" record, which also keeps the index inside the five letters.
    if (shading >= 1 && shading <= 5) {
        mFbx->FieldWriteBegin("Shading");
        mFbx->FieldWriteC(kShadingLetters[shading - 1]);
        mFbx->FieldWriteEnd();
    }
    return true;
}

bool KFbxWriterFbxCommon::WriteModelCulling(KFbxNode& node) {
    const int culling = node.GetCulling();
    // Culling 1 is counter-clockwise and 2 is clockwise; every other value writes "CullingOff".
    const char* word = culling == 1 ? "CullingOnCCW" : culling == 2 ? "CullingOnCW" : "CullingOff";
    mFbx->WriteStringField("Culling", word);
    return true;
}

void KFbxWriterFbxCommon::WritePoseNodeBlocks(const KFbxPose& pose) {
    // The entries are 0 to count-1. A negative count is clamped to zero entries, so nothing is
    // written.
    std::vector<int> entries(static_cast<std::size_t>(std::max(pose.GetCount(), 0)));
    std::iota(entries.begin(), entries.end(), 0);
    WritePoseNodeBlocks(pose, entries);
}

void KFbxWriterFbxCommon::WritePoseNodeBlocks(const KFbxPose& pose, const std::vector<int>& entries) {
    KFbx& file = *mFbx;
    const KString modelPrefix("Model::");
    for (const int i : entries) {
        file.FieldWriteBegin("PoseNode");
        file.FieldWriteBlockBegin();
        const KFbxObjectNameRecord name = pose.GetNodeName(i);
        // The node's name has its type prefix replaced by "Model::" before it is written.
        file.WriteStringField("Node", KFbxReplaceTypePrefix(modelPrefix, KString(name.GetCurrentName())).Buffer());
        const KgeMatrix& matrix = pose.GetMatrix(i);
        double values[16];
        // The matrix is flattened row by row: k = 5 reads [1][1] and k = 7 reads [1][3].
        for (int k = 0; k < 16; ++k) {
            values[k] = matrix[k / 4][k % 4];
        }
        WriteDoublesRecord(file, "Matrix", values, 16);
        // A bind pose writes no "Local" record; other poses write 1 or 0 for each entry.
        if (!pose.IsBindPose()) {
            WriteIntRecord(file, "Local", pose.IsLocalMatrix(i) ? 1 : 0);
        }
        CloseFieldBlock(file);
    }
}

void KFbxWriterFbxCommon::WriteModelEnd() {
    // The block is closed before the record because the block lies inside it.
    mFbx->FieldWriteBlockEnd();
    mFbx->FieldWriteEnd();
}

namespace {

// The media file as seen from the written file's folder: its place in the
// media folder when the file carries its content; else the way there from
// the written file when the scene names it by an absolute path (fromWritten);
// else the relative name the scene gives it or, without one, the way there
// from the written file as the working folder leads to it (fromWorking; a
// share's name as it is).
template <class FromWorking>
KString RelativeMediaName(const KFbx& file, const char* sceneName, const KString& fileName, const KString& mediaPath,
                          const KString& fromWritten, bool embedded, const FromWorking& fromWorking) {
    // When embedded, an unnamed written file falls back to the media path's plain file name.
    // Otherwise the name is the media path relative to the written file.
    const KString& written = file.GetFileName();
    if (embedded) {
        return written.IsEmpty() ? KFbxExtractFileName(mediaPath, true) : KFbxGetRelativePath(written, mediaPath);
    }
    if (!fromWritten.IsEmpty()) {
        return fromWritten;
    }
    if (sceneName != nullptr && sceneName[0] != '\0') {
        return KString(sceneName);
    }
    // A share's file is no file of this machine: no way leads there from
    // the written file's folder.
    if (written.IsEmpty() || fileName.IsEmpty() || KFbxIsSharePath(fileName)) {
        return fileName;
    }
    // fromWorking is called only when no earlier case answered, so the folder is measured only
    // then. An empty measure falls back to the way from the written file to the absolute form of
    // the name.
    const KString measured = fromWorking();
    return measured.IsEmpty() ? KFbxGetRelativePath(written, KFbxMakeAbsolutePath(fileName)) : measured;
}

}  // namespace

const KFbxDocumentFolder* KFbxWriterFbxCommon::WrittenFolder() const {
    // With no open file, or one without a name, there is no folder.
    if (mFbx == nullptr) return nullptr;
    // The field file knows the name the file is written under at last, not
    // the temporary one it fills first, in the form the SDK's paths take.
    const KString& written = mFbx->GetFileName();
    if (written.IsEmpty()) return nullptr;
    // The folder is rebuilt only when the written name changes, for example for a nested scene's
    // own file. The pointer returned stays valid until the next rebuild.
    if (!mWrittenFolder || mWrittenFolderOf != written) {
        mWrittenFolder.emplace(written);
        mWrittenFolderOf = written;
    }
    return &*mWrittenFolder;
}

KString KFbxWriterFbxCommon::NameFromWrittenFile(const char* fileName) const {
    // A null name gives an empty result without measuring the folder.
    const KFbxDocumentFolder* folder = fileName != nullptr ? WrittenFolder() : nullptr;
    return folder != nullptr ? folder->NameOf(KString(fileName)) : KString();
}

KString KFbxWriterFbxCommon::NameFromWorkingFolder(const KString& fileName) const {
    const KFbxDocumentFolder* folder = WrittenFolder();
    return folder != nullptr ? folder->NameOfRelative(fileName) : KString();
}

bool KFbxWriterFbxCommon::WriteMediaFileFields(const KString& fileName, const KString& mediaPath,
                                               const char* sceneRelativeName, bool embed) {
    KFbx& file = *mFbx;
    // The buffer owns its data, so converted pixels are released with it at the end of this call.
    KFbxImageBuffer image;
    image.SetOwnsBuffer(true);
    image.SetFileName(fileName);
    bool unconverted = true;
    // A converted image is embedded from a TIFF file of the writer's own,
    // which it removes itself once the content is written: the user's media
    // file is neither overwritten nor removed, so the caller has nothing to
    // clean up.
    TemporaryImageFile converted;
    bool convertedWritten = false;
    // A converter reads the file by its name: only one the judge takes when
    // it looks at it is handed to it, to open by that name afterwards.
    const auto convertible = [this, &fileName] {
        return mMediaJudge.MayOpen(fileName.Buffer(),
                                   mTakenFiles != nullptr ? mTakenFiles->Find(fileName.Buffer()) : nullptr);
    };
    if (embed) {
        const KFbxClassId classId = KFbxImageConverter::ClassId;
        // Without a registered converter class, or when the judge refuses the file, the count is
        // zero and no converter sees the file.
        int converters = classId == KFbxClassId() ? 0 : mManager.GetObjectCount(classId);
        if (converters > 0 && !convertible()) converters = 0;
        // The loop stops at the first converter whose Convert succeeds. A success without data
        // still stops it but leaves unconverted true, so the original file is embedded as is.
        for (int i = 0; i < converters && !image.IsValid(); ++i) {
            auto* converter = static_cast<KFbxImageConverter*>(mManager.GetObject(classId, i));
            if (converter == nullptr || !converter->Convert(0, fileName, &image)) continue;
            if (image.GetData() != nullptr) {
                // Converted data counts as written only when the temporary file exists and the
                // TIFF write succeeded. Otherwise imageReady below is false and nothing is
                // embedded.
                convertedWritten = !converted.Path().empty() &&
                                   KFbxImageConverter::WriteTiffImage(KString(converted.Path().c_str()), true, &image);
                unconverted = false;
            }
            break;
        }
    }
    const bool imageReady = unconverted || convertedWritten;
    // The media file is read once, before any field is written, so that the
    // record says it carries content only when it does.
    std::string content;
    bool withContent = false;
    if (embed) {
        // The converted TIFF is read when there is one, the user's file otherwise. The media path
        // is passed on with it.
        const char* source = convertedWritten ? converted.Path().c_str() : fileName.Buffer();
        // The writer's own converted image is no file a read named.
        std::string refusal;
        withContent = imageReady && KFbx::ReadMediaContent(source, mediaPath.Buffer(), content, mMediaJudge,
                                                           convertedWritten ? nullptr : mTakenFiles, refusal);
        // The reason is chosen in order: no image, then the refusal text, then errno. errno is
        // read only when ReadMediaContent gave no text of its own.
        const std::string why = withContent      ? std::string()
                                : !imageReady    ? std::string("its converted image was not written")
                                : !refusal.empty() ? refusal
                                                   : qalimor::os::OpenFailureText(errno);
        // Each file that is not embedded adds one line to mMessage; earlier lines stay.
        if (!withContent) {
            mMessage += "The media file \"";
            mMessage += fileName;
            mMessage += "\" is not embedded: ";
            mMessage += why.c_str();
            mMessage += ".\n";
        }
    }
    // "Version", "OriginalFormat" and "OriginalFilename" appear only when content will follow.
    if (withContent) {
        WriteIntRecord(file, "Version", 101);
        WriteIntRecord(file, "OriginalFormat", image.GetOriginalFormat() ? 1 : 0);
        file.WriteStringField("OriginalFilename", image.GetFileName().Buffer());
    }
    file.WriteStringField("Filename", fileName.Buffer());
    // The name from the written file is measured only when no content is embedded; with content it
    // is passed empty.
    file.WriteStringField("RelativeFilename",
                          RelativeMediaName(file, sceneRelativeName, fileName, mediaPath,
                                            withContent ? KString() : NameFromWrittenFile(fileName.Buffer()),
                                            withContent, [&] { return NameFromWorkingFolder(fileName); })
                              .Buffer());
    // Without embedding the call always succeeds once the name fields are written.
    if (!embed) return true;
    if (!imageReady) {
        // A converted image that could not be written sets eUNIDENTIFIED_ERROR besides the
        // message.
        mError.SetError(eUNIDENTIFIED_ERROR);
        return false;
    }
    // When the content could not be read, no "Content" record is written and the reason is already
    // in mMessage.
    if (!withContent) return false;
    file.FieldWriteBegin("Content");
    // The content goes out as raw bytes of the length read.
    file.FieldWriteR(content.data(), static_cast<std::int64_t>(content.size()));
    file.FieldWriteEnd();
    return true;
}

}  // namespace fbxsdk_2006_11_1
