/*
 * Builds animation cell files from a JSON description. WriteFromManifest reads the description
 * and, if it names one, the art sheet; FromJson turns both into an SCellSource of palette, indexed
 * frames and sequences; Write lays that out as bytes, either as a full cell or as a header without
 * palette and pixels. FromJson goes over the frames twice, because the colours of all art must be
 * known before the first pixel can be given a palette index. Errors travel up as text in sError,
 * and WriteFromManifest reports them with the source's name.
 */
#include "CellWriter.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "JsonLibrary.h"

#include "ArtFrameList.h"
#include "ArtPalette.h"
#include "ArtQuantiser.h"
#include "ArtSheet.h"
#include "CompressedForm.h"
#include "JsonSource.h"
#include "ShapeCanvas.h"

namespace {

// The part of the sheet a frame's "art" copies (its offset the place in the
// frame it goes to); false, with the reason, when it is not on the sheet.
bool ArtPart(const nlohmann::json& cArt, const CArtSheet& cSheet, SArtFrame& f, std::string& sError) {
    // The part is given either as "rect" or as "size" and "square", where "rect" wins if both are
    // there. A missing "size" or "square" throws, and FromJson catches that.
    f = SArtFrame();
    if (cArt.contains("rect")) {
        const std::vector<int> aRect = cArt["rect"].get<std::vector<int>>();
        if (aRect.size() != 4) {
            sError = "its art's \"rect\" is four numbers: x, y, width, height";
            return false;
        }
        f.x = aRect[0];
        f.y = aRect[1];
        f.nWidth = aRect[2];
        f.nHeight = aRect[3];
    } else {
        const int nSize = cArt.at("size").get<int>();
        const int nSquare = cArt.at("square").get<int>();
        // Only whole columns count. A size below 1 or wider than the sheet gives 0 columns, and
        // the test below refuses it before anything is divided by nColumns.
        const int nColumns = nSize > 0 ? cSheet.GetWidth() / nSize : 0;
        if (nSize < 1 || nColumns < 1 || nSquare < 0) {
            sError = "its art's square " + std::to_string(nSquare) + " of " + std::to_string(nSize) +
                     " pixels is not on the sheet";
            return false;
        }
        // Squares are numbered from 0 along each row, then downwards. On a sheet 256 wide with
        // squares of 32 there are 8 columns, so square 10 is column 2 of row 1, at x 64 and y 32.
        f.x = (nSquare % nColumns) * nSize;
        f.y = (nSquare / nColumns) * nSize;
        f.nWidth = f.nHeight = nSize;
    }
    // Sizes are compared with the room left after the corner, not by adding corner and size, since
    // such a sum could overflow with large numbers from the source. The corner is tested for being
    // negative first, which keeps the subtraction in range too.
    if (f.x < 0 || f.y < 0 || f.nWidth < 1 || f.nHeight < 1 || f.nWidth > cSheet.GetWidth() - f.x ||
        f.nHeight > cSheet.GetHeight() - f.y) {
        sError = "its art (" + std::to_string(f.x) + ", " + std::to_string(f.y) + ", " + std::to_string(f.nWidth) +
                 " x " + std::to_string(f.nHeight) + ") lies outside the sheet of " +
                 std::to_string(cSheet.GetWidth()) + " x " + std::to_string(cSheet.GetHeight());
        return false;
    }
    const std::vector<int> aAt = cArt.value("at", std::vector<int>{0, 0});
    if (aAt.size() != 2) {
        sError = "its art's \"at\" is two numbers: x, y";
        return false;
    }
    f.nOffsetX = aAt[0];
    f.nOffsetY = aAt[1];
    f.bSet = true;
    return true;
}

// The colours of the art's pixels that a frame keeps (those the quantiser
// does not leave clear), one 0xRRGGBB each.
void CollectArtColours(const CArtSheet& cSheet, const SArtFrame& f, std::vector<uint32_t>& aColours) {
    for (int y = 0; y < f.nHeight; y++) {
        for (int x = 0; x < f.nWidth; x++) {
            const uint8_t* p = cSheet.At(f.x + x, f.y + y);
            // Drops a pixel whose fourth byte is below 128, and a dark one (all three colours
            // below 64) whose fourth byte is below 192. So 40, 30, 20 with 150 is dropped, but
            // kept with 200, and 90, 30, 20 is kept with 150. This has to agree with what
            // CArtQuantiser::Pixel leaves clear, or palette entries go to colours no frame shows.
            if (p[3] < 128 || (p[3] < 192 && std::max({p[0], p[1], p[2]}) < 64)) continue;
            aColours.push_back(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    }
}

// A face drawn for controls of several sizes: "sizes" lists them, and each
// gets a sequence of its own after the listed ones, the frames of the first
// sequence drawn again at that size. Their frames and rectangles keep their
// distance from every edge, so a border stays a border at any size.
bool ExpandSizes(nlohmann::json& cJson, std::string& sError) {
    const nlohmann::json cSizes = cJson["sizes"];
    if (!cSizes.is_array()) {
        sError = "\"sizes\" is a list of [width, height] pairs";
        return false;
    }
    nlohmann::json& cFrames = cJson["frames"];
    if (!cFrames.is_array() || !cJson.contains("sequences") || !cJson["sequences"].is_array() ||
        cJson["sequences"].empty()) {
        sError = "a cell with \"sizes\" draws them from the frames of its first sequence";
        return false;
    }
    // Must be a copy: the sequences appended below can move the array's elements, and a reference
    // to the first would then dangle.
    const nlohmann::json cFirst = cJson["sequences"][0];
    for (const nlohmann::json& cSize : cSizes) {
        if (!cSize.is_array() || cSize.size() != 2 || !cSize[0].is_number_integer() || !cSize[1].is_number_integer() ||
            cSize[0].get<int>() < 1 || cSize[1].get<int>() < 1 || cSize[0].get<int>() > 4096 ||
            cSize[1].get<int>() > 4096) {
            sError = "a size of \"sizes\" is [width, height], each from 1 to 4096";
            return false;
        }
        const int nWidth = cSize[0].get<int>();
        const int nHeight = cSize[1].get<int>();
        nlohmann::json cSequence = nlohmann::json::array();
        for (const nlohmann::json& cIndex : cFirst) {
            // Negative entries, which Write stores as 0xFFFF in ordinary sequences, are refused
            // here because there is no frame to redraw.
            if (!cIndex.is_number_integer() || cIndex.get<int>() < 0 ||
                cIndex.get<size_t>() >= cFrames.size()) {
                sError = "the first sequence names a frame the cell does not hold";
                return false;
            }
            nlohmann::json cFrame = cFrames[cIndex.get<size_t>()];
            // Art, rows and copied frames bring pixels of a fixed size, which adding to a width
            // cannot stretch.
            if (cFrame.contains("art") || cFrame.contains("rows") || cFrame.contains("copy") ||
                !cFrame.contains("width") || !cFrame.contains("height")) {
                sError = "a frame drawn at other sizes is drawn from shapes alone";
                return false;
            }
            // The growth is added to each shape while its position stays. A frame of 100 x 40 with
            // a rectangle at x 5, 90 wide, has 5 pixels free on the right; at 160 x 60 nGrowX is
            // 60, the rectangle becomes 150 wide and 5 pixels stay free.
            const int nGrowX = nWidth - cFrame["width"].get<int>();
            const int nGrowY = nHeight - cFrame["height"].get<int>();
            cFrame["width"] = nWidth;
            cFrame["height"] = nHeight;
            for (nlohmann::json& cShape : cFrame["shapes"]) {
                const std::string sShape = cShape.value("shape", "");
                if (sShape != "frame" && sShape != "rect") {
                    sError = "a frame drawn at other sizes holds only frames and rectangles";
                    return false;
                }
                // Shrinking can take more than a shape has: a width of 10 less 20 would be -10,
                // and is held at 1.
                cShape["width"] = std::max(1, cShape.value("width", 0) + nGrowX);
                cShape["height"] = std::max(1, cShape.value("height", 0) + nGrowY);
            }
            // The index is taken before the frame is added, so it is the place the frame is about
            // to get.
            cSequence.push_back(cFrames.size());
            cFrames.push_back(cFrame);
        }
        cJson["sequences"].push_back(cSequence);
    }
    return true;
}

}  // namespace

// Copies other pixels as they are and replaces each run of the transparent index by that index and
// a count of the pixels after the first. With index 0, the pixels 7 0 0 0 9 become 7 0 2 9. The
// frame is treated as one stream, so a run may go on from one row into the next.
std::vector<uint8_t> CCellWriter::EncodeRunLength(const std::vector<uint8_t>& aPixels, uint8_t nTransparent) {
    std::vector<uint8_t> aCoded;
    size_t i = 0;
    while (i < aPixels.size()) {
        if (aPixels[i] != nTransparent) {
            aCoded.push_back(aPixels[i++]);
            continue;
        }
        size_t nRun = 0;
        // A count byte reaches 255, so a run stops at 256 pixels and the rest starts a new one:
        // 300 pixels become 0 255 0 43.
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
    // All offsets are worked out before anything is written, so the size constants must match the
    // fields appended below: 24 bytes of header, 12 per frame and 4 per sequence. With 2 frames
    // and one sequence of 3 entries, the sequences start at 48, the lookup table at 52, the
    // palette at 58 and the pixels at 1082.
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

    // Pixel data is gathered apart, because it follows the tables in the file while each frame's
    // offset depends on the data of the frames before it.
    std::vector<uint8_t> aData;
    for (const SCellFrameSource& cFrame : cSource.aFrames) {
        std::vector<uint8_t> aStored =
            cFrame.bRaw ? cFrame.aPixels : EncodeRunLength(cFrame.aPixels, cSource.nTransparent);
        uint32_t nOffset = nPixels + static_cast<uint32_t>(aData.size());
        AppendWord(aBytes, cFrame.nWidth);
        AppendWord(aBytes, cFrame.nHeight);
        AppendWord(aBytes, static_cast<uint16_t>(cFrame.nCenterX));
        AppendWord(aBytes, static_cast<uint16_t>(cFrame.nCenterY));
        // The top bit marks a frame stored without run lengths; the other 31 bits are the offset
        // from the start of the file.
        AppendDword(aBytes, nOffset | (cFrame.bRaw ? 0x80000000u : 0));
        aData.insert(aData.end(), aStored.begin(), aStored.end());
    }
    // Each sequence stores its length and its first place in the shared lookup table: lengths 3, 2
    // and 4 start at 0, 3 and 5. The loop that writes the table must keep the same order.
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

bool CCellWriter::FromJson(const nlohmann::json& cSourceJson, SCellSource& cSource, std::string& sError,
                           const CArtSheet* pSheet) {
    try {
        // Sizes are expanded in a copy, since the caller's JSON is const; everything after reads
        // cJson, whichever of the two it is.
        nlohmann::json cExpanded;
        if (cSourceJson.contains("sizes")) {
            cExpanded = cSourceJson;
            if (!ExpandSizes(cExpanded, sError)) return false;
        }
        const nlohmann::json& cJson = cSourceJson.contains("sizes") ? cExpanded : cSourceJson;
        cSource.nTransparent = static_cast<uint8_t>(cJson.value("transparent", 0));
        if (!ParsePalette(cJson.value("palette", nlohmann::json()), cSource.aPalette, sError)) return false;
        const nlohmann::json cLegend = cJson.value("legend", nlohmann::json::object());
        // The art's colours take the entries after the listed ones, chosen
        // from every frame's part of the sheet at once.
        std::vector<SArtFrame> aArt;
        std::vector<uint32_t> aColours;
        for (const nlohmann::json& cFrame : cJson.at("frames")) {
            // Every frame gets an element, with art or not, so that aArt and the frames share
            // their numbering in the second pass.
            aArt.emplace_back();
            if (!cFrame.contains("art")) continue;
            if (pSheet == nullptr) {
                sError = "frame " + std::to_string(aArt.size() - 1) + " draws art, but the cell names no \"art\" sheet";
                return false;
            }
            if (!ArtPart(cFrame["art"], *pSheet, aArt.back(), sError)) {
                sError = "frame " + std::to_string(aArt.size() - 1) + ": " + sError;
                return false;
            }
            CollectArtColours(*pSheet, aArt.back(), aColours);
        }
        // Art colours start after the listed colours and after the transparent index, so they
        // replace neither. With 16 listed colours and index 0 they take 16 to 255; with none
        // listed they start at 1.
        const int nFirstArtEntry = std::max<int>(
            static_cast<int>(cJson.value("palette", nlohmann::json::array()).size()), cSource.nTransparent + 1);
        std::unique_ptr<CArtQuantiser> pQuantiser;
        if (!aColours.empty()) {
            if (nFirstArtEntry > 255) {
                sError = "the palette leaves no entries for the art's colours";
                return false;
            }
            // Choose comes first, as the quantiser is made from the palette that holds the chosen
            // colours.
            CArtPalette::Choose(aColours, nFirstArtEntry, 255, cSource.aPalette);
            pQuantiser = std::make_unique<CArtQuantiser>(cSource.aPalette, nFirstArtEntry, 255);
        }
        size_t nFrame = 0;
        for (const nlohmann::json& cFrame : cJson.at("frames")) {
            const SArtFrame& cArt = aArt[nFrame++];
            SCellFrameSource cOut;
            const SCellFrameSource* pCopy = nullptr;
            if (cFrame.contains("copy")) {
                const int nCopy = cFrame["copy"].get<int>();
                // Frames are added in order, so aFrames.size() is this frame's own number, and
                // only a lower number can be copied.
                if (nCopy < 0 || static_cast<size_t>(nCopy) >= cSource.aFrames.size()) {
                    sError = "frame " + std::to_string(cSource.aFrames.size()) + " copies frame " +
                             std::to_string(nCopy) + ", which is not an earlier frame";
                    return false;
                }
                // Points into aFrames, so it is good only until this frame is added at the end of
                // the loop.
                pCopy = &cSource.aFrames[static_cast<size_t>(nCopy)];
                cOut = *pCopy;
            } else {
                cOut.nWidth = cFrame.at("width").get<uint16_t>();
                cOut.nHeight = cFrame.at("height").get<uint16_t>();
            }
            // The defaults are cOut's own values, so a copied frame keeps its source's centre and
            // raw flag unless it names others. Its size is taken from the source frame as well.
            cOut.nCenterX = cFrame.value("centerX", cOut.nCenterX);
            cOut.nCenterY = cFrame.value("centerY", cOut.nCenterY);
            cOut.bRaw = cFrame.value("raw", cOut.bRaw);
            uint32_t nBackground = cSource.nTransparent;
            if (cFrame.contains("background") && !CShapeCanvas::ParseColor(cFrame["background"], nBackground)) {
                sError = "a frame's background is not a colour";
                return false;
            }
            // The layers go on in a fixed order, each over the last: background, copied pixels,
            // rows, art, shapes. Changing the order changes which of them covers the others.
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
            if (cArt.bSet && pQuantiser != nullptr) {
                for (int y = 0; y < cArt.nHeight; y++) {
                    for (int x = 0; x < cArt.nWidth; x++) {
                        const uint8_t nIndex = pQuantiser->Pixel(pSheet->At(cArt.x + x, cArt.y + y), 0);
                        // Index 0 stands for a clear pixel here and lets the layers below show. It
                        // cannot be a chosen art colour, as those start at 1 or higher.
                        if (nIndex != 0) cCanvas.Set(cArt.nOffsetX + x, cArt.nOffsetY + y, nIndex);
                    }
                }
            }
            if (!cCanvas.Draw(cFrame.value("shapes", nlohmann::json()), sError)) return false;
            cOut.aPixels = cCanvas.Bytes();
            // Works on the finished pixels, one pair after another, so pairs can chain: [5, 9]
            // followed by [9, 12] turns 5 into 12.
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
    // The file holds the frame count in a word and the sequence count in a byte. The test comes
    // last so that it also counts what "sizes" added.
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
    std::unique_ptr<CArtSheet> pSheet;
    std::string sError;
    if (cJson.is_object() && cJson.contains("art")) {
        const std::filesystem::path& sArt = cContext.GetArtFolder();
        const std::filesystem::path sSheet =
            sArt / (cJson["art"].is_string() ? cJson["art"].get<std::string>() : std::string());
        std::error_code cError;
        if (!cJson["art"].is_string() || !std::filesystem::is_regular_file(sSheet, cError)) {
            cContext.Error("cell " + cEntry.value("source", "") + ": " + CArtSheet::MissingArtMessage(sSheet, sArt));
            return false;
        }
        pSheet = std::make_unique<CArtSheet>();
        if (!pSheet->Load(sSheet, sError)) {
            cContext.Error("cell " + cEntry.value("source", "") + ": " + sError);
            return false;
        }
    }
    SCellSource cSource;
    // Without an "art" sheet the pointer is null, and FromJson refuses any frame that draws art.
    if (!FromJson(cJson, cSource, sError, pSheet.get())) {
        cContext.Error("cell " + cEntry.value("source", "") + ": " + sError);
        return false;
    }
    std::vector<uint8_t> aCell = WriteCell(cSource);
    // Only the cell is compressed; the header file is written plain.
    if (cEntry.value("compress", false)) aCell = CCompressedForm::Compress(aCell);
    bool bOk = cContext.WriteOutput(sTarget, aCell);
    std::string sHeader = cEntry.value("header", "");
    // The write stands before bOk in the condition, so the header is still written when the cell
    // could not be.
    if (!sHeader.empty()) bOk = cContext.WriteOutput(sHeader, WriteHeader(cSource)) && bOk;
    return bOk;
}
