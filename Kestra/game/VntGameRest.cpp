// Resting the party: whether it may rest, the request routed to the machine
// that carries it out, and the rest itself (time, healing, the events of
// having rested, a dream). Update thread only.
#include "game/GameAccess.h"
#include "game/VntGame.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/KestraMessage.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/GamePermission.h"
#include "net/TkPeerLog.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"
#include "screens/ScreenStoreDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

BOOL g_bRestUntilHealed = FALSE;

namespace {

// A night's rest: eight game hours.
const DWORD REST_TICKS = 8 * 4500;
// The area header's type bit of an area where the party may rest.
constexpr WORD AREA_TYPE_RESTFUL = 0x20;
// A member carrying this stored state bit counts as near the others in any
// area.
constexpr DWORD STATE_ANY_AREA = 0x800;
// 512 pixels; the vertical distance counts 4/3 as much.
constexpr long long REST_DISTANCE_SQUARED = 262144;
constexpr WORD OPCODE_HEAL = 17;
constexpr SHORT ACTION_RESTED = 96;
constexpr SHORT TRIGGER_RESTED = 147;
constexpr SHORT ACTION_AFTER_REST = 203;

// A global script number; 0 when the variable is absent.
LONG GetGlobalNumber(CVntGame* pGame, const char* szName) {
    const CVariable* p = pGame->GetVariables()->FindKey(szName);
    return p != nullptr ? p->m_nValue : 0;
}

void SetGlobalNumber(CVntGame* pGame, const char* szName, LONG nValue) {
    if (CVariable* p = pGame->GetVariables()->FindKey(szName)) {
        p->m_nValue = nValue;
        return;
    }
    CVariable cVariable;
    cVariable.SetName(szName);
    cVariable.m_nValue = nValue;
    pGame->GetVariables()->AddKey(cVariable);
}

// Hands each living member, in portrait order, to fnVisit under exclusive
// access, until fnVisit answers FALSE. FALSE when a member cannot be had:
// the questions asked of the party take that member for one standing apart.
template <typename Visit>
BOOL VisitLivingMembers(CVntGame* pGame, Visit fnVisit) {
    for (int i = 0; i < pGame->m_nCharacters; i++) {
        const LONG nId = pGame->GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return FALSE;
        }
        auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
        const BOOL bGoOn = pSprite == nullptr || !pSprite->IsAlive() || fnVisit(*pSprite);
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        if (!bGoOn) break;
    }
    return TRUE;
}

using MessagePosting::Post;

}  // namespace

LONG CVntGame::GetRestHealRate(BYTE nClass, BYTE nLevel1, BYTE nLevel2, BYTE nLevel3) {
    auto Rate = [](LONG nLevel) { return 19 * (nLevel - 1) + 24; };
    switch (nClass) {
        case 3:
        case 11:
        case 14:
        case 15:
        case 18:
            return Rate(nLevel1);
        case 8:
        case 16:
            return Rate(nLevel2);
        case 17:
            return Rate(nLevel3);
        case 6:
        case 12:
            return nLevel1 > 9 ? 19 * (nLevel1 - 9) + 24 : 0;
        default:
            return 0;
    }
}

BOOL CVntGame::IsRestDistanceApart(const POINT& ptFrom, const POINT& ptTo) {
    const long long dx = ptTo.x - ptFrom.x;
    const long long dy = ptTo.y - ptFrom.y;
    return dx * dx + dy * dy * 16 / 9 > REST_DISTANCE_SQUARED;
}

BOOL CVntGame::CanRestParty(LONG& nReason, BOOL bAnyArea, BOOL bTogetherOnly) {
    nReason = 10309;
    BOOL bApart = FALSE;
    BOOL bNoneAlive = TRUE;
    BOOL bAllRestful = TRUE;
    BOOL bReference = FALSE;
    CResRef cReferenceArea;
    POINT ptReference = {0, 0};
    const BOOL bAllHad = VisitLivingMembers(this, [&](CGameSprite& cSprite) {
        bNoneAlive = FALSE;
        CGameArea* pArea = cSprite.m_pArea;
        if (pArea != nullptr && (pArea->m_header.m_areaType & AREA_TYPE_RESTFUL) == 0) bAllRestful = FALSE;
        const CResRef cArea = pArea != nullptr ? pArea->m_resRef : CResRef();
        const POINT pt = *cSprite.GetPos();
        if (!bReference) {
            bReference = TRUE;
            cReferenceArea = cArea;
            ptReference = pt;
        } else if ((cSprite.GetBaseState() & STATE_ANY_AREA) == 0 &&
                   cArea.IsNotEqualString(cReferenceArea.GetResRefString())) {
            bApart = TRUE;
        } else if (IsRestDistanceApart(ptReference, pt)) {
            bApart = TRUE;
        }
        return !bApart;
    });
    if (!bAllHad) bApart = TRUE;
    // The rest script action only asks whether the party is together.
    if (bTogetherOnly && !bApart) return TRUE;
    auto fnPartyMayRest = [&]() -> BOOL {
        if (bNoneAlive) return FALSE;
        LONG nSaveReason = -1;
        if (!CanSaveGame(nSaveReason, 1, 0)) {
            nReason = nSaveReason == 16501 ? 16500 : 10309;
            return FALSE;
        }
        if (bApart) {
            nReason = 16457;
            return FALSE;
        }
        if (!m_defaultPermissions.GetPermission(CGamePermission::LEADER)) {
            nReason = 17198;
            return FALSE;
        }
        if (!bAllRestful && !bAnyArea) {
            nReason = 16499;
            return FALSE;
        }
        nReason = 15358;
        return TRUE;
    };
    const BOOL bMayRest = fnPartyMayRest();
    // Whatever the party's own state, a creature anywhere may hold the rest
    // back.
    if (!m_cObjectArray.CanPartyRest()) {
        nReason = 10309;
        return FALSE;
    }
    return bMayRest;
}

BOOL CVntGame::CanEnterStore(LONG& nReason) {
    BOOL bApart = FALSE;
    BOOL bReference = FALSE;
    CResRef cReferenceArea;
    const BOOL bAllHad = VisitLivingMembers(this, [&](CGameSprite& cSprite) {
        const CResRef cArea = cSprite.m_pArea != nullptr ? cSprite.m_pArea->m_resRef : CResRef();
        if (!bReference) {
            bReference = TRUE;
            cReferenceArea = cArea;
        } else if (cArea.IsNotEqualString(cReferenceArea.GetResRefString())) {
            bApart = TRUE;
        }
        return !bApart;
    });
    if (!bAllHad) bApart = TRUE;
    if (!CanSaveGame(nReason, 1, 1)) {
        nReason = nReason == 16501 ? 20049 : (nReason == 16502 ? 261 : 10847);
        return FALSE;
    }
    if (bApart) {
        nReason = 20690;
        return FALSE;
    }
    return TRUE;
}

BYTE CVntGame::RestParty(BYTE nFirst, LONG nSecond, BYTE bLeaveStores) {
    m_bLastRestUntilHealed = g_bRestUntilHealed;
    if (bLeaveStores) CScreenStoreDoor::PostPartyLeaves(this);
    if (!SessionOpen()) return Rest(nFirst, nSecond, bLeaveStores);
    CKestraMessage* pMessage = MessageLayer();
    if (!Hosting()) {
        if (pMessage->m_bReplayingRest) return Rest(nFirst, nSecond, bLeaveStores);
        // A request inside the rate limit is dropped, yet asked for.
        pMessage->RequestRest(nSecond, bLeaveStores, static_cast<BYTE>(g_bRestUntilHealed));
        return TRUE;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    if (pWorld->IsHostFree()) {
        pWorld->RestForAll(nSecond, bLeaveStores, static_cast<BYTE>(g_bRestUntilHealed));
    } else {
        pWorld->SetPendingRest(nSecond, bLeaveStores, 0);
    }
    return TRUE;
}

LONG CVntGame::ChooseDream(LONG nDream, LONG nNext, LONG nChapter, BOOL bDreamShown, int nRandom) {
    if (nNext < 0) return nDream;
    if (nNext < nChapter) return nNext;
    if (nNext == nChapter && !bDreamShown && nRandom % 3 == 0) return nNext;
    return nDream;
}

BYTE CVntGame::Rest(BYTE nFirst, LONG nSecond, BYTE bLeaveStores) {
    LONG nDream = nFirst == 255 ? -1 : nFirst;
    BYTE nResult = 0;
    const BOOL bClient = SessionGuest();
    CScreenWorldDoor* pWorld = World();
    const LONG nDreamVariable = GetGlobalNumber(this, "DREAM");
    // A client is told of the rest without its outcome: only it can spend
    // spells on the members it controls, so it does so at once.
    if (bClient) HealWoundedWithSpells();
    if (!bClient) {
        LONG nNext = nDreamVariable;
        CScreenChapterDoor::GetNextDream(nNext);
        nDream = ChooseDream(nDreamVariable, nNext, GetCurrentChapter(), m_bDreamShown, WinRand());
        m_bDreamShown = FALSE;
        if (g_pKestraTalvik != nullptr) {
            MessageLayer()->SendRest(nDream < 0 ? 255 : static_cast<BYTE>(nDream), nSecond,
                                                           bLeaveStores, 0);
        }
        CGameArea* pVisible = GetVisibleArea();
        const BOOL bInterrupted = !bLeaveStores && pVisible != nullptr && pVisible->CheckRestEncounter();
        if (!bInterrupted) {
            // The spells go first, so that a healing rest lasts only as long
            // as the wounds they left.
            HealWoundedWithSpells();
            RestMembers(nSecond);
        }
    }
    CKestraScreenDoor* pDreamScreen = nullptr;
    if (nDream >= 0 && nDream != nDreamVariable) {
        if (!bClient) m_bDreamShown = TRUE;
        SetGlobalNumber(this, "DREAM", nDream);
        CKestraScreenDoor* pScreen =
            g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER) : nullptr;
        auto* pChapter = dynamic_cast<CScreenChapterDoor*>(pScreen);
        if (pChapter != nullptr && pChapter->StartText(bLeaveStores, CString())) {
            pScreen->SelectScreen(pScreen);
            pDreamScreen = pScreen;
        } else {
            nResult = 1;
        }
    } else if (!bLeaveStores) {
        CTalvikScreen* pActive = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetActiveScreen() : nullptr;
        if (pWorld != nullptr && pActive != nullptr && pActive != WorldScreen()) pActive->SelectScreen(WorldScreen());
    } else {
        nResult = 1;
    }
    if (SessionOpen() && !bLeaveStores && g_pKestraTalvik != nullptr) {
        MessageLayer()->SendSynchronizationSignal('S', '1');
    }
    // Back to the world from wherever the rest was taken (a rented room's
    // store screen, say), but never over the dream just put up: the chapter
    // screen goes back to the world itself when its text is done.
    CTalvikScreen* pActive = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetActiveScreen() : nullptr;
    if (pWorld != nullptr && pActive != nullptr && pActive != WorldScreen()) {
        if (pActive != pDreamScreen) {
            g_bAreaFullRedraw = TRUE;
            pActive->SelectScreen(WorldScreen());
        }
        // The host keeps the store this client traded in locked until told.
        if (bLeaveStores && bClient) MessageLayer()->SendEmptyMessageToServer();
    }
    // A rest in a rented room ends the visit as Done would: without it the
    // world came back with its clock still stopped and the store still held.
    if (bLeaveStores && pWorld != nullptr && g_pKestraTalvik != nullptr) {
        auto* pStore = dynamic_cast<CScreenStoreDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE));
        if (pStore != nullptr && pStore->GetStore() != nullptr) pWorld->StopStore();
    }
    m_cButtonArray.SetPreviousState();
    return nResult;
}

void CVntGame::RestMembers(LONG nSecond) {
    LONG nRate = nSecond;
    LONG nMissing = 0;
    BOOL bNearlyFull = TRUE;
    for (int i = 0; i < m_nCharacters; i++) {
        const LONG nId = GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
            // Each member's state as it lies down: what the rest healed shows
            // against the next one. A rest a peer asked for writes them
            // within that peer's lines.
            PeerLogEach("Rest: member %d lies down with %d of %d hit points", i,
                        static_cast<int>(pSprite->GetBaseHitPoints()),
                        static_cast<int>(pSprite->m_derivedStats.m_nMaxHitPoints));
            if (g_bRestUntilHealed) {
                const LONG nLost = pSprite->m_derivedStats.m_nMaxHitPoints - pSprite->GetBaseHitPoints();
                if (nLost > 0) nMissing += nLost;
                if (nLost > 1) bNearlyFull = FALSE;
                const CAIObjectType* pType = pSprite->GetAIType();
                nRate += GetRestHealRate(pType->m_nClass, pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1),
                                         pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + 1),
                                         pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + 2));
            }
        }
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    if (!g_bRestUntilHealed) nMissing = nSecond;
    if (nRate > 0 && nMissing % nRate != 0) nMissing += nRate - nMissing % nRate;
    DWORD nTicks = REST_TICKS;
    if (g_bRestUntilHealed) {
        if (nRate > 0 && nMissing > nRate) {
            nTicks = REST_TICKS * static_cast<DWORD>(1 + nMissing / nRate);
        } else {
            nTicks = bNearlyFull ? REST_TICKS : 2 * REST_TICKS;
        }
    }
    m_worldTime.AdvanceTime(nTicks);
    PeerLogEach("Rest: %u hours passed; each member heals %d hit points", static_cast<unsigned>(nTicks / 4500),
                static_cast<int>(g_bRestUntilHealed ? 1000 : nMissing));
    DisplayFeedback(FEEDBACK_RESTED, static_cast<LONG>(nTicks), TRUE);
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = i < m_nCharacters ? GetPortraitCharacterId(i) : CGameObjectArray::INVALID_INDEX;
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        ITEM_EFFECT cRecord;
        CGameEffect::ClearItemEffect(&cRecord, OPCODE_HEAL);
        memset(cRecord.res, 0, sizeof(cRecord.res));
        cRecord.effectAmount = g_bRestUntilHealed ? 1000 : nMissing;
        cRecord.durationType = CGameEffect::TIMING_PERMANENT;
        CGameEffect* pHeal = CGameEffect::CreateFromItemEffect(&cRecord, POINT{-1, -1}, nId, POINT{-1, -1});
        if (pHeal != nullptr) Post(new CMessageAddEffect(pHeal, nId, nId));
        Post(new CMessageInsertAction(CAIAction(ACTION_RESTED, CAIObjectType(), 0, 0, 0), nId, nId));
        Post(new CMessageAddTrigger(nId, nId, CAITrigger(TRIGGER_RESTED)));
        RefreshRestedSpells(nId);
    }
    CAIAction cFirst(ACTION_AFTER_REST, POINT{35, 0}, -1, 0);
    m_group.GroupAction(CAIAction(0, POINT{-1, -1}, 0, 0), TRUE, &cFirst);
}

void CVntGame::HealWoundedWithSpells() {
    for (int i = 0; i < m_nCharacters; i++) {
        const LONG nId = GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
        if (pSprite != nullptr && pSprite->IsControlledHere() && pSprite->IsAlive() &&
            pSprite->GetBaseHitPoints() < pSprite->m_derivedStats.m_nMaxHitPoints) {
            pSprite->HealPartyWithSpells();
        }
        m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// Least form of the rested event's spell part: the memorised spells are
// ready again at once, which the spell books rely on.
void CVntGame::RefreshRestedSpells(LONG nId) {
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
        pSprite->RefreshMemorizedMageSpells();
        pSprite->RefreshMemorizedPriestSpells();
        pSprite->RefreshMemorizedInnateSpells();
    }
    m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}
