// qvbuild [--art <folder>] <data source folder> <output folder>: writes the
// game's data folder and says in one line what it wrote. --art names the
// unpacked art package the creatures are drawn from.
// qvbuild --palette <sheet.png> <count>: prints the palette rows an
// animation drawn from that sheet of the art can take, darkest first.
// qvbuild --ranges <sheet.png> <gradient source>: for a figure coloured by
// its creature, the seven colour values that fit the sheet best (for the
// creature sources) and the palette they give (for the animation source),
// from the colour gradients' bitmap source (data/animations/MPALETTE.json).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "JsonLibrary.h"

#include "ArtPalette.h"
#include "ArtSheet.h"
#include "BitmapWriter.h"
#include "BuildContext.h"
#include "Builder.h"

namespace {

int PrintPalette(const char* szSheet, const char* szCount) {
    char* pEnd = nullptr;
    const long nCount = strtol(szCount, &pEnd, 10);
    if (*pEnd != '\0' || nCount < 1 || nCount > 254) {
        fprintf(stderr, "qvbuild: a palette is 1 to 254 colours, not %s\n", szCount);
        return 2;
    }
    CArtSheet cSheet;
    std::string sError;
    if (!cSheet.Load(szSheet, sError)) {
        fprintf(stderr, "qvbuild: %s\n", sError.c_str());
        return 1;
    }
    for (const CArtPalette::SColor& c : CArtPalette::Pick(cSheet, static_cast<int>(nCount))) {
        printf("  [%d, %d, %d],\n", c[0], c[1], c[2]);
    }
    return 0;
}

int PrintRanges(const char* szSheet, const char* szGradient) {
    CArtSheet cSheet;
    std::string sError;
    if (!cSheet.Load(szSheet, sError)) {
        fprintf(stderr, "qvbuild: %s\n", sError.c_str());
        return 1;
    }
    std::vector<uint8_t> aText;
    SBitmapSource cBitmap;
    nlohmann::json cJson;
    if (ReadWholeFile(szGradient, aText)) {
        cJson = nlohmann::json::parse(aText.begin(), aText.end(), nullptr, false);
    }
    if (cJson.is_discarded() || !cJson.is_object() || !CBitmapWriter::BitmapFromJson(cJson, cBitmap, sError) ||
        cBitmap.nBits <= 8 || cBitmap.nWidth != CArtPalette::SHADES) {
        fprintf(stderr, "qvbuild: %s is no bitmap source of twelve shades a row above 8 bits%s%s\n", szGradient,
                sError.empty() ? "" : ": ", sError.c_str());
        return 1;
    }
    CArtPalette::SGradient aGradient(static_cast<size_t>(cBitmap.nHeight));
    for (size_t y = 0; y < aGradient.size(); y++) {
        for (int x = 0; x < CArtPalette::SHADES; x++) {
            const uint32_t n = cBitmap.aPixels[y * CArtPalette::SHADES + static_cast<size_t>(x)];
            aGradient[y][static_cast<size_t>(x)] = {static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                                                    static_cast<uint8_t>(n)};
        }
    }
    const std::array<int, CArtPalette::RANGES> aValues = CArtPalette::FitRanges(cSheet, aGradient);
    printf("\"colors\": [");
    for (int r = 0; r < CArtPalette::RANGES; r++) printf("%s%d", r == 0 ? "" : ", ", aValues[static_cast<size_t>(r)]);
    printf("]\n");
    for (const CArtPalette::SColor& c : CArtPalette::RangePalette(aGradient, aValues)) {
        printf("  [%d, %d, %d],\n", c[0], c[1], c[2]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A folder name never starts with a dash here: such an argument is a
    // switch, --help, --art, --palette and --ranges the only ones.
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    if (argc == 4 && strcmp(argv[1], "--palette") == 0) return PrintPalette(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "--ranges") == 0) return PrintRanges(argv[2], argv[3]);
    std::filesystem::path sArt;
    int nFirst = 1;
    if (argc == 5 && strcmp(argv[1], "--art") == 0 && argv[2][0] != '\0') {
        sArt = argv[2];
        nFirst = 3;
    }
    if (bHelp || argc - nFirst != 2 || argv[nFirst][0] == '-' || argv[nFirst + 1][0] == '-') {
        fprintf(bHelp ? stdout : stderr,
                "usage: qvbuild [--art <art folder>] <data source folder> <output folder>\n"
                "       qvbuild --palette <art sheet.png> <colours>\n"
                "       qvbuild --ranges <art sheet.png> <colour gradients source>\n");
        return bHelp ? 0 : 2;
    }
    SBuildSummary cSummary;
    if (!CBuilder::Build(argv[nFirst], argv[nFirst + 1], &cSummary, sArt)) return 1;
    printf("qvbuild: wrote %zu files (%llu bytes) to %s: %zu archives, %zu resources in the key file\n",
           cSummary.nFiles, static_cast<unsigned long long>(cSummary.nBytes), argv[nFirst + 1], cSummary.nArchives,
           cSummary.nResources);
    return 0;
}
