// The game program's entry: the version record, writable working
// folders and the single-instance guard, then the application's life.
#include <cstdio>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinSync.h"
#include "WinSystem.h"
#include "console/VntConsole.h"

static const STalvikVersionInfo s_versionInfo = {"Quorvel", "1.0.0", __DATE__, __TIME__};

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
    // written there: the player is told where the game looked and what to
    // run, with no box to close.
    CString sWhy;
    if (!CKestraTalvik::IsDataFolder(sWhy)) {
        std::fprintf(stderr,
                     "Quorvel cannot start: %s. Start it in its data folder, or run tools/run-game, which writes "
                     "the sample data folder (build/release/data) and starts the game there.\n",
                     static_cast<LPCSTR>(sWhy));
        return 1;
    }

    SetVersionResource(&s_versionInfo);
    CTalvik::ReadVersionInfo(hInstance);
    CTalvik::ClearReadOnlyFolders();

    HANDLE hMutex = CreateMutexA(nullptr, FALSE, "Kestrafell");
    if (hMutex == nullptr) return 0;
    if (WaitForSingleObject(hMutex, 0) == WAIT_TIMEOUT) {
        CloseHandle(hMutex);
        // Not a failure: the running copy is the game the player already has.
        fputs("Quorvel is already running: only one copy of the game runs at a time.\n", stderr);
        return 0;
    }

    int nResult = 0;
    {
        CKestraTalvik cApp;
        if (cApp.m_bExitRequested) {
            CloseHandle(hMutex);
            return 0;
        }
        cApp.Init(hInstance);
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
