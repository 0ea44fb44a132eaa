// Effects that end what a creature is: turning it to stone through a
// death, and putting another creature, made from a creature file, in its
// place.
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr WORD OPCODE_DEATH = 13;
constexpr LONG DEATH_KIND_STONE = 16;
constexpr LONG DEATH_KIND_REPLACED = 8;
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;

CGameEffect* DeathEffect(LONG nParam1, LONG nKind, WORD nTiming, const POINT& ptSource, LONG nSourceId) {
    return EffectSupport::MakeEffect(OPCODE_DEATH, nParam1, nKind, nTiming, ptSource, nSourceId);
}

BOOL CreatureExists(const CResRef& cName) {
    return g_pKestraTalvik != nullptr && cName.IsValid() &&
           g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_CRE, TRUE) != nullptr;
}

// A creature made for nothing leaves the registry again.
void Discard(CVntGame* pGame, CGameSprite* pCreature) {
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.Delete(pCreature->m_id, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) ==
        CGameObjectArray::SUCCESS) {
        delete pCreature;
    }
}

}  // namespace

BOOL CGameEffectPetrification::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bPartyDeath) return TRUE;
    CGameEffect* pDeath = DeathEffect(0, DEATH_KIND_STONE, TIMING_PERMANENT, pSprite->m_pos, pSprite->GetId());
    if (pDeath == nullptr) return TRUE;
    CGameEffect* pCopy = pDeath->Copy();
    pCopy->m_sourceId = m_sourceId;
    EffectSupport::Post(new CMessageAddEffect(pCopy, pSprite->GetId(), pSprite->GetId()));
    delete pDeath;
    return TRUE;
}

// The new creature is made before the old one is touched: a file that
// names a creature but cannot be read would otherwise kill or remove the
// old one on every pass with nothing in its place.
BOOL CGameEffectReplaceSelf::ApplyEffect(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    CGameArea* pArea = pSprite->m_pArea;
    if (pGame == nullptr || !CreatureExists(m_res)) {
        m_done = TRUE;
        return TRUE;
    }
    if (pArea == nullptr) {
        PlatformLogOnce("Replacement by %s of a creature in no area; nothing is changed",
                        static_cast<LPCSTR>(m_res.GetResRefString()));
        m_done = TRUE;
        return TRUE;
    }
    CGameSprite* pNew =
        CGameSprite::CreateFromResource(m_res, 0, CGameSprite::NO_REMOVAL, 0, 0, EVERY_HOUR, 0, 0, 0);
    if (pNew == nullptr) {
        PlatformLogOnce("Replacement creature %s cannot be made; the creature stays",
                        static_cast<LPCSTR>(m_res.GetResRefString()));
        m_done = TRUE;
        return TRUE;
    }
    pNew->SetResRef(m_res);
    const LONG nId = pNew->m_id;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        Discard(pGame, pNew);
        return TRUE;
    }
    const POINT ptAt = pSprite->m_pos;
    const SHORT nFacing = pSprite->m_nDirection;
    if (EffectStates::InParty(pSprite)) {
        pSprite->AddEffect(DeathEffect(0, DEATH_KIND_REPLACED, 0, m_source, m_sourceId), CGameSprite::LIST_TIMED,
                           TRUE, TRUE);
    } else if (m_dwFlags != 0 && EffectSupport::Gore() != 0) {
        pSprite->AddEffect(DeathEffect(1, DEATH_KIND_REPLACED, 0, m_source, m_sourceId), CGameSprite::LIST_TIMED,
                           TRUE, TRUE);
    } else {
        pSprite->m_bRemovePending = TRUE;
    }
    pNew->EnterAreaAt(pArea, ptAt, nFacing);
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    m_done = TRUE;
    return TRUE;
}
