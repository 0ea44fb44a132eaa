// An area's spawn settings, as read from the INI document named like the
// area: the periodic events, the one run when the area is loaded and the one
// run when it is put away, each a list of critter entries that say which
// creatures to count, which to create, how many and where. The area builds
// its CSpawnList from the document when it reads its area file and owns it;
// nothing here is written back.
//
// Reading is forgiving as the settings format is: a missing section or key,
// an invalid critter entry and an event without critters are simply left
// out. A variable written with "::" but without a name after it refuses the
// critter entry that names it, with a log line.
#pragma once

#include <vector>

#include "AfxArray.h"
#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "script/AIObjectType.h"

class CGameArea;
class CGameSprite;
class CMemINI;
class CMemINIEntry;
class CMemINISection;

// A candidate point of a critter entry, in area pixels, with the facing
// (0 to 15) the creature takes there.
class CSpawnPoint {
public:
    CSpawnPoint(LONG x, LONG y, LONG nFacing) : m_x(x), m_y(y), m_facing(nFacing) {}
    virtual ~CSpawnPoint() {}

    // A viewer bit of the fog tile under the point is set.
    BOOL IsSeenByParty(CGameArea* pArea) const;
    // The point lies in what the area view last drew: from the position it
    // last drew at, as wide and high as its viewport.
    BOOL IsInView(CGameArea* pArea) const;
    BOOL IsOutOfSight(CGameArea* pArea) const { return !IsSeenByParty(pArea) && !IsInView(pArea); }

    LONG m_x;
    LONG m_y;
    LONG m_facing;
};

// The points of a critter entry; owned.
class CSpawnPointArray : public CPtrArray {
public:
    ~CSpawnPointArray() override { Clear(); }
    // Deletes the points, then reads the groups "[x.y:facing]" of the text
    // (the facing nDefaultFacing where a group has no ":"), nMax at most
    // (*pbCut tells whether more stood there); the number read. Its work is
    // linear in the text.
    int Parse(const CString& sValue, LONG nDefaultFacing, int nMax = 0x7FFFFFFF, BOOL* pbCut = nullptr);
    void Clear();
    CSpawnPoint* GetPoint(int n) const { return static_cast<CSpawnPoint*>(GetAt(n)); }
};

// A script variable named by a scope ("GLOBAL" or an area's name) and a
// name; resolved anew at each use by the spawning.
class CSpawnVar {
public:
    // The pair of an entry's value: "SCOPE::NAME", or a name alone (also
    // with "::" first) in the scope "GLOBAL". Null, with a log line, for a
    // value whose name after "::" is shorter than two characters.
    static CSpawnVar* FromEntry(const CMemINIEntry* pEntry);

    // The variable's value; 0 when it cannot be had.
    LONG GetValue() const;
    void SetValue(LONG nValue) const;
    // A point kept in the value: x in the high 16 bits, y in the low, each
    // read back as an unsigned number.
    LONG GetPoint(POINT& pt) const;
    LONG SetPoint(const POINT& pt) const;

    CString m_scope;
    CString m_name;
};

// One critter entry: a section of the document named by an event.
class CSpawnCritter {
public:
    // Bits of mFlags.
    static constexpr DWORD SPAWN_SPEC_VAR = 0x1;
    static constexpr DWORD SPAWN_SPEC_QTY_VAR = 0x2;
    static constexpr DWORD SPAWN_SPEC_AREA_RECT = 0x4;
    static constexpr DWORD SPAWN_SPEC_AREA_CIRCLE = 0x8;
    static constexpr DWORD SPAWN_CREATE_QTY_VAR = 0x10;
    static constexpr DWORD SPAWN_CREATE_QTY_NONE = 0x40;
    static constexpr DWORD SPAWN_IGNORE_CAN_SEE = 0x40000;
    static constexpr DWORD SPAWN_CHECK_BY_VIEW_PORT = 0x80000;
    static constexpr DWORD SPAWN_FIND_SAFEST_POINT = 0x200000;
    static constexpr DWORD SPAWN_INC_POINT_INDEX = 0x400000;
    static constexpr DWORD SPAWN_HOLD_POINT = 0x800000;
    static constexpr DWORD SPAWN_DO_NOT_SPAWN = 0x1000000;
    // Point selection.
    static constexpr LONG POINT_SELECT_RANDOM = 0;
    static constexpr LONG POINT_SELECT_SEQUENTIAL = 1;
    static constexpr LONG POINT_SELECT_INDEXED = 2;
    static constexpr LONG POINT_SELECT_EXPLICIT = 3;
    // The seven script keys, in the order of mpScripts.
    static constexpr int NUM_SCRIPTS = 7;
    static constexpr int NUM_AI_BYTES = 7;
    // The most objects one area holds for its spawn settings. Every count of
    // the settings stops there, with one log line: the creatures an entry
    // counts toward and makes in a run, the points it reads, the entries a
    // list builds; and no run adds creatures to an area whose lists already
    // hold that many objects.
    static constexpr LONG MAX_AREA_CREATURES = 256;

    // Reads the section; mbValid tells whether the entry may be used.
    explicit CSpawnCritter(const CMemINISection* pSection);
    ~CSpawnCritter();
    CSpawnCritter(const CSpawnCritter&) = delete;
    CSpawnCritter& operator=(const CSpawnCritter&) = delete;

    // Reads the keys in their order; a key that makes the entry invalid ends
    // the reading.
    void Read(const CMemINISection* pSection);
    // Invalid, with every list, string and variable given back.
    void Clear();

    // Counts its creatures in its part of the area and makes the missing
    // ones at a chosen point: the number made, 0 when nothing was to be
    // done, -1 when no point would do.
    LONG Spawn(CGameArea* pArea);
    // Chooses mSelectedPoint; FALSE (the point as it was) when no candidate
    // is acceptable.
    BOOL SelectSpawnPoint(CGameArea* pArea);
    // The first candidate by the point selection; always an index of the
    // point list.
    LONG SelectPointIndex();

    CString mSectionName;
    DWORD mFlags;
    BOOL mbValid;
    CAIObjectType mSpec;
    LONG mSpecQty;
    LONG mSpecArea[4];
    // Owned; null when not given.
    CSpawnVar* mpSpecVar;
    CSpawnVar* mpSpecQtyVar;
    CStringArray mCreFiles;
    LONG mCreateQty;
    CString* mpCreateQtyScope;
    CString* mpCreateQtyName;
    CString* mpScriptName;
    // Allegiance, general, race, class, gender, specifics, alignment; 0
    // keeps the creature's own.
    BYTE mAIType[NUM_AI_BYTES];
    // Scripts for slots 0, 3, 4, 5, 6, 1 and 2.
    CString* mpScripts[NUM_SCRIPTS];
    CStringArray mDialogs;
    CSpawnPointArray mSpawnPoints;
    POINT mSelectedPoint;
    LONG mSelectedFacing;
    LONG mPointSelect;
    CString* mpPointSelectScope;
    CString* mpPointSelectName;
    CSpawnVar* mpExplicitSpawnPoint;
    CString* mpFacingScope;
    CString* mpFacingName;
    CSpawnVar* mpSavePointVar;
    LONG mSequence;
    // Each cause is logged once an entry: a count past the bound, a full
    // area, each creature file that cannot be made (by index of mCreFiles).
    BOOL mbReportedCount;
    BOOL mbReportedFull;
    std::vector<BOOL> mMissingFiles;
    LONG mnMissingFiles;

private:
    // nCount, or MAX_AREA_CREATURES with a log line when it is more.
    LONG Bounded(LONG nCount, const char* szWhat);
};

// An event: a section with its critter entries in the order it lists them.
class CSpawnEvent : public CPtrList {
public:
    static constexpr DWORD DEFAULT_INTERVAL = 2147483647;
    static constexpr DWORD MIN_INTERVAL = 15;

    // pnBudget, when given, counts down the critter names it may still look
    // up; past it the rest is left out and mbCut set.
    CSpawnEvent(CMemINI* pMemINI, const CString& sSection, LONG* pnBudget = nullptr);
    ~CSpawnEvent() override;
    CSpawnEvent(const CSpawnEvent&) = delete;
    CSpawnEvent& operator=(const CSpawnEvent&) = delete;

    CSpawnCritter* GetCritter(POSITION& pos) const { return static_cast<CSpawnCritter*>(GetNext(pos)); }
    // Runs every critter when the event is due (bForce: whatever its
    // interval); the sum of their results.
    LONG Process(CGameArea* pArea, BOOL bForce);

    CString mSectionName;
    BOOL mbCut;
    BOOL mbTimerStarted;
    DWORD mLastSpawnTime;
    BOOL mbUseTimeOfDay;
    DWORD mTimeOfDay;
    DWORD mInterval;
    // Owned; null when none.
    CSpawnVar* mpControlVar;
};

// The area's events: the periodic ones (in the reverse of their written
// order) and the enter and exit events.
class CSpawnList : public CPtrList {
public:
    // The event names of "events" looked at: the last ones, as they are
    // built first.
    static constexpr int MAX_EVENTS = CSpawnCritter::MAX_AREA_CREATURES;

    explicit CSpawnList(CMemINI* pMemINI);
    ~CSpawnList() override;
    CSpawnList(const CSpawnList&) = delete;
    CSpawnList& operator=(const CSpawnList&) = delete;

    CSpawnEvent* GetEvent(POSITION& pos) const { return static_cast<CSpawnEvent*>(GetNext(pos)); }
    // The periodic events (every turn), and the enter and exit events
    // (forced). Nothing on a client of a session: the host spawns.
    LONG AIUpdate(CGameArea* pArea);
    LONG ProcessEnter(CGameArea* pArea);
    LONG ProcessExit(CGameArea* pArea);

    // Owned; null when none.
    CSpawnEvent* mpExitEvent;
    CSpawnEvent* mpEnterEvent;
};

// The reading rules the spawn settings share, for their tests.
namespace SpawnText {
// A list split at "," and "."; with bTrim each item is trimmed too.
void Split(const CString& sValue, BOOL bTrim, CStringArray& aItems);
// Decimal text: blanks, a sign, digits; 0 when there are none. Values past
// the 32-bit range stop at its ends.
LONG ReadInteger(const CString& sText);
// Bit k for the k-th character from the right (of the first 32) that is
// neither "0" nor "o".
DWORD ReadHourMask(const CString& sValue);
}  // namespace SpawnText
