// The world screen's keys of play beside the action bar's: the portrait
// digits, the key map's selection keys, quick save and quick load, the
// location report, the portraits' hit points, the screenshot and the equip
// keys. Runs on the update thread with the other keys.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/GameOptions.h"
#include "game/SavePictures.h"
#include "game/VntGame.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIPanel.h"

namespace {

constexpr BYTE KEY_PRINT_SCREEN = 44;
// Key-map entries of these commands.
constexpr int ENTRY_MULTISELECT_LAST = 4;
constexpr int ENTRY_MULTISELECT_ALL = 5;
constexpr int ENTRY_TOGGLE_AI = 13;
constexpr int ENTRY_QUICK_SAVE = 15;
constexpr int ENTRY_CHAT_WINDOW = 17;
constexpr int ENTRY_LOCATION = 18;
constexpr int ENTRY_QUICK_LOAD = 19;
constexpr int ENTRY_TOGGLE_HP = 20;
constexpr int ENTRY_EQUIP_MELEE = 46;
constexpr int ENTRY_EQUIP_RANGED = 47;
// The first portrait slot and the size of the selection keys 0 to 4.
const int GROUP_FIRST[5] = {0, 2, 4, 0, 3};
// Read together with GROUP_FIRST by the same index: entry 1 starts at slot 2 with size 2 and
// covers slots 2 and 3, entry 4 starts at slot 3 with size 3 and covers slots 3 to 5. Both tables
// need a row for each entry from 0 to ENTRY_MULTISELECT_LAST.
const int GROUP_SIZE[5] = {2, 2, 2, 3, 3};
// The portraits' panel and the action bar's.
constexpr DWORD PANEL_PORTRAITS = 26;
constexpr DWORD PANEL_ACTION_BAR = 3;
// Texts of the quick save and load.
constexpr LONG STRREF_QUICK_SAVED = 10237;
constexpr LONG STRREF_QUICK_SAVE_FAILED = 27050;
constexpr LONG STRREF_QUICK_LOAD_REFUSED = 27051;
constexpr DWORD MESSAGE_COLOR = 0xCFF3F;
// What a character slot reports to the session after a load.
constexpr BYTE SIGNAL_PRESENT = 11;
constexpr BYTE SIGNAL_EMPTY = 12;


}  // namespace

// TRUE means the key belongs to a command here, even if that command then does nothing, such as a
// refused quick save. The digits 1 to 6 and the print key are tested before the key map, so a map
// entry on one of those keys is not reached. The helpers called from here use Game() without
// testing it and rely on the check at the top.
BOOL CScreenWorld::HandlePlayKey(BYTE k) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (k >= '1' && k <= '6') {
        PortraitKey(k - '1');
        return TRUE;
    }
    if (k == KEY_PRINT_SCREEN) {
        if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
        return TRUE;
    }
    const int nEntry = pGame->FindKeymapAction(k);
    // The entry number is used directly as the index into the two group tables, so this range test
    // also keeps the index inside them.
    if (nEntry >= 0 && nEntry <= ENTRY_MULTISELECT_LAST) {
        GroupKey(GROUP_FIRST[nEntry], GROUP_SIZE[nEntry]);
        return TRUE;
    }
    switch (nEntry) {
        case ENTRY_MULTISELECT_ALL: {
            std::vector<LONG> aIds;
            pGame->GetGroup()->GetMemberIds(aIds);
            // The selection counts as the whole party only when it has the same length and the
            // same order as the portraits. The same members in another order are selected afresh
            // rather than centred on. The test for an empty list keeps a party of no characters
            // from matching an empty selection.
            BOOL bAll = static_cast<int>(aIds.size()) == pGame->m_nCharacters && !aIds.empty();
            for (size_t i = 0; bAll && i < aIds.size(); i++) {
                bAll = aIds[i] == pGame->GetPortraitCharacterId(static_cast<int>(i));
            }
            if (bAll) {
                pGame->CenterViewOnCharacter(0);
            } else {
                pGame->SelectAllCharacters(TRUE);
            }
            return TRUE;
        }
        case ENTRY_QUICK_SAVE:
            QuickSave();
            return TRUE;
        case ENTRY_CHAT_WINDOW:
            OpenChat();
            return TRUE;
        case ENTRY_QUICK_LOAD:
            QuickLoad();
            return TRUE;
        case ENTRY_LOCATION:
            ReportLocation();
            return TRUE;
        case ENTRY_TOGGLE_AI:
            // As the player's click does, so the button shows what the key did.
            if (CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_WORLD_PARTY_BUTTONS)) {
                if (auto* pToggle =
                        dynamic_cast<CUIControlButton*>(pPanel->GetControl(KESTRASCREEN_CONTROL_PARTY_AI))) {
                    pToggle->OnLButtonClick(0, 0);
                }
            }
            return TRUE;
        case ENTRY_TOGGLE_HP:
            g_bShowCharacterHP = !g_bShowCharacterHP;
            for (int n = 0; n < pGame->m_nCharacters; n++) pGame->UpdatePortrait(n, PANEL_PORTRAITS);
            return TRUE;
        case ENTRY_EQUIP_MELEE:
        case ENTRY_EQUIP_RANGED:
            EquipKey(nEntry == ENTRY_EQUIP_MELEE);
            return TRUE;
        default:
            return FALSE;
    }
}

// The slot counts from 0, so the key 1 arrives as 0. A slot past the party's size yields
// INVALID_INDEX instead of a lookup. With no targeting mode set the key selects or centres;
// otherwise it acts as a click on the member.
void CScreenWorld::PortraitKey(int nSlot) {
    CVntGame* pGame = Game();
    CGameGroup* pGroup = pGame->GetGroup();
    const LONG nId =
        nSlot < pGame->m_nCharacters ? pGame->GetPortraitCharacterId(nSlot) : CGameObjectArray::INVALID_INDEX;
    if (pGame->m_nTargetingMode == 0) {
        // Pressing the key of the one member already selected moves the view to that member and
        // leaves the selection alone.
        if (pGroup->GetCount() == 1 && nId != CGameObjectArray::INVALID_INDEX && pGroup->GetLeader() == nId) {
            pGame->CenterViewOnCharacter(nSlot);
            return;
        }
        // With Ctrl or Shift held the old selection stays, so the member is added to it.
        if (!m_bCtrlDown && !m_bShiftDown) pGame->UnselectAll();
        pGame->SelectCharacter(nId, TRUE);
        pGame->UpdateActionBar();
        return;
    }
    // A pending action takes the member as its target, where it is seen.
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return;
    }
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    CGameArea* pVisible = pGame->GetVisibleArea();
    // The position and the area test are taken while the share is held, because the sprite pointer
    // must not be used after the release below. The click that follows works from these copies.
    const POINT pt = pSprite != nullptr ? pSprite->m_pos : POINT{-1, -1};
    const BOOL bSeen = pSprite != nullptr && pVisible != nullptr && pSprite->m_pArea == pVisible;
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    if (!bSeen) return;
    // Mode 1 clicks the ground at the member's position, with no share held. The other modes hand
    // the click to the sprite itself, so the object is fetched again by its id: it can have gone
    // since the first share was released.
    if (pGame->m_nTargetingMode == 1) {
        pVisible->OnGroundClick(pt);
    } else if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
               CGameObjectArray::SUCCESS) {
        if (auto* p = dynamic_cast<CGameSprite*>(pObject)) p->OnActionButton(pt);
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

void CScreenWorld::GroupKey(int nFirst, int nSize) {
    CVntGame* pGame = Game();
    if (nFirst >= pGame->m_nCharacters || pGame->GetPortraitCharacterId(nFirst) == CGameObjectArray::INVALID_INDEX) {
        return;
    }
    // The group is cut to the members that exist: with four characters, first slot 3 and size 3
    // give min(3, 4 - 3) = 1. The guard above has already ruled out a first slot beyond the party,
    // so the result is at least 1.
    const int nWanted = nSize < pGame->m_nCharacters - nFirst ? nSize : pGame->m_nCharacters - nFirst;
    std::vector<LONG> aIds;
    pGame->GetGroup()->GetMemberIds(aIds);
    BOOL bSame = static_cast<int>(aIds.size()) == nWanted;
    // Compared in portrait order, as for the select-all key: a second press on a group that is
    // exactly the selection centres the view on its first member.
    for (int i = 0; bSame && i < nWanted; i++) bSame = aIds[i] == pGame->GetPortraitCharacterId(nFirst + i);
    if (bSame) {
        pGame->CenterViewOnCharacter(nFirst);
        return;
    }
    if (!m_bCtrlDown && !m_bShiftDown) pGame->UnselectAll();
    // Only the first member of the group is passed TRUE. The action bar is updated once, after the
    // whole group is selected.
    for (int i = 0; i < nWanted; i++) pGame->SelectCharacter(pGame->GetPortraitCharacterId(nFirst + i), i == 0);
    pGame->UpdateActionBar();
}

void CScreenWorld::ShowQuickMessage(LONG nStrRef) {
    DisplayTextColored(CString(), FetchString(nStrRef), 0, MESSAGE_COLOR, -1, FALSE);
}

void CScreenWorld::QuickSave() {
    CVntGame* pGame = Game();
    LONG nReason = -1;
    // CanSaveGame fills nReason with the number of the text that explains a refusal. It runs
    // before the save name is touched, so this early return has nothing to restore.
    if (!pGame->CanSaveGame(nReason, 0, 0)) {
        PlatformLog("Quick save: refused now (text %ld)", static_cast<long>(nReason));
        ShowQuickMessage(nReason);
        return;
    }
    // SaveGame is given no name as an argument, so the name is put in the game beforehand. The old
    // one is kept for the failure path; after a successful save the quick save name stays.
    const CString sPrevious = pGame->m_sSaveGame;
    pGame->m_sSaveGame = QUICK_SAVE_NAME;
    // The save's pictures: the area as the player leaves it.
    if (PlaysAlone()) CSavePictures::Request(*pGame);
    const BOOL bSaved = pGame->SaveGame(1, 0, 1);
    // The second request, marked TRUE, is made only once the save has succeeded, so a failed save
    // leaves just the first one made.
    if (bSaved && PlaysAlone()) CSavePictures::Request(*pGame, TRUE);
    if (bSaved) {
        PlatformLog("Quick save: saved");
        ShowQuickMessage(STRREF_QUICK_SAVED);
        // A value of -1 stands for no warning. A warning is shown in addition to the saved
        // message, not in its place.
        if (pGame->m_nSaveWarning != -1) ShowQuickMessage(pGame->m_nSaveWarning);
        return;
    }
    // Nothing was written over: the game keeps its save name, and the
    // player learns that the quick save did not happen.
    PlatformLog("Quick save: not saved");
    pGame->m_sSaveGame = sPrevious;
    ShowQuickMessage(pGame->m_nSaveRefusal != -1 ? pGame->m_nSaveRefusal : STRREF_QUICK_SAVE_FAILED);
}

void CScreenWorld::QuickLoad() {
    CVntGame* pGame = Game();
    if (!PlaysAlone() || !pGame->IsSaveGame(QUICK_SAVE_NAME)) return;
    // The running game goes only for a save that can take its place.
    CString sWhy;
    if (!pGame->CheckSaveGame(QUICK_SAVE_NAME, sWhy)) {
        PlatformLog("Quick load: %s refused: %s", QUICK_SAVE_NAME, static_cast<LPCSTR>(sWhy));
        ShowQuickMessage(STRREF_QUICK_LOAD_REFUSED);
        return;
    }
    pGame->DestroyGame(TRUE, FALSE);
    // LoadGame is given no name either, so it must be set between destroying the old game and
    // loading.
    pGame->m_sSaveGame = QUICK_SAVE_NAME;
    BOOL bLoaded = pGame->LoadGame(1, 0);
    if (bLoaded) {
        // The leader's area goes into the settings before the starting area is entered. bLoaded is
        // reused, so a failed load and a failed entry end in the same branch below.
        pGame->StoreLeaderAreaInSettings();
        bLoaded = pGame->EnterStartingArea(0);
    }
    if (!bLoaded) {
        // The game is gone with the failed load: the player is told at the
        // connection screen.
        PlatformLog("Quick load: %s could not be loaded", QUICK_SAVE_NAME);
        CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
        if (pConnection != nullptr) pConnection->ShowLoadFailed(QUICK_SAVE_NAME, TRUE);
        return;
    }
    PlatformLog("Quick load: loaded %s", QUICK_SAVE_NAME);
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    // The loop runs over the full number of slots, not the party's size, so that empty slots are
    // reported too.
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const BOOL bPresent = pGame->GetCharacterSlot(i) != CGameObjectArray::INVALID_INDEX;
        pSettings->SignalCharacterStatus(i, bPresent ? SIGNAL_PRESENT : SIGNAL_EMPTY, TRUE, TRUE);
    }
    // The world screen shows the loaded game as when it was entered.
    if (g_pKestraTalvik->GetActiveScreen() == this) OnActivated();
}

void CScreenWorld::ReportLocation() {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea == nullptr || g_pKestraTalvik == nullptr) return;
    POINT ptPointer;
    {
        // The lock covers only the copy of the pointer position; it is released before the
        // conversion and the text output.
        CSingleLock cLock(&g_pKestraTalvik->m_csMouse, TRUE);
        ptPointer = g_pKestraTalvik->m_ptMouse;
    }
    const POINT pt = pArea->m_cVantorel.ScreenToWorld(ptPointer);
    CString s;
    s.Format("Mouse Position: x=%ld, y=%ld  ", static_cast<long>(pt.x), static_cast<long>(pt.y));
    DisplayText(CString(), s + " Area: " + pArea->m_resRef.GetResRefString(), -1, FALSE);
}

void CScreenWorld::EquipKey(BOOL bMelee) {
    CVntGame* pGame = Game();
    if (!IsPanelActive(PANEL_ACTION_BAR)) return;
    BOOL bShown = FALSE;
    // The key works only while some button of the action bar has type 27, and the panel test above
    // requires the bar itself to be active.
    for (LONG t : pGame->m_cButtonArray.m_buttonTypes) bShown = bShown || t == 27;
    if (!bShown || pGame->GetGroup()->GetCount() == 0) return;
    const LONG nId = pGame->GetGroup()->GetLeader();
    CGameObject* pObject = nullptr;
    // Equipping works on the sprite, so the object is taken with GetDeny rather than a share. Any
    // result but SUCCESS drops the key press.
    if (pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return;
    }
    if (auto* p = dynamic_cast<CGameSprite*>(pObject)) {
        if (bMelee) {
            p->EquipMostDamagingMelee();
        } else {
            p->EquipRangedWeapon();
        }
    }
    // Placed outside the sprite test so that an object of another type is released as well.
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
}
