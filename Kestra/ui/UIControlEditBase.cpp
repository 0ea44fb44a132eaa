#include "ui/UIControlEditBase.h"

#include "WinMessages.h"
#include "base/TkAssert.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIControlEdit.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

CUIControlEditBase::CUIControlEditBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRestoreOnOutsideClick)
    : CUIControlBase(pPanel, pRecord, FALSE),
      m_cInfo{},
      m_nTextX(0),
      m_nTextY(0),
      m_nTextCase(CUICONTROLEDIT_CASE_KEYBOARD),
      m_nInputMode(0),
      m_bEditing(FALSE),
      m_bRestoreOnOutsideClick(bRestoreOnOutsideClick) {
    TK_ASSERT(pPanel != nullptr && pRecord != nullptr);
    // The panel draws its own background under the field.
    m_bRedrawBackground = TRUE;
}

BOOL CUIControlEditBase::ReadRecord(const UI_CONTROL_INFO* pRecord, BOOL bTextBackgroundsScaled) {
    const BOOL bDoubleSize = m_pPanel->m_pManager->m_bDoubleSize;
    const int nShift = bDoubleSize ? 1 : 0;
    if (!pRecord->GetEdit(m_cInfo)) return FALSE;
    m_cBackground1.SetResRef(m_cInfo.m_refBackground1, bDoubleSize, FALSE);
    if (bTextBackgroundsScaled) {
        m_cBackground2.SetResRef(m_cInfo.m_refBackground2, bDoubleSize, FALSE);
        m_cBackground3.SetResRef(m_cInfo.m_refBackground3, bDoubleSize, FALSE);
    } else {
        m_cBackground2.SetResRef(m_cInfo.m_refBackground2, FALSE, TRUE);
        m_cBackground3.SetResRef(m_cInfo.m_refBackground3, FALSE, TRUE);
    }
    m_cCaret.SetResRef(m_cInfo.m_refCaret, bDoubleSize, FALSE);
    m_cCaret.SetSequence(static_cast<SHORT>(m_cInfo.m_nCaretSequence));
    m_cCaret.SetFrame(static_cast<SHORT>(m_cInfo.m_nCaretFrame));
    m_nTextX = static_cast<LONG>(m_cInfo.m_nTextX) << nShift;
    m_nTextY = static_cast<LONG>(m_cInfo.m_nTextY) << nShift;
    m_cVidFont.SetResRef(m_cInfo.m_refTextFont, bDoubleSize, FALSE);
    m_cVidFont.SetColor(CUICONTROLEDIT_TEXT_COLOR, CUICONTROLEDIT_BACK_COLOR);
    m_nTextCase = m_cInfo.m_nTextCase;
    m_nInputMode = m_cInfo.m_nInputMode;
    m_sText = m_cInfo.m_szInitialText;
    return TRUE;
}

CKestraScreenDoor* CUIControlEditBase::OwnerScreen() const {
    CUIManager* pManager = GetManager();
    return pManager != nullptr ? pManager->m_pScreen : nullptr;
}

SIZE CUIControlEditBase::TextArea() {
    SIZE s = {0, 0};
    CVidMosaic& cBackground = m_bEditing ? m_cBackground2 : m_cBackground3;
    if (cBackground.m_resMosaic.GetRes() != nullptr) cBackground.GetSize(&s, FALSE);
    return s;
}

void CUIControlEditBase::SetActive(BYTE bActive) {
    CUIControlBase::SetActive(bActive);
    if (bActive) {
        m_cVidFont.RegisterFont3d();
    } else {
        m_cVidFont.UnregisterFont3d();
    }
}

void CUIControlEditBase::EndEditing() {
    CUIManager* pManager = GetManager();
    if (pManager != nullptr) pManager->ReleaseCapture();
}

BOOL CUIControlEditBase::OnRButtonDown(int x, int y) {
    if (!m_bActive) return FALSE;
    CSingleLock lock(GetUILock(), TRUE);
    SIZE s = TextArea();
    x -= m_nX + m_nTextX;
    y -= m_nY + m_nTextY;
    if (x >= 0 && x < s.cx && y >= 0 && y < s.cy) return TRUE;
    if (m_bEditing) {
        if (m_bRestoreOnOutsideClick) m_sText = m_sBackup;
        EndEditing();
    }
    return TRUE;
}

BOOL CUIControlEditBase::TakeOtherKey(SHORT nKey, BOOL bShift, BOOL bFull, CString& sTyped) {
    sTyped.Empty();
    if (nKey == VK_F3 || nKey == VK_F4) {
        if (m_pPanel != nullptr) m_pPanel->InvalidateRect(nullptr);
        return TRUE;
    }
    char c = UIEditKeyCharacter(nKey, bShift);
    if (c == 0) return TRUE;
    if (bFull) return FALSE;
    if (nKey >= 'A' && nKey <= 'Z') {
        if (m_nInputMode == CUICONTROLEDIT_MODE_NO_LETTERS) return FALSE;
        CKestraScreenDoor* pScreen = OwnerScreen();
        c = UIEditLetter(c, m_nTextCase, bShift, pScreen != nullptr && pScreen->GetSystemKeyCapsLock());
    }
    sTyped = CString(c);
    return TRUE;
}

void CUIControlEditBase::RedrawDone() {
    if (m_nRedraw == 0) return;
    CUIManager* pManager = GetManager();
    CSingleLock lockRender(pManager != nullptr ? pManager->GetRenderLock() : nullptr, TRUE);
    if (m_nRedraw != 0) m_nRedraw--;
}
