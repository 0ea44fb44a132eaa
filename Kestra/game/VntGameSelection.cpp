// Selecting party members, the portrait buttons that follow the party, and
// the familiar pools.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/UIControlBase.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <cstring>

namespace {

// Keeps the selected group, the portrait buttons and the action bar in step as characters are
// picked, and hands out familiar names from pools. Creatures are known by object id: each is
// shared from m_cObjectArray to be read, or taken with DenyCreature to be selected or unselected,
// and then given back. A portrait click runs from OnPortraitLClick through UnselectAll and
// SelectCharacter to UpdateActionBar, which reads the group the first two leave behind. The pools
// are lists that own their CResRef entries, one list for each pair of alignment and level.
constexpr BYTE VOICE_SELECTED = 9;
constexpr SHORT ACTION_PROTECT = 180;
constexpr LONG ACTION_BAR_GROUP = 109;
constexpr DWORD PANEL_PORTRAITS = 1;
constexpr DWORD PANEL_WORLD_PORTRAITS = 26;

// The screens whose panel 1 holds the portrait buttons, the world screen's
// panel 26 besides.
const int s_aPortraitScreens[] = {KESTRA_SCREEN_CHARACTER,     KESTRA_SCREEN_INVENTORY,  KESTRA_SCREEN_JOURNAL,
                                  KESTRA_SCREEN_MAP,           KESTRA_SCREEN_OPTIONS,    KESTRA_SCREEN_PRIEST_SPELL,
                                  KESTRA_SCREEN_WIZ_SPELL,     KESTRA_SCREEN_STORE,      KESTRA_SCREEN_SCRIPT_MOSAIC};

// The portrait button of a screen's panel; null when it is not there.
CUIControlBase* PortraitControl(CKestraScreenDoor* pScreen, DWORD nPanel, SHORT nPortrait) {
    // A negative portrait has to be turned away before the cast: -1 as a DWORD would ask the panel
    // for control 4294967295. Taking a null screen here lets callers pass on a failed lookup or
    // cast unchecked.
    if (pScreen == nullptr || nPortrait < 0) return nullptr;
    CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel);
    return pPanel != nullptr ? pPanel->GetControl(static_cast<DWORD>(nPortrait)) : nullptr;
}

// Calls fDo with the screen, the panel number and the button, since some callers work on the
// control and others go through its screen. Screens where the button is not found are passed over
// silently.
template <class F>
void ForEachPortraitButton(SHORT nPortrait, F fDo) {
    if (g_pKestraTalvik == nullptr) return;
    for (int nScreen : s_aPortraitScreens) {
        if (CUIControlBase* p = PortraitControl(g_pKestraTalvik->GetScreen(nScreen), PANEL_PORTRAITS, nPortrait)) {
            fDo(g_pKestraTalvik->GetScreen(nScreen), PANEL_PORTRAITS, p);
        }
    }
    CKestraScreenDoor* pWorld = WorldScreen();
    if (CUIControlBase* p = PortraitControl(pWorld, PANEL_WORLD_PORTRAITS, nPortrait)) fDo(pWorld, PANEL_WORLD_PORTRAITS, p);
}

// With no world screen, both keys count as not held.
BOOL ShiftHeld() { return World() != nullptr && World()->m_bShiftDown; }
BOOL CtrlHeld() { return World() != nullptr && World()->m_bCtrlDown; }

}  // namespace

// The old area loses its picked object and tooltip before it is deactivated, and m_visibleArea
// changes before the new area is activated. Passing the area that is already visible deactivates
// it and activates it again.
void CVntGame::MakeAreaVisible(CGameArea* pArea) {
    if (pArea == nullptr) return;
    if (CGameArea* pOld = GetVisibleArea()) {
        pOld->m_iPicked = CGameObjectArray::INVALID_INDEX;
        pOld->m_bPicked = 0;
        pOld->m_nToolTip = 0;
        pOld->OnDeactivation();
    }
    m_visibleArea = pArea->m_nAreaIndex;
    pArea->OnActivation();
}

// Works as a toggle: an unselected creature is selected, a selected one is unselected unless Shift
// is held. TRUE means only that the id was accepted and its creature found. A creature of another
// area, for instance, stays unselected while a group exists, and the result is still TRUE.
BOOL CVntGame::SelectCharacter(LONG nId, BOOL bSound) {
    if (GetCharacterPortraitNum(nId) == -1 && !IsAlly(nId) && !IsFamiliar(nId)) return FALSE;
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    if (!pSprite->m_bSelected || ShiftHeld()) {
        CGameArea* pArea = pSprite->m_pArea;
        // A creature outside the visible area can be selected only while nobody else is, and then
        // the view moves to its area first. The separate null test matters because a creature
        // without an area would otherwise match when no area is visible.
        if ((pArea == GetVisibleArea() || m_group.GetCount() == 0) && pSprite->CanAcceptOrders(FALSE) &&
            pArea != nullptr) {
            if (pArea != GetVisibleArea()) MakeAreaVisible(pArea);
            // The update thread's shares are not counted: the creature may
            // be had exclusively while it is shared.
            if (CGameSprite* p = DenyCreature(nId)) {
                p->Select();
                ReleaseDenyCreature(nId);
            }
        }
    } else if (CGameSprite* p = DenyCreature(nId)) {
        p->Unselect();
        ReleaseDenyCreature(nId);
    }
    if (bSound && pSprite->CanAcceptOrders(FALSE)) pSprite->PlayVoice(VOICE_SELECTED, TRUE, FALSE, FALSE);
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    // Allies and familiars without a portrait give -1 and have no button to redraw.
    const int nPortrait = GetCharacterPortraitNum(nId);
    if (nPortrait != -1) UpdatePortrait(nPortrait, PANEL_WORLD_PORTRAITS);
    return TRUE;
}

// Goes through the party, then the familiars and allies, and sets the action bar once at the end.
// Party members outside the visible area are unselected, while familiars and allies elsewhere keep
// their state. bSound serves as a one-time flag: the first creature to use it clears it, so at
// most one voice is played.
void CVntGame::SelectAllCharacters(BOOL bSound) {
    CGameArea* pVisible = GetVisibleArea();
    // Selects one creature of the visible area that can take orders; the
    // first one selected says its line when a voice is asked for.
    auto select = [this](LONG nId) {
        if (CGameSprite* p = DenyCreature(nId)) {
            p->Select();
            ReleaseDenyCreature(nId);
        }
    };
    for (int nPortrait = 0; nPortrait < m_nCharacters && nPortrait < CVNTGAME_MAX_CHARACTERS; nPortrait++) {
        const LONG nId = GetPortraitCharacterId(nPortrait);
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        // The null test keeps a creature without an area from counting as present when there is no
        // visible area either.
        const BOOL bHere = pSprite->m_pArea != nullptr && pSprite->m_pArea == pVisible;
        const BOOL bOrders = pSprite->CanAcceptOrders(FALSE);
        const BOOL bSelected = pSprite->m_bSelected != 0;
        // What the rest of the pass needs has been copied out by now; pSprite is not used once its
        // share is given back.
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (bHere) {
            if (bOrders && !bSelected) {
                select(nId);
                UpdatePortrait(nPortrait, PANEL_WORLD_PORTRAITS);
            }
            if (bOrders && bSound) {
                bSound = FALSE;
                if (CGameSprite* p = static_cast<CGameSprite*>(
                    m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE))) {
                    p->PlayVoice(VOICE_SELECTED, TRUE, FALSE, FALSE);
                    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        } else if (bSelected) {
            if (CGameSprite* p = DenyCreature(nId)) {
                p->Unselect();
                ReleaseDenyCreature(nId);
            }
            UpdatePortrait(nPortrait, PANEL_WORLD_PORTRAITS);
        }
    }
    for (CPtrList* pList : {&m_lstFamiliars, &m_lstAllies}) {
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            // The lists store ids cast to pointers, not object addresses. GetNext has already
            // moved pos on, so the continue below cannot repeat an entry.
            const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
            CGameObject* pObject = nullptr;
            if (m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                continue;
            }
            BOOL bTake = FALSE;
            BOOL bOrders = FALSE;
            // This share was not limited to creatures, so the type is checked before the cast;
            // anything else leaves bTake FALSE and is skipped.
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                bOrders = pSprite->CanAcceptOrders(FALSE);
                bTake = pSprite->m_pArea != nullptr && pSprite->m_pArea == pVisible;
                bTake = bTake && bOrders && !pSprite->m_bSelected;
            }
            m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            if (bTake) {
                select(nId);
                if (bSound) {
                    bSound = FALSE;
                    if (CGameSprite* p = static_cast<CGameSprite*>(
                        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE))) {
                        p->PlayVoice(VOICE_SELECTED, TRUE, FALSE, FALSE);
                        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                    }
                }
            }
        }
    }
    UpdateActionBar();
}

// Walks a copy of the ids, so the loop does not depend on the group's own list while members are
// being unselected. The action bar is left alone: a caller that changes the selection this way has
// to call UpdateActionBar afterwards, as OnPortraitLClick does.
void CVntGame::UnselectAll() {
    std::vector<LONG> aIds;
    m_group.GetMemberIds(aIds);
    for (LONG nId : aIds) {
        CGameSprite* p = DenyCreature(nId);
        if (p == nullptr) continue;
        p->Unselect();
        ReleaseDenyCreature(nId);
        UpdatePortrait(GetCharacterPortraitNum(nId), PANEL_WORLD_PORTRAITS);
    }
}

// Cancels any targeting and picks the bar by group size: state 0 for nobody, the group bar for
// several, and for a single creature the bar numbered like its class.
void CVntGame::UpdateActionBar() {
    m_nTargetingMode = 0;
    m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    const int nCount = m_group.GetCount();
    if (nCount == 0) {
        m_cButtonArray.SetState(0);
    } else if (nCount > 1) {
        m_cButtonArray.SetState(ACTION_BAR_GROUP);
    } else {
        const LONG nId = m_group.GetLeader();
        CGameSprite* p = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (p == nullptr) {
            m_cButtonArray.SetState(0);
            return;
        }
        const CAIObjectType& cType = *p->GetAIType();
        BYTE nClass = cType.m_nClass;
        BYTE nFirst = 0, nSecond = 0;
        cType.GetDualClasses(&nFirst, &nSecond);
        // When the two classes differ and the second is not active, the first one decides the bar.
        if (nFirst != nSecond && !cType.HasActiveClass(nSecond, TRUE)) nClass = nFirst;
        // A lone creature that holds no character slot gets class 0, which the range test below
        // turns into the group bar. An ally of class 5 thus shows state 109, where a party member
        // of class 5 shows state 5.
        if (GetCharacterSlotNum(nId) == -1) nClass = 0;
        // cType refers into the creature, so the share is kept until the last read of it.
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        m_cButtonArray.SetState(nClass >= 1 && nClass <= 18 ? nClass : ACTION_BAR_GROUP);
    }
    if (CScreenWorldDoor* pWorld = World()) {
        if (pWorld->GetBottomPanelId() == static_cast<LONG>(CScreenWorldDoor::PANEL_CONTAINER)) pWorld->SetupContainerPanel();
    }
}

// The click has two meanings. While targeting with an object picked, it acts on that object and
// nPortrait is not looked at; otherwise it selects the portrait's character.
void CVntGame::OnPortraitLClick(int nPortrait) {
    CGameArea* pVisible = GetVisibleArea();
    if (m_nTargetingMode != 0 && pVisible != nullptr && pVisible->m_iPicked != CGameObjectArray::INVALID_INDEX) {
        const LONG nPicked = pVisible->m_iPicked;
        CGameObject* pObject = nullptr;
        if (m_cObjectArray.GetShare(nPicked, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            return;
        }
        const POINT pt = pObject->m_pos;
        // Mode 1 is treated as a click on the ground at the object's position; other modes go to
        // the object's own handler.
        if (m_nTargetingMode == 1) {
            pVisible->OnGroundClick(pt);
        } else {
            pObject->OnActionButton(pt);
        }
        m_cObjectArray.ReleaseShare(nPicked, CGameObjectArray::THREAD_ASYNCH);
        return;
    }
    if (nPortrait < 0 || nPortrait >= m_nCharacters) return;
    const LONG nId = m_aCharacterPortraits[nPortrait];
    CGameObject* pObject = nullptr;
    if (m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) == CGameObjectArray::SUCCESS) {
        // For a character not controlled here, a selected group in the same area is told to
        // protect it; with no group, or with the character elsewhere, the view moves to its area.
        // The order has to be given before the UnselectAll further down, which unselects the very
        // members it is meant for.
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
            !static_cast<CGameSprite*>(pObject)->IsControlledHere()) {
            CGameArea* pArea = pObject->m_pArea;
            if (m_group.GetCount() > 0 && pArea == pVisible && pArea != nullptr) {
                m_group.GroupAction(CAIAction(ACTION_PROTECT, *pObject->GetAIType(), 0, 0, 0), TRUE, nullptr);
            } else if (pArea != nullptr) {
                UnselectAll();
                MakeAreaVisible(pArea);
            }
        }
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // Say A and B are selected and can take orders. A plain click on B clears both and selects B
    // alone; with Ctrl, SelectCharacter toggles B off and A remains; with Shift both stay
    // selected.
    if (!CtrlHeld() && !ShiftHeld()) UnselectAll();
    SelectCharacter(nId, TRUE);
    UpdateActionBar();
}

// Redraws the button on the active screen only, unlike RedrawPortrait, which reaches every screen
// that has one. Callers may pass the -1 of GetCharacterPortraitNum unchecked. nPanel has to be the
// active screen's portrait panel; if that panel is not there, nothing happens.
void CVntGame::UpdatePortrait(int nPortrait, DWORD nPanel) {
    if (nPortrait < 0 || g_pKestraTalvik == nullptr) return;
    CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    for (int nScreen : {KESTRA_SCREEN_MOVIES, KESTRA_SCREEN_MULTIPLAYER, KESTRA_SCREEN_SINGLEPLAYER,
                        KESTRA_SCREEN_WORLD_MAP, KESTRA_SCREEN_SAVE}) {
        if (pActive == g_pKestraTalvik->GetScreen(nScreen)) return;
    }
    // An active screen of another kind gives null here, which PortraitControl accepts.
    CKestraScreenDoor* pScreen = dynamic_cast<CKestraScreenDoor*>(pActive);
    if (CUIControlBase* p = PortraitControl(pScreen, nPanel, static_cast<SHORT>(nPortrait))) p->InvalidateRect();
}

void CVntGame::RedrawPortrait(SHORT nPortrait) {
    ForEachPortraitButton(nPortrait, [](CKestraScreenDoor*, DWORD, CUIControlBase* p) { p->InvalidateRect(); });
}

void CVntGame::EnablePortrait(SHORT nPortrait, BOOL bEnable) {
    // Enabling goes through the screen, by panel and control number, so the button pointer goes
    // unused here.
    ForEachPortraitButton(nPortrait, [nPortrait, bEnable](CKestraScreenDoor* pScreen, DWORD nPanel, CUIControlBase*) {
        pScreen->EnableControl(nPanel, static_cast<DWORD>(nPortrait), bEnable);
    });
}

void CVntGame::SetPortraitToolTip(SHORT nPortrait, LONG nStrRef) {
    ForEachPortraitButton(nPortrait, [nStrRef](CKestraScreenDoor*, DWORD, CUIControlBase* p) {
        p->SetToolTipStrRef(static_cast<DWORD>(nStrRef));
    });
}

void CVntGame::RenderPortrait(SHORT nPortrait, CVidMode* pVidMode, const RECT& rArea, const RECT& rClip,
                              BOOL bHighlighted, BOOL bSelectionFrame, BOOL bLarge) {
    if (nPortrait < 0 || nPortrait >= m_nCharacters) return;
    const LONG nId = m_aCharacterPortraits[nPortrait];
    CGameObject* pObject = nullptr;
    // If the share cannot be had, the overlay is not drawn in this call. It is given back below
    // under THREAD_SYNCH, not the THREAD_ASYNCH of the selection methods.
    const BYTE nResult = m_cObjectArray.GetShareForDrawing(nId, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        static_cast<CGameSprite*>(pObject)->RenderPortraitOverlay(pVidMode, {rArea.left, rArea.top}, bHighlighted,
                                                                  bSelectionFrame, rClip, bLarge);
    }
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH, INFINITE);
}

void CVntGame::CenterViewOnCharacter(int nPortrait) {
    if (nPortrait < 0 || nPortrait >= m_nCharacters) return;
    const LONG nId = m_aCharacterPortraits[nPortrait];
    CGameSprite* p = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (p == nullptr) return;
    if (CGameArea* pArea = p->m_pArea) {
        const RECT& r = pArea->m_cVantorel.m_rViewport;
        // Half the viewport is taken off so that the creature lands in the middle: at x 1000 with
        // a viewport 640 wide, the view starts at 1000 - 320 = 680. The view moved is that of the
        // creature's own area, which need not be the visible one.
        pArea->m_cVantorel.SetViewPosition(p->m_pos.x - (r.right - r.left) / 2, p->m_pos.y - (r.bottom - r.top) / 2,
                                           TRUE);
        LONG x = 0;
        LONG y = 0;
        // Read back from the view, so that the log shows the position it reports and not merely
        // the one asked for.
        pArea->m_cVantorel.GetViewPosition(x, y);
        PlatformLog("Game: the view centres on %s at %ld, %ld: the view at %ld, %ld, %ld by %ld",
                    static_cast<LPCSTR>(p->GetName()), static_cast<long>(p->m_pos.x), static_cast<long>(p->m_pos.y),
                    static_cast<long>(x), static_cast<long>(y), static_cast<long>(r.right - r.left),
                    static_cast<long>(r.bottom - r.top));
    }
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

// Drops targeting as UpdateActionBar does, but brings back the previous button state and does not
// choose one from the group. An area that is not loaded is not activated, and
// OnWorldScreenDeactivated applies the same test.
void CVntGame::OnWorldScreenActivated() {
    m_nTargetingMode = 0;
    m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    CGameArea* pArea = GetVisibleArea();
    if (pArea != nullptr && pArea->m_bLoaded) pArea->OnActivation();
    m_cButtonArray.SetPreviousState();
}

void CVntGame::OnWorldScreenDeactivated() {
    CGameArea* pArea = GetVisibleArea();
    if (pArea != nullptr && pArea->m_bLoaded) pArea->OnDeactivation();
}

BOOL CVntGame::AnyAreaHasExtendedNight() const {
    // Looks at all the game's areas, not just the visible one; slots may be empty.
    for (const CGameArea* pArea : m_gameAreas) {
        if (pArea != nullptr && (pArea->m_cVantorel.m_wAreaType & CVantorel::AREA_TYPE_EXTENDED_NIGHT) != 0) return TRUE;
    }
    return FALSE;
}

// ---- Familiar pools ----

void CVntGame::TakeFamiliarResRef(BYTE nLevel, BYTE nAlignment, CString& sName) {
    // Emptied first, so the early returns for alignment 0 or an index out of range leave the
    // caller an empty name.
    sName.Empty();
    if (nLevel < 1) nLevel = 1;
    if (nLevel > CVNTGAME_FAMILIAR_LEVELS) nLevel = CVNTGAME_FAMILIAR_LEVELS;
    if (nAlignment == 0) return;
    // The alignment's high and low four bits, each counted from 1, become one index in rows of
    // three: 0x11 gives 0, 0x23 gives 3 - 1 + 3 = 5, 0x33 gives 8. A negative result wraps in the
    // BYTE, as 0x10 gives -1 and so 255, which lets the single upper bound below catch it too.
    const BYTE nIndex = static_cast<BYTE>(((nAlignment >> 4) - 1) * 3 - 1 + (nAlignment & 0x0F));
    if (nIndex >= CVNTGAME_FAMILIAR_ALIGNMENTS) return;
    const BYTE nLevelIndex = static_cast<BYTE>(nLevel - 1);
    CPtrList& lPool = m_aAlignmentLevelLists[nIndex * CVNTGAME_FAMILIAR_LEVELS + nLevelIndex];
    // An empty pool falls back on the alignment's eight-byte name, whatever the level; index 5
    // reads bytes 40 to 47. The ninth, zero byte of the buffer ends a name that fills all eight.
    // This name is not used up and no message is sent.
    if (lPool.IsEmpty()) {
        char szName[9] = {};
        memcpy(szName, &m_aGameData[nIndex * 8], 8);
        sName = szName;
        return;
    }
    // The pool is known to hold something here, so the remainder has a nonzero divisor and gives a
    // position from 0 to count - 1.
    POSITION pos = lPool.FindIndex(WinRand() % lPool.GetCount());
    CResRef* pName = static_cast<CResRef*>(lPool.GetAt(pos));
    // Taking the entry out of the pool keeps it from being drawn again. From here on this method
    // owns it, and may delete it only after the string and the message have been made from it.
    lPool.RemoveAt(pos);
    pName->CopyToString(sName);
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageRemoveFromNamePool(*pName, nIndex, nLevelIndex, CGameObjectArray::INVALID_INDEX,
                                           CGameObjectArray::INVALID_INDEX),
            FALSE);
    }
    delete pName;
}

// Expects the zero-based indices that TakeFamiliarResRef puts in its message, not the raw
// alignment and level: 5 and not 0x23. Only the first matching entry goes, so a duplicate stays in
// the pool; a name that is not found changes nothing.
void CVntGame::RemoveFamiliarResRef(const CResRef& cName, BYTE nAlignmentIndex, BYTE nLevelIndex) {
    if (nAlignmentIndex >= CVNTGAME_FAMILIAR_ALIGNMENTS || nLevelIndex >= CVNTGAME_FAMILIAR_LEVELS) return;
    CPtrList& lPool = m_aAlignmentLevelLists[nAlignmentIndex * CVNTGAME_FAMILIAR_LEVELS + nLevelIndex];
    POSITION pos = lPool.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos to the following entry, so the position of the one being compared is
        // kept for RemoveAt.
        POSITION posThis = pos;
        CResRef* pName = static_cast<CResRef*>(lPool.GetNext(pos));
        if (!pName->IsNotEqual(cName)) {
            lPool.RemoveAt(posThis);
            delete pName;
            return;
        }
    }
}

// The lists hold bare pointers and would not free the names themselves. Each name leaves its list
// as it is deleted, so the pools end up empty and can be cleared again without harm.
void CVntGame::ClearFamiliarPools() {
    for (CPtrList& lPool : m_aAlignmentLevelLists) {
        while (!lPool.IsEmpty()) delete static_cast<CResRef*>(lPool.RemoveHead());
    }
}
