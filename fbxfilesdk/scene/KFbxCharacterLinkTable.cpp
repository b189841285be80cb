/*
 * Holds a constant table of character links in groups. Each entry pairs a link id with a name and
 * a third value, which KFbxCharacterGroupVersionByIndex returns. Lookups by group and position go
 * through EntryAt, which checks both bounds. Searches by name or by link id go through FindEntry,
 * which scans the groups in order and stops at the first match. Everything is constexpr data with
 * no state, so the functions can be called in any order.
 */
#include <fbxfilesdk/scene/KFbxCharacterLinkTable.h>

#include <cstring>

namespace fbxsdk_2006_11_1 {

namespace {

// An entry's position in its array is the index that the ByIndex functions take. Link ids within a
// group have gaps: group 0 goes from 3 to 5, because 4 sits in group 1.
constexpr KFbxCharacterGroupEntry kGroup0[] = {
    {0, "Hips", 4000},
    {1, "LeftUpLeg", 4000},
    {2, "LeftLeg", 4000},
    {3, "LeftFoot", 4000},
    {5, "RightUpLeg", 4000},
    {6, "RightLeg", 4000},
    {7, "RightFoot", 4000},
    {9, "Spine", 4000},
    {12, "LeftArm", 4000},
    {13, "LeftForeArm", 4000},
    {14, "LeftHand", 4000},
    {16, "RightArm", 4000},
    {17, "RightForeArm", 4000},
    {18, "RightHand", 4000},
    {20, "Head", 4000},
};
// The third value is set per entry, not per group: this group mixes 4000 and 4500.
constexpr KFbxCharacterGroupEntry kGroup1[] = {
    {4, "LeftToeBase", 4000},
    {8, "RightToeBase", 4000},
    {11, "LeftShoulder", 4000},
    {15, "RightShoulder", 4000},
    {19, "Neck", 4000},
    {90, "LeftFingerBase", 4500},
    {91, "RightFingerBase", 4500},
};
// Link ids are not sorted across groups: Spine1 is 10 while Spine2 is 29. A search by id therefore
// scans the groups rather than computing a position.
constexpr KFbxCharacterGroupEntry kGroup2[] = {
    {10, "Spine1", 4000},
    {29, "Spine2", 4000},
    {30, "Spine3", 4000},
    {31, "Spine4", 4000},
    {32, "Spine5", 4000},
    {33, "Spine6", 4000},
    {34, "Spine7", 4000},
    {35, "Spine8", 4000},
    {36, "Spine9", 4000},
};
constexpr KFbxCharacterGroupEntry kGroup3[] = {
    {21, "LeftUpLegRoll", 4000},
    {22, "LeftLegRoll", 4000},
    {23, "RightUpLegRoll", 4000},
    {24, "RightLegRoll", 4000},
    {25, "LeftArmRoll", 4000},
    {26, "LeftForeArmRoll", 4000},
    {27, "RightArmRoll", 4000},
    {28, "RightForeArmRoll", 4000},
};
// A group may hold a single entry, and GroupOf records its count as 1.
constexpr KFbxCharacterGroupEntry kGroup4[] = {
    {70, "HipsTranslation", 4000},
};
// Names are compared exactly by the name search, and only the first entry with a given name can be
// found. A name repeated in a later group would never be returned.
constexpr KFbxCharacterGroupEntry kGroup5[] = {
    {37, "LeftHandThumb1", 4000},
    {38, "LeftHandThumb2", 4000},
    {39, "LeftHandThumb3", 4000},
    {40, "LeftHandIndex1", 4000},
    {41, "LeftHandIndex2", 4000},
    {42, "LeftHandIndex3", 4000},
    {43, "LeftHandMiddle1", 4000},
    {44, "LeftHandMiddle2", 4000},
    {45, "LeftHandMiddle3", 4000},
    {46, "LeftHandRing1", 4000},
    {47, "LeftHandRing2", 4000},
    {48, "LeftHandRing3", 4000},
    {49, "LeftHandPinky1", 4000},
    {50, "LeftHandPinky2", 4000},
    {51, "LeftHandPinky3", 4000},
    {101, "LeftInHandThumb", 4500},
    {102, "LeftHandThumb4", 4500},
    {103, "LeftInHandIndex", 4500},
    {104, "LeftHandIndex4", 4500},
    {105, "LeftInHandMiddle", 4500},
    {106, "LeftHandMiddle4", 4500},
    {107, "LeftInHandRing", 4500},
    {108, "LeftHandRing4", 4500},
    {109, "LeftInHandPinky", 4500},
    {110, "LeftHandPinky4", 4500},
    {111, "LeftInHandExtraFinger", 4500},
    {112, "LeftHandExtraFinger1", 4500},
    {113, "LeftHandExtraFinger2", 4500},
    {114, "LeftHandExtraFinger3", 4500},
    {115, "LeftHandExtraFinger4", 4500},
};
constexpr KFbxCharacterGroupEntry kGroup6[] = {
    {52, "RightHandThumb1", 4000},
    {53, "RightHandThumb2", 4000},
    {54, "RightHandThumb3", 4000},
    {55, "RightHandIndex1", 4000},
    {56, "RightHandIndex2", 4000},
    {57, "RightHandIndex3", 4000},
    {58, "RightHandMiddle1", 4000},
    {59, "RightHandMiddle2", 4000},
    {60, "RightHandMiddle3", 4000},
    {61, "RightHandRing1", 4000},
    {62, "RightHandRing2", 4000},
    {63, "RightHandRing3", 4000},
    {64, "RightHandPinky1", 4000},
    {65, "RightHandPinky2", 4000},
    {66, "RightHandPinky3", 4000},
    {116, "RightInHandThumb", 4500},
    {117, "RightHandThumb4", 4500},
    {118, "RightInHandIndex", 4500},
    {119, "RightHandIndex4", 4500},
    {120, "RightInHandMiddle", 4500},
    {121, "RightHandMiddle4", 4500},
    {122, "RightInHandRing", 4500},
    {123, "RightHandRing4", 4500},
    {124, "RightInHandPinky", 4500},
    {125, "RightHandPinky4", 4500},
    {126, "RightInHandExtraFinger", 4500},
    {127, "RightHandExtraFinger1", 4500},
    {128, "RightHandExtraFinger2", 4500},
    {129, "RightHandExtraFinger3", 4500},
    {130, "RightHandExtraFinger4", 4500},
};
constexpr KFbxCharacterGroupEntry kGroup7[] = {
    {71, "Props0", 4000},
    {72, "Props1", 4000},
    {73, "Props2", 4000},
    {74, "Props3", 4000},
    {75, "Props4", 4000},
};
constexpr KFbxCharacterGroupEntry kGroup8[] = {
    {76, "GameModeParentLeftHipRoll", 4000},
    {77, "GameModeParentLeftKnee", 4000},
    {78, "GameModeParentLeftKneeRoll", 4000},
    {79, "GameModeParentRightHipRoll", 4000},
    {80, "GameModeParentRightKnee", 4000},
    {81, "GameModeParentRightKneeRoll", 4000},
    {82, "GameModeParentLeftShoulderRoll", 4000},
    {83, "GameModeParentLeftElbow", 4000},
    {84, "GameModeParentLeftElbowRoll", 4000},
    {85, "GameModeParentRightShoulderRoll", 4000},
    {86, "GameModeParentRightElbow", 4000},
    {87, "GameModeParentRightElbowRoll", 4000},
};
constexpr KFbxCharacterGroupEntry kGroup9[] = {
    {92, "Neck1", 4500},
    {93, "Neck2", 4500},
    {94, "Neck3", 4500},
    {95, "Neck4", 4500},
    {96, "Neck5", 4500},
    {97, "Neck6", 4500},
    {98, "Neck7", 4500},
    {99, "Neck8", 4500},
    {100, "Neck9", 4500},
};
constexpr KFbxCharacterGroupEntry kGroup10[] = {
    {131, "LeftInFootThumb", 4500},
    {132, "LeftFootThumb1", 4500},
    {133, "LeftFootThumb2", 4500},
    {134, "LeftFootThumb3", 4500},
    {135, "LeftFootThumb4", 4500},
    {136, "LeftInFootIndex", 4500},
    {137, "LeftFootIndex1", 4500},
    {138, "LeftFootIndex2", 4500},
    {139, "LeftFootIndex3", 4500},
    {140, "LeftFootIndex4", 4500},
    {141, "LeftInFootMiddle", 4500},
    {142, "LeftFootMiddle1", 4500},
    {143, "LeftFootMiddle2", 4500},
    {144, "LeftFootMiddle3", 4500},
    {145, "LeftFootMiddle4", 4500},
    {146, "LeftInFootRing", 4500},
    {147, "LeftFootRing1", 4500},
    {148, "LeftFootRing2", 4500},
    {149, "LeftFootRing3", 4500},
    {150, "LeftFootRing4", 4500},
    {151, "LeftInFootPinky", 4500},
    {152, "LeftFootPinky1", 4500},
    {153, "LeftFootPinky2", 4500},
    {154, "LeftFootPinky3", 4500},
    {155, "LeftFootPinky4", 4500},
    {156, "LeftInFootExtraFinger", 4500},
    {157, "LeftFootExtraFinger1", 4500},
    {158, "LeftFootExtraFinger2", 4500},
    {159, "LeftFootExtraFinger3", 4500},
    {160, "LeftFootExtraFinger4", 4500},
};
constexpr KFbxCharacterGroupEntry kGroup11[] = {
    {161, "RightInFootThumb", 4500},
    {162, "RightFootThumb1", 4500},
    {163, "RightFootThumb2", 4500},
    {164, "RightFootThumb3", 4500},
    {165, "RightFootThumb4", 4500},
    {166, "RightInFootIndex", 4500},
    {167, "RightFootIndex1", 4500},
    {168, "RightFootIndex2", 4500},
    {169, "RightFootIndex3", 4500},
    {170, "RightFootIndex4", 4500},
    {171, "RightInFootMiddle", 4500},
    {172, "RightFootMiddle1", 4500},
    {173, "RightFootMiddle2", 4500},
    {174, "RightFootMiddle3", 4500},
    {175, "RightFootMiddle4", 4500},
    {176, "RightInFootRing", 4500},
    {177, "RightFootRing1", 4500},
    {178, "RightFootRing2", 4500},
    {179, "RightFootRing3", 4500},
    {180, "RightFootRing4", 4500},
    {181, "RightInFootPinky", 4500},
    {182, "RightFootPinky1", 4500},
    {183, "RightFootPinky2", 4500},
    {184, "RightFootPinky3", 4500},
    {185, "RightFootPinky4", 4500},
    {186, "RightInFootExtraFinger", 4500},
    {187, "RightFootExtraFinger1", 4500},
    {188, "RightFootExtraFinger2", 4500},
    {189, "RightFootExtraFinger3", 4500},
    {190, "RightFootExtraFinger4", 4500},
};

// Pairs a group's entries with their count, so groups of different lengths fit in one array.
struct Group {
    const KFbxCharacterGroupEntry* mEntries;
    int mCount;
};

// N is deduced from the array's type, so adding or removing an entry updates the count with no
// number to edit.
template <int N>
constexpr Group GroupOf(const KFbxCharacterGroupEntry (&entries)[N]) {
    return Group{entries, N};
}

// Indexed by group number: entry g points at kGroup followed by g.
constexpr Group kGroups[kCharacterLinkGroupCount] = {
    GroupOf(kGroup0), GroupOf(kGroup1), GroupOf(kGroup2),  GroupOf(kGroup3),
    GroupOf(kGroup4), GroupOf(kGroup5), GroupOf(kGroup6),  GroupOf(kGroup7),
    GroupOf(kGroup8), GroupOf(kGroup9), GroupOf(kGroup10), GroupOf(kGroup11),
};

// Null for a group outside 0 to kCharacterLinkGroupCount - 1, or for an index outside that group's
// count. Group 4, index 1 is null because kGroup4 holds one entry.
const KFbxCharacterGroupEntry* EntryAt(int group, int index) {
    if (group < 0 || group >= kCharacterLinkGroupCount || index < 0 || index >= kGroups[group].mCount) {
        return nullptr;
    }
    return &kGroups[group].mEntries[index];
}

// The first entry, in table order through the groups 0 to last, that matches.
template <class Match>
bool FindEntry(int last, Match match, int& group, int& index) {
    // Groups 0 to last inclusive are scanned with their entries in order, so the first hit wins.
    // group and index are written only on success.
    for (int g = 0; g <= last; ++g) {
        for (int i = 0; i < kGroups[g].mCount; ++i) {
            if (match(kGroups[g].mEntries[i])) {
                group = g;
                index = i;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// An out-of-range group counts 0, so a loop over its entries runs no times.
int KFbxCharacterGroupCount(int group) {
    return group >= 0 && group < kCharacterLinkGroupCount ? kGroups[group].mCount : 0;
}

// -1 marks an invalid group or index.
int KFbxCharacterGroupElementByIndex(int group, int index) {
    const KFbxCharacterGroupEntry* entry = EntryAt(group, index);
    return entry != nullptr ? entry->mLinkId : -1;
}

// Null marks an invalid group or index.
const char* KFbxCharacterGroupNameByIndex(int group, int index) {
    const KFbxCharacterGroupEntry* entry = EntryAt(group, index);
    return entry != nullptr ? entry->mName : nullptr;
}

// 0 marks an invalid group or index.
int KFbxCharacterGroupVersionByIndex(int group, int index) {
    const KFbxCharacterGroupEntry* entry = EntryAt(group, index);
    return entry != nullptr ? entry->mVersion : 0;
}

// group is both input and output. With limit set, it names the last group searched, groups 0 to
// group inclusive, and must be in range or the call fails. "Neck" searched with limit and group 0
// fails, because it sits in group 1.
bool KFbxCharacterFindGroupIndexByName(const char* name, bool limit, int& group, int& index) {
    // A null name finds nothing. strcmp is case-sensitive, so "hips" does not match "Hips".
    if (name == nullptr) {
        return false;
    }
    int last = kCharacterLinkGroupCount - 1;
    if (limit) {
        if (group < 0 || group >= kCharacterLinkGroupCount) {
            return false;
        }
        last = group;
    }
    const auto hasName = [name](const KFbxCharacterGroupEntry& entry) { return std::strcmp(entry.mName, name) == 0; };
    return FindEntry(last, hasName, group, index);
}

// Searches every group. On failure, group and index keep the values they came in with.
bool KFbxCharacterFindGroupIndexByElement(int linkId, int& group, int& index) {
    const auto holdsId = [linkId](const KFbxCharacterGroupEntry& entry) { return entry.mLinkId == linkId; };
    return FindEntry(kCharacterLinkGroupCount - 1, holdsId, group, index);
}

// Table entries come first, so eCharacterReference answers "Reference" only when no entry holds
// its id. On failure name is left as it was.
bool KFbxCharacterLinkNameFromElement(int linkId, const char*& name) {
    // Local outputs keep the caller's variables out of the search.
    int group = 0;
    int index = 0;
    if (KFbxCharacterFindGroupIndexByElement(linkId, group, index)) {
        name = kGroups[group].mEntries[index].mName;
        return true;
    }
    if (linkId == eCharacterReference) {
        name = "Reference";
        return true;
    }
    return false;
}

}  // namespace fbxsdk_2006_11_1
