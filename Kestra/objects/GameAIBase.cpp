#include "objects/GameAIBase.h"

#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"

const char* const CGameAIBase::SPRITE_IS_DEAD = "SPRITE_IS_DEAD";

CAITimerList::~CAITimerList() { DeleteAll(); }

void CAITimerList::DeleteAll() {
    while (!IsEmpty()) delete RemoveHead();
}

// The last objects start unresolved, made in place rather than copied: an
// area builds hundreds of these objects at once.
CGameAIBase::CGameAIBase()
    : m_lastObject0(CAIObjectType::Unresolved()),
      m_nLastEventParam(0),
      m_lastObject1(CAIObjectType::Unresolved()),
      m_lastObject2(CAIObjectType::Unresolved()),
      m_lastObject3(CAIObjectType::Unresolved()),
      m_lastObject4(CAIObjectType::Unresolved()),
      m_lastObject5(CAIObjectType::Unresolved()),
      m_lastObject6(CAIObjectType::Unresolved()),
      m_lastObject7(CAIObjectType::Unresolved()),
      m_lastObject8(CAIObjectType::Unresolved()),
      m_lastObject9(CAIObjectType::Unresolved()),
      m_lastObject10(CAIObjectType::Unresolved()),
      m_lastObject11(),
      m_nTicks(0),
      m_nCurrResponse(-1),
      m_nCurrBlock(-1),
      m_nCurrScriptSlot(-1),
      m_bInterruptPending(0),
      m_nActionTicks(0),
      m_currAction(CAIAction::EMPTY_ACTION),
      m_nScriptChances(0),
      m_nSkippedPasses(static_cast<SHORT>(WinRand() % MAX_SKIPPED_PASSES)),
      m_nExtraPasses(0),
      m_bScriptsOff(0),
      m_bRunScriptsNow(1),
      m_bForceScripts(0),
      m_nActionSync(0),
      m_nRandom(WinRand() % 32767),
      m_nReactionBase(10),
      m_nLastActionStatus(ACTION_DONE),
      m_bViewMoveRequested(0),
      m_bSavedListenToJoin(1) {
    m_objectType = TYPE_AIBASE;
    for (CAIScript*& pScript : m_pScripts) pScript = nullptr;
    // An object that is never given a script name keeps an empty one.
    memset(m_scriptName, 0, sizeof(m_scriptName));
    // The queue empties and fills again with every order and every action
    // done: its node block stays instead of being freed and allocated anew.
    m_actionQueue.KeepBlocksWhenEmpty();
    m_pendingTriggers.AddTriggerOwned(new CAITrigger(TRIGGER_FIRST_PASS, 0));
}

CGameAIBase::~CGameAIBase() {
    m_pendingTriggers.DeleteAll();
    m_actionQueue.DeleteAll();
    m_timers.DeleteAll();
    for (CAIScript*& pScript : m_pScripts) {
        delete pScript;
        pScript = nullptr;
    }
}

CAIObjectType* CGameAIBase::GetLastObject(int nIndex) {
    CAIObjectType* const apLast[] = {&m_lastObject0, &m_lastObject1, &m_lastObject2,  &m_lastObject3,
                                     &m_lastObject4, &m_lastObject5, &m_lastObject6,  &m_lastObject7,
                                     &m_lastObject8, &m_lastObject9, &m_lastObject10, &m_lastObject11};
    return nIndex >= 0 && nIndex < static_cast<int>(sizeof(apLast) / sizeof(apLast[0])) ? apLast[nIndex] : nullptr;
}

CAIScript* CGameAIBase::GetScript(SHORT nSlot) const {
    return nSlot >= 0 && nSlot < NUM_SCRIPT_SLOTS ? m_pScripts[nSlot] : nullptr;
}

// ---- Queue ----

void CGameAIBase::AddAction(const CAIAction& cAction) { AddActionOwned(new CAIAction(cAction)); }

void CGameAIBase::InsertAction(const CAIAction& cAction) { InsertActionOwned(new CAIAction(cAction)); }

namespace {

// Actions that a clear keeping some leaves in the queue.
BOOL OutlivesClear(SHORT nId) {
    static const SHORT s_aKept[] = {31, 95, 113, 114, 160, 181, 191, 192};
    for (SHORT nKept : s_aKept) {
        if (nKept == nId) return TRUE;
    }
    return FALSE;
}

}  // namespace

void CGameAIBase::ClearActions(LONG nKeepSome) {
    if (nKeepSome == 1) {
        for (POSITION pos = m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            POSITION posThis = pos;
            CAIAction* pAction = m_actionQueue.GetNext(pos);
            if (!OutlivesClear(pAction->m_nId)) {
                m_actionQueue.RemoveAt(posThis);
                delete pAction;
            }
        }
    } else {
        m_actionQueue.DeleteAll();
    }
    if (m_actionQueue.IsEmpty()) {
        m_nCurrResponse = -1;
        m_nCurrBlock = -1;
        m_nCurrScriptSlot = -1;
    }
}

void CGameAIBase::ClearAllActions(LONG /*nIgnored*/) {
    ClearActions(0);
    ClearTriggers();
    SetCurrAction(CAIAction::EMPTY_ACTION);
}

void CGameAIBase::SetScript(SHORT nSlot, CAIScript* pScript) {
    if (nSlot < 0 || nSlot >= NUM_SCRIPT_SLOTS) return;
    delete m_pScripts[nSlot];
    m_pScripts[nSlot] = pScript;
}

void CGameAIBase::SetTarget(CGameObject* /*pTarget*/) {}

void CGameAIBase::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) { delete pEffect; }

void CGameAIBase::SetAutoPauseInfo(LONG /*nReason*/) {}

BOOL CGameAIBase::CanSeeInvisible() { return TRUE; }

// ---- Registry ----

void CGameAIBase::ReleaseObject(LONG nId) { ReleaseGameObject(nId); }

BOOL CGameAIBase::IsControlledHere() const {
    if (g_pKestraTalvik == nullptr || !SessionOpen()) return TRUE;
    return static_cast<DWORD>(m_remotePlayerID) == Network()->m_idLocalPlayer.load();
}

// Removal ends the object: once it has left the area it is nobody's, so it
// leaves the registry and goes. A registry that refuses is a broken
// invariant (the object is known to be registered and held by its caller);
// one that another thread shares for a moment is asked again.
void CGameAIBase::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    BYTE nResult;
    do {
        nResult = pGame->m_cObjectArray.Delete(m_id, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE);
    } while (nResult == CGameObjectArray::SHARED);
    if (nResult != CGameObjectArray::SUCCESS) AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    delete this;
}

LONG CGameAIBase::GetTriggerSprite(CAITrigger& cTrigger, CGameSprite** ppSprite) {
    *ppSprite = nullptr;
    cTrigger.m_object.Decode(this);
    CGameObject* pObject = cTrigger.m_object.GetObjectShareOfType(this, TYPE_SPRITE, FALSE);
    if (pObject == nullptr) return 0;
    const CAIObjectType& cType = *pObject->GetAIType();
    const CAIObjectType& cPlain = CAIObjectType::PLAIN_OBJECT;
    if (cType.m_nEA == cPlain.m_nEA && cType.m_nGeneral == cPlain.m_nGeneral && cType.m_nRace == cPlain.m_nRace &&
        cType.m_nClass == cPlain.m_nClass && cType.m_nSpecific == cPlain.m_nSpecific &&
        cType.m_nAlign == cPlain.m_nAlign && cType.m_nGender == cPlain.m_nGender &&
        cType.m_nInstance == cPlain.m_nInstance) {
        ReleaseObject(pObject->GetId());
        return 0;
    }
    *ppSprite = static_cast<CGameSprite*>(pObject);
    return 0;
}
