// Spells that scripted objects work without memorising them (actions 113,
// 114, 160, 181 and the immediate casts): the ability a level picks, a
// creature's casting time in sequences, the self-effects of the first tick,
// where each effect goes by its target type, and the random number that
// one projectile carries to every machine.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "QueuedMessages.h"
#include "SpellWriter.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileLingering.h"

namespace {

// Opcodes whose effects tell the abilities apart.
constexpr DWORD OPCODE_FIRST = 17;
constexpr DWORD OPCODE_SECOND = 18;
constexpr DWORD OPCODE_THIRD = 12;
// Specifics bytes of the caster's group and of the target's.
constexpr int SPECIFICS_CASTER = 40;
// The two groups need different values, otherwise an effect sent to the caster's group could not
// be told from one sent to the target's.
constexpr int SPECIFICS_TARGET = 41;

// Builds one ability for the spell writer. The level threshold, casting time, projectile and
// effects vary between the test spells; the other fields are the same for all of them.
nlohmann::json Ability(int nMinLevel, int nCastingTime, int nProjectile, nlohmann::json jFeatures) {
    return {{"type", 1},
            {"location", 2},
            {"target", 1},
            {"range", 40},
            {"minLevel", nMinLevel},
            {"castingTime", nCastingTime},
            {"projectile", nProjectile},
            {"features", jFeatures}};
}
// nTarget is the target type that decides who receives the effect, and the tests tell deliveries
// apart by nOpcode.
nlohmann::json Feature(DWORD nOpcode, int nTarget) { return {{"opcode", nOpcode}, {"target", nTarget}, {"timing", 1}}; }

// Fixture that runs single actions directly on an object and judges them by the messages they
// leave in the queue. A test places its objects, calls Run or an immediate cast, then reads Posted
// or Effects. DropMessages has to come between cases, because messages of an earlier cast would
// otherwise be counted again.
class ScriptedSpellsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("MAGESR", SearchRows(Room(30, 30)));
        AddCreature("CASTER", {{"scriptName", "Caster"}});
        AddCreature("OTHER", {{"scriptName", "Other"}});
        // The thresholds are 1, 5 and 9, and each ability has its own opcode, so the opcode in the
        // posted effect shows which ability was picked.
        AddSpell("LEVELS", {Ability(1, 0, 1, {Feature(OPCODE_FIRST, 1)}), Ability(5, 0, 1, {Feature(OPCODE_SECOND, 1)}),
                            Ability(9, 0, 1, {Feature(OPCODE_THIRD, 1)})});
        AddSpell("SLOW", {Ability(1, 3, 1, {Feature(OPCODE_FIRST, 1)})});
        // The only ability starts at level 3, so a cast at level 1 or 2 finds none to use.
        AddSpell("HIGH", {Ability(3, 0, 1, {Feature(OPCODE_FIRST, 1)})});
        // OPCODE_FIRST appears under both type 5 and type 7, so the opcode alone does not separate
        // those two; the test also checks the total number of effects.
        AddSpell("WIDE", {Ability(1, 0, 1,
                                  {Feature(OPCODE_FIRST, 5), Feature(OPCODE_SECOND, 8), Feature(OPCODE_THIRD, 9),
                                   Feature(OPCODE_FIRST, 7)})});
        // Projectile 305 is the one the last test expects to carry a random number and to be a
        // CProjectileWhirlwind.
        AddSpell("SEEDED", {Ability(1, 0, 305, {Feature(OPCODE_FIRST, 2)})});
        AddSpell("GROUPS", {Ability(1, 0, 1, {Feature(OPCODE_FIRST, 6), Feature(OPCODE_SECOND, 7)})});
        AddCreature("KIN", {{"scriptName", "Kin"}, {"specifics", SPECIFICS_CASTER}});
        AddCreature("FOE", {{"scriptName", "Foe"}, {"specifics", SPECIFICS_TARGET}});
        m_pArea = LoadArea("MAGE");
        ASSERT_NE(m_pArea, nullptr);
    }
    void TearDown() override {
        DropMessages();
        EmptyPartyAndArea(m_pArea);
        AreaFileTest::TearDown();
    }
    // The ASSERT leaves only this helper, not SetUp. A spell that fails to convert is reported
    // here and its resource is not added, so later casts of it fail as well.
    void AddSpell(const std::string& sName, const std::vector<nlohmann::json>& aAbilities) {
        nlohmann::json j = {{"name", 52}, {"type", 1}, {"level", 1}, {"abilities", aAbilities}};
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CSpellWriter::SpellFromJson(j, a, sError)) << sError;
        AddResource(sName + ".SPL", a);
    }
    // Returns null after a recorded failure if the creature cannot be made; a fatal ASSERT cannot
    // be used in a function that returns a value. The sorted lists are updated at once so that the
    // newcomer has its place in them before a test casts.
    CGameSprite* Creature(const char* szName, POINT pt) {
        CGameSprite* p =
            CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::NO_REMOVAL, 0, 0, 0x7FFFFFFF, 0, 0, 0);
        EXPECT_NE(p, nullptr);
        if (p != nullptr) p->EnterAreaAt(m_pArea, pt, 0);
        m_pArea->UpdateSortedLists();
        return p;
    }
    // Makes a scripted object that is not a creature. Add receives the address of m_id, so it
    // comes before AddToArea and before any use of GetId.
    CGameAIBase* Scripted(POINT pt) {
        CGameAIBase* p = new CGameAIBase();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        m_pArea->UpdateSortedLists();
        return p;
    }
    // Builds the action for object and point casts alike: the point is always filled in, while a
    // null pTarget leaves m_target at its default, which stands for no target.
    static CAIAction Cast(SHORT nId, const char* szSpell, LONG nLevel, const CGameObject* pTarget) {
        CAIAction c;
        c.m_nId = nId;
        c.m_sParam1 = szSpell;
        c.m_nParam1 = nLevel;
        // Only the instance id is given and the other fields stay zero, so the target has to be
        // found through its id when the action runs.
        if (pTarget != nullptr) c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId());
        c.m_ptParam = {200, 200};
        return c;
    }
    // Executes the action once, without going through scripts or the action queue. It does not set
    // m_nActionTicks, so tests that depend on the tick set it themselves.
    static SHORT Run(CGameAIBase* p, const CAIAction& c) {
        p->SetCurrAction(c);
        return p->ExecuteAction();
    }
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    // The (target, opcode) of every effect posted.
    std::multiset<std::pair<LONG, DWORD>> Effects() {
        // A multiset keeps duplicates, so an effect posted twice to the same object changes the
        // count instead of vanishing.
        std::multiset<std::pair<LONG, DWORD>> s;
        for (CMessage* p : Posted(1)) {
            // The static cast relies on Posted(1) returning only messages of the add-effect
            // subtype.
            CMessageAddEffect* pAdd = static_cast<CMessageAddEffect*>(p);
            s.insert({pAdd->m_targetId, pAdd->m_pEffect->m_effectId});
        }
        return s;
    }
    void RunPosted(BYTE nSubType) { RunQueuedMessages(m_pApp, nSubType); }
    void DropMessages() { DropQueuedMessages(m_pApp); }

    CGameArea* m_pArea = nullptr;
};

// With thresholds 1, 5 and 9, level 7 reaches the first two and gets the second. Levels 0 and -4
// reach none, yet still get the first ability, and levels far above 9 stay with the third.
TEST_F(ScriptedSpellsTest, TheCasterLevelPicksTheLastAbilityItReaches) {
    CGameAIBase* pDoor = Scripted({100, 100});
    struct SCase {
        LONG nLevel;
        DWORD nOpcode;
    } aCases[] = {{7, OPCODE_SECOND}, {9, OPCODE_THIRD},   {1, OPCODE_FIRST},     {0, OPCODE_FIRST},
                  {-4, OPCODE_FIRST}, {255, OPCODE_THIRD}, {100000, OPCODE_THIRD}};
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(pDoor, Cast(181, "LEVELS", c.nLevel, pDoor)), CGameAIBase::ACTION_DONE) << c.nLevel;
        const std::multiset<std::pair<LONG, DWORD>> s = Effects();
        // Fatal, because the next line dereferences the first element and an empty set has none.
        ASSERT_EQ(s.size(), 1u) << c.nLevel;
        EXPECT_EQ(s.begin()->second, c.nOpcode) << c.nLevel;
        EXPECT_EQ(Posted(26).size(), 1u) << "the projectile is announced";
    }
    // The last case of the loop left its projectile message queued, which would break the check
    // below that nothing was fired.
    DropMessages();
    EXPECT_EQ(pDoor->CastSpellImmediate(CResRef("HIGH"), pDoor), CGameAIBase::ACTION_ERROR)
        << "a door casts at level 1";
    EXPECT_TRUE(Posted(26).empty()) << "nothing is fired";
    EXPECT_EQ(pDoor->CastSpellImmediateAtPoint(CResRef("LEVELS"), {50, 50}), CGameAIBase::ACTION_DONE);
    // Three failing casts follow: a spell that has no resource, an action without a target, and an
    // immediate cast at a null object.
    EXPECT_EQ(Run(pDoor, Cast(181, "NOSUCH", 5, pDoor)), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Run(pDoor, Cast(181, "LEVELS", 5, nullptr)), CGameAIBase::ACTION_ERROR) << "no target";
    EXPECT_EQ(pDoor->CastSpellImmediate(CResRef("LEVELS"), nullptr), CGameAIBase::ACTION_ERROR);
}

// SLOW has casting time 3 and is released at tick 30. Sequence 3 holds for ticks 0 to 25 and
// sequence 2 for ticks 26 to 29; on tick 30 the action returns ACTION_DONE and the loop ends.
TEST_F(ScriptedSpellsTest, ACreatureCastsThroughItsCastingTime) {
    CGameSprite* pCaster = Creature("CASTER", {100, 100});
    CGameSprite* pOther = Creature("OTHER", {160, 100});
    // Set once, outside the loop, so that the repeated ExecuteAction calls continue one cast
    // instead of starting a new one each tick.
    pCaster->SetCurrAction(Cast(113, "SLOW", 1, pOther));
    std::vector<SHORT> aSequences;
    int nReleased = -1;
    // The bound of 40 ends the loop even if the spell is never released; nReleased then stays -1
    // and the check after the loop fails.
    for (int nTick = 0; nTick <= 40 && nReleased < 0; nTick++) {
        pCaster->m_nActionTicks = static_cast<SHORT>(nTick);
        const SHORT nStatus = pCaster->ExecuteAction();
        // As the sequence message would once it runs (this animation has
        // fewer sequences).
        for (CMessage* p : Posted(50)) {
            aSequences.push_back(static_cast<CMessageSetSequence*>(p)->m_nSequence);
            pCaster->m_nSequence = static_cast<CMessageSetSequence*>(p)->m_nSequence;
        }
        // Dropped only after the sequence numbers have been read, and on each tick, so that a
        // request is counted once.
        DropMessages();
        if (nStatus == CGameAIBase::ACTION_DONE) {
            nReleased = nTick;
        } else {
            EXPECT_EQ(nStatus, CGameAIBase::ACTION_NORMAL) << nTick;
            EXPECT_EQ(pCaster->m_nSequence, nTick <= 25 ? 3 : 2) << nTick;
        }
    }
    EXPECT_EQ(nReleased, 30);
    EXPECT_EQ(aSequences, (std::vector<SHORT>{3, 2})) << "each sequence is asked for once";
    DropMessages();
    // Action 181 releases on the first tick, without sequences.
    pCaster->m_nActionTicks = 0;
    EXPECT_EQ(Run(pCaster, Cast(181, "SLOW", 1, pOther)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Posted(50).empty());
}

TEST_F(ScriptedSpellsTest, TheSelfEffectsOfTheFirstTickSpareACasterAimingAtItself) {
    CGameSprite* pCaster = Creature("CASTER", {100, 100});
    CGameSprite* pOther = Creature("OTHER", {160, 100});
    // The bit is set before any case runs, and the expected counts of opcode 136 below apply to a
    // caster in this state.
    pCaster->m_derivedStats.m_generalState |= 0x10;
    struct SCase {
        SHORT nId;
        CGameObject* pTarget;
        size_t nSelf;
    } aCases[] = {{113, pOther, 1}, {113, pCaster, 0}, {114, nullptr, 1}};
    for (const SCase& c : aCases) {
        DropMessages();
        pCaster->m_nActionTicks = 0;
        // SLOW is not released on tick 0, hence ACTION_NORMAL. Effects found now come from the
        // start of the cast and not from the spell's own features.
        EXPECT_EQ(Run(pCaster, Cast(c.nId, "SLOW", 1, c.pTarget)), CGameAIBase::ACTION_NORMAL);
        EXPECT_EQ(Effects().count({pCaster->GetId(), 136}), c.nSelf) << c.nId;
    }
}

TEST_F(ScriptedSpellsTest, EffectsGoWhereTheirTargetTypeSays) {
    CGameAIBase* pCaster = Scripted({100, 100});
    CGameSprite* pMember = Creature("CASTER", {160, 100});
    CGameSprite* pOther = Creature("OTHER", {200, 100});
    // Makes pMember the only party member, entered in both the character and the portrait order,
    // so that the types which treat the party differently can be seen.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->GetId();
    Game()->m_nCharacters = 1;
    EXPECT_EQ(Run(pCaster, Cast(114, "WIDE", 1, nullptr)), CGameAIBase::ACTION_DONE);
    // Type 5 gives the caster and pOther one effect each, type 8 gives pMember and pOther one
    // each, and types 9 and 7 add nothing: four in all.
    const std::multiset<std::pair<LONG, DWORD>> s = Effects();
    EXPECT_EQ(s.count({pMember->GetId(), OPCODE_FIRST}), 0u) << "type 5 misses the party";
    EXPECT_EQ(s.count({pOther->GetId(), OPCODE_FIRST}), 1u);
    EXPECT_EQ(s.count({pCaster->GetId(), OPCODE_FIRST}), 1u);
    EXPECT_EQ(s.count({pCaster->GetId(), OPCODE_SECOND}), 0u) << "type 8 misses the caster";
    EXPECT_EQ(s.count({pMember->GetId(), OPCODE_SECOND}), 1u);
    EXPECT_EQ(s.count({pOther->GetId(), OPCODE_SECOND}), 1u);
    for (const auto& e : s) EXPECT_NE(e.second, OPCODE_THIRD) << "type 9 reaches nobody";
    EXPECT_EQ(s.size(), 4u) << "type 7 at a point reaches nobody either";
    EXPECT_NE(ReadLog().find("target type 9"), std::string::npos);
}

// Type 6 reaches the objects of the caster's specifics, 7 those of the
// target's, for the scripted cast at an object and for the immediate cast
// the game makes for a pending use; at a point 7 reaches nobody.
TEST_F(ScriptedSpellsTest, GroupEffectsReachTheCastersOrTheTargetsSpecifics) {
    CGameSprite* pCaster = Creature("KIN", {100, 100});
    CGameSprite* pKin = Creature("KIN", {140, 100});
    CGameSprite* pTarget = Creature("FOE", {180, 100});
    CGameSprite* pFoe = Creature("FOE", {220, 100});
    // A bystander created without either specifics value; it appears in none of the expected sets,
    // so an effect reaching it fails the comparison.
    Creature("OTHER", {260, 100});
    // Both groups include the object that defines them: the caster receives the type 6 effect
    // along with pKin, and the target the type 7 effect along with pFoe.
    const std::multiset<std::pair<LONG, DWORD>> sToObject = {
        {pCaster->GetId(), OPCODE_FIRST}, {pKin->GetId(), OPCODE_FIRST},
        {pTarget->GetId(), OPCODE_SECOND}, {pFoe->GetId(), OPCODE_SECOND}};
    struct SCase {
        const char* szHow;
        // The cast is stored as a callable and run inside the loop, after the messages of the
        // previous case have been dropped.
        std::function<SHORT()> fCast;
        std::multiset<std::pair<LONG, DWORD>> sExpected;
    } aCases[] = {
        {"action 181", [&] { return Run(pCaster, Cast(181, "GROUPS", 1, pTarget)); }, sToObject},
        {"immediate at an object", [&] { return pCaster->CastSpellImmediate(CResRef("GROUPS"), pTarget); }, sToObject},
        {"immediate at a point",
         [&] { return pCaster->CastSpellImmediateAtPoint(CResRef("GROUPS"), {200, 200}); },
         {{pCaster->GetId(), OPCODE_FIRST}, {pKin->GetId(), OPCODE_FIRST}}},
    };
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(c.fCast(), CGameAIBase::ACTION_DONE) << c.szHow;
        EXPECT_EQ(Effects(), c.sExpected) << c.szHow;
    }
    EXPECT_EQ(ReadLog().find("GROUPS: an effect"), std::string::npos);
}

// Each cast, and the spawn beside an object, is handed only the kind of
// target it works on: any scripted object for 113, 181 and 227, a creature
// for 160. Any other target is none, and the action fails without effect.
TEST_F(ScriptedSpellsTest, EachCastIsAimedOnlyAtTheKindOfObjectItTakes) {
    CGameAIBase* pCaster = Scripted({100, 100});
    CGameAIBase* pScripted = Scripted({140, 100});
    CGameSprite* pOther = Creature("OTHER", {200, 100});
    // Registered in the object array so that its id can be found, which means the action fails
    // because of the object's kind and not because of an unknown id.
    CGameObject* pPlain = new CGameObject();
    ASSERT_EQ(Objects().Add(&pPlain->m_id, pPlain), CGameObjectArray::SUCCESS);
    struct SCase {
        SHORT nId;
        // Holds a spell name for the casts, but a creature name for action 227, which spawns.
        const char* szResource;
        CGameObject* pTarget;
        SHORT nStatus;
    } aCases[] = {
        {113, "LEVELS", pPlain, CGameAIBase::ACTION_ERROR},   {181, "LEVELS", pPlain, CGameAIBase::ACTION_ERROR},
        {160, "LEVELS", pPlain, CGameAIBase::ACTION_ERROR},   {160, "LEVELS", pScripted, CGameAIBase::ACTION_ERROR},
        {227, "CASTER", pPlain, CGameAIBase::ACTION_ERROR},   {113, "LEVELS", pScripted, CGameAIBase::ACTION_DONE},
        {181, "LEVELS", pOther, CGameAIBase::ACTION_DONE},    {160, "LEVELS", pOther, CGameAIBase::ACTION_DONE},
        {227, "CASTER", pScripted, CGameAIBase::ACTION_DONE},
    };
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(pCaster, Cast(c.nId, c.szResource, 1, c.pTarget)), c.nStatus)
            << c.nId << " " << c.pTarget->GetId();
        if (c.nStatus == CGameAIBase::ACTION_ERROR) {
            EXPECT_TRUE(Effects().empty()) << c.nId;
            EXPECT_TRUE(Posted(26).empty()) << c.nId << ": nothing is fired";
        }
    }
}

TEST_F(ScriptedSpellsTest, ASeededProjectileCarriesOneNumberToEveryMachine) {
    CGameAIBase* pCaster = Scripted({100, 100});
    CGameSprite* pOther = Creature("OTHER", {200, 100});
    EXPECT_EQ(Run(pCaster, Cast(181, "SEEDED", 1, pOther)), CGameAIBase::ACTION_DONE);
    std::vector<CMessage*> a = Posted(26);
    // Exactly one announcement is required before a[0] is read.
    ASSERT_EQ(a.size(), 1u);
    CMessageFireProjectile* pFire = static_cast<CMessageFireProjectile*>(a[0]);
    EXPECT_EQ(pFire->m_nType, 305);
    EXPECT_LT(pFire->m_nExtra, 1000000u);
    CProjectile* pLocal = nullptr;
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        // Both lists of each layer are searched, because the new projectile may still wait in the
        // add list: UpdateSortedLists has not been called since the cast.
        for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                // The lists store object ids in their pointer slots, so an entry is converted back
                // to a number and never dereferenced.
                const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                CGameObject* p = nullptr;
                // Where no share is granted there is none to release, so the entry is skipped;
                // each granted share is released at the end of the pass.
                if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) continue;
                if (dynamic_cast<CProjectile*>(p) != nullptr) pLocal = static_cast<CProjectile*>(p);
                Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            }
        }
    }
    ASSERT_NE(pLocal, nullptr);
    EXPECT_EQ(pLocal->m_nRandomValue, pFire->m_nExtra);
    // The whirlwind wanders here where the others' wander on the number.
    auto* pWind = dynamic_cast<CProjectileWhirlwind*>(pLocal);
    ASSERT_NE(pWind, nullptr);
    // Stands in for the projectile on another machine: it knows only the number carried by the
    // message.
    CProjectileWhirlwind cThere;
    cThere.SetWanderSeed(pFire->m_nExtra);
    for (int i = 0; i < 4; i++) {
        // Both start each pick from the same position, which leaves the seeded numbers as the only
        // possible difference. Four picks show that the two stay in step beyond the first.
        cThere.m_pos = pWind->m_pos;
        const POINT ptThere = cThere.PickWanderPoint();
        const POINT ptHere = pWind->PickWanderPoint();
        EXPECT_EQ(ptHere.x, ptThere.x) << i;
        EXPECT_EQ(ptHere.y, ptThere.y) << i;
    }
}

}  // namespace
