// The priest and wizard spell books: one party member's spells, one spell
// level at a time, with the memorisation slots of that level. The two books
// are alike line for line; CScreenSpellBook holds what they share and the
// two classes (VntScreenPriestSpell, VntScreenWizSpell) name their lists,
// layout, levels, caster test and sounds.
//
// Layouts "GUIPR" and "GUIMG": panel 0 the side bar, 1 the portraits and the
// rest button, 2 the spell page (1 and 2 the level buttons, 3 to 14 the
// memorisation slots, 27 to 50 the known spells), 3 the spell information,
// 4, 5 and 50 the message pop-ups of one, two and three buttons.
//
// Threads: input, the page and every change run on the update thread. The
// FLASH highlight advances in the render on the main thread; the refresh at
// a flash's end is only asked for there and made by the next update, so the
// main thread never changes the page while the update thread changes the
// creature.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "WinSync.h"
#include "res/TkResRef.h"
#include "screens/VntScreenPanels.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"

class CGameSprite;
struct CKnownSpell;
struct CMemorizedSpell;
class CUIControlButtonSpellBookSlot;

#define CSCREENSPELLBOOK_ERROR_BUTTONS 3
#define CSCREENSPELLBOOK_KEYS 92

class CScreenSpellBook : public CScreenPanels {
public:
    static constexpr DWORD PANEL_PAGE = 2;
    static constexpr DWORD PANEL_INFO = 3;
    static constexpr DWORD PANEL_MESSAGE1 = 4;
    static constexpr DWORD PANEL_MESSAGE2 = 5;
    static constexpr DWORD PANEL_REST = 50;
    static constexpr DWORD FIRST_MEMORIZED = 3;
    static constexpr DWORD LAST_MEMORIZED = 14;
    static constexpr DWORD FIRST_KNOWN = 27;
    static constexpr DWORD LAST_KNOWN = 50;
    static constexpr DWORD LABEL_NAME = 0x10000035;
    static constexpr DWORD LABEL_LEVEL = 0x10000032;
    enum EErrorState { ERROR_MESSAGE = 0, ERROR_REST = 1, ERROR_FORGET = 2 };

    CScreenSpellBook();
    ~CScreenSpellBook() override;

    // ---- What tells the books apart ----
    virtual const char* GetLayoutName() const = 0;
    virtual SHORT GetLevelCount() const = 0;
    virtual WORD GetSpellKind() const = 0;  // the creature's list kind
    virtual BOOL IsCaster(CGameSprite& cSprite) = 0;
    virtual CResRef GetLevelSound() const = 0;
    // The priest book shows known spells only where it may memorise.
    virtual BOOL KnownNeedsMaximum() const = 0;
    CKnownSpell* GetKnownSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n);
    CMemorizedSpell* GetMemorizedSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n);
    // The level's known spells and memorised copies in order, as many as the
    // arrays hold (the rest stay null); nothing for a level the book lacks.
    void ListLevel(CGameSprite& cSprite, SHORT nLevel, const CKnownSpell** aKnown, int nKnown,
                   const CMemorizedSpell** aCopies, int nCopies);
    // "Priest book" or "Wizard book", for the log.
    const char* GetBookName() const;
    // The copies memorised at a level, and how many of them are ready.
    void CountCopies(CGameSprite& cSprite, SHORT nLevel, int& nCopies, int& nReady);
    BOOL MemorizeSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n, SHORT& nIndex);
    BOOL UnmemorizeSpell(CGameSprite& cSprite, SHORT nLevel, SHORT n);

    // ---- Screen slots ----
    void OnGameStarted() override;
    void OnGameEnded() override;
    void OnActivated() override;
    void OnDeactivated() override;
    SHORT GetNumVirtualKeys() override { return CSCREENSPELLBOOK_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nCount) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    void SelectCharacter(int nSlot) override;
    void OnRestButtonClick() override { RequestRest(); }
    void OnLeaveScreen() override;
    void ClosePopups() override { OnLeaveScreen(); }
    void OnCharacterChanged(LONG nCharacterId) override;

    // ---- The page ----
    void UpdateSpellVisibility();
    void UpdateMainPanel();
    void SetLevel(SHORT n);
    void PreviousLevel();
    void NextLevel();
    // The left click of a spell button.
    void OnSpellButtonClick(DWORD nControl);
    void ForgetSpell(CGameSprite& cSprite, SHORT nSlot);
    void RequestRest();

    // ---- FLASH ----
    void StartFlash();
    void StartMemorizeFlash(CUIControlButtonSpellBookSlot* pFirst, CUIControlButtonSpellBookSlot* pSecond);
    void StartForgetFlash(CUIControlButtonSpellBookSlot* pButton);
    void AdvanceFlash();
    // At the end of a render (main thread).
    void UpdateFlash();
    // The refresh a flash's end asked for (update thread).
    void FinishFlashStep();
    void DrawFlash(CUIControlButtonSpellBookSlot* pButton);
    // Where a highlight frame of a size and centre goes over a button: its
    // top-left corner on the button's, moved right and down by half the
    // difference where the frame is the smaller; ptDraw is the point given
    // to the cell (the frame's centre lies there), rClip the frame's part
    // inside the button.
    static void PlaceFlash(const RECT& rButton, SIZE szFrame, POINT ptCenter, POINT& ptDraw, RECT& rClip);
    BOOL IsFlashing() const { return m_bFlashForget || m_bFlashMemorize; }
    // The mouse waits out a flash.
    BOOL PassesMouse() override { return !IsFlashing(); }

    // ---- Pop-ups ----
    void SummonPopup(DWORD nPanel);
    void DismissPopup();
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) override;
    void OnMainPanelCovered(BOOL bCovered) override;
    void EnableMainPanel(BOOL bEnable);
    void ActivatePopupPanel(DWORD nPanel, BOOL bShow);
    void ResetPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    void OnDoneButtonClick();
    void OnCancelPopup();
    void OnErrorButtonClick(int n);
    void SetErrorButtonText(int n, LONG nStrRef);
    LONG GetErrorButtonText(int n);
    int GetNumErrorButtons() const { return m_nErrorButtons; }

    // No session, or the creature is this player's.
    static BOOL IsLocalControl(const CGameSprite& cSprite);
    CUIControlButtonSpellBookSlot* GetSlotButton(DWORD nControl);
    // The page's spell buttons by id, taken from the layout once it loads
    // (each refresh visits all of them); empty while it is not loaded.
    CUIControlButtonSpellBookSlot* m_apSlotButtons[LAST_KNOWN + 1] = {};
    void CacheSlotButtons();

    CKeyInfo m_aKeys[CSCREENSPELLBOOK_KEYS];
    BYTE m_aPressedKeys[CSCREENSPELLBOOK_KEYS];
    CVidFont m_aFonts[3];
    CVidCell m_vcFlash;
    SHORT m_nCurrentLevel;
    CResRef m_cResSpellDescription;
    LONG m_nErrorState;
    LONG m_strrefError;
    int m_nErrorButtons;
    LONG m_strrefErrorButtons[CSCREENSPELLBOOK_ERROR_BUTTONS];
    SHORT m_nForgetSlot;
    BOOL m_bShowSpells;
    // The flash state: read by the render, changed under m_cFlashLock.
    CCriticalSection m_cFlashLock;
    std::atomic<BOOL> m_bFlashing;
    std::atomic<BOOL> m_bFlashForget;
    std::atomic<BOOL> m_bFlashMemorize;
    CUIControlButtonSpellBookSlot* m_pFlashButton;
    CUIControlButtonSpellBookSlot* m_pFlashFirst;
    CUIControlButtonSpellBookSlot* m_pFlashSecond;
    // Set by the render when a flash phase ended; the update refreshes.
    std::atomic<BOOL> m_bFlashStepEnded;
    // The last level-change sound (for the tests).
    CResRef m_cLastLevelSound;
    CResRef m_cLastSound;
};
