#include "MosaicWriter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "CompressedForm.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

std::vector<uint8_t> CMosaicWriter::WriteMosaic(const SMosaicSource& cSource) {
    uint32_t nBlock = std::max<uint32_t>(1, cSource.nBlockSize);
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
            AppendDword(aBytes, static_cast<uint32_t>(aPixels.size()));
            uint32_t nLeft = nColumn * nBlock;
            uint32_t nTop = nRow * nBlock;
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
        cSource.aPixels = cCanvas.Bytes();
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

bool CMosaicWriter::TilesFromJson(const nlohmann::json& cJson, std::vector<STileSource>& aTiles, std::string& sError) {
    try {
        for (const nlohmann::json& cTile : cJson.at("tiles")) {
            STileSource cOut;
            if (!ParsePalette(cTile.value("palette", nlohmann::json()), cOut.aPalette, sError)) return false;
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
    if (cEntry.value("compress", false)) aBytes = CCompressedForm::Compress(aBytes);
    return cContext.WriteOutput(sTarget, aBytes);
}

bool CMosaicWriter::TileSetFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "tile set", cJson, sTarget)) return false;
    std::vector<STileSource> aTiles;
    std::string sError;
    if (!TilesFromJson(cJson, aTiles, sError)) {
        cContext.Error("tile set " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, WriteTileSet(aTiles));
}
