/*
 * Plays monsters drawn as a body with an optional weapon layer, each layer kept in its own G1 and
 * G2 files. The tables give each monster its name stem, its traits and the two weapon codes it can
 * show. EquipWeapon binds the weapon cells that match the body's current file, and from then on
 * SetDirection, PlaySequence and the frame steps move both layers together. Rendering and the
 * frame rectangle take the weapon in only while it is shown. Colour calls are split by the high
 * four bits of the range code, and the weapon's share is handled here. The second class keeps this
 * machinery but has its own group layout and sequence choices.
 */
#include "animations/GameAnimationTypeMonsterArmed.h"

#include <algorithm>

#include "WinRandom.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

#define ARMED_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// The cells of a layer kept in its G1 and G2 files: the west ones, then the
// east twins while the east files are in use; their count.
int FileCells(CVidCell** apCells, CVidCell& cG1, CVidCell& cG2, CVidCell& cG1E, CVidCell& cG2E, BOOL bEast) {
    apCells[0] = &cG1;
    apCells[1] = &cG2;
    // Entries 2 and 3 stay unwritten in this case, so callers must loop over the returned count
    // and not the array size.
    if (!bEast) return 2;
    apCells[2] = &cG1E;
    apCells[3] = &cG2E;
    return 4;
}

using SLook = CGameAnimationTypeMonsterArmed::SLook;
const RECT SMALL = {-16, -12, 16, 12};
const RECT LARGE = {-24, -18, 24, 18};

// Range 0x8000 by sub-id.
const SLook ARMED[] = {
    {"MGNL", 5, 7, "FAL_03B", SMALL, 3, {"S1", "HB"}, TRUE, 0, FALSE},
    {"MHOB", 5, 7, "FAL_02B", SMALL, 3, {"S1", "BW"}, TRUE, 0, FALSE},
    {"MKOB", 6, 9, "FAL_01B", SMALL, 3, {"SS", "BW"}, TRUE, 0, FALSE},
};
// Range 0x2000 by sub-id; an empty code never matches.
const SLook WEAPON[] = {
    {"MSIR", 6, 5, "FAL_02B", SMALL, 3, {"", "BW"}, TRUE, 0, FALSE},
    {"UVOL", 6, 5, "FAL_02B", SMALL, 3, {"MS", ""}, FALSE, 1, FALSE},
    {"MOGM", 6, 7, "FAL_03B", LARGE, 5, {"S1", ""}, TRUE, 0, TRUE},
    {"MDKN", 7, 7, "FAL_03B", LARGE, 5, {"", ""}, FALSE, 0, TRUE},
};

// Bits 8 to 11 of the id pick the row: 0x8100 gives 1, the MHOB row. The row order is therefore
// part of the id scheme, and a row inserted in the middle would shift the looks of those after it.
const SLook& ArmedLookOf(WORD nId) { return ARMED[(nId >> 8) & 0xF]; }
const SLook& WeaponLookOf(WORD nId) { return WEAPON[(nId >> 8) & 0xF]; }

}  // namespace

// The start group 1 is the Ready group of this class's SetSequence; the derived class passes 2
// because its Ready pictures are in that group.
CGameAnimationTypeMonsterArmed::CGameAnimationTypeMonsterArmed(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                               SHORT nFacing)
    : CGameAnimationTypeMonsterArmed(nAnimationId, pColorRangeValues, nFacing, ArmedLookOf(nAnimationId), 1) {}

// Builds the body completely but leaves the weapon cells without files and the weapon pointers
// null until EquipWeapon finds a matching code. The row is passed in so that both id ranges can
// share this constructor.
CGameAnimationTypeMonsterArmed::CGameAnimationTypeMonsterArmed(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                               SHORT nFacing, const SLook& c, SHORT nStartGroup)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD),
      m_currentVidCellWeapon(nullptr),
      m_currentVidCellWeaponBase(nullptr),
      m_currentVidCellWeaponExtend(nullptr),
      m_weaponPalette(CVidPalette::TYPE_RANGE),
      m_renderWeapons(TRUE),
      m_weaponInFront(FALSE),
      m_weaponIndex(0) {
    m_resRef = c.szResRef;
    m_moveScaleDefault = m_moveScale = c.nMoveScale;
    m_footstepInterval = c.nFootsteps;
    m_fallSound = c.szFall;
    m_selectionRect = c.rSelection;
    m_personalSpace = c.nSpace;
    m_weaponCodes[0] = c.aCodes[0];
    m_weaponCodes[1] = c.aCodes[1];
    m_bUsesColorRanges = c.bColorRanges;

    BindCell(m_g1VidCell, "G1");
    BindCell(m_g2VidCell, "G2");
    if (EastInUse()) {
        BindCell(m_g1VidCellE, "G1E");
        BindCell(m_g2VidCellE, "G2E");
    }
    SetUpPalette(pColorRangeValues);
    // The palette is attached to the weapon cells once, here, while they are still unbound.
    // EquipWeapon only refills m_weaponPalette and relies on this link.
    if (m_bUsesColorRanges) {
        CVidCell* apCells[MAX_CELLS];
        const int nCells = WeaponCells(apCells);
        for (int i = 0; i < nCells; i++) apCells[i]->SetPalette(m_weaponPalette);
    }
    m_currentVidCellWest = &m_g1VidCell;
    m_currentVidCellEast = &m_g1VidCellE;
    m_currentVidCell = m_currentVidCellWest;
    m_currentGroup = nStartGroup;
    if (m_bSpriteMirror) {
        CVidCell* apCells[2] = {&m_g1VidCell, &m_g2VidCell};
        SwitchShadowsOff(apCells, 2);
    }
    // Named with its class because a virtual call made during construction would not reach a
    // derived override anyway. No weapon is equipped yet, so only the body turns.
    CGameAnimationTypeMonsterArmed::SetDirection(nFacing);
}

CGameAnimationTypeMonsterArmed::~CGameAnimationTypeMonsterArmed() {}

int CGameAnimationTypeMonsterArmed::BodyCells(CVidCell** apCells) {
    return FileCells(apCells, m_g1VidCell, m_g2VidCell, m_g1VidCellE, m_g2VidCellE, EastInUse());
}

int CGameAnimationTypeMonsterArmed::WeaponCells(CVidCell** apCells) {
    return FileCells(apCells, m_g1VidCellWeapon, m_g2VidCellWeapon, m_g1VidCellWeaponE, m_g2VidCellWeaponE,
                     EastInUse());
}

// The base call has to come first: it settles the facing and the body's current cell, and the
// weapon then copies the body's sequence number so that both layers show the same direction.
void CGameAnimationTypeMonsterArmed::SetDirection(SHORT nFacing) {
    CGameAnimationTypeCells::SetDirection(nFacing);
    if (!WeaponEquipped()) return;
    m_currentVidCellWeapon = DrawnEast() ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
    m_currentVidCellWeapon->SetSequence(m_currentVidCell->m_nCurrentSequence);
}

void CGameAnimationTypeMonsterArmed::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    CVidCell* apCells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    // The weapon widens the rectangle only while it is drawn. A weapon hidden in the dying
    // sequence must not enlarge the area of the body.
    UnionFrameRect(apCells, WeaponShown() ? 2 : 1, rFrame, ptCenter);
}

int CGameAnimationTypeMonsterArmed::FigureCells(CVidCell** apCells, int nMax) {
    CVidCell* const apDrawn[2] = {m_currentVidCell, m_currentVidCellWeapon};
    // The body takes the first place, so a caller with room for one cell gets the body and loses
    // the weapon. Without a current body cell the count is 0. This order is not the drawing order,
    // which DrawOrder decides.
    const int n = std::min(nMax, m_currentVidCell == nullptr ? 0 : WeaponShown() ? 2 : 1);
    for (int i = 0; i < n; i++) apCells[i] = apDrawn[i];
    return n;
}

void CGameAnimationTypeMonsterArmed::RemoveWeapon() {
    // Unbound rather than kept by name: a request withdrawn behind the
    // holder's back would be withdrawn a second time when it lets go.
    for (CVidCell* p : {&m_g1VidCellWeapon, &m_g1VidCellWeaponE, &m_g2VidCellWeapon, &m_g2VidCellWeaponE}) {
        p->SetResRef(CResRef(), FALSE, TRUE);
    }
    // Index 0 is also the unarmed state: SetSequence then picks the attack groups 0 and 1.
    m_weaponIndex = 0;
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = nullptr;
}

// Matches the item's code against the monster's two codes and either binds the weapon files in
// step with the body or takes the weapon layer off. An item the monster has no pictures for is
// thus the same as no weapon.
void CGameAnimationTypeMonsterArmed::EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues,
                                                 DWORD nItemFlags, const WORD* pAttackProb) {
    ARMED_ASSERT(pAttackProb != NULL);
    // Reset before the match, so that a refused item does not leave the previous weapon's drawing
    // order behind.
    m_weaponInFront = FALSE;
    // Codes 0x15, 0x14 and 0x10 are ranges 5, 4 and 0 of the weapon layer. They are cleared before
    // the match is known, so the old weapon's effects go even when the new item is refused.
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    int nMatch = -1;
    for (int i = 0; i < 2 && nMatch < 0; i++) {
        // The empty check keeps an empty appearance from matching the empty codes in the tables,
        // which stand for a slot without a weapon.
        if (!sAppearance.IsEmpty() && m_weaponCodes[i] == sAppearance) nMatch = i;
    }
    if (nMatch < 0) {
        RemoveWeapon();
        return;
    }
    // The weapon may be changed in the middle of a sequence, so its file has to follow the one the
    // body is using. During an attack from G2, taking the G1 weapon cells would pair pictures of
    // different actions.
    const BOOL bSecondFile = m_currentVidCellWest == &m_g2VidCell;
    m_currentVidCellWeaponBase = bSecondFile ? &m_g2VidCellWeapon : &m_g1VidCellWeapon;
    m_currentVidCellWeaponExtend = bSecondFile ? &m_g2VidCellWeaponE : &m_g1VidCellWeaponE;
    // Remembered for SetSequence, which gives the second code an attack group of its own.
    m_weaponIndex = static_cast<BYTE>(nMatch);
    m_weaponInFront = (nItemFlags & ITEM_FLAG_IN_FRONT) != 0;
    // Only the first letter of the code enters the file name: MHOB with BW gives MHOBBG1 and
    // MHOBBG2. The two codes of a row must therefore begin with different letters if they are to
    // have different pictures.
    const CString sPrefix = m_resRef + sAppearance.Left(1);
    m_g1VidCellWeapon.SetResRef(CResRef(sPrefix + "G1"), FALSE, TRUE);
    m_g2VidCellWeapon.SetResRef(CResRef(sPrefix + "G2"), FALSE, TRUE);
    if (EastInUse()) {
        m_g1VidCellWeaponE.SetResRef(CResRef(sPrefix + "G1E"), FALSE, TRUE);
        m_g2VidCellWeaponE.SetResRef(CResRef(sPrefix + "G2E"), FALSE, TRUE);
    }
    if (m_bUsesColorRanges) FillMonsterPalette(m_weaponPalette, pColorRangeValues);
    m_currentVidCellWeapon = DrawnEast() ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
    // The new weapon joins at the body's present sequence and frame. The sequence is set first
    // because a frame number has meaning only within its sequence.
    m_currentVidCellWeapon->SetSequence(m_currentVidCell->m_nCurrentSequence);
    m_currentVidCellWeapon->SetFrame(m_currentVidCell->m_nCurrentFrame);
}

std::optional<CString> CGameAnimationTypeMonsterArmed::GetFootstepSound(SHORT nTerrainCode) {
    return TerrainFootstepSound(nTerrainCode);
}

void CGameAnimationTypeMonsterArmed::IncrementFrame() {
    CGameAnimationTypeCells::IncrementFrame();
    // Tests for an equipped weapon and not a shown one, so a hidden weapon keeps stepping along
    // with the body.
    if (WeaponEquipped()) m_currentVidCellWeapon->NextFrame();
}

void CGameAnimationTypeMonsterArmed::DecrementFrame() {
    CGameAnimationTypeCells::DecrementFrame();
    // Uses the same test as IncrementFrame, so stepping back also reaches a weapon that is hidden
    // at the moment.
    if (WeaponEquipped()) m_currentVidCellWeapon->m_nCurrentFrame--;
}

void CGameAnimationTypeMonsterArmed::SetFrameAll(SHORT nFrame) {
    m_currentVidCell->SetFrame(nFrame);
    // Unlike the single steps, this moves the weapon only while it is shown.
    if (WeaponShown()) m_currentVidCellWeapon->SetFrame(nFrame);
}

// Points both layers at file G1 (nFile 0) or G2 (any other value), stores the group and starts the
// sequence. StartSequence receives neither the file nor the group, so the fields have to be set
// before it is called.
SHORT CGameAnimationTypeMonsterArmed::PlaySequence(int nFile, SHORT nGroup, SHORT nReturned, BOOL bShowWeapon) {
    m_renderWeapons = bShowWeapon;
    m_currentVidCellWest = nFile == 0 ? &m_g1VidCell : &m_g2VidCell;
    m_currentVidCellEast = nFile == 0 ? &m_g1VidCellE : &m_g2VidCellE;
    // The base and extend pointers are changed only with a weapon equipped; otherwise they stay
    // null, as RemoveWeapon left them.
    if (WeaponEquipped()) {
        m_currentVidCellWeaponBase = nFile == 0 ? &m_g1VidCellWeapon : &m_g2VidCellWeapon;
        m_currentVidCellWeaponExtend = nFile == 0 ? &m_g1VidCellWeaponE : &m_g2VidCellWeaponE;
    }
    m_currentGroup = nGroup;
    // The choice depends on the sequence to be returned, not on the group. Cast and Ready both
    // play group 1 of G1 here, yet only Ready asks for the random form.
    const BOOL bRandom = nReturned == SEQ_TURN || nReturned == SEQ_READY;
    return StartSequence(nReturned, bRandom, nReturned == SEQ_AWAKE);
}

SHORT CGameAnimationTypeMonsterArmed::SetSequence(SHORT nSequence) {
    // An unknown sequence brings the weapon back into view but leaves the cells, the group and the
    // frame alone.
    if (!IsKnownSequence(nSequence)) {
        m_renderWeapons = TRUE;
        return SEQ_READY;
    }
    // The first weapon code's attacks fill groups 0 and 1 of G2, the
    // second's group 2.
    const BOOL bSecond = m_weaponIndex == 1;
    // The last argument hides the weapon for Awake, Die, Twitch and Sleep, the sequences that play
    // groups 4 and 5 of G1. For MHOB, a slash with S1 (index 0) plays group 0 of G2, and with BW
    // (index 1) group 2.
    switch (nSequence) {
        case SEQ_AWAKE:
            return PlaySequence(0, 4, SEQ_AWAKE, FALSE);
        case SEQ_CAST:
        case SEQ_CONJURE:
            return PlaySequence(0, 1, nSequence, TRUE);
        case SEQ_DAMAGE:
            return PlaySequence(0, 3, SEQ_DAMAGE, TRUE);
        case SEQ_DIE:
            return PlaySequence(0, 4, SEQ_DIE, FALSE);
        case SEQ_TURN:
            return PlaySequence(0, 2, SEQ_TURN, TRUE);
        case SEQ_SHOOT:
            return PlaySequence(1, 2, SEQ_SHOOT, TRUE);
        case SEQ_TWITCH:
            return PlaySequence(0, 5, SEQ_TWITCH, FALSE);
        case SEQ_WALK:
            return PlaySequence(0, 0, SEQ_WALK, TRUE);
        case SEQ_ATTACK_SLASH:
            return PlaySequence(1, bSecond ? 2 : 0, SEQ_ATTACK, TRUE);
        case SEQ_ATTACK_BACKSLASH:
            return PlaySequence(1, bSecond ? 2 : 1, SEQ_ATTACK, TRUE);
        case SEQ_ATTACK_JAB:
            // A random number is drawn only for the first weapon or bare hands; the second weapon
            // has a single attack group and leaves the generator untouched.
            return PlaySequence(1, bSecond ? 2 : static_cast<SHORT>(WinRand() % 2 == 0 ? 0 : 1), SEQ_ATTACK, TRUE);
        case SEQ_SLEEP:
            // The same pictures as Die, but the returned value keeps the two states apart for the
            // caller.
            return PlaySequence(0, 4, SEQ_SLEEP, FALSE);
        default:
            // Ready, and Emerge and Hide, which these monsters answer with Ready.
            return PlaySequence(0, 1, SEQ_READY, TRUE);
    }
}

// Fills apCells with what is to be drawn, the first entry going underneath, and returns the count.
// The array must have room for two.
int CGameAnimationTypeMonsterArmed::DrawOrder(CVidCell** apCells) const {
    if (!WeaponShown()) {
        apCells[0] = m_currentVidCell;
        return 1;
    }
    // The side of the screen the creature faces decides whether its weapon
    // hand is in front of the body or behind it.
    const SHORT d = DrawnMirrored() ? static_cast<SHORT>((16 - m_currentFacing) & 0xF) : m_currentFacing;
    BOOL bWeaponFirst;
    if (d <= 2) {
        bWeaponFirst = FALSE;
    } else if (d <= 7) {
        // From 3 to 7 the item's flag lifts the weapon over the body, while from 9 upwards the
        // same flag puts it underneath. Facings 0 to 2 and 8 ignore the flag.
        bWeaponFirst = !m_weaponInFront;
    } else if (d == 8) {
        bWeaponFirst = TRUE;
    } else {
        bWeaponFirst = m_weaponInFront;
    }
    apCells[0] = bWeaponFirst ? m_currentVidCellWeapon : m_currentVidCell;
    apCells[1] = bWeaponFirst ? m_currentVidCell : m_currentVidCellWeapon;
    return 2;
}

void CGameAnimationTypeMonsterArmed::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                            const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags,
                                            DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch,
                                            LONG nHeight, BYTE nTransparency) {
    ARMED_ASSERT(pVantorel != NULL && pVidMode != NULL);
    ARMED_ASSERT(m_currentVidCell != NULL);
    const CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                             nTransparency);
    CVidCell* apCells[2];
    // DrawOrder uses the same WeaponShown test as GetCurrentFrameRect, so a rectangle taken from
    // there covers the same layers, provided that no sequence or weapon change comes in between.
    const int nCells = DrawOrder(apCells);
    DrawPass(d, rFrame, ptCenter, RaisedClip(rClip, nHeight), apCells, nCells);
}

BOOL CGameAnimationTypeMonsterArmed::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    // The body speaks for both layers, since the weapon's sequence and frame are taken from it.
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeMonsterArmed::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                       CString& sHelmet) {
    sBody = m_currentVidCell->GetResRef().GetResRefString();
    // Reports the weapon file even while the current sequence hides the weapon, because the test
    // is for an equipped one.
    sWeapon = WeaponEquipped() ? m_currentVidCellWeapon->GetResRef().GetResRefString() : CString();
    sShield = sHelmet = CString();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Colours: the body layer and the weapon layer (0x10), in the range form or,
// for the monsters without colour ranges, on whole cells.

void CGameAnimationTypeMonsterArmed::ClearColorEffects(BYTE nRangeCode) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // The high four bits name the layer and the low four the range: 0x14 is range 4 of the weapon.
    // Codes of other layers are left to the base class.
    if ((nRangeCode & 0xF0) != LAYER_WEAPON) {
        CGameAnimationTypeCells::ClearColorEffects(nRangeCode);
        return;
    }
    // The weapon cells whether a weapon is equipped or not.
    CVidCell* apCells[MAX_CELLS];
    // WeaponCells fills the array while the arguments are being evaluated. Only the array's
    // address is passed beside it, so the order of evaluation does not matter.
    MonsterClearColorEffects(apCells, WeaponCells(apCells), m_bUsesColorRanges, nRangeCode & 0x0F);
}

void CGameAnimationTypeMonsterArmed::ClearColorEffectsAll() {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // Without colour ranges an effect lies on whole cells, so one call for each layer is enough.
    if (!m_bUsesColorRanges) {
        ClearColorEffects(LAYER_BODY);
        ClearColorEffects(LAYER_WEAPON);
        return;
    }
    // Each turn clears one range in both layers; r = 3 gives the codes 0x03 and 0x13.
    for (BYTE r = 0; r < COLOR_RANGES; r++) {
        ClearColorEffects(r);
        ClearColorEffects(static_cast<BYTE>(LAYER_WEAPON | r));
    }
}

void CGameAnimationTypeMonsterArmed::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    if ((nRangeCode & 0xF0) != LAYER_WEAPON) {
        CGameAnimationTypeCells::SetColorEffect(nKind, nRangeCode, rgbColor, nPeriod);
        return;
    }
    // Setting needs an equipped weapon, although clearing does not. An effect meant for a missing
    // weapon is dropped and does not appear on one equipped later.
    if (!WeaponEquipped()) return;
    CVidCell* apCells[MAX_CELLS];
    MonsterSetColorEffect(apCells, WeaponCells(apCells), m_bUsesColorRanges, nKind, nRangeCode & 0x0F, rgbColor,
                          nPeriod);
}

void CGameAnimationTypeMonsterArmed::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // With effects on whole cells there is just range 0 to set; more turns would apply the same
    // effect to the same cells again.
    const BYTE nRanges = m_bUsesColorRanges ? COLOR_RANGES : 1;
    for (BYTE r = 0; r < nRanges; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
    if (!WeaponEquipped()) return;
    for (BYTE r = 0; r < nRanges; r++) SetColorEffect(nKind, static_cast<BYTE>(LAYER_WEAPON | r), rgbColor, nPeriod);
}

void CGameAnimationTypeMonsterArmed::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    if ((nRangeCode & 0xF0) != LAYER_WEAPON) {
        CGameAnimationTypeCells::SetColorRange(nRangeCode, nValue);
        return;
    }
    // A value sent without a weapon is not kept. With colour ranges, EquipWeapon fills this
    // palette afresh from the item's own colours.
    if (WeaponEquipped()) MonsterSetColorRange(m_weaponPalette, m_bUsesColorRanges, nRangeCode & 0x0F, nValue);
}

void CGameAnimationTypeMonsterArmed::SetColorRangeAll(BYTE nValue) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // Monsters without colour ranges have nothing for this call to recolour, in either layer.
    if (!m_bUsesColorRanges) return;
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(r, nValue);
    if (!WeaponEquipped()) return;
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(static_cast<BYTE>(LAYER_WEAPON | r), nValue);
}

// ---------------------------------------------------------------------------
// Range 0x2000

CGameAnimationTypeMonsterWeapon::CGameAnimationTypeMonsterWeapon(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                                 SHORT nFacing)
    : CGameAnimationTypeMonsterArmed(nAnimationId, pColorRangeValues, nFacing, WeaponLookOf(nAnimationId), 2),
      m_deathFlag(WeaponLookOf(nAnimationId).nDeathFlag),
      m_bAlternateTable(WeaponLookOf(nAnimationId).bAlternateTable) {}

std::optional<CString> CGameAnimationTypeMonsterWeapon::GetFootstepSound(SHORT nTerrainCode) {
    // Sub-id 3, as in 0x2300, is the MDKN row. It yields no value at all, which a caller can tell
    // apart from an empty name.
    if ((m_animationID & 0xF00) == 0x300) return std::nullopt;
    return TerrainFootstepSound(nTerrainCode);
}

// Replaces the parent's table because the groups lie differently: here Turn is group 1 of G1,
// Ready and Conjure share group 2, and Cast comes from G2. The weapon index plays no part in the
// choice of attack.
SHORT CGameAnimationTypeMonsterWeapon::SetSequence(SHORT nSequence) {
    // The monsters of the alternative table shoot no missiles: their second
    // attack group stands where the shot would be.
    if (m_bAlternateTable && nSequence == SEQ_SHOOT) nSequence = SEQ_READY;
    if (!IsKnownSequence(nSequence)) {
        m_renderWeapons = TRUE;
        return SEQ_READY;
    }
    switch (nSequence) {
        case SEQ_AWAKE:
            return PlaySequence(0, 4, SEQ_AWAKE, FALSE);
        case SEQ_CAST:
            return PlaySequence(1, 1, SEQ_CAST, TRUE);
        case SEQ_CONJURE:
            return PlaySequence(0, 2, SEQ_CONJURE, TRUE);
        case SEQ_DAMAGE:
            return PlaySequence(0, 3, SEQ_DAMAGE, TRUE);
        case SEQ_DIE:
            return PlaySequence(0, 4, SEQ_DIE, FALSE);
        case SEQ_TURN:
            return PlaySequence(0, 1, SEQ_TURN, TRUE);
        case SEQ_SHOOT:
            return PlaySequence(1, 2, SEQ_SHOOT, TRUE);
        case SEQ_TWITCH:
            return PlaySequence(0, 5, SEQ_TWITCH, FALSE);
        case SEQ_WALK:
            return PlaySequence(0, 0, SEQ_WALK, TRUE);
        case SEQ_ATTACK_SLASH:
        case SEQ_ATTACK_BACKSLASH:
        case SEQ_ATTACK_JAB: {
            // The condition binds as a whole: group 2 needs the alternative table and an even
            // random number, and everything else gives group 0. Monsters of the ordinary table
            // draw no random number, because the test stops at the flag.
            const SHORT nGroup = m_bAlternateTable && WinRand() % 2 == 0 ? 2 : 0;
            return PlaySequence(1, nGroup, SEQ_ATTACK, TRUE);
        }
        case SEQ_SLEEP:
            return PlaySequence(0, 4, SEQ_SLEEP, FALSE);
        default:
            // Ready, Emerge and Hide end here, in the group the constructor also starts with.
            return PlaySequence(0, 2, SEQ_READY, TRUE);
    }
}
