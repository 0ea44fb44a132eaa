// Display texts of classes, kits, races, alignments and genders, and the
// descriptions and tooltips that rule tables name.
#include "WinDebug.h"
#include "base/TkUtil.h"
#include "rules/RuleTables.h"
#include "rules/RuleTablesContext.h"

namespace {

// FindSchool compares nKit with the caller's whole kit word, not bit by bit: 0x0040 finds the
// first row, while 0x00C0, with two of the bits set, finds none.
struct SSchoolText {
    WORD nKit;
    LONG nName;
    LONG nDescription;
    BYTE nSchool;
};

// GetMageSchool answers the stored school number, not the row's position, so the rows may be
// reordered as long as each kit keeps its own number.
const SSchoolText s_aSchools[] = {
    {0x0040, 502, 597, 1},     {0x0080, 504, 2179, 2},    {0x0100, 2012, 2846, 3},
    {0x0200, 2022, 2861, 4},   {0x0400, 12785, 2862, 5},  {0x0800, 12786, 3015, 6},
    {0x1000, 12787, 12744, 7}, {0x2000, 12788, 12745, 8}, {0x4000, 9987, 18039, 9},
};

struct SClassText {
    LONG nName;
    LONG nDescription;
    LONG nLabel;
};

// Indexed directly by class number, so the order is fixed and row 0 only fills the place of a
// class that FetchClassText and GetClassLabel both refuse. If the class count grows without new
// rows here, the added ones are filled with zeros, not with -1.
const SClassText s_aClassTexts[CRULETABLES_CLASS_COUNT + 1] = {
    {-1, -1, -1},        {1081, 7203, 10176}, {1076, 7201, 10174}, {1079, 7204, 10177}, {1082, 7202, 10175},
    {1083, 7206, 10179}, {1078, 7217, 10194}, {1056, 7213, 10189}, {1053, 7211, 10187}, {1052, 7205, 10178},
    {1074, 7215, 10191}, {1080, 7210, 10186}, {1077, 7200, 10173}, {1057, 7216, 10193}, {1058, 7207, 10180},
    {1065, 7209, 10184}, {1066, 7212, 10188}, {1075, 7214, 10190}, {1073, 7208, 10182},
};

// Indexed by race, with -1 for race 0. The references do not follow the race numbers (race 4 has
// 1100, race 6 has 1099), so they cannot be computed from the race.
const LONG s_aRaceTexts[] = {-1, 1096, 1097, 1098, 1100, 1101, 1099};

struct SAlignmentText {
    BYTE nCode;
    LONG nText;
};

// Searched by code rather than indexed, because the codes have gaps, as between 0x13 and 0x21.
const SAlignmentText s_aAlignmentTexts[] = {
    {0x11, 1102}, {0x12, 1104}, {0x13, 1103}, {0x21, 1105}, {0x22, 1106},
    {0x23, 1107}, {0x31, 1108}, {0x32, 1109}, {0x33, 1110},
};

// Entry 0 only keeps the index equal to the gender; GetGenderName refuses gender 0 before reading
// it.
const LONG s_aGenderTexts[] = {-1, 1050, 1051};

// The fighter kinds a caller's flags word names.
constexpr DWORD s_nFighterTypeFirst = 0x200;
// Tested only when the first flag is clear, so a flags word of 0x600 counts as the first kind.
constexpr DWORD s_nFighterTypeSecond = 0x400;

// The pointer leads into the static table, so nobody frees it and it stays valid. Null means that
// no row has this kit, and both callers have to handle that.
const SSchoolText* FindSchool(WORD nKit) {
    for (const SSchoolText& cSchool : s_aSchools) {
        if (cSchool.nKit == nKit) return &cSchool;
    }
    return nullptr;
}

// The token receives the text fetched for the reference, not the reference itself, and keeps it
// until it is set again.
void SetTokenText(const char* szToken, LONG nStrRef) {
    CString sText;
    RuleTablesContext::FetchText(nStrRef, sText);
    RuleTablesContext::SetToken(szToken, sText);
}

// The class texts with their two tokens set first; bDescription picks the
// description texts over the names.
void FetchClassText(BYTE nClass, WORD nKit, DWORD nFlags, BOOL bDescription, CString& sText) {
    const SSchoolText* pSchool = FindSchool(nKit);
    // The null test has to come first: a kit without a school passes -1 on, and pSchool is read
    // only after that.
    SetTokenText("MAGESCHOOL", pSchool == nullptr ? -1 : bDescription ? pSchool->nDescription : pSchool->nName);
    LONG nFighterType = 0;
    // For names, flags of 0x200 give 10371, 0x400 give 10369 and neither gives 16799. The token is
    // set for every class, whether or not its text uses it.
    if (nFlags & s_nFighterTypeFirst) {
        nFighterType = bDescription ? 10367 : 10371;
    } else if (nFlags & s_nFighterTypeSecond) {
        nFighterType = bDescription ? 10365 : 10369;
    } else {
        nFighterType = bDescription ? 10086 : 16799;
    }
    SetTokenText("FIGHTERTYPE", nFighterType);
    // This check guards the table index below. The two tokens have already changed by now, even
    // for a class that is refused.
    if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) {
        // Classes come from creature files and saved games.
        PlatformLog("Rules: class %u is none of the known classes; it has no %s", static_cast<unsigned>(nClass),
                    bDescription ? "description" : "name");
        sText.Empty();
        return;
    }
    const SClassText& cText = s_aClassTexts[nClass];
    RuleTablesContext::FetchText(bDescription ? cText.nDescription : cText.nName, sText);
}

}  // namespace

void CRuleTables::GetClassName(BYTE nClass, WORD nKit, DWORD nFlags, CString& sText) {
    FetchClassText(nClass, nKit, nFlags, FALSE, sText);
}

void CRuleTables::GetClassDescription(BYTE nClass, WORD nKit, DWORD nFlags, CString& sText) {
    FetchClassText(nClass, nKit, nFlags, TRUE, sText);
}

// Sets neither token and ignores the kit. A class out of range hands -1 to FetchText and is not
// logged here, unlike in FetchClassText.
void CRuleTables::GetClassLabel(BYTE nClass, WORD /*nKit*/, CString& sText) {
    LONG nStrRef = nClass >= 1 && nClass <= CRULETABLES_CLASS_COUNT ? s_aClassTexts[nClass].nLabel : -1;
    RuleTablesContext::FetchText(nStrRef, sText);
}

void CRuleTables::GetRaceName(BYTE nRace, CString& sText) {
    // A BYTE cannot be negative, so only the upper end needs a check. The limit follows the
    // table's size: with seven entries, races 0 to 6 are looked up and 7 gives -1.
    LONG nStrRef = nRace < sizeof(s_aRaceTexts) / sizeof(s_aRaceTexts[0]) ? s_aRaceTexts[nRace] : -1;
    RuleTablesContext::FetchText(nStrRef, sText);
}

// Alignments and genders come from creature files: one outside the table
// has the empty text.
void CRuleTables::GetAlignmentName(BYTE nAlignment, CString& sText) {
    for (const SAlignmentText& cText : s_aAlignmentTexts) {
        if (cText.nCode == nAlignment) {
            RuleTablesContext::FetchText(cText.nText, sText);
            return;
        }
    }
    PlatformLog("Rules: alignment code 0x%02X is none of the nine alignments; it has no name",
                static_cast<unsigned>(nAlignment));
    sText.Empty();
}

void CRuleTables::GetGenderName(BYTE nGender, CString& sText) {
    // The table has three entries, so only genders 1 and 2 pass.
    if (nGender < 1 || nGender >= sizeof(s_aGenderTexts) / sizeof(s_aGenderTexts[0])) {
        PlatformLog("Rules: gender %u has no name", static_cast<unsigned>(nGender));
        sText.Empty();
        return;
    }
    RuleTablesContext::FetchText(s_aGenderTexts[nGender], sText);
}

// The answer 0 means that the kit names no school; the schools in the table start at 1.
BYTE CRuleTables::GetMageSchool(WORD nKit) {
    const SSchoolText* pSchool = FindSchool(nKit);
    return pSchool != nullptr ? pSchool->nSchool : 0;
}

BOOL CRuleTables::CastsInOwnSchool(WORD nKit, BYTE nSchool) {
    // School 0 is ruled out first, because GetMageSchool also answers 0 for a kit without a
    // school: kit 0 and school 0 would otherwise count as a match.
    return nSchool != 0 && GetMageSchool(nKit) == nSchool;
}

void CRuleTables::GetScriptDescription(const CString& sScript, CString& sTitle, CString& sDescription) const {
    CString sKey = sScript;
    // If either cell reads -1, both texts come from the "CUSTOM" row, so a title is never paired
    // with the description of another row.
    if (GetLong(m_tScrpDesc, "TITLE", sKey) == -1 || GetLong(m_tScrpDesc, "DESCRIPTION", sKey) == -1) {
        sKey = "CUSTOM";
    }
    // The token takes the name the caller asked for, not sKey, so the script keeps its own name
    // even when the "CUSTOM" row is used.
    RuleTablesContext::SetToken("script", sScript);
    RuleTablesContext::FetchText(GetLong(m_tScrpDesc, "TITLE", sKey), sTitle);
    RuleTablesContext::FetchText(GetLong(m_tScrpDesc, "DESCRIPTION", sKey), sDescription);
}

void CRuleTables::GetStatDescription(LONG nStat, CString& sText) const {
    RuleTablesContext::FetchText(GetLong(m_tStatDesc, "DESCRIPTION", NumberText(nStat)), sText);
}

void CRuleTables::GetMovieDescription(const CString& sMovie, CString& sText) const {
    RuleTablesContext::FetchText(GetLong(m_tMoviDesc, "DESCRIPTION", sMovie), sText);
}

void CRuleTables::GetSpellDescription(const CString& sName, CString& sText) const {
    RuleTablesContext::FetchText(GetLong(m_tSpelDesc, "DESCRIPTION", sName), sText);
}

LONG CRuleTables::GetTooltip(const CResRef& cName, LONG nAbility) const {
    // The columns are labelled from 1, so ability 0 reads column "1". The sum is made in 64 bits
    // because adding one to the largest LONG would overflow before ClampToLong could act.
    return GetLong(m_tTOOLTIP, NumberText(ClampToLong(static_cast<long long>(nAbility) + 1)), cName.GetResRefString());
}

// The reputation is the row index itself, so 10 reads row 10 counted from zero;
// ApplyStorePriceModifiers subtracts one before its lookup.
LONG CRuleTables::GetReputationText(SHORT nReputation) const { return GetLongAt(m_tRepTxt, 0, nReputation); }
