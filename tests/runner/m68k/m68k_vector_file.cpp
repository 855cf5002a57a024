/*
 * Turns a folder of JSON-lines files into vector cases in memory. One function lists the files,
 * another loads a single file line by line, and both states of a case go through the same reader.
 * That reader does no error handling of its own: a missing or mistyped field throws, and the
 * loader turns the exception into a message with path and line number.
 */
#include "m68k_vector_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

std::vector<std::string> m68k_vector_files(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range instead of
    // an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".jsonl") files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

static void read_state(const nlohmann::json& j, M68kVectorState& s) {
    for (int i = 0; i < 8; ++i) s.d[i] = j.at("d" + std::to_string(i)).get<uint32_t>();
    // Stops at a6 because the two stack pointers are stored separately.
    for (int i = 0; i < 7; ++i) s.a[i] = j.at("a" + std::to_string(i)).get<uint32_t>();
    s.usp = j.at("usp").get<uint32_t>();
    s.ssp = j.at("ssp").get<uint32_t>();
    s.sr = j.at("sr").get<uint16_t>();
    s.pc = j.at("pc").get<uint32_t>();
    const auto& pf = j.at("prefetch");
    s.prefetch[0] = pf.at(0).get<uint16_t>();
    s.prefetch[1] = pf.at(1).get<uint16_t>();
    s.ram.clear();
    for (const auto& cell : j.at("ram")) s.ram.emplace_back(cell.at(0).get<uint32_t>(), cell.at(1).get<uint8_t>());
}

int m68k_vector_load(const std::string& path, std::vector<M68kVectorCase>& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return 0;
    }
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        if (line.empty()) continue;
        // With exceptions off, malformed text comes back as a discarded value; the catch below
        // handles field errors.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            if (error) *error = path + ":" + std::to_string(lineno) + ": not JSON";
            return 0;
        }
        try {
            M68kVectorCase c;
            c.name = j.at("name").get<std::string>();
            read_state(j.at("initial"), c.initial);
            read_state(j.at("final"), c.final);
            c.cycles = j.at("cycles").get<int>();
            c.exception = j.value("exception", false);
            // Appends without clearing, so after a failure the cases from earlier lines remain in
            // `out`.
            out.push_back(std::move(c));
        } catch (const nlohmann::json::exception& e) {
            if (error) *error = path + ":" + std::to_string(lineno) + ": " + e.what();
            return 0;
        }
    }
    return 1;
}
