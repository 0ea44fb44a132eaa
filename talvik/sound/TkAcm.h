// The compressed audio decoder that music sections and compressed sound
// resources are coded with. It reads its input through a callback, so the
// same decoder serves files (the stream table) and memory (compressed sound
// resources), and produces one sequence of 16-bit samples; a stream of
// several channels comes out already interleaved.
//
// The stream is one bit stream read least significant bit first: a 14-byte
// header (signature 97 28 03, version 1, the sample count, channels, sample
// rate, then 4 bits of transform levels L and 12 bits of rows R), then
// blocks of 2^L columns by R rows, each coded column by column with one of
// the filler kinds and then run through L levels of the inverse transform.
//
// Threads: a decoder belongs to whoever opened it. Decoders share nothing
// that changes, so the sound thread and resource loading decode side by side.
#pragma once

#include <string>

#include "WinTypes.h"

struct AcmDecoder;

#define ACM_SIGNATURE 0x032897u
#define ACM_VERSION 1u
#define ACM_HEADER_SIZE 14
#define ACM_INPUT_SIZE 512
// The most values a block may hold (16 MB of block and transform memory at
// most). A header may claim up to 2^15 columns of 4095 rows, half a
// gigabyte; the decoder refuses what no stream of this system comes near.
#define ACM_MAX_BLOCK_VALUES (1 << 20)

// Copies at most nCount bytes of input into pBuffer; answers how many (0 at
// the end of the input, never negative).
typedef int (*ACMREADPROC)(void* pUser, void* pBuffer, int nCount);

// A decoder, or null with the three outputs 0 when the header is refused (a
// wrong signature or version, no rows, a block beyond ACM_MAX_BLOCK_VALUES)
// or memory is short. The sample count is of all channels together.
// A refused header is logged, unless pRefusal is given: then it receives
// what was wrong, for a caller that names the file and logs it once.
AcmDecoder* acmOpen(ACMREADPROC pfnRead, void* pUser, int* pChannels, int* pSampleRate, int* pSamples,
                    std::string* pRefusal = nullptr);
// Decodes at most nBytes bytes of samples (whole samples only) into pBuffer;
// answers the bytes written: 0 once every sample of the stream was produced,
// or after a block with an invalid filler kind.
int acmRead(AcmDecoder* pDecoder, void* pBuffer, int nBytes);
// Frees the decoder; null is allowed.
void acmClose(AcmDecoder* pDecoder);
