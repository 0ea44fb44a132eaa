/*
 * Starts a program without waiting for it and keeps its process id, so that a later start can
 * collect its exit status. One mutex covers the list from reaping through spawning.
 */
#include "WinProcess.h"

#include "WinFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace {

std::mutex g_startedMutex;
std::vector<pid_t> g_lStarted;  // under g_startedMutex

// Collects the programs started earlier that have ended, so none lingers as
// a zombie while this process runs on.
void ReapEnded() {
    for (size_t i = 0; i < g_lStarted.size();) {
        pid_t nDone = waitpid(g_lStarted[i], nullptr, WNOHANG);
        // WNOHANG makes waitpid answer 0 for a program still running, which stays listed. ECHILD
        // means no such child is left to collect, so its entry goes too.
        if (nDone == g_lStarted[i] || (nDone == -1 && errno == ECHILD)) {
            g_lStarted.erase(g_lStarted.begin() + static_cast<long>(i));
        } else {
            i++;
        }
    }
}

}  // namespace

bool StartProgram(const char* szPath, std::string* psReason) {
    std::lock_guard<std::mutex> lock(g_startedMutex);
    ReapEnded();
    const std::string sPath = ResolvePath(szPath);
    int nError = 0;
    if (sPath.empty()) {
        nError = ENOENT;
    } else if (access(sPath.c_str(), X_OK) != 0) {
        nError = errno;
    } else {
        std::vector<char> aArgument(sPath.begin(), sPath.end());
        aArgument.push_back('\0');
        char* aArguments[] = {aArgument.data(), nullptr};
        pid_t nChild = 0;
        // posix_spawn returns its error number instead of setting errno, so the result goes
        // straight into nError.
        nError = posix_spawn(&nChild, sPath.c_str(), nullptr, nullptr, aArguments, environ);
        if (nError == 0) {
            g_lStarted.push_back(nChild);
        }
    }
    if (nError != 0 && psReason != nullptr) {
        *psReason = std::strerror(nError);
    }
    return nError == 0;
}
