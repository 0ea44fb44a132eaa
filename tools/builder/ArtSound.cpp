#include "ArtSound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

// libvorbisfile's error codes, as a reader of the message needs them.
std::string DescribeVorbisError(int nCode) {
    switch (nCode) {
        case OV_EREAD:
            return "a read failed";
        case OV_ENOTVORBIS:
            // A seekable stream whose last page is missing is refused here too.
            return "no whole Vorbis stream in it: not Vorbis, damaged or cut short";
        case OV_EVERSION:
            return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER:
            return "a damaged Vorbis header";
        case OV_EFAULT:
            return "the decoder failed";
        case OV_EBADLINK:
            return "a damaged link of the stream";
        default:
            return "error " + std::to_string(nCode);
    }
}

// A sound effect of the art is seconds long; a stream that decodes to more
// than this is damage or not a sound effect, and would only fill memory.
const size_t ARTSOUND_MAX_SECONDS = 600;

}  // namespace

bool CArtSound::Load(const std::filesystem::path& sPath, std::string& sError) {
    m_nChannels = 0;
    m_nRate = 0;
    m_aSamples.clear();
    FILE* pFile = fopen(sPath.string().c_str(), "rb");
    if (pFile == nullptr) {
        sError = sPath.string() + ": cannot be read (" + std::generic_category().message(errno) + ")";
        return false;
    }
    OggVorbis_File cFile;
    // On success the decoder owns the file and closes it in ov_clear.
    const int nOpen = ov_open_callbacks(pFile, &cFile, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (nOpen != 0) {
        fclose(pFile);
        sError = sPath.string() + ": not an Ogg Vorbis sound (" + DescribeVorbisError(nOpen) + ")";
        return false;
    }
    const vorbis_info* pInfo = ov_info(&cFile, -1);
    if (pInfo == nullptr || pInfo->channels < 1 || pInfo->channels > 8 || pInfo->rate < 1000 || pInfo->rate > 192000) {
        ov_clear(&cFile);
        sError = sPath.string() + ": a sound of 1 to 8 channels at 1000 to 192000 frames a second";
        return false;
    }
    const int nChannels = pInfo->channels;
    const long nRate = pInfo->rate;
    const size_t nMaxSamples = ARTSOUND_MAX_SECONDS * static_cast<size_t>(nRate) * nChannels;
    std::vector<float> aSamples;
    int nSection = 0;
    for (;;) {
        float** ppChannels = nullptr;
        const long nRead = ov_read_float(&cFile, &ppChannels, 4096, &nSection);
        if (nRead == 0) break;
        // A hole is a gap in the pages, which the decoder steps over.
        if (nRead == OV_HOLE) continue;
        if (nRead < 0) {
            ov_clear(&cFile);
            sError = sPath.string() + ": damaged after " + std::to_string(aSamples.size() / nChannels) + " frames (" +
                     DescribeVorbisError(static_cast<int>(nRead)) + ")";
            return false;
        }
        // Chained streams may change their layout; only one layout is one sound.
        const vorbis_info* pLink = ov_info(&cFile, nSection);
        if (pLink == nullptr || pLink->channels != nChannels || pLink->rate != nRate) {
            ov_clear(&cFile);
            sError = sPath.string() + ": its parts differ in channels or rate";
            return false;
        }
        if (aSamples.size() + static_cast<size_t>(nRead) * nChannels > nMaxSamples) {
            ov_clear(&cFile);
            sError = sPath.string() + ": longer than " + std::to_string(ARTSOUND_MAX_SECONDS) + " seconds";
            return false;
        }
        for (long i = 0; i < nRead; i++) {
            for (int c = 0; c < nChannels; c++) aSamples.push_back(ppChannels[c][i]);
        }
    }
    ov_clear(&cFile);
    if (aSamples.empty()) {
        sError = sPath.string() + ": holds no sound";
        return false;
    }
    m_nChannels = nChannels;
    m_nRate = nRate;
    m_aSamples.swap(aSamples);
    return true;
}

std::vector<int16_t> CArtSound::Convert(uint16_t nChannels, uint32_t nRate, uint16_t nBits, double dGain) const {
    std::vector<int16_t> aOut;
    const size_t nFrames = GetFrames();
    if (nFrames == 0 || nChannels == 0 || nRate == 0) return aOut;
    // Each output channel is the mean of the source channels that fall to it.
    auto sample = [&](size_t nFrame, int nOut) {
        const int nFirst = nOut * m_nChannels / nChannels;
        const int nLast = std::max(nFirst + 1, (nOut + 1) * m_nChannels / nChannels);
        float f = 0.0f;
        for (int c = nFirst; c < nLast; c++) f += m_aSamples[nFrame * m_nChannels + c];
        return f / static_cast<float>(nLast - nFirst);
    };
    const double dStep = static_cast<double>(m_nRate) / nRate;
    const size_t nOutFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(nFrames / dStep)));
    aOut.reserve(nOutFrames * nChannels);
    for (size_t n = 0; n < nOutFrames; n++) {
        const double dAt = n * dStep;
        for (int c = 0; c < nChannels; c++) {
            double dValue = 0.0;
            if (dStep > 1.0) {
                // Going down in rate, each output frame is the mean of the
                // source frames it spans, so that what the lower rate cannot
                // hold is damped rather than folded back as noise.
                const size_t nFrom = std::min(nFrames - 1, static_cast<size_t>(dAt));
                const size_t nTo = std::min(nFrames, std::max(nFrom + 1, static_cast<size_t>(dAt + dStep)));
                for (size_t i = nFrom; i < nTo; i++) dValue += sample(i, c);
                dValue /= static_cast<double>(nTo - nFrom);
            } else {
                // Going up (or staying), between the two nearest frames.
                const size_t i = std::min(nFrames - 1, static_cast<size_t>(dAt));
                const size_t j = std::min(nFrames - 1, i + 1);
                const double dPart = dAt - static_cast<double>(i);
                dValue = sample(i, c) * (1.0 - dPart) + sample(j, c) * dPart;
            }
            dValue = std::clamp(dValue * dGain, -1.0, 1.0);
            if (nBits == 8) {
                aOut.push_back(static_cast<int16_t>(128 + std::lround(dValue * 127.0)));
            } else {
                aOut.push_back(static_cast<int16_t>(std::lround(dValue * 32767.0)));
            }
        }
    }
    return aOut;
}
