// The recompiler: turns the game's assembled 68000 program into C++.
//
//   brmk_recomp assemble --in FILE --out OBJECT [--include DIR ...]
//       qualifies routine-local labels (.wait -> func_0B61C0.wait), writing
//       the result beside the object (OBJECT with .scoped.s for .o), and
//       assembles it
//   brmk_recomp layout --def FILE [--def FILE ...] --name N --out-dir DIR
//       writes N_layout.h (C++ names) and N_layout.inc (assembler equates)
//   brmk_recomp link --script FILE --out ELF [--def FILE ...] OBJECT...
//       writes the linker script that places the objects' blocks and links
//       the program with it
//   brmk_recomp translate --elf FILE --name N --parts K --image-size BYTES
//                         --out-dir DIR [--hook-sites HEADER] [--image FILE]
//                         [--contracts optional|every-routine]
//       reads the linked program and writes N_part00.cpp ... (K parts),
//       N_routines.h, N_dispatch.cpp and the program image; with
//       every-routine, a routine without a register contract is a fault
//   brmk_recomp table --name N --out-dir DIR [--hook-sites HEADER] SOURCE...
//       the dispatch table of routines written by hand with the kit (tests)
//   brmk_recomp contracts --elf FILE --image-size BYTES [--hook-sites HEADER]
//       prints every routine's resolved register contract, one line a
//       routine in address order: what it may leave changed, what it takes
//       in, the list as written and its notes (KEEPS_AROUND, DEPARTS,
//       RANGED, CONTRACT_EXCEPT, never returns); the faults after them
//
// Faults are printed as "file:line: error: message", all of them, and the
// exit status is 1; nothing is written then. The assembler and linker run
// with the one command line of m68k_toolchain.h; their own messages are
// passed on as they are.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "asm_program.h"
#include "asm_scope.h"
#include "elf_image.h"
#include "layout_def.h"
#include "link_script.h"
#include "m68k_toolchain.h"
#include "program_files.h"
#include "register_contract.h"
#include "routine_emit.h"

namespace {

struct Args {
    std::map<std::string, std::string> opts;
    std::vector<std::string> defs;      // every --def, in order
    std::vector<std::string> includes;  // every --include, in order
    std::vector<std::string> rest;
};

bool parse(int argc, char** argv, Args& a) {
    for (int i = 2; i < argc; ++i) {
        const std::string s = argv[i];
        if (s.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brmk_recomp: %s needs a value\n", s.c_str());
                return false;
            }
            a.opts[s] = argv[++i];
            if (s == "--def") a.defs.push_back(a.opts[s]);
            if (s == "--include") a.includes.push_back(a.opts[s]);
        } else {
            a.rest.push_back(s);
        }
    }
    return true;
}

bool need(const Args& a, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (!a.opts.count(n)) {
            std::fprintf(stderr, "brmk_recomp: missing %s\n", n);
            return false;
        }
    }
    return true;
}

int report(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) {
        const size_t colon = e.find(": ");
        if (colon == std::string::npos) std::fprintf(stderr, "error: %s\n", e.c_str());
        else std::fprintf(stderr, "%s: error: %s\n", e.substr(0, colon).c_str(), e.substr(colon + 2).c_str());
    }
    return errors.empty() ? 0 : 1;
}

bool write(const std::string& path, const std::string& text, std::vector<std::string>& errors) {
    if (write_if_changed(path, text)) return true;
    errors.push_back(path + ": cannot be written");
    return false;
}

// The adapter's hook-site header given with --hook-sites ("" without one),
// and its addresses in `sites`.
std::string hook_sites(const Args& a, std::vector<uint32_t>& sites, std::vector<std::string>& errors) {
    if (!a.opts.count("--hook-sites")) return {};
    const std::string header = a.opts.at("--hook-sites");
    std::string err;
    if (!read_hook_sites(header, sites, err)) errors.push_back(err);
    return header;
}

// <base>_routines.h and <base>_dispatch.cpp of a table of routines.
void write_table(const std::string& base, const std::string& name, const std::vector<uint32_t>& addrs,
                 const std::string& hooks, const std::vector<uint32_t>& polls, std::vector<std::string>& errors) {
    write(base + "_routines.h", routines_header(addrs), errors);
    write(base + "_dispatch.cpp", dispatch_source(name, addrs, hooks, polls), errors);
}

// The source `in` with its routine-local labels qualified, written to `out`.
void scope_file(const std::string& in, const std::string& out, std::vector<std::string>& errors) {
    std::ifstream file(in);
    if (!file) {
        errors.push_back(in + ": cannot be read");
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string scoped = asm_scope_labels(text.str(), in, errors);
    if (errors.empty()) write(out, scoped, errors);
}

// Runs the assembler or the linker; false when it failed, its messages then
// on standard error.
bool run_tool(const std::vector<std::string>& argv) {
    std::string output;
    const int status = tool_run(argv, &output);
    std::fputs(output.c_str(), stderr);
    if (status == 0) return true;
    if (status < 0) std::fprintf(stderr, "brmk_recomp: %s could not be run\n", argv[0].c_str());
    return false;
}

int cmd_assemble(const Args& a) {
    if (!need(a, {"--in", "--out"})) return 2;
    const std::string object = a.opts.at("--out");
    const size_t dot = object.rfind('.');
    const std::string scoped = (dot == std::string::npos ? object : object.substr(0, dot)) + ".scoped.s";
    std::vector<std::string> errors;
    scope_file(a.opts.at("--in"), scoped, errors);
    if (!errors.empty()) return report(errors);
    return run_tool(m68k_as_command(scoped, object, a.includes)) ? 0 : 1;
}

int cmd_layout(const Args& a) {
    if (!need(a, {"--def", "--name", "--out-dir"})) return 2;
    std::vector<std::string> errors;
    const auto names = layout_read(a.defs, errors);
    if (!errors.empty()) return report(errors);
    const std::string base = a.opts.at("--out-dir") + "/" + a.opts.at("--name");
    write(base + "_layout.h", layout_cpp_header(names), errors);
    write(base + "_layout.inc", layout_asm_include(names), errors);
    return report(errors);
}

// The linker script that places the blocks of the objects named on the
// command line, written to `path`.
bool write_link_script(const Args& a, const std::string& path) {
    std::vector<std::string> errors;
    std::vector<LayoutName> names;
    if (!a.defs.empty()) names = layout_read(a.defs, errors);
    std::vector<ElfFile> objects;
    for (const std::string& object : a.rest) {
        ElfFile f;
        std::string err;
        if (elf_read(object, f, err)) objects.push_back(std::move(f));
        else errors.push_back(err);
    }
    if (errors.empty()) {
        const std::string script = link_script(objects, names, errors);
        if (errors.empty()) write(path, script, errors);
    }
    return report(errors) == 0;
}

int cmd_link(const Args& a) {
    if (!need(a, {"--script", "--out"})) return 2;
    const std::string script = a.opts.at("--script");
    if (!write_link_script(a, script)) return 1;
    return run_tool(m68k_ld_command(script, a.opts.at("--out"), a.rest)) ? 0 : 1;
}

// Every routine's register contract must read whole; with `every_routine`,
// a routine without one is an error too.
void check_contracts(const AsmProgram& program, bool every_routine, std::vector<std::string>& errors) {
    std::map<uint32_t, RegisterContract> contracts;
    register_contracts_resolve(program, contracts, errors);
    size_t missing = 0;
    for (uint32_t entry : program.entries) {
        if (contracts.count(entry)) continue;
        ++missing;
        if (every_routine) {
            char name[16];
            std::snprintf(name, sizeof name, "func_%06X", entry);
            errors.push_back(program.where(entry) + ": " + name + ": no register contract (CHANGES or KEEPS)");
        }
    }
    if (missing && !every_routine)
        std::fprintf(stderr, "brmk_recomp: %zu routines have no register contract\n", missing);
}

// The program of --elf over an image of --image-size bytes, with the hook
// sites of --hook-sites (their header's text in `hooks`): 0, or the exit
// status (2 for a wrong --image-size, 1 with the faults reported).
int load_program(const Args& a, std::string& hooks, AsmProgram& program, std::vector<std::string>& errors) {
    const unsigned long image_size = std::strtoul(a.opts.at("--image-size").c_str(), nullptr, 0);
    if (image_size == 0 || image_size > 0x400000 || (image_size & 1)) {
        std::fprintf(stderr, "brmk_recomp: an even --image-size up to 4 MiB\n");
        return 2;
    }
    std::vector<uint32_t> sites;
    hooks = hook_sites(a, sites, errors);
    ElfFile elf;
    std::string err;
    if (!elf_read(a.opts.at("--elf"), elf, err)) errors.push_back(err);
    if (errors.empty()) asm_program_load(elf, static_cast<uint32_t>(image_size), sites, program, errors);
    return errors.empty() ? 0 : report(errors);
}

int cmd_translate(const Args& a) {
    if (!need(a, {"--elf", "--name", "--parts", "--image-size", "--out-dir"})) return 2;
    std::vector<std::string> errors;
    const int parts = std::atoi(a.opts.at("--parts").c_str());
    if (parts < 1 || parts > 999) {
        std::fprintf(stderr, "brmk_recomp: --parts 1-999\n");
        return 2;
    }
    std::string hooks;
    AsmProgram program;
    if (const int status = load_program(a, hooks, program, errors); status != 0) return status;
    const std::vector<EmittedRoutine> routines = emit_routines(program, errors);
    if (!errors.empty()) return report(errors);
    std::string contracts = "optional";
    if (a.opts.count("--contracts")) contracts = a.opts.at("--contracts");
    if (contracts != "optional" && contracts != "every-routine") {
        std::fprintf(stderr, "brmk_recomp: --contracts optional|every-routine\n");
        return 2;
    }
    check_contracts(program, contracts == "every-routine", errors);
    if (!errors.empty()) return report(errors);

    const std::string name = a.opts.at("--name");
    const std::string base = a.opts.at("--out-dir") + "/" + name;
    std::vector<uint32_t> addrs;
    for (const EmittedRoutine& r : routines) addrs.push_back(r.addr);
    const std::vector<std::string> texts = part_sources(program, routines, parts);
    for (int i = 0; i < parts; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        write(base + "_part" + number + ".cpp", texts[static_cast<size_t>(i)], errors);
    }
    std::vector<uint32_t> polls;
    for (const auto& [at, note] : program.notes)
        if (note.kind == kNotePoll) polls.push_back(at & 0xFFFFFF);
    std::sort(polls.begin(), polls.end());
    polls.erase(std::unique(polls.begin(), polls.end()), polls.end());
    write_table(base, name, addrs, hooks, polls, errors);
    if (a.opts.count("--image")) {
        write(a.opts.at("--image"), std::string(program.image.begin(), program.image.end()), errors);
    }
    return report(errors);
}

int cmd_contracts(const Args& a) {
    if (!need(a, {"--elf", "--image-size"})) return 2;
    std::vector<std::string> errors;
    std::string hooks;
    AsmProgram program;
    if (const int status = load_program(a, hooks, program, errors); status != 0) return status;
    std::map<uint32_t, RegisterContract> contracts;
    register_contracts_resolve(program, contracts, errors);
    for (const auto& [entry, c] : contracts) std::printf("%s\n", register_contract_line(entry, c).c_str());
    return report(errors);
}

int cmd_table(const Args& a) {
    if (!need(a, {"--name", "--out-dir"})) return 2;
    std::vector<std::string> errors;
    std::vector<uint32_t> sites;
    const std::string hooks = hook_sites(a, sites, errors);
    const std::vector<uint32_t> addrs = find_cpp_routines(a.rest, errors);
    if (!errors.empty()) return report(errors);
    write_table(a.opts.at("--out-dir") + "/" + a.opts.at("--name"), a.opts.at("--name"), addrs, hooks, {}, errors);
    return report(errors);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brmk_recomp assemble|layout|link|translate|table|contracts [options]\n");
        return 2;
    }
    Args a;
    if (!parse(argc, argv, a)) return 2;
    const std::string cmd = argv[1];
    if (cmd == "assemble") return cmd_assemble(a);
    if (cmd == "layout") return cmd_layout(a);
    if (cmd == "link") return cmd_link(a);
    if (cmd == "translate") return cmd_translate(a);
    if (cmd == "table") return cmd_table(a);
    if (cmd == "contracts") return cmd_contracts(a);
    std::fprintf(stderr, "brmk_recomp: unknown command '%s'\n", cmd.c_str());
    return 2;
}
