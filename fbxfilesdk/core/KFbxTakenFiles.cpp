#include <fbxfilesdk/core/KFbxTakenFiles.h>

namespace fbxsdk_2006_11_1 {

void KFbxTakenFiles::Note(std::string_view name, const Taken& taken) {
    // A name noted again, as a texture's after its video's, costs no copy.
    const auto known = mTaken.find(name);
    if (known != mTaken.end()) {
        known->second = taken;
    } else {
        mTaken.emplace(name, taken);
    }
}

void KFbxTakenFiles::Note(const KFbxTakenFiles& other) {
    for (const auto& [name, taken] : other.mTaken) Note(name, taken);
}

const KFbxTakenFiles::Taken* KFbxTakenFiles::Find(std::string_view name) const {
    const auto found = mTaken.find(name);
    return found != mTaken.end() ? &found->second : nullptr;
}

}  // namespace fbxsdk_2006_11_1
