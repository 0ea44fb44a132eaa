// The party character: its bodies by class, race and gender, the facing, and
// putting armour, helmet, shield and weapons on and off. The sequences,
// colour cells and names are in GameAnimationTypeCharacterOldDraw.cpp.
#include "animations/GameAnimationTypeCharacterOld.h"

#include "WinDebug.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

// Builds the party character from its id and keeps its body, weapon, shield and helmet on matching
// files. The id's class, gender and race select name prefixes; equipping then sets an appearance
// code and the weapon code, binds cells from those names, fills the palette and brings the layer
// to the body's sequence and frame. The weapon code is the state the layers share, as it picks the
// attack files for them. Codes must be stored before cells are bound, because the name stems are
// read at that moment, and the body must be set before an overlay is synced to it.
#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

const SHORT DIRECTION_OFFSETS[16] = {0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10};

// The prefixes of a body: the files' and the one handed out, when another.
struct SPrefix {
    // A null here is what HasBody reports as no body; the constructor uses the entry without a
    // further test.
    const char* szResRef;
    // Null means the same prefix as szResRef. Race 2, gender 1, class 0 reads its files as CIFB
    // but hands out CDFB.
    const char* szOut;
};

// By race 0..4, gender (0 male, 1 female) and class code 0..3; a null name
// has no body.
const SPrefix PREFIXES[5][2][4] = {
    {{{"CHMB", nullptr}, {"CHMB", nullptr}, {"CHMW", nullptr}, {"CHMT", nullptr}},
     {{"CHFB", nullptr}, {"CHFB", nullptr}, {"CHFW", nullptr}, {"CHFT", nullptr}}},
    {{{"CEMB", nullptr}, {"CEMB", nullptr}, {"CEMW", nullptr}, {"CEMT", nullptr}},
     {{"CEFB", nullptr}, {"CEFB", nullptr}, {"CEFW", nullptr}, {"CEFT", nullptr}}},
    {{{"CDMB", nullptr}, {"CDMB", nullptr}, {"CDMW", nullptr}, {"CDMT", nullptr}},
     {{"CIFB", "CDFB"}, {"CIFB", "CDFB"}, {"CDMW", "CDFW"}, {"CIFT", "CDFT"}}},
    {{{"CIMB", nullptr}, {"CIMB", nullptr}, {nullptr, nullptr}, {"CIMT", nullptr}},
     {{"CIFB", nullptr}, {"CIFB", nullptr}, {nullptr, nullptr}, {"CIFT", nullptr}}},
    {{{"CDMB", nullptr}, {"CDMB", nullptr}, {"CDMW", nullptr}, {"CDMT", nullptr}},
     {{"CIFB", "CDFB"}, {"CIFB", "CDFB"}, {"CDMW", "CDFW"}, {"CIFT", "CDFT"}}},
};
// By race and gender.
const char* const WEAPON_PREFIXES[5][2] = {
    {"WQL", "WQN"}, {"WQM", "WQM"}, {"WQS", "WQS"}, {"WQS", "WQS"}, {"WQS", "WQS"}};

// What a class code settles besides the prefix. The top letter replaces the body letter, the
// fourth of the prefix, when the armour level equals nMaxLevel: class 1 goes from CHMB to CHMF at
// level '4'.
struct SClass {
    char nBodyLetter;
    char nTopLetter;
    char nMaxLevel;
    BOOL bSplitG1;
    BOOL bHelmet;
};
// Indexed by class code. The fifth row is the special body, which has no column in PREFIXES.
const SClass CLASSES[5] = {
    {'B', 'C', '4', TRUE, TRUE},  {'B', 'F', '4', TRUE, TRUE},  {'W', 'W', '4', TRUE, TRUE},
    {'T', 'T', '2', TRUE, FALSE}, {'S', 'S', '1', FALSE, TRUE},
};

// The id is read by hex digits: 0x6310 is class 3, gender 1, race 0, and so CHFT. The leading
// digit is ignored.
int ClassOf(WORD nId) { return (nId >> 8) & 0xF; }
// Any value but 0 in bits 4 to 7 counts as 1, which keeps the result within the two gender rows of
// the tables.
int GenderOf(WORD nId) { return ((nId >> 4) & 0xF) != 0 ? 1 : 0; }
int RaceOf(WORD nId) { return nId & 0xF; }

// The attack file suffixes of a weapon code; null leaves the cell as it is.
void AttackSuffixes(BYTE nWeaponCode, const char* aSuffix[3]) {
    // The launcher codes fill the first entry alone, so callers must test for null before they add
    // a suffix to a stem.
    aSuffix[0] = aSuffix[1] = aSuffix[2] = nullptr;
    switch (nWeaponCode) {
        case CGameAnimationTypeCharacterOld::WEAPON_BOW:
            aSuffix[0] = "SA";
            break;
        case CGameAnimationTypeCharacterOld::WEAPON_CROSSBOW:
            aSuffix[0] = "SX";
            break;
        case CGameAnimationTypeCharacterOld::WEAPON_LAUNCHER:
            aSuffix[0] = "SS";
            break;
        case CGameAnimationTypeCharacterOld::WEAPON_TWO_HANDED:
            aSuffix[0] = "A2";
            aSuffix[1] = "A4";
            aSuffix[2] = "A6";
            break;
        case CGameAnimationTypeCharacterOld::WEAPON_OFF_HAND:
        case CGameAnimationTypeCharacterOld::WEAPON_BOTH_HANDS:
            aSuffix[0] = "A7";
            aSuffix[1] = "A8";
            aSuffix[2] = "A9";
            break;
        default:
            aSuffix[0] = "A1";
            aSuffix[1] = "A3";
            aSuffix[2] = "A5";
            break;
    }
}

// The helmet files' digit for the second character of a helmet's code.
char HelmetDigit(char c) {
    // Several helmet codes share one set of files: '2', '4' and '5' all give '2', and a character
    // not listed gives '1'.
    switch (c) {
        case '2':
        case '4':
        case '5':
            return '2';
        case '3':
            return '4';
        case '7':
            return '3';
        default:
            return '1';
    }
}

}  // namespace

BOOL CGameAnimationTypeCharacterOld::HasBody(WORD nId) {
    const int nClass = ClassOf(nId);
    const int nRace = RaceOf(nId);
    // Class 4 has to be answered before the table is read, since PREFIXES has four class columns;
    // it exists for race 1 with either gender.
    if (nClass == 4) return nRace == 1;
    // Keeps the lookup below inside the table. Within range a null entry still refuses, as for
    // class 2 of race 3 (0x6203).
    if (nClass > 4 || nRace > 4) return FALSE;
    return PREFIXES[nRace][GenderOf(nId)][nClass].szResRef != nullptr;
}

CGameAnimationTypeCharacterOld::CGameAnimationTypeCharacterOld(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                               SHORT nFacing)
    : CGameAnimationTypeLayered(nAnimationId, MIRROR_THRESHOLD),
      m_weaponCode(WEAPON_ONE_HANDED),
      m_bodyClassLetter('B'),
      m_topArmorClassLetter('B'),
      m_bSplitG1Files(FALSE),
      m_g1SubFileDigit(0) {
    m_moveScaleDefault = m_moveScale = 9;
    SetDirectionOffsets(DIRECTION_OFFSETS);
    // The factory's classifier lets no id without a body through.
    CHARACTER_ASSERT(HasBody(nAnimationId));
    const int nClass = ClassOf(nAnimationId);
    const int nRace = RaceOf(nAnimationId);
    const int nGender = GenderOf(nAnimationId);
    if (nRace <= 1) {
        m_footstepInterval = 5;
    } else {
        m_footstepInterval = 4;
        m_fallSound = "FAL_01B";
    }
    const SClass& c = CLASSES[nClass];
    m_bodyClassLetter = c.nBodyLetter;
    m_topArmorClassLetter = c.nTopLetter;
    m_armorMaxLevel = c.nMaxLevel;
    m_bSplitG1Files = c.bSplitG1;
    m_equipHelmet = c.bHelmet;
    // The special body takes fixed prefixes, because class code 4 would index past the end of
    // PREFIXES. Its footstep interval replaces the 5 that race 1 was given above.
    if (nClass == 4) {
        m_resRef = "CTES";
        m_resRefWeapon = "WPL";
        m_deathFlag = 1;
        m_footstepInterval = 4;
    } else {
        const SPrefix& p = PREFIXES[nRace][nGender][nClass];
        m_resRef = p.szResRef;
        m_resRefBodyOut = p.szOut != nullptr ? p.szOut : p.szResRef;
        m_resRefWeapon = WEAPON_PREFIXES[nRace][nGender];
        if (nRace == 0 && nGender == 1) {
            // Race 0, gender 1 holds its files under WQN, but the shield and helmet prefixes
            // handed out are WQM for classes 0 and 3 and WQL for classes 1 and 2.
            m_shieldPrefixOut = m_helmetPrefixOut = nClass == 0 || nClass == 3 ? "WQM" : "WQL";
        }
        if (nRace == 2 && nClass == 1) m_shieldPrefixOut = "WQS";
    }
    m_resRefHelmet = m_resRefWeapon;

    BindBodyG1();
    BindCell(m_bodyCells[CELLS_CA], BodyStem() + "CA");
    // No overlay is worn yet, so the body's attack files alone are bound, those of the one-handed
    // code set in the initialiser list.
    BindAttackCells(FALSE, FALSE, FALSE);
    // Both pointers must be set before the SetDirection call below, which asserts them and reads
    // the current frame through m_currentVidCell.
    m_currentVidCellBase = m_currentVidCell = &m_bodyCells[CELLS_G1];
    FillMonsterPalette(m_bodyPalette, pColorRangeValues);
    // Each cell is given its layer's palette once, here; the equip methods fill the palette anew
    // and do not call SetPalette again.
    for (CVidCell& cCell : m_bodyCells) cCell.SetPalette(m_bodyPalette);
    for (CVidCell& cCell : m_weaponCells) cCell.SetPalette(m_weaponPalette);
    for (CVidCell& cCell : m_shieldCells) cCell.SetPalette(m_shieldPalette);
    for (CVidCell& cCell : m_helmetCells) cCell.SetPalette(m_helmetPalette);
    // A virtual call in a constructor cannot reach a derived class; the qualified name makes that
    // plain.
    CGameAnimationTypeCharacterOld::SetDirection(nFacing);
}

CGameAnimationTypeCharacterOld::~CGameAnimationTypeCharacterOld() {}

// ---------------------------------------------------------------------------
// Cells and names

CString CGameAnimationTypeCharacterOld::HelmetStem() const {
    CString sCode = m_helmetAnimationCode;
    // A code shorter than two characters is used as it stands. The mapping works on a copy: with
    // prefix WQL, "H5" gives the stem WQLH2 while m_helmetAnimationCode stays "H5".
    if (sCode.GetLength() >= 2) sCode.SetAt(1, HelmetDigit(sCode.GetAt(1)));
    return m_resRefHelmet + sCode;
}

void CGameAnimationTypeCharacterOld::BindBodyG1() {
    CString sName = BodyStem() + "G1";
    // The test is for the null character, not '0'. CHMB at armour level '1' with digit '2' gives
    // CHMB1G12, and without a digit CHMB1G1.
    if (m_g1SubFileDigit != 0) sName += m_g1SubFileDigit;
    BindCell(m_bodyCells[CELLS_G1], sName);
}

void CGameAnimationTypeCharacterOld::BindAttackCells(BOOL bWeapon, BOOL bShield, BOOL bHelmet) {
    const char* aSuffix[3];
    // m_weaponCode and the appearance codes must hold their new values before this call, as the
    // suffixes and stems come from them.
    AttackSuffixes(m_weaponCode, aSuffix);
    for (int n = 0; n < 3; n++) {
        // A null suffix leaves the cell with the file it had, so after a launcher's code cells 2
        // and 3 still hold the earlier weapon's files.
        if (aSuffix[n] == nullptr) continue;
        BindCell(m_bodyCells[CELLS_ATTACK1 + n], BodyStem() + aSuffix[n]);
        // The weapon and the shield have no CA cell, so their attack cells start at 1, where those
        // of the body and the helmet start at CELLS_ATTACK1, which is 2.
        if (bWeapon) BindCell(m_weaponCells[1 + n], WeaponStem() + aSuffix[n]);
        if (bShield) BindCell(m_shieldCells[1 + n], ShieldStem() + aSuffix[n]);
        if (bHelmet) BindCell(m_helmetCells[CELLS_ATTACK1 + n], HelmetStem() + aSuffix[n]);
    }
}

SHORT CGameAnimationTypeCharacterOld::CellSequence() const {
    const int f = m_currentFacing;
    // Facings past the threshold use the stored direction they mirror: in group 3, facing 11 gives
    // 3 x 9 + (16 - 11) = 32, the same as facing 5.
    return static_cast<SHORT>(m_currentGroup * 9 + (f <= m_mirrorThreshold ? f : 16 - f));
}

void CGameAnimationTypeCharacterOld::Sync(CVidCell*& pCurrent, CVidCell* pBase) {
    // pCurrent is a reference to the layer's member, so this assignment is what makes the layer
    // shown. The frame is copied from the body's current cell, which must therefore be up to date.
    pCurrent = pBase;
    pCurrent->SetSequence(CellSequence());
    pCurrent->SetFrame(m_currentVidCell->m_nCurrentFrame);
}

void CGameAnimationTypeCharacterOld::ReleaseLayer(CVidCell* pCells, int nCells, CVidCell*& pCurrent, CVidCell*& pBase) {
    // nCells must match the array passed in: 5 for the helmet, 4 for the weapon and the shield.
    for (int i = 0; i < nCells; i++) WithdrawCell(pCells[i]);
    pCurrent = pBase = nullptr;
}

void CGameAnimationTypeCharacterOld::HideShield(const char* szWhy) {
    // m_weaponCode is left alone here, so a caller that changes what the hands hold must set it
    // itself.
    LogCharacterConflict(m_animationID, szWhy);
    ReleaseLayer(m_shieldCells, 4, m_currentVidCellShield, m_currentVidCellShieldBase);
    m_shieldAnimationCode = CString();
}

void CGameAnimationTypeCharacterOld::HideWeapon(const char* szWhy) {
    // As with HideShield, m_weaponCode keeps its value and the body keeps its attack files.
    LogCharacterConflict(m_animationID, szWhy);
    ReleaseLayer(m_weaponCells, 4, m_currentVidCellWeapon, m_currentVidCellWeaponBase);
    m_weaponAnimationCode = CString();
}

// ---------------------------------------------------------------------------
// Facing

void CGameAnimationTypeCharacterOld::SetDirection(SHORT nFacing) {
    CHARACTER_ASSERT(m_currentVidCell != NULL && m_currentVidCellBase != NULL);
    // The frame is taken before the current cell is replaced, so turning or changing cells does
    // not restart the animation.
    const SHORT nFrame = m_currentVidCell->m_nCurrentFrame;
    // A facing is 0..15; the low four bits keep any other value among them.
    m_currentFacing = static_cast<SHORT>(nFacing & 0xF);
    m_currentVidCell = m_currentVidCellBase;
    m_currentVidCell->SetSequence(CellSequence());
    m_currentVidCell->SetFrame(nFrame);
    // The overlays follow the body, because Sync reads the body's frame. The test is on the
    // current cell, not the base, so a shield that is held but not drawn stays undrawn when the
    // character turns.
    if (m_currentVidCellWeapon != nullptr) Sync(m_currentVidCellWeapon, m_currentVidCellWeaponBase);
    if (m_currentVidCellShield != nullptr) Sync(m_currentVidCellShield, m_currentVidCellShieldBase);
    if (m_currentVidCellHelmet != nullptr) Sync(m_currentVidCellHelmet, m_currentVidCellHelmetBase);
}

// ---------------------------------------------------------------------------
// Equipment

void CGameAnimationTypeCharacterOld::BindBodyFiles() {
    // The letter must be set before the binds below, which build their names from m_resRef. For
    // class 0, level '4' turns CHMB into CHMC and the G1 file into CHMC4G1; a lower level puts the
    // B back.
    m_resRef.SetAt(3, m_armorLevel == m_armorMaxLevel ? m_topArmorClassLetter : m_bodyClassLetter);
    BindBodyG1();
    BindCell(m_bodyCells[CELLS_CA], BodyStem() + "CA");
    BindAttackCells(FALSE, FALSE, FALSE);
}

void CGameAnimationTypeCharacterOld::EquipHelmet(const CString& sAppearance, const BYTE* pColorRangeValues) {
    // Class 3 has no helmet, so for it the call changes nothing, not even the stored code.
    if (!m_equipHelmet) return;
    ClearWornEffects(CHARACTER_LAYER_HELMET);
    m_helmetAnimationCode = sAppearance;
    // An empty code takes the helmet off; the palette argument is not looked at on this path and
    // may be null.
    if (sAppearance.IsEmpty()) {
        ReleaseLayer(m_helmetCells, 5, m_currentVidCellHelmet, m_currentVidCellHelmetBase);
        return;
    }
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    // The weapon methods test this pointer to decide whether the helmet's attack cells must follow
    // a new weapon.
    m_currentVidCellHelmetBase = &m_helmetCells[CELLS_G1];
    const CString sStem = HelmetStem();
    BindCell(m_helmetCells[CELLS_G1], sStem + "G1");
    BindCell(m_helmetCells[CELLS_CA], sStem + "CA");
    const char* aSuffix[3];
    // The helmet takes the files of the weapon already held, and a later weapon rebinds them, so
    // either may be put on first.
    AttackSuffixes(m_weaponCode, aSuffix);
    for (int n = 0; n < 3; n++) {
        if (aSuffix[n] != nullptr) BindCell(m_helmetCells[CELLS_ATTACK1 + n], sStem + aSuffix[n]);
    }
    FillMonsterPalette(m_helmetPalette, pColorRangeValues);
    Sync(m_currentVidCellHelmet, m_currentVidCellHelmetBase);
}

void CGameAnimationTypeCharacterOld::EquipShield(const CString& sAppearance, const BYTE* pColorRangeValues) {
    ClearWornEffects(CHARACTER_LAYER_SHIELD);
    m_shieldAnimationCode = sAppearance;
    if (sAppearance.IsEmpty()) {
        ReleaseLayer(m_shieldCells, 4, m_currentVidCellShield, m_currentVidCellShieldBase);
        return;
    }
    // What the hands hold decides whether a shield can be shown at all.
    if ((m_weaponCode & MELEE_1HLR_MASK) != 0) {
        HideShield("a shield beside two weapons");
        return;
    }
    if (m_weaponCode == WEAPON_BOW || m_weaponCode == WEAPON_CROSSBOW) {
        HideShield("a shield beside a bow or a crossbow");
        return;
    }
    // The base is set before the weapon code is looked at, so under a two-handed weapon the layer
    // has a base and its G1 file but no current cell, which is what keeps it from being drawn.
    m_currentVidCellShieldBase = &m_shieldCells[CELLS_G1];
    BindCell(m_shieldCells[0], ShieldStem() + "G1");
    if (m_weaponCode == WEAPON_ONE_HANDED) {
        BindCell(m_shieldCells[1], ShieldStem() + "A1");
        BindCell(m_shieldCells[2], ShieldStem() + "A3");
        BindCell(m_shieldCells[3], ShieldStem() + "A5");
    } else if (m_weaponCode == WEAPON_LAUNCHER) {
        BindCell(m_shieldCells[1], ShieldStem() + "SS");
    } else if (m_weaponCode == WEAPON_TWO_HANDED) {
        // Held but not drawn while both hands hold the weapon.
        return;
    }
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    FillMonsterPalette(m_shieldPalette, pColorRangeValues);
    Sync(m_currentVidCellShield, m_currentVidCellShieldBase);
}

void CGameAnimationTypeCharacterOld::EquipMainHand(const CString& sAppearance, const BYTE* pColorRangeValues,
                                                   DWORD nItemFlags) {
    ClearWornEffects(CHARACTER_LAYER_WEAPON);
    if (sAppearance.IsEmpty()) {
        // Cell 0 alone is withdrawn here; the attack cells are left to the callers, which know how
        // many of them the weapon code uses.
        WithdrawCell(m_weaponCells[0]);
        m_currentVidCellWeaponBase = m_currentVidCellWeapon = nullptr;
        return;
    }
    // WeaponStem reads m_weaponAnimationCode, so the caller must have stored the code already.
    BindCell(m_weaponCells[0], WeaponStem() + "G1");
    m_currentVidCellWeaponBase = &m_weaponCells[0];
    m_weaponInFront = (nItemFlags & 0x80) != 0;
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    FillMonsterPalette(m_weaponPalette, pColorRangeValues);
    Sync(m_currentVidCellWeapon, m_currentVidCellWeaponBase);
}

void CGameAnimationTypeCharacterOld::EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues,
                                                 DWORD nItemFlags, const WORD* pAttackProb) {
    // The array must hold at least six values: entries 0 to 2 are the melee attacks, 3 the bow, 4
    // the crossbow and 5 the launcher.
    CHARACTER_ASSERT(pAttackProb != NULL);
    const BOOL bTwoHanded = (nItemFlags & 0x2) != 0;
    const BOOL bHelmet = m_currentVidCellHelmetBase != nullptr;
    // Melee is tested first, so an item with both melee and launcher values, such as 34, 33, 33,
    // 100, is handled as a melee weapon.
    if (pAttackProb[0] != 0 || pAttackProb[1] != 0 || pAttackProb[2] != 0) {
        // The off-hand bit is tested before the hands are counted, so with it set the two-handed
        // bit has no effect.
        if ((nItemFlags & 0x400) != 0) {
            EquipOffHand(sAppearance, pColorRangeValues);
            return;
        }
        if (!bTwoHanded) {
            EquipOneHanded(sAppearance, pColorRangeValues, nItemFlags);
            return;
        }
        if (m_currentVidCellShield != nullptr) HideShield("a shield beside a two-handed weapon");
        m_weaponAnimationCode = sAppearance;
        m_weaponCode = WEAPON_TWO_HANDED;
        BindAttackCells(!sAppearance.IsEmpty(), FALSE, bHelmet);
        if (sAppearance.IsEmpty()) {
            // With no appearance code BindAttackCells passes the weapon over, and its cells would
            // keep the previous weapon's files.
            for (int n = 1; n <= 3; n++) WithdrawCell(m_weaponCells[n]);
        }
        EquipMainHand(sAppearance, pColorRangeValues, nItemFlags);
        return;
    }
    BYTE nCode;
    if (pAttackProb[3] != 0) {
        nCode = WEAPON_BOW;
    } else if (pAttackProb[4] != 0) {
        nCode = WEAPON_CROSSBOW;
    } else if (pAttackProb[5] != 0) {
        nCode = WEAPON_LAUNCHER;
    } else {
        // With all six values zero no kind can be told, and what was held before stays as it is.
        return;
    }
    if (nCode == WEAPON_LAUNCHER) {
        if (bTwoHanded) {
            HideWeapon("a two-handed one-handed launcher");
            return;
        }
        // In these states the shield layer shows an off-hand weapon, so hiding that layer puts the
        // off-hand weapon away; a real shield stays beside the launcher.
        if ((m_weaponCode & MELEE_1HLR_MASK) != 0) HideShield("an off-hand weapon beside a one-handed launcher");
    } else {
        if (!bTwoHanded || sAppearance.IsEmpty()) {
            HideWeapon("a bow or crossbow that is not two-handed or has no appearance code");
            return;
        }
        if (m_currentVidCellShield != nullptr) HideShield("a shield beside a bow or a crossbow");
    }
    m_weaponAnimationCode = sAppearance;
    m_weaponCode = nCode;
    // A shield already held needs its own SS file for the launcher; for the bow and the crossbow
    // the shield layer is left unbound.
    const BOOL bShield = nCode == WEAPON_LAUNCHER && m_currentVidCellShieldBase != nullptr;
    BindAttackCells(!sAppearance.IsEmpty(), bShield, bHelmet);
    if (sAppearance.IsEmpty()) WithdrawCell(m_weaponCells[1]);
    EquipMainHand(sAppearance, pColorRangeValues, nItemFlags);
}

void CGameAnimationTypeCharacterOld::EquipOneHanded(const CString& sAppearance, const BYTE* pColorRangeValues,
                                                    DWORD nItemFlags) {
    m_weaponAnimationCode = sAppearance;
    const BOOL bHelmet = m_currentVidCellHelmetBase != nullptr;
    const BOOL bShieldLayer = m_currentVidCellShield != nullptr;
    // A filled shield layer may be a shield or an off-hand weapon, and the old weapon code tells
    // which. With a shield or nothing there the weapon becomes WEAPON_ONE_HANDED; m_weaponCode
    // must be read before it is overwritten.
    if (!bShieldLayer || (m_weaponCode != WEAPON_OFF_HAND && m_weaponCode != WEAPON_BOTH_HANDS)) {
        // A shield held beside a one-handed launcher takes the melee files back.
        const BOOL bShield = bShieldLayer && m_weaponCode == WEAPON_LAUNCHER;
        m_weaponCode = WEAPON_ONE_HANDED;
        BindAttackCells(!sAppearance.IsEmpty(), bShield, bHelmet);
    } else {
        // The off-hand weapon is held already: both hands swing.
        m_weaponCode = WEAPON_BOTH_HANDS;
        if (!sAppearance.IsEmpty()) {
            BindCell(m_weaponCells[1], WeaponStem() + "A7");
            BindCell(m_weaponCells[2], WeaponStem() + "A8");
            BindCell(m_weaponCells[3], WeaponStem() + "A9");
        }
    }
    if (sAppearance.IsEmpty()) {
        for (int n = 1; n <= 3; n++) WithdrawCell(m_weaponCells[n]);
    }
    EquipMainHand(sAppearance, pColorRangeValues, nItemFlags);
}

// An off-hand weapon lives in the shield layer: it uses that layer's code, cells and palette, and
// m_weaponCode tells it from a shield.
void CGameAnimationTypeCharacterOld::EquipOffHand(const CString& sAppearance, const BYTE* pColorRangeValues) {
    ClearWornEffects(CHARACTER_LAYER_SHIELD);
    m_shieldAnimationCode = sAppearance;
    const BOOL bHelmet = m_currentVidCellHelmetBase != nullptr;
    if (sAppearance.IsEmpty()) {
        m_weaponCode = WEAPON_ONE_HANDED;
        // The body, the helmet and a main-hand weapon that has a code go back from A7 to A9 to the
        // one-handed A1, A3 and A5.
        BindAttackCells(!m_weaponAnimationCode.IsEmpty(), FALSE, bHelmet);
        ReleaseLayer(m_shieldCells, 4, m_currentVidCellShield, m_currentVidCellShieldBase);
        return;
    }
    // Both hands swing if a one-handed weapon with a code is in the main hand; otherwise the
    // off-hand weapon counts alone and the weapon layer's cells are not bound. The body's files
    // are A7 to A9 either way.
    if ((m_weaponCode == WEAPON_ONE_HANDED || m_weaponCode == WEAPON_BOTH_HANDS) && !m_weaponAnimationCode.IsEmpty()) {
        m_weaponCode = WEAPON_BOTH_HANDS;
        BindAttackCells(TRUE, TRUE, bHelmet);
    } else {
        m_weaponCode = WEAPON_OFF_HAND;
        BindAttackCells(FALSE, TRUE, bHelmet);
    }
    m_currentVidCellShieldBase = &m_shieldCells[0];
    BindCell(m_shieldCells[0], ShieldStem() + "G1");
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    FillMonsterPalette(m_shieldPalette, pColorRangeValues);
    Sync(m_currentVidCellShield, m_currentVidCellShieldBase);
}
