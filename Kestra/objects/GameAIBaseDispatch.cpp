// The action dispatch: the current action of a scripted object is carried
// out once by its id, inline here or by its body, and its status answered.
//
// Every id without a case, and every id whose body or neighbouring service
// the game does not have, takes the same road: status -2 and one log line
// per id, so that a script that names it ends its action as a failed one.
#include <algorithm>
#include <atomic>
#include <climits>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHideInterface.h"
#include "messages/MessageSprite.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "rules/RuleTables.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "script/ActionIds.h"

namespace {

// Ids the dispatch knows run from 0 to LAST_ACTION.
constexpr SHORT LAST_ACTION = 278;
// The id that is dropped at once, and the next action taken in its place.
constexpr SHORT ACTION_DROPPED = 178;
constexpr LONG AUTOPAUSE_SCRIPT = 0x100;

// One flag per id, so each unhandled id is logged once.
std::atomic<bool> s_abLogged[LAST_ACTION + 2];

// Actions 273 and 274: the interface hidden or shown by a script. Only the
// hides a script made are counted, so a show never undoes the player's own
// hiding; a network session's host tells the other machines.
void ScriptHideInterface(bool bHide) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    if (bHide) {
        if (!pWorld->IsInterfaceHidden()) {
            pWorld->HideInterface();
            pWorld->m_nScriptHideCount++;
        }
    } else if (pWorld->m_nScriptHideCount > 0) {
        pWorld->UnhideInterface();
        pWorld->m_nScriptHideCount--;
    }
    if (Hosting() && !PlaysAlone()) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageHideInterface(0, 0, bHide), 0);
    }
}

}  // namespace

SHORT CGameAIBase::ActionNotHandled(SHORT nId) {
    const int nSlot = nId >= 0 && nId <= LAST_ACTION ? nId : LAST_ACTION + 1;
    if (!s_abLogged[nSlot].exchange(true)) PlatformLog("Error: Action number: %d not implemented", nId);
    return ACTION_ERROR;
}

SHORT CGameAIBase::ExecuteAction() {
    if (m_currAction.m_nId == ACTION_DROPPED) TakeNextAction();
    const SHORT nId = m_currAction.m_nId;
    SHORT nStatus = ACTION_ERROR;
    if (nId < 0 || nId > LAST_ACTION ||
        (!ExecuteInlineAction(nId, nStatus) && !ExecuteMessageAction(nId, nStatus) &&
         !ExecuteCreatureAction(nId, nStatus) && !ExecuteBodyAction(nId, nStatus))) {
        nStatus = ActionNotHandled(nId);
    }
    m_nLastActionStatus = nStatus;
    return nStatus;
}

// The inline cases. A case that takes a target holds it shared until the
// case ends.
BOOL CGameAIBase::ExecuteInlineAction(SHORT nId, SHORT& nStatus) {
    CGameObject* pTarget = nullptr;
    switch (nId) {
        case ActionId::NoAction:
            nStatus = ACTION_NO_ACTION;
            break;
        case ActionId::Approach:
            // Creatures carry it out themselves.
            nStatus = ACTION_ERROR;
            break;
        case ActionId::CarryOn:
            // Only marks a response that lets the script pass go on.
            nStatus = ACTION_DONE;
            break;
        case ActionId::ForgetMap:
            if (m_pArea != nullptr) m_pArea->m_cVisibility.ClearAreaExplored();
            nStatus = ACTION_DONE;
            break;
        case ActionId::RevealMap:
            if (m_pArea != nullptr) m_pArea->m_cVisibility.SetAreaExplored();
            nStatus = ACTION_DONE;
            break;
        case ActionId::ChangeAllegiance:
        case ActionId::ChangeKind:
        case ActionId::ChangeRace:
        case ActionId::ChangeClass:
        case ActionId::ChangeSpecific:
        case ActionId::ChangeGender:
        case ActionId::ChangeAlignment: {
            pTarget = GetTargetShare(TYPE_SPRITE);
            if (pTarget != nullptr) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pTarget);
                const BYTE nValue = static_cast<BYTE>(m_currAction.m_nParam1 & 0xFF);
                auto setByte = [nId, nValue](CAIObjectType& cType) {
                    BYTE* const apBytes[] = {&cType.m_nEA,       &cType.m_nGeneral, &cType.m_nRace, &cType.m_nClass,
                                             &cType.m_nSpecific, &cType.m_nGender,  &cType.m_nAlign};
                    *apBytes[nId - 153] = nValue;
                };
                CAIObjectType cType(*pSprite->GetAIType());
                setByte(cType);
                pSprite->SetAITypeAll(cType, TRUE, FALSE);
                setByte(pSprite->m_liveType);
                pSprite->m_startType = pSprite->m_liveType;
                if (g_pKestraTalvik != nullptr && (!SessionOpen() ||
                                                   static_cast<DWORD>(pSprite->m_remotePlayerID) ==
                                                       Network()->m_idLocalPlayer.load())) {
                    g_pKestraTalvik->m_cMessageHandler.AddMessage(
                        new CMessageSpriteUpdate(pSprite, pSprite->GetId(), m_id), 0);
                }
            }
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::Skip:
            // Reached only when the action taken in place of a dropped 178 is
            // another 178.
            nStatus = ACTION_DONE;
            break;
        case ActionId::SetMasterArea: {
            CVntGame* pGame = Game();
            POINT pt = {0, 0};
            CGameArea* pArea = nullptr;
            if (pGame != nullptr && pGame->m_cRuleTables.m_tMastArea.Find(m_currAction.m_sParam1, pt, TRUE)) {
                pArea = pGame->GetArea(CResRef(m_currAction.m_sParam1));
            }
            if (pArea != nullptr) pGame->m_pMasterArea = pArea;
            nStatus = pArea != nullptr ? ACTION_DONE : ACTION_ERROR;
            break;
        }
        case ActionId::SetWeather: {
            CScreenWorldDoor* pWorld = World();
            CVntGame* pGame = Game();
            if (pWorld != nullptr && pWorld->m_pWeather != nullptr && pGame != nullptr && m_pArea != nullptr) {
                pWorld->m_pWeather->StartWeather(m_pArea, pGame->m_worldTime.m_gameTime,
                                                 static_cast<WORD>(m_currAction.m_nParam1 & 0xFF));
            }
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::CloseToJoiners:
        case ActionId::ReopenToJoiners: {
            CVntGame* pGame = Game();
            if (pGame != nullptr) {
                CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
                if (nId == 271) {
                    m_bSavedListenToJoin = pSettings->m_bListenToJoinRequests;
                    pSettings->SetListenToJoinRequests(0, TRUE);
                } else {
                    pSettings->SetListenToJoinRequests(m_bSavedListenToJoin, TRUE);
                }
            }
            // Done, and recorded as failed, as the game has always had it.
            nStatus = ACTION_ERROR;
            break;
        }
        case ActionId::StopFollowing: {
            CScreenWorldDoor* pWorld = World();
            if (pWorld != nullptr) pWorld->m_nViewFollowId = CGameObjectArray::INVALID_INDEX;
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::AddJournalEntry:
        case ActionId::RemoveJournalEntry:
        case ActionId::FinishJournalEntry: {
            CVntGame* pGame = Game();
            if (pGame != nullptr) {
                const LONG strEntry = m_currAction.m_nParam1;
                if (nId == 173) {
                    pGame->m_cJournal.AddEntry(strEntry, 0);
                } else if (nId == 244) {
                    pGame->m_cJournal.RemoveEntry(strEntry);
                } else {
                    pGame->m_cJournal.SetEntryDone(strEntry);
                }
            }
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::AdvanceToHour: {
            // Hour P1 of the day; a number past the day's hours is taken
            // round the clock, so that no number jumps it by days or more.
            CVntGame* pGame = Game();
            const LONG nHour = (m_currAction.m_nParam1 % 24 + 24) % 24;
            if (pGame != nullptr) pGame->m_worldTime.AdvanceToTime(static_cast<DWORD>(nHour) * CTimerWorld::TICKS_PER_HOUR);
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::SetReputation:
        case ActionId::ChangeReputation: {
            CVntGame* pGame = Game();
            if (pGame != nullptr) {
                // The reputation is kept times ten; 162 makes it P1, 163 adds P1.
                const LONGLONG nTarget = nId == 162 ? static_cast<LONGLONG>(m_currAction.m_nParam1) -
                                                          pGame->m_nReputation / 10
                                                    : static_cast<LONGLONG>(m_currAction.m_nParam1);
                const LONGLONG nChange = std::max<LONGLONG>(SHRT_MIN, std::min<LONGLONG>(SHRT_MAX, nTarget * 10));
                pGame->ChangeReputation(static_cast<SHORT>(nChange), FALSE);
            }
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::GiveExperience: {
            CVntGame* pGame = Game();
            if (pGame != nullptr) pGame->AddPartyExperience(static_cast<DWORD>(m_currAction.m_nParam1), 0);
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::EndGameForAll:
            // The other ending travels with the host's request to end.
            g_bAlternateEnding = 1;
            [[fallthrough]];
        case ActionId::EndGame: {
            CScreenWorldDoor* pWorld = World();
            if (pWorld != nullptr) pWorld->EndGame(0);
            nStatus = ACTION_DONE;
            break;
        }
        case ActionId::HideInterface:
        case ActionId::ShowInterface:
            ScriptHideInterface(nId == 273);
            nStatus = ACTION_DONE;
            break;
        case ActionId::PauseForScript:
            if (GetObjectType() == TYPE_SPRITE) {
                SetAutoPauseInfo(AUTOPAUSE_SCRIPT);
                nStatus = ACTION_DONE;
            } else {
                nStatus = ACTION_ERROR;
            }
            break;
        case ActionId::Idle:
        case ActionId::Nothing:
        case ActionId::Pass:
            nStatus = ACTION_DONE;
            break;
        case ActionId::SetHealth:
            pTarget = GetTargetShare(TYPE_SPRITE);
            if (pTarget != nullptr) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pTarget);
                const LONG nMaximum = pSprite->m_derivedStats.GetStat(1);
                const LONG nPoints = m_currAction.m_nParam1 < nMaximum ? m_currAction.m_nParam1 : nMaximum;
                pSprite->SetBaseHitPoints(static_cast<SHORT>(nPoints));
            }
            nStatus = ACTION_DONE;
            break;
        default:
            return FALSE;
    }
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
