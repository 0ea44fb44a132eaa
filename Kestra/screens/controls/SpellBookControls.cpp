/*
 * Runs the spell books' buttons for the priest and the wizard book with one set of code. A page
 * gives each button its spell through SetSpell, which loads the spell briefly and keeps just the
 * icon name and tooltip; Render later draws from those kept values. Clicks find their book through
 * GetSpellBook, by a virtual GetBook in the spell buttons and by a template argument in the plain
 * ones, and the book does the work. Handlers that open or answer a pop-up hold the UI lock while
 * they do it.
 */
#include "screens/controls/SpellBookControls.h"

#include "KestraTalvik.h"
#include "creatures/Spell.h"
#include "screens/VntScreenSpellBook.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/image/TkVidCell.h"

// Screen 0 is the priest's book and any other number the wizard's. The result is null before the
// application exists or when that screen is not a spell book, so callers test it.
CScreenSpellBook* GetSpellBook(int nScreen) {
    if (g_pKestraTalvik == nullptr) return nullptr;
    return dynamic_cast<CScreenSpellBook*>(
        g_pKestraTalvik->GetScreen(nScreen == 0 ? KESTRA_SCREEN_PRIEST_SPELL : KESTRA_SCREEN_WIZ_SPELL));
}

namespace {

// The spell's icon and name reference; FALSE without a readable spell.
BOOL LookUp(const CResRef& cSpell, CResRef& cIcon, LONG& nName) {
    CSpell c(cSpell);
    BOOL bFound = FALSE;
    // The icon and name are copied out between Demand and Release. When Demand fails both outputs
    // keep what the caller put in them, so they count only after TRUE.
    if (c.Demand()) {
        bFound = TRUE;
        c.GetIcon(cIcon);
        nName = c.GetName();
    }
    c.Release();
    return bFound;
}

}  // namespace

// ---------------------------------------------------------------------------
// Spell buttons

CUIControlButtonSpellBookSlot::CUIControlButtonSpellBookSlot(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT, TRUE) {}

// Replaces the last character whatever the length: "SPWI112A" with 'C' becomes "SPWI112C", and
// "ABC" with 'B' becomes "ABB". The buffer holds eight characters and the closing zero.
CResRef CUIControlButtonSpellBookSlot::IconOf(const CResRef& cIcon, char cLast) {
    // Must come first: an empty name would leave n at 0, and n - 1 would index outside the buffer.
    if (cIcon.IsEmpty()) return CResRef();
    char sz[9] = {};
    cIcon.CopyToText(sz);
    size_t n = 0;
    while (n < 8 && sz[n] != '\0') n++;
    sz[n - 1] = cLast;
    return CResRef(sz);
}

void CUIControlButtonSpellBookSlot::SetSpell(const CResRef& cSpell) {
    // The same spell, or nothing again, changes nothing: the page's refresh
    // gives every button its spell each time.
    if (!m_cSpell.IsNotEqual(cSpell) &&
        (!cSpell.IsEmpty() || (m_cIcon.IsEmpty() && m_nToolTipStrRef == static_cast<DWORD>(-1)))) {
        return;
    }
    m_cSpell = cSpell;
    // Cleared before the lookup, so a spell that cannot be read shows no picture instead of the
    // previous spell's.
    m_cIcon = CResRef();
    if (cSpell.IsEmpty()) {
        SetToolTipStrRef(static_cast<DWORD>(-1));
    } else {
        CResRef cIcon;
        LONG nName = -1;
        if (LookUp(cSpell, cIcon, nName)) {
            m_cIcon = IconOf(cIcon, 'C');
            SetToolTipStrRef(static_cast<DWORD>(nName));
        }
    }
    InvalidateRect();
}

// An unchanged value returns early, so a page refresh that repeats the same state causes no
// redraw.
void CUIControlButtonSpellBookSlot::SetReady(BOOL bReady) {
    if (m_bReady == bReady) return;
    m_bReady = bReady;
    InvalidateRect();
}

void CUIControlButtonSpellBookSlot::SetSlotEnabled(BOOL bEnabled) {
    if (m_bSlotEnabled == bEnabled) return;
    m_bSlotEnabled = bEnabled;
    InvalidateRect();
}

BOOL CUIControlButtonSpellBookSlot::OnLButtonDown(int x, int y) {
    // A spell button makes no click sound: memorising has its own.
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT)) return FALSE;
    // Sets the pressed state and the capture itself, without calling the base class. A refused
    // press has already returned FALSE with nothing changed.
    m_bPressed = TRUE;
    if (CUIManager* p = GetManager()) p->SetCapture(this, CUIMANAGER_CAPTURE_LEFT);
    InvalidateRect();
    (void)x;
    (void)y;
    return TRUE;
}

// The id goes over unshifted; the book sorts out whether it is a known spell or a memorisation
// slot.
void CUIControlButtonSpellBookSlot::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSpellBook* pBook = GetBook()) pBook->OnSpellButtonClick(m_nID);
}

void CUIControlButtonSpellBookSlot::OnRButtonClick(int /*x*/, int /*y*/) {
    CScreenSpellBook* pBook = GetBook();
    if (pBook == nullptr || m_cSpell.IsEmpty()) return;
    CSingleLock lock(pBook->GetManager()->GetUILock(), TRUE);
    // The spell is stored before the pop-up is summoned, so it is in place when the panel opens;
    // the lock covers both steps.
    pBook->m_cResSpellDescription = m_cSpell;
    pBook->SummonPopup(CScreenSpellBook::PANEL_INFO);
}

// The drawing order is the layering: button, slot frame, icon, then the book's flash on top. A
// frame drawn later would cover the icon.
BOOL CUIControlButtonSpellBookSlot::Render(BOOL bForce) {
    if (!CUIControlButton::Render(bForce)) return FALSE;
    const RECT r = GetScreenRect();
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    if (m_bSlotEnabled) {
        CVidCell cFrame(CResRef("SPELFRAM"), bDouble);
        cFrame.SetSequence(0);
        cFrame.RenderOnSurface(0, r.left, r.top, r, nullptr, 0, 0, 0);
    }
    if (!m_cIcon.IsEmpty()) {
        // A copy that is not ready to cast is shown greyed.
        CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, r, m_cIcon, bDouble,
                          m_bReady ? 0 : CICON_LOOK_DISABLED, 0, FALSE, 0, FALSE);
    }
    if (CScreenSpellBook* pBook = GetBook()) pBook->DrawFlash(this);
    return TRUE;
}

CScreenSpellBook* CUIControlButtonPriestSpellSlot::GetBook() const { return GetSpellBook(0); }
CScreenSpellBook* CUIControlButtonWizSpellSlot::GetBook() const { return GetSpellBook(1); }

// ---------------------------------------------------------------------------
// Information icon

CUIControlButtonSpellBookInfoIcon::CUIControlButtonSpellBookInfoIcon(CUIPanel* pPanel,
                                                                     const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 0, TRUE) {}

// Has no test for an unchanged spell, so each call reads the spell again and asks for a redraw. An
// empty or unreadable spell leaves the icon empty.
void CUIControlButtonSpellBookInfoIcon::SetSpell(const CResRef& cSpell) {
    m_cSpell = cSpell;
    m_cIcon = CResRef();
    CResRef cIcon;
    LONG nName = -1;
    if (!cSpell.IsEmpty() && LookUp(cSpell, cIcon, nName)) {
        m_cIcon = CUIControlButtonSpellBookSlot::IconOf(cIcon, 'B');
    }
    InvalidateRect();
}

BOOL CUIControlButtonSpellBookInfoIcon::Render(BOOL bForce) {
    if (!CUIControlButton::Render(bForce)) return FALSE;
    if (m_cIcon.IsEmpty()) return FALSE;
    const RECT r = GetScreenRect();
    const BOOL bDouble = GetManager() != nullptr && GetManager()->m_bDoubleSize;
    CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, r, m_cIcon, bDouble, 0, 0, FALSE, 0, FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Plain buttons

template <int SCREEN>
CUIControlButtonSpellBookInfoDone<SCREEN>::CUIControlButtonSpellBookInfoDone(CUIPanel* pPanel,
                                                                            const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {
    SetText(FetchString(11973));
}

template <int SCREEN>
void CUIControlButtonSpellBookInfoDone<SCREEN>::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSpellBook* p = GetSpellBook(SCREEN)) p->OnDoneButtonClick();
}

template <int SCREEN>
CUIControlButtonSpellBookPopup<SCREEN>::CUIControlButtonSpellBookPopup(CUIPanel* pPanel,
                                                                      const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

template <int SCREEN>
void CUIControlButtonSpellBookPopup<SCREEN>::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenSpellBook* p = GetSpellBook(SCREEN);
    // Ids count from 0 here. With one answer in use, button 0 acts and button 1 does nothing.
    if (p == nullptr || static_cast<int>(m_nID) >= p->GetNumErrorButtons()) return;
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->OnErrorButtonClick(static_cast<int>(m_nID));
}

template <int SCREEN, BOOL NEXT>
CUIControlButtonSpellBookLevel<SCREEN, NEXT>::CUIControlButtonSpellBookLevel(CUIPanel* pPanel,
                                                                            const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

template <int SCREEN, BOOL NEXT>
void CUIControlButtonSpellBookLevel<SCREEN, NEXT>::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenSpellBook* p = GetSpellBook(SCREEN);
    if (p == nullptr) return;
    // NEXT is a template argument, so each instance has one fixed direction.
    if (NEXT) {
        p->NextLevel();
    } else {
        p->PreviousLevel();
    }
}

// The template bodies are in this source file, so other sources can link only to the instances
// listed here. A new book number or direction needs its own line.
template class CUIControlButtonSpellBookInfoDone<0>;
template class CUIControlButtonSpellBookInfoDone<1>;
template class CUIControlButtonSpellBookPopup<0>;
template class CUIControlButtonSpellBookPopup<1>;
template class CUIControlButtonSpellBookLevel<0, FALSE>;
template class CUIControlButtonSpellBookLevel<0, TRUE>;
template class CUIControlButtonSpellBookLevel<1, FALSE>;
template class CUIControlButtonSpellBookLevel<1, TRUE>;
