// Stores and temples (donations, prices, raising the dead) and items
// (excluded items, random treasure).
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/Item.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

constexpr DWORD s_nDonationMax = 100;

}  // namespace

BYTE CRuleTables::GetDonationPercent(DWORD nValue) const {
    // Taken in 64 bits: a product past 32 bits must not wrap back below 100.
    unsigned long long nProduct =
        static_cast<unsigned long long>(nValue) * (static_cast<DWORD>(GetLongAt(m_tDONARUMR, 0, 0)) & 0xFF);
    return static_cast<BYTE>(nProduct >= s_nDonationMax ? s_nDonationMax : nProduct);
}

void CRuleTables::ApplyStorePriceModifiers(BYTE nCHR, SHORT nReputation, DWORD& nPrice) const {
    long long nPercent =
        static_cast<long long>(GetLongAt(m_tREPMODST, nReputation - 1, 0)) + GetLongAt(m_tCHRMODST, nCHR - 1, 0);
    // Modifiers that add up to nothing or less make the thing free, and a
    // price past 32 bits stays at its end, rather than wrapping round.
    if (nPercent <= 0) {
        nPrice = 0;
        return;
    }
    unsigned long long nResult =
        static_cast<unsigned long long>(nPrice) * static_cast<unsigned long long>(nPercent) / 100;
    nPrice = nResult > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nResult);
}

LONG CRuleTables::GetRaiseDeadCost(const CAIObjectType& cType, const CDerivedStats& cStats) const {
    BYTE nClass = cType.GetClass();
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
    int nParts = GetClassParts(nClass, aParts);
    if (nParts == 0) {
        PlatformLog("Rules: class %u is none of the known classes; raising it costs the table's default",
                    static_cast<unsigned>(nClass));
    }
    int nHighest = 0;
    for (int i = 0; i < nParts; i++) {
        int nLevel = cStats.GetClassLevel(nClass, aParts[i]);
        if (nLevel > nHighest) nHighest = nLevel;
    }
    return GetLongAt(m_tRaisDead, 0, nHighest - 1);
}

LONG CRuleTables::IsItemExcluded(const CItem* pItem) const {
    if (pItem == nullptr) return 0;
    return GetLong(m_tItemexcl, "VALUE", pItem->GetResRef().GetResRefString());
}

void CRuleTables::GetRandomTreasure(CString& sName) const {
    // Every item made from a record asks, and nearly no name is a list: the
    // row labels' index says so without searching every cell. A name that
    // is one is searched as before, where an earlier cell or column of the
    // same text still wins.
    if (m_tRndtres.FindRow(sName) < 0) return;
    POINT ptFound = {0, 0};
    if (!m_tRndtres.Find(sName, ptFound, TRUE) || ptFound.x != -1) return;
    int nRow = ptFound.y;
    int nEntries = 0;
    while (nEntries < m_tRndtres.GetColumnCount()) {
        const CString& sEntry = m_tRndtres.GetAt(nEntries, nRow);
        if (sEntry.IsEmpty() || sEntry == "*") break;
        nEntries++;
    }
    int nPick = nEntries > 0 ? WinRand() % nEntries : 0;
    sName = m_tRndtres.GetAt(nPick, nRow);
}
