/*
 * Prefixes dotted labels with the name of the routine they stand in. A first pass over the lines
 * notes which routine each line belongs to and which dotted labels that routine defines; a second
 * pass looks up each dotted name against that record and rewrites the ones it finds. Both passes
 * are needed because a branch may name a label defined further down.
 */
#include "asm_scope.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace {

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The end of a line's code: a '|' comment outside a string.
size_t code_end(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A quote after a backslash does not end the string, so a bar later in the same string is
        // still text.
        if (c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        else if (c == '|' && !quoted) return i;
    }
    return line.size();
}

// The label a line defines at its start ("name:" after optional blanks),
// or "" when it defines none.
std::string defined_label(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    if (i < line.size() && line[i] == '.') ++i;
    // A digit fails this test, so a numeric label such as 1: counts as no label and leaves the
    // current routine open.
    if (i >= line.size() || !(std::isalpha(static_cast<unsigned char>(line[i])) || line[i] == '_')) return {};
    while (i < line.size() && (word_char(line[i]) || line[i] == '.')) ++i;
    if (i >= line.size() || line[i] != ':') return {};
    return line.substr(start, i - start);
}

// Labels starting with .L are already file-local to the assembler and keep their names.
bool local(const std::string& label) { return label.size() > 1 && label[0] == '.' && label.rfind(".L", 0) != 0; }

}  // namespace

std::string asm_scope_labels(const std::string& source, const std::string& path, std::vector<std::string>& errors) {
    std::vector<std::string> lines;
    {
        std::istringstream in(source);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    // Pass 1: each line's routine, and the local labels of each routine.
    std::vector<std::string> scope_of(lines.size());
    std::map<std::string, std::map<std::string, size_t>> locals;
    std::string scope;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string label = defined_label(lines[n].substr(0, code_end(lines[n])));
        if (!label.empty() && label[0] != '.') scope = label;
        scope_of[n] = scope;
        if (!local(label) || scope.empty()) continue;
        // emplace keeps the first definition, so the message for a duplicate can cite the line of
        // the earlier one.
        auto [it, fresh] = locals[scope].emplace(label, n + 1);
        if (!fresh) {
            errors.push_back(path + ":" + std::to_string(n + 1) + ": " + label + " is already defined in " + scope +
                             " at line " + std::to_string(it->second));
        }
    }
    // Pass 2: qualify every use of a routine's own local labels.
    std::string out = "# 1 \"" + path + "\"\n";
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const auto found = locals.find(scope_of[n]);
        // Lines above the first routine label land here too, since pass 1 records no locals for an
        // empty scope.
        if (found == locals.end()) {
            out += line + "\n";
            continue;
        }
        const size_t end = code_end(line);
        std::string text;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (i < end && c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
            // The dot must start a name. After a word character or a closing parenthesis it is a
            // size suffix: with .wait defined in Main, bne.s .wait becomes bne.s Main.wait and the
            // .s stays.
            if (i < end && !quoted && c == '.' && (i == 0 || !(word_char(line[i - 1]) || line[i - 1] == '.' ||
                                                               line[i - 1] == ')'))) {
                size_t j = i + 1;
                while (j < line.size() && word_char(line[j])) ++j;
                const std::string name = line.substr(i, j - i);
                if (found->second.count(name)) {
                    text += scope_of[n] + name;
                    // The loop's own increment then moves to the first character after the name.
                    i = j - 1;
                    continue;
                }
            }
            text.push_back(c);
        }
        out += text + "\n";
    }
    return out;
}
