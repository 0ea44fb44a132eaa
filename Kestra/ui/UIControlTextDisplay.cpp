#include "ui/UIControlTextDisplay.h"

#include "KestraTalvik.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UITextLayout.h"
#include "video/TkVidVnt.h"

CUIControlTextDisplay::CUIControlTextDisplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bOwnList)
    : CUIControlBase(pPanel, pRecord, FALSE),
      m_cInfo{},
      m_bOwnList(bOwnList),
      m_rgbLabelColor(0xFFFFFF),
      m_rgbTextColor(0xFFFFFF) {
    if (pRecord->GetTextDisplay(m_cInfo)) {
        m_rgbLabelColor = m_cInfo.m_rgbLabel;
        m_rgbTextColor = m_cInfo.m_rgbText;
        m_cTextFont.SetResRef(m_cInfo.m_refTextFont, pPanel != nullptr && pPanel->m_pManager->m_bDoubleSize, FALSE);
        if (m_cInfo.m_rgbText != m_cInfo.m_rgbBackground)
            m_cTextFont.SetColor(m_cInfo.m_rgbText, m_cInfo.m_rgbBackground);
    }
}

CUIControlTextDisplay::~CUIControlTextDisplay() {}

BOOL CUIControlTextDisplay::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CVidVnt* pVnt =
        g_pKestraTalvik != nullptr ? dynamic_cast<CVidVnt*>(g_pKestraTalvik->GetCurrentVideoMode()) : nullptr;
    RECT rDisplay = GetScreenRect();
    RECT rClip;
    if (pVnt == nullptr || !IntersectRect(&rClip, &rDisplay, &m_rClip)) return FALSE;
    if (!m_cTextFont.DemandGlyphs()) return FALSE;
    if (!pVnt->LockBackSurface(rClip)) {
        m_cTextFont.ReleaseGlyphs();
        return FALSE;
    }
    const RECT rDraw = {0, 0, rClip.right - rClip.left, rClip.bottom - rClip.top};
    const int nBaseline = m_cTextFont.GetBaseline(TRUE);
    const int nLineHeight = m_cTextFont.GetLineHeight(TRUE);
    const LONG x = rDisplay.left - rClip.left;
    LONG y = rDisplay.top - rClip.top;
    auto measure = [this](const CString& s) { return m_cTextFont.GetTextWidth(s, TRUE); };
    for (POSITION pos = m_lStrings.GetHeadPosition(); pos != nullptr && y < rDraw.bottom;) {
        CString sLines;
        SHORT nLines = CUITextLayout::Break(measure, m_lStrings.GetNext(pos), m_nWidth, 0, sLines);
        for (int n = 0; n < nLines && y < rDraw.bottom; n++, y += nLineHeight) {
            pVnt->RenderTextOnBack(&m_cTextFont, CUITextLayout::GetLine(sLines, n), x, y + nBaseline, rDraw, 0, TRUE);
        }
    }
    m_cTextFont.ReleaseGlyphs();
    pVnt->UnlockBackSurface();
    return TRUE;
}

void CUIControlTextDisplay::DisplayString(const CString& sLabel, const CString& sText, DWORD /*rgbLabelColor*/,
                                          DWORD /*rgbTextColor*/, LONG /*nMarker*/, BOOL /*bFlag*/) {
    {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
        m_lStrings.AddTail(sLabel + sText);
    }
    InvalidateRect();
}

void CUIControlTextDisplay::RemoveAll() {
    {
        CUIManager* pManager = GetManager();
        CSingleLock lock(pManager != nullptr ? pManager->GetUILock() : nullptr, pManager != nullptr);
        m_lStrings.RemoveAll();
    }
    InvalidateRect();
}
