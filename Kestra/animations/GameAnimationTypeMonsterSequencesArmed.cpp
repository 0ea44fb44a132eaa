/*
 * Plays a monster as a body cell with an optional weapon cell kept in step with it. LookOf turns
 * the id into settings, which the constructor copies before binding the body pairs; the weapon
 * pointers stay null until EquipWeapon accepts an appearance code. Body and weapon arrays share
 * one layout, west at twice the action and east right after it, so one action number finds both.
 * From then on each change of facing, sequence or frame goes to the body first and is then carried
 * over to the weapon. Frame rectangles, drawing and new colour effects take in the weapon only
 * while WeaponShown says it is bound.
 */
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"

#include <algorithm>

#include "WinDebug.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

// Tests the expression each time it runs, not only in some builds, and is itself an expression, so
// it needs the closing semicolon of a plain statement.
#define ARMED_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// These defaults stand wherever LookOf sets nothing. For 0xF030, a variant without a row, the
// family sets the move scale to 5 while the footstep interval stays -1 and the name stays empty.
struct SLook {
    CString sResRef;
    BYTE nMoveScale = 0;
    LONG nFootsteps = -1;
    RECT rSelection = {-16, -12, 16, 12};
    BYTE nBlood = 47, nChunks = 0;
    const char* szFall = "FAL_02B";
    BOOL bInfravision = TRUE;
    const char* aCodes[3] = {"", "", ""};
};

// A monster with two weapons leaves the third code empty, and EquipWeapon skips empty codes when
// it looks for a match.
void Codes(SLook& c, const char* a, const char* b, const char* d = "") {
    c.aCodes[0] = a;
    c.aCodes[1] = b;
    c.aCodes[2] = d;
}

// The family's settings first, then the variant's; a variant without a row
// keeps the family's with no name.
BOOL LookOf(WORD nId, SLook& c) {
    // The low four bits play no part in the look, so 0xF000 and 0xF001 share one; they still reach
    // HasMonsterAction and MonsterActionOf, which are given the whole id.
    const int nVariant = nId & 0xF0;
    const RECT rLarge = {-24, -18, 24, 18};
    switch (nId & 0xF00) {
        case 0x000:
            c.nMoveScale = 5;
            c.nBlood = 63;
            c.nChunks = 255;
            c.szFall = "FAL_03B";
            c.bInfravision = FALSE;
            if (nVariant == 0x00) {
                c.sResRef = "MSKA";
                c.nFootsteps = 10;
                Codes(c, "AX", "MS", "S1");
            } else if (nVariant == 0x10) {
                c.sResRef = "MSKT";
                c.nFootsteps = 8;
                Codes(c, "AX", "S1");
            } else if (nVariant == 0x20) {
                c.sResRef = "MWI4";
                // Replaces the family's 5 set above, which is why the family's values have to be
                // written before the variant's.
                c.nMoveScale = 15;
                c.nFootsteps = 8;
                Codes(c, "AX", "MC", "S1");
            }
            return TRUE;
        case 0x100:
            c.nMoveScale = 5;
            c.nFootsteps = 7;
            // Set for the whole family, so a variant without a row, such as 0xF120, knows these
            // three codes although it has no name to build files from.
            Codes(c, "AX", "CL", "S1");
            if (nVariant == 0x00) c.sResRef = "MYU1";
            if (nVariant == 0x10) {
                c.sResRef = "MYU2";
                c.rSelection = rLarge;
            }
            return TRUE;
        case 0x200:
            c.nMoveScale = 6;
            c.nFootsteps = 9;
            c.nBlood = 37;
            c.szFall = "FAL_01B";
            c.rSelection = rLarge;
            if (nVariant == 0x00) {
                c.sResRef = "MLIZ";
                Codes(c, "QS", "HB", "CL");
            } else if (nVariant == 0x10) {
                c.sResRef = "MLI2";
                Codes(c, "AX", "MS", "HB");
            }
            return TRUE;
        case 0x300:
            // The variant is not looked at in this family: 0xF300 and 0xF3F0 both get this look.
            c.sResRef = "MGFI";
            c.nMoveScale = 5;
            c.nFootsteps = 10;
            c.rSelection = {-48, -36, 48, 36};
            c.nChunks = 255;
            c.szFall = "FAL_01B";
            Codes(c, "SS", "WH");
            return TRUE;
        case 0x400:
            c.nMoveScale = 7;
            c.nFootsteps = 9;
            c.nChunks = 255;
            c.szFall = "FAL_03B";
            c.rSelection = rLarge;
            if (nVariant == 0x00 || nVariant == 0x10) {
                c.sResRef = nVariant == 0x00 ? "MSAH" : "MSAT";
                Codes(c, "CB", "SP");
            }
            return TRUE;
        case 0x700: {
            // The barbarians: three variants and no others.
            if (nVariant < 0x70 || nVariant > 0x90) return FALSE;
            static const char* const s_aNames[] = {"MBA1", "MBA2", "MBA3"};
            // The range check above keeps the index within 0 to 2. Variant 0x80 gives (0x80 -
            // 0x70) >> 4 = 1, which is "MBA2".
            c.sResRef = s_aNames[(nVariant - 0x70) >> 4];
            c.nMoveScale = 7;
            c.nFootsteps = 8;
            c.nChunks = 255;
            c.szFall = "FAL_01B";
            Codes(c, "AX", nVariant == 0x80 ? "WH" : "MC", "S1");
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

// Runs the lookup on a look that is thrown away, so the ids accepted here are exactly those the
// constructor finds settings for. The top four bits are not tested; the caller must already know
// the id belongs to this range.
BOOL CGameAnimationTypeMonsterSequencesArmed::IsKnownArmedId(WORD nAnimationId) {
    SLook c;
    return LookOf(nAnimationId, c);
}

CGameAnimationTypeMonsterSequencesArmed::CGameAnimationTypeMonsterSequencesArmed(WORD nAnimationId, const BYTE*,
                                                                                 SHORT nFacing)
    : CGameAnimationTypeCells(nAnimationId, 8, MIRROR_THRESHOLD),
      m_currentVidCellWeapon(nullptr),
      m_currentVidCellWeaponBase(nullptr),
      m_currentVidCellWeaponExtend(nullptr),
      m_bDetectedByInfravision(TRUE) {
    SLook c;
    // The result is not checked: for an id LookOf refuses, the members would simply take the
    // defaults of SLook.
    LookOf(nAnimationId, c);
    m_resRef = c.sResRef;
    m_moveScaleDefault = m_moveScale = c.nMoveScale;
    m_footstepInterval = c.nFootsteps;
    m_selectionRect = c.rSelection;
    m_colorBlood = c.nBlood;
    m_colorChunks = c.nChunks;
    m_fallSound = c.szFall;
    m_bDetectedByInfravision = c.bInfravision;
    for (int i = 0; i < WEAPON_CODES; i++) m_weaponCodes[i] = c.aCodes[i];

    // Until the first sequence the walk shows.
    UsePairs(m_bodyCells, MONSTER_ACTIONS, MonsterActionSuffix, ACTION_WK);
    // With the weapon pointer still null this turns the body only. The pointers must therefore be
    // set to null before this call, as the initialiser list does.
    CGameAnimationTypeMonsterSequencesArmed::SetDirection(nFacing);
}

CGameAnimationTypeMonsterSequencesArmed::~CGameAnimationTypeMonsterSequencesArmed() {}

int CGameAnimationTypeMonsterSequencesArmed::BodyCells(CVidCell** apCells) {
    return PairedCells(m_bodyCells, MONSTER_ACTIONS, apCells);
}

int CGameAnimationTypeMonsterSequencesArmed::WeaponCells(CVidCell** apCells) {
    return PairedCells(m_weaponCells, MONSTER_ACTIONS, apCells);
}

int CGameAnimationTypeMonsterSequencesArmed::CurrentAction() const {
    // Works back from the pointer to the action: a west cell at m_bodyCells[6] gives 6 / 2 = 3. It
    // holds only while m_currentVidCellWest points into m_bodyCells.
    return static_cast<int>(m_currentVidCellWest - m_bodyCells) / 2;
}

void CGameAnimationTypeMonsterSequencesArmed::SetDirection(SHORT nFacing) {
    // The body turns first, because the weapon below copies the cell sequence the body has arrived
    // at.
    CGameAnimationTypeCells::SetDirection(nFacing);
    if (m_currentVidCellWeapon == nullptr) return;
    m_currentVidCellWeapon = DrawnEast() ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
    m_currentVidCellWeapon->SetSequence(m_currentVidCell->m_nCurrentSequence);
}

void CGameAnimationTypeMonsterSequencesArmed::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // The second entry may be null, so the count handed on leaves it out unless a weapon is shown.
    CVidCell* apCells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    UnionFrameRect(apCells, WeaponShown() ? 2 : 1, rFrame, ptCenter);
}

int CGameAnimationTypeMonsterSequencesArmed::FigureCells(CVidCell** apCells, int nMax) {
    CVidCell* const apDrawn[2] = {m_currentVidCell, m_currentVidCellWeapon};
    // The body comes first, so a caller with room for one cell gets the body and loses the weapon.
    // Without a current body cell the answer is 0, whatever the weapon.
    const int n = std::min(nMax, m_currentVidCell == nullptr ? 0 : WeaponShown() ? 2 : 1);
    for (int i = 0; i < n; i++) apCells[i] = apDrawn[i];
    return n;
}

void CGameAnimationTypeMonsterSequencesArmed::RemoveWeapon() {
    // Unbound rather than kept by name: a request withdrawn behind the
    // holder's back would be withdrawn a second time when it lets go.
    for (CVidCell& c : m_weaponCells) c.SetResRef(CResRef(), FALSE, TRUE);
    // Null is the mark of an unarmed monster: SetDirection, SetSequence and the frame steps test
    // m_currentVidCellWeapon before they touch the weapon.
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = nullptr;
}

void CGameAnimationTypeMonsterSequencesArmed::EquipWeapon(const CString& sAppearance, const BYTE*, DWORD,
                                                          const WORD* pAttackProb) {
    ARMED_ASSERT(pAttackProb != NULL);
    // Done before the appearance is looked at, so these weapon effects go even when the code turns
    // out to be empty or unknown and the weapon is taken off.
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    BOOL bKnown = FALSE;
    // The whole code must match, though only its first letter enters the file name. Empty slots
    // are passed over, so they can never count as a known weapon.
    for (const CString& sCode : m_weaponCodes) bKnown = bKnown || (!sCode.IsEmpty() && sCode == sAppearance);
    if (sAppearance.IsEmpty() || !bKnown) {
        RemoveWeapon();
        return;
    }
    // The weapon may be put on in the middle of an action, so it joins the pair of the action the
    // body shows now.
    const int nAction = CurrentAction();
    m_currentVidCellWeaponBase = &m_weaponCells[2 * nAction];
    m_currentVidCellWeaponExtend = &m_weaponCells[2 * nAction + 1];
    // With an empty prefix nothing is bound here. For 0xF120 the code "AX" is known and the
    // pointers are set, yet WeaponShown stays false and only the body is drawn.
    if (!m_resRef.IsEmpty()) {
        const CString sPrefix = m_resRef + sAppearance.Left(1);
        for (int k = 0; k < MONSTER_ACTIONS; k++) {
            // A cell skipped here gets no file, so the weapon is not shown while the body plays
            // that action. For "MSKA" with code "MS" the walk binds "MSKAMWk" and its east twin
            // "MSKAMWkE".
            if (!HasMonsterAction(m_animationID, k)) continue;
            m_weaponCells[2 * k].SetResRef(CResRef(sPrefix + MonsterActionSuffix(k)), FALSE, TRUE);
            if (EastInUse()) {
                m_weaponCells[2 * k + 1].SetResRef(CResRef(sPrefix + MonsterActionSuffix(k) + "E"), FALSE, TRUE);
            }
        }
    }
    m_currentVidCellWeapon = DrawnEast() ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
    // Sequence first, then frame, since the frame counts within the sequence; both come from the
    // body so that the weapon starts at the same moment of the movement.
    m_currentVidCellWeapon->SetSequence(m_currentVidCell->m_nCurrentSequence);
    m_currentVidCellWeapon->SetFrame(m_currentVidCell->m_nCurrentFrame);
}

std::optional<CString> CGameAnimationTypeMonsterSequencesArmed::GetFootstepSound(SHORT nTerrainCode) {
    const WORD nFamily = m_animationID & 0xFFF0;
    // The two named variants of family 0x100 make no footstep, whatever their low digit; other ids
    // take the sound of the terrain.
    if (nFamily == 0xF100 || nFamily == 0xF110) return std::nullopt;
    return TerrainFootstepSound(nTerrainCode);
}

void CGameAnimationTypeMonsterSequencesArmed::IncrementFrame() {
    CGameAnimationTypeCells::IncrementFrame();
    // Goes by the pointer and not by WeaponShown, so a weapon cell without a file is stepped as
    // well.
    if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->NextFrame();
}

void CGameAnimationTypeMonsterSequencesArmed::DecrementFrame() {
    CGameAnimationTypeCells::DecrementFrame();
    if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->m_nCurrentFrame--;
}

void CGameAnimationTypeMonsterSequencesArmed::SetFrameAll(SHORT nFrame) {
    m_currentVidCell->SetFrame(nFrame);
    if (WeaponShown()) m_currentVidCellWeapon->SetFrame(nFrame);
}

SHORT CGameAnimationTypeMonsterSequencesArmed::SetSequence(SHORT nSequence) {
    if (!IsKnownSequence(nSequence)) return SEQ_READY;
    SHORT nReturned = nSequence;
    const int nAction = MonsterActionOf(m_animationID, nSequence, nReturned);
    if (nAction != ACTION_UNCHANGED) {
        m_currentVidCellWest = &WestCell(nAction);
        m_currentVidCellEast = &EastCell(nAction);
        // Only the pair is moved here, and only for an armed monster; which of the two is drawn is
        // chosen from it in SetDirection.
        if (m_currentVidCellWeapon != nullptr) {
            m_currentVidCellWeaponBase = &m_weaponCells[2 * nAction];
            m_currentVidCellWeaponExtend = &m_weaponCells[2 * nAction + 1];
        }
    }
    const BOOL bRandom = nReturned == SEQ_TURN || nReturned == SEQ_READY;
    return StartSequence(nReturned, bRandom, nReturned == SEQ_AWAKE);
}

void CGameAnimationTypeMonsterSequencesArmed::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface,
                                                     const RECT& rFrame, const POINT& ptPos, const POINT& ptCenter,
                                                     DWORD dwRenderFlags, DWORD rgbTint, const RECT& rClip,
                                                     BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                                     BYTE nTransparency) {
    ARMED_ASSERT(pVantorel != NULL && pVidMode != NULL);
    ARMED_ASSERT(m_currentVidCell != NULL);
    // Body and weapon share these settings, the frame rectangle and the centre, which keeps them
    // aligned in the single pass below.
    const CDraw d = MakeDraw(pVantorel, nSurface, ptPos, dwRenderFlags, rgbTint, bClipSwitch, bUnlockSwitch, nHeight,
                             nTransparency);
    // The weapon is always drawn over the body.
    CVidCell* apCells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    DrawPass(d, rFrame, ptCenter, RaisedClip(rClip, nHeight), apCells, WeaponShown() ? 2 : 1);
}

void CGameAnimationTypeMonsterSequencesArmed::ClearColorEffects(BYTE nRangeCode) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    // The high four bits of the code name the layer and the low four the colour range; any layer
    // but the weapon is left to the base class.
    if ((nRangeCode & 0xF0) != LAYER_WEAPON) {
        CGameAnimationTypeCells::ClearColorEffects(nRangeCode);
        return;
    }
    // The weapon cells whether a weapon is drawn or not.
    CVidCell* apCells[MAX_CELLS];
    // EquipWeapon relies on this reaching the cells without a weapon on, because it clears before
    // it sets the pointers.
    MonsterClearColorEffects(apCells, WeaponCells(apCells), TRUE, nRangeCode & 0x0F);
}

void CGameAnimationTypeMonsterSequencesArmed::ClearColorEffectsAll() {
    ARMED_ASSERT(m_currentVidCell != NULL);
    for (BYTE r = 0; r < COLOR_RANGES; r++) {
        ClearColorEffects(r);
        ClearColorEffects(static_cast<BYTE>(LAYER_WEAPON | r));
    }
}

void CGameAnimationTypeMonsterSequencesArmed::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor,
                                                             BYTE nPeriod) {
    if ((nRangeCode & 0xF0) != LAYER_WEAPON) {
        CGameAnimationTypeCells::SetColorEffect(nKind, nRangeCode, rgbColor, nPeriod);
        return;
    }
    // Unlike clearing, setting is dropped while no weapon is shown, so an effect asked for earlier
    // does not appear on a weapon put on later.
    if (!WeaponShown()) return;
    CVidCell* apCells[MAX_CELLS];
    MonsterSetColorEffect(apCells, WeaponCells(apCells), TRUE, nKind, nRangeCode & 0x0F, rgbColor, nPeriod);
}

void CGameAnimationTypeMonsterSequencesArmed::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    ARMED_ASSERT(m_currentVidCell != NULL);
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
    if (!WeaponShown()) return;
    for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, static_cast<BYTE>(LAYER_WEAPON | r), rgbColor, nPeriod);
}
