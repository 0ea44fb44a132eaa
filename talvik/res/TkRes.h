// A resource object: the bytes of one (name, type) while somebody needs them,
// and the counts of who does. A demand means the bytes are in use now and are
// read on the caller's thread if they are not there; a request means they
// should be read in the background because a demand will follow. The
// resource manager (CDimm) carries out every count and list change; this
// class adds what happens to fresh bytes on their first demand: the
// compressed form is inflated and old stores are converted.
//
// Every demand is matched by one release, also when the demand answered null.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CKeyTableEntry;

// Flag bits of CRes::m_dwFlags.
#define CRES_PRIORITY_MASK 0x3u
#define CRES_LOADED 0x4u
#define CRES_ON_DUMP_LIST 0x8u
#define CRES_LOADING 0x10u
#define CRES_IN_ONLOADED 0x20u
#define CRES_ONLOADED_DONE 0x40u
#define CRES_REBIND_PENDING 0x100u

// Locators (resource IDs): bits 31-20 the archive index, 19-14 the tileset
// index, 13-0 the file or tile index; top 12 bits 0xFE0 and above name a
// search folder (0xFFF minus its index); all bits set means no location.
#define CRES_ID_NONE 0xFFFFFFFFu
#define CRES_ID_FOLDER_FIRST 0xFE0u

class CRes : public CObject {
public:
    CRes();
    explicit CRes(DWORD nID);
    ~CRes() override;
    CRes(const CRes&) = delete;
    CRes& operator=(const CRes&) = delete;

    // ---- Virtual operations that typed resources refine ----
    // TRUE makes the manager delete the object once its bytes are dumped.
    virtual BOOL FreeOnDump() { return FALSE; }
    // Runs once after the bytes of a load are first handed out, with the
    // manager's list lock held: it must not demand or request resources.
    virtual void OnLoaded() {}
    // -1: a folder file is read whole. n >= 0: n bytes from file offset
    // GetFixedResourceDataOffset() + (ID's low 14 bits) * n.
    virtual LONG GetFixedResourceSize() { return -1; }
    virtual LONG GetFixedResourceDataOffset() { return 0; }
    // The name and type of the owning key entry; empty and 0xFFFF without one.
    virtual CResRef GetResRef();
    virtual WORD GetType();

    // ---- Counting, carried out by the manager ----
    // The bytes, or null when they cannot be had (the demand counts all the same).
    BYTE* Demand();
    int Release();
    int Request();
    int CancelRequest();
    int Dump(BOOL bForgetRequests);

    int GetDemands() const { return m_nDemands.load(); }
    int GetRequests() const { return m_nRequests.load(); }
    DWORD GetID() const { return m_nID.load(); }
    // A changed locator first dumps the old bytes (keeping requests) unless
    // the old locator is 0.
    void SetID(DWORD nID);
    DWORD GetPriority() const { return m_dwFlags.load() & CRES_PRIORITY_MASK; }
    void SetPriority(DWORD nPriority);
    DWORD GetFlags() const { return m_dwFlags.load(); }

    // Writes the resource's bytes into a search folder as NAME.EXT and makes
    // the key entry point there.
    BOOL CopyToDirectory(const CString& sFolder);
    BOOL WriteToDirectory(const CString& sFolder, const BYTE* pData, DWORD nSize);

    // The size of the usable bytes of the current load: 0 before the first
    // demand, then the stored, inflated or converted size.
    DWORD GetResSizeActual() const { return m_nResSizeActual.load(); }
    DWORD GetResSize() const { return m_nResSize.load(); }

    // ---- State, owned by the manager and changed under its list lock ----
    std::atomic<DWORD> m_dwFlags;
    BYTE* m_pData;
    CObList* m_pCurrentList;
    std::atomic<CKeyTableEntry*> m_pKeyEntry;
    // The stored size, as found in the archive or folder; the budget counts it.
    std::atomic<DWORD> m_nResSize;
    // Set only by classes whose bytes may arrive in the compressed form.
    BOOL m_bCompressible;
    std::atomic<DWORD> m_nResSizeActual;
    // Serialises inflation and conversion of one load, and typed parsing.
    CCriticalSection m_critSect;
    std::atomic<int> m_nDemands;
    std::atomic<int> m_nRequests;
    POSITION m_posCurrentList;
    std::atomic<DWORD> m_nID;
    // Bytes of the current load read so far; the load is complete when it
    // reaches m_nResSize.
    DWORD m_nBytesRead;
    // What the first demand added to the manager's demanded bytes.
    DWORD m_nDemandedSize;
    // The owning entry's name and type, copied when the key table attaches
    // the object (entries move when the table grows; these do not change).
    CResRef m_cKeyName;
    WORD m_nKeyType;

protected:
    // The compressed form: fourth byte 'C', 12-byte header, a zlib stream.
    BOOL Inflate();
    // "STORV1.0" stores become "STORV9.0" ones.
    BOOL ConvertStore();
};
