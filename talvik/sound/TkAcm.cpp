#include "sound/TkAcm.h"

#include <atomic>

#include "WinDebug.h"

AcmDecoder* acmOpen(ACMREADPROC /*pfnRead*/, void* /*pUser*/, int* pChannels, int* pSampleRate, int* pSamples) {
    if (pChannels != nullptr) *pChannels = 0;
    if (pSampleRate != nullptr) *pSampleRate = 0;
    if (pSamples != nullptr) *pSamples = 0;
    static std::atomic<bool> s_bReported{false};
    if (!s_bReported.exchange(true)) PlatformLog("Compressed audio cannot be decoded yet; such sounds stay silent");
    return nullptr;
}

int acmRead(AcmDecoder* /*pDecoder*/, void* /*pBuffer*/, int /*nBytes*/) { return 0; }

void acmClose(AcmDecoder* /*pDecoder*/) {}
