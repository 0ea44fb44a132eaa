/*
 * Turns the JSON description of a sound into the bytes of a RIFF or WAVC file. WriteFromManifest
 * runs the whole path: it reads the source, lets FromJson settle the format and fill the samples
 * from a sine or an art file, then hands the result to WriteRiff or WriteCompressed. What passes
 * between these steps is one SWaveSource, whose samples are 16-bit values whatever the bit depth.
 * Values are checked while the JSON is read, and the two writers take the source as it comes.
 * Failures travel as text in sError until WriteFromManifest reports them with the source's name.
 */
#include "WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "JsonLibrary.h"

#include "ArtSheet.h"
#include "ArtSound.h"
#include "JsonSource.h"

// FromJson stores an 8-bit tone already centred on 128, so dropping the upper byte is all the
// conversion needed: silence is 128 and becomes the byte 0x80.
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
    // The bytes of one frame over all channels, multiplied before dividing: 2 channels of 16 bits
    // give 4. The byte rate below builds on it, 22050 * 4 = 88200.
    uint16_t nBlockAlign = static_cast<uint16_t>(cSource.nChannels * cSource.nBits / 8);
    // Format tag 1 stands for uncompressed PCM.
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
        // Chunks start at even offsets. The pad byte is not counted in the size field, so a reader
        // has to round the size up to find the next chunk.
        if (aData.size() % 2 != 0) aBody.push_back(0);
    };
    // Seven bytes make this chunk take the padded path: its size field says 7 and eight bytes
    // follow it.
    if (cOptions.bExtraChunk) chunk("LIST", std::vector<uint8_t>{'n', 'o', 't', 'e', 's', '!', '!'});
    if (cOptions.bDataFirst) chunk("data", aSamples);
    chunk("fmt ", aFormat);
    if (!cOptions.bDataFirst) chunk("data", aSamples);

    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "RIFF", 4);
    // This size counts what follows the field, "WAVE" included, which is why the body is built
    // first. For 2205 mono 16-bit samples it is 4 + (8 + 16) + (8 + 4410) = 4446.
    AppendDword(aBytes, static_cast<uint32_t>(aBody.size()));
    aBytes.insert(aBytes.end(), aBody.begin(), aBody.end());
    return aBytes;
}

// The stream is encoded first because the header holds its length. Five fields of four bytes and
// four words make up the 28 bytes of COMPRESSED_HEADER_SIZE, so a field added here must change
// that constant too.
std::vector<uint8_t> CWaveWriter::WriteCompressed(const SWaveSource& cSource, const SAcmOptions& cOptions) {
    std::vector<uint8_t> aStream = CAcmEncoder::Encode(cSource.aSamples, cSource.nChannels, cSource.nRate, cOptions);
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "WAVC", 4);
    AppendText(aBytes, "V1.0", 4);
    // The length of the sound once decoded, at two bytes a sample; FromJson lets a WAVC have 16
    // bits only.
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

// A key left out keeps the value cOptions came in with, so a caller can preset its own defaults.
bool CWaveWriter::AcmOptionsFromJson(const nlohmann::json& cJson, SAcmOptions& cOptions, std::string& sError) {
    try {
        cOptions.nLevels = cJson.value("levels", cOptions.nLevels);
        cOptions.nRows = cJson.value("rows", cOptions.nRows);
        cOptions.nStep = cJson.value("step", cOptions.nStep);
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    // The shift comes last so that it only runs on levels and rows already in range. With 10
    // levels at most 1024 rows pass, as 1024 << 10 is exactly 2^20.
    if (cOptions.nLevels < 0 || cOptions.nLevels > 10 || cOptions.nRows < 1 || cOptions.nRows > 4095 ||
        cOptions.nStep < 1 || cOptions.nStep > 32767 ||
        (static_cast<long>(cOptions.nRows) << cOptions.nLevels) > (1L << 20)) {
        sError = "levels must be 0..10, rows 1..4095 (at most 2^20 values a block) and step 1..32767";
        return false;
    }
    return true;
}

// Call this only when "art" is present, since indexing a const JSON object with a missing key is
// undefined, and only after channels, rate and bits are set, since the decoded sound is converted
// to them.
bool CWaveWriter::ArtFromJson(const nlohmann::json& cJson, const std::filesystem::path& sArtFolder,
                              SWaveSource& cSource, std::string& sError) {
    if (!cJson["art"].is_string() || cJson["art"].get<std::string>().empty()) {
        sError = "field /art: names an Ogg Vorbis file inside the art package";
        return false;
    }
    if (cJson.contains("tone")) {
        sError = "a sound is either a tone or drawn from art, not both";
        return false;
    }
    if (cSource.nChannels < 1 || cSource.nChannels > 2 || cSource.nRate < 4000 || cSource.nRate > 48000) {
        sError = "a sound drawn from art has 1 or 2 channels at 4000 to 48000 frames a second";
        return false;
    }
    const std::filesystem::path sPath = sArtFolder / cJson["art"].get<std::string>();
    std::error_code cError;
    if (!std::filesystem::is_regular_file(sPath, cError)) {
        sError = CArtSheet::MissingArtMessage(sPath, sArtFolder);
        return false;
    }
    // A sound made for another use may be far louder than this one should
    // be beside the others (an item handled at full strength as a step's
    // rattle): its gain scales it.
    const nlohmann::json& cGain = cJson.contains("gain") ? cJson["gain"] : nlohmann::json(1.0);
    // The type is tested first because reading a string as a number would throw.
    if (!cGain.is_number() || cGain.get<double>() <= 0.0 || cGain.get<double>() > 4.0) {
        sError = "field /gain: a number above 0 and at most 4";
        return false;
    }
    CArtSound cSound;
    if (!cSound.Load(sPath, sError)) return false;
    cSource.aSamples = cSound.Convert(cSource.nChannels, cSource.nRate, cSource.nBits, cGain.get<double>());
    return true;
}

// The compression options are checked for either format, so a bad "step" refuses a RIFF source as
// well. Tone samples are appended, so cSource must come in with none.
bool CWaveWriter::FromJson(const nlohmann::json& cJson, SWaveSource& cSource, bool& bCompressed, std::string& sError,
                           SAcmOptions* pOptions, const std::filesystem::path& sArtFolder) {
    if (pOptions != nullptr && !AcmOptionsFromJson(cJson, *pOptions, sError)) return false;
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
        // Returning from inside the try lets a JSON error thrown while reading the art fields end
        // as text too.
        if (cJson.contains("art")) return ArtFromJson(cJson, sArtFolder, cSource, sError);
        const nlohmann::json& cTone = cJson.at("tone");
        double dFrequency = cTone.value("frequency", 440.0);
        uint32_t nSamples = cTone.value("samples", 0u);
        // The 8-bit default of 100 swings between 28 and 228 around the centre of 128, which fits
        // a byte.
        double dAmplitude = cTone.value("amplitude", cSource.nBits == 8 ? 100.0 : 8000.0);
        double dFade = cTone.value("fade", 0.0);
        double dDecay = cTone.value("decay", 0.0);
        double dGlide = cTone.value("glide", 0.0);
        if (dFade < 0.0 || dDecay < 0.0) {
            sError = "fade and decay must not be negative";
            return false;
        }
        const double dPi = 3.14159265358979323846;
        // A source may give 0 channels or a rate of 0; both are raised to 1 here because they are
        // divisors below.
        const uint32_t nChannels = std::max<uint16_t>(1, cSource.nChannels);
        const double dFrames = static_cast<double>(nSamples / nChannels);
        const double dRate = std::max(1u, cSource.nRate);
        for (uint32_t i = 0; i < nSamples; i++) {
            // The channels of a frame share one value: in stereo, samples 4 and 5 both belong to
            // frame 2.
            uint32_t nFrame = i / nChannels;
            // The phase of a sweep is the integral of its frequency.
            double t = nFrame / dRate;
            // One sample in two channels makes 0 whole frames; the lower limit of 1 keeps the span
            // from being zero.
            double dSpan = std::max(1.0, dFrames) / dRate;
            // The frequency at time t is dFrequency + dGlide * t / dSpan. With 440 and a glide of
            // 220 it ends at 660, and the whole sound runs through 550 * dSpan cycles.
            double dPhase = 2.0 * dPi * (dFrequency * t + dGlide * t * t / (2.0 * dSpan));
            double dEnvelope = 1.0;
            // The smaller of the two ramps wins. With 101 frames and a fade of 10, frame 0 gives
            // 0, frame 5 gives 0.5, frame 50 gives 1 and frame 100 gives 0 again.
            if (dFade > 0.0) dEnvelope = std::min({1.0, nFrame / dFade, (dFrames - 1 - nFrame) / dFade});
            if (dDecay > 0.0) dEnvelope *= std::exp(-static_cast<double>(nFrame) / dDecay);
            double dValue = dAmplitude * dEnvelope * std::sin(dPhase);
            int nValue = static_cast<int>(std::lround(dValue));
            if (cSource.nBits == 8) nValue = 128 + nValue;
            cSource.aSamples.push_back(static_cast<int16_t>(nValue));
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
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
    SAcmOptions cOptions;
    if (!FromJson(cJson, cSource, bCompressed, sError, &cOptions, cContext.GetArtFolder())) {
        cContext.Error("wave " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, bCompressed ? WriteCompressed(cSource, cOptions) : WriteRiff(cSource));
}
