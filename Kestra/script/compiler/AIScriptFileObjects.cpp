// Object references in source: a quoted script name, a bracket list of type
// values with an optional region, a bare identifier of the list OBJECT, or
// object functions wrapped around any of these, up to five deep.
#include "script/AIScriptFile.h"

#include "script/compiler/AIScriptText.h"

namespace {

// The identifier lists of the seven type fields, in bracket-list order.
const char* const s_aTypeLists[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

}  // namespace

CAIObjectType CAIScriptFile::ParseObject(CString sText) {
    if (sText.IsEmpty()) {
        return ParseObjectIdentifier("Myself");
    }
    if (sText[0] == '"') {
        CAIObjectType cObject;
        cObject.m_sName = TextBefore(sText.Mid(1), '"');
        CheckStringEnd(sText);
        return cObject;
    }
    if (sText[0] == '[') {
        return ParseObjectTypeList(sText);
    }
    if (sText[sText.GetLength() - 1] == ')') {
        return ParseObjectFunction(sText);
    }
    return ParseObjectIdentifier(sText);
}

CAIObjectType CAIScriptFile::ParseObjectFunction(const CString& sText) {
    // Functions are peeled off from the outside in and applied from the
    // inside out, so that the innermost identifier takes the first slot. The
    // depth comes from data: a loop over a shrinking window of the text,
    // rather than recursion over copies of it.
    CStringArray aFunctions;
    int nStart = 0;
    int nEnd = sText.GetLength();
    const char* p = sText;
    while (nStart < nEnd && p[nStart] != '"' && p[nStart] != '[' && p[nEnd - 1] == ')') {
        int nParen = sText.Find('(', nStart);
        if (nParen < 0 || nParen >= nEnd) {
            // No bracket opens: all of it names the function, applied to Myself.
            aFunctions.Add(sText.Mid(nStart, nEnd - nStart));
            nStart = nEnd;
            break;
        }
        aFunctions.Add(sText.Mid(nStart, nParen - nStart));
        nStart = nParen + 1;
        nEnd -= 1;
    }
    // What the functions apply to is no function itself: read at one level.
    CAIObjectType cObject = ParseObject(sText.Mid(nStart, nEnd - nStart));
    for (int i = aFunctions.GetSize() - 1; i >= 0; --i) {
        BYTE nId = FindSpecialCase(aFunctions[i]);
        BOOL bPlaced = FALSE;
        for (BYTE& nSlot : cObject.m_identifiers) {
            if (nSlot == 0) {
                nSlot = nId;
                bPlaced = TRUE;
                break;
            }
        }
        if (!bPlaced) {
            ReportError("Too many nested functions.");
        }
    }
    return cObject;
}

CAIObjectType CAIScriptFile::ParseObjectIdentifier(const CString& sText) {
    CAIObjectType cObject;
    cObject.m_identifiers[0] = FindSpecialCase(sText);
    return cObject;
}

CAIObjectType CAIScriptFile::ParseObjectTypeList(const CString& sText) {
    CString sFields = sText.Mid(1);
    CString sRegion = TextAfter(sFields, '[');
    // Between the list's closing bracket and the region's opening one there
    // is nothing to read.
    CString sBetween = TextBefore(TextAfter(sFields, ']'), '[');
    if (sFields.Find(']') >= 0 && !sBetween.IsEmpty()) {
        ReportError("Warning: Text after an object type list ignored:" + sBetween);
    }
    sFields = TextBefore(sFields, ']');

    BYTE aValues[7] = {0, 0, 0, 0, 0, 0, 0};
    int nPosition = 0;
    do {
        aValues[nPosition] = static_cast<BYTE>(ParseNumber(TextBefore(sFields, '.'), s_aTypeLists[nPosition]));
        sFields = TextAfter(sFields, '.');
        ++nPosition;
    } while (!sFields.IsEmpty() && nPosition < 7);
    if (!sFields.IsEmpty()) {
        ReportError("Too many fields in an object type list.");
    }
    CAIObjectType cObject(aValues[0], aValues[1], aValues[2], aValues[3], aValues[4], aValues[5], aValues[6], -1);

    if (!sRegion.IsEmpty()) {
        // The values stay as the source gives them, heights included.
        CAITextScanner cScanner((CAITextSpan(sRegion)));
        LONG aRegion[4] = {0, 0, 0, 0};
        int nRead = 0;
        BOOL bClamped = FALSE;
        while (nRead < 4 && (nRead == 0 || cScanner.Match('.'))) {
            BOOL bThisClamped = FALSE;
            if (!cScanner.ReadLong(aRegion[nRead], &bThisClamped)) {
                break;
            }
            bClamped = bClamped || bThisClamped;
            ++nRead;
        }
        if (nRead == 2 || nRead == 3) {
            cObject.SetCircle(POINT{aRegion[0], aRegion[1]});
            cObject.SetRadius(nRead == 3 ? aRegion[2] : 0);
        } else if (nRead == 4) {
            cObject.SetRectangle(RECT{aRegion[0], aRegion[1], aRegion[2], aRegion[3]});
        }
        if (nRead < 2 || bClamped || cScanner.GetRest().ToString() != "]") {
            ReportError("Warning: A region is two to four numbers in brackets:[" + sRegion);
        } else if (!RegionKeptInText(cObject)) {
            ReportError("Warning: Compiled script text cannot keep this region:[" + sRegion);
        }
    }
    return cObject;
}

// Compiled text keeps a rectangle only with its corners in order and its
// bottom not negative, a circle only with its centre not negative, and
// heights only where they fit once scaled: anything else reads back as
// another region or none.
BOOL CAIScriptFile::RegionKeptInText(const CAIObjectType& cObject) {
    CString sWritten;
    cObject.WriteToString(sWritten);
    CAITextSpan cBody(static_cast<LPCSTR>(sWritten) + 3, sWritten.GetLength() - 6);
    CAIObjectType cRead;
    if (!cRead.Read(cBody)) {
        return FALSE;
    }
    CString sAgain;
    cRead.WriteToString(sAgain);
    return sAgain == sWritten;
}
