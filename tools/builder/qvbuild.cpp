// qvbuild <data source folder> <output folder>: writes the game's data folder.
#include <cstdio>

#include "Builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: qvbuild <data source folder> <output folder>\n");
        return 2;
    }
    return CBuilder::Build(argv[1], argv[2]) ? 0 : 1;
}
