// Area tiles textured with the art package's isometric floor diamonds: the
// diamonds lie on the isometric grid so a square meets its neighbours
// without a seam, each place of the grid takes the next diamond given, the
// shade darkens them, the tile's shapes keep their own entries over the
// texture, and a sheet that is missing or a rectangle that is no floor
// diamond stops the build naming what is wrong.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "JsonLibrary.h"

#include "ArtPngSupport.h"
#include "BuildContext.h"
#include "MosaicWriter.h"

namespace {

constexpr int SHEET_WIDTH = 192;
constexpr int SHEET_HEIGHT = 32;

// A folder no other run of the test takes at the same time.
std::filesystem::path TempFolder(const std::string& sName) {
    static const std::string s_sRun = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    std::filesystem::path sPath = std::filesystem::temp_directory_path() / ("qv_tiles_" + s_sRun + "_" + sName);
    std::filesystem::create_directories(sPath);
    return sPath;
}

// Whether pixel (x, y) of a 64 x 32 rectangle lies in its floor diamond.
bool InDiamond(int x, int y) {
    return std::abs(x + 0.5 - 32.0) / 32.0 + std::abs(y + 0.5 - 16.0) / 16.0 <= 1.0;
}

// The colour of pixel (x, y) of diamond n: a few steps of red across, of
// green down and a blue of its own, so every colour keeps its entry.
std::array<uint8_t, 3> DiamondColour(int n, int x, int y) {
    return {static_cast<uint8_t>(x / 8 * 32), static_cast<uint8_t>(y / 8 * 64), static_cast<uint8_t>(60 + n * 80)};
}

// Three diamonds side by side, clear around them, with their definitions.
struct SArtFolder {
    std::filesystem::path sFolder = TempFolder("art");
    SArtFolder() {
        std::vector<uint8_t> aRgba(static_cast<size_t>(SHEET_WIDTH) * SHEET_HEIGHT * 4, 0);
        for (int y = 0; y < SHEET_HEIGHT; y++) {
            for (int x = 0; x < SHEET_WIDTH; x++) {
                if (!InDiamond(x % 64, y)) continue;
                uint8_t* p = &aRgba[(static_cast<size_t>(y) * SHEET_WIDTH + x) * 4];
                const std::array<uint8_t, 3> aColour = DiamondColour(x / 64, x % 64, y);
                p[0] = aColour[0];
                p[1] = aColour[1];
                p[2] = aColour[2];
                p[3] = 255;
            }
        }
        std::filesystem::create_directories(sFolder / "sets");
        EXPECT_TRUE(WriteRgbaPng(sFolder / "sets/floor.png", SHEET_WIDTH, SHEET_HEIGHT, aRgba));
        std::ofstream(sFolder / "sets/floor.txt")
            << "img=sets/floor.png\n\ntile=16,0,0,64,32,32,16\ntile=17,64,0,64,32,32,16\ntile=18,128,0,64,32,32,16\n"
            << "tile=48,0,0,57,32,32,16\n";
    }
    ~SArtFolder() { std::filesystem::remove_all(sFolder); }
};

nlohmann::json ArtTile(const nlohmann::json& cDiamonds) {
    return {{"art", {{"sheet", "sets/floor.png"}, {"defs", "sets/floor.txt"}, {"diamonds", cDiamonds}}}};
}

std::array<uint8_t, 3> TileColour(const STileSource& cTile, int x, int y) {
    const size_t i = static_cast<size_t>(cTile.aPixels[static_cast<size_t>(y) * 64 + x]) * 4;
    return {cTile.aPalette[i + 2], cTile.aPalette[i + 1], cTile.aPalette[i]};
}

// What the grid shows at (x, y) of the plane when its places take the
// diamonds in turn: the place whose diamond holds the pixel, found among
// the centres round it.
std::array<uint8_t, 3> GridColour(int nDiamonds, int x, int y) {
    for (int nPlace = 0; nPlace < 4; nPlace++) {
        for (int nAcross = -1; nAcross <= 1; nAcross++) {
            for (int nDown = -1; nDown <= 1; nDown++) {
                const int cx = (nPlace % 2) * 32 + nAcross * 64;
                const int cy = nPlace * 16 + nDown * 64;
                const int dx = x - cx + 32, dy = y - cy + 16;
                if (dx >= 0 && dx < 64 && dy >= 0 && dy < 32 && InDiamond(dx, dy)) {
                    return DiamondColour(nPlace % nDiamonds, dx, dy);
                }
            }
        }
    }
    ADD_FAILURE() << "no diamond holds " << x << ", " << y;
    return {};
}

}  // namespace

TEST(ArtTileTest, DiamondsFillTheSquareOnTheIsometricGridWithoutASeam) {
    SArtFolder cArt;
    struct SCase {
        const char* szWhat;
        nlohmann::json cDiamonds;
        int nDiamonds;
    };
    const SCase aCases[] = {
        {"one diamond by its rectangle", nlohmann::json::array({{0, 0, 64, 32}}), 1},
        {"three diamonds by their indices", {16, 17, 18}, 3},
        {"two diamonds, index and rectangle", nlohmann::json::array({16, {64, 0, 64, 32}}), 2},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<STileSource> aTiles;
        std::string sError;
        ASSERT_TRUE(CMosaicWriter::TilesFromJson({{"tiles", {ArtTile(c.cDiamonds)}}}, aTiles, sError, cArt.sFolder))
            << sError;
        ASSERT_EQ(aTiles.size(), 1u);
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                ASSERT_EQ(TileColour(aTiles[0], x, y), GridColour(c.nDiamonds, x, y)) << "at " << x << ", " << y;
            }
        }
        // Squares side by side and one above the other: the next square's
        // first column and row go on with the diamonds this one's last
        // column and row cut.
        for (int n = 0; n < 64; n++) {
            EXPECT_EQ(TileColour(aTiles[0], 0, n), GridColour(c.nDiamonds, 64, n)) << "left column, row " << n;
            EXPECT_EQ(TileColour(aTiles[0], n, 0), GridColour(c.nDiamonds, n, 64)) << "top row, column " << n;
        }
    }
}

TEST(ArtTileTest, ShadeDarkensTheTextureAndShapesKeepTheirOwnEntries) {
    SArtFolder cArt;
    nlohmann::json cNight = ArtTile({16});
    cNight["art"]["shade"] = 0.5;
    nlohmann::json cFence = ArtTile({16});
    cFence["palette"] = {{1, 2, 3}, {200, 10, 10}};
    cFence["shapes"] = {{{"shape", "rect"}, {"x", 0}, {"y", 28}, {"width", 64}, {"height", 8}, {"color", 1}}};
    std::vector<STileSource> aTiles;
    std::string sError;
    ASSERT_TRUE(CMosaicWriter::TilesFromJson({{"tiles", {ArtTile({16}), cNight, cFence}}}, aTiles, sError, cArt.sFolder))
        << sError;
    ASSERT_EQ(aTiles.size(), 3u);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            const std::array<uint8_t, 3> aDay = TileColour(aTiles[0], x, y);
            const std::array<uint8_t, 3> aNight = TileColour(aTiles[1], x, y);
            for (int c = 0; c < 3; c++) ASSERT_NEAR(aNight[c], aDay[c] / 2.0, 0.5) << "at " << x << ", " << y;
            const uint8_t nIndex = aTiles[2].aPixels[static_cast<size_t>(y) * 64 + x];
            if (y >= 28 && y < 36) {
                ASSERT_EQ(nIndex, 1) << "the bar at " << x << ", " << y;
            } else {
                ASSERT_GE(nIndex, 2) << "the texture keeps off the shapes' entries at " << x << ", " << y;
                ASSERT_EQ(TileColour(aTiles[2], x, y), aDay) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(ArtTileTest, AMissingSheetOrABadDiamondStopsTheBuildNamingIt) {
    SArtFolder cArt;
    const std::filesystem::path sData = TempFolder("data");
    struct SCase {
        const char* szWhat;
        nlohmann::json cTile;
        std::string sExpected;
    };
    nlohmann::json cMissing = ArtTile({16});
    cMissing["art"]["sheet"] = "sets/none.png";
    nlohmann::json cMissingDefs = ArtTile({16});
    cMissingDefs["art"]["defs"] = "sets/none.txt";
    const SCase aCases[] = {
        {"a missing sheet", cMissing, "Debian's package flare-game"},
        {"missing definitions", cMissingDefs, "Debian's package flare-game"},
        {"a rectangle past the sheet", ArtTile(nlohmann::json::array({{160, 0, 64, 32}})), "diamond [160,0,64,32]"},
        {"a rectangle of another size", ArtTile(nlohmann::json::array({{0, 0, 64, 16}})), "64 x 32 floor diamond"},
        {"an index whose rectangle is no diamond", ArtTile({48}), "diamond 48 is not a 64 x 32"},
        {"an index the definitions lack", ArtTile({99}), "diamond 99 is not in sets/floor.txt"},
        {"no diamond", ArtTile(nlohmann::json::array()), "at least one diamond"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::ofstream(sData / "tiles.json") << nlohmann::json{{"tiles", {ArtTile({16}), c.cTile}}}.dump();
        CBuildContext cContext(sData, sData / "out");
        cContext.SetArtFolder(cArt.sFolder);
        testing::internal::CaptureStderr();
        const bool bBuilt = CMosaicWriter::TileSetFromManifest(
            cContext, {{"kind", "tileset"}, {"source", "tiles.json"}, {"target", "override\\T.TIS"}});
        const std::string sErrors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(bBuilt);
        EXPECT_EQ(cContext.GetErrorCount(), 1);
        EXPECT_NE(sErrors.find("tile set tiles.json: tile 1: "), std::string::npos) << sErrors;
        EXPECT_NE(sErrors.find(c.sExpected), std::string::npos) << sErrors;
        EXPECT_FALSE(std::filesystem::exists(sData / "out/override/T.TIS"));
    }
    std::filesystem::remove_all(sData);
}
