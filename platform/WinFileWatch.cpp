#include "WinFileWatch.h"

#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "WinDebug.h"

namespace {

// What a folder on the way reports: its entries made, removed and renamed
// (the name tells whether it is the one that leads on), and the folder's own
// status, rename and removal.
constexpr uint32_t FOLDER_EVENTS = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF |
                                   IN_DELETE_SELF | IN_ONLYDIR;
// What the file reports: every change of its bytes or status.
constexpr uint32_t FILE_EVENTS = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

// Events that concern the watched thing itself rather than an entry in it.
constexpr uint32_t SELF_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED;

// Whether the path is absolute and has no empty, "." or ".." part.
bool IsPlainFullPath(const char* sz) {
    if (sz == nullptr || sz[0] != '/' || sz[1] == '\0') return false;
    for (const char* p = sz; (p = strchr(p, '/')) != nullptr; p++) {
        const char c1 = p[1];
        if (c1 == '/' || c1 == '\0') return false;
        if (c1 == '.' && (p[2] == '/' || p[2] == '\0' || (p[2] == '.' && (p[3] == '/' || p[3] == '\0')))) return false;
    }
    return true;
}

}  // namespace

// The process's one queue of reports and who listens to each watch number.
class CFileWatchQueue {
public:
    static CFileWatchQueue& Get() {
        // Never destroyed: a watch in an object that outlives the statics may
        // still stop.
        static CFileWatchQueue* s_pQueue = new CFileWatchQueue();
        return *s_pQueue;
    }

    BOOL Start(CFileWatch& cWatch, const std::string& sPath) {
        std::lock_guard<std::mutex> lock(m_cLock);
        if (!Ready()) return FALSE;
        // Reports already queued are about what happened before this watch.
        Drain();
        // Each folder from the root down listens for the name of the next
        // part; the file for anything at all.
        size_t nAt = 0;
        while (nAt != std::string::npos) {
            const size_t nNext = sPath.find('/', nAt + 1);
            const bool bFile = nNext == std::string::npos;
            const std::string sWatched = nAt == 0 ? std::string("/") : sPath.substr(0, nAt);
            const std::string sName = sPath.substr(nAt + 1, bFile ? std::string::npos : nNext - nAt - 1);
            if (!Listen(cWatch, sWatched, FOLDER_EVENTS, sName)) {
                Unlisten(cWatch);
                return FALSE;
            }
            if (bFile && !Listen(cWatch, sPath, FILE_EVENTS, std::string())) {
                Unlisten(cWatch);
                return FALSE;
            }
            nAt = nNext;
        }
        cWatch.m_bChanged = FALSE;
        return TRUE;
    }

    void Stop(CFileWatch& cWatch) {
        std::lock_guard<std::mutex> lock(m_cLock);
        Unlisten(cWatch);
    }

    BOOL HasChanged(CFileWatch& cWatch) {
        std::lock_guard<std::mutex> lock(m_cLock);
        Drain();
        return cWatch.m_bChanged;
    }

private:
    struct SListener {
        CFileWatch* pWatch;
        // The entry of the watched folder that leads on; empty for the file.
        std::string sName;
    };

    BOOL Ready() {
        if (m_nQueue >= 0) return TRUE;
        if (m_bRefused) return FALSE;
        m_nQueue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_nQueue < 0) {
            // Said once: every archive then looks at its path instead.
            m_bRefused = true;
            PlatformLog("file watch: no change queue (%s); files kept open are looked at on each use",
                        strerror(errno));
            return FALSE;
        }
        return TRUE;
    }

    BOOL Listen(CFileWatch& cWatch, const std::string& sWatched, uint32_t nEvents, const std::string& sName) {
        const int nWatch = inotify_add_watch(m_nQueue, sWatched.c_str(), nEvents | IN_DONT_FOLLOW);
        if (nWatch < 0) {
            if (errno == ENOSPC && !m_bFullSaid) {
                m_bFullSaid = true;
                PlatformLog("file watch: the system has no watch left; files kept open are looked at on each use");
            }
            return FALSE;
        }
        m_mapListeners[nWatch].push_back({&cWatch, sName});
        cWatch.m_aWatches.push_back(nWatch);
        return TRUE;
    }

    void Unlisten(CFileWatch& cWatch) {
        for (int nWatch : cWatch.m_aWatches) {
            auto it = m_mapListeners.find(nWatch);
            if (it == m_mapListeners.end()) continue;
            std::vector<SListener>& aListeners = it->second;
            const size_t nBefore = aListeners.size();
            aListeners.erase(std::remove_if(aListeners.begin(), aListeners.end(),
                                            [&](const SListener& c) { return c.pWatch == &cWatch; }),
                             aListeners.end());
            // The number is given back only by its last listener; one the
            // system dropped already is not in the map.
            if (aListeners.empty() && nBefore > 0) {
                inotify_rm_watch(m_nQueue, nWatch);
                m_mapListeners.erase(it);
            }
        }
        cWatch.m_aWatches.clear();
    }

    void MarkAll() {
        for (auto& cEntry : m_mapListeners) {
            for (SListener& cListener : cEntry.second) cListener.pWatch->m_bChanged = TRUE;
        }
    }

    // Takes every queued report and marks the watches it concerns.
    void Drain() {
        alignas(struct inotify_event) char aBuffer[16 * (sizeof(struct inotify_event) + NAME_MAX + 1)];
        for (;;) {
            // Asking how much is queued is cheaper than a read that finds
            // nothing, which is the common case.
            int nQueued = 0;
            if (ioctl(m_nQueue, FIONREAD, &nQueued) == 0 && nQueued == 0) return;
            const ssize_t nRead = read(m_nQueue, aBuffer, sizeof(aBuffer));
            if (nRead < 0 && errno == EINTR) continue;
            if (nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (nRead <= 0) {
                // The queue cannot be read: nothing can be known any more.
                MarkAll();
                return;
            }
            size_t nAt = 0;
            const size_t nEnd = static_cast<size_t>(nRead);
            while (nAt < nEnd) {
                struct inotify_event cEvent;
                if (nEnd - nAt < sizeof(cEvent)) {
                    MarkAll();
                    return;
                }
                memcpy(&cEvent, aBuffer + nAt, sizeof(cEvent));
                if (cEvent.len > nEnd - nAt - sizeof(cEvent)) {
                    MarkAll();
                    return;
                }
                const char* pName = aBuffer + nAt + sizeof(cEvent);
                Handle(cEvent, cEvent.len > 0 ? std::string(pName, strnlen(pName, cEvent.len)) : std::string());
                nAt += sizeof(cEvent) + cEvent.len;
            }
        }
    }

    void Handle(const struct inotify_event& cEvent, const std::string& sName) {
        if ((cEvent.mask & IN_Q_OVERFLOW) != 0) {
            MarkAll();
            return;
        }
        auto it = m_mapListeners.find(cEvent.wd);
        if (it == m_mapListeners.end()) return;
        const bool bSelf = (cEvent.mask & SELF_EVENTS) != 0 || sName.empty();
        for (SListener& cListener : it->second) {
            // Names are compared without regard to case: the path resolver
            // may take either form of a name.
            if (cListener.sName.empty() || bSelf || strcasecmp(cListener.sName.c_str(), sName.c_str()) == 0) {
                cListener.pWatch->m_bChanged = TRUE;
            }
        }
        // The system has let the number go (what it watched is gone): its
        // listeners are marked and no longer give it back.
        if ((cEvent.mask & IN_IGNORED) != 0) m_mapListeners.erase(it);
    }

    std::mutex m_cLock;
    int m_nQueue = -1;
    bool m_bRefused = false;
    bool m_bFullSaid = false;
    std::unordered_map<int, std::vector<SListener>> m_mapListeners;
};

CFileWatch::~CFileWatch() { Stop(); }

BOOL CFileWatch::Start(LPCSTR szFullPath) {
    Stop();
    if (!IsPlainFullPath(szFullPath)) return FALSE;
    // The watches follow names, so a link on the way would hide the names
    // it leads through; such a path is looked at instead.
    char szReal[PATH_MAX];
    if (realpath(szFullPath, szReal) == nullptr || strcmp(szReal, szFullPath) != 0) return FALSE;
    struct stat st;
    if (lstat(szFullPath, &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
    m_bWatching = CFileWatchQueue::Get().Start(*this, szFullPath);
    return m_bWatching;
}

void CFileWatch::Stop() {
    if (!m_bWatching) return;
    CFileWatchQueue::Get().Stop(*this);
    m_bWatching = FALSE;
}

BOOL CFileWatch::HasChanged() {
    if (!m_bWatching) return TRUE;
    return CFileWatchQueue::Get().HasChanged(*this);
}
