// The world screen's debug keys: Ctrl with a key while the console has
// switched them on. They inspect and change the game directly, for the
// people who make it.
#include "KestraTalvik.h"
#include "WinSync.h"
#include "areas/GameArea.h"
#include "areas/TileSet.h"
#include "effects/EffectStates.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteLook.h"
#include "creatures/GameSprite.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "screens/WorldConsole.h"
#include "script/AIAction.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// HandleDebugKey turns one key byte into one action on the running game. Some keys switch fields
// on the spot, some give the party an action through groupAction, and others queue messages
// through SendAction and SendEffect, mostly for the object picked in the visible area. Two
// counters on the screen live on between presses: S steps m_nDebugSequence and A plays it, while B
// and F share m_nDebugCycle with different limits. A key that takes hold of an object through the
// object array must give it back before it returns.
constexpr BYTE KEY_TAB = 9;

constexpr SHORT ACTION_LEAVE_PARTY = 21;
constexpr SHORT ACTION_JOIN_PARTY = 19;
constexpr SHORT ACTION_JUMP = 48;
constexpr SHORT ACTION_PLAY_MOVIE = 167;
constexpr SHORT ACTION_OPEN_DOOR = 177;
constexpr SHORT ACTION_CHAPTER = 161;

}  // namespace

CString CScreenWorld::DebugSequenceName(SHORT nSequence) {
    static const char* const NAMES[] = {"Sequence Attack", "Sequence Awake", "Sequence Cast", "Sequence Conjure",
                                        "Sequence Damage", "Sequence Die",   "Sequence Turn", "Sequence Ready",
                                        "Sequence Shoot",  "Sequence Twitch", "Sequence Walk", "Sequence Slash",
                                        "Sequence Backslash", "Sequence Jab"};
    // The bound 14 must match the number of names in the table. Numbers 14 to 16 and negative ones
    // fall through to the unknown text, so callers need no range check.
    if (nSequence >= 0 && nSequence < 14) return NAMES[nSequence];
    if (nSequence == 17) return "Sequence Sleep";
    return "Unknown sequence";
}

// Integer division turns one point into three grids: tiles of 64 by 64 and search squares of 16 by
// 12. The point 640,480 gives tile 10,7 and search square 40,40.
CString CScreenWorld::DebugPositionText(const POINT& pt, const CString& sArea) {
    CString s;
    s.Format("Mouse Position:%ld,%ld  Tile Position:%ld,%ld  Search Square:%ld,%ld", static_cast<long>(pt.x),
             static_cast<long>(pt.y), static_cast<long>(pt.x / 64), static_cast<long>(pt.y / 64),
             static_cast<long>(pt.x / 16), static_cast<long>(pt.y / 12));
    return s + " Area: " + sArea;
}

// The game counts chapters from zero and the text from one, so a stored 0 reads as chapter 1.
CString DebugChapterText(LONG nChapter) {
    CString s;
    s.Format("You are now in chapter: %d", static_cast<int>(nChapter + 1));
    return s;
}

namespace {

// The pointer's place in the visible area.
POINT PointerInArea(CGameArea* pArea) {
    POINT ptPointer;
    {
        // The lock covers only the copy of the point; the conversion below works on that copy
        // after the lock is gone.
        CSingleLock cLock(&g_pKestraTalvik->m_csMouse, TRUE);
        ptPointer = g_pKestraTalvik->m_ptMouse;
    }
    return pArea->m_cVantorel.ScreenToWorld(ptPointer);
}

// The object stands as both source and target of the message. The index is not checked here, so K
// and Q test it before they call.
void SendAction(SHORT nAction, LONG nTarget) {
    CAIAction cAction;
    cAction.m_nId = nAction;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddAction(cAction, nTarget, nTarget), 0);
}

// The effect entry the effect keys build: only the opcode, its parameters
// and its timing differ from an empty one.
struct SDebugEffect {
    // The keys fill this by position, so the order of the fields matters: {126, m_nDebugCycle, 0,
    // 4, 1, nullptr} means opcode 126, the cycle as first parameter, 0 as second, timing 4 and
    // duration 1.
    WORD nOpcode;
    LONG nParam1;
    LONG nParam2;
    WORD nTiming;
    DWORD nDuration;
    const char* szResource;
};

// Sent as its own source, so the effect acts as though the object had cast
// it on itself.
void SendEffect(const SDebugEffect& cSpec, LONG nTarget) {
    // With nothing picked the call ends here, which is why B, E and R pass nPicked on unchecked.
    if (nTarget == CGameObjectArray::INVALID_INDEX) return;
    ITEM_EFFECT cEntry;
    // The entry is cleared first because only some of its fields are assigned below; in the other
    // order the clearing would wipe them.
    CGameEffect::ClearItemEffect(&cEntry, cSpec.nOpcode);
    cEntry.effectAmount = cSpec.nParam1;
    cEntry.dwFlags = cSpec.nParam2;
    cEntry.durationType = cSpec.nTiming;
    cEntry.duration = cSpec.nDuration;
    cEntry.numDice = 0;
    if (cSpec.szResource != nullptr) CResRef(cSpec.szResource).CopyToBytes(cEntry.res);
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, POINT{-1, -1}, nTarget, POINT{-1, -1});
    if (pEffect != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, nTarget, nTarget), 0);
    }
}

}  // namespace

void CScreenWorld::HandleDebugKey(BYTE k) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    CGameArea* pArea = pGame->GetVisibleArea();
    // Without a visible area nothing counts as picked, so the later tests need to look at the
    // index alone.
    const LONG nPicked = pArea != nullptr ? pArea->m_iPicked : CGameObjectArray::INVALID_INDEX;
    auto groupAction = [pGame](SHORT nId, const char* szText) {
        CAIAction cAction;
        cAction.m_nId = nId;
        if (szText != nullptr) cAction.SetString1(szText);
        pGame->GetGroup()->GroupAction(cAction, TRUE, nullptr);
    };
    switch (k) {
    case KEY_TAB:
        ToggleTextEntry();
        return;
    case '1':
    case '6':
    case '7':
        pGame->RunTestRoutine(static_cast<char>(k));
        return;
    case '2':
    case '3':
        groupAction(k == '2' ? 202 : 203, nullptr);
        return;
    case '4':
        pGame->m_bShowRegions = pGame->m_bShowRegions ? FALSE : TRUE;
        return;
    case '8':
        // Flipping all bits makes a toggle: a second press restores the former value, whatever it
        // was. Key 9 does the same to the debug drawing of tile set 0.
        g_pKestraTalvik->m_nFontOption = ~g_pKestraTalvik->m_nFontOption;
        GetManager()->InvalidateRect(nullptr);
        return;
    case '9':
        if (pArea != nullptr) {
            if (CTileSet* pTiles = pArea->m_cVantorel.GetTileSet(0)) pTiles->m_dwDebugDraw = ~pTiles->m_dwDebugDraw;
        }
        return;
    case 'A': {
        const LONG nLeader = pGame->GetGroup()->GetLeader();
        CGameObject* pObject = nullptr;
        BYTE nResult;
        // Asks again for as long as others hold the leader. Any other failure leaves with nothing
        // held; after success the release below must run even when the object is no sprite.
        do {
            nResult = pGame->m_cObjectArray.GetDeny(nLeader, CGameObjectArray::THREAD_ASYNCH, &pObject);
        } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
        if (nResult != CGameObjectArray::SUCCESS) return;
        if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
            pSprite->SetSequence(m_nDebugSequence);
            DisplayText(CString(), DebugSequenceName(m_nDebugSequence), -1, FALSE);
        }
        pGame->m_cObjectArray.ReleaseDeny(nLeader, CGameObjectArray::THREAD_ASYNCH);
        return;
    }
    case 'B': {
        m_nDebugCycle++;
        // The values run from 0 to 22 and then start over. The speed is shown even with nothing
        // picked, since only the sending depends on that.
        if (m_nDebugCycle > 22) m_nDebugCycle = 0;
        CString sSpeed;
        sSpeed.Format("Speed %d", static_cast<int>(m_nDebugCycle));
        DisplayText(CString(), sSpeed, -1, FALSE);
        SendEffect({163, 0, 1, 1, 0, nullptr}, nPicked);
        SendEffect({126, m_nDebugCycle, 0, 4, 1, nullptr}, nPicked);
        return;
    }
    case 'C': {
        const LONG nChapter = pGame->GetCurrentChapter();
        CString sText;
        // The resource name also counts from one: a stored chapter of 2 gives chptxt3.
        sText.Format("chptxt%d", static_cast<int>(nChapter + 1));
        groupAction(ACTION_CHAPTER, sText);
        DisplayText(CString(), DebugChapterText(nChapter), -1, FALSE);
        return;
    }
    case 'E':
        SendEffect({214, 49, 0, 0, 0, "spTest"}, nPicked);
        return;
    case 'F': {
        m_nDebugCycle++;
        // B may have left the shared counter as high as 22; anything above 15 goes back to 0 here,
        // so the direction sent stays within 0 to 15.
        if (m_nDebugCycle > 15) m_nDebugCycle = 0;
        const LONG nLeader = pGame->GetGroup()->GetLeader();
        if (nLeader == CGameObjectArray::INVALID_INDEX) return;
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetDirection(m_nDebugCycle, nLeader, nLeader), 0);
        return;
    }
    case 'G':
        groupAction(ACTION_OPEN_DOOR, "door2616a");
        return;
    case 'H':
        groupAction(ACTION_PLAY_MOVIE, "OXNLOGO");
        return;
    case 'J': {
        if (pArea == nullptr) return;
        CAIAction cAction;
        cAction.m_nId = ACTION_JUMP;
        cAction.m_ptParam = PointerInArea(pArea);
        // The party's present orders are dropped first, and the jump is given afterwards so that
        // the stop does not take it away as well.
        pGame->GetGroup()->GroupStop();
        pGame->GetGroup()->GroupAction(cAction, TRUE, nullptr);
        return;
    }
    case 'K': {
        if (nPicked == CGameObjectArray::INVALID_INDEX) return;
        CGameObject* pObject = pGame->m_cObjectArray.Share(nPicked);
        if (pObject == nullptr) return;
        const CGameAIBase* pBase = dynamic_cast<CGameAIBase*>(pObject);
        // The control override lets any picked object be sent away; otherwise it must be one
        // controlled on this machine.
        const BOOL bOurs = pGame->m_bControlOverride == 1 || (pBase != nullptr && pBase->IsControlledHere());
        if (bOurs) SendAction(ACTION_LEAVE_PARTY, nPicked);
        pGame->m_cObjectArray.ReleaseShare(nPicked, CGameObjectArray::THREAD_ASYNCH);
        return;
    }
    case 'M':
        OpenDumpEntry(*this);
        return;
    case 'Q':
        if (nPicked != CGameObjectArray::INVALID_INDEX) SendAction(ACTION_JOIN_PARTY, nPicked);
        return;
    case 'R':
        // Built by the factory as the other effect keys are: a plain effect
        // with the heal's opcode heals nobody.
        SendEffect({17, 200, 0x10000, 0, 0, nullptr}, nPicked);
        return;
    case 'S':
        m_nDebugSequence++;
        // The steps 14 to 16 are not skipped. They show as unknown, and A would still hand them to
        // the leader.
        if (m_nDebugSequence < 0 || m_nDebugSequence > 17) m_nDebugSequence = 0;
        DisplayText(CString(), DebugSequenceName(m_nDebugSequence), -1, FALSE);
        return;
    case 'X':
        if (pArea == nullptr) return;
        DisplayText(CString(), DebugPositionText(PointerInArea(pArea), pArea->m_resRef.GetResRefString()), -1,
                    FALSE);
        return;
    case 'Y': {
        if (nPicked == CGameObjectArray::INVALID_INDEX) return;
        if (CGameObject* pObject = pGame->m_cObjectArray.Share(nPicked)) {
            if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject)) {
                // The minimum hit point effects come off before the effect below is queued, so
                // they are gone by the time it is sent.
                EffectStates::RemoveMinHitPointItemEffects(pSprite);
            }
            pGame->m_cObjectArray.ReleaseShare(nPicked, CGameObjectArray::THREAD_ASYNCH);
        }
        SendEffect({13, 49, 8, 0, 0, nullptr}, nPicked);
        return;
    }
    default:
        return;
    }
}
