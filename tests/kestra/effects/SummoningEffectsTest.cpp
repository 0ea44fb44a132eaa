// Summonings on a creature in an area: the creature called up beside it in
// its flash, the side it takes, the unsummoning that takes it away when the
// time runs out, random groups spent from an experience budget, and the
// protagonist's familiar.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectEntry.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/EffectSummoning.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"

namespace {

// Puts one caster in a small area, applies summoning effects to it and inspects the creatures,
// lists and queued messages that result. Apply builds an effect from an item entry and runs it
// once on the caster; Summoned then gathers whatever other creatures stand in the area, and Stay
// finds the unsummoning a creature carries. The tests share the area, the caster and the game's
// own state, so a loop that summons removes its creatures before the next case. Times are game
// ticks counted from this start, 15 to the second.
constexpr DWORD T0 = 3000;

class SummoningTest : public AreaFileTest {
protected:
    // Resources are added before the area and the caster are loaded from them. The clock is set
    // before any effect is applied, because the tests give end times relative to T0.
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("CALLSR", SearchRows(Room(30, 30)));
        // The budget cases reckon with the imp's worth of 100 experience, and the familiar test
        // with its 6 hit points.
        AddCreature("IMP", {{"xp", 100}, {"allegiance", 100}, {"hitPoints", 6}, {"scriptName", "Imp"}});
        AddCreature("MAGE", {{"allegiance", 2}, {"alignment", 0x11}, {"hitPoints", 20}, {"maxHitPoints", 20}});
        AddCreature("NOWORTH", {{"xp", 0}});
        // Each table has a single row, so a random pick from it has one possible outcome and the
        // tests can count on it.
        AddText("IMPS.2DA", "2DA V1.0\n*\n   RESREF\n0  IMP\n");
        AddText("NOWORTH.2DA", "2DA V1.0\n*\n   RESREF\n0  NOWORTH\n");
        // The table itself can be read, but no creature of this name is added, so a pick from it
        // has nothing to create.
        AddText("NOSUCH.2DA", "2DA V1.0\n*\n   RESREF\n0  NOSUCH\n");
        m_pArea = LoadArea("CALL");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = T0;
        m_pCaster = CGameSprite::CreateFromResource(CResRef("MAGE"), 0, CGameSprite::NO_REMOVAL, 0, 0, 0x7FFFFFFF,
                                                    0, 0, 0);
        ASSERT_NE(m_pCaster, nullptr);
        // The caster stands well away from Apply's target point (100, 100), so the place of a
        // summoned creature tells which of the two points was used.
        m_pCaster->EnterAreaAt(m_pArea, {240, 240}, 0);
        Settle(m_pCaster);
    }
    // Creatures are taken out while the area still exists, before the base class tears down.
    // Creatures() returns a vector of its own, so removing sprites does not disturb the loop. The
    // party slots, the count and the familiar flag are put back because some tests fill them.
    void TearDown() override {
        for (CGameSprite* p : Creatures()) p->RemoveFromArea();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = -1;
        Game()->m_nCharacters = 0;
        Game()->m_bFamiliarPresent = FALSE;
        DropMessages();
        AreaFileTest::TearDown();
    }
    // Makes the starting and live types agree with the current one, so a changed side is the same
    // whichever of the three the code under test reads.
    static void Settle(CGameSprite* p) {
        p->m_startType = p->m_typeAI;
        p->m_liveType = p->m_typeAI;
    }
    void SetEA(CGameSprite* p, BYTE nEA) {
        p->m_typeAI.m_nEA = nEA;
        Settle(p);
    }
    // An effect as a pass applies it to the caster, its duration an end
    // tick by now; the test owns it.
    CGameEffect* Apply(WORD nOpcode, const char* szRes, LONG nParam1, LONG nParam2, DWORD nTiming, DWORD nUntil) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2, szRes);
        e.durationType = static_cast<WORD>(nTiming);
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{100, 100});
        // The end tick is written over whatever duration the effect was made with, so a test
        // controls exactly when it expires. It has to happen before ApplyEffect, which works out
        // the time left from it.
        p->m_duration = nUntil;
        p->ApplyEffect(m_pCaster);
        return p;
    }
    // The sorted lists are updated before the objects are gathered, so creatures added or removed
    // since the last update are accounted for.
    std::vector<CGameSprite*> Creatures() {
        m_pArea->UpdateSortedLists();
        return ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE);
    }
    // Everything but the caster counts as summoned, so a test that places another creature by hand
    // would find it here too.
    std::vector<CGameSprite*> Summoned() {
        std::vector<CGameSprite*> a;
        for (CGameSprite* p : Creatures()) {
            if (p != m_pCaster) a.push_back(p);
        }
        return a;
    }
    int Posted(BYTE nSubType) {
        return static_cast<int>(QueuedMessages(m_pApp, nSubType).size());
    }
    void RunPosted(BYTE nSubType) { RunQueuedMessages(m_pApp, nSubType); }
    void DropMessages() { DropQueuedMessages(m_pApp); }
    // Returns the first effect 68 among the timed effects, or null when there is none. The pointer
    // still belongs to the creature's list and must not be kept past a pass that may drop the
    // effect.
    static const CGameEffect* Stay(CGameSprite* p) {
        for (POSITION pos = p->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* pEffect = p->m_timedEffects.GetNext(pos);
            if (pEffect->m_effectId == 68) return pEffect;
        }
        return nullptr;
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pCaster = nullptr;
};

TEST_F(SummoningTest, TheCreatureAppearsBesideItsSummonerInAFlashForTheTimeLeft) {
    const LONG nBefore = RegisteredCount();
    // The end lies 450 ticks ahead, which at 15 ticks to the second is the 30 seconds expected of
    // the unsummoning below.
    delete Apply(67, "IMP", 0, 0, 0, T0 + 30 * 15);
    EXPECT_EQ(RegisteredCount(), nBefore + 2) << "the creature and its flash";
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->GetResRef().GetResRefString(), CString("IMP"));
    // The target's x is 100. The tolerance accepts 49 to 143, which leaves room for the nearest
    // free square but excludes the caster's 240.
    EXPECT_LT(std::abs(a[0]->m_pos.x - 96), 48) << "on the free square nearest the target point";
    EXPECT_EQ(a[0]->m_animation.m_nRequestedSequence, 1);
    const CGameEffect* pStay = Stay(a[0]);
    ASSERT_NE(pStay, nullptr);
    EXPECT_EQ(pStay->m_duration, 30u) << "the seconds the summoning had left";
    EXPECT_EQ(pStay->m_durationType, 4u);
    EXPECT_EQ(pStay->m_effectAmount, 1);
}

TEST_F(SummoningTest, APermanentSummoningAttachesNoUnsummoning) {
    // Timing 1 makes the summoning permanent, so the end tick of 0 is not taken as a time already
    // past.
    delete Apply(67, "IMP", 0, 0, 1, 0);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Stay(a[0]), nullptr);
}

TEST_F(SummoningTest, TheSummonedSideFollowsTheSummoners) {
    struct SCase {
        BYTE nCasterEA;
        LONG nMode;
        BYTE nEA;
        bool bAlly;
        bool bAtCaster;
    };
    // Columns are the caster's side, the mode, the expected side, whether the creature joins the
    // allies, and whether it appears by the caster. In mode 0 the side follows the caster: 30
    // still gives an ally of side 4 while 31 gives 100, and 128 gives 100 while 200 gives 255.
    // Modes 3 and 4 place the creature at the caster, and mode 4 gives 100 even for a caster of
    // 255. The unlisted mode 9 gives 100 as well.
    const SCase aCases[] = {
        {2, 0, 4, true, false},    {255, 0, 255, false, false}, {128, 0, 100, false, false},
        {2, 1, 4, true, false},    {2, 3, 4, true, true},       {2, 2, 100, false, false},
        {2, 4, 100, false, true},  {255, 4, 100, false, true},  {30, 0, 4, true, false},
        {31, 0, 100, false, false}, {200, 0, 255, false, false}, {2, 9, 100, false, false},
    };
    for (const SCase& c : aCases) {
        SetEA(m_pCaster, c.nCasterEA);
        // The list is emptied for each case, so an ally found in it was put there by this
        // summoning.
        Game()->m_lstAllies.RemoveAll();
        CGameEffect* p = Apply(67, "IMP", 0, c.nMode, 0, T0 + 150);
        EXPECT_TRUE(p->m_done);
        delete p;
        std::vector<CGameSprite*> a = Summoned();
        ASSERT_EQ(a.size(), 1u) << "mode " << c.nMode;
        CGameSprite* pImp = a[0];
        EXPECT_EQ(pImp->GetAIType()->m_nEA, c.nEA) << "caster " << int(c.nCasterEA) << " mode " << c.nMode;
        EXPECT_EQ(pImp->m_liveType.m_nEA, c.nEA);
        EXPECT_EQ(pImp->m_startType.m_nEA, c.nEA);
        // The allies list holds object ids stored as pointers, so the id is widened and cast the
        // same way for the search.
        EXPECT_EQ(Game()->m_lstAllies.Find(reinterpret_cast<void*>(static_cast<intptr_t>(pImp->m_id))) != nullptr,
                  c.bAlly)
            << "caster " << int(c.nCasterEA);
        // Distance is the sum of both axes. The target point is 140 + 140 = 280 from the caster,
        // so a limit of 64 separates the two placements clearly.
        const LONG nToCaster = std::abs(pImp->m_pos.x - 240) + std::abs(pImp->m_pos.y - 240);
        EXPECT_EQ(nToCaster < 64, c.bAtCaster) << "mode " << c.nMode;
        // The creature leaves before the next round, which again expects exactly one.
        pImp->RemoveFromArea();
    }
}

TEST_F(SummoningTest, TheCreatureVanishesWhenItsTimeRunsOut) {
    // The end is tick 3030. The first pass runs at 3000 and must leave the imp alone; the second
    // runs at 3045, past the end.
    delete Apply(67, "IMP", 0, 0, 0, T0 + 2 * 15);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    CGameSprite* pImp = a[0];
    // The flag is raised before each pass to ask for the effects to be evaluated.
    pImp->m_bEvaluateEffects = TRUE;
    pImp->ProcessEffectList();
    EXPECT_FALSE(pImp->m_bRemovePending) << "not before its time";
    Game()->m_worldTime.m_gameTime = T0 + 3 * 15;
    pImp->m_bEvaluateEffects = TRUE;
    pImp->ProcessEffectList();
    EXPECT_TRUE(pImp->m_bRemovePending);
    EXPECT_EQ(Stay(pImp), nullptr);
}

TEST_F(SummoningTest, AnUnsummoningLeavesPartyMembersAndClearsTheLinkOfOthers) {
    // The caster has to be in both the character and the portrait slots, with the count raised, to
    // stand as a party member here.
    Game()->m_aCharacters[0] = m_pCaster->m_id;
    Game()->m_aCharacterPortraits[0] = m_pCaster->m_id;
    Game()->m_nCharacters = 1;
    delete Apply(68, "", 1, 0, 1, 0);
    EXPECT_FALSE(m_pCaster->m_bRemovePending);
    EXPECT_EQ(Posted(CMessageRemoveCreatureLink::SUBTYPE), 0) << "a party member keeps its link";
    // A permanent summoning gives the imp no unsummoning of its own, so the removal below can come
    // only from the effect applied by hand.
    delete Apply(67, "IMP", 0, 0, 1, 0);
    CGameSprite* pImp = Summoned().at(0);
    CCreatureLinkTable* pLinks = GetCreatureLinkTable();
    // A link naming the imp is planted directly in the table, so that its clearing can be seen in
    // the first slot.
    pLinks->m_aLinks[0] = CCreatureLink{pImp->m_id, m_pCaster->m_id, 0};
    // Apply works on the caster, so the effect for the imp is built here step by step.
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 68);
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    p->ApplyEffect(pImp);
    EXPECT_TRUE(p->m_done);
    delete p;
    EXPECT_TRUE(pImp->m_bRemovePending);
    EXPECT_EQ(pLinks->m_aLinks[0].m_nLinkedId, 0);
    const std::vector<CMessage*> aRemoved = QueuedMessages(m_pApp, CMessageRemoveCreatureLink::SUBTYPE);
    ASSERT_EQ(aRemoved.size(), 1u) << "the other players drop the link too";
    EXPECT_EQ(static_cast<CMessageRemoveCreatureLink*>(aRemoved[0])->m_nLinkedId, pImp->m_id);
    FreeCreatureLinkTable();
}

// Failing to make the creature must still mark the effect done, or it would stay on the caster and
// be tried again.
TEST_F(SummoningTest, AMissingOrUnnamedCreatureIsNotMadeAndTheSummoningEnds) {
    for (const char* szName : {"NOSUCH", ""}) {
        CGameEffect* p = Apply(67, szName, 0, 0, 0, T0 + 150);
        EXPECT_TRUE(p->m_done) << szName;
        delete p;
        EXPECT_TRUE(Summoned().empty()) << szName;
    }
}

TEST_F(SummoningTest, ARandomSummoningSpendsItsBudget) {
    struct SCase {
        const char* szTable;
        LONG nBudget;
        size_t nMade;
    };
    // A creature is made first and its worth then taken off, and this repeats while something is
    // left. With 250 the rest goes 150, 50, -50, giving three; 100 is spent exactly by one, while
    // 101 leaves 1 and so brings a second. A budget of 0 still gives one.
    const SCase aCases[] = {
        {"IMPS", 250, 3}, {"IMPS", 300, 3}, {"IMPS", 0, 1}, {"IMPS", 100, 1}, {"IMPS", 101, 2},
        // Worth nothing, the creatures would never spend the budget.
        {"NOWORTH", 500, 1},
        {"NOSUCH", 500, 0},
        {"", 500, 0},
    };
    SetEA(m_pCaster, 2);
    for (const SCase& c : aCases) {
        CGameEffect* p = Apply(127, c.szTable, c.nBudget, 0, 0, T0 + 150);
        EXPECT_TRUE(p->m_done);
        delete p;
        std::vector<CGameSprite*> a = Summoned();
        EXPECT_EQ(a.size(), c.nMade) << c.szTable << " " << c.nBudget;
        for (CGameSprite* pImp : a) {
            EXPECT_EQ(pImp->GetAIType()->m_nEA, 4) << "allies of a party summoner";
            EXPECT_NE(Stay(pImp), nullptr);
            pImp->RemoveFromArea();
        }
        DropMessages();
    }
}

// A refusal is a nonzero number and 0 lets the familiar come. The member in the second slot is
// refused while no familiar is present, so that answer depends on the slot alone; the first member
// is refused only once the flag is set.
TEST_F(SummoningTest, AFamiliarComesOnlyToTheProtagonistAndOnlyOne) {
    CGameSprite* pOther = CGameSprite::CreateFromResource(CResRef("MAGE"), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                          0x7FFFFFFF, 0, 0, 0);
    ASSERT_NE(pOther, nullptr);
    pOther->EnterAreaAt(m_pArea, {300, 300}, 0);
    Game()->m_aCharacters[0] = m_pCaster->m_id;
    Game()->m_aCharacters[1] = pOther->m_id;
    Game()->m_nCharacters = 2;
    Game()->m_aCharacterPortraits[0] = m_pCaster->m_id;
    Game()->m_aCharacterPortraits[1] = pOther->m_id;
    EXPECT_EQ(EffectSummoning::FamiliarRefusal(pOther), 8538);
    EXPECT_EQ(EffectSummoning::FamiliarRefusal(m_pCaster), 0);
    Game()->m_bFamiliarPresent = TRUE;
    EXPECT_EQ(EffectSummoning::FamiliarRefusal(m_pCaster), 8537);
    Game()->m_bFamiliarPresent = FALSE;
}

TEST_F(SummoningTest, TheProtagonistsFamiliarBindsItsHitPointsAndIsTheOnlyOne) {
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pCaster->m_id;
    Game()->m_nCharacters = 1;
    // The name fills a field of eight bytes padded with zeros, at the very start of the game data,
    // where the caster's alignment leads.
    memcpy(Game()->m_aGameData, "IMP\0\0\0\0\0", 8);  // lawful good's
    delete Apply(192, "", 0, 0, 0, 0);
    std::vector<CGameSprite*> a = Summoned();
    ASSERT_EQ(a.size(), 1u);
    CGameSprite* pFamiliar = a[0];
    EXPECT_EQ(pFamiliar->GetAIType()->m_nEA, 3);
    EXPECT_EQ(pFamiliar->m_startType.m_nEA, 3);
    EXPECT_TRUE(Game()->IsFamiliar(pFamiliar->m_id));
    // It belongs to the game rather than to the area it was called in.
    EXPECT_TRUE(pFamiliar->m_bGlobal);
    EXPECT_NE(Game()->m_lstGlobalCreatures.Find(reinterpret_cast<void*>(static_cast<intptr_t>(pFamiliar->m_id))),
              nullptr);
    ASSERT_EQ(pFamiliar->GetScriptName(), CString("Imp"));
    const CVariable* pNamed = Game()->GetNamedCreatures()->FindKey(pFamiliar->GetScriptName());
    ASSERT_NE(pNamed, nullptr) << "scripts find it by its name";
    EXPECT_EQ(pNamed->m_nValue, pFamiliar->m_id);
    // The queued messages are run before the effect passes, and both creatures then get a pass,
    // since the bond touches the caster's hit points and the familiar alike.
    RunPosted(1);
    Game()->m_worldTime.m_active = FALSE;
    for (CGameSprite* p : {m_pCaster, pFamiliar}) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    }
    // The caster's own 20 plus the familiar's 6.
    EXPECT_EQ(m_pCaster->GetBaseHitPoints(), 26) << "the familiar's 6 hit points";
    EXPECT_TRUE(Game()->m_bFamiliarPresent);
    // A second one while the first lives is refused.
    delete Apply(192, "", 0, 0, 0, 0);
    EXPECT_EQ(Summoned().size(), 1u);
    EXPECT_EQ(EffectSummoning::FamiliarRefusal(m_pCaster), 8537);
    // Its bond ends with its life and frees the place.
    const DWORD nDead = pFamiliar->GetBaseState() | 0x800;
    // Only the 0x800 bit is added to the base state, keeping the other bits. The familiar's next
    // pass sees it and clears the game's flag, after which a new familiar could be called.
    memcpy(&pFamiliar->BaseStat(CGAMESPRITE_BASESTATS_STATE), &nDead, sizeof(nDead));
    pFamiliar->m_bEvaluateEffects = TRUE;
    pFamiliar->ProcessEffectList();
    EXPECT_FALSE(Game()->m_bFamiliarPresent);
}

}  // namespace
