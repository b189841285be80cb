/*
 * Keeps a geometry's material and texture layer elements in agreement with the objects connected
 * as sources to its node, in both directions. Channel picks the layer element for each kind of
 * object, and ElementsOf gathers those present across layers. Fill rewrites the elements from the
 * node's sources. Connect connects to the node what the elements name, and can log each change in
 * a KFbxLayerConnectionRecord. The public functions run these over every geometry of a scene,
 * visiting texture channels in kChannelOrder. Other scene-wide geometry preparations sit beside
 * them.
 */
#include <fbxfilesdk/geometry/KFbxLayerReconciliation.h>

#include <fbxfilesdk/geometry/KFbxGeometry.h>
#include <fbxfilesdk/geometry/KFbxGeometryConverter.h>
#include <fbxfilesdk/geometry/KFbxLayerConnectionRecord.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxMeshRebuild.h>
#include <fbxfilesdk/geometry/KFbxSurfaceMaterial.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxScene.h>

#include <vector>

namespace fbxsdk_2006_11_1 {

namespace KFbxLayerReconciliation {

namespace {

// One layer element of pointers and the class of the objects it points to.
template <class Element, class Object>
struct Channel {
    // Specialised below for each element kind. Only the texture specialisation uses the channel,
    // because a layer holds a single material element.
    static Element* ElementOf(KFbxLayer& layer, int channel);
};

template <>
KFbxLayerElementMaterial* Channel<KFbxLayerElementMaterial, KFbxSurfaceMaterial>::ElementOf(KFbxLayer& layer, int) {
    return layer.GetMaterials();
}

template <>
KFbxLayerElementTexture* Channel<KFbxLayerElementTexture, KFbxTexture>::ElementOf(KFbxLayer& layer, int channel) {
    return layer.GetTexturesOfChannel(channel);
}

// Linear search by pointer that returns the first match, so a direct array holding an object twice
// resolves to the lower index; -1 when it is absent.
template <class Array, class Object>
int Find(const Array& direct, Object* object) {
    for (int index = 0; index < direct.GetCount(); ++index) {
        if (direct.GetAt(index) == object) {
            return index;
        }
    }
    return -1;
}

// The elements of the kind in the geometry's layers that hold one.
template <class Element, class Object>
std::vector<Element*> ElementsOf(KFbxGeometry& geometry, int channel) {
    std::vector<Element*> elements;
    for (int index = 0; index < geometry.GetLayerCount(); ++index) {
        if (Element* element = Channel<Element, Object>::ElementOf(*geometry.GetLayer(index), channel)) {
            elements.push_back(element);
        }
    }
    return elements;
}

// With fillDirect false, direct elements are left alone and only indexed elements are rewritten.
template <class Element, class Object>
void Fill(KFbxGeometry& geometry, int channel, bool fillDirect) {
    const KFbxNode* node = geometry.GetNode();
    if (node == nullptr) {
        return;
    }
    // Index i in an indexed element is read as objects[i], the node's i-th source of the class.
    const std::vector<Object*> objects = KFbxMeshRebuild::SourcesOf<Object>(*node);
    for (Element* element : ElementsOf<Element, Object>(geometry, channel)) {
        auto& direct = element->GetDirectArray();
        if (element->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
            // Appends the sources from the direct array's current count onward. A direct array of
            // 2 with 5 node sources gains sources 2, 3 and 4. Existing entries are not compared
            // with the sources, and a failed Add ends the loop.
            while (fillDirect && static_cast<std::size_t>(direct.GetCount()) < objects.size()) {
                if (direct.Add(objects[static_cast<std::size_t>(direct.GetCount())]) < 0) {
                    break;
                }
            }
            continue;
        }
        // Any mode other than direct is switched to index-to-direct, and its indices are read as
        // positions among the node's sources.
        element->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        // The index array has an entry per polygon and names few objects:
        // each object is looked for in the direct array once.
        constexpr int kNotLookedFor = -2;
        // Caches, for each source index, its slot in the direct array. For example, 1000 polygon
        // entries that all hold 0 cost a single Find.
        std::vector<int> positions(objects.size(), kNotLookedFor);
        DynamicArrayOf<int>& indices = element->GetIndexArray();
        for (int entry = 0; entry < indices.GetCount(); ++entry) {
            const int index = indices.GetAt(entry);
            // Negative indices, including -1, and indices past the node's sources all become -1.
            if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) {
                indices.SetAt(entry, -1);
                continue;
            }
            int& position = positions[static_cast<std::size_t>(index)];
            if (position == kNotLookedFor) {
                Object* object = objects[static_cast<std::size_t>(index)];
                // A null source maps to -1. A source already in the direct array reuses its slot,
                // and one not found is appended and its new index is used.
                position = object != nullptr ? Find(direct, object) : -1;
                if (object != nullptr && position == -1) {
                    position = direct.Add(object);
                }
            }
            indices.SetAt(entry, position);
        }
    }
}

// True when some index reaches count or beyond, meaning Connect will set it to -1 and so must keep
// the element first.
bool HasIndexPast(const DynamicArrayOf<int>& indices, int count) {
    for (int entry = 0; entry < indices.GetCount(); ++entry) {
        if (indices.GetAt(entry) >= count) {
            return true;
        }
    }
    return false;
}

// Keeps an element only when Connect will change it: always for a direct element, whose mode and
// indices are replaced, and for an indexed element only when some index is out of range.
// Connections are kept one at a time.
template <class Element, class Object>
void Connect(KFbxGeometry& geometry, int channel, KFbxLayerConnectionRecord* record) {
    KFbxNode* node = geometry.GetNode();
    if (node == nullptr) {
        return;
    }
    for (Element* element : ElementsOf<Element, Object>(geometry, channel)) {
        auto& direct = element->GetDirectArray();
        // count is taken once. The direct array itself is never changed here, only the mode, the
        // indices and the node's connections.
        const int count = direct.GetCount();
        DynamicArrayOf<int>& indices = element->GetIndexArray();
        const KFbxLayerElement::EReferenceMode mode = element->GetReferenceMode();
        // Elements in any other mode are skipped entirely, and their objects are not connected.
        if (mode != KFbxLayerElement::eDIRECT && mode != KFbxLayerElement::eINDEX_TO_DIRECT) {
            continue;
        }
        // What the record cannot keep stays as it is.
        if (record != nullptr && (mode == KFbxLayerElement::eDIRECT || HasIndexPast(indices, count)) &&
            !record->KeepElement(*element)) {
            continue;
        }
        if (mode == KFbxLayerElement::eDIRECT) {
            element->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
            // A direct array of 3 objects gets the indices 0, 1, 2. A failed Add ends the loop
            // early and leaves fewer indices.
            indices.RemoveAll();
            for (int index = 0; index < count; ++index) {
                if (indices.Add(index) < 0) {
                    break;
                }
            }
        }
        for (int index = 0; index < count; ++index) {
            Object* object = direct.GetAt(index);
            // Null entries, objects already connected and connections that fail are skipped, so
            // only new connections are recorded and later undone.
            if (object == nullptr || node->IsConnectedSrc(object) || !node->ConnectSrc(object)) {
                continue;
            }
            // A connection the record cannot keep would never be undone.
            if (record != nullptr && !record->KeepConnection(*node, *object)) {
                node->DisconnectSrc(object);
            }
        }
        // With count 2, the indices 0, 3, 1 become 0, -1, 1.
        for (int entry = 0; entry < indices.GetCount(); ++entry) {
            if (indices.GetAt(entry) >= count) {
                indices.SetAt(entry, -1);
            }
        }
    }
}

template <class Visit>
void ForEachGeometry(KFbxScene& scene, Visit visit) {
    // Geometries are the scene's sources of the geometry class, and null entries are skipped.
    for (int index = 0; index < scene.GetGeometryCount(); ++index) {
        if (KFbxGeometry* geometry = scene.GetGeometry(index)) {
            visit(*geometry);
        }
    }
}

template <class Visit>
void ForEachNodeOfType(KFbxScene& scene, int type, Visit visit) {
    std::vector<KFbxNode*> nodes;
    // All matching nodes are collected before any is visited, so a visitor may change a node's
    // attribute, as RemoveNurbsCurveAttributes does, after the search is done.
    scene.FillNodeArrayByAttributeType(nodes, type, false);
    for (KFbxNode* node : nodes) {
        visit(*node);
    }
}

}  // namespace

void FillFromConnections(KFbxGeometry& geometry, int channel) {
    // A channel that is neither the material channel nor a texture channel is ignored.
    if (channel == KFbxLayerElement::eMATERIAL) {
        Fill<KFbxLayerElementMaterial, KFbxSurfaceMaterial>(geometry, channel, true);
    } else if (KFbxLayerElement::IsTextureChannel(channel)) {
        // Only on the diffuse texture channel do direct elements gain the node's textures. Other
        // texture channels only have their indexed elements rewritten.
        Fill<KFbxLayerElementTexture, KFbxTexture>(geometry, channel, channel == KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
}

void ConnectFromLayers(KFbxGeometry& geometry, int channel, KFbxLayerConnectionRecord* record) {
    if (channel == KFbxLayerElement::eMATERIAL) {
        Connect<KFbxLayerElementMaterial, KFbxSurfaceMaterial>(geometry, channel, record);
    } else if (KFbxLayerElement::IsTextureChannel(channel)) {
        Connect<KFbxLayerElementTexture, KFbxTexture>(geometry, channel, record);
    }
}

void FillMaterialLayers(KFbxScene& scene) {
    ForEachGeometry(scene, [](KFbxGeometry& geometry) { FillFromConnections(geometry, KFbxLayerElement::eMATERIAL); });
}

void FillTextureLayers(KFbxScene& scene) {
    ForEachGeometry(scene, [](KFbxGeometry& geometry) {
        for (int channel : kChannelOrder) {
            FillFromConnections(geometry, channel);
        }
    });
}

void ConnectMaterials(KFbxScene& scene, KFbxLayerConnectionRecord* record) {
    ForEachGeometry(scene,
                    [record](KFbxGeometry& geometry) { ConnectFromLayers(geometry, KFbxLayerElement::eMATERIAL, record); });
}

void ConnectTextures(KFbxScene& scene, KFbxLayerConnectionRecord* record) {
    ForEachGeometry(scene, [record](KFbxGeometry& geometry) {
        for (int channel : kChannelOrder) {
            ConnectFromLayers(geometry, channel, record);
        }
    });
}

void ConvertNurbsSurfaceNodes(KFbxScene& scene) {
    std::vector<KFbxNode*> nodes;
    scene.FillNodeArrayByAttributeType(nodes, KFbxNodeAttribute::eNURBS_SURFACE, false);
    if (nodes.empty()) {
        return;
    }
    // The converter is created only when a NURBS surface node exists, and it is destroyed after
    // all nodes are processed.
    KFbxGeometryConverter* converter = KFbxGeometryConverter::Create(scene.GetSdkManager(), "");
    if (converter == nullptr) {
        return;
    }
    // Each node is converted at most as many times as it has attributes, stopping at the first
    // call that reports failure.
    for (KFbxNode* node : nodes) {
        // One surface per call; a node may carry several.
        for (int left = node->GetNodeAttributeCount(); left > 0 && converter->ConvertNodeNurbsSurfaceToNurb(node);
             --left) {
        }
    }
    converter->Destroy();
}

void ComputeMeshNormals(KFbxScene& scene) {
    ForEachNodeOfType(scene, KFbxNodeAttribute::eMESH, [](KFbxNode& node) {
        auto* mesh = dynamic_cast<KFbxMesh*>(node.GetMesh());
        // Meshes whose normals use any other mapping mode are left as they are.
        if (mesh != nullptr && mesh->GetNormalsMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
            mesh->ComputeVertexNormals(false);
        }
    });
}

void RemoveNurbsCurveAttributes(KFbxScene& scene) {
    ForEachNodeOfType(scene, KFbxNodeAttribute::eNURBS_CURVE, [](KFbxNode& node) { node.SetNodeAttribute(nullptr); });
}

}  // namespace KFbxLayerReconciliation

}  // namespace fbxsdk_2006_11_1
