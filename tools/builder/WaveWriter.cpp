#include "WaveWriter.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "JsonSource.h"

namespace {

// Packs values least significant bit first, as the stream is read.
class CBitWriter {
public:
    void Put(uint32_t nValue, int nBits) {
        for (int i = 0; i < nBits; i++) {
            if (m_nBits == 0) m_aBytes.push_back(0);
            if ((nValue >> i) & 1) m_aBytes.back() |= static_cast<uint8_t>(1 << m_nBits);
            m_nBits = (m_nBits + 1) % 8;
        }
    }
    std::vector<uint8_t>& Bytes() { return m_aBytes; }

private:
    std::vector<uint8_t> m_aBytes;
    int m_nBits = 0;
};

}  // namespace

std::vector<uint8_t> CWaveWriter::SampleBytes(const SWaveSource& cSource) {
    std::vector<uint8_t> aBytes;
    for (int16_t nSample : cSource.aSamples) {
        if (cSource.nBits == 8) {
            aBytes.push_back(static_cast<uint8_t>(nSample));
        } else {
            AppendWord(aBytes, static_cast<uint16_t>(nSample));
        }
    }
    return aBytes;
}

std::vector<uint8_t> CWaveWriter::WriteRiff(const SWaveSource& cSource, const SRiffOptions& cOptions) {
    std::vector<uint8_t> aFormat;
    uint16_t nBlockAlign = static_cast<uint16_t>(cSource.nChannels * cSource.nBits / 8);
    AppendWord(aFormat, 1);
    AppendWord(aFormat, cSource.nChannels);
    AppendDword(aFormat, cSource.nRate);
    AppendDword(aFormat, cSource.nRate * nBlockAlign);
    AppendWord(aFormat, nBlockAlign);
    AppendWord(aFormat, cSource.nBits);
    std::vector<uint8_t> aSamples = SampleBytes(cSource);

    std::vector<uint8_t> aBody;
    AppendText(aBody, "WAVE", 4);
    auto chunk = [&aBody](const char* szId, const std::vector<uint8_t>& aData) {
        AppendText(aBody, szId, 4);
        AppendDword(aBody, static_cast<uint32_t>(aData.size()));
        aBody.insert(aBody.end(), aData.begin(), aData.end());
        if (aData.size() % 2 != 0) aBody.push_back(0);
    };
    if (cOptions.bExtraChunk) chunk("LIST", std::vector<uint8_t>{'n', 'o', 't', 'e', 's', '!', '!'});
    if (cOptions.bDataFirst) chunk("data", aSamples);
    chunk("fmt ", aFormat);
    if (!cOptions.bDataFirst) chunk("data", aSamples);

    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "RIFF", 4);
    AppendDword(aBytes, static_cast<uint32_t>(aBody.size()));
    aBytes.insert(aBytes.end(), aBody.begin(), aBody.end());
    return aBytes;
}

std::vector<uint8_t> CWaveWriter::EncodeStream(const SWaveSource& cSource) {
    CBitWriter cBits;
    cBits.Put(0x032897, 24);
    cBits.Put(1, 8);
    uint32_t nSamples = static_cast<uint32_t>(cSource.aSamples.size());
    cBits.Put(nSamples & 0xFFFF, 16);
    cBits.Put(nSamples >> 16, 16);
    cBits.Put(cSource.nChannels, 16);
    cBits.Put(cSource.nRate & 0xFFFF, 16);
    cBits.Put(0, 4);             // no transform levels: one column
    cBits.Put(STREAM_ROWS, 12);  // rows a block
    for (size_t nBlock = 0; nBlock < nSamples; nBlock += STREAM_ROWS) {
        cBits.Put(15, 4);  // amplitude exponent
        cBits.Put(1, 16);  // amplitude step
        cBits.Put(16, 5);  // 16 bits a value
        for (size_t nRow = 0; nRow < STREAM_ROWS; nRow++) {
            size_t i = nBlock + nRow;
            int32_t nValue = i < nSamples ? cSource.aSamples[i] : 0;
            cBits.Put(static_cast<uint32_t>(nValue + 32768), 16);
        }
    }
    return cBits.Bytes();
}

std::vector<uint8_t> CWaveWriter::WriteCompressed(const SWaveSource& cSource) {
    std::vector<uint8_t> aStream = EncodeStream(cSource);
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "WAVC", 4);
    AppendText(aBytes, "V1.0", 4);
    AppendDword(aBytes, static_cast<uint32_t>(cSource.aSamples.size() * 2));
    AppendDword(aBytes, static_cast<uint32_t>(aStream.size()));
    AppendDword(aBytes, COMPRESSED_HEADER_SIZE);
    AppendWord(aBytes, cSource.nChannels);
    AppendWord(aBytes, cSource.nBits);
    AppendWord(aBytes, static_cast<uint16_t>(cSource.nRate));
    AppendWord(aBytes, 0);
    aBytes.insert(aBytes.end(), aStream.begin(), aStream.end());
    return aBytes;
}

bool CWaveWriter::FromJson(const nlohmann::json& cJson, SWaveSource& cSource, bool& bCompressed, std::string& sError) {
    try {
        std::string sFormat = cJson.value("format", "riff");
        if (sFormat != "riff" && sFormat != "wavc") {
            sError = "format must be \"riff\" or \"wavc\"";
            return false;
        }
        bCompressed = sFormat == "wavc";
        cSource.nChannels = cJson.value("channels", static_cast<uint16_t>(1));
        cSource.nRate = cJson.value("rate", 22050u);
        cSource.nBits = cJson.value("bits", static_cast<uint16_t>(16));
        if ((cSource.nBits != 8 && cSource.nBits != 16) || (bCompressed && cSource.nBits != 16)) {
            sError = "bits must be 16 (or 8 for a RIFF file)";
            return false;
        }
        const nlohmann::json& cTone = cJson.at("tone");
        double dFrequency = cTone.value("frequency", 440.0);
        uint32_t nSamples = cTone.value("samples", 0u);
        double dAmplitude = cTone.value("amplitude", cSource.nBits == 8 ? 100.0 : 8000.0);
        double dFade = cTone.value("fade", 0.0);
        double dDecay = cTone.value("decay", 0.0);
        double dGlide = cTone.value("glide", 0.0);
        if (dFade < 0.0 || dDecay < 0.0) {
            sError = "fade and decay must not be negative";
            return false;
        }
        const double dPi = 3.14159265358979323846;
        const uint32_t nChannels = std::max<uint16_t>(1, cSource.nChannels);
        const double dFrames = static_cast<double>(nSamples / nChannels);
        const double dRate = std::max(1u, cSource.nRate);
        for (uint32_t i = 0; i < nSamples; i++) {
            uint32_t nFrame = i / nChannels;
            // The phase of a sweep is the integral of its frequency.
            double t = nFrame / dRate;
            double dSpan = std::max(1.0, dFrames) / dRate;
            double dPhase = 2.0 * dPi * (dFrequency * t + dGlide * t * t / (2.0 * dSpan));
            double dEnvelope = 1.0;
            if (dFade > 0.0) dEnvelope = std::min({1.0, nFrame / dFade, (dFrames - 1 - nFrame) / dFade});
            if (dDecay > 0.0) dEnvelope *= std::exp(-static_cast<double>(nFrame) / dDecay);
            double dValue = dAmplitude * dEnvelope * std::sin(dPhase);
            int nValue = static_cast<int>(std::lround(dValue));
            if (cSource.nBits == 8) nValue = 128 + nValue;
            cSource.aSamples.push_back(static_cast<int16_t>(nValue));
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = cException.what();
        return false;
    }
    return true;
}

bool CWaveWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "wave", cJson, sTarget)) return false;
    SWaveSource cSource;
    bool bCompressed = false;
    std::string sError;
    if (!FromJson(cJson, cSource, bCompressed, sError)) {
        cContext.Error("wave " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, bCompressed ? WriteCompressed(cSource) : WriteRiff(cSource));
}
