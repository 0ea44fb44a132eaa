// Effects on creatures of a kind (holds, effect files, bonuses) and those
// that change a creature's script, name and portrait.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "JsonLibrary.h"

#include "EffectWriter.h"
#include "QueuedMessages.h"
#include "EffectEntry.h"
#include "areas/AreaFileTestSupport.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// Applies effects that pick creatures by type, or rewrite a creature, to sprites registered in the
// object array but placed in no area. Most tests build an effect with Effect, call ApplyEffect on
// it directly, read the derived stats or base bytes, and delete the effect themselves. The seed
// test instead hands its effects to the creature with AddEffect and lets ProcessEffectList run
// them. Effect files must be added as resources before an effect that names them is applied.
class ByTypeEffectsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        Game()->m_worldTime.m_gameTime = 1000;
    }
    // Race and alignment are the third and seventh arguments of the type, the two fields the
    // matching effects are tested on. Add writes the new id into m_id, so the creature can be
    // looked up but stands nowhere.
    CGameSprite* NewCreature(BYTE nRace = 0, BYTE nAlign = 0) {
        CGameSprite* p = new CGameSprite();
        // EXPECT is used since gtest's ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_typeAI = CAIObjectType(128, 0, nRace, 0, 0, 0, nAlign, -1);
        return p;
    }
    // Turns the JSON into the bytes of an effect file and registers them as sName plus ".EFF". A
    // failed conversion leaves this helper but not the calling test, which then runs on without
    // the file.
    void AddEffectFile(const std::string& sName, const nlohmann::json& j) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CEffectWriter::EffectFileFromJson(j, a, sError)) << sError;
        AddResource(sName + ".EFF", a);
    }
    // The caller owns the result. Source and both points are -1, so these effects have no caster
    // and no place.
    static CGameEffect* Effect(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "") {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2, szRes);
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    }
};

TEST_F(ByTypeEffectsTest, AHoldByTypeHoldsTheCreaturesItNames) {
    struct SCase {
        LONG nParam1;
        LONG nParam2;
        BYTE nRace;
        BYTE nAlign;
        bool bHeld;
    };
    // Parameter 2 picks the field (4 race, 8 alignment) and parameter 1 the value wanted. An
    // alignment is compared by nibble: 3 takes 0x13, 0x23 and 0x33 but not 0x32, while 32 (0x20)
    // takes 0x21 and 0x2F but not 0x31. Value 0 matches whatever the field holds, yet field 9
    // holds no one even with 0.
    const SCase aCases[] = {
        {3, 8, 0, 0x13, true},  {3, 8, 0, 0x23, true},  {3, 8, 0, 0x33, true},  {3, 8, 0, 0x32, false},
        {32, 8, 0, 0x21, true}, {32, 8, 0, 0x2F, true}, {32, 8, 0, 0x31, false}, {0, 4, 9, 0, true},
        {0, 8, 0, 0x11, true},  {7, 4, 7, 0, true},     {7, 4, 8, 0, false},    {0, 9, 0, 0, false},
    };
    for (const SCase& c : aCases) {
        // A new creature per row, so a hold bit set by an earlier row cannot pass for this one's.
        CGameSprite* p = NewCreature(c.nRace, c.nAlign);
        CGameEffect* pHold = Effect(175, c.nParam1, c.nParam2);
        pHold->ApplyEffect(p);
        // The effect stays on whether or not the creature matched.
        EXPECT_FALSE(pHold->m_done);
        delete pHold;
        EXPECT_EQ((p->m_derivedStats.m_generalState & 0x20) != 0, c.bHeld)
            << c.nParam1 << " on field " << c.nParam2 << " race " << int(c.nRace) << " alignment " << int(c.nAlign);
    }
    CGameSprite* pDead = NewCreature();
    const DWORD nDead = 0x800;
    // BaseStat gives a reference to one byte while the state takes four, hence the copy.
    memcpy(&pDead->BaseStat(CGAMESPRITE_BASESTATS_STATE), &nDead, 4);
    // Value 0 on race would match this creature, so its state is what keeps the hold off.
    CGameEffect* pHold = Effect(175, 0, 4);
    pHold->ApplyEffect(pDead);
    EXPECT_EQ(pDead->m_derivedStats.m_generalState & 0x20, 0u) << "the dead are not held";
    EXPECT_FALSE(pHold->m_done);
    delete pHold;
}

TEST_F(ByTypeEffectsTest, AnEffectFileIsAppliedToMatchingCreaturesAndCannotNameItselfForEver) {
    // When applied, this file's effect leaves icon 9 in the portrait list, which is how the test
    // sees that the file ran.
    AddEffectFile("QSTRONG", {{"opcode", 142}, {"parameter2", 9}, {"timing", 0}, {"duration", 10}});
    AddEffectFile("QSHOW", {{"opcode", 139}, {"parameter1", -1}});
    AddEffectFile("QSELF", {{"opcode", 177}, {"parameter1", 0}, {"parameter2", 4}, {"resource", "QSELF"}});
    CGameSprite* p = NewCreature(7);
    // The icon list stores numbers in pointer slots, so the number 9 is cast the same way to be
    // found.
    void* pIcon = reinterpret_cast<void*>(static_cast<intptr_t>(9));
    CGameEffect* pFile = Effect(177, 7, 4, "QSTRONG");
    pFile->ApplyEffect(p);
    EXPECT_NE(p->m_portraitIcons.Find(pIcon), nullptr);
    EXPECT_FALSE(pFile->m_done) << "it applies again on every pass";
    // The icon of the first run must go, or the mismatch below would find it and fail.
    p->m_portraitIcons.RemoveAll();
    delete pFile;
    pFile = Effect(177, 8, 4, "QSTRONG");
    pFile->ApplyEffect(p);
    EXPECT_EQ(p->m_portraitIcons.Find(pIcon), nullptr) << "race 8 only";
    delete pFile;
    pFile = Effect(177, 0, 4, "QSHOW");
    pFile->ApplyEffect(p);
    // The outer effect takes over the end of the one in the file: QSHOW finishes in one
    // application, QSTRONG above does not.
    EXPECT_TRUE(pFile->m_done) << "it ends with an effect that ends at once";
    delete pFile;
    pFile = Effect(177, 0, 4, "NOSUCH");
    pFile->ApplyEffect(p);
    // A name with no file behind it does not end the effect.
    EXPECT_FALSE(pFile->m_done);
    delete pFile;
    // A file that applies itself stops at a depth, and ends.
    pFile = Effect(177, 0, 4, "QSELF");
    pFile->ApplyEffect(p);
    EXPECT_TRUE(pFile->m_done);
    delete pFile;
    EXPECT_NE(ReadLog().find("too deep"), std::string::npos);
}

TEST_F(ByTypeEffectsTest, BonusesByTypeAddARecordEachPass) {
    CGameSprite* p = NewCreature();
    // Value 4 on field 4 (race) with a bonus of 2 in m_effectAmount2. Opcode 178 writes to the
    // to-hit list and 179 below to the damage list.
    CGameEffect* pRace = Effect(178, 4, 4);
    pRace->m_effectAmount2 = 2;
    CGameEffect* pGeneral = Effect(179, 1, 3);
    pGeneral->m_effectAmount2 = 5;
    pRace->ApplyEffect(p);
    pGeneral->ApplyEffect(p);
    EXPECT_EQ(p->m_derivedStats.m_cToHitBonusList.GetBonus(CAIObjectType(0, 0, 4)), 2);
    // A query for race 5 does not match the record for race 4 and gets 0.
    EXPECT_EQ(p->m_derivedStats.m_cToHitBonusList.GetBonus(CAIObjectType(0, 0, 5)), 0);
    EXPECT_EQ(p->m_derivedStats.m_cDamageBonusList.GetBonus(CAIObjectType(0, 1, 0)), 5);
    delete pRace;
    delete pGeneral;
}

TEST_F(ByTypeEffectsTest, ScriptNameAndPortraitEffectsChangeTheCreatureOnce) {
    CGameSprite* p = NewCreature();
    struct SScript {
        LONG nLevel;
        const char* szName;
        int nSlot;  // -1: nothing changes
    };
    // The level is the script slot, read from its low 16 bits: 0x10002 gives slot 2. A level of 7
    // lies past slots 0 to 6, and -1 gives no slot either. An empty name leaves slot 2 unset.
    for (const SScript& c : {SScript{2, "QVGUARD", 2}, SScript{2, "", -1}, SScript{7, "QVGUARD", -1},
                             SScript{0x10002, "QVOTHER", 2}, SScript{-1, "QVGUARD", -1}}) {
        // Scripts stay on a creature, so each case needs one with empty slots.
        CGameSprite* pOne = NewCreature();
        CGameEffect* pScript = Effect(82, 0, c.nLevel, c.szName);
        pScript->ApplyEffect(pOne);
        // Cases that set nothing end the effect as well.
        EXPECT_TRUE(pScript->m_done);
        delete pScript;
        for (SHORT i = 0; i < 7; i++) {
            EXPECT_EQ(pOne->m_pScripts[i] != nullptr, i == c.nSlot) << c.nLevel << " slot " << i;
        }
    }
    CGameEffect* pName = Effect(103, 1234, 0);
    pName->ApplyEffect(p);
    EXPECT_TRUE(pName->m_done);
    delete pName;
    LONG nName;
    memcpy(&nName, &p->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), 4);
    EXPECT_EQ(nName, 1234);
    // Parameter 2 picks the portrait. The two name fields are read after all three runs, the
    // second starting 8 bytes after the first.
    for (LONG nWhich : {0, 1, 2}) {
        CGameEffect* pPortrait = Effect(107, 0, nWhich, "QPORT");
        pPortrait->ApplyEffect(p);
        EXPECT_TRUE(pPortrait->m_done);
        delete pPortrait;
    }
    const BYTE* pPortraits = &p->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pPortraits), 5), "QPORT");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pPortraits + 8), 5), "QPORT");
}

}  // namespace

namespace {

// The fuzz target's seed of applied effects, malformed values included, run
// on a creature outside any area as the target runs it: nothing may crash
// or read out of bounds, whatever the records ask.
TEST_F(ByTypeEffectsTest, TheAppliedSeedEffectsRunOnABareCreature) {
    std::ifstream cIn(QV_SOURCE_DIR "/data/effects/APPLY.json");
    ASSERT_TRUE(cIn.good());
    const nlohmann::json j = nlohmann::json::parse(cIn);
    std::vector<uint8_t> a;
    std::string sError;
    ASSERT_TRUE(CEffectWriter::ListFromJson(j["effects"], true, a, sError)) << sError;
    AddEffectFile("QSELF", {{"opcode", 177}, {"parameter2", 4}, {"resource", "QSELF"}});
    CGameSprite* p = NewCreature();
    // Every creature in the game has an animation, as the fuzz target's has.
    p->m_animation.SetAnimationType(new CGameAnimationType());
    // The bytes are a row of CGameEffectBase images laid end to end, so the division gives their
    // number.
    const size_t nRecords = a.size() / sizeof(CGameEffectBase);
    // Without a lower bound, an emptied seed file would let the test pass having run nothing.
    ASSERT_GT(nRecords, 40u);
    for (size_t i = 0; i < nRecords; i++) {
        CGameEffectBase cRecord;
        // The record is copied into a real object, as bytes in a vector are not one. The cast to
        // void* marks the raw copy over a class type as intended.
        memcpy(static_cast<void*>(&cRecord), a.data() + i * sizeof(CGameEffectBase), sizeof(cRecord));
        CGameEffect* pEffect = CGameEffect::CreateFromStoredEffect(cRecord);
        if (pEffect == nullptr) continue;
        // From here on the creature holds the effect, so it is not deleted here.
        p->AddEffect(pEffect, 1, TRUE, 0);
    }
    // Later passes reach effects that outlive their first application. The flag is raised before
    // each pass so that none depends on what the last one left in it.
    for (int nPass = 0; nPass < 3; nPass++) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    }
    DropQueuedMessages(m_pApp);
}

}  // namespace
