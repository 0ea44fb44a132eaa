// Script records back into source text that the compiler reads: IF, one line
// per trigger, THEN, RESPONSE lines with their weights and actions, END.
// Names come from the lists TRIGGER, ACTION and OBJECT; integers are written
// as the value names of the lists their declarations name, where there is one.
#include "script/AIScriptFile.h"

namespace {

const char* const s_aTypeLists[7] = {"EA", "GENERAL", "RACE", "CLASS", "SPECIFIC", "GENDER", "ALIGN"};

CString Quoted(const CString& s) { return "\"" + s + "\""; }

}  // namespace

CString CAIScriptFile::GetDeclarationById(const CAIIdList& cList, SHORT nId) {
    CAIId* pEntry = cList.FindById(nId);
    return pEntry != nullptr ? pEntry->m_text : CString();
}

CString CAIScriptFile::GetDeclarationName(const CString& sDeclaration) { return TextBefore(sDeclaration, '('); }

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
    AppendText(cTrigger.IsNegated() ? "\t!" : "\t");
    AppendText(GetDeclarationName(sDeclaration) + "(");
    auto Value = [&](LONG nValue, int nParameter) {
        DecompileValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    LONG nCount = 0;
    switch (GetSignatureKind(sDeclaration, nCount)) {
        case 4:
            DecompileObject(cTrigger.m_object);
            break;
        case 5:
            break;
        case 6:
            Value(cTrigger.m_nParam1, 1);
            break;
        case 9:
            DecompileObject(cTrigger.m_object);
            AppendText(",");
            Value(cTrigger.m_nParam1, 2);
            break;
        case 13:
            AppendText(Quoted(cTrigger.m_sParam1.Mid(6)) + "," + Quoted(cTrigger.m_sParam1.Left(6)) + ",");
            Value(cTrigger.m_nParam1, 3);
            break;
        default:
            ReportError("Parser Error: Unknown statement");
            break;
    }
    AppendText(")\n");
}

void CAIScriptFile::DecompileAction(CAIAction cAction) {
    CString sDeclaration = GetDeclarationById(m_actionIdList, cAction.m_nId);
    AppendText("\t\t" + GetDeclarationName(sDeclaration) + "(");
    auto Value = [&](LONG nValue, int nParameter) {
        DecompileValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    auto Point = [&]() {
        CString s;
        s.Format("[%d.%d]", cAction.m_ptParam.x, cAction.m_ptParam.y);
        AppendText(s);
    };
    LONG nCount = 0;
    switch (GetSignatureKind(sDeclaration, nCount)) {
        case 1:
            Point();
            break;
        case 2:
            Point();
            AppendText(",");
            Value(cAction.m_nParam1, 2);
            break;
        case 3:
            DecompileObject(cAction.m_target);
            AppendText(",");
            Value(cAction.m_nParam1, 2);
            AppendText(",");
            DecompileObject(cAction.m_third);
            break;
        case 4:
            DecompileObject(cAction.m_target);
            break;
        case 6:
            Value(cAction.m_nParam1, 1);
            break;
        case 7:
            DecompileObject(cAction.m_target);
            AppendText(",");
            Point();
            break;
        case 8:
            DecompileObject(cAction.m_target);
            AppendText(",");
            DecompileObject(cAction.m_third);
            break;
        case 9:
            DecompileObject(cAction.m_target);
            AppendText(",");
            Value(cAction.m_nParam1, 2);
            break;
        case 11:
            AppendText(Quoted(cAction.m_sParam1));
            break;
        case 12:
            AppendText(Quoted(cAction.m_sParam1) + ",");
            Value(cAction.m_nParam1, 2);
            break;
        case 13:
            AppendText(Quoted(cAction.m_sParam1.Mid(6)) + "," + Quoted(cAction.m_sParam1.Left(6)) + ",");
            Value(cAction.m_nParam1, 3);
            break;
        case 14:
            Value(cAction.m_nParam1, 1);
            AppendText(",");
            Value(cAction.m_nParam2, 2);
            break;
        case 20:
        case 21:
            AppendText(Quoted(cAction.m_sParam1) + ",");
            Value(cAction.m_nParam1, 2);
            AppendText(",");
            Value(cAction.m_nParam2, 3);
            if (GetSignatureKind(sDeclaration, nCount) == 21) {
                AppendText(",");
                Value(cAction.m_nParam3, 4);
            }
            break;
        default:
            break;
    }
    AppendText(")\n");
}

CString CAIScriptFile::DecompiledObjectName(BYTE nIdentifier) const {
    CString sName = GetDeclarationById(m_objectIdList, nIdentifier);
    sName.TrimLeft();
    sName.TrimRight();
    return sName;
}

void CAIScriptFile::DecompileObject(CAIObjectType cObject) {
    int nFunctions = 0;
    while (nFunctions < CAIObjectType::IDENTIFIER_COUNT && cObject.m_identifiers[nFunctions] != 0) {
        ++nFunctions;
    }
    CString sName = cObject.m_sName;
    sName.TrimLeft();
    sName.TrimRight();

    // The innermost form. A specifier without functions always gets one:
    // written as nothing it would compile back as Myself.
    CString sSaved = m_sDecompiled;
    m_sDecompiled.Empty();
    if (!sName.IsEmpty()) {
        AppendText(Quoted(sName));
    } else if (nFunctions == 0 || !CAIObjectType::WILDCARD.Matches(cObject, FALSE, FALSE)) {
        const BYTE aValues[7] = {cObject.m_nEA,       cObject.m_nGeneral, cObject.m_nRace, cObject.GetClass(),
                                 cObject.m_nSpecific, cObject.m_nGender,  cObject.m_nAlign};
        AppendText("[");
        for (int i = 0; i < 7; ++i) {
            DecompileValue(aValues[i], s_aTypeLists[i]);
            AppendText(".");
        }
        AppendText("]");
    }
    CString sInner = m_sDecompiled;
    m_sDecompiled = sSaved;

    for (int i = nFunctions; i >= 2; --i) {
        AppendText(DecompiledObjectName(cObject.m_identifiers[i - 1]) + "(");
    }
    if (nFunctions == 0) {
        AppendText(sInner);
        return;
    }
    // A lone innermost identifier is written bare: with empty brackets it
    // would compile back as that function applied to Myself.
    AppendText(DecompiledObjectName(cObject.m_identifiers[0]));
    if (!sInner.IsEmpty()) {
        AppendText("(" + sInner + ")");
    }
    for (int i = nFunctions; i >= 2; --i) {
        AppendText(")");
    }
}

void CAIScriptFile::DecompileValue(LONG nValue, const CString& sListName) {
    CAIIdList cList;
    cList.SetResRef(CResRef(sListName), FALSE);
    CAIId* pEntry = cList.FindById(nValue);
    if (pEntry != nullptr) {
        AppendText(pEntry->m_text);
    } else {
        CString s;
        s.Format("%d", nValue);
        AppendText(s);
    }
}
