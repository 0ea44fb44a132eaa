// The notes' texts kept in memory, for the tests of notes that leave the
// string table alone.
#pragma once

#include <map>
#include <utility>

#include "areas/GameAreaNotes.h"

// References from nFirstOverride on are the override's; new texts are
// numbered from nNext on.
class CMemoryNoteTexts : public CNoteTexts {
public:
    CMemoryNoteTexts(LONG nFirstOverride, LONG nNext, std::map<LONG, CString> texts = {})
        : m_texts(std::move(texts)), m_nFirstOverride(nFirstOverride), m_nNext(nNext) {}
    BOOL FetchOverride(LONG nRef, CString& sText) override {
        if (nRef < m_nFirstOverride || m_texts.count(nRef) == 0) return FALSE;
        sText = m_texts[nRef];
        return TRUE;
    }
    CString Fetch(LONG nRef) override { return m_texts.count(nRef) != 0 ? m_texts[nRef] : CString(); }
    void Store(LONG nRef, const CString& sText) override { m_texts[nRef] = sText; }
    LONG StoreNew(const CString& sText) override {
        m_texts[m_nNext] = sText;
        return m_nNext++;
    }
    void Remove(LONG nRef) override { m_texts.erase(nRef); }

    std::map<LONG, CString> m_texts;
    LONG m_nFirstOverride;
    LONG m_nNext;
};
