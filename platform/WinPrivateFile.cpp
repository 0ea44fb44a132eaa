// Files that hold secrets: readable and writable by their owner only.
#include "WinDebug.h"
#include "WinFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// An existing file keeps its contents; TRUE means it is a regular file now set to mode 0600.
BOOL CreateOwnerOnlyFileA(LPCSTR lpFileName) {
    std::string sPath = ResolvePath(lpFileName);
    if (sPath.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a FIFO from hanging
    // it.
    int nFile = open(sPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (nFile < 0) {
        int nError = errno;
        SetLastError(ErrorFromErrno(nError, sPath));
        PlatformLog("private file: cannot open %s (errno %d)", sPath.c_str(), nError);
        return FALSE;
    }
    struct stat st;
    // The mode given to open counts only for a newly created file, so fchmod sets it on one that
    // already existed.
    BOOL bResult = fstat(nFile, &st) == 0 && S_ISREG(st.st_mode) && fchmod(nFile, S_IRUSR | S_IWUSR) == 0;
    if (!bResult) {
        SetLastError(ERROR_ACCESS_DENIED);
        PlatformLog("private file: cannot restrict %s to its owner", sPath.c_str());
    }
    close(nFile);
    return bResult;
}
