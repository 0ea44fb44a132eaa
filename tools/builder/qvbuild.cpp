// qvbuild [--art <folder>] <data source folder> <output folder>: writes the
// game's data folder and says in one line what it wrote. --art names the
// unpacked art package the creatures are drawn from.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Builder.h"

int main(int argc, char** argv) {
    // A folder name never starts with a dash here: such an argument is a
    // switch, --help and --art the only ones.
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    std::filesystem::path sArt;
    int nFirst = 1;
    if (argc == 5 && strcmp(argv[1], "--art") == 0 && argv[2][0] != '\0') {
        sArt = argv[2];
        nFirst = 3;
    }
    if (bHelp || argc - nFirst != 2 || argv[nFirst][0] == '-' || argv[nFirst + 1][0] == '-') {
        fprintf(bHelp ? stdout : stderr, "usage: qvbuild [--art <art folder>] <data source folder> <output folder>\n");
        return bHelp ? 0 : 2;
    }
    SBuildSummary cSummary;
    if (!CBuilder::Build(argv[nFirst], argv[nFirst + 1], &cSummary, sArt)) return 1;
    printf("qvbuild: wrote %zu files (%llu bytes) to %s: %zu archives, %zu resources in the key file\n",
           cSummary.nFiles, static_cast<unsigned long long>(cSummary.nBytes), argv[nFirst + 1], cSummary.nArchives,
           cSummary.nResources);
    return 0;
}
