// One archive of the key file. The manager takes a reference while a demand
// or request of one of its resources is outstanding, asks it for the size of
// a resource by locator and has it read a resource's bytes into a block.
//
// Reading archive files is not built yet: every archive answers that its
// resources are not available (size 0), so demands of archived resources
// fail softly while loose files in the search folders load fully.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"

class CDuvf : public CObject {
public:
    CDuvf();
    ~CDuvf() override;
    CDuvf(const CDuvf&) = delete;
    CDuvf& operator=(const CDuvf&) = delete;

    // References, taken and dropped under the application's archive lock.
    void AddRef();
    void Release();

    // The size of the resource at a locator; 0 when it is not available.
    DWORD GetResSize(DWORD nID);
    // 1 for a plain entry, the tile count for a tileset locator; 0 when not available.
    DWORD GetTileCount(DWORD nID);
    // Reads nCount bytes of the resource at nOffset within it into
    // pBlock + nOffset; returns the bytes read.
    DWORD ReadRes(DWORD nID, BYTE* pBlock, DWORD nCount, DWORD nOffset);

    DWORD m_nOpenCount;
    // Position of the archive in the key file's archive table.
    DWORD m_nIndex;
};
