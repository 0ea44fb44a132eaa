// The status triggers a creature answers itself: alignment by nibble, spells
// ready (also under silence), the kept values by a number from the script,
// the order lock, class groups, the partner of the last second dialog, and
// whether the selected weapon reaches a creature, walls included; the
// nearness of the saved location and the local counters as a script's
// source names them.
#include <fstream>

#include "CastTestSupport.h"
#include "ScriptTestSupport.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "ItemWriter.h"
#include "objects/ScriptedTestSupport.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"
#include "script/Variable.h"

namespace {

// Each test puts a creature into a known state by writing its fields, then asks it a status
// trigger by number and compares the answer, 1 or 0 for most of them. Ask builds the trigger and
// hands it to EvaluateStatusTrigger; where a trigger is about some creature, Naming first
// registers that creature in its area's table of names and returns the specifier that finds it
// there. The last test goes a longer way: the condition is written as script source, compiled, and
// its one block is asked whether it holds. Tables of cases drive most tests, and many rows differ
// in one value only, so that a failure points at one rule.
constexpr WORD KIND_WIZARD = 1;
constexpr WORD KIND_INNATE = 2;

// Adds to CastTest the two helpers the triggers need. They are meant to be nested: Ask(p, id, n,
// Naming(x)) asks p about x, and x may be p itself.
class GameSpriteCastStatusTest : public CastTest {
protected:
    // The source folder is static state of CAIIdList and would outlive the test that set it. It is
    // reset after every test, before the base class tears down the rest.
    void TearDown() override {
        CAIIdList::SetSourceFolder(CString());
        CastTest::TearDown();
    }
    // A specifier that names the creature by its script name, registered
    // with its area.
    CAIObjectType Naming(CGameSprite* p) {
        // The object id keeps names apart: a creature with id 7 becomes CAST7. The name goes into
        // the creature's own type and into the area's table, so both ways of matching it agree.
        const std::string sName = "CAST" + std::to_string(p->GetId());
        p->m_typeAI.m_nInstance = p->GetId();
        p->m_typeAI.m_sName = sName.c_str();
        CVariable c;
        c.SetName(sName.c_str());
        c.m_nValue = p->GetId();
        // The table belongs to the area, so the creature must have entered one before it can be
        // named.
        CVariableHash* pTable = p->m_pArea->GetNamedCreatures();
        // A creature is often named again in each pass of a loop. The entry found is then updated,
        // which avoids adding a second one under the same key.
        if (CVariable* pOld = pTable->FindKey(sName.c_str())) {
            pOld->m_nValue = p->GetId();
        } else {
            pTable->AddKey(c);
        }
        // Only the name is filled in. The other fields are 0 and the instance is -1, so the
        // creature has to be found through its name and not through a number.
        return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, sName.c_str());
    }
    // The number n goes in through the constructor, while the second number has to be set on the
    // finished trigger. A trigger that is about the asked creature itself is given the default
    // specifier.
    static LONG Ask(CGameSprite* p, SHORT nId, LONG n, const CAIObjectType& cObject = CAIObjectType(),
                    LONG nParam2 = 0) {
        CAITrigger cTrigger(nId, cObject, n);
        cTrigger.m_nParam2 = nParam2;
        return p->EvaluateStatusTrigger(cTrigger);
    }
};

// A zero digit in the number leaves that nibble out of the comparison. 0x10 compares the high
// nibble alone, so 0x13 matches and 0x21 does not; 2 compares the low one alone, so 0x32 matches;
// 0x11 compares both, so 0x12 fails.
TEST_F(GameSpriteCastStatusTest, AlignmentIsComparedByTheNibbleTheNumberNames) {
    struct SCase {
        BYTE nAlign;
        LONG n;
        LONG nAnswer;
    };
    const SCase aCases[] = {
        {0x11, 0x10, 1}, {0x13, 0x10, 1}, {0x21, 0x10, 0}, {0x11, 0x11, 1}, {0x12, 0x11, 0},
        {0x12, 2, 1},    {0x32, 2, 1},    {0x31, 2, 0},    {0x33, 0x30, 1}, {0x33, 0x33, 1},
    };
    CFakeCreature* p = AddCaster(Centre(10, 10));
    for (const SCase& c : aCases) {
        // Starting from a copy of the present type changes the alignment alone and keeps the name
        // and instance that earlier passes gave.
        CAIObjectType cType(*p->GetAIType());
        cType.m_nAlign = c.nAlign;
        p->SetAITypeAll(cType, TRUE, TRUE);
        EXPECT_EQ(Ask(p, 0x400A, c.n, Naming(p)), c.nAnswer) << std::hex << int(c.nAlign) << " against " << c.n;
    }
}

// Indexes 0 to 23 are valid. 0x4059 asks for equal, 0x405A for greater and 0x405B for less, so a
// kept 7 answers 1 to equal 7, greater than 6 and less than 8.
TEST_F(GameSpriteCastStatusTest, TheKeptValuesAreReadOnlyByANumberOfTheirTable) {
    CFakeCreature* p = AddCaster(Centre(10, 10));
    p->m_saveCharacterValues[0] = 4;
    p->m_saveCharacterValues[23] = 7;
    struct SCase {
        SHORT nId;
        LONG n, nWanted, nAnswer;
    };
    // The rows with a bad index ask what a value of 0 would satisfy: 0 equals 0, 0 is less than
    // 100, 0 is greater than -100. An answer of 0 therefore shows that the index was refused, not
    // that it was read as an empty value.
    const SCase aCases[] = {
        {0x4059, 23, 7, 1}, {0x405A, 23, 6, 1}, {0x405B, 23, 8, 1}, {0x4059, 23, 8, 0},
        {0x4059, 0, 4, 1},  {0x4059, 24, 0, 0}, {0x405B, -1, 100, 0}, {0x405A, INT32_MIN, -100, 0},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Ask(p, c.nId, c.n, CAIObjectType(), c.nWanted), c.nAnswer) << std::hex << c.nId << " " << c.n;
    }
}

// Readiness needs a copy whose flag is set and, under silence, a spell that silence allows.
// SPWI112 is ready until the creature is silenced, while SPWI219 and the innate SPIN101 stay
// ready. The lowercase row shows that the name is matched exactly.
TEST_F(GameSpriteCastStatusTest, ASpellIsReadyWhileACopyIsAndSilenceAllowsIt) {
    AddSpell("SPWI219", OneAbility(CSpell::TYPE_WIZARD, 1));
    AddSpell("SPWI112", OneAbility(CSpell::TYPE_WIZARD, 1));
    AddSpell("SPIN101", OneAbility(CSpell::TYPE_INNATE, 1));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    Memorize(p, KIND_WIZARD, 0, "SPWI219", TRUE);
    Memorize(p, KIND_WIZARD, 0, "SPWI112", TRUE);
    Memorize(p, KIND_INNATE, 0, "SPIN101", TRUE);
    struct SCase {
        const char* szName;
        BOOL bSilenced, bReady;
    };
    const SCase aCases[] = {
        {"SPWI112", FALSE, TRUE}, {"SPWI112", TRUE, FALSE}, {"SPWI219", TRUE, TRUE},
        {"SPIN101", TRUE, TRUE},  {"spwi112", FALSE, FALSE}, {"NOSUCH", FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        // The state word is overwritten, not added to, so the silence of one row does not carry
        // over into the next.
        p->m_derivedStats.m_generalState = c.bSilenced ? 0x1000 : 0;
        EXPECT_EQ(p->HasSpellReady(c.szName), c.bReady) << c.szName << (c.bSilenced ? " silenced" : "");
    }
    p->m_derivedStats.m_generalState = 0;
    // The number 2112 stands for the resource SPWI112 memorized above.
    EXPECT_EQ(Ask(p, 0x4031, 2112), 1);
    EXPECT_EQ(Ask(p, 0x4032, 0), 1);
    // The copies stay in both lists and only their flags are cleared. The answers that turn from 1
    // to 0 below thus follow from spent copies, not from a spell the creature no longer knows.
    for (CTypedPtrList<CPtrList, CMemorizedSpell*>* pList : {&p->m_memorizedSpellsMage[0], &p->m_memorizedSpellsInnate}) {
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) pList->GetNext(pos)->m_flags = 0;
    }
    EXPECT_EQ(Ask(p, 0x4031, 2112), 0);
    EXPECT_EQ(Ask(p, 0x4032, 0), 0);
}

TEST_F(GameSpriteCastStatusTest, ClassGroupsAndTheOrderLock) {
    CFakeCreature* p = AddCaster(Centre(10, 10));
    struct SCase {
        BYTE nClass;
        LONG nGroup, nAnswer;
    };
    // A class can belong to more than one group: class 7 is in groups 1 and 2 but not in 3. Class
    // 5 is in group 5 and not in 7.
    for (const SCase& c : {SCase{7, 1, 1}, SCase{7, 2, 1}, SCase{7, 3, 0}, SCase{18, 12, 1}, SCase{16, 11, 1},
                           SCase{5, 5, 1}, SCase{5, 7, 0}}) {
        CAIObjectType cType(*p->GetAIType());
        cType.m_nClass = c.nClass;
        p->SetAITypeAll(cType, TRUE, TRUE);
        EXPECT_EQ(Ask(p, 0x4098, c.nGroup, Naming(p)), c.nAnswer) << int(c.nClass) << " in " << c.nGroup;
    }
    // With 30 ticks left, 0x406D (equal to 30) and 0x406E (greater than 29) hold, while 0x406F
    // (less than 30) does not, because the bound itself is excluded.
    p->m_nOrdersLockTicks = 30;
    EXPECT_EQ(Ask(p, 0x406D, 30), 1);
    EXPECT_EQ(Ask(p, 0x406E, 29), 1);
    EXPECT_EQ(Ask(p, 0x406F, 30), 0);
    p->m_nModalState = 3;
    EXPECT_EQ(Ask(p, 0x40B1, 3, Naming(p)), 1);
    EXPECT_EQ(Ask(p, 0x40B1, 1, Naming(p)), 0);
}

// The partner a second dialog was asked with is remembered and found again
// by the trigger that names it; nobody is remembered before.
TEST_F(GameSpriteCastStatusTest, TheSecondDialogsPartnerIsTheOneItWasAskedWith) {
    CFakeCreature* p = AddCaster(Centre(10, 10));
    CFakeCreature* pPartner = AddCaster(Centre(12, 10));
    CFakeCreature* pOther = AddCaster(Centre(14, 10));
    const CAIObjectType cPartner = Naming(pPartner);
    const CAIObjectType cOther = Naming(pOther);
    // Both names are registered before this question, so the 0 comes from the empty memory and not
    // from a name that could not be found.
    EXPECT_EQ(Ask(p, 0x4062, 0, cPartner), 0);
    // The partner is copied after Naming has run, so the remembered type carries the instance and
    // name that the specifier is compared with.
    p->m_secondDialogPartner = *pPartner->GetAIType();
    EXPECT_EQ(Ask(p, 0x4062, 0, cPartner), 1);
    EXPECT_EQ(Ask(p, 0x4062, 0, cOther), 0);
}

TEST_F(GameSpriteCastStatusTest, AWeaponInReachBehindAWallDoesNotReach) {
    std::vector<std::string> aRows = Room(20, 20);
    // The wall fills column 11 in rows 5 to 14. It stands between the attacker in column 10 and
    // the target in column 12, both in row 10.
    for (int y = 5; y < 15; y++) aRows[y][11] = '#';
    AddBitmap("UWALLSR", SearchRows(aRows));
    CGameArea* pWalled = LoadArea("UWALL");
    ASSERT_NE(pWalled, nullptr);
    // Written after the maps, so that the folder is joined with it.
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/QSWORD.json");
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
    WriteFile("res/QSWORD.ITM", std::string(aBytes.begin(), aBytes.end()));
    JoinResources();
    struct SCase {
        const char* szWhat;
        CGameArea* pArea;
        LONG nTargetX;
        LONG nAnswer;
    };
    // The first and third rows have the same distance of two cells and differ only in the area, so
    // the wall alone turns 1 into 0. In the second row distance alone does it, with no wall in the
    // way.
    const SCase aCases[] = {
        {"two cells away", m_pArea, 12, 1},
        {"four cells away", m_pArea, 14, 0},
        {"two cells away behind a wall", pWalled, 12, 0},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = new CFakeCreature(Objects());
        CFakeCreature* pTarget = new CFakeCreature(Objects());
        // A target that takes orders is seen only where the party's view has
        // explored: the attacker looks about.
        p->Enter(c.pArea, Centre(10, 10), TRUE);
        pTarget->Enter(c.pArea, Centre(c.nTargetX, 10), FALSE);
        m_apCreatures.push_back(p);
        m_apCreatures.push_back(pTarget);
        p->m_equipment.m_items[35] = new CItem(CResRef("QSWORD"));
        p->m_equipment.m_selectedWeapon = 35;
        p->m_equipment.m_selectedWeaponAbility = 0;
        // Checked first, so that a 0 from the next question can be blamed on reach or wall and not
        // on a weapon that cannot be used.
        EXPECT_TRUE(p->IsSelectedWeaponUsable()) << c.szWhat;
        EXPECT_EQ(Ask(p, 0x4063, 0, Naming(pTarget)), c.nAnswer) << c.szWhat;
        // Without a weapon nothing reaches.
        p->m_equipment.m_selectedWeaponAbility = 3;
        // The sword is still in slot 35 and only the ability number has changed, yet the target
        // two cells off, reached a moment ago, no longer is.
        EXPECT_EQ(Ask(p, 0x4063, 0, Naming(pTarget)), 0) << c.szWhat;
        p->Leave();
        pTarget->Leave();
    }
}

// The talk count by its three comparisons; whether the selected weapon can
// be used (a vanishing ability with charges needs a use left); the kit and
// the ranged weapon of a named creature; and a ranged ability's reach,
// which the launcher in hand lengthens.
TEST_F(GameSpriteCastStatusTest, TalkCountWeaponUseKitAndARangedReach) {
    // Writes an item with a single ability. ASSERT_TRUE leaves only the lambda, so a bad item is
    // reported as a failure while the test itself runs on.
    auto AddItem = [this](const char* szName, const nlohmann::json& cAbility) {
        const nlohmann::json cItem = {{"name", 42}, {"category", 5}, {"maxStack", 1}, {"abilities", {cAbility}}};
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(cItem, aBytes, sError)) << sError;
        WriteFile(std::string("res/") + szName + ".ITM", std::string(aBytes.begin(), aBytes.end()));
    };
    // ZVANISH and ZSPENT differ only in their charges, 5 against 0. That difference decides below
    // whether having no uses left makes the weapon unusable.
    AddItem("ZVANISH", {{"type", 3}, {"location", 3}, {"target", 1}, {"range", 10}, {"charges", 5}, {"depletion", 3}});
    AddItem("ZSPENT", {{"type", 3}, {"location", 3}, {"target", 1}, {"range", 10}, {"charges", 0}, {"depletion", 3}});
    AddItem("ZARROW", {{"type", 2}, {"location", 1}, {"target", 1}, {"range", 2}, {"launcher", 1}, {"projectile", 2}});
    {
        // Built apart from AddItem because its category and name differ. In the list of abilities
        // the outer braces make an array of one and the inner ones an object.
        nlohmann::json cBow = {{"name", 44}, {"category", 15}, {"maxStack", 1},
                               {"abilities", {{{"type", 4}, {"location", 1}, {"target", 1}, {"range", 20}}}}};
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(cBow, aBytes, sError)) << sError;
        WriteFile("res/ZBOW.ITM", std::string(aBytes.begin(), aBytes.end()));
    }
    JoinResources();

    CFakeCreature* p = new CFakeCreature(Objects());
    CFakeCreature* pTarget = new CFakeCreature(Objects());
    p->Enter(m_pArea, Centre(5, 10), TRUE);
    pTarget->Enter(m_pArea, Centre(15, 10), FALSE);
    m_apCreatures.push_back(p);
    m_apCreatures.push_back(pTarget);

    p->m_nTimesTalkedTo = 3;
    struct STalk {
        SHORT nId;
        LONG n;
        LONG nAnswer;
    };
    // The count is 3. 0x4039 asks for equal, 0x403A for greater and 0x403B for less, and the last
    // two exclude the bound: 3 is above 2 but not above 3, and below 4 but not below 3.
    const STalk aTalks[] = {{0x4039, 3, 1}, {0x4039, 2, 0}, {0x403A, 2, 1}, {0x403A, 3, 0}, {0x403B, 4, 1}, {0x403B, 3, 0}};
    for (const STalk& c : aTalks) EXPECT_EQ(Ask(p, c.nId, c.n), c.nAnswer) << std::hex << c.nId << " " << c.n;

    // In the first weapon slot, selected: the item, its uses left, whether
    // it can be used, whether it is a ranged weapon.
    struct SWeapon {
        const char* szItem;
        WORD nUses;
        LONG nUsable;
        LONG nRanged;
    };
    // ZVANISH needs a use left, so 0 fails and 2 passes; ZSPENT has no charges to run out of and
    // passes with 0. The bow cannot be used by itself, yet it counts as a ranged weapon just as
    // the arrow does.
    const SWeapon aWeapons[] = {
        {"ZVANISH", 0, 0, 0}, {"ZVANISH", 2, 1, 0}, {"ZSPENT", 0, 1, 0}, {"ZARROW", 1, 1, 1}, {"ZBOW", 0, 0, 1},
    };
    for (const SWeapon& c : aWeapons) {
        // Both creatures get the weapon, because 0x4058 is about the asked creature and 0x40A4
        // about the named one.
        for (CFakeCreature* pWho : {p, pTarget}) {
            // The slot holds a plain pointer, so the item of the previous pass is deleted before
            // the slot is filled again. Deleting a null pointer does nothing.
            delete pWho->m_equipment.m_items[35];
            pWho->m_equipment.m_items[35] = new CItem(CResRef(c.szItem), c.nUses, 0, 0, 0, 0);
            pWho->m_equipment.m_selectedWeapon = 35;
            pWho->m_equipment.m_selectedWeaponAbility = 0;
        }
        EXPECT_EQ(Ask(p, 0x4058, 0), c.nUsable) << c.szItem << " with " << c.nUses << " uses";
        EXPECT_EQ(Ask(p, 0x40A4, 0, Naming(pTarget)), c.nRanged) << c.szItem;
    }

    // The kit is written byte by byte with the low byte first: 0x03 then 0x40 gives 0x4003.
    BYTE* pKit = &pTarget->BaseStat(CGAMESPRITE_BASESTATS_KIT);
    pKit[0] = 0x03;
    pKit[1] = 0x40;
    EXPECT_EQ(Ask(p, 0x40A3, 0x4003, Naming(pTarget)), 1);
    EXPECT_EQ(Ask(p, 0x40A3, 0x4004, Naming(pTarget)), 0);

    // Ten cells off: the arrow's own reach of 2 falls short, the bow in the
    // second weapon slot reaches 20.
    delete p->m_equipment.m_items[35];
    p->m_equipment.m_items[35] = new CItem(CResRef("ZARROW"), 10, 0, 0, 0, 0);
    EXPECT_EQ(Ask(p, 0x4063, 0, Naming(pTarget)), 0) << "no launcher";
    // The arrow stays the selected weapon. With the cells at columns 5 and 15 the distance is 10,
    // beyond 2 but within 20.
    p->m_equipment.m_items[36] = new CItem(CResRef("ZBOW"), 0, 0, 0, 0, 0);
    EXPECT_EQ(Ask(p, 0x4063, 0, Naming(pTarget)), 1) << "the bow's reach";
    p->Leave();
    pTarget->Leave();
}

// The condition of a one-block script compiled from source over the sample
// data's identifier lists, asked of the creature.
BOOL ScriptConditionHolds(CGameSprite* p, const std::string& sCondition) {
    std::unique_ptr<CAIScript> pScript(
        CompileScript("IF\n " + sCondition + "\nTHEN\n RESPONSE #100\n  NoAction()\nEND\n"));
    // Without this check a condition that fails to compile would pass every row that expects
    // FALSE. ADD_FAILURE is used because the ASSERT macros need a function that returns void, and
    // returning here also keeps GetHead off an empty list.
    if (pScript->m_blocks.GetCount() != 1) {
        ADD_FAILURE() << sCondition << " did not compile to one block";
        return FALSE;
    }
    CAICondition cPending;
    return pScript->m_blocks.GetHead()->m_condition.Hold(cPending, p);
}

TEST_F(GameSpriteCastStatusTest, TheSavedLocationAndTheLocalCountersAsAScriptAsksThem) {
    // The identifier lists must be in place before the first condition is compiled, since the
    // source uses trigger names and not numbers.
    UseProjectIdLists();
    CFakeCreature* p = AddCaster(Centre(10, 10));
    CFakeCreature* pOther = AddCaster(Centre(14, 10));
    // Called for its effect on the area's table; the specifier is not needed because the scripts
    // write the name themselves.
    Naming(pOther);
    const std::string sOther = "\"CAST" + std::to_string(pOther->GetId()) + "\"";
    // The counters are chosen so that asking the wrong creature shows: counter 2 is 5 here and
    // unset on the other, counter 0 is 3 on the other and unset here.
    p->SetLocalCounter(2, 5);
    pOther->SetLocalCounter(0, 3);
    pOther->SetLocalCounter(4, 9);
    const LONG x = p->m_pos.x;
    const LONG y = p->m_pos.y;
    struct SCase {
        const char* szWhat;
        POINT ptHome;
        std::string sCondition;
        BOOL bHolds;
    };
    // An offset of 3 and 4 pixels is a distance of 5, so a reach of 5 holds and 4 does not; the
    // bound counts as near. A home of 0, 0 is no location at all, even with a reach of 1000.
    // Counters run from 0 to 4, and numbers 5 and -1 are asked with "below 100", which a counter
    // read as 0 would pass.
    const SCase aCases[] = {
        {"no saved location, standing on it", {0, 0}, "NearSavedLocation(0)", FALSE},
        {"no saved location, far reach", {0, 0}, "NearSavedLocation(1000)", FALSE},
        {"a saved location with x 0", {0, static_cast<SHORT>(y)}, "NearSavedLocation(1000)", FALSE},
        {"standing on it", {static_cast<SHORT>(x), static_cast<SHORT>(y)}, "NearSavedLocation(0)", TRUE},
        {"3 4 away, reach 5", {static_cast<SHORT>(x + 3), static_cast<SHORT>(y - 4)}, "NearSavedLocation(5)", TRUE},
        {"3 4 away, reach 4", {static_cast<SHORT>(x + 3), static_cast<SHORT>(y - 4)}, "NearSavedLocation(4)", FALSE},
        {"3 4 away, negated", {static_cast<SHORT>(x - 3), static_cast<SHORT>(y + 4)}, "!NearSavedLocation(4)", TRUE},
        {"own counter equals", {0, 0}, "LocalCounterIs(Myself,2,5)", TRUE},
        {"own counter differs", {0, 0}, "LocalCounterIs(Myself,2,4)", FALSE},
        {"own counter above", {0, 0}, "LocalCounterAbove(Myself,2,4)", TRUE},
        {"own counter not above", {0, 0}, "LocalCounterAbove(Myself,2,5)", FALSE},
        {"own counter below", {0, 0}, "LocalCounterBelow(Myself,2,6)", TRUE},
        {"own counter not below", {0, 0}, "LocalCounterBelow(Myself,2,5)", FALSE},
        {"an unset counter is 0", {0, 0}, "LocalCounterIs(Myself,1,0)", TRUE},
        {"the named creature's counter, not its own", {0, 0}, "LocalCounterIs(" + sOther + ",0,3)", TRUE},
        {"the named creature's last counter", {0, 0}, "LocalCounterIs(" + sOther + ",4,9)", TRUE},
        {"the named creature's counter above", {0, 0}, "LocalCounterAbove(" + sOther + ",4,8)", TRUE},
        {"the named creature's counter differs", {0, 0}, "LocalCounterIs(" + sOther + ",2,5)", FALSE},
        {"counter 5 is none, even for below", {0, 0}, "LocalCounterBelow(Myself,5,100)", FALSE},
        {"counter -1 is none, even for below", {0, 0}, "LocalCounterBelow(Myself,-1,100)", FALSE},
        {"nobody of that name", {0, 0}, "LocalCounterBelow(\"NOBODY\",0,100)", FALSE},
    };
    for (const SCase& c : aCases) {
        // Set anew for every row, so that a location saved for one row does not linger in the
        // next.
        p->SaveLocation(c.ptHome.x, c.ptHome.y, 0);
        EXPECT_EQ(ScriptConditionHolds(p, c.sCondition), c.bHolds) << c.szWhat << ": " << c.sCondition;
    }
}

}  // namespace
