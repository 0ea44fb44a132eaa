// The creation screen's controls of a character's looks. Clicks run on the
// update thread under the creature's exclusive access; renders on the main
// thread read the creature shared.
#include "screens/controls/CreateCharLookControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CharacterLookControls.h"
#include "screens/controls/CreateCharControls.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

namespace {

// The captions of the stock portraits' previous and next buttons.
constexpr LONG STRREF_PREVIOUS = 40017;
constexpr LONG STRREF_NEXT = 40018;

// For handlers that cannot run without the screen: its absence is asserted and the result is used
// untested. Render code calls GetCreateCharScreen instead and copes with null.
CScreenCreateChar* Screen() {
    CScreenCreateChar* pScreen = GetCreateCharScreen();
    TK_ASSERT(pScreen != nullptr);
    return pScreen;
}

// The creature being made, held shared for a render.
BOOL WithCreatureForRender(const std::function<void(CGameSprite&)>& fn) {
    CScreenCreateChar* pScreen = GetCreateCharScreen();
    // With no screen or no game, fn is not run and whatever it would have filled in keeps its
    // earlier value. Callers therefore initialise their results or look at the return value.
    if (pScreen == nullptr || Game() == nullptr) return FALSE;
    return WithCreatureForDrawing(pScreen->GetSpriteId(), fn);
}

void StorePortrait(CUIControlButton& cButton, CResRef& cStored, const CResRef& cName) {
    // Validity is compared as well as the text, because two names can have equal strings while
    // only one counts as valid. An unchanged name returns early and so causes no redraw, which
    // lets a panel refresh set the portrait as often as it likes.
    if (cStored.IsEqualString(cName.GetResRefString()) && cStored.IsValid() == cName.IsValid()) return;
    cStored = cName;
    cButton.InvalidateRect();
}

}  // namespace

// ---------------------------------------------------------------------------
// Portraits

CUIControlButtonCharGenPortrait::CUIControlButtonCharGenPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {}

void CUIControlButtonCharGenPortrait::SetPortrait(const CResRef& cName) { StorePortrait(*this, m_resPortrait, cName); }

BOOL CUIControlButtonCharGenPortrait::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    // Control 1 of the custom portrait panel shows the small picture. Every other place, including
    // a button without a panel, uses the large size as its default: control 1 on another panel is
    // still large.
    const BOOL bSmall = m_pPanel != nullptr && m_pPanel->m_nID == CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT && m_nID == 1;
    RenderPortraitPicture(*this, m_resPortrait,
                          bSmall ? CCharacterLook::SMALL_DEFAULT : CCharacterLook::LARGE_DEFAULT, FALSE);
    return TRUE;
}

CUIControlButtonLargePortrait::CUIControlButtonLargePortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {}

void CUIControlButtonLargePortrait::SetPortrait(const CResRef& cName) { StorePortrait(*this, m_resPortrait, cName); }

BOOL CUIControlButtonLargePortrait::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    // Differs from CUIControlButtonCharGenPortrait::Render in two ways: the default is large
    // whatever the panel, and the last argument is TRUE.
    RenderPortraitPicture(*this, m_resPortrait, CCharacterLook::LARGE_DEFAULT, TRUE);
    return TRUE;
}

namespace {

// Common to the previous and next buttons. The step, the two stored names and the panel refresh
// happen within one exclusive access, so a render that reads the creature shared cannot see one
// portrait name changed and the other not.
void StepPortrait(BOOL bNext) {
    CScreenCreateChar* pScreen = Screen();
    pScreen->WithCreature([&](CGameSprite& cSprite) {
        if (bNext) {
            pScreen->NextPortrait(cSprite);
        } else {
            pScreen->PreviousPortrait(cSprite);
        }
        // Read after the step, so it names the portrait just reached. Both sizes are derived from
        // this one stem, which keeps them a pair.
        const CString sStem = pScreen->GetPortraitName(cSprite);
        CCharacterLook::SmallPortrait(sStem).CopyToBytes(&cSprite.BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL));
        // The large name starts eight bytes after the small one in the base stats. Writing through
        // the address of a stat relies on the two fields lying next to each other there.
        CCharacterLook::LargePortrait(sStem).CopyToBytes(&cSprite.BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8));
        // Comes last, so the panel is refreshed from the names already stored.
        pScreen->UpdatePopupPanel(CSCREENCREATECHAR_PANEL_PORTRAIT, cSprite);
    });
}

}  // namespace

CUIControlButtonCharGenPortraitPrevious::CUIControlButtonCharGenPortraitPrevious(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    SetText(FetchString(STRREF_PREVIOUS));
}

void CUIControlButtonCharGenPortraitPrevious::OnLButtonClick(int /*x*/, int /*y*/) { StepPortrait(FALSE); }

CUIControlButtonCharGenPortraitNext::CUIControlButtonCharGenPortraitNext(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    SetText(FetchString(STRREF_NEXT));
}

void CUIControlButtonCharGenPortraitNext::OnLButtonClick(int /*x*/, int /*y*/) { StepPortrait(TRUE); }

CUIControlButtonCharGenCustomPortrait::CUIControlButtonCharGenCustomPortrait(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    SetText(FetchString(17545));
}

void CUIControlButtonCharGenCustomPortrait::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->OnCustomPortraitButton(); }

CUIControlTextDisplayCharGenPortraits::CUIControlTextDisplayCharGenPortraits(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharGenPortraits::OnItemSelected(LONG nMarker) {
    // A negative marker stands for no portrait, so it is dropped before it can be used as an
    // index.
    if (nMarker < 0) return;
    // One class serves both lists of the custom portrait choice: control 2 sets the large picture
    // and control 4 the small one. Other ids are ignored.
    if (m_nID == 2) {
        Screen()->OnLargePortraitSelected(static_cast<int>(nMarker));
    } else if (m_nID == 4) {
        Screen()->OnSmallPortraitSelected(static_cast<int>(nMarker));
    }
}

// ---------------------------------------------------------------------------
// Colours

CUIControlButtonCharGenAppearance::CUIControlButtonCharGenAppearance(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {}

BOOL CUIControlButtonCharGenAppearance::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CString sBody;
    CVidPalette cPalette(CVidPalette::TYPE_RANGE);
    // Stays FALSE when the creature cannot be reached, so the return value of
    // WithCreatureForRender needs no test and nothing is drawn from an empty body name.
    BOOL bDoll = FALSE;
    // The body name and palette are filled in while the creature is held, and the drawing follows
    // after its release, so the creature is not kept locked for the length of the drawing.
    WithCreatureForRender([&](CGameSprite& cSprite) { bDoll = GetPaperDoll(cSprite, sBody, cPalette); });
    return bDoll && RenderPaperDoll(*this, sBody, cPalette);
}

CUIControlButtonCharGenColorChoice::CUIControlButtonCharGenColorChoice(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, FALSE, FALSE) {}

void CUIControlButtonCharGenColorChoice::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCreateChar* pScreen = Screen();
    const BYTE nIndex = GetColorIndex(m_nID);
    // 0 means the control's id has no colour of its own. Leaving here keeps the range chosen
    // earlier and opens no palette.
    if (nIndex == 0) return;
    // Set before the palette is summoned, because its swatches read this range in GetColor to find
    // their colours, and the click on one uses it to decide which colour of the creature changes.
    pScreen->m_nColorRange = nIndex;
    CSingleLock lock(pScreen->GetManager()->GetUILock(), TRUE);
    pScreen->WithCreatureShared(
        [&](CGameSprite& cSprite) { pScreen->SummonPopup(CSCREENCREATECHAR_PANEL_PALETTE, cSprite); });
}

BOOL CUIControlButtonCharGenColorChoice::GetSwatchColor(BYTE& nColor) {
    const BYTE nIndex = GetColorIndex(m_nID);
    // An index of 0 ends the test before the creature is touched and leaves nColor as it was.
    // Otherwise the index is an offset from the first colour stat: index 3 reads the byte at
    // CGAMESPRITE_BASESTATS_COLORS + 3.
    return nIndex != 0 &&
           WithCreatureForRender([&](CGameSprite& c) { nColor = c.BaseStat(CGAMESPRITE_BASESTATS_COLORS + nIndex); });
}

CUIControlButtonCharGenColor::CUIControlButtonCharGenColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, FALSE, TRUE) {}

BOOL CUIControlButtonCharGenColor::GetColor(BYTE& nColor) {
    CScreenCreateChar* pScreen = GetCreateCharScreen();
    // The control's id is its position in the palette of the range left by the colour choice
    // button, so the same swatch gives another colour when another range was chosen. FALSE without
    // a screen, or when the palette gives no colour for that position.
    return pScreen != nullptr && CCharacterLook::GetPaletteColor(pScreen->m_nColorRange, static_cast<int>(m_nID), nColor);
}

void CUIControlButtonCharGenColor::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCreateChar* pScreen = Screen();
    // UI lock first, creature second, the same order as when the palette was opened.
    CSingleLock lock(pScreen->GetManager()->GetUILock(), TRUE);
    pScreen->WithCreature([&](CGameSprite& cSprite) {
        BYTE nColor = 0;
        // A swatch without a colour changes nothing and leaves the palette open for another click.
        if (!GetColor(nColor)) return;
        CCharacterLook::ApplyColor(cSprite, pScreen->m_nColorRange, nColor, FALSE);
        // Closed after the colour is applied and under the same access, so whatever the screen
        // refreshes on closing already finds the new colour in the creature.
        pScreen->DismissPopup(cSprite);
    });
}

// ---------------------------------------------------------------------------
// Sound sets

CUIControlTextDisplayCharGenSounds::CUIControlTextDisplayCharGenSounds(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharGenSounds::OnItemSelected(LONG nMarker) {
    // Markers below 0 are no entry of the list and are ignored. Marker 0 is the first valid one
    // and is passed on.
    if (nMarker >= 0) Screen()->OnSoundSetSelected(static_cast<int>(nMarker));
}

CUIControlButtonCharGenPlaySound::CUIControlButtonCharGenPlaySound(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    SetText(FetchString(17318));
}

void CUIControlButtonCharGenPlaySound::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->PlaySoundSet(); }

// ---------------------------------------------------------------------------
// Character files

CUIControlTextDisplayCharGenImport::CUIControlTextDisplayCharGenImport(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharGenImport::OnItemSelected(LONG nMarker) {
    if (nMarker >= 0) Screen()->OnImportCharacterSelected(static_cast<int>(nMarker));
}

CUIControlTextDisplayCharGenExport::CUIControlTextDisplayCharGenExport(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharGenExport::OnItemSelected(LONG nMarker) {
    // Lets no negative marker through, since OnExportCharacterSelected takes -1 to mean that no
    // listed file is chosen. The export name field sends that value when a key is pressed in it.
    if (nMarker >= 0) Screen()->OnExportCharacterSelected(static_cast<int>(nMarker));
}
