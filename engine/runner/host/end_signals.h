// SIGTERM, SIGINT and SIGHUP end the run in order (main_signals.cpp).
#pragma once

// The program's handler for them, installed once (where they are not
// ignored) from the program's first instruction on; it stays for the whole
// run.
void runner_catch_end_signals();
// Before SDL_Init: SDL keeps its hands off the signals.
void runner_end_signals_before_sdl();
// Turns the end signals that arrived since the last call into SDL's quit
// event. Called on the main thread, once SDL is up, before every read of
// SDL's events.
void runner_post_end_signals();
