/*
 * Turns the samples of playing voices into 16-bit output by adding them, resampled and scaled,
 * into a 32-bit stereo accumulator that is clipped at the end. Settings reach the mix through
 * Recompute, which folds volume, pan, distance and output rate into a step and two integer gains;
 * after a setting in a voice changes, it has to run before the next Render or the old values are
 * heard. Render walks the voices and hands them to MixVoice, which splits the work into fast runs
 * and the buffer's last frame, then stores the advanced position back in the voice. Primaries are
 * kept and freed here but add no sound.
 */
#include "WinSoundMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Output frames mixed at once; a longer request is mixed in pieces.
const DWORD MIX_FRAMES = 1024;
// Unity gain, 16384. A full-scale sample times this is 32768 * 16384 = 2^29, so the product stays
// within 32 bits.
const int32_t GAIN_ONE = 1 << CSOUNDMIX_GAIN_BITS;
// 15 is the widest fraction Blend can take in 32 bits: the largest difference of two samples,
// 65535, times the largest fraction, 32767, is just below 2^31.
const int FRACTION_BITS = 15;

template <int BITS>
inline int32_t ReadSample(const BYTE* pData, DWORD nIndex) {
    // Widens to the 16-bit range so both widths share the same gains: 0 becomes -32768, 128
    // becomes 0 and 255 becomes 32512.
    if (BITS == 8) return (static_cast<int32_t>(pData[nIndex]) - 128) * 256;
    int16_t nValue;
    // memcpy reads the two bytes without needing pData to be aligned for int16_t.
    memcpy(&nValue, pData + 2 * static_cast<size_t>(nIndex), 2);
    return nValue;
}

// A fraction of 0 gives a and the largest gives almost b: from 100 to 200 at 16384 (one half) the
// result is 150.
inline int32_t Blend(int32_t a, int32_t b, int32_t nFraction) { return a + (((b - a) * nFraction) >> FRACTION_BITS); }

inline int32_t FractionOf(uint64_t nPosition) {
    // Keeps the top 15 of the 32 fraction bits: position 2.5 has the low word 0x80000000 and gives
    // 16384.
    return static_cast<int32_t>((nPosition >> (32 - FRACTION_BITS)) & ((1 << FRACTION_BITS) - 1));
}

// Mixes nCount output frames whose source frames i and i + 1 both lie inside
// the buffer, interpolating between them. One instance per sample layout, so
// the layout is settled once per run, not per frame.
template <int BITS, int CHANNELS>
void MixRun(const BYTE* __restrict pData, uint64_t& nPosition, uint64_t nStep, int32_t* __restrict pAccumulator,
            DWORD nCount, int32_t nGainLeft, int32_t nGainRight) {
    // The position is worked on in a local and written back once after the loop, so the caller's
    // copy moves on by nCount steps.
    uint64_t nPos = nPosition;
    for (DWORD k = 0; k < nCount; k++) {
        DWORD i = static_cast<DWORD>(nPos >> 32);
        int32_t f = FractionOf(nPos);
        if (CHANNELS == 1) {
            int32_t v = Blend(ReadSample<BITS>(pData, i), ReadSample<BITS>(pData, i + 1), f);
            pAccumulator[2 * k] += (v * nGainLeft) >> CSOUNDMIX_GAIN_BITS;
            pAccumulator[2 * k + 1] += (v * nGainRight) >> CSOUNDMIX_GAIN_BITS;
        } else {
            int32_t l = Blend(ReadSample<BITS>(pData, 2 * i), ReadSample<BITS>(pData, 2 * i + 2), f);
            int32_t r = Blend(ReadSample<BITS>(pData, 2 * i + 1), ReadSample<BITS>(pData, 2 * i + 3), f);
            pAccumulator[2 * k] += (l * nGainLeft) >> CSOUNDMIX_GAIN_BITS;
            pAccumulator[2 * k + 1] += (r * nGainRight) >> CSOUNDMIX_GAIN_BITS;
        }
        nPos += nStep;
    }
    nPosition = nPos;
}

typedef void (*MIXRUNPROC)(const BYTE*, uint64_t&, uint64_t, int32_t*, DWORD, int32_t, int32_t);

// A width other than 8 is read as 16-bit and a channel count other than 1 as stereo, so a voice's
// format must be one of these four layouts before it is mixed.
MIXRUNPROC ChooseRun(const WAVEFORMATEX& cFormat) {
    if (cFormat.wBitsPerSample == 8) return cFormat.nChannels == 1 ? &MixRun<8, 1> : &MixRun<8, 2>;
    return cFormat.nChannels == 1 ? &MixRun<16, 1> : &MixRun<16, 2>;
}

// One channel of a frame as a 16-bit value.
int32_t SampleAt(const CSoundVoiceState* s, DWORD nFrame, int nChannel) {
    DWORD nIndex = nFrame * s->m_cFormat.nChannels + static_cast<DWORD>(nChannel);
    return s->m_cFormat.wBitsPerSample == 8 ? ReadSample<8>(s->m_aData.data(), nIndex)
                                            : ReadSample<16>(s->m_aData.data(), nIndex);
}

int32_t ToGain(double dGain) {
    // Written as a negated comparison so that a NaN also ends up as silence.
    if (!(dGain > 0.0)) return 0;
    // Capped at unity, which keeps the products in the mix within 32 bits; 0.5 becomes 8192.
    return static_cast<int32_t>(std::lround(std::min(dGain, 1.0) * GAIN_ONE));
}

// Hundredths of a decibel to a factor.
double Attenuation(LONG nHundredths) {
    // The bottom of the scale is made true silence instead of a very small factor. Above it, 2000
    // hundredths (20 dB) is a factor of ten: -2000 gives 0.1 and -600 about 0.5.
    if (nHundredths <= DSBVOLUME_MIN) return 0.0;
    return std::pow(10.0, nHundredths / 2000.0);
}

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// The starting axes agree with SetListenerOrientation: top (0,1,0) x front (0,0,1) is right
// (1,0,0).
CSoundMix::CSoundMix()
    : m_nRate(22050),
      m_nChannels(2),
      m_nFramesMixed(0),
      m_aListener{0.0f, 0.0f, 0.0f},
      m_aFront{0.0f, 0.0f, 1.0f},
      m_aRight{1.0f, 0.0f, 0.0f},
      m_aUp{0.0f, 1.0f, 0.0f} {}

CSoundMix::~CSoundMix() {
    for (CSoundVoiceState* p : m_aVoices) delete p;
    for (CSoundVoiceState* p : m_aPrimaries) delete p;
}

// nRate must be positive, since Recompute divides by it, and nChannels 1 or 2, the layouts Render
// writes. A voice's step depends on the rate, so all voices are recomputed; their positions count
// source frames and stay valid.
void CSoundMix::SetOutput(int nRate, int nChannels) {
    m_nRate = nRate;
    m_nChannels = nChannels;
    for (CSoundVoiceState* p : m_aVoices) Recompute(p);
}

WAVEFORMATEX CSoundMix::GetOutputFormat() const {
    WAVEFORMATEX cFormat = {};
    cFormat.wFormatTag = WAVE_FORMAT_PCM;
    cFormat.nChannels = static_cast<WORD>(m_nChannels);
    cFormat.nSamplesPerSec = static_cast<DWORD>(m_nRate);
    cFormat.wBitsPerSample = 16;
    cFormat.nBlockAlign = static_cast<WORD>(2 * m_nChannels);
    cFormat.nAvgBytesPerSec = cFormat.nSamplesPerSec * cFormat.nBlockAlign;
    return cFormat;
}

CSoundVoiceState* CSoundMix::AddPrimary(DWORD dwFlags) {
    CSoundVoiceState* pState = new CSoundVoiceState();
    pState->m_dwFlags = dwFlags;
    pState->m_cFormat = GetOutputFormat();
    m_aPrimaries.push_back(pState);
    return pState;
}

// cFormat.nBlockAlign must not be zero. Bytes beyond the last whole frame are stored but not
// played: 10 bytes of 4-byte frames make 2 frames.
CSoundVoiceState* CSoundMix::AddVoice(DWORD dwFlags, const WAVEFORMATEX& cFormat, DWORD nBytes) {
    CSoundVoiceState* pState = new (std::nothrow) CSoundVoiceState();
    if (pState == nullptr) return nullptr;
    try {
        // Silence: 8-bit samples are unsigned around 128.
        pState->m_aData.assign(nBytes, cFormat.wBitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        delete pState;
        return nullptr;
    }
    pState->m_dwFlags = dwFlags;
    pState->m_cFormat = cFormat;
    pState->m_cFormat.cbSize = 0;
    pState->m_nFrames = nBytes / cFormat.nBlockAlign;
    pState->m_nFrequency = cFormat.nSamplesPerSec;
    m_aVoices.push_back(pState);
    // Needs the flags and frequency set above; until this runs the step is zero, and MixVoice
    // divides by the step.
    Recompute(pState);
    return pState;
}

// The state is unlinked from whichever list holds it before it is deleted, so Render cannot walk
// into freed memory. The caller's pointer is dead afterwards.
void CSoundMix::Remove(CSoundVoiceState* pState) {
    auto it = std::find(m_aVoices.begin(), m_aVoices.end(), pState);
    if (it != m_aVoices.end()) m_aVoices.erase(it);
    it = std::find(m_aPrimaries.begin(), m_aPrimaries.end(), pState);
    if (it != m_aPrimaries.end()) m_aPrimaries.erase(it);
    delete pState;
}

void CSoundMix::Recompute(CSoundVoiceState* s) {
    // Source frames per output frame in 32.32 fixed point: 11025 Hz played at 22050 gives
    // 0x80000000, half a frame. The frequency must not be zero, as MixVoice divides by this step.
    s->m_nStep = (static_cast<uint64_t>(s->m_nFrequency) << 32) / static_cast<uint64_t>(m_nRate);
    double dGain = Attenuation(s->m_nVolume);
    double dLeft = dGain;
    double dRight = dGain;
    // A voice placed in 3D ignores its pan; with 3D mode disabled it falls through to the pan
    // branches like a plain voice.
    if ((s->m_dwFlags & DSBCAPS_CTRL3D) && s->m_n3DMode != DS3DMODE_DISABLE) {
        float aRel[3];
        float fSide;
        if (s->m_n3DMode == DS3DMODE_HEADRELATIVE) {
            for (int i = 0; i < 3; i++) aRel[i] = s->m_aPosition[i];
            // A head-relative position is already in the listener's own axes, so x is the sideways
            // part. Otherwise the offset from the listener is projected on the right axis.
            fSide = aRel[0];
        } else {
            for (int i = 0; i < 3; i++) aRel[i] = s->m_aPosition[i] - m_aListener[i];
            fSide = aRel[0] * m_aRight[0] + aRel[1] * m_aRight[1] + aRel[2] * m_aRight[2];
        }
        float fDistance = Length(aRel);
        double dDistanceGain = 1.0;
        if (fDistance > s->m_fMinDistance) {
            // Gain falls as minimum over distance and stops falling at the maximum distance: with
            // a minimum of 1, a distance of 4 gives 0.25. A maximum below the minimum is raised to
            // it, which leaves the gain at 1.
            dDistanceGain = s->m_fMinDistance / std::min(fDistance, std::max(s->m_fMaxDistance, s->m_fMinDistance));
        }
        // The sine of the angle to the side, from -1 (left) to 1 (right). A voice exactly at the
        // listener has no direction and is centred, which also avoids 0 / 0; the clamp absorbs
        // rounding.
        double dSide = fDistance > 0.0f ? std::max(-1.0, std::min(1.0, static_cast<double>(fSide / fDistance))) : 0.0;
        // The nearer side keeps its full gain and the farther one fades linearly: a side of 0.5
        // halves the left, and 1 silences it.
        dLeft *= dDistanceGain * (dSide > 0.0 ? 1.0 - dSide : 1.0);
        dRight *= dDistanceGain * (dSide < 0.0 ? 1.0 + dSide : 1.0);
    } else if (s->m_nPan < 0) {
        dRight *= Attenuation(s->m_nPan);
    } else if (s->m_nPan > 0) {
        // Pan turns one side down and never the other up. Attenuation expects values at or below
        // zero, hence the sign change.
        dLeft *= Attenuation(-s->m_nPan);
    }
    s->m_nGainLeft = ToGain(dLeft);
    s->m_nGainRight = ToGain(dRight);
}

void CSoundMix::GetCursors(const CSoundVoiceState* s, DWORD& dwPlay, DWORD& dwWrite) const {
    DWORD nFrame = static_cast<DWORD>(s->m_nPosition >> 32);
    // A single play may end a pull just past its last frame and is stopped by the next one; until
    // then its cursor reads as 0.
    if (nFrame >= s->m_nFrames) nFrame = 0;
    dwPlay = nFrame * s->m_cFormat.nBlockAlign;
    dwWrite = dwPlay;
    // While playing, the write cursor is one frame ahead and wraps: at frame 99 of 100 it is 0.
    // When stopped, both cursors are equal.
    if (s->m_bPlaying) dwWrite = ((nFrame + 1) % s->m_nFrames) * s->m_cFormat.nBlockAlign;
}

// Render skips lost voices. The samples and position are left as they are, and primaries are not
// marked.
void CSoundMix::LoseAll() {
    for (CSoundVoiceState* p : m_aVoices) {
        p->m_bLost = true;
        p->m_bPlaying = false;
    }
}

void CSoundMix::SetListenerPosition(float x, float y, float z) {
    m_aListener[0] = x;
    m_aListener[1] = y;
    m_aListener[2] = z;
    for (CSoundVoiceState* p : m_aVoices) {
        if (p->m_dwFlags & DSBCAPS_CTRL3D) Recompute(p);
    }
}

void CSoundMix::GetListenerPosition(float& x, float& y, float& z) const {
    x = m_aListener[0];
    y = m_aListener[1];
    z = m_aListener[2];
}

bool CSoundMix::SetListenerOrientation(float xFront, float yFront, float zFront, float xTop, float yTop, float zTop) {
    float aFront[3] = {xFront, yFront, zFront};
    float aTop[3] = {xTop, yTop, zTop};
    // The listener's right hand: top x front.
    float aRight[3] = {aTop[1] * aFront[2] - aTop[2] * aFront[1], aTop[2] * aFront[0] - aTop[0] * aFront[2],
                       aTop[0] * aFront[1] - aTop[1] * aFront[0]};
    float fFront = Length(aFront);
    float fRight = Length(aRight);
    // A zero front, or a top parallel to it, gives a near-zero length. The negated comparisons
    // reject NaN as well, and isfinite rejects infinite or overflowing input. All checks come
    // before the first store, so a refusal leaves the old axes whole.
    if (!(fFront > 1e-6f) || !(fRight > 1e-6f) || !std::isfinite(fFront) || !std::isfinite(fRight)) return false;
    for (int i = 0; i < 3; i++) {
        m_aFront[i] = aFront[i] / fFront;
        m_aRight[i] = aRight[i] / fRight;
        // Stored as given, neither scaled to unit length nor made perpendicular to the front;
        // Recompute takes just the right axis from the orientation.
        m_aUp[i] = aTop[i];
    }
    for (CSoundVoiceState* p : m_aVoices) {
        if (p->m_dwFlags & DSBCAPS_CTRL3D) Recompute(p);
    }
    return true;
}

// Needs at least one frame in the buffer and a non-zero step; Render checks the first.
// pAccumulator holds nFrames stereo pairs, whatever the voice's channel count.
void CSoundMix::MixVoice(CSoundVoiceState* s, int32_t* pAccumulator, DWORD nFrames) {
    MIXRUNPROC pfnRun = ChooseRun(s->m_cFormat);
    const BYTE* pData = s->m_aData.data();
    const uint64_t nEnd = static_cast<uint64_t>(s->m_nFrames) << 32;
    // Below this the next source frame lies inside the buffer too.
    const uint64_t nSafeEnd = static_cast<uint64_t>(s->m_nFrames - 1) << 32;
    const uint64_t nStep = s->m_nStep;
    uint64_t nPos = s->m_nPosition;
    DWORD nDone = 0;
    while (nDone < nFrames) {
        // A finished single play stops and rewinds, leaving the rest of the accumulator untouched.
        // A loop uses the remainder and not one subtraction, because a step can be longer than a
        // short buffer; the fraction survives, so the pitch does not drift.
        if (nPos >= nEnd) {
            if (!s->m_bLooping) {
                s->m_bPlaying = false;
                nPos = 0;
                break;
            }
            nPos %= nEnd;
        }
        if (nPos < nSafeEnd) {
            // The number of steps that start below nSafeEnd, rounded up. For 4 frames at step 1.5
            // from 0, the limit is 3.0 and the run is 2 frames (0 and 1.5); the position then
            // stands at 3.0, the last frame, which is handled below. A one-frame buffer has a
            // limit of 0 and never gets here.
            uint64_t nRun = (nSafeEnd - nPos + nStep - 1) / nStep;
            // The smaller value is picked in 64 bits, since a run at a tiny step may not fit a
            // DWORD.
            DWORD nCount = static_cast<DWORD>(std::min<uint64_t>(nRun, nFrames - nDone));
            pfnRun(pData, nPos, nStep, pAccumulator + 2 * static_cast<size_t>(nDone), nCount, s->m_nGainLeft,
                   s->m_nGainRight);
            nDone += nCount;
            continue;
        }
        // The last source frame: a loop blends into its first frame, a
        // single play holds its last value.
        DWORD nLast = s->m_nFrames - 1;
        DWORD nNext = s->m_bLooping ? 0 : nLast;
        int32_t f = FractionOf(nPos);
        int nChannels = s->m_cFormat.nChannels;
        int32_t l = Blend(SampleAt(s, nLast, 0), SampleAt(s, nNext, 0), f);
        int32_t r = nChannels == 2 ? Blend(SampleAt(s, nLast, 1), SampleAt(s, nNext, 1), f) : l;
        pAccumulator[2 * nDone] += (l * s->m_nGainLeft) >> CSOUNDMIX_GAIN_BITS;
        pAccumulator[2 * nDone + 1] += (r * s->m_nGainRight) >> CSOUNDMIX_GAIN_BITS;
        nPos += nStep;
        nDone++;
    }
    // A loop's cursors stay inside the buffer between pulls.
    if (s->m_bLooping && nPos >= nEnd) nPos %= nEnd;
    s->m_nPosition = nPos;
}

// pOut must have room for nFrames times the channel count. A request of 3000 frames is mixed as
// 1024, 1024 and 952. With no voice playing the output is silence, and those frames still count as
// mixed.
void CSoundMix::Render(SHORT* pOut, DWORD nFrames) {
    while (nFrames > 0) {
        DWORD nChunk = std::min(nFrames, MIX_FRAMES);
        m_aAccumulator.assign(2 * static_cast<size_t>(nChunk), 0);
        for (CSoundVoiceState* s : m_aVoices) {
            if (s->m_bPlaying && !s->m_bLost && s->m_nFrames > 0) MixVoice(s, m_aAccumulator.data(), nChunk);
        }
        const int32_t* a = m_aAccumulator.data();
        if (m_nChannels == 2) {
            for (DWORD i = 0; i < 2 * nChunk; i++) {
                // Clipping waits until all voices are summed, so loud voices of opposite sign can
                // cancel first; two samples of 30000 add up to 60000 and come out as 32767.
                pOut[i] = static_cast<SHORT>(std::max<int32_t>(-32768, std::min<int32_t>(32767, a[i])));
            }
        } else {
            for (DWORD i = 0; i < nChunk; i++) {
                // Averaged before clipping: sides of 40000 and 20000 give 30000, with nothing cut
                // off.
                int32_t v = (a[2 * i] + a[2 * i + 1]) / 2;
                pOut[i] = static_cast<SHORT>(std::max<int32_t>(-32768, std::min<int32_t>(32767, v)));
            }
        }
        pOut += static_cast<size_t>(nChunk) * m_nChannels;
        nFrames -= nChunk;
        m_nFramesMixed += nChunk;
    }
}
