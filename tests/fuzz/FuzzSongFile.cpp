// Song files on arbitrary bytes: read beside a second song that the first
// may name, then played, so that the sequencer follows whatever sections,
// pairs, tags and bridges the file gives through a ring's worth of music.
// Every section file is a short silent stream.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzLoaded.h"
#include "WinSound.h"
#include "sound/TkMusic.h"
#include "sound/TkSoundLib.h"
#include "sound/TkSoundStream.h"

namespace {

struct SFile {
    std::vector<uint8_t> aBytes;
    size_t nPosition = 0;
};

std::vector<uint8_t> g_aSong;
const char SECOND_SONG[] = "TWO\n3\nA ONE B @tag BR\nB ONE none\nC @tag end\n";

// A stream header of 0.1 s of stereo silence, its blocks past the end of the
// input (read as zero bits).
std::vector<uint8_t> SilentSection() {
    const uint32_t nSamples = 4410;
    return {0x97, 0x28, 0x03, 0x01, static_cast<uint8_t>(nSamples), static_cast<uint8_t>(nSamples >> 8), 0, 0, 2, 0,
            0x22, 0x56, 0x00, 0x01};
}

bool EndsWith(const std::string& s, const char* szEnd) {
    size_t n = strlen(szEnd);
    return s.size() >= n && s.compare(s.size() - n, n, szEnd) == 0;
}

STREAMFILE Open(const char* pszName, const char*) {
    std::string sName = pszName != nullptr ? pszName : "";
    SFile* p = new SFile();
    if (EndsWith(sName, "ONE.MUS")) {
        p->aBytes = g_aSong;
    } else if (EndsWith(sName, "TWO.MUS")) {
        p->aBytes.assign(SECOND_SONG, SECOND_SONG + sizeof(SECOND_SONG) - 1);
    } else if (EndsWith(sName, ".acm") || EndsWith(sName, ".ACM")) {
        p->aBytes = SilentSection();
    } else {
        delete p;
        return nullptr;
    }
    return p;
}
size_t Read(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile) {
    SFile* p = static_cast<SFile*>(pFile);
    size_t n = std::min(nSize * nCount, p->aBytes.size() - p->nPosition);
    if (n != 0) memcpy(pBuffer, p->aBytes.data() + p->nPosition, n);
    p->nPosition += n;
    return n;
}
char* Gets(char* pBuffer, int nSize, STREAMFILE pFile) {
    SFile* p = static_cast<SFile*>(pFile);
    int n = 0;
    while (n < nSize - 1 && p->nPosition < p->aBytes.size()) {
        char c = static_cast<char>(p->aBytes[p->nPosition++]);
        pBuffer[n++] = c;
        if (c == '\n') break;
    }
    pBuffer[n] = 0;
    return pBuffer;
}
int Seek(STREAMFILE pFile, long nOffset, int nOrigin) {
    SFile* p = static_cast<SFile*>(pFile);
    if (nOrigin != 0 || nOffset < 0 || static_cast<size_t>(nOffset) > p->aBytes.size()) return -1;
    p->nPosition = static_cast<size_t>(nOffset);
    return 0;
}
int Close(STREAMFILE pFile) {
    delete static_cast<SFile*>(pFile);
    return 0;
}
BOOL Compressed(char*) { return TRUE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > 64 * 1024) return 0;
    static IDirectSound* s_pDevice = [] {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        IDirectSound* p = nullptr;
        if (FAILED(DirectSoundCreate(nullptr, &p, nullptr))) return static_cast<IDirectSound*>(nullptr);
        p->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
        return p;
    }();
    if (s_pDevice == nullptr) return 0;
    g_aSong.assign(pData, pData + nSize);
    soundInit(nullptr, s_pDevice, 16, 8192, 22050);
    musicInit(Compressed);
    musicSetFileHooks(Open, Read, Gets, Seek, Close);
    musicSetFolder("music", "acm");
    const char* aNames[] = {"music/ONE.MUS", "music/TWO.MUS"};
    musicLoadSongs(aNames, 2);
    const MusicSong* pSong = musicGetSong(0);
    for (int j = 0; j < musicSongSectionCount(pSong); j++) {
        sectionFileName(0, musicSongSectionName(pSong, j));
        musicSongTransition(pSong, j, 1);
    }
    musicFindSection(0, "A");
    // A ring primed from the song, then a few refills with the other song
    // queued.
    if (musicPlayAt(0, 0, -1) == MUSIC_OK) {
        musicQueueSong(1, -1, -1);
        std::vector<SHORT> aOut(2 * 8192);
        for (int i = 0; i < 4; i++) {
            DirectSoundRender(s_pDevice, aOut.data(), 8192);
            soundServiceAll();
        }
        musicPlayingSong();
        musicPlayingSection();
        musicPlayingPosition();
    }
    musicShutdown();
    soundShutdown();
    return 0;
}
