/*
 * Turns a JSON description of a movie into frames of 16-bit pixel values and a sample track, and
 * hands them to CMovieEncoder. WriteFromManifest first replaces the texts' face names with file
 * paths, because FromJson opens a face as a file. FromJson then draws the background once, copies
 * it for each frame, and puts the moved shapes and the text over the copy. The sound comes last,
 * cut or padded to the number of frames. Helpers let JSON exceptions pass up to FromJson, which
 * turns them into the error text.
 */
#include "MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "JsonLibrary.h"

#include "FontRaster.h"
#include "FontWriter.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

// A shape moved by n frames of its motion.
nlohmann::json Moved(const nlohmann::json& cSprite, int n) {
    nlohmann::json cShape = cSprite;
    // The offset is taken from the start and not from the frame before: x 10 with dx 3 stands at
    // 22 on frame 4, and frame 0 is the shape as written.
    int dx = cSprite.value("dx", 0) * n, dy = cSprite.value("dy", 0) * n;
    // A shape has only some of these keys, so the ones it lacks are passed over and not created.
    for (const char* szX : {"x", "x1", "x2"}) {
        if (cShape.contains(szX)) cShape[szX] = cShape[szX].get<int>() + dx;
    }
    for (const char* szY : {"y", "y1", "y2"}) {
        if (cShape.contains(szY)) cShape[szY] = cShape[szY].get<int>() + dy;
    }
    return cShape;
}

// A line of text as coverage (0 to 255) of each pixel of its box, and how
// it moves over the frames.
struct STextLine {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> aCoverage;
    int x = 0;  // the box's left edge on frame 0
    int y = 0;
    int dy = 0;
    uint32_t nColor = 0;
    int aClip[4] = {0, 0, 0, 0};
};

// Expects a fresh STextLine, as nWidth is added to from its initial 0. Missing keys and wrong
// types throw to FromJson; other failures fill sError.
bool RasterText(const nlohmann::json& cText, int nFrameWidth, int nFrameHeight, STextLine& t, std::string& sError) {
    const std::string sText = cText.at("text");
    CFontRaster cRaster;
    if (!cRaster.Open(cText.at("face").get<std::string>(), cText.at("size").get<int>(), sError)) return false;
    std::vector<SRasterGlyph> aGlyphs;
    // One glyph per byte; unsigned keeps the bytes from 128 up from turning negative.
    for (unsigned char c : sText) {
        SRasterGlyph g;
        // A character that fails to render is replaced by a default glyph, dropping what Render
        // may have left in g, and the line goes on.
        if (!cRaster.Render(c, g)) g = SRasterGlyph();
        // A negative advance counts as 0 here and again when the pen moves, so the pen ends
        // exactly at nWidth.
        t.nWidth += std::max(g.nAdvance, 0);
        aGlyphs.push_back(std::move(g));
    }
    const int nAscent = cRaster.Ascent();
    t.nHeight = nAscent + cRaster.Descent();
    t.aCoverage.assign(static_cast<size_t>(t.nWidth) * t.nHeight, 0);
    int nPen = 0;
    for (const SRasterGlyph& g : aGlyphs) {
        for (int r = 0; r < g.nRows; r++) {
            for (int col = 0; col < g.nWidth; col++) {
                // The baseline lies nAscent rows below the top of the box: with an ascent of 12, a
                // glyph whose nTop is 10 starts on row 2.
                int px = nPen + g.nLeft + col, py = nAscent - g.nTop + r;
                // A glyph may reach out of the box, for example with a negative nLeft on the first
                // character; those pixels are dropped.
                if (px < 0 || px >= t.nWidth || py < 0 || py >= t.nHeight) continue;
                uint8_t& a = t.aCoverage[static_cast<size_t>(py) * t.nWidth + px];
                // Neighbouring glyphs can overlap. The larger coverage wins, so the empty pixels
                // of a later glyph do not erase an earlier one.
                a = std::max(a, g.aCoverage[static_cast<size_t>(r) * g.nWidth + col]);
            }
        }
        nPen += std::max(g.nAdvance, 0);
    }
    // The source gives the middle of the line: a width of 101 at x 320 puts the left edge at 320 -
    // 50 = 270.
    t.x = cText.at("x").get<int>() - t.nWidth / 2;
    t.y = cText.at("y").get<int>();
    t.dy = cText.value("dy", 0);
    if (!CShapeCanvas::ParseColor(cText.value("color", nlohmann::json(0)), t.nColor)) {
        sError = "text \"" + sText + "\" has a colour that is not a number or a list";
        return false;
    }
    const std::vector<int> aClip = cText.value("clip", std::vector<int>{0, 0, nFrameWidth, nFrameHeight});
    if (aClip.size() != 4) {
        sError = "text \"" + sText + "\" has a clip that is not [left, top, right, bottom]";
        return false;
    }
    for (int i = 0; i < 4; i++) t.aClip[i] = aClip[i];
    return true;
}

// The line at frame n over the canvas: on 16-bit frames each pixel takes
// the text's colour in the share its coverage gives, on 8-bit frames the
// palette index where the coverage is over half.
void DrawText(const STextLine& t, int n, int nDepth, CShapeCanvas& cCanvas) {
    const int y0 = t.y + t.dy * n;
    for (int r = 0; r < t.nHeight; r++) {
        const int y = y0 + r;
        // The right and bottom of the clip are exclusive. Meeting the clip with the canvas keeps
        // the coordinates given to At and Set inside it.
        if (y < std::max(t.aClip[1], 0) || y >= std::min(t.aClip[3], cCanvas.GetHeight())) continue;
        for (int col = 0; col < t.nWidth; col++) {
            const int x = t.x + col;
            if (x < std::max(t.aClip[0], 0) || x >= std::min(t.aClip[2], cCanvas.GetWidth())) continue;
            const uint32_t a = t.aCoverage[static_cast<size_t>(r) * t.nWidth + col];
            if (a == 0) continue;
            // Palette indexes cannot be blended, so a pixel is either set whole or left alone.
            if (nDepth != 16) {
                if (a >= 128) cCanvas.Set(x, y, t.nColor);
                continue;
            }
            const uint32_t nUnder = cCanvas.At(x, y);
            uint32_t nMixed = 0;
            for (int nShift : {0, 8, 16}) {
                const uint32_t u = (nUnder >> nShift) & 0xFF, c = (t.nColor >> nShift) & 0xFF;
                // The 127 makes the division round to nearest: 100 under a colour of 200 at
                // coverage 128 gives 38427 / 255 = 150. Coverage 255 gives exactly the text's
                // colour.
                nMixed |= ((u * (255 - a) + c * a + 127) / 255) << nShift;
            }
            cCanvas.Set(x, y, nMixed);
        }
    }
}

// Keeps the top 5 bits of each channel and leaves bit 15 clear: 0xFF8040 gives 31, 16 and 8,
// packed as 0x7E08.
uint16_t To555(uint32_t nRgb) {
    return static_cast<uint16_t>(((nRgb >> 19) & 0x1F) << 10 | ((nRgb >> 11) & 0x1F) << 5 | ((nRgb >> 3) & 0x1F));
}

// nRate divides here and must not be 0; FromJson has checked that. Samples are appended, so s must
// come in without any.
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
    // Whole samples per frame, rounded down: 22050 at 15 frames a second is 1470, at 12 it is
    // 1837.
    size_t nFrameSamples = static_cast<size_t>(s.nSoundRate) / static_cast<size_t>(nRate);
    const double dPi = 3.14159265358979323846;
    // The phase runs on from one tone to the next, so the wave does not jump where the frequency
    // changes.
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
            // Stereo samples are interleaved, left before right. They stay 16-bit values here even
            // for 8-bit sound, which is marked only by b16BitSound.
            if (s.bStereo) s.aSamples.push_back(static_cast<int16_t>(std::lround(dRight)));
        }
    }
    // Tones longer than the movie are cut and shorter ones followed by silence: 30 frames of 1470
    // samples make 44100 values, or 88200 in stereo.
    size_t nWanted = nFrameSamples * nChannels * nFrames;
    s.aSamples.resize(nWanted, 0);
    return true;
}

}  // namespace

// Frames and samples are appended to s, so it must be a new SMovieSource. On failure s may be
// partly filled and sError holds the reason.
bool CMovieWriter::FromJson(const nlohmann::json& cJson, SMovieSource& s, std::string& sError) {
    try {
        s.nDepth = cJson.value("depth", 8);
        s.nWidth = cJson.at("width");
        s.nHeight = cJson.at("height");
        s.nRate = cJson.value("rate", 15);
        int nFrames = cJson.at("frames");
        // Checked before the sizes are used for the canvas and the rate as a divisor.
        if (nFrames <= 0 || s.nWidth <= 0 || s.nHeight <= 0 || s.nRate <= 0) {
            sError = "frames, width, height and rate must be positive";
            return false;
        }
        if (s.nDepth == 8) {
            s.aPalette.assign(768, 0);
            int nEntry = 0;
            for (const nlohmann::json& c : cJson.value("palette", nlohmann::json::array())) {
                // Entries past 256 are ignored, and entries not given stay black. The mask keeps
                // the low 6 bits, so 64 becomes 0.
                if (nEntry >= 256) break;
                for (int i = 0; i < 3; i++) s.aPalette[3 * nEntry + i] = static_cast<uint8_t>(c.at(i).get<int>() & 63);
                nEntry++;
            }
            const nlohmann::json& cGradient = cJson.value("gradient", nlohmann::json::array());
            for (size_t i = 0; i < 6 && i < cGradient.size(); i++) s.aGradient[i] = cGradient[i].get<uint8_t>();
            // Comes after the listed entries, since it is given the palette they fill.
            CMovieEncoder::ApplyGradient(s.aGradient, s.aPalette);
        }
        for (const nlohmann::json& n : cJson.value("changeFrames", nlohmann::json::array())) {
            s.setChangeFrames.insert(n.get<int>());
        }
        const nlohmann::json& cBackground = cJson.value("background", nlohmann::json::array());
        const nlohmann::json& cSprites = cJson.value("sprites", nlohmann::json::array());
        CShapeCanvas cBackdrop(s.nWidth, s.nHeight, 0);
        if (!cBackdrop.Draw(cBackground, sError)) return false;
        std::vector<STextLine> aTexts;
        for (const nlohmann::json& cText : cJson.value("texts", nlohmann::json::array())) {
            // Added first and filled in place, which gives RasterText the fresh line it needs.
            aTexts.emplace_back();
            if (!RasterText(cText, s.nWidth, s.nHeight, aTexts.back(), sError)) return false;
        }
        for (int n = 0; n < nFrames; n++) {
            // Starting from a copy of the backdrop keeps the sprites of the last frame from
            // leaving trails.
            CShapeCanvas cCanvas = cBackdrop;
            nlohmann::json cMoved = nlohmann::json::array();
            for (const nlohmann::json& cSprite : cSprites) cMoved.push_back(Moved(cSprite, n));
            if (!cCanvas.Draw(cMoved, sError)) return false;
            for (const STextLine& t : aTexts) DrawText(t, n, s.nDepth, cCanvas);
            std::vector<uint16_t> aFrame(static_cast<size_t>(s.nWidth) * s.nHeight);
            for (int y = 0; y < s.nHeight; y++) {
                for (int x = 0; x < s.nWidth; x++) {
                    // On 8-bit frames the canvas value is itself the palette index, so the low
                    // byte is kept.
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
    if (cJson.contains("texts") && cJson["texts"].is_array()) {
        for (nlohmann::json& cText : cJson["texts"]) {
            const std::string sFace = cText.is_object() ? cText.value("face", "") : "";
            const std::filesystem::path sPath = CFontWriter::FindFace(cContext, sFace);
            if (sPath.empty()) {
                cContext.Error("movie " + cEntry.value("source", "") + ": the face " + sFace +
                               " is not installed (fonts-dejavu-core)");
                return false;
            }
            // Written back into the JSON, so FromJson finds a path it can open.
            cText["face"] = sPath.string();
        }
    }
    SMovieSource cSource;
    SMovieResult cResult;
    std::string sError;
    // The encoder runs only on a complete source; whichever step fails leaves its reason in
    // sError.
    if (!FromJson(cJson, cSource, sError) || !CMovieEncoder::Encode(cSource, cResult, sError)) {
        cContext.Error("movie " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, cResult.aBytes);
}
