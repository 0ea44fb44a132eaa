// The settings utility: one window that edits the game's settings file and
// key map in the program's own folder.
#include "FrmMain.h"

#include "WinDebug.h"
#include "WinFiles.h"

#include <string>

namespace {

// The folder of the program file, with a closing separator.
std::string GetProgramFolder() {
    char aPath[4096] = {};
    DWORD nLength = GetModuleFileNameA(nullptr, aPath, sizeof(aPath));
    std::string sPath(aPath, nLength < sizeof(aPath) ? nLength : 0);
    size_t nSlash = sPath.rfind('/');
    return nSlash == std::string::npos ? std::string("./") : sPath.substr(0, nSlash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    CConfigStartup startup;
    startup.sProgramFolder = GetProgramFolder();
    for (int i = 1; i < argc; i++) {
        startup.lArguments.emplace_back(argv[i]);
    }
    int nWidth = 0;
    int nHeight = 0;
    if (!CForm::GetDesktopSize(&nWidth, &nHeight)) {
        PlatformLog("config: no display to open the settings window on");
        return 1;
    }
    // The game draws into a window of its own size at any colour depth, so
    // every mode that fits on the desktop is offered.
    const int aWidths[CFrmMain::RESOLUTION_COUNT] = {640, 800, 1024, 1280, 1600, 2048};
    const int aHeights[CFrmMain::RESOLUTION_COUNT] = {480, 600, 768, 960, 1200, 1536};
    for (int d = 0; d < CFrmMain::DEPTH_COUNT; d++) {
        for (int r = 0; r < CFrmMain::RESOLUTION_COUNT; r++) {
            startup.aModes[d][r] = aWidths[r] <= nWidth && aHeights[r] <= nHeight;
        }
    }
    CFrmMain form(startup);
    form.Run();
    return 0;
}
