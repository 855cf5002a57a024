// The executable's entry point. Everything the program does at start-up, in
// its frame loop and at shutdown is in runner_main (main_startup.cpp and its
// neighbours), which test programs can link without a second main().
#include "main_internal.h"

int main(int argc, char** argv) { return runner_main(argc, argv); }
