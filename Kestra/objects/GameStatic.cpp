// A static animation's record: building the animation from it and writing it
// back.
#include "objects/GameStatic.h"

#include <algorithm>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidPal.h"
#include "video/TkVidVnt.h"
#include "video/image/TkVidImage.h"

namespace {

// Copies of one animation standing side by side start on different frames.
const LONG FRAME_SPREAD = 64;
const DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
const DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
const DWORD WHITE = 0xFFFFFF;
// The palette's second entry keeps its own colour on the OpenGL road.
const DWORD KEEP_SHADOW_ENTRY = 0x4000000;


}  // namespace

// The record is copied whole, then its y is moved down by the height, so in memory m_posY is the
// ground line and Marshal takes the height off again. A record with y 300 and height 40 is kept as
// 340 and written back as 300. The picture is set up before the area and game are checked, so an
// object built without them still holds a usable record and cell but has no place in an area.
CGameStatic::CGameStatic(CGameArea* pArea, const CAreaFileStaticObject& cRecord) : m_staticObject(cRecord) {
    m_objectType = TYPE_STATIC;
    m_staticObject.m_posY = static_cast<WORD>(m_staticObject.m_posY + m_staticObject.m_height);
    m_cell.SetResRef(CResRef(m_staticObject.m_cellName), FALSE, TRUE);
    m_cell.SetSequence(static_cast<SHORT>(m_staticObject.m_sequence));
    BYTE nFrames = m_cell.GetFrameCount(static_cast<SHORT>(m_staticObject.m_sequence), FALSE);
    // A sequence with no frames counts as one, which keeps the modulo below from dividing by zero.
    if (nFrames <= 1) nFrames = 1;
    // The start frame comes from the position alone, so it is the same on each load. With x 100, y
    // 340 and ten frames: 440 % 64 is 56, and 56 % 10 starts on frame 6; a copy one pixel to the
    // right starts on frame 7.
    m_cell.SetFrame(static_cast<SHORT>(((m_staticObject.m_posX + m_staticObject.m_posY) % FRAME_SPREAD) % nFrames));
    const CString sName = AreaObject::NameOf(m_staticObject.m_name);
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    // Add fills in m_id, which the name table needs below. On refusal the object is left with an
    // invalid id, without a name entry and outside the area.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Static animation %s: the object registry is full; refused", static_cast<LPCSTR>(sName));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    AreaObject::EnterName(pArea, sName, m_id);
    AddToArea(pArea, {m_staticObject.m_posX, m_staticObject.m_posY}, m_staticObject.m_height, LIST_FRONT);
}

CGameStatic::~CGameStatic() {}

void CGameStatic::Marshal(CAreaFileStaticObject& cRecord) const {
    cRecord = m_staticObject;
    cRecord.m_posY = static_cast<WORD>(cRecord.m_posY - cRecord.m_height);
}

// Bit n of the hour mask stands for hour n of the day, so at hour 13 the bit tested is 0x2000. A
// mask of zero keeps the animation off at all hours.
BOOL CGameStatic::IsActiveNow() const {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    const DWORD nHour = (pGame->m_worldTime.m_gameTime % TICKS_PER_DAY) / TICKS_PER_HOUR;
    return (m_staticObject.m_hourMask & (1u << nHour)) != 0;
}

BOOL CGameStatic::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    // Comparing the low bits of the tick and the id spreads the work over ticks. Were the mask 3,
    // an object with id 6 would have its turn on ticks 2, 6, 10 and so on.
    if (!bTimerRunning || (nTick & m_AIUpdateMask) != (static_cast<DWORD>(m_id) & m_AIUpdateMask)) return FALSE;
    return (m_staticObject.m_dwFlags & FLAG_SHOWN) != 0 && IsActiveNow();
}

void CGameStatic::AIUpdate() {
    CVntGame* pGame = Game();
    // While one actor holds the game exclusively, other animations stand still on their current
    // frame; they are still drawn.
    if (pGame != nullptr && pGame->m_nExclusiveActorCountdown > 0 && pGame->m_nExclusiveActorId != m_id) return;
    if ((m_staticObject.m_dwFlags & FLAG_FROZEN) == 0) m_cell.NextFrame();
}

void CGameStatic::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    if (pArea == nullptr || pVidMode == nullptr || (m_staticObject.m_dwFlags & FLAG_SHOWN) == 0 || !IsActiveNow()) {
        return;
    }
    const POINT ptDrawn = {m_pos.x, m_pos.y - m_posZ};
    if (!pArea->m_cVisibility.IsExplored(ptDrawn)) return;
    POINT ptCenter;
    SIZE size;
    if (!m_cell.GetCurrentFrameCenter(&ptCenter, FALSE) || !m_cell.GetCurrentFrameDimensions(&size, FALSE)) return;
    CVantorel& v = pArea->m_cVantorel;
    LONG nViewX = 0;
    LONG nViewY = 0;
    v.GetViewPosition(nViewX, nViewY);
    const RECT& rPort = v.m_rViewport;
    const RECT rFrame = {ptDrawn.x - ptCenter.x, ptDrawn.y - ptCenter.y, ptDrawn.x - ptCenter.x + size.cx,
                         ptDrawn.y - ptCenter.y + size.cy};
    // A frame that merely touches an edge of the view counts as outside: with the view starting at
    // x 1000, a frame whose right edge is 1000 is skipped.
    if (rFrame.right <= nViewX || rFrame.left >= nViewX + (rPort.right - rPort.left) || rFrame.bottom <= nViewY ||
        rFrame.top >= nViewY + (rPort.bottom - rPort.top)) {
        return;
    }

    DWORD dwFlags = 0;
    DWORD rgbTint = WHITE;
    if ((m_staticObject.m_dwFlags & FLAG_TINTED) != 0) {
        dwFlags |= CVIDPAL_MODE_TINT | CVIDPAL_IMAGE_TINT;
        rgbTint = pArea->GetTintColor(ptDrawn, m_listType);
    }
    // Ground that was explored but that no one sees now shows its animations
    // at half light, as the tiles under them are.
    if (!pArea->m_cVisibility.IsSeen(ptDrawn)) {
        dwFlags |= CVIDPAL_IMAGE_TINT;
        // The shift halves the three channels at once, and the mask drops the bit that slides from
        // one channel into the top of the next: 0xFF8040 becomes 0x7FC020, then 0x7F4020.
        rgbTint = (rgbTint >> 1) & 0x7F7F7F;
    }
    const BYTE nTranslucency = static_cast<BYTE>(m_staticObject.m_translucency & 0xFF);
    const BOOL bTranslucent = m_staticObject.m_translucency != 0;
    if ((m_staticObject.m_dwFlags & FLAG_BRIGHTEST) != 0) dwFlags |= CVIDCELL_BRIGHTEST;
    // A picture that mixes with what lies under it needs that background
    // in the FX area; an opaque one is keyed out around its pixels instead.
    if (bTranslucent || (m_staticObject.m_dwFlags & FLAG_BRIGHTEST) != 0) {
        dwFlags |= CVIDCELL_FXPREP_COPYFROMBACK;
    } else {
        dwFlags |= CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT;
    }
    if (bTranslucent) dwFlags |= CVIDIMG_TRANSLUCENT;

    // The work rectangle is cut to the size of the FX area, so a larger frame is not composed
    // beyond it.
    const RECT rFx = {0, 0, std::min<LONG>(size.cx, CVIDVNT_FX_WIDTH), std::min<LONG>(size.cy, CVIDVNT_FX_HEIGHT)};
    // The order is prepare, lock, draw, unlock, copy to the back. Both early returns come before
    // drawing starts, and the copy waits until the lock is given up.
    if (!v.PrepareFxSurface(rFx, dwFlags, nSurface, ptDrawn, ptCenter)) return;
    if (!v.LockFxSurface(rFx, dwFlags)) return;
    // The cell outlives this call, so the tint is set even when it is plain white; otherwise the
    // half light of an earlier frame could stay on it.
    m_cell.SetTintColor(rgbTint);
    if (bTranslucent) {
        v.RenderCellOnFx(&m_cell, ptCenter.x, ptCenter.y, dwFlags | CVIDIMG_TRANSLUCENT, nTranslucency);
    } else {
        v.RenderCellOnFx(&m_cell, ptCenter.x, ptCenter.y, dwFlags | KEEP_SHADOW_ENTRY, 0);
    }
    v.UnlockFxSurface(dwFlags, nullptr, 0);
    v.BltFxToBack(nSurface, rFx, ptDrawn.x, ptDrawn.y, ptCenter.x, ptCenter.y, dwFlags);
}

BOOL CGameStatic::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

// Skipped time needs no catching up, because the hours of showing are read from the world clock
// when asked for.
BOOL CGameStatic::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameStatic::RemoveFromArea() { AreaObject::LeaveForGood(this); }
