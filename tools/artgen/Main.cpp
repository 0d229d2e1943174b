// artgen: draws the layout pictures and the program icon into a folder.
//
//   cmake -S . -B build/headless && cmake --build build/headless --target artgen
//   build/headless/artgen assets/
//   build/headless/artgen --dpi 144 <folder>   the six pictures as the program
//                                              draws them at 150 % (no icon)
//
// The files are committed; the unit tests check that they are exactly what
// this program draws, so run it again after changing the drawing code or the
// geometry tables.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "tools/artgen/ArtWork.h"

int main(int argc, char** argv) {
    int dpi = 0;
    if (argc == 4 && std::string_view(argv[1]) == "--dpi") dpi = std::atoi(argv[2]);
    if ((argc != 2 && argc != 4) || (argc == 4 && (dpi < 96 || dpi > 960))) {
        std::fprintf(stderr, "usage: artgen [--dpi 96..960] <output folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(argv[argc - 1]);
        std::filesystem::create_directories(dir);
        std::vector<artgen::ArtFile> files = dpi ? artgen::ScenePictures(dpi) : artgen::AllArtFiles();
        if (!dpi)
            for (artgen::ArtFile& file : artgen::TrayArtFiles()) files.push_back(std::move(file));
        for (const artgen::ArtFile& file : files) {
            const std::filesystem::path path = dir / file.Name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.Bytes.data()), static_cast<std::streamsize>(file.Bytes.size()));
            if (!out) {
                std::fprintf(stderr, "artgen: cannot write %s\n", path.string().c_str());
                return 1;
            }
            std::printf("%s (%zu bytes)\n", path.string().c_str(), file.Bytes.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
