// The game record: what a save writes of the game object and what a load
// takes back, the corrections of older records, and the damaged records
// that are refused before anything changes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../creatures/CreatureRulesTestSupport.h"
#include "WinDebug.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "game/GameSaveCharacter.h"
#include "game/PartyReport.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"
#include "script/Variable.h"

namespace {

// One creature entry of the record. The tests step through entries by the literal 384 in one place
// and by sizeof(S) in another, so both hold only while this structure is 384 bytes long.
typedef CGameSaveCharacter S;
const LONG NONE = CGameObjectArray::INVALID_INDEX;

// Saves and loads go through byte vectors, so a test can patch a record between the two. Creatures
// that a load brings into the object array are noted by id in m_aLoaded and freed at the end of
// the test.
class GameRecordTest : public CreatureRulesTest {
protected:
    void TearDown() override {
        ForgetParty();
        // The party lists hold only ids, so forgetting them frees nothing. An object is taken out
        // of its area and deleted only when the array gave it up; an id whose deletion fails is
        // passed over.
        for (LONG nId : m_aLoaded) {
            CGameObject* p = nullptr;
            if (Objects().Delete(nId, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS) {
                static_cast<CGameSprite*>(p)->RemoveFromArea();
                delete p;
            }
        }
        CreatureRulesTest::TearDown();
    }
    CGameObjectArray& Objects() { return Game()->m_cObjectArray; }
    // A failed creation is reported but does not end the test here, so callers must assert the
    // pointer before using it.
    CGameSprite* Creature(const char* szName) {
        CGameSprite* p = Make(SampleFile(szName));
        EXPECT_NE(p, nullptr);
        if (p != nullptr) p->JoinGame();
        return p;
    }
    // Members in chosen character slots, portraits in the order given.
    void PlaceParty(const std::vector<std::pair<int, CGameSprite*>>& aMembers) {
        // The slot comes from each pair, the portrait place from the pair's position: {5, c}, {0,
        // a}, {2, b} gives slots 0, 2 and 5 the members a, b and c, but portraits in the order c,
        // a, b.
        int n = 0;
        for (const auto& c : aMembers) {
            Game()->m_aCharacters[c.first] = c.second->m_id;
            Game()->m_aCharacterPortraits[n++] = c.second->m_id;
            // The list keeps object ids as pointer-sized values. A member is taken out of it, or
            // it would count both as a party member and as a lasting creature outside the party.
            POSITION pos = Game()->m_lstGlobalCreatures.Find(reinterpret_cast<void*>(static_cast<intptr_t>(c.second->m_id)));
            if (pos != nullptr) Game()->m_lstGlobalCreatures.RemoveAt(pos);
        }
        Game()->m_nCharacters = static_cast<SHORT>(n);
    }
    std::vector<BYTE> Save() {
        // Marshal allocates the buffer and the caller frees it with delete[]. After a failed save
        // the pointer is null and the length 0, which leaves an empty vector here.
        BYTE* p = nullptr;
        LONG n = 0;
        EXPECT_TRUE(Game()->Marshal(&p, &n, FALSE));
        std::vector<BYTE> a(p, p + n);
        delete[] p;
        return a;
    }
    // The game as before any party or lasting creature was made.
    void ForgetParty() {
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            Game()->m_aCharacters[i] = NONE;
            Game()->m_aCharacterPortraits[i] = NONE;
        }
        Game()->m_nCharacters = 0;
        Game()->m_lstGlobalCreatures.RemoveAll();
        Game()->m_lstFamiliars.RemoveAll();
    }
    BOOL Load(const std::vector<BYTE>& a) {
        // The party and creature lists are emptied first, so whatever ids stand in them after
        // Unmarshal were put there by this load. The earlier objects themselves stay in the object
        // array.
        ForgetParty();
        const BOOL bLoaded = Game()->Unmarshal(a.data(), static_cast<LONG>(a.size()), FALSE);
        // The ids are collected whether or not the load succeeded, because a load that stops half
        // way may still have made creatures that TearDown has to free.
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            if (Game()->m_aCharacters[i] != NONE) m_aLoaded.push_back(Game()->m_aCharacters[i]);
        }
        for (POSITION pos = Game()->m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
            m_aLoaded.push_back(static_cast<LONG>(reinterpret_cast<intptr_t>(Game()->m_lstGlobalCreatures.GetNext(pos))));
        }
        return bLoaded;
    }
    CGameSprite* Loaded(int nSlot) {
        CGameObject* p = nullptr;
        if (Objects().GetShare(Game()->m_aCharacters[nSlot], CGameObjectArray::THREAD_ASYNCH, &p) !=
            CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        // The share is given back at once, so the pointer is used without one. That works because
        // the fixture keeps loaded objects until TearDown.
        Objects().ReleaseShare(Game()->m_aCharacters[nSlot], CGameObjectArray::THREAD_ASYNCH);
        return static_cast<CGameSprite*>(p);
    }
    static DWORD At(const std::vector<BYTE>& a, size_t n) { return Dword(a, n); }
    static void Set(std::vector<BYTE>& a, size_t n, DWORD v) { memcpy(&a[n], &v, 4); }
    // The entry is copied out rather than pointed at, since an offset in the byte vector need not
    // be aligned for the structure. The caller must make sure that a whole entry fits behind nAt.
    static S Record(const std::vector<BYTE>& a, size_t nAt) {
        S r;
        memcpy(static_cast<void*>(&r), &a[nAt], sizeof(r));
        return r;
    }
    static DWORD Experience(CGameSprite* p) {
        DWORD n = 0;
        // Experience is a four-byte value inside the byte-addressed base statistics, at offset 24;
        // copying avoids an unaligned read.
        memcpy(&n, &p->BaseStat(24), 4);
        return n;
    }
    void SetVariable(const char* szName, LONG nValue) {
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nValue;
        Game()->m_variables.AddKey(c);
    }
    LONG Variable(const char* szName) {
        CVariable* p = Game()->m_variables.FindKey(szName);
        // A missing variable reads as -999, so a test can tell it from one that is zero. No test
        // may store that number as a real value.
        return p != nullptr ? p->m_nValue : -999;
    }
    int PoolSize(int nPool) { return static_cast<int>(Game()->m_aAlignmentLevelLists[nPool].GetCount()); }

    // Ids from every load of the test, gathered over several loads where a test loops.
    std::vector<LONG> m_aLoaded;
};

TEST_F(GameRecordTest, APartyWithGapsIsStoredInSlotOrderAndTheLengthIsTheSumOfItsSections) {
    CGameSprite* a = Creature("QFIGHTER");
    CGameSprite* b = Creature("QCLERIC");
    CGameSprite* c = Creature("QTHIEF");
    CGameSprite* pOther = Creature("WOLF");
    ASSERT_TRUE(a && b && c && pOther);
    // Portraits in another order than the slots.
    PlaceParty({{5, c}, {0, a}, {2, b}});
    ASSERT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1) << "the creature outside the party is kept with the game";
    SetVariable("CHAPTER", 2);
    SetVariable("QV_BRIDGE", 7);
    Game()->m_cJournal.AddEntryToChapter(100, 1, 45, 0);
    Game()->m_cJournal.AddEntryToChapter(101, 2, 90, 1);
    Game()->m_aAlignmentLevelLists[10].AddTail(new CResRef("QEAGLE"));
    Game()->m_aAlignmentLevelLists[80].AddTail(new CResRef("QWYVERN"));

    const std::vector<BYTE> r = Save();
    ASSERT_GE(r.size(), 180u);
    // Header fields used throughout these tests: party offset at 32 and count at 36, lasting
    // creatures at 48 and 52, variables at 56 and 60, journal at 80 and 76, version at 100,
    // familiar block at 104. The party entries start straight after the 180-byte header.
    EXPECT_EQ(memcmp(r.data(), "GAMEV1.1", 8), 0);
    EXPECT_EQ(At(r, 32), 180u);
    EXPECT_EQ(At(r, 36), 3u);
    EXPECT_EQ(At(r, 52), 1u);
    EXPECT_EQ(At(r, 60), 2u);
    EXPECT_EQ(At(r, 76), 2u);
    EXPECT_EQ(At(r, 100), 3u);
    size_t nFiles = 0;
    // Ascending slots 0, 2 and 5. The empty slots between them leave no empty entries in the
    // record.
    const CGameSprite* aOrder[] = {a, b, c};
    for (int i = 0; i < 3; i++) {
        const S cRecord = Record(r, 180 + 384 * i);
        // The embedded file must match, byte for byte, what writing that creature alone gives, so
        // an entry with the right size but the wrong member is caught too.
        const std::vector<BYTE> aFile = Written(const_cast<CGameSprite*>(aOrder[i]));
        ASSERT_EQ(cRecord.m_creatureSize, aFile.size()) << "record " << i;
        EXPECT_EQ(memcmp(&r[cRecord.m_creatureOffset], aFile.data(), aFile.size()), 0) << "slot order, record " << i;
        nFiles += aFile.size();
    }
    EXPECT_EQ(At(r, 48), 180 + 384 * 3 + nFiles) << "the lasting creatures follow the party's files";
    // The wolf's file is added only now: the check before it needs the sum of the party's files
    // alone.
    nFiles += Record(r, At(r, 48)).m_creatureSize;
    // Four entries of 384, two variables of 84, two journal entries of 12, a familiar block of 400
    // and two names of 8, with the header, make 2324 bytes; the creature files are the rest.
    EXPECT_EQ(r.size(), 180 + 384 * (3 + 1) + nFiles + 84 * 2 + 12 * 2 + 400 + 8 * 2);
}

// Rain falling when the game was saved falls again after the load: the
// weather word keeps its own bits and no others.
TEST_F(GameRecordTest, TheWeatherOfTheSaveComesBackWithTheLoad) {
    CWeather cWeather;
    CWeather* pShown = CVantorel::s_pWeather;
    // Both save and load reach the weather through this static pointer, so a local object can take
    // its place for the test.
    CVantorel::s_pWeather = &cWeather;
    const WORD nRaining = CWeather::TYPE_RAIN | 0x04 | 0x40 | 0x100;
    cWeather.SetWeatherBits(nRaining);
    const std::vector<BYTE> r = Save();
    // The weather word lies at bytes 30 and 31, low byte first.
    EXPECT_EQ(r[30] | (r[31] << 8), nRaining);
    cWeather.SetWeatherBits(0);
    ASSERT_TRUE(Load(r));
    EXPECT_EQ(cWeather.GetWeatherBits(), nRaining);
    EXPECT_EQ(cWeather.m_nWeatherType, CWeather::TYPE_RAIN);

    // Bits outside the weather's own are not taken from a record.
    std::vector<BYTE> aOdd = r;
    aOdd[30] = 0xFF;
    aOdd[31] = 0xFF;
    ASSERT_TRUE(Load(aOdd));
    // From 0xFFFF only bits 0 to 3 and 6 to 8 are kept, which is 0x01CF; bits 4, 5 and 9 to 15 are
    // dropped.
    EXPECT_EQ(cWeather.GetWeatherBits(), 0x01CF);
    CVantorel::s_pWeather = pShown;
}

TEST_F(GameRecordTest, ALoadedRecordGivesBackTheGameAsItWasSaved) {
    CGameSprite* a = Creature("QFIGHTER");
    CGameSprite* b = Creature("QRANGER");
    CGameSprite* pOther = Creature("QFARMER");
    ASSERT_TRUE(a && b && pOther);
    PlaceParty({{0, a}, {1, b}});
    ASSERT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1);
    Game()->m_worldTime.m_gameTime = 15 * 1234;
    Game()->m_nPartyGold = 777;
    Game()->m_nReputation = 150;
    Game()->m_aQuickFormations[3] = 9;
    Game()->m_nCurrentFormation = 9;
    Game()->m_bScriptsEnabled = 0;
    Game()->m_worldMapArea = CResRef("ar0100");
    Game()->m_nWorldMapEntrance = 4;
    SetVariable("QV_BRIDGE", 7);
    Game()->m_cJournal.AddEntryToChapter(100, 3, 45, 0);
    std::memcpy(Game()->m_aGameData, "QEAGLE\0\0", 8);
    Game()->m_aAlignmentLevelLists[10].AddTail(new CResRef("QEAGLE"));
    const std::vector<BYTE> r = Save();
    // The area was set in small letters above, so this compares the written bytes at 64 and not
    // the game's own copy.
    EXPECT_TRUE(CResRef(&r[64]).IsEqualText("AR0100")) << "the travel area is written in capitals";

    // Everything the load takes back is changed first.
    Game()->m_worldTime.m_gameTime = 0;
    Game()->m_nPartyGold = 1;
    Game()->m_nReputation = 10;
    Game()->m_nCurrentFormation = 0;
    Game()->m_bScriptsEnabled = 1;
    SetVariable("QV_BRIDGE", 0);
    Game()->m_cJournal.ClearAll();
    memset(Game()->m_aGameData, 0, sizeof(Game()->m_aGameData));
    ASSERT_TRUE(Load(r));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 15u * 1234);
    EXPECT_EQ(Game()->m_nPartyGold, 777u);
    EXPECT_EQ(Game()->m_nReputation, 150);
    EXPECT_EQ(Game()->m_nCurrentFormation, 9);
    EXPECT_EQ(Game()->m_bScriptsEnabled, 0);
    EXPECT_EQ(Game()->m_nWorldMapEntrance, 4);
    EXPECT_EQ(Variable("QV_BRIDGE"), 7);
    EXPECT_EQ(Game()->m_cJournal.GetCount(), 1);
    EXPECT_EQ(memcmp(Game()->m_aGameData, "QEAGLE", 6), 0);
    // One name is still in the pool from before the save and the record adds the same name again,
    // which makes two. Loading twice into one game therefore doubles the pools.
    EXPECT_EQ(PoolSize(10), 2) << "the pools are appended to, not emptied";
    EXPECT_EQ(Game()->m_nCharacters, 2);
    EXPECT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1);
    ASSERT_NE(Loaded(0), nullptr);
    ASSERT_NE(Loaded(1), nullptr);
    EXPECT_STREQ(Loaded(0)->m_scriptName, a->m_scriptName);
    EXPECT_STREQ(Loaded(1)->m_scriptName, b->m_scriptName) << "in slot order";
    // The member in slot 0 becomes the protagonist, under the new id that the load gave it.
    EXPECT_EQ(Game()->m_idProtagonist, Game()->m_aCharacters[0]);
    EXPECT_NE(Game()->m_namedCreatures.FindKey(CString(Loaded(1)->m_scriptName)), nullptr)
        << "members are found by their script names";
}

// A party member's default script is the player's choice, a party script:
// of a name that both kinds of script hold, the load gives a member the
// party script and a lasting creature outside the party the compiled one.
TEST_F(GameRecordTest, APartyMembersDefaultScriptIsReadAsAPartyScript) {
    // Builds the text of a script with the given number of blocks. The blocks are alike, so the
    // block count alone tells later which of the two resources was read.
    auto scriptOf = [](int nBlocks) {
        CAIScript cSource;
        CAIResponseSet cResponses;
        CAIResponse cResponse;
        cResponse.AddAction(CAIAction(3, CAIObjectType(255), 1, 2, 3));
        cResponses.AddResponse(cResponse);
        for (int i = 0; i < nBlocks; i++) cSource.AddConditionResponse(CAICondition(), cResponses);
        CString sText;
        cSource.WriteToString(sText);
        return std::string(static_cast<LPCSTR>(sText));
    };
    // One name, two kinds: the compiled script has one block and the party script two.
    AddResource("QBOTHAI.BCS", scriptOf(1));
    AddResource("QBOTHAI.BS", scriptOf(2));
    CGameSprite* a = Creature("QFIGHTER");
    CGameSprite* pOther = Creature("QFARMER");
    ASSERT_TRUE(a && pOther);
    // The second of the five script names is the default script's.
    for (CGameSprite* p : {a, pOther}) CResRef("QBOTHAI").CopyToBytes(&p->BaseStat(CGAMESPRITE_BASESTATS_SCRIPTS + 8));
    PlaceParty({{0, a}});
    ASSERT_TRUE(Load(Save()));
    ASSERT_NE(Loaded(0), nullptr);
    ASSERT_NE(Loaded(0)->GetScript(3), nullptr);
    EXPECT_EQ(Loaded(0)->GetScript(3)->m_blocks.GetCount(), 2) << "the party script";
    // The flag that marks party loading must be down again afterwards, or later creatures would be
    // read as if they were members.
    EXPECT_EQ(Game()->m_bInLoadParty, 0);
    ASSERT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1);
    const LONG nOther = static_cast<LONG>(reinterpret_cast<intptr_t>(Game()->m_lstGlobalCreatures.GetHead()));
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nOther, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    Objects().ReleaseShare(nOther, CGameObjectArray::THREAD_ASYNCH);
    const CAIScript* pScript = static_cast<CGameSprite*>(pObject)->GetScript(3);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->m_blocks.GetCount(), 1) << "the compiled script first";
}

// A lasting creature outside the party may stand a little outside its
// area, as the area's own record allows: it comes back where it stood,
// not 65536 pixels away.
TEST_F(GameRecordTest, ALastingCreatureJustOutsideItsAreaComesBackWhereItStood) {
    CGameSprite* a = Creature("QFIGHTER");
    CGameSprite* pOther = Creature("QFARMER");
    ASSERT_TRUE(a && pOther);
    // Negative coordinates are the point of the test: -50 held in 16 bits and read back as
    // unsigned would become 65486.
    pOther->m_pos = {-50, -20};
    PlaceParty({{0, a}});
    ASSERT_TRUE(Load(Save()));
    ASSERT_EQ(Game()->m_lstGlobalCreatures.GetCount(), 1);
    const LONG nOther = static_cast<LONG>(reinterpret_cast<intptr_t>(Game()->m_lstGlobalCreatures.GetHead()));
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nOther, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    Objects().ReleaseShare(nOther, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(pObject->m_pos.x, -50);
    EXPECT_EQ(pObject->m_pos.y, -20);
}

TEST_F(GameRecordTest, OlderVersionsCapExperienceAndResetReputation) {
    // Every case saves 200000 experience and a reputation of 150. Version 0 caps experience at
    // 89000 and version 1 at 161000, while version 2 leaves it alone; versions below 3 set
    // reputation back to 100.
    struct SCase {
        DWORD nVersion;
        DWORD nExperience;
        SHORT nReputation;
    };
    const SCase aCases[] = {{0, 89000, 100}, {1, 161000, 100}, {2, 200000, 100}, {3, 200000, 150}};
    for (const SCase& cCase : aCases) {
        // A new creature is made for each round, because the load at the end of the round before
        // forgot the party.
        CGameSprite* a = Creature("QFIGHTER");
        ASSERT_NE(a, nullptr);
        const DWORD nXP = 200000;
        memcpy(&a->BaseStat(24), &nXP, 4);
        PlaceParty({{0, a}});
        Game()->m_nReputation = 150;
        std::vector<BYTE> r = Save();
        // The save writes the current version, so an older record is imitated by changing only the
        // version field.
        Set(r, 100, cCase.nVersion);
        ASSERT_TRUE(Load(r)) << cCase.nVersion;
        ASSERT_NE(Loaded(0), nullptr);
        EXPECT_EQ(Experience(Loaded(0)), cCase.nExperience) << "version " << cCase.nVersion;
        EXPECT_EQ(Game()->m_nReputation, cCase.nReputation) << "version " << cCase.nVersion;
    }
}

// The chapter of a game begun at the expansion is its first, once it has
// one; the expansion's door and its spawn are set where missing or zero.
TEST_F(GameRecordTest, PlotVariablesAreSetOnlyWhereTheyAreMissingOrZero) {
    struct SCase {
        LONG nDoor;  // -1: missing
        LONG nInit;
        LONG nDoorAfter;
        LONG nSpawnAfter;
        BYTE bExpansionStart;
        LONG nChapter;  // -1: missing
        LONG nChapterAfter;
    };
    // The first case has both variables non-zero, so the door stays 2 and no spawn variable
    // appears. A zero or missing one gives door 1 and spawn 1 in the next two. Chapter 4 becomes 1
    // only with the expansion flag, and the last case shows that a missing chapter is not created.
    const SCase aCases[] = {{2, 1, 2, -999, 0, 4, 4},   {0, -1, 1, 1, 1, 4, 1},  {-1, 0, 1, 1, 0, -1, -999},
                            {2, 1, 2, -999, 1, -1, -999}};
    for (const SCase& c : aCases) {
        Game()->m_variables.ClearAll();
        if (c.nDoor != -1) SetVariable("EXPANSION_DOOR", c.nDoor);
        if (c.nInit != -1) SetVariable("9101_VASKEL_INIT", c.nInit);
        if (c.nChapter != -1) SetVariable("CHAPTER", c.nChapter);
        const std::vector<BYTE> r = Save();
        // The variables are cleared after the save, so what is found after the load came from the
        // record or from the load's corrections.
        Game()->m_variables.ClearAll();
        Game()->m_bExpansionStart = c.bExpansionStart;
        const BOOL bLoaded = Load(r);
        // The flag is lowered before the assertion, which may leave the test, so that it does not
        // stay set for whatever runs next.
        Game()->m_bExpansionStart = 0;
        ASSERT_TRUE(bLoaded);
        EXPECT_EQ(Variable("EXPANSION_DOOR"), c.nDoorAfter) << c.nDoor;
        EXPECT_EQ(Variable("9101_SPAWN_VASKEL"), c.nSpawnAfter) << c.nDoor;
        EXPECT_EQ(Variable("CHAPTER"), c.nChapterAfter) << int(c.bExpansionStart) << " " << c.nChapter;
    }
}

TEST_F(GameRecordTest, AFormationIndexOutsideTheFiveTakesTheFirst) {
    Game()->m_aQuickFormations[0] = 6;
    std::vector<BYTE> r = Save();
    // Byte 12 holds an index into the five quick formations, not the formation itself. Index 9
    // falls back to entry 0, whose value is 6; the 2 set beforehand shows that the load did write
    // the result.
    r[12] = 9;
    Game()->m_nCurrentFormation = 2;
    ASSERT_TRUE(Load(r));
    EXPECT_EQ(Game()->m_nCurrentFormation, 6);
}

// A client's formations are its player's own: a record the host sends
// leaves them as they were; a single player or the host takes the saved.
TEST_F(GameRecordTest, OnlyAMachineThatDecidesTakesTheSavedFormations) {
    for (int i = 0; i < 5; i++) Game()->m_aQuickFormations[i] = static_cast<SHORT>(i + 1);
    Game()->m_nCurrentFormation = 3;
    const std::vector<BYTE> r = Save();
    struct SCase {
        const char* szWhat;
        BOOL bSession;
        BOOL bHosting;
        SHORT nFormation;
        SHORT nFirstQuick;
    };
    // The record holds current formation 3 and first quick formation 1. Before each load they are
    // changed to 9 and 8, so a client that keeps its own shows 9 and 8 and the others show the
    // saved values.
    const SCase aCases[] = {{"a single player", FALSE, FALSE, 3, 1}, {"the host", TRUE, TRUE, 3, 1},
                            {"a client", TRUE, FALSE, 9, 8}};
    CNetwork& cNet = m_pApp->cNetwork;
    for (const SCase& c : aCases) {
        Game()->m_nCurrentFormation = 9;
        Game()->m_aQuickFormations[0] = 8;
        cNet.m_bSessionOpen = c.bSession;
        cNet.m_bSessionHosting = c.bHosting;
        const BOOL bLoaded = Load(r);
        // The session is closed before anything is asserted, so a failed case does not leave the
        // network state behind.
        cNet.m_bSessionOpen = FALSE;
        cNet.m_bSessionHosting = FALSE;
        ASSERT_TRUE(bLoaded) << c.szWhat;
        EXPECT_EQ(Game()->m_nCurrentFormation, c.nFormation) << c.szWhat;
        EXPECT_EQ(Game()->m_aQuickFormations[0], c.nFirstQuick) << c.szWhat;
    }
}

// Every damaged record is refused before the game changes: the gold the
// record would give is never taken.
TEST_F(GameRecordTest, DamagedRecordsAreRefusedWhole) {
    CGameSprite* a = Creature("QFIGHTER");
    ASSERT_NE(a, nullptr);
    PlaceParty({{0, a}});
    Game()->m_cJournal.AddEntryToChapter(100, 1, 45, 0);
    Game()->m_aAlignmentLevelLists[3].AddTail(new CResRef("QEAGLE"));
    Game()->m_nPartyGold = 500;
    // The good record has one member, one journal entry and one pool name, so each section that is
    // damaged below has something in it.
    const std::vector<BYTE> cGood = Save();
    const DWORD nJournal = At(cGood, 80);
    const DWORD nBlock = At(cGood, 104);
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aRecord;
    };
    std::vector<SCase> aCases;
    aCases.push_back({"the header alone", std::vector<BYTE>(cGood.begin(), cGood.begin() + 180)});
    aCases.push_back({"cut short", std::vector<BYTE>(cGood.begin(), cGood.end() - 1)});
    // The length must match the sections exactly: a surplus byte is refused just as a missing one
    // is.
    aCases.push_back({"a byte more", cGood});
    aCases.back().aRecord.push_back(0);
    aCases.push_back({"another signature", cGood});
    aCases.back().aRecord[4] = 'X';
    aCases.push_back({"seven members", cGood});
    Set(aCases.back().aRecord, 36, 7);
    aCases.push_back({"party past the end", cGood});
    // A check in 32 bits would be fooled: 0xFFFFFF00 plus one entry of 384 wraps round to 0x80,
    // which lies inside the record.
    Set(aCases.back().aRecord, 32, 0xFFFFFF00);
    aCases.push_back({"creatures past the end", cGood});
    // This count times 384 is 0 in 32 bits, so a wrapped product would look like an empty section.
    Set(aCases.back().aRecord, 52, 0x10000000);
    aCases.push_back({"a creature file past the end", cGood});
    Set(aCases.back().aRecord, 180 + 4, static_cast<DWORD>(cGood.size()) - 10);
    aCases.push_back({"a creature file that wraps", cGood});
    // An offset plus 0xFFFFFFF0 wraps to 16 below that offset, so the end would seem to lie inside
    // the record.
    Set(aCases.back().aRecord, 180 + 8, 0xFFFFFFF0);
    aCases.push_back({"a named creature that embeds one too", cGood});
    // An entry either names a creature file at offset 12 or embeds one. The embedded file is left
    // in place here, so the entry claims both.
    memcpy(&aCases.back().aRecord[180 + 12], "QFIGHTER", 8);
    aCases.push_back({"variables past the end", cGood});
    Set(aCases.back().aRecord, 60, 3);
    // Only 84 bytes remain behind this offset, room for one variable, while the count asks for
    // three.
    Set(aCases.back().aRecord, 56, static_cast<DWORD>(cGood.size()) - 84);
    aCases.push_back({"journal chapter 7", cGood});
    aCases.back().aRecord[nJournal + 8] = 7;
    aCases.push_back({"journal past the end", cGood});
    // Again a product that wraps: 0x40000000 entries of 12 bytes come to 0 in 32 bits.
    Set(aCases.back().aRecord, 76, 0x40000000);
    aCases.push_back({"familiar block past the end", cGood});
    // The block needs 400 bytes and only 100 are left.
    Set(aCases.back().aRecord, 104, static_cast<DWORD>(cGood.size()) - 100);
    aCases.push_back({"a familiar count past the end", cGood});
    // The pool counts start 76 bytes into the block, four bytes each, so this is the count of pool
    // 3. Multiplied by 8 bytes a name it would wrap to 0xFFFFFFF8.
    Set(aCases.back().aRecord, nBlock + 76 + 4 * 3, 0xFFFFFFFF);
    aCases.push_back({"familiar names past the end", cGood});
    // The offset of the names leaves 4 bytes, half of the one name that is stored.
    Set(aCases.back().aRecord, nBlock + 72, static_cast<DWORD>(cGood.size()) - 4);
    aCases.push_back({"reserved records", cGood});
    Set(aCases.back().aRecord, 44, 1);
    for (const SCase& c : aCases) {
        // The record would give 500, so a 3 that is still there shows that the refusal came before
        // the gold was taken.
        Game()->m_nPartyGold = 3;
        EXPECT_FALSE(Load(c.aRecord)) << c.szWhat;
        EXPECT_EQ(Game()->m_nPartyGold, 3u) << c.szWhat;
        EXPECT_EQ(Game()->m_nCharacters, 0) << c.szWhat;
    }
    EXPECT_FALSE(Game()->Unmarshal(nullptr, 0, FALSE));
    // The undamaged record must load, or the refusals above could have had a cause that all the
    // cases share.
    ASSERT_TRUE(Load(cGood)) << "the record itself is whole";
    EXPECT_EQ(Game()->m_nPartyGold, 500u);
}

// The record with the embedded creature of the party record at nRecord cut
// out, every offset past it moved back: a record that holds no creature.
std::vector<BYTE> WithoutCreature(const std::vector<BYTE>& a, size_t nRecord) {
    // The fixture's At and Set are protected members and cannot be reached from a free function.
    auto get = [](const std::vector<BYTE>& v, size_t n) {
        DWORD x = 0;
        memcpy(&x, &v[n], 4);
        return x;
    };
    auto set = [](std::vector<BYTE>& v, size_t n, DWORD x) { memcpy(&v[n], &x, 4); };
    const DWORD nAt = get(a, nRecord + 4);
    const DWORD nSize = get(a, nRecord + 8);
    std::vector<BYTE> r(a);
    r.erase(r.begin() + nAt, r.begin() + nAt + nSize);
    set(r, nRecord + 4, 0);
    set(r, nRecord + 8, 0);
    // Moves an offset back only if it points past the cut. With a file of 1000 bytes cut at 1500,
    // an offset of 3000 becomes 2000 and one of 180 stays.
    auto shift = [&](size_t nField) {
        if (get(r, nField) > nAt) set(r, nField, get(r, nField) - nSize);
    };
    const DWORD nFamiliar = get(a, 104);
    // The header offsets go first, because the loops below find the entries through them in the
    // shortened record, where sections past the cut have already moved.
    for (size_t nField : {32, 48, 56, 80, 104}) shift(nField);
    for (DWORD i = 0; i < get(r, 36); i++) shift(get(r, 32) + i * sizeof(S) + 4);
    for (DWORD i = 0; i < get(r, 52); i++) shift(get(r, 48) + i * sizeof(S) + 4);
    // The block's own offset to its names lies 72 bytes into it. An offset of 0 in the header
    // means there is no block and nothing to correct.
    if (nFamiliar != 0) shift(get(r, 104) + 72);
    return r;
}

// A member who cannot be brought back is named with the save and why, in
// the log and to the player, and the others play on; with no member left
// the load stops.
TEST_F(GameRecordTest, APartyMemberThatCannotBeBroughtBackIsNamedAndLeftOut) {
    CGameSprite* a = Creature("QFIGHTER");
    CGameSprite* b = Creature("QRANGER");
    ASSERT_TRUE(a && b);
    PlaceParty({{0, a}, {1, b}});
    const std::vector<BYTE> cGood = Save();
    const size_t nFirst = At(cGood, 32);
    const size_t nSecond = nFirst + sizeof(S);
    std::vector<BYTE> aEmpty = WithoutCreature(cGood, nSecond);
    std::vector<BYTE> aMissing = aEmpty;
    memcpy(&aMissing[nSecond + 12], "QVGONE\0\0", 8);
    std::vector<BYTE> aRefused = cGood;
    // Only the embedded file's signature is broken. Offsets and sizes stay right, so the record as
    // a whole passes and the refusal falls on this one creature.
    aRefused[At(cGood, nSecond + 4) + 1] = 'X';
    std::vector<BYTE> aVoice = cGood;
    // The voice folder lies 352 bytes into the entry. The path has 16 characters, and with its two
    // closing zeros 18 bytes are copied.
    memcpy(&aVoice[nSecond + 352], "..\\..\\..\\WINDOWS\0", 18);
    // Both entries lie ahead of the creature files, so nFirst still holds after the first cut.
    std::vector<BYTE> aNone = WithoutCreature(WithoutCreature(cGood, nSecond), nFirst);
    struct SCase {
        const char* szWhat;
        const std::vector<BYTE>& aRecord;
        bool bLoads;
        SHORT nMembers;
        const char* szWhy;
    };
    const SCase aCases[] = {
        {"no creature", aEmpty, true, 1, "holds no creature: it names no creature file and stores none; left out"},
        {"a missing creature file", aMissing, true, 1,
         "names creature file QVGONE, which is not found or cannot be read; left out"},
        {"a refused creature", aRefused, true, 1, "stores a creature file that has no creature file signature; left out"},
        {"a voice folder outside", aVoice, true, 2,
         "names the voice folder \"..\\..\\..\\WINDOWS\", which is no plain name; left out"},
        {"nobody left", aNone, false, 0, "no party member could be brought back; the load stops"},
    };
    Game()->m_sSaveGame = "QVSAVE";
    const std::string sLog = PathOf("record.log");
    // The queue owns its messages, so each is deleted as it is removed. It is emptied before the
    // first case so that only messages of the loads are counted.
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
    for (const SCase& c : aCases) {
        PlatformSetLogFile(sLog.c_str());
        EXPECT_EQ(Load(c.aRecord) != FALSE, c.bLoads) << c.szWhat;
        // The log is closed before it is read, and removed after each case, so a line cannot be
        // counted for the next one.
        PlatformSetLogFile(nullptr);
        if (c.bLoads) {
            EXPECT_EQ(Game()->m_nCharacters, c.nMembers) << c.szWhat;
        }
        std::ifstream cFile(sLog);
        size_t nLines = 0;
        for (std::string sLine; std::getline(cFile, sLine);) {
            // A line counts only if it has the save's name, the reason and, where the load goes
            // on, the second member's number. The line that stops the load concerns no single
            // member and is spared the last condition.
            nLines += sLine.find("Game record of save \"QVSAVE\"") != std::string::npos && sLine.find(c.szWhy) != std::string::npos &&
                      (!c.bLoads || sLine.find("party member 1 (") != std::string::npos);
        }
        cFile.close();
        std::filesystem::remove(sLog);
        EXPECT_EQ(nLines, 1u) << c.szWhat;
        // The player is told who stayed behind.
        size_t nTold = 0;
        while (!l.IsEmpty()) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            if (p->GetMsgSubType() == CMessageDisplayText::SUBTYPE) {
                const CString& sText = static_cast<CMessageDisplayText*>(p)->m_sText;
                nTold += std::string(sText).find("could not be brought back") != std::string::npos;
            }
            delete p;
        }
        // One message for one member left behind and two when both are. The bad voice folder gives
        // none: there only the folder is left out and the member still joins.
        EXPECT_EQ(nTold, c.nMembers == 1 ? 1u : c.bLoads ? 0u : 2u) << c.szWhat;
    }
}

// A creature the save cannot read fails the save instead of leaving a hole
// in the record.
TEST_F(GameRecordTest, AMemberThatCannotBeReadFailsTheSave) {
    CGameSprite* a = Creature("QFIGHTER");
    ASSERT_NE(a, nullptr);
    PlaceParty({{0, a}});
    // Slot 1 gets an id that was never handed out in this test, so the save finds no creature to
    // write for a member it has to store.
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = 0x7FFF0001;
    Game()->m_nCharacters = 2;
    // Both start with values that are neither null nor zero, so the checks show that a failed save
    // clears them itself.
    BYTE* p = reinterpret_cast<BYTE*>(1);
    LONG n = 5;
    EXPECT_FALSE(Game()->Marshal(&p, &n, FALSE));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0);
}

// The save's and the load's report of the party names each member as the
// player knows it: a character renamed when it was imported shows its new
// name, not the script name its file was made with.
TEST_F(GameRecordTest, ThePartyReportNamesARenamedMemberByItsNewName) {
    CGameSprite* a = Creature("QFIGHTER");
    ASSERT_NE(a, nullptr);
    ASSERT_STREQ(static_cast<LPCSTR>(a->GetLogName()), "Garrod");
    a->m_sName = "Brisk";
    const DWORD nNoName = 0xFFFFFFFF;
    // With the long name's reference set to all ones, the creature has no name from the game's
    // texts, and the report has to use m_sName.
    memcpy(&a->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), &nNoName, 4);
    PlaceParty({{0, a}});
    const std::string sLog = PathOf("party.log");
    PlatformSetLogFile(sLog.c_str());
    PartyReport::Tell(Game(), "saved");
    PlatformSetLogFile(nullptr);
    std::ifstream cFile(sLog);
    std::string sMember;
    for (std::string sLine; std::getline(cFile, sLine);) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a test for the prefix.
        if (sLine.rfind("Party saved: member 0 ", 0) == 0) sMember = sLine;
    }
    cFile.close();
    std::filesystem::remove(sLog);
    // The comma after the name ensures that the whole name matched. If no line was found, sMember
    // is empty and the check fails.
    EXPECT_EQ(sMember.rfind("Party saved: member 0 Brisk, ", 0), 0u) << sMember;
}

}  // namespace
