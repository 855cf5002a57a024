// Compares a drawn ARGB picture with the expected one. On a difference it
// reports the first differing pixel and writes both pictures as PNG files
// beside the test (its working directory, in the build tree), so a person
// can look at them after the run; the temporary folders are gone by then.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "png_write.h"

inline void expect_same_picture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width,
                                int height, const std::string& name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    ASSERT_EQ(got.size(), static_cast<size_t>(width) * static_cast<size_t>(height)) << name;
    size_t first = 0;
    while (first < got.size() && got[first] == want[first]) ++first;
    if (first == got.size()) return;
    std::string file = name;
    for (char& c : file) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    const std::string got_path = file + ".got.png";
    const std::string want_path = file + ".expected.png";
    png_write_argb(got_path.c_str(), got.data(), width, height, width);
    png_write_argb(want_path.c_str(), want.data(), width, height, width);
    ADD_FAILURE() << name << ": first difference at (" << first % width << ", " << first / width << "): "
                  << std::hex << got[first] << " instead of " << want[first] << std::dec << "; pictures in "
                  << got_path << " and " << want_path;
}
