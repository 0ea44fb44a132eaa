// qvbuild <data source folder> <output folder>: writes the game's data folder
// and says in one line what it wrote.
#include <cstdio>

#include "Builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: qvbuild <data source folder> <output folder>\n");
        return 2;
    }
    SBuildSummary cSummary;
    if (!CBuilder::Build(argv[1], argv[2], &cSummary)) return 1;
    printf("qvbuild: wrote %zu files (%llu bytes) to %s: %zu archives, %zu resources in the key file\n",
           cSummary.nFiles, static_cast<unsigned long long>(cSummary.nBytes), argv[2], cSummary.nArchives,
           cSummary.nResources);
    return 0;
}
