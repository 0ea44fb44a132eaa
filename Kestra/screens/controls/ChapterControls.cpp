#include "KestraTalvik.h"
#include "screens/VntScreenChapter.h"
#include "screens/controls/SessionControls.h"
#include "ui/UIManager.h"

namespace {

constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_REPLAY = 16510;

CScreenChapter* ChapterScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenChapter*>(pManager->m_pScreen) : nullptr;
}

}  // namespace

CUIControlButtonChapterDone::CUIControlButtonChapterDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_DONE));
}

void CUIControlButtonChapterDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenChapter* pScreen = ChapterScreenOf(this)) pScreen->m_bDoneRequested = TRUE;
}

CUIControlButtonChapterReplay::CUIControlButtonChapterReplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_REPLAY));
}

void CUIControlButtonChapterReplay::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenChapter* pScreen = ChapterScreenOf(this)) pScreen->OnReplayButtonClick();
}

void CUIControlTextDisplayChapter::OnMouseOver(BYTE bOver) {
    // The tooltip as every control has it; the text moves only by the
    // chapter screen's clock, never by the ordinary smooth scroll.
    CUIControlBase::OnMouseOver(bOver);
    if (CScreenChapter* pScreen = ChapterScreenOf(this)) pScreen->ScrollText(this);
}
