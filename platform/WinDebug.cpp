// The log sinks.
#include "WinDebug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

struct CLogState {
    std::mutex m_mutex;
    FILE* m_pFile = nullptr;  // under m_mutex
};

// Never destroyed: threads may still log while static objects are destroyed
// at exit.
CLogState& LogState() {
    static CLogState* s_pState = new CLogState;
    return *s_pState;
}

void WriteAll(const char* pText, size_t nLength) {
    CLogState& state = LogState();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    fwrite(pText, 1, nLength, stderr);
    fflush(stderr);
    if (state.m_pFile != nullptr) {
        fwrite(pText, 1, nLength, state.m_pFile);
        fflush(state.m_pFile);
    }
}

}  // namespace

void PlatformLog(const char* fmt, ...) {
    if (fmt == nullptr) {
        return;
    }
    char szLine[512];
    va_list args;
    va_start(args, fmt);
    va_list argsAgain;
    va_copy(argsAgain, args);
    const int nLength = vsnprintf(szLine, sizeof(szLine), fmt, args);
    va_end(args);
    if (nLength < 0) {
        va_end(argsAgain);
        return;
    }
    std::string sLine;
    if (static_cast<size_t>(nLength) < sizeof(szLine)) {
        sLine.assign(szLine, static_cast<size_t>(nLength));
    } else {
        sLine.resize(static_cast<size_t>(nLength) + 1);
        vsnprintf(&sLine[0], sLine.size(), fmt, argsAgain);
        sLine.resize(static_cast<size_t>(nLength));
    }
    va_end(argsAgain);
    if (sLine.empty() || sLine.back() != '\n') {
        sLine += '\n';
    }
    WriteAll(sLine.data(), sLine.size());
}

void PlatformSetLogFile(const char* path) {
    FILE* pNew = nullptr;
    int nError = 0;
    if (path != nullptr) {
        pNew = fopen(path, "ae");
        nError = errno;
    }
    CLogState& state = LogState();
    FILE* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.m_mutex);
        pOld = state.m_pFile;
        state.m_pFile = pNew;
    }
    if (pOld != nullptr) {
        fclose(pOld);
    }
    if (path != nullptr && pNew == nullptr) {
        PlatformLog("log: cannot open log file %s: %s", path, strerror(nError));
    }
}

void OutputDebugStringA(LPCSTR lpOutputString) {
    if (lpOutputString != nullptr) {
        WriteAll(lpOutputString, strlen(lpOutputString));
    }
}

void PlatformLogOnce(const char* fmt, ...) {
    if (fmt == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    va_list argsAgain;
    va_copy(argsAgain, args);
    const int nLength = vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    if (nLength < 0) {
        va_end(argsAgain);
        return;
    }
    std::string sLine(static_cast<size_t>(nLength) + 1, '\0');
    vsnprintf(&sLine[0], sLine.size(), fmt, argsAgain);
    va_end(argsAgain);
    sLine.resize(static_cast<size_t>(nLength));
    {
        // Never destroyed, like the log state: refusals may be logged at exit.
        static const size_t LOG_ONCE_CAPACITY = 4096;
        static std::mutex* s_pMutex = new std::mutex;
        static std::unordered_set<std::string>* s_pSeen = new std::unordered_set<std::string>;
        std::lock_guard<std::mutex> lock(*s_pMutex);
        if (s_pSeen->count(sLine) != 0) {
            return;
        }
        if (s_pSeen->size() < LOG_ONCE_CAPACITY) {
            s_pSeen->insert(sLine);
        }
    }
    PlatformLog("%s", sLine.c_str());
}
