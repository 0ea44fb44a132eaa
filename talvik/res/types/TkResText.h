// Text resources (scripts, identifier lists, text tables and script sources)
// and binary resources whose body follows a 4-byte lead.
//
// A text resource may ship scrambled; its first demand after a load
// unscrambles the bytes in place, so every later demand of the same load
// reads the same text.
#pragma once

#include "AfxString.h"
#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

class CResText : public CResTyped {
public:
    // Decodes the bytes into the text on every call; callers take the text
    // with GetText and do not use the answer's bytes.
    BYTE* Demand();
    // The text keeps its last contents.
    int Release();
    CString GetText();

private:
    CString m_sText;
    // The bytes and length of the load that was last unscrambled in place: a
    // plain text that happens to begin with the lead is not unscrambled twice.
    const BYTE* m_pUnscrambled = nullptr;
    DWORD m_nUnscrambledSize = 0;
};

class CResBinary : public CResTyped {
public:
    CResBinary() : m_pBody(nullptr) {}

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);
    // The bytes after the 4-byte lead; null when not parsed.
    const BYTE* GetBody() const { return m_pBody; }
    DWORD GetBodySize() const { return m_pBody != nullptr ? GetResSizeActual() - 4 : 0; }

private:
    const BYTE* m_pBody;
};

typedef CResHandleOf<CResText, CRES_TYPE_2DA> CResHandle2DA;

// The text of the resource of that name and text type (compiled script,
// identifier list, script source...), demanded and released at once. FALSE
// when there is no application, no such resource, or it cannot be loaded.
BOOL LoadTextResource(const CResRef& cName, WORD nType, CString& sText);
