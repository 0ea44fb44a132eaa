// Wandering about: a creature that wanders keeps its action alive at the
// front of its queue and each call queues one step in front of it: a walk
// to a point near its home or its kind, a look about, or a wait while no
// one sees it.
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
constexpr SHORT ACTION_FACE = 84;
constexpr SHORT ACTION_LOOK_ABOUT = 130;
constexpr LONG EXACT_SEARCH = -2;
constexpr int WANDER_PASSES = 20;
constexpr int WANDER_TRIES = 100;
constexpr BYTE COST_IMPASSABLE = 255;

LONG Random() { return static_cast<LONG>(static_cast<unsigned>(WinRand())); }

CAIAction Step(SHORT nId, LONG nParam1, const POINT& pt = {-1, -1}) {
    CAIAction c(nId, pt, nParam1, -1);
    c.m_dwFlags = 0;
    return c;
}

LONG Cap(LONG n, LONG nLimit) { return n > nLimit ? nLimit : n < -nLimit ? -nLimit : n; }

}  // namespace

POINT CGameSprite::GetHomePoint() {
    const BYTE* p = &BaseStat(CGAMESPRITE_BASESTATS_HOME_X);
    const SHORT x = static_cast<SHORT>(p[0] | (p[1] << 8));
    const SHORT y = static_cast<SHORT>(p[2] | (p[3] << 8));
    return {x, y};
}

POINT CGameSprite::WanderPull(LONG nHalfWidth, LONG nHalfHeight) {
    const BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
    const BYTE nBits = static_cast<BYTE>(pFlags[3] & 0x7F);
    if (nBits == 0 || m_pArea == nullptr) return {0, 0};
    CAIObjectType cKind;
    const CAIObjectType& cOwn = m_typeAI;
    if (nBits & 0x01) cKind.m_nEA = cOwn.m_nEA;
    if (nBits & 0x02) cKind.m_nGeneral = cOwn.m_nGeneral;
    if (nBits & 0x04) cKind.m_nRace = cOwn.m_nRace;
    if (nBits & 0x08) cKind.m_nClass = cOwn.m_nClass;
    if (nBits & 0x10) cKind.m_nSpecific = cOwn.m_nSpecific;
    if (nBits & 0x20) cKind.m_nGender = cOwn.m_nGender;
    if (nBits & 0x40) cKind.m_nAlign = cOwn.m_nAlign;
    const LONG nNearest =
        m_pArea->GetNearest(m_id, cKind, GetVisualRange(), GetVisibleTerrainTable(), TRUE, CanSeeInvisible(), FALSE, 0);
    CVntGame* pGame = CAIObjectAccess::Game();
    if (nNearest == CGameObjectArray::INVALID_INDEX || pGame == nullptr) return {0, 0};
    CGameObject* pOther = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nNearest, CGameObjectArray::THREAD_ASYNCH, &pOther) !=
        CGameObjectArray::SUCCESS) {
        return {0, 0};
    }
    const POINT ptPull = {Cap(pOther->m_pos.x - m_pos.x, nHalfWidth), Cap(pOther->m_pos.y - m_pos.y, nHalfHeight)};
    pGame->m_cObjectArray.ReleaseShare(nNearest, CGameObjectArray::THREAD_ASYNCH);
    return ptPull;
}

BOOL CGameSprite::PickWanderPoint(POINT& ptResult) {
    const RECT& rView = m_pArea->m_cVantorel.m_rViewport;
    LONG w = rView.right - rView.left;
    LONG h = rView.bottom - rView.top;
    const LONG nLimit = m_nWanderRange;
    if (nLimit != 0 && 2 * nLimit < w) w = nLimit;
    if (nLimit != 0 && 2 * nLimit < h) h = nLimit;
    const POINT ptPull = WanderPull(w / 2, h / 2);
    const POINT ptHome = GetHomePoint();
    const BOOL bHasHome = ptHome.x != -1 || ptHome.y != -1;
    const long long hx = m_pos.x - ptHome.x;
    const long long hy = m_pos.y - ptHome.y;
    const POINT ptBase = nLimit != 0 && hx * hx + hy * hy >= nLimit ? ptHome : m_pos;
    const LONG nMaxX = m_pArea->GetWidth() - 1;
    const LONG nMaxY = m_pArea->GetHeight() - 1;
    const BYTE nSize = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 3;
    POINT pt = m_pos;
    for (int nPass = 0; nPass < WANDER_PASSES; nPass++) {
        LONG ox = 0;
        LONG oy = 0;
        for (int nTry = 0; nTry < WANDER_TRIES; nTry++) {
            ox = w > 0 ? Random() % w - w / 2 : 0;
            oy = h > 0 ? Random() % h - h / 2 : 0;
            pt = {ptBase.x + ox + ptPull.x, ptBase.y + oy + ptPull.y};
            pt.x = pt.x < 0 ? 0 : pt.x > nMaxX ? nMaxX : pt.x;
            pt.y = pt.y < 0 ? 0 : pt.y > nMaxY ? nMaxY : pt.y;
            SHORT nCode = 0;
            const POINT ptCell = {pt.x / 16, pt.y / 12};
            if (m_pArea->m_cSearchBitmap.GetCostForSize(ptCell, m_terrainTable, nSize, nCode, FALSE) !=
                COST_IMPASSABLE) {
                break;
            }
        }
        const long long nReach = static_cast<long long>(ox) * ox + static_cast<long long>(oy) * oy;
        if (nLimit == 0 || !bHasHome || nReach <= static_cast<long long>(nLimit) * nLimit) {
            ptResult = pt;
            return nPass < WANDER_PASSES - 1;
        }
    }
    ptResult = pt;
    return FALSE;
}

void CGameSprite::RequeueWander() { InsertAction(Step(m_currAction.m_nId, 0)); }

SHORT CGameSprite::Wander() {
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    if (m_pArea == nullptr) return ACTION_ERROR;
    RequeueWander();
    const CVantorel& cView = m_pArea->m_cVantorel;
    const RECT& rView = cView.m_rViewport;
    LONG vx = 0;
    LONG vy = 0;
    cView.GetViewPosition(vx, vy);
    const BOOL bOnScreen = m_pos.x >= vx && m_pos.y >= vy && m_pos.x < vx + (rView.right - rView.left) &&
                           m_pos.y < vy + (rView.bottom - rView.top);
    if (!bOnScreen) {
        InsertAction(Step(ACTION_PAUSE_SECONDS, 1 + Random() % 40));
        return ACTION_DONE;
    }
    const BOOL bWalk = m_currAction.m_nId != ACTION_LOOK_ABOUT && Random() % 2 == 0;
    if (!bWalk) {
        InsertAction(Step(ACTION_FACE, Random() % 16));
        InsertAction(Step(ACTION_PAUSE_SECONDS, 1 + Random() % 10));
        return ACTION_DONE;
    }
    POINT pt;
    if (!PickWanderPoint(pt)) {
        InsertAction(Step(ACTION_PAUSE_SECONDS, 255));
        return ACTION_ERROR;
    }
    InsertAction(Step(ACTION_MOVE_TO_POINT, EXACT_SEARCH, pt));
    return ACTION_DONE;
}

SHORT CGameSprite::WanderContinuously() {
    if (m_bInterruptPending) return ACTION_INTERRUPTABLE;
    if (m_pArea == nullptr) return ACTION_ERROR;
    RequeueWander();
    POINT pt;
    PickWanderPoint(pt);
    InsertAction(Step(ACTION_MOVE_TO_POINT, EXACT_SEARCH, pt));
    return ACTION_DONE;
}
