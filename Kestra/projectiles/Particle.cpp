/*
 * Runs two particle effects that draw alike: particles go onto the view's effect surface, which is
 * then copied to the target surface. CGameSparkle is a registered game object that seeds its
 * particles in AddToArea, moves and recolours them in AIUpdate, and removes itself when the last
 * one lands. CParticle does not register itself: its constructor makes the whole fountain, and
 * Update steps it and returns FALSE once nothing is left. Both keep particle positions in 1024ths,
 * with y stretched by 4/3.
 */
#include "projectiles/Particle.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "res/types/Tk2DArray.h"
#include "video/TkParticle.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

constexpr int COLOUR_ROWS[12] = {5, 0, 6, 1, 8, 2, 7, 9, 3, 4, 10, 11};
// Where a repeating sparkle's later puffs start, relative to its position, taken in turn.
constexpr POINT REPEAT_OFFSETS[8] = {{3, -5}, {5, 5}, {-5, 3}, {-15, 5}, {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};
// Each row holds three neighbouring directions, and each next row is turned by an eighth of a
// circle. GetJetDirection returns even numbers from 0 to 14, so half of its result is the row.
constexpr POINT JETS[8][3] = {
    {{700, 700}, {0, 1000}, {-700, 700}},    {{0, 1000}, {-700, 700}, {-1000, 0}},
    {{-700, 700}, {-1000, 0}, {-700, -700}}, {{-1000, 0}, {-700, -700}, {0, -1000}},
    {{-700, -700}, {0, -1000}, {700, -700}}, {{0, -1000}, {700, -700}, {1000, 0}},
    {{700, -700}, {1000, 0}, {700, 700}},    {{1000, 0}, {700, 700}, {0, 1000}},
};

// The colour as the current mode shows it: faded, then brightened.
DWORD Shown(DWORD nRgb) {
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr) return nRgb;
    return pMode->ApplyBrightnessCorrection(pMode->ScaleByFadeLevel(nRgb));
}

const C2DArray* ColourTable() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cRuleTables.m_tSPRKLCLR : nullptr;
}

// One channel: digits taken modulo 256 as they come, so no length of
// number overflows.
BOOL Channel(LPCSTR& p, DWORD& n) {
    // At least one digit is required, and p is left just past the last one. "300" runs through 3
    // and 30 and ends as 44.
    if (*p < '0' || *p > '9') return FALSE;
    n = 0;
    while (*p >= '0' && *p <= '9') n = (n * 10 + static_cast<DWORD>(*p++ - '0')) % 256;
    return TRUE;
}

}  // namespace

// Accepts "RGB(r,g,b)" without spaces, and red goes in the low byte: "RGB(255,128,0)" gives
// 0x0080FF. On failure nRgb stays 0, which the constructor relies on for its black fallback.
BOOL CGameSparkle::ParseColour(const CString& sCell, DWORD& nRgb) {
    nRgb = 0;
    LPCSTR p = sCell;
    if (strncmp(p, "RGB(", 4) != 0) return FALSE;
    p += 4;
    DWORD aChannels[3] = {};
    for (int i = 0; i < 3; i++) {
        if (!Channel(p, aChannels[i])) return FALSE;
        if (*p++ != (i < 2 ? ',' : ')')) return FALSE;
    }
    nRgb = aChannels[0] | (aChannels[1] << 8) | (aChannels[2] << 16);
    return TRUE;
}

// Colours count from 1 while the map counts from 0: colour 4 reads row 1, and both 0 and 13 fall
// back to row 5, the row of colour 1.
int CGameSparkle::GetColourRow(WORD nColour) {
    return nColour >= 1 && nColour <= 12 ? COLOUR_ROWS[nColour - 1] : COLOUR_ROWS[0];
}

// An effect's parameter can carry any colour index: one outside the table
// reads a fixed row rather than past the end of the map.
CGameSparkle::CGameSparkle(WORD nColour, WORD nType, WORD nRepeatCount)
    : m_particleList(10),
      m_aColours{},
      m_aBands{},
      m_rBounds{0, 0, 0, 0},
      m_wType(nType),
      m_nRepeatCounter(0),
      m_nRepeatCount(nRepeatCount),
      m_ptExplosion{0, 0},
      m_nBaseGravity(BASE_GRAVITY) {
    if (nColour < 1 || nColour > 12) PlatformLogOnce("Sparkle colour %u is outside 1 to 12; colour 1 used", nColour);
    const C2DArray* pTable = ColourTable();
    const int nRow = GetColourRow(nColour);
    // Without a rule table the loop does not run and the colours stay black.
    for (int i = 0; i < COLOR_COUNT && pTable != nullptr; i++) {
        const CString& sCell = pTable->GetAt(i, nRow);
        if (!ParseColour(sCell, m_aColours[i])) {
            PlatformLogOnce("Sparkle colour cell \"%s\" is no RGB(r,g,b); black used", static_cast<LPCSTR>(sCell));
        }
    }
}

// The list holds bare pointers that belong to the sparkle, so each particle is deleted by hand.
CGameSparkle::~CGameSparkle() {
    while (!m_particleList.IsEmpty()) delete m_particleList.RemoveHead();
}

// Has to come before AddToArea, which aims the jets at this point at once; left unset, they aim at
// (0, 0).
void CGameSparkle::SetExplosionPoint(const POINT& pt) {
    TK_ASSERT(m_wType & TYPE_EXPLOSION);
    m_ptExplosion = pt;
}

// Takes the position in whole pixels but the speeds already in 1024ths. The stretch of y is
// rounded before scaling: y 100 becomes 133, then 136192.
void CGameSparkle::Particle(LONG x, LONG y, LONG nHeight, LONG dx, LONG dy, LONG dz, DWORD nRgb, LONG nGravity) {
    m_particleList.AddTail(new CPointParticle(x * 1024, y * 4 / 3 * 1024, nHeight * 1024, dx, dy, dz, nRgb, 0, nGravity,
                                              CPointParticle::FLAG_CONSTANT_FALL));
}

void CGameSparkle::AddPuff(const POINT& ptBase, LONG nHeight, BOOL bFirstColourOnly) {
    for (int i = 1; i <= PUFF_PARTICLES; i++) {
        // r sets both the sideways offset and the colour, so particles at odd offsets take the
        // second colour unless only the first is allowed.
        const int r = WinRand() % 10;
        const int s = WinRand();
        const DWORD nRgb = !bFirstColourOnly && (r & 1) ? m_aColours[1] : m_aColours[0];
        // Neighbouring particles drift to opposite sides, and each falls with 10 more gravity than
        // the one before, so the puff spreads out in height instead of dropping as one clump.
        Particle(ptBase.x + r, ptBase.y + s % 10, nHeight, (i & 1) ? 4 : -4, 0, 0, Shown(nRgb),
                 m_nBaseGravity + 10 * (i - 1));
    }
}

// Picks one of eight directions from p towards e. With e up and to the left by 10 each way, 160 <
// 270 holds but 380 < 70 does not, so the result is the diagonal 6, whose JETS row centres on
// (-700, -700). Equal points give 12.
SHORT CGameSparkle::GetJetDirection(const POINT& p, const POINT& e) {
    // An explosion point comes from an effect's target, which may lie
    // anywhere: the distances are taken wide enough for any two points.
    const int64_t dx = std::abs(static_cast<int64_t>(p.x) - e.x);
    const int64_t dy = std::abs(static_cast<int64_t>(p.y) - e.y);
    const BOOL bSteep = 16 * dx < 27 * dy;
    const BOOL bSteeper = bSteep && 38 * dx < 7 * dy;
    if (e.y < p.y) {
        if (e.x < p.x) return bSteeper ? 8 : bSteep ? 6 : 4;
        return bSteeper ? 8 : bSteep ? 10 : 12;
    }
    if (e.x < p.x) return bSteeper ? 0 : bSteep ? 2 : 4;
    return bSteeper ? 0 : bSteep ? 14 : 12;
}

void CGameSparkle::AddJets(LONG nHeight) {
    const SHORT d = GetJetDirection(m_pos, m_ptExplosion);
    // The box reaches 50 pixels each way around the raised starting point, but its left and top
    // edges are held at 0.
    m_rBounds = RECT{std::max<LONG>(m_pos.x - 50, 0), std::max<LONG>(m_pos.y - nHeight - 50, 0), m_pos.x + 50,
                     m_pos.y - nHeight + 50};
    const DWORD nRgb = Shown(m_aColours[0]);
    for (const POINT& ptJet : JETS[d / 2]) {
        for (int i = 1; i <= PUFF_PARTICLES; i++) {
            const LONG x = (m_pos.x - 10) + 2 * (WinRand() % 10);
            const LONG y = (m_pos.y - 10) + 2 * (WinRand() % 10);
            // Besides its sideways push each particle gets an upward speed of 1000, so a jet rises
            // before gravity brings it down.
            Particle(x, y, nHeight, ptJet.x, ptJet.y, 1000, nRgb, BASE_GRAVITY + 10 * (i - 1));
        }
    }
}

void CGameSparkle::AddToArea(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType) {
    const LONG aPercent[4] = {99, 85, 75, 55};
    // The bands are heights at which AIUpdate changes colour, as shares of the starting height: 40
    // gives 39, 34, 30 and 22.
    for (int i = 0; i < 4; i++) m_aBands[i] = static_cast<BYTE>(nHeight * aPercent[i] / 100);
    CVntGame* pGame = Game();
    // A sparkle that cannot be registered deletes itself, so the caller must not use its pointer
    // after this call without knowing that it was registered.
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    if (pArea != nullptr) {
        CGameObject::AddToArea(pArea, pt, nHeight, nListType);
    } else {
        m_pos = pt;
        m_posZ = nHeight;
    }
    // The explosion bit is tested first and alone decides for jets, while repeating needs the type
    // to match exactly.
    if (m_wType & TYPE_EXPLOSION) {
        AddJets(nHeight);
        return;
    }
    POINT ptBase;
    if (m_wType == TYPE_REPEAT) {
        m_nRepeatCounter = 0;
        // The box is larger than a plain sparkle's because later puffs start at scattered offsets
        // around the same point.
        m_rBounds = RECT{std::max<LONG>(pt.x - 13, 0), std::max<LONG>(pt.y - nHeight - 13, 0), pt.x + 13, pt.y + 13};
        ptBase = POINT{pt.x + 3, pt.y - 5};
    } else {
        m_rBounds = RECT{std::max<LONG>(pt.x - 5, 0), std::max<LONG>(pt.y - 5 - nHeight, 0), pt.x + 4, pt.y + 4};
        ptBase = POINT{pt.x - 5, pt.y - 5};
    }
    AddPuff(ptBase, nHeight, FALSE);
}

void CGameSparkle::AIUpdate() {
    if (m_particleList.IsEmpty()) return;
    for (POSITION pos = m_particleList.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the particle can be removed, so the walk survives the
        // deletion of the current entry.
        const POSITION posParticle = pos;
        CPointParticle* p = m_particleList.GetNext(pos);
        const LONG z = p->m_nZ >> 10;
        // Makes particles flicker as they fall: the height modulo 4 gives a factor from 1 to 4. At
        // height 6 the factor is 3, so a channel of 100 becomes 300 and is held at 255.
        const DWORD b = static_cast<DWORD>(z % 4) + 1;
        int nColour = -1;
        // Tested from the lowest band up. After a start at height 40, a particle at 25 is not
        // below 22 but is below 30, so it takes colour 3; at 39 or more it keeps the colour it
        // has.
        if (z < m_aBands[3])
            nColour = 4;
        else if (z < m_aBands[2])
            nColour = 3;
        else if (z < m_aBands[1])
            nColour = 2;
        else if (z < m_aBands[0])
            nColour = 1;
        if (nColour >= 0) {
            const DWORD c = m_aColours[nColour];
            p->m_nRed = static_cast<BYTE>(std::min<DWORD>((c & 0xFF) * b, 255));
            p->m_nGreen = static_cast<BYTE>(std::min<DWORD>(((c >> 8) & 0xFF) * b, 255));
            p->m_nBlue = static_cast<BYTE>(std::min<DWORD>(((c >> 16) & 0xFF) * b, 255));
        }
        // About half the time, a particle outside an explosion turns around sideways and loses a
        // quarter of its speed in y.
        if (!(m_wType & TYPE_EXPLOSION) && (WinRand() & 4)) {
            p->m_nDX = -p->m_nDX;
            p->m_nDY = (3 * p->m_nDY) >> 2;
        }
        const LONG v = p->m_nDZ - p->m_nGravity;
        p->m_nZ = std::max<LONG>(p->m_nZ + v, 0);
        if (p->m_nZ < 1) {
            m_particleList.RemoveAt(posParticle);
            delete p;
            // With the last particle gone the sparkle ends itself, even if a repeating one still
            // has puffs to come. It may be deleted here, so the return must follow directly.
            if (m_particleList.IsEmpty()) {
                RemoveFromArea();
                CVntGame* pGame = Game();
                if (pGame != nullptr && pGame->m_cObjectArray.DeleteWaiting(m_id, CGameObjectArray::THREAD_ASYNCH,
                                                                            nullptr) == CGameObjectArray::SUCCESS) {
                    delete this;
                }
                return;
            }
            continue;
        }
        p->m_nX += p->m_nDX;
        p->m_nY += p->m_nDY;
        p->m_nDZ = v;
    }
    // A repeating sparkle adds one more puff each update until its count.
    if (m_wType == TYPE_REPEAT && m_nRepeatCounter < m_nRepeatCount) {
        const POINT& o = REPEAT_OFFSETS[m_nRepeatCounter++ % 8];
        AddPuff(POINT{m_pos.x + o.x, m_pos.y + o.y}, m_posZ, TRUE);
    }
}

void CGameSparkle::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    constexpr DWORD FX_FLAGS = 0x101;
    if (pArea == nullptr || pVidMode == nullptr || m_particleList.IsEmpty()) return;
    if (!pArea->m_cVisibility.IsSeen(m_pos)) return;
    CVantorel& cView = pArea->m_cVantorel;
    if (!cView.IsInView(m_rBounds)) return;
    const LONG nWidth = m_rBounds.right - m_rBounds.left;
    const RECT rFrame = {0, 0, nWidth, m_rBounds.bottom - m_rBounds.top};
    // Centres the surface on the sparkle and lifts it by its height; the type then adds its own
    // lift, which for an explosion is half of its 100-pixel box.
    POINT ptDest = {m_pos.x - (nWidth >> 1), m_pos.y - m_posZ};
    if (m_wType == TYPE_REPEAT) ptDest.y -= 8;
    if (m_wType & TYPE_EXPLOSION) ptDest.y -= 50;
    if (!cView.PrepareFxSurface(rFrame, FX_FLAGS, nSurface, ptDest, POINT{0, 0})) return;
    if (!cView.LockFxSurface(rFrame, FX_FLAGS)) return;
    // Without a matching video mode the loop draws nothing, but the steps below still run so that
    // the locked surface is released.
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pVidMode);
    for (POSITION pos = m_particleList.GetHeadPosition(); pos != nullptr && pVnt != nullptr;) {
        CPointParticle* p = m_particleList.GetNext(pos);
        // The faded and brightened colour is used only for this drawing. Without putting the
        // stored one back, the correction would pile up from frame to frame.
        const BYTE aSaved[3] = {p->m_nRed, p->m_nGreen, p->m_nBlue};
        const DWORD nRgb =
            Shown(p->m_nRed | (static_cast<DWORD>(p->m_nGreen) << 8) | (static_cast<DWORD>(p->m_nBlue) << 16));
        p->m_nRed = static_cast<BYTE>(nRgb);
        p->m_nGreen = static_cast<BYTE>(nRgb >> 8);
        p->m_nBlue = static_cast<BYTE>(nRgb >> 16);
        pVnt->RenderParticleOnFx(p, m_rBounds, CPointParticle::STYLE_POINTS, 5);
        p->m_nRed = aSaved[0];
        p->m_nGreen = aSaved[1];
        p->m_nBlue = aSaved[2];
    }
    cView.RenderClippingPolysOnFx(m_pos.x, m_pos.y, 0, POINT{0, 0}, m_rBounds, FALSE, FX_FLAGS);
    cView.UnlockFxSurface(FX_FLAGS, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, ptDest.x, ptDest.y, 0, 0, FX_FLAGS);
}

// ---- The blood fountain ----

namespace {

// The effect surface the fountain is drawn through, less one pixel.
constexpr LONG FOUNTAIN_W = 255;
constexpr LONG FOUNTAIN_H = 63;
constexpr int FOUNTAIN_DROPS_AT_LEAST = 30;

}  // namespace

// m_ptOrigin and m_rBounds describe the same rectangle, but only the bounds are held at 0 or
// above: at x 100 the origin is -27 while the left bound is 0. Drops are made here, so Update and
// Render can follow directly.
CParticle::CParticle(CGameArea* pArea, LONG x, LONG y, LONG nHeight, WORD nHitDirection, WORD nBurstType,
                     LONG nFrameHeight)
    : m_pArea(pArea),
      m_particleList(10),
      m_splashList(10),
      m_ptOrigin{x - (FOUNTAIN_W >> 1), y - nHeight - (FOUNTAIN_H >> 1)},
      m_nX(x),
      m_nY(y),
      m_nHeight(nHeight),
      m_nTick(0),
      m_aColours{109 | (36 << 8), 159 | (42 << 8), 180 | (50 << 8) | (15 << 16)},
      m_rBounds{std::max<LONG>(x - (FOUNTAIN_W >> 1), 0), std::max<LONG>(y - nHeight - (FOUNTAIN_H >> 1), 0),
                x + (FOUNTAIN_W >> 1), y - nHeight + (FOUNTAIN_H >> 1)},
      m_nHitDirection(nHitDirection),
      m_nDrawStyle(CPointParticle::STYLE_DOTS),
      m_nBurstType(nBurstType),
      m_nFrameHeight(nFrameHeight),
      m_bFlag(1) {
    CreateFountain();
}

CParticle::~CParticle() {
    while (!m_particleList.IsEmpty()) delete m_particleList.RemoveHead();
    while (!m_splashList.IsEmpty()) delete m_splashList.RemoveHead();
}

// Makes drops in groups of 1 to 20 and returns how many. Each group adds 0 to 4 to the sum, so
// reaching 30 takes at least 8 groups.
int CParticle::CreateFountain() {
    m_nDrawStyle = CPointParticle::STYLE_DOTS;
    CPointParticle cTemplate;
    cTemplate.m_nTrailLength = 1;
    cTemplate.m_nStartTick = m_nTick;
    // Drops start between a fifth and four fifths of the frame's height, in 1024ths: a height of
    // 50 gives 10240 to 40960, or 10 to 40 pixels.
    const LONG nLow = m_nFrameHeight * 2048 / 10;
    const LONG nHigh = m_nFrameHeight * 8192 / 10;
    auto colour = [this, &cTemplate](int n) {
        cTemplate.m_nRed = static_cast<BYTE>(m_aColours[n]);
        cTemplate.m_nGreen = static_cast<BYTE>(m_aColours[n] >> 8);
        cTemplate.m_nBlue = static_cast<BYTE>(m_aColours[n] >> 16);
    };
    int nMade = 0;
    int nSum = 0;
    while (nSum < FOUNTAIN_DROPS_AT_LEAST) {
        LONG vx = WinRand() % (2 * FULL_VELOCITY) - FULL_VELOCITY;
        LONG vy = WinRand() % (2 * FULL_VELOCITY) - FULL_VELOCITY;
        // The test keeps the modulo from dividing by zero when the frame height is 0.
        const LONG z = nLow + (nHigh > nLow ? WinRand() % (nHigh - nLow) : 0);
        const int n = WinRand() % 20;
        cTemplate.m_nX = m_nX * 1024;
        cTemplate.m_nY = m_nY * 4096 / 3;
        cTemplate.m_nZ = z;
        colour(WinRand() % 2);
        m_particleList.AddTail(new CPointParticle(cTemplate));
        nMade++;
        for (int i = 0; i < n; i++) {
            colour(WinRand() % 2);
            cTemplate.m_nDX = vx;
            cTemplate.m_nDY = (3 * vy) >> 2;
            cTemplate.m_nDZ = WinRand() % 8000;
            m_particleList.AddTail(new CPointParticle(cTemplate));
            nMade++;
            // Raising both speeds a little after each drop fans the group out instead of stacking
            // it on one path.
            vx += VELOCITY_INC;
            vy += VELOCITY_INC;
        }
        nSum += WinRand() % 5;
    }
    return nMade;
}

BOOL CParticle::Update() {
    m_nTick++;
    // Splashes are stepped before drops, so one born in this tick makes its first step in the
    // next.
    for (POSITION pos = m_splashList.GetHeadPosition(); pos != nullptr;) {
        const POSITION posSplash = pos;
        CPointParticle* p = m_splashList.GetNext(pos);
        if (p->Step() == CPointParticle::STEP_DONE) {
            m_splashList.RemoveAt(posSplash);
            delete p;
        }
    }
    for (POSITION pos = m_particleList.GetHeadPosition(); pos != nullptr;) {
        const POSITION posDrop = pos;
        CPointParticle* p = m_particleList.GetNext(pos);
        // Stopping early relies on the list being in order of start tick, so new drops must go on
        // the tail.
        if (p->m_nStartTick > m_nTick) break;
        const BYTE nResult = p->Step();
        // A landed drop not marked as copied leaves a splash at ground level, thrown up again at
        // 1024, 2048, 3072 or 4096. The drop itself stays listed until its own Step reports it
        // done.
        if (nResult == CPointParticle::STEP_LANDED && p->m_bCopied == 0) {
            CPointParticle* pSplash = new CPointParticle(*p);
            pSplash->m_nZ = 0;
            pSplash->m_nDY = (3 * p->m_nDY) >> 2;
            pSplash->m_nDZ = (WinRand() % 4) * 1024 + 1024;
            pSplash->m_nTrailLength = 2;
            m_splashList.AddTail(pSplash);
        } else if (nResult == CPointParticle::STEP_DONE) {
            m_particleList.RemoveAt(posDrop);
            delete p;
        }
    }
    return !m_particleList.IsEmpty() || !m_splashList.IsEmpty();
}

void CParticle::Render(CVidMode* pVidMode, INT nSurface) {
    constexpr DWORD FX_FLAGS = 0x101;
    if (m_pArea == nullptr || (m_particleList.IsEmpty() && m_splashList.IsEmpty())) return;
    CVantorel& cView = m_pArea->m_cVantorel;
    if (!cView.IsInView(m_rBounds)) return;
    const RECT rFrame = {0, 0, m_rBounds.right - m_rBounds.left, m_rBounds.bottom - m_rBounds.top};
    if (!cView.PrepareFxSurface(rFrame, FX_FLAGS, -1, POINT{0, 0}, POINT{0, 0})) return;
    if (!cView.LockFxSurface(rFrame, FX_FLAGS)) return;
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pVidMode != nullptr ? pVidMode : cView.m_pVidMode);
    const DWORD nLight = cView.m_rgbAreaLight;
    auto draw = [&](CPointParticle* p, WORD nStyle, WORD nSize) {
        const BYTE aSaved[3] = {p->m_nRed, p->m_nGreen, p->m_nBlue};
        // Each channel is dimmed by the area's light, so 200 under a light of 128 is drawn as 100,
        // and the stored colour is put back afterwards.
        p->m_nRed = static_cast<BYTE>(p->m_nRed * (nLight & 0xFF) / 256);
        p->m_nGreen = static_cast<BYTE>(p->m_nGreen * ((nLight >> 8) & 0xFF) / 256);
        p->m_nBlue = static_cast<BYTE>(p->m_nBlue * ((nLight >> 16) & 0xFF) / 256);
        pVnt->RenderParticleOnFx(p, m_rBounds, nStyle, nSize);
        p->m_nRed = aSaved[0];
        p->m_nGreen = aSaved[1];
        p->m_nBlue = aSaved[2];
    };
    if (pVnt != nullptr) {
        for (POSITION pos = m_splashList.GetHeadPosition(); pos != nullptr;) {
            draw(m_splashList.GetNext(pos), CPointParticle::STYLE_POINTS, 5);
        }
        for (POSITION pos = m_particleList.GetHeadPosition(); pos != nullptr;) {
            CPointParticle* p = m_particleList.GetNext(pos);
            if (p->m_nStartTick > m_nTick) break;
            // Dots get a new random size from 1 to 5 on each drawing, which makes the drops
            // shimmer.
            const WORD nSize = m_nDrawStyle == CPointParticle::STYLE_DOTS ? static_cast<WORD>(WinRand() % 5 + 1) : 5;
            draw(p, m_nDrawStyle, nSize);
        }
    }
    // The bounds were raised by m_nHeight, so they are lowered by as much to clip against what
    // stands at ground level.
    const RECT rLowered = {m_rBounds.left, m_rBounds.top + m_nHeight, m_rBounds.right, m_rBounds.bottom + m_nHeight};
    cView.RenderClippingPolysOnFx(m_nX, m_nY, -m_nHeight, POINT{0, 0}, rLowered, FALSE, FX_FLAGS);
    cView.UnlockFxSurface(FX_FLAGS, nullptr, 0);
    cView.BltFxToBack(nSurface, rFrame, m_ptOrigin.x, m_ptOrigin.y, 0, 0, FX_FLAGS);
}
