// The console's typed line on arbitrary text: the whole line as typed, the
// same text behind the console word, and the text as an argument list. No
// application runs, so the routines a line reaches change nothing; what is
// tried is the reading of the line and its arguments.
#include <string>

#include "FuzzLoaded.h"
#include "console/LUAConsoleParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > 4096) return 0;
    std::string sText(reinterpret_cast<const char*>(pData), nSize);
    {
        CLUAConsoleParser cParser;
        cParser.ParseCommand(sText.c_str());
    }
    {
        CLUAConsoleParser cParser;
        cParser.ParseCommand(("KESTRA:" + sText).c_str());
    }
    {
        CLUAConsoleParser cParser;
        cParser.ParseParameters(CString(sText.data(), static_cast<int>(sText.size())));
        if (cParser.m_nIntParams != static_cast<LONG>(cParser.m_aIntParams.size())) __builtin_trap();
        if (cParser.m_nStringParams != static_cast<LONG>(cParser.m_aStringParams.size())) __builtin_trap();
    }
    return 0;
}
