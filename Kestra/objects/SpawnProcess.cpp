// Running the spawn settings: events that come due, critter entries that
// count their creatures and make the missing ones at a chosen point.
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/Spawn.h"
#include "script/AIObjectAccess.h"
#include "script/AIScript.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
// Placement of a spawned creature: never removed, no restriction, present
// every hour.
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;

DWORD Now() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

// Only the host of a session (or a machine on its own) spawns.
BOOL SpawnsHere() {
    if (g_pKestraTalvik == nullptr) return FALSE;
    return PlaysAlone() || Hosting();
}

// The script slots that the seven script keys fill, in key order.
constexpr SHORT SCRIPT_SLOTS[CSpawnCritter::NUM_SCRIPTS] = {0, 3, 4, 5, 6, 1, 2};

LONG ScopedValue(const CString* pScope, const CString* pName) {
    if (pScope == nullptr || pName == nullptr) return 0;
    CVariable* p = GetScopedVariable(*pScope, *pName);
    return p != nullptr ? p->m_nValue : 0;
}

// The objects the area's lists hold, arrivals of this tick included.
LONG AreaObjects(CGameArea* pArea) {
    LONG n = 0;
    for (int i = 0; i < CGameArea::NUM_LISTS; i++) {
        n += static_cast<LONG>(pArea->m_lVertSort[i].GetCount() + pArea->m_lVertSortAdd[i].GetCount());
    }
    return n;
}

}  // namespace

LONG CSpawnVar::GetValue() const {
    CVariable* p = GetScopedVariable(m_scope, m_name);
    return p != nullptr ? p->m_nValue : 0;
}

void CSpawnVar::SetValue(LONG nValue) const {
    CVariable* p = GetScopedVariable(m_scope, m_name);
    if (p != nullptr) p->m_nValue = nValue;
}

// The packed value holds x in its high 16 bits and y in its low 16: 0x012C00C8 gives x 300 and y
// 200. Both come out between 0 and 65535, never negative, and a variable that is not there gives
// point 0, 0.
LONG CSpawnVar::GetPoint(POINT& pt) const {
    const LONG n = GetValue();
    pt.x = static_cast<LONG>((static_cast<DWORD>(n) >> 16) & 0xFFFF);
    pt.y = static_cast<LONG>(static_cast<DWORD>(n) & 0xFFFF);
    return n;
}

LONG CSpawnVar::SetPoint(const POINT& pt) const {
    const LONG n = static_cast<LONG>((static_cast<DWORD>(pt.x & 0xFFFF) << 16) | static_cast<DWORD>(pt.y & 0xFFFF));
    CVariable* p = GetScopedVariable(m_scope, m_name);
    if (p == nullptr) return 0;
    p->m_nValue = n;
    return n;
}

BOOL CSpawnPoint::IsSeenByParty(CGameArea* pArea) const {
    return pArea != nullptr && m_x >= 0 && m_y >= 0 && pArea->m_cVisibility.IsSeen({m_x, m_y});
}

// What the view last drew: its left and top edges belong to it, its right
// and bottom edges do not.
BOOL CSpawnPoint::IsInView(CGameArea* pArea) const {
    if (pArea == nullptr) return FALSE;
    const CVantorel& cView = pArea->m_cVantorel;
    const LONG nLeft = cView.m_ptLastRendered.x;
    const LONG nTop = cView.m_ptLastRendered.y;
    return m_x >= nLeft && m_x < nLeft + (cView.m_rViewport.right - cView.m_rViewport.left) && m_y >= nTop &&
           m_y < nTop + (cView.m_rViewport.bottom - cView.m_rViewport.top);
}

// ---- Lists and events ----

LONG CSpawnList::AIUpdate(CGameArea* pArea) {
    if (!SpawnsHere()) return 0;
    LONG nSum = 0;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) nSum += GetEvent(pos)->Process(pArea, FALSE);
    return nSum;
}

LONG CSpawnList::ProcessEnter(CGameArea* pArea) {
    if (!SpawnsHere() || mpEnterEvent == nullptr) return 0;
    // Forcing skips the wait for the interval, but the event's control variable and its hours can
    // still stop it.
    return mpEnterEvent->Process(pArea, TRUE);
}

LONG CSpawnList::ProcessExit(CGameArea* pArea) {
    if (!SpawnsHere() || mpExitEvent == nullptr) return 0;
    return mpExitEvent->Process(pArea, TRUE);
}

// The tests that can hold an event back come before its clock is touched, so one stopped by its
// control variable or its hours neither starts nor restarts its interval.
LONG CSpawnEvent::Process(CGameArea* pArea, BOOL bForce) {
    if (IsEmpty()) return 0;
    if (mpControlVar != nullptr && mpControlVar->GetValue() == 0) return 0;
    const DWORD nNow = Now();
    // Each bit of the mask stands for one hour of the day, bit 0 being the first: two and a half
    // hours into the day the division gives 2, so bit 2, value 4, must be set.
    if (mbUseTimeOfDay && (mTimeOfDay & (1u << ((nNow % TICKS_PER_DAY) / TICKS_PER_HOUR))) == 0) return 0;
    // The first unforced pass only starts the clock, so the first run comes a full interval later;
    // a forced pass starts it and runs at once.
    if (!mbTimerStarted) {
        mLastSpawnTime = nNow;
        mbTimerStarted = TRUE;
        if (!bForce) return 0;
    }
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ticks.
    if (!bForce && nNow - mLastSpawnTime < mInterval) return 0;
    mLastSpawnTime = nNow;
    LONG nSum = 0;
    LONG nMade = 0;
    POSITION pos = GetHeadPosition();
    while (pos != nullptr) {
        const LONG n = GetCritter(pos)->Spawn(pArea);
        nSum += n;
        // An entry that finds no usable point returns -1, which goes into the sum but not into the
        // count for the log: results of 2 and -1 return 1 but report 2 made.
        if (n > 0) nMade += n;
    }
    if (pArea != nullptr) {
        PlatformLog("Spawn %s: ran in %s and made %ld creature%s", static_cast<LPCSTR>(mSectionName),
                    static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()), static_cast<long>(nMade),
                    nMade == 1 ? "" : "s");
    }
    return nSum;
}

// ---- Critter entries ----

// A negative index variable would name no point; it counts from the end of
// the list instead, as a remainder that is never negative.
LONG CSpawnCritter::SelectPointIndex() {
    const LONG n = static_cast<LONG>(mSpawnPoints.GetSize());
    if (n <= 0) return 0;
    switch (mPointSelect) {
        case POINT_SELECT_INDEXED: {
            CVariable* p = mpPointSelectScope != nullptr && mpPointSelectName != nullptr
                               ? GetScopedVariable(*mpPointSelectScope, *mpPointSelectName)
                               : nullptr;
            const LONG v = p != nullptr ? p->m_nValue : 0;
            // The variable itself keeps growing and is brought into range only when read. It moves
            // on at each selection, not once per run.
            if (p != nullptr && (mFlags & SPAWN_INC_POINT_INDEX) != 0) p->m_nValue = v + 1;
            // With 4 points, -1 gives (-1 + 4) % 4 = 3, the last point, and 5 gives (1 + 4) % 4 =
            // 1.
            return ((v % n) + n) % n;
        }
        case POINT_SELECT_SEQUENTIAL: {
            const LONG nIndex = mSequence >= 0 && mSequence < n ? mSequence : 0;
            mSequence = nIndex + 1 >= n ? 0 : nIndex + 1;
            return nIndex;
        }
        default:
            return static_cast<LONG>(WinRand() % static_cast<DWORD>(n));
    }
}

BOOL CSpawnCritter::SelectSpawnPoint(CGameArea* pArea) {
    if (mPointSelect == POINT_SELECT_EXPLICIT) {
        if (mpExplicitSpawnPoint == nullptr) return FALSE;
        mpExplicitSpawnPoint->GetPoint(mSelectedPoint);
        mSelectedFacing =
            mpFacingScope != nullptr && mpFacingName != nullptr ? (ScopedValue(mpFacingScope, mpFacingName) & 15) : 0;
        return TRUE;
    }
    const LONG n = static_cast<LONG>(mSpawnPoints.GetSize());
    // An entry without points still succeeds, at 0, 0, and keeps whatever facing was selected
    // before.
    if (n < 1) {
        mSelectedPoint = {0, 0};
        return TRUE;
    }
    const LONG nStart = SelectPointIndex();
    auto take = [this](const CSpawnPoint* p) {
        mSelectedPoint = {p->m_x, p->m_y};
        mSelectedFacing = p->m_facing;
        return TRUE;
    };
    // This pass wants a point that is out of sight; when there is none, the looser pass below
    // still gets its turn.
    if ((mFlags & SPAWN_FIND_SAFEST_POINT) != 0) {
        for (LONG i = 0; i < n; i++) {
            // The search goes round the list from the chosen start and tries each point once: with
            // 4 points and start 2 the order is 2, 3, 0, 1.
            const CSpawnPoint* p = mSpawnPoints.GetPoint((nStart + i) % n);
            if (p->IsOutOfSight(pArea)) return take(p);
        }
    }
    for (LONG i = 0; i < n; i++) {
        const CSpawnPoint* p = mSpawnPoints.GetPoint((nStart + i) % n);
        // A point is refused only if it is in sight, already seen by the party, and either in the
        // view or not excused by SPAWN_CHECK_BY_VIEW_PORT. SPAWN_IGNORE_CAN_SEE accepts the first
        // point tried.
        if (p->IsOutOfSight(pArea) || !p->IsSeenByParty(pArea) ||
            (!p->IsInView(pArea) && (mFlags & SPAWN_CHECK_BY_VIEW_PORT) != 0) || (mFlags & SPAWN_IGNORE_CAN_SEE) != 0) {
            return take(p);
        }
    }
    return FALSE;
}

// Returns the number made, 0 when nothing is due, or -1 when no point could be selected.
// Conditions and counts come before the selection, so a run that is not due leaves the point index
// and the sequence alone.
LONG CSpawnCritter::Spawn(CGameArea* pArea) {
    if (pArea == nullptr) return 0;
    if ((mFlags & SPAWN_SPEC_VAR) != 0 && (mpSpecVar == nullptr || mpSpecVar->GetValue() == 0)) return 0;
    LONG nLimit = mSpecQty;
    if ((mFlags & SPAWN_SPEC_QTY_VAR) != 0) {
        if (mpSpecQtyVar == nullptr || mpSpecQtyVar->GetValue() < 1) return 0;
        nLimit = Bounded(mpSpecQtyVar->GetValue(), "spec_qty");
    }
    LONG nCount;
    // For a circle the first two values are the centre and the third the range; a rectangle uses
    // all four. With neither flag the whole area is counted.
    if ((mFlags & SPAWN_SPEC_AREA_CIRCLE) != 0) {
        nCount = pArea->CountInRange({mSpecArea[0], mSpecArea[1]}, mSpecArea[2], mSpec);
    } else if ((mFlags & SPAWN_SPEC_AREA_RECT) != 0) {
        nCount = pArea->CountInRect({mSpecArea[0], mSpecArea[1], mSpecArea[2], mSpecArea[3]}, mSpec);
    } else {
        nCount = pArea->CountInRect(
            {0, 0, static_cast<SHORT>(pArea->GetWidth()), static_cast<SHORT>(pArea->GetHeight())}, mSpec);
    }
    if (nCount >= nLimit) return 0;
    LONG nCreate = mCreateQty;
    // Tops up to the limit: with a limit of 5 and 3 present it makes 2. A fixed quantity is not
    // trimmed that way, so a quantity of 3 with 4 present ends at 7. The quantity variable
    // overrides both.
    if ((mFlags & SPAWN_CREATE_QTY_NONE) != 0) nCreate = nLimit - nCount;
    if ((mFlags & SPAWN_CREATE_QTY_VAR) != 0) {
        nCreate = ScopedValue(mpCreateQtyScope, mpCreateQtyName);
        if (nCreate < 1) return 0;
        nCreate = Bounded(nCreate, "create_qty");
    }
    // No run fills an area past what it holds, however many runs, entries
    // and events there are.
    const LONG nRoom = CSpawnCritter::MAX_AREA_CREATURES - AreaObjects(pArea);
    // The room can be negative in an area that is already over the cap; the loop below then makes
    // nothing, but a point is still selected and saved.
    if (nCreate > nRoom) {
        if (!mbReportedFull) {
            PlatformLog("Spawn %s: the area holds %ld objects, as many as spawning fills it with; no more made",
                        static_cast<LPCSTR>(mSectionName), static_cast<long>(AreaObjects(pArea)));
            mbReportedFull = TRUE;
        }
        nCreate = nRoom;
    }
    if (!SelectSpawnPoint(pArea)) return -1;
    // Saving comes before the SPAWN_DO_NOT_SPAWN exit, so an entry can serve just to choose a
    // point and store it.
    if (mpSavePointVar != nullptr) mpSavePointVar->SetPoint(mSelectedPoint);
    if ((mFlags & SPAWN_DO_NOT_SPAWN) != 0) return 0;
    mSequence = 0;
    CVntGame* pGame = Game();
    LONG nMade = 0;
    for (LONG i = 0; i < nCreate && pGame != nullptr; i++) {
        const POINT pt = mSelectedPoint;
        const LONG nFacing = mSelectedFacing;
        const INT_PTR nFiles = mCreFiles.GetSize();
        if (nFiles == 0) break;
        const INT_PTR nFile = nFiles >= 2 ? static_cast<INT_PTR>(WinRand() % nFiles) : 0;
        const CString sFile = mCreFiles[nFile];
        CGameSprite* pSprite = CGameSprite::CreateFromResource(CResRef(sFile), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                               EVERY_HOUR, static_cast<WORD>(pt.x),
                                                               static_cast<WORD>(pt.y), static_cast<SHORT>(nFacing));
        // A creature file that is missing or no creature leaves this one out;
        // the others of the run are still made.
        if (pSprite == nullptr) {
            const size_t nIndex = static_cast<size_t>(nFile);
            // Each missing file is logged and counted once, and the marks last into later runs;
            // that keeps the count comparable with the number of files in the test below.
            if (nIndex < mMissingFiles.size() && !mMissingFiles[nIndex]) {
                PlatformLog("Spawn %s: creature %s cannot be made; left out", static_cast<LPCSTR>(mSectionName),
                            static_cast<LPCSTR>(sFile));
                mMissingFiles[nIndex] = TRUE;
                mnMissingFiles++;
            }
            // Once no file of the list could be made, the run is over.
            if (mnMissingFiles >= nFiles) break;
            continue;
        }
        CAIObjectType cType = *pSprite->GetAIType();
        BYTE* aTargets[NUM_AI_BYTES] = {&cType.m_nEA,     &cType.m_nGeneral,  &cType.m_nRace, &cType.m_nClass,
                                        &cType.m_nGender, &cType.m_nSpecific, &cType.m_nAlign};
        for (int k = 0; k < NUM_AI_BYTES; k++) {
            // A zero byte keeps the value the creature came with. The order of aTargets has to
            // match the order of mAIType.
            if (mAIType[k] != 0) *aTargets[k] = mAIType[k];
        }
        if (mpScriptName != nullptr) {
            cType.m_sName = *mpScriptName;
            memset(pSprite->m_scriptName, 0, sizeof(pSprite->m_scriptName));
            strncpy(pSprite->m_scriptName, *mpScriptName, sizeof(pSprite->m_scriptName) - 1);
        }
        pSprite->SetAITypeAll(cType, TRUE, FALSE);
        pSprite->m_liveType = cType;
        pSprite->m_startType = cType;
        for (int k = 0; k < NUM_SCRIPTS; k++) {
            // SCRIPT_SLOTS turns key order into slot order: counting from 0, key 1 sets slot 3 and
            // key 5 sets slot 1. A key without a script leaves its slot untouched.
            if (mpScripts[k] != nullptr) pSprite->SetScript(SCRIPT_SLOTS[k], new CAIScript(CResRef(*mpScripts[k])));
        }
        const INT_PTR nDialogs = mDialogs.GetSize();
        if (nDialogs > 0) pSprite->m_dialog = CResRef(mDialogs[nDialogs >= 2 ? WinRand() % nDialogs : 0]);
        pSprite->EnterAreaAt(pArea, pt, static_cast<SHORT>(nFacing));
        // Onto the nearest square free for it: creatures of one point do not
        // stand in one another.
        pSprite->JumpToPoint(pt.x, pt.y, TRUE);
        CVariable cName;
        cName.SetName(pSprite->GetScriptName());
        cName.m_nValue = pSprite->m_id;
        if (pSprite->m_scriptName[0] != 0) pArea->GetNamedCreatures()->AddKey(cName);
        nMade++;
        // When this finds no point the former one stands, so the next creature is placed there and
        // the run goes on. With SPAWN_HOLD_POINT the whole run uses one point.
        if ((mFlags & SPAWN_HOLD_POINT) == 0) SelectSpawnPoint(pArea);
    }
    return nMade;
}
