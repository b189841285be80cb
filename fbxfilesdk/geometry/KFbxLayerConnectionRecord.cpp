/*
 * Lets a caller undo layer changes later. KeepElement moves an element's reference mode and index
 * array into the record and leaves a copy of the indices in the element. KeepConnection notes each
 * node and object pair that was connected. Undo disconnects the pairs, then gives back each kept
 * mode and index array, the latest kept first.
 */
#include <fbxfilesdk/geometry/KFbxLayerConnectionRecord.h>

#include <fbxfilesdk/core/SdkAlloc.h>
#include <fbxfilesdk/geometry/KFbxArrayCopy.h>
#include <fbxfilesdk/scene/KFbxNode.h>

#include <new>

namespace fbxsdk_2006_11_1 {

bool KFbxLayerConnectionRecord::KeepElement(KFbxLayerElement& element) {
    // The element's own array is what is kept, so that giving it back needs
    // no memory: the element works on the copy.
    DynamicArrayOf<int>& indices = element.GetIndexArray();
    // The copy is made before anything is recorded, so if it fails neither the element nor the
    // record has changed.
    DynamicArrayOf<int> copy(indices.GetItemsPerBlock());
    if (!KFbxCopyDynamicArray(copy, indices)) {
        return false;
    }
    try {
        mElements.push_back({&element, element.GetReferenceMode(), DynamicArrayOf<int>()});
    } catch (const std::bad_alloc&) {
        SdkNoteAllocationFailure();
        return false;
    }
    // The swap happens only after the push_back that could throw has succeeded. The record then
    // holds the element's original array, and the element holds the copy.
    mElements.back().mIndices = std::move(indices);
    indices = std::move(copy);
    return true;
}

bool KFbxLayerConnectionRecord::KeepConnection(KFbxNode& node, KFbxObject& object) {
    try {
        mConnections.emplace_back(&node, &object);
    } catch (const std::bad_alloc&) {
        SdkNoteAllocationFailure();
        return false;
    }
    return true;
}

void KFbxLayerConnectionRecord::Undo() {
    // Reverse order undoes the latest connection first.
    for (auto connection = mConnections.rbegin(); connection != mConnections.rend(); ++connection) {
        connection->first->DisconnectSrc(connection->second);
    }
    mConnections.clear();
    for (auto kept = mElements.rbegin(); kept != mElements.rend(); ++kept) {
        kept->mElement->SetReferenceMode(kept->mMode);
        kept->mElement->GetIndexArray() = std::move(kept->mIndices);
    }
    mElements.clear();
}

}  // namespace fbxsdk_2006_11_1
