// The record page (panel 2): abilities, hit points, identity labels, the
// scrolling record text and the main buttons' states, and the text helpers
// the level-up pop-up shares with it.
#include <cstdint>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "script/AIObjectType.h"
#include "script/AIScript.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Label colour for a figure that differs from the creature's base statistic; SetLabelColor
// receives it together with the changed flag.
const DWORD HIGHLIGHT = 0x00FFFF;

// Base statistics by creature file offset.
const int AT_HITPOINTS = 0x24;
// First of five consecutive bytes, one for each saving throw line, read as signed values.
const int AT_SAVES = 0x54;
const int AT_STR = 0x238;
const int AT_STR_EXTRA = 0x239;
const int AT_INT = 0x23A;
const int AT_WIS = 0x23B;
const int AT_DEX = 0x23C;
const int AT_CON = 0x23D;
const int AT_CHR = 0x23E;
const int AT_HATED_RACE = 0x241;
const int AT_LARGE_PORTRAIT = 0x3C;
const int AT_FLAGS = 0x10;

// The record's proficiency lines: category and text.
const LONG s_aProficiencyLines[CSCREENCHARACTER_PROFICIENCIES][2] = {
    {2, 8733},   {14, 16033}, {5, 9403},   {4, 9402},   {12, 16029}, {7, 16013}, {10, 16020}, {8, 16015},
    {11, 16022}, {9, 16017},  {3, 8734},   {13, 16031}, {6, 16011},  {0, 8668},  {1, 8732}};

// Joins two bytes, low byte first, and sign-extends the result through SHORT. Bytes 0x2C and 0x01
// give 300, while 0xFF and 0xFF give -1, so hit points below zero come out negative.
LONG Word(const CGameSprite& cSprite, int nOffset) {
    return static_cast<SHORT>(cSprite.BaseStat(nOffset) | (cSprite.BaseStat(nOffset + 1) << 8));
}

// Four bytes, low byte first. Each is widened to DWORD before the shift, so a top byte of 0x80 or
// more never lands in the sign bit of an int.
DWORD Dword(const CGameSprite& cSprite, int nOffset) {
    return static_cast<DWORD>(cSprite.BaseStat(nOffset)) | (static_cast<DWORD>(cSprite.BaseStat(nOffset + 1)) << 8) |
           (static_cast<DWORD>(cSprite.BaseStat(nOffset + 2)) << 16) |
           (static_cast<DWORD>(cSprite.BaseStat(nOffset + 3)) << 24);
}

// Undoes the sign extension from Word: a kit of 0x8000 stays 0x8000 instead of turning negative.
WORD Kit(const CGameSprite& cSprite) {
    return static_cast<WORD>(Word(cSprite, CGAMESPRITE_BASESTATS_KIT) & 0xFFFF);
}

// A ability's bonus cell, the table's default where row or column is out.
LONG Cell(const C2DArray& cTable, int x, int y) { return CRuleTables::GetLongAt(cTable, x, y); }

BOOL Counts(const CAIObjectType& cType, BYTE nClass) { return cType.HasActiveClass(nClass, TRUE); }

}  // namespace

// ---------------------------------------------------------------------------
// Text helpers

CString CScreenCharacter::GetAttacksText(LONG nAttacks) {
    CString s;
    // The attack count is coded: up to 5 it is a whole number, 6 stands for one half, and from 7
    // on it is (n - 6) and a half. So 2 prints "2", 6 prints "½" and 8 prints "2½". Character 189
    // is the one-half sign in the Windows Latin code page.
    if (nAttacks >= 7) {
        s.Format("%d%c", static_cast<int>(nAttacks - 6), 189);
    } else if (nAttacks == 6) {
        s.Format("%c", 189);
    } else {
        s.Format("%d", static_cast<int>(nAttacks));
    }
    return s;
}

// The extra part is shown only at exactly 18, and always with two digits. An extra of 5 gives
// "18/05", and 100 wraps through the remainder to "18/00". Strength 19 prints plain, whatever the
// extra holds.
CString CScreenCharacter::GetStrengthText(LONG nStrength, LONG nExtra) {
    CString s;
    if (nStrength == 18 && nExtra > 0) {
        s.Format("%d/%02d", 18, static_cast<int>(nExtra % 100));
    } else {
        s.Format("%d", static_cast<int>(nStrength));
    }
    return s;
}

// Shows the current value, and the signed distance from the base in brackets only where the two
// differ. Base 14 and value 12 print "12 (-2)"; base and value 12 print just "12".
void CScreenCharacter::DisplayStatLine(CUIControlTextDisplay* pText, LONG nStrRef, LONG nBase, LONG nValue) {
    CString sText = FetchString(nStrRef);
    if (nBase == nValue) {
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(sText), static_cast<int>(nValue));
    } else {
        TextAreaPrintf(pText, "%s: %d (%+d)", static_cast<LPCSTR>(sText), static_cast<int>(nValue),
                       static_cast<int>(nValue - nBase));
    }
}

void CScreenCharacter::DisplayBonusLine(CUIControlTextDisplay* pText, LONG nValue, LONG nStrRef) {
    CString sText = FetchString(nStrRef);
    // Zero takes the plain format because %+d would print it as "+0".
    if (nValue != 0) {
        TextAreaPrintf(pText, "%s: %+d", static_cast<LPCSTR>(sText), static_cast<int>(nValue));
    } else {
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(sText), static_cast<int>(nValue));
    }
}

void CScreenCharacter::DisplayProficiencyLine(CUIControlTextDisplay* pText, int nStars, LONG nStrRef) {
    // A proficiency without stars leaves no line at all, which lets the caller pass every category
    // unfiltered. Counts above 19 are dropped too, not shortened to 19.
    if (nStars <= 0 || nStars > 19) return;
    CString sStars('+', nStars);
    // Both arguments are converted to plain character pointers inside the call; a temporary string
    // lives until the full expression ends, so the pointers hold while the line is formatted.
    TextAreaPrintf(pText, "%s %s", static_cast<LPCSTR>(FetchString(nStrRef)), static_cast<LPCSTR>(sStars));
}

// The race byte is the index, so the order of the entries matters. Entry 0 and bytes past the end
// both give -1, the value for no text.
LONG CScreenCharacter::GetRaceStrRef(BYTE nRace) {
    static const LONG s_aRaces[] = {-1, 7193, 7194, 7197, 7182, 7195, 7196};
    return nRace < sizeof(s_aRaces) / sizeof(s_aRaces[0]) ? s_aRaces[nRace] : -1;
}

// The known values have 1 to 3 in both the high and the low four bits: 17 is 0x11, 35 is 0x23, 51
// is 0x33. Zero and unknown values both return -1, so SetAlignmentLabel tests for zero itself
// before it logs.
LONG CScreenCharacter::GetAlignmentStrRef(BYTE nAlignment) {
    switch (nAlignment) {
        case 0: return -1;
        case 17: return 7186;
        case 18: return 7188;
        case 19: return 7187;
        case 33: return 7183;
        case 34: return 7185;
        case 35: return 7184;
        case 49: return 7189;
        case 50: return 7191;
        case 51: return 7190;
        default: return -1;
    }
}

LONG CScreenCharacter::GetGenderStrRef(BYTE nGender) {
    static const LONG s_aGenders[] = {-1, 7198, 7199, 8260, 8261, 8262};
    return nGender < sizeof(s_aGenders) / sizeof(s_aGenders[0]) ? s_aGenders[nGender] : -1;
}

// Race and alignment come from creature files, imported characters and
// peers: a value outside the tables shows nothing, with one line.
void CScreenCharacter::SetRaceLabel(CUIPanel* pPanel, BYTE nRace) {
    // The limit 6 is the last index of the table in GetRaceStrRef and has to move with it. Race 0
    // is not logged, since UpdateMainPanel passes it on purpose to blank the label.
    if (nRace > 6) PlatformLog("Character record: race %u is none of the known races", static_cast<unsigned>(nRace));
    LabelPrintf(pPanel, 0x1000000F, "%s", static_cast<LPCSTR>(FetchString(GetRaceStrRef(nRace))));
}

void CScreenCharacter::SetAlignmentLabel(CUIPanel* pPanel, BYTE nAlignment) {
    // Zero is the page's own way to blank the label, so only a nonzero value without a text is
    // logged.
    if (nAlignment != 0 && GetAlignmentStrRef(nAlignment) == -1) {
        PlatformLog("Character record: alignment %u is none of the known alignments", static_cast<unsigned>(nAlignment));
    }
    LabelPrintf(pPanel, 0x10000010, "%s", static_cast<LPCSTR>(FetchString(GetAlignmentStrRef(nAlignment))));
}

// A gender outside the table falls back to -1 without a log line, unlike race and alignment.
void CScreenCharacter::SetGenderLabel(CUIPanel* pPanel, BYTE nGender) {
    LabelPrintf(pPanel, 0x10000011, "%s", static_cast<LPCSTR>(FetchString(GetGenderStrRef(nGender))));
}

// Race codes here are sparse, so the pairs of code and text are searched in turn instead of
// indexed: 109 finds 15971, while 114 finds nothing and returns -1.
LONG CScreenCharacter::GetHatedRaceName(BYTE nRace) {
    static const LONG s_aNames[][2] = {{104, 15966}, {107, 15969}, {108, 59},    {109, 15971}, {110, 15972},
                                       {111, 15973}, {112, 15974}, {113, 15975}, {115, 3273},  {116, 3274},
                                       {153, 61},    {155, 29518}, {157, 3275},  {160, 3271},  {161, 3272},
                                       {165, 3276},  {166, 3277},  {167, 3278},  {168, 30849}};
    for (const LONG* p : s_aNames) {
        if (p[0] == nRace) return p[1];
    }
    return -1;
}

// Starts from derived statistic 7, takes off 2 while state bit 0x2 is set, then takes off
// statistic 84. With 15, the bit set and a statistic 84 of 1, the result is 12. The record prints
// it in brackets behind the unadjusted value.
LONG GetAdjustedTHAC0(const CDerivedStats& cStats) {
    LONG n = cStats.GetStat(7);
    if (cStats.m_generalState & 0x2) n -= 2;
    return n - cStats.GetStat(84);
}

// ---------------------------------------------------------------------------
// Class section

void CScreenCharacter::DisplayClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite) {
    CAIObjectType& cType = *cSprite.GetAIType();
    const CDerivedStats& cStats = cSprite.m_derivedStats;
    BYTE nActive = 0;
    BYTE nOriginal = 0;
    // Both bytes come back equal for a character that is not dual-classed; the branch below and
    // DisplayClassLevel rely on that to tell the cases apart.
    cType.GetDualClasses(&nActive, &nOriginal);
    const WORD nKit = Kit(cSprite);
    const DWORD nFlags = Dword(cSprite, AT_FLAGS);
    // A dual-classed character gets a heading and two entries, the active class first, and returns
    // before the class is split into parts.
    if (nActive != nOriginal) {
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(19722)));
        TextAreaLine(pText, "");
        DisplayClassLevel(pText, cType, cStats, nKit, nActive, nOriginal, nActive, nFlags);
        DisplayClassLevel(pText, cType, cStats, nKit, nActive, nOriginal, nOriginal, nFlags);
        return;
    }
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = CRuleTables::GetClassParts(cType.GetClass(), aParts);
    if (nParts == 0) {
        // A class byte from a file or a peer outside the tables: no parts.
        PlatformLog("Character record: class %u is none of the known classes", static_cast<unsigned>(cType.GetClass()));
        return;
    }
    // The heading is for several classes only; a single-class character goes straight to its one
    // entry.
    if (nParts > 1) {
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(19721)));
        TextAreaLine(pText, "");
    }
    for (int i = 0; i < nParts; i++) {
        DisplayClassLevel(pText, cType, cStats, nKit, nActive, nOriginal, aParts[i], nFlags);
    }
}

void CScreenCharacter::DisplayClassLevel(CUIControlTextDisplay* pText, const CAIObjectType& cType,
                                         const CDerivedStats& cStats, WORD nKit, BYTE nActiveClass,
                                         BYTE nOriginalClass, BYTE nPart, DWORD nFlags) {
    // Writes one class entry by filling named tokens in the shared talk table and then fetching a
    // text that uses them. The tokens have to be set before the fetch near the end, and they stay
    // in the table afterwards.
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    const BYTE nClass = cType.GetClass();
    const LONG nLevel = cStats.GetClassLevel(nClass, nPart);
    const DWORD nXP = cStats.GetClassXP(nClass, nPart, nActiveClass, nOriginalClass, cRules);
    CString sClass;
    CRuleTables::GetClassName(nPart, nKit, nFlags, sClass);
    CString sText;
    g_pKestraTalvik->m_cTlkTable.SetToken("CLASS", sClass);
    sText.Format("%d", static_cast<int>(nLevel));
    g_pKestraTalvik->m_cTlkTable.SetToken("LEVEL", sText);
    sText.Format("%u", static_cast<unsigned>(nXP));
    g_pKestraTalvik->m_cTlkTable.SetToken("EXPERIENCE", sText);
    LONG nLine;
    // Progress to the next level is shown for every part of a character that is not dual-classed,
    // but only for the active class of one that is.
    if (nActiveClass == nOriginalClass || nPart == nActiveClass) {
        // From level 30 a fixed text replaces the number, so the experience table is never asked
        // for level 31. At level 29 the lookup is still made, for level 30.
        if (nLevel >= 30) {
            sText = FetchString(24342);
        } else {
            sText.Format("%d", static_cast<int>(cRules.GetXPForLevel(nPart, static_cast<BYTE>(nLevel + 1))));
        }
        g_pKestraTalvik->m_cTlkTable.SetToken("NEXTLEVEL", sText);
        nLine = 16480;
    } else {
        // The original class of a dual-classed character has no next level, so NEXTLEVEL is left
        // as it was. The line chosen depends on whether that class currently counts as active.
        nLine = cType.HasActiveClass(nPart, TRUE) ? 19720 : 19719;
    }
    TextAreaLine(pText, static_cast<LPCSTR>(FetchString(nLine)));
    TextAreaLine(pText, "");
}

// ---------------------------------------------------------------------------
// The page

void CScreenCharacter::UpdateMainPanel(BOOL bResetScroll) {
    // The drawing is done by the overload below, on the sprite that WithShownCreature hands to the
    // callback. The callback captures by reference, so it may only run during this call.
    WithShownCreature(FALSE, [&](CGameSprite& cSprite) { UpdateMainPanel(cSprite, bResetScroll); });
}

// Redraws the whole page from one creature: labels first, then the record text, then portrait and
// buttons. The text is rebuilt from nothing each time, and without modify permission it stays
// empty and most labels are blanked.
void CScreenCharacter::UpdateMainPanel(CGameSprite& cSprite, BOOL bResetScroll) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_RECORD);
    TK_ASSERT(pPanel != nullptr);
    // Control 46 is remembered as the scroll bar for the wheel; the cast leaves null if that
    // control is of another type.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(46));
    // Has to run before the m_bCanModify and m_bCanCustomize tests below, which decide what is
    // shown and which buttons work.
    UpdatePermissions();

    const CDerivedStats& cStats = cSprite.m_derivedStats;
    CAIObjectType& cType = *cSprite.GetAIType();
    const BOOL bDead = (cStats.m_generalState & CDERIVEDSTATS_STATE_DEAD) != 0;

    // Abilities.
    const LONG nStr = cStats.GetStat(36);
    const LONG nStrExtra = cStats.GetStat(37);
    // This array and the next two run in parallel: index 0 is label 0x10000009, statistic 40 and
    // the base byte AT_DEX. A change of order in one needs the same change in the others. Strength
    // is handled apart because of its extra part.
    static const DWORD s_aAbilityLabels[5] = {0x10000009, 0x1000000A, 0x1000000B, 0x1000000C, 0x1000000D};
    static const SHORT s_aAbilityStats[5] = {40, 41, 38, 39, 42};
    static const int s_aAbilityBases[5] = {AT_DEX, AT_CON, AT_INT, AT_WIS, AT_CHR};
    if (m_bCanModify) {
        LabelPrintf(pPanel, 0x1000002F, "%s", static_cast<LPCSTR>(GetStrengthText(nStr, nStrExtra)));
        BOOL bChanged = nStr != cSprite.BaseStat(AT_STR);
        // The extra part is compared only when GetStrengthText would print it. 18/50 over a base
        // of 18 with no extra is highlighted; at strength 19 a differing extra alone changes
        // nothing.
        if (nStr == 18 && nStrExtra > 0) bChanged = bChanged || nStrExtra != cSprite.BaseStat(AT_STR_EXTRA);
        SetLabelColor(pPanel, 0x1000002F, bChanged, HIGHLIGHT);
        for (int i = 0; i < 5; i++) {
            LabelPrintf(pPanel, s_aAbilityLabels[i], "%d", static_cast<int>(cStats.GetStat(s_aAbilityStats[i])));
        }
    } else {
        LabelPrintf(pPanel, 0x1000002F, "%s", "");
        for (DWORD nLabel : s_aAbilityLabels) LabelPrintf(pPanel, nLabel, "%s", "");
    }
    for (int i = 0; i < 5; i++) {
        BOOL bChanged = cStats.GetStat(s_aAbilityStats[i]) != cSprite.BaseStat(s_aAbilityBases[i]);
        SetLabelColor(pPanel, s_aAbilityLabels[i], bChanged, HIGHLIGHT);
    }

    // Hit points, armour class and identity.
    if (m_bCanModify) {
        // This state flag hides the current hit points behind a question mark; the figure beside
        // it is still printed.
        if (cStats.m_dwExpansionStateFlags & 0x1000) {
            LabelPrintf(pPanel, 0x10000029, "%c", '?');
        } else {
            // Current hit points are read from the base statistics, unlike the two figures after
            // it, which are derived statistics.
            LabelPrintf(pPanel, 0x10000029, "%d", static_cast<int>(Word(cSprite, AT_HITPOINTS)));
        }
        LabelPrintf(pPanel, 0x1000002A, "%d", static_cast<int>(cStats.GetStat(1)));
        LabelPrintf(pPanel, 0x10000028, "%d", static_cast<int>(cStats.GetStat(2)));
        SetRaceLabel(pPanel, cType.m_nRace);
        SetAlignmentLabel(pPanel, cType.m_nAlign);
        SetGenderLabel(pPanel, cType.m_nGender);
    } else {
        for (DWORD nLabel : {0x10000029u, 0x1000002Au, 0x10000028u}) LabelPrintf(pPanel, nLabel, "%s", "");
        SetRaceLabel(pPanel, 0);
        SetAlignmentLabel(pPanel, 0);
        SetGenderLabel(pPanel, 0);
    }
    // The name is shown even when the creature may not be modified; the class label further down
    // is then left empty.
    LabelPrintf(pPanel, 0x1000000E, "%s", static_cast<LPCSTR>(cSprite.GetName()));
    CString sClass;
    if (m_bCanModify) {
        BYTE nClass = cType.GetClass();
        // Class bytes outside the table range never reach GetClassDescription. sClass then stays
        // empty, and the label is still written, so no text of an earlier creature remains.
        if (nClass >= 1 && nClass <= CRULETABLES_CLASS_COUNT) {
            CRuleTables::GetClassDescription(nClass, Kit(cSprite), Dword(cSprite, AT_FLAGS), sClass);
        }
    }
    LabelPrintf(pPanel, 0x10000030, "%s", static_cast<LPCSTR>(sClass));

    // The record text.
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(45));
    TK_ASSERT(pText != nullptr);
    // The scroll position must be read before RemoveAll empties the display. It is kept as a line
    // index and turned back into a position once the text has been refilled.
    LONG nTopLine = bResetScroll ? 0 : pText->GetTopLineIndex();
    pText->m_sSeparator = "!";
    pText->RemoveAll();
    if (m_bCanModify) {
        if (bDead) {
            TextAreaLine(pText, static_cast<LPCSTR>(FetchString(11829)));
            TextAreaLine(pText, "");
        }
        DisplayClassLevels(pText, cSprite);
        if (!cSprite.m_portraitIcons.IsEmpty()) {
            // GetNext returns the current entry and moves pos on, which is why the loop has no
            // step of its own.
            for (POSITION pos = cSprite.m_portraitIcons.GetHeadPosition(); pos != nullptr;) {
                // The list stores icon numbers directly in its pointer-sized entries. Going
                // through intptr_t keeps the conversion valid where pointers are wider than LONG.
                LONG nIcon = static_cast<LONG>(reinterpret_cast<intptr_t>(cSprite.m_portraitIcons.GetNext(pos)));
                CString sLabel;
                // The icon number picks a character counted from 66, so icon 0 gives "B" and icon
                // 3 gives "E". It serves as the label in front of the description.
                sLabel.Format("%c", static_cast<char>(66 + nIcon));
                CString sDescription;
                cRules.GetStatDescription(nIcon, sDescription);
                pText->DisplayString(sLabel, sDescription, pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
            }
            TextAreaLine(pText, "");
        }
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(8442)));
        TextAreaPrintf(pText, "%s: %d (%d)", static_cast<LPCSTR>(FetchString(9457)), static_cast<int>(cStats.GetStat(7)),
                       static_cast<int>(GetAdjustedTHAC0(cStats)));
        TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(9458)),
                       static_cast<LPCSTR>(GetAttacksText(cStats.GetStat(8))));
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(9459)), static_cast<int>(cStats.GetStat(25)));
        const BYTE nClass = cType.GetClass();
        if (Counts(cType, 4)) {
            // Text and statistic advance together: 9460 with 26, up to 9463 with 29. The class 5
            // and class 12 lines below reuse two of these pairs, 9463 with 29 and 9461 with 27.
            for (int i = 0; i < 4; i++) {
                TextAreaPrintf(pText, "%s: %d%%", static_cast<LPCSTR>(FetchString(9460 + i)),
                               static_cast<int>(cStats.GetStat(static_cast<SHORT>(26 + i))));
            }
            CVntGame* pOptionsGame = Game();
            // The option swaps the form of the entry: dice such as "3d6" plus a separate modifier
            // line when it is on, or a single multiplier such as "x3" when it is off.
            if (pOptionsGame != nullptr && pOptionsGame->m_cOptions.m_b3EThiefSneakAttack) {
                TextAreaPrintf(pText, "%s: %dd%d", static_cast<LPCSTR>(FetchString(24898)),
                               static_cast<int>(GetSneakAttackDiceCount(&cSprite)),
                               static_cast<int>(GetSneakAttackDieSize()));
                TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(24897)),
                               static_cast<int>(GetSneakAttackEffectModifier(&cSprite)));
            } else {
                TextAreaPrintf(pText, "%s: x%d", static_cast<LPCSTR>(FetchString(12128)),
                               static_cast<int>(cStats.GetStat(56)));
            }
        }
        // Compares the class byte itself, as the test for class 6 does, so a combined class with
        // another byte value does not get this line. The Counts tests ask HasActiveClass instead.
        if (nClass == 5) {
            TextAreaPrintf(pText, "%s: %d%%", static_cast<LPCSTR>(FetchString(9463)), static_cast<int>(cStats.GetStat(29)));
        }
        if (Counts(cType, 12)) {
            TextAreaPrintf(pText, "%s: %d%%", static_cast<LPCSTR>(FetchString(9461)), static_cast<int>(cStats.GetStat(27)));
            TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(15982)),
                           static_cast<LPCSTR>(FetchString(GetHatedRaceName(cSprite.BaseStat(AT_HATED_RACE)))));
        }
        if (nClass == 6) {
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12126)), static_cast<int>(cStats.GetStat(55)));
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12127)), static_cast<int>(cStats.GetStat(57)));
        }
        if (Counts(cType, 3)) {
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(12126)), static_cast<int>(cStats.GetStat(55)));
        }
        CAIScript* pScript = cSprite.GetScript(3);
        // Without a script in slot 3, or with one whose name is not valid, text 17092 stands in
        // for the name.
        if (pScript != nullptr && pScript->m_resRef.IsValid()) {
            CString sName = pScript->m_resRef.GetResRefString();
            sName.MakeLower();
            TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(2078)), static_cast<LPCSTR>(sName));
        } else {
            TextAreaPrintf(pText, "%s: %s", static_cast<LPCSTR>(FetchString(2078)),
                           static_cast<LPCSTR>(FetchString(17092)));
        }
        TextAreaLine(pText, "");
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(17379)));
        for (int i = 0; i < 5; i++) {
            // One index drives all three sources: i = 2 uses text 17382, base byte 0x56 and
            // statistic 11. The cast to signed char turns a base byte of 0xFF into -1, so the
            // difference in brackets comes out right.
            DisplayStatLine(pText, 17380 + i, static_cast<signed char>(cSprite.BaseStat(AT_SAVES + i)),
                            cStats.GetStat(static_cast<SHORT>(9 + i)));
        }
        TextAreaLine(pText, "");
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(9466)));
        for (const LONG* pLine : s_aProficiencyLines) {
            DisplayProficiencyLine(pText, cSprite.GetProficiency(static_cast<SHORT>(pLine[0])), pLine[1]);
        }
        // The heading appears only if at least one of the four is nonzero. This test and the table
        // below must name the same statistics, or the heading could stand alone or lines go
        // missing.
        if (cStats.GetStat(3) != 0 || cStats.GetStat(4) != 0 || cStats.GetStat(5) != 0 || cStats.GetStat(6) != 0) {
            TextAreaLine(pText, "");
            TextAreaLine(pText, static_cast<LPCSTR>(FetchString(11766)));
            static const LONG s_aAC[4][2] = {{3, 11770}, {4, 11767}, {5, 11769}, {6, 11768}};
            for (const LONG* p : s_aAC) {
                LONG n = cStats.GetStat(static_cast<SHORT>(p[0]));
                if (n != 0) TextAreaPrintf(pText, "%s: %+d", static_cast<LPCSTR>(FetchString(p[1])), static_cast<int>(n));
            }
        }
        TextAreaLine(pText, "");
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(10315)));
        // Adds the same column from two tables, the row being strength in the first and the extra
        // part in the second. A row outside either table adds that table's default.
        auto StrBonus = [&](int nColumn) {
            return Cell(cRules.m_tSTRMOD, nColumn, nStr) + Cell(cRules.m_tSTRMODEX, nColumn, nStrExtra);
        };
        DisplayBonusLine(pText, StrBonus(0), 10332);
        DisplayBonusLine(pText, StrBonus(1), 10336);
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(10337)), static_cast<int>(StrBonus(2)));
        TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(10338)), static_cast<int>(StrBonus(3)));
        const LONG nDex = cStats.GetStat(40);
        // The columns run 2, 1, 0 while the texts run upwards from 10339.
        DisplayBonusLine(pText, Cell(cRules.m_tDEXMOD, 2, nDex), 10339);
        DisplayBonusLine(pText, Cell(cRules.m_tDEXMOD, 1, nDex), 10340);
        DisplayBonusLine(pText, Cell(cRules.m_tDEXMOD, 0, nDex), 10341);
        BYTE nActive = 0;
        BYTE nOriginal = 0;
        cType.GetDualClasses(&nActive, &nOriginal);
        LONG nConBonus = 0;
        LONG nMinRoll = 0;
        // A dual-classed character is looked up by the active class only, any other by the full
        // class byte. The minimum roll comes back as well but is not displayed.
        cRules.GetConHPBonus(nActive != nOriginal ? nActive : nClass, static_cast<BYTE>(cStats.GetStat(41)), nConBonus,
                             nMinRoll);
        DisplayBonusLine(pText, nConBonus, 10342);
        if (Counts(cType, 1) || Counts(cType, 5)) {
            TextAreaPrintf(pText, "%s: %d%%", static_cast<LPCSTR>(FetchString(10343)),
                           static_cast<int>(Cell(cRules.m_tINTMOD, 0, cStats.GetStat(38))));
        }
        // This table is read across, not down: the column is the charisma minus one and the row is
        // 0, so charisma 10 reads column 9.
        DisplayBonusLine(pText, Cell(cRules.m_tRModCHR, cStats.GetStat(42) - 1, 0), 10347);
        LONG nWisdomBonus = 0;
        // The section opens only for these four classes, and only if level 1 has at least one
        // spell, so the heading never stands without a line.
        if ((Counts(cType, 3) || Counts(cType, 11) || Counts(cType, 12) || Counts(cType, 6)) &&
            cRules.GetMaxMemorizedPriestSpells(cType, cStats, 1, nWisdomBonus) > 0) {
            TextAreaLine(pText, "");
            TextAreaLine(pText, static_cast<LPCSTR>(FetchString(10344)));
            for (LONG nLevel = 1; nLevel <= 7; nLevel++) {
                LONG nCount = cRules.GetMaxMemorizedPriestSpells(cType, cStats, nLevel, nWisdomBonus);
                // Stops at the first level without spells: counts of 3, 2, 0 would print two
                // lines.
                if (nCount <= 0) break;
                CString sLevel;
                sLevel.Format("%d", static_cast<int>(nLevel));
                // DisplayBonusLine fetches text 10345 itself, so the level token has to be set
                // anew before each call.
                g_pKestraTalvik->m_cTlkTable.SetToken("SPELLLEVEL", sLevel);
                DisplayBonusLine(pText, nCount, 10345);
            }
        }
        TextAreaLine(pText, "");
        TextAreaLine(pText, static_cast<LPCSTR>(FetchString(15544)));
        // The pairs hold the text first and the statistic second, the reverse of s_aAC above.
        static const LONG s_aResist[9][2] = {{11770, 22}, {11769, 23}, {11768, 21}, {11767, 24}, {15578, 17},
                                             {15546, 15}, {15577, 16}, {15545, 14}, {15581, 18}};
        for (const LONG* p : s_aResist) {
            TextAreaPrintf(pText, "%s: %d", static_cast<LPCSTR>(FetchString(p[0])),
                           static_cast<int>(cStats.GetStat(static_cast<SHORT>(p[1]))));
        }
    }
    pText->SetTopString(pText->GetLinePosition(nTopLine));

    // Portrait and main buttons.
    if (CUIControlButtonCharacterPortraitPicture* pPicture =
            dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(pPanel->GetControl(2))) {
        // The stored name fills up to eight bytes and need not end in a zero; the ninth, zeroed
        // byte closes the string.
        char szName[9] = {};
        for (int i = 0; i < 8; i++) szName[i] = static_cast<char>(cSprite.BaseStat(AT_LARGE_PORTRAIT + i));
        pPicture->SetPortrait(CResRef(szName));
    }
    // Each enabled state is worked out here, after the permissions were updated. Death disables
    // customising, export, dual-classing and levelling up, but not controls 1 and 51.
    const struct {
        DWORD nControl;
        BOOL bEnabled;
    } aButtons[] = {
        {1, m_bCanModify},
        {50, m_bCanCustomize && !bDead},
        {36, CanExport(&cSprite) && !bDead},
        {51, TRUE},
        {0, CanDualClass(&cSprite) && !bDead},
        {37, CanLevelUp(&cSprite) && !bDead},
    };
    for (const auto& b : aButtons) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(b.nControl));
        // Every control in the table must exist and be a button, while the portrait above may be
        // absent and is then skipped.
        TK_ASSERT(pButton != nullptr);
        pButton->SetEnabled(b.bEnabled);
    }
}
