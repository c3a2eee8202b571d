// Writes the seed corpus of every fuzz target into <folder>/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzTargets.h"

// Takes each target from the shared table and stores its seeds as numbered files, touching no disk
// unless given exactly one argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    for (const auto& target : Lumedra::fuzz::allTargets()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.name;
        std::filesystem::create_directories(folder);
        int n = 0;
        for (const std::string& seed : Lumedra::fuzz::seedsFor(target.name)) {
            // Numbers restart at seed-1 per target, so a rerun overwrites them; binary mode keeps
            // newline bytes unchanged on Windows.
            std::ofstream out(folder / ("seed-" + std::to_string(++n)), std::ios::binary);
            out << seed;
        }
    }
    return 0;
}
