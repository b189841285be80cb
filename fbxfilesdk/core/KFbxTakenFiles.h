// What the reads that filled a scene made of the files its names name: the
// file each read took by a name, and whose names the rule for folders all may
// write took with it (KFbxFileJudge), so that an export that opens a file by
// one of those names (a copy beside what it writes, an embedded medium)
// opens the very file the read took, or, where it took none, only a file the
// rule takes then.
#ifndef FBXFILESDK_CORE_KFBXTAKENFILES_H
#define FBXFILESDK_CORE_KFBXTAKENFILES_H

#include <platform/os/File.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace fbxsdk_2006_11_1 {

class KFbxTakenFiles {
public:
    struct Taken {
        // The file the read took by the name; none where it took none (the
        // name leads nowhere, or the rule refused the way).
        std::optional<qalimor::os::FileIdentity> mFile;
        // The owner of the model that gave the name, whose names the rule
        // takes too; none where the name only stands in for content the
        // model carries.
        std::optional<std::uint32_t> mModelOwner;
    };

    // Notes what a read made of the name, as the scene holds it; a later
    // read's note of the name replaces an earlier one's.
    void Note(const std::string& name, const Taken& taken) { mTaken[name] = taken; }
    // What a read made of the name; null where none noted it (a name the
    // program gave).
    const Taken* Find(const std::string& name) const {
        const auto found = mTaken.find(name);
        return found != mTaken.end() ? &found->second : nullptr;
    }
    // Notes all other noted, as later notes.
    void Note(const KFbxTakenFiles& other) {
        for (const auto& [name, taken] : other.mTaken) mTaken[name] = taken;
    }
    void Clear() { mTaken.clear(); }

private:
    std::unordered_map<std::string, Taken> mTaken;
};

}  // namespace fbxsdk_2006_11_1

#endif
