// Declarations of triggers and actions, their signature kinds, and the
// reading of integer and point arguments.
#include "script/AIScriptFile.h"

#include "script/compiler/AIScriptText.h"

namespace {

// TrimLeft and TrimRight change a CString in place, hence the copy.
CString Trimmed(const CString& sText) {
    CString s = sText;
    s.TrimLeft();
    s.TrimRight();
    return s;
}

// The kind letter of the n-th parameter of a declaration; empty past the last.
class CSignature {
public:
    explicit CSignature(const CString& sDeclaration) : m_sDeclaration(sDeclaration) {}
    // A parameter exists when its text is not empty, so testing for n + 1 tells whether the
    // declaration ends at n.
    BOOL Has(int n) const { return !CAIScriptFile::GetParameter(m_sDeclaration, n).IsEmpty(); }
    BOOL Is(int n, const char* szKind) const {
        return Has(n) && CAIScriptFile::GetParameterKind(CAIScriptFile::GetParameter(m_sDeclaration, n)) == szKind;
    }

private:
    CString m_sDeclaration;
};

// Sets the count and returns the kind in one expression. An unrecognised signature, kind -1, gets
// count 0; a count of -1 is different and tells CheckParameterCount not to check.
SHORT Kind(SHORT nKind, LONG nCountOfKind, LONG& nCount) {
    nCount = nKind == -1 ? 0 : nCountOfKind;
    return nKind;
}

// S, S, S, S and what may follow it; reached also from S, S, I, S.
SHORT FourStrings(const CSignature& c, LONG& nCount) {
    if (!c.Has(5)) return Kind(31, 4, nCount);
    if (!c.Is(5, "I")) return Kind(-1, 0, nCount);
    if (!c.Has(6)) return Kind(30, 5, nCount);
    return c.Is(6, "I") ? Kind(34, 6, nCount) : Kind(-1, 0, nCount);
}

SHORT StringFirst(const CSignature& c, LONG& nCount) {
    if (!c.Has(2)) return Kind(11, 1, nCount);
    if (c.Is(2, "I")) {
        if (!c.Has(3)) return Kind(12, 2, nCount);
        if (!c.Is(3, "I")) return Kind(-1, 0, nCount);
        if (!c.Has(4)) return Kind(20, 3, nCount);
        return c.Is(4, "I") ? Kind(21, 4, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(2, "O")) {
        if (!c.Has(3)) return Kind(15, 2, nCount);
        if (c.Is(3, "P")) return Kind(27, 3, nCount);
        if (!c.Is(3, "I")) return Kind(-1, 0, nCount);
        if (!c.Has(4)) return Kind(22, 3, nCount);
        if (!c.Is(4, "I")) return Kind(-1, 0, nCount);
        if (!c.Has(5)) return Kind(23, 4, nCount);
        return c.Is(5, "I") ? Kind(24, 5, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(2, "P")) {
        if (!c.Has(3)) return Kind(16, 2, nCount);
        return c.Is(3, "I") ? Kind(17, 3, nCount) : Kind(-1, 0, nCount);
    }
    if (!c.Is(2, "S")) return Kind(-1, 0, nCount);
    if (!c.Has(3)) return Kind(18, 2, nCount);
    if (c.Is(3, "I")) {
        if (!c.Has(4)) return Kind(13, 3, nCount);
        if (c.Is(4, "I")) return Kind(33, 4, nCount);
        // S, S, I, S shares the kinds of four strings, so the third letter makes no difference
        // from here on.
        return c.Is(4, "S") ? FourStrings(c, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(3, "S")) {
        if (!c.Has(4)) return Kind(32, 3, nCount);
        return c.Is(4, "S") ? FourStrings(c, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(3, "P")) {
        if (!c.Has(4)) return Kind(26, 3, nCount);
        return c.Is(4, "I") ? Kind(25, 4, nCount) : Kind(-1, 0, nCount);
    }
    return Kind(-1, 0, nCount);
}

SHORT ObjectFirst(const CSignature& c, LONG& nCount) {
    if (!c.Has(2)) return Kind(4, 1, nCount);
    if (c.Is(2, "P")) return Kind(7, 2, nCount);
    if (c.Is(2, "O")) return Kind(8, 2, nCount);
    // The action in the second place brings its own commas, so a comma count says nothing about
    // this statement; -1 turns the check off.
    if (c.Is(2, "A")) return Kind(10, -1, nCount);
    if (!c.Is(2, "I")) return Kind(-1, 0, nCount);
    if (!c.Has(3)) return Kind(9, 2, nCount);
    if (c.Is(3, "O")) return Kind(3, 3, nCount);
    if (!c.Is(3, "I")) return Kind(-1, 0, nCount);
    if (!c.Has(4)) return Kind(19, 3, nCount);
    return c.Is(4, "I") ? Kind(29, 4, nCount) : Kind(-1, 0, nCount);
}

}  // namespace

CString CAIScriptFile::TextBefore(const CString& sText, char ch) { return LeftOfChar(sText, ch); }

CString CAIScriptFile::TextAfter(const CString& sText, char ch) { return RightOfChar(sText, ch); }

// The result is the whole declaration text, or empty when the name is not listed.
CString CAIScriptFile::GetDeclaration(const CAIIdList& cList, const CString& sName) {
    CAIId* pEntry = cList.FindByName(sName, FALSE);
    return pEntry != nullptr ? pEntry->m_text : CString();
}

// nParameter counts from 1. For "Go(O:Who*,I:Style*Modes)" and 2, the text after the bracket loses
// its last character and is cut at commas twice, which leaves "I:Style*Modes".
CString CAIScriptFile::GetParameter(const CString& sDeclaration, int nParameter) {
    CString sRest = Trimmed(TextAfter(sDeclaration, '('));
    if (sRest.IsEmpty()) {
        return CString();
    }
    // The last character is taken to be the closing bracket. Trimming has to come first, or a
    // trailing blank would be removed in its place.
    sRest = sRest.Left(sRest.GetLength() - 1);
    CString sParameter;
    for (int i = 0; i < nParameter; ++i) {
        sParameter = TextBefore(sRest, ',');
        sRest = TextAfter(sRest, ',');
    }
    return Trimmed(sParameter);
}

// From "I:Style*Modes" this takes the "I" that the signature tests compare.
CString CAIScriptFile::GetParameterKind(const CString& sParameter) { return Trimmed(TextBefore(sParameter, ':')); }

CString CAIScriptFile::GetParameterListName(const CString& sParameter) { return TextAfter(sParameter, '*'); }

SHORT CAIScriptFile::GetSignatureKind(const CString& sDeclaration, LONG& nCount) {
    nCount = 0;
    CSignature c(sDeclaration);
    if (!c.Has(1)) {
        // No parameters at all is a kind of its own. An empty declaration also ends up here.
        return Kind(5, 0, nCount);
    }
    if (c.Is(1, "P")) {
        if (!c.Has(2)) return Kind(1, 1, nCount);
        return c.Is(2, "I") ? Kind(2, 2, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(1, "O")) {
        return ObjectFirst(c, nCount);
    }
    if (c.Is(1, "I")) {
        if (!c.Has(2)) return Kind(6, 1, nCount);
        if (!c.Has(3)) return c.Is(2, "I") ? Kind(14, 2, nCount) : Kind(-1, 0, nCount);
        return c.Is(3, "I") ? Kind(28, 3, nCount) : Kind(-1, 0, nCount);
    }
    if (c.Is(1, "S")) {
        return StringFirst(c, nCount);
    }
    return Kind(-1, 0, nCount);
}

SHORT CAIScriptFile::FindTrigger(const CString& sName) {
    CAIId* pEntry = m_triggerIdList.FindByName(sName, FALSE);
    if (pEntry == nullptr) {
        ReportError("Trigger:" + sName + " Not found.  Check for proper brackets.");
        // The error is already recorded when -1 is returned, so the parse fails even if the caller
        // carries on.
        return -1;
    }
    return static_cast<SHORT>(pEntry->m_nId);
}

SHORT CAIScriptFile::FindAction(const CString& sName) {
    CAIId* pEntry = m_actionIdList.FindByName(sName, FALSE);
    if (pEntry == nullptr) {
        ReportError("Action:" + sName + " Not found.  Check for proper brackets.");
        return -1;
    }
    return static_cast<SHORT>(pEntry->m_nId);
}

BYTE CAIScriptFile::FindSpecialCase(const CString& sName) {
    CAIId* pEntry = m_objectIdList.FindByName(sName, FALSE);
    if (pEntry == nullptr) {
        ReportError("Special Case:" + sName + " Not found.  Check for proper brackets.");
        // The result is a BYTE, so 255 stands for not found where the other lookups use -1.
        return 255;
    }
    return static_cast<BYTE>(pEntry->m_nId);
}

// A name in the list wins over reading the text as a number, so digits that are themselves a
// listed name give that entry's id. Every warning still returns a value, and parsing goes on with
// it.
LONG CAIScriptFile::ParseNumber(const CString& sText, const CString& sListName) {
    CAIIdList cList;
    cList.SetResRef(CResRef(sListName), FALSE);
    CAIId* pEntry = cList.FindByName(sText, FALSE);
    if (pEntry != nullptr) {
        return pEntry->m_nId;
    }
    LONG nValue = ParseDecimal(sText);
    // Text the number does not take is lost to the script: the writer hears of it.
    switch (sText.IsEmpty() ? DECIMAL_WHOLE : ClassifyDecimal(sText)) {
        case DECIMAL_NONE:
            ReportError("Warning: Neither a number nor a value name, read as 0:" + sText);
            break;
        case DECIMAL_TRAILING:
            ReportError("Warning: Text after a number ignored:" + sText);
            break;
        case DECIMAL_CLAMPED: {
            CString sMessage;
            sMessage.Format("Warning: Number out of range, read as %d:", nValue);
            ReportError(sMessage + sText);
            break;
        }
        case DECIMAL_WHOLE:
            break;
    }
    return nValue;
}

// "[120.45]" loses its first character, is split at the dot into "120" and "45]", and the last
// character of the second part is dropped: x is 120 and y is 45. A missing part reports an error
// and gives 0, 0.
POINT CAIScriptFile::ParsePoint(const CString& sText) {
    POINT pt{0, 0};
    CString sRest = sText.Mid(1);
    CString sX = TextBefore(sRest, '.');
    sRest = TextAfter(sRest, '.');
    CString sY = sRest.Left(sRest.GetLength() - 1);
    if (sText.GetLength() <= 1 || sX.IsEmpty() || sRest.IsEmpty() || sY.IsEmpty()) {
        ReportError("Illegal Point.  Proper format: [X.Y]");
        return pt;
    }
    // Both coordinates are narrowed to 16 bits.
    pt.x = static_cast<SHORT>(ParseNumber(sX, CString()));
    pt.y = static_cast<SHORT>(ParseNumber(sY, CString()));
    // Wrong brackets only cause a warning, and the numbers read stand. The return above guarantees
    // that the text is not empty, so both index accesses are valid.
    if (sText[0] != '[' || sText[sText.GetLength() - 1] != ']' || sY.Find(']') >= 0) {
        ReportError("Warning: A point is written [X.Y]:" + sText);
    }
    return pt;
}

// Returns TRUE only when text after the statement was reported. A line without an opening bracket,
// or one whose brackets never close, gives FALSE without a message.
BOOL CAIScriptFile::CheckStatementEnd(const CString& sLine) {
    int nOpen = sLine.Find('(');
    if (nOpen < 0) {
        return FALSE;
    }
    const char* p = sLine;
    int nDepth = 0;
    BOOL bQuoted = FALSE;
    for (int i = nOpen; i < sLine.GetLength(); ++i) {
        // Brackets inside quotes do not count. In Say("a)b") x the first closing bracket is
        // skipped, the second brings the depth back to 0, and " x" is reported.
        if (p[i] == '"') {
            bQuoted = !bQuoted;
        } else if (!bQuoted && p[i] == '(') {
            ++nDepth;
        } else if (!bQuoted && p[i] == ')' && --nDepth == 0) {
            if (i + 1 < sLine.GetLength()) {
                ReportError("Warning: Text after the statement ignored:" + sLine.Mid(i + 1));
                return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

void CAIScriptFile::CheckStringEnd(const CString& sArgument) {
    if (sArgument.IsEmpty() || sArgument[0] != '"') {
        return;
    }
    // The search starts behind the opening quote. For "abc"d it finds index 4 of 6 characters and
    // reports the d; a string that is never closed passes without a message here.
    int nClose = sArgument.Find('"', 1);
    if (nClose >= 0 && nClose + 1 < sArgument.GetLength()) {
        ReportError("Warning: Text after a string ignored:" + sArgument.Mid(nClose + 1));
    }
}

void CAIScriptFile::CheckParameterCount(const CString& sLine, LONG nCount) {
    if (nCount == -1) {
        return;
    }
    LONG nCommas = 0;
    for (int i = 0; i < sLine.GetLength(); ++i) {
        if (sLine[i] == ',') {
            ++nCommas;
        }
    }
    // n parameters need n - 1 commas: with nCount 3, two are right, three are too many and one is
    // too few. With nCount 0 a single comma is already too many.
    if ((nCount > 0 && nCommas > nCount - 1) || (nCount == 0 && nCommas != 0)) {
        ReportError("Warning: Too many parameters:" + sLine);
    } else if (nCount > 0 && nCommas < nCount - 1) {
        ReportError("Warning: Too few parameters:" + sLine);
    }
}
