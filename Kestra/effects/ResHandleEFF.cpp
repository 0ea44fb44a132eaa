/*
 * Binds a handle to an effect resource by name and builds a new effect object from the resource's
 * bytes. GetEffect borrows the data with Demand, lets EffectFromFile check and copy it, and gives
 * it back with Release before it returns. An unbound handle, missing data or a refused record all
 * give null.
 */
#include "effects/ResHandleEFF.h"

#include <cstring>

#include "KestraResTypes.h"
#include "WinDebug.h"
#include "effects/GameEffect.h"

void CResHandleEFF::CResHandleEFFFromResRef(const CResRef& cName) {
    if (cName.IsEmpty()) {
        Unbind();
        return;
    }
    // Asking for the name already bound changes nothing, so the resource is not set again.
    if (m_pRes != nullptr && !GetResRef().IsNotEqual(cName)) return;
    SetResRef(cName, TRUE, TRUE);
}

CGameEffect* CResHandleEFF::GetEffect() {
    if (m_pRes == nullptr) return nullptr;
    BYTE* pData = Demand();
    CGameEffect* pEffect = nullptr;
    if (pData != nullptr) pEffect = EffectFromFile(pData, m_pRes->GetResSizeActual(), GetResRef().GetResRefString() + ".EFF");
    Release();
    return pEffect;
}

// The header alone does not make a file: the record must be there whole
// before it is read.
CGameEffect* CResHandleEFF::EffectFromFile(const BYTE* pData, DWORD nSize, const CString& sName) {
    // The size is tested first, so memcmp does not read past a buffer shorter than the header.
    if (nSize < HEADER_SIZE || memcmp(pData, "EFF V2.0", HEADER_SIZE) != 0) {
        PlatformLogOnce("%s: not an effect file (\"EFF V2.0\"); refused", static_cast<LPCSTR>(sName));
        return nullptr;
    }
    if (nSize < FILE_SIZE) {
        PlatformLogOnce("%s: %u bytes, too short for an effect record; refused", static_cast<LPCSTR>(sName), nSize);
        return nullptr;
    }
    CGameEffectBase cRecord;
    memcpy(static_cast<void*>(&cRecord), pData + HEADER_SIZE, sizeof(cRecord));
    CGameEffect* pEffect = CGameEffect::CreateFromStoredEffect(cRecord);
    if (pEffect == nullptr) {
        PlatformLogOnce("%s: opcode %u has no effect; refused", static_cast<LPCSTR>(sName), cRecord.m_effectId);
        return nullptr;
    }
    pEffect->m_res.Normalize();
    pEffect->m_res2.Normalize();
    pEffect->m_res3.Normalize();
    return pEffect;
}
