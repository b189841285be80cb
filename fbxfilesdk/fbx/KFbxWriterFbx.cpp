// The FBX 5 writer's frame: file creation, scene preparation, the write pass
// in its two phases, and nested scenes.
#include <fbxfilesdk/fbx/KFbxWriterFbx.h>

#include <fbxfilesdk/animation/KFbxTakeNode.h>
#include <fbxfilesdk/core/KProgress.h>
#include <fbxfilesdk/fbx/IFbxObject.h>
#include <fbxfilesdk/fbx/KFbxExporter.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/geometry/KFbxGeometry.h>
#include <fbxfilesdk/geometry/KFbxGeometryConverter.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>
#include <fbxfilesdk/geometry/KFbxSurfaceMaterial.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxCharacterPose.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxNodeAttribute.h>
#include <fbxfilesdk/scene/KFbxNodeWalk.h>
#include <fbxfilesdk/scene/KFbxScene.h>
#include <fbxfilesdk/scene/KFbxSceneRenamer.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fbxsdk_2006_11_1 {

namespace {

// The version number FileCreate passes to CreateFieldFile.
constexpr int kFileVersion = 5800;
// The export version for which PreprocessScene runs PrepareForVersion53 and PostprocessScene
// returns true.
constexpr char kPreparedVersion[] = "FBX53_MB55";

// The scenes being written on this thread, outermost first: a character pose
// whose scene is one of them would nest without end.
thread_local std::vector<const KFbxScene*> tScenesBeingWritten;

// A guard that pushes its scene onto tScenesBeingWritten for as long as it lives. Guards live on
// the stack, so they nest strictly and pop_back always removes the entry this guard pushed. A null
// scene is neither pushed nor popped.
class SceneBeingWritten {
public:
    explicit SceneBeingWritten(const KFbxScene* scene) : mScene(scene) {
        if (mScene != nullptr) tScenesBeingWritten.push_back(mScene);
    }
    ~SceneBeingWritten() {
        if (mScene != nullptr) tScenesBeingWritten.pop_back();
    }
    // A copy would pop a second time for the one push.
    SceneBeingWritten(const SceneBeingWritten&) = delete;
    SceneBeingWritten& operator=(const SceneBeingWritten&) = delete;

    // A linear search; the stack is only as deep as the nesting of pose scenes.
    static bool Contains(const KFbxScene* scene) {
        return std::find(tScenesBeingWritten.begin(), tScenesBeingWritten.end(), scene) !=
               tScenesBeingWritten.end();
    }

private:
    const KFbxScene* mScene;
};

// An option set of the manager, destroyed with the holder.
class OwnedOptions {
public:
    // Create may return null. Get then returns null and the destructor skips Destroy, so callers
    // must check Get before use.
    explicit OwnedOptions(KFbxSdkManager& manager) : mOptions(KFbxStreamOptionsFbxWriter::Create(&manager, "")) {}
    ~OwnedOptions() {
        if (mOptions != nullptr) mOptions->Destroy();
    }
    OwnedOptions(const OwnedOptions&) = delete;
    OwnedOptions& operator=(const OwnedOptions&) = delete;

    KFbxStreamOptionsFbxWriter* Get() const { return mOptions; }

private:
    KFbxStreamOptionsFbxWriter* mOptions;
};

// The materials and textures that the geometries' layers hold and the scene
// does not: the file knows them by their names alone, as it knows the
// scene's, and a reader takes two records of one name for one object.
std::vector<KFbxObject*> LayerObjectsOutside(KFbxScene& scene) {
    // The list keeps the order of first sight, and the set drops repeats. A material shared by
    // three geometries is listed once.
    std::vector<KFbxObject*> outside;
    std::unordered_set<const KFbxObject*> seen;
    const auto add = [&](KFbxObject* object) {
        // Objects connected to the scene are left out, because they are named together with the
        // scene's own.
        if (object != nullptr && !scene.IsConnectedSrc(object) && seen.insert(object).second) {
            outside.push_back(object);
        }
    };
    for (int i = 0; i < scene.GetNodeCount(); ++i) {
        const KFbxNode* node = scene.GetNode(i);
        // A node with no attribute, or with a non-geometry attribute, contributes nothing.
        auto* geometry = node != nullptr ? dynamic_cast<KFbxGeometry*>(node->GetNodeAttribute()) : nullptr;
        if (geometry == nullptr) continue;
        // Materials come from layer 0 only, while diffuse textures come from every layer.
        for (int m = 0; m < geometry->GetMaterialCount(0); ++m) add(geometry->GetMaterial(m, 0));
        for (int l = 0; l < geometry->GetLayerCount(); ++l) {
            const KFbxLayer* layer = geometry->GetLayer(l);
            const KFbxLayerElementTexture* textures =
                layer != nullptr ? layer->GetTexturesOfChannel(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
            if (textures == nullptr) continue;
            for (int t = 0; t < textures->GetDirectArray().GetCount(); ++t) add(textures->GetDirectArray().GetAt(t));
        }
    }
    return outside;
}

}  // namespace

KFbxWriterFbx::KFbxWriterFbx(KFbxSdkManager& manager, KFbxIO* io) : KFbxWriterFbxCommon(manager, io) {}

// Closes a field file still open when the writer goes, so it is not left unfinished.
KFbxWriterFbx::~KFbxWriterFbx() {
    if (mFbx != nullptr) {
        FileClose();
    }
}

bool KFbxWriterFbx::FileCreate(const char* fileName) {
    // The FBX 5 flag is set whenever a field file object exists, whatever CreateFieldFile
    // returned.
    const bool created = CreateFieldFile(fileName, kFileVersion);
    if (mFbx != nullptr) {
        mFbx->SetFbx5Compatible(true);
    }
    return created;
}

bool KFbxWriterFbx::PreprocessScene(KFbxScene& scene) {
    // Names are given for the file and taken back afterwards: the scene's
    // own come back, even those the renamer of the version below changes.
    RememberNames(scene);
    if (mExportVersion == kPreparedVersion) {
        PrepareForVersion53(scene);
    }
    // The outside objects take part in making names unique, so they avoid the scene's names. Only
    // their renames are kept, since RestoreNames already covers the scene's own. Example: a layer
    // material "Mat" beside a scene material "Mat" gets a new name, and (material, "Mat") is
    // stored for PostprocessScene.
    const std::vector<KFbxObject*> outside = LayerObjectsOutside(scene);
    const std::unordered_set<const KFbxObject*> isOutside(outside.begin(), outside.end());
    mRenamedOutside.clear();
    for (auto& renamed : MakeNamesUnique(scene, {}, outside)) {
        if (isOutside.count(renamed.first) != 0) mRenamedOutside.push_back(std::move(renamed));
    }
    return false;
}

void KFbxWriterFbx::PrepareForVersion53(KFbxScene& scene) {
    if (KFbxNode* root = scene.GetRootNode()) {
        // Only the root's pivot animation is converted, and only when the scene has a root.
        root->ConvertPivotAnimation(KFbxNode::eDESTINATION_SET, mRootScale, true);
    }
    // If the converter cannot be created, NURBS surfaces stay as they are, but the mode change and
    // renaming below still run.
    if (KFbxGeometryConverter* converter = KFbxGeometryConverter::Create(&mManager, "")) {
        for (int i = 0; i < scene.GetNodeCount(); ++i) {
            KFbxNode* node = scene.GetNode(i);
            const KFbxNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
            if (attribute != nullptr && attribute->GetAttributeType() == KFbxNodeAttribute::eNURBS_SURFACE) {
                converter->ConvertNodeNurbsSurfaceToNurb(node);
            }
        }
        converter->Destroy();
    }
    // Mode 6 is renamed by mode 1's rules. mExportMode stays 1 after this call.
    if (mExportMode == 6) {
        mExportMode = 1;
    }
    KFbxSceneRenamer(&scene).RenameFor(mExportMode);
}

bool KFbxWriterFbx::PostprocessScene(KFbxScene& scene) {
    // The scene's names come back first, then those of the outside objects this write renamed.
    RestoreNames(scene);
    for (const auto& [object, name] : mRenamedOutside) object->SetName(name.Buffer());
    mRenamedOutside.clear();
    return mExportVersion == kPreparedVersion;
}

bool KFbxWriterFbx::CheckFieldFile() {
    if (!HasFieldFileError()) {
        return true;
    }
    SetFieldFileError();
    return false;
}

int KFbxWriterFbx::GetSummaryConstraintCount(const KFbxScene& scene) const { return scene.GetCharacterCount(); }

bool KFbxWriterFbx::Write(KFbxScene* scene, KFbxStreamOptions* options, IFbxObject* fieldFile) {
    // The fresh set lives until Write returns and mOptions may point at it, so every return path
    // leaves mOptions null.
    const OwnedOptions fresh(mManager);
    mOptions = SelectWriteOptions(options, fresh.Get());
    if (mOptions == nullptr) {
        mError.SetError(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    // Kept so that a write into a caller's field file hands the writer's own one back at the end.
    IFbxObject* ownFieldFile = mFbx;
    if (fieldFile != nullptr) {
        mFbx = fieldFile;
    } else if (mFbx == nullptr) {
        mError.SetError(eFILE_NOT_CREATED);
        mOptions = nullptr;
        return false;
    }
    // Pushed only after the early returns. A character pose met during this write sees this scene
    // as under way and refuses to nest it.
    const SceneBeingWritten written(scene);
    mTreeTops.Forget();
    IProgress* progress = KProgress::GetGlobal();
    if (progress != nullptr) {
        progress->Start();
        // One step for the models plus one per selected take; only the model step advances it
        // here.
        progress->SetStepCount(1 + mOptions->GetSelectedTakeCount());
    }

    KFbxNode* root = scene != nullptr ? scene->GetRootNode() : nullptr;
    if (root != nullptr) {
        // Runs before any record so that models and takes see the shape channels. The matching
        // restore runs even after a failure.
        PrepareShapeChannels(*root);
    }

    // Each step of a phase is checked for a field file error; the first one
    // ends the phase, and a failed first phase skips the second.
    bool ok = true;
    // Once ok is false no later step runs. Example: a failed WriteMedia skips the switcher, the
    // models, the password and the takes.
    auto step = [&](auto write) {
        if (ok) {
            write();
            ok = CheckFieldFile();
        }
    };
    int mediaCount = 0;
    if (scene != nullptr) {
        if (IsOptionOn("TEXTURE")) {
            step([&] { WriteMedia(*scene, IsOptionOn("EMBEDDED"), mediaCount); });
        }
        step([&] { WriteCameraSwitcher(*scene); });
        // CollectAnimatedChannels writes nothing, so it is not checked. It still runs only after
        // successful steps.
        if (ok) {
            CollectAnimatedChannels(*scene);
        }
        step([&] {
            StartProgress("Storing models", root != nullptr ? root->GetChildCount(true) : 0);
            if (root != nullptr) {
                WriteModelTree(*root);
            }
            if (progress != nullptr) {
                progress->Step();
            }
        });
    }
    // The password record is written even without a scene.
    step([&] { WritePassword(); });
    if (scene != nullptr && IsOptionOn("ANIMATION")) {
        step([&] { WriteTakes(*scene); });
    }
    // The object maps are cleared between the phases whether or not the first one failed.
    ClearObjectMaps();

    if (scene != nullptr) {
        if (IsOptionOn("GOBO")) {
            step([&] { WriteGoboManager(*scene); });
        }
        if (IsOptionOn("CHARACTER")) {
            step([&] { WriteCharacters(*scene); });
        }
        step([&] { WriteSceneGenericPersistence(*scene); });
        if (IsOptionOn("CHARACTER")) {
            step([&] { WriteConstraintsSection(*scene); });
        }
        if (IsOptionOn("GLOBAL SETTINGS")) {
            step([&] {
                WriteVersion5GlobalSections(*scene);
                WriteGlobalCameraAndTimeSettings(*scene);
            });
        }
    }

    // The file gets the end of its main section and its summary whatever
    // failed before.
    if (fieldFile != nullptr) {
        // A nested write leaves the caller's field file open and hands the writer back its own.
        mFbx = ownFieldFile;
    } else {
        // mFbx is the writer's own field file here, which was checked to be non-null before
        // writing began.
        mFbx->CloseFileIdentity();
        // mediaCount stays 0 when "TEXTURE" is off or the media step did not finish.
        WriteSummary(scene, mediaCount);
    }
    mMediaNames.clear();
    // Clears the pointer before the fresh option set it may refer to is destroyed.
    mOptions = nullptr;
    if (root != nullptr) {
        RestoreShapeChannels(*root);
    }
    if (progress != nullptr) {
        progress->Finish();
    }
    return ok;
}

void KFbxWriterFbx::PrepareShapeChannels(KFbxNode& top) {
    // Nodes below the top come first, children before parents, and the top node comes last.
    for (KFbxNode* node : KFbxNodesBelowChildrenFirst(top)) {
        PrepareNodeShapeChannels(*node);
    }
    PrepareNodeShapeChannels(top);
}

void KFbxWriterFbx::RestoreShapeChannels(KFbxNode& top) {
    for (KFbxNode* node : KFbxNodesBelowChildrenFirst(top)) {
        RestoreNodeShapeChannels(*node);
    }
    RestoreNodeShapeChannels(top);
}

void KFbxWriterFbx::PrepareNodeShapeChannels(KFbxNode& node) {
    if (auto* geometry = dynamic_cast<KFbxGeometry*>(node.GetNodeAttribute())) {
        // Arrays from an earlier write are cleared before each take adds its shape channels.
        geometry->ClearShapeArrays();
        for (int t = 0; t < node.GetTakeNodeCount(); ++t) {
            if (KFbxTakeNode* take = node.GetTakeNode(t)) {
                geometry->ProcessShapeChannels(*take);
            }
        }
    }
}

void KFbxWriterFbx::RestoreNodeShapeChannels(KFbxNode& node) {
    if (auto* geometry = dynamic_cast<KFbxGeometry*>(node.GetNodeAttribute())) {
        for (int t = 0; t < node.GetTakeNodeCount(); ++t) {
            if (KFbxTakeNode* take = node.GetTakeNode(t)) {
                geometry->RenameShapeChannels(*take);
            }
        }
        // The arrays are emptied only after every take's channels were renamed back.
        geometry->ClearShapeArrays();
    }
}

bool KFbxWriterFbx::IsSceneBeingWritten(const KFbxScene* scene) { return SceneBeingWritten::Contains(scene); }

bool KFbxWriterFbx::WriteNestedScene(KFbxCharacterPose& pose) {
    KFbxScene* poseScene = pose.GetPoseScene();
    // Refusing a scene already under way stops a pose whose scene holds itself, directly or
    // through other poses, from recursing without end. Without an open field file there is nowhere
    // to write.
    if (poseScene == nullptr || mFbx == nullptr || IsSceneBeingWritten(poseScene)) {
        return false;
    }
    KFbxExporter* exporter = KFbxExporter::Create(&mManager, "");
    const OwnedOptions options(mManager);
    bool written = false;
    if (exporter != nullptr && options.Get() != nullptr) {
        // Each listed option is turned off, so the nested scene is written without these sections;
        // any other option keeps its value from the fresh set.
        for (const char* name : {"MODEL", "MATERIAL", "TEXTURE", "SHAPE", "GOBO", "PIVOT", "ANIMATION",
                                 "GLOBAL SETTINGS", "EMBEDDED"}) {
            options.Get()->SetOption(name, false);
        }
        // Handing over mFbx makes the nested writer write into this file, inside the open record,
        // with no section end and no summary.
        written = exporter->WriteWithFbxWriter(poseScene, options.Get(), mFbx);
    }
    // The exporter goes even when the option set could not be created.
    if (exporter != nullptr) {
        exporter->Destroy();
    }
    return written;
}

}  // namespace fbxsdk_2006_11_1
