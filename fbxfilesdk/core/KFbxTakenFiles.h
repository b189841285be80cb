// What the reads that filled a scene noted of the names of its files: whose
// names the rule for folders all may write took with each (KFbxFileJudge),
// so that an export that opens a file by one of them (a copy beside what it
// writes, an embedded medium) opens the file the same rule takes then.
#ifndef FBXFILESDK_CORE_KFBXTAKENFILES_H
#define FBXFILESDK_CORE_KFBXTAKENFILES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fbxsdk_2006_11_1 {

class KFbxTakenFiles {
public:
    struct Taken {
        // The owner of the model that gave the name, whose names the rule
        // takes too; none where the name only stands in for content the
        // model carries.
        std::optional<std::uint32_t> mModelOwner;
    };

    // Notes what a read made of the name, as the scene holds it; a later
    // read's note of the name replaces an earlier one's.
    void Note(std::string_view name, const Taken& taken);
    // Notes all other noted, as later notes.
    void Note(const KFbxTakenFiles& other);
    // What a read made of the name; null where none noted it (a name the
    // program gave).
    const Taken* Find(std::string_view name) const;
    void Clear() { mTaken.clear(); }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, Taken, NameHash, std::equal_to<>> mTaken;
};

}  // namespace fbxsdk_2006_11_1

#endif
