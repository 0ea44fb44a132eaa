#include "BitmapWriter.h"

#include <algorithm>

#include "JsonLibrary.h"

#include "AnimationWriter.h"
#include "ArtPalette.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

bool DrawPicture(const nlohmann::json& cJson, int nWidth, int nHeight, std::vector<uint32_t>& aPixels,
                 std::string& sError) {
    uint32_t nBackground = 0;
    if (cJson.contains("background") && !CShapeCanvas::ParseColor(cJson["background"], nBackground)) {
        sError = "the background is not a colour";
        return false;
    }
    CShapeCanvas cCanvas(nWidth, nHeight, nBackground);
    if (cJson.contains("rows") &&
        !cCanvas.DrawRows(cJson["rows"], cJson.value("legend", nlohmann::json::object()), sError)) {
        return false;
    }
    if (!cCanvas.Draw(cJson.value("shapes", nlohmann::json()), sError)) return false;
    aPixels.clear();
    for (int y = 0; y < nHeight; y++) {
        for (int x = 0; x < nWidth; x++) aPixels.push_back(cCanvas.At(x, y));
    }
    return true;
}

}  // namespace

std::vector<uint8_t> CBitmapWriter::WriteBitmap(const SBitmapSource& cSource) {
    uint32_t nColors = 0;
    if (cSource.nBits <= 8) nColors = cSource.nColorsUsed != 0 ? cSource.nColorsUsed : (1u << cSource.nBits);
    uint32_t nStride = ((static_cast<uint32_t>(cSource.nWidth) * cSource.nBits + 31) / 32) * 4;
    uint32_t nPixelOffset = 54 + nColors * 4;
    uint32_t nSize = nPixelOffset + nStride * static_cast<uint32_t>(cSource.nHeight);
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "BM", 2);
    AppendDword(aBytes, nSize);
    AppendDword(aBytes, 0);
    AppendDword(aBytes, nPixelOffset);
    AppendDword(aBytes, 40);
    AppendDword(aBytes, static_cast<uint32_t>(cSource.nWidth));
    AppendDword(aBytes, static_cast<uint32_t>(cSource.nHeight));
    AppendWord(aBytes, 1);
    AppendWord(aBytes, cSource.nBits);
    AppendDword(aBytes, 0);
    AppendDword(aBytes, nStride * static_cast<uint32_t>(cSource.nHeight));
    AppendDword(aBytes, 2835);
    AppendDword(aBytes, 2835);
    AppendDword(aBytes, cSource.nColorsUsed);
    AppendDword(aBytes, 0);
    for (uint32_t i = 0; i < nColors * 4; i++) aBytes.push_back(i < cSource.aPalette.size() ? cSource.aPalette[i] : 0);
    for (int32_t nRow = cSource.nHeight - 1; nRow >= 0; nRow--) {
        std::vector<uint8_t> aRow(nStride, 0);
        for (int32_t x = 0; x < cSource.nWidth; x++) {
            uint32_t nValue = cSource.aPixels[static_cast<size_t>(nRow) * cSource.nWidth + x];
            if (cSource.nBits == 24 || cSource.nBits == 32) {
                const int nBytes = cSource.nBits / 8;
                aRow[x * nBytes + 0] = static_cast<uint8_t>(nValue);
                aRow[x * nBytes + 1] = static_cast<uint8_t>(nValue >> 8);
                aRow[x * nBytes + 2] = static_cast<uint8_t>(nValue >> 16);
            } else if (cSource.nBits == 16) {
                // Five bits each of red, green and blue, the top bit unused.
                const uint16_t nPacked = static_cast<uint16_t>((((nValue >> 19) & 0x1F) << 10) |
                                                               (((nValue >> 11) & 0x1F) << 5) | ((nValue >> 3) & 0x1F));
                aRow[x * 2 + 0] = static_cast<uint8_t>(nPacked);
                aRow[x * 2 + 1] = static_cast<uint8_t>(nPacked >> 8);
            } else if (cSource.nBits == 8) {
                aRow[x] = static_cast<uint8_t>(nValue);
            } else {
                uint8_t nNibble = static_cast<uint8_t>(nValue & 0x0F);
                aRow[x / 2] |= (x & 1) == 0 ? static_cast<uint8_t>(nNibble << 4) : nNibble;
            }
        }
        aBytes.insert(aBytes.end(), aRow.begin(), aRow.end());
    }
    return aBytes;
}

std::vector<uint8_t> CBitmapWriter::WritePaletted(const SPalettedSource& cSource) {
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "PLT ", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendDword(aBytes, 0);
    AppendDword(aBytes, 0);
    AppendDword(aBytes, cSource.nWidth);
    AppendDword(aBytes, cSource.nHeight);
    // The file keeps its rows bottom up, as a bitmap does: the game copies
    // them into one unchanged.
    for (uint32_t nRow = cSource.nHeight; nRow-- > 0;) {
        for (uint32_t x = 0; x < cSource.nWidth; x++) {
            const size_t i = static_cast<size_t>(nRow) * cSource.nWidth + x;
            const uint32_t nValue = i < cSource.aPixels.size() ? cSource.aPixels[i] : 0;
            aBytes.push_back(static_cast<uint8_t>(nValue));
            aBytes.push_back(static_cast<uint8_t>(nValue >> 8));
        }
    }
    return aBytes;
}

bool CBitmapWriter::BitmapFromJson(const nlohmann::json& cJson, SBitmapSource& cSource, std::string& sError) {
    try {
        cSource.nWidth = cJson.at("width").get<int32_t>();
        cSource.nHeight = cJson.at("height").get<int32_t>();
        cSource.nBits = cJson.value("bits", static_cast<uint16_t>(8));
        cSource.nColorsUsed = cJson.value("colorsUsed", 0u);
        if (cSource.nBits != 4 && cSource.nBits != 8 && cSource.nBits != 16 && cSource.nBits != 24 &&
            cSource.nBits != 32) {
            sError = "bits must be 4, 8, 16, 24 or 32";
            return false;
        }
        if (cSource.nWidth <= 0 || cSource.nHeight <= 0) {
            sError = "width and height must be above 0";
            return false;
        }
        if (!ParsePalette(cJson.value("palette", nlohmann::json()), cSource.aPalette, sError)) return false;
        return DrawPicture(cJson, cSource.nWidth, cSource.nHeight, cSource.aPixels, sError);
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
}

bool CBitmapWriter::PalettedFromJson(const nlohmann::json& cJson, SPalettedSource& cSource, std::string& sError) {
    try {
        cSource.nWidth = cJson.at("width").get<uint32_t>();
        cSource.nHeight = cJson.at("height").get<uint32_t>();
        return DrawPicture(cJson, static_cast<int>(cSource.nWidth), static_cast<int>(cSource.nHeight), cSource.aPixels,
                           sError);
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
}

bool CBitmapWriter::BitmapFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "bitmap", cJson, sTarget)) return false;
    SBitmapSource cSource;
    std::string sError;
    if (!BitmapFromJson(cJson, cSource, sError)) {
        cContext.Error("bitmap " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, WriteBitmap(cSource));
}

bool CBitmapWriter::PalettedFromCell(const SCellSource& cCell, SPalettedSource& cSource, std::string& sError) {
    if (cCell.aSequences.empty() || cCell.aSequences[0].empty()) {
        sError = "the animation's first sequence is empty";
        return false;
    }
    const SCellFrameSource& f = cCell.aFrames[static_cast<size_t>(cCell.aSequences[0][0])];
    // The picture's ranges name the colour choices in another order than the
    // animation palette's: its range r is the choice PLT_CHOICE[r].
    static const int PLT_CHOICE[CArtPalette::RANGES] = {3, 6, 0, 5, 4, 1, 2};
    cSource.nWidth = f.nWidth;
    cSource.nHeight = f.nHeight;
    cSource.aPixels.assign(f.aPixels.size(), CLEAR_PIXEL);
    for (size_t i = 0; i < f.aPixels.size(); i++) {
        const int nEntry = f.aPixels[i] - CArtPalette::FIRST_RANGE_ENTRY;
        if (nEntry < 0 || nEntry >= CArtPalette::RANGES * CArtPalette::SHADES) continue;
        const int nChoice = nEntry / CArtPalette::SHADES;
        const int nRange =
            static_cast<int>(std::find(PLT_CHOICE, PLT_CHOICE + CArtPalette::RANGES, nChoice) - PLT_CHOICE);
        const int nShade = (nEntry % CArtPalette::SHADES) * 255 / (CArtPalette::SHADES - 1);
        cSource.aPixels[i] = static_cast<uint32_t>(nRange << 8 | nShade);
    }
    return true;
}

bool CBitmapWriter::PalettedFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    SPalettedSource cSource;
    std::string sError;
    if (cEntry.contains("animation")) {
        SCellSource cCell;
        if (!cEntry["animation"].is_string() ||
            !CAnimationWriter::ArtCellOfSource(cContext, cEntry["animation"].get<std::string>(), cCell)) {
            if (!cEntry["animation"].is_string()) cContext.Error("a paletted image's animation is a source's path");
            return false;
        }
        if (!PalettedFromCell(cCell, cSource, sError)) {
            cContext.Error("paletted image from " + cEntry["animation"].get<std::string>() + ": " + sError);
            return false;
        }
        return cContext.WriteOutput(cEntry.value("target", ""), WritePaletted(cSource));
    }
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "paletted image", cJson, sTarget)) return false;
    if (!PalettedFromJson(cJson, cSource, sError)) {
        cContext.Error("paletted image " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, WritePaletted(cSource));
}
