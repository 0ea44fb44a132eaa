// Status triggers of the scripted object on a small world: an area with a
// party member who carries a stack and a bag, a door, a chest, a trigger
// region and a few more creatures; the item and bag resources are written by
// the test. Every id the base class answers is asked once in one table; the
// longer families (name forms, the death counter, day periods, seeing,
// counting, items, levels) and the values that would divide by zero have
// their own cases.
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "QueuedMessages.h"
#include "../areas/AreasTestSupport.h"
#include "../creatures/ItemTestSupport.h"
#include "creatures/Item.h"
#include "effects/CreatureLinkTable.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameTrigger.h"
#include "script/AITrigger.h"
#include "script/Variable.h"

namespace {

constexpr DWORD HOUR = 4500;
// 45005 ticks. The 5 extra ticks put the clock inside hour 10 and not on its boundary, so the hour
// tests also show that the division drops the rest.
constexpr DWORD NOW = 10 * HOUR + 5;
// Two different kinds, so that a search for EA_TARGET finds the target and passes over FAR and
// GHOST.
constexpr BYTE EA_TARGET = 200;
constexpr BYTE EA_OTHER = 100;

// The object of triggers that have none.
const CAIObjectType ANY;

// Leaves the kind fields at 0 and the instance at -1, so the name is the one thing that can
// identify the object. It is looked up among the names that Name enters for the area.
CAIObjectType Named(const char* szName) { return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, nullptr, szName); }

// The fixture builds one small world whose numbers are chosen to fit the case tables below. A test
// describes a trigger as an STrigger, Evaluate turns it into a CAITrigger and asks an object, and
// the result is compared as true or false. Changing a value in SetUp can therefore upset cases in
// several tests. Triggers that remember an object also post messages, which QueuedLastObjects
// reads from the shared queue.
class StatusTriggersTest : public AreaTest {
protected:
    // The order matters: resources are written and listed before items use them, the area is
    // loaded before anything is placed in it, and the sorted lists are brought up to date last,
    // when all creatures stand in their places.
    void SetUp() override {
        AreaTest::SetUp();
        std::filesystem::create_directories(PathOf("goods"));
        WriteFile("goods/ARROW.ITM", ItemFile(5, 40));
        WriteFile("goods/GEM.ITM", ItemFile(34, 1));
        WriteFile("goods/KEY.ITM", ItemFile(1, 1));
        WriteFile("goods/BCLAW.ITM", ItemFile(20, 1));
        WriteFile("goods/BAG.ITM", ItemFile(CItem::TYPE_BAG, 1));
        // The bag's contents come from the store of the same name: 3 gems that tests looking into
        // bags count and the others do not.
        WriteFile("goods/BAG.STO", StoreFile({{"GEM", 3}}));
        RefreshGoods();

        // The search bitmap is named after the area with SR added, and has to exist before
        // LoadArea asks for the area.
        AddBitmap("TRIGSR", SearchRows(Room(40, 40)));
        m_pArea = LoadArea("TRIG", 0x10);
        m_pArea->m_header.m_wedName = CResRef("TRIG");
        // The area's battle song starts its countdown, which scripts compare.
        m_pArea->m_songs.m_songs[CGameArea::SONG_BATTLE] = 13;
        m_pArea->PlaySong(CGameArea::SONG_BATTLE, 0x101F4);
        ExploreAll(m_pArea);

        CVntGame& cGame = *Game();
        cGame.m_worldTime.m_gameTime = NOW;
        cGame.m_nPartyGold = 500;
        // The reputation cases compare with a tenth of this: 12 is equal, 11 is below and 13 is
        // above.
        cGame.m_nReputation = 120;
        cGame.m_cOptions.m_nDifficultyLevel = 3;
        cGame.m_bNightmareMode = TRUE;

        m_pCaller = Creature("CALLER", Centre(5, 5), CAIObjectType(2));
        m_pCaller->m_derivedStats.m_nLevel1 = 9;
        // A fixed number in place of chance, so the roll cases have one known outcome.
        m_pCaller->m_nRandom = 7;
        m_pCaller->m_timers.AddTail(new CAITimer(3, 10));

        // The type fields all differ (200, then 1 to 6), so a trigger that read the wrong field
        // would not match the value its case expects.
        m_pTarget = Creature("TARGET", Centre(6, 5), CAIObjectType(EA_TARGET, 1, 2, 3, 4, 5, 6));
        m_pTarget->SetBaseHitPoints(10);
        // 10 of 20 hit points make 50 percent, which the percentage cases meet with 50, 51 and 49.
        m_pTarget->m_derivedStats.m_nMaxHitPoints = 20;
        m_pTarget->BaseStat(CGAMESPRITE_BASESTATS_MORALE) = 7;
        m_pTarget->m_derivedStats.m_generalState = 0x40000;
        m_pTarget->m_derivedStats.m_anExtraFlagWords[0] = 0x20000;
        m_pTarget->m_derivedStats.m_nLevel1 = 5;
        m_pTarget->m_nHappiness = 3;
        m_pTarget->m_nSequence = 2;
        m_pTarget->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        Give(m_pTarget, CGameSpriteEquipment::SLOT_AMMO, "ARROW", 20);
        Give(m_pTarget, 18, "BAG");
        Give(m_pTarget, CGameSpriteEquipment::SLOT_CREATED_WEAPON, "BCLAW");
        // Membership is kept in two arrays, by character and by portrait. Both get the same id,
        // and the count has to agree with them.
        cGame.m_aCharacters[0] = cGame.m_aCharacterPortraits[0] = m_pTarget->m_id;
        cGame.m_nCharacters = 1;

        m_pFar = Creature("FAR", Centre(9, 5), CAIObjectType(EA_OTHER));
        m_pGhost = Creature("GHOST", Centre(30, 30), CAIObjectType(EA_OTHER));
        // Dead as well as deactivated, and far from the others, so the cases about dead and
        // inactive creatures have an object that the rest do not disturb.
        m_pGhost->m_derivedStats.m_generalState = CDERIVEDSTATS_STATE_DEAD;
        m_pGhost->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 1;

        CAreaFileDoorObject cDoorRecord;
        // The record is cleared as raw bytes so that the open flag is the one thing set in it. The
        // cast to void pointer keeps the compiler from objecting to clearing a class type this
        // way.
        memset(static_cast<void*>(&cDoorRecord), 0, sizeof(cDoorRecord));
        cDoorRecord.m_dwFlags = CGameDoor::FLAG_OPEN;
        m_pDoor = Placed(new CGameDoor(nullptr, cDoorRecord, nullptr, 0), "DOOR", Centre(20, 20));

        m_pChest = Placed(new CGameContainer(), "CHEST", Centre(22, 20));
        m_pChest->m_lstItems.AddTail(new CItem(CResRef("KEY")));

        // The rectangle reaches 10 units to each side of the target. TARGET is inside, and FAR,
        // three cells further along, is outside.
        m_pRegion = new CGameTrigger();
        m_pRegion->m_rBounds = {m_pTarget->GetPos()->x - 10, m_pTarget->GetPos()->y - 10, m_pTarget->GetPos()->x + 10,
                                m_pTarget->GetPos()->y + 10};
        Placed(m_pRegion, "REGION", Centre(6, 5));

        CVariableHash* pGlobals = cGame.GetVariables();
        SetVariable(pGlobals, "FLAG", 3);
        // Three states of a timer are needed: TIMER lies 100 ticks ahead, NOWTIMER equals the
        // clock, and NEVERSET, which the cases also name, is deliberately not created.
        SetVariable(pGlobals, "TIMER", static_cast<LONG>(NOW + 100));
        SetVariable(pGlobals, "NOWTIMER", static_cast<LONG>(NOW));
        // A death counter is an ordinary global variable, its name made of SPRITE_IS_DEAD and the
        // creature's name. BOB has died twice.
        SetVariable(pGlobals, "SPRITE_IS_DEADBOB", 2);
        SetVariable(m_pArea->GetVariables(), "AV", 2);
        GetCreatureLinkTable()->m_aLinks[0] = CCreatureLink{1, 2, 0};
        // Searches for seen creatures work from these lists. A test that adds a creature which
        // must be found by kind has to call this again.
        m_pArea->UpdateSortedLists();
    }
    // The link table is reached through a global function and not through the area, so it is freed
    // here and does not carry the link over to the next test.
    void TearDown() override {
        FreeCreatureLinkTable();
        AreaTest::TearDown();
    }

    // The constructor is handed the object array, so m_id is already valid on the next lines. The
    // type is assigned first, as it would otherwise overwrite the instance and name put into it.
    CFakeCreature* Creature(const char* szName, const POINT& pt, const CAIObjectType& cType) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->m_typeAI = cType;
        p->m_typeAI.m_nInstance = p->m_id;
        p->m_typeAI.m_sName = szName;
        p->Enter(m_pArea, pt, FALSE);
        Name(szName, p->m_id);
        return p;
    }
    // For objects whose constructors do not register them: Add assigns m_id, which Name then
    // stores. Calling Name earlier would record an id that is not the object's.
    template <class T>
    T* Placed(T* p, const char* szName, const POINT& pt) {
        Objects().Add(&p->m_id, p);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_BACK);
        Name(szName, p->m_id);
        return p;
    }
    // Lists the folder of item and store resources again after a change.
    void RefreshGoods() { Relist("goods"); }
    // Every tile explored and seen, so that searches from creatures outside
    // the party see what is in range.
    static void ExploreAll(CGameArea* pArea) {
        CVisibilityMap& c = pArea->m_cVisibility;
        for (LONG i = 0; i < c.GetWidth() * c.GetHeight(); i++) c.m_pMap[i].store(0x81);
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // Enters the object's id under its name in the area's table. Doors, chests and regions go in
    // as well as creatures, which is what lets Named find them.
    void Name(const char* szName, LONG nId) { SetVariable(m_pArea->GetNamedCreatures(), szName, nId); }
    // Changes the value in place when the name exists and adds an entry only otherwise, so setting
    // a variable twice leaves one entry with the later value.
    static void SetVariable(CVariableHash* pTable, const char* szName, LONG nValue) {
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nValue;
        if (CVariable* p = pTable->FindKey(szName)) {
            p->m_nValue = nValue;
        } else {
            pTable->AddKey(c);
        }
    }
    // The slot owns its item: the one already there is deleted before the new one goes in. A stack
    // left at 0 still counts as one item, as the single gem in the item cases shows.
    static void Give(CGameSprite* p, SHORT nSlot, const char* szItem, WORD nStack = 0) {
        CItem* pItem = new CItem(CResRef(szItem));
        pItem->m_useCount1 = nStack;
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = pItem;
    }

    // The members are ordered so that a case can stop early: id, first number and object come
    // first, and the rarer numbers and strings fall back to their defaults. The CAITrigger
    // constructor takes the object before the number, so the two orders must not be mixed up.
    struct STrigger {
        SHORT nId;
        LONG nParam1 = 0;
        CAIObjectType cObject = CAIObjectType();
        LONG nParam2 = 0;
        LONG nParam3 = 0;
        const char* szParam1 = "";
        const char* szParam2 = "";
    };
    // Builds a fresh trigger for each question, so nothing that evaluation might do to it reaches
    // the case table.
    static LONG Evaluate(CGameAIBase* pCaller, const STrigger& t) {
        CAITrigger c(t.nId, t.cObject, t.nParam1);
        c.m_nParam2 = t.nParam2;
        c.m_nParam3 = t.nParam3;
        c.m_sParam1 = t.szParam1;
        c.m_sParam2 = t.szParam2;
        return pCaller->EvaluateStatusTrigger(c);
    }
    LONG Evaluate(const STrigger& t) { return Evaluate(m_pCaller, t); }
    // Leaves the messages in the queue. The pointers returned are good only until DropMessages,
    // and the list grows with each new posting, which is why the tests index it by order of
    // arrival.
    std::vector<CMessageSetTriggerObject*> QueuedLastObjects() {
        std::vector<CMessageSetTriggerObject*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == 47) a.push_back(static_cast<CMessageSetTriggerObject*>(p));
        }
        return a;
    }

    CGameArea* m_pArea = nullptr;
    CFakeCreature* m_pCaller = nullptr;
    CFakeCreature* m_pTarget = nullptr;
    CFakeCreature* m_pFar = nullptr;
    CFakeCreature* m_pGhost = nullptr;
    CGameDoor* m_pDoor = nullptr;
    CGameContainer* m_pChest = nullptr;
    CGameTrigger* m_pRegion = nullptr;
};

// One row for each id the base class answers, then a sweep over the neighbouring ids to show that
// nothing else responds. Families of equal, greater and less use the true value and its
// neighbours, for example gold 500 with 500, 499 and 501.
TEST_F(StatusTriggersTest, EveryAnsweredIdRunsItsOwnTestAndEveryOtherIdGivesZero) {
    const CAIObjectType T = Named("TARGET");
    const CAIObjectType cEnemies(EA_TARGET);
    // Taken from the game's own calculations, so the cases below check the comparison with the
    // exact value and with one below and one above, not the formula behind it.
    const LONG nReaction = m_pCaller->ComputeReaction(m_pTarget);
    const LONG nAverage = m_pTarget->m_derivedStats.GetAverageLevel(3);
    const LONG tx = m_pTarget->GetPos()->x;
    const LONG ty = m_pTarget->GetPos()->y;
    // One case compares this field and uses it up: it is 255 afterwards, as checked behind the
    // loop. The same question could not hold twice in this table.
    m_pCaller->m_lastObject6.m_nEA = EA_TARGET;
    struct SCase {
        STrigger t;
        BOOL bHolds;
        // The caller: 0 the creature, 1 the trigger region.
        int nCaller;
    };
    // Each case is set so that its test holds (0x4030 alone never does).
    const SCase aCases[] = {
        {{0x400A, 6, T}, 1, 0},
        {{0x400B, EA_TARGET, T}, 1, 0},
        {{0x400C, 3, T}, 1, 0},
        {{0x400D, 0, T}, 1, 0},
        {{0x400E, 1, T}, 1, 0},
        {{0x400F, 3, ANY, 0, 0, "GLOBALFLAG"}, 1, 0},
        {{0x4010, 10, T}, 1, 0},
        {{0x4011, 9, T}, 1, 0},
        {{0x4012, 11, T}, 1, 0},
        {{0x4013, 0, T}, 1, 0},
        {{0x4014, 7, T}, 1, 0},
        {{0x4015, 6, T}, 1, 0},
        {{0x4016, 8, T}, 1, 0},
        {{0x4017, 2, T}, 1, 0},
        {{0x4018, 0, T}, 1, 0},
        {{0x4019, 12, T}, 1, 0},
        {{0x401A, 11, T}, 1, 0},
        {{0x401B, 13, T}, 1, 0},
        {{0x401C, 0, T}, 1, 0},
        {{0x401D, 4, T}, 1, 0},
        {{0x401E, 10}, 1, 0},
        {{0x401F, 0}, 1, 0},
        {{0x4023}, 1, 0},
        {{0x4027, 1}, 1, 0},
        {{0x4028, 1, cEnemies}, 1, 0},
        {{0x4029, 2, cEnemies}, 1, 0},
        {{0x402A, 0, cEnemies}, 1, 0},
        {{0x402B}, 1, 0},
        {{0x402C, 50, T}, 1, 0},
        {{0x402D, 51, T}, 1, 0},
        {{0x402E, 49, T}, 1, 0},
        {{0x4030, 0, T}, 0, 0},
        {{0x4034, 2, ANY, 0, 0, "GLOBALFLAG"}, 1, 0},
        {{0x4035, 4, ANY, 0, 0, "GLOBALFLAG"}, 1, 0},
        {{0x4037, 0x40000, T}, 1, 0},
        {{0x4038, 0x1, T}, 1, 0},
        {{0x403C, nReaction, T}, 1, 0},
        {{0x403D, nReaction - 1, T}, 1, 0},
        {{0x403E, nReaction + 1, T}, 1, 0},
        {{0x403F, 0, ANY, 0, 0, "NOWTIMER", "GLOBAL"}, 1, 0},
        {{0x4040, 0, ANY, 0, 0, "NEVERSET", "GLOBAL"}, 1, 0},
        {{0x4041, 0, ANY, 0, 0, "TIMER", "GLOBAL"}, 1, 0},
        {{0x4042, 0, ANY, 0, 0, "GEM"}, 1, 0},
        {{0x4043, 0, T}, 1, 0},
        {{0x4044, 5, T, CDERIVEDSTATS_STAT_LEVEL1}, 1, 0},
        {{0x4045, 4, T, CDERIVEDSTATS_STAT_LEVEL1}, 1, 0},
        {{0x4046, 6, T, CDERIVEDSTATS_STAT_LEVEL1}, 1, 0},
        {{0x4047, 5, ANY, 3}, 1, 0},  // 7 % 5 + 1 is 3
        {{0x4048, 5, ANY, 2}, 1, 0},
        {{0x4049, 5, ANY, 4}, 1, 0},
        {{0x404D, 5, T}, 1, 0},
        {{0x404E, 500}, 1, 0},
        {{0x404F, 499}, 1, 0},
        {{0x4050, 501}, 1, 0},
        {{0x4051, 0, ANY, 0, 0, "BOB"}, 1, 0},
        {{0x4061, 0, T, 0, 0, "GEM"}, 1, 0},
        {{0x4064, 0, T}, 1, 0},
        {{0x4065, 3, T}, 1, 0},
        {{0x4066, 2, T}, 1, 0},
        {{0x4067, 4, T}, 1, 0},
        {{0x4068, 9}, 1, 0},
        {{0x4069, 11}, 1, 0},
        {{0x406A, 1}, 1, 0},
        {{0x406B, 0}, 1, 0},
        {{0x406C, 2}, 1, 0},
        {{0x4071, 2, ANY, 0, 0, "BOB"}, 1, 0},
        {{0x4072, 1, ANY, 0, 0, "BOB"}, 1, 0},
        {{0x4073, 3, ANY, 0, 0, "BOB"}, 1, 0},
        {{0x4074, 0, T}, 1, 0},
        {{0x4075, 0, Named("CHEST"), 0, 0, "KEY"}, 1, 0},
        {{0x4076, 1, Named("DOOR")}, 1, 0},
        {{0x4077, 20, T, 0, 0, "ARROW"}, 1, 0},
        {{0x4078, 19, T, 0, 0, "ARROW"}, 1, 0},
        {{0x4079, 21, T, 0, 0, "ARROW"}, 1, 0},
        {{0x407A, 20, ANY, 0, 0, "ARROW"}, 1, 0},
        {{0x407B, 19, ANY, 0, 0, "ARROW"}, 1, 0},
        {{0x407C, 21, ANY, 0, 0, "ARROW"}, 1, 0},
        {{0x407D, 0, T}, 1, 1},
        {{0x407E, 0, ANY, 0, 0, "ELSEWHERE"}, 1, 0},
        {{0x407F, 0, T, 0, 0, "ARROW"}, 1, 0},
        {{0x4080, 0, cEnemies}, 1, 0},  // one seen, one member
        {{0x4081, 1, cEnemies}, 1, 0},
        {{0x4082, -1, cEnemies}, 1, 0},
        {{0x4083, CGameArea::BATTLE_TICKS}, 1, 0},
        {{0x4084, CGameArea::BATTLE_TICKS + 1}, 1, 0},
        {{0x4085, CGameArea::BATTLE_TICKS - 1}, 1, 0},
        {{0x4086, 0x10}, 1, 0},
        {{0x4090, 0, T}, 1, 0},
        {{0x4092, 0, T, 0, 0, "FAR"}, 1, 0},
        {{0x4094, nAverage, T}, 1, 0},
        {{0x4095, nAverage - 1, T}, 1, 0},
        {{0x4096, nAverage + 1, T}, 1, 0},
        {{0x4097, 3}, 1, 0},
        {{0x40A5, 1, ANY, 1, 0, "GLOBAL:FLAG"}, 1, 0},
        {{0x40A6, 1, ANY, 0, 0, "GLOBAL:FLAG", "TRIG:AV"}, 1, 0},  // 3 AND 2
        {{0x40A7, 0, Named("GHOST")}, 1, 0},
        {{0x40A8, 1, T}, 1, 0},
        {{0x40A9, tx, T, ty, 0}, 1, 0},
        {{0x40AA, 5}, 1, 0},
        {{0x40AB, 3, ANY, 1}, 1, 0},
        {{0x40AC, 0x20000, T}, 1, 0},
        {{0x40AD, 2, T}, 1, 0},
        {{0x40AE}, 1, 0},
        {{0x40AF, 2, T}, 1, 0},
        {{0x40B0, 0, Named("GHOST")}, 1, 0},
        {{0x40B2, 1, T}, 1, 0},
        {{0x40B3, 0, T}, 1, 0},
        {{0x40B4, 2, T}, 1, 0},
        {{0x40B5, 24, T}, 1, 0},  // 20 arrows, 3 gems in the bag, the claw
        {{0x40B6, 23, T}, 1, 0},
        {{0x40B7, 25, T}, 1, 0},
        {{0x40B8, 0, T}, 1, 0},
        {{0x40B9, 0, Named("CHEST")}, 1, 0},
        {{0x40C0, 0, Named("CALLER")}, 1, 0},
        {{0x40C1, 4, T, 0, 0, "ARROW"}, 1, 0},
        {{0x40C2, 3, T, 0, 0, "ARROW"}, 1, 0},
        {{0x40C3, 5, T, 0, 0, "ARROW"}, 1, 0},
        {{0x40C4, 5, ANY, 1}, 1, 0},
    };
    // Guards against a row being lost or added unnoticed; the number has to follow any change of
    // the table.
    ASSERT_EQ(sizeof(aCases) / sizeof(aCases[0]), 118u);
    std::vector<bool> aAnswered(0x4100, false);
    for (const SCase& c : aCases) {
        aAnswered[static_cast<size_t>(c.t.nId)] = true;
        // The region is needed for 0x407D, which only a region answers. The cast gives both
        // branches of the choice a common type.
        CGameAIBase* pCaller = c.nCaller == 1 ? static_cast<CGameAIBase*>(m_pRegion) : m_pCaller;
        const LONG nResult = Evaluate(pCaller, c.t);
        // Compared as truth values, because a trigger that holds need not return exactly 1.
        EXPECT_EQ(nResult != 0, c.bHolds != 0) << std::hex << c.t.nId << " gave " << nResult;
    }
    // The last-object field test forgets the field it compared.
    EXPECT_EQ(m_pCaller->m_lastObject6.m_nEA, 255);
    // The rest of the range and ids on either side: never, whatever the
    // trigger says.
    for (int nId = 0x3FF0; nId < 0x40D0; nId++) {
        // Ids from the table are skipped even where the expected answer was 0, as with 0x4030. The
        // range check comes first so that the flags are read only for ids the table covers.
        if (nId >= 0x400A && nId <= 0x40C4 && aAnswered[static_cast<size_t>(nId)]) continue;
        // A creature answers these itself (GameSpriteCastStatusTest): it
        // stands at its saved location, and its counters are below 1.
        if (nId == 0x403B || nId == 0x405B || nId == 0x406F || nId == 0x4099 || nId == 0x40A2) continue;
        // All parameters are filled with plausible values, so a 0 comes from the id being unknown
        // and not from an empty trigger.
        EXPECT_EQ(Evaluate({static_cast<SHORT>(nId), 1, T, 1, 1, "GLOBALFLAG", "GLOBAL"}), 0) << std::hex << nId;
    }
    // The same question as the first row of the table, which holds, but with the top bit of the id
    // set. It must fail, so the id has to be compared whole and not masked first.
    EXPECT_EQ(Evaluate({static_cast<SHORT>(0xC00A), 6, T}), 0);
}

// When the name finds nobody, the type fields read as 255, so comparing with 255 holds. Tests of
// numbers such as hit points or level fail even when compared with 0. The dead test, 0x40B0, holds
// for a missing object.
TEST_F(StatusTriggersTest, AnObjectNotFoundLeavesTheUnresolvedFieldsAndFailsTheOtherWays) {
    const CAIObjectType cNobody = Named("NOBODY");
    struct SCase {
        SHORT nId;
        LONG nParam1;
        LONG nHolds;
    };
    const SCase aCases[] = {
        {0x400B, 255, 1}, {0x400B, EA_TARGET, 0}, {0x400A, 255, 1}, {0x404D, 0, 0},
        {0x400D, 0, 0},   {0x4010, 0, 0},         {0x40B0, 0, 1},   {0x4077, 0, 0},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Evaluate({c.nId, c.nParam1, cNobody}) != 0, c.nHolds != 0) << std::hex << c.nId;
    }
    // The script's own specifier is not rewritten by the decode.
    CAITrigger cTrigger(0x400B, Named("TARGET"), EA_TARGET);
    EXPECT_NE(m_pCaller->EvaluateStatusTrigger(cTrigger), 0);
    // Both fields still have the values Named gave them, although the trigger was answered with
    // the target's own EA of 200.
    EXPECT_EQ(cTrigger.m_object.m_nEA, 0);
    EXPECT_EQ(cTrigger.m_object.m_nInstance, -1);
}

// Three ways of naming a variable are covered: scope and name run together, scope in a second
// string, and scope and name joined by a colon. They differ in what a missing variable or scope
// does: a missing global counts as 0, while an unknown area makes the test fail.
TEST_F(StatusTriggersTest, VariablesAreNamedByPrefixTimerAndColonForms) {
    SetVariable(Game()->GetVariables(), "CHAPTER", 4);
    // Local variables belong to the creature. The door asked for them has none, so the test fails
    // even when the value compared is 0.
    SetVariable(m_pCaller->GetLocalVariables(), "MINE", 8);
    struct SCase {
        const char* szWhat;
        STrigger t;
        LONG nHolds;
        // Asked by the door instead of the creature.
        BOOL bDoor;
    };
    // In the colon form the second number picks the operation: 1 is AND, 2 is OR, 3 is XOR, and
    // anything else fails. With FLAG at 3, XOR 3 leaves 0 and fails, XOR 1 leaves 2 and holds. The
    // form with two variables carries the operation in the first number; there a missing second
    // operand counts as 0, so 3 AND 0 fails and 3 OR 0 holds, but an unknown area for the first
    // variable fails at once.
    const SCase aCases[] = {
        {"prefix, global", {0x400F, 4, ANY, 0, 0, "globalchapter"}, 1, FALSE},
        {"prefix, missing global counts 0", {0x400F, 0, ANY, 0, 0, "GLOBALNOTHING"}, 1, FALSE},
        {"prefix, missing, less", {0x4035, 1, ANY, 0, 0, "GLOBALNOTHING"}, 1, FALSE},
        {"prefix, missing, greater", {0x4034, -1, ANY, 0, 0, "GLOBALNOTHING"}, 1, FALSE},
        {"prefix, locals", {0x400F, 8, ANY, 0, 0, "LOCALSMINE"}, 1, FALSE},
        {"prefix, locals on a door", {0x400F, 0, ANY, 0, 0, "LOCALSMINE"}, 0, TRUE},
        {"prefix, locals on a door, missing", {0x400F, 0, ANY, 0, 0, "LOCALSNOTHING"}, 0, TRUE},
        {"prefix, my area", {0x400F, 2, ANY, 0, 0, "MYAREAAV"}, 1, FALSE},
        {"prefix, my area from a door", {0x400F, 2, ANY, 0, 0, "MYAREAAV"}, 1, TRUE},
        {"prefix, no such area", {0x400F, 0, ANY, 0, 0, "NOAREAAV"}, 0, FALSE},
        {"prefix, scope alone", {0x400F, 0, ANY, 0, 0, "GLOBAL"}, 1, FALSE},
        {"timer, set to now", {0x403F, 0, ANY, 0, 0, "NOWTIMER", "global"}, 1, FALSE},
        {"timer, set to now, not run out", {0x4040, 0, ANY, 0, 0, "NOWTIMER", "GLOBAL"}, 0, FALSE},
        {"timer, set to now, not running", {0x4041, 0, ANY, 0, 0, "NOWTIMER", "GLOBAL"}, 0, FALSE},
        {"timer, never set, run out", {0x4040, 0, ANY, 0, 0, "NEVERSET", "GLOBAL"}, 1, FALSE},
        {"timer, never set, not running", {0x4041, 0, ANY, 0, 0, "NEVERSET", "GLOBAL"}, 0, FALSE},
        {"timer, locals on a door", {0x4040, 0, ANY, 0, 0, "NEVERSET", "LOCALS"}, 0, TRUE},
        {"timer, scope cut at six", {0x4041, 0, ANY, 0, 0, "TIMER", "GLOBALXX"}, 1, FALSE},
        {"colon, or", {0x40A5, 0, ANY, 2, 0, "GLOBAL:FLAG"}, 1, FALSE},
        {"colon, xor equal", {0x40A5, 3, ANY, 3, 0, "GLOBAL:FLAG"}, 0, FALSE},
        {"colon, xor different", {0x40A5, 1, ANY, 3, 0, "GLOBAL:FLAG"}, 1, FALSE},
        {"colon, and disjoint", {0x40A5, 4, ANY, 1, 0, "GLOBAL:FLAG"}, 0, FALSE},
        {"colon, unknown operation", {0x40A5, 1, ANY, 4, 0, "GLOBAL:FLAG"}, 0, FALSE},
        {"colon, missing with 0", {0x40A5, 0, ANY, 1, 0, "GLOBAL:NOTHING"}, 1, FALSE},
        {"colon, missing with 1", {0x40A5, 1, ANY, 1, 0, "GLOBAL:NOTHING"}, 0, FALSE},
        {"colon, none: no area", {0x40A5, 0, ANY, 1, 0, "FLAG"}, 0, FALSE},
        {"two, operand missing, and", {0x40A6, 1, ANY, 0, 0, "GLOBAL:FLAG", "GLOBAL:NOTHING"}, 0, FALSE},
        {"two, operand missing, or", {0x40A6, 2, ANY, 0, 0, "GLOBAL:FLAG", "GLOBAL:NOTHING"}, 1, FALSE},
        {"two, operand's area missing, xor", {0x40A6, 3, ANY, 0, 0, "GLOBAL:FLAG", "NOAREA:AV"}, 1, FALSE},
        {"two, first's area missing", {0x40A6, 0, ANY, 0, 0, "NOAREA:AV", "GLOBAL:FLAG"}, 0, FALSE},
        {"two, first missing with 0", {0x40A6, 0, ANY, 0, 0, "GLOBAL:NOTHING", "GLOBAL:FLAG"}, 1, FALSE},
        {"two, my area", {0x40A6, 1, ANY, 0, 0, "MYAREA:AV", "GLOBAL:FLAG"}, 1, FALSE},
    };
    for (const SCase& c : aCases) {
        CGameAIBase* pCaller = c.bDoor ? static_cast<CGameAIBase*>(m_pDoor) : m_pCaller;
        EXPECT_EQ(Evaluate(pCaller, c.t) != 0, c.nHolds != 0) << c.szWhat;
    }
    // Reading creates nothing.
    EXPECT_EQ(Game()->GetVariables()->FindKey("NOTHING"), nullptr);
    EXPECT_EQ(Game()->GetVariables()->FindKey("NEVERSET"), nullptr);
}

// SPRITE_IS_DEAD has 14 characters, and 18 more of the creature's name fill 32. The letters A to R
// are exactly 18, so longer names ending differently share this counter.
TEST_F(StatusTriggersTest, TheDeathCounterNameIsCutAtEighteenCharacters) {
    SetVariable(Game()->GetVariables(), "SPRITE_IS_DEADABCDEFGHIJKLMNOPQR", 1);
    struct SCase {
        SHORT nId;
        LONG nParam1;
        const char* szName;
        LONG nHolds;
    };
    // The name with 17 letters must not match: the cut shortens what is asked for and does not
    // turn the search into one by prefix. A name without a counter counts as 0 deaths, so equal to
    // 0, less than 1 and greater than -1 all hold for it.
    const SCase aCases[] = {
        {0x4051, 0, "ABCDEFGHIJKLMNOPQR", 1},
        {0x4051, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1},
        {0x4071, 1, "abcdefghijklmnopqrXYZ", 1},
        {0x4051, 0, "ABCDEFGHIJKLMNOPQ", 0},
        {0x4051, 0, "NEVERDIED", 0},
        {0x4071, 0, "NEVERDIED", 1},
        {0x4073, 1, "NEVERDIED", 1},
        {0x4072, -1, "NEVERDIED", 1},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Evaluate({c.nId, c.nParam1, ANY, 0, 0, c.szName}) != 0, c.nHolds != 0)
            << std::hex << c.nId << " " << c.szName;
    }
    // A counter at 0 is no death.
    SetVariable(Game()->GetVariables(), "SPRITE_IS_DEADZERO", 0);
    EXPECT_EQ(Evaluate({0x4051, 0, ANY, 0, 0, "ZERO"}), 0);
}

// A day has 108000 ticks, 24 hours of 4500. Dawn starts at 27000 (hour 6), day at 31500 (hour 7),
// dusk at 94500 (hour 21) and night at 99000 (hour 22). Each boundary is tried with the tick
// before it, and later days must repeat the first: 139499 is 31499 on the second day, still dawn.
TEST_F(StatusTriggersTest, PeriodsOfTheDayChangeAtTheirBoundaryTicks) {
    struct SCase {
        DWORD nTime;
        LONG nPeriod;
    };
    // 0 day, 1 dusk, 2 night, 3 dawn.
    const SCase aCases[] = {
        {0, 2},     {26999, 2}, {27000, 3},  {31499, 3},  {31500, 0},  {94499, 0},  {94500, 1},
        {98999, 1}, {99000, 2}, {107999, 2}, {108000, 2}, {139499, 3}, {139500, 0}, {108000 * 40 + 500, 2},
    };
    for (const SCase& c : aCases) {
        Game()->m_worldTime.m_gameTime = c.nTime;
        // Goes one past the last period, so a number that names no period is shown never to hold.
        for (LONG nPeriod = 0; nPeriod <= 4; nPeriod++) {
            EXPECT_EQ(Evaluate({0x401F, nPeriod}) != 0, nPeriod == c.nPeriod) << c.nTime << " period " << nPeriod;
        }
        // The day is taken off before dividing: 139499 leaves 31499, which is hour 6.
        const LONG nHour = static_cast<LONG>(c.nTime % 108000 / HOUR);
        EXPECT_NE(Evaluate({0x401E, nHour}), 0) << c.nTime;
    }
}

// Seeing does three things besides answering: it remembers the object in m_lastObject8, starts the
// countdown when a party member is seen, and posts a message if the object differs from the one
// remembered. The steps build on each other, since each one starts from the object the last one
// left behind.
TEST_F(StatusTriggersTest, SeeingAKindPostsTheLastObjectOncePerNewlySeenObject) {
    // Messages posted while the world was set up would spoil the counts below.
    DropMessages();
    const CAIObjectType cEnemies(EA_TARGET);
    // A party member seen: the activity countdown is set.
    EXPECT_NE(Evaluate({0x401C, 0, cEnemies}), 0);
    EXPECT_EQ(m_pCaller->m_lastObject8.m_nInstance, m_pTarget->m_id);
    EXPECT_EQ(m_pCaller->m_nObjectValue, 32);
    EXPECT_EQ(m_pCaller->m_nSightingCountdown, 32) << "the creature's own countdown, which its update keeps";
    // The world clock is switched on for just one update and off again, so the countdown moves
    // from 32 to 31 and the later steps run with the clock stopped.
    Game()->m_worldTime.m_active = TRUE;
    m_pCaller->AIUpdate();
    Game()->m_worldTime.m_active = FALSE;
    EXPECT_EQ(m_pCaller->m_nObjectValue, 31) << "counted down once by the update, not overwritten";
    ASSERT_EQ(QueuedLastObjects().size(), 1u);
    EXPECT_EQ(QueuedLastObjects()[0]->m_nEventId, 0x401C);
    EXPECT_EQ(QueuedLastObjects()[0]->m_object.m_nInstance, m_pTarget->m_id);
    // The same object again: nothing more is told.
    EXPECT_NE(Evaluate({0x401C, 0, cEnemies}), 0);
    EXPECT_NE(Evaluate({0x4074, 0, cEnemies}), 0);
    EXPECT_EQ(QueuedLastObjects().size(), 1u);
    // Another one comes nearer: it is told once.
    CFakeCreature* pNear =
        Creature("NEAR", {m_pCaller->GetPos()->x + 4, m_pCaller->GetPos()->y}, CAIObjectType(EA_TARGET));
    // The new creature stands 4 units from the caller and the target a whole cell away, so it is
    // the nearest once the lists are sorted anew.
    m_pArea->UpdateSortedLists();
    EXPECT_NE(Evaluate({0x401C, 0, cEnemies}), 0);
    EXPECT_NE(Evaluate({0x401C, 0, cEnemies}), 0);
    ASSERT_EQ(QueuedLastObjects().size(), 2u);
    EXPECT_EQ(QueuedLastObjects()[1]->m_object.m_nInstance, pNear->m_id);
    // Nobody of the kind: no hold, nothing told.
    EXPECT_EQ(Evaluate({0x401C, 0, CAIObjectType(77)}), 0);
    EXPECT_EQ(QueuedLastObjects().size(), 2u);
    DropMessages();

    // A particular object: remembered whole, once while it stays the same.
    EXPECT_NE(Evaluate({0x401C, 0, Named("FAR")}), 0);
    EXPECT_NE(Evaluate({0x401C, 0, Named("FAR")}), 0);
    ASSERT_EQ(QueuedLastObjects().size(), 1u);
    // The trigger's object had only a name and an EA of 0. The message carries the EA of the
    // creature itself, so it is the found object's type that was stored.
    EXPECT_EQ(QueuedLastObjects()[0]->m_object.m_nEA, EA_OTHER);
    EXPECT_EQ(m_pCaller->m_lastObject8.m_nInstance, m_pFar->m_id);
    DropMessages();
    // One in another area is not seen, however close its coordinates.
    AddBitmap("AWAYSR", SearchRows(Room(10, 10)));
    CGameArea* pOther = LoadArea("AWAY");
    CFakeCreature* pAway = new CFakeCreature(Objects());
    pAway->m_typeAI = CAIObjectType(EA_OTHER);
    // Cell (5, 5) is also where the caller stands in its own area. It is asked for by id, because
    // its name was not entered anywhere.
    pAway->AddToArea(pOther, Centre(5, 5), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Evaluate({0x401C, 0, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pAway->m_id)}), 0);
    EXPECT_TRUE(QueuedLastObjects().empty());
}

TEST_F(StatusTriggersTest, ARegionRemembersWhoStandsInsideIt) {
    DropMessages();
    EXPECT_NE(Evaluate(m_pRegion, {0x407D, 0, Named("TARGET")}), 0);
    EXPECT_EQ(m_pRegion->m_lastObject7.m_nInstance, m_pTarget->m_id);
    ASSERT_EQ(QueuedLastObjects().size(), 1u);
    // Unlike 0x401C, which sends its own id, the region's message carries the event 0.
    EXPECT_EQ(QueuedLastObjects()[0]->m_nEventId, 0);
    DropMessages();
    EXPECT_EQ(Evaluate(m_pRegion, {0x407D, 0, Named("FAR")}), 0);
    // Only a region asks.
    EXPECT_EQ(Evaluate(m_pDoor, {0x407D, 0, Named("TARGET")}), 0);
    EXPECT_EQ(Evaluate({0x407D, 0, Named("TARGET")}), 0);
    EXPECT_TRUE(QueuedLastObjects().empty());
}

// The wall is column 4, with the watcher at (3, 1) on one side and one creature at (5, 1) on the
// other. 0x4018 measures distance alone and holds through the wall; 0x4013 also needs a clear line
// and fails there.
TEST_F(StatusTriggersTest, NearnessCountsCellsAndSightStopsAtWalls) {
    AddBitmap("WALLSR", SearchRows({"##########", "#...#....#", "#...#....#", "##########"}));
    CGameArea* pWalled = LoadArea("WALL");
    CFakeCreature* pWatcher = new CFakeCreature(Objects());
    pWatcher->AddToArea(pWalled, Centre(3, 1), 0, CGameObject::LIST_FRONT);
    CFakeCreature* pBehind = new CFakeCreature(Objects());
    pBehind->m_typeAI = CAIObjectType(EA_OTHER);
    pBehind->AddToArea(pWalled, Centre(5, 1), 0, CGameObject::LIST_FRONT);
    CFakeCreature* pBeside = new CFakeCreature(Objects());
    pBeside->m_typeAI = CAIObjectType(EA_OTHER);
    pBeside->AddToArea(pWalled, Centre(2, 2), 0, CGameObject::LIST_FRONT);
    // Finds the creatures by instance id, because they were placed without being entered in the
    // area's table of names.
    const auto Id = [](CGameObject* p) { return CAIObjectType(0, 0, 0, 0, 0, 0, 0, p->m_id); };
    // Beside on a diagonal: two cells squared; behind the wall: four.
    EXPECT_EQ(Evaluate(pWatcher, {0x4018, 0, Id(pBeside)}), 0);
    EXPECT_NE(Evaluate(pWatcher, {0x4018, 1, Id(pBeside)}), 0);
    EXPECT_NE(Evaluate(pWatcher, {0x4013, 1, Id(pBeside)}), 0);
    EXPECT_NE(Evaluate(pWatcher, {0x4018, 1, Id(pBehind)}), 0);
    EXPECT_EQ(Evaluate(pWatcher, {0x4013, 1, Id(pBehind)}), 0);
}

TEST_F(StatusTriggersTest, PositionTestsNearAPointBetweenObjectsAndInTheFixedZone) {
    const POINT pt = *m_pTarget->GetPos();
    struct SCase {
        STrigger t;
        LONG nHolds;
    };
    // 16 units are one cell across, so the target is missed with radius 0 and found with radius 1.
    // An x of 0 or a y of -1 fails even with radius 100, which would otherwise reach the target
    // easily.
    const SCase aCases[] = {
        {{0x40A9, pt.x, Named("TARGET"), pt.y, 0}, 1},
        {{0x40A9, pt.x + 16, Named("TARGET"), pt.y, 0}, 0},
        {{0x40A9, pt.x + 16, Named("TARGET"), pt.y, 1}, 1},
        {{0x40A9, 0, Named("TARGET"), pt.y, 100}, 0},
        {{0x40A9, pt.x, Named("TARGET"), -1, 100}, 0},
        // The first object farther than the second: not between.
        {{0x4092, 0, Named("FAR"), 0, 0, "TARGET"}, 0},
        {{0x4092, 0, Named("TARGET"), 0, 0, "FAR"}, 1},
        {{0x4092, 0, Named("TARGET"), 0, 0, "NOBODY"}, 0},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << std::hex << c.t.nId << std::dec << " " << c.t.nParam1;
    }
    // The fixed zone: inside at (100, 300), outside at (1100, 300).
    struct SZone {
        POINT pt;
        LONG nHolds;
    };
    // The zone is not a plain rectangle: x = 1020 is inside at y = 200 but outside at y = 400.
    const SZone aZone[] = {{{100, 300}, 1},  {{1100, 300}, 0}, {{700, 400}, 1}, {{1020, 200}, 1},
                           {{1020, 400}, 0}, {{100, 100}, 0},  {{100, 600}, 0}};
    for (const SZone& z : aZone) {
        // Writing the position directly moves the creature past walls and outside the small room,
        // which is enough for a test that looks at coordinates only.
        m_pFar->m_pos = z.pt;
        EXPECT_EQ(Evaluate({0x40B0, 0, Named("FAR")}) != 0, z.nHolds != 0) << z.pt.x << "," << z.pt.y;
    }
    // Dead in the base statistics alone counts as dead.
    m_pFar->m_baseStats[CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET + 1] = 0x08;
    // FAR still stands at (100, 600), outside the zone, so the state alone makes this hold. The
    // state is stored lowest byte first, and 0x08 in its second byte is the bit 0x800.
    EXPECT_NE(Evaluate({0x40B0, 0, Named("FAR")}), 0);
}

// TARGET and SECOND are in sight and HIDDEN, at the far corner, is not, so 2 are seen. The 0x4080
// family takes the party size off that: 2 seen less 1 member is 1, which is less than 2 and
// greater than 0.
TEST_F(StatusTriggersTest, CountsOfWhatTheCallerSeesLeaveOutThePartyOnRequest) {
    const CAIObjectType cEnemies(EA_TARGET);
    Creature("SECOND", Centre(7, 6), CAIObjectType(EA_TARGET));
    Creature("HIDDEN", Centre(38, 38), CAIObjectType(EA_TARGET));
    m_pArea->UpdateSortedLists();
    const LONG nSeen = 2;
    EXPECT_NE(Evaluate({0x4028, nSeen, cEnemies}), 0);
    EXPECT_NE(Evaluate({0x4080, nSeen - 1, cEnemies}), 0);
    EXPECT_NE(Evaluate({0x4081, nSeen, cEnemies}), 0);
    EXPECT_NE(Evaluate({0x4082, nSeen - 2, cEnemies}), 0);
    // Only the count is raised and no second member is entered. The result falls to 0, so it is
    // the number of members that is taken off, not the members found among those seen.
    Game()->m_nCharacters = 2;
    EXPECT_NE(Evaluate({0x4080, 0, cEnemies}), 0);
}

// Two kinds of count are kept apart. Counting everything opens the bags and takes stacks at their
// size, while counting one named item looks only at what lies in the slots.
TEST_F(StatusTriggersTest, ItemCountsTakeStacksAndBagsAndPassOverTheNameGiven) {
    // A second bag of mixed contents and a stack of one.
    WriteFile("goods/POUCH.ITM", ItemFile(CItem::TYPE_BAG, 1));
    WriteFile("goods/POUCH.STO", StoreFile({{"ARROW", 4}, {"gem", 2}, {"KEY", 1}}));
    RefreshGoods();
    Give(m_pTarget, 19, "POUCH");
    Give(m_pTarget, 20, "GEM");
    const CAIObjectType T = Named("TARGET");
    struct SCase {
        const char* szWhat;
        STrigger t;
        LONG nHolds;
    };
    // The total is 20 + 1 + 1 in the slots, 3 in one bag and 4 + 2 + 1 in the other, together 32.
    // Without arrows 24 fall away and 8 remain; without gems 6 fall away and 26 remain. A door
    // fails the named count even for 0, yet its count of everything is 0 and matches.
    const SCase aCases[] = {
        // 20 arrows, a gem, the claw; the bags hold 3 gems and 4 arrows, 2
        // gems and a key.
        {"all items", {0x40B5, 32, T}, 1},
        {"all but arrows", {0x40C1, 8, T, 0, 0, "ARROW"}, 1},
        {"all but gems (any case)", {0x40C1, 26, T, 0, 0, "gem"}, 1},
        {"all but something not carried", {0x40C1, 32, T, 0, 0, "NOSUCH"}, 1},
        {"named, bags not opened", {0x4077, 1, T, 0, 0, "GEM"}, 1},
        {"named, the stack", {0x4077, 20, T, 0, 0, "arrow"}, 1},
        {"the party's", {0x407A, 20, ANY, 0, 0, "ARROW"}, 1},
        {"slots only", {0x407F, 0, T, 0, 0, "KEY"}, 0},
        {"slots and bags", {0x4061, 0, T, 0, 0, "KEY"}, 1},
        {"the party, bags", {0x4042, 0, ANY, 0, 0, "KEY"}, 1},
        {"the party, nowhere", {0x4042, 0, ANY, 0, 0, "NOSUCH"}, 0},
        {"a creature is no container", {0x4075, 0, T, 0, 0, "ARROW"}, 0},
        {"a door holds nothing", {0x4077, 0, Named("DOOR"), 0, 0, "KEY"}, 0},
        {"a door counts nothing", {0x40B5, 0, Named("DOOR")}, 1},
        {"the chest", {0x4077, 1, Named("CHEST"), 0, 0, "key"}, 1},
        {"the chest, all", {0x40B5, 1, Named("CHEST")}, 1},
        {"the chest by exact name", {0x4061, 0, Named("CHEST"), 0, 0, "KEY"}, 1},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << c.szWhat;

    // A container counts stacks and bags, and stops at its first empty slot.
    m_pChest->m_lstItems.AddTail(new CItem(CResRef("POUCH")));
    CItem* pArrows = new CItem(CResRef("ARROW"));
    pArrows->m_useCount1 = 12;
    m_pChest->m_lstItems.AddTail(pArrows);
    // The key, the 7 things in the pouch and the stack of 12. Leaving out arrows takes away the
    // stack and the 4 in the pouch, so the key and 3 others remain.
    EXPECT_EQ(m_pChest->CountItemsExcept(CString()), 1 + 7 + 12);
    EXPECT_EQ(m_pChest->CountItemsExcept("ARROW"), 1 + 3);
    // The 4 arrows in the pouch are not included, the same rule as for a creature's slots.
    EXPECT_EQ(m_pChest->CountItem("arrow"), 12);
    // Counted from 0: the key is first, the pouch second and the arrows third.
    EXPECT_EQ(m_pChest->FindItemIndex(CResRef("ARROW")), 2);
    // The two counts treat a null entry differently. The count of everything ends there and gives
    // 0, while the count by name goes past it and still finds the 12.
    m_pChest->m_lstItems.AddHead(static_cast<CItem*>(nullptr));
    EXPECT_EQ(m_pChest->CountItemsExcept(CString()), 0);
    EXPECT_EQ(m_pChest->CountItem("ARROW"), 12);
    // A bag without a store holds nothing.
    EXPECT_EQ(Game()->GetNumberOfItemsInBag(CResRef("NOSTORE"), CString()), 0u);
}

TEST_F(StatusTriggersTest, PartyMembershipNeedsALivingMemberOfTheSlot) {
    struct SCase {
        const char* szWhat;
        STrigger t;
        LONG nHolds;
    };
    // Slots are numbered from 0. The numbers 6 and -1 lie outside the party's arrays and must give
    // a plain 0.
    const SCase aCases[] = {
        {"member", {0x4043, 0, Named("TARGET")}, 1},
        {"not a member", {0x4043, 0, Named("FAR")}, 0},
        {"a member of the kind", {0x4043, 0, CAIObjectType(EA_TARGET)}, 1},
        {"no member of the kind", {0x4043, 0, CAIObjectType(EA_OTHER)}, 0},
        {"its slot", {0x4090, 0, Named("TARGET")}, 1},
        {"another slot", {0x4090, 1, Named("TARGET")}, 0},
        {"slot of the kind", {0x4090, 0, CAIObjectType(EA_TARGET)}, 1},
        {"slot 6", {0x4090, 6, CAIObjectType()}, 0},
        {"slot -1", {0x4090, -1, CAIObjectType()}, 0},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << c.szWhat;
    // A creature about to join counts; a dead member does not.
    Game()->m_aPendingPartyIds.Add(static_cast<DWORD>(m_pFar->m_id));
    EXPECT_NE(Evaluate({0x4043, 0, Named("FAR")}), 0);
    // The bit is added to the states already set. The target keeps its slot, so the failures that
    // follow come from its being dead and not from its absence.
    m_pTarget->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    EXPECT_EQ(Evaluate({0x4043, 0, Named("TARGET")}), 0);
    EXPECT_EQ(Evaluate({0x4090, 0, Named("TARGET")}), 0);
    EXPECT_EQ(Evaluate({0x4090, 0, CAIObjectType(EA_TARGET)}), 0);
}

// Three different figures are taken from the same levels: the total of the three parts, the
// highest part, and the average of the parts above 1. With members at 5 and at 1 and 8 the totals
// are 5 and 9, the highest are 5 and 8, and the average shares are 5 and 1.
TEST_F(StatusTriggersTest, LevelTotalsAndAveragesOverTheParty) {
    CFakeCreature* pSecond = Creature("SECOND", Centre(30, 5), CAIObjectType(2));
    pSecond->m_derivedStats.m_nLevel1 = 1;
    pSecond->m_derivedStats.m_nLevel2 = 8;
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = pSecond->m_id;
    Game()->m_nCharacters = 2;
    // Highest levels 5 and 8 average 6; the average-level shares are 5 and 1
    // (only one part above 1, so the first part's level).
    struct SCase {
        STrigger t;
        LONG nHolds;
    };
    // 0x40AA holds only if every member's total reaches the number, so the member with 5 decides.
    // For 0x40C4 the party's figure is (5 + 1) / 2 = 3, and the second number picks equal (1),
    // less (2) or greater (3); 4 is no comparison and fails.
    const SCase aCases[] = {
        {{0x40AA, 5}, 1},  // totals 5 and 9
        {{0x40AA, 6}, 0},         {{0x40C4, 3, ANY, 1}, 1}, {{0x40C4, 4, ANY, 2}, 1},
        {{0x40C4, 2, ANY, 3}, 1}, {{0x40C4, 3, ANY, 4}, 0},
    };
    // Stays out of the party, so changing its level moves only the value compared and not the
    // party's average.
    CFakeCreature* pSix = Creature("NEWONE", Centre(30, 8), CAIObjectType(2));
    pSix->m_derivedStats.m_nLevel3 = 6;
    for (const SCase& c : aCases) {
        EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << std::hex << c.t.nId << std::dec << " " << c.t.nParam1;
    }
    // The average of the highest levels, 6, against the object's highest.
    EXPECT_NE(Evaluate({0x40B8, 0, Named("NEWONE")}), 0);
    EXPECT_EQ(Evaluate({0x40B9, 0, Named("NEWONE")}), 0);
    // With 7 the party's average of 6 is no longer equal but lower, so 0x40B8 fails and 0x40C0
    // takes over. The level goes back to 6 afterwards to show that the answer follows it.
    pSix->m_derivedStats.m_nLevel3 = 7;
    EXPECT_EQ(Evaluate({0x40B8, 0, Named("NEWONE")}), 0);
    EXPECT_NE(Evaluate({0x40C0, 0, Named("NEWONE")}), 0);
    pSix->m_derivedStats.m_nLevel3 = 6;
    EXPECT_NE(Evaluate({0x40B8, 0, Named("NEWONE")}), 0);
    // Three parts above 1 average their sum; a level total wraps at 256.
    pSecond->m_derivedStats.m_nLevel1 = 3;
    pSecond->m_derivedStats.m_nLevel3 = 4;
    EXPECT_NE(Evaluate({0x40C4, 5, ANY, 1}), 0);  // (5 + (3 + 8 + 4) / 3) / 2
    pSecond->m_derivedStats.m_nLevel1 = 245;
    // 245 + 8 + 4 is 257, which wraps to 1. That member now holds the party down to 1, and 2 is
    // already too much.
    EXPECT_NE(Evaluate({0x40AA, 1}), 0);
    EXPECT_EQ(Evaluate({0x40AA, 2}), 0);
}

// A maximum of 0 hit points or a die of 0 sides makes the whole comparison fail. The limits are
// chosen far out, such as below 1000 and above -1000, so that a value made up in place of the
// division would be noticed.
TEST_F(StatusTriggersTest, ValuesThatWouldDivideByZeroMakeTheTriggerFailOrTheAverageZero) {
    const CAIObjectType T = Named("TARGET");
    struct SCase {
        const char* szWhat;
        STrigger t;
        LONG nHolds;
    };
    m_pTarget->m_derivedStats.m_nMaxHitPoints = 0;
    // In C++ a remainder takes the sign of the number divided, so 7 % -5 is 2 and the roll is 3,
    // just as with 5 sides.
    const SCase aHitPoints[] = {
        {"percent equal", {0x402C, 0, T}, 0},      {"percent below", {0x402D, 1000, T}, 0},
        {"percent above", {0x402E, -1000, T}, 0},  {"remainder of chances", {0x4027, 0}, 0},
        {"roll equal", {0x4047, 0, ANY, 1}, 0},    {"roll above", {0x4048, 0, ANY, -1000}, 0},
        {"roll below", {0x4049, 0, ANY, 1000}, 0}, {"negative divisor still rolls", {0x4047, -5, ANY, 3}, 1},
    };
    for (const SCase& c : aHitPoints) EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << c.szWhat;

    // An empty party's average level is 0.
    Game()->m_nCharacters = 0;
    // The count and both arrays are cleared together, so neither way of finding members meets the
    // target.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
    // With nobody to fail it, the test that every member's total reaches a number holds up to 255.
    // 256 is refused even so, as a total that wraps at 256 can never reach it.
    const SCase aEmpty[] = {
        {"average equal to a level 0 object", {0x40B8, 0, Named("CHEST")}, 1},
        {"average below a level 9 creature", {0x40C0, 0, Named("CALLER")}, 1},
        {"average not above", {0x40B9, 0, Named("CHEST")}, 0},
        {"average level 0", {0x40C4, 0, ANY, 1}, 1},
        {"every member's total", {0x40AA, 255}, 1},
        {"above 255", {0x40AA, 256}, 0},
    };
    for (const SCase& c : aEmpty) EXPECT_EQ(Evaluate(c.t) != 0, c.nHolds != 0) << c.szWhat;

    // An object on the caller's own spot makes no angle: not between.
    m_pTarget->m_pos = *m_pCaller->GetPos();
    EXPECT_EQ(Evaluate({0x4092, 0, T, 0, 0, "FAR"}), 0);
    // Now both objects stand on the caller's spot and both distances are 0; this too must fail and
    // not divide.
    m_pFar->m_pos = *m_pCaller->GetPos();
    EXPECT_EQ(Evaluate({0x4092, 0, T, 0, 0, "FAR"}), 0);
}

// GetScopedVariable hands out the table entry itself for writing and makes a missing one, while
// ReadScopedVariable only returns a value. They also differ in the scope words: only the reading
// one takes MYAREA for the caller's own area.
TEST_F(StatusTriggersTest, ScopedVariablesAreFoundOrMadeInTheGlobalTable) {
    SetVariable(m_pArea->GetVariables(), "HERE", 7);
    SetVariable(Game()->GetVariables(), "BOTH", 5);
    SetVariable(m_pArea->GetVariables(), "BOTH", 6);
    CVariable* pNew = GetScopedVariable("global", "fresh");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_nValue, 0);
    pNew->m_nValue = 9;
    // The entry was made under names in small letters and is found here in capitals, and the same
    // entry comes back, so no second one was made.
    EXPECT_EQ(GetScopedVariable("GLOBAL", "FRESH"), Game()->GetVariables()->FindKey("FRESH"));
    EXPECT_EQ(GetScopedVariable("GLOBAL", "FRESH")->m_nValue, 9);
    // An area's own variable; one it lacks falls to the global table.
    EXPECT_EQ(GetScopedVariable("trig", "here")->m_nValue, 7);
    EXPECT_EQ(GetScopedVariable("TRIG", "BOTH")->m_nValue, 6);
    // The area has no FLAG, so the global value 3 is returned; the line after shows that no copy
    // was made in the area's table.
    EXPECT_EQ(GetScopedVariable("TRIG", "FLAG")->m_nValue, 3);
    EXPECT_EQ(m_pArea->GetVariables()->FindKey("FLAG"), nullptr);
    // An unknown area does not fail here: the variable is made in the global table under the bare
    // name.
    CVariable* pFallen = GetScopedVariable("NOAREA", "ELSE");
    ASSERT_NE(pFallen, nullptr);
    EXPECT_EQ(pFallen, Game()->GetVariables()->FindKey("ELSE"));
    // The scope words of the scripts are plain area names here.
    CVariable* pPlain = GetScopedVariable("MYAREA", "HERE");
    // The area's HERE is 7, but the scope word is not understood, so a separate global HERE is
    // made and returned.
    EXPECT_EQ(pPlain, Game()->GetVariables()->FindKey("HERE"));
    // A name of blanks is the one case here that yields no entry, so a caller has to be ready for
    // null.
    EXPECT_EQ(GetScopedVariable("GLOBAL", "   "), nullptr);

    // The reading rule of the actions: never made, 0 when missing.
    EXPECT_EQ(m_pCaller->ReadScopedVariable("MYAREA", "here"), 7);
    // A door has no local variables and an unknown area has no table. Reading gives 0 for both,
    // where the triggers fail instead.
    EXPECT_EQ(m_pDoor->ReadScopedVariable("LOCALS", "MINE"), 0);
    EXPECT_EQ(m_pCaller->ReadScopedVariable("NOAREA", "AV"), 0);
    EXPECT_EQ(m_pCaller->ReadScopedVariable("GLOBAL", "UNSEEN"), 0);
    EXPECT_EQ(Game()->GetVariables()->FindKey("UNSEEN"), nullptr);
}

}  // namespace
