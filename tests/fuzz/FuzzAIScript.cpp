// Compiled script text from data: read it, and what is read must write back
// and read again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "script/AIScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    CAIScript cScript;
    if (!cScript.ReadFromBuffer(reinterpret_cast<const char*>(pData), static_cast<DWORD>(nSize))) {
        return 0;
    }
    CString sFirst;
    cScript.WriteToString(sFirst);
    CAIScript cAgain;
    if (!cAgain.ReadFromBuffer(sFirst)) {
        abort();
    }
    CString sSecond;
    cAgain.WriteToString(sSecond);
    if (sFirst.GetLength() != sSecond.GetLength() || memcmp(static_cast<LPCSTR>(sFirst), static_cast<LPCSTR>(sSecond),
                                                            static_cast<size_t>(sFirst.GetLength())) != 0) {
        abort();
    }
    return 0;
}
