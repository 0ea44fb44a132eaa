// Plays one uncompressed wave file from disk through a sound buffer of 1.2
// seconds in six parts, refilled a part at a time: one stream for the
// program. The mixer names the file (CSoundMixer::FileExists) and opens it
// (CSoundMixer::StartWaveStream); its sound thread refills the playing
// stream every service step.
//
// Threads: every call takes the stream's own lock; the mixer calls in under
// its lock (the mixer's lock comes first).
#pragma once

#include "WinSound.h"
#include "WinTypes.h"

#define WAVESTREAM_ERR_OPEN (-100)
#define WAVESTREAM_ERR_FORMAT (-101)
#define WAVESTREAM_ERR_BUFFER (-102)
#define WAVESTREAM_ERR_DATA (-103)

// The file the stream opens next; FALSE (nothing kept) for a path too long.
BOOL waveStreamSetPath(const char* pszPath);
// Opens the file and primes the whole buffer; 0 or a WAVESTREAM_ERR_ code.
int waveStreamOpen(IDirectSound* pDirectSound);
// Plays the opened buffer from its start, looping.
void waveStreamPlay();
// Stops and closes the stream.
void waveStreamStop();
// The refill of one part; for a periodic caller (well within 0.2 seconds).
void TimeFunc();
// The service step: refills a playing stream, and ends one whose data ran out.
void waveStreamService();

BOOL waveStreamIsOpen();
BOOL waveStreamIsPlaying();
DWORD waveStreamGetBufferSize();
DWORD waveStreamGetPartSize();
