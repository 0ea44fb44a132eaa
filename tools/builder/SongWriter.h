// Writes songs: a song file and its section files (compressed audio, each
// headed by a preload block of its first samples), and the bridging files
// its tags name.
//
// Source (JSON):
//   {"name": "START",                     song name, at most 7 characters
//    "rate": 22050, "channels": 2,
//    "levels": 7, "rows": 16, "step": 16, the compressed audio coding
//    "preload": 4096,                     bytes of exact samples before each file's stream (0: none)
//    "beat": 0.25, "amplitude": 5000,     seconds a chord, peak of a chord
//    "sections": [{"name": "A", "chords": [[220, 277.2, 329.6], [246.9, 311.1], ...],
//                  "pairs": ["@tag", "OUT", "TOWN", "A"]}, ...],
//    "bridges": [{"name": "OUT", "chords": [...]}]}
// A chord is a list of frequencies, or {"notes": [...], "beats": 2}; every
// chord rises over 10 ms and dies away over its last third, so a section
// begins and ends quietly. The song file goes to the target
// ("music\\START.MUS"); a section or bridge NAME to START\STARTNAME.ACM
// beside it, or to NAME.ACM beside it when NAME begins with "SPC".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "AcmEncoder.h"
#include "BuildContext.h"

struct SSongPiece {
    std::string sName;
    std::vector<std::string> aPairs;
    // Interleaved 16-bit samples.
    std::vector<int16_t> aSamples;
};

struct SSongSource {
    std::string sName;
    uint16_t nChannels = 2;
    uint32_t nRate = 22050;
    SAcmOptions cCoding;
    uint32_t nPreload = 0;
    std::vector<SSongPiece> aSections;
    std::vector<SSongPiece> aBridges;
};

class CSongWriter {
public:
    static bool FromJson(const nlohmann::json& cJson, SSongSource& cSource, std::string& sError);
    // The song file's text.
    static std::string SongFile(const SSongSource& cSource);
    // A compressed audio file: the preload block ("SFAD", its size
    // big-endian, the first nPreload bytes of the samples exactly), then the
    // stream.
    static std::vector<uint8_t> SectionFile(const std::vector<int16_t>& aSamples, uint16_t nChannels, uint32_t nRate,
                                            const SAcmOptions& cCoding, uint32_t nPreload);
    // The game path of a section or bridge file of the song whose file is
    // at sSongTarget.
    static std::string PiecePath(const std::string& sSongTarget, const std::string& sSong, const std::string& sPiece);
    // {"kind": "song", "source": "music/START.json", "target": "music\\START.MUS"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
