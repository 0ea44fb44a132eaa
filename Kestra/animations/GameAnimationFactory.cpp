// The one place that turns an animation id into an animation object. The top
// four bits choose the class; the classes' own tests of the lower bits decide
// whether the id shows anything at all. Ids arrive from creature files, saved
// games, effects and other players: an id no class can show is refused here,
// before anything is built, so that the caller keeps what it has.
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "animations/GameAnimationTypeFlying.h"
#include "animations/GameAnimationTypeLater.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterArmed.h"
#include "animations/GameAnimationTypeMonsterHole.h"
#include "animations/GameAnimationTypeMonsterLarge.h"
#include "animations/GameAnimationTypeMonsterMirrored.h"
#include "animations/GameAnimationTypeMonsterSequences.h"
#include "animations/GameAnimationTypeMonsterThreePart.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"
#include "animations/GameAnimationTypeSingleFile.h"
#include "animations/GameAnimationTypeSpellEffect.h"
#include "animations/GameAnimationTypeTown.h"
#include "animations/MonsterLook.h"

namespace {

// Bits 8 to 11 of the id: 0x7A05 gives 0xA here and 5 from LowNibbleOf. Neither helper reads bits
// 4 to 7, so tests built on the two treat 0x6302 and 0x6312 alike.
int SubTypeOf(WORD nId) { return (nId >> 8) & 0xF; }
int LowNibbleOf(WORD nId) { return nId & 0xF; }

// The character ids neither layout has.
BOOL IsUnknownCharacterId(WORD nId) {
    // Subtypes 0, 1 and 3 have low nibbles 0 to 5, and subtype 2 lacks 3 as well: 0x6203 is
    // unknown, 0x6204 is not. Other subtypes are never refused here, so IsOldCharacterId alone
    // sorts subtype 4.
    const int s = SubTypeOf(nId);
    const int n = LowNibbleOf(nId);
    if (s == 0x0 || s == 0x1 || s == 0x3) return n >= 6;
    if (s == 0x2) return n == 3 || n >= 6;
    return FALSE;
}

}  // namespace

// Each case gives the first low nibble of its subtype that is mirrored: 0x7203 is not (3 is below
// 4), 0x7204 is. The top four bits are not tested, so the answer has a meaning only for 0x7000
// ids, and both callers here ask it only in that branch.
BOOL CGameAnimationType::IsMirroredMonsterId(WORD nAnimationId) {
    const int n = LowNibbleOf(nAnimationId);
    switch (SubTypeOf(nAnimationId)) {
        case 0x0:
        case 0x1:
        case 0x5:
        case 0xC:
        case 0xE:
            return n >= 2;
        case 0x2:
            return n >= 4;
        case 0x3:
        case 0xF:
            return TRUE;
        case 0x4:
        case 0x7:
            return n >= 3;
        case 0x9:
        case 0xA:
            return n >= 5;
        case 0xB:
            return n >= 6;
        // Subtypes 0x6, 0x8 and 0xD end here and are plain monsters whatever their low nibble.
        default:
            return FALSE;
    }
}

// Only subtype 4 is split: low nibbles 0 and 2 to 5 take the newer character class, the rest the
// old one. So 0x6402 is new, while 0x6401 and 0x6406 are old. It does not check that the id
// exists; Create asks IsKnownId first.
BOOL CGameAnimationType::IsOldCharacterId(WORD nAnimationId) {
    if (SubTypeOf(nAnimationId) != 0x4) return TRUE;
    const int n = LowNibbleOf(nAnimationId);
    return n == 1 || n >= 6;
}

// Answers without building an animation, so a bad id costs the caller nothing. The switch must
// stay in step with the one in Create: a family accepted here is built there without a further
// check.
BOOL CGameAnimationType::IsKnownId(WORD nAnimationId) {
    switch (nAnimationId & 0xF000) {
        case 0x0000:
            return CGameAnimationTypeSpellEffect::IsKnownId(nAnimationId);
        case 0x5000:
        case 0x6000:
            return !IsUnknownCharacterId(nAnimationId);
        case 0x7000: {
            // The look is only an out-argument here and is dropped on return. The mirrored flag
            // must come from the same test that Create uses, or an id could be checked as one
            // class and built as the other.
            CMonsterLook cLook;
            return MonsterLookOf(nAnimationId, IsMirroredMonsterId(nAnimationId), cLook);
        }
        case 0x1000:
            return CGameAnimationTypeMonsterLarge::IsKnownLargeId(nAnimationId);
        case 0x2000:
            return CGameAnimationTypeMonsterWeapon::IsKnownWeaponId(nAnimationId);
        case 0x3000:
            return CGameAnimationTypeMonsterHole::IsKnownHoleId(nAnimationId);
        case 0x4000:
            return CGameAnimationTypeSingleFile::IsKnownSingleFileId(nAnimationId);
        case 0xB000:
            return CGameAnimationTypeTownLow::IsKnownTownLowId(nAnimationId);
        case 0xC000:
            return CGameAnimationTypeTownHigh::IsKnownTownHighId(nAnimationId);
        case 0xD000:
            return CGameAnimationTypeFlying::IsKnownFlyingId(nAnimationId);
        case 0x8000:
            return CGameAnimationTypeMonsterArmed::IsKnownArmedId(nAnimationId);
        // Both families share one test, although Create builds a different class for each.
        case 0x9000:
        case 0xA000:
            return CGameAnimationTypeMonsterThreePart::IsKnownThreePartId(nAnimationId);
        case 0xE000: {
            CMonsterSequencesLook cLook;
            return MonsterSequencesLookOf(nAnimationId, cLook);
        }
        case 0xF000:
            return CGameAnimationTypeMonsterSequencesArmed::IsKnownArmedId(nAnimationId);
        default:
            return TRUE;
    }
}

// The caller owns the returned object. Null means the id was refused, and it has to be tested
// before the result goes to CGameAnimation::SetAnimationType, which deletes the held animation
// even when it is given null.
CGameAnimationType* CGameAnimationType::Create(WORD nAnimationId, const BYTE* pColorRangeValues, WORD nFacing) {
    if (!IsKnownId(nAnimationId)) {
        // Ids 0xF700 to 0xF7FF get this line in addition to the general one below.
        if ((nAnimationId & 0xFF00) == 0xF700) {
            PlatformLogOnce("Animation: barbarian has a bad animation id 0x%04X", nAnimationId);
        }
        PlatformLogOnce("Animation: id 0x%04X names no animation; refused", nAnimationId);
        return nullptr;
    }
    // Facings wrap at sixteen, so 17 becomes 1 and the constructors receive 0 to 15.
    const SHORT f = static_cast<SHORT>(nFacing & 0xF);
    const WORD id = nAnimationId;
    CGameAnimationType* p = nullptr;
    switch (id & 0xF000) {
        case 0x0000:
            p = new CGameAnimationTypeSpellEffect(id, pColorRangeValues, f);
            break;
        case 0x1000:
            p = new CGameAnimationTypeMonsterLarge(id, pColorRangeValues, f);
            break;
        case 0x2000:
            p = new CGameAnimationTypeMonsterWeapon(id, pColorRangeValues, f);
            break;
        case 0x3000:
            p = new CGameAnimationTypeMonsterHole(id, pColorRangeValues, f);
            break;
        case 0x4000:
            p = new CGameAnimationTypeSingleFile(id, pColorRangeValues, f);
            break;
        case 0x5000:
        case 0x6000:
            // Character ids that neither layout has were refused above, so this test only has to
            // choose between the two classes.
            if (IsOldCharacterId(id)) {
                p = new CGameAnimationTypeCharacterOld(id, pColorRangeValues, f);
            } else {
                p = new CGameAnimationTypeCharacter(id, pColorRangeValues, f);
            }
            break;
        case 0x7000:
            if (IsMirroredMonsterId(id)) {
                p = new CGameAnimationTypeMonsterMirrored(id, pColorRangeValues, f);
            } else {
                p = new CGameAnimationTypeMonster(id, pColorRangeValues, f);
            }
            break;
        case 0x8000:
            p = new CGameAnimationTypeMonsterArmed(id, pColorRangeValues, f);
            break;
        case 0x9000:
            p = new CGameAnimationTypeMonsterThreePart(id, pColorRangeValues, f);
            break;
        case 0xA000:
            p = new CGameAnimationTypeMonsterThreePartSound(id, pColorRangeValues, f);
            break;
        case 0xB000:
            p = new CGameAnimationTypeTownLow(id, pColorRangeValues, f);
            break;
        case 0xC000:
            p = new CGameAnimationTypeTownHigh(id, pColorRangeValues, f);
            break;
        case 0xD000:
            p = new CGameAnimationTypeFlying(id, pColorRangeValues, f);
            break;
        case 0xE000:
            p = new CGameAnimationTypeMonsterSequences(id, pColorRangeValues, f);
            break;
        // Four bits leave sixteen values and fifteen have a case above, so only 0xF000 arrives
        // here.
        default:
            p = new CGameAnimationTypeMonsterSequencesArmed(id, pColorRangeValues, f);
            break;
    }
    // Set for every class in one place, whether or not its constructor stored the id itself. The
    // base constructor's initialiser list does not set it.
    p->m_animationID = id;
    return p;
}
