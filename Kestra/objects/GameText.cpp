// Floating text: its lines and life, its fade, following its owner, and its
// end.
#include "objects/GameText.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidPal.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidImage.h"

namespace {

const char FONT_NAME[] = "INFOFONT";
const DWORD WHITE = 0xFFFFFF;
// Pixels a line raises a text over its owner.
const LONG LINE_RAISE = 5;
const LONG OBJECT_RAISE = 15;
// A creature's height in pixels per unit of its animation's size, and the
// animation that stands a text higher than its size says.
const LONG CREATURE_SIZE_PIXELS = 35;
const WORD TALL_ANIMATION = 0xE048;
const LONG TALL_ANIMATION_RAISE = 100;


SIZE TextBox() { return {g_nScreenWidth / 2 - 1, g_nScreenHeight / 2 - 1}; }

// The text is composed on a cleared FX area in the grey of its fade, and
// copied over the frame with its untouched pixels left out.
const DWORD DRAW_FLAGS = CVIDPAL_IMAGE_TINT | CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;

// The part of the area the view shows, in area pixels.
RECT ViewInArea(CGameArea* pArea) {
    LONG nViewX = 0;
    LONG nViewY = 0;
    pArea->m_cVantorel.GetViewPosition(nViewX, nViewY);
    const RECT& r = pArea->m_cVantorel.m_rViewport;
    return {nViewX, nViewY, nViewX + r.right - r.left, nViewY + r.bottom - r.top};
}

}  // namespace

CGameText::CGameText(CGameArea* pArea, const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText)
    : m_nRemaining(-1), m_nFadeLength(-2), m_nMaxLines(0), m_nTimeFactor(0), m_nFade(0), m_nLines(0), m_nGrey(255) {
    m_objectType = TYPE_NONE;
    m_cFont.SetResRef(CResRef(FONT_NAME), FALSE, FALSE);
    m_cCell.SetSequence(0);
    m_cCell.SetFrame(0);
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr) return;
    if (pGame->m_cObjectArray.Add(&m_id, this, INFINITE) != CGameObjectArray::SUCCESS) {
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    AddToArea(pArea, pt, 0, LIST_TEXT);
    SetText(pt, nTimeFactor, nFade, sText);
    m_textObjectId = 0;
}

CGameText::~CGameText() { TellOwner(); }

void CGameText::TellOwner() {
    const LONG nOwner = m_textObjectId;
    m_textObjectId = 0;
    CVntGame* pGame = Game();
    if (nOwner == 0 || pGame == nullptr) return;
    CGameObject* pOwner = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetShareWaiting(nOwner, CGameObjectArray::THREAD_ASYNCH, &pOwner);
    if (nResult != CGameObjectArray::SUCCESS) return;
    // Only an owner that still names this text forgets it: a newer text may
    // have taken its place.
    if (pOwner->m_textObjectId == m_id) pOwner->m_textObjectId = 0;
    pGame->m_cObjectArray.ReleaseShare(nOwner, CGameObjectArray::THREAD_ASYNCH);
}

void CGameText::SetText(const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText) {
    m_sText = sText;
    m_nTimeFactor = nTimeFactor;
    m_nFade = nFade;
    const SIZE box = TextBox();
    if (m_cFont.DemandGlyphs()) {
        m_cFont.SetColor(WHITE);
        m_nGrey = 255;
        const SHORT nLineHeight = m_cFont.GetLineHeight(TRUE);
        const LONG nMax = nLineHeight > 0 ? box.cy / nLineHeight : 1;
        m_nMaxLines = static_cast<BYTE>(nMax < 1 ? 1 : (nMax > 255 ? 255 : nMax));
        m_szLine.assign(m_nMaxLines, CString());
        m_nLines =
            static_cast<BYTE>(WrapText(m_cFont, sText, box.cx, m_nMaxLines, m_szLine.data(), FALSE, TRUE, FALSE));
        m_cFont.ReleaseGlyphs();
        m_nRemaining = static_cast<LONG>(m_nLines) * nTimeFactor * 5;
        if (m_nRemaining < 45) m_nRemaining = MIN_LIFE;
        if (sText.GetLength() > LONG_TEXT) m_nRemaining = LONG_TEXT_LIFE;
        m_nFadeLength = nFade;
    } else {
        m_nRemaining = -1;
        m_nFadeLength = -2;
    }
    m_pos = pt;
}

void CGameText::GetHalfExtents(LONG& nHalfWidth, LONG& nHalfHeight) {
    nHalfWidth = g_nScreenWidth / 4;
    if (m_nLines == 1 && m_cFont.DemandGlyphs()) {
        nHalfWidth = m_cFont.GetTextWidth(m_szLine[0], TRUE) / 2;
        m_cFont.ReleaseGlyphs();
    }
    nHalfHeight = m_nMaxLines > 0 ? m_nLines * (g_nScreenHeight / 2) / m_nMaxLines / 2 : 0;
}

void CGameText::SetPosition(const POINT& pt) {
    m_pos = pt;
    if (m_pArea == nullptr) return;
    const RECT rArea = ViewInArea(m_pArea);
    LONG nHalfW = 0;
    LONG nHalfH = 0;
    GetHalfExtents(nHalfW, nHalfH);
    const RECT rText = {m_pos.x - nHalfW, m_pos.y - nHalfH - m_posZ, m_pos.x + nHalfW, m_pos.y + nHalfH - m_posZ};
    if (rText.left < rArea.left) m_pos.x += rArea.left - rText.left;
    if (rText.right > rArea.right) m_pos.x -= rText.right - rArea.right;
    if (rText.bottom > rArea.bottom) m_pos.y -= rText.bottom - rArea.bottom;
    if (rText.top < rArea.top) m_pos.y += rArea.top - rText.top;
}

BOOL CGameText::IsProcessed(BOOL /*bTimerRunning*/, DWORD nTick) {
    return (nTick & m_AIUpdateMask) == (static_cast<DWORD>(m_id) & m_AIUpdateMask);
}

void CGameText::AIUpdate() {
    if (m_nRemaining == 0) {
        RemoveFromArea();
        return;
    }
    if (m_nRemaining > 0) m_nRemaining--;
    if (m_nRemaining < m_nFadeLength && m_nFadeLength > 0) {
        m_nGrey = static_cast<BYTE>(m_nRemaining * 155 / m_nFadeLength + 100);
        m_cFont.SetColor(static_cast<DWORD>(m_nGrey) * 0x010101);
    }
    m_cCell.NextFrame();
}

BOOL CGameText::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

void CGameText::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    CVntGame* pGame = Game();
    if (pGame != nullptr && m_id != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pOut = nullptr;
        pGame->m_cObjectArray.DeleteWaiting(m_id, CGameObjectArray::THREAD_ASYNCH, &pOut);
    }
    TellOwner();
    delete this;
}

BOOL CGameText::FollowOwner(POINT& pt) {
    pt = m_pos;
    const LONG nOwner = m_textObjectId;
    if (nOwner == 0) return TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CGameObject* pOwner = nullptr;
    // One try: the text is drawn with the area's render lock held, which an
    // owner held exclusively by the update thread may be waiting for; the
    // text is drawn again next frame.
    const BYTE nResult = pGame->m_cObjectArray.GetShare(nOwner, CGameObjectArray::THREAD_SYNCH, &pOwner);
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    const POINT ptOwner = *pOwner->GetPos();
    const BYTE nType = pOwner->GetObjectType();
    if (nType == TYPE_SPRITE) {
        const CGameAnimationType* pAnimation = static_cast<CGameSprite*>(pOwner)->m_animation.m_animation;
        LONG d = 0;
        if (pAnimation != nullptr) {
            d = pAnimation->m_animationID == TALL_ANIMATION ? -TALL_ANIMATION_RAISE
                                                            : -CREATURE_SIZE_PIXELS * pAnimation->m_nTextHeight;
        }
        pt = {ptOwner.x, ptOwner.y + m_nLines * LINE_RAISE + d};
    } else if (nType != TYPE_TRIGGER) {
        pt = {ptOwner.x, ptOwner.y - (m_nLines * LINE_RAISE + OBJECT_RAISE)};
    }
    pGame->m_cObjectArray.ReleaseShare(nOwner, CGameObjectArray::THREAD_SYNCH);
    return TRUE;
}

void CGameText::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    if (m_nLines == 0 || pArea == nullptr || pVidMode == nullptr) return;
    POINT pt;
    if (!FollowOwner(pt)) return;
    LONG nHalfW = 0;
    LONG nHalfH = 0;
    GetHalfExtents(nHalfW, nHalfH);
    const POINT ptAt = {pt.x, pt.y - m_posZ};
    const RECT rText = {ptAt.x - nHalfW, ptAt.y - nHalfH, ptAt.x + nHalfW, ptAt.y + nHalfH};
    const RECT rView = ViewInArea(pArea);
    if (rText.right <= rView.left || rText.left >= rView.right || rText.bottom <= rView.top ||
        rText.top >= rView.bottom) {
        return;
    }
    // The lines are laid out in a box of half the screen; the reference
    // point puts a single line centred over the text's position and a block
    // of lines left-aligned around it.
    const SIZE box = TextBox();
    const RECT rBox = {0, 0, std::min<LONG>(box.cx, CVIDVNT_FX_WIDTH), std::min<LONG>(box.cy, CVIDVNT_FX_HEIGHT)};
    const POINT ptRef = {nHalfW, nHalfH};
    CVantorel& v = pArea->m_cVantorel;
    if (!v.PrepareFxSurface(rBox, DRAW_FLAGS, nSurface, ptAt, ptRef)) return;
    if (!v.LockFxSurface(rBox, DRAW_FLAGS)) return;
    if (m_cFont.DemandGlyphs()) {
        const LONG nLineHeight = m_cFont.GetLineHeight(TRUE);
        const LONG nBaseline = m_cFont.GetBaseline(TRUE);
        for (BYTE i = 0; i < m_nLines && i < m_szLine.size(); i++) {
            v.RenderTextOnFx(&m_cFont, m_szLine[i], 0, nLineHeight * i + nBaseline, DRAW_FLAGS);
        }
        m_cFont.ReleaseGlyphs();
    }
    v.UnlockFxSurface(DRAW_FLAGS, nullptr, 0);
    v.BltFxToBack(nSurface, rBox, ptAt.x, ptAt.y, ptRef.x, ptRef.y, DRAW_FLAGS | CVIDIMG_TRANSPARENT);
}
