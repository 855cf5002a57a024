#include "m68k_toolchain.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The build names the tools it found when it was configured.
#if !defined(BRMK_M68K_AS) || !defined(BRMK_M68K_LD)
#error "BRMK_M68K_AS and BRMK_M68K_LD name the 68000 assembler and linker"
#endif

std::vector<std::string> m68k_as_command(const std::string& source, const std::string& object,
                                         const std::vector<std::string>& include_dirs) {
    // -L keeps the local labels and --gdwarf-3 writes the line table that
    // the recompiler turns into #line directives; a warning (a value that
    // does not fit its field) is a fault.
    std::vector<std::string> argv = {BRMK_M68K_AS, "-m68000", "--register-prefix-optional", "-L", "--gdwarf-3",
                                     "--fatal-warnings"};
    for (const std::string& dir : include_dirs) argv.insert(argv.end(), {"-I", dir});
    argv.insert(argv.end(), {"-o", object, source});
    return argv;
}

std::vector<std::string> m68k_ld_command(const std::string& script, const std::string& out,
                                         const std::vector<std::string>& objects) {
    // Blocks that overlap are the recompiler's to report, with their source
    // lines; the linker places them as the script says.
    std::vector<std::string> argv = {BRMK_M68K_LD, "--no-check-sections", "-T", script, "-o", out};
    argv.insert(argv.end(), objects.begin(), objects.end());
    return argv;
}

int tool_run(const std::vector<std::string>& argv, std::string* output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(pipefd[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    close(pipefd[0]);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
