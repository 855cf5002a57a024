// What must reach the disk before the process ends outside the normal
// shutdown (an input script's EXIT, a failed script assertion): cartridge
// SRAM when it changed, the WAV capture's header, the coverage file, the
// frame log and the other logs.
#pragma once

void runner_flush_before_exit();
