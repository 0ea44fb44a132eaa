#include "res/TkResHandle.h"

#include "TkTalvik.h"
#include "WinDebug.h"

CResHandle::~CResHandle() { Unbind(); }

void CResHandle::Unbind() {
    if (m_pRes != nullptr && m_cResRef.IsValid()) {
        if (m_bRequested) {
            m_pRes->CancelRequest();
            m_bRequested = FALSE;
        }
        if (g_pTalvik != nullptr) g_pTalvik->cDimm.ReleaseResObject(m_pRes);
    }
    m_bRequested = FALSE;
    m_pRes = nullptr;
    m_cResRef = CResRef();
}

void CResHandle::CancelRequest() {
    if (m_pRes == nullptr || !m_bRequested) return;
    m_pRes->CancelRequest();
    m_bRequested = FALSE;
}

void CResHandle::Bind(const CResRef& cName, WORD nType, BOOL bRequest, BOOL bReport, BOOL (*pfnIsKind)(CRes*)) {
    // Names are compared byte for byte: the held one is upper case already.
    if (!cName.IsNotEqual(m_cResRef)) return;
    Unbind();
    if (cName.IsEmpty() || g_pTalvik == nullptr) return;
    CRes* pRes = g_pTalvik->cDimm.GetResObject(cName, nType, bReport);
    if (pRes == nullptr) return;
    if (!pfnIsKind(pRes)) {
        // The application made another class for this type; using it as the
        // holder's class would read it as something it is not.
        PlatformLog("%s: resource of type %u is not of the class its holder expects; not bound",
                    static_cast<LPCSTR>(cName.GetResRefString()), static_cast<unsigned>(nType));
        g_pTalvik->cDimm.ReleaseResObject(pRes);
        return;
    }
    m_pRes = pRes;
    m_cResRef = cName;
    if (bRequest) {
        m_bRequested = TRUE;
        m_pRes->Request();
    }
}
