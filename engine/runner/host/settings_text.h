// The small text files of settings the program reads ("settings.ini",
// "debug.ini"), read whole and line by line, with what they say that the
// program does not take reported on standard error.
//
// A file is taken only as text: UTF-8 (a byte-order mark at its start is
// skipped), with no NUL and no control character (C1 controls included)
// but tab, line feed and a carriage return before a line feed. Anything
// else (UTF-16, a binary file, a NUL inside a value) is reported once and
// ignored as a whole, never read in part. A line longer than the reader
// takes is reported and skipped whole, never read as shorter ones.
// Messages are single lines beginning with the file's tag, with no control
// character written raw; past kSettingsReportMax of them a file's messages
// are only counted, and the count is said when the file is closed.
#pragma once

#include <cstddef>

constexpr int kSettingsReportMax = 20;

struct SettingsText {
    char* text;        // the file's bytes and a terminating NUL (malloc'ed)
    size_t size;
    size_t at;         // where the next line begins
    int line;          // number of the line last read (1 = the first)
    const char* tag;   // "[settings]", "[debug.ini]"
    const char* name;  // "settings.ini", "debug.ini"
    int said;          // messages said
    int unsaid;        // messages past the limit
};

// Reads the file at `path` (a regular file of at most kRunnerSettingsFileMax
// bytes). False when it is not read: a missing file silently; a file that
// is not a regular one, too large or not text with a message saying so
// and, where it could be read, `unused` (what the program does without it,
// such as "the defaults are used").
bool settings_text_open(SettingsText* t, const char* path, const char* tag, const char* name, const char* unused);
// The next line, without its line end, in `line` (`cap` bytes, terminator
// included); false at the end of the file. A longer line is reported and
// skipped.
bool settings_text_line(SettingsText* t, char* line, size_t cap);
// Says, after the tag, the message `fmt` (printf style, no newline), within
// the file's limit.
void settings_text_say(SettingsText* t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Says how many messages went unsaid, and frees the text.
void settings_text_close(SettingsText* t);
// `s` for a message, with every control character written out: a tab as
// \t, any other below 0x20 and DEL as \xHH, a C1 control as \u00HH; cut to
// fit `out` (`cap` bytes). Every message of the settings readers goes
// through it, so that what a file holds never reaches the terminal raw.
const char* settings_text_printable(const char* s, char* out, size_t cap);
// Up to `max` characters of `s` for a message, cut at a character's
// boundary, with "..." when cut; into `out` (`cap` bytes).
const char* settings_text_excerpt(const char* s, size_t max, char* out, size_t cap);
