// PNG files of ARGB pictures, written without a compression library: the
// image goes into stored (uncompressed) deflate blocks inside a zlib stream.
#pragma once

#include <cstdint>
#include <cstdio>

// One PNG chunk: big-endian length, the 4-byte type, the data, then the
// CRC-32 of type and data, big-endian. 1 on success, 0 on a failed write.
int png_write_chunk(FILE* file, const char* type, const uint8_t* data, uint32_t len);

// Writes the 8-bit RGB PNG of `height` rows of `width` ARGB pixels ($AARRGGBB,
// alpha dropped), rows `stride_px` pixels apart, to an open file.
// 1 on success, 0 on a failed write or allocation or an empty picture.
int png_write_argb_file(FILE* file, const uint32_t* pixels, int width, int height, int stride_px);

// The same into a new file at `path` ("wb"). On failure the file may be left
// partly written. 1 on success, 0 on failure.
int png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride_px);
