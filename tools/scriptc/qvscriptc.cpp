// qvscriptc: compiles script source into compiled script text, and
// decompiles compiled script text into source, with the identifier lists
// (TRIGGER.IDS, ACTION.IDS, OBJECT.IDS and the value lists they name) read
// from a folder.
//
//   qvscriptc compile   <ids folder> <source file>   <compiled output>
//   qvscriptc decompile <ids folder> <compiled file> <source output>
//
// Every problem is reported on the standard error stream with its line, text
// that was ignored as a warning. The exit status is 0 when there was none, 1
// when there was (a compile with errors or warnings writes no output; a
// decompile writes what it could), 2 for a wrong command line. A decompile
// also compiles what it wrote: source that does not give the same script
// back is a problem too.
#include <cstdio>
#include <cstring>

#include "AfxFile.h"
#include "WinDebug.h"
#include "script/AIIdList.h"
#include "script/AIScriptFile.h"

namespace {

const ULONGLONG MAX_COMPILED_SIZE = 64 * 1024 * 1024;

int Usage(FILE* pOut = stderr) {
    fprintf(pOut,
            "usage: qvscriptc compile <ids folder> <source> <compiled output>\n"
            "       qvscriptc decompile <ids folder> <compiled> <source output>\n");
    return pOut == stderr ? 2 : 0;
}

BOOL ReadWholeFile(const char* szPath, CString& sText) {
    CFile cFile;
    if (!cFile.Open(szPath, CFile::modeRead)) {
        PlatformLog("qvscriptc: cannot open %s", szPath);
        return FALSE;
    }
    ULONGLONG nSize = cFile.GetLength();
    if (nSize > MAX_COMPILED_SIZE) {
        PlatformLog("qvscriptc: %s is too large", szPath);
        return FALSE;
    }
    char* pBuffer = sText.GetBufferSetLength(static_cast<int>(nSize));
    UINT nRead = cFile.Read(pBuffer, static_cast<UINT>(nSize));
    sText.ReleaseBuffer(static_cast<int>(nRead));
    return TRUE;
}

BOOL WriteWholeFile(const char* szPath, const CString& sText) {
    CFile cFile;
    if (!cFile.Open(szPath, CFile::modeCreate | CFile::modeWrite)) {
        PlatformLog("qvscriptc: cannot create %s", szPath);
        return FALSE;
    }
    try {
        cFile.Write(static_cast<LPCSTR>(sText), static_cast<UINT>(sText.GetLength()));
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cFile.Abort();
        PlatformLog("qvscriptc: writing %s failed", szPath);
        return FALSE;
    }
    return TRUE;
}

int Compile(const char* szSource, const char* szOutput) {
    CAIScriptFile cCompiler;
    if (!cCompiler.ParseScriptFile(szSource)) {
        PlatformLog("qvscriptc: %s not compiled", szSource);
        return 1;
    }
    // The compiler drops a last block left open without a word: the tool
    // would write an empty script for it.
    if (cCompiler.m_nParseMode == CAIScriptFile::MODE_TRIGGERS ||
        cCompiler.m_nParseMode == CAIScriptFile::MODE_RESPONSES) {
        PlatformLog("qvscriptc: %s: Missing END at the end of the script Line Number:%d", szSource,
                    static_cast<int>(cCompiler.m_nLineNumber));
        PlatformLog("qvscriptc: %s not compiled", szSource);
        return 1;
    }
    return cCompiler.m_pScript->WriteToFile(szOutput) ? 0 : 1;
}

// The C library's number reading that compiled text follows stops at a NUL
// byte, so what follows it in its record is lost to the script.
BOOL ReportNulBytes(const char* szCompiled, const CString& sText) {
    const char* p = sText;
    int nLine = 1;
    BOOL bFound = FALSE;
    for (int i = 0; i < sText.GetLength(); i++) {
        if (p[i] == '\n') {
            nLine++;
        } else if (p[i] == '\0') {
            PlatformLog("qvscriptc: %s: Warning: A NUL byte ends what is read of its record Line Number:%d", szCompiled,
                        nLine);
            bFound = TRUE;
        }
    }
    return bFound;
}

int Decompile(const char* szCompiled, const char* szOutput) {
    CString sText;
    if (!ReadWholeFile(szCompiled, sText)) {
        return 1;
    }
    BOOL bLost = ReportNulBytes(szCompiled, sText);
    CAIScript cScript;
    if (!cScript.ReadFromBuffer(sText)) {
        PlatformLog("qvscriptc: %s is not compiled script text", szCompiled);
        return 1;
    }
    CAIScriptFile cDecompiler;
    cDecompiler.DecompileScript(cScript);
    if (!WriteWholeFile(szOutput, cDecompiler.m_sDecompiled)) {
        return 1;
    }
    bLost = bLost || !cDecompiler.GetErrors().IsEmpty();
    // What was written must give the same script again.
    CAIScriptFile cCompiler;
    CString sRead;
    CString sAgain;
    cScript.WriteToString(sRead);
    if (cCompiler.ParseScriptString(cDecompiler.m_sDecompiled)) {
        cCompiler.m_pScript->WriteToString(sAgain);
    }
    if (sAgain != sRead) {
        PlatformLog("qvscriptc: %s: the source written to %s does not compile back to the same script", szCompiled,
                    szOutput);
        bLost = TRUE;
    }
    return bLost ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) return Usage(stdout);
    if (argc != 5 || (strcmp(argv[1], "compile") != 0 && strcmp(argv[1], "decompile") != 0)) {
        return Usage();
    }
    CAIIdList::SetSourceFolder(argv[2]);
    // Without its trigger list every line would fail on its own: say once
    // what is missing.
    CString sTriggers;
    if (!CAIIdList::GetListText(CResRef("TRIGGER"), sTriggers)) {
        fprintf(stderr, "qvscriptc: the ids folder %s is missing or holds no TRIGGER.IDS\n", argv[2]);
        return 2;
    }
    if (strcmp(argv[1], "compile") == 0) {
        return Compile(argv[3], argv[4]);
    }
    return Decompile(argv[3], argv[4]);
}
