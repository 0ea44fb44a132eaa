#include "messages/MessageScreenFade.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "base/TkReader.h"
#include "messages/MessageScriptCoding.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidMode.h"

CMessageScreenFade::CMessageScreenFade()
    : CMessageScreenFade(0, 0, 0, 0, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageScreenFade::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    w.Byte(m_nMode);
    w.Byte(m_nSteps);
    w.Byte(m_nByte2);
    w.Byte(m_nByte3);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageScreenFade::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!r.Seek(BODY_OFFSET) || !r.ReadByte(m_nMode) || !r.ReadByte(m_nSteps) || !r.ReadByte(m_nByte2) ||
        !r.ReadByte(m_nByte3) || r.GetRemaining() != 0) {
        PlatformLog("Screen-fade message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageScreenFade::Run() {
    if (m_nSteps > 0) g_nFadeFullLevel = m_nSteps;
    if (g_pKestraTalvik == nullptr) return;
    CVidMode* pMode = g_pKestraTalvik->GetCurrentVideoMode();
    if (pMode == nullptr) return;
    const BOOL bOut = m_nMode != 0;
    pMode->m_bFading = m_nMode;
    pMode->m_nFadeLevel = bOut ? g_nFadeFullLevel : 0;
    if (m_nSteps >= STEPPED_BELOW) return;
    for (int i = 0; i < STEPS; i++) {
        if (bOut && pMode->m_nFadeLevel > 0) pMode->m_nFadeLevel--;
        if (!bOut && pMode->m_nFadeLevel < g_nFadeFullLevel) pMode->m_nFadeLevel++;
        SleepEx(STEP_MS, FALSE);
    }
}
