/*
 * Renders the characters 1 to 255 of a TrueType face into an animation cell and writes it as a
 * font. WriteFromManifest finds the face, has Render fill the cell source, then encodes it and
 * compresses the bytes if asked. Render adds one frame and one sequence for every character, drawn
 * or not, because a character's place in both lists is its code less one; skipping one would shift
 * all that follow.
 */
#include "FontWriter.h"

#include <algorithm>
#include "JsonLibrary.h"

#include "CompressedForm.h"
#include "FontRaster.h"

namespace {

// The characters 0x80 to 0x9F of the Windows western code page; 0 where the
// code page has none.
const uint16_t CP1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps a byte of the code page to Unicode: 0x80 gives 0x20AC, while 0x41 and 0xE9 stay as they are
// because Latin-1 and Unicode agree there. A result of 0, as for 0x81, means there is no
// character.
uint32_t CodePoint(int c) {
    if (c >= 0x80 && c < 0xA0) return CP1252_HIGH[c - 0x80];
    return static_cast<uint32_t>(c);
}

}  // namespace

bool CFontWriter::Render(const std::filesystem::path& sFace, int nPixelSize, SCellSource& cFont, std::string& sError) {
    // A manifest entry without a "size" arrives as 0 and is refused here.
    if (nPixelSize < 4 || nPixelSize > 128) {
        sError = "a font size must lie between 4 and 128 pixels";
        return false;
    }
    CFontRaster cRaster;
    if (!cRaster.Open(sFace.string(), nPixelSize, sError)) return false;
    const int nAscent = cRaster.Ascent();
    const int nDescent = cRaster.Descent();
    // A face may state a line height below its ascent plus descent; the larger value keeps code 2
    // at least as high as the glyph frames.
    const int nLine = std::max(cRaster.LineHeight(), nAscent + nDescent);
    const int nHeight = nAscent + nDescent;

    cFont = SCellSource();
    cFont.nTransparent = 0;
    // Index i is coverage i: a grey ramp, entry 0 the key.
    for (int i = 0; i < 256; i++) {
        cFont.aPalette[i * 4] = cFont.aPalette[i * 4 + 1] = cFont.aPalette[i * 4 + 2] = static_cast<uint8_t>(i);
    }
    // Must follow the ramp, which has just made entry 0 black. Green sets the key apart from the
    // greys of the ink.
    cFont.aPalette[0] = 0;
    cFont.aPalette[1] = 255;
    cFont.aPalette[2] = 0;

    // Makes a fully transparent frame. nCenterY is the baseline's row counted from the top, which
    // is the ascent for each frame made here.
    auto empty = [](int nWidth, int nFrameHeight, int nCenterY) {
        SCellFrameSource f;
        f.nWidth = static_cast<uint16_t>(nWidth);
        f.nHeight = static_cast<uint16_t>(nFrameHeight);
        f.nCenterY = static_cast<int16_t>(nCenterY);
        f.aPixels.assign(static_cast<size_t>(nWidth) * nFrameHeight, 0);
        return f;
    };
    for (int c = 1; c < 256; c++) {
        SCellFrameSource f;
        if (c == 1) {
            f = empty(0, nAscent, nAscent);
        } else if (c == 2) {
            f = empty(0, nLine, nAscent);
        } else if (SRasterGlyph g; c < 32 || CodePoint(c) == 0 || !cRaster.Render(CodePoint(c), g)) {
            // Control codes and characters the face lacks take no room.
            f = empty(0, nHeight, nAscent);
        } else {
            // Reached only when Render has filled g, which the condition above declares and which
            // stays in scope here. The width is the advance, not the bitmap's width, with a
            // negative advance taken as 0.
            f = empty(std::max(g.nAdvance, 0), nHeight, nAscent);
            for (int r = 0; r < g.nRows; r++) {
                // nTop is the height of the bitmap's top row above the baseline: with an ascent of
                // 12 and an nTop of 9, the first row lands at y = 3. Rows outside the frame are
                // dropped.
                int y = nAscent - g.nTop + r;
                if (y < 0 || y >= nHeight) continue;
                for (int col = 0; col < g.nWidth; col++) {
                    // nLeft may be negative, as for a glyph that reaches back under its neighbour.
                    // Ink left of the frame or beyond the advance is cut off, so that the frame's
                    // width remains the pen's step.
                    int x = g.nLeft + col;
                    if (x < 0 || x >= f.nWidth) continue;
                    f.aPixels[static_cast<size_t>(y) * f.nWidth + x] =
                        g.aCoverage[static_cast<size_t>(r) * g.nWidth + col];
                }
            }
        }
        cFont.aFrames.push_back(f);
        cFont.aSequences.push_back({c - 1});
    }
    return true;
}

std::filesystem::path CFontWriter::FindFace(const CBuildContext& cContext, const std::string& sFace) {
    std::filesystem::path sLocal = cContext.SourcePath(sFace);
    if (std::filesystem::is_regular_file(sLocal)) return sLocal;
    static const char* const s_aFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                             "/usr/share/fonts/dejavu", "/usr/share/fonts/truetype"};
    for (const char* szFolder : s_aFolders) {
        std::filesystem::path s = std::filesystem::path(szFolder) / sFace;
        if (std::filesystem::is_regular_file(s)) return s;
    }
    // An empty path tells the caller that no folder has the face.
    return std::filesystem::path();
}

bool CFontWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sFace = cEntry.value("face", "");
    std::string sTarget = cEntry.value("target", "");
    int nSize = cEntry.value("size", 0);
    if (sFace.empty() || sTarget.empty()) {
        cContext.Error("font: a face and a target are needed");
        return false;
    }
    std::filesystem::path sPath = FindFace(cContext, sFace);
    if (sPath.empty()) {
        cContext.Error("font " + sTarget + ": the face " + sFace + " is not installed (fonts-dejavu-core)");
        return false;
    }
    SCellSource cFont;
    std::string sError;
    if (!Render(sPath, nSize, cFont, sError)) {
        cContext.Error("font " + sTarget + ": " + sError);
        return false;
    }
    std::vector<uint8_t> aCell = CCellWriter::WriteCell(cFont);
    if (cEntry.value("compress", false)) aCell = CCompressedForm::Compress(aCell);
    return cContext.WriteOutput(sTarget, aCell);
}
