/*
 * Tests triggers, and conditions made of them, against pending events and the state of an object,
 * and moves both to and from tagged text. Hold walks the trigger list, joining triggers by AND
 * except inside OR groups, and leaves each one to TriggerHolds. That method asks the object about
 * status triggers and compares the others with the pending events through MatchesTrigger.
 * Evaluation works on the stored triggers themselves and may change them. A condition owns its
 * triggers.
 */
#include "script/AITrigger.h"

#include "AfxFile.h"
#include "WinDebug.h"
#include "objects/GameAIBase.h"
#include "script/compiler/AIScriptText.h"

CAITrigger::CAITrigger(SHORT nId, LONG nParam1)
    : m_nId(nId), m_nParam1(nParam1), m_dwFlags(0), m_nParam2(0), m_nParam3(0) {}

CAITrigger::CAITrigger(SHORT nId, const CAIObjectType& cObject, LONG nParam1) : CAITrigger(nId, nParam1) {
    m_object = cObject;
}

CAITrigger::~CAITrigger() {}

// This trigger is the event, the argument is the pattern; the roles cannot be swapped. A first
// parameter of 0 in the pattern accepts any value: an event with 5 matches 0 or 5, but not 3.
// Strings, flags and the other two parameters are not compared.
BOOL CAITrigger::MatchesTrigger(const CAITrigger& cScriptTrigger) const {
    if (m_nId != cScriptTrigger.m_nId) {
        return FALSE;
    }
    if (cScriptTrigger.m_nParam1 != 0 && cScriptTrigger.m_nParam1 != m_nParam1) {
        return FALSE;
    }
    return m_object.Matches(cScriptTrigger.m_object, FALSE, FALSE);
}

void CAITrigger::WriteToString(CString& sText) const {
    // The flags are printed as a signed number, so a set top bit shows as a minus sign; Read casts
    // the value back to the same bits.
    sText.AppendFormat("TR\n%d %d %d %d %d \"", m_nId, m_nParam1, static_cast<LONG>(m_dwFlags), m_nParam2, m_nParam3);
    sText += m_sParam1;
    sText += "\" \"";
    sText += m_sParam2;
    sText += "\" ";
    m_object.WriteToString(sText);
    sText += "TR\n";
}

void CAITrigger::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

// Everything is read into a local trigger and assigned at the end, so a refused text leaves this
// trigger as it was.
BOOL CAITrigger::Read(const CAITextSpan& cBody) {
    CAITrigger cRead;
    CAITextSpan cRest(cBody);
    // The scanner sees only the text before the object, so a trigger with too few numbers cannot
    // take them from the object's body.
    CAITextScanner cScanner(CutBefore(cRest, "OB\n", 3, FALSE));
    LONG aHeader[5] = {0, 0, 0, 0, 0};
    for (LONG& nValue : aHeader) {
        // Numbers behind the first one that cannot be read stay 0; a short header is no error.
        if (!cScanner.ReadLong(nValue)) {
            break;
        }
    }
    cRead.m_nId = static_cast<SHORT>(aHeader[0]);
    cRead.m_nParam1 = aHeader[1];
    cRead.m_dwFlags = static_cast<DWORD>(aHeader[2]);
    cRead.m_nParam2 = aHeader[3];
    cRead.m_nParam3 = aHeader[4];

    CString* aStrings[] = {&cRead.m_sParam1, &cRead.m_sParam2};
    for (CString* pString : aStrings) {
        CAITextSpan cString;
        // Only a string that is opened and not closed is refused; a missing one is let through.
        if (cRest.CutBlock("\"", 1, cString) == CAITextSpan::CUT_OPEN) {
            PlatformLog("Script trigger refused: a string has no closing quote");
            return FALSE;
        }
        *pString = cString.ToString();
    }
    CAITextSpan cObject;
    // Unlike the strings, the object must be there and be complete.
    if (cRest.CutBlock("OB\n", 3, cObject) != CAITextSpan::CUT_CLOSED) {
        PlatformLog("Script trigger refused: it lacks its object");
        return FALSE;
    }
    if (!cRead.m_object.Read(cObject)) {
        return FALSE;
    }
    *this = cRead;
    return TRUE;
}

CAICondition::~CAICondition() { DeleteAll(); }

void CAICondition::DeleteAll() {
    while (!IsEmpty()) {
        delete RemoveHead();
    }
}

void CAICondition::AddTrigger(const CAITrigger& cTrigger) { AddTail(new CAITrigger(cTrigger)); }

// Takes over the pointer instead of copying: DeleteAll will delete it, so the caller must not.
void CAICondition::AddTriggerOwned(CAITrigger* pTrigger) { AddTail(pTrigger); }

void CAICondition::Append(const CAICondition& cOther) {
    for (POSITION pos = cOther.GetHeadPosition(); pos != nullptr;) {
        AddTrigger(*cOther.GetNext(pos));
    }
}

// Triggers are joined by AND; an OR marker joins as many following triggers as its first parameter
// says. With OR 2, A, B, C and a marker that does not hold itself, a failing A is passed over
// while one trigger remains, B then decides the group, and C must hold on its own. An empty
// condition holds.
BOOL CAICondition::Hold(CAICondition& cPending, CGameAIBase* pObject) {
    if (IsEmpty()) {
        return TRUE;
    }
    BOOL bResult = FALSE;
    LONG nRemaining = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CAITrigger* pTrigger = GetNext(pos);
        // Outside a group each trigger starts afresh, so the success of the one before cannot
        // stand in for it.
        if (nRemaining <= 0) {
            bResult = FALSE;
        }
        if (pTrigger->m_nId == CAITrigger::OR_MARKER) {
            nRemaining = pTrigger->m_nParam1;
        } else if (nRemaining > 0) {
            --nRemaining;
        }
        // Every trigger reached is evaluated, also once its group holds:
        // evaluation resolves trigger objects and lets status triggers
        // record what they found.
        if (TriggerHolds(*pTrigger, cPending, pObject)) {
            bResult = TRUE;
        }
        // Fails at once for a trigger outside a group, or for the last of a group in which none
        // held. Triggers behind it are not evaluated.
        if (!bResult && nRemaining <= 0) {
            return FALSE;
        }
    }
    // If the list ends inside a group, the result is whatever that group has found so far.
    return bResult;
}

// A negated event trigger holds at the first pending event that does not match it. With nothing
// pending no event trigger holds, negated or not. Status triggers do not use the pending list.
BOOL CAICondition::TriggerHolds(CAITrigger& cTrigger, CAICondition& cPending, CGameAIBase* pObject) {
    if (cTrigger.IsStatusTrigger()) {
        LONG nValue = pObject->EvaluateStatusTrigger(cTrigger);
        if (cTrigger.IsNegated()) {
            nValue = nValue == 0;
        }
        return nValue != 0;
    }
    for (POSITION pos = cPending.GetHeadPosition(); pos != nullptr;) {
        CAITrigger* pEvent = cPending.GetNext(pos);
        // The object has to be decoded before the comparison, which reads it. This happens for
        // each event tried, and not at all when none is pending.
        cTrigger.m_object.Decode(pObject);
        BOOL bMatch = pEvent->MatchesTrigger(cTrigger);
        if (cTrigger.IsNegated()) {
            bMatch = !bMatch;
        }
        if (bMatch) {
            return TRUE;
        }
    }
    return FALSE;
}

// The first trigger with id 2 supplies the object. Without one the first trigger of the list does,
// and an empty condition gives the wildcard.
CAIObjectType CAICondition::GetTriggerObject() const {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CAITrigger* pTrigger = GetNext(pos);
        if (pTrigger->m_nId == 2) {
            return pTrigger->m_object;
        }
    }
    return IsEmpty() ? CAIObjectType::WILDCARD : GetHead()->m_object;
}

void CAICondition::CollectMatches(CAITriggerRefList& cMatches, const CAITrigger& cTrigger) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CAITrigger* pTrigger = GetNext(pos);
        // Here the stored trigger takes the event's side and cTrigger is the pattern, so a first
        // parameter of 0 in cTrigger collects all values.
        if (pTrigger->MatchesTrigger(cTrigger)) {
            cMatches.AddTail(pTrigger);
        }
    }
}

void CAICondition::WriteToString(CString& sText) const {
    sText += "CO\n";
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        GetNext(pos)->WriteToString(sText);
    }
    sText += "CO\n";
}

void CAICondition::WriteToFile(CFile& cFile) const {
    CString sText;
    WriteToString(sText);
    WriteStringToFile(cFile, sText);
}

// Appends to the triggers already present and does not remove them on failure, so after FALSE the
// caller has to discard the condition.
BOOL CAICondition::Read(const CAITextSpan& cBody) {
    CAITextSpan cRest(cBody);
    for (;;) {
        CAITextSpan cTrigger;
        CAITextSpan::ECut eCut = cRest.CutBlock("TR\n", 3, cTrigger);
        if (eCut == CAITextSpan::CUT_OPEN) {
            PlatformLog("Script condition refused: a trigger lacks its closing tag");
            return FALSE;
        }
        // An empty block ends the list, as the end of the text does.
        if (eCut == CAITextSpan::CUT_NONE || cTrigger.IsEmpty()) {
            return TRUE;
        }
        CAITrigger* pTrigger = new CAITrigger();
        if (!pTrigger->Read(cTrigger)) {
            delete pTrigger;
            return FALSE;
        }
        AddTriggerOwned(pTrigger);
    }
}
