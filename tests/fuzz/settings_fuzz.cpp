// "settings.ini", "debug.ini" and the command line: the first byte picks
// which one reads the rest (the command line's words separated by NUL
// bytes). Whatever a settings file holds, what is said of it holds no
// control character but the line ends, raw.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app_config.h"
#include "fuzz_support.h"
#include "input_map.h"
#include "runner_args.h"

namespace {

// Standard error, caught while `read` runs; aborts when it holds a control
// character other than a line feed (a C1 control's two bytes included).
template <typename Fn>
void said_printably(Fn&& read) {
    std::fflush(stderr);
    const int caught = memfd_create("stderr", MFD_CLOEXEC);
    const int saved = dup(2);
    if (caught < 0 || saved < 0 || dup2(caught, 2) < 0) abort();
    read();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text(static_cast<size_t>(lseek(caught, 0, SEEK_END)), '\0');
    if (pread(caught, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) abort();
    close(caught);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t which = data[0] % 3;
    ++data;
    --size;
    if (which == 0) {
        const std::string path = fuzz::write_file("settings.ini", data, size);
        app_config_defaults();
        input_map_init_defaults();
        said_printably([&] { app_config_load(path.c_str()); });
    } else if (which == 1) {
        const std::string path = fuzz::write_file("debug.ini", data, size);
        DebugIni ini;
        said_printably([&] { runner_read_debug_ini(path.c_str(), &ini); });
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
