/*
 * Turns wanted text into document-unique COLLADA ids. MakeName cleans the text, and Reserve makes
 * the cleaned base unique against every id handed out so far in mTaken, adding a numbered suffix
 * when needed. Get remembers the id per (object, kind) pair in mAssigned, so only its first call
 * for a pair reserves one. Find looks a pair up without reserving, and Clear empties all three
 * tables together, so suffix counting starts again from 1.
 */
#include <fbxfilesdk/collada/ColladaWriterIds.h>

#include <charconv>

namespace fbxsdk_2006_11_1 {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

KString ColladaWriterIds::MakeName(const char* wanted) {
    std::string name;
    for (const char* at = wanted != nullptr ? wanted : ""; *at != '\0'; ++at) {
        const char c = *at;
        // Each byte is tested on its own, so a multi-byte UTF-8 character becomes one '_' per
        // byte: "a é" gives "a___".
        name += IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' ? c : '_';
    }
    // "3d" becomes "_3d", and an empty or null text gives "_".
    if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_')) {
        name.insert(name.begin(), '_');
    }
    return KString(name.c_str());
}

KString ColladaWriterIds::Reserve(const KString& wanted) {
    const std::string base = MakeName(wanted.Buffer()).Buffer();
    if (mTaken.insert(base).second) {
        return KString(base.c_str());
    }
    // Ids once taken stay taken, so a base goes on from the suffix after the
    // last it gave instead of from 1: many objects of one name cost their
    // count, not its square.
    int& suffix = mNextSuffixes.try_emplace(base, 1).first->second;
    std::string id;
    do {
        char digits[16];
        // Sixteen chars hold any int in decimal, and the post-increment leaves the counter on the
        // next suffix to try.
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), suffix++);
        id = base + "_" + std::string(digits, end.ptr);
    } while (!mTaken.insert(id).second);
    return KString(id.c_str());
}

const KString& ColladaWriterIds::Get(const void* object, const char* kind, const KString& wanted) {
    // A null kind counts as the empty kind, so both name the same id.
    auto key = std::make_pair(object, std::string(kind != nullptr ? kind : ""));
    auto found = mAssigned.find(key);
    if (found == mAssigned.end()) {
        // Reserve runs only on the first call for a pair, so a later call with a different wanted
        // text still returns the first id.
        found = mAssigned.emplace(std::move(key), Reserve(wanted)).first;
    }
    return found->second;
}

const KString* ColladaWriterIds::Find(const void* object, const char* kind) const {
    const auto found = mAssigned.find(std::make_pair(object, std::string(kind != nullptr ? kind : "")));
    return found != mAssigned.end() ? &found->second : nullptr;
}

void ColladaWriterIds::Clear() {
    mTaken.clear();
    mNextSuffixes.clear();
    mAssigned.clear();
}

}  // namespace fbxsdk_2006_11_1
