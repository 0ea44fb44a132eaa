// Script records back into source text that the compiler reads: IF, one line
// per trigger, THEN, RESPONSE lines with their weights and actions, END.
// Names come from the lists TRIGGER, ACTION and OBJECT; integers are written
// as the value names of the lists their declarations name, where there is one.
//
// Every argument the compiler reads is written back in the place it reads it
// from, so compiling the text gives the records again. What source text cannot
// say (an id without a declaration, an object function without a name) is
// written as far as it goes and reported as a warning with its line.
#include "script/AIScriptFile.h"

namespace {

const char* const s_aTypeLists[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

CString Quoted(const CString& s) { return "\"" + s + "\""; }

CString Decimal(LONG nValue) {
    CString s;
    s.Format("%d", nValue);
    return s;
}

// Joined strings (kinds 30, 33 and 34) hold the later argument first, then a
// colon and the earlier one: written back, the earlier comes first.
CString JoinedEarlier(const CString& s) { return CAIScriptFile::TextAfter(s, ':'); }
CString JoinedLater(const CString& s) { return CAIScriptFile::TextBefore(s, ':'); }

}  // namespace

CString CAIScriptFile::GetDeclarationById(const CAIIdList& cList, SHORT nId) {
    CAIId* pEntry = cList.FindById(nId);
    return pEntry != nullptr ? pEntry->m_text : CString();
}

CString CAIScriptFile::GetDeclarationName(const CString& sDeclaration) { return TextBefore(sDeclaration, '('); }

LONG CAIScriptFile::DecompiledLineNumber() {
    int nLength = m_sDecompiled.GetLength();
    if (nLength < m_nCountedLength) {
        // The caller emptied or replaced the text: count it again.
        m_nCountedLength = 0;
        m_nCountedLines = 0;
    }
    const char* p = m_sDecompiled;
    for (int i = m_nCountedLength; i < nLength; ++i) {
        m_nCountedLines += p[i] == '\n' ? 1 : 0;
    }
    m_nCountedLength = nLength;
    return m_nCountedLines + 1;
}

void CAIScriptFile::ReportDecompileWarning(const CString& sMessage) {
    m_nLineNumber = DecompiledLineNumber();
    ReportError(sMessage);
}

void CAIScriptFile::DecompileScript(const CAIScript& cScript) {
    for (POSITION pos = cScript.m_blocks.GetHeadPosition(); pos != nullptr;) {
        DecompileBlock(*cScript.m_blocks.GetNext(pos));
    }
}

void CAIScriptFile::DecompileBlock(const CAIConditionResponse& cBlock) {
    AppendText("IF\n");
    DecompileCondition(cBlock.m_condition);
    AppendText("THEN\n");
    DecompileResponseSet(cBlock.m_responseSet);
    AppendText("END\n\n");
}

void CAIScriptFile::DecompileCondition(const CAICondition& cCondition) {
    for (POSITION pos = cCondition.GetHeadPosition(); pos != nullptr;) {
        DecompileTrigger(*cCondition.GetNext(pos));
    }
}

void CAIScriptFile::DecompileResponseSet(const CAIResponseSet& cResponseSet) {
    for (POSITION pos = cResponseSet.GetHeadPosition(); pos != nullptr;) {
        DecompileResponse(*cResponseSet.GetNext(pos));
    }
}

void CAIScriptFile::DecompileResponse(const CAIResponse& cResponse) {
    CString sLine;
    sLine.Format("\tRESPONSE #%d\n", cResponse.m_nWeight);
    AppendText(sLine);
    for (POSITION pos = cResponse.m_actions.GetHeadPosition(); pos != nullptr;) {
        DecompileAction(*cResponse.m_actions.GetNext(pos));
    }
}

void CAIScriptFile::DecompileTrigger(const CAITrigger& cTrigger) {
    CString sDeclaration = GetDeclarationById(m_triggerIdList, cTrigger.m_nId);
    if (sDeclaration.IsEmpty()) {
        ReportDecompileWarning("Warning: Trigger without a declaration:" + Decimal(cTrigger.m_nId));
    }
    CString sLine = cTrigger.IsNegated() ? "\t!" : "\t";
    sLine += GetDeclarationName(sDeclaration) + "(";
    auto Value = [&](LONG nValue, int nParameter) {
        return DecompiledValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    auto Object = [&]() { return DecompiledObject(cTrigger.m_object); };
    const CString& s1 = cTrigger.m_sParam1;
    const CString& s2 = cTrigger.m_sParam2;
    LONG nCount = 0;
    switch (GetSignatureKind(sDeclaration, nCount)) {
        case 4:
            sLine += Object();
            break;
        case 5:
            break;
        case 6:
            sLine += Value(cTrigger.m_nParam1, 1);
            break;
        case 9:
            sLine += Object() + "," + Value(cTrigger.m_nParam1, 2);
            break;
        case 11:
            sLine += Quoted(s1);
            break;
        case 12:
            sLine += Quoted(s1) + "," + Value(cTrigger.m_nParam1, 2);
            break;
        case 13:
            sLine += Quoted(s1.Mid(6)) + "," + Quoted(s1.Left(6)) + "," + Value(cTrigger.m_nParam1, 3);
            break;
        case 14:
            sLine += Value(cTrigger.m_nParam1, 1) + "," + Value(cTrigger.m_nParam2, 2);
            break;
        case 15:
            sLine += Quoted(s1) + "," + Object();
            break;
        case 18:
            sLine += Quoted(s1) + "," + Quoted(s2);
            break;
        case 19:
            sLine += Object() + "," + Value(cTrigger.m_nParam1, 2) + "," + Value(cTrigger.m_nParam2, 3);
            break;
        case 29:
            sLine += Object() + "," + Value(cTrigger.m_nParam1, 2) + "," + Value(cTrigger.m_nParam2, 3) + "," +
                     Value(cTrigger.m_nParam3, 4);
            break;
        case 30:
            sLine += Quoted(JoinedEarlier(s1)) + "," + Quoted(JoinedLater(s1)) + "," + Quoted(JoinedEarlier(s2)) + "," +
                     Quoted(JoinedLater(s2)) + "," + Value(cTrigger.m_nParam1, 5);
            break;
        case 33:
            sLine += Quoted(JoinedEarlier(s1)) + "," + Quoted(JoinedLater(s1)) + "," + Value(cTrigger.m_nParam1, 3) +
                     "," + Value(cTrigger.m_nParam2, 4);
            break;
        default:
            ReportDecompileWarning("Parser Error: Unknown statement");
            break;
    }
    AppendText(sLine + ")\n");
}

// The first action whose declaration carries an action (signature kind 10):
// the statement that gives an action another actor.
CString CAIScriptFile::ActorActionName() {
    for (POSITION pos = m_actionIdList.m_idList.GetHeadPosition(); pos != nullptr;) {
        CAIId* pEntry = m_actionIdList.m_idList.GetNext(pos);
        LONG nCount = 0;
        if (GetSignatureKind(pEntry->m_text, nCount) == 10) {
            return GetDeclarationName(pEntry->m_text);
        }
    }
    return CString();
}

void CAIScriptFile::DecompileAction(CAIAction cAction) {
    CString sDeclaration = GetDeclarationById(m_actionIdList, cAction.m_nId);
    if (sDeclaration.IsEmpty()) {
        ReportDecompileWarning("Warning: Action without a declaration:" + Decimal(cAction.m_nId));
    }
    auto Value = [&](LONG nValue, int nParameter) {
        return DecompiledValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    auto Point = [&]() {
        CString s;
        s.Format("[%d.%d]", cAction.m_ptParam.x, cAction.m_ptParam.y);
        return s;
    };
    auto Target = [&]() { return DecompiledObject(cAction.m_target); };
    auto Third = [&]() { return DecompiledObject(cAction.m_third); };
    const CString& s1 = cAction.m_sParam1;
    const CString& s2 = cAction.m_sParam2;

    CString sStatement = GetDeclarationName(sDeclaration) + "(";
    LONG nCount = 0;
    switch (GetSignatureKind(sDeclaration, nCount)) {
        case 1:
            sStatement += Point();
            break;
        case 2:
            sStatement += Point() + "," + Value(cAction.m_nParam1, 2);
            break;
        case 3:
            sStatement += Target() + "," + Value(cAction.m_nParam1, 2) + "," + Third();
            break;
        case 4:
            sStatement += Target();
            break;
        case 6:
            sStatement += Value(cAction.m_nParam1, 1);
            break;
        case 7:
            sStatement += Target() + "," + Point();
            break;
        case 8:
            sStatement += Target() + "," + Third();
            break;
        case 9:
            sStatement += Target() + "," + Value(cAction.m_nParam1, 2);
            break;
        case 11:
            sStatement += Quoted(s1);
            break;
        case 12:
            sStatement += Quoted(s1) + "," + Value(cAction.m_nParam1, 2);
            break;
        case 13:
            sStatement += Quoted(s1.Mid(6)) + "," + Quoted(s1.Left(6)) + "," + Value(cAction.m_nParam1, 3);
            break;
        case 14:
            sStatement += Value(cAction.m_nParam1, 1) + "," + Value(cAction.m_nParam2, 2);
            break;
        case 15:
            sStatement += Quoted(s1) + "," + Target();
            break;
        case 16:
            sStatement += Quoted(s1) + "," + Point();
            break;
        case 17:
            sStatement += Quoted(s1) + "," + Point() + "," + Value(cAction.m_nParam1, 3);
            break;
        case 18:
            sStatement += Quoted(s1) + "," + Quoted(s2);
            break;
        case 19:
            sStatement += Target() + "," + Value(cAction.m_nParam1, 2) + "," + Value(cAction.m_nParam2, 3);
            break;
        case 20:
        case 21:
            sStatement += Quoted(s1) + "," + Value(cAction.m_nParam1, 2) + "," + Value(cAction.m_nParam2, 3);
            if (GetSignatureKind(sDeclaration, nCount) == 21) {
                sStatement += "," + Value(cAction.m_nParam3, 4);
            }
            break;
        case 22:
            sStatement += Quoted(s1) + "," + Target() + "," + Value(cAction.m_nParam1, 3);
            break;
        case 23:
            sStatement +=
                Quoted(s1) + "," + Target() + "," + Value(cAction.m_nParam1, 3) + "," + Value(cAction.m_nParam2, 4);
            break;
        case 24:
            sStatement += Quoted(s1) + "," + Target() + "," + Value(cAction.m_nParam1, 3) + "," +
                          Value(cAction.m_nParam2, 4) + "," + Value(cAction.m_nParam3, 5);
            break;
        case 25:
            sStatement += Quoted(s1) + "," + Quoted(s2) + "," + Point() + "," + Value(cAction.m_nParam1, 4);
            break;
        case 27:
            sStatement += Quoted(s1) + "," + Target() + "," + Point();
            break;
        case 28:
            sStatement +=
                Value(cAction.m_nParam1, 1) + "," + Value(cAction.m_nParam2, 2) + "," + Value(cAction.m_nParam3, 3);
            break;
        case 29:
            sStatement += Target() + "," + Value(cAction.m_nParam1, 2) + "," + Value(cAction.m_nParam2, 3) + "," +
                          Value(cAction.m_nParam3, 4);
            break;
        case 30:
            sStatement += Quoted(JoinedEarlier(s1)) + "," + Quoted(JoinedLater(s1)) + "," + Quoted(JoinedEarlier(s2)) +
                          "," + Quoted(JoinedLater(s2)) + "," + Value(cAction.m_nParam1, 5);
            break;
        case 33:
            sStatement += Quoted(JoinedEarlier(s1)) + "," + Quoted(JoinedLater(s1)) + "," +
                          Value(cAction.m_nParam1, 3) + "," + Value(cAction.m_nParam2, 4);
            break;
        case 34:
            sStatement += Quoted(JoinedEarlier(s1)) + "," + Quoted(JoinedLater(s1)) + "," + Quoted(JoinedEarlier(s2)) +
                          "," + Quoted(JoinedLater(s2)) + "," + Value(cAction.m_nParam1, 5) + "," +
                          Value(cAction.m_nParam2, 6);
            break;
        default:
            break;
    }
    sStatement += ")";

    // An actor other than the empty one comes from a statement that hands the
    // action to another actor; it is written as that statement again.
    CString sActor;
    CString sEmpty;
    cAction.m_actor.WriteToString(sActor);
    CAIObjectType::WILDCARD.WriteToString(sEmpty);
    if (sActor != sEmpty) {
        CString sCarrier = ActorActionName();
        if (sCarrier.IsEmpty()) {
            ReportDecompileWarning("Warning: No action to name the actor with:" + sStatement);
        } else {
            sStatement = sCarrier + "(" + DecompiledObject(cAction.m_actor) + "," + sStatement + ")";
        }
    }
    AppendText("\t\t" + sStatement + "\n");
}

CString CAIScriptFile::DecompiledObjectName(BYTE nIdentifier) {
    CString sName = GetDeclarationById(m_objectIdList, nIdentifier);
    sName.TrimLeft();
    sName.TrimRight();
    if (sName.IsEmpty()) {
        ReportDecompileWarning("Warning: Object function without a name:" + Decimal(nIdentifier));
    }
    return sName;
}

void CAIScriptFile::DecompileObject(CAIObjectType cObject) { AppendText(DecompiledObject(cObject)); }

CString CAIScriptFile::DecompiledObject(const CAIObjectType& cObject) {
    int nFunctions = 0;
    while (nFunctions < CAIObjectType::IDENTIFIER_COUNT && cObject.m_identifiers[nFunctions] != 0) {
        ++nFunctions;
    }
    CString sName = cObject.m_sName;
    sName.TrimLeft();
    sName.TrimRight();
    const BYTE aValues[7] = {cObject.m_nEA,       cObject.m_nGeneral, cObject.m_nRace, cObject.GetClass(),
                             cObject.m_nSpecific, cObject.m_nGender,  cObject.m_nAlign};
    BOOL bTyped = cObject.m_nRegionKind != CAIObjectType::REGION_NONE;
    for (BYTE nValue : aValues) {
        bTyped = bTyped || nValue != 0;
    }

    // The innermost form. A specifier without functions always gets one:
    // written as nothing it would compile back as Myself. Under functions the
    // bracket list goes whenever it holds anything, an allegiance that every
    // object fits included: left out, that allegiance would be lost.
    CString sInner;
    if (!sName.IsEmpty()) {
        sInner = Quoted(sName);
    } else if (nFunctions == 0 || bTyped) {
        sInner = "[";
        for (int i = 0; i < 7; ++i) {
            sInner += DecompiledValue(aValues[i], s_aTypeLists[i]) + ".";
        }
        sInner += "]";
        CString sRegion;
        if (cObject.m_nRegionKind == CAIObjectType::REGION_CIRCLE) {
            sRegion.Format("[%d.%d.%d]", cObject.m_ptCenter.x, cObject.m_ptCenter.y, cObject.m_nRadius);
        } else if (cObject.m_nRegionKind == CAIObjectType::REGION_RECTANGLE) {
            sRegion.Format("[%d.%d.%d.%d]", cObject.m_rcRegion.left, cObject.m_rcRegion.top, cObject.m_rcRegion.right,
                           cObject.m_rcRegion.bottom);
        }
        sInner += sRegion;
    }
    if (nFunctions == 0) {
        return sInner;
    }
    CString sText;
    for (int i = nFunctions; i >= 2; --i) {
        sText += DecompiledObjectName(cObject.m_identifiers[i - 1]) + "(";
    }
    // A lone innermost identifier is written bare: with empty brackets it
    // would compile back as that function applied to Myself.
    sText += DecompiledObjectName(cObject.m_identifiers[0]);
    if (!sInner.IsEmpty()) {
        sText += "(" + sInner + ")";
    }
    for (int i = nFunctions; i >= 2; --i) {
        sText += ")";
    }
    return sText;
}

void CAIScriptFile::DecompileValue(LONG nValue, const CString& sListName) {
    AppendText(DecompiledValue(nValue, sListName));
}

CString CAIScriptFile::DecompiledValue(LONG nValue, const CString& sListName) {
    CAIIdList cList;
    cList.SetResRef(CResRef(sListName), FALSE);
    CAIId* pEntry = cList.FindById(nValue);
    return pEntry != nullptr ? pEntry->m_text : Decimal(nValue);
}
