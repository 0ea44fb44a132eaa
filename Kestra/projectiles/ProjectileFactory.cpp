#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "objects/GameAIBase.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileSpellHit.h"

namespace {

// The types whose building shows a line over their caster, and the line.
struct SCastFeedback {
    WORD nType;
    LONG nStrRef;
};
constexpr SCastFeedback CAST_FEEDBACK[] = {{282, 4388}, {284, 4387}, {285, 4386}, {351, 27030}};

// The flying missiles and spell travel missiles: the class, then the
// settings made after construction. Every one flies from its launch height.
enum EClass { ARROW, AXE, BOLT, MAGIC_STONE, DAGGER, DART, SPEAR, ACID_BLOB, TRAVEL };

struct SRecipe {
    WORD nType;
    EClass eClass;
    const char* szAnimation;  // null: the class's own
    const char* szFireSound;  // null: the class's own
    SHORT nColourRange;       // -1: none
    BYTE nColourRow;
    WORD nSparkles;  // 0: no trail
    const char* szPaletteBitmap;
    BOOL bFastHidden;  // speed twice over and not drawn
};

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
            return new CProjectileTravel(0);
    }
    return nullptr;
}

// A type whose class has not come yet flies as the plain projectile.
// The swarms: their missile count follows from the type number.
CProjectileBAM* BuildVolley(WORD nType) {
    CProjectileBAM* p = nullptr;
    if (nType >= 68 && nType <= 78) {
        p = new CProjectileMissileVolley(static_cast<SHORT>(nType - 67), 1);
        p->m_fireSound = CResRef("TRA_22");
    } else if ((nType >= 324 && nType <= 334) || nType == 345) {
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

// The spell hits, the staged teleport and the thing that falls from above.
CProjectile* BuildAnimation(WORD nType) {
    constexpr DWORD HIT_FLAGS = 8;
    if (nType >= 119 && nType <= 142) {
        static const char* const NAMES[3] = {"SHAir", "SHEarth", "SHWater"};
        const int n = nType - 119;
        CString sBitmap;
        if (n >= 3) sBitmap.Format("%s%d", NAMES[n % 3], n / 3);
        return new CProjectileSpellHit(CResRef(NAMES[n % 3]), CResRef(), sBitmap, HIT_FLAGS, 0);
    }
    if (nType >= 196 && nType <= 203) {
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
            p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * 2);
            p->m_bUseHeight = 1;
            return p;
        }
        default:
            return nullptr;
    }
}

CProjectile* BuildRecipe(WORD nType, CGameAIBase* /*pCaster*/) {
    if (CProjectileBAM* pVolley = BuildVolley(nType)) return pVolley;
    if (CProjectile* pAnimation = BuildAnimation(nType)) return pAnimation;
    for (const SRecipe& c : RECIPES) {
        if (c.nType != nType) continue;
        CProjectileBAM* p = NewOfClass(c.eClass);
        if (c.szAnimation != nullptr) p->SetAnimation(CResRef(c.szAnimation));
        if (c.szFireSound != nullptr) p->m_fireSound = CResRef(c.szFireSound);
        p->m_arrivalSound = CResRef();
        p->m_bUseHeight = 1;
        if (c.nColourRange >= 0) p->SetColorRange(static_cast<BYTE>(c.nColourRange), c.nColourRow);
        if (c.nSparkles != 0) {
            p->m_bSparkleTrail = TRUE;
            p->m_wSparkleColour = c.nSparkles;
        }
        if (c.szPaletteBitmap != nullptr) p->SetPaletteBitmap(CString(c.szPaletteBitmap));
        if (c.bFastHidden) {
            p->m_nSpeed = static_cast<SHORT>(p->m_nSpeed * 2);
            p->SetVisible(FALSE);
        }
        return p;
    }
    return nullptr;
}

}  // namespace

CProjectile* CProjectile::CreateProjectile(WORD nType, CGameAIBase* pCaster) {
    CProjectile* pProjectile = nullptr;
    if (nType >= FIRST_EXPANSION_TYPE) {
        pProjectile = CreateExpansionProjectile(static_cast<LONG>(nType) - FIRST_EXPANSION_TYPE, nullptr);
    } else {
        if (pCaster != nullptr && pCaster->GetObjectType() == CGameObject::TYPE_SPRITE) {
            for (const SCastFeedback& c : CAST_FEEDBACK) {
                if (c.nType == nType) DisplayFeedbackWithValue(static_cast<CGameSprite*>(pCaster), c.nStrRef, 0);
            }
        }
        pProjectile = BuildRecipe(nType, pCaster);
    }
    if (pProjectile == nullptr) pProjectile = new CProjectileInstant();
    pProjectile->m_wProjectileType = static_cast<WORD>(nType - 1);
    return pProjectile;
}
