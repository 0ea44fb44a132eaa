// The game clock: its jumps, its stops and the texts it forms.
#include <gtest/gtest.h>

#include "GameStateTestSupport.h"
#include "areas/GameArea.h"
#include "game/TimerWorld.h"

namespace {

// Each test works on the clock of a live game, with rule tables and texts supplied from memory.
// The clock tests set m_gameTime directly, call the clock and read the count back. The text tests
// call GetTimeText and then read the tokens it left in the string table. Times are ticks: 4500
// make an hour and 24 * 4500 = 108000 a day.
class TimerWorldTest : public GameStateTest {
protected:
    CTimerWorld& Clock() { return Game().m_worldTime; }
    CString Token(const char* szName) {
        CString s;
        m_pApp->m_cTlkTable.GetToken(szName, s);
        return s;
    }
    // A year of three months, 30, 1 and 29 days long, from year 100 at the
    // time of day 0; the day-and-month texts name their format.
    void UseCalendar() {
        // A row holds its index, the month's length in days and the number of its name's text. The
        // lengths add up to 60, so day 60 already belongs to the next year.
        Game().m_cRuleTables.m_tMONTHS.ParseText("2DA V1.0\n0\n DAYS NAME\n0 30 900\n1 1 901\n2 29 902\n");
        Game().m_cRuleTables.m_tYEARS.ParseText(
            "2DA V1.0\n0\n VALUE\nSTARTYEAR 100\nSTARTTIME 0\nNORMALDAYMONTHFORMAT 910\nSPECIALDAYMONTHFORMAT 911\n");
        Text(900, "Firstmonth");
        Text(901, "Feastday");
        Text(902, "Lastmonth");
        Text(910, "normal");
        Text(911, "special");
    }
};

TEST_F(TimerWorldTest, JumpsOfTwelveGameMinutesOrLessAreNotMade) {
    const struct {
        DWORD nStart;
        BOOL bToTime;
        DWORD nValue;
        DWORD nExpected;
        const char* szWhy;
    } aCases[] = {
        {1000, FALSE, 900, 1000, "900 ticks: nothing"},
        {1000, FALSE, 901, 1901, "901 ticks are made"},
        {1000, TRUE, 1000, 1000, "to the present time of day: a jump of 0"},
        {1000, TRUE, 1900, 1000, "900 ticks ahead today: nothing"},
        {1000, TRUE, 5000, 5000, "later today"},
        {5000, TRUE, 1000, 108000 + 1000, "an earlier time is tomorrow's"},
    };
    for (const auto& c : aCases) {
        Clock().m_gameTime = c.nStart;
        // AdvanceTime takes a length and AdvanceToTime a time of day, but both ignore a jump of up
        // to 900 ticks. From 5000 to the time of day 1000 the jump is 108000 - 5000 + 1000 =
        // 104000 ticks, which ends at 109000.
        if (c.bToTime) {
            Clock().AdvanceToTime(c.nValue);
        } else {
            Clock().AdvanceTime(c.nValue);
        }
        EXPECT_EQ(Clock().m_gameTime, c.nExpected) << c.szWhy;
    }
}

TEST_F(TimerWorldTest, AClientAsksTheHostAndLeavesItsClockAlone) {
    OpenSession(2, FALSE);
    Clock().m_gameTime = 1000;
    // Eight hours are 36000 ticks, far above the 900 that are ignored, so the clock stands still
    // here because this is a client.
    Clock().AdvanceTime(8 * 4500);
    EXPECT_EQ(Clock().m_gameTime, 1000u);
}

TEST_F(TimerWorldTest, EachStopOfARunningClockCostsOneTickButNeverGoesBelowZero) {
    Clock().m_gameTime = 10;
    // Tick is not called between start and stop, so each round only takes a tick away: 10 becomes
    // 9, 8 and then 7.
    for (int i = 0; i < 3; i++) {
        Clock().StartTime();
        Clock().StopTime();
    }
    EXPECT_EQ(Clock().m_gameTime, 7u);
    EXPECT_FALSE(Clock().m_active);
    Clock().StopTime();
    Clock().StopTime();
    EXPECT_EQ(Clock().m_gameTime, 7u) << "a stopped clock has no tick under way to give back";
    Clock().m_gameTime = 0;
    Clock().StartTime();
    Clock().StopTime();
    EXPECT_EQ(Clock().m_gameTime, 0u) << "the count is unsigned: no wrap to the largest time";
}

TEST_F(TimerWorldTest, TheClockRunsOnEverySecondUpdateOnly) {
    Clock().m_gameTime = 100;
    Clock().StartTime();
    for (int nUpdate = 0; nUpdate < 30; nUpdate++) Clock().Tick(nUpdate);
    EXPECT_EQ(Clock().m_gameTime, 115u);
    Clock().StopTime();
    // Update 0 would move a running clock, as the twilight test below relies on. The count went
    // from 115 to 114 through StopTime, and this call must add nothing.
    Clock().Tick(0);
    EXPECT_EQ(Clock().m_gameTime, 114u);
}

// The area on screen follows the clock: at the first tick of day and of
// night it switches, and through dawn and dusk its light steps between; a
// tick and the state a start or a jump sets agree.
TEST_F(TimerWorldTest, TheAreaOnScreenSwitchesAtDayAndNightAndStepsThroughTwilight) {
    // A bare area, which the game owns.
    CGameArea* pArea = new CGameArea(0);
    Game().m_gameAreas[0] = pArea;
    Game().m_visibleArea = 0;
    pArea->m_bLoaded = 1;
    CVantorel& v = pArea->m_cVantorel;
    v.m_wAreaType = CVantorel::AREA_TYPE_DAYNIGHT;
    // Stands for a state that no call has written. It must differ from LIGHT_DAY and LIGHT_NIGHT,
    // or a missing switch could not be told from a made one.
    constexpr BYTE UNTOUCHED = 77;
    const struct {
        DWORD nTime;
        BYTE nLight;
        BYTE nState;
    } aCases[] = {
        {27000, 0, UNTOUCHED},
        {29250, 128, UNTOUCHED},
        {31499, 255, UNTOUCHED},
        {31500, 255, CVantorel::LIGHT_DAY},
        {94500, 255, UNTOUCHED},
        {98999, 0, UNTOUCHED},
        {99000, 0, CVantorel::LIGHT_NIGHT},
        {108000 + 27000, 0, UNTOUCHED},
    };
    // Dawn runs from 27000 to 31500 and dusk from 94500 to 99000, an hour each. At 29250 half of
    // dawn is over and the light is 128. In these rows the state is written just at 31500 and
    // 99000, where twilight ends. The last row is 27000 on the second day, so the light must
    // follow the time of day and not the whole count.
    for (const auto& c : aCases) {
        for (const bool bTick : {true, false}) {
            // A light the clock did not give, so that each step shows.
            v.m_nDaylight = c.nLight == 128 ? 1 : 128;
            v.m_nLightState = UNTOUCHED;
            if (bTick) {
                Clock().m_gameTime = c.nTime - 1;
                Clock().StartTime();
                Clock().Tick(0);
                ASSERT_EQ(Clock().m_gameTime, c.nTime);
            } else {
                Clock().m_gameTime = c.nTime;
                Clock().UpdateDayNightState();
            }
            EXPECT_EQ(v.m_nDaylight, c.nLight) << c.nTime << (bTick ? " by a tick" : " as set");
            EXPECT_EQ(v.m_nLightState, c.nState) << c.nTime << (bTick ? " by a tick" : " as set");
        }
    }
}

TEST_F(TimerWorldTest, DayCountsAgreeAndTheMinuteStaysWithinTheHour) {
    UseCalendar();
    for (DWORD nTicks : {0u, 899u, 900u, 4499u, 4500u, 107999u, 108000u, 3u * 108000u + 4000u}) {
        CString s;
        CTimerWorld::GetTimeText(nTicks, 0, s);
        EXPECT_EQ(Token("GAMEDAY"), Token("GAMEDAYS")) << nTicks;
        // The minute token counts steps of 900 ticks, five to an hour: 4499 / 900 gives 4, and at
        // 4500 the hour goes up instead.
        EXPECT_LE(atoi(Token("MINUTE")), 4) << nTicks;
        EXPECT_EQ(atoi(Token("GAMEDAY")), static_cast<int>(nTicks / 108000)) << nTicks;
    }
}

TEST_F(TimerWorldTest, TheCalendarWalksTheMonthsOfItsTables) {
    UseCalendar();
    const struct {
        DWORD nDay;
        DWORD nTimeOfDay;
        const char* szDate;
    } aCases[] = {
        {0, 0, "1 Firstmonth 100, normal, 0:0"},
        {29, 4500 * 13 + 900 * 4, "30 Firstmonth 100, normal, 13:4"},
        {30, 0, "1 Feastday 100, special, 0:0"},
        {31, 0, "1 Lastmonth 100, normal, 0:0"},
        {60, 0, "1 Firstmonth 101, normal, 0:0"},
    };
    for (const auto& c : aCases) {
        CString s;
        // Days count from 0 but dates from 1. Day 29 is the 30th of the first month, day 30 is the
        // whole of the one-day month with its special format, and day 31 opens the last month.
        CTimerWorld::GetTimeText(c.nDay * 108000 + c.nTimeOfDay, 0, s);
        const CString sDate = Token("DAY") + " " + Token("MONTHNAME") + " " + Token("YEAR") + ", " +
                              Token("DAYANDMONTH") + ", " + Token("HOUR") + ":" + Token("MINUTE");
        EXPECT_STREQ(sDate, c.szDate) << c.nDay;
    }
}

// A table that yields no month used to end the program; the date is then
// the plain count of days.
TEST_F(TimerWorldTest, MonthsWithoutDaysGiveThePlainDayCount) {
    const struct {
        const char* szMonths;
        const char* szDate;
    } aCases[] = {
        {"2DA V1.0\n0\n DAYS NAME\n", "5/1, 5"},
        {"2DA V1.0\n0\n DAYS NAME\n0 0 -1\n", "5/1, 5"},
        // A default of 30 days makes no months past the table's rows.
        {"2DA V1.0\n30\n DAYS NAME\n0 30 -1\n", "5/1, "},
    };
    for (const auto& c : aCases) {
        Game().m_cRuleTables.m_tMONTHS.ParseText(c.szMonths);
        CString s;
        // Day 4, counted from 0, is shown as 5. Where the table gives no usable month, the month
        // number stays 1 and the day-and-month text is the bare 5.
        CTimerWorld::GetTimeText(4 * 108000, 0, s);
        EXPECT_STREQ(Token("DAY") + "/" + Token("MONTH") + ", " + Token("DAYANDMONTH"), c.szDate) << c.szMonths;
    }
}

TEST_F(TimerWorldTest, DurationsNameDaysAndHoursWithAndWithoutTheJoiningWord) {
    Text(CTimerWorld::STRREF_DAYS, "days");
    Text(CTimerWorld::STRREF_ONE_DAY, "a day");
    Text(CTimerWorld::STRREF_AND, "and");
    Text(CTimerWorld::STRREF_HOURS, "hours");
    Text(CTimerWorld::STRREF_ONE_HOUR, "an hour");
    const struct {
        DWORD nTicks;
        const char* szDuration;
        const char* szNoAnd;
    } aCases[] = {
        {2 * 108000 + 4500, "days and an hour", "days an hour"},
        {108000 + 3 * 4500, "a day and hours", "a day hours"},
        {5 * 4500, "hours", "hours"},
        {4500, "an hour", "an hour"},
    };
    for (const auto& c : aCases) {
        CString s;
        CTimerWorld::GetTimeText(c.nTicks, 0, s);
        // One call sets both tokens. The texts carry no numbers, so the result shows which word
        // was picked, and a duration under a day drops the day text and the joining word.
        EXPECT_STREQ(Token("DURATION"), c.szDuration);
        EXPECT_STREQ(Token("DURATIONNOAND"), c.szNoAnd);
    }
}

}  // namespace
