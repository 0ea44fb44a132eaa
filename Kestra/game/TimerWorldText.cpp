// The clock's texts: the calendar of a tick count and the length of one.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"

namespace {

// The whole number a table cell holds; 0 for anything else.
LONG CellNumber(const C2DArray& cTable, LPCSTR szColumn, LPCSTR szRow) {
    return atol(static_cast<LPCSTR>(cTable.GetAt(szColumn, szRow)));
}

CString Number(DWORD n) {
    CString s;
    s.Format("%u", n);
    return s;
}

CString Text(CTlkTable& cTlk, DWORD nStrRef) {
    STR_RES cRes;
    cTlk.Fetch(nStrRef, cRes);
    return cRes.szText;
}

// The calendar: the months run from row "0" to the first row of no days.
// FALSE when the tables give no month or no day.
BOOL CountMonths(const C2DArray& cMonths, DWORD& nMonths, DWORD& nDaysPerYear) {
    // Both outputs start from zero, so a failed count leaves no stale sums. Rows must be labelled
    // "0", "1", "2" without a gap, since the counter itself is the row label.
    nMonths = 0;
    nDaysPerYear = 0;
    // A table of more rows than months in a year is broken; the walk stops
    // at its rows.
    for (;;) {
        CString sRow;
        sRow.Format("%u", nMonths);
        const LONG nDays = CellNumber(cMonths, "DAYS", sRow);
        if (nDays <= 0 || nMonths >= static_cast<DWORD>(cMonths.GetRowCount())) break;
        nDaysPerYear += static_cast<DWORD>(nDays);
        nMonths++;
    }
    return nMonths > 0 && nDaysPerYear > 0;
}

}  // namespace

// Fills the talk table's tokens from the tick count, then fetches strRef last, so its text can
// draw on them. The calendar tokens include the start time from YEARS; the game day and duration
// tokens count from nTicks alone.
void CTimerWorld::GetTimeText(DWORD nTicks, LONG strRef, CString& sOut) {
    // Emptied before the first return, so a caller gets an empty text when there is no program
    // object or the final fetch fails.
    sOut.Empty();
    if (g_pKestraTalvik == nullptr) return;
    CVntGame* pGame = Game();
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;

    LONG nStartYear = 0;
    LONG nStartTime = 0;
    LONG nNormalFormat = -1;
    LONG nSpecialFormat = -1;
    DWORD nMonths = 0;
    DWORD nDaysPerYear = 0;
    BOOL bCalendar = FALSE;
    // Without a game the zeros and -1 above stand and bCalendar stays FALSE, which leads to the
    // plain day count below.
    if (pGame != nullptr) {
        const C2DArray& cYears = pGame->m_cRuleTables.m_tYEARS;
        nStartYear = CellNumber(cYears, "VALUE", "STARTYEAR");
        nStartTime = CellNumber(cYears, "VALUE", "STARTTIME");
        nNormalFormat = CellNumber(cYears, "VALUE", "NORMALDAYMONTHFORMAT");
        nSpecialFormat = CellNumber(cYears, "VALUE", "SPECIALDAYMONTHFORMAT");
        bCalendar = CountMonths(pGame->m_cRuleTables.m_tMONTHS, nMonths, nDaysPerYear);
    }
    const DWORD nTime = nTicks + static_cast<DWORD>(nStartTime) * TIMESCALE_MSEC_PER_SEC;
    const WORD nDayNumber = static_cast<WORD>(nTime / TICKS_PER_DAY);
    const DWORD nHour = nTime % TICKS_PER_DAY / TICKS_PER_HOUR;
    const DWORD nMinute = nTime % TICKS_PER_HOUR / (TIMESCALE_MSEC_PER_SEC * TIMESCALE_SEC_PER_MIN);

    // The month of the day of the year; a walk that runs past the months
    // means a broken table as well.
    DWORD nMonth = 0;
    DWORD nDay = 0;
    LONG nMonthName = -1;
    DWORD nYear = static_cast<DWORD>(nStartYear);
    BOOL bOneDayMonth = FALSE;
    if (bCalendar) {
        const C2DArray& cMonths = pGame->m_cRuleTables.m_tMONTHS;
        // With months of 30, 1 and 30 days the year has 61. Day number 95 leaves 34; taking off 30
        // and then 1 gives day 3 of month 2, both from zero, so the tokens read day 4, month 3.
        nDay = nDayNumber % nDaysPerYear;
        for (;;) {
            CString sRow;
            sRow.Format("%u", nMonth);
            const DWORD nLength = static_cast<DWORD>(CellNumber(cMonths, "DAYS", sRow));
            // The remainder is less than the sum of all month lengths, so the walk ends inside a
            // month as long as the rows read the same as when they were counted.
            if (nMonth >= nMonths || nDay < nLength) {
                // A month of a single day takes the special format further down, any other the
                // normal one.
                bOneDayMonth = nLength == 1;
                nMonthName = CellNumber(cMonths, "NAME", sRow);
                break;
            }
            nDay -= nLength;
            nMonth++;
        }
        if (nMonth >= nMonths) bCalendar = FALSE;
        nYear = nTime / TICKS_PER_DAY / nDaysPerYear + static_cast<DWORD>(nStartYear);
    }
    if (!bCalendar) {
        static BOOL s_bLogged = FALSE;
        if (!s_bLogged) PlatformLog("The rule tables MONTHS and YEARS give no calendar: dates show the day count");
        s_bLogged = TRUE;
        // Resets whatever a broken walk left behind, so the tokens hold the running day count,
        // month 1 and the start year.
        nDay = nDayNumber;
        nMonth = 0;
        nMonthName = -1;
        nYear = static_cast<DWORD>(nStartYear);
        bOneDayMonth = FALSE;
    }

    cTlk.SetToken("MINUTE", Number(nMinute));
    cTlk.SetToken("HOUR", Number(nHour));
    cTlk.SetToken("DAY", Number(nDay + 1));
    cTlk.SetToken("MONTH", Number(nMonth + 1));
    cTlk.SetToken("YEAR", Number(nYear));
    // An empty name is set too, so that one from an earlier call does not linger.
    cTlk.SetToken("MONTHNAME", nMonthName >= 0 ? Text(cTlk, static_cast<DWORD>(nMonthName)) : CString());
    cTlk.SetToken("GAMEDAY", Number(nTicks / TICKS_PER_DAY));
    cTlk.SetToken("GAMEDAYS", Number(nTicks / TICKS_PER_DAY));
    if (bCalendar) {
        const LONG nFormat = bOneDayMonth ? nSpecialFormat : nNormalFormat;
        // Fetched after the day and month tokens are set, since the format text may use them.
        cTlk.SetToken("DAYANDMONTH", nFormat >= 0 ? Text(cTlk, static_cast<DWORD>(nFormat)) : CString());
    } else {
        cTlk.SetToken("DAYANDMONTH", Number(nDay + 1));
    }

    const DWORD nDays = nTicks / TICKS_PER_DAY;
    const DWORD nHours = nTicks % TICKS_PER_DAY / TICKS_PER_HOUR;
    CString sDuration;
    CString sDurationNoAnd;
    if (nDays > 1) {
        sDuration += Text(cTlk, STRREF_DAYS);
    } else if (nDays == 1) {
        sDuration += Text(cTlk, STRREF_ONE_DAY);
    }
    sDurationNoAnd = sDuration;
    // The joining word appears only when days come before it; three hours alone give just the
    // hours text.
    if (nDays > 0) {
        sDuration += " " + Text(cTlk, STRREF_AND) + " ";
        sDurationNoAnd += " ";
    }
    // Hours are named even at zero, with the plural text: exactly two days still end in an hours
    // part.
    const CString sHours = Text(cTlk, nHours == 1 ? STRREF_ONE_HOUR : STRREF_HOURS);
    sDuration += sHours;
    sDurationNoAnd += sHours;
    cTlk.SetToken("DURATION", sDuration);
    cTlk.SetToken("DURATIONNOAND", sDurationNoAnd);

    STR_RES cRes;
    if (cTlk.Fetch(static_cast<DWORD>(strRef), cRes)) sOut = cRes.szText;
}
