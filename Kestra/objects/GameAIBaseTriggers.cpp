// Status triggers: the frame of every evaluation, the table from id to the
// family that answers it, and the families whose tests are short: a decoded
// specifier's own fields, whether an object exists or a door is open, and the
// state of the world (time, gold, party size, the caller's own counters, its
// area and the game options).
#include "GameAIBaseTriggers.h"

#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "objects/GameAIBase.h"
#include "objects/GameDoor.h"

namespace {

// FAMILY_NONE has to stay 0. MakeTriggerTable starts from a zeroed table, so an id without a row
// ends up with this family, and EvaluateStatusTrigger answers 0 for it.
enum ETriggerFamily : BYTE {
    FAMILY_NONE = 0,
    // The decoded specifier's fields (UNRESOLVED's when nothing is found).
    FAMILY_FIELDS,
    // An object found through the specifier: that it exists, a door's state.
    FAMILY_OBJECT,
    // A creature's values.
    FAMILY_CREATURE,
    // No object: time, gold, the party's size, the caller's own state.
    FAMILY_WORLD,
    FAMILY_VARIABLE,
    FAMILY_SIGHT,
    FAMILY_PARTY
};

// One row pairs an id with the family method that answers it. The rows are only read while
// TRIGGER_TABLE is built; evaluation never searches them.
struct CTriggerEntry {
    SHORT nId;
    ETriggerFamily nFamily;
};

constexpr SHORT FIRST_STATUS_TRIGGER = 0x400A;
// 0x40C4 - 0x400A + 1 makes 187 slots, more than there are rows, so the table has gaps. A new id
// above 0x40C4 needs this bound raised. An id outside the range would index past the array while
// the constant is built, which does not compile.
constexpr DWORD NUM_TABLE_ENTRIES = 0x40C4 - FIRST_STATUS_TRIGGER + 1;

// A row alone is not enough for a new id. Several family methods treat whatever they do not list
// as their last test: a new FAMILY_FIELDS id without a case of its own would compare the gender,
// and a new FAMILY_WORLD id would return the nightmare option. If an id stood in two rows, the
// later row would win.
constexpr CTriggerEntry STATUS_TRIGGERS[] = {
    {0x400A, FAMILY_FIELDS},   {0x400B, FAMILY_FIELDS},   {0x400C, FAMILY_FIELDS},   {0x400D, FAMILY_OBJECT},
    {0x400E, FAMILY_FIELDS},   {0x400F, FAMILY_VARIABLE}, {0x4010, FAMILY_CREATURE}, {0x4011, FAMILY_CREATURE},
    {0x4012, FAMILY_CREATURE}, {0x4013, FAMILY_SIGHT},    {0x4014, FAMILY_CREATURE}, {0x4015, FAMILY_CREATURE},
    {0x4016, FAMILY_CREATURE}, {0x4017, FAMILY_FIELDS},   {0x4018, FAMILY_SIGHT},    {0x4019, FAMILY_CREATURE},
    {0x401A, FAMILY_CREATURE}, {0x401B, FAMILY_CREATURE}, {0x401C, FAMILY_SIGHT},    {0x401D, FAMILY_FIELDS},
    {0x401E, FAMILY_WORLD},    {0x401F, FAMILY_WORLD},    {0x4023, FAMILY_WORLD},    {0x4027, FAMILY_WORLD},
    {0x4028, FAMILY_SIGHT},    {0x4029, FAMILY_SIGHT},    {0x402A, FAMILY_SIGHT},    {0x402B, FAMILY_WORLD},
    {0x402C, FAMILY_CREATURE}, {0x402D, FAMILY_CREATURE}, {0x402E, FAMILY_CREATURE}, {0x4030, FAMILY_WORLD},
    {0x4034, FAMILY_VARIABLE}, {0x4035, FAMILY_VARIABLE}, {0x4037, FAMILY_CREATURE}, {0x4038, FAMILY_CREATURE},
    {0x403C, FAMILY_CREATURE}, {0x403D, FAMILY_CREATURE}, {0x403E, FAMILY_CREATURE}, {0x403F, FAMILY_VARIABLE},
    {0x4040, FAMILY_VARIABLE}, {0x4041, FAMILY_VARIABLE}, {0x4042, FAMILY_PARTY},    {0x4043, FAMILY_PARTY},
    {0x4044, FAMILY_CREATURE}, {0x4045, FAMILY_CREATURE}, {0x4046, FAMILY_CREATURE}, {0x4047, FAMILY_WORLD},
    {0x4048, FAMILY_WORLD},    {0x4049, FAMILY_WORLD},    {0x404D, FAMILY_FIELDS},   {0x404E, FAMILY_WORLD},
    {0x404F, FAMILY_WORLD},    {0x4050, FAMILY_WORLD},    {0x4051, FAMILY_VARIABLE}, {0x4061, FAMILY_PARTY},
    {0x4064, FAMILY_CREATURE}, {0x4065, FAMILY_CREATURE}, {0x4066, FAMILY_CREATURE}, {0x4067, FAMILY_CREATURE},
    {0x4068, FAMILY_WORLD},    {0x4069, FAMILY_WORLD},    {0x406A, FAMILY_WORLD},    {0x406B, FAMILY_WORLD},
    {0x406C, FAMILY_WORLD},    {0x4071, FAMILY_VARIABLE}, {0x4072, FAMILY_VARIABLE}, {0x4073, FAMILY_VARIABLE},
    {0x4074, FAMILY_SIGHT},    {0x4075, FAMILY_PARTY},    {0x4076, FAMILY_OBJECT},   {0x4077, FAMILY_PARTY},
    {0x4078, FAMILY_PARTY},    {0x4079, FAMILY_PARTY},    {0x407A, FAMILY_PARTY},    {0x407B, FAMILY_PARTY},
    {0x407C, FAMILY_PARTY},    {0x407D, FAMILY_SIGHT},    {0x407E, FAMILY_WORLD},    {0x407F, FAMILY_PARTY},
    {0x4080, FAMILY_SIGHT},    {0x4081, FAMILY_SIGHT},    {0x4082, FAMILY_SIGHT},    {0x4083, FAMILY_WORLD},
    {0x4084, FAMILY_WORLD},    {0x4085, FAMILY_WORLD},    {0x4086, FAMILY_WORLD},    {0x4090, FAMILY_PARTY},
    {0x4092, FAMILY_SIGHT},    {0x4094, FAMILY_CREATURE}, {0x4095, FAMILY_CREATURE}, {0x4096, FAMILY_CREATURE},
    {0x4097, FAMILY_WORLD},    {0x40A5, FAMILY_VARIABLE}, {0x40A6, FAMILY_VARIABLE}, {0x40A7, FAMILY_CREATURE},
    {0x40A8, FAMILY_CREATURE}, {0x40A9, FAMILY_SIGHT},    {0x40AA, FAMILY_PARTY},    {0x40AB, FAMILY_WORLD},
    {0x40AC, FAMILY_CREATURE}, {0x40AD, FAMILY_CREATURE}, {0x40AE, FAMILY_WORLD},    {0x40AF, FAMILY_CREATURE},
    {0x40B0, FAMILY_SIGHT},    {0x40B2, FAMILY_CREATURE}, {0x40B3, FAMILY_CREATURE}, {0x40B4, FAMILY_CREATURE},
    {0x40B5, FAMILY_PARTY},    {0x40B6, FAMILY_PARTY},    {0x40B7, FAMILY_PARTY},    {0x40B8, FAMILY_PARTY},
    {0x40B9, FAMILY_PARTY},    {0x40C0, FAMILY_PARTY},    {0x40C1, FAMILY_PARTY},    {0x40C2, FAMILY_PARTY},
    {0x40C3, FAMILY_PARTY},    {0x40C4, FAMILY_PARTY},
};
// Adding or removing a row means changing this number too, so the set of ids cannot change
// unnoticed.
static_assert(sizeof(STATUS_TRIGGERS) / sizeof(STATUS_TRIGGERS[0]) == 118, "the base class answers 118 ids");

// The family of every id from the first to the last, looked up directly.
struct CTriggerTable {
    ETriggerFamily aFamilies[NUM_TABLE_ENTRIES];
};

constexpr CTriggerTable MakeTriggerTable() {
    // The empty braces set every slot to FAMILY_NONE before the loop fills the listed ones. The
    // row for 0x400F, for example, lands in slot 0x400F - 0x400A = 5.
    CTriggerTable cTable{};
    for (const CTriggerEntry& cEntry : STATUS_TRIGGERS)
        cTable.aFamilies[cEntry.nId - FIRST_STATUS_TRIGGER] = cEntry.nFamily;
    return cTable;
}

// Being constexpr, the table is complete before any code runs, so its use does not depend on the
// order in which static objects are set up.
constexpr CTriggerTable TRIGGER_TABLE = MakeTriggerTable();

// The game clock's scale.
constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;

// The period of the day P1 names at a time of day: 0 day, 1 dusk, 2 night,
// 3 dawn.
LONG IsPeriodOfDay(LONG nPeriod, DWORD nTimeOfDay) {
    // The four periods cover the day without gap or overlap, because each start belongs to its
    // period and each end to the next: the tick at exactly 21 hours is dusk, no longer day.
    switch (nPeriod) {
        case 0:
            return nTimeOfDay >= 7 * TICKS_PER_HOUR && nTimeOfDay < 21 * TICKS_PER_HOUR;
        case 1:
            return nTimeOfDay >= 21 * TICKS_PER_HOUR && nTimeOfDay < 22 * TICKS_PER_HOUR;
        case 2:
            // Night runs across midnight, so its two bounds are joined with "or": 23 hours passes
            // the first half, 3 hours the second. With "and" no time could pass.
            return nTimeOfDay >= 22 * TICKS_PER_HOUR || nTimeOfDay < 6 * TICKS_PER_HOUR;
        case 3:
            return nTimeOfDay >= 6 * TICKS_PER_HOUR && nTimeOfDay < 7 * TICKS_PER_HOUR;
        default:
            return 0;
    }
}

}  // namespace

LONG CGameAIBase::EvaluateStatusTrigger(const CAITrigger& cTrigger) {
    // The subtraction is done signed and the result read as unsigned, so one comparison rejects
    // ids on both sides of the table. 0x4009 gives -1, which becomes 4294967295 and fails the
    // bound, while 0x400F gives 5.
    const DWORD nIndex = static_cast<DWORD>(static_cast<LONG>(cTrigger.m_nId) - FIRST_STATUS_TRIGGER);
    if (nIndex >= NUM_TABLE_ENTRIES) return 0;
    // Decoding rewrites the specifier: the script's own trigger stays as it is.
    CAITrigger cCopy(cTrigger);
    // Each family method gets the copy. The field and object families decode the specifier in
    // place, and since the result depends on the calling object, decoding the script's own trigger
    // would fix it to the object that happened to ask first.
    switch (TRIGGER_TABLE.aFamilies[nIndex]) {
        case FAMILY_FIELDS:
            return EvaluateFieldTrigger(cCopy);
        case FAMILY_OBJECT:
            return EvaluateObjectTrigger(cCopy);
        case FAMILY_CREATURE:
            return EvaluateCreatureTrigger(cCopy);
        case FAMILY_WORLD:
            return EvaluateWorldTrigger(cCopy);
        case FAMILY_VARIABLE:
            return EvaluateVariableTrigger(cCopy);
        case FAMILY_SIGHT:
            return EvaluateSightTrigger(cCopy);
        case FAMILY_PARTY:
            return EvaluatePartyTrigger(cCopy);
        default:
            return 0;
    }
}

LONG CGameAIBase::EvaluateFieldTrigger(CAITrigger& cTrigger) {
    CAIObjectType& cObject = cTrigger.m_object;
    // Decoding comes before any field is read, since the tests below are about the object the
    // specifier stands for, not about the specifier as the script wrote it.
    cObject.Decode(this);
    const LONG nParam1 = cTrigger.m_nParam1;
    switch (cTrigger.m_nId) {
        case 0x400A:
            return cObject.m_nAlign == nParam1;
        case 0x400B:
            return cObject.m_nEA == nParam1;
        case 0x400C: {
            // A dual-classed creature counts as its new class until its
            // former class is active again.
            BYTE nNew = 0;
            BYTE nOld = 0;
            cObject.GetDualClasses(&nNew, &nOld);
            // Both bytes start at 0 and equal bytes mean there is no class change to honour, so
            // m_nClass is compared. With new class 1 and old class 2, the result is 1 while
            // HasActiveClass denies class 2, and m_nClass once it confirms it.
            const BYTE nClass = nNew != nOld && !cObject.HasActiveClass(nOld, TRUE) ? nNew : cObject.m_nClass;
            return nClass == nParam1;
        }
        case 0x400E:
            return cObject.m_nGeneral == nParam1;
        case 0x4017:
            return cObject.m_nRace == nParam1;
        case 0x401D:
            return cObject.m_nSpecific == nParam1;
        // 0x404D is the one id of this family without a case of its own, so it arrives here.
        default:
            return cObject.m_nGender == nParam1;
    }
}

LONG CGameAIBase::EvaluateObjectTrigger(CAITrigger& cTrigger) {
    cTrigger.m_object.Decode(this);
    if (cTrigger.m_nId == 0x400D) {
        // The holder keeps the object shared until the method returns, and its destructor gives it
        // back. The comparison with null is worked out before that happens.
        CTriggerShare cObject(cTrigger.m_object.GetObjectShareOfType(this, TYPE_AIBASE, FALSE));
        return cObject.Get() != nullptr;
    }
    // 0x4076: a door open (P1 not 0) or closed (P1 0).
    CTriggerShare cObject(cTrigger.m_object.GetObjectShare(this, FALSE));
    // IsOfType is false for an empty holder, so the cast is only tried on an object that exists
    // and reports itself as a door.
    const CGameDoor* pDoor = cObject.IsOfType(TYPE_DOOR) ? dynamic_cast<const CGameDoor*>(cObject.Get()) : nullptr;
    // When the specifier finds no door, neither form holds. "Closed" therefore means that a door
    // was found and is not open.
    if (pDoor == nullptr) return 0;
    return cTrigger.m_nParam1 != 0 ? pDoor->IsOpen() : !pDoor->IsOpen();
}

// The return value says whether the id is a time test at all; the answer itself goes to nHolds. On
// FALSE nHolds is left untouched and the caller goes on with its other tests.
BOOL CGameAIBase::TestTimeOfDay(const CAITrigger& cTrigger, DWORD nGameTime, LONG& nHolds) {
    const LONG nParam1 = cTrigger.m_nParam1;
    const DWORD nTimeOfDay = nGameTime % TICKS_PER_DAY;
    // The division drops the part of the hour already gone, so half past five counts as hour 5.
    // The "greater" test with P1 5 thus starts to hold at six, not one tick after five.
    const LONG nHour = static_cast<LONG>(nTimeOfDay / TICKS_PER_HOUR);
    switch (cTrigger.m_nId) {
        case 0x401E:
            nHolds = nHour == nParam1;
            return TRUE;
        case 0x4068:
            nHolds = nHour > nParam1;
            return TRUE;
        case 0x4069:
            nHolds = nHour < nParam1;
            return TRUE;
        case 0x401F:
            nHolds = IsPeriodOfDay(nParam1, nTimeOfDay);
            return TRUE;
        default:
            return FALSE;
    }
}

LONG CGameAIBase::EvaluateWorldTrigger(const CAITrigger& cTrigger) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    const LONG nParam1 = cTrigger.m_nParam1;
    const LONG nParam2 = cTrigger.m_nParam2;
    LONG nHolds = 0;
    // The time ids have to be answered before the switch. It does not list them, so they would
    // drop to its default and return the nightmare option.
    if (TestTimeOfDay(cTrigger, pGame->m_worldTime.m_gameTime, nHolds)) return nHolds;
    switch (cTrigger.m_nId) {
        case 0x4023:
            return 1;
        case 0x4030:
            return 0;
        case 0x4027:
            // A remainder by 0 has no value: the trigger does not hold.
            if (nParam1 == 0) return 0;
            // With m_nScriptChances 17 and P1 5 the remainder is 2, so the trigger holds once
            // m_nSkippedPasses is at least 2. The 64-bit type keeps the remainder defined even for
            // the lowest LONG divided by -1.
            return static_cast<LONGLONG>(m_nScriptChances) % nParam1 <= m_nSkippedPasses;
        case 0x402B:
            // Idle takes both conditions: the queue can be empty while its last action is still
            // the current one.
            return m_actionQueue.IsEmpty() && m_currAction.m_nId == 0;
        case 0x4047:
        case 0x4048:
        case 0x4049: {
            if (nParam1 == 0) return 0;
            // The remainder plus 1 turns m_nRandom into a roll from 1 to P1: 47 with P1 20 gives 7
            // + 1 = 8. No new number is drawn here, so tests with the same P1 see the same roll
            // for as long as m_nRandom stays unchanged.
            const LONGLONG nRoll = static_cast<LONGLONG>(m_nRandom) % nParam1 + 1;
            // The index relies on the three ids being consecutive: 0x4047 gives 0 (equal), 0x4048
            // gives 1 (greater), 0x4049 gives 2 (less). A roll of 8 against P2 5 holds for 0x4048
            // only.
            return CompareEqualGreaterLess(cTrigger.m_nId - 0x4047, nRoll, nParam2);
        }
        case 0x404E:
            // Gold is compared as an unsigned number, so an amount above 2147483647 is not taken
            // for a negative one.
            return pGame->m_nPartyGold == static_cast<DWORD>(nParam1);
        case 0x404F:
            return pGame->m_nPartyGold > static_cast<DWORD>(nParam1);
        case 0x4050:
            return pGame->m_nPartyGold < static_cast<DWORD>(nParam1);
        case 0x406A:
        case 0x406B:
        case 0x406C:
            return CompareEqualGreaterLess(cTrigger.m_nId - 0x406A, pGame->m_nCharacters, nParam1);
        case 0x407E:
            // The comparison's own value: 0 when the caller's area bears that
            // name.
            return GetAreaName().CompareNoCase(cTrigger.m_sParam1);
        case 0x4083:
            // A caller without an area fails all three countdown tests, "less" included. Here
            // "less" comes before "greater", the reverse of what CompareEqualGreaterLess expects,
            // so the cases are written out.
            return m_pArea != nullptr && m_pArea->m_nBattleCountdown == nParam1;
        case 0x4084:
            return m_pArea != nullptr && m_pArea->m_nBattleCountdown < nParam1;
        case 0x4085:
            return m_pArea != nullptr && m_pArea->m_nBattleCountdown > nParam1;
        case 0x4086:
            // The result is the common bits themselves, not 1: area type 5 with P1 4 returns 4.
            // One shared bit is enough to hold, and only the low 16 bits of P1 count.
            return m_pArea != nullptr ? m_pArea->m_header.m_areaType & (nParam1 & 0xFFFF) : 0;
        case 0x4097:
            for (POSITION pos = m_timers.GetHeadPosition(); pos != nullptr;) {
                // GetNext returns the current timer and moves pos on in the same call. Being in
                // the list is all that is tested; the timer's remaining time is not looked at.
                if (m_timers.GetNext(pos)->m_nId == nParam1) return 1;
            }
            return 0;
        case 0x40AB:
            // P2 picks the comparison in CompareBy's order, which differs from that of the
            // consecutive ids: 2 means less and 3 greater. Difficulty 3 with P1 2 holds for P2 3;
            // a P2 outside 1 to 3 never holds.
            return CompareBy(nParam2, pGame->m_cOptions.m_nDifficultyLevel, nParam1);
        default:
            // 0x40AE: the option's own value.
            return pGame->m_bNightmareMode;
    }
}
