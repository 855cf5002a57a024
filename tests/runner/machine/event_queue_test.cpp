/*
 * Exercises the queue that carries timed sound-chip writes from push to pop: its order, its limit,
 * its hash and its two saved forms. The queue is one ring shared by the whole process, so the
 * fixture resets it before each test. Both saved forms begin with a four-byte count, followed by
 * eight bytes per event, oldest first: stamp, port, value and two spare bytes, low byte first. The
 * section is only as long as its events need, while the fixed image has room for every slot.
 */
#include "event_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One slot stays free, so a full ring can be told from an empty one: 262,144 slots hold at most
// 262,143 events.
constexpr size_t kMaxPending = kAudioQueueSlots - 1;

// FNV-1a: the byte is mixed in before the multiplication, and swapping the two steps would give
// another hash. The caller passes the starting value, so a hash can be continued.
uint64_t fnv(uint64_t h, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::vector<uint8_t> rb_save() {
    // A null buffer of size 0 asks for the length needed; the second call then fills a buffer of
    // exactly that length.
    std::vector<uint8_t> out(audio_event_rb_save(nullptr, 0));
    EXPECT_EQ(audio_event_rb_save(out.data(), out.size()), out.size());
    return out;
}

// Popping consumes the events, so the queue is empty afterwards and a test must save or hash it
// first.
std::vector<AudioEvent> drain_all() {
    std::vector<AudioEvent> evs;
    AudioEvent ev;
    while (audio_event_pop(&ev)) evs.push_back(ev);
    return evs;
}

class EventQueue : public ::testing::Test {
protected:
    void SetUp() override { audio_event_queue_reset(); }
};

TEST_F(EventQueue, PushPopKeepsOrderAndSetsTraceGlobals) {
    audio_event_push(7000, AUDIO_PORT_FM1_ADDR, 0x28);
    audio_event_push(7001, AUDIO_PORT_FM1_DATA, 0xF0);
    audio_event_push(3420 * 5 + 3, AUDIO_PORT_PSG, 0x9F);
    // The globals follow the latest push, and the line is the stamp divided by 3420: 17,103 / 3420
    // gives 5, with 3 left over.
    EXPECT_EQ(g_snd_mc, 3420u * 5 + 3);
    EXPECT_EQ(g_snd_line, 5u);
    EXPECT_EQ(audio_event_queue_count(), 3u);
    std::vector<AudioEvent> evs = drain_all();
    ASSERT_EQ(evs.size(), 3u);
    EXPECT_EQ(evs[0].cycle_stamp, 7000u);
    EXPECT_EQ(evs[0].port, AUDIO_PORT_FM1_ADDR);
    EXPECT_EQ(evs[0].value, 0x28);
    EXPECT_EQ(evs[2].port, AUDIO_PORT_PSG);
    EXPECT_EQ(evs[2].value, 0x9F);

    // Popping an empty queue returns 0 and must not write to the record, which the odd starting
    // values would reveal.
    AudioEvent untouched = {0xDEADBEEF, 9, 9, {9, 9}};
    EXPECT_EQ(audio_event_pop(&untouched), 0);
    EXPECT_EQ(untouched.cycle_stamp, 0xDEADBEEFu);
    EXPECT_EQ(untouched.port, 9);
}

TEST_F(EventQueue, FullRingDropsNewestAndReportsNineTimes) {
    for (size_t i = 0; i < kMaxPending; i++) audio_event_push((uint32_t)i, AUDIO_PORT_PSG, (uint8_t)i);
    EXPECT_EQ(audio_event_queue_count(), kMaxPending);

    ::testing::internal::CaptureStderr();
    audio_event_push(1, AUDIO_PORT_PSG, 0xAA);
    std::string first = ::testing::internal::GetCapturedStderr();
    // The positions in this text hold because the reset put both ends at slot 0 and nothing has
    // been popped since.
    EXPECT_EQ(first, "[audio-queue] OVERFLOW cap=262144 head=262143 tail=0\n");
    EXPECT_EQ(audio_event_queue_count(), kMaxPending);

    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 20; i++) audio_event_push(1, AUDIO_PORT_PSG, 0xAA);
    std::string rest = ::testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char c : rest) lines += c == '\n';
    EXPECT_EQ(lines, 8u);  // nine reports in all, then silence

    // A requeue into the full ring is dropped as well.
    AudioEvent extra[2] = {{5, AUDIO_PORT_PSG, 1, {0, 0}}, {6, AUDIO_PORT_PSG, 2, {0, 0}}};
    audio_event_requeue(extra, 2);
    EXPECT_EQ(audio_event_queue_count(), kMaxPending);
    AudioEvent last = {};
    while (audio_event_pop(&last)) {
    }
    // The newest event kept is number 262,142, whose low byte is 0xFE. A dropped event let in by
    // mistake would end the queue with 0xAA, 1 or 2 instead.
    EXPECT_EQ(last.value, (uint8_t)(kMaxPending - 1));
}

TEST_F(EventQueue, RequeueAppendsBehindPending) {
    audio_event_push(10, AUDIO_PORT_PSG, 1);
    // Both events carry the same stamp, so only their order in the array keeps the register
    // address ahead of its data.
    AudioEvent carried[2] = {{120, AUDIO_PORT_FM1_ADDR, 0x30, {0, 0}}, {120, AUDIO_PORT_FM1_DATA, 0x71, {0, 0}}};
    audio_event_requeue(carried, 2);
    audio_event_requeue(carried, 0);
    std::vector<AudioEvent> evs = drain_all();
    ASSERT_EQ(evs.size(), 3u);
    EXPECT_EQ(evs[0].value, 1);
    EXPECT_EQ(evs[1].value, 0x30);
    EXPECT_EQ(evs[2].value, 0x71);
}

TEST_F(EventQueue, EmptySectionIsFourZeroBytesAndLoadingItEmpties) {
    EXPECT_EQ(rb_save(), std::vector<uint8_t>({0, 0, 0, 0}));
    audio_event_push(1, AUDIO_PORT_PSG, 2);
    uint8_t empty[4] = {0, 0, 0, 0};
    // Loading replaces what is pending and does not add to it, so a count of zero discards the
    // event pushed above.
    EXPECT_EQ(audio_event_rb_load(empty, 4), 1);
    EXPECT_EQ(audio_event_queue_count(), 0u);
}

TEST_F(EventQueue, SectionSaveLoadSaveAcrossWrapAround) {
    // Move the tail to near the end of the ring so the pending events wrap.
    for (size_t i = 0; i < kAudioQueueSlots - 3; i++) {
        audio_event_push(0, AUDIO_PORT_PSG, 0);
        AudioEvent ev;
        audio_event_pop(&ev);
    }
    for (uint32_t i = 0; i < 8; i++) audio_event_push(100 + i, (uint8_t)(i % 5), (uint8_t)(0x40 + i));
    uint64_t hash = audio_event_cosim_hash();
    std::vector<uint8_t> a = rb_save();
    ASSERT_EQ(a.size(), 4u + 8 * 8);
    EXPECT_EQ(a[0], 8);
    EXPECT_EQ(a[4], 100);      // oldest first
    EXPECT_EQ(a[4 + 8 * 7], 107);
    EXPECT_EQ(a[9 + 8 * 7], 0x47);

    // The reset moves both ends back to slot 0, so equal bytes and an equal hash show that neither
    // depends on where the events lie in the ring.
    audio_event_queue_reset();
    ASSERT_EQ(audio_event_rb_load(a.data(), a.size()), 1);
    EXPECT_EQ(rb_save(), a);
    EXPECT_EQ(audio_event_cosim_hash(), hash);
    std::vector<AudioEvent> evs = drain_all();
    ASSERT_EQ(evs.size(), 8u);
    for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(evs[i].cycle_stamp, 100 + i);
}

TEST_F(EventQueue, MalformedSectionsAreRefusedAndChangeNothing) {
    audio_event_push(55, AUDIO_PORT_FM2_DATA, 0x12);
    std::vector<uint8_t> before = rb_save();

    std::vector<uint8_t> two = {2, 0, 0, 0, 1, 0, 0, 0, 4, 9, 0, 0, 2, 0, 0, 0, 1, 3, 0, 0};
    std::vector<uint8_t> longer(two.size() + 1, 0);
    std::copy(two.begin(), two.end(), longer.begin());
    std::vector<uint8_t> shorter(two.begin(), two.end() - 1);
    std::vector<uint8_t> port5 = two;
    // Byte 16 is the second event's port, and ports run from 0 to 4. The first event is still
    // valid, so the whole section has to be checked before anything is stored.
    port5[16] = 5;
    std::vector<uint8_t> too_many = {0xFF, 0xFF, 0x03, 0x00};  // 262,143 + 1 events claimed
    std::vector<uint8_t> stub = {0, 0, 0};
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
    } cases[] = {{"one byte long", &longer}, {"one byte short", &shorter}, {"port 5", &port5},
                 {"count beyond ring", &too_many}, {"below 4 bytes", &stub}};
    for (const Case& c : cases) {
        EXPECT_EQ(audio_event_rb_load(c.bytes->data(), c.bytes->size()), 0) << c.name;
        EXPECT_EQ(rb_save(), before) << c.name;
    }
    EXPECT_EQ(audio_event_rb_load(nullptr, 4), 0);
    EXPECT_EQ(audio_event_rb_save(before.data(), before.size() - 1), 0u);
    // The unaltered section loads, so the refusals came from the alterations. It replaces the
    // pending event, leaving two and not three.
    EXPECT_EQ(audio_event_rb_load(two.data(), two.size()), 1);
    EXPECT_EQ(audio_event_queue_count(), 2u);
}

TEST_F(EventQueue, FixedImageRoundTripAndChecks) {
    // Four bytes of count and 262,144 slots of eight bytes.
    EXPECT_EQ(audio_event_state_size(), 2097156u);
    audio_event_push(9, AUDIO_PORT_PSG, 0x90);
    audio_event_push(10, AUDIO_PORT_FM1_ADDR, 0x2A);
    // The 0xEE filler makes the zero checks below meaningful: the save itself has to clear the
    // unused slots.
    std::vector<uint8_t> image(audio_event_state_size(), 0xEE);
    EXPECT_EQ(audio_event_state_save(image.data(), image.size() - 1), 0);
    ASSERT_EQ(audio_event_state_save(image.data(), image.size()), 1);
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(image[4 + 16], 0);  // zero-filled beyond the events
    EXPECT_EQ(image.back(), 0);

    std::vector<uint8_t> section = rb_save();
    audio_event_queue_reset();
    // With a last argument of 0 the image is only validated; with 1 it is also applied.
    EXPECT_EQ(audio_event_state_load(image.data(), image.size(), 0), 1);
    EXPECT_EQ(audio_event_queue_count(), 0u);  // checked but not applied
    EXPECT_EQ(audio_event_state_load(image.data(), image.size(), 1), 1);
    EXPECT_EQ(rb_save(), section);

    image[8] = 5;  // first event's port
    EXPECT_EQ(audio_event_state_load(image.data(), image.size(), 1), 0);
    EXPECT_EQ(audio_event_state_load(image.data(), image.size() + 0 - 1, 1), 0);
    EXPECT_EQ(rb_save(), section);
}

TEST_F(EventQueue, HashCoversCountStampPortValueOnly) {
    EXPECT_EQ(audio_event_cosim_hash(), fnv(0x14650FB0739D0383ull, std::vector<uint8_t>(8, 0)));
    // Requeue takes whole records, which lets the test set the spare bytes; a push passes only
    // stamp, port and value.
    AudioEvent ev = {0x01020304, AUDIO_PORT_FM2_ADDR, 0xB4, {0x77, 0x88}};
    audio_event_requeue(&ev, 1);
    // The hash is fed the count as eight bytes, low byte first, then six bytes per event: four of
    // stamp, the port and the value.
    std::vector<uint8_t> fed = {1, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 2, 0xB4};
    EXPECT_EQ(audio_event_cosim_hash(), fnv(0x14650FB0739D0383ull, fed));
    // The spare bytes travel with the record but are not hashed.
    std::vector<uint8_t> section = rb_save();
    EXPECT_EQ(section[10], 0x77);
    EXPECT_EQ(section[11], 0x88);
}

}  // namespace
