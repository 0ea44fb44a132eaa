// The script compiler and decompiler.
//
// Source text is read line by line; each line is cleaned (blanks and comments
// go), then a statement machine decides from the keywords IF, THEN, RESPONSE
// and END and from its mode whether the line opens or closes a block, starts
// a response, or is a trigger or an action statement. Triggers and actions
// are not known to the compiler: their names and parameter declarations are
// lines of the identifier lists TRIGGER and ACTION, and object functions are
// named by the list OBJECT.
//
// Nothing stops a compile. Each problem is reported as a line of the error
// log (its message, " Line Number:" and the line's number) and to the
// program's log, and the next line is compiled. The entries say whether the
// compile went without a report.
//
// The decompiler turns script records back into source text that the
// compiler reads, in m_sDecompiled.
#pragma once

#include "AfxFile.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"

class CAIScriptFile {
public:
    enum EMode { MODE_BROKEN = -1, MODE_OUTSIDE = 0, MODE_TRIGGERS = 1, MODE_RESPONSES = 2 };
    // Actions that carry actions nest no deeper than this.
    static constexpr int MAX_NESTED_ACTIONS = 32;
    // The largest source file that is compiled.
    static constexpr ULONGLONG MAX_SOURCE_SIZE = 64 * 1024 * 1024;

    // Loads the lists TRIGGER, ACTION and OBJECT and starts with an empty script.
    CAIScriptFile();
    ~CAIScriptFile();
    CAIScriptFile(const CAIScriptFile&) = delete;
    CAIScriptFile& operator=(const CAIScriptFile&) = delete;

    // Empties the error log, restarts the machine and drops what was built.
    void Clear();

    // ---- Entries: each starts with Clear. TRUE when nothing was reported ----
    // Whole scripts; the result is m_pScript.
    BOOL ParseScriptFile(const CString& sFileName);
    BOOL ParseScriptString(const CString& sText);
    // Trigger text, every line a trigger of one condition: m_pCondition.
    BOOL ParseConditionFile(const CString& sFileName);
    BOOL ParseConditionString(const CString& sText);
    // Action text: RESPONSE lines with their actions (m_pResponseSet, and the
    // last response in m_pResponse), or every line an action of one response
    // (m_pResponse; weight 0 from a file, 100 from text).
    BOOL ParseResponseSetFile(const CString& sFileName);
    BOOL ParseResponseFile(const CString& sFileName);
    BOOL ParseResponseString(const CString& sText);

    // ---- The statement machine ----
    // Cleans one raw line and carries it through; the mode after it.
    SHORT ParseLine(const CString& sRawLine);
    // One line of the file without its line feed; the byte count of the
    // last read, 0 at the end of the file.
    static int ReadLine(CFile& cFile, CString& sLine);
    void NewCondition();
    void NewResponse(SHORT nWeight);
    void EndBlock();
    void ReportError(const CString& sMessage);
    const CString& GetErrors() const { return m_sErrors; }

    // ---- Statements ----
    // Appends the trigger to the held condition: 1, or -1 when it is rejected.
    SHORT ParseTrigger(CString sLine);
    // The action record of a statement; always a record, at worst an empty one.
    CAIAction ParseAction(CString sLine);
    CAIObjectType ParseObject(CString sText);
    // A text that ends with ")": object functions around an inner reference.
    CAIObjectType ParseObjectFunction(const CString& sText);
    CAIObjectType ParseObjectIdentifier(const CString& sText);

    // ---- Declarations and values ----
    // The text before the first occurrence of the character (all of it when
    // there is none), and after it (empty when there is none).
    static CString TextBefore(const CString& sText, char ch);
    static CString TextAfter(const CString& sText, char ch);
    static CString GetDeclaration(const CAIIdList& cList, const CString& sName);
    // The n-th (from 1) parameter declaration, trimmed; empty past the last.
    static CString GetParameter(const CString& sDeclaration, int nParameter);
    static CString GetParameterKind(const CString& sParameter);
    static CString GetParameterListName(const CString& sParameter);
    // The signature kind (1 to 34, -1 for none) and its parameter count.
    static SHORT GetSignatureKind(const CString& sDeclaration, LONG& nCount);
    SHORT FindTrigger(const CString& sName);
    SHORT FindAction(const CString& sName);
    BYTE FindSpecialCase(const CString& sName);
    // A value name of the named identifier list, else a decimal number.
    LONG ParseNumber(const CString& sText, const CString& sListName);
    // The integer at parameter position n, by the list its declaration names.
    LONG DeclaredInteger(const CString& sDeclaration, const CString& sText, int nParameter);
    // A required argument: a report and FALSE when it is empty.
    BOOL RequireArgument(const CString& sText, const char* szMessage);
    // An argument whose absence is reported; it reads as empty then.
    CString ReportIfEmpty(const CString& sText, const char* szMessage);
    // "[X.Y]"; (0, 0) and a report when the text is not of that form.
    POINT ParsePoint(const CString& sText);
    // The warnings about too many or too few commas in a statement.
    void CheckParameterCount(const CString& sLine, LONG nCount);
    // Warnings about text a statement leaves unread: after the bracket that
    // closes its argument list (TRUE when there was some), and after the
    // closing quote of a string.
    BOOL CheckStatementEnd(const CString& sLine);
    void CheckStringEnd(const CString& sArgument);

    // ---- Decompiler: each appends to m_sDecompiled. What source text cannot
    // say (an id without a declaration, a function without a name) is
    // reported as a warning whose line is the line of m_sDecompiled it is on.
    // Arguments are written in every place the compiler reads them from, the
    // region of a bracket list and the actor of an action included, so that a
    // script the compiler made compiles back to the same records. ----
    void DecompileScript(const CAIScript& cScript);
    void DecompileBlock(const CAIConditionResponse& cBlock);
    void DecompileCondition(const CAICondition& cCondition);
    void DecompileResponseSet(const CAIResponseSet& cResponseSet);
    void DecompileResponse(const CAIResponse& cResponse);
    void DecompileTrigger(const CAITrigger& cTrigger);
    void DecompileAction(CAIAction cAction);
    void DecompileObject(CAIObjectType cObject);
    void DecompileValue(LONG nValue, const CString& sListName);
    void AppendText(const CString& sText) { m_sDecompiled += sText; }
    static CString GetDeclarationById(const CAIIdList& cList, SHORT nId);
    static CString GetDeclarationName(const CString& sDeclaration);

    SHORT m_nParseMode;
    LONG m_nLineNumber;
    CAIScript* m_pScript;
    CAIResponseSet* m_pResponseSet;
    CAICondition* m_pCondition;
    CAIResponse* m_pResponse;
    CString m_sErrors;
    // The source of the file entries. A whole script's file is closed after
    // its last line; the other entries leave theirs open until the next
    // entry or the destructor.
    CFile m_file;
    CString m_sDecompiled;
    CAIIdList m_actionIdList;
    CAIIdList m_triggerIdList;
    CAIIdList m_objectIdList;

private:
    // The lines of a source text; a final line feed adds no empty line.
    void ParseLines(const CString& sText);
    // The lines of a source file, an empty one after a final line feed
    // included; FALSE, with a report, when it cannot be opened or read.
    BOOL ParseFile(const CString& sFileName, BOOL bClose);
    // One action statement; a kind-10 statement hands back the text of the
    // action it carries and its actor instead of a record.
    CAIAction ParseActionStatement(const CString& sLine, BOOL& bNested, CString& sNested, CAIObjectType& cActor);
    CAIObjectType ParseObjectTypeList(const CString& sText);
    // Whether the region of a compiled object is read back from compiled text
    // as the same region.
    BOOL RegionKeptInText(const CAIObjectType& cObject);
    // The name of an object function.
    CString DecompiledObjectName(BYTE nIdentifier);
    // The name of the first action that hands an action to another actor.
    CString ActorActionName();
    // The line of m_sDecompiled that its end is on; counted on from where the
    // last count stopped, so reporting stays linear in the text.
    LONG DecompiledLineNumber();
    void ReportDecompileWarning(const CString& sMessage);

    int m_nCountedLength = 0;
    LONG m_nCountedLines = 0;
};
