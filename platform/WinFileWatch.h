// CFileWatch: whether a file kept open may have changed, or its full path may
// lead elsewhere now, told without a look at the path each time. The system
// reports every write to the file and change of its status, and every
// rename, removal or creation of a name along the path, to one queue for the
// process; the first report that concerns a watch marks it for good.
//
// A watch costs one system call a question while nothing happens. It covers
// what is done through the file system's calls; bytes changed through a
// mapping of the file may go unreported until the file is closed.
//
// Threads: every watch is asked and changed under one lock of its own; one
// object is used by one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "WinTypes.h"

class CFileWatchQueue;

class CFileWatch {
public:
    CFileWatch() = default;
    ~CFileWatch();
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;

    // Begins watching the regular file at a full path (an absolute path with
    // no "." or ".." part and no symbolic link on the way) and every folder
    // above it; a watch already running stops first. FALSE when the path
    // cannot be watched so (not such a path, or the system has no watch
    // left): the caller looks at the path itself then. What happened before
    // the watch began is not reported: look at the file once after Start.
    BOOL Start(LPCSTR szFullPath);
    void Stop();
    BOOL IsWatching() const { return m_bWatching; }
    // TRUE once the file may have changed since Start: written or cut, its
    // status changed, it or a folder above it renamed, removed or replaced,
    // a name put where one of them was, or the queue overflowed so that
    // nobody knows. TRUE as well when nothing is watched.
    BOOL HasChanged();

private:
    friend class CFileWatchQueue;

    // The system's watch numbers this watch listens to, the file's last.
    std::vector<int> m_aWatches;
    BOOL m_bWatching = FALSE;
    // Set by the queue, under its lock.
    BOOL m_bChanged = FALSE;
};
