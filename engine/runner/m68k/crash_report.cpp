#include "crash_report.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/runner_paths.h"

namespace {

struct CrSymbol {
    uint32_t addr;
    char* name;  // owned
};

CrSymbol* s_symbols;
int s_symbol_count;
int s_symbol_capacity;

constexpr uint32_t kRingSize = 64;
uint32_t s_block_ring[kRingSize];
uint32_t s_block_head;
uint32_t s_block_total;
uint32_t s_main_block_ring[kRingSize];
uint32_t s_main_block_head;
uint32_t s_main_block_total;

char s_log_path[kRunnerPathMax] = "last_error.log";
int s_log_disabled;

constexpr uint32_t kLookupLimit = 256;  // crash_report_lookup
constexpr uint32_t kFormatLimit = 512;  // the report's addresses
constexpr int kLineMax = 511;           // characters of a symbol-file line
// The largest symbol file read: a symbol for every routine and label of a
// full cartridge takes a small part of it, and a larger file (or one that
// never ends) would hold up the start-up for nothing.
constexpr long long kSymbolFileMax = 16ll << 20;

void free_symbols() {
    for (int i = 0; i < s_symbol_count; ++i) std::free(s_symbols[i].name);
    std::free(s_symbols);
    s_symbols = nullptr;
    s_symbol_count = 0;
    s_symbol_capacity = 0;
}

bool append_symbol(uint32_t addr, const char* name, size_t len) {
    if (s_symbol_count == s_symbol_capacity) {
        const int cap = s_symbol_capacity ? s_symbol_capacity * 2 : 1024;
        auto* grown = static_cast<CrSymbol*>(std::realloc(s_symbols, static_cast<size_t>(cap) * sizeof(CrSymbol)));
        if (!grown) return false;
        s_symbols = grown;
        s_symbol_capacity = cap;
    }
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) return false;
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    s_symbols[s_symbol_count++] = {addr, copy};
    return true;
}

// Parses one line; false when it holds no symbol (comments, headers and
// lines that do not parse are skipped alike).
bool parse_line(const char* line, uint32_t* addr, const char** name, size_t* name_len) {
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '\0' || *line == '#' || *line == '\r' || *line == '\n') return false;
    if (std::strncmp(line, "addr,", 5) == 0 || std::strncmp(line, "address,", 8) == 0) return false;
    const char* comma = std::strchr(line, ',');
    if (!comma) return false;
    const unsigned long v = std::strtoul(line, nullptr, 16);
    if (v == 0 && line[0] != '0') return false;  // not a hexadecimal field
    const char* n = comma + 1;
    size_t len = std::strcspn(n, ",");
    while (len > 0 && (n[len - 1] == ' ' || n[len - 1] == '\t' || n[len - 1] == '\r' || n[len - 1] == '\n')) --len;
    if (len == 0) return false;
    *addr = static_cast<uint32_t>(v);
    *name = n;
    *name_len = len;
    return true;
}

// The symbol at or below `addr` within `limit` bytes, or null.
const CrSymbol* find_symbol(uint32_t addr, uint32_t limit) {
    const CrSymbol* begin = s_symbols;
    const CrSymbol* end = s_symbols + s_symbol_count;
    const CrSymbol* it = std::upper_bound(begin, end, addr, [](uint32_t a, const CrSymbol& s) { return a < s.addr; });
    if (it == s_symbols) return nullptr;
    const CrSymbol* s = it - 1;
    return addr - s->addr <= limit ? s : nullptr;
}

// Copies the most recent entries of a ring, oldest first.
int recent(const uint32_t* ring, uint32_t head, uint32_t total, uint32_t* out, int max, uint32_t* total_out) {
    if (total_out) *total_out = total;
    if (!out || max <= 0) return 0;
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(max), kRingSize);
    n = std::min(n, std::min(total, kRingSize));
    for (uint32_t i = 0; i < n; ++i) out[i] = ring[(head - n + i) % kRingSize];
    return static_cast<int>(n);
}

void rule(FILE* out) {
    for (int i = 0; i < 73; ++i) std::fputc('=', out);
    std::fputc('\n', out);
}

uint32_t ram_long(uint32_t offset) {
    return static_cast<uint32_t>(g_ram[offset]) << 24 | static_cast<uint32_t>(g_ram[offset + 1]) << 16 |
           static_cast<uint32_t>(g_ram[offset + 2]) << 8 | g_ram[offset + 3];
}

// Longs on the top 256 bytes of the 68000 stack that could be return
// addresses: even, neither 0 nor all ones, and inside the program
// ($000200-$3FFFFF). Each position is read as a long where it stands; the
// scan stops at the end of work RAM.
void stack_walk(FILE* out, const M68KState* cpu) {
    std::fprintf(out, "\n  Stack walk (A7=$%06X, scanning for return addresses):\n", cpu->A[7] & 0xFFFFFFu);
    const uint32_t sp = cpu->A[7] & 0xFFFFu;
    int found = 0;
    char buf[128];
    for (uint32_t k = 0; k < 256 && found < 12; k += 2) {
        const uint32_t at = sp + k;
        if (at + 3 > 0xFFFFu) break;
        const uint32_t v = ram_long(at);
        if (v == 0 || v == 0xFFFFFFFFu || (v & 1u)) continue;
        const uint32_t low = v & 0xFFFFFFu;
        if (low < 0x200 || low > 0x3FFFFF) continue;
        format_addr(buf, sizeof buf, low);
        std::fprintf(out, "    [SP+$%03X] %s\n", k, buf);
        ++found;
    }
    if (!found) std::fprintf(out, "    (no plausible return addresses found in top 256 bytes)\n");
}

void trail(FILE* out) {
    if (s_block_total == 0) {
        std::fprintf(out, "\n  Recent execution trail: (empty — rdb_on_block hooks not firing;\n");
        std::fprintf(out, "                            regen with --reverse-debug to populate)\n");
        return;
    }
    uint32_t blocks[kRingSize];
    uint32_t total = 0;
    const int n = crash_report_recent_blocks(blocks, static_cast<int>(kRingSize), &total);
    std::fprintf(out, "\n  Recent execution trail (last %u of %u block transitions):\n", static_cast<unsigned>(n), total);
    char buf[128];
    for (int i = 0; i < n; ++i) {
        format_addr(buf, sizeof buf, blocks[i]);
        std::fprintf(out, "    [%2u] %s\n", static_cast<unsigned>(i), buf);
    }
}

}  // namespace

int crash_report_load_symbols(const char* csv_path) {
    if (!csv_path) return 0;
    // A regular file only, opened without waiting: a FIFO of that name would
    // otherwise hold the start-up until someone wrote to it.
    FILE* f = runner_open_regular(csv_path, "r", kSymbolFileMax);
    if (!f) {
        runner_report_unread("[crash_report]", csv_path, kSymbolFileMax);
        return 0;
    }
    free_symbols();
    char line[kLineMax + 2];
    bool overlong = false;
    while (std::fgets(line, sizeof line, f)) {
        const size_t len = std::strlen(line);
        const bool complete = len > 0 && line[len - 1] == '\n';
        // A line longer than the format allows is skipped whole, rather than
        // read as two lines.
        if (overlong) {
            overlong = !complete;
            continue;
        }
        if (!complete && len > static_cast<size_t>(kLineMax)) {
            overlong = true;
            continue;
        }
        uint32_t addr;
        const char* name;
        size_t name_len;
        if (!parse_line(line, &addr, &name, &name_len)) continue;
        if (!append_symbol(addr, name, name_len)) break;
    }
    std::fclose(f);
    std::sort(s_symbols, s_symbols + s_symbol_count, [](const CrSymbol& a, const CrSymbol& b) { return a.addr < b.addr; });
    return s_symbol_count;
}

const char* crash_report_lookup(uint32_t addr) {
    const CrSymbol* s = find_symbol(addr, kLookupLimit);
    return s ? s->name : nullptr;
}

void format_addr(char* buf, size_t size, uint32_t addr) {
    if (!buf || size == 0) return;
    const CrSymbol* s = find_symbol(addr, kFormatLimit);
    if (!s) std::snprintf(buf, size, "$%06X", addr);
    else if (s->addr == addr) std::snprintf(buf, size, "$%06X %s", addr, s->name);
    else std::snprintf(buf, size, "$%06X %s+%u", addr, s->name, addr - s->addr);
}

void crash_report_dump(FILE* out, const char* reason, const M68KState* cpu, uint32_t last_access_addr,
                       int last_access_is_write, uint64_t frame_count) {
    if (!out) return;
    std::fputc('\n', out);
    rule(out);
    std::fprintf(out, "  CRASH REPORT  frame=%llu  reason: %s\n", static_cast<unsigned long long>(frame_count),
                 reason ? reason : "(unspecified)");
    rule(out);
    std::fprintf(out, "  Last access: %s $%06X\n", last_access_is_write ? "WRITE" : "READ", last_access_addr);
    if (cpu) {
        std::fprintf(out, "\n  Registers:\n");
        std::fprintf(out, "    D0=$%08X D1=$%08X D2=$%08X D3=$%08X\n", cpu->D[0], cpu->D[1], cpu->D[2], cpu->D[3]);
        std::fprintf(out, "    D4=$%08X D5=$%08X D6=$%08X D7=$%08X\n", cpu->D[4], cpu->D[5], cpu->D[6], cpu->D[7]);
        std::fprintf(out, "    A0=$%08X A1=$%08X A2=$%08X A3=$%08X\n", cpu->A[0], cpu->A[1], cpu->A[2], cpu->A[3]);
        std::fprintf(out, "    A4=$%08X A5=$%08X A6=$%08X A7=$%08X (SP)\n", cpu->A[4], cpu->A[5], cpu->A[6], cpu->A[7]);
        std::fprintf(out, "    SR=$%04X\n", cpu->SR);
        stack_walk(out, cpu);
    }
    trail(out);
    std::fprintf(out, "\n  Symbol table: %d entries loaded%s\n", s_symbol_count,
                 s_symbol_count ? "" : "  (call crash_report_load_symbols at startup)");
    rule(out);
}

void crash_report_dump_persistent(const char* reason, const M68KState* cpu, uint32_t last_access_addr,
                                  int last_access_is_write, uint64_t frame_count) {
    crash_report_dump(stderr, reason, cpu, last_access_addr, last_access_is_write, frame_count);
    std::fflush(stderr);
    if (s_log_disabled) return;
    // Opened as every output is: a regular file only, never through a link
    // (which could point anywhere), never waiting on a FIFO or a device. A
    // log that cannot be written is said so; the report above stands, and
    // the caller's crash path goes on.
    FILE* log = runner_open_output(s_log_path, "a", RUNNER_OWN_ERROR_LOG);
    if (!log) {
        std::fprintf(stderr, "[crash_report] report not appended to %s: %s\n", s_log_path, std::strerror(errno));
        std::fflush(stderr);
        return;
    }
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm_buf;
    if (localtime_r(&now, &tm_buf) && std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm_buf) > 0) {
        std::fprintf(log, "\n\n========== crash @ %s ==========\n", stamp);
    } else {
        std::fprintf(log, "\n\n========== crash @ %s ==========\n", "(no time)");
    }
    crash_report_dump(log, reason, cpu, last_access_addr, last_access_is_write, frame_count);
    const bool failed = std::ferror(log) != 0;
    if (std::fclose(log) != 0 || failed) {
        std::fprintf(stderr, "[crash_report] report not completely written to %s\n", s_log_path);
        std::fflush(stderr);
    }
}

void crash_report_reset() {
    free_symbols();
    std::memset(s_block_ring, 0, sizeof s_block_ring);
    s_block_head = s_block_total = 0;
    std::memset(s_main_block_ring, 0, sizeof s_main_block_ring);
    s_main_block_head = s_main_block_total = 0;
    std::memset(s_log_path, 0, sizeof s_log_path);
    std::snprintf(s_log_path, sizeof s_log_path, "%s", runner_own_name(RUNNER_OWN_ERROR_LOG));
    s_log_disabled = 0;
}

void crash_report_set_log_path(const char* path) {
    if (!path) {
        s_log_disabled = 1;
        return;
    }
    // A longer name would be cut short and name another file: it is refused.
    if (std::strlen(path) >= sizeof s_log_path) return;
    std::snprintf(s_log_path, sizeof s_log_path, "%s", path);
    s_log_disabled = 0;
}

void crash_report_record_block(uint32_t block_addr) {
    s_block_ring[s_block_head % kRingSize] = block_addr;
    s_block_head += 1;
    s_block_total += 1;
    if (glue_in_vblank_service()) return;
    s_main_block_ring[s_main_block_head % kRingSize] = block_addr;
    s_main_block_head += 1;
    s_main_block_total += 1;
}

int crash_report_recent_blocks(uint32_t* out, int max, uint32_t* total) {
    return recent(s_block_ring, s_block_head, s_block_total, out, max, total);
}

int crash_report_recent_main_blocks(uint32_t* out, int max, uint32_t* total) {
    return recent(s_main_block_ring, s_main_block_head, s_main_block_total, out, max, total);
}
