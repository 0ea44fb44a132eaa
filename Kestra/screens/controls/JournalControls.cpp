#include "screens/controls/JournalControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "screens/VntScreenJournal.h"

namespace {

CScreenJournal* Journal() {
    return g_pKestraTalvik != nullptr ? static_cast<CScreenJournal*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_JOURNAL))
                                      : nullptr;
}

}  // namespace

CUIControlButtonJournalChapter::CUIControlButtonJournalChapter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {}

void CUIControlButtonJournalChapter::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    if (m_nID == 3) pJournal->PreviousChapter();
    if (m_nID == 4) pJournal->NextChapter();
}

CUIControlButtonJournalError::CUIControlButtonJournalError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonJournalError::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    pJournal->OnErrorButtonClick(static_cast<int>(m_nID));
}

CUIControlButtonJournalEntry::CUIControlButtonJournalEntry(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonJournalEntry::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    pJournal->OnCancel();
}
