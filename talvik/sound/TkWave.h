// Reading and writing RIFF wave files through the multimedia file functions:
// open and find the samples, read them through the file's buffer, write a
// new file chunk by chunk, copy the display and playlist chunks of one file
// into another, and load or save a whole file at once.
//
// Results: 0 for success, a WAVE_ERR_ code, or the multimedia file
// functions' own code passed on. Every failure frees what the call
// allocated and closes what it opened. Format blocks and sample data handed
// out are freed with waveFree.
#pragma once

#include "WinMmio.h"
#include "WinSound.h"
#include "WinTypes.h"

#define WAVE_ERR_MEMORY 0xE000
#define WAVE_ERR_OPEN 0xE100
#define WAVE_ERR_NOT_WAVE 0xE101
#define WAVE_ERR_READ 0xE102
#define WAVE_ERR_CORRUPT 0xE103
#define WAVE_ERR_WRITE 0xE104

// The 16 bytes of the plain format.
#define WAVE_FORMAT_BYTES 16

// Opens a wave file and reads its format into a new block (18 bytes and the
// extra bytes of a format other than PCM); the file stands after the format
// chunk.
int waveOpenRead(LPCSTR pszFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF);
// Finds the "data" chunk; its size is what waveRead may still read.
int waveFindData(HMMIO hmmioIn, MMCKINFO* pckIn, const MMCKINFO* pckInRIFF);
// Reads at most what is left of the data chunk, counting it down.
int waveRead(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* pcbActualRead);
int waveCloseRead(HMMIO* phmmioIn, WAVEFORMATEX** ppwfxSrc);

// Creates a file with its RIFF, format and fact chunks.
int waveCreate(LPCSTR pszFileName, HMMIO* phmmioOut, const WAVEFORMATEX* pwfxDest, MMCKINFO* pckOut,
               MMCKINFO* pckOutRIFF);
// Starts the data chunk and takes the file's buffer for waveWrite.
int waveBeginData(HMMIO hmmioOut, MMCKINFO* pckOut, MMIOINFO* pmmioinfoOut);
int waveWrite(HMMIO hmmioOut, UINT cbWrite, const BYTE* pbSrc, MMCKINFO* pckOut, UINT* pcbActualWrite,
              MMIOINFO* pmmioinfoOut);
// Ends the data and RIFF chunks, writes the sample count into the fact
// chunk and closes the file.
int waveCloseWrite(HMMIO* phmmioOut, MMCKINFO* pckOut, MMCKINFO* pckOutRIFF, MMIOINFO* pmmioinfoOut, DWORD cSamples);

// Copies every "DISP" and "plst" chunk of the input into the output; the
// input stands at the start of its chunks again afterwards.
int waveCopyExtraChunks(HMMIO hmmioIn, MMCKINFO* pckIn, const MMCKINFO* pckInRIFF, HMMIO hmmioOut);
// Copies one chunk (the input stands at its data) with its identifier and size.
BOOL waveCopyChunk(HMMIO hmmioIn, HMMIO hmmioOut, const MMCKINFO* pckIn);

// The whole file: its format and samples. The sample count is not read.
int waveLoad(LPCSTR pszFileName, UINT* pcbSize, DWORD* pcSamples, WAVEFORMATEX** ppwfxInfo, BYTE** ppbData);
int waveSave(LPCSTR pszFileName, UINT cbSize, DWORD cSamples, const WAVEFORMATEX* pwfxDest, const BYTE* pbData);

void waveFree(void* pBlock);
