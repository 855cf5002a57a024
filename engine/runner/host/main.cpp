// The executable's entry point. Everything the program does at start-up, in
// its frame loop and at shutdown is in runner_main (main_startup.cpp and its
// neighbours), which test programs can link without a second main().
#include "main_internal.h"

namespace {

// The first code of the program's own that runs: the executable's
// pre-initialisers come before the initialisers of the libraries it loads
// and before main, so that SIGTERM, SIGINT and SIGHUP end the run in order
// from here on (before this, while the system loads the program and its
// libraries, they have their default action).
void catch_end_signals_first(int, char**, char**) { runner_catch_end_signals(); }

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const g_runner_preinit)(int, char**, char**) =
    catch_end_signals_first;

int main(int argc, char** argv) { return runner_main(argc, argv); }
