#include "CellWriter.h"

#include <nlohmann/json.hpp>

#include "CompressedForm.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

std::vector<uint8_t> CCellWriter::EncodeRunLength(const std::vector<uint8_t>& aPixels, uint8_t nTransparent) {
    std::vector<uint8_t> aCoded;
    size_t i = 0;
    while (i < aPixels.size()) {
        if (aPixels[i] != nTransparent) {
            aCoded.push_back(aPixels[i++]);
            continue;
        }
        size_t nRun = 0;
        while (i < aPixels.size() && aPixels[i] == nTransparent && nRun < 256) {
            nRun++;
            i++;
        }
        aCoded.push_back(nTransparent);
        aCoded.push_back(static_cast<uint8_t>(nRun - 1));
    }
    return aCoded;
}

std::vector<uint8_t> CCellWriter::Write(const SCellSource& cSource, const char* szSignature, bool bPixels) {
    size_t nLookup = 0;
    for (const std::vector<int>& aSequence : cSource.aSequences) nLookup += aSequence.size();
    uint32_t nFrames = HEADER_SIZE;
    uint32_t nSequences = nFrames + static_cast<uint32_t>(cSource.aFrames.size()) * FRAME_SIZE;
    uint32_t nLookupOffset = nSequences + static_cast<uint32_t>(cSource.aSequences.size()) * SEQUENCE_SIZE;
    uint32_t nPalette = nLookupOffset + static_cast<uint32_t>(nLookup) * 2;
    uint32_t nPixels = bPixels ? nPalette + 1024 : nPalette;

    std::vector<uint8_t> aBytes;
    AppendText(aBytes, szSignature, 4);
    AppendText(aBytes, "V1  ", 4);
    AppendWord(aBytes, static_cast<uint16_t>(cSource.aFrames.size()));
    aBytes.push_back(static_cast<uint8_t>(cSource.aSequences.size()));
    aBytes.push_back(cSource.nTransparent);
    AppendDword(aBytes, nFrames);
    AppendDword(aBytes, bPixels ? nPalette : 0);
    AppendDword(aBytes, nLookupOffset);

    std::vector<uint8_t> aData;
    for (const SCellFrameSource& cFrame : cSource.aFrames) {
        std::vector<uint8_t> aStored =
            cFrame.bRaw ? cFrame.aPixels : EncodeRunLength(cFrame.aPixels, cSource.nTransparent);
        uint32_t nOffset = nPixels + static_cast<uint32_t>(aData.size());
        AppendWord(aBytes, cFrame.nWidth);
        AppendWord(aBytes, cFrame.nHeight);
        AppendWord(aBytes, static_cast<uint16_t>(cFrame.nCenterX));
        AppendWord(aBytes, static_cast<uint16_t>(cFrame.nCenterY));
        AppendDword(aBytes, nOffset | (cFrame.bRaw ? 0x80000000u : 0));
        aData.insert(aData.end(), aStored.begin(), aStored.end());
    }
    uint16_t nStart = 0;
    for (const std::vector<int>& aSequence : cSource.aSequences) {
        AppendWord(aBytes, static_cast<uint16_t>(aSequence.size()));
        AppendWord(aBytes, nStart);
        nStart = static_cast<uint16_t>(nStart + aSequence.size());
    }
    for (const std::vector<int>& aSequence : cSource.aSequences) {
        for (int nFrame : aSequence) AppendWord(aBytes, nFrame < 0 ? 0xFFFF : static_cast<uint16_t>(nFrame));
    }
    if (bPixels) {
        aBytes.insert(aBytes.end(), cSource.aPalette.begin(), cSource.aPalette.end());
        aBytes.insert(aBytes.end(), aData.begin(), aData.end());
    }
    return aBytes;
}

std::vector<uint8_t> CCellWriter::WriteCell(const SCellSource& cSource) { return Write(cSource, "BAM ", true); }

std::vector<uint8_t> CCellWriter::WriteHeader(const SCellSource& cSource) { return Write(cSource, "BAH ", false); }

bool CCellWriter::FromJson(const nlohmann::json& cJson, SCellSource& cSource, std::string& sError) {
    try {
        cSource.nTransparent = static_cast<uint8_t>(cJson.value("transparent", 0));
        if (!ParsePalette(cJson.value("palette", nlohmann::json()), cSource.aPalette, sError)) return false;
        const nlohmann::json cLegend = cJson.value("legend", nlohmann::json::object());
        for (const nlohmann::json& cFrame : cJson.at("frames")) {
            SCellFrameSource cOut;
            const SCellFrameSource* pCopy = nullptr;
            if (cFrame.contains("copy")) {
                const int nCopy = cFrame["copy"].get<int>();
                if (nCopy < 0 || static_cast<size_t>(nCopy) >= cSource.aFrames.size()) {
                    sError = "frame " + std::to_string(cSource.aFrames.size()) + " copies frame " +
                             std::to_string(nCopy) + ", which is not an earlier frame";
                    return false;
                }
                pCopy = &cSource.aFrames[static_cast<size_t>(nCopy)];
                cOut = *pCopy;
            } else {
                cOut.nWidth = cFrame.at("width").get<uint16_t>();
                cOut.nHeight = cFrame.at("height").get<uint16_t>();
            }
            cOut.nCenterX = cFrame.value("centerX", cOut.nCenterX);
            cOut.nCenterY = cFrame.value("centerY", cOut.nCenterY);
            cOut.bRaw = cFrame.value("raw", cOut.bRaw);
            uint32_t nBackground = cSource.nTransparent;
            if (cFrame.contains("background") && !CShapeCanvas::ParseColor(cFrame["background"], nBackground)) {
                sError = "a frame's background is not a colour";
                return false;
            }
            CShapeCanvas cCanvas(cOut.nWidth, cOut.nHeight, nBackground);
            if (pCopy != nullptr) {
                for (int y = 0; y < cOut.nHeight; y++) {
                    for (int x = 0; x < cOut.nWidth; x++) {
                        cCanvas.Set(x, y, pCopy->aPixels[static_cast<size_t>(y) * cOut.nWidth + x]);
                    }
                }
            }
            if (cFrame.contains("rows") && !cCanvas.DrawRows(cFrame["rows"], cFrame.value("legend", cLegend), sError)) {
                sError = "frame " + std::to_string(cSource.aFrames.size()) + ": " + sError;
                return false;
            }
            if (!cCanvas.Draw(cFrame.value("shapes", nlohmann::json()), sError)) return false;
            cOut.aPixels = cCanvas.Bytes();
            for (const nlohmann::json& cPair : cFrame.value("recolor", nlohmann::json::array())) {
                const uint8_t nFrom = cPair.at(0).get<uint8_t>();
                const uint8_t nTo = cPair.at(1).get<uint8_t>();
                for (uint8_t& nPixel : cOut.aPixels) {
                    if (nPixel == nFrom) nPixel = nTo;
                }
            }
            cSource.aFrames.push_back(cOut);
        }
        for (const nlohmann::json& cSequence : cJson.value("sequences", nlohmann::json::array())) {
            cSource.aSequences.push_back(cSequence.get<std::vector<int>>());
        }
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    if (cSource.aFrames.size() > 0xFFFF || cSource.aSequences.size() > 0xFF) {
        sError = "a cell holds at most 65535 frames and 255 sequences";
        return false;
    }
    return true;
}

bool CCellWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "cell", cJson, sTarget)) return false;
    SCellSource cSource;
    std::string sError;
    if (!FromJson(cJson, cSource, sError)) {
        cContext.Error("cell " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    std::vector<uint8_t> aCell = WriteCell(cSource);
    if (cEntry.value("compress", false)) aCell = CCompressedForm::Compress(aCell);
    bool bOk = cContext.WriteOutput(sTarget, aCell);
    std::string sHeader = cEntry.value("header", "");
    if (!sHeader.empty()) bOk = cContext.WriteOutput(sHeader, WriteHeader(cSource)) && bOk;
    return bOk;
}
