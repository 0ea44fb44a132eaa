// Trigger and action statements. The declaration of a statement's name
// decides everything: its signature kind says how the argument text is cut,
// which field each argument fills, which missing argument ends the parse and
// which strings are joined into one field.
#include "script/AIScriptFile.h"

namespace {

// The argument text of a statement, consumed from the left.
class CArguments {
public:
    explicit CArguments(const CString& sText) : m_sRest(sText) {}

    // The text before the next comma (all of it when there is none); the
    // comma goes with it.
    CString Next() {
        // The text before the comma has to be taken while m_sRest still holds it. From `"Bob",3)`
        // the first call gives `"Bob"` and leaves `3)`; the next gives `3)`, closing bracket
        // included.
        CString s = CAIScriptFile::TextBefore(m_sRest, ',');
        m_sRest = CAIScriptFile::TextAfter(m_sRest, ',');
        return s;
    }
    // Everything left, commas included.
    CString Rest() {
        // Copied first, because Empty clears m_sRest; a second call gives an empty string.
        CString s = m_sRest;
        m_sRest.Empty();
        return s;
    }
    // Everything left without its last character, the closing bracket.
    CString Last() const { return m_sRest.Left(m_sRest.GetLength() - 1); }
    const CString& GetRest() const { return m_sRest; }
    // For a caller that reads a string from the uncut text and steps over the comma itself, as
    // trigger kind 15 does.
    void SetRest(const CString& s) { m_sRest = s; }

private:
    CString m_sRest;
};

// A string argument: the text after its opening quote, up to the closing one
// (or to its end).
CString Unquoted(const CString& sArgument) { return CAIScriptFile::TextBefore(sArgument.Mid(1), '"'); }

// A statement's signature as its declaration gives it. The warnings about
// its comma count and about text after it are given when it is read.
class CSignature {
public:
    // The kind is read first because the same call fills nCount, which the comma check needs. Both
    // checks report from here, so one signature is built per statement; a second one would repeat
    // the warnings.
    CSignature(CAIScriptFile& cFile, const CString& sLine, const CString& sDeclaration) : m_cFile(cFile) {
        LONG nCount = 0;
        m_nKind = CAIScriptFile::GetSignatureKind(sDeclaration, nCount);
        cFile.CheckParameterCount(sLine, nCount);
        m_bTrailing = cFile.CheckStatementEnd(sLine);
    }
    SHORT Kind() const { return m_nKind; }
    // A string argument. Text after the statement also follows its last
    // string: said once.
    CString String(const CString& sArgument) const {
        if (!m_bTrailing) m_cFile.CheckStringEnd(sArgument);
        return Unquoted(sArgument);
    }

private:
    // A reference, so a signature must not outlive its file object; both parse methods keep theirs
    // as a local.
    CAIScriptFile& m_cFile;
    SHORT m_nKind;
    BOOL m_bTrailing;
};

}  // namespace

// Returns 1 once the trigger is in m_pCondition and -1 when it is not. The values gather in locals
// and reach the condition at the very end, so an early return leaves the condition as it was. The
// argument text still carries the statement's closing bracket, which is why a final argument is
// mostly taken with Last.
SHORT CAIScriptFile::ParseTrigger(CString sLine) {
    if (m_pCondition == nullptr) {
        ReportError("Trigger outside of a condition.");
        return -1;
    }
    CAITrigger cTrigger;
    CAIObjectType cObject;
    LONG aInteger[3] = {0, 0, 0};
    CString sString1;
    CString sString2;
    DWORD dwFlags = 0;
    // The mark has to go before the name is cut, or the lookup would search for a name that starts
    // with '!'. `!See(Myself)` goes on as `See(Myself)` with the negated flag.
    if (!sLine.IsEmpty() && sLine[0] == '!') {
        dwFlags = CAITrigger::FLAG_NEGATED;
        sLine = sLine.Mid(1);
    }
    CString sName = TextBefore(sLine, '(');
    CArguments cArgs(TextAfter(sLine, '('));
    if (sName.IsEmpty()) {
        ReportError("Invlaid trigger: No Opening bracket '('");
        return -1;
    }
    SHORT nId = FindTrigger(sName);
    CString sDeclaration = GetDeclaration(m_triggerIdList, sName);
    // An unknown name ends here, before the signature is built, so no warnings about commas or
    // trailing text are added for it.
    if (nId < 0) {
        return -1;
    }
    // In `Name()` the closing bracket is still part of this text, so a statement without arguments
    // passes the test and can reach kind 5.
    if (cArgs.GetRest().IsEmpty()) {
        ReportError("Invalid trigger: Nothing after opening bracket '('");
        return -1;
    }
    const CSignature cSignature(*this, sLine, sDeclaration);
    const SHORT nKind = cSignature.Kind();
    auto Str = [&cSignature](const CString& sArgument) { return cSignature.String(sArgument); };

    CString sArg;
    // Arguments are taken in source order, as the reader moves only forward. The number passed to
    // DeclaredInteger is the argument's place in the declaration, counted from 1 with objects and
    // strings included: in kind 9 the object is 1 and the integer 2. A failed RequireArgument ends
    // the parse; ReportIfEmpty reports and lets it go on.
    switch (nKind) {
        case 4:
            if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
            cObject = ParseObject(sArg);
            break;
        case 5:
            break;
        case 6:
            if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 1);
            break;
        case 9:
            if (!RequireArgument(sArg = cArgs.Next(), "Missing First Parameter")) return -1;
            cObject = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Last(), "Missing Second Parameter")) return -1;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 2);
            break;
        case 11:
            // Unquoted stops at the closing quote, so the bracket behind it does not matter here,
            // but the end check must not see it: `"Bob")` is read as `Bob` and checked as `"Bob"`.
            sString1 = Unquoted(cArgs.GetRest());
            CheckStringEnd(cArgs.Last());
            break;
        case 12:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first name"));
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Last(), 2);
            break;
        case 13: {
            CString s1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first name"));
            CString s2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second name"));
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Last(), 3);
            // The second name goes in front with nothing between them: `"Door","AREA"` is stored
            // as `AREADoor`.
            sString1 = s2 + s1;
            break;
        }
        case 14:
            if (!RequireArgument(sArg = cArgs.Next(), "Missing First Parameter")) return -1;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 1);
            if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
            aInteger[1] = DeclaredInteger(sDeclaration, sArg, 2);
            break;
        case 15:
            // The string is read from the uncut text, then the text moves past the comma so that
            // Last holds the object alone: `"Bob",Myself)` gives `Bob` and leaves `Myself)`.
            sString1 = Unquoted(cArgs.GetRest());
            CheckStringEnd(TextBefore(cArgs.GetRest(), ','));
            cArgs.SetRest(TextAfter(cArgs.GetRest(), ','));
            if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
            cObject = ParseObject(sArg);
            break;
        case 18: {
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first name"));
            // The last argument is cut with the statement's closing bracket.
            CString sSecond = ReportIfEmpty(cArgs.Next(), "Must specify second name");
            sString2 = Unquoted(sSecond);
            CheckStringEnd(sSecond.Left(sSecond.GetLength() - 1));
            break;
        }
        // Both kinds begin with an object and an integer. Kind 29 has two more integers, so its
        // second is cut at a comma and its third loses the bracket; kind 19 ends with the second,
        // which therefore comes from Last.
        case 19:
        case 29:
            if (!RequireArgument(sArg = cArgs.Next(), "Missing First Parameter")) return -1;
            cObject = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Next(), "Missing First Parameter")) return -1;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 2);
            if (nKind == 29) {
                if (!RequireArgument(sArg = cArgs.Next(), "Missing First Parameter")) return -1;
                aInteger[1] = DeclaredInteger(sDeclaration, sArg, 3);
                if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
                aInteger[2] = DeclaredInteger(sDeclaration, sArg, 4);
            } else {
                if (!RequireArgument(sArg = cArgs.Last(), "Missing First Parameter")) return -1;
                aInteger[1] = DeclaredInteger(sDeclaration, sArg, 3);
            }
            break;
        // Four strings fill two fields, the later one of each pair in front of a colon:
        // `"a","b","c","d",5)` gives `b:a` and `d:c`, and the integer is declared parameter 5.
        case 30: {
            CString s1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first string"));
            CString s2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second string"));
            sString1 = s2 + ":" + s1;
            CString s3 = Str(ReportIfEmpty(cArgs.Next(), "Must specify third string"));
            CString s4 = Str(ReportIfEmpty(cArgs.Next(), "Must specify fourth string"));
            sString2 = s4 + ":" + s3;
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Last(), 5);
            break;
        }
        case 33: {
            CString s1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first string"));
            CString s2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second string"));
            sString1 = s2 + ":" + s1;
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
            aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Last(), 4);
            break;
        }
        // An unknown kind is reported, but the trigger is still added below, with its id and flags
        // and otherwise empty fields.
        default:
            ReportError("Parser Error: Unknown statement");
            break;
    }

    // What the kind did not fill keeps its start value, zero or empty. The third integer is filled
    // by kind 29 alone.
    cTrigger.m_nId = nId;
    cTrigger.m_nParam1 = aInteger[0];
    cTrigger.m_object = cObject;
    cTrigger.m_dwFlags = dwFlags;
    cTrigger.m_nParam2 = aInteger[1];
    cTrigger.m_nParam3 = aInteger[2];
    cTrigger.m_sParam1 = sString1;
    cTrigger.m_sParam2 = sString2;
    m_pCondition->AddTrigger(cTrigger);
    return 1;
}

// Works in a loop, one statement per pass. If Over is an action of kind 10,
// `Over("A",Over("B",Run()))` takes three passes: the first keeps A as the actor, the second names
// B, which is dropped, and the third yields Run, which is then given A.
CAIAction CAIScriptFile::ParseAction(CString sLine) {
    // An action that carries another is replaced by the one it carries, with
    // the actor it names; the outermost actor is the one that stays.
    BOOL bActor = FALSE;
    CAIObjectType cActor;
    for (int nDepth = 0;; ++nDepth) {
        // The limit counts statements, the innermost included, and is tested before the next one
        // is parsed. Past it the caller gets a fresh action that carries nothing but the outermost
        // actor.
        if (nDepth >= MAX_NESTED_ACTIONS) {
            ReportError("Too many nested actions.");
            CAIAction cEmpty;
            cEmpty.SetActor(cActor);
            return cEmpty;
        }
        // These have to start afresh on each pass: ParseActionStatement sets bNested for kind 10
        // but never clears it, so a flag left from the pass before would keep the loop going up to
        // the depth limit.
        BOOL bNested = FALSE;
        CString sNested;
        CAIObjectType cLevelActor;
        CAIAction cAction = ParseActionStatement(sLine, bNested, sNested, cLevelActor);
        if (bNested) {
            if (!bActor) {
                bActor = TRUE;
                cActor = cLevelActor;
            }
            sLine = sNested;
            continue;
        }
        // Without a carrying action the actor stays as the parsed action has it.
        if (bActor) {
            cAction.SetActor(cActor);
        }
        return cAction;
    }
}

// Parses a single level. For kind 10 the result is in bNested, sNested and cActor, and ParseAction
// drops the returned action; otherwise the returned action is the result. An unknown name gives a
// default action. A missing required argument gives one with its id but none of the arguments
// already read, because those are stored only at the end.
CAIAction CAIScriptFile::ParseActionStatement(const CString& sLine, BOOL& bNested, CString& sNested,
                                              CAIObjectType& cActor) {
    CAIAction cAction;
    CString sName = TextBefore(sLine, '(');
    if (sName.IsEmpty()) {
        ReportError("Invalid action: No Opening bracket '('");
        return cAction;
    }
    SHORT nId = FindAction(sName);
    CString sDeclaration = GetDeclaration(m_actionIdList, sName);
    if (nId < 0) {
        return cAction;
    }
    cAction.m_nId = nId;
    CString sArguments = TextAfter(sLine, '(');
    if (sArguments.IsEmpty()) {
        ReportError("Invalid action: Nothing after opening bracket '('");
        return cAction;
    }
    // The closing bracket is dropped once for all kinds, so a final argument comes from Rest or
    // Next and not from Last as in triggers. Just one character goes, which leaves a carried
    // action its own bracket.
    CArguments cArgs(sArguments.Left(sArguments.GetLength() - 1));
    const CSignature cSignature(*this, sLine, sDeclaration);
    const SHORT nKind = cSignature.Kind();
    auto Str = [&cSignature](const CString& sArgument) { return cSignature.String(sArgument); };

    CAIObjectType cTarget;
    CAIObjectType cThird;
    LONG aInteger[3] = {0, 0, 0};
    POINT ptPoint{0, 0};
    CString sString1;
    CString sString2;

    const char* szFewer = "Too few Parameters";

    CString sArg;
    switch (nKind) {
        case 1:
            ptPoint = ParsePoint(cArgs.Rest());
            break;
        case 2:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            ptPoint = ParsePoint(sArg);
            // The integer is not required: when the point stands alone, DeclaredInteger gets an
            // empty text and the parse goes on.
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 2);
            break;
        case 3:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 2);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            // A statement's second object goes to cThird and leaves the first in cTarget; kind 8
            // does the same.
            cThird = ParseObject(sArg);
            break;
        case 4:
            cTarget = ParseObject(cArgs.Rest());
            break;
        case 5:
            break;
        case 6:
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 1);
            break;
        case 7:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            ptPoint = ParsePoint(sArg);
            break;
        case 8:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            cThird = ParseObject(sArg);
            break;
        case 9:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 2);
            break;
        case 10:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cActor = ParseObject(sArg);
            // Rest keeps the commas of the carried action: `"A",Move("B",3)` gives the actor `"A"`
            // and the nested text `Move("B",3)`. The flag is set after both parts are known to be
            // there, so a carrying action with nothing inside comes back as a plain one with its
            // id.
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            bNested = TRUE;
            sNested = sArg;
            return cAction;
        case 11:
            sString1 = Str(cArgs.Rest());
            break;
        case 12:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify file name"));
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 2);
            break;
        case 13: {
            CString s1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first name"));
            CString s2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second name"));
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 3);
            // Second name first, as in trigger kind 13.
            sString1 = s2 + s1;
            break;
        }
        case 14:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 1);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            aInteger[1] = DeclaredInteger(sDeclaration, sArg, 2);
            break;
        case 15:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify file name"));
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            break;
        // Kind 16 ends with the point and takes all that is left; in kind 17 an integer follows,
        // so the point has to stop at the comma.
        case 16:
        case 17:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            sString1 = Str(sArg);
            if (!RequireArgument(sArg = nKind == 16 ? cArgs.Rest() : cArgs.Next(), szFewer)) return cAction;
            ptPoint = ParsePoint(sArg);
            if (nKind == 17) {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 3);
            }
            break;
        case 18:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify first name"));
            // The bracket is already gone, so the last string needs no extra cut before its end
            // check, unlike in trigger kind 18.
            sString2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second name"));
            break;
        case 19:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 2);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            aInteger[1] = DeclaredInteger(sDeclaration, sArg, 3);
            break;
        // Kind 21 is kind 20 with a third integer. A missing integer does not end the parse in
        // either.
        case 20:
        case 21:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify file name"));
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 2);
            aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
            if (nKind == 21) {
                aInteger[2] = DeclaredInteger(sDeclaration, cArgs.Next(), 4);
            }
            break;
        // A string and an object come first, so the integers start at declared parameter 3. Kinds
        // 22, 23 and 24 have one, two and three of them, and the last one takes the rest of the
        // text.
        case 22:
        case 23:
        case 24:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify file name"));
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            if (nKind == 22) {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 3);
            } else if (nKind == 23) {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
                aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Rest(), 4);
            } else {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
                aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Next(), 4);
                aInteger[2] = DeclaredInteger(sDeclaration, cArgs.Rest(), 5);
            }
            break;
        // The two strings stay in fields of their own here, without the colon join of kinds 30, 33
        // and 34.
        case 25:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            sString1 = Str(sArg);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            sString2 = Str(sArg);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            ptPoint = ParsePoint(sArg);
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Rest(), 4);
            break;
        case 27:
            sString1 = Str(ReportIfEmpty(cArgs.Next(), "Must specify file name"));
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            ptPoint = ParsePoint(cArgs.Rest());
            break;
        case 28:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            aInteger[0] = DeclaredInteger(sDeclaration, sArg, 1);
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            aInteger[1] = DeclaredInteger(sDeclaration, sArg, 2);
            if (!RequireArgument(sArg = cArgs.Rest(), szFewer)) return cAction;
            aInteger[2] = DeclaredInteger(sDeclaration, sArg, 3);
            break;
        // The integers sit in the same fields as in kind 28 but are declared parameters 2 to 4,
        // since the object is the first. Only the object is required.
        case 29:
            if (!RequireArgument(sArg = cArgs.Next(), szFewer)) return cAction;
            cTarget = ParseObject(sArg);
            aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 2);
            aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
            aInteger[2] = DeclaredInteger(sDeclaration, cArgs.Rest(), 4);
            break;
        // Kind 33 has one pair of strings, so its integers are parameters 3 and 4. Kinds 30 and 34
        // have two pairs, so theirs start at 5: one for kind 30, two for kind 34. In each pair a
        // missing first string ends the parse, while a missing second one is reported and the
        // parse goes on.
        case 30:
        case 33:
        case 34: {
            if (!RequireArgument(sArg = cArgs.Next(), "Must specify first string")) return cAction;
            CString s1 = Str(sArg);
            CString s2 = Str(ReportIfEmpty(cArgs.Next(), "Must specify second string"));
            sString1 = s2 + ":" + s1;
            if (nKind == 33) {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 3);
                aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Next(), 4);
                // Leaves the whole switch, so kind 33 never reads a second pair.
                break;
            }
            if (!RequireArgument(sArg = cArgs.Next(), "Must specify third string")) return cAction;
            CString s3 = Str(sArg);
            CString s4 = Str(ReportIfEmpty(cArgs.Next(), "Must specify fourth string"));
            sString2 = s4 + ":" + s3;
            if (nKind == 30) {
                aInteger[0] = DeclaredInteger(sDeclaration, ReportIfEmpty(cArgs.Next(), "Must specify integer!"), 5);
            } else {
                aInteger[0] = DeclaredInteger(sDeclaration, cArgs.Next(), 5);
                aInteger[1] = DeclaredInteger(sDeclaration, cArgs.Next(), 6);
            }
            break;
        }
        // The action still goes on to the setters and comes back with its id and empty arguments.
        default:
            ReportError("Unknown Action:" + sName);
            break;
    }

    // Every kind that did not return early ends here; what it did not fill is stored as zero, an
    // empty string or a default object.
    cAction.SetTarget(cTarget);
    cAction.SetThird(cThird);
    cAction.SetPoint(ptPoint);
    cAction.SetParam1(aInteger[0]);
    cAction.SetParam2(aInteger[1]);
    cAction.SetParam3(aInteger[2]);
    cAction.SetString1(sString1);
    cAction.SetString2(sString2);
    return cAction;
}

// The declaration gives the identifier list that belongs to the parameter, and the text is read
// against that list. nParameter has to match the argument's place in the declaration, or a word
// would be looked up in the list of another parameter.
LONG CAIScriptFile::DeclaredInteger(const CString& sDeclaration, const CString& sText, int nParameter) {
    return ParseNumber(sText, GetParameterListName(GetParameter(sDeclaration, nParameter)));
}

// FALSE tells the caller to stop. Callers assign sArg inside the call, so the text tested is the
// very text parsed next.
BOOL CAIScriptFile::RequireArgument(const CString& sText, const char* szMessage) {
    if (sText.IsEmpty()) {
        ReportError(szMessage);
        return FALSE;
    }
    return TRUE;
}

// Hands the text back unchanged, so it can be wrapped around an argument in place where the parse
// should go on without it.
CString CAIScriptFile::ReportIfEmpty(const CString& sText, const char* szMessage) {
    if (sText.IsEmpty()) ReportError(szMessage);
    return sText;
}
