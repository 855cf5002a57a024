#include "settings_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/runner_paths.h"

namespace {

// Whether the two bytes at `s` encode a C1 control character
// (U+0080-U+009F), which is no more text than its ASCII counterparts.
bool c1_control(const unsigned char* s) { return s[0] == 0xC2 && s[1] <= 0x9F; }

// Where the text stops being text the program reads: the offset of the
// first byte that is a NUL, a control character other than tab, line feed
// and a carriage return before one (C1 controls, U+0080-U+009F, included),
// or not part of well-formed UTF-8 (an overlong form, a surrogate, a code
// point above U+10FFFF, a cut-off sequence); `size` when there is none.
size_t first_non_text(const unsigned char* s, size_t size) {
    size_t i = 0;
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            // A carriage return only ends a line, before its line feed (or
            // at the end of the file); alone it would break a message's line.
            const bool line_end = c == '\n' || (c == '\r' && (i + 1 == size || s[i + 1] == '\n'));
            if ((c < 0x20 && c != '\t' && !line_end) || c == 0x7F) return i;
            ++i;
            continue;
        }
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) n = 1;
        else if (c == 0xE0) n = 2, lo = 0xA0;
        else if (c == 0xED) n = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) n = 2;
        else if (c == 0xF0) n = 3, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) n = 3;
        else if (c == 0xF4) n = 3, hi = 0x8F;
        else return i;
        if (size - i <= n || s[i + 1] < lo || s[i + 1] > hi || c1_control(s + i)) return i;
        for (size_t k = 2; k <= n; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return i;
        }
        i += n + 1;
    }
    return size;
}

// Why the bytes are not text, for the message: the byte at `bad` and the
// line it is on.
void describe_non_text(const unsigned char* s, size_t size, size_t bad, char* why, size_t cap) {
    if (size >= 2 && ((s[0] == 0xFF && s[1] == 0xFE) || (s[0] == 0xFE && s[1] == 0xFF))) {
        snprintf(why, cap, "it is UTF-16 text, which this program does not read (save it as UTF-8)");
        return;
    }
    int line = 1;
    for (size_t i = 0; i < bad; ++i) line += s[i] == '\n';
    if (s[bad] == 0) snprintf(why, cap, "it is not text (a NUL byte on line %d)", line);
    else if (s[bad] < 0x80) snprintf(why, cap, "it is not text (a control character 0x%02X on line %d)", s[bad], line);
    else if (bad + 1 < size && c1_control(s + bad))
        snprintf(why, cap, "it is not text (a control character U+%04X on line %d)", s[bad + 1], line);
    else snprintf(why, cap, "it is not UTF-8 text (a byte 0x%02X on line %d)", s[bad], line);
}

// The message `msg` as it is said: whatever a settings file or a path puts
// into it, no control character reaches the terminal raw.
void say_line(const char* tag, const char* msg) {
    char shown[1024];
    fprintf(stderr, "%s %s\n", tag, settings_text_printable(msg, shown, sizeof shown));
}

}  // namespace

const char* settings_text_printable(const char* s, char* out, size_t cap) {
    if (!cap) return out;
    size_t at = 0;
    auto put = [&](const char* text, size_t n) {
        if (at + n >= cap) return false;
        memcpy(out + at, text, n);
        at += n;
        return true;
    };
    for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        char esc[8];
        if (*p == '\t') {
            if (!put("\\t", 2)) break;
        } else if (*p < 0x20 || *p == 0x7F) {
            snprintf(esc, sizeof esc, "\\x%02X", *p);
            if (!put(esc, 4)) break;
        } else if (p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) {
            snprintf(esc, sizeof esc, "\\u%04X", p[1]);
            if (!put(esc, 6)) break;
            ++p;
        } else if (!put(reinterpret_cast<const char*>(p), 1)) {
            break;
        }
    }
    out[at] = 0;
    return out;
}

bool settings_text_open(SettingsText* t, const char* path, const char* tag, const char* name, const char* unused) {
    *t = SettingsText{};
    t->tag = tag;
    t->name = name;
    char shown[kRunnerPathMax];
    settings_text_printable(path, shown, sizeof shown);
    FILE* f = runner_open_regular(path, "rb", kRunnerSettingsFileMax);
    if (!f) {
        runner_report_unread(tag, shown, kRunnerSettingsFileMax);
        return false;
    }
    // One byte more than the largest file taken, so that a file that grew
    // since it was looked at is seen as too large rather than read short.
    constexpr size_t kCap = static_cast<size_t>(kRunnerSettingsFileMax) + 1;
    auto* buf = static_cast<char*>(malloc(kCap + 1));
    const size_t got = buf ? fread(buf, 1, kCap, f) : 0;
    const bool error = !buf || ferror(f);
    fclose(f);
    if (error || got == kCap) {
        free(buf);
        if (error) fprintf(stderr, "%s %s not read: it could not be read (%s)\n", tag, shown, unused);
        else fprintf(stderr, "%s %s not read: larger than %lld bytes\n", tag, shown, kRunnerSettingsFileMax);
        return false;
    }
    buf[got] = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buf);
    const size_t bad = first_non_text(bytes, got);
    if (bad != got) {
        char why[128];
        describe_non_text(bytes, got, bad, why, sizeof why);
        fprintf(stderr, "%s %s not read: %s; the whole file is ignored (%s)\n", tag, shown, why, unused);
        free(buf);
        return false;
    }
    t->text = buf;
    t->size = got;
    // A byte-order mark, as some editors write at the start of UTF-8 text,
    // is no part of the first line.
    if (got >= 3 && memcmp(buf, "\xEF\xBB\xBF", 3) == 0) t->at = 3;
    return true;
}

bool settings_text_line(SettingsText* t, char* line, size_t cap) {
    while (t->text && t->at < t->size) {
        const char* start = t->text + t->at;
        const char* nl = static_cast<const char*>(memchr(start, '\n', t->size - t->at));
        size_t n = nl ? static_cast<size_t>(nl - start) : t->size - t->at;
        t->at += n + (nl ? 1 : 0);
        ++t->line;
        if (n > 0 && start[n - 1] == '\r') --n;
        if (n < cap) {
            memcpy(line, start, n);
            line[n] = 0;
            return true;
        }
        char shown[64];
        snprintf(line, cap, "%.*s", static_cast<int>(cap - 1), start);
        settings_text_say(t, "line %d is longer than %zu characters (%s); the line is ignored", t->line, cap - 1,
                          settings_text_excerpt(line, 24, shown, sizeof shown));
    }
    return false;
}

void settings_text_say(SettingsText* t, const char* fmt, ...) {
    if (t->said >= kSettingsReportMax) {
        ++t->unsaid;
        return;
    }
    ++t->said;
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    say_line(t->tag, msg);
}

void settings_text_close(SettingsText* t) {
    if (t->unsaid > 0) {
        fprintf(stderr, "%s %d more messages about %s are not shown\n", t->tag, t->unsaid, t->name);
    }
    free(t->text);
    t->text = nullptr;
}

const char* settings_text_excerpt(const char* s, size_t max, char* out, size_t cap) {
    size_t n = strlen(s);
    const bool cut = n > max;
    if (cut) {
        n = max;
        // Back to the start of the character the cut falls in.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    }
    snprintf(out, cap, "%.*s%s", static_cast<int>(n), s, cut ? "..." : "");
    return out;
}
