// Writes the fixture cartridge (fixture_cartridge.h) to the file named on
// the command line, for the product's run on it.
#include <cstdio>
#include <string>

#include "fixture_cartridge.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s IMAGE\n", argv[0]);
        return 2;
    }
    std::string error;
    const std::vector<uint8_t> image = fixturecart::image(&error);
    if (image.empty()) {
        std::fprintf(stderr, "fixture cartridge: %s\n", error.c_str());
        return 1;
    }
    const std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0 ||
        std::rename(tmp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "fixture cartridge: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
