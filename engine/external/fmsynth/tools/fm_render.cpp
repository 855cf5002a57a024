// fm_render SCRIPT OUT: runs an FM register-write script on the YM2612 model
// from reset and writes its frames (two little-endian int32 each, left then
// right) to OUT, the format of the reference outputs, so anyone can compare.
#include <cstdio>
#include <string>

#include "fmsynth_script.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fm_render SCRIPT OUT\n");
        return 2;
    }
    FmScript script;
    std::string error;
    if (!fmscript_load(argv[1], &script, &error)) {
        std::fprintf(stderr, "fm_render: %s\n", error.c_str());
        return 1;
    }
    const size_t reached = fmscript_reachable_writes(script);
    if (reached < script.writes.size())
        std::fprintf(stderr,
                     "fm_render: %s: %zu of %zu writes are never reached (a write goes back in time "
                     "or lies past the last frame)\n",
                     argv[1], script.writes.size() - reached, script.writes.size());
    if (!fmscript_save_output(argv[2], fmscript_render(script, FM_CHIP_YM2612), &error)) {
        std::fprintf(stderr, "fm_render: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
