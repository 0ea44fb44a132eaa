// Unloading the areas the party has left: written back into the game's
// working folder and freed, at once in a game of one player, after
// every player's vote in a session.
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"
#include "script/AIObjectAccess.h"

namespace {


}  // namespace

// Decides which loaded areas can go, writes them to disk and frees them. MayUnloadArea is the
// gate, and UnloadArea does the work, calling WriteAreaBack before it touches the slot table so
// that a failed write leaves the area in place. In a session the host drives this through
// UpdateAreaUnloading, which handles one vote at a time across repeated calls: query, wait, then
// decision. The vote state lives in the message layer, while write times and failure marks live on
// the area itself.
BOOL CScreenWorld::CanUnloadAreas() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_bPartyDeath) return FALSE;
    int nLoaded = 0;
    // Counts occupied slots whether or not their area has finished loading; at least two are
    // needed, so the last one is not given up.
    for (CGameArea* pArea : pGame->m_gameAreas) nLoaded += pArea != nullptr ? 1 : 0;
    return nLoaded > 1;
}

BOOL CScreenWorld::MayUnloadArea(CGameArea* pArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr || !pArea->m_bLoaded || pArea->m_nCharacters != 0 ||
        pArea == pGame->m_pMasterArea) {
        return FALSE;
    }
    // After a failed write the area is refused until its retry time. The signed difference
    // survives a wrap of the game clock: with a retry time of 250, time 100 gives -150 and
    // refuses, while 250 gives 0 and passes.
    if (pArea->m_bWriteBackFailed &&
        static_cast<LONG>(pGame->m_worldTime.m_gameTime - pArea->m_nWriteBackRetryTime) < 0) {
        return FALSE;
    }
    return CanUnloadAreas();
}

// FALSE means there is nothing to write, not that the area must stay: WriteAreaBack turns it into
// success, so a guest, or an area flagged as not savable, is freed without a file.
BOOL CScreenWorld::NeedsWriteBack(const CGameArea* pArea) const {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr) return FALSE;
    if (SessionGuest()) return FALSE;
    if ((pArea->m_header.m_dwFlags & CGameArea::FLAG_CANNOT_SAVE) != 0) return FALSE;
    return !pArea->m_bWrittenBack || pGame->m_worldTime.m_gameTime - pArea->m_nWriteBackTime >= WRITE_BACK_TICKS;
}

BOOL CScreenWorld::WriteAreaBack(CGameArea* pArea) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (!NeedsWriteBack(pArea)) return TRUE;
    const DWORD nNow = pGame->m_worldTime.m_gameTime;
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    BOOL bWritten = pArea->Marshal(&pData, &nSize, FALSE) && pData != nullptr;
    if (bWritten) {
        CResHandleARE cHandle;
        cHandle.SetResRef(pArea->m_resRef, TRUE, FALSE);
        if (cHandle.GetRes() != nullptr) {
            // Through the resource, so that its key entry points at the new
            // file. Into the working copy, which the resource manager reads
            // first and every save takes up: the folder a save assembles in
            // is emptied by the next save.
            bWritten = cHandle.GetRes()->WriteToDirectory(pGame->m_sTempDir, pData, nSize);
        } else {
            bWritten = g_pKestraTalvik->cDimm.WriteFileToDirectory(
                pGame->m_sTempDir, pArea->m_resRef.GetResRefString() + ".ARE", pData, nSize);
        }
    }
    // The buffer from Marshal is owned here and is released on success and failure alike; deleting
    // a null pointer does nothing.
    delete[] pData;
    if (bWritten) {
        PlatformLog("Area %s written back into %s", (LPCSTR)pArea->m_resRef.GetResRefString(),
                    (LPCSTR)pGame->m_sTempDir);
        pArea->m_nWriteBackTime = nNow;
        pArea->m_bWrittenBack = 1;
        pArea->m_bWriteBackFailed = 0;
        return TRUE;
    }
    // Logged only on the first failure of a run, since the flag stays set until a write succeeds.
    if (!pArea->m_bWriteBackFailed) {
        PlatformLog("Area %s could not be written back into %s: it stays loaded", (LPCSTR)pArea->m_resRef.GetResRefString(),
                    (LPCSTR)pGame->m_sTempDir);
    }
    pArea->m_bWriteBackFailed = 1;
    pArea->m_nWriteBackRetryTime = nNow + WRITE_BACK_RETRY_TICKS;
    return FALSE;
}

// On TRUE the area has been deleted and the caller's pointer is dead; on FALSE it is still in its
// slot. The area lock is held until return, covering the write, the change of view and the delete.
BOOL CScreenWorld::UnloadArea(CGameArea* pArea) {
    TK_ASSERT(pArea != nullptr);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CSingleLock lock(&m_critSectArea, TRUE);
    pArea->UpdateSortedLists();
    if (!WriteAreaBack(pArea)) return FALSE;
    int nSlot = -1;
    for (int i = 0; i < CVNTGAME_MAX_AREAS; i++) {
        if (pGame->m_gameAreas[i] == pArea) nSlot = i;
    }
    TK_ASSERT(nSlot >= 0);
    // The view must move off the area before it is deleted. With no other players, the first
    // character standing in a different area decides where to; otherwise, or if none is found, the
    // loaded area in the highest slot is taken.
    if (pGame->GetVisibleArea() == pArea) {
        pGame->UnselectAll();
        pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
        pArea->m_bPicked = 0;
        pArea->m_nToolTip = 0;
        pArea->OnDeactivation();
        CGameArea* pNext = nullptr;
        if (!(SessionOpen() && !PlaysAlone())) {
            for (int nCharacter = 0; nCharacter < CVNTGAME_MAX_CHARACTERS && pNext == nullptr; nCharacter++) {
                const LONG nId = pGame->GetCharacterSlot(nCharacter);
                if (nId == CGameObjectArray::INVALID_INDEX) continue;
                if (CGameObject* pObject = ShareGameObject(nId)) {
                    if (pObject->m_pArea != nullptr && pObject->m_pArea != pArea) pNext = pObject->m_pArea;
                    // Pairs with a successful ShareGameObject; a null result took no share, so
                    // nothing is released for it.
                    ReleaseGameObject(nId);
                }
            }
        }
        for (int i = CVNTGAME_MAX_AREAS - 1; i >= 0 && pNext == nullptr; i--) {
            CGameArea* p = pGame->m_gameAreas[i];
            if (p != nullptr && p != pArea && p->m_bLoaded) pNext = p;
        }
        if (pNext != nullptr) {
            pGame->m_visibleArea = pNext->m_nAreaIndex;
            pNext->OnActivation();
        }
    }
    pGame->m_gameAreas[nSlot] = nullptr;
    delete pArea;
    return TRUE;
}

void CScreenWorld::UpdateAreaUnloading(CVntGame* pGame) {
    if (!SessionOpen() || !Hosting() || g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    if (!pLayer->m_bAreaReleaseVoteActive) {
        // Eleven slots from a random start: the one before the start waits
        // for another tick, so that no slot is always asked first.
        const int nStart = static_cast<int>(static_cast<DWORD>(WinRand()) % CVNTGAME_MAX_AREAS);
        for (int n = 0; n < CVNTGAME_MAX_AREAS - 1; n++) {
            // The index wraps round the table: with twelve slots and a start of 5, it visits 5 to
            // 11 and then 0 to 3, leaving out 4.
            CGameArea* pArea = pGame->m_gameAreas[(nStart + n) % CVNTGAME_MAX_AREAS];
            if (pArea == nullptr || pArea == pGame->GetVisibleArea() || !MayUnloadArea(pArea)) continue;
            pArea->m_bReleaseKept = 0;
            pLayer->SendAreaReleaseQuery(pArea->m_resRef.GetResRefString(), FALSE);
            return;
        }
        return;
    }
    CGameArea* pArea = pGame->GetArea(CResRef(pLayer->m_sAreaReleaseName));
    if (pArea != nullptr && !pArea->m_bLoaded) pArea = nullptr;
    if (pLayer->IsAreaReleaseVoteDone()) {
        const CString sArea = pLayer->m_sAreaReleaseName;
        // The conditions are tested again because a character may have entered, or the view may
        // have changed, while the answers were coming in.
        const BOOL bRelease = pLayer->AreAllAreaReleaseAnswersYes() && pArea != nullptr &&
                              pArea != pGame->GetVisibleArea() && MayUnloadArea(pArea);
        // The players free it with the host; when the host's own write-back
        // fails everyone keeps it, and a later vote tries again.
        BOOL bFreed = FALSE;
        if (bRelease) {
            // Both calls must precede UnloadArea, which marshals the area and then deletes it.
            pArea->ProcessSpawnExit();
            pArea->ApplySpawnLocals();
            bFreed = UnloadArea(pArea);
        }
        if (!bFreed && pArea != nullptr) pArea->m_bReleaseKept = 1;
        pLayer->SendAreaReleaseDecision(sArea, bFreed);
        return;
    }
    // The area went away before the vote finished, so the vote is dropped without a decision being
    // sent.
    if (pArea == nullptr) {
        pLayer->ResetAreaReleaseVote();
    } else if (static_cast<LONG>(GetTickCount() - pLayer->m_nAreaReleaseDeadline) > 0) {
        pLayer->SendAreaReleaseQuery(pLayer->m_sAreaReleaseName, TRUE);
    }
}
