// Wave files on arbitrary bytes through the RIFF helpers: the whole-file
// load, and a read of the format, the extra chunks and the data piece by
// piece, as the wave stream reads them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FuzzLoaded.h"
#include "sound/TkWave.h"

namespace {

// One name per process, so fuzzers running side by side never share a file.
std::string TempPath(const char* szKind) {
    static const unsigned s_nTag = std::random_device()();
    std::string sName = "qvfuzzwave-" + std::to_string(s_nTag) + "-" + szKind + ".wav";
    return (std::filesystem::temp_directory_path() / sName).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static const std::string s_sIn = TempPath("in");
    static const std::string s_sOut = TempPath("out");
    static const bool s_bCleanUp = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(s_sIn, ec);
            std::filesystem::remove(s_sOut, ec);
        });
        return true;
    }();
    (void)s_bCleanUp;
    FILE* pFile = fopen(s_sIn.c_str(), "wb");
    if (pFile == nullptr) return 0;
    if (nSize != 0) fwrite(pData, 1, nSize, pFile);
    fclose(pFile);

    UINT nLoaded = 0;
    WAVEFORMATEX* pFormat = nullptr;
    BYTE* pSamples = nullptr;
    if (waveLoad(s_sIn.c_str(), &nLoaded, nullptr, &pFormat, &pSamples) == 0) {
        waveFree(pSamples);
        waveFree(pFormat);
    }

    HMMIO hIn = nullptr;
    MMCKINFO ckRiff = {};
    if (waveOpenRead(s_sIn.c_str(), &hIn, &pFormat, &ckRiff) != 0) return 0;
    HMMIO hOut = nullptr;
    MMCKINFO ckOut = {};
    MMCKINFO ckOutRiff = {};
    if (waveCreate(s_sOut.c_str(), &hOut, pFormat, &ckOut, &ckOutRiff) == 0) {
        MMCKINFO ckIn = {};
        waveCopyExtraChunks(hIn, &ckIn, &ckRiff, hOut);
        mmioClose(hOut, 0);
    }
    MMCKINFO ckData = {};
    if (waveFindData(hIn, &ckData, &ckRiff) == 0) {
        std::vector<BYTE> aPiece(4096);
        UINT nRead = 0;
        while (waveRead(hIn, static_cast<UINT>(aPiece.size()), aPiece.data(), &ckData, &nRead) == 0 && nRead != 0) {
        }
    }
    waveCloseRead(&hIn, &pFormat);
    return 0;
}
