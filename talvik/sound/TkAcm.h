// The compressed audio decoder that music sections and compressed sound
// resources are coded with. It reads its input through a callback, so the
// same decoder serves files and memory, and produces 16-bit samples.
//
// The decoder itself is not part of the engine yet: until it is, every
// stream is refused at open, and compressed sounds are not played.
#pragma once

#include "WinTypes.h"

struct AcmDecoder;

// Copies at most nCount bytes of input into pBuffer; answers how many (0 at
// the end of the input, never negative).
typedef int (*ACMREADPROC)(void* pUser, void* pBuffer, int nCount);

// A decoder, or null with the three outputs 0 when the stream cannot be decoded.
AcmDecoder* acmOpen(ACMREADPROC pfnRead, void* pUser, int* pChannels, int* pSampleRate, int* pSamples);
// Decodes at most nBytes bytes of samples; answers the bytes written (0 once
// the stream is exhausted).
int acmRead(AcmDecoder* pDecoder, void* pBuffer, int nBytes);
void acmClose(AcmDecoder* pDecoder);
