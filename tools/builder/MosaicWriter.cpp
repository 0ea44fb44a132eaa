/*
 * Turns JSON picture descriptions into palette-indexed mosaic and tile-set files. The manifest
 * functions read the JSON, have it parsed into source structures, serialise those and hand the
 * bytes to the build context. Pixels come from a shape canvas, or for an art tile from floor
 * diamonds blended into a true-colour texture, which is then reduced to the palette entries the
 * shapes leave over. Sheets and definitions loaded for one tile set are kept in a cache that its
 * tiles share. Errors travel up as text in sError, and JSON exceptions are turned into such text
 * by the two FromJson functions.
 */
#include "MosaicWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "JsonLibrary.h"

#include "ArtPalette.h"
#include "ArtQuantiser.h"
#include "ArtSheet.h"
#include "CompressedForm.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

constexpr int TILE_EDGE = 64;
constexpr int DIAMOND_WIDTH = 64;
constexpr int DIAMOND_HEIGHT = 32;

// The sheets and definitions a tile set's tiles name, each read once.
struct SArtFiles {
    std::filesystem::path sFolder;
    // Both caches are std::map because the loaders hand out pointers to the values, and a map's
    // values stay where they are when others are added.
    std::map<std::string, CArtSheet> aSheets;
    std::map<std::string, std::map<int, std::array<int, 4>>> aDefs;
};

bool FindArtFile(const SArtFiles& cFiles, const std::string& sName, std::filesystem::path& sPath,
                 std::string& sError) {
    sPath = cFiles.sFolder / sName;
    std::error_code cError;
    // An empty name is tested on its own, as it would resolve to the art folder itself, which may
    // well exist.
    if (sName.empty() || !std::filesystem::exists(sPath, cError)) {
        sError = CArtSheet::MissingArtMessage(sPath, cFiles.sFolder);
        return false;
    }
    return true;
}

// Returns a pointer into the cache, valid as long as cFiles lives, or null with sError set. A
// failed load is not cached, so the next call tries the file again.
const CArtSheet* LoadSheet(SArtFiles& cFiles, const std::string& sName, std::string& sError) {
    auto it = cFiles.aSheets.find(sName);
    if (it != cFiles.aSheets.end()) return &it->second;
    std::filesystem::path sPath;
    if (!FindArtFile(cFiles, sName, sPath, sError)) return nullptr;
    CArtSheet cSheet;
    if (!cSheet.Load(sPath, sError)) return nullptr;
    return &cFiles.aSheets.emplace(sName, std::move(cSheet)).first->second;
}

// "tile=index,x,y,w,h,offx,offy" lines: each index's rectangle.
const std::map<int, std::array<int, 4>>* LoadDefs(SArtFiles& cFiles, const std::string& sName, std::string& sError) {
    auto it = cFiles.aDefs.find(sName);
    if (it != cFiles.aDefs.end()) return &it->second;
    std::filesystem::path sPath;
    if (!FindArtFile(cFiles, sName, sPath, sError)) return nullptr;
    std::ifstream cIn(sPath);
    std::map<int, std::array<int, 4>> aRects;
    std::string sLine;
    while (std::getline(cIn, sLine)) {
        // rfind with position 0 matches only at the start of the line; other lines are ignored.
        if (sLine.rfind("tile=", 0) != 0) continue;
        std::istringstream cFields(sLine.substr(5));
        std::array<int, 5> aValues{};
        char cComma = 0;
        bool bOk = static_cast<bool>(cFields >> aValues[0]);
        // Each number after the first must follow a comma. "tile=16,0,64,64,32,0,0" gives index 16
        // the rectangle {0, 64, 64, 32}, and the two offsets are left unread. A line that does not
        // parse is skipped, and a repeated index keeps its last rectangle.
        for (size_t i = 1; bOk && i < aValues.size(); i++) bOk = (cFields >> cComma >> aValues[i]) && cComma == ',';
        if (bOk) aRects[aValues[0]] = {aValues[1], aValues[2], aValues[3], aValues[4]};
    }
    return &cFiles.aDefs.emplace(sName, std::move(aRects)).first->second;
}

// The tile's texture as red, green, blue and alpha bytes, 64 x 64.
bool DrawTexture(const nlohmann::json& cArt, SArtFiles& cFiles, std::vector<uint8_t>& aRgba, std::string& sError) {
    // Missing keys make at() throw; TilesFromJson catches that and reports it. The sheet pointer
    // stays good while LoadDefs adds to the other map.
    const CArtSheet* pSheet = LoadSheet(cFiles, cArt.at("sheet").get<std::string>(), sError);
    if (pSheet == nullptr) return false;
    const double dShade = cArt.value("shade", 1.0);
    if (!(dShade >= 0.0 && dShade <= 1.0)) {
        sError = "a shade is 0 to 1";
        return false;
    }
    std::vector<std::array<int, 4>> aDiamonds;
    for (const nlohmann::json& cDiamond : cArt.at("diamonds")) {
        std::array<int, 4> aRect{};
        // A whole number is an index into the definitions, so "defs" is needed only when such a
        // number occurs; other values are read as the rectangle itself.
        if (cDiamond.is_number_integer()) {
            const auto* pDefs = LoadDefs(cFiles, cArt.at("defs").get<std::string>(), sError);
            if (pDefs == nullptr) return false;
            auto it = pDefs->find(cDiamond.get<int>());
            if (it == pDefs->end()) {
                sError = "diamond " + cDiamond.dump() + " is not in " + cArt["defs"].get<std::string>();
                return false;
            }
            aRect = it->second;
        } else {
            aRect = cDiamond.get<std::array<int, 4>>();
        }
        // The loops below read a full 64 x 32 pixels from each rectangle without further checks,
        // so size and position are settled here.
        if (aRect[2] != DIAMOND_WIDTH || aRect[3] != DIAMOND_HEIGHT || aRect[0] < 0 || aRect[1] < 0 ||
            aRect[0] + aRect[2] > pSheet->GetWidth() || aRect[1] + aRect[3] > pSheet->GetHeight()) {
            sError = "diamond " + cDiamond.dump() + " is not a 64 x 32 floor diamond inside the sheet (" +
                     std::to_string(aRect[0]) + ", " + std::to_string(aRect[1]) + ", " + std::to_string(aRect[2]) +
                     " x " + std::to_string(aRect[3]) + ")";
            return false;
        }
        aDiamonds.push_back(aRect);
    }
    if (aDiamonds.empty()) {
        sError = "an art tile names at least one diamond";
        return false;
    }
    // Pixels between the diamonds' soft edges show their first one's mean.
    std::array<double, 3> aMean{};
    double dCount = 0;
    for (int y = 0; y < DIAMOND_HEIGHT; y++) {
        for (int x = 0; x < DIAMOND_WIDTH; x++) {
            const uint8_t* p = pSheet->At(aDiamonds[0][0] + x, aDiamonds[0][1] + y);
            // Only fully opaque pixels count, so the soft edges do not tint the mean. If there are
            // none, the fill below is black.
            if (p[3] < 255) continue;
            for (int c = 0; c < 3; c++) aMean[c] += p[c];
            dCount++;
        }
    }
    std::vector<double> aColour(static_cast<size_t>(TILE_EDGE) * TILE_EDGE * 3);
    // The whole square starts as the mean colour; i % 3 picks the channel. Where the diamonds are
    // partly transparent, this shows through.
    for (size_t i = 0; i < aColour.size(); i++) aColour[i] = dCount > 0 ? aMean[i % 3] / dCount : 0.0;
    // The four places of the grid in the square: their diamonds' centres at
    // (0, 0), (32, 16), (0, 32) and (32, 48), each wrapping round the square
    // as the neighbouring squares' diamonds reach into it.
    for (int nPlace = 0; nPlace < 4; nPlace++) {
        // With three diamonds the places take numbers 0, 1, 2 and 0; with one, it fills all four.
        // Diamonds after the fourth are checked but not drawn.
        const std::array<int, 4>& aRect = aDiamonds[static_cast<size_t>(nPlace) % aDiamonds.size()];
        // Left and top corners for places 0 to 3 are (-32, -16), (0, 0), (-32, 16) and (0, 32):
        // each centre less half a diamond.
        const int nLeft = (nPlace % 2) * (DIAMOND_WIDTH / 2) - DIAMOND_WIDTH / 2;
        const int nTop = nPlace * (DIAMOND_HEIGHT / 2) - DIAMOND_HEIGHT / 2;
        for (int y = 0; y < DIAMOND_HEIGHT; y++) {
            for (int x = 0; x < DIAMOND_WIDTH; x++) {
                const uint8_t* p = pSheet->At(aRect[0] + x, aRect[1] + y);
                const double dAlpha = p[3] / 255.0;
                // In C++ the remainder of a negative number is not positive, so the edge is added
                // and the remainder taken again: -32 becomes 32, and 70 becomes 6.
                const int tx = ((nLeft + x) % TILE_EDGE + TILE_EDGE) % TILE_EDGE;
                const int ty = ((nTop + y) % TILE_EDGE + TILE_EDGE) % TILE_EDGE;
                double* pOut = &aColour[(static_cast<size_t>(ty) * TILE_EDGE + tx) * 3];
                // Blends over what is already there, so where soft edges overlap the later place
                // lies on top.
                for (int c = 0; c < 3; c++) pOut[c] = pOut[c] * (1.0 - dAlpha) + p[c] * dAlpha;
            }
        }
    }
    // Alpha stays at 255 throughout; the loop below sets the three colours only.
    aRgba.assign(static_cast<size_t>(TILE_EDGE) * TILE_EDGE * 4, 255);
    for (size_t i = 0; i < static_cast<size_t>(TILE_EDGE) * TILE_EDGE; i++) {
        for (int c = 0; c < 3; c++) {
            // The shade is applied after blending, so it darkens the mean fill along with the
            // diamonds. The bounds are long because lround returns long and clamp needs one type.
            aRgba[i * 4 + c] = static_cast<uint8_t>(std::clamp(std::lround(aColour[i * 3 + c] * dShade), 0L, 255L));
        }
    }
    return true;
}

// An art tile: the texture through a palette of its own colours, the
// shapes over it in the entries the tile's palette gives them.
bool ArtTile(const nlohmann::json& cTile, SArtFiles& cFiles, STileSource& cOut, std::string& sError) {
    std::vector<uint8_t> aRgba;
    if (!DrawTexture(cTile.at("art"), cFiles, aRgba, sError)) return false;
    // The first entry the texture may use. Five shape colours keep entries 0 to 4 and the texture
    // starts at 5; with no palette it starts at 1, so entry 0 is still kept from it.
    const int nFirst = std::max<int>(1, static_cast<int>(cTile.value("palette", nlohmann::json::array()).size()));
    // At the limit, 16 of the 256 entries remain for the texture.
    if (nFirst > 240) {
        sError = "an art tile's shapes keep at most 240 colours";
        return false;
    }
    std::vector<uint32_t> aColors;
    for (size_t i = 0; i < aRgba.size(); i += 4) {
        // Packs a pixel as 0xRRGGBB, so (255, 128, 0) becomes 0xFF8000.
        aColors.push_back(static_cast<uint32_t>(aRgba[i]) << 16 | static_cast<uint32_t>(aRgba[i + 1]) << 8 |
                          aRgba[i + 2]);
    }
    CArtPalette::Choose(aColors, nFirst, 255, cOut.aPalette);
    // Built after Choose, since it matches against the entries Choose has just put in the palette.
    CArtQuantiser cQuantiser(cOut.aPalette, nFirst, 255);
    // Pixels no shape draws keep a value no palette index has.
    const uint32_t nClear = 0xFFFFFFFFu;
    CShapeCanvas cCanvas(TILE_EDGE, TILE_EDGE, nClear);
    if (!cCanvas.Draw(cTile.value("shapes", nlohmann::json()), sError)) return false;
    for (int y = 0; y < TILE_EDGE; y++) {
        for (int x = 0; x < TILE_EDGE; x++) {
            const size_t i = static_cast<size_t>(y) * TILE_EDGE + x;
            const uint32_t nShape = cCanvas.At(x, y);
            // A shape's value is already a palette index and is taken as it is; elsewhere the
            // texture's colour is matched to an entry. The test against nClear must come before
            // the narrowing to a byte, which would turn it into 255.
            cOut.aPixels[i] = nShape != nClear ? static_cast<uint8_t>(nShape) : cQuantiser.Nearest(&aRgba[i * 4]);
        }
    }
    return true;
}

}  // namespace

// Needs a palette of 1024 bytes and width x height pixels in cSource; the row pointers below rely
// on it. The block size is raised to at least 1 for the arithmetic, so that the divisions are
// defined.
std::vector<uint8_t> CMosaicWriter::WriteMosaic(const SMosaicSource& cSource) {
    uint32_t nBlock = std::max<uint32_t>(1, cSource.nBlockSize);
    // Rounds up, so a partial block counts: 150 x 100 with blocks of 64 gives 3 columns and 2
    // rows.
    uint32_t nColumns = (cSource.nWidth + nBlock - 1) / nBlock;
    uint32_t nRows = (cSource.nHeight + nBlock - 1) / nBlock;
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "MOS ", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendWord(aBytes, cSource.nWidth);
    AppendWord(aBytes, cSource.nHeight);
    AppendWord(aBytes, static_cast<uint16_t>(nColumns));
    AppendWord(aBytes, static_cast<uint16_t>(nRows));
    AppendDword(aBytes, cSource.nBlockSize);
    AppendDword(aBytes, HEADER_SIZE);
    for (uint32_t i = 0; i < nColumns * nRows; i++) {
        aBytes.insert(aBytes.end(), cSource.aPalette.begin(), cSource.aPalette.end());
    }
    std::vector<uint8_t> aPixels;
    for (uint32_t nRow = 0; nRow < nRows; nRow++) {
        for (uint32_t nColumn = 0; nColumn < nColumns; nColumn++) {
            // Offsets count from the start of the pixel data, not of the file. Pixels are gathered
            // apart because the whole offset table comes before them. In the 150 x 100 example the
            // offsets begin 0, 4096, 8192, 9600.
            AppendDword(aBytes, static_cast<uint32_t>(aPixels.size()));
            uint32_t nLeft = nColumn * nBlock;
            uint32_t nTop = nRow * nBlock;
            // Blocks at the right and bottom edges are cut short, not padded: here the last column
            // is 22 wide and the last row 36 high.
            uint32_t nWidth = std::min(nBlock, cSource.nWidth - nLeft);
            uint32_t nHeight = std::min(nBlock, cSource.nHeight - nTop);
            for (uint32_t y = 0; y < nHeight; y++) {
                const uint8_t* pRow = cSource.aPixels.data() + (nTop + y) * cSource.nWidth + nLeft;
                aPixels.insert(aPixels.end(), pRow, pRow + nWidth);
            }
        }
    }
    aBytes.insert(aBytes.end(), aPixels.begin(), aPixels.end());
    return aBytes;
}

std::vector<uint8_t> CMosaicWriter::WriteTileSet(const std::vector<STileSource>& aTiles) {
    std::vector<uint8_t> aBytes;
    AppendText(aBytes, "TIS ", 4);
    AppendText(aBytes, "V1  ", 4);
    AppendDword(aBytes, static_cast<uint32_t>(aTiles.size()));
    AppendDword(aBytes, TILE_BYTES);
    AppendDword(aBytes, TILESET_HEADER_SIZE);
    AppendDword(aBytes, 64);
    for (const STileSource& cTile : aTiles) {
        // The header promises 5120 bytes a tile, which holds only if the palette has 1024 bytes
        // and the pixels 4096, the sizes STileSource starts with.
        aBytes.insert(aBytes.end(), cTile.aPalette.begin(), cTile.aPalette.end());
        aBytes.insert(aBytes.end(), cTile.aPixels.begin(), cTile.aPixels.end());
    }
    return aBytes;
}

bool CMosaicWriter::MosaicFromJson(const nlohmann::json& cJson, SMosaicSource& cSource, std::string& sError) {
    try {
        cSource.nWidth = cJson.at("width").get<uint16_t>();
        cSource.nHeight = cJson.at("height").get<uint16_t>();
        cSource.nBlockSize = cJson.value("blockSize", static_cast<uint16_t>(64));
        // Refused here, since WriteMosaic would count with blocks of 1 yet write the 0 into the
        // header.
        if (cSource.nBlockSize == 0) {
            sError = "a block size of 0";
            return false;
        }
        if (!ParsePalette(cJson.value("palette", nlohmann::json()), cSource.aPalette, sError)) return false;
        uint32_t nBackground = 0;
        if (cJson.contains("background") && !CShapeCanvas::ParseColor(cJson["background"], nBackground)) {
            sError = "the background is not a colour";
            return false;
        }
        CShapeCanvas cCanvas(cSource.nWidth, cSource.nHeight, nBackground);
        if (!cCanvas.Draw(cJson.value("shapes", nlohmann::json()), sError)) return false;
        // The canvas has the mosaic's exact size, which gives WriteMosaic the pixel count it
        // needs.
        cSource.aPixels = cCanvas.Bytes();
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

// Appends to aTiles without clearing it; on failure the tiles finished so far stay in it, so
// callers should use the list only when this returns true.
bool CMosaicWriter::TilesFromJson(const nlohmann::json& cJson, std::vector<STileSource>& aTiles, std::string& sError,
                                  const std::filesystem::path& sArtFolder) {
    SArtFiles cFiles;
    cFiles.sFolder = sArtFolder.empty() ? CBuildContext::DefaultArtFolder() : sArtFolder;
    try {
        for (const nlohmann::json& cTile : cJson.at("tiles")) {
            STileSource cOut;
            if (!ParsePalette(cTile.value("palette", nlohmann::json()), cOut.aPalette, sError)) return false;
            if (cTile.contains("art")) {
                if (!ArtTile(cTile, cFiles, cOut, sError)) {
                    // The number of tiles already finished is the failing tile's index from 0,
                    // given that the list started empty.
                    sError = "tile " + std::to_string(aTiles.size()) + ": " + sError;
                    return false;
                }
                aTiles.push_back(cOut);
                // An art tile ends here: its "background" is not read, as the texture covers the
                // square.
                continue;
            }
            uint32_t nBackground = 0;
            if (cTile.contains("background") && !CShapeCanvas::ParseColor(cTile["background"], nBackground)) {
                sError = "a tile's background is not a colour";
                return false;
            }
            CShapeCanvas cCanvas(64, 64, nBackground);
            if (!cCanvas.Draw(cTile.value("shapes", nlohmann::json()), sError)) return false;
            cOut.aPixels = cCanvas.Bytes();
            aTiles.push_back(cOut);
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

bool CMosaicWriter::MosaicFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "mosaic", cJson, sTarget)) return false;
    SMosaicSource cSource;
    std::string sError;
    if (!MosaicFromJson(cJson, cSource, sError)) {
        cContext.Error("mosaic " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    std::vector<uint8_t> aBytes = WriteMosaic(cSource);
    // Compression wraps the finished file as a whole, so the offsets inside refer to the
    // uncompressed form.
    if (cEntry.value("compress", false)) aBytes = CCompressedForm::Compress(aBytes);
    return cContext.WriteOutput(sTarget, aBytes);
}

bool CMosaicWriter::TileSetFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "tile set", cJson, sTarget)) return false;
    std::vector<STileSource> aTiles;
    std::string sError;
    // An empty art folder from the context makes TilesFromJson fall back to the default one.
    if (!TilesFromJson(cJson, aTiles, sError, cContext.GetArtFolder())) {
        cContext.Error("tile set " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, WriteTileSet(aTiles));
}
