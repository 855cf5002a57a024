// The determinism probe's two optional scans (rb_probe_scan), which help to
// find what the rollback state misses: static data that a restore did not put
// back, and words on the game fiber's stack that look like heap addresses.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the image of the process's static data (initialised data followed by
// zero-initialised data, as the linker lays them out); the buffer is
// allocated once. Without memory the image is simply not taken.
void rb_probe_take_static_image();
// Compares the live static data with the image and reports the runs of
// bytes that differ; nothing when no image of the right size was taken.
void rb_probe_statics_scan(uint32_t pass);
// Reports the words of the game fiber's stack that point near the heap;
// nothing when there is no game fiber.
void rb_probe_stack_scan(uint32_t pass);
