// The base game's recipes by type number: every type gives a projectile with
// its index, the derived types are their base type with a target side taken
// from the caster, and the table's classes and settings where they show.
#include <memory>
#include <typeinfo>
#include <vector>

#include "effects/EffectsTestSupport.h"
#include "messages/MessageDoor.h"
#include "projectiles/ProjectileAreaPulse.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileFireball.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileFlaming.h"
#include "projectiles/ProjectileHitAnimation.h"
#include "projectiles/ProjectileShapes.h"

namespace {

// Builds projectiles from their numbers and checks the class and the settings they come with; none
// is fired, so each stays owned by its unique_ptr. Type numbers start at 1 while the stored index
// is one less, and the expansion's own numbering, from 0, is stored with 4096 added. Many types
// are built with no caster, which shows that the class does not hang on one; where a caster
// matters, the tests change the allegiance of the shared m_pSprite before building. Some types
// also post a text line while being built, so those checks empty the message queue first.
class ProjectileRecipeTest : public EffectsTest {};

TEST_F(ProjectileRecipeTest, EveryTypeGivesAProjectileWithItsIndex) {
    for (DWORD n = 1; n <= 4205; n++) {
        // Two ranges are walked: 1 to 356, and 4097 to 4205, which are expansion indices 0 to 108.
        // The numbers between are skipped.
        if (n > 356 && n < 4097) continue;
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(static_cast<WORD>(n), m_pSprite));
        ASSERT_NE(p, nullptr) << n;
        // Type 1 is stored as 0, and type 4097 as 4096, the same value CreateExpansionProjectile
        // stores for index 0.
        EXPECT_EQ(p->m_wProjectileType, n - 1) << n;
    }
}

TEST_F(ProjectileRecipeTest, DerivedTypesTakeTheirSideFromTheCaster) {
    struct SCase {
        WORD nType;
        BYTE nCaster;
        BYTE nWanted;
    };
    // Two splits are covered. Types 158 to 181 answer 30 or 31, and they differ in which side they
    // take: a caster of 128 gets 31 from type 160 but 30 from type 169. Types 42, 81 and 91 answer
    // 199 or 200, the side the caster is not on; type 42 is tried on both edges, 200 giving 199
    // and 199 giving 200.
    const SCase aCases[] = {
        {160, 128, 31}, {160, 30, 30}, {169, 128, 30}, {169, 2, 31},   {158, 128, 31}, {159, 128, 30},
        {178, 128, 30}, {181, 2, 30},  {42, 200, 199}, {42, 199, 200}, {81, 5, 200},   {91, 255, 199},
    };
    for (const SCase& c : aCases) {
        // The side is read from the caster during the call, so it has to be set before each one.
        m_pSprite->m_typeAI.m_nEA = c.nCaster;
        BYTE n = 0;
        ASSERT_TRUE(CProjectile::GetTargetAllegiance(c.nType, m_pSprite, n)) << c.nType;
        // The cast prints the allegiance as a number; a BYTE would go to the stream as a
        // character.
        EXPECT_EQ(n, c.nWanted) << c.nType << " from " << int(c.nCaster);
    }
    BYTE n = 0;
    // The return value tells whether there is a side to use: false without a caster, and false for
    // type 149, which is a base type and not a derived one.
    EXPECT_FALSE(CProjectile::GetTargetAllegiance(160, nullptr, n));
    EXPECT_FALSE(CProjectile::GetTargetAllegiance(149, m_pSprite, n));

    // A caster of 128 gives type 160 the side 31, as in the table above. The index stays its own,
    // 159, while child and sparkles come from the base type.
    m_pSprite->m_typeAI.m_nEA = 128;
    std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(160, m_pSprite));
    CProjectileAreaTravel* pTravel = dynamic_cast<CProjectileAreaTravel*>(p.get());
    ASSERT_NE(pTravel, nullptr);
    EXPECT_EQ(pTravel->m_targetFilter.m_nEA, 31);
    EXPECT_EQ(pTravel->m_wProjectileType, 159);
    EXPECT_EQ(pTravel->m_wChildType, 46) << "type 149's child, type 47";
    EXPECT_EQ(pTravel->m_wSparkleColour, 2);
    // Without a caster the projectile is still built, but its filter keeps 0 instead of 30 or 31.
    std::unique_ptr<CProjectile> q(CProjectile::CreateProjectile(160, nullptr));
    EXPECT_EQ(static_cast<CProjectileAreaTravel*>(q.get())->m_targetFilter.m_nEA, 0) << "no caster, no side";

    std::unique_ptr<CProjectile> pExcluding(CProjectile::CreateProjectile(186, nullptr));
    CProjectileAreaPulse* pArea = dynamic_cast<CProjectileAreaPulse*>(pExcluding.get());
    ASSERT_NE(pArea, nullptr);
    EXPECT_TRUE(pArea->m_bExcludeUntyped);
    // The child is an index again: 78 means type 79, which is built as a CProjectileFireballHit
    // further down.
    EXPECT_EQ(pArea->m_wChildType, 78);
    EXPECT_FALSE(pArea->m_bVisible);
}

TEST_F(ProjectileRecipeTest, SomeTypesTellTheirCastersLineWhenEffectTextsAreOn) {
    constexpr LONG EFFECT_TEXTS = 0x8;
    struct SCase {
        WORD nType;
        LONG nStrRef;
    };
    for (const SCase& c : {SCase{282, 4388}, SCase{284, 4387}, SCase{285, 4386}, SCase{351, 27030}}) {
        SCOPED_TRACE(c.nType);
        // LONG(0) gives both list elements one type, which the loop over a braced list needs.
        for (const LONG nOptions : {EFFECT_TEXTS, LONG(0)}) {
            SetFeedback(nOptions);
            // Emptied right before the creation, so what Posted returns was posted by
            // CreateProjectile itself, with no Fire involved.
            DropMessages();
            std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, m_pSprite));
            const std::vector<CMessage*> a = Posted(CMessageDisplayTextRef::SUBTYPE_DISPLAY);
            if (nOptions == 0) {
                EXPECT_TRUE(a.empty()) << "effect texts off";
                continue;
            }
            // Has to stop the test on failure, because the next line reads the first element.
            ASSERT_EQ(a.size(), 1u);
            const auto* pLine = static_cast<CMessageDisplayTextRef*>(a[0]);
            EXPECT_EQ(pLine->m_nTextRef, c.nStrRef);
            EXPECT_EQ(pLine->m_targetId, m_pSprite->GetId()) << "over the caster";
            // Clears the line posted for the caster, which would otherwise be counted against the
            // projectile made without one.
            DropMessages();
            std::unique_ptr<CProjectile> q(CProjectile::CreateProjectile(c.nType, nullptr));
            EXPECT_TRUE(Posted(CMessageDisplayTextRef::SUBTYPE_DISPLAY).empty()) << "no caster, no line";
            // typeid gives the real class only through a reference to a polymorphic object; on a
            // pointer it would compare the declared pointer types, which are equal whatever was
            // built.
            const CProjectile& rWith = *p;
            const CProjectile& rWithout = *q;
            EXPECT_EQ(typeid(rWithout), typeid(rWith)) << "the same class without a caster";
            EXPECT_EQ(q->m_wProjectileType, c.nType - 1);
        }
    }
    SetFeedback(0);
}

TEST_F(ProjectileRecipeTest, TheAreaAndBurstTypesGetTheirClassesAndSettings) {
    std::unique_ptr<CProjectile> pVolley(CProjectile::CreateProjectile(78, nullptr));
    ASSERT_NE(dynamic_cast<CProjectileMissileVolley*>(pVolley.get()), nullptr);
    // Both counts fit the type number less 67: type 78 holds 11 missiles and type 68 holds 1.
    EXPECT_EQ(static_cast<CProjectileVolley*>(pVolley.get())->m_lMissiles.GetCount(), 11);
    std::unique_ptr<CProjectile> pLone(CProjectile::CreateProjectile(68, nullptr));
    ASSERT_NE(dynamic_cast<CProjectileMissileVolley*>(pLone.get()), nullptr);
    EXPECT_EQ(static_cast<CProjectileVolley*>(pLone.get())->m_lMissiles.GetCount(), 1);

    // The two last area travel types burst into the two last travel types
    // (the child kept as its index, the type number minus 1).
    struct STravel {
        WORD nType;
        WORD nChildIndex;
        WORD nSparkles;
    };
    // Type 182 keeps child index 183, which is type 184, and type 183 keeps 184, which is type
    // 185. The child of 182 is thus not type 183.
    for (const STravel& c : {STravel{182, 183, 11}, STravel{183, 184, 12}}) {
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, nullptr));
        CProjectileAreaTravel* pTravel = dynamic_cast<CProjectileAreaTravel*>(p.get());
        ASSERT_NE(pTravel, nullptr) << c.nType;
        EXPECT_EQ(pTravel->m_wChildType, c.nChildIndex) << c.nType;
        EXPECT_EQ(pTravel->m_wSparkleColour, c.nSparkles) << c.nType;
        // The added 1 turns the stored index back into a type number. Without it the test would
        // build the type before the child.
        std::unique_ptr<CProjectile> pChild(CProjectile::CreateProjectile(c.nChildIndex + 1, nullptr));
        CProjectileTravel* pMissile = dynamic_cast<CProjectileTravel*>(pChild.get());
        ASSERT_NE(pMissile, nullptr) << c.nType;
        // Parent and child must agree on the sparkle colour, which is set for each of them, so a
        // change to one type has to be made in the other as well.
        EXPECT_EQ(pMissile->m_wSparkleColour, c.nSparkles) << c.nType << "'s child";
        EXPECT_TRUE(pTravel->m_bUsePaletteBitmap) << c.nType;
        EXPECT_TRUE(pMissile->m_bUsePaletteBitmap) << c.nType << "'s child";
    }

    std::unique_ptr<CProjectile> pBoom(CProjectile::CreateProjectile(144, nullptr));
    ASSERT_NE(dynamic_cast<CProjectileBoom*>(pBoom.get()), nullptr);
    EXPECT_FALSE(pBoom->m_bUseHeight);

    std::unique_ptr<CProjectile> pFlaming(CProjectile::CreateProjectile(102, nullptr));
    CProjectileFlaming* pF = dynamic_cast<CProjectileFlaming*>(pFlaming.get());
    ASSERT_NE(pF, nullptr);
    // Each entry of the array has to hold the colour, not just the first.
    for (BYTE c : pF->m_aPuffColors) EXPECT_EQ(c, 69);
    EXPECT_TRUE(pF->m_fireSound.IsEqualText("TRA_10"));

    std::unique_ptr<CProjectile> pGlyph(CProjectile::CreateProjectile(100, nullptr));
    CProjectileAreaTrap* pTrap = dynamic_cast<CProjectileAreaTrap*>(pGlyph.get());
    // Stops here if the class is wrong, since the checks below read through the pointer.
    ASSERT_NE(pTrap, nullptr);
    EXPECT_EQ(pTrap->m_nRadius, 80);
    EXPECT_EQ(pTrap->m_nChunkAnimationId, 0x410);
    EXPECT_TRUE(pTrap->m_bFireSoundLoop);
    EXPECT_TRUE(pTrap->m_bGlow);
    EXPECT_EQ(pTrap->m_sBurstSound, CString("EFF_P22b"));

    std::unique_ptr<CProjectile> pSmall(CProjectile::CreateProjectile(205, nullptr));
    EXPECT_EQ(static_cast<CProjectileAreaPulse*>(pSmall.get())->m_nTriggerRadius, 80);

    std::unique_ptr<CProjectile> pMissile(CProjectile::CreateProjectile(80, nullptr));
    ASSERT_NE(dynamic_cast<CProjectileFireballMissile*>(pMissile.get()), nullptr);
    EXPECT_EQ(pMissile->m_nSpeed, 60);
    // The missile and the hit are neighbouring types with different settings: type 80 flies at
    // speed 60, while type 79 is invisible and has speed 20.
    std::unique_ptr<CProjectile> pHit(CProjectile::CreateProjectile(79, nullptr));
    CProjectileFireballHit* pH = dynamic_cast<CProjectileFireballHit*>(pHit.get());
    ASSERT_NE(pH, nullptr);
    EXPECT_FALSE(pH->m_bVisible);
    EXPECT_EQ(pH->m_nSpeed, 20);
}

TEST_F(ProjectileRecipeTest, TheExpansionTableGivesHitsColumnsAndTheirSettings) {
    enum EKind { INSTANT, HIT, COLUMN, SUNRAY };
    struct SCase {
        // Counts from 0 and may lie outside the table. The matching type number is the index plus
        // 4097, so index 1 is type 4098.
        LONG nIndex;
        EKind eKind;
        const char* szCell;
        DWORD dwFlags;  // the hit's draw option flags
        BYTE bRaise;
        LONG nLoopCount;  // 0: no looping sequence
    };
    constexpr DWORD BLEND = 0x20200;
    constexpr DWORD TINT = 0x30200;  // tint on with blend's bit read off below
    // The table's ends are included on purpose: 108 is the last hit, while 0, 109 and -1 all fall
    // back to a CProjectileInstant and never to null.
    const SCase aCases[] = {
        {0, INSTANT, nullptr, 0, 0, 0},          {1, HIT, "AbjurH", BLEND, 0, 0},
        {9, HIT, "ArmorH", BLEND, 0, 0},         {44, HIT, "NPoisoH", BLEND, 0, 0},
        {45, COLUMN, nullptr, 0, 0, 0},          {52, COLUMN, nullptr, 0, 0, 0},
        {57, SUNRAY, nullptr, 0, 0, 0},
        {58, HIT, "SStoneA", 0x20000, 0, 0},     {63, HIT, "FireH", BLEND, 0, 0},
        {69, HIT, "RWOTFaG", BLEND, 1, 0},       {72, COLUMN, nullptr, 0, 0, 0},
        {73, HIT, "BBarrH1", TINT, 0, 165},      {76, HIT, "CoBonH2", TINT, 1, 265},
        {98, HIT, "UWardX", BLEND, 1, 965},      {103, HIT, "DDeath2", BLEND, 0, 0},
        {104, HIT, "MSumm1X", BLEND, 1, 0},      {108, HIT, "CWElemX", BLEND, 1, 0},
        {109, INSTANT, nullptr, 0, 0, 0},        {-1, INSTANT, nullptr, 0, 0, 0},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CProjectile> p(CProjectile::CreateExpansionProjectile(c.nIndex, nullptr));
        ASSERT_NE(p, nullptr) << c.nIndex;
        // The sum is cut to a WORD, and an index outside the table keeps its number too: 109 gives
        // 4205 and -1 gives 4095.
        EXPECT_EQ(p->m_wProjectileType, static_cast<WORD>(c.nIndex + 4096)) << c.nIndex;
        switch (c.eKind) {
            case INSTANT:
                // Compares the exact class, so a class derived from CProjectileInstant would fail
                // here. The dynamic casts used for the hits and the sunray let derived classes
                // through.
                EXPECT_EQ(typeid(*p), typeid(CProjectileInstant)) << c.nIndex;
                break;
            case COLUMN:
                EXPECT_EQ(typeid(*p), typeid(CProjectileColumn)) << c.nIndex;
                break;
            case SUNRAY: {
                CProjectileSunray* pRay = dynamic_cast<CProjectileSunray*>(p.get());
                ASSERT_NE(pRay, nullptr) << c.nIndex;
                EXPECT_EQ(pRay->m_nLifetime, 325);
                EXPECT_EQ(pRay->m_nBlendMode, 1);
                EXPECT_FALSE(pRay->m_bRandomFrames);
                break;
            }
            case HIT: {
                CProjectileHitAnimation* pHit = dynamic_cast<CProjectileHitAnimation*>(p.get());
                ASSERT_NE(pHit, nullptr) << c.nIndex;
                // BLEND is the bits 0x20000 and 0x200 together. A TINT row stands for 0x30200 with
                // the 0x200 taken off, so 0x30000 is expected; other rows are compared as written,
                // such as the bare 0x20000 of index 58.
                const DWORD dwWanted = c.dwFlags == TINT ? 0x30000 : c.dwFlags;
                EXPECT_EQ(pHit->m_drawOptions.m_dwFlags, dwWanted) << c.nIndex;
                EXPECT_EQ(pHit->m_bRaise, c.bRaise) << c.nIndex;
                EXPECT_EQ(pHit->m_nLoopCount, c.nLoopCount) << c.nIndex;
                // The two flags are opposites chosen by the loop count. Index 73 with 165 loops
                // and is not destroyed at the end of its sequence; index 1 with 0 plays once and
                // is destroyed there.
                EXPECT_EQ(pHit->itsLoopingSequenceFlag, c.nLoopCount != 0 ? 1 : 0) << c.nIndex;
                EXPECT_EQ(pHit->itsDestroyOnEndOfSequenceFlag, c.nLoopCount != 0 ? 0 : 1) << c.nIndex;
                EXPECT_EQ(pHit->m_nSequenceMode, 1);
                EXPECT_FALSE(pHit->m_bUseHeight);
                break;
            }
        }
    }
}

TEST_F(ProjectileRecipeTest, EveryExpansionAreaTypeBuildsItsAreaClass) {
    // The area types whose classes have come; each an area class, never the
    // plain projectile.
    const WORD aTypes[] = {38,  64,  92,  95,  98,  101, 187, 209, 211, 212, 213, 214, 215, 216, 217, 235,
                           236, 237, 243, 244, 253, 260, 266, 267, 270, 278, 279, 284, 300, 309, 320, 335,
                           336, 337, 342, 350, 351, 67,  274, 306};
    for (WORD n : aTypes) {
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(n, m_pSprite));
        // The cast accepts the area class and whatever derives from it. As an EXPECT it lets the
        // loop go on, so one run reports each type that is wrong, by its number.
        EXPECT_NE(dynamic_cast<CExpansionProjectileArea*>(p.get()), nullptr) << n;
        EXPECT_EQ(p->m_wProjectileType, n - 1) << n;
    }
}

}  // namespace
