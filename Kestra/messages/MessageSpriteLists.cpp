/*
 * Carries a script for one slot of a creature, or its whole weapon or projectile immunity list,
 * from one machine to another. A message is filled by its constructor or by Unmarshal, and Run
 * then applies it to the object that the target id names. The two list messages share a pair of
 * templates and differ in the list type, the name used in the log and the derived-stats member
 * they copy from and to. A body that fails a check in Unmarshal is logged and answered with FALSE.
 */
#include "game/GameAccess.h"
#include "messages/MessageSpriteLists.h"

#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "messages/MessageScriptCoding.h"
#include "messages/ObjectMessageBody.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "script/AIScript.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;

// Returns FALSE itself, so that a reader can log and refuse a body in one return statement.
BOOL Refused(const char* szName, DWORD nSize) {
    PeerLog("%s message of %u bytes dropped", szName, nSize);
    return FALSE;
}

// The creature's address, the block's size and the block.
template <class TList>
void MarshalList(const TList& cList, LONG nTargetId, BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    // If the address cannot be written, the size stays 0 and the output buffer is not touched.
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, nTargetId, FALSE)) return;
    BYTE* pBlock = nullptr;
    // The list allocates the block and this function must free it. A null block adds no bytes
    // after the size.
    const DWORD nBlock = cList.Marshal(pBlock);
    w.Dword(nBlock);
    if (pBlock != nullptr) w.Bytes(pBlock, nBlock);
    delete[] pBlock;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

// The block must be whole records and end the body; the list is read before
// the address, which must be mapped here.
template <class TList>
BOOL UnmarshalList(TList& cList, LONG& nTargetId, const BYTE* pData, DWORD nSize, const char* szName) {
    CReader r(pData, nSize);
    DWORD nBlock = 0;
    // Skips the 8 bytes of the address to reach the block size. If a record took 20 bytes, a size
    // of 40 would pass with exactly 40 bytes left; a size of 50 would be refused.
    if (!r.Seek(CMessage::BODY_OFFSET + 8) || !r.ReadDword(nBlock) || nBlock != r.GetRemaining() ||
        nBlock % TList::RECORD_SIZE != 0 || nBlock / TList::RECORD_SIZE > TList::MAX_RECORDS) {
        return Refused(szName, nSize);
    }
    // Cleared after the size checks, so a body they refuse leaves the old list as it was.
    cList.ClearAll();
    cList.Unmarshal(pData + r.GetPosition(), nBlock);
    // A second reader goes back for the address, as the first one now stands at the block.
    CReader a(pData, nSize);
    a.Seek(CMessage::BODY_OFFSET);
    if (!CMessageScriptCoding::ReadAddress(a, nTargetId, FALSE)) {
        // The records are already in by now, so they are taken out again and a refused message
        // holds none.
        cList.ClearAll();
        return Refused(szName, nSize);
    }
    return TRUE;
}

using ObjectMessageBody::RunOnSprite;

}  // namespace

// ---- C/97 ----

CMessageSetScript::CMessageSetScript(LONG targetId, LONG sourceId, LONG nSlot, const CResRef& cScript)
    : CMessage(sourceId, targetId), m_nSlot(nSlot), m_cScript(cScript) {}

CMessageSetScript::CMessageSetScript() : CMessage(NO_OBJECT, NO_OBJECT), m_nSlot(0) {}

void CMessageSetScript::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(m_nSlot));
    // The name goes as CRESREF_SIZE raw bytes with no length in front, and the reader takes
    // exactly that many.
    w.Bytes(m_cScript.GetData(), CRESREF_SIZE);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageSetScript::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nSlot = 0;
    BYTE aName[CRESREF_SIZE] = {};
    // The reads follow the order of Marshal and stop at the first failure. Bytes left over refuse
    // the body too.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || !r.ReadDword(nSlot) ||
        !r.ReadBytes(aName, CRESREF_SIZE) || r.GetRemaining() != 0) {
        return Refused("Script", nSize);
    }
    // The slot names an array entry of the creature: one it does not have
    // would leave the loaded script to nobody.
    const SHORT nLow = static_cast<SHORT>(nSlot & 0xFFFF);
    // Only the low 16 bits choose the slot: 0x00010002 is judged as slot 2, and 0x0000FFFF reads
    // as -1 and is refused.
    if (nLow < 0 || nLow >= CGameAIBase::NUM_SCRIPT_SLOTS) {
        PeerLog("Script message for slot %d dropped", nLow);
        return FALSE;
    }
    m_nSlot = static_cast<LONG>(nSlot);
    m_cScript = CResRef(aName);
    return TRUE;
}

void CMessageSetScript::Run() {
    CGameObject* pObject = ShareGameObject(m_targetId);
    // No share is held when the object is not found. Past this line one is, so an object of
    // another type must still reach the release at the end.
    if (pObject == nullptr) return;
    const SHORT nSlot = static_cast<SHORT>(m_nSlot & 0xFFFF);
    // The slot is tested again because a message made by the constructor has not been through
    // Unmarshal.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && nSlot >= 0 && nSlot < CGameAIBase::NUM_SCRIPT_SLOTS) {
        CAIScript* pScript = new CAIScript();
        pScript->Read(m_cScript, TRUE);
        static_cast<CGameSprite*>(pObject)->SetScript(nSlot, pScript);
    }
    ReleaseGameObject(m_targetId);
}

// ---- C/102 ----

CMessageSetWeaponImmunities::CMessageSetWeaponImmunities(CGameSprite* pSprite, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId) {
    // The list is taken when the message is built, not when it is sent. A null sprite leaves it as
    // constructed.
    if (pSprite != nullptr) m_cList.Copy(pSprite->m_derivedStats.m_cImmunitiesWeapon);
}

CMessageSetWeaponImmunities::CMessageSetWeaponImmunities() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageSetWeaponImmunities::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalList(m_cList, m_targetId, ppData, pnSize);
}

BOOL CMessageSetWeaponImmunities::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalList(m_cList, m_targetId, pData, nSize, "Weapon-immunities");
}

void CMessageSetWeaponImmunities::Run() {
    // Writes to the same derived-stats member that the constructor read on the sending side.
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_derivedStats.m_cImmunitiesWeapon.Copy(m_cList); });
}

// ---- C/104 ----

CMessageSetProjectileImmunities::CMessageSetProjectileImmunities(CGameSprite* pSprite, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId) {
    if (pSprite != nullptr) m_cList.Copy(pSprite->m_derivedStats.m_cImmunitiesProjectile);
}

CMessageSetProjectileImmunities::CMessageSetProjectileImmunities() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageSetProjectileImmunities::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalList(m_cList, m_targetId, ppData, pnSize);
}

BOOL CMessageSetProjectileImmunities::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalList(m_cList, m_targetId, pData, nSize, "Projectile-immunities");
}

void CMessageSetProjectileImmunities::Run() {
    RunOnSprite(m_targetId, [this](CGameSprite* p) { p->m_derivedStats.m_cImmunitiesProjectile.Copy(m_cList); });
}
