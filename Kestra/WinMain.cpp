// The game program's entry: the version record, writable working
// folders and the single-instance guard, then the application's life.
#include <cstdio>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinHash.h"
#include "WinSync.h"
#include "WinSystem.h"
#include "console/VntConsole.h"

static const STalvikVersionInfo s_versionInfo = {"Quorvel", "1.0.0", __DATE__, __TIME__};

// The guard is one per data folder: two copies in one folder would share its
// settings, saved games and cache, while copies in folders of their own may
// play together on one machine. The folder is the system's resolved path, so
// a second way to the same folder finds the same guard; it is named by a
// digest, since a path holds characters and lengths a guard's name may not.
static std::string InstanceGuardName(const std::string& sFolder) {
    BYTE aDigest[SHA256_SIZE];
    Sha256(sFolder.data(), sFolder.size(), aDigest);
    static const char s_szHex[] = "0123456789abcdef";
    std::string sName = "Kestrafell-";
    for (int i = 0; i < 8; i++) {
        sName += s_szHex[aDigest[i] >> 4];
        sName += s_szHex[aDigest[i] & 0xF];
    }
    return sName;
}

static int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* szCmdLine, int nShowCmd) {
    // Every file of the game is found from the folder it starts in. Without it
    // the paths would fall back to the root of the file system, and the log,
    // the settings and the clearing of the working folders would go there.
    if (GetCurrentDirectoryA(0, nullptr) == 0) {
        static const char s_szNoFolder[] =
            "Quorvel cannot start: the folder it was started in cannot be found (it may have been deleted). "
            "Start it again from its data folder.";
        PlatformLog("%s", s_szNoFolder);
        MessageBoxA(nullptr, s_szNoFolder, "Quorvel", MB_OK | MB_ICONERROR);
        return 1;
    }

    // Outside a data folder there is nothing to play, and nothing may be
    // written there: the player is told, in a box and on the error output,
    // which file the game looked for, where, and what to run.
    CString sWhy;
    if (!CKestraTalvik::IsDataFolder(sWhy)) {
        CString sText;
        sText.Format(
            "Quorvel cannot start: %s. Start it in its data folder, or run tools/run-game, which writes "
            "the sample data folder (build/release/data) and starts the game there.",
            static_cast<LPCSTR>(sWhy));
        std::fprintf(stderr, "%s\n", static_cast<LPCSTR>(sText));
        std::fflush(stderr);
        // Nothing has opened the display yet; without it the box would only
        // repeat the error output. Drawn by the platform, so that a terminate
        // request closes it.
        PlatformInitVideo();
        MessageBoxA(nullptr, sText, "Quorvel", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
        return 1;
    }

    SetVersionResource(&s_versionInfo);
    CTalvik::ReadVersionInfo(hInstance);
    CTalvik::ClearReadOnlyFolders();

    std::string sFolder(GetCurrentDirectoryA(0, nullptr), '\0');
    sFolder.resize(GetCurrentDirectoryA(static_cast<DWORD>(sFolder.size()), &sFolder[0]));
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, InstanceGuardName(sFolder).c_str());
    if (hMutex == nullptr) return 0;
    if (WaitForSingleObject(hMutex, 0) == WAIT_TIMEOUT) {
        CloseHandle(hMutex);
        // Not a failure: the running copy is the game the player already has.
        std::fprintf(stderr,
                     "Quorvel is already running in this data folder (%s): one copy of the game plays in a data "
                     "folder, since two would share its settings, saved games and cache. A second game on this "
                     "machine plays in a data folder of its own: tools/run-game --data FOLDER writes one and "
                     "starts the game there.\n",
                     sFolder.c_str());
        return 0;
    }

    int nResult = 0;
    {
        CKestraTalvik cApp;
        if (cApp.m_bExitRequested) {
            CloseHandle(hMutex);
            return 0;
        }
        if (!cApp.Init(hInstance)) {
            CloseHandle(hMutex);
            return 1;
        }
        InitConsoleScripting();
        nResult = cApp.Run(hInstance, hPrevInstance, szCmdLine, nShowCmd);
        // Released before the application is destroyed, so a new instance can
        // start while this one is still cleaning up.
        CloseHandle(hMutex);
    }
    return nResult;
}

int main(int argc, char** argv) {
    std::string sCommandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) sCommandLine += ' ';
        // The shell took the quotes off: put them back around a word with
        // spaces, so the switch parser sees it as one value.
        std::string sArg = argv[i];
        if (sArg.find(' ') != std::string::npos) sArg = "\"" + sArg + "\"";
        sCommandLine += sArg;
    }
    return WinMain(nullptr, nullptr, sCommandLine.c_str(), 1);
}
