// Reading an area's spawn settings into its spawn list.
#include "objects/Spawn.h"

#include <cctype>
#include <climits>
#include <new>

#include "WinDebug.h"
#include "objects/GameAIBase.h"
#include "res/types/TkMemINI.h"

namespace {

// Either character parts the two coordinates of a point, so "100.200" and "100,200" read the same.
const char SEPARATORS[] = ",.";
const char* const SCRIPT_KEYS[CSpawnCritter::NUM_SCRIPTS] = {"script_override", "script_class",   "script_race",
                                                             "script_general",  "script_default", "script_area",
                                                             "script_specifics"};
const char* const AI_KEYS[CSpawnCritter::NUM_AI_BYTES] = {"ai_ea",     "ai_general",   "ai_race",     "ai_class",
                                                          "ai_gender", "ai_specifics", "ai_alignment"};
const LONG MAX_INTEGER = 0x7FFFFFFF;

// Accepts a null section and then answers as if the key were absent.
const CMemINIEntry* Find(const CMemINISection* pSection, const char* szKey) {
    return pSection != nullptr ? pSection->Find(szKey) : nullptr;
}

CString Trimmed(const CString& s) {
    CString t = s;
    t.TrimLeft();
    t.TrimRight();
    return t;
}

// The characters CString trims as blanks.
BOOL IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where "::" stands, for the forms that count it only at index 1 or later.
int ScopeSeparator(const CString& sValue) { return sValue.Find("::"); }

}  // namespace

namespace SpawnText {

// One pass over the text: each item is copied out once, never the rest of
// the text, so a long list costs its length.
void Split(const CString& sValue, BOOL bTrim, CStringArray& aItems) {
    // Both ',' and '.' end an item, and empty items are dropped. With bTrim, "a , b..c" gives "a",
    // "b" and "c"; without it the blanks stay, giving "a ", " b" and "c".
    aItems.RemoveAll();
    const CString sText = Trimmed(sValue);
    LPCSTR p = sText;
    const int nLength = sText.GetLength();
    int i = 0;
    while (i < nLength) {
        int j = i;
        while (j < nLength && p[j] != ',' && p[j] != '.') j++;
        CString sItem(p + i, j - i);
        // Steps over the separator. After the last item this lands past nLength, which ends the
        // loop.
        i = j + 1;
        if (bTrim) {
            // Only the right end needs trimming: blanks in front of the next item are skipped
            // below, and those before the first went with the trim of the whole text.
            sItem.TrimRight();
            while (i < nLength && IsBlank(p[i])) i++;
        }
        if (!sItem.IsEmpty()) aItems.Add(sItem);
    }
}

// Reads leading blanks, one optional sign and then digits up to the first other character, so
// "12abc" gives 12 and text without a leading number gives 0. Values outside the 32-bit range are
// held at its ends.
LONG ReadInteger(const CString& sText) {
    LPCSTR p = sText;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') p++;
    BOOL bNegative = FALSE;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long nValue = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits stop being added once the value passes MAX_INTEGER, though they are still stepped
        // over. The value thus stays below about 2.2e10, which the 64-bit type holds however long
        // the text is. For "99999999999" it stops at 9999999999 and is then cut to 2147483647.
        if (nValue <= MAX_INTEGER) nValue = nValue * 10 + (*p - '0');
        p++;
    }
    if (bNegative) nValue = -nValue;
    if (nValue > MAX_INTEGER) return MAX_INTEGER;
    // The lower end is written as -MAX_INTEGER - 1 because 2147483648 itself does not fit a LONG.
    if (nValue < -MAX_INTEGER - 1) return -MAX_INTEGER - 1;
    return static_cast<LONG>(nValue);
}

// Turns a row of characters into bits, the last one read being bit 0. "1100" gives 12: the two
// zeros take bits 0 and 1, the ones set bits 2 and 3. Empty text gives 0.
DWORD ReadHourMask(const CString& sValue) {
    CString s = Trimmed(sValue);
    s.MakeLower();
    DWORD nMask = 0;
    DWORD k = 0;
    // At most 32 characters count, one for each bit of the mask. In a longer text the first 32 are
    // used, and the one at index 31 becomes bit 0.
    for (int i = (s.GetLength() - 1 < 31 ? s.GetLength() - 1 : 31); i >= 0; i--, k++) {
        const char c = s[i];
        // The letter o counts as a zero in either case, thanks to MakeLower; any other character
        // sets its bit.
        if (c != '0' && c != 'o') nMask |= 1u << k;
    }
    return nMask;
}

}  // namespace SpawnText

// ---------------------------------------------------------------------------
// Points and variables

void CSpawnPointArray::Clear() {
    // The array holds raw pointers it owns, so the points are deleted before RemoveAll forgets
    // them.
    for (int i = 0; i < GetSize(); i++) delete GetPoint(i);
    RemoveAll();
}

// One pass: the search for "[" is kept while it lies ahead and the one for
// "]" starts where the last group ended, so a long value costs its length.
int CSpawnPointArray::Parse(const CString& sValue, LONG nDefaultFacing, int nMax, BOOL* pbCut) {
    // Replaces the current points with those in the text and returns how many were stored.
    // "[100.200:4],[300.400]" with a default facing of 2 gives (100, 200) facing 4 and (300, 400)
    // facing 2. Groups without two coordinates are passed over and do not count.
    Clear();
    if (pbCut != nullptr) *pbCut = FALSE;
    const CString sText = Trimmed(sValue);
    LPCSTR p = sText;
    const int nLength = sText.GetLength();
    int nRead = 0;
    int i = 0;
    int nOpen = -1;
    while (i < nLength) {
        // A new search is needed only once the known "[" lies behind the read position.
        if (nOpen < i) {
            nOpen = i;
            while (nOpen < nLength && p[nOpen] != '[') nOpen++;
        }
        int nClose = i;
        while (nClose < nLength && p[nClose] != ']') nClose++;
        if (nOpen >= nLength || nClose >= nLength) break;
        // A "]" that comes before the next "[" closes nothing: the group is empty, is skipped
        // below, and reading goes on after that "]".
        CString sGroup = nClose > nOpen ? CString(p + nOpen + 1, nClose - nOpen - 1) : CString();
        i = nClose + 1;
        LONG nFacing = nDefaultFacing;
        const int nColon = sGroup.ReverseFind(':');
        if (nColon >= 0) {
            // A colon with nothing behind it means facing 0, not the default; the default serves
            // only groups with no colon at all.
            nFacing = nColon == sGroup.GetLength() - 1 ? 0 : SpawnText::ReadInteger(sGroup.Mid(nColon + 1));
            sGroup = sGroup.Left(nColon);
        }
        const int nSeparator = sGroup.FindOneOf(SEPARATORS);
        // The separator needs at least one character on each side, so "[.5]" and "[5.]" are not
        // points.
        if (nSeparator >= 1 && nSeparator < sGroup.GetLength() - 1) {
            // Tested only once another well-formed group has turned up, so exactly nMax points
            // followed by stray text do not count as cut.
            if (nRead >= nMax) {
                if (pbCut != nullptr) *pbCut = TRUE;
                break;
            }
            const LONG x = SpawnText::ReadInteger(sGroup.Left(nSeparator));
            const LONG y = SpawnText::ReadInteger(sGroup.Mid(nSeparator + 1));
            CSpawnPoint* pPoint = new (std::nothrow) CSpawnPoint(x, y, nFacing);
            if (pPoint == nullptr) break;
            Add(pPoint);
            nRead++;
        }
    }
    return nRead;
}

// Builds a variable from "scope::name", or from a bare name, which goes to the GLOBAL scope. Null
// means a missing entry, failed memory or a refused name; otherwise the caller owns the result.
CSpawnVar* CSpawnVar::FromEntry(const CMemINIEntry* pEntry) {
    if (pEntry == nullptr) return nullptr;
    const CString& sValue = pEntry->m_sValue;
    CSpawnVar* pVar = new (std::nothrow) CSpawnVar();
    if (pVar == nullptr) return nullptr;
    const int nSeparator = ScopeSeparator(sValue);
    if (nSeparator >= 1) {
        // The name after "::" must have at least two characters. In "GLOBAL::ab" the separator is
        // at 6 and the length is 10, so 8 >= 9 fails and the name is taken; "GLOBAL::a" has length
        // 9, and 8 >= 8 refuses it.
        if (nSeparator + 2 >= sValue.GetLength() - 1) {
            PlatformLog("Spawn settings: the variable \"%s\" of key %s names no variable after its \"::\"",
                        static_cast<LPCSTR>(sValue), static_cast<LPCSTR>(pEntry->m_sKey));
            delete pVar;
            return nullptr;
        }
        pVar->m_scope = sValue.Left(nSeparator);
        pVar->m_name = sValue.Mid(nSeparator + 2);
    } else {
        pVar->m_scope = "GLOBAL";
        pVar->m_name = sValue;
    }
    // Made now if missing, so that the variable is there, at 0, from the
    // area's loading on: scripts and saved games see it before any run.
    GetScopedVariable(pVar->m_scope, pVar->m_name);
    return pVar;
}

// ---------------------------------------------------------------------------
// Critter entries

CSpawnCritter::CSpawnCritter(const CMemINISection* pSection)
    : mFlags(0),
      mbValid(FALSE),
      mSpecQty(1),
      mSpecArea{0, 0, 0, 0},
      mpSpecVar(nullptr),
      mpSpecQtyVar(nullptr),
      mCreateQty(0),
      mpCreateQtyScope(nullptr),
      mpCreateQtyName(nullptr),
      mpScriptName(nullptr),
      mAIType{},
      mpScripts{},
      mSelectedPoint{0, 0},
      mSelectedFacing(0),
      mPointSelect(POINT_SELECT_RANDOM),
      mpPointSelectScope(nullptr),
      mpPointSelectName(nullptr),
      mpExplicitSpawnPoint(nullptr),
      mpFacingScope(nullptr),
      mpFacingName(nullptr),
      mpSavePointVar(nullptr),
      mSequence(0),
      mbReportedCount(FALSE),
      mbReportedFull(FALSE),
      mnMissingFiles(0) {
    // Read calls Clear first, which deletes through the pointer members, so they all have to be
    // null by now.
    Read(pSection);
}

CSpawnCritter::~CSpawnCritter() { Clear(); }

// Frees what the entry owns and marks it invalid. Read uses it both to start afresh and to give up
// halfway, so pointers are nulled after deletion and a second call, such as the destructor's, does
// no harm. The flags are not touched here; Read zeroes them itself.
void CSpawnCritter::Clear() {
    mbValid = FALSE;
    for (BYTE& n : mAIType) n = 0;
    mSpawnPoints.Clear();
    mCreFiles.RemoveAll();
    mMissingFiles.clear();
    mnMissingFiles = 0;
    mDialogs.RemoveAll();
    for (CString*& p : mpScripts) {
        delete p;
        p = nullptr;
    }
    for (CString** pp : {&mpCreateQtyScope, &mpCreateQtyName, &mpScriptName, &mpPointSelectScope, &mpPointSelectName,
                         &mpFacingScope, &mpFacingName}) {
        delete *pp;
        *pp = nullptr;
    }
    for (CSpawnVar** pp : {&mpSpecVar, &mpSpecQtyVar, &mpExplicitSpawnPoint, &mpSavePointVar}) {
        delete *pp;
        *pp = nullptr;
    }
}

// Limits a count to MAX_AREA_CREATURES and logs the first excess only, so an entry with both
// spec_qty and create_qty too high is reported once. Counts below the limit, negative ones
// included, pass unchanged.
LONG CSpawnCritter::Bounded(LONG nCount, const char* szWhat) {
    if (nCount <= MAX_AREA_CREATURES) return nCount;
    if (!mbReportedCount) {
        PlatformLog("Spawn settings: critter entry %s asks for %ld creatures (%s), more than an area holds; %d at most",
                    static_cast<LPCSTR>(mSectionName), static_cast<long>(nCount), szWhat,
                    static_cast<int>(MAX_AREA_CREATURES));
        mbReportedCount = TRUE;
    }
    return MAX_AREA_CREATURES;
}

// Fills the entry from its section. A required key that is missing or unusable ends the reading
// with mbValid still FALSE, and CSpawnEvent then deletes the entry. Required are spec, cre_file
// and a source of spawn points, plus point_select_var when points are chosen by index.
void CSpawnCritter::Read(const CMemINISection* pSection) {
    mFlags = 0;
    Clear();
    if (pSection == nullptr) return;
    mSectionName = pSection->m_sName;

    const CMemINIEntry* pEntry = Find(pSection, "spec");
    if (pEntry == nullptr) return;
    const CString& sSpec = pEntry->m_sValue;
    const int nOpen = sSpec.Find('[');
    if (nOpen >= 0) {
        const CString sInside = sSpec.Mid(nOpen + 1);
        const int nClose = sInside.Find(']');
        // Refuses both a missing "]" (-1) and empty brackets (0).
        if (nClose <= 0) return;
        CStringArray aNumbers;
        SpawnText::Split(sInside.Left(nClose), TRUE, aNumbers);
        BYTE a[7] = {0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 7 && i < aNumbers.GetSize(); i++) {
            a[i] = static_cast<BYTE>(SpawnText::ReadInteger(aNumbers[i]));
        }
        mSpec = CAIObjectType(a[0], a[1], a[2], a[3], a[4], a[5], a[6], -1);
    } else {
        // Without brackets the text is a name: the numeric fields are zero and only m_sName tells
        // which object is meant.
        mSpec = CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1);
        mSpec.m_sName = Trimmed(sSpec);
    }

    if ((pEntry = Find(pSection, "spec_var")) != nullptr) {
        // A key that is present but unusable rejects the whole entry, whereas an absent one merely
        // leaves the flag unset.
        if ((mpSpecVar = CSpawnVar::FromEntry(pEntry)) == nullptr) return Clear();
        mFlags |= SPAWN_SPEC_VAR;
    }
    mSpecQty = 1;
    if ((pEntry = Find(pSection, "spec_qty")) != nullptr) {
        // The "::" decides the form: with it the quantity comes from a variable, without it the
        // text is read as a number and bounded.
        if (ScopeSeparator(pEntry->m_sValue) >= 1) {
            if ((mpSpecQtyVar = CSpawnVar::FromEntry(pEntry)) == nullptr) return Clear();
            mFlags |= SPAWN_SPEC_QTY_VAR;
        } else {
            mSpecQty = Bounded(SpawnText::ReadInteger(pEntry->m_sValue), "spec_qty");
        }
    }
    if ((pEntry = Find(pSection, "spec_area")) != nullptr) {
        for (LONG& n : mSpecArea) n = 0;
        CStringArray aNumbers;
        SpawnText::Split(pEntry->m_sValue, TRUE, aNumbers);
        for (int i = 0; i < 4 && i < aNumbers.GetSize(); i++) mSpecArea[i] = SpawnText::ReadInteger(aNumbers[i]);
        // The shape follows from how many numbers were listed: four make a rectangle, two or three
        // a circle. With fewer, neither flag is set.
        if (aNumbers.GetSize() == 4) {
            mFlags |= SPAWN_SPEC_AREA_RECT;
        } else if (aNumbers.GetSize() >= 2) {
            mFlags |= SPAWN_SPEC_AREA_CIRCLE;
        }
    }
    if ((pEntry = Find(pSection, "cre_file")) != nullptr) SpawnText::Split(pEntry->m_sValue, TRUE, mCreFiles);
    if (mCreFiles.GetSize() == 0) return Clear();
    // Runs parallel to mCreFiles, one flag for each file under the same index, so the two must
    // change together.
    mMissingFiles.assign(static_cast<size_t>(mCreFiles.GetSize()), FALSE);
    mnMissingFiles = 0;

    // An absent key gets its own flag, which keeps it apart from a written quantity of 0.
    if ((pEntry = Find(pSection, "create_qty")) == nullptr) {
        mFlags |= SPAWN_CREATE_QTY_NONE;
    } else {
        const int nSeparator = ScopeSeparator(pEntry->m_sValue);
        if (nSeparator >= 1) {
            // Unlike spec_qty, the scope and name are only stored here: the name's length is not
            // checked and the variable is not created.
            mpCreateQtyScope = new CString(pEntry->m_sValue.Left(nSeparator));
            mpCreateQtyName = new CString(pEntry->m_sValue.Mid(nSeparator + 2));
            mFlags |= SPAWN_CREATE_QTY_VAR;
        } else {
            mCreateQty = Bounded(SpawnText::ReadInteger(pEntry->m_sValue), "create_qty");
        }
    }
    if ((pEntry = Find(pSection, "script_name")) != nullptr) mpScriptName = new CString(pEntry->m_sValue);
    for (int i = 0; i < NUM_AI_BYTES; i++) {
        // The position of a key in AI_KEYS is its index in mAIType, so reordering the table would
        // move the values to other slots. SCRIPT_KEYS and mpScripts are tied in the same way.
        if ((pEntry = Find(pSection, AI_KEYS[i])) != nullptr) {
            mAIType[i] = static_cast<BYTE>(SpawnText::ReadInteger(pEntry->m_sValue));
        }
    }
    for (int i = 0; i < NUM_SCRIPTS; i++) {
        if ((pEntry = Find(pSection, SCRIPT_KEYS[i])) != nullptr) mpScripts[i] = new CString(pEntry->m_sValue);
    }
    if ((pEntry = Find(pSection, "dialog")) != nullptr) SpawnText::Split(pEntry->m_sValue, TRUE, mDialogs);

    mPointSelect = POINT_SELECT_RANDOM;
    if ((pEntry = Find(pSection, "point_select")) != nullptr && !pEntry->m_sValue.IsEmpty()) {
        // Only the first letter counts, in either case, so "Sequential" and "s" mean the same. The
        // cast is needed because tolower is undefined for negative char values.
        switch (tolower(static_cast<unsigned char>(pEntry->m_sValue[0]))) {
            case 's':
                mPointSelect = POINT_SELECT_SEQUENTIAL;
                break;
            case 'i':
                mPointSelect = POINT_SELECT_INDEXED;
                break;
            case 'e':
                mPointSelect = POINT_SELECT_EXPLICIT;
                break;
            default:
                mPointSelect = POINT_SELECT_RANDOM;
        }
    }
    // An explicit point comes from a variable, so spawn_point is not read at all in this mode;
    // every other mode needs at least one point that parses.
    if (mPointSelect == POINT_SELECT_EXPLICIT) {
        if ((pEntry = Find(pSection, "spawn_point_global")) == nullptr) return Clear();
        if ((mpExplicitSpawnPoint = CSpawnVar::FromEntry(pEntry)) == nullptr) return Clear();
    } else {
        // A point written without its facing faces as the section's "facing"
        // key says.
        const CMemINIEntry* pFacing = Find(pSection, "facing");
        const LONG nFacing = pFacing != nullptr ? SpawnText::ReadInteger(pFacing->m_sValue) : 0;
        BOOL bCut = FALSE;
        if ((pEntry = Find(pSection, "spawn_point")) == nullptr ||
            mSpawnPoints.Parse(pEntry->m_sValue, nFacing, MAX_AREA_CREATURES, &bCut) == 0) {
            return Clear();
        }
        // Being cut does not reject the entry: the points read up to the limit are kept.
        if (bCut) {
            PlatformLog("Spawn settings: critter entry %s lists more than %d spawn points; the rest left out",
                        static_cast<LPCSTR>(mSectionName), static_cast<int>(MAX_AREA_CREATURES));
        }
    }
    if ((pEntry = Find(pSection, "spawn_facing_global")) != nullptr) {
        const int nSeparator = ScopeSeparator(pEntry->m_sValue);
        // A value without a scope in front of "::" is ignored, and the entry stays usable.
        if (nSeparator >= 1) {
            mpFacingScope = new CString(pEntry->m_sValue.Left(nSeparator));
            mpFacingName = new CString(pEntry->m_sValue.Mid(nSeparator + 2));
        }
    }
    if ((pEntry = Find(pSection, "Save_selected_point")) != nullptr) {
        if ((mpSavePointVar = CSpawnVar::FromEntry(pEntry)) == nullptr) return Clear();
    }
    // For this key and the other bare switches below, being present is enough: the value is not
    // read, so even "0" turns them on.
    if (Find(pSection, "inc_spawn_point_index") != nullptr) mFlags |= SPAWN_INC_POINT_INDEX;
    if (Find(pSection, "hold_selected_point_key") != nullptr) mFlags |= SPAWN_HOLD_POINT;
    if ((pEntry = Find(pSection, "point_select_var")) != nullptr) {
        // Without "::" the split falls before the text: no scope, and the
        // name loses the first character.
        const int nSeparator = ScopeSeparator(pEntry->m_sValue);
        mpPointSelectScope = new CString(nSeparator >= 0 ? pEntry->m_sValue.Left(nSeparator) : CString());
        mpPointSelectName =
            new CString(nSeparator >= 0 ? pEntry->m_sValue.Mid(nSeparator + 2) : pEntry->m_sValue.Mid(1));
    } else if (mPointSelect == POINT_SELECT_INDEXED) {
        return Clear();
    }
    if (Find(pSection, "ignore_can_see") != nullptr) mFlags |= SPAWN_IGNORE_CAN_SEE;
    if (Find(pSection, "check_by_view_port") != nullptr) mFlags |= SPAWN_CHECK_BY_VIEW_PORT;
    if (Find(pSection, "find_safest_point") != nullptr) mFlags |= SPAWN_FIND_SAFEST_POINT;
    if (Find(pSection, "do_not_spawn") != nullptr) mFlags |= SPAWN_DO_NOT_SPAWN;
    // Set last, once no check can reject the entry any more.
    mbValid = TRUE;
}

// ---------------------------------------------------------------------------
// Events and the list

CSpawnEvent::CSpawnEvent(CMemINI* pMemINI, const CString& sSection, LONG* pnBudget)
    : mbCut(FALSE),
      mbTimerStarted(FALSE),
      mLastSpawnTime(0),
      mbUseTimeOfDay(FALSE),
      mTimeOfDay(0),
      mInterval(DEFAULT_INTERVAL),
      mpControlVar(nullptr) {
    CMemINISection* pSection = pMemINI != nullptr ? pMemINI->GetSection(sSection) : nullptr;
    // An event whose section is missing or empty keeps the defaults above and holds no critters.
    if (pSection == nullptr || pSection->IsEmpty()) return;
    mSectionName = pSection->m_sName;
    const CMemINIEntry* pEntry = pSection->Find("critters");
    if (pEntry != nullptr) {
        CStringArray aNames;
        SpawnText::Split(pEntry->m_sValue, TRUE, aNames);
        for (int i = 0; i < aNames.GetSize(); i++) {
            // Every name is looked up in the document: the list's budget
            // bounds the lookups and the entries built alike.
            if (pnBudget != nullptr && (*pnBudget)-- <= 0) {
                mbCut = TRUE;
                break;
            }
            CMemINISection* pCritterSection = pMemINI->GetSection(aNames[i]);
            if (pCritterSection == nullptr || pCritterSection->IsEmpty()) continue;
            CSpawnCritter* pCritter = new (std::nothrow) CSpawnCritter(pCritterSection);
            if (pCritter == nullptr) continue;
            // Only valid critters enter the list, so code walking an event need not test mbValid
            // for entries added here.
            if (pCritter->mbValid) {
                AddTail(static_cast<void*>(pCritter));
            } else {
                delete pCritter;
            }
        }
    }
    if ((pEntry = pSection->Find("interval")) != nullptr) {
        mInterval = static_cast<DWORD>(SpawnText::ReadInteger(pEntry->m_sValue));
        if (mInterval < MIN_INTERVAL) mInterval = MIN_INTERVAL;
    }
    if ((pEntry = pSection->Find("control_var")) != nullptr) {
        const CString& sValue = pEntry->m_sValue;
        const int nSeparator = ScopeSeparator(sValue);
        // The name needs two characters, as in CSpawnVar::FromEntry, but a bad value only leaves
        // the event without a control variable. GetScopedVariable is not called for it here.
        if (nSeparator >= 1 && sValue.GetLength() - (nSeparator + 2) >= 2) {
            mpControlVar = new (std::nothrow) CSpawnVar();
            if (mpControlVar != nullptr) {
                mpControlVar->m_scope = sValue.Left(nSeparator);
                mpControlVar->m_name = sValue.Mid(nSeparator + 2);
            }
        }
    }
    if ((pEntry = pSection->Find("spawn_time_of_day")) != nullptr) {
        mTimeOfDay = SpawnText::ReadHourMask(pEntry->m_sValue);
        // Kept apart from the mask, since a mask of 0 can also come from a key that is present.
        mbUseTimeOfDay = TRUE;
    }
}

CSpawnEvent::~CSpawnEvent() {
    while (!IsEmpty()) delete static_cast<CSpawnCritter*>(RemoveHead());
    delete mpControlVar;
}

CSpawnList::CSpawnList(CMemINI* pMemINI) : mpExitEvent(nullptr), mpEnterEvent(nullptr) {
    // Without a filled "spawn_main" section the list stays empty and both single events stay null.
    CMemINISection* pMain = pMemINI != nullptr ? pMemINI->GetSection("spawn_main") : nullptr;
    if (pMain == nullptr || pMain->IsEmpty()) return;
    // Critter names the whole list may still look up: each entry makes at
    // least one creature when it runs, so more than an area holds cannot all
    // work.
    LONG nBudget = CSpawnCritter::MAX_AREA_CREATURES;
    BOOL bCut = FALSE;
    CString sEvents;
    CString sExit;
    CString sEnter;
    const CMemINIEntry* pEvents = pMain->Find("events");
    const CMemINIEntry* pExit = pMain->Find("exit");
    const CMemINIEntry* pEnter = pMain->Find("enter");
    const BOOL bEvents = pEvents != nullptr;
    const BOOL bExit = pExit != nullptr;
    const BOOL bEnter = pEnter != nullptr;
    if (bEvents) sEvents = pEvents->m_sValue;
    if (bExit) sExit = Trimmed(pExit->m_sValue);
    if (bEnter) sEnter = Trimmed(pEnter->m_sValue);
    if (bEvents) {
        CStringArray aNames;
        SpawnText::Split(sEvents, FALSE, aNames);
        // The last names are built first; past the budget the first ones are
        // the ones left out.
        const int nFirst = aNames.GetSize() > MAX_EVENTS ? aNames.GetSize() - MAX_EVENTS : 0;
        bCut = nFirst > 0;
        // Walking backwards while adding at the tail leaves the events in reverse of their written
        // order, the last name at the head.
        for (int i = aNames.GetSize() - 1; i >= nFirst && nBudget > 0; i--) {
            if (pMemINI->GetSection(aNames[i]) == nullptr) continue;
            CSpawnEvent* pEvent = new (std::nothrow) CSpawnEvent(pMemINI, aNames[i], &nBudget);
            if (pEvent == nullptr) continue;
            bCut = bCut || pEvent->mbCut;
            // An event left without any valid critter is dropped, but the budget its names used is
            // not given back.
            if (!pEvent->IsEmpty()) {
                // An event is a list too: the pointer goes in, not its critters.
                AddTail(static_cast<void*>(pEvent));
            } else {
                delete pEvent;
            }
        }
    }
    if (bExit) {
        CMemINISection* pSection = pMemINI->GetSection(sExit);
        if (pSection != nullptr && !pSection->IsEmpty()) {
            // Built after the listed events, from what they left of the budget, with the enter
            // event last. Both are kept even when they hold no critters.
            mpExitEvent = new (std::nothrow) CSpawnEvent(pMemINI, sExit, &nBudget);
            bCut = bCut || (mpExitEvent != nullptr && mpExitEvent->mbCut);
        }
    }
    if (bEnter) {
        CMemINISection* pSection = pMemINI->GetSection(sEnter);
        if (pSection != nullptr && !pSection->IsEmpty()) {
            mpEnterEvent = new (std::nothrow) CSpawnEvent(pMemINI, sEnter, &nBudget);
            bCut = bCut || (mpEnterEvent != nullptr && mpEnterEvent->mbCut);
        }
    }
    if (bCut) {
        PlatformLog("Spawn settings %s: more than %d events or critter entries; the rest left out",
                    static_cast<LPCSTR>(pMemINI->m_sName), static_cast<int>(CSpawnCritter::MAX_AREA_CREATURES));
    }
}

// The list stores untyped pointers, so the cast is what makes the event's destructor run and free
// its critters. The exit and enter events are not in the list and are deleted apart; either may be
// null.
CSpawnList::~CSpawnList() {
    while (!IsEmpty()) delete static_cast<CSpawnEvent*>(RemoveHead());
    delete mpExitEvent;
    delete mpEnterEvent;
}
