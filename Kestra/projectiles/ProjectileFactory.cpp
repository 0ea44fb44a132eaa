/*
 * Turns a projectile type number into a ready object and settles whom it may strike.
 * CreateProjectile is the way in: numbers from FIRST_EXPANSION_TYPE up go to the expansion's
 * factory, and lower ones go to the expansion-class recipes and then to BuildRecipe. BuildRecipe
 * maps derived types onto the type they copy, then asks each builder in turn until one returns an
 * object. The builders work from constant tables or switches, construct the class and then
 * overwrite its defaults, so construction has to come first. The target side is applied last, from
 * the number asked for, because several numbers share one recipe.
 */
#include "ProjectileExpansionRecipes.h"
#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "objects/GameAIBase.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileAreaPulse.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileFireball.h"
#include "projectiles/ProjectileFlaming.h"
#include "projectiles/ProjectileShapes.h"
#include "projectiles/ProjectileSpellHit.h"
#include "script/AIObjectType.h"

namespace {

// The types whose building shows a line over their caster, and the line.
struct SCastFeedback {
    // Numbered as CreateProjectile receives it, one higher than the value kept in
    // m_wProjectileType.
    WORD nType;
    LONG nStrRef;
};
constexpr SCastFeedback CAST_FEEDBACK[] = {{282, 4388}, {284, 4387}, {285, 4386}, {351, 27030}};

// The flying missiles and spell travel missiles: the class, then the
// settings made after construction. Every one flies from its launch height.
enum EClass { ARROW, AXE, BOLT, MAGIC_STONE, DAGGER, DART, SPEAR, ACID_BLOB, TRAVEL };

// One row per type. BuildRecipe constructs the class and then applies the row, so a field left at
// its "none" value keeps what the constructor set. The arrival sound has no column because
// BuildRecipe resets it for every row.
struct SRecipe {
    WORD nType;
    EClass eClass;
    const char* szAnimation;  // null: the class's own
    const char* szFireSound;  // null: the class's own
    // Signed so that -1 can mean none, since range 0 is a real one. Type 41 uses range 0 with row
    // 28, and type 5 uses range 2 with row 57.
    SHORT nColourRange;       // -1: none
    BYTE nColourRow;
    // Doubles as the switch and the colour: a value above 0 turns the trail on and is stored as
    // its colour.
    WORD nSparkles;  // 0: no trail
    const char* szPaletteBitmap;
    BOOL bFastHidden;  // speed twice over and not drawn
};

// Searched from the top, and the first row with the number wins, so a type should appear once. It
// must also stay out of the ranges of the other builders and of DERIVED, which are asked earlier
// and would hide the row.
constexpr SRecipe RECIPES[] = {
    {2, ARROW, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {5, ARROW, nullptr, "", 2, 57, 0, nullptr, FALSE},
    {6, ARROW, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {7, AXE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {10, AXE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {11, AXE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {12, BOLT, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {15, BOLT, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {16, BOLT, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {17, MAGIC_STONE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {20, MAGIC_STONE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {21, MAGIC_STONE, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {27, DAGGER, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {30, DAGGER, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {31, DAGGER, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {32, DART, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {35, DART, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {36, DART, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {37, TRAVEL, nullptr, "TRA_02", -1, 0, 0, nullptr, FALSE},
    {41, MAGIC_STONE, nullptr, "", 0, 28, 0, nullptr, FALSE},
    {47, TRAVEL, "TRAVEL", "TRA_04A", -1, 0, 2, "STTRAVL1", FALSE},
    {48, TRAVEL, "TRAVEL", "TRA_04C", -1, 0, 4, "STTRAVL2", FALSE},
    {49, TRAVEL, "TRAVEL", "", -1, 0, 6, "STTRAVL5", FALSE},
    {50, TRAVEL, "TRAVEL", "TRA_01", -1, 0, 9, "STTRAVL7", FALSE},
    {51, TRAVEL, "TRAVEL", "", -1, 0, 10, nullptr, FALSE},
    {52, TRAVEL, "TRAVEL", "", -1, 0, 1, nullptr, FALSE},
    {53, TRAVEL, "TRAVEL", "", -1, 0, 3, nullptr, FALSE},
    {54, TRAVEL, "TRAVEL", "", -1, 0, 7, "STTRAVL6", FALSE},
    {55, TRAVEL, "TRAVEL", "TRA_04D", -1, 0, 5, "STTRAVL3", FALSE},
    {56, SPEAR, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {59, SPEAR, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {60, SPEAR, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {65, TRAVEL, "TRAVEL", "TRA_04C", -1, 0, 10, "STTRAVL2", TRUE},
    {108, ACID_BLOB, nullptr, "", -1, 0, 0, nullptr, FALSE},
    {184, TRAVEL, "TRAVEL", "TRA_04A", -1, 0, 11, "STTRAVL4", FALSE},
    {185, TRAVEL, "TRAVEL", "TRA_03", -1, 0, 12, "STTRAVL8", FALSE},
    {192, ACID_BLOB, nullptr, "", 0, 86, 0, nullptr, FALSE},
    {193, ACID_BLOB, nullptr, "", 0, 110, 0, nullptr, FALSE},
    {194, ACID_BLOB, nullptr, "", 0, 26, 0, nullptr, FALSE},
};

// The burning missiles, the fireballs and their carriers, the bursts and the
// area spells and traps: the class, then the settings made after
// construction.
enum EBurstClass {
    AREA_ARROWS,
    FLAMING,
    AREA_WEAPON,
    FIREBALL_HIT,
    FIREBALL_MISSILE,
    BOOM,
    AREA_PULSE,
    AREA_TRAVEL,
    TRAP_SKULL,
    TRAP_GLYPH
};

// Like SRecipe, but launch height and arrival sound are columns here, because these classes differ
// in both. Null or 0 leaves the constructor's value alone.
struct SBurstRecipe {
    WORD nType;
    EBurstClass eClass;
    const char* szAnimation;  // null: the class's own
    const char* szFireSound;  // null: the class's own
    const char* szArrival;    // null: the class's own
    BOOL bLaunchHeight;
    SHORT nColourRange;  // -1: none
    BYTE nColourRow;
    // Has effect for the FLAMING and AREA_WEAPON classes, the two whose puff colours BuildBurst
    // looks up.
    BYTE nPuffColour;  // 0: the class's own
    WORD nSparkles;    // 0: no trail
    const char* szPaletteBitmap;
    // Written as the factory's type number and lowered by one when handed over: 47 in the row of
    // type 149 reaches SetChildType as 46. Leave it 0 for a class that is not a
    // CProjectileAreaPulse, because the cast that uses it is unchecked.
    WORD nChildType;  // a type number; 0: the class's own
    BOOL bHidden;
};

// The AREA_TRAVEL rows pair with the TRAVEL rows in RECIPES: type 149 has the sparkle colour 2 and
// the palette STTRAVL1 of its child type 47. A change to the look of one usually needs the same
// change in the other. Types 158 and 159 have identical rows and differ in the side that
// GetTargetAllegiance gives them.
constexpr SBurstRecipe BURST_RECIPES[] = {
    {3, AREA_ARROWS, nullptr, "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {4, FLAMING, nullptr, "TRA_24", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {8, AREA_WEAPON, "AXE", "", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {9, FLAMING, "AXE", "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {13, AREA_WEAPON, "BOLT", "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {14, FLAMING, "BOLT", "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {18, AREA_WEAPON, "MAGICSTN", "", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {28, AREA_WEAPON, "DAGGER", "", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {29, FLAMING, "DAGGER", "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {33, AREA_WEAPON, "DART", "", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {34, FLAMING, "DART", "TRA_10", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {57, AREA_WEAPON, "SPEAR", "", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {79, FIREBALL_HIT, nullptr, nullptr, nullptr, FALSE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {80, FIREBALL_MISSILE, nullptr, "TRA_06", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {102, FLAMING, nullptr, "TRA_10", "", TRUE, 0, 69, 69, 0, nullptr, 0, FALSE},
    {103, FLAMING, nullptr, "TRA_10", "", TRUE, 0, 68, 68, 0, nullptr, 0, FALSE},
    {104, AREA_WEAPON, nullptr, "TRA_06", "", TRUE, 0, 69, 69, 0, nullptr, 0, FALSE},
    {105, FIREBALL_MISSILE, nullptr, "TRA_06", "", TRUE, 0, 68, 0, 0, nullptr, 0, FALSE},
    {143, BOOM, nullptr, "", "", FALSE, 0, 67, 0, 0, nullptr, 0, FALSE},
    {144, BOOM, nullptr, "", "", FALSE, 0, 65, 0, 0, nullptr, 0, FALSE},
    {145, BOOM, nullptr, "", "", FALSE, 0, 69, 0, 0, nullptr, 0, FALSE},
    {188, FLAMING, nullptr, "TRA_10", "", TRUE, 0, 71, 71, 0, nullptr, 0, FALSE},
    {204, AREA_WEAPON, nullptr, "TRA_06", "", TRUE, 0, 71, 71, 0, nullptr, 0, FALSE},
    {149, AREA_TRAVEL, nullptr, "TRA_04A", "CAS_M08", TRUE, -1, 0, 0, 2, "STTRAVL1", 47, FALSE},
    {150, AREA_TRAVEL, nullptr, "TRA_04C", "EFF_M05", TRUE, -1, 0, 0, 4, "STTRAVL2", 48, FALSE},
    {151, AREA_TRAVEL, nullptr, "TRA_04B", "CAS_P03", TRUE, -1, 0, 0, 6, "STTRAVL5", 49, FALSE},
    {152, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 9, "STTRAVL7", 50, FALSE},
    {153, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 10, nullptr, 51, FALSE},
    {154, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 1, nullptr, 52, FALSE},
    {155, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 3, nullptr, 53, FALSE},
    {156, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 7, "STTRAVL6", 54, FALSE},
    {157, AREA_TRAVEL, nullptr, "TRA_04A", "CAS_P02", TRUE, -1, 0, 0, 5, "STTRAVL3", 55, FALSE},
    {182, AREA_TRAVEL, nullptr, "", "", TRUE, -1, 0, 0, 11, "STTRAVL4", 184, FALSE},
    {183, AREA_TRAVEL, nullptr, "TRA_03", "EFF_M04", TRUE, -1, 0, 0, 12, "STTRAVL8", 185, FALSE},
    {93, AREA_PULSE, nullptr, "", "", FALSE, -1, 0, 0, 0, nullptr, 23, FALSE},
    {94, AREA_PULSE, nullptr, nullptr, nullptr, FALSE, -1, 0, 0, 0, nullptr, 79, TRUE},
    {158, AREA_PULSE, nullptr, nullptr, nullptr, FALSE, -1, 0, 0, 0, nullptr, 79, TRUE},
    {159, AREA_PULSE, nullptr, nullptr, nullptr, FALSE, -1, 0, 0, 0, nullptr, 79, TRUE},
    {205, AREA_PULSE, nullptr, nullptr, nullptr, FALSE, -1, 0, 0, 0, nullptr, 79, TRUE},
    {96, TRAP_SKULL, nullptr, nullptr, "ARE_M06", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
    {100, TRAP_GLYPH, nullptr, "EFF_P22a", "", TRUE, -1, 0, 0, 0, nullptr, 0, FALSE},
};

// Makes the bare object plus the settings that belong to the class rather than to a row.
// BuildBurst applies the row afterwards, so a row value wins over one set here. The result is used
// there without a null test, so a new EBurstClass value needs its own case.
CProjectileBAM* NewOfBurstClass(const SBurstRecipe& c) {
    switch (c.eClass) {
        case AREA_ARROWS:
            return new CProjectileAreaArrows();
        case FLAMING:
            return new CProjectileFlaming();
        case AREA_WEAPON:
            return new CProjectileAreaWeapon();
        case FIREBALL_HIT:
            return new CProjectileFireballHit();
        case FIREBALL_MISSILE:
            return new CProjectileFireballMissile(CResRef("SPFIREBL"));
        case BOOM: {
            CProjectileBoom* p = new CProjectileBoom();
            p->SetSequenceMode(1);
            return p;
        }
        case AREA_PULSE:
            return new CProjectileAreaPulse(CResRef("MAGMISS"));
        case AREA_TRAVEL: {
            CProjectileAreaTravel* p = new CProjectileAreaTravel(CResRef("TRAVEL"));
            // Adds one bit and keeps whatever draw flags the constructor set.
            p->m_dwDrawFlags |= 0x8;
            return p;
        }
        case TRAP_SKULL: {
            CProjectileAreaTrap* p = new CProjectileAreaTrap(CResRef("sklT"), CResRef("ShSkull"), 0x400);
            p->m_bArrivalSoundLoop = TRUE;
            p->m_nRadius = 100;
            // The trigger radius is smaller than the burst radius: the skull trap goes off at 50
            // but reaches 100, and the glyph below uses 50 and 80.
            p->m_nTriggerRadius = 50;
            p->m_sBurstSound = "EFF_M35";
            return p;
        }
        case TRAP_GLYPH: {
            CProjectileAreaTrap* p = new CProjectileAreaTrap(CResRef("glphwrdT"), CResRef("ShGlyph"), 0x410);
            p->m_bFireSoundLoop = TRUE;
            p->m_nRadius = 80;
            p->m_nTriggerRadius = 50;
            p->m_sBurstSound = "EFF_P22b";
            p->m_bGlow = TRUE;
            return p;
        }
    }
    return nullptr;
}

// Returns null, with nothing allocated, for a type that has no row, which lets BuildRecipe move on
// to the next builder. The caller owns the object returned.
CProjectile* BuildBurst(WORD nType) {
    for (const SBurstRecipe& c : BURST_RECIPES) {
        if (c.nType != nType) continue;
        CProjectileBAM* p = NewOfBurstClass(c);
        if (c.szAnimation != nullptr) p->SetAnimation(CResRef(c.szAnimation));
        // A null column skips the assignment and keeps the class's sound, while a string in the
        // row replaces it. The arrival sound works the same way.
        if (c.szFireSound != nullptr) p->m_fireSound = CResRef(c.szFireSound);
        if (c.szArrival != nullptr) p->m_arrivalSound = CResRef(c.szArrival);
        if (c.bLaunchHeight) p->m_bUseHeight = 1;
        // The test comes before the cast to BYTE, which would turn the -1 for "none" into 255.
        if (c.nColourRange >= 0) p->SetColorRange(static_cast<BYTE>(c.nColourRange), c.nColourRow);
        if (c.nPuffColour != 0) {
            // The two classes each hold their own puff array, so the object's real class decides
            // which one is filled. For another class the pointer stays null and the loop does
            // nothing.
            BYTE* pPuffs = nullptr;
            if (CProjectileFlaming* pFlaming = dynamic_cast<CProjectileFlaming*>(p)) pPuffs = pFlaming->m_aPuffColors;
            if (CProjectileAreaWeapon* pWeapon = dynamic_cast<CProjectileAreaWeapon*>(p))
                pPuffs = pWeapon->m_aPuffColors;
            // All seven entries get the same colour, so both arrays need at least seven. Type 102
            // fills them with 69, the same row its own colour range uses.
            for (int i = 0; pPuffs != nullptr && i < 7; i++) pPuffs[i] = c.nPuffColour;
        }
        if (c.nSparkles != 0) {
            p->m_bSparkleTrail = TRUE;
            p->m_wSparkleColour = c.nSparkles;
        }
        if (c.szPaletteBitmap != nullptr) p->SetPaletteBitmap(CString(c.szPaletteBitmap));
        // Child types are stored counting from zero, as m_wProjectileType is, hence the minus one.
        // The rows with a child type are the AREA_PULSE and AREA_TRAVEL ones, which the unchecked
        // cast relies on.
        if (c.nChildType != 0) static_cast<CProjectileAreaPulse*>(p)->SetChildType(static_cast<WORD>(c.nChildType - 1));
        if (c.bHidden) p->SetVisible(FALSE);
        // The table has no radius columns, so the one type with its own radii is handled here.
        // Types 94, 158 and 159 share its other settings and keep the radii of the class.
        if (nType == 205) {
            CProjectileAreaPulse* pArea = static_cast<CProjectileAreaPulse*>(p);
            pArea->m_nRadius = 80;
            pArea->m_nTriggerRadius = 80;
        }
        return p;
    }
    return nullptr;
}

// The types built as another type, with their own target allegiance.
struct SDerived {
    WORD nFirst;
    WORD nLast;
    SHORT nOffset;  // built as type + offset
};
// Types 160 and 169 both become 149, by -11 and by -20, and 178 and 180 both become 182. The pairs
// look alike and differ in the side they strike. No target lies inside a range listed here, so
// BuildRecipe calls itself once at most.
constexpr SDerived DERIVED[] = {{160, 168, -11}, {169, 177, -20}, {178, 179, 4}, {180, 181, 2}, {186, 186, -92}};

// The result is used without a null test in BuildRecipe, so a new EClass value needs its own case
// here.
CProjectileBAM* NewOfClass(EClass eClass) {
    switch (eClass) {
        case ARROW:
            return new CProjectileArrow();
        case AXE:
            return new CProjectileAxe();
        case BOLT:
            return new CProjectileBolt();
        case MAGIC_STONE:
            return new CProjectileMagicStone();
        case DAGGER:
            return new CProjectileDagger();
        case DART:
            return new CProjectileDart();
        case SPEAR:
            return new CProjectileSpear();
        case ACID_BLOB:
            return new CProjectileAcidBlob();
        case TRAVEL:
            // The animation comes from the row. Type 37 has none there and keeps what the class
            // starts with.
            return new CProjectileTravel(0);
    }
    return nullptr;
}

// A type whose class has not come yet flies as the plain projectile.
// The swarms: their missile count follows from the type number.
CProjectileBAM* BuildVolley(WORD nType) {
    CProjectileBAM* p = nullptr;
    // The count is the distance from 67, so type 68 sends 1 missile and type 78 sends 11.
    if (nType >= 68 && nType <= 78) {
        p = new CProjectileMissileVolley(static_cast<SHORT>(nType - 67), 1);
        p->m_fireSound = CResRef("TRA_22");
    } else if ((nType >= 324 && nType <= 334) || nType == 345) {
        // Types 324 to 334 count 1 to 11 with missile type 313. Type 345 lies outside that run, so
        // its count of 7 and its missile type 343 are written out.
        const SHORT nMissileType = nType == 345 ? 343 : 313;
        const SHORT nCount = nType == 345 ? 7 : static_cast<SHORT>(nType - 323);
        p = new CProjectileVolley(nMissileType, CResRef("MFMissT"), nCount, 1);
        p->m_fireSound = CResRef("TRA_55");
    } else {
        return nullptr;
    }
    p->m_arrivalSound = CResRef();
    p->m_bUseHeight = 1;
    return p;
}

// The flame fan, the chains of missiles and the columns.
CProjectile* BuildShape(WORD nType) {
    // The count follows from the number: type 81 gives 1 and type 91 gives 11.
    if (nType >= 81 && nType <= 91) return new CProjectileChainMissile(static_cast<SHORT>(nType - 80), 1);
    // Two seconds of standing.
    constexpr SHORT TWO_SECONDS = 2 * 15;
    switch (nType) {
        case 26: {
            CProjectileFlameFan* p = new CProjectileFlameFan();
            p->m_fireSound = CResRef("EFF_M20");
            p->m_arrivalSound = CResRef();
            p->m_bUseHeight = 1;
            p->SetColorRange(0, 67);
            return p;
        }
        case 206: {
            CProjectileLightning* p = new CProjectileLightning();
            p->m_fireSound = CResRef("TRA_09");
            p->m_arrivalSound = CResRef();
            p->m_bUseHeight = 1;
            p->m_nBoltMode = 1;
            return p;
        }
        case 23:
            // Stands for 20 ticks, not the 30 that TWO_SECONDS gives the other columns. Type 93
            // names this type as its child.
            return new CProjectileColumn(CResRef("CallLiH"), CResRef("EFF_P19"), 255, 1, 0, 20);
        case 66:
            return new CProjectileColumn(CResRef("HMightH"), CResRef(), 255, 1, 0, TWO_SECONDS);
        case 146:
            return new CProjectileColumn(CResRef("FlmStrk"), CResRef(), 255, 0, 0, TWO_SECONDS);
        case 147:
            return new CProjectileColumn(CResRef("HLYMITE"), CResRef(), 255, 1, 0, TWO_SECONDS);
        case 195: {
            CProjectileColumn* p =
                new CProjectileColumn(CResRef("HLYMITE"), CResRef("EFF_M10"), 255, 1, 0, TWO_SECONDS);
            // Type 195 shares the animation of 147 and differs by its sound and this tint.
            p->SetTintColor(255);
            return p;
        }
        default:
            return nullptr;
    }
}

// The spell hits, the staged teleport and the thing that falls from above.
CProjectile* BuildAnimation(WORD nType) {
    constexpr DWORD HIT_FLAGS = 8;
    // Three elements take turns over 24 numbers: the remainder by 3 picks the name and the
    // quotient picks the bitmap. Type 124 gives n = 5, so "SHWater" with bitmap "SHWater1". The
    // first three types have quotient 0 and get no bitmap.
    if (nType >= 119 && nType <= 142) {
        static const char* const NAMES[3] = {"SHAir", "SHEarth", "SHWater"};
        const int n = nType - 119;
        CString sBitmap;
        if (n >= 3) sBitmap.Format("%s%d", NAMES[n % 3], n / 3);
        return new CProjectileSpellHit(CResRef(NAMES[n % 3]), CResRef(), sBitmap, HIT_FLAGS, 0);
    }
    if (nType >= 196 && nType <= 203) {
        // Indexed by type minus 196, and the bitmap numbers do not follow the types: 199 takes
        // SHAREA3 while 203 takes SHAREA2. Keep all eight places filled when editing.
        static const char* const BITMAPS[8] = {"",        "SHAREA1", "",        "SHAREA3",
                                               "SHAREA4", "SHAREA5", "SHAREA6", "SHAREA2"};
        return new CProjectileSpellHit(CResRef("SHAREA"), CResRef(), CString(BITMAPS[nType - 196]), HIT_FLAGS, 0);
    }
    switch (nType) {
        case 45:
            return new CProjectileSpellHitAtPoint(CResRef("Spsmkjet"), CResRef(), CString(), HIT_FLAGS, 0);
        case 110:
            return new CProjectileStagedAnimation("SPDimDr", CResRef("EFF_M09"), CString(), 0, 0);
        case 148:
            return new CProjectileSpellHit(CResRef("SHAir"), CResRef(), CString("SHAir7"), HIT_FLAGS, 0);
        case 208:
            return new CProjectileSpellHit(CResRef("SPFDEATH"), CResRef(), CString(), HIT_FLAGS, 0);
        case 189: {
            CProjectileFalling* p = new CProjectileFalling(CResRef("ACOWG1"));
            p->m_fireSound = CResRef("AMB_E42A");
            p->m_arrivalSound = CResRef("AMB_E42A");
            p->SetSequenceMode(1);
            // Doubles the speed the constructor chose, so it follows any change to the class's
            // default.
            p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * 2);
            p->m_bUseHeight = 1;
            return p;
        }
        default:
            return nullptr;
    }
}

// Tries the derived types first, then the builders. Each builder returns null without allocating
// when the type is not its own, so the chain can drop through freely. Their types do not overlap,
// so the order of the calls does not change the result. Null at the end means that no recipe
// exists.
CProjectile* BuildRecipe(WORD nType) {
    for (const SDerived& c : DERIVED) {
        if (nType >= c.nFirst && nType <= c.nLast) {
            // The builders see the mapped number, never the one asked for. Whatever depends on the
            // original type has to be set here, or in CreateProjectile after the object comes
            // back.
            CProjectile* p = BuildRecipe(static_cast<WORD>(nType + c.nOffset));
            // Type 186 is 94 with this one setting added. Type 94 has an AREA_PULSE row, which
            // makes the cast valid.
            if (nType == 186 && p != nullptr) static_cast<CProjectileAreaPulse*>(p)->SetExcludeUntyped(TRUE);
            return p;
        }
    }
    if (CProjectileBAM* pVolley = BuildVolley(nType)) return pVolley;
    if (CProjectile* pBurst = BuildBurst(nType)) return pBurst;
    if (CProjectile* pShape = BuildShape(nType)) return pShape;
    if (CProjectile* pAnimation = BuildAnimation(nType)) return pAnimation;
    for (const SRecipe& c : RECIPES) {
        if (c.nType != nType) continue;
        CProjectileBAM* p = NewOfClass(c.eClass);
        if (c.szAnimation != nullptr) p->SetAnimation(CResRef(c.szAnimation));
        if (c.szFireSound != nullptr) p->m_fireSound = CResRef(c.szFireSound);
        // Every type in RECIPES loses its class's arrival sound and flies from launch height,
        // whatever the row says.
        p->m_arrivalSound = CResRef();
        p->m_bUseHeight = 1;
        if (c.nColourRange >= 0) p->SetColorRange(static_cast<BYTE>(c.nColourRange), c.nColourRow);
        if (c.nSparkles != 0) {
            p->m_bSparkleTrail = TRUE;
            p->m_wSparkleColour = c.nSparkles;
        }
        if (c.szPaletteBitmap != nullptr) p->SetPaletteBitmap(CString(c.szPaletteBitmap));
        if (c.bFastHidden) {
            // Reads the constructor's speed and doubles it. The cast is needed because the product
            // is an int.
            p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * 2);
            p->SetVisible(FALSE);
        }
        return p;
    }
    return nullptr;
}

}  // namespace

// Always returns an object that the caller owns, since a type without a recipe falls back to
// CProjectileInstant. The caster may be null: the line over its head and the target side are then
// skipped.
CProjectile* CProjectile::CreateProjectile(WORD nType, CGameAIBase* pCaster) {
    CProjectile* pProjectile = nullptr;
    if (nType >= FIRST_EXPANSION_TYPE) {
        // The expansion's factory counts from zero, so FIRST_EXPANSION_TYPE itself is passed as 0.
        // These types skip both the feedback line and the target side below.
        pProjectile = CreateExpansionProjectile(static_cast<LONG>(nType) - FIRST_EXPANSION_TYPE, nullptr);
    } else {
        // The feedback needs a sprite, and this test is what makes the cast in the loop valid.
        if (pCaster != nullptr && pCaster->GetObjectType() == CGameObject::TYPE_SPRITE) {
            for (const SCastFeedback& c : CAST_FEEDBACK) {
                if (c.nType == nType) DisplayFeedbackWithValue(static_cast<CGameSprite*>(pCaster), c.nStrRef, 0);
            }
        }
        pProjectile = BuildExpansionClassRecipe(nType, pCaster);
        if (pProjectile == nullptr) pProjectile = BuildRecipe(nType);
        BYTE nAllegiance = 0;
        // Uses the requested number, not the one the recipe was built from. That is how 160 and
        // 169, both built as 149, end up striking opposite sides.
        if (pProjectile != nullptr && GetTargetAllegiance(nType, pCaster, nAllegiance)) {
            CAIObjectType cFilter;
            cFilter.m_nEA = nAllegiance;
            // The three families keep their target filter in different members, so the real class
            // decides where it goes. A class outside them keeps its own targeting.
            if (CProjectileAreaPulse* pArea = dynamic_cast<CProjectileAreaPulse*>(pProjectile)) {
                pArea->SetTargetFilter(cFilter);
            } else if (CExpansionProjectileArea* pExpansion = dynamic_cast<CExpansionProjectileArea*>(pProjectile)) {
                // Writes the allegiance alone and leaves the other fields of the area's target
                // type as they were, while the other two branches replace the whole filter.
                pExpansion->m_targetType.m_nEA = cFilter.m_nEA;
            } else if (CProjectileChain* pChain = dynamic_cast<CProjectileChain*>(pProjectile)) {
                pChain->m_specifier = cFilter;
            }
        }
    }
    if (pProjectile == nullptr) pProjectile = new CProjectileInstant();
    // Stored counting from zero and taken from the requested number: type 160 stores 159, although
    // it was built as 149. It is set last so that it also covers the fallback object.
    pProjectile->m_wProjectileType = static_cast<WORD>(nType - 1);
    return pProjectile;
}

// Returns FALSE and leaves nAllegiance untouched when there is no caster or the type has no side
// of its own. Otherwise it picks the side from the caster's allegiance, where lower values are
// nearer to good. A new range in DERIVED also needs its numbers here if it should choose sides.
BOOL CProjectile::GetTargetAllegiance(WORD nType, CGameAIBase* pCaster, BYTE& nAllegiance) {
    if (pCaster == nullptr) return FALSE;
    const BYTE nCaster = pCaster->GetAIType()->m_nEA;
    constexpr BYTE GOOD = CAIObjectType::EA_GOOD_CUTOFF;
    constexpr BYTE NOT_GOOD = CAIObjectType::EA_NOT_GOOD;
    constexpr BYTE EVIL = CAIObjectType::EA_EVIL_CUTOFF;
    constexpr BYTE NOT_EVIL = CAIObjectType::EA_NOT_EVIL;
    // The three groups do not overlap, so the order of the tests below does not matter. The plain
    // types 149 to 157, 182 and 183 are in none of them and get no filter.
    const BOOL bSameSide = nType == 158 || (nType >= 160 && nType <= 168) || nType == 180 || nType == 181;
    const BOOL bOpposing = nType == 159 || (nType >= 169 && nType <= 179);
    const BOOL bEvilBoundary = nType == 42 || (nType >= 81 && nType <= 91);
    if (bSameSide) {
        // The line is drawn at the good cutoff, so a caster just above it counts as not good and
        // favours everyone else who is not good.
        nAllegiance = nCaster <= GOOD ? GOOD : NOT_GOOD;
    } else if (bOpposing) {
        nAllegiance = nCaster <= GOOD ? NOT_GOOD : GOOD;
    } else if (bEvilBoundary) {
        // Here the line lies at the evil end instead. A caster who is neither good nor evil aims
        // at evil, as a good one does, whereas the two branches above would group that caster with
        // the evil.
        nAllegiance = nCaster <= NOT_EVIL ? EVIL : NOT_EVIL;
    } else {
        return FALSE;
    }
    return TRUE;
}
