/*
 * Keeps a scene information's link to the slot of the scene that holds it, and clears that slot on
 * destruction so the scene keeps no dangling pointer; copying and clearing touch only the six
 * texts and the thumbnail pointer.
 */
#include <fbxfilesdk/scene/KFbxSceneInfo.h>

#include <fbxfilesdk/scene/KFbxSceneObjectFactory.h>

namespace fbxsdk_2006_11_1 {


KFbxSceneInfo::KFbxSceneInfo(KFbxSdkManager* manager, const char* name) : KFbxObject(manager, name) {}

KFbxSceneInfo::~KFbxSceneInfo() { SetHolder(nullptr); }

void KFbxSceneInfo::SetHolder(KFbxSceneInfo** slot) {
    // The old slot is emptied only while it still points here and differs from the new one, so a
    // slot already reused for another object is left alone.
    if (mHolder != nullptr && mHolder != slot && *mHolder == this) {
        *mHolder = nullptr;
    }
    mHolder = slot;
}

KFbxSceneInfo* KFbxSceneInfo::Create(KFbxSdkManager* manager, const char* name) {
    return KFbxCreateObjectOfClass<KFbxSceneInfo>(manager, ClassId, name);
}

KFbxPlug* KFbxSceneInfo::CreateFn(KFbxSdkManager* manager, const char* name) {
    return KFbxConstructObject<KFbxSceneInfo>(manager, name);
}

KFbxClassId KFbxSceneInfo::GetClassId() const { return ClassId; }

KFbxSceneInfo& KFbxSceneInfo::operator=(const KFbxSceneInfo& other) {
    if (this != &other) {
        mTitle = other.mTitle;
        mSubject = other.mSubject;
        mAuthor = other.mAuthor;
        mKeywords = other.mKeywords;
        mRevision = other.mRevision;
        mComment = other.mComment;
        mSceneThumbnail = other.mSceneThumbnail;
    }
    return *this;
}

void KFbxSceneInfo::Clear() {
    mTitle = "";
    mSubject = "";
    mAuthor = "";
    mKeywords = "";
    mRevision = "";
    mComment = "";
    mSceneThumbnail = nullptr;
}

}  // namespace fbxsdk_2006_11_1
