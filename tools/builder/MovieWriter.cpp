#include "MovieWriter.h"

#include <cmath>

#include "JsonLibrary.h"

#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

// A shape moved by n frames of its motion.
nlohmann::json Moved(const nlohmann::json& cSprite, int n) {
    nlohmann::json cShape = cSprite;
    int dx = cSprite.value("dx", 0) * n, dy = cSprite.value("dy", 0) * n;
    for (const char* szX : {"x", "x1", "x2"}) {
        if (cShape.contains(szX)) cShape[szX] = cShape[szX].get<int>() + dx;
    }
    for (const char* szY : {"y", "y1", "y2"}) {
        if (cShape.contains(szY)) cShape[szY] = cShape[szY].get<int>() + dy;
    }
    return cShape;
}

uint16_t To555(uint32_t nRgb) {
    return static_cast<uint16_t>(((nRgb >> 19) & 0x1F) << 10 | ((nRgb >> 11) & 0x1F) << 5 | ((nRgb >> 3) & 0x1F));
}

bool ReadSound(const nlohmann::json& cSound, int nFrames, int nRate, SMovieSource& s, std::string& sError) {
    s.nSoundRate = cSound.value("rate", static_cast<uint16_t>(22050));
    int nChannels = cSound.value("channels", 1);
    int nBits = cSound.value("bits", 16);
    s.bCompressed = cSound.value("compressed", false);
    if ((nChannels != 1 && nChannels != 2) || (nBits != 8 && nBits != 16) || (s.bCompressed && nBits != 16)) {
        sError = "sound needs 1 or 2 channels and 8 or 16 bits (16 when compressed)";
        return false;
    }
    s.bStereo = nChannels == 2;
    s.b16BitSound = nBits == 16;
    for (const nlohmann::json& n : cSound.value("silent", nlohmann::json::array()))
        s.setSilentFrames.insert(n.get<int>());
    size_t nFrameSamples = static_cast<size_t>(s.nSoundRate) / static_cast<size_t>(nRate);
    const double dPi = 3.14159265358979323846;
    double dPhase = 0.0;
    for (const nlohmann::json& cTone : cSound.value("tones", nlohmann::json::array())) {
        int nToneFrames = cTone.value("frames", 0);
        double dFrequency = cTone.value("frequency", 440.0);
        double dAmplitude = cTone.value("amplitude", 8000.0);
        for (size_t i = 0; i < nFrameSamples * nToneFrames; i++) {
            double dLeft = dAmplitude * std::sin(dPhase);
            // The right side a fifth higher, so the two sides differ.
            double dRight = dAmplitude * std::sin(dPhase * 1.5);
            dPhase += 2.0 * dPi * dFrequency / s.nSoundRate;
            s.aSamples.push_back(static_cast<int16_t>(std::lround(dLeft)));
            if (s.bStereo) s.aSamples.push_back(static_cast<int16_t>(std::lround(dRight)));
        }
    }
    size_t nWanted = nFrameSamples * nChannels * nFrames;
    s.aSamples.resize(nWanted, 0);
    return true;
}

}  // namespace

bool CMovieWriter::FromJson(const nlohmann::json& cJson, SMovieSource& s, std::string& sError) {
    try {
        s.nDepth = cJson.value("depth", 8);
        s.nWidth = cJson.at("width");
        s.nHeight = cJson.at("height");
        s.nRate = cJson.value("rate", 15);
        int nFrames = cJson.at("frames");
        if (nFrames <= 0 || s.nWidth <= 0 || s.nHeight <= 0 || s.nRate <= 0) {
            sError = "frames, width, height and rate must be positive";
            return false;
        }
        if (s.nDepth == 8) {
            s.aPalette.assign(768, 0);
            int nEntry = 0;
            for (const nlohmann::json& c : cJson.value("palette", nlohmann::json::array())) {
                if (nEntry >= 256) break;
                for (int i = 0; i < 3; i++) s.aPalette[3 * nEntry + i] = static_cast<uint8_t>(c.at(i).get<int>() & 63);
                nEntry++;
            }
            const nlohmann::json& cGradient = cJson.value("gradient", nlohmann::json::array());
            for (size_t i = 0; i < 6 && i < cGradient.size(); i++) s.aGradient[i] = cGradient[i].get<uint8_t>();
            CMovieEncoder::ApplyGradient(s.aGradient, s.aPalette);
        }
        for (const nlohmann::json& n : cJson.value("changeFrames", nlohmann::json::array())) {
            s.setChangeFrames.insert(n.get<int>());
        }
        const nlohmann::json& cBackground = cJson.value("background", nlohmann::json::array());
        const nlohmann::json& cSprites = cJson.value("sprites", nlohmann::json::array());
        CShapeCanvas cBackdrop(s.nWidth, s.nHeight, 0);
        if (!cBackdrop.Draw(cBackground, sError)) return false;
        for (int n = 0; n < nFrames; n++) {
            CShapeCanvas cCanvas = cBackdrop;
            nlohmann::json cMoved = nlohmann::json::array();
            for (const nlohmann::json& cSprite : cSprites) cMoved.push_back(Moved(cSprite, n));
            if (!cCanvas.Draw(cMoved, sError)) return false;
            std::vector<uint16_t> aFrame(static_cast<size_t>(s.nWidth) * s.nHeight);
            for (int y = 0; y < s.nHeight; y++) {
                for (int x = 0; x < s.nWidth; x++) {
                    uint32_t v = cCanvas.At(x, y);
                    aFrame[static_cast<size_t>(y) * s.nWidth + x] =
                        s.nDepth == 16 ? To555(v) : static_cast<uint16_t>(v & 0xFF);
                }
            }
            s.aFrames.push_back(std::move(aFrame));
        }
        if (cJson.contains("sound") && !ReadSound(cJson.at("sound"), nFrames, s.nRate, s, sError)) return false;
    } catch (const nlohmann::json::exception& e) {
        sError = DescribeJsonError(e);
        return false;
    }
    return true;
}

bool CMovieWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "movie", cJson, sTarget)) return false;
    SMovieSource cSource;
    SMovieResult cResult;
    std::string sError;
    if (!FromJson(cJson, cSource, sError) || !CMovieEncoder::Encode(cSource, cResult, sError)) {
        cContext.Error("movie " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, cResult.aBytes);
}
