// Plays sounds of a data folder one after another through the engine's mixer
// and the system's sound output.
//
//   sounddemo --data FOLDER [--gap MS] [--listener X Y] [--pan-width N]
//             SOUND[@X,Y] ...
//
// A sound named alone plays as the interface plays its sounds (channel 5, no
// position); SOUND@X,Y plays at that point of an area whose listener stands
// at --listener (0, 0 unless given). Before each sound, and after the last,
// the output plays --gap milliseconds of silence (300 unless given), counted
// in mixed frames, so the sounds never run into each other however slowly
// the machine goes. The exit status is 1 when a sound could not be played:
// one missing from the data folder, one placed out of the listener's
// hearing, or one that failed otherwise, each with its own message.
//
// The data folder is only read: its folders are those the sample data
// builder lays out, and no settings file is written into it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TkTalvik.h"
#include "WinFiles.h"
#include "WinSound.h"
#include "base/TkAlias.h"
#include "res/TkResTypes.h"
#include "sound/TkSound.h"

namespace {

const int CHANNEL_INTERFACE = 5;
const int CHANNEL_PLACED = 4;
const int OUTPUT_RATE = 22050;
// No sound of the sample data is longer than this.
const int LONGEST_SOUND_SECONDS = 60;

class CDemoApp : public CTalvik {
public:
    CDemoApp() { g_pTalvik = this; }
    void NetworkThreadLoop() override {}
    void ResourceThreadLoop() override {}
    void TimerThreadLoop() override {}
    void SoundThreadLoop() override {}
    int GetSoundChannelCount() override { return 21; }
};

struct SRequest {
    std::string sName;
    BOOL bPlaced = FALSE;
    LONG x = 0;
    LONG y = 0;
};

struct SOptions {
    std::string sData;
    int nGapMs = 300;
    LONG nListenerX = 0;
    LONG nListenerY = 0;
    int nPanWidth = 0;
    std::vector<SRequest> aSounds;
};

// The area the placed sounds belong to: only its address matters.
const char g_cArea = 0;

BOOL ParseSound(const std::string& s, SRequest& r) {
    size_t nAt = s.find('@');
    r.sName = s.substr(0, nAt);
    if (r.sName.empty() || r.sName.size() > 8) return FALSE;
    if (nAt == std::string::npos) return TRUE;
    r.bPlaced = TRUE;
    return std::sscanf(s.c_str() + nAt + 1, "%d,%d", &r.x, &r.y) == 2;
}

void PrintUsage(FILE* pOut) {
    std::fprintf(pOut, "usage: sounddemo --data FOLDER [--gap MS] [--listener X Y] [--pan-width N] SOUND[@X,Y] ...\n");
}

// FALSE with *pExit set: the program ends with that status (--help: 0).
BOOL ParseArguments(int argc, char** argv, SOptions& o, int* pExit) {
    *pExit = 2;
    for (int i = 1; i < argc; i++) {
        std::string s = argv[i];
        if (s == "--help" || s == "-h") {
            PrintUsage(stdout);
            *pExit = 0;
            return FALSE;
        } else if (s == "--data" && i + 1 < argc) {
            o.sData = argv[++i];
        } else if (s == "--gap" && i + 1 < argc) {
            o.nGapMs = std::atoi(argv[++i]);
        } else if (s == "--listener" && i + 2 < argc) {
            o.nListenerX = std::atoi(argv[++i]);
            o.nListenerY = std::atoi(argv[++i]);
        } else if (s == "--pan-width" && i + 1 < argc) {
            o.nPanWidth = std::atoi(argv[++i]);
        } else if (!s.empty() && s[0] != '-') {
            SRequest r;
            if (!ParseSound(s, r)) {
                std::fprintf(stderr, "sounddemo: bad sound %s\n", s.c_str());
                return FALSE;
            }
            o.aSounds.push_back(r);
        } else {
            std::fprintf(stderr, "sounddemo: unknown or bad argument %s\n", s.c_str());
            PrintUsage(stderr);
            return FALSE;
        }
    }
    if (o.sData.empty() || o.aSounds.empty() || o.nGapMs < 0) {
        PrintUsage(stderr);
        return FALSE;
    }
    return TRUE;
}

// The data folder's own folders as the sample data builder lays them out:
// the game's files at its top, the first disc's in "cd1". They are set here
// rather than through the engine's key table start, which writes them into
// a settings file beside the data when it finds none.
BOOL OpenDataFolder(CDemoApp& app) {
    for (const char* pszDefinition : {"hd0:=.\\", "cd1:=.\\cd1\\"}) {
        CAlias* pAlias = new CAlias(pszDefinition);
        if (!app.m_lAliases.Add(pAlias)) delete pAlias;
    }
    if (!app.cDimm.ReadKeyTable()) return FALSE;
    app.cDimm.AddToDirectoryList(".\\override\\", TRUE);
    return TRUE;
}

// Waits until the output has mixed nFrames more frames.
void WaitFrames(IDirectSound* pDS, ULONGLONG nFrames) {
    ULONGLONG nEnd = DirectSoundGetFramesMixed(pDS) + nFrames;
    while (DirectSoundGetFramesMixed(pDS) < nEnd) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

int main(int argc, char** argv) {
    SOptions o;
    int nExit = 2;
    if (!ParseArguments(argc, argv, o, &nExit)) return nExit;
    SetBaseFolder(o.sData.c_str());
    int nResult = 0;
    CDemoApp app;
    if (!OpenDataFolder(app)) {
        std::fprintf(stderr, "sounddemo: %s has no key file that can be read\n", o.sData.c_str());
        return 1;
    }
    CSoundMixer& cMixer = app.cSoundMixer;
    cMixer.Init(nullptr, 12, app.GetSoundChannelCount());
    if (!cMixer.IsInitialized()) {
        std::fprintf(stderr, "sounddemo: there is no sound output\n");
        return 1;
    }
    if (o.nPanWidth > 0) cMixer.SetPanWidth(o.nPanWidth);
    cMixer.SetCurrentArea(&g_cArea);
    cMixer.SetListenerPosition(o.nListenerX, o.nListenerY, 0);
    IDirectSound* pDS = cMixer.GetDirectSound();
    const ULONGLONG nGap = static_cast<ULONGLONG>(o.nGapMs) * OUTPUT_RATE / 1000;
    for (const SRequest& r : o.aSounds) {
        WaitFrames(pDS, nGap);
        CResRef cName(r.sName.c_str());
        if (app.cDimm.GetResID(cName, CRES_TYPE_WAV) == CRES_ID_NONE) {
            std::fprintf(stderr, "sounddemo: there is no sound file %s.WAV in %s\n", r.sName.c_str(), o.sData.c_str());
            nResult = 1;
            continue;
        }
        CSound cSound(cName, CSOUND_DEFAULT_RANGE, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
        BOOL bPlayed;
        BOOL bOutOfRange = FALSE;
        if (r.bPlaced) {
            cSound.SetChannel(CHANNEL_PLACED, &g_cArea);
            bPlayed = cSound.PlayAtPosition(r.x, r.y, 0, FALSE) && cSound.IsPlaying();
            // Out of hearing a placed sound starts nothing, and says so by
            // its distance volume.
            bOutOfRange = !bPlayed && cSound.m_nDistanceVolume == 0;
        } else {
            cSound.SetChannel(CHANNEL_INTERFACE, nullptr);
            bPlayed = cSound.Play(FALSE) && cSound.IsPlaying();
        }
        if (bOutOfRange) {
            std::fprintf(stderr,
                         "sounddemo: %s at %d,%d is out of hearing range: the listener stands at %d,%d and hears "
                         "it within %d\n",
                         r.sName.c_str(), static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(o.nListenerX),
                         static_cast<int>(o.nListenerY), cSound.m_nRange);
            nResult = 1;
            continue;
        }
        if (!bPlayed) {
            std::fprintf(stderr, "sounddemo: %s could not be played\n", r.sName.c_str());
            nResult = 1;
            continue;
        }
        ULONGLONG nStart = DirectSoundGetFramesMixed(pDS);
        ULONGLONG nLongest = static_cast<ULONGLONG>(LONGEST_SOUND_SECONDS) * OUTPUT_RATE;
        while (cSound.IsPlaying() && DirectSoundGetFramesMixed(pDS) - nStart < nLongest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::printf("played %s for %u ms\n", r.sName.c_str(), static_cast<unsigned>(cSound.GetDuration()));
        std::fflush(stdout);
    }
    WaitFrames(pDS, nGap);
    cMixer.ShutDown();
    return nResult;
}
