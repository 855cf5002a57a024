// The write dump of the event queue and the applied-write dump of the mixer,
// switched on from inside the program before the first push and drain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "asm.h"
#include "event_queue.h"
#include "mixer.h"
#include "runner_output.h"

namespace {

const std::string kWriteDump = SOUND_DUMP_DIR "/sound_writedump.txt";
const std::string kAppliedDump = SOUND_DUMP_DIR "/sound_applieddump.txt";

TEST(SoundDumps, WriteAndAppliedDumpLines) {
    ASSERT_EQ(setenv("GENESIS_AUDIO_WRITEDUMP", kWriteDump.c_str(), 1), 0);
    ASSERT_EQ(setenv("GENESIS_AUDIO_APPLIEDDUMP", kAppliedDump.c_str(), 1), 0);
    audio_mixer_init();
    g_snd_frame = 7;
    g_snd_pcz = 0xFFFF;
    audio_event_push(1000, AUDIO_PORT_FM1_ADDR, 0x28);
    g_snd_pcz = 0x01A2;
    audio_event_push(3000, AUDIO_PORT_PSG, 0x9F);
    g_snd_pcz = 0xFFFF;
    audio_event_push(5000, AUDIO_PORT_FM1_DATA, 0xF1);
    std::vector<int16_t> fm(2 * 4096), psg(16384);
    size_t nfm = 0, npsg = 0;
    audio_mixer_drain(895780, fm.data(), 4096, &nfm, psg.data(), 16384, &npsg);
    // Both are put in place when the run ends.
    runner_outputs_end(true);

    EXPECT_EQ(testasm::read_text(kWriteDump),
              "f=7 sl=0 FM  p0 $28 mc=1000 wf=7 pcz=$FFFF\n"
              "f=7 sl=0 PSG $9F mc=3000 wf=7 pcz=$01A2\n"
              "f=7 sl=1 FM  p1 $F1 mc=5000 wf=7 pcz=$FFFF\n");
    // The select is applied with its data write, after the PSG write between.
    EXPECT_EQ(testasm::read_text(kAppliedDump),
              "f=7 APP PSG $9F cyc=3000 pi=1\n"
              "f=7 APP FM  p0 $28 cyc=5000 pi=0\n"
              "f=7 APP FM  p1 $F1 cyc=5000 pi=2\n");
}

}  // namespace
