// qvbuild [--art <folder>] <data source folder> <output folder>: writes the
// game's data folder and says in one line what it wrote. --art names the
// unpacked art package the creatures are drawn from.
// qvbuild --palette <sheet.png> <count>: prints the palette rows an
// animation drawn from that sheet of the art can take, darkest first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ArtPalette.h"
#include "ArtSheet.h"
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

}  // namespace

int main(int argc, char** argv) {
    // A folder name never starts with a dash here: such an argument is a
    // switch, --help, --art and --palette the only ones.
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    if (argc == 4 && strcmp(argv[1], "--palette") == 0) return PrintPalette(argv[2], argv[3]);
    std::filesystem::path sArt;
    int nFirst = 1;
    if (argc == 5 && strcmp(argv[1], "--art") == 0 && argv[2][0] != '\0') {
        sArt = argv[2];
        nFirst = 3;
    }
    if (bHelp || argc - nFirst != 2 || argv[nFirst][0] == '-' || argv[nFirst + 1][0] == '-') {
        fprintf(bHelp ? stdout : stderr,
                "usage: qvbuild [--art <art folder>] <data source folder> <output folder>\n"
                "       qvbuild --palette <art sheet.png> <colours>\n");
        return bHelp ? 0 : 2;
    }
    SBuildSummary cSummary;
    if (!CBuilder::Build(argv[nFirst], argv[nFirst + 1], &cSummary, sArt)) return 1;
    printf("qvbuild: wrote %zu files (%llu bytes) to %s: %zu archives, %zu resources in the key file\n",
           cSummary.nFiles, static_cast<unsigned long long>(cSummary.nBytes), argv[nFirst + 1], cSummary.nArchives,
           cSummary.nResources);
    return 0;
}
