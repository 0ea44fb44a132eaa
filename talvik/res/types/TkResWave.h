// Sounds (type 4, "WAV"): a RIFF wave file, or the compressed form with its
// own 28-byte header ("WAVC", "V1.0", decoded size, coded size, offset of
// the coded samples, channels, bits per sample, samples per second, a word
// not read) whose samples are coded for the compressed audio decoder. The
// parse describes the samples with a format record and finds them; the
// sound side copies or decodes them into a buffer of its own.
#pragma once

#include "WinSound.h"
#include "res/TkResHandle.h"
#include "res/TkResTyped.h"
#include "res/TkResTypes.h"

struct AcmDecoder;

#define CRESWAVE_COMPRESSED_HEADER 28u
#define CRESWAVE_MIN_FORMAT 14u
// Decoded samples larger than this are refused: the sound side allocates
// what the header claims.
#define CRESWAVE_MAX_DECODED (256u * 1024u * 1024u)

class CResWave : public CResTyped {
public:
    CResWave();
    ~CResWave() override;

    BYTE* Demand();
    int Release();
    BOOL Parse(BYTE* pData);

    const WAVEFORMATEX* GetWaveFormat() const { return m_bParsed ? &m_cFormat : nullptr; }
    // Bytes of samples after decoding; 0 when not parsed.
    DWORD GetWaveSize() const { return m_bParsed ? m_nDecodedSize : 0; }
    BOOL IsCompressed() const { return m_bCompressed; }
    // Copies (or decodes) the samples into pDest, which holds GetWaveSize()
    // bytes; nothing is written past them.
    BOOL CopyWaveData(BYTE* pDest);

    // The decoder's reading, as CopyWaveData drives it: pfnRead is asked
    // only for what remains of nSize, in whole samples, until it gives
    // nothing; what it never gave stays silent. Answers the bytes decoded.
    typedef int (*DECODEPROC)(AcmDecoder* pDecoder, void* pBuffer, int nBytes);
    static DWORD DecodeSamples(AcmDecoder* pDecoder, DECODEPROC pfnRead, BYTE* pDest, DWORD nSize);

private:
    BOOL ParseChunks(const BYTE* pData, DWORD nSize);
    BOOL ParseCompressed(const BYTE* pData, DWORD nSize);
    void Forget();

    BOOL m_bCompressed;
    DWORD m_nDecodedSize;
    DWORD m_nStoredSize;
    const BYTE* m_pSamples;
    // The format is always a copy of the object's own: a "fmt " chunk may be
    // shorter than the whole record, and the compressed form has none.
    WAVEFORMATEX m_cFormat;
    BOOL m_bHasFormat;
};

typedef CResHandleOf<CResWave, CRES_TYPE_WAV> CResHandleWAV;
