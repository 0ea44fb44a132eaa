// The streaming library's ring: priming, refilling behind the play cursor,
// the range bookkeeping for the music, and starting, stopping and placing
// handles.
#include <algorithm>
#include <cstring>

#include "WinTime.h"
#include "sound/TkMusic.h"
#include "sound/TkRangeList.h"
#include "sound/TkSoundLibInternal.h"

namespace {

// Bytes in one turn of the ring: 16 blocks of 8192 give 131072, so cursor positions run from 0 to
// 131071.
int RingSize(const SoundHandle* h) { return h->m_nBlockCount * h->m_nBlockSize; }

// Looping data: the buffer loops and the data goes back to the loop start.
bool LoopsData(const SoundHandle* h) {
    // LOOPING alone means the data repeats. SoundPrime sets LOOPING together with HAS_END on a
    // streamed sound that plays once, because its ring must go round even though its data ends;
    // testing LOOPING by itself would repeat such a sound.
    return (h->m_dwMode & SOUND_MODE_LOOPING) != 0 && (h->m_dwMode & SOUND_MODE_HAS_END) == 0;
}

// Records what a read put at nRingStart: nBytes of the song and section that
// were current before it, less what the music manager says came from the
// sections after the one that ended in it, which get ranges of their own
// from their offset 0.
void BookRanges(SoundHandle* h, int nSong, int nSection, int nRingStart, int nBytes) {
    // The read must already have happened, while nSong and nSection must have been taken before
    // it, since the read can move the music on. Example: a read of 8192 bytes with 3000 from a new
    // section books 5192 bytes for the old section at its running offset, then 3000 for the new
    // one at offset 0, and leaves m_nSectionOffset at 3000.
    MusicPart aParts[MUSIC_MAX_PARTS];
    const int nParts = musicNewSectionParts(aParts, MUSIC_MAX_PARTS);
    int nNew = 0;
    for (int i = 0; i < nParts; i++) nNew += std::max(aParts[i].m_nBytes, 0);
    // Negative part sizes count as 0 and the sum is held to the bytes read, so nFirst cannot go
    // negative and no range reaches past the read.
    nNew = std::clamp(nNew, 0, std::max(nBytes, 0));
    const int nFirst = nBytes - nNew;
    rangeListInsert(h->m_pRanges, nSong, nSection, nRingStart, nFirst, h->m_nSectionOffset);
    int nAt = nRingStart + nFirst;
    int nLeft = nNew;
    for (int i = 0; i < nParts && nLeft > 0; i++) {
        const int n = std::min(std::max(aParts[i].m_nBytes, 0), nLeft);
        rangeListInsert(h->m_pRanges, aParts[i].m_nSong, aParts[i].m_nSection, nAt, n, 0);
        h->m_nSectionOffset = n;
        nAt += n;
        nLeft -= n;
    }
    // The loop has already left the offset at the length of the last part booked, which is where
    // the next block continues.
    if (nNew > 0) return;
    if (musicCurrentSong() == nSong && musicCurrentSection() == nSection) {
        h->m_nSectionOffset = rangeOffsetAfter(h->m_nSectionOffset, nFirst);
    } else {
        // The section changed exactly at the end of this read, so the next block starts the new
        // one from its beginning.
        h->m_nSectionOffset = 0;
    }
}

HRESULT LockRing(SoundHandle* h, DWORD nOffset, DWORD nBytes, void** pp1, DWORD* pn1, void** pp2, DWORD* pn2) {
    // DirectSound can take a buffer's memory away, and Lock then reports it lost. Restore brings
    // the memory back but not its contents, and the lock is tried once more; a second failure goes
    // to the caller.
    HRESULT hr = h->m_pBuffer->Lock(nOffset, nBytes, pp1, pn1, pp2, pn2, 0);
    if (hr == DSERR_BUFFERLOST) {
        h->m_pBuffer->Restore();
        hr = h->m_pBuffer->Lock(nOffset, nBytes, pp1, pn1, pp2, pn2, 0);
    }
    return hr;
}

// Writes the primed bytes at the start of the ring (where the play cursor
// is set), making the buffer the first time.
int WriteBuffer(SoundHandle* h, const BYTE* pData, int nBytes) {
    // The first prime fixes the buffer's size and format; later primes find the buffer made and
    // only rewrite its contents.
    if (h->m_pBuffer == nullptr) {
        IDirectSound* pDevice = g_cSoundLibrary.m_pDirectSound;
        h->m_cDesc.dwBufferBytes = static_cast<DWORD>(nBytes);
        h->m_cDesc.lpwfxFormat = h->m_pFormat;
        if (pDevice == nullptr || FAILED(pDevice->CreateSoundBuffer(&h->m_cDesc, &h->m_pBuffer, nullptr))) {
            h->m_pBuffer = nullptr;
            return SOUND_ERR_UNKNOWN;
        }
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (FAILED(LockRing(h, 0, static_cast<DWORD>(nBytes), &p1, &n1, &p2, &n2))) return SOUND_ERR_UNKNOWN;
    DWORD nFirst = std::min(n1, static_cast<DWORD>(nBytes));
    memcpy(p1, pData, nFirst);
    // Lock gives a second part only when the range wraps past the buffer's end; otherwise p2 is
    // null and the first part holds everything.
    if (p2 != nullptr) memcpy(p2, pData + nFirst, std::min(n2, static_cast<DWORD>(nBytes) - nFirst));
    if (FAILED(h->m_pBuffer->Unlock(p1, n1, p2, n2))) return SOUND_ERR_UNKNOWN;
    return SOUND_ERR_NONE;
}

// Reads one block through the read callback into the staging block, going
// back to the loop start while looping data allows; answers the callback's
// first count (over-length included) and leaves the block complete.
int ReadBlock(SoundHandle* h, int nRingStart) {
    // The song and section are noted before the read callback runs and handed to BookRanges after
    // it, so the bytes go to the section they were read from. On an over-length answer the whole
    // block is booked and neither the loop handling nor the zero fill runs.
    const SoundCallbacks& c = h->m_cCallbacks;
    const int nSize = h->m_nBlockSize;
    BYTE* pBlock = h->m_pStaging;
    int nAsk = nSize;
    if (h->m_nLoopEnd >= 0 && c.m_pfnTell != nullptr) {
        int nTell = c.m_pfnTell(h->m_nStream);
        // Stops the read at the loop end. With the loop end at 10000, the stream at 8192 and
        // blocks of 8192, only 1808 bytes are asked for, and the loop below fills the rest from
        // the loop start. The sum is 64 bits wide so that a large position cannot overflow.
        if (static_cast<long long>(nTell) + nSize > h->m_nLoopEnd) nAsk = std::max(0, h->m_nLoopEnd - nTell);
    }
    const int nSong = musicCurrentSong();
    const int nSection = musicCurrentSection();
    int nGot = nAsk > 0 ? c.m_pfnRead(h->m_nStream, pBlock, nAsk) : 0;
    const int nFirst = nGot;
    if (nGot > nSize) {
        BookRanges(h, nSong, nSection, nRingStart, nSize);
        return nFirst;
    }
    nGot = std::max(nGot, 0);
    // Data that does not loop books the full block, including the zeros that will pad it. Looping
    // data books only what was read, as each repeat below books its own piece.
    BookRanges(h, nSong, nSection, nRingStart, nGot < nSize && !LoopsData(h) ? nSize : nGot);
    while (nGot < nSize && LoopsData(h)) {
        // The count is tested before it is lowered, so it is the number of extra passes: a count
        // of 2 goes back twice and plays the loop three times.
        if (h->m_nLoopCount == 0) {
            // The last repeat is over: the data goes on past the loop.
            h->m_dwMode &= ~SOUND_MODE_LOOPING;
            h->m_nLoopEnd = -1;
            h->m_nLoopStart = 0;
            int nMore = c.m_pfnRead(h->m_nStream, pBlock + nGot, nSize - nGot);
            nGot += std::clamp(nMore, 0, nSize - nGot);
            break;
        }
        // A count of -1 is left alone and so never reaches 0: the loop goes on for ever.
        if (h->m_nLoopCount > 0) h->m_nLoopCount--;
        c.m_pfnSeek(h->m_nStream, h->m_nLoopStart, 0);
        SoundNotify(h, SOUND_NOTIFY_LOOPED);
        int nWant = nSize - nGot;
        // One pass takes no more than the loop's length, so a short loop goes round several times
        // within a block: a loop of 1000 bytes with 2500 still to fill is read as 1000, 1000 and
        // 500.
        if (h->m_nLoopEnd >= 0) nWant = std::min(nWant, std::max(0, h->m_nLoopEnd - h->m_nLoopStart));
        int nMore = nWant > 0 ? c.m_pfnRead(h->m_nStream, pBlock + nGot, nWant) : 0;
        nMore = std::clamp(nMore, 0, nWant);
        // A loop with nothing in it would go round for ever.
        if (nMore == 0) break;
        BookRanges(h, musicCurrentSong(), musicCurrentSection(), nRingStart + nGot, nMore);
        nGot += nMore;
    }
    // The staging block is reused, so without this the tail would replay bytes of an earlier
    // block.
    if (nGot < nSize) memset(pBlock + nGot, 0, static_cast<size_t>(nSize - nGot));
    return nFirst;
}

// The play cursor of a handle's buffer into nCursor; the error the call
// answers with, SOUND_ERR_NONE when it was read.
int ReadPlayCursor(SoundHandle* h, DWORD& nCursor) {
    // Gives the code back without storing it; the two position queries store it as the last error
    // themselves.
    if (int n = SoundCheck(h)) return n;
    if (h->m_pBuffer == nullptr) return SOUND_ERR_NO_SOUND;
    DWORD nWrite = 0;
    if (FAILED(h->m_pBuffer->GetCurrentPosition(&nCursor, &nWrite))) return SOUND_ERR_UNKNOWN;
    return SOUND_ERR_NONE;
}

}  // namespace

// Fills the ring, or the whole buffer of a loaded sound, from the stream's current place. The
// caller seeks first and, when placing a handle again, clears the ranges and sets
// m_nSectionOffset, because the booking here starts from that offset. The result is only returned,
// so the caller must store it as the last error.
int SoundPrime(SoundHandle* h) {
    if (h == nullptr || h->m_bDead) return SOUND_ERR_NO_SOUND;
    const SoundCallbacks& c = h->m_cCallbacks;
    const int nSong = musicCurrentSong();
    const int nSection = musicCurrentSection();
    h->m_nLength = c.m_pfnSize(h->m_nStream);
    int nPrime = 0;
    if (h->m_dwPlay & SOUND_PLAY_STREAMED) {
        // A handle primed before already has LOOPING and is left as it is, so a later prime cannot
        // turn looping data into data with an end.
        if ((h->m_dwMode & SOUND_MODE_LOOPING) == 0) h->m_dwMode |= SOUND_MODE_LOOPING | SOUND_MODE_HAS_END;
        const int nRing = RingSize(h);
        if (h->m_nLength >= 0 && h->m_nLength <= nRing) {
            // Rounded up to whole blocks: 20000 bytes in blocks of 8192 take 3 blocks, 24576
            // bytes. A negative length goes to the other branch and primes the full ring.
            nPrime = (h->m_nLength + h->m_nBlockSize - 1) / h->m_nBlockSize * h->m_nBlockSize;
        } else {
            nPrime = nRing;
        }
    } else {
        // A handle created with neither play flag becomes a loaded one here, so the tests for
        // LOADED further down can rely on the flag.
        h->m_dwPlay = (h->m_dwPlay & ~SOUND_PLAY_STREAMED) | SOUND_PLAY_LOADED;
        nPrime = h->m_nLength;
    }
    // An empty sound has nothing to prime, and neither has a loaded one whose size callback gives
    // a negative length.
    if (nPrime <= 0) return SOUND_ERR_UNKNOWN;
    BYTE* pData = static_cast<BYTE*>(SoundAlloc(static_cast<size_t>(nPrime)));
    if (pData == nullptr) return SOUND_ERR_NO_MEMORY;
    int nRead = c.m_pfnRead(h->m_nStream, pData, nPrime);
    int nBooked = nRead;
    if (nRead > nPrime) {
        // The over-length marker stands for silence, so the data is zeroed and the full size
        // booked rather than the count returned.
        memset(pData, 0, static_cast<size_t>(nPrime));
        nBooked = nPrime;
    } else if (nRead < nPrime) {
        nRead = std::max(nRead, 0);
        nBooked = nRead;
        if (LoopsData(h) && nRead > 0) {
            // Repeats what was read until the buffer is full: after a read of 1000 bytes, byte
            // 2500 is a copy of byte 500. The test for nRead above 0 keeps the remainder from
            // dividing by zero.
            for (int i = nRead; i < nPrime; i++) pData[i] = pData[i % nRead];
        } else {
            memset(pData + nRead, 0, static_cast<size_t>(nPrime - nRead));
        }
    }
    BookRanges(h, nSong, nSection, 0, nBooked);
    int nResult = WriteBuffer(h, pData, nPrime);
    SoundFree(pData);
    if (h->m_dwPlay & SOUND_PLAY_LOADED) {
        // A loaded sound now has all its data in the buffer, so its stream is closed at once, and
        // -1 keeps a later prime from closing it again.
        if (h->m_nStream != -1) c.m_pfnClose(h->m_nStream);
        h->m_nStream = -1;
    } else if (h->m_pStaging == nullptr) {
        h->m_pStaging = static_cast<BYTE*>(SoundAlloc(static_cast<size_t>(h->m_nBlockSize)));
        // An error from writing the buffer came first and is the one reported.
        if (h->m_pStaging == nullptr && nResult == SOUND_ERR_NONE) nResult = SOUND_ERR_NO_MEMORY;
    }
    return nResult;
}

// Counts how far the cursor has moved, decides whether the sound has ended, then refills the
// blocks the cursor has left. It must run at least once per turn of the ring: a full turn between
// two calls cannot be seen from the cursor and would go uncounted.
void SoundRefill(SoundHandle* h) {
    SSoundLibrary& g = g_cSoundLibrary;
    if (h->m_pBuffer == nullptr || h->m_pStaging == nullptr || (h->m_dwMode & SOUND_MODE_FINISHED) || h->m_bDead) {
        return;
    }
    DWORD nCursor = 0;
    DWORD nWrite = 0;
    if (FAILED(h->m_pBuffer->GetCurrentPosition(&nCursor, &nWrite))) return;
    const int nRing = RingSize(h);
    // When the cursor is below its last value it has wrapped: in a ring of 131072, going from
    // 130000 to 2000 is an advance of 3072.
    h->m_nPlayed += nCursor >= h->m_nLastCursor ? nCursor - h->m_nLastCursor
                                                : static_cast<DWORD>(nRing) - h->m_nLastCursor + nCursor;
    if (h->m_dwMode & SOUND_MODE_HAS_END) {
        // A handle with SOURCE_ENDS does not end by its byte count; it finishes on the first pass
        // that finds EXHAUSTED set.
        if (h->m_dwPlay & SOUND_PLAY_SOURCE_ENDS) {
            if (h->m_dwMode & SOUND_MODE_EXHAUSTED) h->m_dwMode |= SOUND_MODE_FINISHED;
        } else if (h->m_nPlayed >= h->m_nLength) {
            // FINISHED makes the next soundService send the end notification; EXHAUSTED makes the
            // blocks written below silent, so no old data is heard until then.
            h->m_dwMode |= SOUND_MODE_FINISHED | SOUND_MODE_EXHAUSTED;
        }
    }
    h->m_nLastCursor = nCursor;
    // Folds the count into 1..length: with a length of 10000, 10000 stays and 10001 becomes 1. It
    // has to follow the end test above, which needs the unfolded count.
    if (h->m_nLength > 0 && h->m_nPlayed > h->m_nLength) h->m_nPlayed = (h->m_nPlayed - 1) % h->m_nLength + 1;

    const int nCursorBlock = static_cast<int>(nCursor) / h->m_nBlockSize;
    // The cursor is still inside the block to be written next, so nothing is free. This is also
    // the state just after a prime, with both at block 0.
    if (nCursorBlock == h->m_nNextBlock) return;
    // The block under the cursor is never counted. With 16 blocks, the next block 14 and the
    // cursor in block 2, the free ones are 14, 15, 0 and 1: 16 - 14 + 2 = 4.
    int nBlocks = nCursorBlock > h->m_nNextBlock ? nCursorBlock - h->m_nNextBlock
                                                 : h->m_nBlockCount - h->m_nNextBlock + nCursorBlock;
    if (static_cast<long long>(nBlocks) * h->m_nBlockSize >= h->m_nRefillLimit) {
        nBlocks = std::max(1, (h->m_nRefillLimit + h->m_nBlockSize - 1) / h->m_nBlockSize);
    }
    // Too few blocks are free to be worth a pass. m_nNextBlock stays, so they are counted again
    // next time together with those freed since.
    if (nBlocks < h->m_nMinRefill) return;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    const DWORD nStart = static_cast<DWORD>(h->m_nNextBlock * h->m_nBlockSize);
    if (FAILED(LockRing(h, nStart, static_cast<DWORD>(nBlocks * h->m_nBlockSize), &p1, &n1, &p2, &n2))) return;
    if (static_cast<long long>(n1) + n2 != static_cast<long long>(nBlocks) * h->m_nBlockSize) {
        nBlocks = static_cast<int>((static_cast<long long>(n1) + n2) / h->m_nBlockSize);
        if (nBlocks < h->m_nMinRefill) {
            h->m_pBuffer->Unlock(p1, n1, p2, n2);
            return;
        }
    }
    BYTE* aParts[2] = {static_cast<BYTE*>(p1), static_cast<BYTE*>(p2)};
    const DWORD aSizes[2] = {n1, p2 != nullptr ? n2 : 0};
    int nPart = 0;
    DWORD nUsed = 0;
    for (int i = 0; i < nBlocks; i++) {
        // Where the block lies in the ring, for the range list only; the copying below follows the
        // locked parts instead. Block numbers wrap, so with 16 blocks, next block 14 and i = 2
        // this is block 0.
        const int nRingStart = ((h->m_nNextBlock + i) % h->m_nBlockCount) * h->m_nBlockSize;
        if (h->m_dwMode & SOUND_MODE_EXHAUSTED) {
            memset(h->m_pStaging, 0, static_cast<size_t>(h->m_nBlockSize));
        } else {
            int nGot = ReadBlock(h, nRingStart);
            if (nGot > h->m_nBlockSize) {
                // With 16 blocks the 18th over-length read in a row triggers this, more than a
                // whole ring of them. The counter is not reset here, so a further over-length read
                // reports again until a normal block arrives.
                if (++g.m_nOverLength > h->m_nBlockCount + 1) {
                    // The blocks copied so far stay; the next pass writes
                    // the rest again.
                    h->m_pBuffer->Unlock(p1, n1, p2, n2);
                    SoundNotify(h, SOUND_NOTIFY_OVERLENGTH);
                    return;
                }
            } else {
                g.m_nOverLength = 0;
            }
        }
        // Into the first locked part, and on into the second.
        const BYTE* pSource = h->m_pStaging;
        DWORD nLeft = static_cast<DWORD>(h->m_nBlockSize);
        // nPart and nUsed live outside the block loop, so each block continues where the one
        // before ended, and a block may be split where the ring wraps.
        while (nLeft > 0 && nPart < 2) {
            DWORD nRoom = aSizes[nPart] - nUsed;
            if (nRoom == 0) {
                nPart++;
                nUsed = 0;
                continue;
            }
            DWORD n = std::min(nLeft, nRoom);
            memcpy(aParts[nPart] + nUsed, pSource, n);
            nUsed += n;
            pSource += n;
            nLeft -= n;
        }
    }
    h->m_pBuffer->Unlock(p1, n1, p2, n2);
    h->m_nNextBlock = nCursorBlock;
}

// ---------------------------------------------------------------------------
// Starting, stopping and placing

int soundPlay(SoundHandle* h) { return soundPlayFrom(h, -1); }

// A negative position continues from the cursor, rewinding first only if the sound had reached its
// end.
int soundPlayFrom(SoundHandle* h, int nPosition) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if (h->m_pBuffer == nullptr) return SoundSetError(SOUND_ERR_NO_SOUND);
    // A position primes the ring from there, which is all a rewind would
    // do first: priming twice would read the data source on past where the
    // position is taken from.
    if (nPosition >= 0) {
        // soundSetPosition and soundRewind have already stored their error, so it is passed on as
        // it is.
        if (int n = soundSetPosition(h, nPosition)) return n;
        h->m_dwState &= ~SOUND_STATE_DONE;
    } else if (h->m_dwState & SOUND_STATE_DONE) {
        if (int n = soundRewind(h)) return n;
    }
    soundSetVolume(h, h->m_nVolume);
    // A streamed sound always has LOOPING after its prime, so its ring goes round. A loaded one
    // without it plays once and stops by itself, which soundService sees in the buffer's status.
    if (FAILED(h->m_pBuffer->Play(0, 0, (h->m_dwMode & SOUND_MODE_LOOPING) ? DSBPLAY_LOOPING : 0))) {
        return SoundSetError(SOUND_ERR_UNKNOWN);
    }
    // The ring's next block stays where the last prime or refill left it:
    // after a pause the blocks ahead of the cursor are still to be heard.
    if ((h->m_dwState & SOUND_STATE_PLAYING) == 0) {
        h->m_dwState |= SOUND_STATE_PLAYING;
        g_cSoundLibrary.m_nPlaying++;
    }
    return SoundSetError(SOUND_ERR_NONE);
}

int soundStop(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if ((h->m_dwState & SOUND_STATE_PLAYING) == 0) return SoundSetError(SOUND_ERR_NOT_PLAYING);
    if (!SoundStopBuffer(h)) return SoundSetError(SOUND_ERR_UNKNOWN);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundPause(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    // Tested before PLAYING, because a paused handle no longer plays and would otherwise be
    // answered with 27 instead of 28.
    if (h->m_dwState & SOUND_STATE_PAUSED) return SoundSetError(SOUND_ERR_ALREADY_PAUSED);
    if ((h->m_dwState & SOUND_STATE_PLAYING) == 0) return SoundSetError(SOUND_ERR_NOT_PLAYING);
    DWORD nCursor = 0;
    DWORD nWrite = 0;
    // The cursor is taken before the buffer is stopped, so soundResume can put it back in the same
    // place.
    if (h->m_pBuffer != nullptr && SUCCEEDED(h->m_pBuffer->GetCurrentPosition(&nCursor, &nWrite))) {
        h->m_nPausedPosition = nCursor;
    }
    h->m_dwState |= SOUND_STATE_PAUSED;
    if (!SoundStopBuffer(h)) return SoundSetError(SOUND_ERR_UNKNOWN);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundResume(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if ((h->m_dwState & SOUND_STATE_PLAYING) || (h->m_dwState & SOUND_STATE_PAUSED) == 0) {
        return SoundSetError(SOUND_ERR_NOT_PAUSED);
    }
    if (h->m_pBuffer != nullptr) h->m_pBuffer->SetCurrentPosition(h->m_nPausedPosition);
    h->m_dwState &= ~SOUND_STATE_PAUSED;
    h->m_nPausedPosition = 0;
    // The data in the ring and m_nNextBlock are untouched by a pause, so playing goes on without a
    // new prime unless the handle is marked DONE.
    return soundPlay(h);
}

int soundPauseAll() {
    CSoundLibraryLock lock;
    for (SoundHandle* h = g_cSoundLibrary.m_pHandles; h != nullptr; h = h->m_pNext) soundPause(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundResumeAll() {
    CSoundLibraryLock lock;
    // Handles that are not paused refuse and are passed over; those paused one by one through
    // soundPause are resumed as well.
    for (SoundHandle* h = g_cSoundLibrary.m_pHandles; h != nullptr; h = h->m_pNext) soundResume(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundRewind(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if (h->m_pBuffer == nullptr) return SoundSetError(SOUND_ERR_NO_SOUND);
    if (h->m_dwPlay & SOUND_PLAY_STREAMED) {
        // The stream goes back first, as SoundPrime reads from wherever it stands. The flags,
        // counters and ranges are also reset before the prime, which books its ranges at ring
        // position 0 and section offset 0.
        h->m_cCallbacks.m_pfnSeek(h->m_nStream, 0, 0);
        h->m_dwMode &= ~(SOUND_MODE_FINISHED | SOUND_MODE_EXHAUSTED);
        h->m_nNextBlock = 0;
        h->m_nLastCursor = 0;
        h->m_nPlayed = 0;
        rangeListClear(h->m_pRanges);
        h->m_nSectionOffset = 0;
        if (FAILED(h->m_pBuffer->SetCurrentPosition(0))) return SoundSetError(SOUND_ERR_UNKNOWN);
        h->m_dwState &= ~SOUND_STATE_DONE;
        return SoundSetError(SoundPrime(h));
    }
    // A loaded sound keeps all its data in the buffer, so only the cursor moves.
    if (FAILED(h->m_pBuffer->SetCurrentPosition(0))) return SoundSetError(SOUND_ERR_UNKNOWN);
    h->m_dwState &= ~SOUND_STATE_DONE;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundSetPosition(SoundHandle* h, int nPosition) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if (h->m_pBuffer == nullptr) return SoundSetError(SOUND_ERR_NO_SOUND);
    if (nPosition < 0) nPosition = 0;
    if ((h->m_dwPlay & SOUND_PLAY_STREAMED) == 0) {
        if (FAILED(h->m_pBuffer->SetCurrentPosition(static_cast<DWORD>(nPosition)))) {
            return SoundSetError(SOUND_ERR_UNKNOWN);
        }
        return SoundSetError(SOUND_ERR_NONE);
    }
    // Streams are placed by whole blocks: position 20000 with blocks of 8192 seeks to 16384.
    const int nBlockStart = nPosition / h->m_nBlockSize * h->m_nBlockSize;
    h->m_nLength = h->m_cCallbacks.m_pfnSize(h->m_nStream);
    h->m_cCallbacks.m_pfnSeek(h->m_nStream, nBlockStart, 0);
    // With FINISHED left set, SoundRefill would return at once and the ring would never be
    // refilled.
    h->m_dwMode &= ~(SOUND_MODE_FINISHED | SOUND_MODE_EXHAUSTED);
    // The whole ring is primed from the block of the position and the
    // cursor goes to its start: the refill starts behind it at block 0, and
    // the primed ranges carry the offsets their bytes have in the section.
    h->m_nNextBlock = 0;
    h->m_nPlayed = nPosition;
    rangeListClear(h->m_pRanges);
    h->m_nSectionOffset = nBlockStart;
    if (int n = SoundPrime(h)) return SoundSetError(n);
    if (FAILED(h->m_pBuffer->SetCurrentPosition(0))) return SoundSetError(SOUND_ERR_UNKNOWN);
    // Must match the cursor just set to 0; an old value would make the next refill take the jump
    // for played bytes.
    h->m_nLastCursor = 0;
    return SoundSetError(SOUND_ERR_NONE);
}

int soundGetPosition(SoundHandle* h) {
    CSoundLibraryLock lock;
    DWORD nCursor = 0;
    if (int n = ReadPlayCursor(h, nCursor)) return SoundSetError(n);
    // Stored on success too: a position of 21 or 22 looks the same as a refusal, and only the last
    // error tells them apart.
    SoundSetError(SOUND_ERR_NONE);
    if ((h->m_dwPlay & SOUND_PLAY_STREAMED) == 0) return static_cast<int>(nCursor);
    // Adds what was played since the last refill without storing it, so the next SoundRefill still
    // counts it once. With 50000 played, the last cursor at 130000 and the cursor now at 2000 in a
    // ring of 131072, the answer is 53072.
    long long nAdvance = nCursor >= h->m_nLastCursor ? static_cast<long long>(nCursor) - h->m_nLastCursor
                                                     : static_cast<long long>(RingSize(h)) - h->m_nLastCursor + nCursor;
    return static_cast<int>(std::min<long long>(h->m_nPlayed + nAdvance, 0x7FFFFFFF));
}

int soundGetPlayCursor(SoundHandle* h) {
    CSoundLibraryLock lock;
    DWORD nCursor = 0;
    if (int n = ReadPlayCursor(h, nCursor)) return SoundSetError(n);
    SoundSetError(SOUND_ERR_NONE);
    // A place in the buffer, not in the stream: for streamed sounds it is on the same scale as the
    // ring positions booked in the range list.
    return static_cast<int>(nCursor);
}

// ---------------------------------------------------------------------------
// Servicing

int soundService(SoundHandle* h) {
    CSoundLibraryLock lock;
    if (int n = SoundCheck(h)) return SoundSetError(n);
    if ((h->m_dwState & SOUND_STATE_PLAYING) == 0 || (h->m_dwState & SOUND_STATE_PAUSED)) {
        return SoundSetError(SOUND_ERR_NOT_PLAYING);
    }
    DWORD dwStatus = 0;
    if (h->m_pBuffer == nullptr || FAILED(h->m_pBuffer->GetStatus(&dwStatus))) {
        return SoundSetError(SOUND_ERR_UNKNOWN);
    }
    // A sound ends in two ways: SoundRefill marked a stream FINISHED, whose ring would otherwise
    // go round for ever, or the buffer of a loaded sound ran out and stopped.
    if ((h->m_dwMode & SOUND_MODE_FINISHED) || (dwStatus & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) == 0) {
        SoundNotify(h, SOUND_NOTIFY_END);
        // The notify routine may have released the handle, and then nothing more may be done with
        // it.
        if (h->m_bDead) return SoundSetError(SOUND_ERR_NONE);
        if (h->m_dwPlay & SOUND_PLAY_RELEASE_AT_END) {
            soundRelease(h);
        } else {
            // DONE makes the next soundPlay start again from the beginning.
            h->m_dwState |= SOUND_STATE_DONE;
            SoundStopBuffer(h);
        }
        return SoundSetError(SOUND_ERR_NONE);
    }
    if (h->m_dwPlay & SOUND_PLAY_STREAMED) SoundRefill(h);
    return SoundSetError(SOUND_ERR_NONE);
}

int soundServiceAll() {
    CSoundLibraryLock lock;
    SSoundLibrary& g = g_cSoundLibrary;
    if (!g.m_bInitialized) return SoundSetError(SOUND_ERR_NOT_INITIALIZED);
    SoundBeginWalk();
    // The fade steps that are due, at most a few to catch up after a stall.
    if (g.m_bFadeTimer) {
        const DWORD nNow = GetTickCount();
        // The signed difference stays right when GetTickCount wraps to 0. With the next step due
        // at 1000 and the time 1090, the steps for 1000, 1040 and 1080 run and the next is due at
        // 1120. The flag is tested each time because soundFadeTick clears it when the last fade
        // ends.
        for (int nSteps = 0; g.m_bFadeTimer && static_cast<int>(nNow - g.m_nNextFadeTick) >= 0; nSteps++) {
            if (nSteps == 4) {
                // After four steps the rest of the delay is dropped, so after a long stall a fade
                // ends later instead of jumping to its target.
                g.m_nNextFadeTick = nNow + SOUND_FADE_PERIOD_MS;
                break;
            }
            soundFadeTick();
            g.m_nNextFadeTick += SOUND_FADE_PERIOD_MS;
        }
    }
    // The handles as they stand: a service may release some and make new
    // ones. A walk nested in a notify routine gets a vector of its own; this
    // one is kept for the next walk.
    std::vector<SoundHandle*> aWalk;
    aWalk.swap(g.m_aWalk);
    aWalk.clear();
    for (SoundHandle* h = g.m_pHandles; h != nullptr; h = h->m_pNext) aWalk.push_back(h);
    for (SoundHandle* h : aWalk) {
        // An earlier service in this walk may have released this handle. Its memory stays readable
        // until SoundEndWalk, so the test is allowed.
        if (!h->m_bDead) soundService(h);
    }
    // Drops the pointers but keeps the capacity, which goes back to the library for the next walk.
    aWalk.clear();
    g.m_aWalk.swap(aWalk);
    SoundEndWalk();
    return SoundSetError(SOUND_ERR_NONE);
}
