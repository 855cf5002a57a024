// The dispatch-table generator: it finds every routine definition (and only
// definitions), sorts them, and refuses names, addresses and duplicates that
// would make a wrong table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

// What one run of the generator left behind: its exit status, its captured output and the text of
// its two files, where a file that was not written reads as empty.
struct Generated {
    int status;
    std::string output;
    std::string table;
    std::string decls;
};

// Writes each source to its own numbered file, runs the generator on them in that order, and reads
// the results before the directory is removed.
Generated generate(const std::vector<std::string>& sources) {
    const std::string dir = testasm::temp_dir();
    std::vector<std::string> argv = {BRMK_PYTHON, BRMK_GEN_DISPATCH, "--name", "t", "--out-dir", dir + "/out"};
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string path = dir + "/src" + std::to_string(i) + ".cpp";
        // The temporary stream closes at the end of the statement, so the source is on disk before
        // the generator starts.
        std::ofstream(path) << sources[i];
        argv.push_back(path);
    }
    Generated r{};
    r.status = testasm::run(argv, &r.output);
    std::stringstream t, d;
    // Streaming from a file that could not be opened adds nothing, which leaves the string empty;
    // the refusal test depends on this.
    t << std::ifstream(dir + "/out/t_dispatch.cpp").rdbuf();
    d << std::ifstream(dir + "/out/t_routines.h").rdbuf();
    r.table = t.str();
    r.decls = d.str();
    std::filesystem::remove_all(dir);
    return r;
}

TEST(GenDispatch, TableHoldsEveryDefinitionSortedAndNothingElse) {
    const Generated r = generate({
        "void func_0B61C0() {\n  rts();\n}\n"
        "void func_000200();  // a declaration\n"
        "// void func_000300() { a comment }\n"
        "const char* s = \"void func_000400() {\";\n",
        "void func_000200()\n{\n}\nvoid func_1FDCBC(void) {}\n",
    });
    ASSERT_EQ(r.status, 0) << r.output;
    // npos is the largest size_t, so a missing second or third row fails the comparison that
    // follows it.
    const size_t a = r.table.find("{0x000200, func_000200}");
    const size_t b = r.table.find("{0x0B61C0, func_0B61C0}");
    const size_t c = r.table.find("{0x1FDCBC, func_1FDCBC}");
    const size_t end = r.table.find("{0, nullptr}");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, end);
    // func_000200 is both declared and defined but counts once, and the end row is not counted.
    EXPECT_NE(r.table.find("kRoutineCount = 3;"), std::string::npos);
    EXPECT_EQ(r.table.find("000300"), std::string::npos);
    EXPECT_EQ(r.table.find("000400"), std::string::npos);
    EXPECT_NE(r.decls.find("void func_0B61C0();"), std::string::npos);
}

// A source without routines is not an error: the run succeeds with a count of 0.
TEST(GenDispatch, EmptyTableIsOnlyTheEndRow) {
    const Generated r = generate({"int x;\n"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.table.find("kRoutineCount = 0;"), std::string::npos);
    EXPECT_NE(r.table.find("{0, nullptr}"), std::string::npos);
}

TEST(GenDispatch, RefusesWhatWouldMakeAWrongTable) {
    // Every fault is reported in one run, and nothing is written.
    const Generated r = generate({
        "void func_0b61c0() {}\n",
        "void func_0B61C1() {}\n",
        "void func_000000() {}\n",
        "void func_000200() {}\n",
        "void func_000200() {}\n",
    });
    EXPECT_NE(r.status, 0);
    // The sources hold one fault each, except the last two, which only clash with each other.
    // Address 0 is refused because its row would look like the closing {0, nullptr}.
    for (const char* message : {"is not 'func_' and six upper-case hex digits", "has an odd address",
                                "would read as the end row", "is also defined at"})
        EXPECT_NE(r.output.find(message), std::string::npos) << message << "\n" << r.output;
    EXPECT_TRUE(r.table.empty());
}

}  // namespace
