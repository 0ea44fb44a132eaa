#include "res/TkResRef.h"

#include <cstring>

// Only the ASCII letters change case; every other byte, including those of
// 128 and above, stays as it is.
static BYTE FoldUpper(BYTE c) { return (c >= 'a' && c <= 'z') ? static_cast<BYTE>(c - 'a' + 'A') : c; }

CResRef::CResRef() { memset(m_aBytes, 0, sizeof(m_aBytes)); }

CResRef::CResRef(LPCSTR szText) { AssignText(szText); }

CResRef::CResRef(const CString& sText) { AssignString(sText); }

CResRef::CResRef(const BYTE* pBytes) { AssignBytes(pBytes); }

CResRef CResRef::Assign(const CResRef& cOther) {
    memcpy(m_aBytes, cOther.m_aBytes, sizeof(m_aBytes));
    return *this;
}

CResRef CResRef::AssignText(LPCSTR szText) {
    memset(m_aBytes, 0, sizeof(m_aBytes));
    if (szText != nullptr) {
        for (int i = 0; i < CRESREF_SIZE && szText[i] != '\0'; i++)
            m_aBytes[i] = FoldUpper(static_cast<BYTE>(szText[i]));
    }
    return *this;
}

CResRef CResRef::AssignString(const CString& sText) {
    memset(m_aBytes, 0, sizeof(m_aBytes));
    int nLength = sText.GetLength();
    if (nLength > CRESREF_SIZE) nLength = CRESREF_SIZE;
    const char* pChars = sText;
    for (int i = 0; i < nLength; i++) m_aBytes[i] = FoldUpper(static_cast<BYTE>(pChars[i]));
    return *this;
}

CResRef CResRef::AssignBytes(const BYTE* pBytes) {
    memcpy(m_aBytes, pBytes, sizeof(m_aBytes));
    Normalize();
    return *this;
}

void CResRef::Normalize() {
    for (int i = 0; i < CRESREF_SIZE; i++) {
        if (m_aBytes[i] == 0) {
            memset(m_aBytes + i, 0, CRESREF_SIZE - i);
            return;
        }
        m_aBytes[i] = FoldUpper(m_aBytes[i]);
    }
}

// In place: the animations name every cell they bind this way, and a string
// built and thrown away per name costs more than the look-up it serves.
CResRef CResRef::Append(LPCSTR szText) {
    int n = 0;
    // A name copied raw from a record may still hold lower case.
    for (; n < CRESREF_SIZE && m_aBytes[n] != 0; n++) m_aBytes[n] = FoldUpper(m_aBytes[n]);
    for (int i = 0; szText != nullptr && n < CRESREF_SIZE && szText[i] != '\0'; i++) {
        m_aBytes[n++] = FoldUpper(static_cast<BYTE>(szText[i]));
    }
    // Bytes after a zero inside the name were never part of its text.
    if (n < CRESREF_SIZE) memset(m_aBytes + n, 0, CRESREF_SIZE - n);
    return *this;
}

void CResRef::CopyToBytes(BYTE* pBytes) const { memcpy(pBytes, m_aBytes, sizeof(m_aBytes)); }

void CResRef::CopyToText(char* szText) const {
    memcpy(szText, m_aBytes, sizeof(m_aBytes));
    szText[CRESREF_SIZE] = '\0';
}

void CResRef::CopyToString(CString& sText) const {
    char szText[CRESREF_SIZE + 1];
    CopyToText(szText);
    sText = szText;
}

CString CResRef::GetResRefString() const {
    CString sText;
    CopyToString(sText);
    return sText;
}

BOOL CResRef::IsNotEqual(const CResRef& cOther) const {
    return memcmp(m_aBytes, cOther.m_aBytes, sizeof(m_aBytes)) != 0;
}

BOOL CResRef::IsEqualText(LPCSTR szText) const {
    if (szText == nullptr) szText = "";
    for (int i = 0; i < CRESREF_SIZE; i++) {
        BYTE cText = FoldUpper(static_cast<BYTE>(szText[i]));
        if (cText != FoldUpper(m_aBytes[i])) return FALSE;
        if (cText == 0) return TRUE;
    }
    return TRUE;
}

BOOL CResRef::HasPrefix(LPCSTR szText) const {
    if (szText == nullptr) return TRUE;
    for (int i = 0; i < CRESREF_SIZE && szText[i] != '\0'; i++) {
        if (FoldUpper(static_cast<BYTE>(szText[i])) != FoldUpper(m_aBytes[i])) return FALSE;
    }
    return TRUE;
}

void CResRef::ClearNonGraphic() {
    for (BYTE& c : m_aBytes) {
        if (c <= ' ' || c >= 0x7F) c = 0;
    }
}
