// Line-by-line reading of the small text files the program reads (settings,
// debug switches): a line longer than the buffer, or one holding a NUL
// character (which would cut it short without a word), is malformed and
// skipped whole; the line after it is read as it is.
#pragma once

#include <cstdio>

// The next well-formed line of `f` (with its end of line, if any) in `line`
// (`cap` bytes, terminator included); false at the end of the file.
inline bool read_whole_line(FILE* f, char* line, int cap) {
    for (;;) {
        int n = 0, c = 0;
        bool malformed = false;
        while ((c = fgetc(f)) != EOF) {
            if (c == 0) malformed = true;
            if (n < cap - 1) line[n++] = static_cast<char>(c);
            else malformed = true;
            if (c == '\n') break;
        }
        if (n == 0 && c == EOF) return false;
        line[n] = 0;
        if (!malformed) return true;
        if (c == EOF) return false;
    }
}
