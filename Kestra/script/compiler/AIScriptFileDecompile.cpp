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

// An unknown id gives an empty declaration; the callers report it and go on writing.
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
    // ReportError prints m_nLineNumber, so here it is set to a line of the output instead of the
    // source. This overwrites the parser's line count.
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
    // The extra empty line only separates blocks; ParseLine skips it.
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
    // The number behind the # is what ParseLine reads back as the weight.
    sLine.Format("\tRESPONSE #%d\n", cResponse.m_nWeight);
    AppendText(sLine);
    for (POSITION pos = cResponse.m_actions.GetHeadPosition(); pos != nullptr;) {
        DecompileAction(*cResponse.m_actions.GetNext(pos));
    }
}

// Writes one trigger line, with the signature kind of the declaration choosing which record fields
// go where. For an unknown id the empty declaration gives an empty name and kind 5, so the line
// still appears as a tab and "()", after a warning.
void CAIScriptFile::DecompileTrigger(const CAITrigger& cTrigger) {
    CString sDeclaration = GetDeclarationById(m_triggerIdList, cTrigger.m_nId);
    if (sDeclaration.IsEmpty()) {
        ReportDecompileWarning("Warning: Trigger without a declaration:" + Decimal(cTrigger.m_nId));
    }
    AppendText(cTrigger.IsNegated() ? "\t!" : "\t");
    AppendText(GetDeclarationName(sDeclaration) + "(");
    // nParameter is the place in the declaration, not in the record; it selects the list that may
    // have a name for the value.
    auto Value = [&](LONG nValue, int nParameter) {
        DecompileValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    auto Object = [&]() { DecompileObject(cTrigger.m_object); };
    auto Text = [&](const CString& s) { AppendText(Quoted(s)); };
    auto Comma = [&]() { AppendText(","); };
    const CString& s1 = cTrigger.m_sParam1;
    const CString& s2 = cTrigger.m_sParam2;
    LONG nCount = 0;
    switch (GetSignatureKind(sDeclaration, nCount)) {
        case 4:
            Object();
            break;
        case 5:
            break;
        case 6:
            Value(cTrigger.GetParam1(), 1);
            break;
        case 9:
            // The comma operator runs its operands from left to right, so the pieces are appended
            // in the order written here and in the cases below.
            Object(), Comma(), Value(cTrigger.GetParam1(), 2);
            break;
        case 11:
            Text(s1);
            break;
        case 12:
            Text(s1), Comma(), Value(cTrigger.GetParam1(), 2);
            break;
        case 13:
            // One field holds both strings: the second argument in the first six characters and
            // the first argument behind it. "GLOBALFlag" is written as "Flag","GLOBAL".
            Text(s1.Mid(6)), Comma(), Text(s1.Left(6)), Comma(), Value(cTrigger.GetParam1(), 3);
            break;
        case 14:
            Value(cTrigger.GetParam1(), 1), Comma(), Value(cTrigger.m_nParam2, 2);
            break;
        case 15:
            Text(s1), Comma(), Object();
            break;
        case 18:
            Text(s1), Comma(), Text(s2);
            break;
        case 19:
            Object(), Comma(), Value(cTrigger.GetParam1(), 2), Comma(), Value(cTrigger.m_nParam2, 3);
            break;
        case 29:
            Object(), Comma(), Value(cTrigger.GetParam1(), 2), Comma(), Value(cTrigger.m_nParam2, 3), Comma();
            Value(cTrigger.m_nParam3, 4);
            break;
        case 30:
            // Four strings sit in two fields, the first pair in s1 and the second in s2, each with
            // its later string in front.
            Text(JoinedEarlier(s1)), Comma(), Text(JoinedLater(s1)), Comma(), Text(JoinedEarlier(s2)), Comma();
            Text(JoinedLater(s2)), Comma(), Value(cTrigger.GetParam1(), 5);
            break;
        case 33:
            Text(JoinedEarlier(s1)), Comma(), Text(JoinedLater(s1)), Comma(), Value(cTrigger.GetParam1(), 3), Comma();
            Value(cTrigger.m_nParam2, 4);
            break;
        default:
            // A kind without a case keeps its name and empty brackets, and the warning marks the
            // line.
            ReportDecompileWarning("Parser Error: Unknown statement");
            break;
    }
    AppendText(")\n");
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

// Writes one action, inside a carrier statement when it has an actor of its own. The action is
// passed by value, so the calls made on it here work on a copy of the caller's record.
void CAIScriptFile::DecompileAction(CAIAction cAction) {
    CString sDeclaration = GetDeclarationById(m_actionIdList, cAction.m_nId);
    if (sDeclaration.IsEmpty()) {
        ReportDecompileWarning("Warning: Action without a declaration:" + Decimal(cAction.m_nId));
    }
    AppendText("\t\t");

    // An actor other than the empty one comes from a statement that hands the
    // action to another actor; it is written as that statement again.
    CString sActor;
    CString sEmpty;
    cAction.m_actor.WriteToString(sActor);
    // The two actors are compared in their written form, so they count as equal when WriteToString
    // gives the same text for both.
    CAIObjectType::WILDCARD.WriteToString(sEmpty);
    const CString sCarrier = sActor != sEmpty ? ActorActionName() : CString();
    // The carrier opens here with the actor as its first argument and the action itself as its
    // second, giving Carrier(actor,Action(...)). Its closing bracket follows after the action's
    // own.
    if (!sCarrier.IsEmpty()) {
        AppendText(sCarrier + "(");
        DecompileObject(cAction.m_actor);
        AppendText(",");
    }
    // Marks where the action begins, behind the tabs and any carrier, so that the warning at the
    // end can quote just the statement.
    const int nStatement = m_sDecompiled.GetLength();

    auto Value = [&](LONG nValue, int nParameter) {
        DecompileValue(nValue, GetParameterListName(GetParameter(sDeclaration, nParameter)));
    };
    auto Point = [&]() {
        CString s;
        // This is the form ParsePoint takes apart, with a dot and not a comma between the
        // coordinates.
        s.Format("[%d.%d]", cAction.m_ptParam.x, cAction.m_ptParam.y);
        AppendText(s);
    };
    auto Target = [&]() { DecompileObject(cAction.GetTarget()); };
    auto Third = [&]() { DecompileObject(cAction.GetThird()); };
    auto Text = [&](const CString& s) { AppendText(Quoted(s)); };
    auto Comma = [&]() { AppendText(","); };
    const CString s1 = cAction.GetString1();
    const CString s2 = cAction.GetString2();
    const LONG n1 = cAction.GetParam1();
    const LONG n2 = cAction.GetParam2();
    const LONG n3 = cAction.GetParam3();

    AppendText(GetDeclarationName(sDeclaration) + "(");
    LONG nCount = 0;
    // Kept in a variable because kinds 20 and 21 share a case and have to be told apart inside it.
    const SHORT nKind = GetSignatureKind(sDeclaration, nCount);
    switch (nKind) {
        case 1:
            Point();
            break;
        case 2:
            // n1 is the first integer of the record but the second parameter of the declaration,
            // so its value name is looked up with 2.
            Point(), Comma(), Value(n1, 2);
            break;
        case 3:
            // The integer stands between the two objects here, whereas kind 8 has the objects side
            // by side.
            Target(), Comma(), Value(n1, 2), Comma(), Third();
            break;
        case 4:
            Target();
            break;
        case 6:
            Value(n1, 1);
            break;
        case 7:
            Target(), Comma(), Point();
            break;
        case 8:
            Target(), Comma(), Third();
            break;
        case 9:
            Target(), Comma(), Value(n1, 2);
            break;
        case 11:
            Text(s1);
            break;
        case 12:
            Text(s1), Comma(), Value(n1, 2);
            break;
        case 13:
            Text(s1.Mid(6)), Comma(), Text(s1.Left(6)), Comma(), Value(n1, 3);
            break;
        case 14:
            Value(n1, 1), Comma(), Value(n2, 2);
            break;
        case 15:
            Text(s1), Comma(), Target();
            break;
        case 16:
            Text(s1), Comma(), Point();
            break;
        case 17:
            Text(s1), Comma(), Point(), Comma(), Value(n1, 3);
            break;
        case 18:
            Text(s1), Comma(), Text(s2);
            break;
        case 19:
            Target(), Comma(), Value(n1, 2), Comma(), Value(n2, 3);
            break;
        case 20:
        case 21:
            Text(s1), Comma(), Value(n1, 2), Comma(), Value(n2, 3);
            // Both kinds begin with a string and two integers; only 21 has a third integer, at
            // place 4.
            if (nKind == 21) {
                Comma(), Value(n3, 4);
            }
            break;
        case 22:
            Text(s1), Comma(), Target(), Comma(), Value(n1, 3);
            break;
        case 23:
            Text(s1), Comma(), Target(), Comma(), Value(n1, 3), Comma(), Value(n2, 4);
            break;
        case 24:
            Text(s1), Comma(), Target(), Comma(), Value(n1, 3), Comma(), Value(n2, 4), Comma(), Value(n3, 5);
            break;
        case 25:
            // Here the strings have a field each, so unlike kinds 30, 33 and 34 nothing has to be
            // split at a colon.
            Text(s1), Comma(), Text(s2), Comma(), Point(), Comma(), Value(n1, 4);
            break;
        case 27:
            Text(s1), Comma(), Target(), Comma(), Point();
            break;
        case 28:
            Value(n1, 1), Comma(), Value(n2, 2), Comma(), Value(n3, 3);
            break;
        case 29:
            Target(), Comma(), Value(n1, 2), Comma(), Value(n2, 3), Comma(), Value(n3, 4);
            break;
        case 30:
            Text(JoinedEarlier(s1)), Comma(), Text(JoinedLater(s1)), Comma(), Text(JoinedEarlier(s2)), Comma();
            Text(JoinedLater(s2)), Comma(), Value(n1, 5);
            break;
        case 33:
            Text(JoinedEarlier(s1)), Comma(), Text(JoinedLater(s1)), Comma(), Value(n1, 3), Comma(), Value(n2, 4);
            break;
        case 34:
            // As kind 30 with one more integer: the strings fill places 1 to 4, so n1 and n2 take
            // their value names from places 5 and 6.
            Text(JoinedEarlier(s1)), Comma(), Text(JoinedLater(s1)), Comma(), Text(JoinedEarlier(s2)), Comma();
            Text(JoinedLater(s2)), Comma(), Value(n1, 5), Comma(), Value(n2, 6);
            break;
        // Kind 5 arrives here: it has no arguments, and the empty brackets are the complete
        // statement.
        default:
            break;
    }
    AppendText(")");
    if (!sCarrier.IsEmpty()) {
        AppendText(")");
    } else if (sActor != sEmpty) {
        // This must run before the line feed is appended, or the warning would carry the number of
        // the next line and quote the line feed as well.
        ReportDecompileWarning("Warning: No action to name the actor with:" + m_sDecompiled.Mid(nStatement));
    }
    AppendText("\n");
}

// The entry text is used whole, without cutting at a bracket as for triggers and actions. A
// missing name is reported and returned empty, and the object is still written around it.
CString CAIScriptFile::DecompiledObjectName(BYTE nIdentifier) {
    CString sName = GetDeclarationById(m_objectIdList, nIdentifier);
    sName.TrimLeft();
    sName.TrimRight();
    if (sName.IsEmpty()) {
        ReportDecompileWarning("Warning: Object function without a name:" + Decimal(nIdentifier));
    }
    return sName;
}

// Writes functions from the outside in, then the innermost form. The identifiers are stored
// innermost first and end at the first zero or at IDENTIFIER_COUNT. With A in slot 0 and B in slot
// 1, a typed object becomes B(A([...])), and without a name, values or region it becomes B(A).
void CAIScriptFile::DecompileObject(CAIObjectType cObject) {
    int nFunctions = 0;
    while (nFunctions < CAIObjectType::IDENTIFIER_COUNT && cObject.m_identifiers[nFunctions] != 0) {
        ++nFunctions;
    }
    CString sName = cObject.m_sName;
    sName.TrimLeft();
    sName.TrimRight();
    // The order is that of s_aTypeLists, and it is also the order of the fields in the bracket
    // list.
    const BYTE aValues[7] = {cObject.m_nEA,       cObject.m_nGeneral, cObject.m_nRace, cObject.GetClass(),
                             cObject.m_nSpecific, cObject.m_nGender,  cObject.m_nAlign};
    BOOL bTyped = cObject.m_nRegionKind != CAIObjectType::REGION_NONE;
    // One value other than 0, or a region, is enough to make the bracket list necessary under
    // functions.
    for (BYTE nValue : aValues) {
        bTyped = bTyped || nValue != 0;
    }

    // The outer functions each open a bracket, the innermost does not: n functions open n - 1
    // here, and the last loop closes as many.
    for (int i = nFunctions; i >= 2; --i) {
        AppendText(DecompiledObjectName(cObject.m_identifiers[i - 1]) + "(");
    }
    if (nFunctions > 0) {
        // A lone innermost identifier is written bare: with empty brackets it
        // would compile back as that function applied to Myself.
        AppendText(DecompiledObjectName(cObject.m_identifiers[0]));
    }

    // The innermost form. A specifier without functions always gets one:
    // written as nothing it would compile back as Myself. Under functions the
    // bracket list goes whenever it holds anything, an allegiance that every
    // object fits included: left out, that allegiance would be lost.
    const BOOL bInner = !sName.IsEmpty() || nFunctions == 0 || bTyped;
    if (bInner && nFunctions > 0) {
        AppendText("(");
    }
    // A name is written in place of the bracket list, never together with it.
    if (!sName.IsEmpty()) {
        AppendText(Quoted(sName));
    } else if (bInner) {
        AppendText("[");
        for (int i = 0; i < 7; ++i) {
            DecompileValue(aValues[i], s_aTypeLists[i]);
            // A dot follows every value, the seventh too. Where the lists have no names for them,
            // 255 and six zeros give [255.0.0.0.0.0.0.].
            AppendText(".");
        }
        AppendText("]");
        CString sRegion;
        // The number of fields tells the two regions apart: [10.20.5] is a circle around 10, 20
        // with radius 5, while a rectangle has four numbers: left, top, right and bottom. Without
        // a region nothing is added.
        if (cObject.m_nRegionKind == CAIObjectType::REGION_CIRCLE) {
            sRegion.Format("[%d.%d.%d]", cObject.m_ptCenter.x, cObject.m_ptCenter.y, cObject.m_nRadius);
        } else if (cObject.m_nRegionKind == CAIObjectType::REGION_RECTANGLE) {
            sRegion.Format("[%d.%d.%d.%d]", cObject.m_rcRegion.left, cObject.m_rcRegion.top, cObject.m_rcRegion.right,
                           cObject.m_rcRegion.bottom);
        }
        AppendText(sRegion);
    }
    // Closes the bracket opened for the innermost function, so its condition must stay the same as
    // at the opening.
    if (bInner && nFunctions > 0) {
        AppendText(")");
    }
    for (int i = nFunctions; i >= 2; --i) {
        AppendText(")");
    }
}

// The counterpart of ParseNumber: a value with an entry in the list is written as that entry's
// text, and one without, say 3, as the decimal 3, which ParseNumber reads as a number.
void CAIScriptFile::DecompileValue(LONG nValue, const CString& sListName) {
    CAIIdList cList;
    cList.SetResRef(CResRef(sListName), FALSE);
    CAIId* pEntry = cList.FindById(nValue);
    AppendText(pEntry != nullptr ? pEntry->m_text : Decimal(nValue));
}
