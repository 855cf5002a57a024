// "settings.ini", "debug.ini" and the command line: the first byte picks
// which one reads the rest (the command line's words separated by NUL
// bytes).
#include <cstring>
#include <string>
#include <vector>

#include "app_config.h"
#include "fuzz_support.h"
#include "input_map.h"
#include "runner_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    if (which == 0) {
        const std::string path = fuzz::write_file("settings.ini", data, size);
        app_config_defaults();
        input_map_init_defaults();
        app_config_load(path.c_str());
    } else if (which == 1) {
        const std::string path = fuzz::write_file("debug.ini", data, size);
        DebugIni ini;
        runner_read_debug_ini(path.c_str(), &ini);
    } else {
        std::vector<std::string> words{"brmk"};
        std::string word;
        for (size_t i = 0; i < size && words.size() < 64; ++i) {
            if (data[i] == 0) {
                words.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(data[i]);
            }
        }
        if (!word.empty()) words.push_back(word);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        RunnerOptions o;
        const char* error = nullptr;
        runner_parse_args(static_cast<int>(words.size()), argv.data(), &o, &error);
        if (o.mem_write_log) {
            uint32_t lo[kMemWriteMaxRanges], hi[kMemWriteMaxRanges];
            int n = 0, frames = 0;
            runner_parse_mem_write_spec(o.mem_write_log, lo, hi, &n, &frames);
        }
    }
    return 0;
}
