// Mutexes that waits can own, and named mutexes that also guard between
// processes (the game's single-instance check).
//
// A named mutex keeps a lock file open in the user's runtime folder and holds
// an exclusive flock on it while some thread of this process owns the mutex.
// The system drops a flock when its process dies, so a crashed instance never
// leaves the guard held. A flock belongs to the open file, so one process keeps
// one object per name: a second CreateMutexA with the same name shares it.
// The lock file is never removed: removing it could leave two processes each
// holding a lock on a different file of the same name.
#include "WinSync.h"

#include "WinThread.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

class CMutexObject;

// Guarded by the kernel lock. Never destroyed, like the kernel state.
struct CMutexRegistry {
    std::vector<CMutexObject*> m_lMutexes;            // every mutex, for abandonment at thread exit
    std::map<std::string, CMutexObject*> m_mapNamed;  // named mutexes of this process
};

CMutexRegistry& Registry() {
    static CMutexRegistry* s_pRegistry = new CMutexRegistry;
    return *s_pRegistry;
}

// Gives up, at the end of a thread, the mutexes the thread still owns. Made
// the first time a thread takes a mutex.
struct CMutexExitHook {
    DWORD m_dwThreadId = 0;
    ~CMutexExitHook();
};
thread_local CMutexExitHook t_mutexExitHook;

class CMutexObject : public CKernelObject {
public:
    CMutexObject(std::string sName, int nFd) : m_sName(std::move(sName)), m_nFd(nFd) {
        std::lock_guard<std::mutex> lock(KernelLock());
        Registry().m_lMutexes.push_back(this);
    }

    ~CMutexObject() override {
        {
            std::lock_guard<std::mutex> lock(KernelLock());
            std::vector<CMutexObject*>& lMutexes = Registry().m_lMutexes;
            lMutexes.erase(std::remove(lMutexes.begin(), lMutexes.end(), this), lMutexes.end());
            auto it = Registry().m_mapNamed.find(m_sName);
            if (!m_sName.empty() && it != Registry().m_mapNamed.end() && it->second == this) {
                Registry().m_mapNamed.erase(it);
            }
        }
        if (m_nFd >= 0) {
            close(m_nFd);  // drops the flock with it
        }
    }

    // Another handle to this process's mutex of that name, or null.
    static CMutexObject* FindNamed(const std::string& sName) {
        std::lock_guard<std::mutex> lock(KernelLock());
        auto it = Registry().m_mapNamed.find(sName);
        if (it != Registry().m_mapNamed.end() && it->second->TryAddRef()) {
            return it->second;
        }
        return nullptr;
    }

    // Registers a new named mutex, or returns the one another thread
    // registered meanwhile (with a reference added; the caller drops its own).
    CMutexObject* PublishNamed() {
        std::lock_guard<std::mutex> lock(KernelLock());
        CMutexObject*& pEntry = Registry().m_mapNamed[m_sName];
        if (pEntry != nullptr && pEntry != this && pEntry->TryAddRef()) {
            return pEntry;
        }
        // Either new, or the entry is being destroyed and no longer counts.
        pEntry = this;
        return this;
    }

    bool Take(DWORD dwThreadId) {
        std::lock_guard<std::mutex> lock(KernelLock());
        return TryAcquire(dwThreadId, 0) != ACQUIRE_NONE;
    }

    bool Give(DWORD dwThreadId) {
        std::lock_guard<std::mutex> lock(KernelLock());
        if (m_dwOwner != dwThreadId || m_nCount == 0) {
            return false;
        }
        ReleaseOne();
        return true;
    }

    static void AbandonOwnedBy(DWORD dwThreadId) {
        std::lock_guard<std::mutex> lock(KernelLock());
        for (CMutexObject* pMutex : Registry().m_lMutexes) {
            if (pMutex->m_dwOwner == dwThreadId && pMutex->m_nCount > 0) {
                pMutex->m_nCount = 1;
                pMutex->ReleaseOne();
                pMutex->m_bAbandoned = true;
            }
        }
    }

protected:
    bool IsWaitable() const override { return true; }
    bool IsSignalledFromOutside() const override { return m_nFd >= 0; }

    bool IsSignalled(DWORD dwThreadId, uint64_t /*nToken*/) const override {
        return m_dwOwner == 0 || m_dwOwner == dwThreadId;
    }

    EAcquire TryAcquire(DWORD dwThreadId, uint64_t /*nToken*/) override {
        m_bLastTakeAbandoned = false;
        if (m_dwOwner == dwThreadId && m_nCount > 0) {
            ++m_nCount;
            return ACQUIRE_OK;
        }
        if (m_dwOwner != 0) {
            return ACQUIRE_NONE;
        }
        if (m_nFd >= 0 && !m_bFileLocked) {
            // Never blocks: the wait loop polls while another process holds it.
            if (flock(m_nFd, LOCK_EX | LOCK_NB) != 0) {
                return ACQUIRE_NONE;
            }
            m_bFileLocked = true;
        }
        m_dwOwner = dwThreadId;
        m_nCount = 1;
        t_mutexExitHook.m_dwThreadId = dwThreadId;
        if (m_bAbandoned) {
            m_bAbandoned = false;
            m_bLastTakeAbandoned = true;
            return ACQUIRE_ABANDONED;
        }
        return ACQUIRE_OK;
    }

    void UndoAcquire(DWORD /*dwThreadId*/) override {
        ReleaseOne();
        if (m_nCount == 0 && m_bLastTakeAbandoned) {
            m_bAbandoned = true;
        }
        m_bLastTakeAbandoned = false;
    }

private:
    // With the kernel lock held.
    void ReleaseOne() {
        if (--m_nCount > 0) {
            return;
        }
        m_dwOwner = 0;
        if (m_bFileLocked) {
            flock(m_nFd, LOCK_UN);
            m_bFileLocked = false;
        }
        WakeWaiters();
    }

    const std::string m_sName;  // empty for an unnamed mutex
    const int m_nFd;            // the lock file of a named mutex, else -1
    bool m_bFileLocked = false;
    DWORD m_dwOwner = 0;
    uint32_t m_nCount = 0;
    bool m_bAbandoned = false;
    bool m_bLastTakeAbandoned = false;
};

CMutexExitHook::~CMutexExitHook() {
    if (m_dwThreadId != 0) {
        CMutexObject::AbandonOwnedBy(m_dwThreadId);
    }
}

// Only [A-Za-z0-9_-] reach the file name, so a name can neither leave the
// folder nor hide a second lock under the same user's prefix.
std::string LockFileName(const std::string& sName) {
    const size_t nMaxName = 128;
    std::string sFile = "qv-mutex-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-";
    for (size_t i = 0; i < sName.size() && i < nMaxName; ++i) {
        const char c = sName[i];
        const bool bPlain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        sFile += bPlain ? c : '_';
    }
    return sFile + ".lock";
}

// Opens (creating) the lock file in $XDG_RUNTIME_DIR, else /tmp. Refuses a
// symbolic link and a file some other user made, since either would let that
// user hold our guard.
int OpenLockFile(const std::string& sName) {
    std::vector<std::string> lFolders;
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime != nullptr && pszRuntime[0] == '/') {
        lFolders.emplace_back(pszRuntime);
    }
    lFolders.emplace_back("/tmp");
    const std::string sFile = LockFileName(sName);
    for (const std::string& sFolder : lFolders) {
        const std::string sPath = sFolder + "/" + sFile;
        const int nFd = open(sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (nFd < 0) {
            continue;
        }
        struct stat st;
        if (fstat(nFd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
            return nFd;
        }
        close(nFd);
    }
    return -1;
}

}  // namespace

HANDLE CreateMutexA(void* /*pSecurityAttributes*/, BOOL bInitialOwner, LPCSTR lpName) {
    const std::string sName = lpName != nullptr ? lpName : "";
    CMutexObject* pMutex = nullptr;
    bool bExisted = false;
    if (sName.empty()) {
        pMutex = new CMutexObject(std::string(), -1);
    } else {
        pMutex = CMutexObject::FindNamed(sName);
        bExisted = pMutex != nullptr;
        if (pMutex == nullptr) {
            const int nFd = OpenLockFile(sName);
            if (nFd < 0) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            CMutexObject* pNew = new CMutexObject(sName, nFd);
            pMutex = pNew->PublishNamed();
            if (pMutex != pNew) {
                pNew->Release();
                bExisted = true;
            }
        }
    }
    // As on the original, the initial ownership of a mutex that already
    // existed is not asked for; one held by another process is not taken.
    if (bInitialOwner && !bExisted && !pMutex->Take(GetCurrentThreadId())) {
        bExisted = true;
    }
    SetLastError(bExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return pMutex;
}

BOOL ReleaseMutex(HANDLE hMutex) {
    CKernelRef ref(CKernelObject::FromHandle(hMutex));
    CMutexObject* pMutex = dynamic_cast<CMutexObject*>(ref.Get());
    if (pMutex == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pMutex->Give(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
