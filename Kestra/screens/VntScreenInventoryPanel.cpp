// The inventory's main panel (name, class, gold, armour class, hit points,
// load and the message line), the ground piles it shows, the reach between
// two members and the two hit tests.
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/WorldControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// Fills the inventory's main panel from the selected member's creature, caches one ground pile per
// portrait, and answers questions of reach and of what lies under the mouse. UpdateHandlingRight
// works out m_bHandleItems, and UpdateMainPanel reads that flag as it stands, so a change of
// member or of permission needs the first call before the second. Creatures are borrowed with
// ShareGameObject and given back by id with ReleaseGameObject; a null share is not released. What
// is needed later is copied out before the release.
SHORT HitPoints(const CGameSprite* p) {
    // The stat is kept in two bytes, low byte first: 0x2C and 0x01 give 300. The cast to SHORT
    // makes 0xFFFF come out as -1, which is why callers test for values below one and not just for
    // zero.
    return static_cast<SHORT>(p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) |
                              (p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) << 8));
}

}  // namespace

void CScreenInventory::UpdateHandlingRight() {
    // Granted before the early returns, so the flag ends as TRUE when there is no game or the
    // creature cannot be shared.
    m_bHandleItems = TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const LONG nId = pGame->GetPortraitCharacterId(GetSelectedCharacter());
    auto* pSprite = static_cast<CGameSprite*>(ShareGameObject(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return;
    // A creature that takes no orders settles the matter, whoever owns it. The question of
    // ownership comes up only in an open session, so outside one the right stays granted.
    if (!pSprite->CanAcceptOrders(TRUE)) {
        m_bHandleItems = FALSE;
    } else if (SessionOpen() &&
               static_cast<DWORD>(pSprite->m_remotePlayerID) != Network()->GetLocalPlayerID()) {
        // Another player's character: the host may, and a player the host
        // lets handle others' characters.
        m_bHandleItems = Hosting() ||
                         Game()->m_cPermission.GetPermission(CGamePermission::MODIFY_CHARACTERS);
    }
    ReleaseGameObject(nId);
}

void CScreenInventory::UpdateMainPanel(BOOL bClearMessage) {
    CVntGame* pGame = Game();
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_MAIN);
    if (pGame == nullptr || pPanel == nullptr) return;
    const LONG nId = pGame->GetPortraitCharacterId(GetSelectedCharacter());
    auto* pSprite = static_cast<CGameSprite*>(ShareGameObject(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return;
    // UpdateAbilityPopup points the wheel at its own scroll bar; this puts it back on the ground
    // list when the main panel returns. The result is null if the control is absent or of another
    // type.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(CONTROL_GROUND_SCROLL));
    // Four bytes, low byte first. Four bytes of 0xFF make -1, which stands for no string
    // reference, and the creature's own name is used then.
    const LONG nLongName = static_cast<LONG>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME) |
                                             (pSprite->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME + 1) << 8) |
                                             (pSprite->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME + 2) << 16) |
                                             (pSprite->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME + 3) << 24));
    const CString sName = nLongName == -1 ? pSprite->GetName() : FetchString(nLongName);
    LabelPrintf(pPanel, LABEL_NAME, "%s", static_cast<LPCSTR>(sName));
    CString sClass;
    const WORD nKit = static_cast<WORD>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_KIT) |
                                        (pSprite->BaseStat(CGAMESPRITE_BASESTATS_KIT + 1) << 8));
    const DWORD nFlags = static_cast<DWORD>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS)) |
                         (static_cast<DWORD>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 1)) << 8) |
                         (static_cast<DWORD>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 2)) << 16) |
                         (static_cast<DWORD>(pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 3)) << 24);
    CRuleTables::GetClassDescription(pSprite->m_typeAI.m_nClass, nKit, nFlags, sClass);
    LabelPrintf(pPanel, LABEL_CLASS, "%s", static_cast<LPCSTR>(sClass));
    LabelPrintf(pPanel, LABEL_GOLD, "%d", static_cast<int>(pGame->m_nPartyGold));
    // A reference of -1 blanks the message line and is recorded as the last message.
    if (bClearMessage) SetMessage(-1, COLOR_WHITE);
    // Taken while the creature is shared, because the value is used again after the release below.
    const SHORT nHitPoints = HitPoints(pSprite);
    if (m_bHandleItems) {
        LabelPrintf(pPanel, LABEL_ARMOR_CLASS, "%d", static_cast<int>(pSprite->m_derivedStats.m_nArmorClass));
        // This state flag hides the current hit points behind a question mark (character 63); the
        // maximum is still shown.
        if (pSprite->m_derivedStats.m_dwExpansionStateFlags & 0x1000) {
            LabelPrintf(pPanel, LABEL_HIT_POINTS, "%c", 63);
        } else {
            LabelPrintf(pPanel, LABEL_HIT_POINTS, "%d", static_cast<int>(nHitPoints));
        }
        LabelPrintf(pPanel, LABEL_MAX_HIT_POINTS, "%d", static_cast<int>(pSprite->m_derivedStats.m_nMaxHitPoints));
    } else {
        // Without the right to handle items the three figures are blanked, so those of the member
        // shown before do not linger.
        LabelPrintf(pPanel, LABEL_ARMOR_CLASS, "%s", "");
        LabelPrintf(pPanel, LABEL_HIT_POINTS, "%s", "");
        LabelPrintf(pPanel, LABEL_MAX_HIT_POINTS, "%s", "");
    }
    if (auto* pLoad = dynamic_cast<CUIControlButtonEncumbrance*>(pPanel->GetControl(CONTROL_ENCUMBRANCE))) {
        if (m_bHandleItems) {
            DWORD nWeight = 0;
            DWORD nAllowance = 0;
            // The allowance: column 3 of the strength tables.
            nWeight = pSprite->GetInventoryWeight();
            // Strength and extra strength each give a part of the allowance and the parts are
            // added: entries of 200 and 50 would allow 250.
            nAllowance = static_cast<DWORD>(pGame->m_cRuleTables.m_tSTRMOD.GetLongAt(3, pSprite->m_derivedStats.m_nSTR) +
                                            pGame->m_cRuleTables.m_tSTRMODEX.GetLongAt(3, pSprite->m_derivedStats.m_nSTRExtra));
            SHORT nCount = 0;
            SHORT nSize = 0;
            pSprite->CountBackpackItems(nCount, nSize);
            pLoad->SetEncumbrance(static_cast<LONG>(nWeight), static_cast<LONG>(nAllowance));
            pLoad->SetIconState(nCount, nSize);
        } else {
            pLoad->SetEncumbrance(0, 0);
            pLoad->SetIconState(0, 0);
        }
    }
    ReleaseGameObject(nId);
    // The panel is usable only for a member with at least one hit point whose items may be
    // handled.
    const BOOL bEnable = nHitPoints > 0 && m_bHandleItems;
    // Both flags are compared, so SetEnabled is skipped when the panel is already wholly in the
    // wanted state.
    if (pPanel->m_bEnabled != bEnable || pPanel->m_bActive != bEnable) pPanel->SetEnabled(bEnable);
    // In a connected session a member without hit points sends the player to the world screen,
    // unless that screen is already active.
    if (nHitPoints <= 0 && SessionConnected()) {
        CScreenWorld* pWorld = CScreenWorld::Get();
        if (pWorld != nullptr && g_pKestraTalvik->GetActiveScreen() != pWorld) SelectScreen(pWorld);
    }
}

void CScreenInventory::SetMessage(LONG nStrRef, DWORD nColor) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_MAIN);
    // Nothing is recorded when the label is missing: m_nLastMessage and the counter keep their old
    // values.
    if (pPanel == nullptr || dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_MESSAGE)) == nullptr) return;
    SetLabelColor(pPanel, LABEL_MESSAGE, TRUE, nColor);
    STR_RES cText;
    if (nStrRef >= 0 && g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cTlkTable.Fetch(nStrRef, cText)) {
        LabelPrintf(pPanel, LABEL_MESSAGE, "%s", static_cast<LPCSTR>(cText.szText));
        if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
            // cText is destroyed on return, so its sound has to be told to outlive it before it is
            // started.
            cText.cSound.SetKeepPlayingOnDestroy(TRUE);
            cText.cSound.SetChannel(0, nullptr);
            cText.cSound.Play(FALSE);
        }
        m_nMessagesShown++;
    } else {
        LabelPrintf(pPanel, LABEL_MESSAGE, "%s", "");
    }
    // Recorded even when no text was found, while m_nMessagesShown counts just the messages whose
    // text was fetched.
    m_nLastMessage = nStrRef;
}

void CScreenInventory::EnableMainPanel(BOOL bEnable) {
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    for (DWORD nPanel : {PANEL_MAIN, static_cast<DWORD>(KESTRASCREEN_PANEL_SIDEBAR),
                         static_cast<DWORD>(KESTRASCREEN_PANEL_PORTRAITS)}) {
        if (CUIPanel* p = m_cUIManager.GetPanel(nPanel)) p->SetEnabled(bEnable);
    }
    // These ids are negative numbers cast to DWORD, so -5 becomes 0xFFFFFFFB. A panel that does
    // not exist is skipped.
    for (int nBorder = -5; nBorder <= -2; nBorder++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(static_cast<DWORD>(nBorder))) p->SetEnabled(bEnable);
    }
    // Refreshed after the blanket switch above, so that it cannot overwrite what these calls set.
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
}

// ---------------------------------------------------------------------------
// Ground piles

LONG CScreenInventory::GetGroundPile(int nPortrait, BOOL bEvenDead) {
    TK_ASSERT(nPortrait >= 0 && nPortrait < 6);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    const LONG nId = pGame->GetPortraitCharacterId(nPortrait);
    auto* pSprite = static_cast<CGameSprite*>(ShareGameObject(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return CGameObjectArray::INVALID_INDEX;
    // Decided before the cache is looked at, so a dead member gets no pile even if one was cached
    // while alive, unless bEvenDead is set.
    const BOOL bNoPile = pSprite->m_pArea == nullptr || (!bEvenDead && HitPoints(pSprite) < 1);
    ReleaseGameObject(nId);
    if (bNoPile) return CGameObjectArray::INVALID_INDEX;
    // The game is asked once per portrait; later calls return the stored id, an invalid one
    // included, until CompressGroundPiles clears the mark.
    if (!m_bGroundPileValid[nPortrait]) {
        m_nGroundPiles[nPortrait] = pGame->GetGroundPile(nId);
        m_bGroundPileValid[nPortrait] = TRUE;
    }
    return m_nGroundPiles[nPortrait];
}

void CScreenInventory::CompressGroundPiles() {
    for (int i = 0; i < 6; i++) {
        // Portraits whose pile was not asked for, or who have none, get no message.
        if (m_bGroundPileValid[i] && m_nGroundPiles[i] != CGameObjectArray::INVALID_INDEX &&
            g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(
                new CMessageSetContainerItem(m_nGroundPiles[i], nullptr, CGameContainer::SLOT_APPEND, TRUE), FALSE);
        }
        // Cleared for all six, so the next GetGroundPile asks the game afresh and does not return
        // an id from before the compression.
        m_bGroundPileValid[i] = FALSE;
    }
}

// ---------------------------------------------------------------------------
// Reach

BOOL CScreenInventory::IsWithinReach(const CResRef& cSourceArea, POINT ptSource, const CResRef& cTargetArea,
                                     POINT ptTarget, BOOL bTargetDead) {
    // Two empty area names do not count as the same area: a creature outside any area is out of
    // reach.
    if (cSourceArea.IsEmpty() || cTargetArea.IsEmpty() || bTargetDead || cSourceArea.IsNotEqual(cTargetArea)) return FALSE;
    // Kept in 64 bits because the squares can outgrow 32: a difference of 50000 squares to
    // 2500000000.
    const LONGLONG dx = ptSource.x - ptTarget.x;
    const LONGLONG dy = ptSource.y - ptTarget.y;
    // Vertical distance weighs 4/3 of horizontal, hence 16/9 once squared: dy of 30 gives 900 * 16
    // / 9 = 1600, the same as dx of 40. Multiplying before dividing keeps the rounding small.
    return dx * dx + (dy * dy * 16) / 9 <= REACH_SQUARED;
}

BOOL CScreenInventory::IsWithinReach(int nPortrait) {
    CVntGame* pGame = Game();
    // With no source portrait there is no distance to measure, and every target counts as within
    // reach.
    if (m_nCursorSourcePortrait < 0 || pGame == nullptr) return TRUE;
    const LONG nSourceId = pGame->GetPortraitCharacterId(static_cast<int>(m_nCursorSourcePortrait));
    auto* pSource = static_cast<CGameSprite*>(ShareGameObject(
        nSourceId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSource == nullptr) return FALSE;
    // Area and position are copied so that the source can be released before the target is shared;
    // the two may be the same creature.
    const CResRef cSourceArea = pSource->m_pArea != nullptr ? pSource->m_pArea->m_resRef : CResRef();
    const POINT ptSource = pSource->m_pos;
    ReleaseGameObject(nSourceId);
    const LONG nTargetId = pGame->GetPortraitCharacterId(nPortrait);
    auto* pTarget = static_cast<CGameSprite*>(ShareGameObject(
        nTargetId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pTarget == nullptr) return FALSE;
    const CResRef cTargetArea = pTarget->m_pArea != nullptr ? pTarget->m_pArea->m_resRef : CResRef();
    const POINT ptTarget = pTarget->m_pos;
    // Only the target's death matters here; the source's state is not looked at.
    const BOOL bDead = (pTarget->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0;
    ReleaseGameObject(nTargetId);
    return IsWithinReach(cSourceArea, ptSource, cTargetArea, ptTarget, bDead);
}

// ---------------------------------------------------------------------------
// Hit tests

LONG CScreenInventory::GetSlotControlAt(int x, int y) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_MAIN);
    if (pPanel == nullptr) return -1;
    // Both edges count as inside: a control at 10 with a width of 32 takes 10 to 42. Positions are
    // compared as given, with no panel origin taken off, unlike in GetPortraitAt.
    auto Inside = [x, y](const CUIControlBase* p) {
        return p != nullptr && x >= p->m_nX && x <= p->m_nX + p->m_nWidth && y >= p->m_nY &&
               y <= p->m_nY + p->m_nHeight;
    };
    // Slots are tried before the paper doll, so a slot lying over it wins.
    for (DWORD nControl : SLOT_CONTROLS) {
        if (Inside(pPanel->GetControl(nControl))) return static_cast<LONG>(nControl);
    }
    if (Inside(pPanel->GetControl(CONTROL_PAPERDOLL))) return static_cast<LONG>(CONTROL_PAPERDOLL);
    return -1;
}

LONG CScreenInventory::GetPortraitAt(int x, int y) {
    CVntGame* pGame = Game();
    CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    if (pPanel == nullptr || pGame == nullptr) return -1;
    // Control positions are relative to the panel: with the origin at 500, a click at 510 is
    // tested as 10.
    const LONG px = x - pPanel->m_ptOrigin.x;
    const LONG py = y - pPanel->m_ptOrigin.y;
    // Control ids double as portrait numbers. Stopping at the party's size makes a click on an
    // unused portrait give -1.
    for (int n = 0; n < pGame->m_nCharacters; n++) {
        CUIControlBase* p = pPanel->GetControl(static_cast<DWORD>(n));
        if (p != nullptr && px >= p->m_nX && px <= p->m_nX + p->m_nWidth && py >= p->m_nY &&
            py <= p->m_nY + p->m_nHeight) {
            return n;
        }
    }
    return -1;
}
