// The causes behind a forced broadcast (communication types 4 and 5) from a
// ready player that holds the permission it needs.
//
// A forced broadcast runs everywhere whoever controls its object, so the
// receiver checks the change it carries against what could have caused it
// on the sender's machine. A status of a door, a container or a trigger
// region replaces the whole state; from a player that does not control the
// object it is taken only where it differs from the state here in what the
// sender's own creatures or scripts change: a trap or a secret door found
// (by a creature within its sight, or a door by a script of the sender's
// that reveals one), a trap disarmed or sprung in a disarm (by a creature
// within thieving reach), a region switched on or off (by a script of the
// sender's that does it). A lock, an open door, an armed or hidden trap come
// only from the object's controller, which decides them.
// A script variable is written by the object whose script, effect or reply
// writes it, and always names that object: it is taken for an object of the
// sender's, a global or an area variable only when the object's own effects
// write that name, or a script of an object of the sender's, or a reply of
// the conversation shown here, holds an action that writes it.
//
// The rest are held to what their honest sender's game can cause, as every
// machine can tell it alike: the party's reputation by what a script or
// reply of the sender's changes it by; the party's gold by what the sender
// sold (no more than it was worth) and bought (no more than a store asks),
// what a thief or a script of its hands the party, a character of its
// brings, and what its customers pay in a store; a cut scene and a fade by a script or reply that starts
// them; what an object records of itself (its last seen and talked-to, its
// busy and action flags, its familiar's bond, its being in a store) by the
// object's controller, and its count of talks by a talk too; a store shown
// for a customer of the sender's; the chapter screen's end by the host
// alone. What is only shown or heard (a line of text, a voice, a sound, a
// highlight, the view's shake), a familiar's name drawn, the stores' uses
// and the slot a player views change no object and are taken as they come.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "KestraTalvik.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageAuthorityChecks.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageStore.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "script/AIScript.h"

using AuthorityChecks::ControlledBy;
using AuthorityChecks::ControllerOf;

namespace {

// The actions that write a script variable, with how their strings name it.
constexpr SHORT ACTION_SET_VARIABLE = 30;
constexpr SHORT ACTION_ADD_VARIABLE = 109;
constexpr SHORT ACTION_SET_TIMER = 115;
constexpr SHORT ACTION_ONCE_ONLY = 243;
constexpr SHORT ACTION_COMBINE_BITS = 247;
constexpr SHORT ACTION_COMBINE_BITS_WITH_VARIABLE = 248;
constexpr int SIX_LETTER_SCOPE = 6;
// The action that switches a trigger region on (a parameter other than 0)
// or off, and the one that reveals a secret door.
constexpr SHORT ACTION_REGION_ACTIVE = 177;
constexpr SHORT ACTION_REVEAL_DOOR = 201;
// The globals that effects write on the machine of the creature they act
// on: a death counts in SPRITE_IS_DEAD and the creature's script name, and
// two story effects set fixed names.
constexpr char DEATH_COUNT_PREFIX[] = "SPRITE_IS_DEAD";
constexpr const char* EFFECT_GLOBALS[] = {"GEM_ACTIVE", "RETURN_TO_FERNHALLOW"};
// A guest's thief works from twice the host's reach of 16 (squared cells);
// the receiver sees it where its last update put it, so a few cells more
// are allowed. A thief is a creature with the skill.
constexpr LONG DISARM_REACH_SQUARED = 64;
constexpr SHORT STAT_TRAPS = 28;
constexpr SHORT STAT_PICKPOCKET = 29;
// The script actions that change the party's reputation (set to, add, in
// tens), that hand the party gold (a creature's, an amount, a variable's, a
// quiet amount) and take it, that begin and end a cut scene and fade the
// screen.
constexpr SHORT ACTION_SET_REPUTATION = 162;
constexpr SHORT ACTION_CHANGE_REPUTATION = 163;
constexpr SHORT ACTION_COLLECT_GOLD = 117;
constexpr SHORT ACTION_PAY_GOLD = 118;
constexpr SHORT ACTION_PAY_VARIABLE_GOLD = 141;
constexpr SHORT ACTION_PAY_GOLD_QUIETLY = 171;
constexpr SHORT ACTION_BEGIN_CUT_SCENE = 121;
constexpr SHORT ACTION_END_CUT_SCENE = 122;
constexpr SHORT ACTIONS_FADE[] = {202, 203, 253};
// A pocket picked may give a few coins instead.
constexpr LONG PICKED_GOLD_MOST = 5;
constexpr LONG REPUTATION_STEP = 10;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;

LONG CellDistanceSquared(const POINT& a, const POINT& b) {
    const LONG dx = a.x / CELL_WIDTH - b.x / CELL_WIDTH;
    const LONG dy = a.y / CELL_HEIGHT - b.y / CELL_HEIGHT;
    return dx * dx + dy * dy;
}

// Distances as the area's searches measure them: y counts four thirds.
LONGLONG PixelDistanceSquared(const POINT& a, const POINT& b) {
    const LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x;
    const LONGLONG dy = static_cast<LONGLONG>(b.y) * 4 / 3 - static_cast<LONGLONG>(a.y) * 4 / 3;
    return dx * dx + dy * dy;
}

// Whether a creature the player controls, alive, stands in the area and
// passes the test; each is looked at under shared access.
BOOL AreaHoldsCreatureOf(CGameArea* pArea, DWORD nPlayerId, const std::function<BOOL(CGameSprite&)>& fnTest) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr) return FALSE;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    auto fnList = [&](CPtrList& lObjects) {
        for (POSITION pos = lObjects.GetHeadPosition(); pos != nullptr;) {
            const LONG nId = SlotToId(lObjects.GetNext(pos));
            CGameObject* pObject = nullptr;
            if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                continue;
            }
            BOOL bFound = FALSE;
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                static_cast<DWORD>(pObject->m_remotePlayerID) == nPlayerId) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                bFound = pSprite->IsAlive() && fnTest(*pSprite);
            }
            cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            if (bFound) return TRUE;
        }
        return FALSE;
    };
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        if (fnList(pArea->m_lVertSort[nList]) || fnList(pArea->m_lVertSortAdd[nList])) return TRUE;
    }
    return FALSE;
}

BOOL ResponseHolds(const CAIResponse& cResponse, SHORT nActionId,
                   const std::function<BOOL(const CAIAction&)>& fnMatch) {
    for (POSITION pos = cResponse.m_actions.GetHeadPosition(); pos != nullptr;) {
        const CAIAction* pAction = cResponse.m_actions.GetNext(pos);
        if (pAction != nullptr && pAction->m_nId == nActionId && fnMatch(*pAction)) return TRUE;
    }
    return FALSE;
}

BOOL ScriptHolds(const CAIScript* pScript, SHORT nActionId, const std::function<BOOL(const CAIAction&)>& fnMatch) {
    if (pScript == nullptr) return FALSE;
    for (POSITION pos = pScript->m_blocks.GetHeadPosition(); pos != nullptr;) {
        const CAIConditionResponse* pBlock = pScript->m_blocks.GetNext(pos);
        if (pBlock == nullptr) continue;
        for (POSITION r = pBlock->m_responseSet.GetHeadPosition(); r != nullptr;) {
            const CAIResponse* pResponse = pBlock->m_responseSet.GetNext(r);
            if (pResponse != nullptr && ResponseHolds(*pResponse, nActionId, fnMatch)) return TRUE;
        }
    }
    return FALSE;
}

// Whether a reply of the dialog loaded here holds the action with a match:
// a reply's actions run on the machine of the speaker it was chosen for.
BOOL DialogHolds(SHORT nActionId, const std::function<BOOL(const CAIAction&)>& fnMatch) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    const CGameDialog& cDialog = pWorld->m_dialog;
    for (int nState = 0; nState < cDialog.GetStateCount(); nState++) {
        const CGameDialogEntry* pState = cDialog.GetState(nState);
        if (pState == nullptr) continue;
        for (int n = 0; n < pState->GetSize(); n++) {
            const CGameDialogReply* pReply = pState->GetAt(n);
            if (pReply != nullptr && ResponseHolds(pReply->m_actions, nActionId, fnMatch)) return TRUE;
        }
    }
    return FALSE;
}

// ---- Statuses of doors, containers and regions ----

// An object's state as a status message carries it; bOpen only for a door.
struct SStatus {
    DWORD dwFlags;
    LONG nTrapped;
    LONG nDetected;
    BOOL bOpen;
};

// The bits of the flags word an honest road of a non-controller may turn
// on: a secret door found.
DWORD FoundFlags(BYTE nType, DWORD dwNow) {
    return nType == CGameObject::TYPE_DOOR && (dwNow & CGameDoor::FLAG_SECRET) != 0 ? CGameDoor::FLAG_SECRET_FOUND : 0;
}

const char* RefuseStatusChange(DWORD nSender, CGameObject& cObject, const SStatus& cNow, const SStatus& cSent,
                               BYTE nSubType) {
    const BYTE nType = cObject.GetObjectType();
    if (cSent.bOpen != cNow.bOpen) {
        return "Message 'C' %u from player slot %d refused: it opens or closes a door the sender does not control";
    }
    const DWORD dwAdded = cSent.dwFlags & ~cNow.dwFlags;
    const DWORD dwCleared = cNow.dwFlags & ~cSent.dwFlags;
    const DWORD dwRegion = nType == CGameObject::TYPE_TRIGGER && nSubType == 62 ? CGameTrigger::FLAG_DEACTIVATED : 0;
    if ((dwAdded & ~(FoundFlags(nType, cNow.dwFlags) | dwRegion)) != 0 || (dwCleared & ~dwRegion) != 0) {
        return "Message 'C' %u from player slot %d refused: it changes the lock or flags of an object the sender "
               "does not control";
    }
    const BOOL bDisarmed = cSent.nTrapped != cNow.nTrapped;
    if (bDisarmed && cSent.nTrapped != 0) {
        return "Message 'C' %u from player slot %d refused: it arms a trap of an object the sender does not control";
    }
    // A trap is found only where there is one, and forgotten only as a
    // container's trap goes with its disarming.
    const BOOL bFoundTrap = cSent.nDetected != cNow.nDetected;
    if (bFoundTrap && !(cNow.nDetected == 0 && cSent.nDetected == 1 && cNow.nTrapped != 0) &&
        !(cSent.nDetected == 0 && nType == CGameObject::TYPE_CONTAINER && bDisarmed)) {
        return "Message 'C' %u from player slot %d refused: it hides or finds a trap that no search here could";
    }
    const POINT ptObject = *cObject.GetPos();
    if (bDisarmed && !AreaHoldsCreatureOf(cObject.m_pArea, nSender, [&](CGameSprite& c) {
            return CellDistanceSquared(*c.GetPos(), ptObject) <= DISARM_REACH_SQUARED &&
                   c.m_derivedStats.GetStat(STAT_TRAPS) > 0;
        })) {
        return "Message 'C' %u from player slot %d refused: no thief of the sender's is within reach to disarm the "
               "trap";
    }
    const BOOL bFoundDoor = (dwAdded & CGameDoor::FLAG_SECRET_FOUND) != 0 && nType == CGameObject::TYPE_DOOR;
    if ((bFoundTrap && cSent.nDetected != 0) || bFoundDoor) {
        // A search reaches half a creature's sight; the creature stands
        // where its last update put it here, so its whole sight is allowed.
        // A secret door is also revealed by a script that does it.
        const BOOL bSeen = AreaHoldsCreatureOf(cObject.m_pArea, nSender, [&](CGameSprite& c) {
            const LONGLONG nRange = c.GetVisualRange();
            return PixelDistanceSquared(*c.GetPos(), ptObject) <= nRange * nRange;
        });
        if (!bSeen && !(bFoundDoor && CMessageAuthority::ScriptsOfPlayerHold(
                                          nSender, ACTION_REVEAL_DOOR, [](const CAIAction&) { return TRUE; }))) {
            return "Message 'C' %u from player slot %d refused: no creature or script of the sender's could have "
                   "found it";
        }
    }
    if ((dwAdded | dwCleared) & dwRegion) {
        const BOOL bActive = (cSent.dwFlags & CGameTrigger::FLAG_DEACTIVATED) == 0;
        if (!CMessageAuthority::ScriptsOfPlayerHold(nSender, ACTION_REGION_ACTIVE, [bActive](const CAIAction& a) {
                return (a.m_nParam1 != 0) == bActive;
            })) {
            return "Message 'C' %u from player slot %d refused: no script of the sender's switches the region";
        }
    }
    return nullptr;
}

// The state a status message would leave its object in, and the object's
// state now; FALSE when the message does not act on the object.
BOOL ReadStatus(CMessage* pMessage, CGameObject& cObject, SStatus& cNow, SStatus& cSent) {
    const BYTE nType = cObject.GetObjectType();
    switch (pMessage->GetMsgSubType()) {
        case 19: {
            if (nType != CGameObject::TYPE_DOOR) return FALSE;
            const CGameDoor& cDoor = static_cast<CGameDoor&>(cObject);
            const CMessageDoorStatus& m = *static_cast<CMessageDoorStatus*>(pMessage);
            cNow = {cDoor.m_dwFlags, cDoor.m_trapped, cDoor.m_trapDetected, cDoor.IsOpen()};
            cSent = {m.m_dwFlags, m.m_nTrapped, m.m_nTrapDetected, m.m_bOpen != 0};
            // A flags word whose open bit says otherwise than the door's
            // opens or closes it as well, without its squares.
            if (((cSent.dwFlags ^ cNow.dwFlags) & CGameDoor::FLAG_OPEN) != 0) cSent.bOpen = !cNow.bOpen;
            cNow.dwFlags &= ~CGameDoor::FLAG_OPEN;
            cSent.dwFlags &= ~CGameDoor::FLAG_OPEN;
            return TRUE;
        }
        case 14: {
            if (nType != CGameObject::TYPE_CONTAINER) return FALSE;
            const CGameContainer& cBox = static_cast<CGameContainer&>(cObject);
            const CMessageContainerStatus& m = *static_cast<CMessageContainerStatus*>(pMessage);
            cNow = {cBox.m_dwFlags, cBox.m_trapped, cBox.m_trapDetected, FALSE};
            cSent = {m.m_dwFlags, m.m_nTrapped, m.m_nTrapDetected, FALSE};
            return TRUE;
        }
        case 62: {
            if (nType != CGameObject::TYPE_TRIGGER) return FALSE;
            const CGameTrigger& cRegion = static_cast<CGameTrigger&>(cObject);
            const CMessageTrapStatus& m = *static_cast<CMessageTrapStatus*>(pMessage);
            cNow = {cRegion.m_dwFlags, cRegion.m_trapped, cRegion.m_trapDetected, FALSE};
            cSent = {m.m_dwFlags, m.m_nTrapped, m.m_nTrapDetected, FALSE};
            return TRUE;
        }
        default:
            return FALSE;
    }
}

const char* RefuseStatus(DWORD nSender, CMessage* pMessage) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    DWORD nController = 0;
    // Without its object here the message changes nothing.
    if (!ControllerOf(pGame, pMessage->m_targetId, nController)) return nullptr;
    if (ControlledBy(pNet, nController, nSender, FALSE)) return nullptr;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(pMessage->m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    SStatus cNow{};
    SStatus cSent{};
    const char* pCause = nullptr;
    if (ReadStatus(pMessage, *pObject, cNow, cSent)) {
        pCause = RefuseStatusChange(nSender, *pObject, cNow, cSent, pMessage->GetMsgSubType());
    }
    pGame->m_cObjectArray.ReleaseShare(pMessage->m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return pCause;
}

// ---- Script variables ----

// Whether the text of a variable action names the variable: a six-letter
// scope and the name (actions 30, 109, 115), or "SCOPE:NAME" (243, 247,
// 248). "MYAREA" stands for the area of the object that runs it.
BOOL NamesVariable(const CString& sText, BOOL bColon, const CString& sScope, const CString& sName,
                   const CString& sWriterArea) {
    CString sTextScope, sTextName;
    if (bColon) {
        CGameAIBase::SplitScopedName(sText, sTextScope, sTextName);
        sTextScope.TrimLeft();
        sTextScope.TrimRight();
        sTextName.TrimLeft();
        sTextName.TrimRight();
    } else {
        CString sUpper = sText;
        sUpper.MakeUpper();
        sTextScope = sUpper.Left(SIX_LETTER_SCOPE);
        sTextName = sUpper.GetLength() > SIX_LETTER_SCOPE ? sUpper.Mid(SIX_LETTER_SCOPE) : CString();
    }
    sTextScope.MakeUpper();
    sTextName.MakeUpper();
    CString sUpperName = sName;
    sUpperName.MakeUpper();
    if (sTextName != sUpperName) return FALSE;
    CString sUpperScope = sScope;
    sUpperScope.MakeUpper();
    // A script's "MYAREA" is the area of the object that runs it, which the
    // message names by its own name.
    return sTextScope == sUpperScope || (sTextScope == "MYAREA" && sUpperScope == sWriterArea);
}

BOOL WritesVariable(const CString& sScope, const CString& sName, const CString& sWriterArea,
                    const std::function<BOOL(SHORT, const std::function<BOOL(const CAIAction&)>&)>& fnHolds) {
    auto fnSix = [&](const CAIAction& a) { return NamesVariable(a.m_sParam1, FALSE, sScope, sName, sWriterArea); };
    auto fnColon = [&](const CAIAction& a) { return NamesVariable(a.m_sParam1, TRUE, sScope, sName, sWriterArea); };
    auto fnOnce = [&](const CAIAction& a) {
        return NamesVariable(a.m_sParam1, TRUE, sScope, sName, sWriterArea) ||
               NamesVariable(a.m_sParam2, TRUE, sScope, sName, sWriterArea);
    };
    return fnHolds(ACTION_SET_VARIABLE, fnSix) || fnHolds(ACTION_ADD_VARIABLE, fnSix) ||
           fnHolds(ACTION_SET_TIMER, fnSix) || fnHolds(ACTION_COMBINE_BITS, fnColon) ||
           fnHolds(ACTION_COMBINE_BITS_WITH_VARIABLE, fnColon) || fnHolds(ACTION_ONCE_ONLY, fnOnce);
}

// A global that an effect writes on the machine of the creature it acts on.
BOOL EffectWritesGlobal(CGameObject& cWriter, const CString& sName) {
    for (const char* szName : EFFECT_GLOBALS) {
        if (sName == szName) return TRUE;
    }
    if (cWriter.GetObjectType() != CGameObject::TYPE_SPRITE) return FALSE;
    const CGameSprite& cSprite = static_cast<CGameSprite&>(cWriter);
    char szScript[sizeof(cSprite.m_scriptName) + 1];
    memcpy(szScript, cSprite.m_scriptName, sizeof(cSprite.m_scriptName));
    szScript[sizeof(cSprite.m_scriptName)] = 0;
    return sName == CString(DEATH_COUNT_PREFIX) + szScript;
}

const char* RefuseVariable(DWORD nSender, CMessage* pMessage) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    const CMessageSetVariable& m = *static_cast<CMessageSetVariable*>(pMessage);
    DWORD nController = 0;
    if (!ControllerOf(pGame, m.m_targetId, nController) || !ControlledBy(pNet, nController, nSender, FALSE)) {
        return "Message 'C' %u from player slot %d refused: it writes a variable for an object the sender does not "
               "control";
    }
    if (m.m_sScope == "LOCALS") return nullptr;
    CGameObject* pWriter = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(m.m_targetId, CGameObjectArray::THREAD_ASYNCH, &pWriter) !=
        CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    CString sWriterArea = pWriter->m_pArea != nullptr ? pWriter->m_pArea->m_resRef.GetResRefString() : CString();
    sWriterArea.MakeUpper();
    BOOL bHonest = m.m_sScope == "GLOBAL" && EffectWritesGlobal(*pWriter, m.m_sName);
    if (!bHonest && (pWriter->GetObjectType() & CGameObject::TYPE_AIBASE) == CGameObject::TYPE_AIBASE) {
        CGameAIBase* pScripted = static_cast<CGameAIBase*>(pWriter);
        bHonest = WritesVariable(m.m_sScope, m.m_sName, sWriterArea, [&](SHORT nId, const auto& fnMatch) {
            for (SHORT nSlot = 0; nSlot < CGameAIBase::NUM_SCRIPT_SLOTS; nSlot++) {
                if (ScriptHolds(pScripted->GetScript(nSlot), nId, fnMatch)) return TRUE;
            }
            return FALSE;
        });
    }
    pGame->m_cObjectArray.ReleaseShare(m.m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    // What the writer's own scripts do not hold, another of the sender's
    // may have had it do, or a reply of the conversation.
    if (!bHonest) {
        bHonest = WritesVariable(m.m_sScope, m.m_sName, sWriterArea, [&](SHORT nId, const auto& fnMatch) {
            return CMessageAuthority::ScriptsOfPlayerHold(nSender, nId, fnMatch) || DialogHolds(nId, fnMatch);
        });
    }
    if (bHonest) return nullptr;
    return "Message 'C' %u from player slot %d refused: no script, reply or effect of the sender's writes the "
           "variable";
}

// ---- The party's standing and purse ----

// Whether a script of the sender's, or a reply of the conversation shown,
// holds the action and fnMatch takes it.
BOOL SenderOrReplyHolds(DWORD nSender, SHORT nActionId, const std::function<BOOL(const CAIAction&)>& fnMatch) {
    return CMessageAuthority::ScriptsOfPlayerHold(nSender, nActionId, fnMatch) || DialogHolds(nActionId, fnMatch);
}

const char* RefuseReputation(DWORD nSender, CMessage* pMessage) {
    CVntGame* pGame = Game();
    const LONG nChange = static_cast<CMessageChangeReputation*>(pMessage)->m_nChange;
    // The reputation is kept in tens: 163 adds its number, 162 makes it its
    // number from where the party stands.
    const BOOL bHeld =
        SenderOrReplyHolds(nSender, ACTION_CHANGE_REPUTATION,
                           [nChange](const CAIAction& c) { return c.m_nParam1 * REPUTATION_STEP == nChange; }) ||
        SenderOrReplyHolds(nSender, ACTION_SET_REPUTATION, [&](const CAIAction& c) {
            return (c.m_nParam1 - pGame->m_nReputation / REPUTATION_STEP) * REPUTATION_STEP == nChange;
        });
    if (!bHeld) {
        return "Message 'C' %u from player slot %d refused: no script or reply of the sender's changes the "
               "reputation by that";
    }
    if (!CMessageAuthority::TakeScripted(nSender, pMessage->GetMsgSubType())) {
        return "Message 'C' %u from player slot %d refused: the sender's script changed the reputation a moment ago";
    }
    return nullptr;
}

// The gold a character of the sender's brings to the party, and takes out
// of it as it leaves, in turn: as the party forms, each character slot the
// sender plays (its character made or brought in on the sender's machine,
// which this one may not hold yet); in play, a creature of the sender's
// that joins with the gold its record holds.
BOOL CharacterBrings(DWORD nSender, LONG nAmount) {
    CVntGame* pGame = Game();
    // The party forms while this machine shows the party screen, or makes a
    // character of its own meanwhile.
    const CKestraScreenDoor* pActive =
        g_pKestraTalvik != nullptr ? static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    const BOOL bForming = pActive != nullptr && (pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER) ||
                                                 pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
    CMultiplayerSettings& cSettings = *pGame->GetMultiplayerSettings();
    for (int i = 0; bForming && i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (cSettings.GetCharacterControllerId(i) == nSender &&
            CMessageAuthority::TakeCharacterGold(-1 - i, nAmount > 0)) {
            return TRUE;
        }
    }
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->GetCharacterSlot(i);
        DWORD nGold = 0;
        DWORD nController = 0;
        CGameObject* pObject = nullptr;
        if (nId == CGameObjectArray::INVALID_INDEX ||
            pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            memcpy(&nGold, &static_cast<CGameSprite*>(pObject)->BaseStat(CGAMESPRITE_BASESTATS_GOLD), sizeof(nGold));
            nController = static_cast<DWORD>(pObject->m_remotePlayerID);
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (nController == nSender && nGold != 0 && static_cast<LONGLONG>(nGold) == (nAmount < 0 ? -static_cast<LONGLONG>(nAmount) : nAmount) &&
            CMessageAuthority::TakeCharacterGold(nId, nAmount > 0)) {
            return TRUE;
        }
    }
    return FALSE;
}

const char* RefuseGold(DWORD nSender, CMessage* pMessage) {
    const CMessagePartyGold& m = *static_cast<CMessagePartyGold*>(pMessage);
    if (!m.m_bAdd) return "Message 'C' %u from player slot %d refused: only the host sets the party gold";
    const LONG nAmount = m.m_nAmount;
    if (nAmount == 0 || CMessageAuthority::TakeGold(nSender, nAmount) || CharacterBrings(nSender, nAmount)) {
        return nullptr;
    }
    CVntGame* pGame = Game();
    if (nAmount < 0) {
        // What a customer of the sender's pays in a store: its purchases and
        // the store's services (a purchase is noted too, for a buyer whose
        // customer this machine does not hold).
        for (CGameArea* pArea : pGame->m_gameAreas) {
            if (AreaHoldsCreatureOf(pArea, nSender, [](CGameSprite& c) { return c.m_bInStore == 1; })) return nullptr;
        }
        const BOOL bTaken = CMessageAuthority::ScriptsOfPlayerHold(
            nSender, ACTION_COLLECT_GOLD, [nAmount](const CAIAction& c) { return c.m_nParam1 >= -nAmount; });
        if (bTaken && CMessageAuthority::TakeScripted(nSender, pMessage->GetMsgSubType())) return nullptr;
        return "Message 'C' %u from player slot %d refused: nothing of the sender's takes that much of the party's "
               "gold";
    }
    const BOOL bPaid =
        SenderOrReplyHolds(nSender, ACTION_PAY_VARIABLE_GOLD, [](const CAIAction&) { return TRUE; }) ||
        SenderOrReplyHolds(nSender, ACTION_PAY_GOLD, [nAmount](const CAIAction& c) { return c.m_nParam1 >= nAmount; }) ||
        SenderOrReplyHolds(nSender, ACTION_PAY_GOLD_QUIETLY,
                           [nAmount](const CAIAction& c) { return c.m_nParam1 >= nAmount; });
    if (bPaid && CMessageAuthority::TakeScripted(nSender, pMessage->GetMsgSubType())) return nullptr;
    // A pocket picked gives a thief of the sender's a few coins for a pick.
    if (nAmount <= PICKED_GOLD_MOST) {
        for (CGameArea* pArea : pGame->m_gameAreas) {
            BOOL bPicked = FALSE;
            AreaHoldsCreatureOf(pArea, nSender, [&bPicked](CGameSprite& c) {
                if (c.m_derivedStats.GetStat(STAT_PICKPOCKET) <= 0) return FALSE;
                bPicked = CMessageAuthority::TakePick(c.GetId());
                return TRUE;
            });
            if (bPicked) return nullptr;
        }
    }
    return "Message 'C' %u from player slot %d refused: nothing of the sender's brings the party that gold";
}

// ---- What an object does of itself ----

const char* RefuseUnlessControlled(DWORD nSender, LONG nObject) {
    DWORD nController = 0;
    if (!ControllerOf(Game(), nObject, nController)) return nullptr;
    if (ControlledBy(Network(), nController, nSender, FALSE)) return nullptr;
    return "Message 'C' %u from player slot %d refused: it tells of an object the sender does not control";
}

// A talk counts for both its talkers: the partner's count goes up by one
// as a creature of the sender's talks with it.
const char* RefuseTalkCount(DWORD nSender, CMessage* pMessage) {
    if (RefuseUnlessControlled(nSender, pMessage->m_targetId) == nullptr) return nullptr;
    CVntGame* pGame = Game();
    const LONG nCount = static_cast<CMessageSetDialogCount*>(pMessage)->m_nCount;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(pMessage->m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    BOOL bNext = FALSE;
    CGameArea* pArea = pObject->m_pArea;
    const POINT pt = *pObject->GetPos();
    LONG nSight = 0;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        bNext = static_cast<LONGLONG>(nCount) == std::min<LONGLONG>(pSprite->m_nTimesTalkedTo + 1LL, INT32_MAX);
        nSight = pSprite->GetVisualRange();
    }
    pGame->m_cObjectArray.ReleaseShare(pMessage->m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    const BOOL bTalker = bNext && AreaHoldsCreatureOf(pArea, nSender, [&](CGameSprite& c) {
        return PixelDistanceSquared(*c.GetPos(), pt) <= static_cast<LONGLONG>(nSight) * nSight;
    });
    if (bTalker) return nullptr;
    return "Message 'C' %u from player slot %d refused: no creature of the sender's talks with its object";
}

const char* RefuseCutScene(DWORD nSender, CMessage* pMessage) {
    const SHORT nAction =
        static_cast<CMessageCutSceneMode*>(pMessage)->m_bOn != 0 ? ACTION_BEGIN_CUT_SCENE : ACTION_END_CUT_SCENE;
    if (SenderOrReplyHolds(nSender, nAction, [](const CAIAction&) { return TRUE; })) return nullptr;
    return "Message 'C' %u from player slot %d refused: no script or reply of the sender's begins or ends a cut scene";
}

const char* RefuseFade(DWORD nSender) {
    for (SHORT nAction : ACTIONS_FADE) {
        if (SenderOrReplyHolds(nSender, nAction, [](const CAIAction&) { return TRUE; })) return nullptr;
    }
    return "Message 'C' %u from player slot %d refused: no script or reply of the sender's fades the screen";
}

}  // namespace

const char* CMessageAuthority::RefuseForced(SHORT /*nPlayerSlot*/, DWORD nSender, CMessage* pMessage) {
    if (Game() == nullptr || Network() == nullptr) {
        return "Message 'C' %u from player slot %d refused: no game is running";
    }
    switch (pMessage->GetMsgSubType()) {
        case 14:
        case 19:
        case 62:
            return RefuseStatus(nSender, pMessage);
        case 53:
            return RefuseVariable(nSender, pMessage);
        case 31:
            return RefuseGold(nSender, pMessage);
        case 36:
            return RefuseReputation(nSender, pMessage);
        case 15:
            return RefuseCutScene(nSender, pMessage);
        case 73:
            return RefuseFade(nSender);
        case 48:
            return RefuseTalkCount(nSender, pMessage);
        case 23:
            return RefuseUnlessControlled(nSender, static_cast<CMessageStartStore*>(pMessage)->m_cCustomer.m_nInstance);
        case 101:
            // A store screen takes in any member of the party as its customer.
            if (Game()->GetCharacterPortraitNum(pMessage->m_targetId) != -1) return nullptr;
            return RefuseUnlessControlled(nSender, pMessage->m_targetId);
        case 25:
        case 47:
        case 69:
        case 80:
        case 82:
        case 107:
            return RefuseUnlessControlled(nSender, pMessage->m_targetId);
        case 98:
            return "Message 'C' %u from player slot %d refused: only the host ends the chapter screen";
        default:
            return nullptr;
    }
}
