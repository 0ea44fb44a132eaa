// Script source from data (the trigger and action texts of dialogs are
// compiled at run time): compile it in each entry's mode, decompile what it
// gave and compile that again, over the project's identifier lists. A script
// the compiler accepts must come back from compiled text and the decompiler
// as the same compiled text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "script/AIIdList.h"
#include "script/AIScriptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static bool s_bListsSet = false;
    if (!s_bListsSet) {
        CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids");
        s_bListsSet = true;
    }
    if (nSize > 4096) {
        return 0;
    }
    CString sText(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    CAIScriptFile cFile;
    cFile.ParseConditionString(sText);
    cFile.ParseResponseString(sText);
    BOOL bAccepted = cFile.ParseScriptString(sText);
    CAIScript* pScript = cFile.m_pScript;
    cFile.m_pScript = new CAIScript();
    CString sCompiled;
    pScript->WriteToString(sCompiled);
    cFile.DecompileScript(*pScript);
    delete pScript;
    cFile.ParseScriptString(cFile.m_sDecompiled);
    if (!bAccepted) {
        return 0;
    }
    CAIScript cRead;
    if (!cRead.ReadFromBuffer(sCompiled)) {
        abort();
    }
    CAIScriptFile cRoundTrip;
    cRoundTrip.DecompileScript(cRead);
    if (!cRoundTrip.GetErrors().IsEmpty() || !cRoundTrip.ParseScriptString(cRoundTrip.m_sDecompiled)) {
        abort();
    }
    CString sAgain;
    cRoundTrip.m_pScript->WriteToString(sAgain);
    if (sAgain != sCompiled) {
        abort();
    }
    return 0;
}
