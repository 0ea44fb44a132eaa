// The world screen's tick steps around the party's voices and the view: the
// bored voice after a while without orders, the idle roll, the queue of
// reactions to a member's death, the view following an object, the chat
// lines caught up into the shown display and the auto-pause notice.
#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageParty.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr BYTE VOICE_BORED = 4;
constexpr BYTE VOICE_REACTION = 13;
constexpr LONG IDLE_ROLL_PERIOD = 600;
constexpr int IDLE_ROLL_CHANCE = 15;
// The silence in ticks before the first reaction of an empty queue.
constexpr LONG REACTION_PAUSE_TICKS = 36;
constexpr LONG STRREF_NO_AUTO_PAUSE = 17122;
constexpr DWORD AUTO_PAUSE_TEXT_COLOR = 12507095;

using MessagePosting::Post;

// Draws one portrait slot at random. The empty party is answered first because the remainder by
// zero members is undefined. Repeated calls may draw the same member again.
LONG RandomMember(CVntGame* pGame) {
    if (pGame->m_nCharacters <= 0) return CGameObjectArray::INVALID_INDEX;
    return pGame->GetPortraitCharacterId(WinRand() % pGame->m_nCharacters);
}

}  // namespace

// Counts ticks without orders and lets a random member speak once the count passes the timeout. A
// disarmed counter spends one call on starting again from zero, so other code restarts the wait
// just by clearing m_bIdleArmed.
void CScreenWorld::UpdateIdleVoice(CVntGame* pGame) {
    if (!m_bIdleArmed) {
        m_nIdleTicks = 0;
        m_bIdleArmed = TRUE;
        return;
    }
    if (!pGame->m_worldTime.m_active) return;
    const LONG nTimeout = pGame->m_cOptions.m_nBoredTimeout;
    // The count must exceed the timeout: with 3000, the voice comes on the 3001st counted tick.
    // Ticks with the clock stopped are not counted.
    if (++m_nIdleTicks <= nTimeout) return;
    // The draws are random, not a walk through the party, so twice the party's size gives a fair
    // chance of meeting someone able to speak. If nobody is found the count stays above the
    // timeout and the next running tick tries again.
    for (int nTry = 0; nTry < 2 * pGame->m_nCharacters; nTry++) {
        const LONG nId = RandomMember(pGame);
        auto* pMember = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
            nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pMember == nullptr) return;
        const BOOL bCanSpeak = pMember->CanAcceptOrders(FALSE);
        // The share goes back before the message is posted; from here on only the id and the kept
        // answer are used, not pMember.
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bCanSpeak) {
            Post(new CMessagePlayVoiceKind(VOICE_BORED, TRUE, TRUE, nId, nId));
            // Later voices come sooner than the first: a timeout of 3000 sets the count back to
            // 2250, so the next one is due after 751 more ticks.
            m_nIdleTicks = nTimeout - nTimeout / 4;
            return;
        }
    }
}

// Runs the idle roll and then the head of the reaction queue. A cut scene or a stopped clock holds
// both, so queued voices wait and are not lost.
void CScreenWorld::UpdateReactionVoices(CVntGame* pGame) {
    if (pGame->m_bCutScene || !pGame->m_worldTime.m_active) return;
    // The idle roll: now and then the bored voice waits a full timeout again.
    if (m_nIdleTicks != 0) {
        // A forced roll skips both the period and the chance. It stays pending while the idle
        // count is zero, since the flag is cleared only when a roll succeeds.
        const BOOL bRoll = m_bForceIdleRoll ||
                           (pGame->m_worldTime.m_gameTime % IDLE_ROLL_PERIOD == 0 && WinRand() % 100 <= IDLE_ROLL_CHANCE);
        if (bRoll) {
            m_bForceIdleRoll = FALSE;
            m_bIdleArmed = FALSE;
            m_nIdleTicks = 0;
        }
    }
    if (m_lVoiceQueue.empty()) return;
    CVoiceQueueEntry& cHead = m_lVoiceQueue.front();
    // The head stays in front for many ticks; the flag makes its voice go out only once.
    if (!cHead.m_bStarted) {
        cHead.m_bStarted = TRUE;
        // The speaker may have left the party since the entry was queued. Then nothing is posted,
        // but the entry's ticks still run down.
        if (cHead.m_idSpeaker != CGameObjectArray::INVALID_INDEX &&
            pGame->GetCharacterPortraitNum(cHead.m_idSpeaker) >= 0) {
            Post(new CMessagePlayVoice(cHead.m_idSpeaker, cHead.m_idSpeaker, cHead.m_nVoice));
        }
    }
    // The old value is tested, so an entry of 36 ticks leaves on its 37th update and one of 0 on
    // its first. cHead refers into the queue and must not be used after the pop.
    if (cHead.m_nTicks-- == 0) m_lVoiceQueue.pop_front();
}

// Queues one random member's reaction to a death. There is a single draw without a retry, so a
// death may pass without a voice when the draw falls on the dead member or on one who can't take
// orders.
void CScreenWorld::QueuePartyReaction(const CString& sDeadName) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Only an empty queue gets the pause; reactions to further deaths line up behind those already
    // waiting. The pause is marked as started so that the update posts no voice for it.
    if (m_lVoiceQueue.empty()) {
        CVoiceQueueEntry cPause;
        cPause.m_nTicks = REACTION_PAUSE_TICKS;
        cPause.m_bStarted = TRUE;
        m_lVoiceQueue.push_back(cPause);
    }
    const LONG nId = RandomMember(pGame);
    auto* pMember = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pMember == nullptr) return;
    CString sName = pMember->GetScriptName();
    if (pMember->CanAcceptOrders(FALSE) && sName.CompareNoCase(sDeadName) != 0) {
        const BYTE nVoice = pMember->ChooseVoiceEntry(VOICE_REACTION);
        CVoiceQueueEntry cEntry;
        cEntry.m_idSpeaker = nId;
        cEntry.m_nVoice = nVoice;
        // The voice's length becomes the entry's ticks, which keeps the next reaction from
        // starting over this one.
        cEntry.m_nTicks = pMember->GetVoiceEntryLength(nVoice);
        m_lVoiceQueue.push_back(cEntry);
    }
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

// Keeps the followed object in the middle of the view. The id is kept when the object can't be
// shared or stands in another area, so following resumes once it is back in the visible one.
void CScreenWorld::UpdateFollowObject(CVntGame* pGame) {
    if (m_nViewFollowId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = pGame->m_cObjectArray.Share(m_nViewFollowId);
    if (pObject == nullptr) return;
    CGameArea* pArea = pObject->m_pArea;
    if (pArea != nullptr && pArea == pGame->GetVisibleArea()) {
        const RECT& r = pArea->m_cVantorel.m_rViewport;
        const POINT pt = *pObject->GetPos();
        // Half the viewport is taken off to get the top left corner: in a view of 800 by 600, an
        // object at (1000, 700) scrolls to (600, 400).
        ScrollToPoint(pt.x - (r.right - r.left) / 2, pt.y - (r.bottom - r.top) / 2, 0);
    }
    pGame->m_cObjectArray.ReleaseShare(m_nViewFollowId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

// Finds the display that chat lines go to. Panel 16 comes first when it is the bottom panel, and
// gives nullptr without falling back if its display is absent. Otherwise it is the active message
// display, or on four panels their own chat control.
CUIControlTextDisplay* CScreenWorld::GetChatTextDisplay() {
    if (m_nBottomPanelId == static_cast<LONG>(GetOverflowPanelId()) && GetOverflowPanelId() == 16) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(16);
        return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(10)) : nullptr;
    }
    if (m_pActiveMessageDisplay == nullptr) return nullptr;
    switch (m_pActiveMessageDisplay->m_pPanel->m_nID) {
        case 13:
        case 19:
        case 14:
        case 21: {
            CUIPanel* pPanel = m_pActiveMessageDisplay->m_pPanel;
            auto* pChat = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3));
            // Control 3 counts only while it is also the active chat display; if not, the lines go
            // to the message display.
            return pChat != nullptr && pChat == m_pActiveChatDisplay ? pChat : m_pActiveMessageDisplay;
        }
        default: return m_pActiveMessageDisplay;
    }
}

void CScreenWorld::UpdateChat() {
    CUIControlTextDisplay* pDisplay = GetChatTextDisplay();
    if (pDisplay == nullptr || g_pKestraTalvik == nullptr) return;
    // The returned count goes into the next call. Without a display it is left alone, so the lines
    // are taken up from the same point later.
    m_nChatMessageCount =
        MessageLayer()->m_cChatBuffer.UpdateTextDisplay(pDisplay, m_nChatMessageCount);
}

void CScreenWorld::UpdateAutoPauseNotice(CVntGame* pGame) {
    // Copied because the id is cleared at once, so each notice is handled a single time. One that
    // falls in a cut scene is dropped, not put off.
    const SAutoPauseInfo cInfo = m_autoPauseInfo;
    if (cInfo.nId == CGameObjectArray::INVALID_INDEX) return;
    m_autoPauseInfo.nId = CGameObjectArray::INVALID_INDEX;
    if (pGame->m_bCutScene) return;
    if (cInfo.nStrRef != -1) {
        Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, cInfo.nId, cInfo.nId, cInfo.nNameRef,
                                        cInfo.nStrRef, cInfo.nColor, AUTO_PAUSE_TEXT_COLOR, -1, 0));
    }
    // A game already paused is left so, as a toggle would set it going. If the pause is refused, a
    // second text says so.
    if (!m_bPaused && !TogglePauseGame(FALSE, TRUE, 0)) {
        Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, cInfo.nId, cInfo.nId, cInfo.nNameRef,
                                        STRREF_NO_AUTO_PAUSE, cInfo.nColor, AUTO_PAUSE_TEXT_COLOR, -1, 0));
    }
    // The view centers even when the pause was refused, but only on a party member: others have no
    // portrait number.
    const int nPortrait = pGame->GetCharacterPortraitNum(cInfo.nId);
    if (pGame->m_cOptions.m_bAutoPauseCenter && nPortrait >= 0) pGame->CenterViewOnCharacter(nPortrait);
}
