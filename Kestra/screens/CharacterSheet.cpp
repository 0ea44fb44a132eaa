/*
 * Turns one character's record into a plain text sheet and stores it in the save folder. The
 * screen's methods at the end borrow the sprite from the object array under a share, let
 * BuildCharacterSheet append section after section to a single string, write that string in one go
 * and report the outcome in the world screen's message window. Labels are string table numbers
 * resolved through FetchString. Values come from the derived stats or straight from the base
 * record at byte offsets. The section helpers share just the string they append to, so the order
 * of calls is the order of the sheet.
 */
#include "screens/CharacterSheet.h"

#include <cstring>

#include "KestraTalvik.h"
#include "AfxFile.h"
#include "WinDebug.h"
#include "WinProfile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenWorld.h"
#include "script/AIScript.h"

namespace {

// The templates' widths: the value of every line starts in one column.
const int SHEET_COLUMN = 30;
// Has to equal the number of spaces FormatSheetLine puts before an indented label; changed alone,
// it would move indented values out of the common column.
const int SHEET_INDENT = 3;
// Counts every character of a written line, including the five-space indent that opens a
// description.
const int WRAP_WIDTH = 70;

// Base statistics by their place in the record after the file's first
// eight bytes.
const int BASE = 8;

// The cast makes the argument the int that %d reads, since a variable argument list converts
// nothing by itself.
CString Number(LONG n) {
    CString s;
    s.Format("%d", static_cast<int>(n));
    return s;
}

CString Percent(LONG n) {
    CString s;
    s.Format("%d%%", static_cast<int>(n));
    return s;
}

// Holds a reference to the caller's string, not a copy: the string must outlive this object, and
// text appended to it directly lands in order with what goes through here.
class CSheet {
public:
    explicit CSheet(CString& sOut) : m_sOut(sOut) {}
    void Text(LONG nLabel, const CString& sValue, BOOL bIndented) {
        m_sOut += FormatSheetLine(FetchString(nLabel), sValue, bIndented);
    }
    void Num(LONG nLabel, LONG nValue, BOOL bIndented) { Text(nLabel, Number(nValue), bIndented); }
    void Header(LONG nLabel) {
        m_sOut += FetchString(nLabel);
        m_sOut += ":\n";
    }
    void Blank() { m_sOut += "\n"; }
    void Base(LONG nLabel, LONG nBase, LONG nValue) {
        CString s;
        // An unmodified value is written once: 14 and 14 give plain "14", without the bracketed
        // part.
        if (nBase == nValue) {
            s.Format("%d", static_cast<int>(nBase));
        } else {
            s.Format("%d (%+d)", static_cast<int>(nBase), static_cast<int>(nValue));
        }
        Text(nLabel, s, TRUE);
    }
    // A count outside 1 to 19 writes no line at all, label included, so a proficiency of zero
    // leaves no trace on the sheet. A count of 3 gives "+++".
    void Pluses(LONG nLabel, int nCount) {
        if (nCount < 1 || nCount > 19) return;
        Text(nLabel, CString('+', nCount), TRUE);
    }
    void Bonus(LONG nLabel, LONG nValue) {
        CString s;
        // Zero is handled apart because %+d would print "+0"; 2 becomes "+2" and -1 stays "-1".
        if (nValue == 0) {
            s = "0";
        } else {
            s.Format("%+d", static_cast<int>(nValue));
        }
        Text(nLabel, s, TRUE);
    }
    // Adds no line end of its own; the caller's text has to bring it.
    void Raw(const CString& s) { m_sOut += s; }

private:
    CString& m_sOut;
};

// Codes start at 1 while the array starts at 0, so 3 picks the entry at index 2, which is 8260.
// Anything outside 1 to 5 answers -1, which TableText logs and turns into empty text.
LONG GenderStrRef(BYTE n) {
    static const LONG s_a[] = {1050, 1051, 8260, 8261, 8262};
    return n >= 1 && n <= 5 ? s_a[n - 1] : -1;
}

// A value the tables do not hold shows no text (logged): it comes from a
// character file or a peer.
CString TableText(const char* szWhat, LONG nStrRef, unsigned nValue) {
    if (nStrRef < 0) {
        PlatformLog("Character sheet: %s %u is outside its table; shown empty", szWhat, nValue);
        return CString();
    }
    return FetchString(nStrRef);
}

// The row is looked up by its label, so a stat of 18 asks for the row labelled 18, not for the one
// at index 18. The column is a plain index.
LONG CellAt(const C2DArray& cTable, LONG nColumn, LONG nRowLabel) {
    return CRuleTables::GetLongAt(cTable, static_cast<int>(nColumn), cTable.FindRow(nRowLabel));
}

// Below 6 the code is the whole number itself. 6 is character 189 alone, and above it the excess
// over 6 stands before that character, so 8 gives "2" followed by it.
CString AttacksText(LONG n) {
    CString s;
    if (n < 6) {
        s.Format("%d", static_cast<int>(n));
    } else if (n == 6) {
        s = CString(static_cast<char>(189), 1);
    } else {
        s.Format("%d%c", static_cast<int>(n - 6), static_cast<char>(189));
    }
    return s;
}

// Collects the class parts first and then writes the same group of lines for each: name, level,
// experience, and what the next level needs.
void ClassParts(CSheet& cSheet, CGameSprite& cSprite) {
    CVntGame* pGame = Game();
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CAIObjectType& cType = *cSprite.GetAIType();
    const CDerivedStats& cStats = cSprite.m_derivedStats;
    BYTE nFirst = 0;
    BYTE nSecond = 0;
    cType.GetDualClasses(&nFirst, &nSecond);
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS] = {};
    int nParts = 0;
    // Two different classes from GetDualClasses mark a dual class; its parts are then taken in
    // that order instead of from the class code.
    const BOOL bDual = nFirst != nSecond;
    if (bDual) {
        aParts[0] = nFirst;
        aParts[1] = nSecond;
        nParts = 2;
    } else {
        nParts = CRuleTables::GetClassParts(cType.GetClass(), aParts);
    }
    // Chosen before the empty case is checked, so a class without known parts still gets its
    // heading, 12136, and nothing below it.
    cSheet.Header(bDual ? 19722 : (nParts > 1 ? 19721 : 12136));
    if (nParts == 0) {
        PlatformLog("Character sheet: class %u is none of the known classes; no class parts",
                    static_cast<unsigned>(cType.GetClass()));
        return;
    }
    WORD nKit = 0;
    // The record is addressed byte by byte, so wider fields are copied out with memcpy, which asks
    // for no alignment at their offset.
    memcpy(&nKit, &cSprite.BaseStat(BASE + 574), 2);
    DWORD nFlags = 0;
    memcpy(&nFlags, &cSprite.BaseStat(BASE + 8), 4);
    for (int i = 0; i < nParts; i++) {
        const BYTE k = aParts[i];
        CString sClass;
        CRuleTables::GetClassName(k, nKit, nFlags, sClass);
        cSheet.Text(12136, sClass, TRUE);
        // Level and experience are asked for by both the whole class code and the part, since each
        // part of a combined class has its own line.
        const LONG nLevel = cStats.GetClassLevel(cType.GetClass(), k);
        cSheet.Num(17090, nLevel, TRUE);
        cSheet.Num(17089, static_cast<LONG>(cStats.GetClassXP(cType.GetClass(), k, nFirst, nSecond, cRules)), TRUE);
        // The first class of a dual pair, like every part of any other class, shows the experience
        // for its next level: level 5 asks for level 6. The second class shows one of two texts
        // instead, depending on whether it is active.
        if (!bDual || k == nFirst) {
            cSheet.Num(17091, cRules.GetXPForLevel(k, static_cast<BYTE>(nLevel + 1)), TRUE);
        } else {
            cSheet.Text(17091, FetchString(cType.HasActiveClass(k, TRUE) ? 19720 : 19719), TRUE);
        }
    }
}

// Walks the spell levels from 0, nine for mage spells and seven for priest spells, and lists each
// level until the getter answers null.
void KnownSpells(CSheet& cSheet, CGameSprite& cSprite, BOOL bMage) {
    const SHORT nLevels = bMage ? 9 : 7;
    const CString sLabel = FetchString(bMage ? 11027 : 11028);
    for (SHORT nLevel = 0; nLevel < nLevels; nLevel++) {
        CKnownSpell* pFirst = bMage ? cSprite.GetKnownSpellMage(nLevel, 0) : cSprite.GetKnownSpellPriest(nLevel, 0);
        // Entry 0 is probed first so that a level without spells gets no heading.
        if (pFirst == nullptr) continue;
        CString s;
        // Levels count from 0 in the record and from 1 on the sheet, so level 0 is written as 1.
        s.Format("%s: %d\n", static_cast<LPCSTR>(sLabel), nLevel + 1);
        cSheet.Raw(s);
        // No count is asked for: the first null entry ends the level.
        for (SHORT n = 0;; n++) {
            CKnownSpell* pKnown = bMage ? cSprite.GetKnownSpellMage(nLevel, n) : cSprite.GetKnownSpellPriest(nLevel, n);
            if (pKnown == nullptr) break;
            CSpell cSpell(pKnown->m_resRef);
            // Stays -1 when the spell's resource cannot be loaded; the line is still written, with
            // whatever FetchString gives for -1.
            LONG nName = -1;
            if (cSpell.Demand()) {
                nName = cSpell.GetName();
                // Pairs with a Demand that succeeded, and comes after the name has been read from
                // the loaded resource.
                cSpell.Release();
            }
            s.Format("   %s\n", static_cast<LPCSTR>(FetchString(nName)));
            cSheet.Raw(s);
        }
    }
}

// Goes over the slots in several passes, worn items first and the rest last. aWritten is shared by
// all passes and keeps an item from being listed twice.
void Inventory(CString& sOut, CGameSprite& cSprite, BOOL bDetailed) {
    typedef CGameSpriteEquipment E;
    BOOL aWritten[E::NUM_SLOTS] = {};
    CGameSpriteEquipment& cEquipment = cSprite.m_equipment;
    // Skips a slot that is out of range, already written or empty without a word, so the passes
    // below may name slots freely.
    auto Slot = [&](SHORT nSlot, BOOL bMarked) {
        if (nSlot < 0 || nSlot >= E::NUM_SLOTS || aWritten[nSlot]) return;
        CItem* pItem = cEquipment.m_items[nSlot];
        if (pItem == nullptr) return;
        WriteSheetItemLine(sOut, *pItem, bMarked, bDetailed);
        aWritten[nSlot] = TRUE;
    };
    // The order of this list is the order on the sheet. Whatever lies in these slots counts as in
    // use and gets the mark.
    for (SHORT nSlot : {E::SLOT_HELMET, E::SLOT_AMULET, E::SLOT_ARMOR, E::SLOT_CLOAK, E::SLOT_SHIELD,
                        E::SLOT_GAUNTLETS, E::SLOT_RING_RIGHT, E::SLOT_RING_LEFT, E::SLOT_BELT, E::SLOT_BOOTS}) {
        Slot(nSlot, TRUE);
    }
    sOut += "\n";
    // Only the selected slot among the four is marked. The ammunition pass compares the same
    // m_selectedWeapon with its own slots.
    for (SHORT i = 0; i < 4; i++) Slot(static_cast<SHORT>(E::SLOT_WEAPON + i), cEquipment.m_selectedWeapon == E::SLOT_WEAPON + i);
    sOut += "\n";
    for (SHORT i = 0; i < 4; i++) Slot(static_cast<SHORT>(E::SLOT_AMMO + i), cEquipment.m_selectedWeapon == E::SLOT_AMMO + i);
    sOut += "\n";
    for (SHORT i = 0; i < 3; i++) Slot(static_cast<SHORT>(E::SLOT_MISC + i), TRUE);
    sOut += "\n";
    // Picks up everything the earlier passes did not write, unmarked. It has to come last, or
    // those items would appear here first and lose their mark and place.
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        if (nSlot != E::SLOT_FIST) Slot(nSlot, FALSE);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines

CString FormatSheetLine(const CString& sLabel, const CString& sValue, BOOL bIndented) {
    // Both forms put the value in the same column: 30 without indent, or 3 spaces and 27
    // characters of label and dots.
    const int nWidth = bIndented ? SHEET_COLUMN - SHEET_INDENT : SHEET_COLUMN;
    CString sLine;
    if (bIndented) sLine = "   ";
    const int nLabel = sLabel.GetLength();
    // A label of 4 characters without indent keeps the template from position 4 on: 25 dots and
    // the space. Together that makes 30 characters, and the value starts right after them.
    if (nLabel < nWidth) {
        // "L....... ": the label over the first dots, the space kept.
        CString sTemplate('.', nWidth - 1);
        sTemplate += " ";
        sTemplate.SetAt(0, 'L');
        sLine += sLabel;
        sLine += sTemplate.Mid(nLabel);
    } else {
        sLine += sLabel;
        sLine += " ";
    }
    sLine += sValue;
    sLine += "\n";
    return sLine;
}

// Looks at a window of up to 70 characters from p, writes one line out of it and moves p past what
// was used, until the text is spent.
void WriteSheetWrappedString(CString& sOut, const CString& sBody) {
    // The indent belongs to the text itself, so it takes part in the first line's width, and the
    // lines that follow start at the left edge.
    const CString sText = CString("     ") + sBody;
    const int nLength = sText.GetLength();
    int p = 0;
    while (p < nLength) {
        const int nTake = nLength - p < WRAP_WIDTH ? nLength - p : WRAP_WIDTH;
        const CString sPart = sText.Mid(p, nTake);
        const int nBreak = sPart.Find('\n');
        // A line end inside the window wins over wrapping. Found at position 0 it writes an empty
        // line and moves on by one, so blank lines in the text survive.
        if (nBreak >= 0) {
            sOut += sPart.Left(nBreak);
            sOut += "\n";
            p += nBreak + 1;
            continue;
        }
        // The short rest goes out without a line end; the caller adds its own.
        if (nLength - p < WRAP_WIDTH) {
            sOut += sPart;
            break;
        }
        // The space at the cut is dropped and a line end takes its place: with the last space at
        // 64, 64 characters are written and p moves on by 65.
        const int nSpace = sPart.ReverseFind(' ');
        if (nSpace <= 0) {
            // Seventy characters without a space: cut there, so the wrap
            // always moves on.
            sOut += sPart;
            sOut += "\n";
            p += nTake;
            continue;
        }
        sOut += sPart.Left(nSpace);
        sOut += "\n";
        p += nSpace + 1;
    }
}

void WriteSheetWrappedText(CString& sOut, LONG nStrRef) { WriteSheetWrappedString(sOut, FetchString(nStrRef)); }

void WriteSheetItemLine(CString& sOut, CItem& cItem, BOOL bMarked, BOOL bDetailed) {
    const CString sName = FetchString(cItem.GetName());
    // A count of 0 or 1 is not shown; the bracketed number starts with 2.
    const WORD nCount = static_cast<WORD>(cItem.GetUsageCount(0));
    const BOOL bIdentified = (cItem.m_flags & 0x1) != 0;
    CString s;
    // The parts follow in fixed order, so a marked, unidentified stack of 20 reads "-- name (20) -
    // note *".
    s.Format("-- %s", static_cast<LPCSTR>(sName));
    if (nCount >= 2) {
        CString sCount;
        sCount.Format(" (%d)", nCount);
        s += sCount;
    }
    if (!bIdentified) {
        s += " - ";
        s += FetchString(17108);
    }
    if (bMarked) s += " *";
    s += "\n";
    sOut += s;
    if (bDetailed) {
        WriteSheetWrappedText(sOut, cItem.GetDescription());
        // The wrapped text can end in the middle of a line; the first of these line ends closes it
        // and the other two leave the empty lines.
        sOut += "\n\n\n";
    }
}

// Each character is replaced one for one, so the length stays the same: "A/B" becomes "A_B".
CString CleanSheetName(const CString& sName) {
    CString s = sName;
    for (char c : {'\\', '/', ':', '*', '?', '<', '>', '|'}) s.Replace(c, '_');
    return s;
}

// ---------------------------------------------------------------------------
// The sheet

CString BuildCharacterSheet(CGameSprite& cSprite, const CString& sName, BOOL bDetailed) {
    CString sOut;
    CVntGame* pGame = Game();
    // The rule tables belong to the game; without one the answer is an empty text.
    if (pGame == nullptr) return sOut;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CSheet cSheet(sOut);
    CAIObjectType& cType = *cSprite.GetAIType();
    const CDerivedStats& cStats = cSprite.m_derivedStats;
    auto Stat = [&](SHORT n) { return cStats.GetStat(n); };

    cSheet.Text(1047, sName, FALSE);
    cSheet.Blank();
    cSheet.Text(12135, TableText("gender", GenderStrRef(cType.m_nGender), cType.m_nGender), FALSE);
    const BYTE nRace = cType.m_nRace;
    // Race 0, like alignment 0 below, is looked up as -1 directly and so is not logged. Only a
    // nonzero code without a table entry leaves a log line.
    cSheet.Text(1048, nRace == 0 ? FetchString(-1) : TableText("race", CScreenCharacter::GetRaceStrRef(nRace), nRace),
                FALSE);
    const BYTE nAlign = cType.m_nAlign;
    cSheet.Text(1049,
                nAlign == 0 ? FetchString(-1)
                            : TableText("alignment", CScreenCharacter::GetAlignmentStrRef(nAlign), nAlign),
                FALSE);
    cSheet.Blank();

    cSheet.Header(17088);
    // Only 18 takes the second figure. The remainder keeps it to two digits: 7 is written as
    // "18/07" and 100 as "18/00".
    if (Stat(36) == 18 && Stat(37) > 0) {
        CString s;
        s.Format("%d/%02d", static_cast<int>(Stat(36)), static_cast<int>(Stat(37) % 100));
        cSheet.Text(1145, s, TRUE);
    } else {
        cSheet.Num(1145, Stat(36), TRUE);
    }
    cSheet.Num(1151, Stat(40), TRUE);
    cSheet.Num(1178, Stat(41), TRUE);
    cSheet.Num(1179, Stat(38), TRUE);
    cSheet.Num(1180, Stat(39), TRUE);
    cSheet.Num(1181, Stat(42), TRUE);
    cSheet.Blank();

    cSheet.Num(10339, Stat(2), FALSE);
    SHORT nHP = 0;
    // The first figure comes from the base record, the second, after the slash, from the derived
    // stats.
    memcpy(&nHP, &cSprite.BaseStat(BASE + 28), 2);
    CString sHP;
    sHP.Format("%d/%d", static_cast<int>(static_cast<WORD>(nHP)), static_cast<int>(Stat(1)));
    cSheet.Text(30977, sHP, FALSE);
    // The list stores plain numbers in its pointer entries, so they are converted back and never
    // followed. GetNext moves pos on, which is why the loop has no step of its own.
    for (POSITION pos = cSprite.m_portraitIcons.GetHeadPosition(); pos != nullptr;) {
        const LONG n = static_cast<LONG>(reinterpret_cast<intptr_t>(cSprite.m_portraitIcons.GetNext(pos)));
        CString sState;
        cRules.GetStatDescription(n, sState);
        CString s;
        s.Format("%s- %s\n", "   ", static_cast<LPCSTR>(sState));
        cSheet.Raw(s);
    }
    if (cStats.m_generalState & 0x800) {
        CString s;
        s.Format("%s- %s\n", "   ", static_cast<LPCSTR>(FetchString(11829)));
        cSheet.Raw(s);
    }
    cSheet.Blank();

    ClassParts(cSheet, cSprite);
    cSheet.Blank();

    const BYTE nClass = cType.GetClass();
    cSheet.Header(8442);
    // Reused by several sections below; each Format replaces the former content.
    CString s;
    s.Format("%d ( %d )", static_cast<int>(Stat(7)), static_cast<int>(GetAdjustedTHAC0(cStats)));
    cSheet.Text(9457, s, TRUE);
    cSheet.Text(9458, AttacksText(Stat(8)), TRUE);
    cSheet.Num(9459, Stat(25), TRUE);
    if (cType.HasActiveClass(4, TRUE)) {
        cSheet.Text(9460, Percent(Stat(26)), TRUE);
        cSheet.Text(9461, Percent(Stat(27)), TRUE);
        cSheet.Text(9462, Percent(Stat(28)), TRUE);
        cSheet.Text(9463, Percent(Stat(29)), TRUE);
        // The option decides the form of the same entry: a multiplier such as "x3", or dice such
        // as "2d6", each under its own label.
        if (!pGame->m_cOptions.m_b3EThiefSneakAttack) {
            s.Format("x%d", static_cast<int>(Stat(56)));
            cSheet.Text(12128, s, TRUE);
        } else {
            s.Format("%dd%d", static_cast<int>(GetSneakAttackDiceCount(&cSprite)),
                     static_cast<int>(GetSneakAttackDieSize()));
            cSheet.Text(24898, s, TRUE);
        }
        cSheet.Num(24897, GetSneakAttackEffectModifier(&cSprite), TRUE);
    }
    // Compares the whole class code, unlike HasActiveClass, which asks about one class within it.
    if (nClass == 5) cSheet.Text(9463, Percent(Stat(29)), TRUE);
    if (cType.HasActiveClass(12, TRUE)) {
        cSheet.Text(9461, Percent(Stat(27)), TRUE);
        const BYTE nHated = cSprite.BaseStat(BASE + 569);
        cSheet.Text(15982, TableText("hated race", CScreenCharacter::GetHatedRaceName(nHated), nHated), TRUE);
    }
    if (nClass == 6) {
        cSheet.Num(12126, Stat(55), TRUE);
        cSheet.Num(12127, Stat(57), TRUE);
    }
    if (cType.HasActiveClass(3, TRUE)) cSheet.Num(12126, Stat(55), TRUE);
    CAIScript* pScript = cSprite.GetScript(3);
    // Without a script in slot 3 the line is still written, with string 17093 as its value.
    cSheet.Text(2078, pScript != nullptr ? pScript->m_resRef.GetResRefString() : FetchString(17093), TRUE);
    cSheet.Blank();

    cSheet.Header(17379);
    for (int i = 0; i < 5; i++) {
        // Three runs advance together: labels from 17380, base bytes from 76 and stats from 9. The
        // base bytes are signed, so 0xFF reads as -1 and not as 255.
        cSheet.Base(17380 + i, static_cast<signed char>(cSprite.BaseStat(BASE + 76 + i)),
                    Stat(static_cast<SHORT>(9 + i)));
    }
    cSheet.Blank();

    cSheet.Header(9466);
    // Each row pairs a label with a proficiency number, and the rows stand in the order of the
    // sheet. A changed pair would put the right pluses under the wrong name.
    static const LONG s_aProficiencies[15][2] = {{8733, 2},  {16033, 14}, {9403, 5},   {9402, 4},  {16029, 12},
                                                 {16013, 7}, {16020, 10}, {16015, 8},  {16022, 11}, {16017, 9},
                                                 {8734, 3},  {16031, 13}, {16011, 6},  {8668, 0},  {8732, 1}};
    for (const LONG* p : s_aProficiencies) {
        cSheet.Pluses(p[0], cSprite.GetProficiency(static_cast<SHORT>(p[1])));
    }
    cSheet.Blank();

    // With all four at zero the whole section goes, heading and blank line included; otherwise
    // only the zero lines are left out.
    if (Stat(3) != 0 || Stat(4) != 0 || Stat(5) != 0 || Stat(6) != 0) {
        cSheet.Header(11766);
        const LONG aModifiers[4][2] = {{11770, 3}, {11767, 4}, {11769, 5}, {11768, 6}};
        for (const LONG* p : aModifiers) {
            const LONG n = Stat(static_cast<SHORT>(p[1]));
            if (n == 0) continue;
            s.Format("%+d", static_cast<int>(n));
            cSheet.Text(p[0], s, FALSE);
        }
        cSheet.Blank();
    }

    cSheet.Header(10315);
    for (int i = 0; i < 4; i++) {
        // The labels are not one run: columns 0 to 3 use 10332, 10336, 10337 and 10338. Each value
        // is the sum of the same column in two tables, one row found by stat 36 and the other by
        // stat 37.
        cSheet.Bonus(i == 0 ? 10332 : 10335 + i,
                     CellAt(cRules.m_tSTRMOD, i, Stat(36)) + CellAt(cRules.m_tSTRMODEX, i, Stat(37)));
    }
    cSheet.Bonus(10339, CellAt(cRules.m_tDEXMOD, 2, Stat(40)));
    cSheet.Bonus(10340, CellAt(cRules.m_tDEXMOD, 1, Stat(40)));
    cSheet.Bonus(10341, CellAt(cRules.m_tDEXMOD, 0, Stat(40)));
    BYTE nFirst = 0;
    BYTE nSecond = 0;
    cType.GetDualClasses(&nFirst, &nSecond);
    LONG nConBonus = 0;
    LONG nMinRoll = 0;
    // A dual class is looked up by its first class, others by the whole class code. The call also
    // fills nMinRoll, which the sheet does not show.
    cRules.GetConHPBonus(nFirst != nSecond ? nFirst : nClass, static_cast<BYTE>(Stat(41) & 0xFF), nConBonus, nMinRoll);
    cSheet.Bonus(10342, nConBonus);
    if (cType.HasActiveClass(1, TRUE) || cType.HasActiveClass(5, TRUE)) {
        cSheet.Text(10343, Percent(CellAt(cRules.m_tINTMOD, 0, Stat(38))), TRUE);
    }
    // This table is read by position, not by row label: a stat of 15 reads column 14 of row 0.
    cSheet.Bonus(10347, CRuleTables::GetLongAt(cRules.m_tRModCHR, static_cast<int>(Stat(42) - 1), 0));
    if (cType.HasActiveClass(3, TRUE) || cType.HasActiveClass(11, TRUE) || cType.HasActiveClass(12, TRUE) ||
        cType.HasActiveClass(6, TRUE)) {
        LONG nBonus = 0;
        // The number for level 1 decides whether the heading is written at all.
        LONG n = cRules.GetMaxMemorizedPriestSpells(cType, cStats, 1, nBonus);
        if (n > 0) {
            s.Format("   %s:\n", static_cast<LPCSTR>(FetchString(10344)));
            cSheet.Raw(s);
            for (LONG j = 1; j <= 7 && n > 0; j++) {
                // Has to be set before the label is fetched in Bonus, so that a label using the
                // token names the current level.
                if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cTlkTable.SetToken("SPELLLEVEL", Number(j));
                cSheet.Bonus(10345, n);
                // Fetches the next level's number ahead, and the loop ends at the first level that
                // has none. After level 7 zero is set directly, so level 8 is never asked for.
                n = j < 7 ? cRules.GetMaxMemorizedPriestSpells(cType, cStats, j + 1, nBonus) : 0;
            }
        }
    }
    cSheet.Blank();

    cSheet.Header(15544);
    const LONG aResistances[9][2] = {{11770, 22}, {11769, 23}, {11768, 21}, {11767, 24}, {15578, 17},
                                     {15546, 15}, {15577, 16}, {15545, 14}, {15581, 18}};
    for (const LONG* p : aResistances) cSheet.Num(p[0], Stat(static_cast<SHORT>(p[1])), TRUE);
    cSheet.Blank();
    cSheet.Blank();

    KnownSpells(cSheet, cSprite, FALSE);
    cSheet.Blank();
    KnownSpells(cSheet, cSprite, TRUE);
    sOut += "\n\n\n";
    const CString sDashes('-', 50);
    // From here on text goes straight into sOut, the same string cSheet appends to, so the order
    // holds.
    sOut += sDashes + "\n";
    s.Format("--  %s:\n", static_cast<LPCSTR>(FetchString(11292)));
    sOut += s;
    sOut += sDashes + "\n\n";
    Inventory(sOut, cSprite, bDetailed);
    return sOut;
}

// ---------------------------------------------------------------------------
// The record screen's sheet button

namespace {

// The message window's colours, red in the low byte.
const DWORD SHEET_WRITTEN_COLOR = 0x00C8FFC8;
const DWORD SHEET_FAILED_COLOR = 0x000000FF;

}  // namespace

// A full disc is not reported as success: the write and the close are
// checked.
BOOL WriteCharacterSheetFile(const CString& sPath, const CString& sText) {
    CFile cFile;
    // modeCreate empties a file that already exists, so a new sheet replaces an older one of the
    // same name.
    if (!cFile.Open(sPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    try {
        cFile.Write(static_cast<LPCSTR>(sText), static_cast<UINT>(sText.GetLength()));
        // Stands inside the try because closing can fail too, and such a failure must count as a
        // failed write.
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        // Abort closes the file without throwing, which suits a path that already handles an
        // error. The exception object is the catcher's to delete.
        cFile.Abort();
        return FALSE;
    }
    return TRUE;
}

void CScreenCharacter::WriteCharacterSheetText(CString& sDisplayPath, BOOL& bSuccess) {
    // Both results are set to failure first, so each early return below leaves an empty path and
    // FALSE.
    sDisplayPath.Empty();
    bSuccess = FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const LONG nId = GetShownCharacterId();
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        // A share that is taken or denied for the moment is asked for again without a pause; any
        // other failure gives up, and then there is nothing to release.
        nResult = pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult != CGameObjectArray::SUCCESS) return;
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    // An object that is not a sprite writes nothing but still reaches the release at the end.
    if (pSprite != nullptr) {
        CString sName = pSprite->GetName();
        DWORD nLongName = 0;
        memcpy(&nLongName, &pSprite->BaseStat(BASE + 0), 4);
        // The long name's string number takes precedence over the sprite's own name; all bits set
        // means there is none.
        if (nLongName != 0xFFFFFFFF) sName = FetchString(static_cast<LONG>(nLongName));
        // Must come before the path is put together, since a backslash or colon in the name would
        // otherwise become part of the path's structure.
        sName = CleanSheetName(sName);
        const CString sFile = CString("default") + "\\" + sName + ".txt";
        // Set before the write, so a failure message can name the file as well.
        sDisplayPath = CString("...\\") + sFile + " ";
        const BOOL bDetailed =
            g_pKestraTalvik != nullptr &&
            GetPrivateProfileIntA("Game Options", "Output Full Detailed Description", 0,
                                  g_pKestraTalvik->GetIniFileName()) != 0;
        // The sheet's name line receives the cleaned name, the same one the file carries.
        const CString sText = BuildCharacterSheet(*pSprite, sName, bDetailed);
        bSuccess = WriteCharacterSheetFile(pGame->GetSaveFolder() + sFile, sText);
        if (!bSuccess) PlatformLog("Character sheet: %s could not be written", static_cast<LPCSTR>(sFile));
    }
    // Pairs with the successful GetShare; a return added between the two would leave the object
    // shared.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
}

void CScreenCharacter::WriteCharacterSheet() {
    CString sPath;
    BOOL bSuccess = FALSE;
    WriteCharacterSheetText(sPath, bSuccess);
    // Stored before the world screen is looked for, so the result is kept even when there is no
    // message window to show it in.
    m_nSheetResult = bSuccess ? 16801 : 16802;
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr
                               ? CScreenWorld::Get()
                               : nullptr;
    if (pWorld == nullptr) return;
    const DWORD nColor = bSuccess ? SHEET_WRITTEN_COLOR : SHEET_FAILED_COLOR;
    pWorld->DisplayTextColored(sPath, FetchString(m_nSheetResult), nColor, nColor, -1, FALSE);
}
