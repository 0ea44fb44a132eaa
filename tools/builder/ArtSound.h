// A sound of the free art the creatures' and interface's sounds are taken
// from: an Ogg Vorbis file decoded whole, then mixed and resampled to the
// format a sound source asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CArtSound {
public:
    // False, with the reason naming the file, when it cannot be decoded as
    // Ogg Vorbis.
    bool Load(const std::filesystem::path& sPath, std::string& sError);

    int GetChannels() const { return m_nChannels; }
    long GetRate() const { return m_nRate; }
    size_t GetFrames() const { return m_nChannels > 0 ? m_aSamples.size() / m_nChannels : 0; }

    // The sound at nRate frames a second in nChannels channels (several
    // mixed into one by their mean, one spread over two), as interleaved
    // samples of nBits (8-bit ones keep the unsigned byte in the low byte),
    // each scaled by dGain (and clipped).
    std::vector<int16_t> Convert(uint16_t nChannels, uint32_t nRate, uint16_t nBits, double dGain = 1.0) const;

private:
    int m_nChannels = 0;
    long m_nRate = 0;
    // Interleaved, -1 to 1.
    std::vector<float> m_aSamples;
};
