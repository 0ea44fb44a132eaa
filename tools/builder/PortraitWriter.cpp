/*
 * Makes 24-bit bitmaps of set sizes from portrait pictures. WriteFromManifest checks the sizes and
 * the list first, then loads each portrait's picture once and has Scale cut and shrink it for each
 * size letter asked for. Most faults in one portrait are reported and the rest still run, so one
 * build can show several errors; a missing picture ends the run at once.
 */
#include "PortraitWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "JsonLibrary.h"

#include "ArtSheet.h"
#include "JsonSource.h"

void CPortraitWriter::Scale(const CArtSheet& cPicture, int nWidth, int nHeight, SBitmapSource& cBitmap) {
    cBitmap = SBitmapSource();
    cBitmap.nWidth = nWidth;
    cBitmap.nHeight = nHeight;
    cBitmap.nBits = 24;
    cBitmap.aPixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
    // The part of the picture of the bitmap's shape: the whole height of a
    // picture wider than that shape, its middle columns; else the whole
    // width and its middle rows.
    const double dSourceWidth = cPicture.GetWidth(), dSourceHeight = cPicture.GetHeight();
    double dCutWidth = dSourceWidth, dCutHeight = dSourceHeight;
    // Compares the two shapes without dividing. A 400 by 200 picture for a 100 by 100 bitmap is
    // wider, so it is cut to 200 columns starting at column 100.
    if (dSourceWidth * nHeight > dSourceHeight * nWidth) {
        dCutWidth = dSourceHeight * nWidth / nHeight;
    } else {
        dCutHeight = dSourceWidth * nHeight / nWidth;
    }
    const double dLeft = (dSourceWidth - dCutWidth) / 2, dTop = (dSourceHeight - dCutHeight) / 2;
    // Art pixels per bitmap pixel, usually not whole: the cut of 200 columns above gives 2. Below
    // 1 the picture is enlarged.
    const double dStepX = dCutWidth / nWidth, dStepY = dCutHeight / nHeight;
    for (int y = 0; y < nHeight; y++) {
        const double y0 = dTop + y * dStepY, y1 = y0 + dStepY;
        for (int x = 0; x < nWidth; x++) {
            const double x0 = dLeft + x * dStepX, x1 = x0 + dStepX;
            // Each art pixel under the box weighs as much of it as it covers.
            std::array<double, 3> aSum{0, 0, 0};
            double dArea = 0;
            // The upper bound is held to the picture's height, as y1 can pass it by a rounding
            // error on the last row.
            for (int sy = static_cast<int>(y0); sy < std::min(static_cast<int>(std::ceil(y1)), cPicture.GetHeight());
                 sy++) {
                // How much of art row sy lies in the box: for a box from 1.5 to 3.0, row 1 counts
                // 0.5 and row 2 counts 1.0.
                const double dHigh = std::min(y1, sy + 1.0) - std::max(y0, static_cast<double>(sy));
                for (int sx = static_cast<int>(x0); sx < std::min(static_cast<int>(std::ceil(x1)), cPicture.GetWidth());
                     sx++) {
                    const double dWeight = dHigh * (std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx)));
                    // Rounding can leave a sliver of no width, or slightly below none, at the edge
                    // of the box.
                    if (dWeight <= 0) continue;
                    const uint8_t* p = cPicture.At(sx, sy);
                    // The fourth byte scales the colour as opacity over black: 200 at 128 counts
                    // as about 100, and at 0 as black.
                    for (int c = 0; c < 3; c++) aSum[c] += dWeight * p[c] * p[3] / 255.0;
                    dArea += dWeight;
                }
            }
            uint32_t nColor = 0;
            for (int c = 0; c < 3; c++) {
                // Divides by the area really counted, so a box held back at the picture's edge is
                // not darkened. With no area the pixel is black.
                const int n = dArea > 0 ? static_cast<int>(std::lround(aSum[c] / dArea)) : 0;
                // The shifts leave the first channel in bits 16 to 23 and the last in bits 0 to 7.
                nColor = nColor << 8 | static_cast<uint32_t>(std::clamp(n, 0, 255));
            }
            cBitmap.aPixels[static_cast<size_t>(y) * nWidth + x] = nColor;
        }
    }
}

bool CPortraitWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sFolder;
    if (!ReadJsonSource(cContext, cEntry, "portraits", cJson, sFolder)) return false;
    const std::string sSource = cEntry.value("source", "");
    const std::filesystem::path& sArt = cContext.GetArtFolder();
    std::map<std::string, std::pair<int, int>> aSizes;
    std::string sArtFolder;
    // The parts shared by the portraits are checked before the loop, so a fault here writes no
    // bitmap.
    try {
        sArtFolder = cJson.at("folder").get<std::string>();
        for (const auto& [sLetter, cSize] : cJson.at("sizes").items()) {
            const std::array<int, 2> aSize = cSize.get<std::array<int, 2>>();
            // The lower bound also keeps Scale from dividing by 0.
            if (sLetter.size() != 1 || aSize[0] < 1 || aSize[0] > 1024 || aSize[1] < 1 || aSize[1] > 1024) {
                cContext.Error("portraits " + sSource +
                               ": a size is named by one letter and is 1 to 1024 wide and high");
                return false;
            }
            aSizes[sLetter] = {aSize[0], aSize[1]};
        }
        if (!cJson.at("portraits").is_array()) {
            cContext.Error("portraits " + sSource + ": \"portraits\" is a list");
            return false;
        }
    } catch (const nlohmann::json::exception& cException) {
        cContext.Error("portraits " + sSource + ": " + DescribeJsonError(cException));
        return false;
    }
    bool bOk = true;
    // File names taken so far, over all portraits, so that one bitmap cannot overwrite another.
    std::set<std::string> aWritten;
    for (const nlohmann::json& cPortrait : cJson["portraits"]) {
        std::string sName, sPicture;
        std::vector<std::string> aLetters;
        try {
            // Read first, so the messages about the other keys can name the portrait.
            sName = cPortrait.at("name").get<std::string>();
            sPicture = cPortrait.at("art").get<std::string>();
            aLetters = cPortrait.at("sizes").get<std::vector<std::string>>();
        } catch (const nlohmann::json::exception& cException) {
            cContext.Error("portraits " + sSource + " portrait " + sName + ": " + DescribeJsonError(cException));
            bOk = false;
            continue;
        }
        const std::filesystem::path sPath = sArt / sArtFolder / sPicture;
        std::error_code cError;
        if (!std::filesystem::exists(sPath, cError)) {
            cContext.Error("portraits " + sSource + ": " + CArtSheet::MissingArtMessage(sPath, sArt));
            return false;
        }
        CArtSheet cPicture;
        std::string sError;
        if (!cPicture.Load(sPath, sError)) {
            cContext.Error("portraits " + sSource + " portrait " + sName + ": " + sError);
            bOk = false;
            continue;
        }
        for (const std::string& sLetter : aLetters) {
            const auto it = aSizes.find(sLetter);
            const std::string sFile = sName + sLetter;
            // The insert stands last so that only a name that passed the other tests is recorded;
            // it fails on a repeat. With one letter for the size, 8 characters leave 7 for the
            // portrait's name.
            if (it == aSizes.end() || sName.empty() || sFile.size() > 8 || !aWritten.insert(sFile).second) {
                cContext.Error("portraits " + sSource + " portrait " + sName + ": " +
                               (it == aSizes.end() ? "no size \"" + sLetter + "\""
                                                   : "a portrait's file is named once, by 1 to 8 characters"));
                bOk = false;
                continue;
            }
            SBitmapSource cBitmap;
            Scale(cPicture, it->second.first, it->second.second, cBitmap);
            // WriteOutput stands before bOk, so the bitmap is written even after an earlier error.
            bOk = cContext.WriteOutput(sFolder + "\\" + sFile + ".BMP", CBitmapWriter::WriteBitmap(cBitmap)) && bOk;
        }
    }
    return bOk;
}
