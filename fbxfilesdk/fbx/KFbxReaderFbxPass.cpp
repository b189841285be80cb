// The FBX 5 reader's frame: the records of the main section in the order
// their objects need each other, the names resolved once every model is
// read, and the scene-wide records.
#include <fbxfilesdk/fbx/KFbxReaderFbxPass.h>

#include <fbxfilesdk/core/KFbxClassRegistration.h>
#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/fbx/KFbx.h>
#include <fbxfilesdk/fbx/KFbxReaderFbx6Fields.h>
#include <fbxfilesdk/fbx/KFbxReaderFbx6Records.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/geometry/KFbxCluster.h>
#include <fbxfilesdk/scene/KFbxVideo.h>
#include <fbxfilesdk/scene/KFbxCamera.h>
#include <fbxfilesdk/scene/KFbxCameraSwitcher.h>
#include <fbxfilesdk/scene/KFbxCharacter.h>
#include <fbxfilesdk/scene/KFbxCharacterPose.h>
#include <fbxfilesdk/scene/KFbxGlobalCameraSettings.h>
#include <fbxfilesdk/scene/KFbxLight.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxScene.h>

#include <cstring>
#include <utility>
#include <vector>

namespace fbxsdk_2006_11_1 {

using namespace fbx6read;

namespace {

// Every record of the kind in the current block, its block entered, given
// its name; stops at the first body that answers false.
template <class Body>
bool ForEachRecord(KFbx& file, const char* kind, Body body) {
    // good starts true, so a kind with no records answers true; once a body answers false its
    // block and field are still closed, and only then does the loop stop before the next record.
    bool good = true;
    while (good && file.FieldReadBegin(kind)) {
        const KString name = NextS(file);
        // A record without a block is ended and still counts as passed, since its body never runs
        // and so cannot fail the walk.
        if (file.FieldReadBlockBegin()) {
            good = body(name);
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
    return good;
}

}  // namespace

// Every argument goes straight to the FBX 6 pass, which owns the file, scene and options used by
// the methods below.
KFbxReaderFbxPass::KFbxReaderFbxPass(KFbxSdkManager& manager, KFbx& file, KFbxScene& scene,
                                     KFbxStreamOptionsFbxReader& options)
    : KFbxReaderFbx6Pass(manager, file, scene, options) {}

// Models are only checked here, not built: a Nurb model carrying NurbVersion or a Patch model
// carrying PatchVersion is parsed into a throwaway record, and the first failed parse ends the
// walk with why handed to that parser. Models of any other type, or without the version field,
// pass.
bool KFbxReaderFbxPass::CheckModelRecords(KFbx& file, KString& why) {
    return ForEachRecord(file, "Model", [&](const KString& /*name*/) {
        const KString type = file.FieldReadSDefault("Type", "");
        // The version field is only tested for presence and closed at once; its value is never
        // read.
        if (type == "Nurb" && file.FieldReadBegin("NurbVersion")) {
            file.FieldReadEnd();
            GridRecord record;
            return ParseGridRecord(file, true, record, why);
        }
        if (type == "Patch" && file.FieldReadBegin("PatchVersion")) {
            file.FieldReadEnd();
            PatchRecord record;
            return ParsePatchRecord(file, record, why);
        }
        return true;
    });
}

// The order follows what each step needs: media fill mMedia before any model is read, and models
// and the switcher are remembered before ResolveModelNames. Gobos and characters then find models
// by name, and poses come last.
void KFbxReaderFbxPass::ReadSceneRecords() {
    if (Option("TEXTURE") || Option("MEDIA")) {
        ReadMedia();
    }
    // As in FBX 6 files, the option leaves the models out altogether.
    if (Option("MODEL")) {
        ReadModels();
    }
    // The switcher is read whatever the options say, and before names are resolved, so its node is
    // already remembered when takes or children name it.
    ReadSwitcher();
    // Runs only after every model record is read, so a parent listed before its child in the file
    // still finds it.
    ResolveModelNames();
    if (Option("GOBO")) {
        ReadGoboManager();
    }
    if (Option("CHARACTER")) {
        ReadCharacters();
    }
    ReadPersistence();
}

// Reads a character pose's own scene: its root is remembered as "Model::Scene" so records naming
// the scene root resolve, then the same scene records as the main section are read and the objects
// finished.
void KFbxReaderFbxPass::RunNested() {
    if (KFbxNode* root = mScene.GetRootNode()) {
        Remember(KString("Model::Scene"), root);
    }
    ReadSceneRecords();
    FinishObjects();
}

// Each level that was begun (Media, Video, then each Video record) is ended even when its block is
// absent, so the reader stays at the same nesting depth.
void KFbxReaderFbxPass::ReadMedia() {
    if (!mFile.FieldReadBegin("Media")) {
        return;
    }
    if (mFile.FieldReadBlockBegin()) {
        if (mFile.FieldReadBegin("Video")) {
            if (mFile.FieldReadBlockBegin()) {
                ForEachRecord(mFile, "Video", [this](const KString& name) {
                    // A record whose object isn't a KFbxVideo is skipped but still answers true,
                    // so the remaining clips are read.
                    auto* clip = dynamic_cast<KFbxVideo*>(CreateObject("KFbxVideo", name.Buffer()));
                    if (clip != nullptr) {
                        // The content is extracted beside the file read when
                        // the file named is missing; the video names the file.
                        ReadVideoContents(*clip);
                        // Known by all its bytes: a name cut at a NUL
                        // would be another medium's.
                        MediaRecord& media = mMedia[std::string(name.Buffer(), static_cast<std::size_t>(name.GetLen()))];
                        mScene.ConnectObject(clip);
                        media.mFileName = clip->GetFileName();
                        media.mRelativeFileName = clip->GetRelativeFileName();
                        media.mVideo = clip;
                    }
                    return true;
                });
                mFile.FieldReadBlockEnd();
            }
            mFile.FieldReadEnd();
        }
        mFile.FieldReadBlockEnd();
    }
    mFile.FieldReadEnd();
}

void KFbxReaderFbxPass::ReadModels() {
    // ReadModelRecord's outcome is not checked, so one bad model never stops the models after it.
    ForEachRecord(mFile, "Model", [this](const KString& name) {
        ReadModelRecord(name);
        return true;
    });
}

void KFbxReaderFbxPass::ReadSwitcher() {
    // Without a camera switcher node the Switcher field isn't begun at all and nothing is
    // remembered.
    KFbxNode* node = mScene.GetCameraSwitcherNode();
    if (node == nullptr || !mFile.FieldReadBegin("Switcher")) {
        return;
    }
    if (mFile.FieldReadBlockBegin()) {
        ReadModelFlags(*node);
        ReadModelBody(*node);
        // Flags and body go into the node either way; the attribute's contents are read only when
        // that attribute is a camera switcher.
        auto* switcher = dynamic_cast<KFbxCameraSwitcher*>(node->GetNodeAttribute());
        if (switcher != nullptr) {
            ReadAttributeContents(switcher);
        }
        mFile.FieldReadBlockEnd();
    }
    mFile.FieldReadEnd();
    // Take records name the switcher by its node.
    Remember(node->GetNameWithTypePrefix(), node);
}

void KFbxReaderFbxPass::ResolveModelNames() {
    // Each pending entry pairs a parent with the names its record listed. A name that finds no
    // node is passed over, so the child stays wherever it already is. For example, if parent A
    // lists B twice, the first pass adds B and the second sees B's parent already set.
    for (const PendingChildren& pending : mChildren) {
        for (const KString& name : pending.mNames) {
            auto* child = dynamic_cast<KFbxNode*>(Find(name));
            // A child is placed once: a name listed twice, or a parent listed
            // below its own child, must not tear the tree.
            if (child == nullptr || child == pending.mParent || child->GetParent() != nullptr ||
                RefusesLink(*child, *pending.mParent)) {
                continue;
            }
            // A child above its parent is refused by the parent: a file's
            // cycle places neither.
            pending.mParent->AddChild(child);
        }
    }
    // Look-at and up targets are set independently: a name that finds no node leaves only that one
    // unset.
    for (const PendingTargets& pending : mTargets) {
        if (auto* target = dynamic_cast<KFbxNode*>(Find(pending.mLookAt))) {
            pending.mNode->SetTarget(target);
        }
        if (auto* up = dynamic_cast<KFbxNode*>(Find(pending.mUp))) {
            pending.mNode->SetTargetUp(up);
        }
    }
    // A cluster's link goes through the same RefusesLink check as a child; the associate model is
    // set without it.
    for (const PendingLink& pending : mLinks) {
        auto* link = dynamic_cast<KFbxNode*>(Find(pending.mLink));
        if (link != nullptr && !RefusesLink(*link, *pending.mCluster)) {
            pending.mCluster->SetLink(link);
        }
        if (auto* associate = dynamic_cast<KFbxNode*>(Find(pending.mAssociate))) {
            pending.mCluster->SetAssociateModel(associate);
        }
    }
    // The lists are emptied so a later call places nothing a second time.
    mChildren.clear();
    mTargets.clear();
    mLinks.clear();
}

void KFbxReaderFbxPass::ReadGoboManager() {
    if (!mFile.FieldReadBegin("GoboManager")) {
        return;
    }
    if (mFile.FieldReadBlockBegin()) {
        struct Gobo {
            KString mPath;
            // The three flags default to 0 (off) when DrawComponent is absent; in order they drive
            // front-facing volumetric light, ground projection and volumetric light.
            int mDraw[3] = {0, 0, 0};
        };
        std::map<std::string, Gobo> gobos;
        ForEachRecord(mFile, "Gobo", [&](const KString& /*unnamed*/) {
            // Keyed by GoboName up to its first NUL. A repeated name lands on the same entry, so
            // the later path wins, while its flags change only if that record has its own
            // DrawComponent.
            Gobo& gobo = gobos[std::string(mFile.FieldReadSDefault("GoboName", "").Buffer())];
            gobo.mPath = mFile.FieldReadSDefault("GoboPath", "");
            if (mFile.FieldReadBegin("DrawComponent")) {
                for (int& draw : gobo.mDraw) {
                    draw = NextI(mFile);
                }
                mFile.FieldReadEnd();
            }
            return true;
        });
        // Each LightGobo entry pairs a light model's name with a gobo's name.
        while (mFile.FieldReadBegin("LightGobo")) {
            const KString lightName = NextS(mFile);
            const KString goboName = NextS(mFile);
            mFile.FieldReadEnd();
            auto* node = dynamic_cast<KFbxNode*>(Find(lightName));
            auto* light = node != nullptr ? dynamic_cast<KFbxLight*>(node->GetLight()) : nullptr;
            const auto gobo = gobos.find(std::string(goboName.Buffer()));
            // An entry naming no light node, or a gobo not collected above, is read past without
            // changing anything.
            if (light == nullptr || gobo == gobos.end()) {
                continue;
            }
            light->SetFileName(gobo->second.mPath.Buffer());
            light->SetDrawFrontFacingVolumetricLight(gobo->second.mDraw[0] != 0);
            light->SetDrawGroundProjection(gobo->second.mDraw[1] != 0);
            light->SetDrawVolumetricLight(gobo->second.mDraw[2] != 0);
        }
        mFile.FieldReadBlockEnd();
    }
    mFile.FieldReadEnd();
}

void KFbxReaderFbxPass::ReadCharacters() {
    // Character links find models through the same Find lookup used for model names, so every
    // model remembered above can be linked.
    const CharacterModelFinder findModel = [this](const KString& name) {
        return dynamic_cast<KFbxNode*>(Find(name));
    };
    // A character whose input is another character names it by its index,
    // known once every character is made.
    std::vector<std::pair<KFbxCharacter*, int>> inputs;
    while (mFile.FieldReadBegin("CHARACTER")) {
        if (mFile.FieldReadBlockBegin()) {
            // The CONSTRAINT name, or "Character" when it is absent, is stripped of its prefix
            // before the character is made.
            const KString name = WithoutPrefix(mFile.FieldReadSDefault("CONSTRAINT", "Character"));
            const int index = mScene.CreateCharacter(name.Buffer());
            // A failed CreateCharacter (negative index) still closes the block and the field, so
            // the next CHARACTER record is read normally.
            if (KFbxCharacter* character = index >= 0 ? mScene.GetCharacter(index) : nullptr) {
                Remember(character->GetNameWithTypePrefix(), character);
                ReadCharacterLinks(mFile, *character, findModel);
                if (mFile.FieldReadIDefault("INPUTOUTPUTTYPE", 0) == 1) {
                    // CHARACTERINDEX defaults to -1, which the range check below rejects.
                    inputs.emplace_back(character, mFile.FieldReadIDefault("CHARACTERINDEX", -1));
                }
                if (mFile.FieldReadBegin("FILTERSET")) {
                    if (mFile.FieldReadBlockBegin()) {
                        ReadFilterSet(character->GetFilterSet());
                        mFile.FieldReadBlockEnd();
                    }
                    mFile.FieldReadEnd();
                }
                if (mFile.FieldReadBegin("MB_CONTROLSET")) {
                    if (mFile.FieldReadBlockBegin()) {
                        ReadControlSet(character->GetControlSet());
                        mFile.FieldReadBlockEnd();
                    }
                    mFile.FieldReadEnd();
                }
            }
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
    // Indexes are checked against the scene's characters. With three characters, an input of 0 on
    // the second gives it the first; an input of 5 is out of range, and a character naming its own
    // index is skipped.
    for (const auto& [character, input] : inputs) {
        KFbxCharacter* source = input >= 0 && input < mScene.GetCharacterCount() ? mScene.GetCharacter(input) : nullptr;
        if (source != nullptr && source != character) {
            character->SetCharacterInput(1, source);
        }
    }
}

void KFbxReaderFbxPass::ReadPersistence() {
    if (!mFile.FieldReadBegin("SceneGenericPersistence")) {
        return;
    }
    if (mFile.FieldReadBlockBegin()) {
        // Only Pose records are walked here; SceneInfo is taken after them.
        ForEachRecord(mFile, "Pose", [this](const KString& name) {
            // A character pose holds its scene; other poses list nodes.
            if (mFile.FieldReadBegin("PoseScene")) {
                // Without CHARACTER the pose is not made, but its PoseScene field is still closed.
                if (Option("CHARACTER")) {
                    ReadCharacterPose(name);
                }
                mFile.FieldReadEnd();
            } else if (Option("MODEL")) {
                // Other poses name nodes, which exist only when models were read.
                ReadPose(name, KString());
            }
            return true;
        });
        if (mFile.FieldReadBegin("SceneInfo")) {
            if (mFile.FieldReadBlockBegin()) {
                ReadSceneInfo();
                mFile.FieldReadBlockEnd();
            }
            mFile.FieldReadEnd();
        }
        mFile.FieldReadBlockEnd();
    }
    mFile.FieldReadEnd();
}

// The caller has already begun PoseScene and ends it; only the pose's block is entered here.
void KFbxReaderFbxPass::ReadCharacterPose(const KString& prefixedName) {
    const int index = mScene.CreateCharacterPose(WithoutPrefix(prefixedName).Buffer());
    KFbxCharacterPose* pose = index >= 0 ? mScene.GetCharacterPose(index) : nullptr;
    KFbxScene* poseScene = pose != nullptr ? pose->GetPoseScene() : nullptr;
    // Without a pose scene the block isn't entered.
    if (poseScene != nullptr && mFile.FieldReadBlockBegin()) {
        // The pose's scene is a whole scene of its own, written with its
        // models only.
        KFbxReaderFbxPass nested(mManager, mFile, *poseScene, mOptions);
        nested.SetMedia(mExtraction);
        nested.RunNested();
        mFile.FieldReadBlockEnd();
    }
}

// Settings need nothing from this reader beyond the global sections.
void KFbxReaderFbxPass::ReadSettingsRecords() { ReadGlobalSections(); }

void KFbxReaderFbxPass::ReadMoreSettings() {
    KFbxGlobalCameraSettings& cameras = mScene.GetGlobalCameraSettings();
    // Files hold five or seven producer cameras, each named.
    ForEachRecord(mFile, "Camera", [&](const KString& name) {
        // Each Camera record is compared against every producer camera's name; a record matching
        // none is read past, and producer cameras without a camera attribute are left as they are.
        for (int which = 0; which < KFbxGlobalCameraSettings::ePRODUCER_CAMERA_COUNT; ++which) {
            const char* producerName = KFbxGlobalCameraSettings::GetProducerCameraName(which);
            KFbxNode* node = cameras.GetProducerCameraNode(which);
            auto* camera = node != nullptr ? dynamic_cast<KFbxCamera*>(node->GetCamera()) : nullptr;
            if (camera != nullptr && producerName != nullptr && name == producerName) {
                ReadCameraFields(*camera);
            }
        }
        return true;
    });
    // Renderer settings nested in the time settings are read as at the top.
    if (mFile.FieldReadBegin("RendererSetting")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadRendererSetting();
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
}

}  // namespace fbxsdk_2006_11_1
