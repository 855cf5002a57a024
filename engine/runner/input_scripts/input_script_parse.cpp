// Loading an input script: lines, comments, keywords, numbers and buttons.
//
// A line that cannot be read exactly as written is refused with its line
// number rather than guessed at: a line longer than the reader takes, a
// number with no digits, with a "$" sign, with characters after its digits
// or beyond its range (a frame count beyond 32 bits, an address beyond the
// 24-bit bus, a value wider than the memory it is compared with or written
// to, an exit status above 255), or a directive with more arguments than it
// takes would otherwise be read as something the author did not write, and
// the run would go on doing the wrong thing without a word. Keywords and
// buttons are read only as written, in capitals ("hold start" is no
// directive). A path is the rest of the line as written (spaces included,
// up to a comment).
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "input_script_internal.h"
#include "files/runner_paths.h"

using namespace input_script_state;

namespace {

constexpr size_t kKeywordMax = 63;
// Room for the longest line, a CR before its line end and the NUL.
constexpr size_t kLineBuf = kInputScriptLineMax + 2;

// Reads one line, without its LF. A CR right before the LF (or the end of
// the file) belongs to the line end. Returns false at the end of the file
// when nothing was read; `too_long` tells that the line holds more
// characters than kInputScriptLineMax, `has_nul` that it held a NUL
// character (which would silently cut it short). A line that is too long is
// known as soon as its characters leave no room for a line end that would
// make it fit, and is read no further: a file of one endless line is
// refused at once, not after it was read whole.
bool read_line(FILE* f, char* buf, bool* too_long, bool* has_nul) {
    size_t total = 0;
    int last = 0, c;
    *has_nul = false;
    *too_long = false;
    while ((c = getc_unlocked(f)) != EOF && c != '\n') {
        if (total == kLineBuf - 1) {
            *too_long = true;
            break;
        }
        buf[total++] = static_cast<char>(c);
        if (c == 0) *has_nul = true;
        last = c;
    }
    buf[total] = '\0';
    if (c == EOF && total == 0) return false;
    if (!*too_long) *too_long = total - (last == '\r' ? 1 : 0) > kInputScriptLineMax;
    return true;
}

// A UTF-8 byte-order mark that an editor put at the start of the file is
// no part of the first line: it is passed over.
void skip_byte_order_mark(FILE* f) {
    unsigned char head[3];
    if (std::fread(head, 1, sizeof head, f) == sizeof head && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return;
    std::rewind(f);
}

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Removes the comment and the trailing white space; returns the text from
// its first non-blank character.
char* clean_line(char* line) {
    if (char* hash = std::strchr(line, '#')) *hash = '\0';
    size_t n = std::strlen(line);
    while (n > 0 && is_blank(line[n - 1])) line[--n] = '\0';
    while (is_blank(*line)) ++line;
    return line;
}

// Splits at white space into tokens, at most `max`; the tokens point into
// `line`, which is cut at their ends. Returns the number found, or max + 1
// when there are more.
int split(char* line, char** tok, int max) {
    int n = 0;
    char* p = line;
    for (;;) {
        while (is_blank(*p)) ++p;
        if (!*p) return n;
        if (n == max) return max + 1;
        tok[n++] = p;
        while (*p && !is_blank(*p)) ++p;
        if (!*p) return n;
        *p++ = '\0';
    }
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Reads digits of `base` up to the end of the token: at least one digit,
// nothing else, and a value of at most `max`.
bool read_digits(const char* s, unsigned base, uint64_t max, uint32_t* out) {
    if (!*s) return false;
    uint64_t v = 0;
    for (; *s; ++s) {
        const int d = digit_value(*s);
        if (d >= static_cast<int>(base)) return false;
        v = v * base + static_cast<uint64_t>(d);
        if (v > max) return false;
    }
    *out = static_cast<uint32_t>(v);
    return true;
}

bool has_hex_prefix(const char* s) { return s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

constexpr uint64_t kU32Max = 0xFFFFFFFFull;
constexpr uint64_t kAddressMax = 0xFFFFFF;  // the 68000's 24-bit bus
constexpr uint64_t kExitMax = 255;          // what a process can end with

// Frame counts and exit codes: decimal, hexadecimal after "0x", octal after
// a leading "0".
bool parse_count(const char* s, uint64_t max, uint32_t* out) {
    if (has_hex_prefix(s)) return read_digits(s + 2, 16, max, out);
    if (s[0] == '0' && s[1]) return read_digits(s + 1, 8, max, out);
    return read_digits(s, 10, max, out);
}

// Addresses and values of the memory directives: hexadecimal digits with an
// optional "0x" prefix and no "$".
bool parse_hex(const char* s, uint64_t max, uint32_t* out) {
    return read_digits(has_hex_prefix(s) ? s + 2 : s, 16, max, out);
}

// The widest value a memory directive compares or writes.
uint64_t value_max(OpCode op) {
    switch (op) {
    case OP_ASSERT_RAM8:
    case OP_WAIT_RAM8:
    case OP_WRITE_RAM8:
        return 0xFF;
    case OP_ASSERT_RAM16:
    case OP_WAIT_RAM16:
    case OP_WRITE_RAM16:
        return 0xFFFF;
    default:
        return kU32Max;
    }
}

bool parse_button(const char* s, uint8_t* out) {
    static const struct {
        const char* name;
        uint8_t mask;
    } kButtons[] = {{"UP", 1}, {"DOWN", 2}, {"LEFT", 4}, {"RIGHT", 8},
                    {"B", 16}, {"C", 32},   {"A", 64},    {"START", 128}};
    for (const auto& b : kButtons) {
        if (std::strcmp(s, b.name) == 0) {
            *out = b.mask;
            return true;
        }
    }
    return false;
}

// How a keyword's arguments are read.
enum ArgForm : uint8_t {
    ARGS_COUNT,          // frames
    ARGS_BUTTON,         // button
    ARGS_OPT_BUTTON,     // [button]
    ARGS_BUTTON_COUNT,   // button, frames
    ARGS_HEX_HEX,        // address, value
    ARGS_PATH,           // path
    ARGS_OPT_SHOT_PATH,  // [path], "screenshot.png" when absent
    ARGS_OPT_COUNT,      // [code], 0 when absent
};

struct Keyword {
    const char* name;
    OpCode op;
    ArgForm form;
};

constexpr Keyword kKeywords[] = {
    {"WAIT", OP_WAIT, ARGS_COUNT},
    {"HOLD", OP_HOLD, ARGS_BUTTON},
    {"RELEASE", OP_RELEASE, ARGS_OPT_BUTTON},
    {"PRESS", OP_PRESS, ARGS_BUTTON_COUNT},
    {"ASSERT_RAM8", OP_ASSERT_RAM8, ARGS_HEX_HEX},
    {"WAIT_RAM8", OP_WAIT_RAM8, ARGS_HEX_HEX},
    {"ASSERT_RAM16", OP_ASSERT_RAM16, ARGS_HEX_HEX},
    {"WAIT_RAM16", OP_WAIT_RAM16, ARGS_HEX_HEX},
    {"WRITE_RAM8", OP_WRITE_RAM8, ARGS_HEX_HEX},
    {"WRITE_RAM16", OP_WRITE_RAM16, ARGS_HEX_HEX},
    {"WRITE_RAM32", OP_WRITE_RAM32, ARGS_HEX_HEX},
    {"SCREENSHOT", OP_SCREENSHOT, ARGS_OPT_SHOT_PATH},
    {"SAVE_STATE", OP_SAVE_STATE, ARGS_PATH},
    {"LOAD_STATE", OP_LOAD_STATE, ARGS_PATH},
    {"DUMP_RAM", OP_DUMP_RAM, ARGS_PATH},
    {"DUMP_VRAM", OP_DUMP_VRAM, ARGS_PATH},
    {"EXIT", OP_EXIT, ARGS_OPT_COUNT},
};

// The fewest and most arguments of a form; a path form takes the rest of
// the line whole.
int min_args(ArgForm form) {
    switch (form) {
    case ARGS_BUTTON_COUNT:
    case ARGS_HEX_HEX:
        return 2;
    case ARGS_COUNT:
    case ARGS_BUTTON:
    case ARGS_PATH:
        return 1;
    default:
        return 0;
    }
}

int max_args(ArgForm form) {
    switch (form) {
    case ARGS_BUTTON_COUNT:
    case ARGS_HEX_HEX:
        return 2;
    default:
        return 1;
    }
}

bool is_path_form(ArgForm form) { return form == ARGS_PATH || form == ARGS_OPT_SHOT_PATH; }

// Stores a path of at most kInputScriptPathCap - 1 characters in the path
// store; false when longer (it would otherwise name another file).
bool copy_path(ScriptOp* op, const char* src) {
    if (std::strlen(src) >= kInputScriptPathCap) return false;
    op->path = s_paths.add(src);
    return true;
}

// Fills `op` from the text after the keyword (`rest`, trimmed); false when
// it does not read.
bool fill_directive(const Keyword& kw, char* rest, ScriptOp* op) {
    op->op = kw.op;
    op->arg32 = 0;
    op->arg32b = 0;
    op->button_mask = 0;
    op->path = 0;
    if (is_path_form(kw.form)) {
        if (!*rest) return kw.form == ARGS_OPT_SHOT_PATH && copy_path(op, "screenshot.png");
        return copy_path(op, rest);
    }
    char* arg[2] = {};
    const int nargs = split(rest, arg, max_args(kw.form));
    if (nargs < min_args(kw.form) || nargs > max_args(kw.form)) return false;
    switch (kw.form) {
    case ARGS_COUNT:
        return parse_count(arg[0], kU32Max, &op->arg32);
    case ARGS_BUTTON:
        op->arg32 = static_cast<uint32_t>(s_parse_player);
        return parse_button(arg[0], &op->button_mask);
    case ARGS_OPT_BUTTON:
        op->arg32 = static_cast<uint32_t>(s_parse_player);
        if (nargs == 0) {
            op->button_mask = kAllButtons;
            return true;
        }
        return parse_button(arg[0], &op->button_mask);
    case ARGS_BUTTON_COUNT:
        op->arg32 = static_cast<uint32_t>(s_parse_player);
        return parse_button(arg[0], &op->button_mask) && parse_count(arg[1], kU32Max, &op->arg32b);
    case ARGS_HEX_HEX:
        return parse_hex(arg[0], kAddressMax, &op->arg32) && parse_hex(arg[1], value_max(kw.op), &op->arg32b);
    case ARGS_OPT_COUNT:
        return nargs == 0 || parse_count(arg[0], kExitMax, &op->arg32);
    case ARGS_PATH:
    case ARGS_OPT_SHOT_PATH:
        break;
    }
    return false;
}

// "PLAYER n": exactly one argument of one character from 1 to 6.
bool player_line(char* rest) {
    char* arg[1] = {};
    if (split(rest, arg, 1) != 1 || arg[0][0] < '1' || arg[0][0] > '6' || arg[0][1] != '\0') return false;
    s_parse_player = arg[0][0] - '1';
    s_players_used[s_parse_player] = 1;
    return true;
}

// One non-empty line (comment and outer white space removed): false on a
// parse error.
bool parse_directive(char* text, int line_no) {
    char* rest = text;
    while (*rest && !is_blank(*rest)) ++rest;
    if (*rest) {
        *rest++ = '\0';
        while (is_blank(*rest)) ++rest;
    }
    if (std::strlen(text) > kKeywordMax) return false;
    if (std::strcmp(text, "PLAYER") == 0) return player_line(rest);
    for (const Keyword& kw : kKeywords) {
        if (std::strcmp(text, kw.name) != 0) continue;
        ScriptOp op{};
        if (!fill_directive(kw, rest, &op)) return false;
        op.line_no = line_no;
        s_ops.push_back(op);
        s_op_count += 1;
        return true;
    }
    return false;
}

}  // namespace

int input_script_load(const char* path) {
    reset_all();
    if (!path) return 0;
    // Only a regular file is a script: a directory would read as an empty
    // script and a FIFO would hold the start-up until someone wrote to it.
    FILE* f = runner_open_regular(path, "r");
    if (!f) {
        if (errno == EISDIR || errno == EINVAL)
            std::fprintf(stderr, "input_script: cannot open '%s': not a regular file\n", path);
        else
            std::fprintf(stderr, "input_script: cannot open '%s'\n", path);
        return 0;
    }
    skip_byte_order_mark(f);
    char buf[kLineBuf];
    bool too_long = false, has_nul = false;
    int line_no = 0;
    while (read_line(f, buf, &too_long, &has_nul)) {
        if (line_no == INT_MAX) {
            std::fprintf(stderr, "input_script: more than %d lines\n", INT_MAX);
            std::fclose(f);
            reset_all();
            return 0;
        }
        line_no += 1;
        if (too_long || has_nul) {
            if (too_long)
                std::fprintf(stderr, "input_script: parse error at line %d: line longer than %zu bytes\n",
                             line_no, kInputScriptLineMax);
            else
                std::fprintf(stderr, "input_script: parse error at line %d: line holds a NUL character\n", line_no);
            std::fclose(f);
            reset_all();
            return 0;
        }
        char* text = clean_line(buf);
        if (!*text) continue;
        if (s_op_count >= kInputScriptMaxDirectives) {
            std::fprintf(stderr, "input_script: too many directives (>%d)\n", kInputScriptMaxDirectives);
            std::fclose(f);
            reset_all();
            return 0;
        }
        // The message quotes the line as it was before tokenising cut it.
        char shown[kLineBuf];
        std::memcpy(shown, text, std::strlen(text) + 1);
        if (!parse_directive(text, line_no)) {
            std::fprintf(stderr, "input_script: parse error at line %d: %s\n", line_no, shown);
            std::fclose(f);
            reset_all();
            return 0;
        }
    }
    std::fclose(f);
    s_active = true;
    std::fprintf(stderr, "input_script: loaded %d directives from %s\n", s_op_count, path);
    return 1;
}
