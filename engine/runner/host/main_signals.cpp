// The signals that end the run: SIGTERM, SIGINT and SIGHUP (the terminal or
// the session that started the program went away) end it as closing the
// window does, with its orderly end, from the program's first instruction
// to its last.
//
// The program's own handler is installed before anything else runs (before
// the libraries' initialisers and main, see main.cpp) and stays installed:
// SDL is told not to install its handlers (which would need the default
// action in place while it starts, and which SDL_Quit sets back to the
// default). The handler only counts the signal (a signal handler may do
// little else); the program's one thread turns each signal into SDL's quit
// event wherever it reads SDL's events, so the frame loop, the menus and
// every wait answer it as they answer the window's close. A signal that
// arrives during start-up lets start-up finish and ends the run at the
// frame loop's first pass. A signal the program was started to ignore (a
// hang-up under nohup) stays ignored.
#include "end_signals.h"

#include <SDL.h>

#include <csignal>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t s_signals;  // end signals that arrived
sig_atomic_t s_posted;            // of them, those posted as quit events
bool s_caught;

void on_end_signal(int) { s_signals = s_signals + 1; }

}  // namespace

void runner_catch_end_signals() {
    if (s_caught) return;
    s_caught = true;
    for (int sig : kEndSignals) {
        struct sigaction old{};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa{};
        sa.sa_handler = on_end_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

void runner_end_signals_before_sdl() {
    runner_catch_end_signals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void runner_post_end_signals() {
    const sig_atomic_t arrived = s_signals;
    if (arrived == s_posted) return;
    s_posted = arrived;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
