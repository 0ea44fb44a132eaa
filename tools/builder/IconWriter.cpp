/*
 * Cuts item icons out of art sheets, reduces each to a palette of its own and writes each as a
 * separate animation cell. WriteFromManifest loads the common sheet, and other sheets as icons
 * name them, then passes every icon to IconFromJson, which settles the rectangle, gathers its
 * colours, converts the pixels and calls ClearBackdrop for ground icons taken from the grid. An
 * icon that fails is reported and skipped while the rest go on, so one run shows all the faulty
 * ones and still returns false.
 */
#include "IconWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "JsonLibrary.h"

#include "ArtFrameList.h"
#include "ArtPalette.h"
#include "ArtQuantiser.h"
#include "ArtSheet.h"
#include "JsonSource.h"

namespace {

// An item's icon stands on a black square; on the ground the item lies
// alone: the black reached from the square's edge without crossing the
// picture becomes clear.
void ClearBackdrop(const CArtSheet& cSheet, const SArtFrame& f, SCellFrameSource& cFrame) {
    // A flood fill with its own stack, started from every edge pixel. cFrame must have the size of
    // f, because pixel (x, y) of the frame is compared with the sheet at (f.x + x, f.y + y).
    const int nWidth = cFrame.nWidth, nHeight = cFrame.nHeight;
    auto Black = [&](int x, int y) {
        const uint8_t* p = cSheet.At(f.x + x, f.y + y);
        // Judged by the brightest channel: (8, 8, 8) counts as black, (0, 0, 9) does not.
        return std::max({p[0], p[1], p[2]}) <= 8;
    };
    std::vector<std::pair<int, int>> aOpen;
    std::vector<bool> aSeen(static_cast<size_t>(nWidth) * nHeight, false);
    // The corners are pushed twice, which aSeen makes harmless.
    for (int x = 0; x < nWidth; x++) aOpen.insert(aOpen.end(), {{x, 0}, {x, nHeight - 1}});
    for (int y = 0; y < nHeight; y++) aOpen.insert(aOpen.end(), {{0, y}, {nWidth - 1, y}});
    while (!aOpen.empty()) {
        const auto [x, y] = aOpen.back();
        aOpen.pop_back();
        // Neighbours are pushed unchecked, so the bounds must be tested here, before the index is
        // computed.
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight) continue;
        const size_t i = static_cast<size_t>(y) * nWidth + x;
        if (aSeen[i]) continue;
        aSeen[i] = true;
        // A pixel that is already clear lets the fill through whatever its colour on the sheet; a
        // drawn one does so only if black. Black enclosed by the picture is never reached and
        // stays. Steps go to the four direct neighbours, so the fill does not slip through a
        // diagonal gap in an outline.
        if (cFrame.aPixels[i] != 0 && !Black(x, y)) continue;
        cFrame.aPixels[i] = 0;
        aOpen.insert(aOpen.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
}

}  // namespace

bool CIconWriter::IconFromJson(const nlohmann::json& cSource, const nlohmann::json& cIcon, const CArtSheet& cSheet,
                               SCellSource& cCell, std::string& sError) {
    try {
        // Starts from an empty cell, as frames and sequences are appended below. The try block
        // turns a missing "size" or "cell", or a value of the wrong type, into an error text.
        cCell = SCellSource();
        const bool bGround = cIcon.value("ground", false);
        const bool bFramed = cIcon.contains("frame");
        SArtFrame f;
        if (bFramed) {
            // A picture of the item lying on the ground, cut from a sheet of
            // its own where the art draws one: its box and its foot.
            const std::vector<int> aFrame = cIcon.at("frame").get<std::vector<int>>();
            // A frame is accepted only together with "ground"; an icon that is not for the ground
            // has to come from the grid.
            if (!bGround || aFrame.size() != 6) {
                sError = "a \"frame\" is a ground icon's x, y, width, height and the offsets of its foot";
                return false;
            }
            // The sizes are limited to 1 to 256 first, so the subtractions cannot overflow, as x +
            // width could with a huge x. On a sheet 512 wide, a frame 64 wide may start at 448 at
            // most.
            if (aFrame[0] < 0 || aFrame[1] < 0 || aFrame[2] < 1 || aFrame[3] < 1 || aFrame[2] > 256 ||
                aFrame[3] > 256 || aFrame[0] > cSheet.GetWidth() - aFrame[2] ||
                aFrame[1] > cSheet.GetHeight() - aFrame[3]) {
                sError = "the frame is not on the sheet";
                return false;
            }
            f.x = aFrame[0];
            f.y = aFrame[1];
            f.nWidth = aFrame[2];
            f.nHeight = aFrame[3];
            f.nOffsetX = aFrame[4];
            f.nOffsetY = aFrame[5];
        } else {
            const int nSize = cSource.at("size").get<int>();
            const int nCell = cIcon.at("cell").get<int>();
            if (nSize < 1 || nSize > 256) {
                sError = "an icon is 1 to 256 pixels a side";
                return false;
            }
            // Whole cells only: a sheet 100 pixels wide with icons of 32 has 3 columns, and the
            // last 4 pixels are ignored. A sheet narrower than one icon has 0 cells, so every
            // number is refused before the division by nColumns below.
            const int nColumns = cSheet.GetWidth() / nSize;
            const int nCells = nColumns * (cSheet.GetHeight() / nSize);
            if (nCell < 0 || nCell >= nCells) {
                sError = "cell " + std::to_string(nCell) + " is not on the sheet's grid of " + std::to_string(nCells) +
                         " icons";
                return false;
            }
            // Cells count from 0, row by row: with 3 columns of 32 pixels, cell 7 is column 1 of
            // row 2, at (32, 64).
            f.x = (nCell % nColumns) * nSize;
            f.y = (nCell / nColumns) * nSize;
            f.nWidth = f.nHeight = nSize;
            // A ground icon from the grid has its foot at the middle of the square, as there is no
            // frame to give one.
            f.nOffsetX = f.nOffsetY = bGround ? nSize / 2 : 0;
        }
        f.bSet = true;
        // The palette from the colours the frame keeps: those the
        // conversion below draws rather than leaves clear.
        std::vector<uint32_t> aColors;
        for (int y = 0; y < f.nHeight; y++) {
            for (int x = 0; x < f.nWidth; x++) {
                const uint8_t* p = cSheet.At(f.x + x, f.y + y);
                const int nBright = std::max({p[0], p[1], p[2]});
                // Nearly opaque pixels always count, half-clear ones only if bright enough: at an
                // alpha of 150, a brightest channel of 64 is kept and one of 40 is not. If this
                // test and the conversion disagreed, the palette would be chosen from the wrong
                // colours.
                if (p[3] >= 192 || (p[3] >= 128 && nBright >= 64)) {
                    aColors.push_back(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
                }
            }
        }
        cCell.aPalette[1] = 255;  // entry 0: green, the transparent index
        // The palette and the quantiser are given the same range, 1 to 255, which keeps entry 0
        // for clear pixels.
        CArtPalette::Choose(aColors, 1, 255, cCell.aPalette);
        CArtQuantiser cQuantiser(cCell.aPalette, 1, 255);
        cCell.aFrames.push_back(cQuantiser.ConvertFrame(cSheet, f, 0, false));
        // A framed picture already lies on clear ground, its dark edge part of it.
        if (bGround && !bFramed) ClearBackdrop(cSheet, f, cCell.aFrames.back());
        // A ground icon has one sequence; any other has two, both showing the same single frame.
        cCell.aSequences = bGround ? std::vector<std::vector<int>>{{0}} : std::vector<std::vector<int>>{{0}, {0}};
    } catch (const nlohmann::json::exception& cException) {
        sError = DescribeJsonError(cException);
        return false;
    }
    return true;
}

bool CIconWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sFolder;
    // For icons the entry's target is a folder, and each icon adds its own file name to it.
    if (!ReadJsonSource(cContext, cEntry, "icons", cJson, sFolder)) return false;
    const std::string sSource = cEntry.value("source", "");
    // contains() has to come before each [], which on a non-const object would insert the missing
    // key.
    if (!cJson.is_object() || !cJson.contains("sheet") || !cJson["sheet"].is_string() || !cJson.contains("icons") ||
        !cJson["icons"].is_array()) {
        cContext.Error("icons " + sSource + ": names a \"sheet\" and its \"icons\"");
        return false;
    }
    const std::filesystem::path& sArt = cContext.GetArtFolder();
    const std::filesystem::path sSheet = sArt / cJson["sheet"].get<std::string>();
    std::error_code cError;
    if (!std::filesystem::exists(sSheet, cError)) {
        cContext.Error("icons " + sSource + ": " + CArtSheet::MissingArtMessage(sSheet, sArt));
        return false;
    }
    CArtSheet cSheet;
    std::string sError;
    if (!cSheet.Load(sSheet, sError)) {
        cContext.Error("icons " + sSource + ": " + sError);
        return false;
    }
    bool bOk = true;
    std::set<std::string> aNames;
    // Sheets that single icons name, kept so that several icons can share one loaded picture. A
    // sheet that fails to load is not kept, so each icon naming it reports the error.
    std::map<std::string, CArtSheet> aOwnSheets;
    for (const nlohmann::json& cIcon : cJson["icons"]) {
        const std::string sName = cIcon.is_object() ? cIcon.value("name", "") : "";
        SCellSource cCell;
        // Cleared for each icon because an empty text later means that the name was at fault, not
        // the conversion.
        sError.clear();
        const CArtSheet* pSheet = &cSheet;
        if (cIcon.is_object() && cIcon.contains("sheet")) {
            const std::string sOwn = cIcon["sheet"].is_string() ? cIcon["sheet"].get<std::string>() : "";
            auto it = aOwnSheets.find(sOwn);
            if (it == aOwnSheets.end()) {
                const std::filesystem::path sOwnPath = sArt / sOwn;
                CArtSheet cOwn;
                if (sOwn.empty() || !std::filesystem::exists(sOwnPath, cError)) {
                    sError = sOwn.empty() ? "\"sheet\" names a picture of the art"
                                          : CArtSheet::MissingArtMessage(sOwnPath, sArt);
                } else if (cOwn.Load(sOwnPath, sError)) {
                    it = aOwnSheets.emplace(sOwn, std::move(cOwn)).first;
                }
            }
            if (it == aOwnSheets.end()) {
                cContext.Error("icons " + sSource + " icon " + sName + ": " + sError);
                bOk = false;
                continue;
            }
            pSheet = &it->second;
        }
        // The order matters: the name is checked and recorded first, so a repeated name is refused
        // before any conversion. insert() does both, and a name stays taken even if its icon then
        // fails.
        if (sName.empty() || sName.size() > 8 || !aNames.insert(sName).second ||
            !IconFromJson(cJson, cIcon, *pSheet, cCell, sError)) {
            cContext.Error("icons " + sSource + " icon " + sName + ": " +
                           (sError.empty() ? "an icon is named once, by 1 to 8 characters" : sError));
            bOk = false;
            continue;
        }
        // WriteOutput stands first so that it still runs after an earlier icon has failed; with
        // bOk in front, the remaining icons would not be written.
        bOk = cContext.WriteOutput(sFolder + "\\" + sName + ".BAM", CCellWriter::WriteCell(cCell)) && bOk;
    }
    return bOk;
}
