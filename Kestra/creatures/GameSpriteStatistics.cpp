// A script's (and the console's) change of one statistic, in the creature
// file's field and in the derived statistic of the same number, the
// creature's five local counters, kept with its file, and a store opened
// for a party member (action 150).
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "res/TkResRef.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

// The base field of a statistic: its file offset and width in bytes (0: only
// the derived statistic changes; -1: the statistic is not handled).
struct SBaseField {
    int nOffset;
    int nWidth;
};

constexpr int NOT_HANDLED = -1;
// "Only a member of the party can trade here."
constexpr LONG STRREF_NOT_A_CUSTOMER = 7489;
constexpr int LOCAL_COUNTERS = 628;
constexpr int NUM_LOCAL_COUNTERS = 5;

SBaseField BaseFieldOf(SHORT nStat) {
    static const int WORD_FIELDS[] = {38, 70, 74, 76, 78, 80};
    if (nStat >= 1 && nStat <= 6) return {WORD_FIELDS[nStat - 1], 2};
    if (nStat >= 7 && nStat <= 24) return {82 + (nStat - 7), 1};
    if (nStat >= 25 && nStat <= 32) return {102 + (nStat - 25), 1};
    switch (nStat) {
        case 33:
            return {131, 1};
        case 34:
            return {564, 1};
        case 68:
            return {565, 1};
        case 69:
            return {566, 1};
        case 43:
            return {20, 4};
        case 44:
            return {24, 4};
        case 45:
            return {28, 4};
        case 46:
            return {576, 1};
        case 49:
            return {577, 1};
        case 47:
            return {578, 2};
        case 48:
            return {68, 2};
        case 55:
            return {130, 1};
        default:
            break;
    }
    if (nStat >= 35 && nStat <= 42) return {567 + (nStat - 35), 1};
    const BOOL bDerivedOnly = (nStat >= 50 && nStat <= 54) || nStat == 56 || nStat == 57 || nStat == 60 ||
                              (nStat >= 71 && nStat <= 74) || (nStat >= 77 && nStat <= 87);
    return {bDerivedOnly ? 0 : NOT_HANDLED, 0};
}

}  // namespace

BOOL CGameSprite::ChangeStatistic(SHORT nStat, LONG nValue, BYTE nMode) {
    const SBaseField cField = BaseFieldOf(nStat);
    if (cField.nOffset == NOT_HANDLED) return FALSE;
    const BOOL bAdd = nMode == 1;
    if (cField.nWidth > 0) {
        BYTE* p = &BaseStat(cField.nOffset);
        DWORD nOld = 0;
        for (int i = 0; i < cField.nWidth; i++) nOld |= static_cast<DWORD>(p[i]) << (8 * i);
        const DWORD nNew = bAdd ? nOld + static_cast<DWORD>(nValue) : static_cast<DWORD>(nValue);
        for (int i = 0; i < cField.nWidth; i++) p[i] = static_cast<BYTE>(nNew >> (8 * i));
    }
    const LONG nDerived = m_derivedStats.GetStat(nStat);
    m_derivedStats.SetStat(nStat, bAdd ? static_cast<LONG>(static_cast<DWORD>(nDerived) + static_cast<DWORD>(nValue))
                                       : nValue);
    return TRUE;
}

WORD CGameSprite::GetLocalCounter(LONG nIndex) const {
    if (nIndex < 0 || nIndex >= NUM_LOCAL_COUNTERS) return 0;
    const int nOffset = LOCAL_COUNTERS + 2 * static_cast<int>(nIndex);
    return static_cast<WORD>(BaseStat(nOffset) | (BaseStat(nOffset + 1) << 8));
}

SHORT CGameSprite::SetLocalCounter(LONG nIndex, LONG nValue) {
    if (nIndex < 0 || nIndex >= NUM_LOCAL_COUNTERS) return ACTION_DONE;
    const int nOffset = LOCAL_COUNTERS + 2 * static_cast<int>(nIndex);
    const WORD n = static_cast<WORD>(nValue);
    BaseStat(nOffset) = static_cast<BYTE>(n);
    BaseStat(nOffset + 1) = static_cast<BYTE>(n >> 8);
    return ACTION_DONE;
}

SHORT CreatureActionBodies::OpenStore(CGameSprite& cActor, CGameObject* pTarget) {
    if (pTarget == nullptr || g_pKestraTalvik == nullptr) {
        PlatformLog("Store %s: no creature to open it for", static_cast<LPCSTR>(cActor.m_currAction.m_sParam1));
        return CGameAIBase::ACTION_ERROR;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameAIBase::ACTION_ERROR;
    CScreenWorldDoor* pWorld = World();
    const CResRef cStore(cActor.m_currAction.m_sParam1);
    // In a session the one who trades is the member who spoke in the last
    // conversation, whoever the script named: the action runs once the
    // conversation is over, when a fresh choice would fall on whichever
    // member this machine's player has selected.
    const BOOL bSession = NetworkGame();
    const LONG nCustomer = !bSession           ? pTarget->GetId()
                           : pWorld != nullptr ? pWorld->m_dialog.m_idProtagonist
                                               : CGameObjectArray::INVALID_INDEX;
    CGameObject* pCustomer = bSession ? ShareGameObject(nCustomer) : pTarget;
    if (pCustomer != nullptr && pCustomer->GetObjectType() == CGameObject::TYPE_SPRITE &&
        pGame->GetCharacterPortraitNum(nCustomer) != -1) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pCustomer);
        if (pWorld != nullptr) {
            pWorld->StartStore(cActor.m_liveType, bSession ? *pSprite->GetAIType() : pSprite->m_liveType, cStore, TRUE);
        }
    } else {
        PlatformLog("Store %s: the creature it was opened for is no party member", static_cast<LPCSTR>(cStore.GetResRefString()));
        MessagePosting::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, cActor.GetId(),
                                                        cActor.GetId(), -1, STRREF_NOT_A_CUSTOMER, 255, 255, -1, 0));
    }
    if (bSession && pCustomer != nullptr) ReleaseGameObject(nCustomer);
    return CGameAIBase::ACTION_DONE;
}
