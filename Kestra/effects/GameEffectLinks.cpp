// Effects that each do one job on their creature and end: sending it to
// another area, restoring one of its local variables, making the
// protagonist pay for a bound creature's death, and stunning it for a time
// that grows with its hit points.
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr DWORD STATE_DEAD = 0x800;
constexpr LONG FAMILIAR_LOST = 8536;
constexpr WORD OPCODE_HIT_POINTS = 18;
constexpr DWORD STUN_SECONDS_PER_POINT = 7;
constexpr BYTE STUN_POWER = 7;

CGameEffect* FromEntry(WORD nOpcode, LONG nParam1, WORD nTiming, const POINT& ptSource, LONG nSourceId) {
    return EffectSupport::MakeEffect(nOpcode, nParam1, 0, nTiming, ptSource, nSourceId);
}

}  // namespace

// The move is asked once: the creature is then in the area, or on its way
// there in the game's lists of moves (after its delay, or once the area is
// loaded). Asked again when it arrives, a delayed move would send it off
// again, for ever. A move that cannot be asked is asked at the next pass.
BOOL CGameEffectMoveToArea::ApplyEffect(CGameSprite* pSprite) {
    const SHORT nResult = pSprite->MoveToArea(m_res.GetResRefString(), m_source, static_cast<SHORT>(m_dwFlags & 0xFFFF),
                                              static_cast<SHORT>(m_effectAmount & 0xFFFF));
    if (nResult == CGameAIBase::ACTION_DONE) m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectSetLocalVariable::ApplyEffect(CGameSprite* pSprite) {
    CVariableHash* pVariables = pSprite->GetLocalVariables();
    if (pVariables != nullptr) {
        CVariable cVariable;
        cVariable.FromEffectRecord(*this);
        pVariables->AddKey(cVariable);
    }
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectLinkedToProtagonist::ApplyEffect(CGameSprite* pSprite) {
    if ((pSprite->GetBaseState() & STATE_DEAD) == 0) {
        m_done = FALSE;
        return TRUE;
    }
    m_done = TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    const LONG nProtagonist = pGame->SelectProtagonist();
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return TRUE;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pProtagonist = static_cast<CGameSprite*>(pObject);
        EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, nProtagonist,
                                                       nProtagonist, pProtagonist->GetNameRef(), FAMILIAR_LOST,
                                                       CGameEffect::TEXT_COLOR, CGameEffect::TEXT_COLOR, -1));
        const WORD nTiming = static_cast<WORD>(m_durationType & 0xFFFF);
        EffectSupport::Post(new CMessageAddEffect(
            FromEntry(OPCODE_HIT_POINTS, m_effectAmount, nTiming, pSprite->m_pos, pSprite->m_id), pSprite->m_id,
            nProtagonist));
        EffectSupport::Post(new CMessageAddEffect(FromEntry(OPCODE_DAMAGE, 0, nTiming, pSprite->m_pos, pSprite->m_id),
                                                  pSprite->m_id, nProtagonist));
    }
    pGame->m_cObjectArray.ReleaseShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

BOOL CGameEffectStunByHitPoints::ApplyEffect(CGameSprite* pSprite) {
    const SHORT nHitPoints = pSprite->GetBaseHitPoints();
    LONG nDice;
    if (nHitPoints < 30) {
        nDice = 1;
    } else if (nHitPoints < 60) {
        nDice = 2;
    } else if (nHitPoints < 90) {
        nDice = 3;
    } else {
        m_done = TRUE;
        return TRUE;
    }
    const DWORD nSum = static_cast<DWORD>(RollDiceWithLuck(nDice, 4, nDice - pSprite->m_lastDerivedStats.m_nLuck));
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
                                CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    CGameEffect* pStun = CreateStunEffect(pSource, static_cast<LONG>(nSum * STUN_SECONDS_PER_POINT), STUN_POWER, 0);
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
    EffectSupport::Post(new CMessageAddEffect(pStun, pSprite->m_id, pSprite->m_id));
    m_done = TRUE;
    return TRUE;
}
