#include "base/TkAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AfxString.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinSync.h"
#include "WinSystem.h"
#include "WinThread.h"

static const char* BaseName(const char* szFile) {
    if (szFile == nullptr) return "";
    const char* pBase = szFile;
    for (const char* p = szFile; *p != '\0'; p++) {
        // The report names the file alone: paths of this build use '/', those
        // of a desktop build '\'.
        if (*p == '\\' || *p == '/') pBase = p + 1;
    }
    return pBase;
}

CString FormatAssertionText(int nLine, const char* szFile, const char* szMessage) {
    CString sText;
    if (szMessage != nullptr) {
        sText.Format("An Assertion failed in %s at line number %d \n Programmer says: %s", BaseName(szFile), nLine,
                     szMessage);
    } else {
        sText.Format("An Assertion failed in %s at line number %d", BaseName(szFile), nLine);
    }
    return sText;
}

void AssertionFailed(int nLine, const char* szFile, const char* szExpression, const char* szMessage) {
    const char* szBase = BaseName(szFile);
    PlatformLog("Failed check: %s (%s:%d)", szExpression != nullptr ? szExpression : "", szBase, nLine);
    if (g_pTalvik != nullptr) {
        g_pTalvik->SuspendThreads();
        // Shows the report unless the application is already shutting down.
        g_pTalvik->ShutDown(nLine, szBase, szMessage);
    } else {
        CString sText = FormatAssertionText(nLine, szBase, szMessage);
        MessageBoxA(nullptr, sText, g_sProductName.IsEmpty() ? "Assertion" : static_cast<LPCSTR>(g_sProductName),
                    MB_SYSTEMMODAL | MB_ICONHAND);
    }
    fflush(stdout);
    fflush(stderr);
    // Other threads are stopped where they stand; nothing may unwind them.
    TerminateProcess(GetCurrentProcess(), TALVIK_ASSERT_EXIT_CODE);
    std::abort();  // not reached: the current process always ends
}
