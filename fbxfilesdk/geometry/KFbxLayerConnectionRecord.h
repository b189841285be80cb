// What connecting the materials and textures of a geometry's layers to its
// node changed, kept by a caller that needs them connected only for a while
// (a writer, which must leave the caller's scene as it found it) so that
// the changes can be undone.
#ifndef FBXFILESDK_GEOMETRY_KFBXLAYERCONNECTIONRECORD_H
#define FBXFILESDK_GEOMETRY_KFBXLAYERCONNECTIONRECORD_H

#include <fbxfilesdk/core/DynamicArray.h>
#include <fbxfilesdk/geometry/KFbxLayerElement.h>

#include <utility>
#include <vector>

namespace fbxsdk_2006_11_1 {

class KFbxNode;
class KFbxObject;

class KFbxLayerConnectionRecord {
public:
    // To be called before the element's reference mode or indices change:
    // it keeps them, the element going on with a copy of its indices. False,
    // nothing kept, when memory runs out; the element must then stay as it is.
    bool KeepElement(KFbxLayerElement& element);
    // The object was connected to the node as a source.
    bool KeepConnection(KFbxNode& node, KFbxObject& object);

    // Disconnects what was connected and gives every element kept its
    // reference mode and indices back, last first, and forgets them all. An
    // object that joined the node's scene through its connection stays there.
    void Undo();

private:
    struct KeptElement {
        KFbxLayerElement* mElement;
        KFbxLayerElement::EReferenceMode mMode;
        DynamicArrayOf<int> mIndices;
    };
    std::vector<KeptElement> mElements;
    std::vector<std::pair<KFbxNode*, KFbxObject*>> mConnections;
};

}  // namespace fbxsdk_2006_11_1

#endif
