// Descriptors a process keeps open only to spare itself work later, as the
// folders a walk holds for the paths after it, are spare: an open that finds
// the process, or the system, out of descriptors has every holder in the
// process let go of its spare ones and is tried again. So holding them never
// makes an open fail that would succeed without them, whatever the limit and
// however many descriptors the rest of the program has open.
#ifndef PLATFORM_OS_SPAREDESCRIPTORS_H
#define PLATFORM_OS_SPAREDESCRIPTORS_H

#include <cerrno>
#include <type_traits>

namespace qalimor::os {

// Has the holder close its spare descriptors but those in use; whether it
// closed any. Asked from any thread, at any time between AddSpareHolder and
// RemoveSpareHolder. (A plain function: it is asked where the process has no
// descriptor to spare, which a sanitizer's check of a virtual call may need.)
using LetGoOfSpare = bool (*)(void* holder);

void AddSpareHolder(void* holder, LetGoOfSpare letGo);
// Once it returns, the holder is asked nothing more.
void RemoveSpareHolder(void* holder);
// Has every holder let go of its spare descriptors; whether any did. For a
// while after, the process counts as short of descriptors.
bool LetGoOfSpareDescriptors();
// How many times holders let go of spare descriptors so far, in any thread.
unsigned long SpareDescriptorsLetGo();
// Whether the process lacked a descriptor within the last second: holders
// then keep none spare, which other threads' opens would only take back.
bool ShortOfDescriptors();

// What open gives (a descriptor, or a pointer that holds one), asked again
// once spare descriptors are let go of where it failed for want of
// descriptors (EMFILE, ENFILE); its failure, errno set, where none was
// spare.
template <typename Open>
auto OpenSparing(Open&& open) {
    // Tried again while spare descriptors were let go of since the try
    // before, here or in another thread (which may have let go of what this
    // one would have), for a few rounds should others take them meanwhile.
    for (int round = 0;; ++round) {
        const unsigned long letGo = SpareDescriptorsLetGo();
        auto opened = open();
        bool failed = false;
        if constexpr (std::is_pointer_v<decltype(opened)>) {
            failed = opened == nullptr;
        } else {
            failed = opened < 0;
        }
        if (!failed || (errno != EMFILE && errno != ENFILE) || round == 7) return opened;
        const int failure = errno;
        if (!LetGoOfSpareDescriptors() && SpareDescriptorsLetGo() == letGo) {
            errno = failure;
            return opened;
        }
    }
}

}  // namespace qalimor::os

#endif
