/*
 * Runs the line-number programs of a DWARF section and collects the rows they produce. A bounded
 * reader takes each unit in turn: its header gives the directory and file tables and the opcode
 * parameters, then the opcodes drive an address, file and line state that is appended as a row
 * when an opcode asks for it. File paths are shared between units through one index, while file
 * numbers are local to a unit and are translated as rows are made. On failure the output keeps
 * whatever was decoded before the fault.
 */
#include "dwarf_lines.h"

#include <map>

namespace {

// A cursor over the bytes of one unit. A read at the end returns 0 and sets bad, which stays set,
// so a caller can read several fields and test it once afterwards.
struct Reader {
    const std::vector<uint8_t>& b;
    size_t at;
    size_t end;
    bool bad = false;

    uint8_t u8() {
        if (at >= end) {
            bad = true;
            return 0;
        }
        return b[at++];
    }
    uint16_t u16() { return static_cast<uint16_t>(u8() << 8 | u8()); }
    uint32_t u32() {
        const uint32_t hi = u16();
        return hi << 16 | u16();
    }
    // Seven bits a byte, lowest group first, with the top bit meaning more follow: 80 01 gives 0 +
    // (1 << 7) = 128. Bits beyond the 64th are dropped, because a shift that wide is undefined.
    uint64_t uleb() {
        uint64_t v = 0;
        for (int shift = 0; !bad; shift += 7) {
            const uint8_t c = u8();
            if (shift < 64) v |= static_cast<uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        return v;
    }
    int64_t sleb() {
        int64_t v = 0;
        int shift = 0;
        uint8_t c = 0;
        do {
            c = u8();
            if (shift < 64) v |= static_cast<int64_t>(c & 0x7F) << shift;
            shift += 7;
        } while ((c & 0x80) && !bad);
        // Bit 6 of the last byte is the sign and is extended upward: the single byte 7F gives 127
        // | -128 = -1.
        if (shift < 64 && (c & 0x40)) v |= -(int64_t{1} << shift);
        return v;
    }
    std::string str() {
        std::string s;
        for (uint8_t c = u8(); c != 0 && !bad; c = u8()) s.push_back(static_cast<char>(c));
        return s;
    }
};

std::string join(const std::string& dir, const std::string& name) {
    if (name.empty() || name[0] == '/' || dir.empty()) return name;
    return dir + "/" + name;
}

}  // namespace

bool dwarf_read_lines(const std::vector<uint8_t>& section, LineTable& out, std::string& error) {
    // Seeded from the files already in the table, so indices held by existing rows stay valid and
    // a path met again gets its old index.
    std::map<std::string, int> file_index;
    for (size_t i = 0; i < out.files.size(); ++i) file_index[out.files[i]] = static_cast<int>(i);
    size_t unit = 0;
    while (unit + 4 <= section.size()) {
        Reader r{section, unit, section.size()};
        const uint32_t length = r.u32();
        // A length of FFFFFFFF announces the 64-bit format, which is refused. The subtraction
        // cannot wrap, as the loop condition leaves at least four bytes.
        if (length == 0xFFFFFFFFu || length > section.size() - unit - 4) {
            error = "line table: unit length out of bounds";
            return false;
        }
        r.end = unit + 4 + length;
        unit = r.end;
        const uint16_t version = r.u16();
        if (version < 2 || version > 4) {
            error = "line table: DWARF version " + std::to_string(version) + " is not read (assemble with --gdwarf-3)";
            return false;
        }
        const uint32_t header_length = r.u32();
        // The program's start comes from the header length, so header bytes this reader does not
        // take are skipped.
        const size_t program = r.at + header_length;
        const uint32_t min_len = r.u8();
        if (version >= 4) r.u8();  // operations per instruction: 1 on this processor
        r.u8();                    // default is_stmt
        const int line_base = static_cast<int8_t>(r.u8());
        const uint32_t line_range = r.u8();
        const uint32_t opcode_base = r.u8();
        std::vector<uint8_t> arg_counts(opcode_base > 0 ? opcode_base : 1, 0);
        for (uint32_t i = 1; i < opcode_base; ++i) arg_counts[i] = r.u8();
        // Directory 0 is the compilation directory, which the table does not spell out; the empty
        // string leaves such names as written.
        std::vector<std::string> dirs{""};
        for (std::string d = r.str(); !d.empty() && !r.bad; d = r.str()) dirs.push_back(d);
        // File numbers count from 1 in these versions, so slot 0 is filled with -1, the index that
        // also marks an unknown file in a row.
        std::vector<int> files{-1};
        auto add_file = [&](const std::string& name, uint64_t dir) {
            const std::string path = join(dir < dirs.size() ? dirs[dir] : std::string(), name);
            auto [it, fresh] = file_index.emplace(path, static_cast<int>(out.files.size()));
            if (fresh) out.files.push_back(path);
            files.push_back(it->second);
        };
        for (std::string name = r.str(); !name.empty() && !r.bad; name = r.str()) {
            const uint64_t dir = r.uleb();
            r.uleb();
            r.uleb();
            add_file(name, dir);
        }
        // A zero line range must be refused here, because the special opcodes divide by it.
        if (r.bad || line_range == 0 || program > r.end) {
            error = "line table: malformed header";
            return false;
        }
        r.at = program;
        uint32_t addr = 0;
        uint64_t file = 1;
        int64_t line = 1;
        auto row = [&] {
            const int f = file < files.size() ? files[file] : -1;
            out.rows.push_back({addr, f, static_cast<int>(line)});
        };
        size_t sequence_start = out.rows.size();
        // Closes a sequence and restores the starting state. A sequence without rows is not
        // recorded, and the end address gets no row.
        auto reset = [&] {
            if (out.rows.size() > sequence_start)
                out.sequences.emplace_back(sequence_start, out.rows.size() - sequence_start);
            sequence_start = out.rows.size();
            addr = 0;
            file = 1;
            line = 1;
        };
        while (r.at < r.end && !r.bad) {
            const uint8_t op = r.u8();
            // A special opcode moves address and line together and adds a row. With opcode base
            // 10, line base -5, line range 14 and minimum length 2, opcode 75 gives 65: the
            // address grows by 65 / 14 * 2 = 8 and the line by -5 + 9 = 4.
            if (op >= opcode_base) {
                const uint32_t adj = op - opcode_base;
                addr += (adj / line_range) * min_len;
                line += line_base + static_cast<int>(adj % line_range);
                row();
                continue;
            }
            switch (op) {
                case 0: {
                    const uint64_t len = r.uleb();
                    const size_t next = r.at + len;
                    const uint8_t sub = len ? r.u8() : 0;
                    if (sub == 1) reset();  // end of sequence: the address past its last instruction
                    else if (sub == 2) addr = r.u32();
                    else if (sub == 3) {
                        const std::string name = r.str();
                        const uint64_t dir = r.uleb();
                        add_file(name, dir);
                    }
                    // Continuing from the stated length steps over extended opcodes not handled
                    // here.
                    r.at = next;
                    break;
                }
                case 1: row(); break;
                case 2: addr += static_cast<uint32_t>(r.uleb()) * min_len; break;
                case 3: line += r.sleb(); break;
                case 4: file = r.uleb(); break;
                // Advances the address as special opcode 255 would, but leaves the line alone and
                // adds no row.
                case 8: addr += ((255 - opcode_base) / line_range) * min_len; break;
                // This operand is a plain byte count and is not scaled by the minimum instruction
                // length.
                case 9: addr += r.u16(); break;
                default:
                    // The header's operand counts let opcodes without a case here be skipped; op
                    // is below opcode_base, so the index is in range.
                    for (int i = 0; i < arg_counts[op]; ++i) r.uleb();
                    break;
            }
        }
        if (r.bad) {
            error = "line table: a line program runs past its unit";
            return false;
        }
    }
    return true;
}
