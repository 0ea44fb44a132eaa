/*
 * Loads the rule tables and identifier lists when the set is constructed and then answers lookups
 * in them by column and row. A list of member pointers drives the loading, while static key tables
 * turn class, kit, race and alignment codes into table keys. The GetLong overloads differ in how
 * the caller names a column and a row, but each finds the two positions first and then reads one
 * number. Unknown codes do not stop the program: the helpers fall back to a default entry or a
 * count of 0, and some of them log it.
 */
#include "rules/RuleTables.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "WinDebug.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTablesLabels.h"
#include "script/AIObjectType.h"

namespace {

// One member of the set: a table or an identifier list, and the resource it
// is loaded from.
struct SRuleTableEntry {
    // Becomes a CResRef in the constructor, which uses it to load the table or to name the list's
    // resource.
    const char* szName;
    // Exactly one of pTable and pList is set in each entry. The constructor tests pTable and takes
    // pList without a test when pTable is null, so an entry with neither would go through a null
    // member pointer.
    C2DArray CRuleTables::*pTable;
    CAIIdList CRuleTables::*pList;
    // Lists only: build the index by id.
    BOOL bIndex;
};

// The load order. Names are compared without regard to case.
const SRuleTableEntry s_aEntries[] = {
    {"RModCHR", &CRuleTables::m_tRModCHR, nullptr, FALSE},
    {"RModRep", &CRuleTables::m_tRModRep, nullptr, FALSE},
    {"Reputati", &CRuleTables::m_tReputati, nullptr, FALSE},
    {"NoDecode", nullptr, &CRuleTables::m_lNoDecode, FALSE},
    {"Profs", &CRuleTables::m_tProfs, nullptr, FALSE},
    {"ProfsMax", &CRuleTables::m_tProfsMax, nullptr, FALSE},
    {"SKillRac", &CRuleTables::m_tSKillRac, nullptr, FALSE},
    {"SkillDex", &CRuleTables::m_tSkillDex, nullptr, FALSE},
    {"SkillBrd", &CRuleTables::m_tSkillBrd, nullptr, FALSE},
    {"SkillRng", &CRuleTables::m_tSkillRng, nullptr, FALSE},
    {"AbRaceRq", &CRuleTables::m_tAbRaceRq, nullptr, FALSE},
    {"AbRaceAd", &CRuleTables::m_tAbRaceAd, nullptr, FALSE},
    {"AbClasRq", &CRuleTables::m_tAbClasRq, nullptr, FALSE},
    {"AbDCScRq", &CRuleTables::m_tAbDCScRq, nullptr, FALSE},
    {"AbDCDsRq", &CRuleTables::m_tAbDCDsRq, nullptr, FALSE},
    {"SavePrs", &CRuleTables::m_tSavePrs, nullptr, FALSE},
    {"SaveWar", &CRuleTables::m_tSaveWar, nullptr, FALSE},
    {"SaveWiz", &CRuleTables::m_tSaveWiz, nullptr, FALSE},
    {"SaveRog", &CRuleTables::m_tSaveRog, nullptr, FALSE},
    {"SaveCnDH", &CRuleTables::m_tSaveCnDH, nullptr, FALSE},
    {"SaveCnG", &CRuleTables::m_tSaveCnG, nullptr, FALSE},
    {"HPWar", &CRuleTables::m_tHPWar, nullptr, FALSE},
    {"HPWiz", &CRuleTables::m_tHPWiz, nullptr, FALSE},
    {"HPPrs", &CRuleTables::m_tHPPrs, nullptr, FALSE},
    {"HPRog", &CRuleTables::m_tHPRog, nullptr, FALSE},
    {"HPCONBon", &CRuleTables::m_tHPCONBon, nullptr, FALSE},
    {"StrtGold", &CRuleTables::m_tStrtGold, nullptr, FALSE},
    {"THAC0", &CRuleTables::m_tTHAC0, nullptr, FALSE},
    {"MxSplPrs", &CRuleTables::m_tMxSplPrs, nullptr, FALSE},
    {"MxSplPal", &CRuleTables::m_tMxSplPal, nullptr, FALSE},
    {"MxSplRan", &CRuleTables::m_tMxSplRan, nullptr, FALSE},
    {"MxSplWIS", &CRuleTables::m_tMxSplWIS, nullptr, FALSE},
    {"MxSplWiz", &CRuleTables::m_tMxSplWiz, nullptr, FALSE},
    {"MxSplBrd", &CRuleTables::m_tMxSplBrd, nullptr, FALSE},
    {"Backstab", &CRuleTables::m_tBackstab, nullptr, FALSE},
    {"XPLevel", &CRuleTables::m_tXPLevel, nullptr, FALSE},
    {"LayHands", &CRuleTables::m_tLayHands, nullptr, FALSE},
    {"Instant", nullptr, &CRuleTables::m_lInstant, TRUE},
    {"MSummo1", &CRuleTables::m_tMSummo1, nullptr, FALSE},
    {"MSummo2", &CRuleTables::m_tMSummo2, nullptr, FALSE},
    {"MSummo3", &CRuleTables::m_tMSummo3, nullptr, FALSE},
    {"MSummo4", &CRuleTables::m_tMSummo4, nullptr, FALSE},
    {"MSummo5", &CRuleTables::m_tMSummo5, nullptr, FALSE},
    {"MSummo6", &CRuleTables::m_tMSummo6, nullptr, FALSE},
    {"MSummoM", &CRuleTables::m_tMSummoM, nullptr, FALSE},
    {"MSummo7", &CRuleTables::m_tMSummo7, nullptr, FALSE},
    {"ASummo1", &CRuleTables::m_tASummo1, nullptr, FALSE},
    {"ASummo2", &CRuleTables::m_tASummo2, nullptr, FALSE},
    {"ASummo3", &CRuleTables::m_tASummo3, nullptr, FALSE},
    {"SMonste", &CRuleTables::m_tSMonste, nullptr, FALSE},
    {"DSMonst", &CRuleTables::m_tDSMonst, nullptr, FALSE},
    {"Shades", &CRuleTables::m_tShades, nullptr, FALSE},
    {"ADead", &CRuleTables::m_tADead, nullptr, FALSE},
    {"ADeadL", &CRuleTables::m_tADeadL, nullptr, FALSE},
    {"GInsect", &CRuleTables::m_tGInsect, nullptr, FALSE},
    {"CDoom", &CRuleTables::m_tCDoom, nullptr, FALSE},
    {"CFElemW", &CRuleTables::m_tCFElemW, nullptr, FALSE},
    {"CEElemW", &CRuleTables::m_tCEElemW, nullptr, FALSE},
    {"CEElemM", &CRuleTables::m_tCEElemM, nullptr, FALSE},
    {"CWElemW", &CRuleTables::m_tCWElemW, nullptr, FALSE},
    {"CFElemP", &CRuleTables::m_tCFElemP, nullptr, FALSE},
    {"CEElemP", &CRuleTables::m_tCEElemP, nullptr, FALSE},
    {"SShadow", &CRuleTables::m_tSShadow, nullptr, FALSE},
    {"IStalke", &CRuleTables::m_tIStalke, nullptr, FALSE},
    {"SLizard", &CRuleTables::m_tSLizard, nullptr, FALSE},
    {"STrolls", &CRuleTables::m_tSTrolls, nullptr, FALSE},
    {"STRMOD", &CRuleTables::m_tSTRMOD, nullptr, FALSE},
    {"STRMODEX", &CRuleTables::m_tSTRMODEX, nullptr, FALSE},
    {"INTOXMOD", &CRuleTables::m_tINTOXMOD, nullptr, FALSE},
    {"FATIGMOD", &CRuleTables::m_tFATIGMOD, nullptr, FALSE},
    {"EFFTEXT", &CRuleTables::m_tEFFTEXT, nullptr, FALSE},
    {"SPELLS", &CRuleTables::m_tSPELLS, nullptr, FALSE},
    {"TOOLTIP", &CRuleTables::m_tTOOLTIP, nullptr, FALSE},
    {"STARTARE", &CRuleTables::m_tSTARTARE, nullptr, FALSE},
    {"STARTPOS", &CRuleTables::m_tSTARTPOS, nullptr, FALSE},
    {"SPRKLCLR", &CRuleTables::m_tSPRKLCLR, nullptr, FALSE},
    {"YEARS", &CRuleTables::m_tYEARS, nullptr, FALSE},
    {"MONTHS", &CRuleTables::m_tMONTHS, nullptr, FALSE},
    {"DEXMOD", &CRuleTables::m_tDEXMOD, nullptr, FALSE},
    {"PDIALOG", &CRuleTables::m_tPDIALOG, nullptr, FALSE},
    {"CHARSND", &CRuleTables::m_tCHARSND, nullptr, FALSE},
    {"rndtres", &CRuleTables::m_tRndtres, nullptr, FALSE},
    {"INTMOD", &CRuleTables::m_tINTMOD, nullptr, FALSE},
    {"DONARUMR", &CRuleTables::m_tDONARUMR, nullptr, FALSE},
    {"CLASWEAP", &CRuleTables::m_tCLASWEAP, nullptr, FALSE},
    {"AREALINK", &CRuleTables::m_tAREALINK, nullptr, FALSE},
    {"CACHVALD", &CRuleTables::m_tCACHVALD, nullptr, FALSE},
    {"ScrpDesc", &CRuleTables::m_tScrpDesc, nullptr, FALSE},
    {"StatDesc", &CRuleTables::m_tStatDesc, nullptr, FALSE},
    {"MastArea", &CRuleTables::m_tMastArea, nullptr, FALSE},
    {"MoviDesc", &CRuleTables::m_tMoviDesc, nullptr, FALSE},
    {"SpelDesc", &CRuleTables::m_tSpelDesc, nullptr, FALSE},
    {"Alignmnt", &CRuleTables::m_tAlignmnt, nullptr, FALSE},
    {"REPMODST", &CRuleTables::m_tREPMODST, nullptr, FALSE},
    {"repstart", &CRuleTables::m_tRepstart, nullptr, FALSE},
    {"xpcap", &CRuleTables::m_tXpcap, nullptr, FALSE},
    {"WSPECIAL", &CRuleTables::m_tWeaponProficiency, nullptr, FALSE},
    {"WSPATCK", &CRuleTables::m_tWSPATCK, nullptr, FALSE},
    {"Lore", &CRuleTables::m_tLore, nullptr, FALSE},
    {"LoreBon", &CRuleTables::m_tLoreBon, nullptr, FALSE},
    {"CHRMODST", &CRuleTables::m_tCHRMODST, nullptr, FALSE},
    {"RaisDead", &CRuleTables::m_tRaisDead, nullptr, FALSE},
    {"HAPPY", &CRuleTables::m_tHAPPY, nullptr, FALSE},
    {"RepTxt", &CRuleTables::m_tRepTxt, nullptr, FALSE},
    {"IntoxCON", &CRuleTables::m_tIntoxCON, nullptr, FALSE},
    {"CSOUND", &CRuleTables::m_tCSOUND, nullptr, FALSE},
    {"itemexcl", &CRuleTables::m_tItemexcl, nullptr, FALSE},
    {"SNDCHANN", &CRuleTables::m_tSNDCHANN, nullptr, FALSE},
    {"REVERB", &CRuleTables::m_tREVERB, nullptr, FALSE},
    {"EAXENVIR", nullptr, &CRuleTables::m_lEAXENVIR, FALSE},
    {"CHARSTR", &CRuleTables::m_tCHARSTR, nullptr, FALSE},
    {"TRACKING", &CRuleTables::m_tTRACKING, nullptr, FALSE},
};

// Catches a table or list that was counted in the header but not entered above, or the reverse. It
// compares totals only, so an entry listed twice in place of another would still pass.
static_assert(sizeof(s_aEntries) / sizeof(s_aEntries[0]) == CRULETABLES_TABLE_COUNT + CRULETABLES_LIST_COUNT,
              "every table and list of the set has its place in the load order");

// The keys are labels worked out when the program is built: the lookups
// that take them hash nothing.
constexpr C2DArrayLabel s_aClassKeys[CRULETABLES_CLASS_COUNT + 1] = {
    C2DArrayLabel(""),
    C2DArrayLabel("MAGE"),
    C2DArrayLabel("FIGHTER"),
    C2DArrayLabel("CLERIC"),
    C2DArrayLabel("THIEF"),
    C2DArrayLabel("BARD"),
    C2DArrayLabel("PALADIN"),
    C2DArrayLabel("FIGHTER_MAGE"),
    C2DArrayLabel("FIGHTER_CLERIC"),
    C2DArrayLabel("FIGHTER_THIEF"),
    C2DArrayLabel("FIGHTER_MAGE_THIEF"),
    C2DArrayLabel("DRUID"),
    C2DArrayLabel("RANGER"),
    C2DArrayLabel("MAGE_THIEF"),
    C2DArrayLabel("CLERIC_MAGE"),
    C2DArrayLabel("CLERIC_THIEF"),
    C2DArrayLabel("FIGHTER_DRUID"),
    C2DArrayLabel("FIGHTER_MAGE_CLERIC"),
    C2DArrayLabel("CLERIC_RANGER"),
};

// The parts of each class in visiting order, 0 where a class has fewer, and
// how many there are.
struct SClassParts {
    // Parts fill the array from the front, so the first nCount cells are the ones in use.
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nCount;
};

// Indexed by class code, so the rows must stay in the order of the codes. The position of a part
// in its row also agrees with the level slot that CDerivedStats gives it: in row 17 the fighter,
// mage and cleric parts have slots 1, 2 and 3.
const SClassParts s_aClassParts[CRULETABLES_CLASS_COUNT + 1] = {
    {{0, 0, 0}, 0},                                                    // none
    {{CRULETABLES_MAGE, 0, 0}, 1},                                     // 1
    {{CRULETABLES_FIGHTER, 0, 0}, 1},                                  // 2
    {{CRULETABLES_CLERIC, 0, 0}, 1},                                   // 3
    {{CRULETABLES_THIEF, 0, 0}, 1},                                    // 4
    {{CRULETABLES_BARD, 0, 0}, 1},                                     // 5
    {{CRULETABLES_PALADIN, 0, 0}, 1},                                  // 6
    {{CRULETABLES_FIGHTER, CRULETABLES_MAGE, 0}, 2},                   // 7
    {{CRULETABLES_FIGHTER, CRULETABLES_CLERIC, 0}, 2},                 // 8
    {{CRULETABLES_FIGHTER, CRULETABLES_THIEF, 0}, 2},                  // 9
    {{CRULETABLES_FIGHTER, CRULETABLES_MAGE, CRULETABLES_THIEF}, 3},   // 10
    {{CRULETABLES_DRUID, 0, 0}, 1},                                    // 11
    {{CRULETABLES_RANGER, 0, 0}, 1},                                   // 12
    {{CRULETABLES_MAGE, CRULETABLES_THIEF, 0}, 2},                     // 13
    {{CRULETABLES_CLERIC, CRULETABLES_MAGE, 0}, 2},                    // 14
    {{CRULETABLES_CLERIC, CRULETABLES_THIEF, 0}, 2},                   // 15
    {{CRULETABLES_FIGHTER, CRULETABLES_DRUID, 0}, 2},                  // 16
    {{CRULETABLES_FIGHTER, CRULETABLES_MAGE, CRULETABLES_CLERIC}, 3},  // 17
    {{CRULETABLES_CLERIC, CRULETABLES_RANGER, 0}, 2},                  // 18
};

// Pairs a class with a kit value. Both have to match, because a kit value has a meaning only
// together with its class.
struct SKitKey {
    BYTE nClass;
    WORD nKit;
    C2DArrayLabel cKey;
};

// A class without a kit has its own key; the mage's is listed with the
// schools' only because a mage's kit word may say so.
constexpr SKitKey s_aKitKeys[] = {
    {CRULETABLES_MAGE, 0x0040, C2DArrayLabel("ABJURER")},
    {CRULETABLES_MAGE, 0x0080, C2DArrayLabel("CONJURER")},
    {CRULETABLES_MAGE, 0x0100, C2DArrayLabel("DIVINER")},
    {CRULETABLES_MAGE, 0x0200, C2DArrayLabel("ENCHANTER")},
    {CRULETABLES_MAGE, 0x0400, C2DArrayLabel("ILLUSIONIST")},
    {CRULETABLES_MAGE, 0x0800, C2DArrayLabel("INVOKER")},
    {CRULETABLES_MAGE, 0x1000, C2DArrayLabel("NECROMANCER")},
    {CRULETABLES_MAGE, 0x2000, C2DArrayLabel("TRANSMUTER")},
    {CRULETABLES_MAGE, CRULETABLES_NO_KIT, C2DArrayLabel("MAGE")},
    {CRULETABLES_FIGHTER, 0x0001, C2DArrayLabel("BERSERKER")},
    {CRULETABLES_FIGHTER, 0x0002, C2DArrayLabel("WIZARD_SLAYER")},
    {CRULETABLES_FIGHTER, 0x0004, C2DArrayLabel("KENSAI")},
    {CRULETABLES_PALADIN, 0x0008, C2DArrayLabel("CAVALIER")},
    {CRULETABLES_PALADIN, 0x0010, C2DArrayLabel("INQUISITOR")},
    {CRULETABLES_PALADIN, 0x0020, C2DArrayLabel("UNDEAD_HUNTER")},
    {CRULETABLES_RANGER, 0x8000, C2DArrayLabel("FERALAN")},
};

// Indexed by race code, with entry 0 for codes that are out of range. The constructor and
// GetRaceKeyLabel take the length from the array itself, so a race added at the end is picked up
// by both.
constexpr C2DArrayLabel s_aRaceKeys[] = {
    C2DArrayLabel(""),      C2DArrayLabel("HUMAN"),    C2DArrayLabel("ELF"),   C2DArrayLabel("HALF_ELF"),
    C2DArrayLabel("DWARF"), C2DArrayLabel("HALFLING"), C2DArrayLabel("GNOME"),
};

// The codes have gaps between them, so GetAlignmentKey searches this list instead of indexing it.
struct SAlignmentKey {
    BYTE nCode;
    const char* szKey;
};

// The high hex digit goes with the first letter of the key and the low digit with the second: 0x23
// has 2 for N and 3 for E.
const SAlignmentKey s_aAlignmentKeys[] = {
    {0x11, "L_G"}, {0x12, "L_N"}, {0x13, "L_E"}, {0x21, "N_G"}, {0x22, "N_N"},
    {0x23, "N_E"}, {0x31, "C_G"}, {0x32, "C_N"}, {0x33, "C_E"},
};

}  // namespace

// Registers the fixed labels first and loads afterwards. That order matters, because the labels
// are looked up when a table is loaded. A new table whose rows or columns are asked for in every
// rebuild would be registered here too.
CRuleTables::CRuleTables() {
    // The labels that a rebuild of a creature's statistics asks for, found
    // once for each loading of their tables rather than at every lookup.
    constexpr size_t nClassKeys = sizeof(s_aClassKeys) / sizeof(s_aClassKeys[0]);
    // The four saving throw tables and the two constitution tables share one list of row keys.
    for (C2DArray* pTable : {&m_tSaveWar, &m_tSaveWiz, &m_tSavePrs, &m_tSaveRog, &m_tSaveCnDH, &m_tSaveCnG}) {
        pTable->SetFixedRows(RuleTablesLabels::SaveKeys(), CRULETABLES_SAVE_COUNT);
    }
    for (C2DArray* pTable : {&m_tTHAC0, &m_tLore, &m_tXpcap}) pTable->SetFixedRows(s_aClassKeys, nClassKeys);
    // The racial skill table is the one that gets both kinds of fixed labels: races for its rows
    // here and skills for its columns below.
    m_tSKillRac.SetFixedRows(s_aRaceKeys, sizeof(s_aRaceKeys) / sizeof(s_aRaceKeys[0]));
    for (C2DArray* pTable : {&m_tSKillRac, &m_tSkillDex}) {
        pTable->SetFixedColumns(RuleTablesLabels::SkillColumns(), CRULETABLES_THIEF_SKILL_COUNT);
    }
    // Works through the entries in the order they are listed.
    for (const SRuleTableEntry& cEntry : s_aEntries) {
        // A null pTable marks the entry as an identifier list, which is given its resource name
        // and told whether to index by id.
        if (cEntry.pTable != nullptr) {
            (this->*cEntry.pTable).Load(CResRef(cEntry.szName));
        } else {
            (this->*cEntry.pList).SetResRef(CResRef(cEntry.szName), cEntry.bIndex);
        }
    }
}

// The tables and lists are members held by value, so their own destructors do the work.
CRuleTables::~CRuleTables() {}

// Turns a class and kit into a row key. A code outside 1 to CRULETABLES_CLASS_COUNT gets entry 0,
// and a kit that is not listed for the class falls back to the plain class key. Kit 0x0400 gives
// ILLUSIONIST for a mage but FIGHTER for a fighter, since the pair has to match. The reference
// points into a static array, so it stays valid.
const C2DArrayLabel& CRuleTables::GetClassKeyLabel(BYTE nClass, WORD nKit) {
    if (nClass < 1 || nClass > CRULETABLES_CLASS_COUNT) return s_aClassKeys[0];
    // Most lookups ask for the plain class, which has no kit to look for.
    if (nKit != CRULETABLES_NO_KIT) {
        for (const SKitKey& cKit : s_aKitKeys) {
            if (cKit.nClass == nClass && cKit.nKit == nKit) return cKit.cKey;
        }
    }
    return s_aClassKeys[nClass];
}

LPCSTR CRuleTables::GetClassKey(BYTE nClass, WORD nKit) { return GetClassKeyLabel(nClass, nKit).GetText(); }

// Accepts races 1 to 6; race 0 or 7 gets entry 0 instead of reading past the array.
const C2DArrayLabel& CRuleTables::GetRaceKeyLabel(BYTE nRace) {
    if (nRace < 1 || nRace >= sizeof(s_aRaceKeys) / sizeof(s_aRaceKeys[0])) return s_aRaceKeys[0];
    return s_aRaceKeys[nRace];
}

LPCSTR CRuleTables::GetRaceKey(BYTE nRace) { return GetRaceKeyLabel(nRace).GetText(); }

// Alignments come from creature files and saved games, so one that is none
// of the nine is refused rather than taken for an internal fault.
LPCSTR CRuleTables::GetAlignmentKey(BYTE nAlignment) {
    // Searches the nine codes in turn. One that is not found is written to the log, and the caller
    // still gets a string rather than null.
    for (const SAlignmentKey& cKey : s_aAlignmentKeys) {
        if (cKey.nCode == nAlignment) return cKey.szKey;
    }
    PlatformLog("Rules: alignment code 0x%02X is none of the nine alignments; it has no table key",
                static_cast<unsigned>(nAlignment));
    return "";
}

// Writes all the cells of aParts whatever the class, so the caller need not clear them first.
// Class 9 gives fighter, thief and 0, with a count of 2.
int CRuleTables::GetClassParts(BYTE nClass, BYTE (&aParts)[CRULETABLES_MAX_CLASS_PARTS]) {
    // A code beyond the table is sent to row 0, which has no parts, so the count is 0 and the
    // cells are zeros.
    const SClassParts& cParts = s_aClassParts[nClass <= CRULETABLES_CLASS_COUNT ? nClass : 0];
    for (int i = 0; i < CRULETABLES_MAX_CLASS_PARTS; i++) aParts[i] = cParts.aParts[i];
    return cParts.nCount;
}

// Relies on the codes from mage to paladin being consecutive and all single. The druid and the
// ranger have codes further up, among the combined classes, and are named one by one.
BOOL CRuleTables::IsSingleClass(BYTE nClass) {
    return (nClass >= CRULETABLES_MAGE && nClass <= CRULETABLES_PALADIN) || nClass == CRULETABLES_DRUID ||
           nClass == CRULETABLES_RANGER;
}

// Paladins and rangers count as warriors alongside the fighter and its combinations.
// GetWarriorLevel depends on this list: a class that is missing here gets warrior level 0 whatever
// its level fields hold.
BOOL CRuleTables::HasWarriorPart(BYTE nClass) {
    switch (nClass) {
        case CRULETABLES_FIGHTER:
        case CRULETABLES_PALADIN:
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_FIGHTER_CLERIC:
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_RANGER:
        case CRULETABLES_FIGHTER_DRUID:
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
        case CRULETABLES_CLERIC_RANGER:
            return TRUE;
        default:
            return FALSE;
    }
}

// Uses the parser of C2DArray itself, so a cell scanned on its own follows that class's rules for
// numbers.
LONG CRuleTables::ScanLong(const CString& sCell) { return C2DArray::ParseLong(sCell); }

// The cells' numbers were read when the table was: a lookup finds two
// labels and reads one value.
LONG CRuleTables::GetLong(const C2DArray& cTable, LPCSTR szColumn, LPCSTR szRow) {
    // When the column is not found, the row is not searched and -1 is passed for both positions.
    // GetLongAt is called all the same, so what a missing cell yields is decided there and not
    // here. The overloads below work in the same way.
    const int x = cTable.FindColumn(szColumn);
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(szRow) : -1);
}

// Passes the number itself to FindColumn, so no text has to be built for the column.
LONG CRuleTables::GetLong(const C2DArray& cTable, const CNumberText& cColumn, LPCSTR szRow) {
    const int x = cTable.FindColumn(cColumn.GetNumber());
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(szRow) : -1);
}

LONG CRuleTables::GetLong(const C2DArray& cTable, LPCSTR szColumn, const CNumberText& cRow) {
    const int x = cTable.FindColumn(szColumn);
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cRow.GetNumber()) : -1);
}

// With numbers for both column and row, the conversion of CNumberText to text is not used at all.
LONG CRuleTables::GetLong(const C2DArray& cTable, const CNumberText& cColumn, const CNumberText& cRow) {
    const int x = cTable.FindColumn(cColumn.GetNumber());
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cRow.GetNumber()) : -1);
}

// Takes two ready-made labels, the form the key functions above return, so neither name has to be
// hashed for the lookup.
LONG CRuleTables::GetLong(const C2DArray& cTable, const C2DArrayLabel& cColumn, const C2DArrayLabel& cRow) {
    const int x = cTable.FindColumn(cColumn);
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cRow) : -1);
}

// Suits tables with numbered columns and class or race rows, such as a level across and a class
// down.
LONG CRuleTables::GetLong(const C2DArray& cTable, const CNumberText& cColumn, const C2DArrayLabel& cRow) {
    const int x = cTable.FindColumn(cColumn.GetNumber());
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cRow) : -1);
}

// The reverse of the one above: a label for the column and a number for the row.
LONG CRuleTables::GetLong(const C2DArray& cTable, const C2DArrayLabel& cColumn, const CNumberText& cRow) {
    const int x = cTable.FindColumn(cColumn);
    return cTable.GetLongAt(x, x >= 0 ? cTable.FindRow(cRow.GetNumber()) : -1);
}

// Reads one number from the start of a cell. A cell that does not begin with a number gives 0, and
// text after the number is ignored, so "1.5x" gives 1.5. std::from_chars does not depend on the
// locale, so the decimal sign is a point on every system.
float CRuleTables::ScanFloat(const CString& sCell) {
    const char* p = sCell;
    while (*p == ' ' || *p == '\t') p++;
    // std::from_chars takes a minus sign but refuses a plus sign and leading blanks, so these are
    // stepped over by hand.
    if (*p == '+') p++;
    // Parsed as a double so that a value too large for a float can still be recognised and held at
    // the limit below.
    double fValue = 0.0;
    const char* pEnd = p + strlen(p);
    std::from_chars_result cResult = std::from_chars(p, pEnd, fValue, std::chars_format::general);
    // std::from_chars also accepts "inf" and "nan", which the second test turns into 0. A number
    // too large even for a double, such as 1e400, is reported as an error and gives 0 as well,
    // whereas 1e39 parses and becomes FLT_MAX.
    if (cResult.ec != std::errc() || !std::isfinite(fValue)) return 0.0f;
    // Beyond the single-precision range the value stays at its end.
    if (fValue > FLT_MAX) return FLT_MAX;
    // The same limit on the negative side; without these two tests the cast would have no defined
    // result for such values.
    if (fValue < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(fValue);
}

// Parses the text of the cell on each call, unlike GetLong, which returns a number already read
// with the table. Repeated lookups therefore cost more.
float CRuleTables::GetFloatAt(const C2DArray& cTable, int x, int y) { return ScanFloat(cTable.GetAt(x, y)); }

// Builds the decimal text the first time it is asked for and keeps it in m_sz. The pointer leads
// into this object, so it must not be used after the object is gone.
CRuleTables::CNumberText::operator LPCSTR() const {
    // A finished text has at least one digit, so a first character other than 0 shows that the
    // work is done.
    if (m_sz[0] != 0) return m_sz;
    const LONG nNumber = m_nNumber;
    // Digits come out lowest first, so they are written backwards from the end of the buffer.
    char* p = m_sz + sizeof(m_sz) - 1;
    *p = 0;
    // Negating in unsigned arithmetic also covers the smallest LONG: -2147483648 has no positive
    // counterpart in 32 signed bits, but here it becomes 2147483648.
    unsigned long nLeft = nNumber < 0 ? 0ul - static_cast<unsigned long>(nNumber) : static_cast<unsigned long>(nNumber);
    // The loop tests at the end so that the number 0 still yields one digit. For 305 it writes 5,
    // then 0, then 3.
    do {
        *--p = static_cast<char>('0' + nLeft % 10);
        nLeft /= 10;
    } while (nLeft != 0);
    if (nNumber < 0) *--p = '-';
    // Moves the text to the front, where the test at the top and the returned pointer expect it.
    // The length includes the closing zero: -42 moves four bytes. The two ranges may overlap,
    // which memmove allows and memcpy does not.
    memmove(m_sz, p, static_cast<size_t>(m_sz + sizeof(m_sz) - p));
    return m_sz;
}

// Fills aParts with the class parts whose values count for a lookup and returns how many there
// are. These are either the new class alone or all the parts of the class. szLookup serves only to
// name the lookup in the log.
int CRuleTables::GetCountingParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, const CDerivedStats& cStats,
                                  BYTE (&aParts)[CRULETABLES_MAX_CLASS_PARTS], const char* szLookup) {
    // Applies when the new and old class differ and HasActiveClass denies the old one. The
    // comparison comes first, so with equal classes the call is skipped and all parts count.
    if (nNewClass != nOldClass && !CAIObjectType::HasActiveClass(nClass, nNewClass, nOldClass, &cStats, nOldClass)) {
        aParts[0] = nNewClass;
        // Clears the unused cells so that the array has the same form as one filled by
        // GetClassParts.
        aParts[1] = aParts[2] = 0;
        return 1;
    }
    int nParts = GetClassParts(nClass, aParts);
    // The count of 0 is still returned after the message, so a caller looping over the parts does
    // nothing.
    if (nParts == 0) {
        PlatformLog("Rules: class %u is none of the known classes; its %s is 0", static_cast<unsigned>(nClass),
                    szLookup);
    }
    return nParts;
}
