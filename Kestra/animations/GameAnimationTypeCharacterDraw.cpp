// The layered character's sequences and names.
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationTypeCharacter.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

// Puts the layered character into a sequence and gives the names of its layers for the character
// screens. A sequence change picks the file slot, the group and which overlays are drawn, then
// SetDirection applies the facing, and last one start frame is given to the body, the shadow and
// the overlays in use. That order matters, because the start frame is drawn from the frame count
// of the cell sequence then in force. The name lookup changes nothing and reads the same layer
// pointers, so a layer emptied by a sequence change has no name afterwards.
#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// ---------------------------------------------------------------------------
// Sequences and frames

SHORT CGameAnimationTypeCharacter::SetSequence(SHORT nSequence) {
    // The check comes before any member is touched, so a refused number leaves cells, group and
    // frame alone and the caller gets SEQ_READY back.
    if (nSequence < SEQ_AWAKE || nSequence > SEQ_SLEEP || nSequence == SEQ_NONE) {
        PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
        return SEQ_READY;
    }
    // Outside Walk a group holds eight directions, so an odd facing is rounded down to the even
    // one below: facing 5 becomes 4, which in group 5 is cell sequence 5 x 8 + 2 = 42.
    SHORT nFacing = static_cast<SHORT>(m_currentFacing & ~1);
    m_renderWeapons = TRUE;
    m_renderHelmet = TRUE;
    SHORT nResult = nSequence;
    // Points the body and the shadow at a slot, and the overlays named that
    // are shown.
    auto point = [this](ESlot eSlot, std::initializer_list<ELayer> aOverlays) {
        PointAt(LAYER_INDEX_BODY, eSlot);
        PointAt(LAYER_INDEX_SHADOW, eSlot);
        for (ELayer e : aOverlays) {
            // A null current cell means the layer is empty; pointing it at a slot would bring it
            // back.
            if (*Layer(e).ppCurrent != nullptr) PointAt(e, eSlot);
        }
    };
    switch (nSequence) {
        case SEQ_AWAKE:
        case SEQ_DIE:
        case SEQ_SLEEP:
            point(SLOT_G1, {});
            m_currentGroup = 6;
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_CAST:
        case SEQ_CONJURE: {
            point(SLOT_CA, {LAYER_INDEX_HELMET});
            const SHORT nPick = static_cast<SHORT>(WinRand() % 4);
            // Cast takes the odd groups and Conjure the even ones of the same CA file: a pick of 3
            // gives group 7 for Cast and 6 for Conjure.
            m_currentGroup = static_cast<SHORT>(2 * nPick + (nSequence == SEQ_CAST ? 1 : 0));
            m_renderWeapons = FALSE;
            break;
        }
        case SEQ_DAMAGE:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 5;
            break;
        case SEQ_TURN:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 2;
            break;
        case SEQ_READY:
        case SEQ_EMERGE:
        case SEQ_HIDE:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_HELMET});
            // The one-handed mask 0x1C shares no bit with 0xE0 and gives group 1, as do the
            // launcher values 1 to 3.
            if ((m_attackFileMask & ATTACK_TWO_HANDED) == 0) {
                m_currentGroup = 1;
                if (m_currentVidCellShield != nullptr) PointAt(LAYER_INDEX_SHIELD, SLOT_G1);
            } else {
                m_currentGroup = 3;
                // A two-handed weapon has no hand for a shield.
                if (m_currentVidCellShield != nullptr) {
                    LogCharacterConflict(m_animationID, "a shield beside a two-handed weapon");
                    // This clears the shield's pointers, so the frame step below passes the shield
                    // over.
                    HideLayer(LAYER_INDEX_SHIELD);
                }
            }
            nResult = SEQ_READY;
            break;
        case SEQ_SHOOT:
            point(SLOT_ATTACK1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = m_attackFileMask == ATTACK_ONE_HANDED_LAUNCHER ? 1 : 0;
            break;
        case SEQ_TWITCH:
            point(SLOT_G1, {});
            m_currentGroup = 7;
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_WALK:
            // SetDirection chooses G1 or W2 in every layer by the facing.
            m_currentVidCellBase = SlotCell(LAYER_INDEX_BODY, SLOT_G1, FALSE);
            m_currentGroup = 0;
            // Walk keeps the unrounded facing, since its odd facings have pictures of their own in
            // W2.
            nFacing = m_currentFacing;
            break;
        default:  // Slash, Backslash, Jab
            // The three attack sequences must stay consecutive and in slot order: the one after
            // SEQ_ATTACK_SLASH gives 3 + 1 = 4, SLOT_ATTACK2.
            point(static_cast<ESlot>(SLOT_ATTACK1 + nSequence - SEQ_ATTACK_SLASH),
                  {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 0;
            nResult = SEQ_ATTACK;
            break;
    }
    SetDirection(nFacing);
    SHORT nFrame = 0;
    if (nResult == SEQ_TURN || nResult == SEQ_READY) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        // A cell sequence without frames would make this a division by zero, so it starts at frame
        // 0.
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    m_currentVidCellShadow->SetFrame(nFrame);
    if (m_renderWeapons) {
        if (WeaponShown()) m_currentVidCellWeapon->SetFrame(nFrame);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->SetFrame(nFrame);
    }
    if (m_renderHelmet && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->SetFrame(nFrame);
    // Awake stands one frame before its first, so the next step shows it.
    if (nResult == SEQ_AWAKE) DecrementFrame();
    return nResult;
}

// ---------------------------------------------------------------------------
// Names

CString CGameAnimationTypeCharacter::GetAnimationResRef(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a layer's name")) return CString();
    // Of these bodies only the one of body code 2 has pictures of its own
    // for the character screens.
    if ((m_animationID & 0xF) != 2) return CString();
    switch (nLayer) {
        case CHARACTER_LAYER_BODY:
            CHARACTER_ASSERT(m_currentVidCell != NULL);
            return m_resRef + m_armorLevel;
        case CHARACTER_LAYER_WEAPON:
            return WeaponShown() ? m_resRefWeapon + m_weaponAnimationCode : CString();
        case CHARACTER_LAYER_SHIELD:
            // The three overlays share the prefix in m_resRefWeapon and differ in the appearance
            // code added to it.
            return m_currentVidCellShield != nullptr ? m_resRefWeapon + m_shieldAnimationCode : CString();
        default:
            return m_equipHelmet && m_currentVidCellHelmet != nullptr ? m_resRefWeapon + m_helmetAnimationCode
                                                                      : CString();
    }
}
