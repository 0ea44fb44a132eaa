/*
 * Turns a script action into text and back: the id, three objects, five numbers and two quoted
 * strings. WriteToString and Read must keep the same order, because the fields carry no names.
 * Read fills a local action and copies it over at the end, so refused text leaves the object as it
 * was.
 */
#include "script/AIAction.h"

#include "AfxFile.h"
#include "WinDebug.h"
#include "script/compiler/AIScriptText.h"

const CAIAction CAIAction::EMPTY_ACTION;

CAIAction::CAIAction(SHORT nId, const CAIObjectType& cTarget, LONG nParam1, LONG nParam2, LONG nParam3) : CAIAction() {
    m_nId = nId;
    m_target = cTarget;
    m_nParam1 = nParam1;
    m_nParam2 = nParam2;
    m_nParam3 = nParam3;
}

CAIAction CAIAction::CAIActionWithParam(SHORT nId, LONG nParam1) {
    CAIAction c;
    c.m_nId = nId;
    c.m_nParam1 = nParam1;
    return c;
}

CAIAction::~CAIAction() {}

void CAIAction::Decode(CGameAIBase* pCaller) {
    m_actor.Decode(pCaller);
    m_target.Decode(pCaller);
    m_third.Decode(pCaller);
}

void CAIAction::WriteToString(CString& sText) const {
    sText.AppendFormat("AC\n%d", m_nId);
    m_actor.WriteToString(sText);
    m_target.WriteToString(sText);
    m_third.WriteToString(sText);
    sText.AppendFormat("%d %d %d %d %d", m_nParam1, m_ptParam.x, m_ptParam.y, m_nParam2, m_nParam3);
    sText += '"';
    sText += m_sParam1;
    sText += "\" \"";
    sText += m_sParam2;
    sText += "\" AC\n";
}

void CAIAction::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

BOOL CAIAction::Read(const CAITextSpan& cBody) {
    CAIAction cRead;
    CAITextSpan cRest(cBody);
    // The id is whatever stands before the first object marker.
    CAITextSpan cId = CutBefore(cRest, "OB\n", 3, FALSE);
    cRead.m_nId = static_cast<SHORT>(ParseDecimal(cId.GetText(), cId.GetLength()));
    CAIObjectType* aObjects[] = {&cRead.m_actor, &cRead.m_target, &cRead.m_third};
    for (CAIObjectType* pObject : aObjects) {
        CAITextSpan cObject;
        if (cRest.CutBlock("OB\n", 3, cObject) != CAITextSpan::CUT_CLOSED) {
            PlatformLog("Script action refused: it lacks one of its three objects");
            return FALSE;
        }
        if (!pObject->Read(cObject)) {
            return FALSE;
        }
    }
    CAITextScanner cScanner(cRest);
    LONG* aNumbers[] = {&cRead.m_nParam1, &cRead.m_ptParam.x, &cRead.m_ptParam.y, &cRead.m_nParam2, &cRead.m_nParam3};
    for (LONG* pNumber : aNumbers) {
        // The first number that cannot be read ends the loop; it does not refuse the action, and
        // the strings are still looked for.
        if (!cScanner.ReadLong(*pNumber)) {
            break;
        }
    }
    CString* aStrings[] = {&cRead.m_sParam1, &cRead.m_sParam2};
    for (CString* pString : aStrings) {
        CAITextSpan cString;
        // An unclosed string refuses the action, but one that is absent does not.
        if (cRest.CutBlock("\"", 1, cString) == CAITextSpan::CUT_OPEN) {
            PlatformLog("Script action refused: a string has no closing quote");
            return FALSE;
        }
        *pString = cString.ToString();
    }
    *this = cRead;
    return TRUE;
}

CAIActionList::~CAIActionList() { DeleteAll(); }

// The list owns its actions. Each is taken off before it is deleted, so the list never holds a
// pointer to a deleted one.
void CAIActionList::DeleteAll() {
    while (!IsEmpty()) {
        delete RemoveHead();
    }
}
