#include "ui/UIControlEdit.h"

CUIControlEdit::CUIControlEdit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlBase(pPanel, pRecord, FALSE), m_cInfo{} {
    if (pRecord->GetEdit(m_cInfo)) m_sText = m_cInfo.m_szInitialText;
}
