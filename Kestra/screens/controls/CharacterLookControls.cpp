// The record screen's controls of a character's looks. Clicks run on the
// update thread under the creature's exclusive access (the colour parts take
// it shared, as they only open the palette); renders run on the main thread
// and read the creature shared.
#include "screens/controls/CharacterLookControls.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

namespace {

// For click handlers, which expect the record screen to exist. Code reached while drawing goes
// through GetCharacterScreen and allows for null.
CScreenCharacter* Screen() {
    CScreenCharacter* pScreen = GetCharacterScreen();
    TK_ASSERT(pScreen != nullptr);
    return pScreen;
}

// A control without a manager counts as single size. Pictures are loaded and rectangles measured
// by this same flag, so both have to follow it together.
BOOL DoubleSize(CUIControlBase& c) {
    CUIManager* pManager = c.GetManager();
    return pManager != nullptr && pManager->m_bDoubleSize;
}

// A picture worth drawing: present and of a depth the portrait road draws.
BOOL IsDrawablePortrait(CVidBitmap& cBitmap) {
    // The resource is tested before the bit count is asked for, so a missing picture never gets
    // that far. Another depth counts as missing too, which sends RenderPortraitPicture to its
    // default.
    if (cBitmap.m_resBitmap.GetRes() == nullptr) return FALSE;
    const WORD nBits = cBitmap.GetBitCount(FALSE);
    return nBits == 24 || nBits == 8;
}

}  // namespace

// Lends a creature to fn for the length of one call; fn must not keep the reference, as the share
// ends before this returns.
BOOL WithCreatureForDrawing(LONG nId, const std::function<void(CGameSprite&)>& fn) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetShareForDrawing(nId, &pObject);
    // No share was obtained, so this path must leave without releasing one.
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    // The id may name an object that is not a creature. fn is then skipped, but the share has been
    // taken and still has to be given back below.
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite != nullptr) fn(*pSprite);
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    // After the release the pointer is only compared with null, not followed.
    return pSprite != nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

BOOL RenderPortraitPicture(CUIControlButton& cButton, const CResRef& cName, const char* szDefault, BOOL bCentre,
                           const RECT* pPlace) {
    // An empty name or NONE means no portrait at all, so not even the default is drawn. The
    // default is for a name whose picture is missing or of an unsuitable depth.
    if (cName.IsEmpty() || cName.IsEqualText("NONE")) return FALSE;
    const BOOL bDouble = DoubleSize(cButton);
    CVidBitmap cBitmap;
    cBitmap.SetResRef(cName, bDouble);
    if (!IsDrawablePortrait(cBitmap)) {
        cBitmap.SetResRef(CResRef(szDefault), bDouble);
        if (!IsDrawablePortrait(cBitmap)) return FALSE;
    }
    // pPlace lets a caller draw into another rectangle than the button's own. The clip is still
    // the button's, so a place wholly outside it gives FALSE.
    const RECT rButton = pPlace != nullptr ? *pPlace : cButton.GetScreenRect();
    RECT rClip;
    if (!IntersectRect(&rClip, &rButton, &cButton.m_rClip)) return FALSE;
    POINT pt = {rButton.left, rButton.top};
    SIZE cSize = {0, 0};
    // Centres only a picture smaller than the place in both directions; any other stays at the top
    // left and is clipped. A 110 by 170 picture in a 210 by 330 place moves by (210 - 110) / 2 =
    // 50 across and (330 - 170) / 2 = 80 down.
    if (bCentre && cBitmap.GetSize(&cSize, FALSE) && cSize.cx < rButton.right - rButton.left &&
        cSize.cy < rButton.bottom - rButton.top) {
        pt.x += (rButton.right - rButton.left - cSize.cx) / 2;
        pt.y += (rButton.bottom - rButton.top - cSize.cy) / 2;
    }
    return cBitmap.Render(0, pt.x, pt.y, rClip, 0, FALSE);
}

// The base is built before the members, so DoubleSize can already ask this control for its manager
// while the cell is made. The swatch owns the cell and the palette and deletes both in its
// destructor.
CUIControlButtonColorSwatch::CUIControlButtonColorSwatch(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                         BYTE bRedrawBackground, BOOL bPaletteEntry)
    : CUIControlButton(pPanel, pRecord, 1, bRedrawBackground),
      m_pDecal(new CVidCell(CResRef("COLGRAD"), DoubleSize(*this))),
      m_pPalette(new CVidPalette(CVidPalette::TYPE_RANGE)),
      m_nFrame(bPaletteEntry ? 2 : 0) {
    m_pDecal->SetSequence(0);
}

CUIControlButtonColorSwatch::~CUIControlButtonColorSwatch() {
    delete m_pDecal;
    delete m_pPalette;
}

BYTE CUIControlButtonColorSwatch::GetPartIndex(DWORD nId, DWORD nFirst) {
    static const BYTE s_aParts[4] = {CCHARACTERLOOK_HAIR, CCHARACTERLOOK_SKIN, CCHARACTERLOOK_MAJOR,
                                     CCHARACTERLOOK_MINOR};
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. With nFirst 3, id
    // 5 has offset 2 and gives the major colour. 0 means no part, which works only while none of
    // the four part constants is 0.
    return nId >= nFirst && nId - nFirst < 4 ? s_aParts[nId - nFirst] : 0;
}

BOOL CUIControlButtonColorSwatch::Render(BOOL bForce) {
    // The button's own picture goes first, as the colour square is laid over it.
    if (!CUIControlButton::Render(bForce)) return FALSE;
    BYTE nColor = 0;
    CVntGame* pGame = Game();
    // From here on the button itself has been drawn, so a missing game or colour, or a square
    // outside the clip, still reports TRUE.
    if (pGame == nullptr || !GetSwatchColor(nColor)) return TRUE;
    // The square hangs from the button's top left corner with a fixed side, whatever the size of
    // the button.
    const int nSide = DoubleSize(*this) ? 84 : 42;
    const RECT rButton = GetScreenRect();
    const RECT rSquare = {rButton.left, rButton.top, rButton.left + nSide, rButton.top + nSide};
    RECT rClip;
    if (!IntersectRect(&rClip, &rSquare, &m_rClip)) return TRUE;
    // The palette has to be filled and handed to the cell before the cell is drawn. It is refilled
    // at each render, so the square shows the colour just read.
    m_pPalette->FillRangeFromBitmap(0, nColor, pGame->m_cPaletteBitmap);
    m_pDecal->SetPalette(*m_pPalette);
    // Each kind of swatch has a pair of frames, the second for the pressed state: 0 and 1 for a
    // part, 2 and 3 for a palette entry.
    m_pDecal->SetFrame(static_cast<SHORT>(m_nFrame + (m_bPressed ? 1 : 0)));
    m_pDecal->RenderOnSurface(0, rSquare.left, rSquare.top, rClip, nullptr, 0, 0, -1);
    return TRUE;
}

BOOL CUIControlButtonCharacterPortraitPicture::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    // The small picture of pop-up 19 falls back on the small default.
    const BOOL bSmall = m_pPanel != nullptr && m_pPanel->m_nID == CSCREENCHARACTER_PANEL_PORTRAITS && m_nID == 1;
    return RenderPortraitPicture(*this, m_resPortrait,
                                 bSmall ? CCharacterLook::SMALL_DEFAULT : CCharacterLook::LARGE_DEFAULT, FALSE);
}

// ---------------------------------------------------------------------------
// The customise menu and the portrait pop-ups

CUIControlButtonCharacterCustomizeMenu::CUIControlButtonCharacterCustomizeMenu(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    // -1 marks an id without a caption; such a button gets no text.
    LONG nText = -1;
    switch (m_nID) {
        case 0:
            nText = 11961;
            break;
        case 1:
            nText = 10647;
            break;
        case 2:
            nText = 10646;
            break;
        case 3:
            nText = 17111;
            break;
        case 9:
            nText = 18003;
            break;
        default:
            break;
    }
    if (nText >= 0) SetText(FetchString(nText));
}

void CUIControlButtonCharacterCustomizeMenu::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCharacter* pScreen = Screen();
    // The ids are the same five as in the constructor. The two lists have to change together, or a
    // caption would stand on a button that opens another page.
    switch (m_nID) {
        case 0:
            pScreen->OnAppearanceButtonClick();
            break;
        case 1:
            pScreen->OnSoundButtonClick();
            break;
        case 2:
            pScreen->OnColorsButtonClick();
            break;
        case 3:
            pScreen->OnScriptButtonClick();
            break;
        case 9:
            pScreen->OnEditBiographyButtonClick();
            break;
        default:
            break;
    }
}

CUIControlButtonCharacterCustomPortraits::CUIControlButtonCharacterCustomPortraits(CUIPanel* pPanel,
                                                                                   const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, TRUE) {
    SetText(FetchString(17545));
}

void CUIControlButtonCharacterCustomPortraits::OnLButtonClick(int /*x*/, int /*y*/) {
    Screen()->OnPortraitButtonClick();
}

namespace {

// One step through the built-in portraits; only the pending names change,
// the customise pop-up's Done puts them on the character.
void StepDefaultPortrait(BOOL bNext) {
    CScreenCharacter* pScreen = Screen();
    // Step, name and refresh run in one exclusive access, so nothing else can change the creature
    // between them.
    pScreen->WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (bNext) {
            pScreen->NextDefaultPortrait(cSprite);
        } else {
            pScreen->PreviousDefaultPortrait(cSprite);
        }
        // Read after the step, so it names the portrait just reached. Both pending names come from
        // this one stem, which keeps the small and large pictures a pair.
        const CString sStem = pScreen->GetDefaultPortraitName(cSprite);
        pScreen->m_resPendingSmallPortrait = CCharacterLook::SmallPortrait(sStem);
        pScreen->m_resPendingLargePortrait = CCharacterLook::LargePortrait(sStem);
        // Comes last, so that the pop-up's update finds the new pending names in place.
        pScreen->UpdatePopup(CSCREENCHARACTER_PANEL_APPEARANCE, &cSprite);
    });
}

}  // namespace

CUIControlButtonPortraitPrevious::CUIControlButtonPortraitPrevious(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, TRUE) {}

void CUIControlButtonPortraitPrevious::OnLButtonClick(int /*x*/, int /*y*/) { StepDefaultPortrait(FALSE); }

CUIControlButtonPortraitNext::CUIControlButtonPortraitNext(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, TRUE) {}

void CUIControlButtonPortraitNext::OnLButtonClick(int /*x*/, int /*y*/) { StepDefaultPortrait(TRUE); }

CUIControlTextDisplayCharacterPortraits::CUIControlTextDisplayCharacterPortraits(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharacterPortraits::OnItemSelected(LONG nMarker) {
    if (nMarker < 0) return;
    // One class serves both lists: id 2 picks the large portrait, id 3 the small one, and any
    // other id is ignored.
    if (m_nID == 2) {
        Screen()->OnPortraitLargeItemSelect(static_cast<int>(nMarker));
    } else if (m_nID == 3) {
        Screen()->OnPortraitSmallItemSelect(static_cast<int>(nMarker));
    }
}

// ---------------------------------------------------------------------------
// Colours

CUIControlButtonColorPreview::CUIControlButtonColorPreview(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, TRUE) {}

// Fills the caller's own text and palette, so that the figure can be drawn after the creature has
// been released.
BOOL GetPaperDoll(CGameSprite& cSprite, CString& sBody, CVidPalette& cPalette) {
    if (cSprite.m_animation.m_animation == nullptr) return FALSE;
    sBody = cSprite.m_animation.GetAnimationResRef(0);
    CVidPalette* p = cSprite.m_animation.GetPalette(0);
    // sBody may already be overwritten when this fails, so callers have to go by the result and
    // not by the outputs.
    if (sBody.IsEmpty() || p == nullptr) return FALSE;
    cPalette = *p;
    return TRUE;
}

BOOL RenderPaperDoll(CUIControlButton& cButton, const CString& sBody, const CVidPalette& cPalette) {
    const BOOL bDouble = DoubleSize(cButton);
    CVidCell cDoll(CResRef(sBody + "INV"), bDouble);
    cDoll.SetPalette(cPalette);
    const RECT rButton = cButton.GetScreenRect();
    const RECT rDoll = {rButton.left, rButton.top, rButton.left + (bDouble ? 256 : 128),
                        rButton.top + (bDouble ? 320 : 160)};
    RECT rClip;
    if (!IntersectRect(&rClip, &rDoll, &cButton.m_rClip)) return FALSE;
    // The figure is put together from two frames: frame 0 at the top and frame 2 half the height
    // lower, at 80 of 160 pixels or, at double size, at 160 of 320. Both share the clip made for
    // the whole figure.
    cDoll.SetSequence(0);
    cDoll.SetFrame(0);
    cDoll.RenderOnSurface(0, rDoll.left, rDoll.top, rClip, nullptr, 0, 4, -1);
    cDoll.SetFrame(2);
    cDoll.RenderOnSurface(0, rDoll.left, rDoll.top + (bDouble ? 160 : 80), rClip, nullptr, 0, 4, -1);
    return TRUE;
}

BOOL CUIControlButtonColorPreview::Render(BOOL bForce) {
    if (!BeginRender(bForce)) return FALSE;
    CString sBody;
    CVidPalette cPalette(CVidPalette::TYPE_RANGE);
    BOOL bDoll = FALSE;
    // Only the copying happens under the share; drawing follows after its release. bDoll stays
    // FALSE when the member cannot be had, and nothing is drawn.
    WithShownShared([&](CGameSprite& cSprite) { bDoll = GetPaperDoll(cSprite, sBody, cPalette); });
    return bDoll && RenderPaperDoll(*this, sBody, cPalette);
}

CUIControlButtonCharacterColorPart::CUIControlButtonCharacterColorPart(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, TRUE, FALSE) {}

void CUIControlButtonCharacterColorPart::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCharacter* pScreen = Screen();
    const BYTE nIndex = GetColorIndex(m_nID);
    // Leaves before the selection is written, so a button without a part keeps the earlier choice.
    if (nIndex == 0) return;
    // Set before the palette opens, because a click on a colour there is applied to the part
    // remembered here.
    pScreen->m_nSelectedColorPart = nIndex;
    // The UI lock is taken before the creature, in the same order as in the palette's click.
    // Reversing one of the two could let them wait for each other forever.
    CSingleLock lock(pScreen->GetManager()->GetUILock(), TRUE);
    pScreen->WithShownCreature(FALSE, [&](CGameSprite& cSprite) {
        pScreen->SummonPopup(CSCREENCHARACTER_PANEL_PALETTE, &cSprite);
    });
}

BOOL CUIControlButtonCharacterColorPart::GetSwatchColor(BYTE& nColor) {
    const BYTE nIndex = GetColorIndex(m_nID);
    // An id without a part stops at the first test and reads no base stat. The part constant
    // doubles as the offset into the colour stats, and nColor is set only when the result is TRUE.
    return nIndex != 0 && WithShownShared([&](CGameSprite& cSprite) {
               nColor = cSprite.BaseStat(CGAMESPRITE_BASESTATS_COLORS + nIndex);
           });
}

CUIControlButtonCharacterColor::CUIControlButtonCharacterColor(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonColorSwatch(pPanel, pRecord, TRUE, TRUE) {}

BOOL CUIControlButtonCharacterColor::GetColor(BYTE& nColor) {
    // With no screen the answer is FALSE and nColor is left as it was; the click handler takes
    // FALSE as a button without a colour.
    CScreenCharacter* pScreen = GetCharacterScreen();
    return pScreen != nullptr && pScreen->GetPaletteColor(m_nID, nColor);
}

void CUIControlButtonCharacterColor::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCharacter* pScreen = Screen();
    // UI lock outside, creature inside, as when the palette is opened. Both are still held while
    // the pop-up is dismissed.
    CSingleLock lock(pScreen->GetManager()->GetUILock(), TRUE);
    pScreen->WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        BYTE nColor = 0;
        // A button without a colour for this part does nothing; the palette
        // stays open.
        if (!GetColor(nColor)) return;
        // The colour goes straight onto the creature, unlike a portrait step, which changes
        // pending names. The part is the one stored when the palette was opened.
        CCharacterLook::ApplyColor(cSprite, pScreen->m_nSelectedColorPart, nColor, TRUE);
        pScreen->DismissPopup(&cSprite);
    });
}

// ---------------------------------------------------------------------------
// Voice and script

CUIControlTextDisplayCharacterSounds::CUIControlTextDisplayCharacterSounds(CUIPanel* pPanel,
                                                                           const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharacterSounds::OnItemSelected(LONG nMarker) {
    // Marker 0 is a valid first entry, so only negative markers are dropped.
    if (nMarker >= 0) Screen()->OnSoundSetItemSelect(static_cast<int>(nMarker));
}

CUIControlButtonCharacterPlaySound::CUIControlButtonCharacterPlaySound(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, 1, FALSE) {
    SetText(FetchString(17318));
}

void CUIControlButtonCharacterPlaySound::OnLButtonClick(int /*x*/, int /*y*/) { Screen()->PlaySoundSample(); }

CUIControlTextDisplayCharacterScripts::CUIControlTextDisplayCharacterScripts(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharacterScripts::OnItemSelected(LONG nMarker) {
    // Unlike the other lists, this one passes negative markers on, so their meaning is left to the
    // screen.
    Screen()->OnScriptItemSelect(static_cast<int>(nMarker));
}

// ---------------------------------------------------------------------------
// Export

CUIControlTextDisplayCharacterExport::CUIControlTextDisplayCharacterExport(CUIPanel* pPanel,
                                                                           const UI_CONTROL_INFO* pRecord)
    : CUIControlTextDisplay(pPanel, pRecord) {
    SetNeedMouseMove();
}

void CUIControlTextDisplayCharacterExport::OnItemSelected(LONG nMarker) {
    // Negative markers must stop here, as -1 has a meaning of its own for OnCharacterItemSelect:
    // the edit field below sends it.
    if (nMarker >= 0) Screen()->OnCharacterItemSelect(static_cast<int>(nMarker));
}

CUIControlEditCharacterExport::CUIControlEditCharacterExport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEdit(pPanel, pRecord) {}

void CUIControlEditCharacterExport::OnKeyDown(SHORT nKey) {
    // The base handles the key first, so the field has dealt with it when the screen is told. The
    // -1 then says that no list entry is chosen, as the name is being typed.
    CUIControlEdit::OnKeyDown(nKey);
    Screen()->OnCharacterItemSelect(-1);
}

// Return sends the same -1 as a key press; the entered text is not handed on with it.
void CUIControlEditCharacterExport::OnEditReturn(const CString& /*sText*/) { Screen()->OnCharacterItemSelect(-1); }
