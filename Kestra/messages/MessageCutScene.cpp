/*
 * Carries two messages that steer what a player sees: one turns cut-scene mode on or off, the
 * other opens a named text on the chapter screen. Cut-scene mode is kept in two places of the game
 * object, the input mode and the m_bCutScene flag, and Run keeps them in step with the world
 * screen. The text message is more lenient about its target, which it does not need, than about
 * the name.
 */
#include "messages/MessageCutScene.h"

#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/VntCursor.h"

namespace {

// No target choice pending: the game's interaction mode 0, which every click
// and pointer handler of the area and its objects knows (any other value
// there ends the game at the next hover or click).
constexpr SHORT INTERACTION_NONE = 0;
constexpr WORD INPUT_MODE_FREE = 0xFFFF;
constexpr DWORD PANEL_ACTION_BAR = 3;

}  // namespace

// ---- 'C' 15 ----

CMessageCutSceneMode::CMessageCutSceneMode()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_bOn(0) {}

void CMessageCutSceneMode::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Byte(m_bOn);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageCutSceneMode::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The target must be known here, and exactly one byte, the mode, must follow its address.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) ||
        !r.ReadByte(m_bOn) || r.GetRemaining() != 0) {
        PeerLog("Cut-scene message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageCutSceneMode::Run() {
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    if (pGame == nullptr || pWorld == nullptr) return;
    // This input mode is never overwritten by a cut scene: whether the message says on or off, the
    // flag is cleared and the rest is skipped.
    if (pGame->m_nInputMode == CGameDialog::INPUT_MODE_LOCAL) {
        pGame->m_bCutScene = 0;
        return;
    }
    if (m_bOn != 0) {
        // Only the hosting machine toggles the pause, and only when the game is paused, since a
        // toggle on a running game would pause it.
        if (pWorld->m_bPaused && Hosting()) {
            pWorld->TogglePauseGame(0, 1, 0);
        }
        pGame->m_nInputMode = INPUT_MODE_CUTSCENE;
        pGame->m_bCutScene = 1;
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
        // A half-made target choice and the area's picking are dropped, so that neither carries
        // over into the cut scene.
        pGame->m_nTargetingMode = INTERACTION_NONE;
        if (CGameArea* pArea = pGame->GetVisibleArea()) pArea->ResetPicking();
        CKestraScreenDoor* pActive = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
        if (pActive != nullptr && pActive != WorldScreen()) pActive->SelectScreen(WorldScreen());
        return;
    }
    // Input is freed only if it is still in cut-scene mode. Any other mode set since then stays,
    // and just the flag below is cleared.
    if (pGame->m_nInputMode == INPUT_MODE_CUTSCENE) {
        pGame->m_nInputMode = INPUT_MODE_FREE;
        pWorld->ShowPanel(PANEL_ACTION_BAR, TRUE);
    }
    pGame->m_bCutScene = 0;
}

// ---- 'C' 74 ----

CMessageStartTextScreen::CMessageStartTextScreen()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageStartTextScreen::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    char szName[CRESREF_SIZE + 1] = {};
    m_cText.CopyToText(szName);
    // The name goes out as a length byte and its characters without the terminator: a five-letter
    // name takes 6 bytes after the 8 of the address.
    const size_t nName = strlen(szName);
    w.Byte(static_cast<BYTE>(nName));
    w.Bytes(szName, nName);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageStartTextScreen::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE nName = 0;
    char szName[CRESREF_SIZE + 1] = {};
    // With at least 8 bytes present, a failed address read below means an unknown target and not a
    // cut-off body.
    if (!r.Seek(CMessage::BODY_OFFSET) || r.GetRemaining() < 8) {
        PeerLog("Text screen message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The target plays no part: one not known here is none.
    if (!CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE)) {
        m_targetId = CGameObjectArray::INVALID_INDEX;
        r.Seek(CMessage::BODY_OFFSET + 8);
    }
    // The length is checked before the bytes are read, because szName holds CRESREF_SIZE
    // characters and a terminator. The buffer starts zeroed, so a name of full length still ends
    // in a zero.
    if (!r.ReadByte(nName) || nName > CRESREF_SIZE || !r.ReadBytes(szName, nName) || r.GetRemaining() != 0) {
        PeerLog("Text screen message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_cText = CResRef(static_cast<LPCSTR>(szName));
    return TRUE;
}

// The chapter screen shows the named text table. A text that cannot be
// shown leaves the player where they are, rather than on an empty screen.
void CMessageStartTextScreen::Run() {
    if (g_pKestraTalvik == nullptr) return;
    // The cast gives null both for a missing screen and for one of another type, and the message
    // then does nothing.
    auto* pChapter = dynamic_cast<CScreenChapterDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER));
    if (pChapter != nullptr) pChapter->OpenText(m_cText);
}
