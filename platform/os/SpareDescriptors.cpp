#include <platform/os/SpareDescriptors.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace qalimor::os {

namespace {

// The holders are asked under this lock, so that none goes while asked; a
// holder takes its own lock under it, never this one under its own.
std::mutex& HoldersLock() {
    static std::mutex lock;
    return lock;
}

// By holder: one goes at once, however many a program has made.
std::unordered_map<void*, LetGoOfSpare>& Holders() {
    static std::unordered_map<void*, LetGoOfSpare> holders;
    return holders;
}

// How long the process counts as short of descriptors after it lacked one.
constexpr std::chrono::steady_clock::duration kShortFor = std::chrono::seconds(1);

std::atomic<unsigned long> gLetGo{0};

// Until when it does, on the steady clock; 0 while it never lacked one, so
// that a process with descriptors to spare never reads the clock.
std::atomic<std::chrono::steady_clock::rep> gShortUntil{0};

}  // namespace

void AddSpareHolder(void* holder, LetGoOfSpare letGo) {
    const std::lock_guard<std::mutex> lock(HoldersLock());
    Holders().emplace(holder, letGo);
}

void RemoveSpareHolder(void* holder) {
    const std::lock_guard<std::mutex> lock(HoldersLock());
    Holders().erase(holder);
}

bool LetGoOfSpareDescriptors() {
    gShortUntil.store((std::chrono::steady_clock::now() + kShortFor).time_since_epoch().count(),
                      std::memory_order_relaxed);
    const std::lock_guard<std::mutex> lock(HoldersLock());
    bool any = false;
    for (const auto& [holder, letGo] : Holders()) any = letGo(holder) || any;
    if (any) gLetGo.fetch_add(1, std::memory_order_relaxed);
    return any;
}

unsigned long SpareDescriptorsLetGo() { return gLetGo.load(std::memory_order_relaxed); }

bool ShortOfDescriptors() {
    const std::chrono::steady_clock::rep until = gShortUntil.load(std::memory_order_relaxed);
    return until != 0 && std::chrono::steady_clock::now().time_since_epoch().count() < until;
}

}  // namespace qalimor::os
