#include "asm.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace testasm {

std::string temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/brmk-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

int run(const std::vector<std::string>& argv, std::string* out) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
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
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> m68k(const std::string& source, uint32_t origin) {
    std::string dir = temp_dir();
    std::string src = dir + "/prog.s", obj = dir + "/prog.o", elf = dir + "/prog.elf", bin = dir + "/prog.bin";
    std::ofstream(src) << source << "\n";
    std::string log;
    std::ostringstream org;
    org << "0x" << std::hex << origin;
    std::vector<uint8_t> bytes;
    if (run({"m68k-linux-gnu-as", "-m68000", "--register-prefix-optional", "-o", obj, src}, &log) != 0) {
        ADD_FAILURE() << "m68k assembly failed:\n" << log << "\nsource:\n" << source;
    } else if (run({"m68k-linux-gnu-ld", "-Ttext=" + org.str(), "-e", org.str(), "-o", elf, obj}, &log) != 0) {
        ADD_FAILURE() << "m68k link failed:\n" << log;
    } else if (run({"m68k-linux-gnu-objcopy", "-O", "binary", "-j", ".text", elf, bin}, &log) != 0) {
        ADD_FAILURE() << "objcopy failed:\n" << log;
    } else {
        bytes = read_file(bin);
    }
    std::filesystem::remove_all(dir);
    return bytes;
}

std::vector<uint8_t> z80(const std::string& source) {
    std::string dir = temp_dir();
    std::string src = dir + "/prog.asm", bin = dir + "/prog.bin";
    std::ofstream(src) << source << "\n";
    std::string log;
    std::vector<uint8_t> bytes;
    if (run({"z80asm", "-o" + bin, src}, &log) != 0) {
        ADD_FAILURE() << "z80 assembly failed:\n" << log << "\nsource:\n" << source;
    } else {
        bytes = read_file(bin);
    }
    std::filesystem::remove_all(dir);
    return bytes;
}

}  // namespace testasm
