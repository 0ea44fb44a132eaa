// qvbuild <data source folder> <output folder>: writes the game's data folder
// and says in one line what it wrote.
#include <cstdio>
#include <cstring>

#include "Builder.h"

int main(int argc, char** argv) {
    // A folder name never starts with a dash here: such an argument is a
    // switch, and --help the only one.
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    if (bHelp || argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        fprintf(bHelp ? stdout : stderr, "usage: qvbuild <data source folder> <output folder>\n");
        return bHelp ? 0 : 2;
    }
    SBuildSummary cSummary;
    if (!CBuilder::Build(argv[1], argv[2], &cSummary)) return 1;
    printf("qvbuild: wrote %zu files (%llu bytes) to %s: %zu archives, %zu resources in the key file\n",
           cSummary.nFiles, static_cast<unsigned long long>(cSummary.nBytes), argv[2], cSummary.nArchives,
           cSummary.nResources);
    return 0;
}
