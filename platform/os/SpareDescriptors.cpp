#include <platform/os/SpareDescriptors.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace qalimor::os {

namespace {

// The holders are asked under this lock, so that none goes while asked; a
// holder takes its own lock under it, never this one under its own.
std::mutex& HoldersLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::pair<void*, LetGoOfSpare>>& Holders() {
    static std::vector<std::pair<void*, LetGoOfSpare>> holders;
    return holders;
}

}  // namespace

void AddSpareHolder(void* holder, LetGoOfSpare letGo) {
    const std::lock_guard<std::mutex> lock(HoldersLock());
    Holders().emplace_back(holder, letGo);
}

void RemoveSpareHolder(void* holder) {
    const std::lock_guard<std::mutex> lock(HoldersLock());
    auto& holders = Holders();
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [holder](const std::pair<void*, LetGoOfSpare>& held) { return held.first == holder; }),
                  holders.end());
}

bool LetGoOfSpareDescriptors() {
    const std::lock_guard<std::mutex> lock(HoldersLock());
    bool any = false;
    for (const auto& [holder, letGo] : Holders()) any = letGo(holder) || any;
    return any;
}

}  // namespace qalimor::os
