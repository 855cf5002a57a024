// Request parsing and reply text for the command server. Requests are read
// with a real JSON parser, so a field is only ever found where it stands in
// the object, never inside another field's text; the readers below give
// the commands their fields with the defaults and types they expect, and
// refuse a field of another type, out of range or with trailing characters
// with an error that names it, so that nothing malformed is served as if it
// were well formed.
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cmd_server_internal.h"

using nlohmann::json;

// ---------------------------------------------------------------------------
// JBuf.

int jb_init(JBuf* j) {
    j->len = 0;
    j->failed = 0;
    j->cap = 4096;
    j->buf = static_cast<char*>(malloc(j->cap));
    if (!j->buf) {
        // With `failed` set here every later append returns at once, so a caller such as
        // cmd_read_memory may ignore the result and leave the error to send_jbuf.
        j->cap = 0;
        j->failed = 1;
        return 0;
    }
    j->buf[0] = 0;
    return 1;
}

int jb_reserve(JBuf* j, size_t extra) {
    if (j->failed) return 0;
    // Bounding the length at a quarter of the size range keeps both the sum and the doubling below
    // from wrapping round to a small value.
    if (extra > SIZE_MAX / 4 - j->len) {
        j->failed = 1;
        return 0;
    }
    // The 1 is for the NUL. With 4,000 characters held in 4,096 bytes, 95 more still fit; 96 more
    // need 4,097 bytes and double the buffer to 8,192.
    const size_t need = j->len + extra + 1;
    if (need <= j->cap) return 1;
    size_t cap = j->cap ? j->cap : 4096;
    while (cap < need) cap *= 2;
    // The result goes to `p` first because a failed realloc leaves the old block valid; `j->buf`
    // must keep pointing at it so that jb_free can release it.
    char* p = static_cast<char*>(realloc(j->buf, cap));
    if (!p) {
        j->failed = 1;
        return 0;
    }
    j->buf = p;
    j->cap = cap;
    return 1;
}

// Takes the whole piece or none of it. `text` must not point into the buffer itself, since growing
// may move the block before the copy.
void jb_append(JBuf* j, const char* text, size_t n) {
    if (!jb_reserve(j, n)) return;
    memcpy(j->buf + j->len, text, n);
    j->len += n;
    j->buf[j->len] = 0;
}

void jb_puts(JBuf* j, const char* text) { jb_append(j, text, strlen(text)); }

void jb_printf(JBuf* j, const char* fmt, ...) {
    if (j->failed) return;
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    // The first try writes into the room that is left, and vsnprintf returns the full length even
    // when it cuts. With 6 bytes left, 5 characters fit beside the NUL; 6 are cut, so the buffer
    // grows and the text is formatted again. That second pass needs `ap2`, because the first one
    // uses up `ap`.
    const int n = vsnprintf(j->buf + j->len, j->cap - j->len, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        j->failed = 1;
        return;
    }
    if (static_cast<size_t>(n) >= j->cap - j->len) {
        if (jb_reserve(j, static_cast<size_t>(n))) vsnprintf(j->buf + j->len, j->cap - j->len, fmt, ap2);
    }
    va_end(ap2);
    if (j->failed) {
        // The cut first try has already written past the old end; putting the NUL back drops that
        // partial text.
        j->buf[j->len] = 0;
        return;
    }
    j->len += static_cast<size_t>(n);
}

namespace {

void append_hex_digits(JBuf* j, const uint8_t* data, size_t len, const char* digits) {
    // The first test keeps `len * 2` from wrapping before jb_reserve sees it.
    if (len > SIZE_MAX / 4 || !jb_reserve(j, len * 2)) return;
    char* out = j->buf + j->len;
    for (size_t i = 0; i < len; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    j->len += len * 2;
    j->buf[j->len] = 0;
}

// The escaped form of one byte: its length, written to `out` (up to 6).
size_t escape_byte(unsigned char c, char* out) {
    switch (c) {
    case '"': out[0] = '\\'; out[1] = '"'; return 2;
    case '\\': out[0] = '\\'; out[1] = '\\'; return 2;
    case '\n': out[0] = '\\'; out[1] = 'n'; return 2;
    case '\r': out[0] = '\\'; out[1] = 'r'; return 2;
    case '\t': out[0] = '\\'; out[1] = 't'; return 2;
    default: break;
    }
    if (c < 0x20 || c == 0x7F) {
        snprintf(out, 7, "\\u%04x", c);
        return 6;
    }
    // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters whole.
    out[0] = static_cast<char>(c);
    return 1;
}

}  // namespace

void jb_append_hex(JBuf* j, const uint8_t* data, size_t len) { append_hex_digits(j, data, len, "0123456789abcdef"); }

void jb_append_hex_upper(JBuf* j, const uint8_t* data, size_t len) {
    append_hex_digits(j, data, len, "0123456789ABCDEF");
}

void jb_append_escaped(JBuf* j, const char* text) {
    char e[8];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // escape_byte runs while the arguments are evaluated, so `e` is filled before jb_append
        // reads it.
        jb_append(j, e, escape_byte(*p, e));
    }
}

void jb_free(JBuf* j) {
    // A second call does no harm: the pointer is null by then, and free accepts null.
    free(j->buf);
    j->buf = nullptr;
    j->len = j->cap = 0;
}

size_t json_escape_copy(char* dst, size_t dst_len, const char* src) {
    if (dst_len == 0) return 0;
    size_t n = 0;
    char e[8];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
        const size_t k = escape_byte(*p, e);
        // Stopping at equality leaves the byte for the NUL. With `dst_len` 8 and 6 written, a
        // two-byte escape is left out while a plain character still goes in. `n` therefore stays
        // below `dst_len` and the subtraction cannot wrap.
        if (k >= dst_len - n) break;
        memcpy(dst + n, e, k);
        n += k;
    }
    dst[n] = 0;
    return n;
}

void hex_encode(const uint8_t* in, size_t len, char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < len; ++i) {
        out[2 * i] = kDigits[in[i] >> 4];
        out[2 * i + 1] = kDigits[in[i] & 15];
    }
}

bool include_has(const char* include, const char* tok) {
    if (!include || !tok) return false;
    const size_t tl = strlen(tok);
    const char* p = include;
    while (*p) {
        const char* comma = strchr(p, ',');
        const size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
        // Comparing lengths first makes this a whole-item match: "vd" is not found in "cpu,vdp".
        // Spaces around an item count as part of it.
        if (len == tl && memcmp(p, tok, tl) == 0) return true;
        if (!comma) break;
        p = comma + 1;
    }
    return false;
}

namespace {

// The -1 for any other character includes the NUL, which is what stops the digit loops below at
// the end of a text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int hex_text_to_u32(const char* s, uint32_t* out) {
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    uint64_t v = 0;
    for (int d; (d = hex_digit(*s)) >= 0; ++s) {
        v = v * 16 + static_cast<uint64_t>(d);
        // Testing after each digit keeps `v` within 32 bits before the next multiplication, so the
        // 64-bit sum cannot overflow however long the text is. "100000000" fails at its ninth
        // digit, while leading zeros cost nothing. `*out` is not written on failure.
        if (v > 0xFFFFFFFFull) return 0;
    }
    *out = static_cast<uint32_t>(v);
    return 1;
}

int hex_text_strict(const char* s, uint32_t* out) {
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
    // Refuses an empty text and a bare "0x", which hex_text_to_u32 would read as 0.
    if (hex_digit(*s) < 0) return 0;
    uint32_t v = 0;
    if (!hex_text_to_u32(s, &v)) return 0;
    while (hex_digit(*s) >= 0) ++s;
    // This also catches a doubled prefix. For "0x0x12" the call above skips the second "0x" itself
    // and reads 0x12, but the digit loop here stops at the "x", so the text is refused.
    if (*s) return 0;
    *out = v;
    return 1;
}

// ---------------------------------------------------------------------------
// Requests.

namespace {

// The type behind CmdRequest's untyped `object` pointer, which keeps the JSON library out of the
// shared header. cmd_request_open allocates it and cmd_request_close deletes it.
struct ParsedRequest {
    json value;
};

// Null means the key is absent; a field given as JSON null is present, so the typed readers refuse
// it instead of using their default. The pointer leads into the parsed object and is valid until
// cmd_request_close. Call it only while `object` is set.
const json* field(const CmdRequest* r, const char* key) {
    const json& obj = static_cast<const ParsedRequest*>(r->object)->value;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// An integer of any width: 1 with its value, 0 when `v` is no integer. One
// beyond the signed 64-bit range (the parser keeps a longer one as a
// floating-point number) reads as INT64_MAX or INT64_MIN; values are only
// compared with a field's range, and none comes near those.
int integer_value(const json& v, int64_t* out) {
    // Unsigned values must be tested first: the library's is_number_integer is true for them as
    // well, and reading one above INT64_MAX as signed would turn it negative.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        *out = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
        return 1;
    }
    if (v.is_number_integer()) {
        *out = v.get<int64_t>();
        return 1;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Only magnitudes from 2^63 up count as integers here. 18446744073709551616 arrives as
        // floating point and reads as INT64_MAX, while 1e3 arrives as 1000.0 and is no integer.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) >= 0x1p63) {
            *out = d > 0 ? INT64_MAX : INT64_MIN;
            return 1;
        }
    }
    return 0;
}

// Records only where and why a line is not JSON, for the reply that says
// so; every value is passed over.
struct ErrorOnlySax : nlohmann::json_sax<json> {
    size_t position = 0;
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The text is copied because the exception belongs to the parser; returning false ends the
    // reading at this first error.
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        what = ex.what();
        return false;
    }
};

// The parser's account of what is wrong, without its tag, its line and
// column (a request is one line; the byte is given instead) and the raw
// bytes it last read (which may be anything), in printable ASCII.
std::string parse_problem(const std::string& what) {
    std::string s = what;
    // Each step cuts only when its marker is present, so a message worded differently passes
    // through longer but intact. This one removes a leading "[json.exception.parse_error.101] ".
    if (const size_t tag = s.find("] "); s.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
        s.erase(0, tag + 2);
    if (s.rfind("parse error", 0) == 0) {
        if (const size_t colon = s.find(": "); colon != std::string::npos) s.erase(0, colon + 2);
    }
    if (const size_t read = s.find("; last read: '"); read != std::string::npos) {
        // The last match is taken because the quoted raw bytes may themselves hold this text.
        // "unexpected x; last read: '{x'; expected string literal" becomes "unexpected x; expected
        // string literal", the +1 skipping the closing quote.
        const size_t expected = s.rfind("'; expected ");
        s = s.substr(0, read) + (expected != std::string::npos && expected >= read ? s.substr(expected + 1) : "");
    }
    for (char& c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    }
    return s;
}

// Called only for a parsed value that is not an object, so the default case stands for the
// library's number types.
const char* json_type_name(const json& v) {
    switch (v.type()) {
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::null: return "null";
    default: return "a number";
    }
}

}  // namespace

// On failure `object` stays null and `why` is filled; on success the caller must end with
// cmd_request_close. `line` is kept as a pointer, not copied, so it has to outlive any use of
// `r->line`.
int cmd_request_open(CmdRequest* r, const char* line, size_t len, char* why, size_t why_cap) {
    r->id = 0;
    r->line = line;
    r->object = nullptr;
    // The parser would take a NUL byte for the end of its input.
    if (const void* nul = memchr(line, 0, len)) {
        snprintf(why, why_cap, "the line holds a NUL byte (at byte %zu)",
                 static_cast<size_t>(static_cast<const char*>(nul) - line) + 1);
        return 0;
    }
    // The first occurrence of a top-level key counts: later ones are dropped
    // while parsing instead of replacing it.
    std::vector<std::string> seen;
    json::parser_callback_t keep_first = [&seen](int depth, json::parse_event_t event, json& parsed) {
        // Depth 1 is the outermost object; repeated keys in nested objects are not filtered here.
        // Returning false for a key drops its value too, so {"id":1,"id":2} keeps 1.
        if (event != json::parse_event_t::key || depth != 1 || !parsed.is_string()) return true;
        const std::string& k = parsed.get_ref<const std::string&>();
        for (const std::string& s : seen) {
            if (s == k) return false;
        }
        seen.push_back(k);
        return true;
    };
    auto* p = new (std::nothrow) ParsedRequest;
    if (!p) {
        snprintf(why, why_cap, "no memory to read it");
        return 0;
    }
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    p->value = json::parse(line, line + len, keep_first, /*allow_exceptions=*/false);
    if (p->value.is_discarded()) {
        // A second reading says why and where (bytes counted from 1, as the
        // parser counts them).
        ErrorOnlySax sax;
        json::sax_parse(line, line + len, &sax);
        snprintf(why, why_cap, "%s (at byte %zu)", parse_problem(sax.what).c_str(), sax.position);
        delete p;
        return 0;
    }
    if (!p->value.is_object()) {
        snprintf(why, why_cap, "the line holds %s, not an object", json_type_name(p->value));
        delete p;
        return 0;
    }
    // Has to be set before the id is read, because field() goes through `r->object`. A bad id does
    // not fail the call: {"id":"7"} opens with id 0.
    r->object = p;
    int64_t id = 0;
    if (const json* v = field(r, "id"); v && integer_value(*v, &id) && id >= INT_MIN && id <= INT_MAX) {
        r->id = static_cast<int>(id);
    }
    return 1;
}

void cmd_request_close(CmdRequest* r) {
    // The cast back to the real type is needed for the destructor to run. Deleting null does
    // nothing, so closing after a failed open or a second time is harmless.
    delete static_cast<const ParsedRequest*>(r->object);
    r->object = nullptr;
}

int cmd_request_id_ok(const CmdRequest* r) {
    const json* v = field(r, "id");
    int64_t id = 0;
    if (!v) return 1;
    // Repeats the test made in cmd_request_open, since a missing id and a bad one both leave
    // `r->id` at 0.
    return integer_value(*v, &id) && id >= INT_MIN && id <= INT_MAX;
}

namespace {

// Sends the command's one reply, so after a reader reports a refusal the command must return
// without sending another. Messages are cut at 255 characters.
void refuse(const CmdRequest* r, const char* key, const char* what) {
    char msg[256];
    snprintf(msg, sizeof msg, "%s %s", key, what);
    send_err(r->id, msg);
}

}  // namespace

// `*out` is written only for REQ_OK, and a missing field sends no reply; the caller must supply a
// default or report it.
ReqStatus req_int(const CmdRequest* r, const char* key, int* out) {
    const json* v = field(r, key);
    if (!v) return REQ_MISSING;
    int64_t n = 0;
    if (!integer_value(*v, &n)) {
        refuse(r, key, "must be an integer");
        return REQ_BAD;
    }
    if (n < INT_MIN || n > INT_MAX) {
        refuse(r, key, "must be an integer from -2147483648 to 2147483647");
        return REQ_BAD;
    }
    *out = static_cast<int>(n);
    return REQ_OK;
}

int req_int64_or(const CmdRequest* r, const char* key, int64_t def, int64_t* out) {
    const json* v = field(r, key);
    if (!v) {
        *out = def;
        return 1;
    }
    if (!integer_value(*v, out)) {
        refuse(r, key, "must be an integer");
        return 0;
    }
    return 1;
}

int req_frame(const CmdRequest* r, const char* key, int64_t* out) {
    // The default makes a missing field and an explicit -1 look the same to the caller.
    if (!req_int64_or(r, key, -1, out)) return 0;
    if (*out > static_cast<int64_t>(UINT32_MAX)) {
        refuse(r, key, "must be 0-4294967295");
        return 0;
    }
    return 1;
}

ReqStatus req_text(const CmdRequest* r, const char* key, char* out, size_t out_sz) {
    const json* v = field(r, key);
    if (!v) return REQ_MISSING;
    if (!v->is_string()) {
        refuse(r, key, "must be a text");
        return REQ_BAD;
    }
    const std::string& s = v->get_ref<const std::string&>();
    // The limit counts bytes and leaves one for the NUL. The 8,192-byte buffer of cmd_write_memory
    // takes up to 8,191 digits, so at most 4,095 whole bytes per request.
    if (s.size() >= out_sz) {
        char what[64];
        snprintf(what, sizeof what, "is longer than %zu bytes", out_sz - 1);
        refuse(r, key, what);
        return REQ_BAD;
    }
    if (s.find('\0') != std::string::npos) {
        refuse(r, key, "must not hold a NUL character");
        return REQ_BAD;
    }
    memcpy(out, s.c_str(), s.size() + 1);
    return REQ_OK;
}

ReqStatus req_hex(const CmdRequest* r, const char* key, uint32_t* out) {
    const json* v = field(r, key);
    if (!v) return REQ_MISSING;
    // The order matters: get_ref throws on a value that is not a string, and hex_text_strict would
    // stop at an embedded NUL and accept just the part before it.
    if (!v->is_string() || v->get_ref<const std::string&>().find('\0') != std::string::npos ||
        !hex_text_strict(v->get_ref<const std::string&>().c_str(), out)) {
        refuse(r, key, "must be hexadecimal text within 32 bits");
        return REQ_BAD;
    }
    return REQ_OK;
}

bool req_has(const CmdRequest* r, const char* key) { return field(r, key) != nullptr; }

bool req_is_text(const CmdRequest* r, const char* key) {
    const json* v = field(r, key);
    return v && v->is_string();
}

int req_int_or(const CmdRequest* r, const char* key, int def, int* out) {
    const ReqStatus st = req_int(r, key, out);
    if (st == REQ_MISSING) *out = def;
    return st != REQ_BAD;
}

int req_int_in(const CmdRequest* r, const char* key, int def, int lo, int hi, int* out) {
    // Reads the field itself rather than through req_int, so that a number beyond the int range
    // gets the field's own limits in its error: a "size" of 5000000000 is answered with "size must
    // be 1-4096". The default is not checked against the limits.
    const json* v = field(r, key);
    if (!v) {
        *out = def;
        return 1;
    }
    int64_t n = 0;
    if (!integer_value(*v, &n)) {
        refuse(r, key, "must be an integer");
        return 0;
    }
    if (n < lo || n > hi) {
        char what[64];
        // The longer wording avoids a text like "-5-5".
        if (lo < 0) snprintf(what, sizeof what, "must be from %d to %d", lo, hi);
        else snprintf(what, sizeof what, "must be %d-%d", lo, hi);
        refuse(r, key, what);
        return 0;
    }
    *out = static_cast<int>(n);
    return 1;
}

int req_text_or(const CmdRequest* r, const char* key, const char* def, char* out, size_t out_sz) {
    const ReqStatus st = req_text(r, key, out, out_sz);
    // A default too long for `out` is cut to fit, whereas a text from the request is refused.
    if (st == REQ_MISSING) snprintf(out, out_sz, "%s", def);
    return st != REQ_BAD;
}

// Unlike the other readers this one sends no reply; the caller turns the status into its error.
// `*n` stays 0 unless the whole list is good, though `out` may already hold the items before a bad
// one. An empty array is REQ_LIST_OK with 0 items.
ReqListStatus req_addr_list(const CmdRequest* r, const char* key, uint32_t* out, int max, int* n) {
    *n = 0;
    const json* v = field(r, key);
    if (!v) return REQ_LIST_MISSING;
    if (!v->is_array()) return REQ_LIST_NOT_ARRAY;
    int count = 0;
    for (const json& item : *v) {
        int64_t value = 0;
        uint32_t a = 0;
        // Tested before the item is read, so exactly `max` items pass and `out` is never written
        // beyond them.
        if (count == max) return REQ_LIST_TOO_MANY;
        // The number 10 is address 10, but the text "10" is hexadecimal and means 16.
        if (integer_value(item, &value)) {
            if (value < 0 || value > 0xFFFFFFFFll) return REQ_LIST_BAD_ITEM;
            a = static_cast<uint32_t>(value);
        } else if (!item.is_string() || item.get_ref<const std::string&>().find('\0') != std::string::npos ||
                   !hex_text_strict(item.get_ref<const std::string&>().c_str(), &a)) {
            // A text is an address as "read_memory" takes it: hexadecimal
            // digits, with or without "0x".
            return REQ_LIST_BAD_ITEM;
        }
        out[count++] = a;
    }
    *n = count;
    return REQ_LIST_OK;
}

int cmd_file_name_ok(const char* name, size_t max_len) {
    const size_t n = strlen(name);
    if (n == 0 || n > max_len || name[0] == '.') return 0;
    if (strchr(name, '/') || strstr(name, "..")) return 0;
    for (size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and
        // would be refused as control characters.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return 0;
    }
    return 1;
}

int req_file_name(const CmdRequest* r, const char* key, const char* def, char* out, size_t out_sz) {
    // A failure here has already been answered by req_text_or, so nothing more is sent. The
    // default name goes through the same check below as a sent one.
    if (!req_text_or(r, key, def, out, out_sz)) return 0;
    if (!cmd_file_name_ok(out, out_sz - 1)) {
        send_err(r->id, kBadFileNameError);
        return 0;
    }
    return 1;
}
