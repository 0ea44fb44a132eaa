// The area-note message body as either side receives it, on arbitrary bytes;
// a body that reads is applied to notes laid over a small map.
#include <cstddef>
#include <cstdint>
#include <map>

#include "FuzzLoaded.h"
#include "areas/GameAreaNotes.h"

namespace {

// Texts kept in memory.
class CFuzzTexts : public CNoteTexts {
public:
    BOOL FetchOverride(LONG nRef, CString& sText) override {
        auto it = m_texts.find(nRef);
        if (it == m_texts.end()) return FALSE;
        sText = it->second;
        return TRUE;
    }
    CString Fetch(LONG nRef) override {
        CString s;
        FetchOverride(nRef, s);
        return s;
    }
    void Store(LONG nRef, const CString& sText) override { m_texts[nRef] = sText; }
    LONG StoreNew(const CString& sText) override {
        m_texts[m_nNext] = sText;
        return m_nNext++;
    }
    void Remove(LONG nRef) override { m_texts.erase(nRef); }

    std::map<LONG, CString> m_texts;
    LONG m_nNext = 3000000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static CFuzzTexts* s_pTexts = new CFuzzTexts();
    static CGameAreaNotes* s_pNotes = [] {
        CGameAreaNotes* p = new CGameAreaNotes();
        p->SetTexts(s_pTexts);
        p->Initialize(16, 16, 160, 120);
        return p;
    }();
    CAreaNoteBody cBody;
    CString sWhy;
    if (cBody.Read(pData, static_cast<DWORD>(nSize), sWhy)) {
        s_pNotes->SetNote(cBody.m_sArea, cBody.m_x, cBody.m_y, cBody.m_sText, cBody.m_dwFlags);
    }
    if (s_pNotes->GetCount() > 64) {
        s_pNotes->RemoveAll();
    }
    return 0;
}
