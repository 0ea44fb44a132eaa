// Sound lookups: a character's voice texts and sound counts, the sound
// channels and the listener's reverb presets.
#include <cstdio>

#include "WinDebug.h"
#include "rules/RuleTables.h"

LONG CRuleTables::GetCharacterStringIndex(const CString& sSoundSet, LONG nKind) const {
    if (sSoundSet.IsEmpty() || nKind < 0 || nKind >= CRULETABLES_SOUND_KIND_COUNT) return -1;
    POINT ptFound = {0, -1};
    if (!m_tCHARSTR.Find(sSoundSet, ptFound, TRUE) || ptFound.y < 0) return -1;
    return GetLongAt(m_tCHARSTR, nKind, ptFound.y);
}

LONG CRuleTables::GetSoundKindCount(CString& sSuffix, BYTE nKind) const {
    int nNumber = nKind + 1;
    sSuffix.Format(nNumber < 10 ? "0%d" : "%d", nNumber);
    return GetLongAt(m_tCSOUND, 0, nKind);
}

LONG CRuleTables::GetSoundChannelValue(LONG nChannel) const { return GetLongAt(m_tSNDCHANN, 1, nChannel); }

float CRuleTables::GetChannelReverbVolume(LONG nChannel, LONG nPreset) const {
    return GetFloatAt(m_tSNDCHANN, 2, nChannel) * GetFloatAt(m_tREVERB, 4, nPreset);
}

LONG CRuleTables::GetReverbPreset(CRuleTablesReverbPreset& cPreset, LONG nIndex) const {
    LONG nRows = m_tREVERB.GetRowCount();
    LONG nRow = 0;
    if (nRows > 0) {
        nRow = nIndex % nRows;
    } else {
        // Without rows there is nothing to wrap the index into: the preset is
        // the one the table's default value names.
        PlatformLog("Rules: the reverb table has no presets; preset %d is the default", static_cast<int>(nIndex));
    }
    const CString& sName = m_tREVERB.GetAt(0, nRow);
    cPreset.m_fVolume = GetFloatAt(m_tREVERB, 1, nRow);
    cPreset.m_fDecayTime = GetFloatAt(m_tREVERB, 2, nRow);
    cPreset.m_fDamping = GetFloatAt(m_tREVERB, 3, nRow);
    // Environment names are matched exactly: a row whose name differs in case
    // from every listed environment keeps the environment it had.
    CAIId* pEnvironment = m_lEAXENVIR.FindByName(sName, TRUE);
    if (pEnvironment != nullptr) cPreset.m_nEnvironment = pEnvironment->m_nId;
    return nRow;
}
