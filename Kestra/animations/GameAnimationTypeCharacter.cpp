// The layered character: its bodies, its cells by layer and slot, the
// facing, and putting armour, helmet, shield and weapon on and off. The
// sequences and names are in GameAnimationTypeCharacterDraw.cpp.
#include "animations/GameAnimationTypeCharacter.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/MonsterLook.h"
#include "base/TkAssert.h"

// Draws a character as stacked layers (body, weapon, shield, helmet, shadow), with a west cell and
// an extend cell for each file slot a layer has. The constructor binds the body and shadow slots,
// and the equip methods bind, recolour or withdraw the slots of the other layers. The body leads:
// its base cell and m_currentGroup decide which slot and sequence the worn layers show, and Align
// copies its frame to them. EquipWeapon also leaves behind m_attackFileMask, which BindBodyFiles,
// EquipHelmet and EquipShield read to choose attack files that match the weapon in hand. A layer
// that is not worn has null cell pointers, so these are tested before it is pointed or aligned.
#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// Eight x, y pairs, one for two neighbouring facings: facing 5 belongs to pair 2, entries 4 and 5,
// which is (-10, 0).
const SHORT DIRECTION_OFFSETS[16] = {0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10};
// Indexed by ESlot, so the order must follow the enum. The three attack names are the one-handed
// ones, in keeping with the ATTACK_ONE_HANDED mask the constructor starts with.
const char* const SLOT_SUFFIX[CGameAnimationTypeCharacter::SLOT_COUNT] = {"G1", "W2", "CA", "A1", "A3", "A5"};

// The row of a body code.
struct SBody {
    const char* szResRef;
    // Prefix of the weapon and shield files, and of the helmet files too.
    const char* szWeapon;
    const char* szShadow;
    const char* szFallSound;
    BYTE nBlood;
    BYTE nChunks;
    BOOL bInfravision;
    BOOL bCanLieDown;
    // When FALSE the constructor leaves m_bodyPalette unfilled and gives the body cells no palette
    // of their own.
    BOOL bColorRanges;
    // When FALSE, EquipHelmet returns at once and the helmet layer stays without files.
    BOOL bHelmet;
};

const SBody* BodyOf(int nBodyCode) {
    // The row number is the body code. Row 1 has no names and stands for a code without a body.
    static const SBody s_aBodies[6] = {
        {"UDRZ", "WPM", "CSHD", "FAL_02B", 47, 0, TRUE, TRUE, TRUE, TRUE},
        {nullptr, nullptr, nullptr, nullptr, 0, 0, FALSE, FALSE, FALSE, FALSE},
        {"CMNK", "WPM", "CSHD", "FAL_01B", 47, 0, TRUE, TRUE, TRUE, FALSE},
        {"MSKL", "WPM", "CSHD", "FAL_01B", 37, 255, FALSE, TRUE, TRUE, TRUE},
        {"USAR", "WPL", "SSHD", "FAL_01B", 47, 255, TRUE, FALSE, FALSE, FALSE},
        {"MDGU", "WPL", "CSHD", "FAL_02B", 34, 255, FALSE, TRUE, TRUE, TRUE},
    };
    // The constructor passes the low four bits of the animation id, so codes 6 to 15 can arrive
    // here; they give null, as does the empty row 1. The bound must grow with the table.
    if (nBodyCode < 0 || nBodyCode >= 6 || s_aBodies[nBodyCode].szResRef == nullptr) return nullptr;
    return &s_aBodies[nBodyCode];
}

// The weapon's six attack values as the layers can show them: any of the
// three melee chances, or exactly one launcher (a bow or a crossbow only
// two-handed and with an appearance code, a one-handed launcher never
// two-handed). Anything else is read as a plain melee weapon.
BOOL AttackValuesHold(const WORD* v, BOOL bTwoHanded, BOOL bHasCode) {
    // v[0] to v[2] are the melee chances, v[3] and v[4] the two launchers that need both hands,
    // v[5] the one-handed launcher.
    const BOOL bMelee = v[0] != 0 || v[1] != 0 || v[2] != 0;
    const int nLaunchers = (v[3] != 0) + (v[4] != 0) + (v[5] != 0);
    // Melee mixed with a launcher fails, and so do two launchers together or six zeros. {50, 0,
    // 50, 0, 0, 0} passes, {50, 0, 0, 100, 0, 0} does not.
    if (bMelee ? nLaunchers != 0 : nLaunchers != 1) return FALSE;
    if ((v[3] != 0 || v[4] != 0) && (!bTwoHanded || !bHasCode)) return FALSE;
    return v[5] == 0 || !bTwoHanded;
}

// Passes AttackValuesHold with one or two hands and with or without a code, and has EquipWeapon
// bind all three attack slots.
const WORD PLAIN_MELEE[6] = {34, 33, 33, 0, 0, 0};

// The range code of a layer with a palette, and the layer of a code.
ECharacterLayer CodeOf(CGameAnimationTypeCharacter::ELayer eLayer) {
    // Layer index 2 becomes code 0x20, and LayerOf turns 0x20 back into 2. This holds only while
    // both enums keep the same order and the codes stay 0x10 apart.
    return static_cast<ECharacterLayer>(eLayer * 0x10);
}
CGameAnimationTypeCharacter::ELayer LayerOf(ECharacterLayer eLayer) {
    return static_cast<CGameAnimationTypeCharacter::ELayer>(eLayer / 0x10);
}

}  // namespace

// Binds body and shadow first, then hands out the palettes and sets the base and extend pointers.
// The facing comes last, because SetDirection asserts that the current body cells are set and also
// reads the shadow pointers.
CGameAnimationTypeCharacter::CGameAnimationTypeCharacter(WORD nAnimationId, const BYTE* pColorRangeValues,
                                                         SHORT nFacing)
    : CGameAnimationTypeLayered(nAnimationId, MIRROR_THRESHOLD),
      m_currentVidCellExtend(nullptr),
      m_currentVidCellWeaponExtend(nullptr),
      m_currentVidCellShieldExtend(nullptr),
      m_currentVidCellHelmetExtend(nullptr),
      m_currentVidCellShadow(nullptr),
      m_currentVidCellShadowBase(nullptr),
      m_currentVidCellShadowExtend(nullptr),
      m_attackFileMask(ATTACK_ONE_HANDED),
      m_bSpriteMirror(g_bSpriteMirror) {
    m_moveScaleDefault = m_moveScale = 9;
    SetDirectionOffsets(DIRECTION_OFFSETS);
    const SBody* pBody = BodyOf(nAnimationId & 0xF);
    // The factory's classifier lets no other body code through.
    CHARACTER_ASSERT(pBody != NULL);
    m_resRef = pBody->szResRef;
    m_resRefWeapon = m_resRefHelmet = pBody->szWeapon;
    m_resRefShadow = pBody->szShadow;
    m_footstepInterval = 5;
    m_fallSound = pBody->szFallSound;
    m_colorBlood = pBody->nBlood;
    m_colorChunks = pBody->nChunks;
    m_bDetectedByInfravision = pBody->bInfravision ? 1 : 0;
    m_canLieDown = pBody->bCanLieDown ? 1 : 0;
    m_bUsesColorRanges = pBody->bColorRanges;
    m_equipHelmet = pBody->bHelmet;

    for (int s = SLOT_G1; s < SLOT_COUNT; s++) {
        const ESlot e = static_cast<ESlot>(s);
        // The body name carries the armour level, the shadow name does not, so a change of armour
        // leaves the shadow files as they are.
        BindSlot(LAYER_INDEX_BODY, e, m_resRef + m_armorLevel, SLOT_SUFFIX[s]);
        BindSlot(LAYER_INDEX_SHADOW, e, m_resRefShadow, SLOT_SUFFIX[s]);
    }
    m_currentVidCellBase = SlotCell(LAYER_INDEX_BODY, SLOT_G1, FALSE);
    if (m_bUsesColorRanges) {
        FillMonsterPalette(m_bodyPalette, pColorRangeValues);
        CVidCell* apCells[2 * SLOT_COUNT];
        const int nCells = ColorCells(LAYER_INDEX_BODY, apCells);
        for (int i = 0; i < nCells; i++) apCells[i]->SetPalette(m_bodyPalette);
    }
    m_currentVidCellExtend = SlotCell(LAYER_INDEX_BODY, SLOT_G1, TRUE);
    m_currentVidCell = m_currentVidCellBase;
    // The overlay cells get their palettes before anything is worn. The equip methods later only
    // refill those palettes through FillLayerPalette and do not hand them out again.
    for (ELayer e : {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET}) {
        CVidCell* apCells[2 * SLOT_COUNT];
        const int nCells = ColorCells(e, apCells);
        for (int i = 0; i < nCells; i++) apCells[i]->SetPalette(*LayerPalette(CodeOf(e)));
    }
    m_currentVidCellShadowBase = SlotCell(LAYER_INDEX_SHADOW, SLOT_G1, FALSE);
    m_currentVidCellShadowExtend = SlotCell(LAYER_INDEX_SHADOW, SLOT_G1, TRUE);
    m_currentVidCellShadow = m_currentVidCellShadowBase;
    // The qualified name fixes the call to this class's version while the object is still being
    // built.
    CGameAnimationTypeCharacter::SetDirection(nFacing);
}

CGameAnimationTypeCharacter::~CGameAnimationTypeCharacter() {}

// ---------------------------------------------------------------------------
// Layers and slots

CGameAnimationTypeCharacter::SLayer CGameAnimationTypeCharacter::Layer(ELayer eLayer) {
    // Gives a layer's cell array, whether it has a cast slot, and the addresses of its current,
    // base and extend pointers, so that PointAt, Align and HideLayer can change the members
    // through it. Any value not listed is taken as the shadow.
    switch (eLayer) {
        case LAYER_INDEX_BODY:
            return {m_bodyCells, TRUE, &m_currentVidCell, &m_currentVidCellBase, &m_currentVidCellExtend};
        case LAYER_INDEX_WEAPON:
            return {m_weaponCells, FALSE, &m_currentVidCellWeapon, &m_currentVidCellWeaponBase,
                    &m_currentVidCellWeaponExtend};
        case LAYER_INDEX_SHIELD:
            return {m_shieldCells, FALSE, &m_currentVidCellShield, &m_currentVidCellShieldBase,
                    &m_currentVidCellShieldExtend};
        case LAYER_INDEX_HELMET:
            return {m_helmetCells, TRUE, &m_currentVidCellHelmet, &m_currentVidCellHelmetBase,
                    &m_currentVidCellHelmetExtend};
        default:
            return {m_shadowCells, TRUE, &m_currentVidCellShadow, &m_currentVidCellShadowBase,
                    &m_currentVidCellShadowExtend};
    }
}

CVidCell* CGameAnimationTypeCharacter::SlotCell(ELayer eLayer, ESlot eSlot, BOOL bExtend) {
    const SLayer l = Layer(eLayer);
    // Weapon and shield have no cast files, so callers that walk all the slots must expect null
    // here.
    if (!l.bCastSlot && eSlot == SLOT_CA) return nullptr;
    // Without a cast pair the attack slots move down by one. The slot of "A3" is number 4: in the
    // body it is pair 4, cells 8 and 9; in the weapon it is pair 3, cells 6 and 7.
    const int nPair = l.bCastSlot || eSlot < SLOT_CA ? eSlot : eSlot - 1;
    return &l.pCells[2 * nPair + (bExtend ? 1 : 0)];
}

void CGameAnimationTypeCharacter::FillLayerPalette(ELayer eLayer, const BYTE* pColorRangeValues) {
    FillMonsterPalette(*LayerPalette(CodeOf(eLayer)), pColorRangeValues);
}

int CGameAnimationTypeCharacter::LayerCells(ECharacterLayer eLayer, CVidCell** apCells) {
    return ColorCells(LayerOf(eLayer), apCells);
}

BOOL CGameAnimationTypeCharacter::OverlayShown(ECharacterLayer eLayer) const {
    return eLayer == CHARACTER_LAYER_WEAPON ? WeaponShown() : LayerCell(eLayer) != nullptr;
}

// Collects the layer's existing cells in slot order and returns their count: 12 for the body and
// 10 for the weapon, or 6 and 5 with "Sprite Mirror" on, when the extend cells are left out. The
// array must have room for 2 * SLOT_COUNT.
int CGameAnimationTypeCharacter::ColorCells(ELayer eLayer, CVidCell* apCells[2 * SLOT_COUNT]) {
    int n = 0;
    for (int s = SLOT_G1; s < SLOT_COUNT; s++) {
        for (BOOL bExtend : {FALSE, TRUE}) {
            if (bExtend && m_bSpriteMirror) continue;
            CVidCell* pCell = SlotCell(eLayer, static_cast<ESlot>(s), bExtend);
            if (pCell != nullptr) apCells[n++] = pCell;
        }
    }
    return n;
}

// Moves the base and extend pointers only. The current pointer still shows the old cell until
// Align or SetDirection chooses again, so one of them has to follow.
void CGameAnimationTypeCharacter::PointAt(ELayer eLayer, ESlot eSlot) {
    const SLayer l = Layer(eLayer);
    *l.ppBase = SlotCell(eLayer, eSlot, FALSE);
    *l.ppExtend = SlotCell(eLayer, eSlot, TRUE);
}

void CGameAnimationTypeCharacter::BindSlot(ELayer eLayer, ESlot eSlot, const CString& sStem, const char* szSuffix) {
    CVidCell* pBase = SlotCell(eLayer, eSlot, FALSE);
    // A cast slot asked of the weapon or shield is passed over; the extend cell below is then
    // known to exist as well.
    if (pBase == nullptr) return;
    // Every creature binds a dozen slots or more when it is made: the names
    // are put together in place rather than as strings.
    CResRef cName(sStem);
    cName.Append(szSuffix);
    BindCell(*pBase, cName);
    // Stem "CSHD" with "W2" gives CSHDW2 for the west cell and CSHDW2E for the east one, or
    // CSHDW2X under "Sprite Mirror". The other layers leave their extend cell unbound under that
    // option, since they flip the west cell; the shadow needs its own because SetDirection takes
    // the shadow's extend cell above the threshold either way.
    if (!m_bSpriteMirror) {
        BindCell(*SlotCell(eLayer, eSlot, TRUE), CResRef(cName).Append("E"));
    } else if (eLayer == LAYER_INDEX_SHADOW) {
        BindCell(*SlotCell(eLayer, eSlot, TRUE), CResRef(cName).Append("X"));
    }
}

// Lets both cells of the slot go, whatever "Sprite Mirror" says, so the shadow's "X" files are
// covered too.
void CGameAnimationTypeCharacter::WithdrawSlot(ELayer eLayer, ESlot eSlot) {
    for (BOOL bExtend : {FALSE, TRUE}) {
        CVidCell* pCell = SlotCell(eLayer, eSlot, bExtend);
        if (pCell != nullptr) WithdrawCell(*pCell);
    }
}

void CGameAnimationTypeCharacter::HideLayer(ELayer eLayer) {
    const SLayer l = Layer(eLayer);
    // Null pointers are what marks the layer as not worn: SetDirection tests the current one,
    // EquipWeapon the base one.
    for (int s = SLOT_G1; s < SLOT_COUNT; s++) WithdrawSlot(eLayer, static_cast<ESlot>(s));
    *l.ppBase = *l.ppExtend = *l.ppCurrent = nullptr;
}

// Binds the attack slots the mask names and leaves the others untouched; withdrawing unused slots
// is EquipWeapon's work. A two-handed weapon with v[0] and v[2] set gives 0x20 | 0x80 = 0xA0,
// which binds "A2" to the first slot and "A6" to the third.
void CGameAnimationTypeCharacter::BindAttackSlotsByMask(ELayer eLayer, const CString& sStem) {
    const BOOL bShield = eLayer == LAYER_INDEX_SHIELD;
    const BYTE m = m_attackFileMask;
    // Later rows rebind the slot an earlier one bound.
    if ((m & 0x04) != 0) BindSlot(eLayer, SLOT_ATTACK1, sStem, "A1");
    if ((m & 0x08) != 0) BindSlot(eLayer, SLOT_ATTACK2, sStem, "A3");
    if ((m & 0x10) != 0) BindSlot(eLayer, SLOT_ATTACK3, sStem, "A5");
    // The shield has no two-handed, bow or crossbow files, so those rows are closed to it.
    if (!bShield) {
        if ((m & 0x20) != 0) BindSlot(eLayer, SLOT_ATTACK1, sStem, "A2");
        if ((m & 0x40) != 0) BindSlot(eLayer, SLOT_ATTACK2, sStem, "A4");
        if ((m & 0x80) != 0) BindSlot(eLayer, SLOT_ATTACK3, sStem, "A6");
        // The launcher masks are compared as whole values, not tested as bits, because each stands
        // for one launcher alone.
        if (m == ATTACK_BOW) BindSlot(eLayer, SLOT_ATTACK1, sStem, "SA");
        if (m == ATTACK_CROSSBOW) BindSlot(eLayer, SLOT_ATTACK1, sStem, "SX");
    }
    if (m == ATTACK_ONE_HANDED_LAUNCHER) BindSlot(eLayer, SLOT_ATTACK1, sStem, "A1");
}

// ---------------------------------------------------------------------------
// Facing

BOOL CGameAnimationTypeCharacter::InWalkSplit() const {
    // The walk is split over two files, G1 for even facings and W2 for odd ones. The body's base
    // cell answers for all layers, so they change files together.
    const CVidCell* pG1 = &m_bodyCells[2 * SLOT_G1];
    const CVidCell* pW2 = &m_bodyCells[2 * SLOT_W2];
    return (m_currentVidCellBase == pG1 && m_currentGroup == 0) || m_currentVidCellBase == pW2;
}

// Eight sequences to a group: group 2 at facing 5, not mirrored, is 2 * 8 + 2 = 18.
SHORT CGameAnimationTypeCharacter::LayerSequence() const {
    const int f = m_currentFacing;
    int nDirection = f / 2;
    if (DrawnMirrored()) {
        // The west direction the east facing is flipped from: all sixteen
        // facings in the walk, eight directions elsewhere.
        nDirection = InWalkSplit() ? ((16 - f) % 16) / 2 : ((17 - f) % 16) / 2;
    }
    return static_cast<SHORT>(m_currentGroup * 8 + nDirection);
}

// Brings a worn layer to the body's side, sequence and frame. The layer's base and extend pointers
// must be set, and the body must already show its new cell and frame, since the frame is read from
// there.
void CGameAnimationTypeCharacter::Align(ELayer eLayer) {
    const SLayer l = Layer(eLayer);
    const BOOL bEast = !m_bSpriteMirror && m_currentFacing > m_mirrorThreshold;
    *l.ppCurrent = bEast ? *l.ppExtend : *l.ppBase;
    (*l.ppCurrent)->SetSequence(LayerSequence());
    (*l.ppCurrent)->SetFrame(m_currentVidCell->m_nCurrentFrame);
}

void CGameAnimationTypeCharacter::SetDirection(SHORT nFacing) {
    CHARACTER_ASSERT(m_currentVidCell != NULL && m_currentVidCellBase != NULL);
    // Taken before m_currentVidCell moves to another cell, so a turn carries the animation on from
    // the same frame.
    const SHORT nFrame = m_currentVidCell->m_nCurrentFrame;
    // A facing is 0..15; the low four bits keep any other value among them.
    m_currentFacing = static_cast<SHORT>(nFacing & 0xF);
    // Turning from facing 4 to 5 during the walk moves body, shadow and worn layers from G1 to W2.
    // Outside the walk the slot stays and only the side and sequence change.
    if (InWalkSplit()) {
        const ESlot eSlot = (m_currentFacing & 1) != 0 ? SLOT_W2 : SLOT_G1;
        PointAt(LAYER_INDEX_BODY, eSlot);
        PointAt(LAYER_INDEX_SHADOW, eSlot);
        for (ELayer e : {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET}) {
            // A layer that is not worn must keep its null pointers, or it would count as worn from
            // here on.
            if (*Layer(e).ppCurrent != nullptr) PointAt(e, eSlot);
        }
    }
    const BOOL bEast = !m_bSpriteMirror && m_currentFacing > m_mirrorThreshold;
    m_currentVidCell = bEast ? m_currentVidCellExtend : m_currentVidCellBase;
    m_currentVidCell->SetSequence(LayerSequence());
    m_currentVidCell->SetFrame(nFrame);
    // The shadow keeps its own east files, mirrored or not, and never
    // mirrors its direction: under "Sprite Mirror" its "X" files are drawn
    // flipped with the rest.
    m_currentVidCellShadow =
        m_currentFacing > m_mirrorThreshold ? m_currentVidCellShadowExtend : m_currentVidCellShadowBase;
    // Facing 13 is direction 6 here, where the mirrored body counts back to a west direction.
    m_currentVidCellShadow->SetSequence(static_cast<SHORT>(m_currentGroup * 8 + m_currentFacing / 2));
    m_currentVidCellShadow->SetFrame(nFrame);
    // Must come after the body's SetFrame, because Align copies the frame from the body's current
    // cell.
    for (ELayer e : {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET}) {
        if (*Layer(e).ppCurrent != nullptr) Align(e);
    }
}

// ---------------------------------------------------------------------------
// Equipment

void CGameAnimationTypeCharacter::BindBodyFiles() {
    // Takes the armour level as it stands now, so m_armorLevel has to be set before the call. The
    // attack files follow the mask of the weapon last equipped.
    const CString sStem = m_resRef + m_armorLevel;
    for (ESlot e : {SLOT_G1, SLOT_W2, SLOT_CA}) BindSlot(LAYER_INDEX_BODY, e, sStem, SLOT_SUFFIX[e]);
    BindAttackSlotsByMask(LAYER_INDEX_BODY, sStem);
}

void CGameAnimationTypeCharacter::EquipHelmet(const CString& sAppearance, const BYTE* pColorRangeValues) {
    if (!m_equipHelmet) return;
    ClearWornEffects(CHARACTER_LAYER_HELMET);
    // Kept because EquipWeapon builds the helmet's attack file names from it when the weapon
    // changes. An empty code takes the helmet off, and the palette values are then not needed.
    m_helmetAnimationCode = sAppearance;
    if (sAppearance.IsEmpty()) {
        HideLayer(LAYER_INDEX_HELMET);
        return;
    }
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    // Joins the body in W2 when it is walking at an odd facing, otherwise starts from G1. It has
    // to come before Align, which picks from the pointers set here.
    PointAt(LAYER_INDEX_HELMET, m_currentVidCellBase == SlotCell(LAYER_INDEX_BODY, SLOT_W2, FALSE) ? SLOT_W2 : SLOT_G1);
    const CString sStem = m_resRefHelmet + sAppearance;
    for (ESlot e : {SLOT_G1, SLOT_W2, SLOT_CA}) BindSlot(LAYER_INDEX_HELMET, e, sStem, SLOT_SUFFIX[e]);
    BindAttackSlotsByMask(LAYER_INDEX_HELMET, sStem);
    FillLayerPalette(LAYER_INDEX_HELMET, pColorRangeValues);
    Align(LAYER_INDEX_HELMET);
}

void CGameAnimationTypeCharacter::EquipShield(const CString& sAppearance, const BYTE* pColorRangeValues) {
    ClearWornEffects(CHARACTER_LAYER_SHIELD);
    m_shieldAnimationCode = sAppearance;
    if (sAppearance.IsEmpty()) {
        HideLayer(LAYER_INDEX_SHIELD);
        return;
    }
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    PointAt(LAYER_INDEX_SHIELD, m_currentVidCellBase == SlotCell(LAYER_INDEX_BODY, SLOT_W2, FALSE) ? SLOT_W2 : SLOT_G1);
    // Shields share the weapon prefix; only the appearance code tells their files apart.
    const CString sStem = m_resRefWeapon + sAppearance;
    BindSlot(LAYER_INDEX_SHIELD, SLOT_G1, sStem, "G1");
    BindSlot(LAYER_INDEX_SHIELD, SLOT_W2, sStem, "W2");
    // After a two-handed weapon, bow or crossbow the mask has no row for the shield, so no attack
    // slot is bound here.
    BindAttackSlotsByMask(LAYER_INDEX_SHIELD, sStem);
    FillLayerPalette(LAYER_INDEX_SHIELD, pColorRangeValues);
    Align(LAYER_INDEX_SHIELD);
}

void CGameAnimationTypeCharacter::EquipWeapon(const CString& sAppearance, const BYTE* pColorRangeValues,
                                              DWORD nItemFlags, const WORD* pAttackProb) {
    CHARACTER_ASSERT(pAttackProb != NULL);
    const BOOL bTwoHanded = (nItemFlags & 0x2) != 0;
    const BOOL bHasCode = !sAppearance.IsEmpty();
    const WORD* v = pAttackProb;
    // A set that does not hold together is logged and replaced as a whole, so the loop below can
    // rely on either melee values or a single launcher.
    if (!AttackValuesHold(v, bTwoHanded, bHasCode)) {
        PlatformLogOnce("Animation: 0x%04X: weapon %s has attack values %u %u %u %u %u %u%s; shown as a melee weapon",
                        m_animationID, static_cast<LPCSTR>(sAppearance), v[0], v[1], v[2], v[3], v[4], v[5],
                        bTwoHanded ? " (two-handed)" : "");
        v = PLAIN_MELEE;
    }
    struct SRow {
        ESlot eSlot;
        const char* szSuffix;
        BOOL bShield;
    };
    // Built up again from nothing. One-handed {60, 40, 0, 0, 0, 0} binds "A1" and "A3" and leaves
    // 0x04 | 0x08 = 0x0C, and the third slot is withdrawn afterwards.
    m_attackFileMask = 0;
    BOOL abSlot[3] = {FALSE, FALSE, FALSE};
    for (int i = 0; i < 6; i++) {
        if (v[i] == 0) continue;
        SRow r;
        if (i < 3) {
            static const char* const s_aOne[3] = {"A1", "A3", "A5"};
            static const char* const s_aTwo[3] = {"A2", "A4", "A6"};
            r = {static_cast<ESlot>(SLOT_ATTACK1 + i), bTwoHanded ? s_aTwo[i] : s_aOne[i], !bTwoHanded};
            // The melee bits add up, one for each value in use: 0x04, 0x08, 0x10 with one hand and
            // 0x20, 0x40, 0x80 with two.
            m_attackFileMask = static_cast<BYTE>(m_attackFileMask | ((bTwoHanded ? 0x20 : 0x04) << i));
        } else if (i == 3) {
            r = {SLOT_ATTACK1, "SA", FALSE};
            // Set outright rather than added, since a launcher comes without any other attack
            // value.
            m_attackFileMask = ATTACK_BOW;
        } else if (i == 4) {
            r = {SLOT_ATTACK1, "SX", FALSE};
            m_attackFileMask = ATTACK_CROSSBOW;
        } else {
            r = {SLOT_ATTACK1, "A1", TRUE};
            m_attackFileMask = ATTACK_ONE_HANDED_LAUNCHER;
        }
        abSlot[r.eSlot - SLOT_ATTACK1] = TRUE;
        // Body and shadow change with the weapon as well, because their attack files show the same
        // swing or shot under the same suffix.
        BindSlot(LAYER_INDEX_BODY, r.eSlot, m_resRef + m_armorLevel, r.szSuffix);
        BindSlot(LAYER_INDEX_SHADOW, r.eSlot, m_resRefShadow, r.szSuffix);
        if (bHasCode) {
            BindSlot(LAYER_INDEX_WEAPON, r.eSlot, m_resRefWeapon + sAppearance, r.szSuffix);
        } else {
            // Without an appearance code there is nothing to draw in the hand, but the body still
            // attacks, so only the weapon's cells are let go.
            WithdrawSlot(LAYER_INDEX_WEAPON, r.eSlot);
        }
        // Rebinds a shield only if one is worn and the attack has shield files, which means
        // one-handed melee or the one-handed launcher.
        if (r.bShield && m_currentVidCellShieldBase != nullptr) {
            BindSlot(LAYER_INDEX_SHIELD, r.eSlot, m_resRefWeapon + m_shieldAnimationCode, r.szSuffix);
        }
        if (m_currentVidCellHelmetBase != nullptr) {
            BindSlot(LAYER_INDEX_HELMET, r.eSlot, m_resRefHelmet + m_helmetAnimationCode, r.szSuffix);
        }
    }
    // The slots the weapon does not use let their files go in every layer.
    for (int n = 0; n < 3; n++) {
        if (abSlot[n]) continue;
        for (ELayer e :
             {LAYER_INDEX_BODY, LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET, LAYER_INDEX_SHADOW}) {
            WithdrawSlot(e, static_cast<ESlot>(SLOT_ATTACK1 + n));
        }
    }
    ClearWornEffects(CHARACTER_LAYER_WEAPON);
    m_weaponInFront = (nItemFlags & 0x80) != 0;
    m_weaponAnimationCode = sAppearance;
    // The attack slots were already withdrawn above, used or not, and the weapon has no cast slot,
    // so G1 and W2 are the only ones left to let go.
    if (!bHasCode) {
        WithdrawSlot(LAYER_INDEX_WEAPON, SLOT_G1);
        WithdrawSlot(LAYER_INDEX_WEAPON, SLOT_W2);
        m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = m_currentVidCellWeapon = nullptr;
        return;
    }
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    PointAt(LAYER_INDEX_WEAPON, m_currentVidCellBase == SlotCell(LAYER_INDEX_BODY, SLOT_W2, FALSE) ? SLOT_W2 : SLOT_G1);
    const CString sStem = m_resRefWeapon + sAppearance;
    BindSlot(LAYER_INDEX_WEAPON, SLOT_G1, sStem, "G1");
    BindSlot(LAYER_INDEX_WEAPON, SLOT_W2, sStem, "W2");
    FillLayerPalette(LAYER_INDEX_WEAPON, pColorRangeValues);
    // Comes last, once the pointers and files are in place, so that a weapon changed in
    // mid-animation starts at the body's frame.
    Align(LAYER_INDEX_WEAPON);
}
