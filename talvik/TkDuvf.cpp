/*
 * Counts the references to an archive under the application's archive lock, passing a null lock
 * pointer while no application object exists.
 */
#include "TkDuvf.h"

#include "TkTalvik.h"

CDuvf::CDuvf() : m_nOpenCount(0), m_nIndex(0) {}

CDuvf::~CDuvf() {}

void CDuvf::AddRef() {
    CDimmLock lock(g_pTalvik != nullptr ? &g_pTalvik->m_csArchive : nullptr);
    m_nOpenCount++;
}

void CDuvf::Release() {
    CDimmLock lock(g_pTalvik != nullptr ? &g_pTalvik->m_csArchive : nullptr);
    // The count is unsigned, so a release at 0 has to stay at 0 instead of wrapping to 0xFFFFFFFF.
    if (m_nOpenCount > 1) {
        m_nOpenCount--;
    } else {
        m_nOpenCount = 0;
    }
}

DWORD CDuvf::GetResSize(DWORD /*nID*/) { return 0; }

DWORD CDuvf::GetTileCount(DWORD /*nID*/) { return 0; }

DWORD CDuvf::ReadRes(DWORD /*nID*/, BYTE* /*pBlock*/, DWORD /*nCount*/, DWORD /*nOffset*/) { return 0; }
