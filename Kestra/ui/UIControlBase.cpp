/*
 * Implements what controls share: the rectangle scaled from the record, the hover tooltip and the
 * redraw counter. A control reaches the manager through its panel, and either may be null, so the
 * methods test before use. SetRedrawCount loads the counter and BeginRender spends it, both under
 * the manager's render lock, since updating and drawing can run on different threads.
 */
#include "ui/UIControlBase.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

std::atomic<BYTE> g_nUIRedrawFrames(2);

CUIControlBase::CUIControlBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRedrawBackground)
    : m_pPanel(pPanel),
      m_nID(0),
      m_nX(0),
      m_nY(0),
      m_nWidth(0),
      m_nHeight(0),
      m_bActive(TRUE),
      m_bNeedMouseOver(FALSE),
      m_bNeedMouseMove(FALSE),
      m_rClip{0, 0, 0, 0},
      m_bInactiveRender(FALSE),
      m_bRedrawBackground(bRedrawBackground),
      m_bToolTipShown(FALSE),
      m_nToolTipStrRef(CUICONTROLBASE_NO_TOOLTIP),
      m_nRedraw(0) {
    TK_ASSERT(pRecord != nullptr);
    // The record holds values for normal scale; a shift of 1 doubles them, so a width of 50
    // becomes 100. GetManager works here because m_pPanel was set in the initialiser list.
    int nShift = GetManager() != nullptr && GetManager()->m_bDoubleSize ? 1 : 0;
    m_nID = pRecord->m_nID;
    m_nX = static_cast<LONG>(pRecord->m_nX) << nShift;
    m_nY = static_cast<LONG>(pRecord->m_nY) << nShift;
    m_nWidth = static_cast<LONG>(pRecord->m_nWidth) << nShift;
    m_nHeight = static_cast<LONG>(pRecord->m_nHeight) << nShift;
    if (pRecord->m_nType & UI_CONTROL_TYPE_HOVER) SetNeedMouseOver();
}

// A control that goes while the manager or the pointer still point at it
// must not be reached through them afterwards.
CUIControlBase::~CUIControlBase() {
    if (GetManager() != nullptr) GetManager()->ForgetControl(this);
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->ForgetToolTipControl(this);
    }
}

CUIManager* CUIControlBase::GetManager() const { return m_pPanel != nullptr ? m_pPanel->m_pManager : nullptr; }

CCriticalSection* CUIControlBase::GetUILock() const {
    CUIManager* pManager = GetManager();
    return pManager != nullptr ? pManager->GetUILock() : nullptr;
}

RECT CUIControlBase::GetScreenRect() const {
    // Right and bottom lie one past the last pixel, as is usual for Windows rectangles: x 10 and
    // width 50 in a panel at 100 give 110 to 160.
    RECT r = {m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    if (m_pPanel != nullptr) OffsetRect(&r, m_pPanel->m_ptOrigin.x, m_pPanel->m_ptOrigin.y);
    return r;
}

void CUIControlBase::SetNeedMouseOver() {
    m_bNeedMouseOver = TRUE;
    if (m_pPanel != nullptr) m_pPanel->m_bNeedMouseOver = TRUE;
}

void CUIControlBase::SetNeedMouseMove() {
    m_bNeedMouseMove = TRUE;
    if (m_pPanel != nullptr) m_pPanel->m_bNeedMouseMove = TRUE;
}

void CUIControlBase::OnMouseOver(BYTE bOver) {
    if (!IsShown() || !bOver) return;
    if (m_pPanel == nullptr || !m_pPanel->m_bActive) return;
    CVntGame* pGame = Game();
    // The flag alone is not enough: when the pointer no longer shows a tooltip, the text has to be
    // handed over again.
    if (m_bToolTipShown && pGame != nullptr && pGame->m_nCurrentCursor == CVNTGAME_CURSOR_TOOLTIP) return;
    CUIManager* pManager = GetManager();
    if (pManager == nullptr) return;
    if (!pManager->m_bForceToolTip) {
        LONG nDelay = CUIManager::GetToolTipDelay();
        if (nDelay == CUIMANAGER_TOOLTIPS_OFF || pManager->m_nToolTipTimer < nDelay) return;
    }
    DisplayToolTip();
    m_bToolTipShown = TRUE;
}

void CUIControlBase::DisplayToolTip() {
    if (g_pKestraTalvik == nullptr || g_pKestraTalvik->m_pCursor == nullptr) return;
    CVntGame* pGame = Game();
    CString sSuffix;
    if (pGame != nullptr) sSuffix = pGame->GetKeymapText(static_cast<LONG>(GetToolTipStrRef()));
    g_pKestraTalvik->m_pCursor->SetToolTip(static_cast<LONG>(GetToolTipStrRef()), this, sSuffix, FALSE);
}

void CUIControlBase::SetRedrawCount() {
    if (!IsShown()) return;
    CUIManager* pManager = GetManager();
    if (pManager == nullptr) {
        m_nRedraw = g_nUIRedrawFrames;
        return;
    }
    CSingleLock lock(pManager->GetRenderLock(), TRUE);
    m_nRedraw = g_nUIRedrawFrames;
}

BOOL CUIControlBase::BeginRender(BOOL bForce) {
    if (!IsShown()) return FALSE;
    CUIManager* pManager = GetManager();
    // Without a manager the second argument is FALSE, so no attempt is made to lock the null
    // pointer.
    CSingleLock lock(pManager != nullptr ? pManager->GetRenderLock() : nullptr, pManager != nullptr);
    if (m_nRedraw == 0 && !bForce) return FALSE;
    // With a count of 2 the next two calls draw and the third does not; a forced call at 0 draws
    // without taking the counter below 0.
    if (m_nRedraw != 0) m_nRedraw--;
    return TRUE;
}
