// A rule table from data in the place of every table whose numbers the
// lookups compute with (divide by, count dice with, wrap an index into, pick
// an entry from): every lookup over every class, a few levels and edge
// values must answer without a fault.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "WinRandom.h"
#include "creatures/Item.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Pointers to members let one loop parse the same text into each table named here. A table left
// out gets nothing from the input, so a new table that lookups compute with has to be added to the
// list.
C2DArray CRuleTables::*const s_apTables[] = {
    &CRuleTables::m_tProfs,    &CRuleTables::m_tSKillRac, &CRuleTables::m_tSkillDex, &CRuleTables::m_tSaveWar,
    &CRuleTables::m_tSaveWiz,  &CRuleTables::m_tSaveCnDH, &CRuleTables::m_tHPWar,    &CRuleTables::m_tHPWiz,
    &CRuleTables::m_tHPCONBon, &CRuleTables::m_tStrtGold, &CRuleTables::m_tTHAC0,    &CRuleTables::m_tMxSplPrs,
    &CRuleTables::m_tMxSplWIS, &CRuleTables::m_tMxSplWiz, &CRuleTables::m_tBackstab, &CRuleTables::m_tSPELLS,
    &CRuleTables::m_tSTARTARE, &CRuleTables::m_tSTARTPOS, &CRuleTables::m_tRndtres,  &CRuleTables::m_tINTMOD,
    &CRuleTables::m_tDONARUMR, &CRuleTables::m_tCLASWEAP, &CRuleTables::m_tScrpDesc, &CRuleTables::m_tTOOLTIP,
    &CRuleTables::m_tRepTxt,   &CRuleTables::m_tAlignmnt, &CRuleTables::m_tREPMODST, &CRuleTables::m_tCHRMODST,
    &CRuleTables::m_tRaisDead, &CRuleTables::m_tLore,     &CRuleTables::m_tLoreBon,  &CRuleTables::m_tIntoxCON,
    &CRuleTables::m_tCSOUND,   &CRuleTables::m_tItemexcl, &CRuleTables::m_tSNDCHANN, &CRuleTables::m_tREVERB,
    &CRuleTables::m_tCHARSTR,  &CRuleTables::m_tTRACKING, &CRuleTables::m_tXpcap,
};

const char* const s_aszSaves[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static CRuleTables s_cRules;
    // The length is passed because the input may hold NUL bytes and has no terminator.
    CString sText(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    for (C2DArray CRuleTables::*pTable : s_apTables) (s_cRules.*pTable).ParseText(sText);
    // Seeding from the input's size makes the random rolls repeat when the same input is run
    // again, so a failure can be reproduced.
    WinSrand(static_cast<unsigned>(nSize));

    // 300 doesn't fit in a byte: where a lookup below takes the level as a BYTE, it arrives as 44.
    const WORD aLevels[] = {0, 1, 9, 300};
    CDerivedStats cOld;
    CDerivedStats cNew;
    cNew.m_nWIS = cNew.m_nDEX = cNew.m_nINT = 18;
    // The loop ends one above the class count, so the lookups also meet a number beyond the
    // classes.
    for (BYTE nClass = 0; nClass <= CRULETABLES_CLASS_COUNT + 1; nClass++) {
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
        int nParts = CRuleTables::GetClassParts(nClass, aParts);
        // For a class of two parts the second part plays the new class and the first the old one.
        // Any other class stands for both.
        BYTE nNewClass = nParts == 2 ? aParts[1] : nClass;
        BYTE nOldClass = nParts == 2 ? aParts[0] : nClass;
        for (WORD nLevel : aLevels) {
            cNew.m_nLevel1 = cNew.m_nLevel2 = cNew.m_nLevel3 = nLevel;
            // The old levels are half the new ones (0, 0, 4 and 150), so the lookups that take
            // both see a character who has risen, except at level 0.
            cOld.m_nLevel1 = cOld.m_nLevel2 = cOld.m_nLevel3 = nLevel / 2;
            for (BYTE nNew : {nClass, nNewClass}) {
                // The first pass gives the class itself as both new and old, the second gives its
                // two parts. For a class without two parts the passes are the same.
                BYTE nOld = nNew == nClass ? nClass : nOldClass;
                s_cRules.GetProficiencySlots(nClass, nNew, nOld, cOld, cNew);
                s_cRules.GetBackstabMultiplier(nClass, nNew, nOld, cNew);
                // The remainders keep the arguments small and the name index within s_aszSaves:
                // levels 0, 1, 9 and 300 give 0, 1, 1 and 4 for the first, and DEATH, WANDS, SPELL
                // and DEATH for the name.
                s_cRules.GetSavingThrows(nClass, nNew, nOld, static_cast<BYTE>(nLevel % 8), cNew, 18,
                                         s_aszSaves[nLevel % 5]);
                LONG anSaves[CRULETABLES_SAVE_COUNT];
                // The overload that fills an array takes the same arguments as the one that is
                // given a name, so both are run on the same case.
                s_cRules.GetSavingThrows(nClass, nNew, nOld, static_cast<BYTE>(nLevel % 8), cNew, 18, anSaves);
                s_cRules.GetTHAC0(nClass, nNew, nOld, cNew);
                s_cRules.GetConHPBonusTotal(nClass, nNew, nOld, cNew, 18);
                s_cRules.GetHitPointsGained(nClass, nNew, nOld, cOld, cNew, static_cast<BYTE>(nLevel));
                LONG nBonus = 0;
                // Includes spell levels below the first, since a level used as a column index must
                // not reach outside the table.
                for (LONG nSpellLevel : {-1, 0, 1, 9}) {
                    s_cRules.GetMaxMemorizedPriestSpells(nClass, nNew, nOld, cNew, nSpellLevel, nBonus);
                    s_cRules.GetMaxMemorizedMageSpells(nClass, nNew, nOld, cNew, 0x0400, nSpellLevel);
                }
                s_cRules.GetLore(nClass, nNew, nOld, cNew);
                s_cRules.IsWeaponAllowed(nClass, nNew, nOld, FALSE, nLevel % 17, 0x4000);
            }
            s_cRules.GetStartingGold(nClass, nClass, cNew);
            CAIObjectType cType(0, 0, static_cast<BYTE>(nLevel), nClass);
            // The values run up to 65535, the largest a WORD holds, so that adding a modifier
            // meets the edge of the type.
            WORD aSkills[CRULETABLES_THIEF_SKILL_COUNT] = {0, 100, 65535, 7};
            s_cRules.GetThiefSkillModifiers(cType, cNew, aSkills);
            s_cRules.GetRaiseDeadCost(cType, cNew);
            s_cRules.GetTrackingText(cType, cNew, CResRef("QV0100"));
        }
        s_cRules.GetProficiencySlotsForClass(nClass, 0, 0xFFFFFFFF);
        s_cRules.IsAlignmentAllowed(nClass, 0x22);
        s_cRules.GetXPCap(nClass, nNewClass);
    }
    s_cRules.GetHitPointsForLevels(s_cRules.m_tHPWar, 0, 255, 1, 1);

    // The lowest value is written as a difference because 0x80000000 is an unsigned literal, which
    // would give the list two element types and not compile. The narrowing casts below turn these
    // numbers into further edge values: 0x7FFFFFFF becomes 255 as a BYTE and -1 as a SHORT.
    for (LONG n : {-0x7FFFFFFF - 1, -1, 0, 1, 40, 41, 255, 0x7FFFFFFF}) {
        CRuleTablesReverbPreset cPreset = {};
        s_cRules.GetReverbPreset(cPreset, n);
        s_cRules.GetChannelReverbVolume(n, n);
        s_cRules.GetSoundChannelValue(n);
        s_cRules.GetCharacterStringIndex("MALE1", n);
        s_cRules.GetStartPoint(n);
        s_cRules.GetTooltip(CResRef("SWSHORT"), n);
        s_cRules.GetPriestSpellCount(n);
        CString sSuffix;
        s_cRules.GetSoundKindCount(sSuffix, static_cast<BYTE>(n));
        s_cRules.GetReputationText(static_cast<SHORT>(n));
        LONG a = 0, b = 0, c = 0;
        s_cRules.GetIntoxicationInfo(static_cast<BYTE>(n), a, b, c);
        s_cRules.GetDonationPercent(static_cast<DWORD>(n));
        // Made anew for each number, so no price carries over from the last one; -1 becomes
        // 4294967295, the highest price.
        DWORD nPrice = static_cast<DWORD>(n);
        s_cRules.ApplyStorePriceModifiers(static_cast<BYTE>(n), static_cast<SHORT>(n), nPrice);
    }
    // Every row label and cell as a treasure list, a sound set and an area.
    for (int y = -1; y < s_cRules.m_tRndtres.GetRowCount() && y < 64; y++) {
        // Column -1 stands for the row's label and 0 to 7 for its cells. Row -1 asks for a label
        // and cells before the first row. The caps of 64 rows and 8 columns bound the work on a
        // large table.
        for (int x = -1; x < s_cRules.m_tRndtres.GetColumnCount() && x < 8; x++) {
            CString sName = x < 0 ? s_cRules.m_tRndtres.GetRowLabel(y) : s_cRules.m_tRndtres.GetAt(x, y);
            s_cRules.GetCharacterStringIndex(sName, 0);
            // The braces matter: with parentheses this line would declare a function instead of an
            // item.
            CItem cItem{CResRef(sName)};
            s_cRules.IsItemExcluded(&cItem);
            s_cRules.GetRandomTreasure(sName);
        }
    }
    CResRef cArea;
    POINT ptStart;
    s_cRules.GetStartArea(cArea, ptStart);
    CString sTitle, sDescription;
    s_cRules.GetScriptDescription("DEFAULT", sTitle, sDescription);
    return 0;
}
