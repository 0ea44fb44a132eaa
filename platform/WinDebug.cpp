// The log sinks.
#include "WinDebug.h"
#include "WinLogLines.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

// What the log takes before it starts leaving lines out, and how fast it
// takes more after that: no input repeated without end can fill the disk.
// A burst as long as a start-up's passes whole. Lines past that are left
// out, and the next line written is preceded by a count of them.
const double LOG_BURST = 1000.0;
const double LOG_PER_SECOND = 20.0;

struct CLogState {
    std::mutex m_mutex;
    FILE* m_pFile = nullptr;  // under m_mutex
    // The rate limit, under m_mutex: lines that may still be written now,
    // when that was last worked out, and the lines left out since the last
    // one written.
    double m_dAllowance = LOG_BURST;
    std::chrono::steady_clock::time_point m_tChecked = std::chrono::steady_clock::now();
    unsigned long long m_nLeftOut = 0;
    // Lines written so far, read without the mutex.
    std::atomic<unsigned long long> m_nWritten{0};
};

// Never destroyed: threads may still log while static objects are destroyed
// at exit.
CLogState& LogState() {
    static CLogState* s_pState = new CLogState;
    return *s_pState;
}

void WriteLocked(CLogState& state, const char* pText, size_t nLength) {
    fwrite(pText, 1, nLength, stderr);
    fflush(stderr);
    if (state.m_pFile != nullptr) {
        fwrite(pText, 1, nLength, state.m_pFile);
        fflush(state.m_pFile);
    }
}

// Writes one line (or piece of text) when the rate limit lets it through;
// the first written after some were left out says how many. Answers the
// count of lines written with it, 0 when it was left out.
unsigned long long WriteAll(const char* pText, size_t nLength) {
    CLogState& state = LogState();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    const auto tNow = std::chrono::steady_clock::now();
    const double dSeconds = std::chrono::duration<double>(tNow - state.m_tChecked).count();
    state.m_tChecked = tNow;
    state.m_dAllowance += dSeconds * LOG_PER_SECOND;
    if (state.m_dAllowance > LOG_BURST) state.m_dAllowance = LOG_BURST;
    if (state.m_dAllowance < 1.0) {
        state.m_nLeftOut++;
        return 0;
    }
    state.m_dAllowance -= 1.0;
    if (state.m_nLeftOut != 0) {
        char szNote[96];
        const int n =
            snprintf(szNote, sizeof(szNote), "log: %llu lines were left out; the log was too fast\n", state.m_nLeftOut);
        if (n > 0) WriteLocked(state, szNote, static_cast<size_t>(n));
        state.m_nLeftOut = 0;
    }
    WriteLocked(state, pText, nLength);
    return ++state.m_nWritten;
}

}  // namespace

unsigned long long PlatformLogLinesWritten() { return LogState().m_nWritten; }

unsigned long long PlatformLogCounted(const char* szLine) {
    std::string sLine = szLine;
    sLine += '\n';
    return WriteAll(sLine.data(), sLine.size());
}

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
