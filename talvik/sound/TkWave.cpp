/*
 * Reads and writes RIFF wave files on top of the Windows mmio functions, moving sample data
 * directly through the file's own I/O buffer. Reading goes from waveOpenRead to waveFindData to
 * repeated waveRead calls, with the data chunk's size field serving as the count of bytes left.
 * Writing goes from waveCreate to waveBeginData, waveWrite and waveCloseWrite; chunk sizes and the
 * sample count are filled in at the end, when they are known. Between waveBeginData and
 * waveCloseWrite the caller's MMIOINFO holds the current buffer position, so the same structure
 * must be passed through all three calls. waveLoad and waveSave run these sequences for a whole
 * file.
 */
#include "sound/TkWave.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/TkReader.h"

namespace {

const FOURCC FOURCC_WAVE = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC FOURCC_FMT = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC FOURCC_DATA = mmioFOURCC('d', 'a', 't', 'a');
const FOURCC FOURCC_FACT = mmioFOURCC('f', 'a', 'c', 't');
const FOURCC FOURCC_DISP = mmioFOURCC('D', 'I', 'S', 'P');
const FOURCC FOURCC_PLST = mmioFOURCC('p', 'l', 's', 't');
// Chunks are copied through a buffer of this size, whatever they claim.
const UINT COPY_PIECE = 65536;

// Low byte first, as RIFF files store numbers, whatever the byte order in memory: 0x1234 becomes
// 34 12.
void PutWord(BYTE* p, WORD n) {
    p[0] = static_cast<BYTE>(n);
    p[1] = static_cast<BYTE>(n >> 8);
}

void PutDword(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (8 * i));
}

// The format's bytes as the "fmt " chunk holds them: 16, or 18 and the
// extra bytes for a format other than PCM.
UINT FormatBytes(const WAVEFORMATEX* pwfx, BYTE* pOut) {
    // The output needs room for sizeof(WAVEFORMATEX) + cbSize bytes. Each field is written at its
    // file offset, so the layout does not depend on the structure's packing.
    PutWord(pOut, pwfx->wFormatTag);
    PutWord(pOut + 2, pwfx->nChannels);
    PutDword(pOut + 4, pwfx->nSamplesPerSec);
    PutDword(pOut + 8, pwfx->nAvgBytesPerSec);
    PutWord(pOut + 12, pwfx->nBlockAlign);
    PutWord(pOut + 14, pwfx->wBitsPerSample);
    if (pwfx->wFormatTag == WAVE_FORMAT_PCM) return WAVE_FORMAT_BYTES;
    PutWord(pOut + 16, pwfx->cbSize);
    // The extra bytes are expected directly behind the structure in the same block, which is how
    // waveOpenRead lays them out.
    if (pwfx->cbSize != 0) memcpy(pOut + 18, reinterpret_cast<const BYTE*>(pwfx) + sizeof(WAVEFORMATEX), pwfx->cbSize);
    return sizeof(WAVEFORMATEX) + pwfx->cbSize;
}

// Closes and frees what a failed open or load holds.
int Fail(int nError, HMMIO* phmmio, WAVEFORMATEX** ppwfx) {
    // Either pointer may be null when the caller has nothing of that kind to give up. What is
    // freed or closed is also set to null, so the caller is not left with a dangling handle or
    // block.
    if (ppwfx != nullptr && *ppwfx != nullptr) {
        free(*ppwfx);
        *ppwfx = nullptr;
    }
    if (phmmio != nullptr && *phmmio != nullptr) {
        mmioClose(*phmmio, 0);
        *phmmio = nullptr;
    }
    // The code is handed back unchanged so that callers can clean up and return in one statement.
    return nError;
}

}  // namespace

// Pairs with the malloc calls in waveOpenRead and waveLoad, so callers need not know the
// allocator.
void waveFree(void* pBlock) { free(pBlock); }

int waveOpenRead(LPCSTR pszFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF) {
    *ppwfxInfo = nullptr;
    *phmmioIn = mmioOpenA(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (*phmmioIn == nullptr) return WAVE_ERR_OPEN;
    HMMIO hmmio = *phmmioIn;
    // With no parent and no search flag this enters the file's first chunk, whatever it is; the
    // identifier and form type are therefore checked next.
    int nError = static_cast<int>(mmioDescend(hmmio, pckInRIFF, nullptr, 0));
    if (nError != 0) return Fail(nError, phmmioIn, ppwfxInfo);
    if (pckInRIFF->ckid != FOURCC_RIFF || pckInRIFF->fccType != FOURCC_WAVE) {
        return Fail(WAVE_ERR_NOT_WAVE, phmmioIn, ppwfxInfo);
    }
    MMCKINFO ckIn = {};
    ckIn.ckid = FOURCC_FMT;
    nError = static_cast<int>(mmioDescend(hmmio, &ckIn, pckInRIFF, MMIO_FINDCHUNK));
    if (nError != 0) return Fail(nError, phmmioIn, ppwfxInfo);
    // A shorter chunk would make the read below run into the chunk that follows.
    if (ckIn.cksize < WAVE_FORMAT_BYTES) return Fail(WAVE_ERR_NOT_WAVE, phmmioIn, ppwfxInfo);
    BYTE aFormat[WAVE_FORMAT_BYTES];
    if (mmioRead(hmmio, reinterpret_cast<char*>(aFormat), WAVE_FORMAT_BYTES) != WAVE_FORMAT_BYTES) {
        return Fail(WAVE_ERR_READ, phmmioIn, ppwfxInfo);
    }
    // The fields are taken one by one from the raw bytes, in file order; cbSize is not among these
    // 16 and is read separately below.
    CReader cReader(aFormat, WAVE_FORMAT_BYTES);
    WAVEFORMATEX cFormat = {};
    cReader.ReadWord(cFormat.wFormatTag);
    cReader.ReadWord(cFormat.nChannels);
    cReader.ReadDword(cFormat.nSamplesPerSec);
    cReader.ReadDword(cFormat.nAvgBytesPerSec);
    cReader.ReadWord(cFormat.nBlockAlign);
    cReader.ReadWord(cFormat.wBitsPerSample);
    WORD nExtra = 0;
    // A PCM chunk may also carry a size word, but it is not looked at: cbSize becomes 0 and the
    // ascend below skips whatever is left of the chunk.
    if (cFormat.wFormatTag != WAVE_FORMAT_PCM) {
        BYTE aExtra[2];
        if (mmioRead(hmmio, reinterpret_cast<char*>(aExtra), 2) != 2)
            return Fail(WAVE_ERR_NOT_WAVE, phmmioIn, ppwfxInfo);
        // Low byte first: the bytes 20 00 (hexadecimal) give 32 extra bytes. A WORD bounds the
        // allocation below to 65535 bytes beyond the structure.
        nExtra = static_cast<WORD>(aExtra[0] | (aExtra[1] << 8));
        // The extra bytes must lie inside the format chunk.
        if (ckIn.cksize < sizeof(WAVEFORMATEX) + static_cast<DWORD>(nExtra)) {
            return Fail(WAVE_ERR_NOT_WAVE, phmmioIn, ppwfxInfo);
        }
    }
    cFormat.cbSize = nExtra;
    *ppwfxInfo = static_cast<WAVEFORMATEX*>(malloc(sizeof(WAVEFORMATEX) + nExtra));
    if (*ppwfxInfo == nullptr) return Fail(WAVE_ERR_MEMORY, phmmioIn, ppwfxInfo);
    memcpy(*ppwfxInfo, &cFormat, sizeof(WAVEFORMATEX));
    if (nExtra != 0 && mmioRead(hmmio, reinterpret_cast<char*>(*ppwfxInfo) + sizeof(WAVEFORMATEX), nExtra) != nExtra) {
        return Fail(WAVE_ERR_NOT_WAVE, phmmioIn, ppwfxInfo);
    }
    // Moves to the end of the format chunk, past any bytes not read, so that the next descend
    // starts at a chunk header.
    nError = static_cast<int>(mmioAscend(hmmio, &ckIn, 0));
    if (nError != 0) return Fail(nError, phmmioIn, ppwfxInfo);
    return 0;
}

int waveFindData(HMMIO hmmioIn, MMCKINFO* pckIn, const MMCKINFO* pckInRIFF) {
    // The RIFF chunk's data begins with the four-byte form type, and the first subchunk follows
    // it. For a RIFF chunk at the start of the file dwDataOffset is 8, so the search starts at 12.
    // Seeking first makes the result independent of the current position, so the same call also
    // rewinds to the first sample and restores the full size in pckIn.
    if (mmioSeek(hmmioIn, static_cast<LONG>(pckInRIFF->dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) {
        return WAVE_ERR_READ;
    }
    pckIn->ckid = FOURCC_DATA;
    return static_cast<int>(mmioDescend(hmmioIn, pckIn, pckInRIFF, MMIO_FINDCHUNK));
}

int waveRead(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* pcbActualRead) {
    *pcbActualRead = 0;
    // The samples are copied straight out of the file's buffer: mmioGetInfo fetches its pointers,
    // the loop moves pchNext, and mmioSetInfo hands the new position back. No other call on this
    // file may come between the two.
    MMIOINFO cInfo;
    int nError = static_cast<int>(mmioGetInfo(hmmioIn, &cInfo, 0));
    if (nError != 0) return nError;
    // With 1000 bytes left, a request for 4096 gives 1000. Once nothing is left the call succeeds
    // with a count of 0, which is how callers see the end of the data.
    UINT cbDataIn = std::min<UINT>(cbRead, pckIn->cksize);
    // The whole amount is counted off before copying, and a failure below does not put it back.
    // The caller's count stays 0 until everything has succeeded.
    pckIn->cksize -= cbDataIn;
    UINT nDone = 0;
    while (nDone < cbDataIn) {
        if (cInfo.pchNext == cInfo.pchEndRead) {
            nError = static_cast<int>(mmioAdvance(hmmioIn, &cInfo, MMIO_READ));
            if (nError != 0) return nError;
            // Still nothing after a refill means the file ends before the chunk's stated size.
            if (cInfo.pchNext == cInfo.pchEndRead) return WAVE_ERR_CORRUPT;
        }
        UINT nRun = std::min<UINT>(cbDataIn - nDone, static_cast<UINT>(cInfo.pchEndRead - cInfo.pchNext));
        memcpy(pbDest + nDone, cInfo.pchNext, nRun);
        cInfo.pchNext += nRun;
        nDone += nRun;
    }
    nError = static_cast<int>(mmioSetInfo(hmmioIn, &cInfo, 0));
    if (nError != 0) return nError;
    *pcbActualRead = cbDataIn;
    return 0;
}

int waveCloseRead(HMMIO* phmmioIn, WAVEFORMATEX** ppwfxSrc) {
    // Used here for its cleanup alone; the result of closing is not reported.
    Fail(0, phmmioIn, ppwfxSrc);
    return 0;
}

int waveCreate(LPCSTR pszFileName, HMMIO* phmmioOut, const WAVEFORMATEX* pwfxDest, MMCKINFO* pckOut,
               MMCKINFO* pckOutRIFF) {
    *phmmioOut = mmioOpenA(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_READWRITE | MMIO_CREATE);
    if (*phmmioOut == nullptr) return WAVE_ERR_WRITE;
    HMMIO hmmio = *phmmioOut;
    pckOutRIFF->fccType = FOURCC_WAVE;
    // The final size is not known yet; the ascend in waveCloseWrite corrects it.
    pckOutRIFF->cksize = 0;
    int nError = static_cast<int>(mmioCreateChunk(hmmio, pckOutRIFF, MMIO_CREATERIFF));
    if (nError != 0) return Fail(nError, phmmioOut, nullptr);
    pckOut->ckid = FOURCC_FMT;
    pckOut->cksize = WAVE_FORMAT_BYTES;
    nError = static_cast<int>(mmioCreateChunk(hmmio, pckOut, 0));
    if (nError != 0) return Fail(nError, phmmioOut, nullptr);
    // Sized for the longest form. PCM fills only the first 16 bytes, and nBytes says how many are
    // written.
    std::vector<BYTE> aFormat(sizeof(WAVEFORMATEX) + pwfxDest->cbSize);
    LONG nBytes = static_cast<LONG>(FormatBytes(pwfxDest, aFormat.data()));
    if (mmioWrite(hmmio, reinterpret_cast<const char*>(aFormat.data()), nBytes) != nBytes) {
        return Fail(WAVE_ERR_WRITE, phmmioOut, nullptr);
    }
    // Ascending from a chunk being created sets its size in the file to what was written, so the
    // 16 given above also serves for longer formats.
    nError = static_cast<int>(mmioAscend(hmmio, pckOut, 0));
    if (nError != 0) return Fail(nError, phmmioOut, nullptr);
    MMCKINFO ckFact = {};
    ckFact.ckid = FOURCC_FACT;
    ckFact.cksize = 0;
    nError = static_cast<int>(mmioCreateChunk(hmmio, &ckFact, 0));
    if (nError != 0) return Fail(nError, phmmioOut, nullptr);
    BYTE aCount[4];
    // Holds the place of the sample count, which waveCloseWrite overwrites with the real one.
    PutDword(aCount, 0xFFFFFFFFu);
    if (mmioWrite(hmmio, reinterpret_cast<const char*>(aCount), 4) != 4)
        return Fail(WAVE_ERR_WRITE, phmmioOut, nullptr);
    nError = static_cast<int>(mmioAscend(hmmio, &ckFact, 0));
    if (nError != 0) return Fail(nError, phmmioOut, nullptr);
    return 0;
}

int waveBeginData(HMMIO hmmioOut, MMCKINFO* pckOut, MMIOINFO* pmmioinfoOut) {
    pckOut->ckid = FOURCC_DATA;
    pckOut->cksize = 0;
    int nError = static_cast<int>(mmioCreateChunk(hmmioOut, pckOut, 0));
    if (nError != 0) return nError;
    // From here the buffer position lives in pmmioinfoOut. Other reads, writes or seeks on the
    // file must wait until waveCloseWrite has handed it back.
    return static_cast<int>(mmioGetInfo(hmmioOut, pmmioinfoOut, 0));
}

int waveWrite(HMMIO hmmioOut, UINT cbWrite, const BYTE* pbSrc, MMCKINFO* /*pckOut*/, UINT* pcbActualWrite,
              MMIOINFO* pmmioinfoOut) {
    *pcbActualWrite = 0;
    // The count grows with each piece, so after a failure it tells how much was put into the
    // buffer.
    while (*pcbActualWrite < cbWrite) {
        if (pmmioinfoOut->pchNext == pmmioinfoOut->pchEndWrite) {
            // Without the dirty flag mmioAdvance would not write the full buffer to disk before
            // reusing it.
            pmmioinfoOut->dwFlags |= MMIO_DIRTY;
            if (mmioAdvance(hmmioOut, pmmioinfoOut, MMIO_WRITE) != 0) return WAVE_ERR_WRITE;
            // No room even after a flush would make the loop turn for ever, so it counts as a
            // write error.
            if (pmmioinfoOut->pchNext == pmmioinfoOut->pchEndWrite) return WAVE_ERR_WRITE;
        }
        UINT nRun = std::min<UINT>(cbWrite - *pcbActualWrite,
                                   static_cast<UINT>(pmmioinfoOut->pchEndWrite - pmmioinfoOut->pchNext));
        memcpy(pmmioinfoOut->pchNext, pbSrc + *pcbActualWrite, nRun);
        pmmioinfoOut->pchNext += nRun;
        *pcbActualWrite += nRun;
    }
    return 0;
}

int waveCloseWrite(HMMIO* phmmioOut, MMCKINFO* pckOut, MMCKINFO* pckOutRIFF, MMIOINFO* pmmioinfoOut, DWORD cSamples) {
    HMMIO hmmio = *phmmioOut;
    // Marks the last, partly filled buffer as changed so that it reaches the disk, then returns
    // the position to the file. Both must come before the ascends, which work out the chunk sizes
    // from that position.
    pmmioinfoOut->dwFlags |= MMIO_DIRTY;
    int nError = static_cast<int>(mmioSetInfo(hmmio, pmmioinfoOut, 0));
    // Inner chunk first: the RIFF size has to cover the finished data chunk and its padding.
    if (nError == 0) nError = static_cast<int>(mmioAscend(hmmio, pckOut, 0));
    if (nError == 0) nError = static_cast<int>(mmioAscend(hmmio, pckOutRIFF, 0));
    // The fact chunk lies before the data, so the finished file is entered again from the start to
    // find it and replace its four bytes in place.
    if (nError == 0 && mmioSeek(hmmio, 0, SEEK_SET) != 0) nError = WAVE_ERR_WRITE;
    if (nError == 0) nError = static_cast<int>(mmioDescend(hmmio, pckOutRIFF, nullptr, 0));
    if (nError == 0) {
        pckOut->ckid = FOURCC_FACT;
        nError = static_cast<int>(mmioDescend(hmmio, pckOut, pckOutRIFF, MMIO_FINDCHUNK));
    }
    if (nError == 0) {
        BYTE aCount[4];
        PutDword(aCount, cSamples);
        if (mmioWrite(hmmio, reinterpret_cast<const char*>(aCount), 4) != 4) nError = WAVE_ERR_WRITE;
    }
    if (nError == 0) nError = static_cast<int>(mmioAscend(hmmio, pckOut, 0));
    // The file is closed whatever happened above. An earlier error keeps precedence over a failed
    // close, which matters because closing can flush the last bytes.
    MMRESULT nClose = mmioClose(hmmio, 0);
    *phmmioOut = nullptr;
    if (nError == 0 && nClose != 0) nError = WAVE_ERR_WRITE;
    return nError;
}

BOOL waveCopyChunk(HMMIO hmmioIn, HMMIO hmmioOut, const MMCKINFO* pckIn) {
    MMCKINFO ckOut = {};
    ckOut.ckid = pckIn->ckid;
    ckOut.cksize = pckIn->cksize;
    if (mmioCreateChunk(hmmioOut, &ckOut, 0) != 0) return FALSE;
    // The size comes from the file: copied piece by piece, a chunk that
    // claims more than the file holds ends at a short read.
    char* pBuffer = static_cast<char*>(calloc(COPY_PIECE, 1));
    if (pBuffer == nullptr) return FALSE;
    DWORD nLeft = pckIn->cksize;
    BOOL bOk = TRUE;
    while (bOk && nLeft > 0) {
        // A chunk of 150000 bytes goes over as 65536, 65536 and 18928.
        LONG nPiece = static_cast<LONG>(std::min<DWORD>(nLeft, COPY_PIECE));
        bOk = mmioRead(hmmioIn, pBuffer, nPiece) == nPiece && mmioWrite(hmmioOut, pBuffer, nPiece) == nPiece;
        nLeft -= static_cast<DWORD>(nPiece);
    }
    free(pBuffer);
    return bOk && mmioAscend(hmmioOut, &ckOut, 0) == 0;
}

int waveCopyExtraChunks(HMMIO hmmioIn, MMCKINFO* pckIn, const MMCKINFO* pckInRIFF, HMMIO hmmioOut) {
    LONG nStart = static_cast<LONG>(pckInRIFF->dwDataOffset + sizeof(FOURCC));
    if (mmioSeek(hmmioIn, nStart, SEEK_SET) == -1) return WAVE_ERR_READ;
    int nError = 0;
    // Any failure to descend ends the walk and is taken as the end of the chunks, not as an error.
    while (mmioDescend(hmmioIn, pckIn, pckInRIFF, 0) == 0) {
        if ((pckIn->ckid == FOURCC_DISP || pckIn->ckid == FOURCC_PLST) && !waveCopyChunk(hmmioIn, hmmioOut, pckIn)) {
            nError = WAVE_ERR_WRITE;
            break;
        }
        // Goes to the end of this chunk, whether it was copied or skipped; without it the next
        // descend would read chunk data as a header.
        nError = static_cast<int>(mmioAscend(hmmioIn, pckIn, 0));
        if (nError != 0) break;
    }
    mmioSeek(hmmioIn, nStart, SEEK_SET);
    return nError;
}

int waveLoad(LPCSTR pszFileName, UINT* pcbSize, DWORD* /*pcSamples*/, WAVEFORMATEX** ppwfxInfo, BYTE** ppbData) {
    *pcbSize = 0;
    *ppbData = nullptr;
    HMMIO hmmio = nullptr;
    MMCKINFO ckRiff = {};
    MMCKINFO ckIn = {};
    int nError = waveOpenRead(pszFileName, &hmmio, ppwfxInfo, &ckRiff);
    if (nError != 0) return nError;
    nError = waveFindData(hmmio, &ckIn, &ckRiff);
    if (nError != 0) return Fail(nError, &hmmio, ppwfxInfo);
    // The size comes from the file: a data chunk that claims more than the
    // file holds is refused before anything is allocated for it.
    LONG nHere = mmioSeek(hmmio, 0, SEEK_CUR);
    LONG nEnd = mmioSeek(hmmio, 0, SEEK_END);
    if (nHere < 0 || nEnd < 0 || mmioSeek(hmmio, nHere, SEEK_SET) != nHere)
        return Fail(WAVE_ERR_READ, &hmmio, ppwfxInfo);
    if (ckIn.cksize > static_cast<DWORD>(nEnd - nHere)) return Fail(WAVE_ERR_CORRUPT, &hmmio, ppwfxInfo);
    *ppbData = static_cast<BYTE*>(malloc(std::max<DWORD>(ckIn.cksize, 1)));
    if (*ppbData == nullptr) return Fail(WAVE_ERR_MEMORY, &hmmio, ppwfxInfo);
    UINT nRead = 0;
    nError = waveRead(hmmio, ckIn.cksize, *ppbData, &ckIn, &nRead);
    if (nError != 0) {
        free(*ppbData);
        *ppbData = nullptr;
        return Fail(nError, &hmmio, ppwfxInfo);
    }
    *pcbSize = nRead;
    // Only the file is closed; the format and the samples now belong to the caller.
    mmioClose(hmmio, 0);
    return 0;
}

int waveSave(LPCSTR pszFileName, UINT cbSize, DWORD cSamples, const WAVEFORMATEX* pwfxDest, const BYTE* pbData) {
    HMMIO hmmio = nullptr;
    MMCKINFO ckOut = {};
    MMCKINFO ckRiff = {};
    MMIOINFO cInfo = {};
    int nError = waveCreate(pszFileName, &hmmio, pwfxDest, &ckOut, &ckRiff);
    // waveCreate has already closed the file when it fails. Later failures close it through Fail,
    // and waveCloseWrite closes it in every case.
    if (nError != 0) return nError;
    nError = waveBeginData(hmmio, &ckOut, &cInfo);
    if (nError != 0) return Fail(nError, &hmmio, nullptr);
    UINT nWritten = 0;
    nError = waveWrite(hmmio, cbSize, pbData, &ckOut, &nWritten, &cInfo);
    if (nError != 0) return Fail(nError, &hmmio, nullptr);
    return waveCloseWrite(&hmmio, &ckOut, &ckRiff, &cInfo, cSamples);
}
