// Line-by-line reading of the small text files the program reads (settings,
// debug switches): a line longer than the buffer is malformed and skipped
// whole, never read as several shorter lines.
#pragma once

#include <cstdio>
#include <cstring>

// The next line of `f` that fits in `line` (`cap` bytes, with its end of line
// and the terminator); false at the end of the file.
inline bool read_whole_line(FILE* f, char* line, int cap) {
    bool in_long_line = false;
    while (fgets(line, cap, f)) {
        const size_t len = strlen(line);
        const bool complete = len > 0 && line[len - 1] == '\n';
        if (in_long_line || (!complete && !feof(f))) {
            in_long_line = !complete;
            continue;
        }
        return true;
    }
    return false;
}
