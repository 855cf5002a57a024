// The main of every GoogleTest program. It sets the environment the program
// is meant to run in before any test starts: SDL's dummy drivers, so no test
// opens a window or a sound card, and the variables the program's CMake
// entry asks for (brmk_test_env, "NAME=value" pairs separated by ';',
// generated beside each program).
// A variable already set by whoever runs the program is left as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern const char* const brmk_test_env;

static void set_default_env(const std::string& pair) {
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return;
    setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 0);
}

int main(int argc, char** argv) {
    set_default_env("SDL_VIDEODRIVER=dummy");
    set_default_env("SDL_AUDIODRIVER=dummy");
    std::string list = brmk_test_env;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        set_default_env(list.substr(start, end - start));
        start = end + 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
