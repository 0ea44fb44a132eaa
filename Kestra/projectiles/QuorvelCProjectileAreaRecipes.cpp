/*
 * Turns a projectile type number into a newly built projectile, set up and ready for the caller to
 * own. Kinds that differ only in values are rows in constant tables which a builder scans and
 * copies into a general class; kinds with behaviour of their own get a dedicated class in a
 * switch. Every builder returns null for a type it does not know, and the entry point at the end
 * asks them in turn until one answers. The caster is needed only by the area builders, which use
 * it to limit targets to its own or the opposing side.
 */
#include "ProjectileExpansionRecipes.h"
#include "objects/GameAIBase.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileBurstOrb.h"
#include "projectiles/ProjectileCastingGlow.h"
#include "projectiles/ProjectileLightning.h"
#include "projectiles/ProjectileLingering.h"
#include "projectiles/ProjectileScorcher.h"
#include "projectiles/ProjectileHitAnimation.h"
#include "projectiles/ProjectileSpray.h"
#include "projectiles/ProjectileVariants.h"

namespace {

// ANY sets no side filter at all, so the area class keeps whatever targeting it starts with.
enum ESide : BYTE { ANY, OWN, OPPOSING };

// How long a school's glow fired as a projectile type shimmers.
constexpr LONG GLOW_TICKS = 50;

// The plain expansion area configured by type. Null names stay empty; every
// named animation is drawn blended unless the linger is translucent; -1
// keeps the class's value.
struct SAreaRecipe {
    WORD nType;
    // Passed straight to the area's constructor, so unlike the later columns it has no value
    // meaning "keep the class's own".
    SHORT nRadius;
    ESide eSide;
    const char* szCentre;
    const char* szCentreSound;
    const char* szSpread;  // with random sequences
    // Read only when szSpread is named; rows without a spread carry 0 here and it is never
    // applied.
    LONG nMaxFlames;
    const char* szLinger;
    const char* szLingerSound;
    // A nonzero value is passed on as the amount for the translucent linger, and blending is then
    // not switched on.
    DWORD nTranslucent;  // 0: blended
    // These three are applied only when szLinger is named, and then even a 0 is written over the
    // class's value.
    BYTE bWander, bRandom, bPlayOnce;
    // Any value from 0 up is applied, so 0 is a real setting and only a negative number leaves the
    // class alone.
    LONG nBaseChance, nPeriod, nHitInterval, nDuration;
};

// Rows are found by type, not by position, so their order is free, but a second row for the same
// type would never be reached. Reading 287: radius 150, any side, no centre or spread, linger
// ICloudA blended, wandering and with random sequences but not played once, base chance 500,
// period and hit interval left to the class, duration 200.
constexpr SAreaRecipe AREA_RECIPES[] = {
    {236, 250, OWN, "Area1X", "EFF_P99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {237, 250, OPPOSING, "Area1X", "EFF_P99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {238, 300, OWN, "AbjuraX", "ARE_M20", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {242, 300, OWN, "AbjuraX", "ARE_M20", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {239, 300, ANY, "Area2X", "EFF_M99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {240, 300, OPPOSING, "Area2X", "EFF_M99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {241, 150, OPPOSING, "Area4X", "EFF_M99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {244, 250, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {245, 150, ANY, "AlteraX", "ARE_M19", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {246, 150, ANY, "AbjuraX", "ARE_M20", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {247, 200, OWN, "AlteraX", "ARE_M19", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {248, 200, OPPOSING, "AlteraX", "ARE_M19", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {250, 200, OWN, "AbjuraX", "ARE_M20", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {258, 200, OWN, "AbjuraX", "ARE_M20", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {252, 250, OWN, "AlteraX", "ARE_M19", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {254, 300, OPPOSING, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {256, 300, OPPOSING, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {255, 120, ANY, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {257, 100, OWN, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {264, 200, OPPOSING, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {275, 200, OPPOSING, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {339, 200, OPPOSING, "EnchanX", "ARE_M21", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {273, 300, OWN, "Area3X", "EFF_M99", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {276, 600, OPPOSING, "SoPainX", "EFF_P49", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {277, 600, OPPOSING, "SoHopeX", "EFF_P50", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {280, 100, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {281, 250, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {282, 100, ANY, nullptr, nullptr, "SCloudR", 7, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {286, 150, ANY, nullptr, nullptr, nullptr, 0, "ICloudB", nullptr, 0, 0, 1, 1, 500, -1, -1, -1},
    {287, 150, ANY, nullptr, nullptr, nullptr, 0, "ICloudA", nullptr, 0, 1, 1, 0, 500, -1, -1, 200},
    {288, 300, OPPOSING, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {295, 250, OPPOSING, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {299, 120, ANY, nullptr, nullptr, nullptr, 0, "SEaterA", "ARE_M18", 0, 1, 1, 0, 200, -1, -1, -1},
    {300, 150, ANY, "SGrowtX", "EFF_P111", nullptr, 0, "SGrowtA", "AFT_P24", 0, 1, 1, 0, 250, 10, 10, 2000},
    {301, 300, ANY, nullptr, nullptr, nullptr, 0, "CloudBA", "ARE_P24", 0, 1, 1, 0, 100, 10, 10, 200},
    {307, 120, ANY, nullptr, "EFF_P104", nullptr, 0, "MoEldaA", nullptr, 0, 1, 1, 0, 1200, -1, -1, -1},
    {309, 200, ANY, nullptr, nullptr, nullptr, 0, "CoPestA", "ARE_P25", 128, 1, 1, 0, 175, 10, 10, 400},
    {310, 200, ANY, nullptr, "ARE_P28", nullptr, 0, nullptr, "AFT_P27", 0, 0, 0, 0, -1, 10, 10000, 1000},
    {317, 120, ANY, nullptr, nullptr, nullptr, 0, "SuffocA", "AFT_M18", 0, 1, 1, 0, 1000, 10, 10, 400},
    {318, 300, ANY, "ADHWilX", "ARE_M17", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {320, 225, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {321, 250, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {322, 150, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {323, 200, ANY, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {336, 120, OPPOSING, "PWStunH", "EFF_M38", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {337, 200, ANY, nullptr, nullptr, nullptr, 0, "HSmiteA", nullptr, 64, 1, 1, 0, 300, 10000, 10, 45},
    {338, 200, ANY, nullptr, nullptr, nullptr, 0, "UBlighA", nullptr, 64, 1, 1, 0, 300, 10000, 10, 45},
    {340, 300, ANY, "SoHopeX", "EFF_P50", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {341, 300, ANY, "SoHopeX", "EFF_P50", nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {342, 500, OPPOSING, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
    {351, 125, ANY, nullptr, nullptr, "CloudKR", 7, nullptr, nullptr, 0, 0, 0, 0, -1, -1, -1, -1},
};

// Copies one row into an area that has just been constructed. Absent columns call no setter, which
// is how the class's defaults survive.
void Configure(CExpansionProjectileArea& a, const SAreaRecipe& c) {
    if (c.szCentre != nullptr) {
        a.SetCentreAnimation(c.szCentre);
        a.SetCentreBlend(1);
    }
    // The sound is independent of the animation: row 307 has a centre sound with no centre
    // animation, and row 310 has both sounds and neither animation.
    if (c.szCentreSound != nullptr) a.SetCentreSound(c.szCentreSound);
    if (c.szSpread != nullptr) {
        a.SetSpreadAnimation(c.szSpread);
        a.SetSpreadBlend(1);
        a.SetSpreadRandomSequence(1);
        a.SetSpreadMaxFlames(c.nMaxFlames);
    }
    if (c.szLinger != nullptr) {
        a.SetLingerAnimation(c.szLinger);
        // The two drawing modes exclude each other. Row 309 is made translucent with 128, rows 337
        // and 338 with 64, and the other lingers are blended.
        if (c.nTranslucent != 0) {
            a.SetLingerTranslucent(1, c.nTranslucent);
        } else {
            a.SetLingerBlend(1);
        }
        a.SetLingerWander(c.bWander);
        a.SetLingerRandomSequence(c.bRandom);
        a.SetLingerPlayOnce(c.bPlayOnce);
    }
    if (c.szLingerSound != nullptr) a.SetLingerSound(c.szLingerSound);
    if (c.nBaseChance >= 0) a.SetLingerBaseChance(c.nBaseChance);
    // The countdown is reset together with the period, so a row with -1 keeps the class's
    // countdown as well as its period. Row 300, for example, gets period 10, countdown 0, hit
    // interval 10 and duration 2000.
    if (c.nPeriod >= 0) {
        a.SetPeriod(c.nPeriod);
        a.SetCountdown(0);
    }
    if (c.nHitInterval >= 0) a.SetHitInterval(c.nHitInterval);
    if (c.nDuration >= 0) a.SetDuration(c.nDuration);
}

// Does nothing for ANY. The caster is handed on without a null check, so what a null caster means
// is left to the two setters.
void SetSide(CExpansionProjectileArea* p, ESide eSide, CGameAIBase* pCaster) {
    if (eSide == OWN) p->SetTargetOwnSide(pCaster);
    if (eSide == OPPOSING) p->SetTargetOpposingSide(pCaster);
}

// Builds the plain area class from the first matching row, and returns null when the type has no
// row so that the search can go on to BuildAreaClass. Settings that only one type needs are
// applied here by number instead of adding a column to every row.
CExpansionProjectileArea* BuildConfiguredArea(WORD nType, CGameAIBase* pCaster) {
    for (const SAreaRecipe& c : AREA_RECIPES) {
        if (c.nType != nType) continue;
        CExpansionProjectileArea* p = new CExpansionProjectileArea(c.nRadius);
        Configure(*p, c);
        SetSide(p, c.eSide, pCaster);
        // This 244 is a projectile type. It is unrelated to the effect opcode 244 that another
        // area class gives.
        if (nType == 244) p->SetExcludeUntyped(TRUE);
        if (nType == 246) {
            p->m_fireSound = CResRef("TRA_04A");
            p->m_arrivalSound = CResRef("CAS_P02");
        }
        return p;
    }
    return nullptr;
}

// Areas whose behaviour needs a class of its own. Most set themselves up in their constructors;
// the cases with a body add what depends on the type or the caster. BuildConfiguredArea is asked
// first, so a type that also had a table row would never get here.
CExpansionProjectileArea* BuildAreaClass(WORD nType, CGameAIBase* pCaster) {
    switch (nType) {
        case 38:
            return new CExpansionAreaFireba();
        case 64:
            return new CExpansionAreaWeb();
        case 92:
            return new CExpansionAreaFStorm();
        case 95:
            return new CExpansionAreaSCloud();
        case 98:
            return new CExpansionAreaIStorm();
        case 101:
            return new CExpansionAreaGrease();
        // Two type numbers share one class with no difference in setup.
        case 187:
        case 284:
            return new CExpansionAreaCloudK();
        case 211:
            return new CExpansionAreaAStorm();
        case 212:
            return new CExpansionAreaDFogDamage();
        case 213:
            return new CExpansionAreaSStone();
        case 214:
            return new CExpansionAreaICloud();
        case 215:
            return new CExpansionAreaPFire();
        case 216:
            return new CExpansionAreaIPlagu();
        case 217:
            return new CExpansionAreaSSSwar();
        case 235:
            return new CExpansionAreaEntang();
        case 243:
            return new CExpansionAreaChant();
        // The number in the class name is the opcode it gives, not the type that builds it: type
        // 253 builds this one, while type 244 is a plain table row.
        case 253:
            return new CExpansionAreaSideEffect244();
        case 260:
            return new CExpansionAreaSideEffect249();
        // The own-side filter is set on top of the class's alignment comparison. The class itself
        // never calls a side filter, so without this line the limit to the caster's side would be
        // lost.
        case 266: {
            CExpansionProjectileArea* p = new CExpansionAreaAbjura();
            p->SetTargetOwnSide(pCaster);
            return p;
        }
        case 265:
            return new CExpansionAreaUnflagged();
        case 267:
            return new CExpansionAreaDSpell();
        case 67:
            return new CExpansionAreaFStrike();
        case 274:
            return new CExpansionAreaSunray();
        case 306:
            return new CExpansionAreaQuake();
        case 270:
            return new CExpansionAreaFSeeds();
        case 278: {
            CExpansionProjectileArea* p = new CExpansionAreaPWKill();
            p->SetTargetOpposingSide(pCaster);
            return p;
        }
        case 279:
            return new CExpansionAreaDFog();
        // Shares its two sounds with type 190 below, but no side filter is set for it here.
        case 42: {
            CExpansionProjectileArea* p = new CExpansionAreaEnchanBudget();
            p->m_fireSound = CResRef("TRA_04C");
            p->m_arrivalSound = CResRef("EFF_M05");
            return p;
        }
        case 190:
        case 249:
        case 262:
        case 263: {
            // The pointer starts null and is filled by the test that matches the type. Every case
            // label above needs its own test here, since the side filter is then called through
            // the pointer without a check.
            CExpansionProjectileArea* p = nullptr;
            if (nType == 190) p = new CExpansionAreaEnchanRaceSet();
            if (nType == 249) p = new CExpansionAreaEnchanCount();
            if (nType == 262) p = new CExpansionAreaSingleTarget();
            if (nType == 263) p = new CExpansionAreaEnchanExcept();
            p->SetTargetOpposingSide(pCaster);
            if (nType == 190) {
                p->m_fireSound = CResRef("TRA_04C");
                p->m_arrivalSound = CResRef("EFF_M05");
            }
            return p;
        }
        case 349:
            return new CExpansionAreaDBreat();
        case 350:
            return new CExpansionAreaBurst();
        case 355:
            return new CExpansionAreaBurstClassA();
        case 356:
            return new CExpansionAreaBurstClassB();
        case 283:
            return new CExpansionAreaCasterAura();
        case 294:
        // Both types build the same toggle class and differ here only in the centre sound.
        case 297: {
            CExpansionProjectileArea* p = new CExpansionAreaStaticToggle();
            p->SetCentreSound(nType == 294 ? "PRTL_OP" : "PRTL_CL");
            return p;
        }
        case 209: {
            CExpansionProjectileArea* p = new CExpansionAreaExcludeCaster(150);
            p->SetCentreAnimation("MRageX");
            p->SetCentreBlend(1);
            return p;
        }
        case 308:
        // One setup serves two types: both use period 5, countdown 0 and hit interval 20, but 308
        // lasts 300 and 311 lasts 200, each with its own linger sound.
        case 311: {
            CExpansionProjectileArea* p = new CExpansionAreaExcludeCaster(70);
            p->SetLingerSound(nType == 308 ? "EFF_P101" : "EFF_P100");
            p->SetPeriod(5);
            p->SetCountdown(0);
            p->SetHitInterval(20);
            p->SetDuration(nType == 308 ? 300 : 200);
            return p;
        }
        // Sets by hand the same properties that Configure takes from a row, because the table
        // builder can only create the plain area class and this type needs the one that excludes
        // the caster.
        case 335: {
            CExpansionProjectileArea* p = new CExpansionAreaExcludeCaster(250);
            p->SetCentreAnimation("FirebaX");
            p->SetCentreSound("RNG_M03");
            p->SetCentreBlend(1);
            p->SetSpreadAnimation("FirebaR");
            p->SetSpreadBlend(1);
            p->SetSpreadRandomSequence(1);
            p->SetSpreadMaxFlames(20);
            p->SetLingerAnimation("FirebaA");
            p->SetLingerBlend(1);
            p->SetLingerWander(1);
            p->SetLingerRandomSequence(1);
            p->SetLingerPlayOnce(1);
            p->SetPeriod(10000);
            p->SetCountdown(0);
            p->SetHitInterval(10);
            p->SetDuration(45);
            return p;
        }
        // This is the last builder asked, so null from here becomes the answer for the whole
        // lookup.
        default:
            return nullptr;
    }
}

// The cones: every one an invisible carrier, blended parts.
struct SSprayRecipe {
    WORD nType;
    const char* szParts;
    const char* szFireSound;  // null: none
    // Extent of the cone, copied unscaled into the projectile's width and length.
    LONG nWidth, nLength;
    BYTE bRandomFrame;
    // Written to the projectile's part sequence mode when nonzero.
    LONG nPartDirections;  // 0: the class's own
    // The class's speed is multiplied by the first and divided by the second, so nSpeedOver must
    // never be 0. A pair of 1 and 1 leaves the speed as it is.
    SHORT nSpeedTimes, nSpeedOver;
    LONG nSpacing;
    LONG nWaveTicks, nWavePeriod;  // 0: the class's own
};
// Type 25 reads as: parts CoColdT, sound TRA_08, width 200, length 350, random frames, the class's
// own directions, triple speed, spacing 50, wave ticks 8 and wave period 4. Type 296 reuses the
// same parts and sound with a length of 120 and double speed.
constexpr SSprayRecipe SPRAY_RECIPES[] = {
    {22, "BHandsT", "TRA_15", 200, 80, 1, 16, 1, 1, 50, 0, 0},
    {25, "CoColdT", "TRA_08", 200, 350, 1, 0, 3, 1, 50, 8, 4},
    {97, "CSprayT", "TRA_16", 200, 200, 1, 0, 1, 1, 30, 0, 0},
    {272, "PSprayT", "TRA_21", 175, 400, 1, 0, 1, 1, 30, 0, 0},
    {296, "CoColdT", "TRA_08", 200, 120, 1, 0, 2, 1, 50, 8, 4},
    {303, "TSprayT", nullptr, 600, 300, 1, 16, 3, 1, 35, 8, 4},
    {315, "ShoutT", "TRA_08", 100, 300, 0, 16, 3, 2, 1000, 12, 2},
    {319, "GShoutT", "TRA_08", 100, 300, 0, 16, 3, 2, 1000, 12, 2},
    {343, "WOWispT", nullptr, 200, 200, 1, 0, 1, 1, 30, 0, 0},
};

// Builds a cone from the first row with this type, or returns null so that the next builder is
// tried. The width, length, random frame and spacing are always overwritten; the directions and
// the two wave values only when nonzero.
CProjectile* BuildSpray(WORD nType) {
    for (const SSprayRecipe& c : SPRAY_RECIPES) {
        if (c.nType != nType) continue;
        CProjectileSpray* p = new CProjectileSpray(CResRef(), c.szParts);
        if (c.szFireSound != nullptr) p->m_fireSound = CResRef(c.szFireSound);
        p->m_nConeWidth = c.nWidth;
        p->m_nConeLength = c.nLength;
        p->m_bRandomFrame = c.bRandomFrame;
        if (c.nPartDirections != 0) p->m_nPartSequenceMode = c.nPartDirections;
        // The multiplication comes before the integer division, which keeps the fraction in the
        // ratio: at 3 over 2 a speed of 15 becomes 45 / 2 = 22, whereas dividing first would turn
        // the ratio into 1. The sum is done in int, and the result must fit a SHORT again.
        p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * c.nSpeedTimes / c.nSpeedOver);
        p->m_nSpacing = c.nSpacing;
        if (c.nWaveTicks != 0) p->m_nWaveTicks = c.nWaveTicks;
        if (c.nWavePeriod != 0) p->m_nWavePeriod = c.nWavePeriod;
        // The two shout rows also fix the part speed values, which have no column in the table. A
        // new shout-like type has to be added to this test as well as to the table.
        if (nType == 315 || nType == 319) {
            p->m_nPartSpeedBase = 75;
            p->m_nPartSpeedRange = 0;
        }
        p->m_drawOptions.SetFlagBit9(1);
        return p;
    }
    return nullptr;
}

// The animated projectiles, the missiles and the small variants.
CProjectile* BuildAnimated(WORD nType) {
    // The range test is what keeps the index within the eight names: 227 gives entry 0 and 234
    // gives entry 7. Widening the range means extending the array too.
    if (nType >= 227 && nType <= 234) {
        static const char* const SCHOOLS[8] = {"AbjurT", "AlterT", "InvocT", "NecroT",
                                               "ConjuT", "EnchaT", "IllusT", "DivinT"};
        return new CProjectileSchoolMissile(CResRef(SCHOOLS[nType - 227]));
    }
    // Same indexing from 111, but the schools stand in a different order from the missiles above,
    // with NecroCG first, so the two lists cannot be merged or indexed alike.
    if (nType >= 111 && nType <= 118) {
        static const char* const GLOWS[8] = {"NecroCG", "AlterCG", "EnchaCG", "AbjurCG",
                                             "IllusCG", "ConjuCG", "InvocCG", "DivinCG"};
        return new CProjectileCastingGlow(CResRef(GLOWS[nType - 111]), CResRef(), GLOW_TICKS, 0,
                                          CVidCellDrawOptions());
    }
    // Prepared once for the hit animations below, which take their draw options in the
    // constructor; the projectiles further down set the flag on their own options instead.
    CVidCellDrawOptions cBlend;
    cBlend.SetFlagBit9(1);
    if ((nType >= 289 && nType <= 293) || nType == 347 || nType == 353 || nType == 354) {
        static const char* const SUMMONS[5] = {"MSumm1X", "ASumm1X", "CEElemX", "CFElemX", "CWElemX"};
        // The array is indexed only for types up to 293, and the test above lets nothing below 289
        // through, so the index stays within 0 to 4; 291 gives CEElemX. The final alternative
        // stands for 354 without naming it, so another type admitted above 293 would silently get
        // that animation.
        const char* szCell = nType <= 293 ? SUMMONS[nType - 289] : nType == 347 ? "PortalH" : nType == 353 ? "IllusH"
                                                                                                          : "CCDamaH";
        CProjectileHitAnimation* p = new CProjectileHitAnimation(CResRef(szCell), cBlend);
        // Only the five types read from the array get the arrival sound and the raise flag; 347,
        // 353 and 354 keep the class's values.
        if (nType <= 293) {
            p->m_arrivalSound = CResRef("EFF_M13");
            p->m_bRaise = 1;
        }
        return p;
    }
    struct SAnimated {
        WORD nType;
        const char* szCell;
        const char* szFireSound;  // null: none
        // Written to the sequence mode when nonzero, so types 24, 285 and 344 keep the mode their
        // class starts with.
        SHORT nDirections;        // 0: the class's own
        SHORT nSpeedTimes;
    };
    // Types 298 and 344 fly at twice the class's speed and the rest at its normal speed. 269 and
    // 271 have identical rows and no special case below, so they build the same projectile.
    static constexpr SAnimated ANIMATED[] = {
        {24, "COrbT", "TRA_23", 0, 1},    {251, "IcelanT", "TRA_19", 16, 1}, {268, "DisintT", "TRA_20", 16, 1},
        {269, "OFSpheT", nullptr, 16, 1}, {271, "OFSpheT", nullptr, 16, 1},  {285, "MSporeT", nullptr, 0, 1},
        {298, "ALanceT", "TRA_57", 16, 2}, {344, "MFMissT", nullptr, 0, 2},
    };
    for (const SAnimated& c : ANIMATED) {
        if (c.nType != nType) continue;
        CExpansionProjectileBAM* p = new CExpansionProjectileBAM(CResRef(c.szCell));
        if (c.szFireSound != nullptr) p->m_fireSound = CResRef(c.szFireSound);
        if (c.nDirections != 0) p->m_nSequenceMode = c.nDirections;
        p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * c.nSpeedTimes);
        // Type 285 is the one row drawn without the blend flag.
        if (nType != 285) p->m_drawOptions.SetFlagBit9(1);
        // What the table cannot express is patched in by type after the row is applied. Type 24
        // drops any arrival sound the class may have set and turns on the use of height.
        if (nType == 24) {
            p->m_arrivalSound = CResRef();
            p->m_bUseHeight = 1;
        }
        if (nType == 298) p->m_bMirrorVertical = 0;
        if (nType == 344) p->SetUseHeight(1);
        return p;
    }
    // Reached only when no range, group or row above has matched. These types need classes of
    // their own, and null here sends the search on to the area builders.
    switch (nType) {
        case 218: {
            CProjectileMagicMissile* p = new CProjectileMagicMissile(0);
            // The sounds are assigned after construction, so they replace whatever the constructor
            // chose; the arrival sound is replaced by an empty reference.
            p->m_fireSound = CResRef("TRA_02");
            p->m_arrivalSound = CResRef();
            p->m_bUseHeight = 1;
            return p;
        }
        case 261:
            return new CProjectileEnemySave();
        case 348: {
            CProjectileDelayedSphere* p = new CProjectileDelayedSphere();
            p->m_drawOptions.SetFlagBit9(1);
            p->m_nSequenceMode = 16;
            return p;
        }
        case 352:
            return new CProjectileSummonCreatures();
        default:
            return nullptr;
    }
}

// The waves, the wanderers and the bouncing bolt.
CProjectile* BuildLingering(WORD nType) {
    // Each case builds a different class, so a switch is used in place of a table. Types that
    // share a class or a setup are handled as pairs.
    switch (nType) {
        case 302:
        case 313: {
            // One flag separates the two waves. Type 302 moves at speed 10 over a distance of 400,
            // with vertical mirroring off and height unused; type 313 moves at 20 over 600, uses
            // height and keeps the class's mirroring. Both collect within a radius of 50.
            const BOOL bShock = nType == 302;
            CProjectileWave* p = new CProjectileWave(CResRef(bShock ? "SWaveX" : "LoDisrT"));
            p->m_fireSound = CResRef(bShock ? "TRA_56" : "TRA_59");
            p->m_nSpeed = static_cast<SHORT>(bShock ? 10 : 20);
            p->m_nSequenceMode = 16;
            if (bShock) p->m_bMirrorVertical = 0;
            p->m_drawOptions.SetFlagBit9(1);
            p->SetUseHeight(bShock ? 0 : 1);
            p->m_collector.m_nRadius = 50;
            p->m_nTravelDistance = bShock ? 400 : 600;
            return p;
        }
        case 109:
        case 346: {
            // The two classes can meet in one conditional expression only because a pointer to one
            // converts to a pointer to the other. The result is held as the base type, which is
            // all the shared fire sound needs.
            CProjectile* p = nType == 109 ? new CProjectileScorcher() : new CProjectileScorcherRay();
            p->m_fireSound = CResRef("TRA_17");
            return p;
        }
        case 40:
            return new CProjectileLightningLauncher();
        case 210:
            return new CProjectileChainLightning(std::set<LONG>());
        case 312:
            return new CProjectileLightningCross();
        case 304:
            return new CProjectileMoon();
        case 305:
            return new CProjectileWhirlwind();
        case 207: {
            // The pointer keeps the derived type because the bounce count is set directly on it;
            // the count is replaced by 1 after construction.
            CProjectileLightningBolt* p = new CProjectileLightningBolt();
            p->m_nBouncesLeft = 1;
            return p;
        }
        default:
            return nullptr;
    }
}

}  // namespace

// Asks the builders one after another and returns the first projectile built, so a type known to
// two of them comes from the earlier one. The two orbs are tested first because no builder lists
// them. The caller receives ownership, and must be ready for null when the type is unknown to all
// of them.
CProjectile* BuildExpansionClassRecipe(WORD nType, CGameAIBase* pCaster) {
    if (nType == 314) return new CProjectileBurstOrb();
    if (nType == 316) return new CProjectileAcidBurstOrb();
    if (CProjectile* p = BuildLingering(nType)) return p;
    if (CProjectile* p = BuildSpray(nType)) return p;
    if (CProjectile* p = BuildAnimated(nType)) return p;
    // The table of plain areas is tried before the switch of area classes, and these two are the
    // only steps that receive the caster.
    if (CExpansionProjectileArea* p = BuildConfiguredArea(nType, pCaster)) return p;
    return BuildAreaClass(nType, pCaster);
}
