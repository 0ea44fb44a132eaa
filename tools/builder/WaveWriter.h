// Writes sounds: RIFF wave files, and the compressed form ("WAVC", "V1.0")
// whose samples are a compressed audio stream.
//
// Source (JSON): {"format": "riff" or "wavc", "channels": 1, "rate": 22050,
//   "bits": 16, "tone": {"frequency": 440, "samples": 2205, "amplitude": 8000,
//   "fade": 0, "decay": 0, "glide": 0}}
// The tone is a sine of that many samples (all channels together). Optional:
// "fade" rises from and falls to silence over that many frames at each end
// (so the sound starts and ends without a click), "decay" lets the amplitude
// fall to 1/e every that many frames (a struck sound), "glide" moves the
// frequency by that many hertz over the whole sound (a rising or falling
// sweep).
//
// Or, in place of the tone, "art": an Ogg Vorbis file inside the art package
// (a path from its root, "usr/share/..."), decoded and brought to the
// channels, rate and bits the source gives (ArtSound.h).
//
// Compressed sounds take "levels", "rows" and "step" (AcmEncoder.h); without
// them the stream is lossless: no transform levels, 256 rows, step 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "AcmEncoder.h"
#include "BuildContext.h"

struct SWaveSource {
    uint16_t nChannels = 1;
    uint32_t nRate = 22050;
    uint16_t nBits = 16;
    // Interleaved 16-bit samples (8-bit sounds keep the low byte).
    std::vector<int16_t> aSamples;
};

struct SRiffOptions {
    // A chunk of another kind, of an odd size, before the format chunk.
    bool bExtraChunk = false;
    // The data chunk before the format chunk.
    bool bDataFirst = false;
};

class CWaveWriter {
public:
    static const uint32_t COMPRESSED_HEADER_SIZE = 28;

    static std::vector<uint8_t> WriteRiff(const SWaveSource& cSource, const SRiffOptions& cOptions = SRiffOptions());
    static std::vector<uint8_t> WriteCompressed(const SWaveSource& cSource,
                                                const SAcmOptions& cOptions = SAcmOptions());
    // A sound drawn from art reads its file under sArtFolder.
    static bool FromJson(const nlohmann::json& cJson, SWaveSource& cSource, bool& bCompressed, std::string& sError,
                         SAcmOptions* pOptions = nullptr, const std::filesystem::path& sArtFolder = {});
    // "levels", "rows" and "step" of a compressed stream, each optional.
    static bool AcmOptionsFromJson(const nlohmann::json& cJson, SAcmOptions& cOptions, std::string& sError);
    // {"kind": "wave", "source": "sound/X.json", "target": "override\\X.WAV"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);

private:
    static std::vector<uint8_t> SampleBytes(const SWaveSource& cSource);
    static bool ArtFromJson(const nlohmann::json& cJson, const std::filesystem::path& sArtFolder, SWaveSource& cSource,
                            std::string& sError);
};
