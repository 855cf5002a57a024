// Small 68000 programs built as the build builds the game: brmk_recomp
// assemble (local-label scoping and the assembler), link (the placing
// linker script and the linker) and translate, with what comes out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "asm.h"

namespace recompbuild {

using Sources = std::vector<std::pair<std::string, std::string>>;  // file name -> text

struct Built {
    int status = -1;                 // of the first step that failed, else 0
    std::string errors;              // everything the steps printed
    std::string code;                // the generated part (the first)
    std::vector<std::string> parts;  // every generated part
    std::string table;               // the generated dispatch table
    std::string dir;
};

inline const std::string kHead = "        .include \"recomp_macros.inc\"\n";

// Builds the sources as one program named "t" of `parts` parts, in `dir`
// (a new folder when empty).
inline Built build(const Sources& sources, const std::string& hook_sites = {}, int parts = 1, const std::string& dir = {}) {
    Built b;
    b.dir = dir.empty() ? testasm::temp_dir() : dir;
    std::vector<std::string> objects;
    auto step = [&](const std::vector<std::string>& argv) {
        std::string out;
        const int st = testasm::run(argv, &out);
        b.errors += out;
        if (st != 0 && b.status <= 0) b.status = st;
        return st == 0;
    };
    b.status = 0;
    for (const auto& [name, text] : sources) {
        const std::string src = b.dir + "/" + name, obj = src + ".o";
        testasm::write_text(src, kHead + text);
        if (!step({BRMK_RECOMP, "assemble", "--in", src, "--out", obj, "--include", BRMK_RECOMP_MACROS_DIR})) return b;
        objects.push_back(obj);
    }
    std::vector<std::string> link = {BRMK_RECOMP, "link", "--script", b.dir + "/t.ld", "--out", b.dir + "/t.elf"};
    link.insert(link.end(), objects.begin(), objects.end());
    if (!step(link)) return b;
    std::vector<std::string> tr = {BRMK_RECOMP, "translate", "--elf", b.dir + "/t.elf", "--name", "t",
                                   "--parts", std::to_string(parts), "--image-size", "0x10000", "--out-dir", b.dir,
                                   "--image", b.dir + "/t.bin"};
    if (!hook_sites.empty()) {
        testasm::write_text(b.dir + "/hooks.h", hook_sites);
        tr.insert(tr.end(), {"--hook-sites", b.dir + "/hooks.h"});
    }
    if (!step(tr)) return b;
    for (int i = 0; i < parts; ++i)
        b.parts.push_back(testasm::read_text(b.dir + "/t_part" + (i < 10 ? "0" : "") + std::to_string(i) + ".cpp"));
    b.code = b.parts.front();
    b.table = testasm::read_text(b.dir + "/t_dispatch.cpp");
    return b;
}

inline bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

}  // namespace recompbuild
