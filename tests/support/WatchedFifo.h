// A FIFO whose opens are seen: opening one releases a writer waiting on it,
// which no look at a name that leads there may do.
#ifndef TESTS_SUPPORT_WATCHEDFIFO_H
#define TESTS_SUPPORT_WATCHEDFIFO_H

#include <climits>
#include <string>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class WatchedFifo {
public:
    WatchedFifo() = default;
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;
    ~WatchedFifo() {
        if (mWatch >= 0) close(mWatch);
    }

    // Makes the FIFO of the path and watches it, by what it is, wherever
    // it is renamed; false where either fails.
    bool Make(const std::string& path) {
        if (mkfifo(path.c_str(), 0600) != 0) return false;
        mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return mWatch >= 0 && inotify_add_watch(mWatch, path.c_str(), IN_OPEN) >= 0;
    }
    // Whether anything opened it since it was made, or since last asked.
    bool WasOpened() const {
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        return read(mWatch, event, sizeof event) > 0;
    }

private:
    int mWatch = -1;
};

#endif
