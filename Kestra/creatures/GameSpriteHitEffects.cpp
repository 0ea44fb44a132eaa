// A hit shown on a creature: a blood splash, or elemental sparks scattered
// over its lower body; a shattered body flying apart in chunks; and the
// storm's strike at a creature in view.
#include <algorithm>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/ColorEffects.h"
#include "animations/ColorRangeCode.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "creatures/Item.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageEffect.h"
#include "projectiles/GameChunk.h"
#include "projectiles/Particle.h"
#include "script/AIAction.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

constexpr BYTE KIND_BLOOD = 0;
constexpr BYTE KIND_NONE = 4;
constexpr SHORT SIZE_PARTICLES = 7;
// A live spark entry packs its sequence in the high byte and its frame in the low byte. This value
// marks an unused slot, and the first one met ends a column's list.
constexpr WORD SPARK_EMPTY = 0xFFFF;
// Any nonzero value in m_hitEffectFlags sends the step and the drawing down the spark path, while
// zero means the blood cell.
constexpr DWORD HIT_FLAGS_ELEMENTAL = 0x200;
constexpr LONG VESSIK_PARTICLES = 100;
constexpr SHORT ACTION_SPELL_BY_NAME = 181;
constexpr BYTE HIT_PROJECTILE_POWER = 10;

// Unsigned, so the remainders taken from it are not negative before they are cast to LONG and
// mixed with signed offsets.
DWORD Rand() { return static_cast<DWORD>(WinRand()); }

}  // namespace

// Both arrays go together because the step and the drawing test only m_pHitSparks before they read
// the points too. Clearing the pointers lets this run again on every idle tick and before each new
// effect.
void CGameSprite::FreeHitSparks() {
    delete[] m_pHitSparks;
    delete[] m_pHitSparkPoints;
    m_pHitSparks = nullptr;
    m_pHitSparkPoints = nullptr;
}

// Sizes other than SIZE_PARTICLES go to PlayHitEffect as a blood cell, with no extra ticks. The
// fountain leaves the hit effect's countdown and sparks alone, so it can run beside one.
void CGameSprite::ShowHitBlood(SHORT nDirection, SHORT nSize) {
    if (nSize != SIZE_PARTICLES) {
        PlayHitEffect(KIND_BLOOD, static_cast<BYTE>(nSize), 0, 1);
        return;
    }
    // The largest blood is a fountain of drops, shown only at the fullest
    // gore setting; it rises from half the body's height.
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_cOptions.m_nVessikType != VESSIK_PARTICLES || m_pArea == nullptr ||
        m_animation.m_animation == nullptr) {
        return;
    }
    RECT rFrame;
    POINT ptCentre;
    m_animation.GetCurrentFrameRect(rFrame, ptCentre, m_posZ);
    const LONG nFrameHeight = rFrame.bottom - rFrame.top;
    m_particles.AddTail(new CParticle(m_pArea, m_pos.x, m_pos.y, nFrameHeight * 5 / 10, static_cast<WORD>(nDirection),
                                      CParticle::BURST_FOUNTAIN, nFrameHeight));
}

// Starts the one hit effect a creature can show, replacing the current one. It picks the cell,
// sizes the spark arrays and sets the countdown last. StepHitEffect then advances the effect and
// RenderHitEffect draws it.
void CGameSprite::PlayHitEffect(BYTE nKind, BYTE nSize, BYTE nExtraTicks, BYTE bFireProjectile) {
    // Zero means no effect, so each early return below leaves the creature with nothing to step or
    // draw, even if an older effect was running.
    m_nHitEffectCountdown = 0;
    FreeHitSparks();
    if (nKind > KIND_NONE || m_animation.m_animation == nullptr) {
        // Kinds come from effects and projectiles of the data.
        WalkLogOnce("hit kind", "A creature: hit effect kind %d refused", static_cast<int>(nKind));
        return;
    }
    if (nKind == KIND_BLOOD) {
        static const char* const aBlood[8] = {nullptr, nullptr, nullptr, "BLOODL", "BLOODM", "BLOODS", "BLOODCR",
                                              "BLOODL"};
        // The first three names in the table are null, so this range check must come before the
        // lookup.
        if (nSize < 3 || nSize > 7) return;
        m_hitEffectFlags = 0;
        CVntGame* pGame = Game();
        if (pGame != nullptr) {
            m_palBlood.FillRangeFromBitmap(0, m_animation.GetColorBlood(), pGame->m_cPaletteBitmap);
            m_vcBlood.SetPalette(m_palBlood);
        }
        m_vcBlood.SetResRef(CResRef(aBlood[nSize]), FALSE, TRUE);
        m_vcBlood.SetSequence(0);
        m_vcBlood.SetFrame(0);
        // These three give (0 + 1 - 1) * 1 = 0 slots, so blood gets no spark arrays, and the
        // single column adds just one tick to the countdown.
        m_nSparkColumns = 1;
        m_nSparksPerColumn = 0;
        m_nSparksRandom = 1;
    } else {
        if (bFireProjectile == 1) FireHitProjectile(nKind);
        static const char* const aSparks[5] = {nullptr, "FireL", "ElectrL", "ColdL", "None"};
        m_hitEffectFlags = HIT_FLAGS_ELEMENTAL;
        m_vcHitEffect.SetResRef(CResRef(aSparks[nKind]), FALSE, TRUE);
        m_vcHitEffect.SetSequence(0);
        // Kinds 2 and 4 draw each spark's sequence at random from the whole cell file. The others
        // stay on sequence 0 and use mode 1, which matters when the body is taller than the
        // drawing surface.
        const BOOL bAllSequences = nKind == 2 || nKind == 4;
        m_nSparkSequences = bAllSequences ? m_vcHitEffect.GetSequenceCount(FALSE) : 1;
        m_nHitEffectMode = bAllSequences ? 0 : 1;
        if (nKind != KIND_NONE) {
            if (nSize > 2) {
                WalkLogOnce("hit size", "A creature: elemental hit of size %d refused", static_cast<int>(nSize));
                return;
            }
            static const signed char aFixed[3] = {-2, -1, 0};
            static const BYTE aRandom[3] = {4, 3, 2};
            // A column gets fixed + Rand() % random sparks, and zero or less means none. Size 0
            // gives -2 to 1, size 1 gives -1 to 1 and size 2 gives 0 or 1, so a larger size raises
            // the chance of a spark from 1 in 4 to 1 in 3 to 1 in 2. The negative is stored in a
            // BYTE, -2 as 254, so readers must cast it back to signed char. Kind 3 gets zero
            // slots.
            m_nSparksPerColumn = nKind == 3 ? 0 : static_cast<BYTE>(aFixed[nSize]);
            m_nSparksRandom = nKind == 3 ? 1 : aRandom[nSize];
        }
        // One column for each frame of sequence 0; the columns are refilled in turn, so sparks of
        // different ages show together.
        m_nSparkColumns = m_vcHitEffect.GetFrameCount(0, FALSE);
    }
    // The same sum as SparkSlots, times the columns. The two must change together, since the step
    // and the drawing index the arrays with SparkSlots.
    const LONG nSlots = (static_cast<signed char>(m_nSparksPerColumn) + m_nSparksRandom - 1) * m_nSparkColumns;
    if (nSlots > 0 && nKind != KIND_BLOOD) {
        m_pHitSparks = new (std::nothrow) WORD[static_cast<size_t>(nSlots)];
        m_pHitSparkPoints = new (std::nothrow) POINT[static_cast<size_t>(nSlots)];
        if (m_pHitSparks == nullptr || m_pHitSparkPoints == nullptr) {
            // One of the two allocations may have succeeded, so both are released. The countdown
            // is still zero and no effect starts.
            FreeHitSparks();
            return;
        }
        std::fill(m_pHitSparks, m_pHitSparks + nSlots, SPARK_EMPTY);
        std::fill(m_pHitSparkPoints, m_pHitSparkPoints + nSlots, POINT{0, 0});
    }
    // With 8 columns and no extra ticks this is 17. New sparks appear while the count is 17 down
    // to 8, and the rest of the count lets the last ones play out. The cap keeps the sum within a
    // BYTE.
    m_nHitEffectCountdown = static_cast<BYTE>(std::min(255, nExtraTicks + m_nSparkColumns + 9));
    // Gives the drawing a frame and centre to use before the first step has stored any.
    m_animation.GetCurrentFrameRect(m_rHitEffectFrame, m_ptHitEffectCentre, m_posZ);
}

// The element's own burst at the creature itself, fired from it: fire,
// electricity, cold, or a plain one. It comes as a message rather than being
// added at once: a hit is shown while the damage is being applied, and an
// effect applied then would take the statistics the rest of that pass reads.
void CGameSprite::FireHitProjectile(BYTE nKind) {
    // Indexed by kind. Kind 2 takes 65 and kind 3 takes 64, so the values do not run in the order
    // of the kinds.
    static const LONG aIndex[KIND_NONE + 1] = {0, 63, 65, 64, 66};
    if (nKind == KIND_BLOOD || nKind > KIND_NONE || g_pKestraTalvik == nullptr) return;
    CGameEffect* pEffect = CreateFireExpansionProjectileEffect(this, aIndex[nKind], HIT_PROJECTILE_POWER, 0);
    if (pEffect == nullptr) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, m_id, m_id), 0);
}

// The most sparks one column can hold: the fixed part plus the largest random part. For size 0
// that is -2 + 4 - 1 = 1.
LONG CGameSprite::SparkSlots() const {
    return (static_cast<signed char>(m_nSparksPerColumn) + m_nSparksRandom - 1);
}

// Advances the effect by one step, and each path with a running countdown takes one off it. Blood
// moves on a frame at a time; once on its last frame it falls through to the plain countdown, as
// it has no spark arrays.
void CGameSprite::StepHitEffect() {
    if (m_nHitEffectCountdown == 0) {
        FreeHitSparks();
        return;
    }
    if (!m_vcBlood.IsLastFrame() && m_hitEffectFlags == 0) {
        m_vcBlood.NextFrame();
        m_nHitEffectCountdown--;
        return;
    }
    if (m_pHitSparks == nullptr || m_animation.m_animation == nullptr) {
        m_nHitEffectCountdown--;
        return;
    }
    RECT rFrame;
    POINT c;
    m_animation.GetCurrentFrameRect(rFrame, c, m_posZ);
    const LONG w = rFrame.right - rFrame.left;
    const LONG h = rFrame.bottom - rFrame.top;
    // The arrays are made only when slots times columns is above zero, so neither is zero here and
    // the remainder by nColumns below is defined.
    const LONG nSlots = SparkSlots();
    const LONG nColumns = m_nSparkColumns;
    const DWORD nTick = WalkGameTime();
    BOOL bStored = FALSE;
    for (LONG col = 0; col < nColumns; col++) {
        WORD* pEntries = m_pHitSparks + col * nSlots;
        POINT* pPoints = m_pHitSparkPoints + col * nSlots;
        // One column is due for refilling at a time, for two units of game time. With 8 columns,
        // times 0 and 1 refill column 0, times 2 and 3 column 1, and times 16 and 17 column 0
        // again.
        if (static_cast<LONG>((nTick / 2) % static_cast<DWORD>(nColumns)) == col) {
            std::fill(pEntries, pEntries + nSlots, SPARK_EMPTY);
            // Near the end a column is emptied but not refilled, so no spark is born with too few
            // steps left.
            if (m_nHitEffectCountdown < nColumns) continue;
            LONG n = static_cast<signed char>(m_nSparksPerColumn) +
                     (m_nSparksRandom != 0 ? static_cast<LONG>(Rand() % m_nSparksRandom) : 0);
            // A negative count passes through and the loop below simply makes nothing.
            n = std::min(n, nSlots);
            for (LONG i = 0; i < n; i++) {
                const WORD nSeq = m_nSparkSequences != 0 ? static_cast<WORD>(Rand() % m_nSparkSequences) : 0;
                pEntries[i] = static_cast<WORD>(nSeq << 8);
                // Points are kept relative to the body's centre, across the middle third and the
                // lower four fifths of the frame. With w = 90, h = 100 and centre (45, 80), x
                // falls in -15 to 15 and y in -60 to 20.
                pPoints[i] = {w / 3 + static_cast<LONG>(Rand() % static_cast<DWORD>(w / 3 + 1)) - c.x,
                              h - static_cast<LONG>(Rand() % static_cast<DWORD>(h * 4 / 5 + 1)) - c.y};
            }
            continue;
        }
        for (LONG i = 0; i < nSlots && pEntries[i] != SPARK_EMPTY; i++) {
            POINT& p = pPoints[i];
            // The body's frame may have changed size or centre since the spark was placed. A
            // coordinate now outside the band is rolled again, and the other one is kept.
            if (p.x < w / 3 - c.x || p.x > 2 * w / 3 - c.x) {
                p.x = w / 3 + static_cast<LONG>(Rand() % static_cast<DWORD>(w / 3 + 1)) - c.x;
            }
            if (p.y < h - c.y - h * 4 / 5 - 1 || p.y > h - c.y) {
                p.y = h - static_cast<LONG>(Rand() % static_cast<DWORD>(h * 4 / 5 + 1)) - c.y;
            }
            // The drawing's frame is refreshed only when a live spark has been fitted to it, and
            // once per step is enough.
            if (!bStored) {
                bStored = TRUE;
                m_rHitEffectFrame = rFrame;
                m_ptHitEffectCentre = c;
            }
            // The mask keeps a frame count past 255 from carrying into the sequence: 0x02FF
            // becomes 0x0200.
            pEntries[i] = static_cast<WORD>((pEntries[i] & 0xFF00) | ((pEntries[i] + 1) & 0xFF));
        }
    }
    m_nHitEffectCountdown--;
}

// Draws what StepHitEffect left, without advancing it. Cells go onto the effect surface, are
// clipped against the area there and are then copied to the back surface. After a successful lock,
// every path must reach the unlock.
void CGameSprite::RenderHitEffect(CVidMode* pVidMode, INT nSurface) {
    if (m_nHitEffectCountdown == 0 || m_pArea == nullptr || m_animation.m_animation == nullptr) return;
    const DWORD dwFlags = (m_animation.IsMirrored() ? 0x10 : 0) | m_hitEffectFlags;
    const BOOL bDither = IsDithered(m_pArea);
    CVantorel& v = m_pArea->m_cVantorel;
    const LONG nHeight = m_pArea->GetHeight(m_pos, m_listType);
    if (m_hitEffectFlags == 0) {
        if (m_vcBlood.IsLastFrame()) return;
        POINT ptCenter = {0, 0};
        SIZE size = {0, 0};
        if (!m_vcBlood.GetCurrentFrameCenter(&ptCenter, FALSE) || !m_vcBlood.GetCurrentFrameDimensions(&size, FALSE)) {
            return;
        }
        // Raises the splash from the feet by half the body centre's y, so it sits on the body.
        const POINT ptAt = {m_pos.x, m_pos.y + nHeight + m_posZ - m_ptHitEffectCentre.y / 2};
        const RECT rFx = {0, 0, size.cx, size.cy};
        const DWORD dwDraw = dwFlags | 0x80;
        if (!v.PrepareFxSurface(rFx, dwDraw, nSurface, ptAt, ptCenter) || !v.LockFxSurface(rFx, dwDraw)) return;
        v.RenderCellOnFx(&m_vcBlood, ptCenter.x, ptCenter.y, dwDraw, 0);
        v.RenderClippingPolysOnFx(ptAt.x, ptAt.y, 0, ptCenter, rFx, bDither, dwDraw);
        v.UnlockFxSurface(dwDraw, nullptr, 0);
        v.BltFxToBack(nSurface, rFx, ptAt.x, ptAt.y, ptCenter.x, ptCenter.y, dwDraw);
        return;
    }
    if (m_pHitSparks == nullptr || pVidMode == nullptr) return;
    RECT rFx = {0, 0, std::min<LONG>(m_rHitEffectFrame.right - m_rHitEffectFrame.left, CVIDVNT_FX_WIDTH),
                std::min<LONG>(m_rHitEffectFrame.bottom - m_rHitEffectFrame.top, CVIDVNT_FX_HEIGHT)};
    LONG nOffsetY = 0;
    switch (m_nHitEffectMode) {
        case 0:
            break;
        case 1:
            // Keeps the lower part of a body too tall for the surface. If the frame is 40 rows
            // taller, the sparks are drawn 40 rows higher, so those near the feet still fall
            // inside the rectangle.
            nOffsetY = std::max<LONG>(0, (m_rHitEffectFrame.bottom - m_rHitEffectFrame.top) - CVIDVNT_FX_HEIGHT);
            break;
        case 2:
            rFx.bottom = std::min<LONG>(rFx.bottom, CVIDVNT_FX_HEIGHT - 1);
            break;
        default:
            return;
    }
    const DWORD dwDraw = dwFlags | (((m_hitEffectFlags & 0x208) != 0) ? 0x80 : 0x101);
    const POINT ptPos = {m_pos.x, m_pos.y + nHeight + m_posZ};
    if (!v.PrepareFxSurface(rFx, dwDraw, nSurface, ptPos, m_ptHitEffectCentre) || !v.LockFxSurface(rFx, dwDraw)) return;
    BOOL bDrawn = FALSE;
    const LONG nSlots = SparkSlots();
    for (LONG col = 0; col < m_nSparkColumns; col++) {
        for (LONG i = 0; i < nSlots; i++) {
            const WORD nEntry = m_pHitSparks[col * nSlots + i];
            if (nEntry == SPARK_EMPTY) break;
            m_vcHitEffect.SetSequence(static_cast<SHORT>(nEntry >> 8));
            m_vcHitEffect.SetFrame(static_cast<SHORT>(nEntry & 0xFF));
            POINT ptSpark = m_pHitSparkPoints[col * nSlots + i];
            // Points are stored unmirrored around the centre, so changing the sign of x follows a
            // mirrored body.
            if ((dwDraw & 0x10) != 0) ptSpark.x = -ptSpark.x;
            POINT ptCell = {0, 0};
            SIZE size = {0, 0};
            if (!m_vcHitEffect.GetCurrentFrameCenter(&ptCell, FALSE) ||
                !m_vcHitEffect.GetCurrentFrameDimensions(&size, FALSE)) {
                continue;
            }
            const LONG x = m_ptHitEffectCentre.x + ptSpark.x - ptCell.x;
            const LONG y = m_ptHitEffectCentre.y + ptSpark.y - nOffsetY - ptCell.y;
            // Skips a spark whose cell would cross the right or bottom edge, or start within a
            // quarter of its own size of the left or top. A cell 20 wide in a rectangle 90 wide
            // needs x from 5 to 70.
            if (x < rFx.left + size.cx / 4 || y < rFx.top + size.cy / 4 || x + size.cx > rFx.right ||
                y + size.cy > rFx.bottom) {
                continue;
            }
            v.RenderCellOnFx(&m_vcHitEffect, x + ptCell.x, y + ptCell.y, dwDraw, 0);
            bDrawn = TRUE;
        }
    }
    // With nothing drawn, the clipping and the copy are skipped, but the surface still has to be
    // unlocked.
    if (bDrawn) v.RenderClippingPolysOnFx(ptPos.x, ptPos.y, 0, m_ptHitEffectCentre, rFx, bDither, dwDraw);
    v.UnlockFxSurface(dwDraw, nullptr, 0);
    if (bDrawn) v.BltFxToBack(nSurface, rFx, ptPos.x, ptPos.y, m_ptHitEffectCentre.x, m_ptHitEffectCentre.y, dwDraw);
}

void CGameSprite::Shatter(BYTE nKind) {
    if (nKind > 2 || m_animation.m_animation == nullptr) {
        WalkLogOnce("shatter", "A creature: shatter kind %d refused", static_cast<int>(nKind));
        return;
    }
    RECT rFrame;
    POINT c;
    // Read before m_posZ changes, since the call takes m_posZ. The chunks below start from this
    // same centre.
    m_animation.GetCurrentFrameRect(rFrame, c, m_posZ);
    m_posZ = -(c.y / 2);
    // One, two or three times m_nBounces: with 2 bounces the speed is 2, 4 or 6. Each chunk rolls
    // its own speed the same way.
    m_nFallVelocity = m_nBounces * static_cast<LONG>(Rand() % 3) + m_nBounces;
    m_bAnimating = TRUE;
    static const BYTE aColour[3] = {71, 72, 70};
    const BYTE nColour = aColour[nKind];
    for (BYTE nRange = 0; nRange < 8; nRange++) {
        // Only the ranges that exist go into the list the other players
        // are sent: their readers refuse a list naming one that does not.
        CColorRange* pRange = ColorRangeCodeNamesARange(nRange) ? new (std::nothrow) CColorRange : nullptr;
        if (pRange != nullptr) {
            pRange->m_nRange = nRange;
            pRange->m_nValue = nColour;
            m_derivedStats.m_cColorRanges.AddTail(pRange);
        }
        // Set for all eight ranges, including those kept out of the list.
        m_animation.SetColorRange(nRange, nColour);
    }
    BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) = 0;
    BaseStat(CGAMESPRITE_BASESTATS_ANIMATION + 1) = 0;
    auto OneChunk = [&](WORD nAnimation) {
        const LONG nSpan = c.y * 3 / 5;
        // Chunks start between one fifth and just under four fifths of the centre's y above the
        // ground. With c.y = 100 that is -20 to -79. The test avoids a remainder by zero on a very
        // small body.
        const LONG nStart = -(c.y / 5 + (nSpan != 0 ? static_cast<LONG>(Rand() % static_cast<DWORD>(nSpan)) : 0));
        const POINT ptOffset = {static_cast<LONG>(Rand() % 7) - 3, static_cast<LONG>(Rand() % 7) - 3};
        const LONG nSpeed = m_nBounces * static_cast<LONG>(Rand() % 3) + m_nBounces;
        CGameChunk::Make(nAnimation, nColour, m_pArea, m_pos, ptOffset, nStart, nSpeed);
    };
    // Kind 2 breaks into seven set pieces with a blood fountain; the others scatter 10 to 25
    // pieces of one kind.
    if (nKind == 2) {
        for (WORD nAnimation : {0x210, 0x200, 0x200, 0x220, 0x220, 0x240, 0x240}) OneChunk(nAnimation);
        ShowHitBlood(0, SIZE_PARTICLES);
        return;
    }
    const DWORD nChunks = 10 + Rand() % 16;
    for (DWORD i = 0; i < nChunks; i++) OneChunk(0x100);
}

void CGameSprite::CheckLightningStrike() {
    if (m_pArea == nullptr) return;
    LONG nViewX = 0;
    LONG nViewY = 0;
    m_pArea->m_cVantorel.GetViewPosition(nViewX, nViewY);
    const RECT& r = m_pArea->m_cVantorel.m_rViewport;
    // The view's left and top edges count as inside, its right and bottom edges as outside.
    if (m_pos.x < nViewX || m_pos.y < nViewY || m_pos.x >= nViewX + (r.right - r.left) ||
        m_pos.y >= nViewY + (r.bottom - r.top)) {
        return;
    }
    LONG nChance = 30;
    if (CItem* pArmor = m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR]) {
        const WORD nCode = pArmor->GetAnimationCode();
        const char c0 = static_cast<char>(nCode >> 8);
        const char c1 = static_cast<char>(nCode & 0xFF);
        // The chance is 30 in 100 without armour. A code starting with '3' makes it 65 and one
        // starting with '4' makes it 100, a certain strike as the roll stops at 99. A second
        // letter 'W' keeps it at 30.
        if (c1 != 'W' && c0 == '3') nChance += 35;
        if (c1 != 'W' && c0 == '4') nChance += 70;
    }
    if (static_cast<LONG>(Rand() % 100) >= nChance) return;
    // The strike is not applied here. The creature is sent an action that names itself as the
    // target, through the message handler.
    CAIAction cAction;
    cAction.m_nId = ACTION_SPELL_BY_NAME;
    cAction.m_target = m_typeAI;
    cAction.SetString1(CString("SpWi938"));
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageInsertAction(cAction, m_id, m_id), 0);
    }
}
