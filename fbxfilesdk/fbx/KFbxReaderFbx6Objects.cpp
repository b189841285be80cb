// The FBX 6 reader's materials, textures, videos, deformers, poses, caches
// and weighted maps.
#include <fbxfilesdk/fbx/KFbxReaderFbx6Pass.h>

#include <fbxfilesdk/core/KgeMath.h>
#include <fbxfilesdk/core/KgeMatrix.h>
#include <fbxfilesdk/fbx/KFbx.h>
#include <fbxfilesdk/fbx/KFbxClusterFields.h>
#include <fbxfilesdk/fbx/KFbxReaderFbx6Fields.h>
#include <fbxfilesdk/geometry/KFbxCache.h>
#include <fbxfilesdk/geometry/KFbxCluster.h>
#include <fbxfilesdk/geometry/KFbxGeometryWeightedMap.h>
#include <fbxfilesdk/geometry/KFbxSkin.h>
#include <fbxfilesdk/geometry/KFbxSurfaceLambert.h>
#include <fbxfilesdk/geometry/KFbxSurfacePhong.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/geometry/KFbxVertexCacheDeformer.h>
#include <fbxfilesdk/geometry/KFbxWeightedMapping.h>
#include <fbxfilesdk/scene/KFbxPose.h>
#include <fbxfilesdk/scene/KFbxScene.h>

#include <memory>
#include <new>

namespace fbxsdk_2006_11_1 {

using namespace fbx6read;


// A material is Lambert only when ShadingModel reads "lambert" in any letter case; any other
// model, or a missing field, gives Phong. It is connected to the scene and remembered under its
// prefixed name, so that ReadConnections can find it by the name the file's connections use.
void KFbxReaderFbx6Pass::ReadMaterial(const KString& prefixedName, const KString& /*typeName*/) {
    const KString shadingModel = mFile.FieldReadSDefault("ShadingModel", "phong");
    const KString name = WithoutPrefix(prefixedName);
    KFbxSurfaceMaterial* material = nullptr;
    if (shadingModel.CompareNoCase("lambert") == 0) {
        material = KFbxSurfaceLambert::Create(&mManager, name.Buffer());
    } else {
        material = KFbxSurfacePhong::Create(&mManager, name.Buffer());
    }
    // When creation fails, nothing is remembered, so Find returns null for this name and
    // ConnectObjects skips every connection that names it.
    if (material == nullptr) {
        return;
    }
    mScene.ConnectObject(material);
    Remember(prefixedName, material);
    const bool multiLayer = mFile.FieldReadIDefault("MultiLayer", 0) != 0;
    KFbxProperty multiLayerProperty = material->GetMultiLayer();
    // MultiLayer is stored as a bool: any nonzero value, for example 2, reads as true, and a
    // missing field reads as false.
    multiLayerProperty.Set(&multiLayer, eFbxValueBool);
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*material, nullptr, true);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
}

// Creates the texture, registers it for the connections, then reads its type, properties, media,
// file names, UV placement, alpha source and cropping from the record's block.
void KFbxReaderFbx6Pass::ReadTexture(const KString& prefixedName, const KString& /*typeName*/) {
    KFbxTexture* texture = KFbxTexture::Create(&mManager, WithoutPrefix(prefixedName).Buffer());
    if (texture == nullptr) {
        return;
    }
    mScene.ConnectObject(texture);
    Remember(prefixedName, texture);
    // A missing Type field sets an empty texture type.
    texture->SetTextureType(mFile.FieldReadSDefault("Type", "").Buffer());
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*texture, nullptr);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
    const KString mediaName = mFile.FieldReadSDefault("Media", "");
    texture->SetMediaName(mediaName.Buffer());
    const KString fileName = ReadFileNameField("FileName", prefixedName);
    const KString relativeName = ReadFileNameField("RelativeFilename", prefixedName);
    bool there = false;
    // FoundFileName chooses between the absolute and the relative name and sets there; the texture
    // stores the chosen name, and the names as read are kept for the texture's entry below.
    const KString found = FoundFileName(fileName, relativeName, there);
    texture->SetFileName(found.Buffer());
    texture->SetRelativeFileName(relativeName.Buffer());
    // A video connected to it hands it that video's names: its own file, or
    // the medium of that file's content, comes back once the connections
    // are made.
    mTextureFiles.push_back(TextureFile{texture, fileName, found, relativeName, mediaName, there});
    std::vector<double> pair;
    // A field with fewer than two values leaves the texture's translation as it is.
    if (ReadDoubles(mFile, "ModelUVTranslation", pair) && pair.size() >= 2) {
        texture->SetUVTranslation(KFbxVector2(pair[0], pair[1]));
    }
    if (ReadDoubles(mFile, "ModelUVScaling", pair) && pair.size() >= 2) {
        texture->SetUVScaling(KFbxVector2(pair[0], pair[1]));
    }
    const KString alphaSource = mFile.FieldReadSDefault("Texture_Alpha_Source", "None");
    // Only two spellings are recognized: "RGB_Intensity" gives eRGB_INTENSITY and "Alpha_Black"
    // gives eBLACK. Any other text, including the default "None", gives eNONE.
    texture->SetAlphaSource(alphaSource == "RGB_Intensity" ? KFbxTexture::eRGB_INTENSITY
                            : alphaSource == "Alpha_Black" ? KFbxTexture::eBLACK
                                                           : KFbxTexture::eNONE);
    std::vector<int> cropping;
    // Cropping is applied only when at least four integers are read; the first four go to
    // SetCropping in the order they were read.
    if (ReadInts(mFile, "Cropping", cropping) && cropping.size() >= 4) {
        texture->SetCropping(cropping[0], cropping[1], cropping[2], cropping[3]);
    }
}

// Only "Skin", "Cluster" and "VertexCache" make a deformer. Any other type name leaves deformer
// null, and the block is left unread; ReadObjects closes it.
void KFbxReaderFbx6Pass::ReadDeformer(const KString& prefixedName, const KString& typeName) {
    const KString name = WithoutPrefix(prefixedName);
    KFbxObject* deformer = nullptr;
    if (typeName == "Skin") {
        KFbxSkin* skin = KFbxSkin::Create(&mManager, name.Buffer());
        if (skin != nullptr) {
            // The field name is spelled as files store it; when it is absent, the accuracy is 50.
            skin->SetDeformAccuracy(ReadD(mFile, "Link_DeformAcuracy", 50.0));
        }
        deformer = skin;
    } else if (typeName == "Cluster") {
        KFbxCluster* cluster = KFbxCluster::Create(&mManager, name.Buffer());
        if (cluster != nullptr) {
            KFbxReadClusterFields(mFile, *cluster);
        }
        deformer = cluster;
    } else if (typeName == "VertexCache") {
        deformer = KFbxVertexCacheDeformer::Create(&mManager, name.Buffer());
    }
    if (deformer == nullptr) {
        return;
    }
    mScene.ConnectObject(deformer);
    Remember(prefixedName, deformer);
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*deformer, nullptr);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
}

void KFbxReaderFbx6Pass::ReadPose(const KString& prefixedName, const KString& /*typeName*/) {
    KFbxPose* pose = KFbxPose::Create(&mManager, WithoutPrefix(prefixedName).Buffer());
    if (pose == nullptr) {
        return;
    }
    // Anything other than "BindPose", including a missing Type field, makes a rest pose.
    const bool bindPose = mFile.FieldReadSDefault("Type", "RestPose") == "BindPose";
    pose->SetIsBindPose(bindPose);
    mScene.ConnectObject(pose);
    Remember(prefixedName, pose);
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*pose, nullptr);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
    // The nodes are named before connections give them their place; the
    // entries are made once the whole scene is read.
    while (mFile.FieldReadBegin("PoseNode")) {
        if (mFile.FieldReadBlockBegin()) {
            PendingPoseEntry entry;
            entry.mPose = pose;
            entry.mNodeName = mFile.FieldReadSDefault("Node", "");
            // ResolvePoses copies the matrix only when at least 16 values were read; otherwise it
            // adds a default KgeMatrix.
            ReadDoubles(mFile, "Matrix", entry.mMatrix);
            // The Local flag is read only for rest poses; a bind pose always stores its entries
            // with mLocal false.
            entry.mLocal = !bindPose && mFile.FieldReadIDefault("Local", 0) != 0;
            mPoseEntries.push_back(entry);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
}

void KFbxReaderFbx6Pass::ReadVideo(const KString& prefixedName, const KString& /*typeName*/) {
    // The video's class is looked up by name in the class registry; when that class is not
    // registered, CreateObject returns null and the record is skipped.
    KFbxObject* video = CreateObject("KFbxVideo", WithoutPrefix(prefixedName).Buffer());
    if (video == nullptr) {
        return;
    }
    mScene.ConnectObject(video);
    Remember(prefixedName, video);
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*video, nullptr);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
    // The contents are read after the properties, from the same block.
    ReadVideoContents(*video);
}

void KFbxReaderFbx6Pass::ReadCache(const KString& prefixedName, const KString& /*typeName*/) {
    KFbxCache* cache = KFbxCache::Create(&mManager, WithoutPrefix(prefixedName).Buffer());
    if (cache == nullptr) {
        return;
    }
    mScene.ConnectObject(cache);
    Remember(prefixedName, cache);
    if (mFile.FieldReadBegin("Properties60")) {
        if (mFile.FieldReadBlockBegin()) {
            ReadProperties(*cache, nullptr);
            mFile.FieldReadBlockEnd();
        }
        mFile.FieldReadEnd();
    }
}

namespace {

// The element a stored number names; -1 for numbers no element index holds
// (NaN included), which are skipped like any index out of range.
int ElementIndex(double value) { return value >= 0.0 && value < 2147483648.0 ? static_cast<int>(value) : -1; }

}  // namespace

void KFbxReaderFbx6Pass::ReadWeightedMap(const KString& prefixedName, const KString& /*typeName*/) {
    KFbxGeometryWeightedMap* map = KFbxGeometryWeightedMap::Create(&mManager, WithoutPrefix(prefixedName).Buffer());
    if (map == nullptr) {
        return;
    }
    mScene.ConnectObject(map);
    Remember(prefixedName, map);
    // Both counts default to 0, which leaves every index out of range, so no pair is stored. A
    // negative count returns with the map already in the scene but without values.
    const int sources = mFile.FieldReadIDefault("SourceCount", 0);
    const int destinations = mFile.FieldReadIDefault("DestinationCount", 0);
    if (sources < 0 || destinations < 0) {
        return;
    }
    // The mapping keeps the declared counts but stores only related
    // elements, so the counts cost nothing however large they are.
    auto mapping = std::unique_ptr<KFbxWeightedMapping>(new (std::nothrow) KFbxWeightedMapping(sources, destinations));
    if (mapping == nullptr) {
        mOutOfMemory = true;
        return;
    }
    while (mFile.FieldReadBegin("IndexMapping")) {
        // Each IndexMapping record is read in full, then closed, before its values are used. The
        // first value is the source, the second is not read, and (destination, weight) pairs
        // follow from index 2. For example, {3, 2, 0, 0.5, 4, 0.5} maps source 3 to destination 0
        // at 0.5 and to destination 4 at 0.5. A trailing odd value is ignored.
        const std::vector<double> values = RestD(mFile);
        mFile.FieldReadEnd();
        if (values.size() < 2) {
            continue;
        }
        const int source = ElementIndex(values[0]);
        for (std::size_t at = 2; at + 1 < values.size(); at += 2) {
            const int destination = ElementIndex(values[at]);
            // Each pair is checked on its own, so an invalid destination skips only that pair; an
            // invalid source skips every pair of its record.
            if (source < 0 || source >= sources || destination < 0 || destination >= destinations) {
                continue;
            }
            if (!mapping->Add(source, destination, values[at + 1])) {
                // On a failed Add the unique_ptr frees the partial mapping, so the map keeps no
                // values.
                mOutOfMemory = true;
                return;
            }
        }
    }
    // The map takes ownership of the mapping only once every record has been read.
    map->SetValues(std::move(mapping));
}

}  // namespace fbxsdk_2006_11_1
