// Where a creature faces and which animation sequence it shows: the turn
// toward a wanted facing a step or two a tick, and the one entry point for
// sequence changes with the armour and walk sounds they start and stop.
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "creatures/Item.h"
#include "game/VntGame.h"

namespace {

constexpr SHORT DIRECTIONS = 16;
constexpr SHORT HALF_TURN = 8;
constexpr BYTE EA_READY_STANCE = 255;
// The last sequence an animation takes.
constexpr SHORT SEQ_LAST = 17;
constexpr SHORT DAMAGE_FLASH = 128;

SHORT Wrap(LONG n) { return static_cast<SHORT>(((n % DIRECTIONS) + DIRECTIONS) % DIRECTIONS); }

}  // namespace

namespace {

// The facing of a step (dx, dy); in 64 bits, since points from effects and
// peers may lie anywhere.
SHORT DirectionOfStep(LONGLONG dx, LONGLONG dy) {
    if (dx == 0 && dy == 0) return 0;
    const LONGLONG a = std::llabs(dx);
    const LONGLONG b = std::llabs(dy);
    // The start facing and the four reached as the slope b / a grows.
    static const SHORT aTable[4][5] = {
        {12, 13, 14, 15, 0}, {4, 3, 2, 1, 0}, {12, 11, 10, 9, 8}, {4, 5, 6, 7, 8}};
    const int nQuadrant = (dy >= 0 ? 0 : 2) + (dx >= 0 ? 0 : 1);
    const SHORT* pRow = aTable[nQuadrant];
    if (7 * b > 38 * a) return pRow[4];
    if (24 * b > 38 * a) return pRow[3];
    if (27 * b > 16 * a) return pRow[2];
    if (27 * b > 6 * a) return pRow[1];
    return pRow[0];
}

}  // namespace

SHORT GetDirectionBetweenPoints(const POINT& ptFrom, const POINT& ptTo) {
    return DirectionOfStep(static_cast<LONGLONG>(ptTo.x) - ptFrom.x, static_cast<LONGLONG>(ptTo.y) - ptFrom.y);
}

SHORT CGameSprite::GetDirection(const POINT& pt) const {
    if (pt.x == m_pos.x && pt.y == m_pos.y) return m_nDirectionWanted;
    return DirectionOfStep(static_cast<LONGLONG>(pt.x) - m_pos.x,
                           static_cast<LONGLONG>(pt.y) * 4 / 3 - static_cast<LONGLONG>(m_pos.y) * 4 / 3);
}

void CGameSprite::SetDirection(SHORT nDirection) {
    // Facings come from scripts and peers as well: only 16 exist.
    m_nDirectionWanted = Wrap(nDirection);
    const LONG nDiff = m_nDirectionWanted - m_nDirection;
    m_nTurnStep = m_nDirection < m_nDirectionWanted ? 1 : -1;
    if (nDiff > HALF_TURN || nDiff <= -HALF_TURN) m_nTurnStep = static_cast<SHORT>(-m_nTurnStep);
    m_nTurnDelay = std::labs(nDiff) == HALF_TURN ? 4 : 0;
    // Only a short path may be walked backwards; a longer walk turns round.
    if (m_nSequence == SEQ_WALK && m_bShortPath) {
        if (std::labs(nDiff) == HALF_TURN) {
            m_nDirectionWanted = Wrap(m_nDirectionWanted + HALF_TURN);
            m_nTurnStep = static_cast<SHORT>(-m_nTurnStep);
        } else {
            m_bShortPath = FALSE;
        }
    }
}

void CGameSprite::SetDirectionNow(SHORT nDirection) {
    m_nDirection = Wrap(nDirection);
    m_nDirectionWanted = m_nDirection;
    if (m_animation.m_animation != nullptr) m_animation.SetDirection(m_nDirection);
    if (m_bBlur && m_animation.m_animation != nullptr) UpdateLaunchPoint();
}

void CGameSprite::UpdateFacing() {
    if (m_nDirection == m_nDirectionWanted || m_animation.m_animation == nullptr) return;
    const BYTE nStep = m_animation.GetMoveScale();
    if (nStep < 12) {
        // Slow walkers turn every other tick, each on its own beat.
        const DWORD nPeriod = static_cast<DWORD>(2 - nStep / 6);
        if (WalkGameTime() % nPeriod != static_cast<DWORD>(m_id) % nPeriod) return;
    }
    if (m_nTurnDelay > 0) {
        m_nTurnDelay = static_cast<SHORT>(m_nTurnDelay - 2);
        if (m_nTurnDelay <= 1) m_nDirection = Wrap(m_nDirection + 2 * m_nTurnStep);
    }
    m_nDirection = Wrap(m_nDirection + m_nTurnStep);
    if (m_nDirection != m_nDirectionWanted) m_nDirection = Wrap(m_nDirection + m_nTurnStep);
    m_animation.SetDirection(m_nDirection);
    if (MakesMovementSounds() && IsInVisibleArea()) PlayArmorSound();
}

void CGameSprite::UpdateLaunchPoint() {
    m_posLast = m_pos;
    const LONG s = m_animation.m_animation != nullptr ? m_animation.GetMoveScale() : 0;
    const SHORT d = m_nDirection;
    if (d >= 2 && d <= 7) m_posLast.x += s;
    if (d >= 10 && d <= 15) m_posLast.x -= s;
    if (d <= 3 || d >= 14) m_posLast.y -= (3 * s) >> 2;
    if (d >= 6 && d <= 11) m_posLast.y += (3 * s) >> 2;
    m_ptLaunch = m_posLast;
}

void CGameSprite::SetSequence(SHORT nSequence) {
    if (nSequence < 0 || nSequence > SEQ_LAST ||
        (nSequence >= CGameAnimationType::SEQ_ATTACK_SLASH && nSequence <= CGameAnimationType::SEQ_ATTACK_JAB) ||
        nSequence == CGameAnimationType::SEQ_NONE) {
        // Sequence numbers arrive from peers and scripts: an unknown one is
        // refused rather than shown.
        WalkLogOnce("sequence", "A creature: sequence %d refused", static_cast<int>(nSequence));
        return;
    }
    if (m_animation.m_animation == nullptr) {
        m_nSequence = nSequence;
        return;
    }
    if (nSequence == SEQ_WALK && m_animation.GetMoveScale() == 0) return;
    if (nSequence == m_nSequence && nSequence != SEQ_READY) return;
    const BOOL bChange = nSequence != m_nSequence;

    if (bChange && MakesMovementSounds() && IsInVisibleArea()) PlayArmorSound();
    if (!MakesMovementSounds()) {
        m_sndWalk.Stop();
    } else if (bChange && m_pArea != nullptr) {
        if (nSequence == CGameAnimationType::SEQ_AWAKE || nSequence == CGameAnimationType::SEQ_DIE ||
            nSequence == CGameAnimationType::SEQ_TWITCH || nSequence == SEQ_WALK ||
            nSequence == CGameAnimationType::SEQ_SLEEP) {
            m_sndWalk.Stop();
        } else if (!m_sndWalk.IsPlaying()) {
            if (BindSound(m_sndWalk, m_animation.GetWalkSound())) {
                m_sndWalk.SetLooping(TRUE);
                m_sndWalk.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
            }
        }
    }

    const SHORT nKeep = nSequence == SEQ_WALK ? m_nDirection : static_cast<SHORT>(m_nDirection & ~1);
    SHORT nShown = nSequence;
    if (nSequence == CGameAnimationType::SEQ_ATTACK) {
        nShown = ChooseAttackSequence();
    } else if (nSequence == CGameAnimationType::SEQ_DAMAGE) {
        m_bFlash = TRUE;
        m_nDamageFlash = DAMAGE_FLASH;
        m_nFlashTicks = DAMAGE_FLASH;
        RedrawPortrait();
    } else if (nSequence == CGameAnimationType::SEQ_TWITCH) {
        m_nTwitches = 0;
    }

    if (nShown == SEQ_READY && m_typeAI.m_nEA != EA_READY_STANCE) {
        // Everyone but the hostile stance shows the idle animation while
        // ready.
        m_animation.SetSequence(SEQ_TURN);
        m_nSequence = SEQ_READY;
    } else if (nShown == CGameAnimationType::SEQ_DIE && m_nSequence == CGameAnimationType::SEQ_SLEEP) {
        // A sleeper that dies stays lying as it is.
    } else {
        m_nSequence = m_animation.SetSequence(nShown);
    }

    if (m_nDirectionWanted == m_nDirection) {
        m_nDirection = m_nDirectionWanted = nKeep;
    } else {
        m_nDirection = nKeep;
    }
}

// The swing an attack shows: a roll against the selected ability's three
// chances in order; Ready when none takes the roll.
SHORT CGameSprite::ChooseAttackSequence() {
    const LONG nRoll = static_cast<LONG>(static_cast<DWORD>(WinRand()) % 100);
    const BYTE nSlot = m_equipment.m_selectedWeapon;
    CItem* pItem = nSlot < CGameSpriteEquipment::NUM_SLOTS ? m_equipment.m_items[nSlot] : nullptr;
    CItemAbility cAbility;
    // A creature that holds nothing attacks with its fist, whose built-in
    // ability has no swing of its own.
    if (pItem == nullptr) {
        SelectWeaponAbility(static_cast<BYTE>(CGameSpriteEquipment::SLOT_FIST), 0, FALSE, TRUE);
        return SEQ_READY;
    }
    if (!pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) return SEQ_READY;
    LONG nSum = 0;
    for (int i = 0; i < 3; i++) {
        nSum += cAbility.GetAttackPercentage(i);
        if (nSum > nRoll) return static_cast<SHORT>(CGameAnimationType::SEQ_ATTACK_SLASH + i);
    }
    return SEQ_READY;
}
