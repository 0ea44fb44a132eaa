/*
 * Compiles script source line by line and collects blocks of conditions and weighted responses in
 * m_pScript. The entry points call Clear first, then set m_nParseMode and the partly built objects
 * their text needs, and feed lines to ParseLine, the state machine that moves from outside to
 * triggers to responses and back. A response stays pending in m_pResponse until the next RESPONSE
 * or the END hands it to the set. Errors and warnings do not stop the parse: they gather in
 * m_sErrors, and an entry point succeeds only when that text stays empty.
 */
#include "script/AIScriptFile.h"

#include "AfxFile.h"
#include "WinDebug.h"
#include "script/compiler/AIScriptText.h"

CAIScriptFile::CAIScriptFile()
    : m_nParseMode(MODE_OUTSIDE),
      m_nLineNumber(0),
      m_pScript(new CAIScript()),
      m_pResponseSet(nullptr),
      m_pCondition(nullptr),
      m_pResponse(nullptr) {
    // These three lists serve the name lookups for the life of the object; Clear does not touch
    // them.
    m_triggerIdList.SetResRef(CResRef("TRIGGER"), FALSE);
    m_actionIdList.SetResRef(CResRef("ACTION"), FALSE);
    m_objectIdList.SetResRef(CResRef("OBJECT"), FALSE);
}

CAIScriptFile::~CAIScriptFile() {
    delete m_pScript;
    delete m_pResponseSet;
    delete m_pCondition;
    delete m_pResponse;
}

// Pointers to the script, condition or responses of an earlier parse dangle after this call. The
// script is replaced rather than set to null because EndBlock uses m_pScript without a test.
void CAIScriptFile::Clear() {
    m_sErrors.Empty();
    m_nParseMode = MODE_OUTSIDE;
    m_nLineNumber = 0;
    delete m_pScript;
    m_pScript = new CAIScript();
    delete m_pResponseSet;
    m_pResponseSet = nullptr;
    delete m_pCondition;
    m_pCondition = nullptr;
    delete m_pResponse;
    m_pResponse = nullptr;
}

// Warnings come through here as well, so a mere warning also makes the running parse return FALSE.
void CAIScriptFile::ReportError(const CString& sMessage) {
    CString sLine;
    sLine.Format("%s Line Number:%d\n", static_cast<LPCSTR>(sMessage), m_nLineNumber);
    m_sErrors += sLine;
    PlatformLog("Script compiler: %s Line Number:%d", static_cast<LPCSTR>(sMessage), m_nLineNumber);
}

void CAIScriptFile::ParseLines(const CString& sText) {
    // Unlike a file's, a text's final line feed adds no empty line.
    CAITextSpan cRest(sText);
    while (!cRest.IsEmpty()) {
        CAITextSpan cLine;
        if (cRest.Find("\n", 1) < 0) {
            cLine = cRest;
            cRest = CAITextSpan();
        } else {
            cLine = CutBefore(cRest, "\n", 1, TRUE);
        }
        // Counted before parsing, so that errors carry line numbers starting at 1.
        ++m_nLineNumber;
        ParseLine(cLine.ToString());
    }
}

int CAIScriptFile::ReadLine(CFile& cFile, CString& sLine) { return ReadLineFromFile(cFile, sLine); }

BOOL CAIScriptFile::ParseFile(const CString& sFileName, BOOL bClose) {
    // An earlier call with bClose FALSE may have left the file open, and it has to be closed
    // before the next Open.
    m_file.Abort();
    if (!m_file.Open(sFileName, CFile::modeRead)) {
        ReportError("Can't open file " + sFileName);
        return FALSE;
    }
    BOOL bRead = TRUE;
    try {
        if (m_file.GetLength() > MAX_SOURCE_SIZE) {
            ReportError("Source file too large: " + sFileName);
            bRead = FALSE;
        }
        // Every line is compiled, the text after the last line feed too, so
        // a file that ends with one ends with an empty line.
        CString sLine;
        // nRead starts at 1 only to enter the loop. The line that comes with a result of 0 is
        // still parsed before the loop ends.
        for (int nRead = 1; bRead && nRead != 0;) {
            nRead = ReadLine(m_file, sLine);
            ++m_nLineNumber;
            ParseLine(sLine);
        }
    } catch (CFileException* pError) {
        // MFC throws its exceptions by pointer, and the handler has to free them. Lines parsed
        // before the failure remain in the parse state.
        pError->Delete();
        ReportError("Can't read file " + sFileName);
        bRead = FALSE;
    }
    if (bClose || !bRead) {
        m_file.Abort();
    }
    return bRead && m_sErrors.IsEmpty();
}

BOOL CAIScriptFile::ParseScriptFile(const CString& sFileName) {
    Clear();
    return ParseFile(sFileName, TRUE);
}

BOOL CAIScriptFile::ParseScriptString(const CString& sText) {
    Clear();
    ParseLines(sText);
    return m_sErrors.IsEmpty();
}

BOOL CAIScriptFile::ParseConditionFile(const CString& sFileName) {
    Clear();
    // The text holds bare trigger lines, so the condition and mode an IF would set up are made
    // here; an IF in the text is reported as nested.
    NewCondition();
    m_nParseMode = MODE_TRIGGERS;
    return ParseFile(sFileName, FALSE);
}

BOOL CAIScriptFile::ParseConditionString(const CString& sText) {
    Clear();
    NewCondition();
    m_nParseMode = MODE_TRIGGERS;
    ParseLines(sText);
    return m_sErrors.IsEmpty();
}

BOOL CAIScriptFile::ParseResponseSetFile(const CString& sFileName) {
    Clear();
    m_pResponseSet = new CAIResponseSet();
    m_nParseMode = MODE_RESPONSES;
    return ParseFile(sFileName, FALSE);
}

BOOL CAIScriptFile::ParseResponseFile(const CString& sFileName) {
    Clear();
    // A response made in advance lets action lines stand without a RESPONSE line. Its weight is 0
    // here but 100 in ParseResponseString.
    NewResponse(0);
    m_nParseMode = MODE_RESPONSES;
    return ParseFile(sFileName, FALSE);
}

BOOL CAIScriptFile::ParseResponseString(const CString& sText) {
    Clear();
    NewResponse(100);
    m_nParseMode = MODE_RESPONSES;
    ParseLines(sText);
    return m_sErrors.IsEmpty();
}

void CAIScriptFile::NewCondition() {
    delete m_pCondition;
    m_pCondition = new CAICondition();
}

// The previous response joins the set only now, when its actions are complete. Without a set it is
// discarded.
void CAIScriptFile::NewResponse(SHORT nWeight) {
    if (m_pResponse != nullptr) {
        if (m_pResponseSet != nullptr) {
            m_pResponseSet->AddResponse(*m_pResponse);
        }
        delete m_pResponse;
    }
    m_pResponse = new CAIResponse();
    m_pResponse->m_nWeight = nWeight;
}

void CAIScriptFile::EndBlock() {
    if (m_pResponseSet == nullptr || m_pCondition == nullptr) {
        return;
    }
    // The last response has no RESPONSE line after it to hand it over, so it must join the set
    // before the block is added.
    if (m_pResponse != nullptr) {
        m_pResponseSet->AddResponse(*m_pResponse);
        delete m_pResponse;
        // Otherwise the first RESPONSE of the next block would use and delete the freed object
        // again.
        m_pResponse = nullptr;
    }
    m_pScript->AddConditionResponse(*m_pCondition, *m_pResponseSet);
}

// Keywords are tested before the mode, so a misplaced one gets its own message instead of being
// read as a trigger or action.
SHORT CAIScriptFile::ParseLine(const CString& sRawLine) {
    CString sLine = StripScriptLine(sRawLine);
    if (sLine == "IF") {
        if (m_nParseMode == MODE_OUTSIDE) {
            NewCondition();
            m_nParseMode = MODE_TRIGGERS;
        } else {
            ReportError("Can not nest IF statements. Check for missing END.");
        }
    } else if (sLine == "THEN") {
        if (m_nParseMode == MODE_TRIGGERS) {
            delete m_pResponseSet;
            m_pResponseSet = new CAIResponseSet();
            m_nParseMode = MODE_RESPONSES;
        } else {
            ReportError("Misplaced THEN.");
            // No line leads out of MODE_BROKEN; only the next entry point, through its reset,
            // does.
            m_nParseMode = MODE_BROKEN;
        }
    } else if (TextBefore(sLine, '#') == "RESPONSE") {
        if (m_nParseMode == MODE_RESPONSES) {
            NewResponse(static_cast<SHORT>(ParseNumber(TextAfter(sLine, '#'), CString())));
        } else {
            ReportError("Misplaced RESPONSE.");
        }
    } else if (sLine == "END") {
        if (m_nParseMode == MODE_RESPONSES) {
            EndBlock();
            m_nParseMode = MODE_OUTSIDE;
        } else {
            ReportError("Misplaced END.");
        }
    } else if (sLine.IsEmpty()) {
        // Blank lines and comments.
    } else if (m_nParseMode == MODE_OUTSIDE) {
        ReportError("Statement out side of IF END.");
    } else if (m_nParseMode == MODE_TRIGGERS) {
        ParseTrigger(sLine);
    } else if (m_nParseMode == MODE_RESPONSES) {
        CAIAction cAction = ParseAction(sLine);
        // An action before the first RESPONSE line has no response to join.
        if (m_pResponse != nullptr) {
            m_pResponse->AddAction(cAction);
        } else {
            ReportError("Action outside of a RESPONSE.");
        }
    } else {
        ReportError("Unknown Mode");
        m_nParseMode = MODE_BROKEN;
    }
    return m_nParseMode;
}
