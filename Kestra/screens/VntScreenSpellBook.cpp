/*
 * Runs the spell page shared by the two books: clicks memorise or forget the selected member's
 * spells, and pop-ups carry messages, the forget question and the rest question. List accesses
 * choose between priest and mage lists by GetSpellKind, and UpdateMainPanel refills the page from
 * the creature. A memorised or forgotten spell starts a highlight that the render steps frame by
 * frame and the next update finishes; IsFlashing holds back keys and clicks until then. Pop-up
 * texts and state are stored first and read when the panel opens. Where both locks are needed, the
 * UI lock is taken before the flash lock.
 */
#include "screens/VntScreenSpellBook.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSprite.h"
#include "creatures/MemorizationLevel.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "game/VntKeymap.h"
#include "screens/ButtonData.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/SpellBookControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// Index given to GetPermission: a player who holds it may see the known spells of a creature that
// another player controls.
constexpr BYTE PERMISSION_LEADER = 6;

}  // namespace

CScreenSpellBook::CScreenSpellBook()
    : m_aPressedKeys{},
      m_nCurrentLevel(0),
      m_nErrorState(ERROR_MESSAGE),
      m_strrefError(-1),
      m_nErrorButtons(0),
      m_strrefErrorButtons{-1, -1, -1},
      m_nForgetSlot(0),
      m_bShowSpells(TRUE),
      m_bFlashing(FALSE),
      m_bFlashForget(FALSE),
      m_bFlashMemorize(FALSE),
      m_pFlashButton(nullptr),
      m_pFlashFirst(nullptr),
      m_pFlashSecond(nullptr),
      m_bFlashStepEnded(FALSE) {
    // The book's pages turn with Page Up and Page Down too.
    int n = FillWatchedKeys(m_aKeys, StandardKeyDelay);
    m_aKeys[n++] = CKeyInfo(VK_PRIOR, 255, 0);
    m_aKeys[n++] = CKeyInfo(VK_NEXT, 255, 0);
    // FillWatchedKeys returns how many entries it filled, and the two paging keys follow them. The
    // total must match CSCREENSPELLBOOK_KEYS exactly, because GetNumVirtualKeys reports that
    // constant for both key arrays; a longer shared list needs a larger constant.
    TK_ASSERT(n == CSCREENSPELLBOOK_KEYS);
    SelectVideoMode(0);
}

CScreenSpellBook::~CScreenSpellBook() {}

// ---------------------------------------------------------------------------
// The creature's lists of this book

CKnownSpell* CScreenSpellBook::GetKnownSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n) {
    return GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST ? cSprite.GetKnownSpellPriest(nLevel, n)
                                                              : cSprite.GetKnownSpellMage(nLevel, n);
}

// Both lists are bound by reference, so nothing is copied. The level is checked before it indexes
// the arrays, since the books differ in their number of levels. Entries past the end of a list are
// not written, so the caller must null the arrays first.
void CScreenSpellBook::ListLevel(CGameSprite& cSprite, SHORT nLevel, const CKnownSpell** aKnown, int nKnown,
                                 const CMemorizedSpell** aCopies, int nCopies) {
    const BOOL bPriest = GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST;
    const int nLevels = bPriest ? CCreatureFileLayout::PRIEST_LEVELS : CCreatureFileLayout::WIZARD_LEVELS;
    if (nLevel < 0 || nLevel >= nLevels) return;
    const CTypedPtrList<CPtrList, CKnownSpell*>& lKnown =
        bPriest ? cSprite.m_knownSpellsPriest[nLevel] : cSprite.m_knownSpellsMage[nLevel];
    const CTypedPtrList<CPtrList, CMemorizedSpell*>& lCopies =
        bPriest ? cSprite.m_memorizedSpellsPriest[nLevel] : cSprite.m_memorizedSpellsMage[nLevel];
    int n = 0;
    for (POSITION pos = lKnown.GetHeadPosition(); pos != nullptr && n < nKnown;) aKnown[n++] = lKnown.GetNext(pos);
    n = 0;
    for (POSITION pos = lCopies.GetHeadPosition(); pos != nullptr && n < nCopies;) aCopies[n++] = lCopies.GetNext(pos);
}

CMemorizedSpell* CScreenSpellBook::GetMemorizedSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n) {
    return GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST ? cSprite.GetMemorizedSpellPriest(nLevel, n)
                                                              : cSprite.GetMemorizedSpellMage(nLevel, n);
}

// n counts the level's known spells from 0. On success nIndex gives the place of the new copy,
// which OnSpellButtonClick turns into the slot button to highlight.
BOOL CScreenSpellBook::MemorizeSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n, SHORT& nIndex) {
    return GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST ? cSprite.MemorizeSpellPriest(nLevel, n, nIndex)
                                                              : cSprite.MemorizeSpellMage(nLevel, n, nIndex);
}

BOOL CScreenSpellBook::UnmemorizeSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n) {
    return GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST ? cSprite.UnmemorizeSpellPriest(nLevel, n)
                                                              : cSprite.UnmemorizeSpellMage(nLevel, n);
}

const char* CScreenSpellBook::GetBookName() const {
    return GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST ? "Priest book" : "Wizard book";
}

// Asks for the copies by index and stops at the first null, so the list must have no gaps. It
// looks at 12 entries at most, one for each slot button from 3 to 14.
void CScreenSpellBook::CountCopies(CGameSprite& cSprite, SHORT nLevel, int& nCopies, int& nReady) {
    nCopies = 0;
    nReady = 0;
    for (SHORT i = 0; i <= static_cast<SHORT>(LAST_MEMORIZED - FIRST_MEMORIZED); i++) {
        const CMemorizedSpell* pCopy = GetMemorizedSpell(cSprite, nLevel, i);
        if (pCopy == nullptr) break;
        nCopies++;
        if ((pCopy->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0) nReady++;
    }
}

// The order of the tests matters: the network is asked for the local player only when the
// application exists and a session is open.
BOOL CScreenSpellBook::IsLocalControl(const CGameSprite& cSprite) {
    return g_pKestraTalvik == nullptr || !SessionOpen() ||
           static_cast<DWORD>(cSprite.m_remotePlayerID) == Network()->GetLocalPlayerID();
}

// Ids above LAST_KNOWN give null instead of reading past the table. An id inside the range can
// give null too, where the layout has no spell button under it, so callers test the result.
CUIControlButtonSpellBookSlot* CScreenSpellBook::GetSlotButton(DWORD nControl) {
    return nControl <= LAST_KNOWN ? m_apSlotButtons[nControl] : nullptr;
}

// The table borrows pointers from the layout and owns none of them. It has to be filled again
// after each load; with no layout or no page panel every entry becomes null.
void CScreenSpellBook::CacheSlotButtons() {
    CUIPanel* pPanel = m_cUIManager.m_bLoaded ? m_cUIManager.GetPanel(PANEL_PAGE) : nullptr;
    for (DWORD n = 0; n <= LAST_KNOWN; n++) {
        m_apSlotButtons[n] =
            pPanel != nullptr ? dynamic_cast<CUIControlButtonSpellBookSlot*>(pPanel->GetControl(n)) : nullptr;
    }
}

// ---------------------------------------------------------------------------
// Loading and activation

void CScreenSpellBook::OnGameStarted() {
    // The layout comes first, because the button table is read from its page panel.
    LoadCentredLayout(CResRef(GetLayoutName()));
    CacheSlotButtons();
    m_nSelectedCharacter = 0;
    m_pWheelScrollBar = nullptr;
    m_nCurrentLevel = 0;
    m_bFlashing = FALSE;
    m_bFlashForget = FALSE;
    m_bFlashMemorize = FALSE;
    m_bFlashStepEnded = FALSE;
    m_pFlashButton = m_pFlashFirst = m_pFlashSecond = nullptr;
    m_cResSpellDescription = CResRef();
    m_lPopupPanels.RemoveAll();
    // Without a layout there are no panels to hide, and the highlight's scale is not known; the
    // state above is reset either way.
    if (!m_cUIManager.m_bLoaded) return;
    for (DWORD nPanel : {PANEL_INFO, PANEL_MESSAGE1, PANEL_MESSAGE2, PANEL_REST}) {
        if (CUIPanel* p = m_cUIManager.GetPanel(nPanel)) p->SetActive(FALSE);
    }
    // The cell is set up only when it does not already hold FLASH, so a later game start keeps the
    // one in place.
    if (m_vcFlash.GetResRef().IsNotEqual(CResRef("FLASH"))) {
        m_vcFlash.SetResRef(CResRef("FLASH"), m_cUIManager.m_bDoubleSize, TRUE);
    }
}

// Every pointer into the layout is dropped before Unload, so that none is left pointing at a
// control of an unloaded panel.
void CScreenSpellBook::OnGameEnded() {
    m_lPopupPanels.RemoveAll();
    m_pFlashButton = m_pFlashFirst = m_pFlashSecond = nullptr;
    m_bFlashing = m_bFlashForget = m_bFlashMemorize = FALSE;
    m_pWheelScrollBar = nullptr;
    for (CUIControlButtonSpellBookSlot*& p : m_apSlotButtons) p = nullptr;
    m_cUIManager.Unload();
}

void CScreenSpellBook::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    if (!m_cUIManager.m_bLoaded) return;
    static const char* const s_aFonts[3] = {"VIRAZO", "STONESML", "TOOLFONT"};
    // The fonts follow the layout's scale, so they are set after the loaded check. OnDeactivated
    // unregisters all three again.
    for (int i = 0; i < 3; i++) {
        m_aFonts[i].SetResRef(CResRef(s_aFonts[i]), m_cUIManager.m_bDoubleSize, TRUE);
        m_aFonts[i].RegisterFont3d();
    }
    UpdateMainPanel();
    UpdateCursorShape();
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
    m_cUIManager.InvalidateRect(nullptr);
    PlatformLog("%s: shown for party slot %d", GetBookName(), GetSelectedCharacter());
}

// Undoes the activation: the pause for the focus change is lifted, the fonts are unregistered, and
// no control keeps the keyboard while another screen is shown.
void CScreenSpellBook::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    for (CVidFont& cFont : m_aFonts) cFont.UnregisterFont3d();
    ReleaseKeyboardCapture();
}

// ---------------------------------------------------------------------------
// Input: nothing but the pointer's pressed mark while a flash runs

void CScreenSpellBook::OnKeyDown(SHORT nCount) {
    // Keys pressed during a highlight are dropped, not queued. This keeps the level, the member
    // and the pop-ups unchanged until FinishFlashStep has refreshed the page.
    if (IsFlashing()) return;
    if (nCount > CSCREENSPELLBOOK_KEYS) nCount = CSCREENSPELLBOOK_KEYS;
    for (SHORT i = 0; i < nCount; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        // The UI manager is offered each key first; one that it takes has no meaning for the
        // screen as well.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        const BOOL bPopup = HasPopups();
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_RETURN) {
            if (bPopup) OnDoneButtonClick();
        } else if (nKey == VK_ESCAPE) {
            if (bPopup) {
                OnCancelPopup();
            } else if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
                // The world screen takes over here, so the remaining keys of this batch are left
                // alone.
                SelectScreen(CScreenWorld::Get());
                return;
            }
        } else if (nKey == VK_PRIOR || nKey == VK_NEXT) {
            if (bPopup) continue;
            m_cUIManager.ClearToolTip(0);
            if (nKey == VK_PRIOR) {
                PreviousLevel();
            } else {
                NextLevel();
            }
        } else if (nKey == VK_SNAPSHOT) {
            if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
        } else if (nKey >= '1' && nKey <= '6') {
            // The digit gives the party slot counted from 0, so '3' selects slot 2.
            // SelectCharacter itself refuses a slot beyond the present party.
            if (!bPopup) SelectCharacter(nKey - '1');
        } else if (!bPopup) {
            if (HandleKeymapAction(nKey)) return;
        }
    }
}

// Runs on the update thread, which is why the refresh after a highlight is made here and not in
// RenderScreen. The world is advanced first, so that refresh shows the creature's newest state.
void CScreenSpellBook::UpdateScreen() {
    if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
        CScreenWorld::Get()->AsynchronousUpdate(FALSE);
    }
    FinishFlashStep();
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenSpellBook::RenderScreen() {
    if (CVntGame* pGame = Game()) pGame->SynchronousUpdate();
    RenderPanels();
    // Stepped after the panels are drawn, so the present frame, the first one included, is on
    // screen before the next is chosen.
    UpdateFlash();
}

void CScreenSpellBook::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    // A slot outside the party is ignored, and so is any change during a highlight, whose buttons
    // belong to the member now shown.
    if (IsFlashing() || pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    // Must come before UpdateMainPanel, which reads m_bShowSpells to decide what the page may show
    // for the new member.
    UpdateSpellVisibility();
    UpdateCursorShape();
    UpdateMainPanel();
    if (CUIPanel* pPage = m_cUIManager.GetPanel(PANEL_PAGE)) pPage->InvalidateRect(nullptr);
    if (CUIPanel* pPortraits = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS)) {
        // Both portraits are redrawn, the one that loses the selection and the one that gains it.
        for (int n : {nPrevious, nSlot}) {
            if (CUIControlBase* p = pPortraits->GetControl(static_cast<DWORD>(n))) p->InvalidateRect();
        }
    }
}

// Changes of members other than the one shown need no refresh. With a pop-up open only the pop-up
// is updated; the page catches up when OnMainPanelCovered uncovers it.
void CScreenSpellBook::OnCharacterChanged(LONG nCharacterId) {
    CKestraScreen::OnCharacterChanged(nCharacterId);
    CVntGame* pGame = Game();
    if (pGame == nullptr || nCharacterId != pGame->GetPortraitCharacterId(GetSelectedCharacter())) return;
    if (CUIPanel* pTop = GetTopPopupPanel()) {
        UpdatePopupPanel(pTop->m_nID);
    } else {
        UpdateMainPanel();
    }
}

// ---------------------------------------------------------------------------
// The page

void CScreenSpellBook::UpdateSpellVisibility() {
    // Spells are shown unless a test below says otherwise. A creature that cannot take orders
    // hides them for everyone; one controlled by another player shows them only to the host or to
    // a player with the leader permission.
    m_bShowSpells = TRUE;
    WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        if (!cSprite.CanAcceptOrders(TRUE)) {
            m_bShowSpells = FALSE;
        } else if (!IsLocalControl(cSprite)) {
            m_bShowSpells = Hosting() ||
                            Game()->m_cPermission.GetPermission(PERMISSION_LEADER);
        }
    });
}

// Refills the page in place: name, level, known spells, memorised copies and whether the page
// takes input. It repeats nothing of the change that led to it, so it can be called at any time;
// without a page panel it does nothing.
void CScreenSpellBook::UpdateMainPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_PAGE);
    if (pPanel == nullptr) return;
    WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
        const BOOL bCaster = IsCaster(cSprite);
        const BOOL bLocal = IsLocalControl(cSprite);
        if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_NAME)) != nullptr) {
            const LONG nName = cSprite.GetNameRef();
            // A name reference of -1 means there is no string to fetch, so the creature's own name
            // is used.
            const CString sName = nName != -1 ? FetchString(nName) : cSprite.GetName();
            static_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_NAME))->SetText(sName);
        }
        // The token is set before the level text is fetched below, so that text can pick up the
        // new number. Levels count from 0 inside and from 1 on the page: index 0 gives "1".
        if (g_pKestraTalvik != nullptr) {
            CString sLevel;
            sLevel.Format("%d", m_nCurrentLevel + 1);
            g_pKestraTalvik->m_cTlkTable.SetToken(CString("LEVEL"), sLevel);
        }
        if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_LEVEL)) != nullptr) {
            static_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_LEVEL))->SetText(FetchString(12137));
        }
        // Stays 0 for a creature that is no caster or has no record of this level; then no
        // memorisation slot is enabled.
        LONG nMaximum = 0;
        // The maximum in force (effects may raise it), where the creature
        // keeps a record of the level at all.
        if (bCaster && cSprite.GetMemorizationLevel(GetSpellKind(), m_nCurrentLevel) != nullptr) {
            const CDerivedStats& cStats = cSprite.m_derivedStats;
            nMaximum = GetSpellKind() == CCreatureFileLayout::TYPE_PRIEST
                           ? cStats.m_aPriestLevels[m_nCurrentLevel].m_nMaxMemorizable
                           : cStats.m_aWizardLevels[m_nCurrentLevel].m_nMaxMemorizable;
        }
        // The level's lists are walked once, not once an entry.
        constexpr int nKnownButtons = static_cast<int>(LAST_KNOWN - FIRST_KNOWN) + 1;
        constexpr int nCopyButtons = static_cast<int>(LAST_MEMORIZED - FIRST_MEMORIZED) + 1;
        // Nulled here because ListLevel writes only the entries that exist; a null entry below
        // means an empty button.
        const CKnownSpell* aKnown[nKnownButtons] = {};
        const CMemorizedSpell* aCopies[nCopyButtons] = {};
        ListLevel(cSprite, m_nCurrentLevel, aKnown, nKnownButtons, aCopies, nCopyButtons);
        const BOOL bNeedsMaximum = KnownNeedsMaximum();
        for (SHORT i = 0; i < nKnownButtons; i++) {
            CUIControlButtonSpellBookSlot* pButton = GetSlotButton(FIRST_KNOWN + static_cast<DWORD>(i));
            if (pButton == nullptr) continue;
            if (bNeedsMaximum) pButton->SetSlotEnabled(FALSE);
            const CKnownSpell* pKnown = aKnown[i];
            // In a book where KnownNeedsMaximum holds, a maximum of 0 empties the known spells
            // too. Unlike the copies, known spells do not depend on bLocal, so a permitted player
            // sees them for another player's creature.
            const BOOL bShow = pKnown != nullptr && m_bShowSpells && (!bNeedsMaximum || nMaximum > 0);
            pButton->SetSpell(bShow ? pKnown->m_resRef : CResRef());
        }
        for (SHORT i = 0; i < nCopyButtons; i++) {
            CUIControlButtonSpellBookSlot* pButton = GetSlotButton(FIRST_MEMORIZED + static_cast<DWORD>(i));
            if (pButton == nullptr) continue;
            // With a maximum of 3, entries 0 to 2 are enabled, which are controls 3 to 5. The
            // maximum limits only the enabling: a copy beyond it is still drawn, so a lowered
            // maximum does not hide what the creature holds.
            pButton->SetSlotEnabled(i < nMaximum && m_bShowSpells && bLocal);
            const CMemorizedSpell* pCopy = aCopies[i];
            if (pCopy != nullptr && m_bShowSpells && bLocal) {
                pButton->SetSpell(pCopy->m_spellId);
                pButton->SetReady((pCopy->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0);
            } else {
                pButton->SetSpell(CResRef());
            }
        }
        // Hit points are kept as two bytes, low byte first, and the cast restores the sign: 0xFE
        // and 0xFF make 0xFFFE, which is -2. Without the cast that would read as 65534 and a dead
        // caster's page would stay open to input.
        const LONG nHitPoints = static_cast<SHORT>(cSprite.BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) |
                                                   (cSprite.BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) << 8));
        pPanel->SetEnabled(bCaster && nHitPoints > 0 && m_bShowSpells);
    });
}

// A level outside the book is ignored and the present one stays.
void CScreenSpellBook::SetLevel(SHORT n) {
    if (n < 0 || n >= GetLevelCount()) return;
    m_nCurrentLevel = n;
    UpdateMainPanel();
    if (CUIPanel* p = m_cUIManager.GetPanel(PANEL_PAGE)) p->InvalidateRect(nullptr);
}

// Stops at the first level instead of wrapping round, and plays no sound there.
void CScreenSpellBook::PreviousLevel() {
    if (m_nCurrentLevel <= 0) return;
    SetLevel(static_cast<SHORT>(m_nCurrentLevel - 1));
    m_cLastLevelSound = GetLevelSound();
    PlayGuiSound(m_cLastLevelSound);
}

void CScreenSpellBook::NextLevel() {
    // The last index is one less than the count: in a book of 7 levels, index 6 is the end and the
    // key does nothing.
    if (m_nCurrentLevel >= GetLevelCount() - 1) return;
    SetLevel(static_cast<SHORT>(m_nCurrentLevel + 1));
    m_cLastLevelSound = GetLevelSound();
    PlayGuiSound(m_cLastLevelSound);
}

// Known spells and memorised slots share this handler and are told apart by control id. The list
// position is the id less the first id of its range: control 29 is known spell 2, control 5 is
// memorised slot 2.
void CScreenSpellBook::OnSpellButtonClick(DWORD nControl) {
    if (IsFlashing()) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        if (!IsLocalControl(cSprite)) return;
        if (nControl >= FIRST_KNOWN && nControl <= LAST_KNOWN) {
            SHORT nIndex = -1;
            // On a refusal nothing has changed, so there is no highlight and no sound.
            if (!MemorizeSpell(cSprite, m_nCurrentLevel, static_cast<SHORT>(nControl - FIRST_KNOWN), nIndex)) return;
            // Only places 0 to 11 have a button on the page. For any other place the second
            // highlight is left out, and FinishFlashStep ends after the first.
            CUIControlButtonSpellBookSlot* pSecond =
                nIndex >= 0 && nIndex <= 11 ? GetSlotButton(FIRST_MEMORIZED + static_cast<DWORD>(nIndex)) : nullptr;
            CUIControlButtonSpellBookSlot* pFirst = GetSlotButton(nControl);
            StartMemorizeFlash(pFirst, pSecond);
            if (pFirst != nullptr) pFirst->InvalidateRect();
            m_cLastSound = CResRef("GAM_24");
            PlayGuiSound(m_cLastSound);
            int nCopies = 0;
            int nReady = 0;
            CountCopies(cSprite, m_nCurrentLevel, nCopies, nReady);
            PlatformLog("%s: a spell memorised at level %d, %d of %d copies ready", GetBookName(),
                        m_nCurrentLevel + 1, nReady, nCopies);
        } else if (nControl >= FIRST_MEMORIZED && nControl <= LAST_MEMORIZED) {
            // Kept in a member because the answer to the question arrives later, through
            // OnErrorButtonClick.
            m_nForgetSlot = static_cast<SHORT>(nControl - FIRST_MEMORIZED);
            const CMemorizedSpell* pCopy = GetMemorizedSpell(cSprite, m_nCurrentLevel, m_nForgetSlot);
            // Forgetting a ready copy loses a spell that could be cast, so the player is asked
            // first. A copy that is not ready is forgotten at once.
            if (pCopy != nullptr && (pCopy->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0) {
                // State and texts must be in place before SummonPopup, since ResetPopupPanel fills
                // the panel from them as it opens.
                m_nErrorState = ERROR_FORGET;
                m_strrefError = 11824;
                SetErrorButtonText(0, 17507);
                SetErrorButtonText(1, 13727);
                SummonPopup(PANEL_MESSAGE2);
            } else {
                ForgetSpell(cSprite, m_nForgetSlot);
            }
        }
    });
}

void CScreenSpellBook::ForgetSpell(CGameSprite& cSprite, SHORT nSlot) {
    // The copy is looked up before UnmemorizeSpell, because its spell name is needed to take one
    // use off the matching quick slots and the slot no longer holds that copy afterwards.
    const CMemorizedSpell* pCopy = GetMemorizedSpell(cSprite, m_nCurrentLevel, nSlot);
    if (pCopy != nullptr) {
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
        cButton.m_abilityRef.m_slot = -1;
        cButton.m_abilityRef.m_abilityIndex = -1;
        cButton.m_abilityRef.m_spellRes = pCopy->m_spellId;
        cButton.m_icon = pCopy->m_spellId;
        cSprite.AdjustQuickSlotCount(cButton, -1, FALSE);
    }
    if (!UnmemorizeSpell(cSprite, m_nCurrentLevel, nSlot)) return;
    CUIControlButtonSpellBookSlot* pButton = GetSlotButton(FIRST_MEMORIZED + static_cast<DWORD>(nSlot));
    TK_ASSERT(pButton != nullptr);
    // The page is not refilled here; FinishFlashStep does that once the highlight has run over the
    // button.
    StartForgetFlash(pButton);
    pButton->InvalidateRect();
    m_cLastSound = CResRef("GAM_44");
    PlayGuiSound(m_cLastSound);
}

void CScreenSpellBook::RequestRest() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // CanRestParty fills this in when it refuses, and the refusal is then shown as a message with
    // a single button. When rest is possible, the three-button question opens instead.
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
        m_nErrorState = ERROR_REST;
        m_strrefError = 15358;
        SetErrorButtonText(0, 17199);
        SetErrorButtonText(1, 11596);
        SetErrorButtonText(2, 13727);
        SummonPopup(PANEL_REST);
    } else {
        m_nErrorState = ERROR_MESSAGE;
        m_strrefError = nReason;
        SetErrorButtonText(0, 11973);
        SummonPopup(PANEL_MESSAGE1);
    }
}

// ---------------------------------------------------------------------------
// FLASH

void CScreenSpellBook::StartFlash() {
    m_bFlashing = TRUE;
    m_vcFlash.SetFrame(0);
}

// Forgetting has one step, on the slot alone. m_pFlashFirst is left as it was, because the forget
// branch of FinishFlashStep does not read it.
void CScreenSpellBook::StartForgetFlash(CUIControlButtonSpellBookSlot* pButton) {
    CSingleLock lock(&m_cFlashLock, TRUE);
    m_bFlashForget = TRUE;
    m_pFlashSecond = m_pFlashButton = pButton;
    StartFlash();
}

void CScreenSpellBook::StartMemorizeFlash(CUIControlButtonSpellBookSlot* pFirst,
                                          CUIControlButtonSpellBookSlot* pSecond) {
    // Memorising has two steps: the known spell is highlighted first, then the slot that received
    // the copy. Both buttons are set under the lock, so the render never sees half of the pair.
    CSingleLock lock(&m_cFlashLock, TRUE);
    m_bFlashMemorize = TRUE;
    m_pFlashSecond = pSecond;
    m_pFlashFirst = m_pFlashButton = pFirst;
    StartFlash();
}

void CScreenSpellBook::AdvanceFlash() {
    if (!m_bFlashing) return;
    const BYTE nFrames = m_vcFlash.GetFrameCount(m_vcFlash.m_nCurrentSequence, FALSE);
    // With 5 frames, frames 0 to 3 step on and the call made at frame 4 ends the highlight, so the
    // last frame is still drawn once. A cell with no frames ends on the first call.
    if (m_vcFlash.m_nCurrentFrame + 1 < nFrames) {
        m_vcFlash.NextFrame();
    } else {
        m_bFlashing = FALSE;
    }
    // Also needed at the end, so that the button is drawn once more without the highlight.
    if (m_pFlashButton != nullptr) m_pFlashButton->InvalidateRect();
}

void CScreenSpellBook::UpdateFlash() {
    CSingleLock lock(&m_cFlashLock, TRUE);
    // Once a step has ended, nothing moves until FinishFlashStep has dealt with it. m_bFlashForget
    // or m_bFlashMemorize is still set in between, so input stays blocked.
    if (!m_bFlashing || m_bFlashStepEnded) return;
    AdvanceFlash();
    // The page is refreshed by the next update, on the thread that changes
    // the creature.
    if (!m_bFlashing) m_bFlashStepEnded = TRUE;
}

void CScreenSpellBook::FinishFlashStep() {
    // Tested without a lock because the flag is atomic; most updates leave here.
    if (!m_bFlashStepEnded) return;
    // The UI lock comes first, as in OnSpellButtonClick, which holds it when it starts a
    // highlight. Taking the two in the opposite order could deadlock.
    CSingleLock lockUI(m_cUIManager.GetUILock(), TRUE);
    CSingleLock lock(&m_cFlashLock, TRUE);
    m_bFlashStepEnded = FALSE;
    if (m_bFlashForget) {
        m_bFlashForget = FALSE;
        UpdateMainPanel();
        if (CUIPanel* p = m_cUIManager.GetPanel(PANEL_PAGE)) p->InvalidateRect(nullptr);
    } else if (m_bFlashMemorize) {
        if (m_pFlashButton == m_pFlashFirst && m_pFlashSecond != nullptr) {
            // The page is refilled between the two steps, so the slot already shows its new spell
            // when its own highlight starts.
            UpdateMainPanel();
            m_pFlashButton = m_pFlashSecond;
            StartFlash();
            m_pFlashButton->InvalidateRect();
        } else {
            // Reached with the first button still current only when there was no second one, and
            // then the page has not been refilled yet. After a second step it has, so nothing more
            // is done.
            if (m_pFlashButton == m_pFlashFirst) UpdateMainPanel();
            m_bFlashMemorize = FALSE;
        }
    }
}

void CScreenSpellBook::DrawFlash(CUIControlButtonSpellBookSlot* pButton) {
    // Only the button of the running step draws the highlight; for others the call does nothing.
    if (!m_bFlashing || pButton == nullptr || pButton != m_pFlashButton) return;
    SIZE szFrame;
    POINT ptCenter;
    if (!m_vcFlash.GetCurrentFrameDimensions(&szFrame, FALSE) || !m_vcFlash.GetCurrentFrameCenter(&ptCenter, FALSE)) {
        return;
    }
    POINT ptDraw;
    RECT rClip;
    PlaceFlash(pButton->GetScreenRect(), szFrame, ptCenter, ptDraw, rClip);
    if (rClip.right <= rClip.left || rClip.bottom <= rClip.top) return;
    m_vcFlash.RenderOnSurface(0, ptDraw.x, ptDraw.y, rClip, nullptr, 0, 8, 0);
}

// For a 40 by 40 button at (100, 200) and a 32 by 32 frame centred at (16, 16), the corner is
// (104, 204), ptDraw is (120, 220) and rClip runs from (104, 204) to (136, 236). A 48 by 48 frame
// starts at the button's corner and is cut at (140, 240).
void CScreenSpellBook::PlaceFlash(const RECT& rButton, SIZE szFrame, POINT ptCenter, POINT& ptDraw, RECT& rClip) {
    const LONG nWidth = rButton.right - rButton.left;
    const LONG nHeight = rButton.bottom - rButton.top;
    const LONG nLeft = rButton.left + (szFrame.cx < nWidth ? (nWidth - szFrame.cx) / 2 : 0);
    const LONG nTop = rButton.top + (szFrame.cy < nHeight ? (nHeight - szFrame.cy) / 2 : 0);
    ptDraw = POINT{nLeft + ptCenter.x, nTop + ptCenter.y};
    rClip = RECT{std::max(nLeft, rButton.left), std::max(nTop, rButton.top),
                 std::min(nLeft + szFrame.cx, rButton.right), std::min(nTop + szFrame.cy, rButton.bottom)};
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenSpellBook::SummonPopup(DWORD nPanel) {
    ReleaseKeyboardCapture();
    PushPopup(nPanel);
}

void CScreenSpellBook::DismissPopup() {
    ReleaseKeyboardCapture();
    PopPopup();
}

void CScreenSpellBook::OnPopupOpened(CUIPanel* pPanel) {
    // Contents are filled in before the panel is shown, and UpdatePopupPanel follows for what
    // depends on the open panel.
    ResetPopupPanel(pPanel->m_nID);
    ActivatePopupPanel(pPanel->m_nID, TRUE);
    pPanel->SetEnabled(TRUE);
    UpdatePopupPanel(pPanel->m_nID);
    PlatformLog("%s: pop-up %u shown", GetBookName(), static_cast<unsigned>(pPanel->m_nID));
}

void CScreenSpellBook::OnPopupClosed(CUIPanel* pPanel) {
    ActivatePopupPanel(pPanel->m_nID, FALSE);
    PlatformLog("%s: pop-up %u closed", GetBookName(), static_cast<unsigned>(pPanel->m_nID));
}

void CScreenSpellBook::OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) {
    if (bCovered) {
        pPanel->SetEnabled(FALSE);
        return;
    }
    // A pop-up that comes back to the top is shown and enabled again but not reset, so it keeps
    // the contents it had.
    ActivatePopupPanel(pPanel->m_nID, TRUE);
    pPanel->SetEnabled(TRUE);
    UpdatePopupPanel(pPanel->m_nID);
}

void CScreenSpellBook::OnMainPanelCovered(BOOL bCovered) {
    EnableMainPanel(!bCovered);
    // Must follow EnableMainPanel, which enables the page for anyone; UpdateMainPanel then
    // disables it again for a member who cannot use the book.
    if (!bCovered) UpdateMainPanel();
}

void CScreenSpellBook::EnableMainPanel(BOOL bEnable) {
    if (bEnable) {
        m_cLastSound = g_cSoundPopupHide;
        PlayGuiSound(m_cLastSound);
    }
    for (DWORD nPanel : {PANEL_PAGE, static_cast<DWORD>(KESTRASCREEN_PANEL_SIDEBAR),
                         static_cast<DWORD>(KESTRASCREEN_PANEL_PORTRAITS)}) {
        if (CUIPanel* p = m_cUIManager.GetPanel(nPanel)) p->SetEnabled(bEnable);
    }
    // The border panels have negative ids, which the cast turns into large unsigned ones: -2
    // becomes 0xFFFFFFFE.
    for (int nBorder = -5; nBorder <= -2; nBorder++) {
        if (CUIPanel* p = m_cUIManager.GetPanel(static_cast<DWORD>(nBorder))) p->SetEnabled(bEnable);
    }
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
}

void CScreenSpellBook::ActivatePopupPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    // The sound is played only when ShowPopupOver reports success, so hiding or an unchanged panel
    // need not make one.
    if (!ShowPopupOver(pPanel, bShow, PANEL_PAGE)) return;
    m_cLastSound = g_cSoundPopupShow;
    PlayGuiSound(m_cLastSound);
}

void CScreenSpellBook::ResetPopupPanel(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    if (nPanel == PANEL_INFO) {
        CSpell cSpell(m_cResSpellDescription);
        LONG nName = 0;
        LONG nDescription = 0;
        // If the spell cannot be loaded, both references stay 0 and the panel is filled with that
        // string; Release is called in either case.
        if (cSpell.Demand()) {
            nName = cSpell.GetName();
            nDescription = cSpell.GetDescription();
        }
        cSpell.Release();
        if (dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x10000000)) != nullptr) {
            LabelPrintf(pPanel, 0x10000000, "%s", static_cast<LPCSTR>(FetchString(nName)));
        }
        if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3))) {
            // The text area adds to what it holds, so the previous spell's description is cleared
            // first.
            pText->RemoveAll();
            TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nDescription)));
        }
        if (auto* pIcon = dynamic_cast<CUIControlButtonSpellBookInfoIcon*>(pPanel->GetControl(2))) {
            pIcon->SetSpell(m_cResSpellDescription);
        }
        return;
    }
    // The panel decides the number of buttons, and OnErrorButtonClick checks its argument against
    // it.
    switch (nPanel) {
        case PANEL_MESSAGE1: m_nErrorButtons = 1; break;
        case PANEL_MESSAGE2: m_nErrorButtons = 2; break;
        case PANEL_REST: m_nErrorButtons = 3; break;
        default: TK_ASSERT(FALSE); return;
    }
    FillMessagePanel(pPanel, m_strrefError, m_strrefErrorButtons, m_nErrorButtons);
}

void CScreenSpellBook::UpdatePopupPanel(DWORD nPanel) {
    if (nPanel != PANEL_INFO) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    // While the information is open, the mouse wheel is tied to the scroll bar of its text.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4));
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(5))) pDone->SetEnabled(TRUE);
}

void CScreenSpellBook::OnDoneButtonClick() {
    CUIPanel* pTop = GetTopPopupPanel();
    if (pTop == nullptr) return;
    // On a message pop-up, Enter counts as its first button, so it confirms the forget question.
    // Escape goes through OnCancelPopup, which closes the pop-up without an answer.
    if (pTop->m_nID != PANEL_INFO) {
        OnErrorButtonClick(0);
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DismissPopup();
}

void CScreenSpellBook::OnCancelPopup() {
    if (GetTopPopupPanel() == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DismissPopup();
}

void CScreenSpellBook::OnLeaveScreen() {
    while (GetTopPopupPanel() != nullptr) OnCancelPopup();
}

void CScreenSpellBook::SetErrorButtonText(int n, LONG nStrRef) {
    TK_ASSERT(n >= 0 && n < CSCREENSPELLBOOK_ERROR_BUTTONS);
    m_strrefErrorButtons[n] = nStrRef;
}

LONG CScreenSpellBook::GetErrorButtonText(int n) {
    TK_ASSERT(n >= 0 && n < CSCREENSPELLBOOK_ERROR_BUTTONS);
    return m_strrefErrorButtons[n];
}

// What a button means depends on m_nErrorState, not on the panel. Each state closes the pop-up
// before it acts, so the page is uncovered again when the spell changes.
void CScreenSpellBook::OnErrorButtonClick(int n) {
    TK_ASSERT(n >= 0 && n < m_nErrorButtons);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    BOOL bRest = FALSE;
    WithSelectedMember(TRUE, [&](CGameSprite& cSprite) {
        switch (m_nErrorState) {
            case ERROR_MESSAGE:
                DismissPopup();
                break;
            case ERROR_REST:
                DismissPopup();
                // Buttons 0 and 1 both rest and are told apart by AnswerRestQuestion; button 2
                // only closes the question.
                bRest = n < 2;
                break;
            case ERROR_FORGET:
                DismissPopup();
                if (n == 0) {
                    ForgetSpell(cSprite, m_nForgetSlot);
                    UpdateMainPanel();
                }
                break;
            default:
                TK_ASSERT(FALSE);
                break;
        }
    });
    // The rest holds every member itself, the selected one among them.
    if (bRest && AnswerRestQuestion(n)) {
        UpdateMainPanel();
        WithSelectedMember(FALSE, [&](CGameSprite& cSprite) {
            int nCopies = 0;
            int nReady = 0;
            CountCopies(cSprite, m_nCurrentLevel, nCopies, nReady);
            PlatformLog("%s: rested, %d of %d copies at level %d ready", GetBookName(), nReady, nCopies,
                        m_nCurrentLevel + 1);
        });
    }
}
