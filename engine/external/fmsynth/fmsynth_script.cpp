// Register-write scripts: parsing, running and the raw output format.
#include "fmsynth_script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The whole content of a file; on failure the error names the file and why.
bool read_whole_file(const char* path, std::string* bytes, std::string* error) {
    // Binary mode keeps every byte as stored, since this reader serves the raw output files as
    // well as the text scripts.
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (error) *error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart, and
    // it has to be asked before fclose ends the stream.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad && error) *error = std::string(path) + ": read error";
    return !bad;
}

// Parses one unsigned decimal field; advances *p past it.
bool parse_number(const char** p, const char* end, uint64_t limit, uint64_t* value) {
    // Works on a copy of the position, so a failed parse leaves both *p and *value as they were.
    const char* s = *p;
    while (s < end && (*s == ' ' || *s == '\t')) ++s;
    if (s == end || *s < '0' || *s > '9') return false;
    uint64_t v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
        v = v * 10 + static_cast<uint64_t>(*s - '0');
        // Checking after each digit also prevents overflow: v never exceeds the limit before the
        // next multiplication, and ten times the largest limit used (0xFFFFFFFF) fits easily in 64
        // bits. With limit 255, "256" passes at 2 and 25 and fails at 256.
        if (v > limit) return false;
        ++s;
    }
    *p = s;
    *value = v;
    return true;
}

// Accepts '\r' too, so lines ending in CR LF parse like plain ones; an empty range counts as
// blank.
bool rest_is_blank(const char* s, const char* end) {
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\r')) ++s;
    return s == end;
}

int fail(std::string* error, size_t line, const char* what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return 0;
}

}  // namespace

int fmscript_parse(const std::string& text, FmScript* out, std::string* error) {
    // Filled locally and moved to *out only at the end, so a failed parse leaves the caller's
    // script untouched.
    FmScript script;
    size_t line_no = 0;
    bool have_header = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then becomes size + 1,
        // which ends the loop.
        if (nl == std::string::npos) nl = text.size();
        const char* s = text.data() + pos;
        const char* end = text.data() + nl;
        pos = nl + 1;
        ++line_no;
        // Blank lines are skipped after being counted, so error messages give the file's real line
        // numbers.
        if (rest_is_blank(s, end)) continue;
        if (!have_header) {
            static const char kHeader[] = "frames";
            const size_t n = sizeof kHeader - 1;
            uint64_t frames = 0;
            // The length test comes first so that memcmp never compares beyond this line.
            if (static_cast<size_t>(end - s) < n || std::memcmp(s, kHeader, n) != 0)
                return fail(error, line_no, "expected \"frames N\"");
            s += n;
            if (!parse_number(&s, end, 0xFFFFFFFFu, &frames) || !rest_is_blank(s, end))
                return fail(error, line_no, "expected \"frames N\"");
            script.frames = static_cast<uint32_t>(frames);
            have_header = true;
            continue;
        }
        uint64_t frame = 0, port = 0, value = 0;
        // The || chain runs left to right and each call moves s past its field, so "12 0 40" gives
        // frame 12, port 0, value 40. Anything but blanks after the third field refuses the line.
        if (!parse_number(&s, end, 0xFFFFFFFFu, &frame) || !parse_number(&s, end, 3, &port) ||
            !parse_number(&s, end, 255, &value) || !rest_is_blank(s, end))
            return fail(error, line_no, "expected \"FRAME PORT VALUE\" with port 0-3, value 0-255");
        script.writes.push_back({static_cast<uint32_t>(frame), static_cast<uint8_t>(port),
                                 static_cast<uint8_t>(value)});
    }
    // Reached without a header only when the text is empty or all blank.
    if (!have_header) return fail(error, line_no, "missing \"frames N\"");
    // Lines need not come in time order; the writes of one frame keep the
    // order of the file (address before data).
    *out = std::move(script);
    return 1;
}

int fmscript_load(const char* path, FmScript* out, std::string* error) {
    std::string text;
    if (!read_whole_file(path, &text, error)) return 0;
    std::string why;
    if (!fmscript_parse(text, out, &why)) {
        if (error) *error = std::string(path) + ": " + why;
        return 0;
    }
    return 1;
}

std::vector<int32_t> fmscript_render(const FmScript& script, FmChipKind kind, FmGenerator generate) {
    // Two values per frame; the count is widened before doubling because twice a 32-bit frame
    // count can pass 32 bits.
    std::vector<int32_t> frames(static_cast<size_t>(script.frames) * 2);
    FmSynth chip;
    fmsynth_init(&chip, kind);
    size_t next = 0;
    uint32_t done = 0;
    while (done < script.frames) {
        // The writes are taken in file order, each just before its frame. A
        // write for a frame already passed is never reached, and the writes
        // queued behind it wait for it forever.
        while (next < script.writes.size() && script.writes[next].frame == done) {
            fmsynth_write(&chip, script.writes[next].port, script.writes[next].value);
            ++next;
        }
        // Run up to the next write (or the end) in chunks the core accepts.
        uint32_t until = script.frames;
        // Only a write still ahead may shorten the run. With writes at frames 10 and then 5, the
        // second is behind once frame 10 is reached; taking it as the limit would make until -
        // done wrap around. The run goes on to the last frame instead.
        if (next < script.writes.size() && script.writes[next].frame > done && script.writes[next].frame < until)
            until = script.writes[next].frame;
        uint32_t count = until - done;
        if (count > FM_MAX_GENERATE) count = FM_MAX_GENERATE;
        // Progress follows the count that generate returns, so the loop relies on it making at
        // least one frame per call.
        done += generate(&chip, frames.data() + static_cast<size_t>(done) * 2, count);
    }
    return frames;
}

// Predicts what fmscript_render applies without running a chip. For 100 frames and writes at 0,
// 50, 50, 40, 60 the result is 3: the step back to 40 blocks the rest. A write at frame 100 is not
// reached either, since the last frame is 99.
size_t fmscript_reachable_writes(const FmScript& script) {
    size_t n = 0;
    while (n < script.writes.size() && script.writes[n].frame < script.frames &&
           (n == 0 || script.writes[n].frame >= script.writes[n - 1].frame))
        ++n;
    return n;
}

int fmscript_load_output(const char* path, std::vector<int32_t>* out, std::string* error) {
    std::string bytes;
    if (!read_whole_file(path, &bytes, error)) return 0;
    // One frame is two 4-byte values. An empty file passes and gives an empty vector.
    if (bytes.size() % 8 != 0) {
        if (error) *error = std::string(path) + ": not a whole number of frames";
        return 0;
    }
    out->resize(bytes.size() / 4);
    for (size_t i = 0; i < out->size(); ++i) {
        // Read as unsigned bytes, because a plain char may be signed and a byte above 0x7F would
        // then spread its sign over the higher bits.
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + i * 4);
        (*out)[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                         static_cast<uint32_t>(b[2]) << 16 |
                                         static_cast<uint32_t>(b[3]) << 24);
    }
    return 1;
}

int fmscript_save_output(const char* path, const std::vector<int32_t>& frames, std::string* error) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        if (error) *error = std::string(path) + ": " + std::strerror(errno);
        return 0;
    }
    std::vector<uint8_t> bytes(frames.size() * 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The unsigned form makes the shifts plain byte extraction whatever the host's byte order:
        // -2 becomes 0xFFFFFFFE and is stored as FE FF FF FF.
        const uint32_t v = static_cast<uint32_t>(frames[i]);
        bytes[i * 4] = static_cast<uint8_t>(v);
        bytes[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        bytes[i * 4 + 2] = static_cast<uint8_t>(v >> 16);
        bytes[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes what is still buffered, so a full disk may show only here. It is a separate
    // statement so that the file is closed even when fwrite fell short.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        if (error) *error = std::string(path) + ": write error";
        return 0;
    }
    return 1;
}
