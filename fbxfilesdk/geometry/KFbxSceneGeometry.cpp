// The scene's operations on its materials, textures and geometries: they
// live with the geometry classes they reach, so the scene library never
// depends on them.
#include <fbxfilesdk/scene/KFbxScene.h>

#include <fbxfilesdk/core/KFbxPath.h>
#include <fbxfilesdk/core/KFbxSystemUtils.h>
#include <fbxfilesdk/geometry/KFbxGeometry.h>
#include <fbxfilesdk/geometry/KFbxLayerReconciliation.h>
#include <fbxfilesdk/geometry/KFbxSurfaceMaterial.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxLight.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include <string>
#include <unordered_set>

namespace fbxsdk_2006_11_1 {

// Materials, textures and geometries are the scene's source objects of their class id. Each getter
// casts the source to the class that its id was asked for.
int KFbxScene::GetMaterialCount() const { return SourceCount(KFbxSurfaceMaterial::ClassId); }

KFbxSurfaceMaterial* KFbxScene::GetMaterial(int index) const {
    return static_cast<KFbxSurfaceMaterial*>(SourceAt(KFbxSurfaceMaterial::ClassId, index));
}

KFbxSurfaceMaterial* KFbxScene::FindMaterialByName(const KString& name) const {
    return static_cast<KFbxSurfaceMaterial*>(FindSourceByName(KFbxSurfaceMaterial::ClassId, name));
}

int KFbxScene::GetTextureCount() const { return SourceCount(KFbxTexture::ClassId); }

KFbxTexture* KFbxScene::GetTexture(int index) const {
    return static_cast<KFbxTexture*>(SourceAt(KFbxTexture::ClassId, index));
}

KFbxTexture* KFbxScene::FindTextureByName(const KString& name) const {
    return static_cast<KFbxTexture*>(FindSourceByName(KFbxTexture::ClassId, name));
}

int KFbxScene::GetGeometryCount() const { return SourceCount(KFbxGeometry::ClassId); }

KFbxGeometry* KFbxScene::GetGeometry(int index) const {
    return static_cast<KFbxGeometry*>(SourceAt(KFbxGeometry::ClassId, index));
}

void KFbxScene::FillMaterialLayersFromConnections() { KFbxLayerReconciliation::FillMaterialLayers(*this); }

// A null geometry is ignored. The channel is passed through as given, so the material channel
// fills material elements here too.
void KFbxScene::FillTextureLayerOfChannelFromConnections(KFbxGeometry* geometry, int channel) {
    if (geometry != nullptr) {
        KFbxLayerReconciliation::FillFromConnections(*geometry, channel);
    }
}

void KFbxScene::FillTextureLayersFromConnections() { KFbxLayerReconciliation::FillTextureLayers(*this); }

// No record is passed, so these connections and layer changes are kept.
void KFbxScene::ConnectMaterialsFromLayers() { KFbxLayerReconciliation::ConnectMaterials(*this); }

// A null geometry is ignored, and the material channel connects materials through this call as
// well.
void KFbxScene::ConnectTexturesOfChannelFromLayers(KFbxGeometry* geometry, int channel) {
    if (geometry != nullptr) {
        KFbxLayerReconciliation::ConnectFromLayers(*geometry, channel);
    }
}

void KFbxScene::ConnectTexturesFromLayers() { KFbxLayerReconciliation::ConnectTextures(*this); }

// Makes at most one video per file name across textures and light files. Empty names and files
// that an existing video already shows are skipped.
void KFbxScene::CreateVideosForTextures() {
    // The files the videos show, kept up as videos are made: looking through
    // every video for each texture cost the square of their number.
    std::unordered_set<std::string> shown;
    // Seeded from the existing videos so that no second video is made for their files.
    for (int i = 0; i < GetVideoCount(); ++i) {
        const KFbxVideo* video = GetVideo(i);
        if (const char* file = video != nullptr ? video->GetFileName() : nullptr) {
            shown.insert(file);
        }
    }
    const auto createFor = [this, &shown](const char* fileName, const char* relativeFileName, const char* videoName,
                                          const char* fallbackName) {
        // A file is marked only when CreateVideoForFile returns a video, so a failed creation is
        // tried again by the next texture or light that names the same file.
        if (fileName != nullptr && fileName[0] != '\0' && shown.count(fileName) == 0 &&
            CreateVideoForFile(fileName, relativeFileName, videoName, fallbackName, mManager) != nullptr) {
            shown.insert(fileName);
        }
    };
    // Textures are handled first, so a light that shares a texture's file gets no video of its
    // own.
    for (int i = 0; i < GetTextureCount(); ++i) {
        const KFbxTexture* texture = GetTexture(i);
        if (texture != nullptr) {
            createFor(texture->GetFileName(), texture->GetRelativeFileName(), texture->GetMediaName(),
                      texture->GetName());
        }
    }
    for (int i = 0; i < GetNodeCount(); ++i) {
        KFbxNode* node = GetNode(i);
        auto* light = node != nullptr ? dynamic_cast<KFbxLight*>(node->GetLight()) : nullptr;
        const char* fileName = light != nullptr ? light->GetFileName() : nullptr;
        if (fileName == nullptr) {
            continue;
        }
        // A path that is already relative is passed with no relative name. An absolute one gets a
        // path relative to the current directory.
        const KString file(fileName);
        KString relative;
        if (!KFbxIsRelativePath(file)) {
            KString base = KFbxGetCurrentDirectory();
            // A non-empty base gains a trailing slash when it lacks one: "/work" becomes "/work/".
            if (!base.IsEmpty() && base.Buffer()[base.GetLen() - 1] != '/') {
                base += "/";
            }
            relative = KFbxGetRelativeFilePath(base, file);
        }
        // The fallback name comes from the file's own path, and the video name passed is empty.
        const KString fallback = KFbxExtractFileName(file, true);
        // An empty relative path is passed as null.
        createFor(fileName, relative.IsEmpty() ? nullptr : relative.Buffer(), "", fallback.Buffer());
    }
}

void KFbxScene::ConvertNurbsSurfaceNodes() { KFbxLayerReconciliation::ConvertNurbsSurfaceNodes(*this); }

void KFbxScene::ComputeMeshNormals() { KFbxLayerReconciliation::ComputeMeshNormals(*this); }

void KFbxScene::RemoveNurbsCurveAttributes() { KFbxLayerReconciliation::RemoveNurbsCurveAttributes(*this); }

KFbxSurfaceMaterial* GetSrcMaterial(const KFbxObject* object, int index) {
    // Null when the object is null or the material class id equals a default-constructed
    // KFbxClassId.
    if (object == nullptr || KFbxSurfaceMaterial::ClassId == KFbxClassId()) {
        return nullptr;
    }
    return static_cast<KFbxSurfaceMaterial*>(object->GetSrcObject(KFbxSurfaceMaterial::ClassId, index));
}

KFbxTexture* GetSrcTexture(const KFbxObject* object, int index) {
    // Null when the object is null or the texture class id equals a default-constructed
    // KFbxClassId.
    if (object == nullptr || KFbxTexture::ClassId == KFbxClassId()) {
        return nullptr;
    }
    return static_cast<KFbxTexture*>(object->GetSrcObject(KFbxTexture::ClassId, index));
}

}  // namespace fbxsdk_2006_11_1
