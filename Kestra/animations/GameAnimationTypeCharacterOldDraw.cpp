// The party character's sequences, colour cells and names.
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationTypeCharacterOld.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// ---------------------------------------------------------------------------
// Sequences and frames

SHORT CGameAnimationTypeCharacterOld::SetSequence(SHORT nSequence) {
    // A refused sequence changes nothing, yet the caller is told SEQ_READY, so the return value
    // alone does not show that the request was taken.
    if (nSequence < SEQ_AWAKE || nSequence > SEQ_SLEEP || nSequence == SEQ_NONE) {
        PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
        return SEQ_READY;
    }
    // Both flags are raised again on each accepted call because Cast, Conjure, Die and Twitch
    // lower one or both below.
    m_renderWeapons = TRUE;
    m_renderHelmet = TRUE;
    // What is reported can differ from what was asked: Emerge and Hide come back as SEQ_READY, and
    // the default case reports SEQ_ATTACK for anything but SEQ_SHOOT.
    SHORT nResult = nSequence;
    // The digit of the split G1 file the sequence's group lives in; -1 binds
    // nothing (the attacks and Cast keep the file they have).
    int nDigit = -1;
    // Points the body and the overlays that are shown at a set of cells; the
    // weapon and the shield have no CA cells and keep theirs.
    auto cells = [this](ECellSet e) {
        m_currentVidCellBase = &m_bodyCells[e];
        // The weapon and shield arrays hold four cells against the body's five, having no CA slot,
        // so an attack set e is found at e - 1 there. The helmet has all five and is indexed by e
        // itself.
        const int nOverlay = e == CELLS_G1 ? 0 : e - 1;
        if (e != CELLS_CA) {
            if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeaponBase = &m_weaponCells[nOverlay];
            if (m_currentVidCellShield != nullptr) m_currentVidCellShieldBase = &m_shieldCells[nOverlay];
        }
        if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmetBase = &m_helmetCells[e];
    };
    switch (nSequence) {
        case SEQ_AWAKE:
            cells(CELLS_G1);
            m_currentGroup = 9;
            nDigit = '9';
            break;
        case SEQ_CAST:
        case SEQ_CONJURE: {
            cells(CELLS_CA);
            const SHORT nPick = static_cast<SHORT>(WinRand() % 4);
            // Each of the four picks owns a pair of groups, the even one for Conjure and the odd
            // one for Cast: pick 3 gives group 6 or 7.
            m_currentGroup = static_cast<SHORT>(2 * nPick + (nSequence == SEQ_CAST ? 1 : 0));
            m_renderWeapons = FALSE;
            if (m_bSplitG1Files) {
                // nDigit stays -1 here, so the shared step after the switch is skipped; the digit
                // is reset and the CA cell bound on the spot.
                m_g1SubFileDigit = 0;
                BindCell(m_bodyCells[CELLS_CA], BodyStem() + "CA");
            }
            break;
        }
        case SEQ_DAMAGE:
            cells(CELLS_G1);
            m_currentGroup = 4;
            nDigit = '4';
            break;
        case SEQ_DIE:
        case SEQ_TWITCH:
            // The body alone: the overlays keep their cells, hidden.
            m_currentVidCellBase = &m_bodyCells[CELLS_G1];
            m_currentGroup = nSequence == SEQ_DIE ? 5 : 6;
            nDigit = nSequence == SEQ_DIE ? '5' : '6';
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_TURN: {
            cells(CELLS_G1);
            // Two draws in a row: about 60 in 100 turns use group 2, and the remaining 40 split 37
            // to 3, which makes about 37 in 100 for group 7 and 3 in 100 for group 8.
            if (WinRand() % 100 < 60) {
                m_currentGroup = 2;
            } else {
                m_currentGroup = WinRand() % 40 < 37 ? 7 : 8;
            }
            // This works as character arithmetic because the groups picked here (2, 7, 8) are
            // single digits.
            nDigit = '0' + m_currentGroup;
            break;
        }
        case SEQ_READY:
        case SEQ_EMERGE:
        case SEQ_HIDE:
            cells(CELLS_G1);
            if (m_weaponCode == WEAPON_TWO_HANDED) {
                m_currentGroup = 3;
                nDigit = '3';
                if (m_currentVidCellShield != nullptr) HideShield("a shield beside a two-handed weapon");
            } else {
                m_currentGroup = 1;
                // Zero is not the same as -1: it passes the test after the switch, so the body's
                // G1 file is bound again with no digit.
                nDigit = 0;
            }
            nResult = SEQ_READY;
            break;
        case SEQ_WALK:
            cells(CELLS_G1);
            m_currentGroup = 0;
            // The digit names a file, not the group: Walk is group 0 under '1', and Sleep is group
            // 10 in the same '9' file as Awake.
            nDigit = '1';
            break;
        case SEQ_SLEEP:
            cells(CELLS_G1);
            m_currentGroup = 10;
            nDigit = '9';
            break;
        default:  // Shoot, Slash, Backslash, Jab
            // Shoot shares the first attack set with Slash. The others are offset by their
            // distance from SEQ_ATTACK_SLASH, so the attack sequences and the attack cell sets
            // must keep the same consecutive order.
            cells(nSequence == SEQ_SHOOT ? CELLS_ATTACK1
                                         : static_cast<ECellSet>(CELLS_ATTACK1 + nSequence - SEQ_ATTACK_SLASH));
            m_currentGroup = 0;
            if (m_bSplitG1Files) m_g1SubFileDigit = 0;
            if (nSequence != SEQ_SHOOT) nResult = SEQ_ATTACK;
            break;
    }
    if (m_bSplitG1Files && nDigit >= 0) {
        m_g1SubFileDigit = static_cast<char>(nDigit);
        BindBodyG1();
    }
    // The switch only chose base cells and a group. The direction is applied before the frame is
    // picked, because the code below reads m_currentVidCell and its current sequence.
    SetDirection(m_currentFacing);
    SHORT nFrame = 0;
    // Turn and Ready start at a random frame and the other sequences at 0. A sequence without
    // frames also keeps 0, which avoids a division by zero.
    if (nResult == SEQ_TURN || nResult == SEQ_READY) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    // The overlays get the body's very frame number, so that the layers stay in step; hidden ones
    // are passed over.
    if (m_renderWeapons) {
        if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->SetFrame(nFrame);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->SetFrame(nFrame);
    }
    if (m_renderHelmet && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->SetFrame(nFrame);
    // Awake stands one frame before its first, so the next step shows it.
    if (nResult == SEQ_AWAKE) DecrementFrame();
    return nResult;
}

// ---------------------------------------------------------------------------
// Colours

int CGameAnimationTypeCharacterOld::LayerCells(ECharacterLayer eLayer, CVidCell** ppCells) {
    // The list covers the layer's whole array, not just the cell now shown, so a colour effect set
    // through it holds when the sequence changes. ppCells needs room for five pointers, which
    // point into this object.
    CVidCell* pCells = m_bodyCells;
    int n = 5;
    switch (eLayer) {
        case CHARACTER_LAYER_WEAPON:
            pCells = m_weaponCells;
            n = 4;
            break;
        case CHARACTER_LAYER_SHIELD:
            pCells = m_shieldCells;
            n = 4;
            break;
        case CHARACTER_LAYER_HELMET:
            pCells = m_helmetCells;
            break;
        default:
            break;
    }
    for (int i = 0; i < n; i++) ppCells[i] = &pCells[i];
    return n;
}

// ---------------------------------------------------------------------------
// Names

CString CGameAnimationTypeCharacterOld::GetAnimationResRef(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a layer's name")) return CString();
    if (nLayer == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (IsSpecialBody()) return CString();
    // The names the character screens show: the body's top armour letter,
    // the overlays' "P" in place of their race letter.
    CString sName;
    switch (nLayer) {
        case CHARACTER_LAYER_BODY:
            // The level is appended and the fourth character replaced: stem "ABCD", level '2' and
            // top letter 'X' give "ABCX2". The stem therefore needs at least four characters.
            sName = m_resRefBodyOut + m_armorLevel;
            sName.SetAt(3, m_topArmorClassLetter);
            return sName;
        case CHARACTER_LAYER_WEAPON:
            if (m_currentVidCellWeapon == nullptr) return CString();
            sName = m_resRefWeapon + m_weaponAnimationCode;
            break;
        case CHARACTER_LAYER_SHIELD:
            if (m_currentVidCellShield == nullptr) return CString();
            // A shield or helmet without a prefix of its own borrows the weapon's.
            sName = (m_shieldPrefixOut.IsEmpty() ? m_resRefWeapon : m_shieldPrefixOut) + m_shieldAnimationCode;
            break;
        default:
            if (!m_equipHelmet || m_currentVidCellHelmet == nullptr) return CString();
            sName = (m_helmetPrefixOut.IsEmpty() ? m_resRefWeapon : m_helmetPrefixOut) + m_helmetAnimationCode;
            break;
    }
    // Only overlay names get here, since the body has returned above.
    sName.SetAt(1, 'P');
    return sName;
}
