/*
 * Manages a scene: it owns its root node, a camera-switcher node, light, camera and time settings,
 * take information and a list of taken files, and holds every other object as a source connection.
 * AcceptsSrcObject and IsHeldBy decide which objects may join: a node of another scene's tree, a
 * producer camera, and any scene that would close a loop of scenes holding each other are refused.
 * The role flags of the two special nodes are recomputed by UpdateSceneRoles from mRootNode and
 * mCameraSwitcherNode, so those pointers must change before it is called. Destruction goes through
 * DestroyContents, which lets go of the two nodes and takes held scenes down one chain at a time.
 * Typed getters all go through SourceCount and SourceAt, which refuse the null class id.
 */
#include <fbxfilesdk/scene/KFbxScene.h>

#include <fbxfilesdk/animation/KFbxTakeNodeContainer.h>
#include <fbxfilesdk/core/KFbxTakenFiles.h>
#include <fbxfilesdk/core/SdkAlloc.h>
#include <fbxfilesdk/scene/KFbxCameraSwitcher.h>
#include <fbxfilesdk/scene/KFbxCharacter.h>
#include <fbxfilesdk/scene/KFbxCharacterPose.h>
#include <fbxfilesdk/scene/KFbxControlSetPlug.h>
#include <fbxfilesdk/scene/KFbxGenericNode.h>
#include <fbxfilesdk/scene/KFbxGlobalCameraSettings.h>
#include <fbxfilesdk/scene/KFbxGlobalLightSettings.h>
#include <fbxfilesdk/scene/KFbxGlobalSettings.h>
#include <fbxfilesdk/scene/KFbxGlobalTimeSettings.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxNodeAttribute.h>
#include <fbxfilesdk/scene/KFbxNodeWalk.h>
#include <fbxfilesdk/scene/KFbxPose.h>
#include <fbxfilesdk/scene/KFbxSceneInfo.h>
#include <fbxfilesdk/scene/KFbxSceneObjectFactory.h>
#include <fbxfilesdk/scene/KFbxTakeInfo.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

namespace fbxsdk_2006_11_1 {

namespace {

// Sized by eERROR_COUNT and handed to the error object with that same count, so each new error
// code needs a message here.
const char* const kMessages[KFbxScene::eERROR_COUNT] = {
    "Take error.",
    "KFbx object is null.",
    "KFbx object is already owned by the Scene.",
    "KFbx object does not belong to the Scene.",
    "KFbx object belongs to another Scene.",
};

constexpr const char* kRootNodeName = "RootNode";
constexpr const char* kCameraSwitcherNodeName = "Camera Switcher";
constexpr const char* kGlobalSettingsName = "GlobalSettings";

// True when any attribute of the node has the given type, not only the first; null attributes are
// skipped.
bool HasAttributeOfType(const KFbxNode* node, int attributeType) {
    for (int index = 0; index < node->GetNodeAttributeCount(); ++index) {
        const KFbxNodeAttribute* attribute = node->GetNodeAttributeByIndex(index);
        if (attribute != nullptr && attribute->GetAttributeType() == attributeType) {
            return true;
        }
    }
    return false;
}

// Take node 0 is kept; the rest go from the last index down, so removing one never shifts an index
// still to be visited.
void RemoveTakesButDefault(KFbxNode* node) {
    if (node == nullptr) {
        return;
    }
    for (int index = node->GetTakeNodeCount() - 1; index > 0; --index) {
        node->RemoveTakeNode(index);
    }
}

}  // namespace


KFbxScene::KFbxScene(KFbxSdkManager* manager, const char* name)
    : KFbxObject(manager, name), mManager(manager), mError(kMessages, eERROR_COUNT), mTakenFiles(new KFbxTakenFiles) {
    // Connections live on the twin, and the scene connects its nodes now.
    CreateInternal();
    // The root is given this scene before its roles, and UpdateSceneRoles marks it eSceneRoot only
    // because mRootNode already points at it.
    mRootNode = KFbxNode::Create(manager, kRootNodeName);
    if (mRootNode != nullptr) {
        mRootNode->SetScene(this);
        UpdateSceneRoles(mRootNode);
    }
    // The switcher starts hidden with shading 1; ResetCameraSwitcher restores these same values
    // after Clear.
    mCameraSwitcherNode = KFbxNode::Create(manager, kCameraSwitcherNodeName);
    if (mCameraSwitcherNode != nullptr) {
        UpdateSceneRoles(mCameraSwitcherNode);
        mCameraSwitcherNode->SetScene(this);
        mCameraSwitcherNode->SetVisibility(false);
        mCameraSwitcherNode->SetShading(1);
        if (KFbxCameraSwitcher* switcher = KFbxCameraSwitcher::Create(manager, "")) {
            mCameraSwitcherNode->SetNodeAttribute(switcher);
        }
    }
    // Each settings object may be null after a failed allocation; DestroyContents nulls these
    // pointers once it has deleted them.
    mGlobalLightSettings = new (std::nothrow) KFbxGlobalLightSettings();
    mGlobalCameraSettings = new (std::nothrow) KFbxGlobalCameraSettings(manager, this);
    mGlobalTimeSettings = new (std::nothrow) KFbxGlobalTimeSettings();
    // Global settings are a source object rather than a member, so GetGlobalSettings finds them
    // again as the first source of their class.
    CreateGlobalSettings();
}

KFbxScene::~KFbxScene() {
    // A scene deleted without Destroy still gives back what it owns, and
    // leaves its nodes and scene information free to go.
    LetGoOfNodes();
    if (mSceneInfo != nullptr) {
        mSceneInfo->SetHolder(nullptr);
    }
    delete mGlobalLightSettings;
    delete mGlobalCameraSettings;
    delete mGlobalTimeSettings;
    // Take infos are owned by the scene, so each one is deleted before the list is emptied.
    ClearTakeInfos();
    delete mTakenFiles;
}

KFbxScene* KFbxScene::Create(KFbxSdkManager* manager, const char* name) {
    return KFbxCreateObjectOfClass<KFbxScene>(manager, ClassId, name);
}

KFbxPlug* KFbxScene::CreateFn(KFbxSdkManager* manager, const char* name) {
    return KFbxConstructObject<KFbxScene>(manager, name);
}

KFbxClassId KFbxScene::GetClassId() const { return ClassId; }

bool KFbxScene::ConnectNotify(const KFbxConnectEvent& event) {
    // A source already connected to this scene as its destination is refused, so the same object
    // is never connected twice.
    if (event.mCode == eKFbxDstMayTakeSrc && event.mDst == this && event.mSrc != nullptr &&
        event.mSrc->IsConnectedDst(this)) {
        return false;
    }
    return KFbxObject::ConnectNotify(event);
}

bool KFbxScene::AcceptsSrcObject(KFbxObject& source, KFbxObject* askedOf, bool oneWay) {
    // An object joins and leaves its scene as it is told of its links: one
    // it is not told of would list it here while it named no scene.
    if (oneWay) {
        return false;
    }
    // Listed among the scene's nodes, a producer camera would be written as
    // one of them besides its settings, and once more at each round trip.
    const auto* node = dynamic_cast<const KFbxNode*>(&source);
    if (node != nullptr && (node->GetSceneRoles() & KFbxNode::eSceneProducerCamera) != 0) {
        return false;
    }
    // A node belongs to the scene whose tree holds it: listed here too, it
    // would go with this scene and out of that tree. It comes only with a
    // move under a node of this scene, its parent then being this scene's.
    if (node != nullptr) {
        const KFbxObject* current = node->GetScene();
        const KFbxNode* parent = node->GetParent();
        // Example: a node of scene B is moved under a node of this scene; its parent already names
        // this scene, so it passes, while the same node taken on its own is refused.
        if (current != nullptr && current != this && (parent == nullptr || parent->GetScene() != this)) {
            mError.SetError(eKFBX_OBJECT_ALREADY_OWNED);
            return false;
        }
    }
    // Each scene destroys what it holds: two that held each other would
    // destroy each other without end.
    if (const auto* scene = dynamic_cast<const KFbxScene*>(&source); scene != nullptr && IsHeldBy(*scene)) {
        mError.SetError(eKFBX_OBJECT_ALREADY_OWNED);
        return false;
    }
    return KFbxObject::AcceptsSrcObject(source, askedOf, oneWay);
}

bool KFbxScene::IsHeldBy(const KFbxScene& scene) const {
    // A scene that holds none holds no scene through others: a chain built
    // from its top links without a walk.
    if (scene.GetSrcObjectCount(ClassId) == 0) {
        return false;
    }
    // Few scenes hold scenes: the walk is short, and ends at a scene seen.
    std::vector<const KFbxObject*> held{this};
    for (std::size_t next = 0; next < held.size(); ++next) {
        if (held[next] == &scene) {
            return true;
        }
        for (int i = 0; i < held[next]->GetDstObjectCount(ClassId); ++i) {
            const KFbxObject* holder = held[next]->GetDstObject(ClassId, i);
            // The linear search keeps each holder listed once, so a loop of holders cannot make
            // the walk run forever.
            if (std::find(held.begin(), held.end(), holder) == held.end()) {
                held.push_back(holder);
            }
        }
    }
    return false;
}

void KFbxScene::CreateGlobalSettings() {
    // Nothing is connected when creation fails; GetGlobalSettings then returns null.
    if (KFbxGlobalSettings* settings = KFbxGlobalSettings::Create(mManager, kGlobalSettingsName)) {
        ConnectSrc(settings);
    }
}

void KFbxScene::ClearTakeInfos() {
    for (KFbxTakeInfo* info : mTakeInfos) {
        delete info;
    }
    mTakeInfos.clear();
}

void KFbxScene::DestroySceneInfo() {
    if (mSceneInfo != nullptr) {
        // The pointer is cleared before Destroy runs, so nothing reached during the destruction
        // can still find the info through this scene.
        KFbxSceneInfo* info = mSceneInfo;
        mSceneInfo = nullptr;
        info->SetHolder(nullptr);
        info->Destroy(false, false);
    }
}

void KFbxScene::DestroySources(bool recursive, bool dependents, bool lastFirst) {
    // Counted once a source: a count sorts every source by class.
    int count = GetSrcObjectCount();
    while (count > 0) {
        // The null class id picks from every source. With lastFirst the highest index is taken, so
        // earlier indices do not shift while the list shrinks.
        KFbxObject* source = GetSrcObject(KFbxClassId(), lastFirst ? count - 1 : 0);
        // Example: 3 sources, each disconnecting when destroyed, gives counts 3, 2, 1 and then 0,
        // which ends the loop.
        source->Destroy(recursive, dependents);
        const int left = GetSrcObjectCount();
        // A source that stays connected would be met again and again.
        if (left >= count) {
            break;
        }
        count = left;
    }
}

void KFbxScene::DestroyContents(bool recursive, bool dependents) {
    // The order matters: scene info and settings go first, LetGoOfNodes clears the roles before
    // the nodes can be destroyed as ordinary sources, and held scenes go before the remaining
    // sources.
    DestroySceneInfo();
    delete mGlobalLightSettings;
    mGlobalLightSettings = nullptr;
    delete mGlobalCameraSettings;
    mGlobalCameraSettings = nullptr;
    delete mGlobalTimeSettings;
    mGlobalTimeSettings = nullptr;
    ClearTakeInfos();
    LetGoOfNodes();
    DestroyHeldScenes();
    // Only a recursive destruction takes the sources with it, one at a time from the last, and
    // without recursing into them.
    if (recursive) {
        DestroySources(false, false, true);
    }
    KFbxObject::DestroyContents(recursive, dependents);
}

void KFbxScene::DestroyHeldScenes() {
    // Down the first held scene of each to one that holds none, which goes
    // first: each scene goes holding no scene any more, so that a chain of
    // any length takes no call per scene. One met again, or already going,
    // is left to the ordinary way.
    std::vector<KFbxScene*> path;
    std::unordered_set<const KFbxScene*> onPath;
    try {
        // path holds one chain of scenes, each the first held scene of the one before it; onPath
        // finds a loop without searching the vector.
        path.push_back(this);
        onPath.insert(this);
        while (!path.empty()) {
            KFbxScene* scene = path.back();
            auto* held = scene->GetSrcObjectCount(ClassId) > 0
                             ? static_cast<KFbxScene*>(scene->GetSrcObject(ClassId, 0))
                             : nullptr;
            // A held scene is followed only when it is not already being destroyed and is not yet
            // on the path.
            if (held != nullptr && !held->IsBeingDestroyed() && onPath.insert(held).second) {
                path.push_back(held);
                continue;
            }
            // Reaching this scene, or a held scene that was skipped, ends the walk; the rest of
            // the held scenes are destroyed by the ordinary destruction.
            if (held != nullptr || scene == this) {
                break;
            }
            // Example: A holds B and B holds C. The path grows to A, B, C; C holds none and is
            // destroyed; B then holds none and goes too; back at A, nothing is held and the loop
            // stops.
            path.pop_back();
            onPath.erase(scene);
            scene->Destroy(false, false);
        }
    } catch (const std::bad_alloc&) {
        SdkNoteAllocationFailure();
    }
}

void KFbxScene::UpdateSceneRoles(KFbxNode* node) const {
    if (node != nullptr) {
        // The roles are computed from the current pointers, so a node that no longer is root or
        // switcher gets 0; a node can be both at once.
        node->SetSceneRoles((node == mRootNode ? KFbxNode::eSceneRoot : 0) |
                            (node == mCameraSwitcherNode ? KFbxNode::eSceneCameraSwitcher : 0));
    }
}

void KFbxScene::LetGoOfNodes() {
    // The nodes are copied before the pointers are cleared, so the roles computed next come out 0
    // for both nodes.
    KFbxNode* held[] = {mRootNode, mCameraSwitcherNode};
    mRootNode = nullptr;
    mCameraSwitcherNode = nullptr;
    for (KFbxNode* node : held) {
        UpdateSceneRoles(node);
    }
}

void KFbxScene::Clear() {
    // The root, the switcher and its attribute are disconnected so that the destruction below
    // spares them, then reconnected straight after.
    KFbxNodeAttribute* switcher = mCameraSwitcherNode != nullptr ? mCameraSwitcherNode->GetNodeAttribute() : nullptr;
    KFbxPlug* kept[] = {mRootNode, mCameraSwitcherNode, switcher};
    for (KFbxPlug* plug : kept) {
        if (plug != nullptr) {
            DisconnectSrc(plug);
        }
    }
    DestroySources(true, true, false);
    for (KFbxPlug* plug : kept) {
        if (plug != nullptr) {
            ConnectSrc(plug);
        }
    }
    RemoveTakesButDefault(mRootNode);
    ResetCameraSwitcher();
    RemoveTakesButDefault(mCameraSwitcherNode);
    DestroySceneInfo();
    // These calls assume the three settings objects exist; after DestroyContents they are null.
    mGlobalLightSettings->RestoreDefaultSettings();
    mGlobalCameraSettings->RestoreDefaultSettings();
    mGlobalTimeSettings->RestoreDefaultSettings();
    // The old global settings were destroyed with the other sources, so a new one is created and
    // connected.
    CreateGlobalSettings();
    mCurrentTakeName = "";
    ClearTakeInfos();
    mTakenFiles->Clear();
}

void KFbxScene::ResetCameraSwitcher() {
    if (mCameraSwitcherNode == nullptr) {
        return;
    }
    mCameraSwitcherNode->SetName(kCameraSwitcherNodeName);
    mCameraSwitcherNode->SetVisibility(false);
    mCameraSwitcherNode->SetShading(1);
    KFbxNodeAttribute* attribute = mCameraSwitcherNode->GetNodeAttribute();
    // The attribute is checked by class, since a node set through SetCameraSwitcherNode may carry
    // another kind of attribute.
    if (attribute != nullptr && attribute->Is(KFbxCameraSwitcher::ClassId)) {
        static_cast<KFbxCameraSwitcher*>(attribute)->SetDefaultCameraIndex(0);
    }
}

void KFbxScene::SetCameraSwitcherNode(KFbxNode* node) {
    if (node == mCameraSwitcherNode) {
        return;
    }
    // A node has the roles of one scene at most: another scene's hold would
    // be lost, and its destruction would leave this scene a freed node.
    if (node != nullptr && node != mRootNode) {
        const KFbxObject* scene = node->GetScene();
        // A producer camera is refused either way: with no roles and no other scene, it is refused
        // as already owned.
        const bool producer = mGlobalCameraSettings != nullptr && mGlobalCameraSettings->HoldsProducerCamera(node);
        if (!producer && (node->GetSceneRoles() != 0 || (scene != nullptr && scene != this))) {
            mError.SetError(eKFBX_OBJECT_OF_ANOTHER_SCENE);
            return;
        }
        // The switcher stands beside the tree: a node of it is the tree's.
        if (producer || node->GetParent() != nullptr || node->GetChildCount() > 0) {
            mError.SetError(eKFBX_OBJECT_ALREADY_OWNED);
            return;
        }
    }
    // The pointer is changed before the roles are recomputed, so the new node gains the switcher
    // role and the previous one loses it while keeping eSceneRoot if it is the root.
    KFbxNode* previous = mCameraSwitcherNode;
    mCameraSwitcherNode = node;
    UpdateSceneRoles(node);
    UpdateSceneRoles(previous);
    // The root stays the root, whatever else it was taken for.
    if (previous != nullptr && previous != mRootNode) {
        // The previous switcher is destroyed, not merely let go of.
        previous->Destroy(false, false);
    }
}

KFbxGlobalSettings* KFbxScene::GetGlobalSettings() const {
    // Null when the scene has no global settings source, for example after a failed creation.
    return static_cast<KFbxGlobalSettings*>(SourceAt(KFbxGlobalSettings::ClassId, 0));
}

void KFbxScene::SetSceneInfo(KFbxSceneInfo* sceneInfo) {
    if (sceneInfo != mSceneInfo) {
        // The current info is destroyed before the new one is held, so each scene keeps one info
        // at most.
        DestroySceneInfo();
        mSceneInfo = sceneInfo;
        // Another scene that held it lets go: it goes with this one now.
        if (sceneInfo != nullptr) {
            sceneInfo->SetHolder(&mSceneInfo);
        }
    }
}

// ---- takes ------------------------------------------------------------------

bool KFbxScene::SetCurrentTake(const char* name) {
    // A null name means the empty take name.
    mCurrentTakeName = name != nullptr ? name : "";
    bool all = true;
    const int containers = GetTakeNodeContainerCount();
    // Every container is tried even after one fails, so each container that has the take switches
    // to it.
    for (int index = 0; index < containers; ++index) {
        if (!GetTakeNodeContainer(index)->SetCurrentTakeNodeByName(mCurrentTakeName.Buffer())) {
            all = false;
        }
    }
    if (!all) {
        KString text("Not all nodes have a take node called ");
        text += mCurrentTakeName.Buffer();
        mError.SetErrorWithText(eTAKE_ERROR, text.Buffer());
    }
    return all;
}

// Any strings already in the array are deleted, so the array must own them; names are listed once
// each, in the order first met.
void KFbxScene::FillTakeNameArray(std::vector<KString*>& names) const {
    for (KString* name : names) {
        delete name;
    }
    names.clear();
    const int containers = GetTakeNodeContainerCount();
    for (int index = 0; index < containers; ++index) {
        KFbxTakeNodeContainer* container = GetTakeNodeContainer(index);
        for (int take = 0; take < container->GetTakeNodeCount(); ++take) {
            const char* takeName = container->GetTakeNodeName(take);
            const bool known =
                std::any_of(names.begin(), names.end(), [takeName](const KString* name) { return *name == takeName; });
            if (!known) {
                // A name whose copy cannot be allocated is left out, and the filling goes on
                // without reporting it.
                if (auto* copy = new (std::nothrow) KString(takeName)) {
                    names.push_back(copy);
                }
            }
        }
    }
}

bool KFbxScene::HasTakeName(const KString& name) const {
    // Every container is asked, as for the array of the names, without the
    // array.
    bool found = false;
    const int containers = GetTakeNodeContainerCount();
    for (int index = 0; index < containers; ++index) {
        KFbxTakeNodeContainer* container = GetTakeNodeContainer(index);
        for (int take = 0; take < container->GetTakeNodeCount(); ++take) {
            const bool same = name == container->GetTakeNodeName(take);
            found = found || same;
        }
    }
    return found;
}

KFbxTakeInfo* KFbxScene::GetTakeInfo(const KString& name) const {
    // The first info with the name is returned; names are compared in full.
    for (KFbxTakeInfo* info : mTakeInfos) {
        if (info->mName == name) {
            return info;
        }
    }
    return nullptr;
}

bool KFbxScene::SetTakeInfo(const KFbxTakeInfo& info) {
    // Information is kept only for a take that some container has.
    if (!HasTakeName(info.mName)) {
        return false;
    }
    // An existing entry is overwritten in place, so each name has one entry and pointers to it
    // stay valid.
    if (KFbxTakeInfo* existing = GetTakeInfo(info.mName)) {
        *existing = info;
        return true;
    }
    // On a failed allocation copy is null and AddTakeInfo returns false.
    auto* copy = new (std::nothrow) KFbxTakeInfo(info);
    return AddTakeInfo(copy);
}

bool KFbxScene::AddTakeInfo(KFbxTakeInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // The scene takes ownership: ClearTakeInfos deletes the info.
    mTakeInfos.push_back(info);
    return true;
}

KFbxTakeInfo* KFbxScene::GetTakeInfoAt(int index) const {
    // Out-of-range indices, negative ones included, give null rather than failing.
    if (index < 0 || index >= GetTakeInfoCount()) {
        return nullptr;
    }
    return mTakeInfos[static_cast<std::size_t>(index)];
}

// ---- objects ----------------------------------------------------------------

int KFbxScene::SourceCount(const KFbxClassId& classId) const {
    // A null class id would stand for every object.
    return classId == KFbxClassId() ? 0 : GetSrcObjectCount(classId);
}

// The index is passed on unchecked; GetSrcObject decides what an index out of range gives.
KFbxObject* KFbxScene::SourceAt(const KFbxClassId& classId, int index) const {
    return classId == KFbxClassId() ? nullptr : GetSrcObject(classId, index);
}

int KFbxScene::GetNodeCount() const { return SourceCount(KFbxNode::ClassId); }

KFbxNode* KFbxScene::GetNode(int index) const { return static_cast<KFbxNode*>(SourceAt(KFbxNode::ClassId, index)); }

KFbxNode* KFbxScene::FindNodeByName(const KString& name) const {
    return static_cast<KFbxNode*>(FindSourceByName(KFbxNode::ClassId, name));
}

int KFbxScene::GetTakeNodeContainerCount() const { return SourceCount(KFbxTakeNodeContainer::ClassId); }

KFbxTakeNodeContainer* KFbxScene::GetTakeNodeContainer(int index) const {
    return static_cast<KFbxTakeNodeContainer*>(SourceAt(KFbxTakeNodeContainer::ClassId, index));
}

int KFbxScene::GetGenericNodeCount() const { return SourceCount(KFbxGenericNode::ClassId); }

KFbxGenericNode* KFbxScene::GetGenericNode(int index) const {
    return static_cast<KFbxGenericNode*>(SourceAt(KFbxGenericNode::ClassId, index));
}

KFbxGenericNode* KFbxScene::FindGenericNodeByName(const KString& name) const {
    return static_cast<KFbxGenericNode*>(FindSourceByName(KFbxGenericNode::ClassId, name));
}

int KFbxScene::GetVideoCount() const { return SourceCount(KFbxVideo::ClassId); }

KFbxVideo* KFbxScene::GetVideo(int index) const { return static_cast<KFbxVideo*>(SourceAt(KFbxVideo::ClassId, index)); }

int KFbxScene::GetPoseCount() const { return SourceCount(KFbxPose::ClassId); }

KFbxPose* KFbxScene::GetPose(int index) const { return static_cast<KFbxPose*>(SourceAt(KFbxPose::ClassId, index)); }

int KFbxScene::GetCharacterCount() const { return SourceCount(KFbxCharacter::ClassId); }

KFbxCharacter* KFbxScene::GetCharacter(int index) const {
    return static_cast<KFbxCharacter*>(SourceAt(KFbxCharacter::ClassId, index));
}

int KFbxScene::CreateCharacter(const char* name) {
    return AddCreatedObject(KFbxCharacter::Create(mManager, name), KFbxCharacter::ClassId);
}

int KFbxScene::GetControlSetPlugCount() const { return SourceCount(KFbxControlSetPlug::ClassId); }

KFbxControlSetPlug* KFbxScene::GetControlSetPlug(int index) const {
    return static_cast<KFbxControlSetPlug*>(SourceAt(KFbxControlSetPlug::ClassId, index));
}

int KFbxScene::CreateControlSetPlug(const char* name) {
    return AddCreatedObject(KFbxControlSetPlug::Create(mManager, name), KFbxControlSetPlug::ClassId);
}

int KFbxScene::GetCharacterPoseCount() const { return SourceCount(KFbxCharacterPose::ClassId); }

KFbxCharacterPose* KFbxScene::GetCharacterPose(int index) const {
    return static_cast<KFbxCharacterPose*>(SourceAt(KFbxCharacterPose::ClassId, index));
}

int KFbxScene::CreateCharacterPose(const char* name) {
    return AddCreatedObject(KFbxCharacterPose::Create(mManager, name), KFbxCharacterPose::ClassId);
}

void KFbxScene::DestroyCharacterPose(int index) {
    if (KFbxCharacterPose* pose = GetCharacterPose(index)) {
        pose->Destroy(false, false);
    }
}

int KFbxScene::AddCreatedObject(KFbxObject* object, const KFbxClassId& classId) {
    // A failed creation gives -1, the same as a refused connection.
    if (object == nullptr) {
        return -1;
    }
    if (!ConnectObject(object)) {
        // A created object the scene refused is destroyed, so it is not left unowned.
        object->Destroy();
        return -1;
    }
    // The index assumes a new source is listed last among those of its class.
    return SourceCount(classId) - 1;
}

KFbxObject* KFbxScene::FindSourceByName(const KFbxClassId& classId, const KString& name) const {
    // A linear search in source order; the first object with the name wins, so duplicate names
    // hide the later ones.
    for (int index = 0; index < SourceCount(classId); ++index) {
        KFbxObject* object = SourceAt(classId, index);
        if (object != nullptr && name == object->GetName()) {
            return object;
        }
    }
    return nullptr;
}

bool KFbxScene::ConnectObject(KFbxObject* object) { return object != nullptr && ConnectSrc(object); }

void KFbxScene::FillNodeArrayByAttributeType(std::vector<KFbxNode*>& nodes, int attributeType, bool recursive) const {
    // The array is emptied first, so results from an earlier call are never mixed in.
    nodes.clear();
    if (recursive) {
        // Goes through the tree from the root, so nodes outside the tree are not found; with no
        // root the array stays empty.
        FillNodeArrayByAttributeTypeRecursive(nodes, attributeType, mRootNode);
        return;
    }
    // Goes through the scene's node sources, whatever their place in the tree.
    const int count = GetNodeCount();
    for (int index = 0; index < count; ++index) {
        KFbxNode* node = GetNode(index);
        if (node != nullptr && HasAttributeOfType(node, attributeType)) {
            nodes.push_back(node);
        }
    }
}

void KFbxScene::FillNodeArrayByAttributeTypeRecursive(std::vector<KFbxNode*>& nodes, int attributeType,
                                                      KFbxNode* node) const {
    if (node == nullptr) {
        return;
    }
    KFbxForEachNodeFrom(*node, [&nodes, attributeType](KFbxNode& visited) {
        if (HasAttributeOfType(&visited, attributeType)) {
            nodes.push_back(&visited);
        }
    });
}

// ---- layers and connections --------------------------------------------------

void KFbxScene::FixSkeletonInheritTypes(KFbxNode* node) {
    if (node == nullptr) {
        return;
    }
    KFbxForEachNodeBelow(*node, [](KFbxNode& child) {
        // The default only stands if the node does not report its own inherit type.
        KFbxNode::ETransformInheritType type = KFbxNode::eINHERIT_RrSs;
        child.GetTransformInheritType(type);
        KFbxNode* parent = child.GetParent();
        // Only nodes read from an old file are changed: a skeleton node with Rrs under a parent
        // that is not a skeleton gets RSrs.
        if (child.IsOldFile() && child.GetSkeleton() != nullptr && type == KFbxNode::eINHERIT_Rrs &&
            parent != nullptr && parent->GetSkeleton() == nullptr) {
            child.SetTransformInheritType(KFbxNode::eINHERIT_RSrs);
        }
    });
}

void KFbxScene::CreateVideoForTexture(const char* fileName, const char* relativeFileName, const char* videoName,
                                      const char* fallbackName, KFbxSdkManager* manager) {
    // A null or empty file name creates no video.
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    // One video per file: a single video for the whole scene would leave
    // every other texture's media out of the file.
    for (int i = 0; i < GetVideoCount(); ++i) {
        const KFbxVideo* video = GetVideo(i);
        const char* shown = video != nullptr ? video->GetFileName() : nullptr;
        // Names are compared exactly, so the same file written two different ways gives two
        // videos.
        if (shown != nullptr && std::strcmp(shown, fileName) == 0) {
            return;
        }
    }
    CreateVideoForFile(fileName, relativeFileName, videoName, fallbackName, manager);
}

KFbxVideo* KFbxScene::CreateVideoForFile(const char* fileName, const char* relativeFileName, const char* videoName,
                                         const char* fallbackName, KFbxSdkManager* manager) {
    // The fallback name is used when no video name is given; if both are missing, the video gets
    // an empty name.
    const char* name = videoName != nullptr && videoName[0] != '\0' ? videoName : fallbackName;
    KFbxVideo* video = KFbxVideo::Create(manager != nullptr ? manager : mManager, name != nullptr ? name : "");
    if (video == nullptr) {
        return nullptr;
    }
    video->SetFileName(fileName);
    // An empty relative name leaves the video's relative file name unset.
    if (relativeFileName != nullptr && relativeFileName[0] != '\0') {
        video->SetRelativeFileName(relativeFileName);
    }
    if (!ConnectObject(video)) {
        // A video the scene refused is destroyed and null is returned, as in AddCreatedObject.
        video->Destroy();
        return nullptr;
    }
    return video;
}

}  // namespace fbxsdk_2006_11_1
