// The command server's core over a real loopback socket: the line protocol,
// the reply envelope, dispatch, refusals of what is not a request, the
// reply that "run_frames" owes, and the connection's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cmd_client.h"
#include "cmd_server.h"
#include "genesis_runtime.h"
#include "test_adapter.h"

using nlohmann::json;

namespace cmdtest {
namespace {

class CmdCoreTest : public ServerTest {};

TEST_F(CmdCoreTest, EnvelopeIdsAndFieldErrors) {
    struct Case {
        const char* request;
        const char* reply;
    };
    const Case cases[] = {
        {R"({"id":7,"cmd":"ping"})", R"({"id":7,"ok":true,"frame":0})"},
        {R"({"cmd":"ping"})", R"({"id":0,"ok":true,"frame":0})"},
        // An id that is no integer within 32 bits is refused, answered with id 0.
        {R"({"id":"12","cmd":"ping"})", R"({"id":0,"ok":false,"error":"id must be an integer within 32 bits"})"},
        {R"({"id":1.5,"cmd":"ping"})", R"({"id":0,"ok":false,"error":"id must be an integer within 32 bits"})"},
        {R"({"id":null,"cmd":"ping"})", R"({"id":0,"ok":false,"error":"id must be an integer within 32 bits"})"},
        {R"({"id":-3,"cmd":"continue"})", R"({"id":-3,"ok":true})"},
        {R"({"id":4})", R"({"id":4,"ok":false,"error":"missing cmd"})"},
        {R"({"id":5,"cmd":42})", R"({"id":5,"ok":false,"error":"cmd must be a text"})"},
        {R"({"id":6,"cmd":"no_such_thing"})", R"({"id":6,"ok":false,"error":"unknown command"})"},
        {R"({"id":8,"cmd":"rdb_count"})", R"({"id":8,"ok":false,"error":"unknown command"})"},
        // The first occurrence of a key counts.
        {R"({"id":9,"cmd":"continue","cmd":"quit"})", R"({"id":9,"ok":true})"},
        // An id beyond the int range is refused, never pinned or wrapped.
        {R"({"id":99999999999,"cmd":"continue"})", R"({"id":0,"ok":false,"error":"id must be an integer within 32 bits"})"},
        {R"({"id":-2147483648,"cmd":"continue"})", R"({"id":-2147483648,"ok":true})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request_text(c.request), c.reply) << c.request;
        EXPECT_FALSE(last.merged.should_quit) << c.request;
    }
}

TEST_F(CmdCoreTest, RequestsInOnePacketAreAnsweredInOrderAndSplitOnesWhenComplete) {
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"ping\"}\n\n   \n{\"id\":2,\"cmd\":\"continue\"}\n", &last));
    std::string a, b;
    ASSERT_TRUE(client.read_line(&a, &last));
    ASSERT_TRUE(client.read_line(&b, &last));
    EXPECT_EQ(a, R"({"id":1,"ok":true,"frame":0})");
    EXPECT_EQ(b, R"({"id":2,"ok":true})");
    EXPECT_TRUE(drain().empty());  // blank lines get no reply

    ASSERT_TRUE(client.send_raw("{\"id\":3,\"cm", &last));
    EXPECT_TRUE(drain().empty());
    ASSERT_TRUE(client.send_raw("d\":\"ping\"}\r\n", &last));
    ASSERT_TRUE(client.read_line(&a, &last));
    EXPECT_EQ(a, R"({"id":3,"ok":true,"frame":0})");
}

struct NotJson {
    std::string text;   // what the client sends
    const char* error;  // the whole error of the reply
};

// Whatever is not a JSON object is answered with what is wrong with it (id
// 0: a line that is not JSON has none), then the connection ends; neither
// it nor anything after it runs.
TEST_F(CmdCoreTest, NonRequestsAreAnsweredThenTheConnectionClosesBeforeAnythingRuns) {
    const NotJson bad_lines[] = {
        {"POST / HTTP/1.1\r\nHost: 127.0.0.1:4382\r\nContent-Type: text/plain\r\n\r\n"
         "{\"cmd\":\"write_memory\",\"addr\":\"FF0010\",\"hex\":\"AB\"}\n",
         "request is not a JSON object: syntax error while parsing value - invalid literal (at byte 1); connection "
         "closed"},
        {"GET /?{\"cmd\":\"quit\"} HTTP/1.1\r\n\r\n",
         "request is not a JSON object: syntax error while parsing value - invalid literal (at byte 1); connection "
         "closed"},
        {"{\"cmd\":\"write_memory\",\"addr\":\"FF0010\",\"hex\":\"AB\"\n"
         "{\"cmd\":\"write_memory\",\"addr\":\"FF0010\",\"hex\":\"AB\"}\n",
         "request is not a JSON object: syntax error while parsing object - unexpected end of input; expected '}' (at "
         "byte 49); connection closed"},
        {"[{\"cmd\":\"quit\"}]\n", "request is not a JSON object: the line holds an array, not an object; connection closed"},
        {"\"quit\"\n", "request is not a JSON object: the line holds a text, not an object; connection closed"},
        {"{\"cmd\":\"quit\"} {\"cmd\":\"quit\"}\n",
         "request is not a JSON object: syntax error while parsing value - unexpected '{'; expected end of input (at "
         "byte 16); connection closed"},
        {"{\"id\":1,\"cmd\":\"ping\"} x\n",
         "request is not a JSON object: syntax error while parsing value - invalid literal; expected end of input (at "
         "byte 23); connection closed"},
        {"{\"id\":1,\"cmd\":\"quit\",\"note\":\"\xC3\x28\"}\n",
         "request is not a JSON object: syntax error while parsing value - invalid string: ill-formed UTF-8 byte (at "
         "byte 31); connection closed"},
        {"{\"id\":1,\"cmd\":\"quit\",\"note\":\"\\ud800\"}\n",
         "request is not a JSON object: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF "
         "must be followed by U+DC00..U+DFFF (at byte 36); connection closed"},
        {"{\"id\":1,\"cmd\":\"run_frames\",\"count\":1e400}\n",
         "request is not a JSON object: number overflow parsing '1e400' (at byte 40); connection closed"},
        {std::string("{\"cmd\":\"quit\"}\0x\n", 17),
         "request is not a JSON object: the line holds a NUL byte (at byte 15); connection closed"},
    };
    for (const NotJson& bad : bad_lines) {
        SCOPED_TRACE(bad.text);
        g_ram[0x0010] = 0;
        Pump pump;
        ASSERT_TRUE(client.send_raw(bad.text, &pump));
        std::string reply;
        ASSERT_TRUE(client.read_line(&reply, &pump));
        EXPECT_EQ(nlohmann::json::parse(reply, nullptr, false),
                  nlohmann::json({{"id", 0}, {"ok", false}, {"error", bad.error}}));
        EXPECT_EQ(reply.rfind("{\"id\":0,\"ok\":false,", 0), 0u) << reply;
        EXPECT_TRUE(client.closed_by_server(&pump));
        EXPECT_FALSE(pump.merged.should_quit);
        EXPECT_EQ(pump.merged.run_extra_frames, 0);
        EXPECT_EQ(g_ram[0x0010], 0);
        EXPECT_FALSE(cmd_server_has_client());
        // The slot is free again for the next client.
        ASSERT_TRUE(client.connect(cmd_server_port()));
        EXPECT_EQ(request_text(R"({"id":1,"cmd":"ping"})"), R"({"id":1,"ok":true,"frame":0})");
    }
}

TEST_F(CmdCoreTest, DeeplyNestedAndEscapedFieldsAreJustFields) {
    const std::string nested = std::string(3000, '[') + std::string(3000, ']');
    EXPECT_EQ(request_text("{\"id\":1,\"x\":" + nested + ",\"cmd\":\"ping\"}"), R"({"id":1,"ok":true,"frame":0})");
    // A key inside a text is no key.
    EXPECT_EQ(request_text(R"({"id":2,"note":"\"cmd\":\"quit\"","cmd":"c\u006fntinue"})"), R"({"id":2,"ok":true})");
    EXPECT_FALSE(last.merged.should_quit);
}

// A line longer than the server takes gets an error reply that names the
// limit, then the connection closes (the reply arrives ahead of the end of
// the connection, not lost to a reset); the next client is served.
TEST_F(CmdCoreTest, OverlongLineIsAnsweredThenTheConnectionCloses) {
    for (size_t extra : {size_t{0}, size_t{9000}}) {
        SCOPED_TRACE(extra);
        // 8,191 bytes without a newline fill the server's buffer exactly;
        // more may still be on their way when the server answers.
        const std::string head = "{\"id\":1,\"cmd\":\"ping\",\"pad\":\"";
        std::string line = head + std::string(8191 - head.size() + extra, 'x');
        Pump pump;
        client.send_raw(line, &pump);  // the server may answer while this is still being sent
        std::string reply;
        ASSERT_TRUE(client.read_line(&reply, &pump));
        EXPECT_EQ(reply, R"({"id":0,"ok":false,"error":"request line longer than 8190 bytes; connection closed"})");
        EXPECT_TRUE(client.closed_by_server(&pump));
        ASSERT_TRUE(client.connect(cmd_server_port()));
        EXPECT_EQ(request_text(R"({"id":2,"cmd":"ping"})"), R"({"id":2,"ok":true,"frame":0})");
    }
    // A line of 8,190 bytes is still served.
    const std::string head = "{\"id\":3,\"cmd\":\"ping\",\"pad\":\"";
    const std::string fits = head + std::string(8190 - head.size() - 2, 'y') + "\"}";
    ASSERT_EQ(fits.size(), 8190u);
    EXPECT_EQ(request_text(fits), R"({"id":3,"ok":true,"frame":0})");
}

TEST_F(CmdCoreTest, SecondClientWaitsForTheFirst) {
    Client second;
    ASSERT_TRUE(second.connect(cmd_server_port()));
    ASSERT_TRUE(second.send_raw("{\"id\":2,\"cmd\":\"ping\"}\n", &last));
    Pump pump;
    std::string line;
    EXPECT_FALSE(second.read_line(&line, &pump, 10));
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"ping"})"), R"({"id":1,"ok":true,"frame":0})");
    client.close();
    ASSERT_TRUE(second.read_line(&line, &pump));
    EXPECT_EQ(line, R"({"id":2,"ok":true,"frame":0})");
}

TEST_F(CmdCoreTest, QuitAndSetInputResultsMergeOverOnePoll) {
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"quit"})"), R"({"id":1,"ok":true})");
    EXPECT_TRUE(last.merged.should_quit);

    last = Pump{};
    ASSERT_TRUE(client.send_raw("{\"id\":2,\"cmd\":\"set_input\",\"keys\":\"0x81\"}\n"
                                "{\"id\":3,\"cmd\":\"set_input\",\"keys\":\"release\"}\n",
                                &last));
    EXPECT_EQ(drain().size(), 2u);
    EXPECT_TRUE(last.merged.input_override);
    EXPECT_TRUE(last.merged.input_release);  // the front end lets the release win
}

TEST_F(CmdCoreTest, RunFramesOwesOneReplyWithTheFramesRunAndTheRequestsAfterItWait) {
    for (const char* req : {R"({"id":1,"cmd":"run_frames"})", R"({"id":1,"cmd":"run_frames","count":0})",
                            R"({"id":1,"cmd":"run_frames","count":-5})", R"({"id":1,"cmd":"run_frames","count":36001})",
                            R"({"id":1,"cmd":"run_frames","count":4294967297})"}) {
        EXPECT_EQ(request_text(req), R"({"id":1,"ok":false,"error":"count must be 1-36000"})") << req;
        EXPECT_EQ(last.merged.run_extra_frames, 0);
    }
    cmd_server_send_frame_result(3);
    EXPECT_TRUE(drain().empty());  // nothing was owed

    // A valid request: no reply until the frame loop reports, and the reply
    // carries the frames actually run. The requests after it, a second
    // "run_frames" among them, wait until then and are served in their turn.
    last = Pump{};
    ASSERT_TRUE(client.send_raw("{\"id\":10,\"cmd\":\"run_frames\",\"count\":36000}\n"
                                "{\"id\":11,\"cmd\":\"run_frames\",\"count\":5}\n"
                                "{\"id\":12,\"cmd\":\"ping\"}\n",
                                &last));
    client.lines_ready();
    last.once();
    EXPECT_TRUE(client.lines_ready().empty());
    EXPECT_EQ(last.merged.run_extra_frames, 36000);
    cmd_server_send_frame_result(17);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":10,"ok":true,"frames_run":17})"});
    last = Pump{};
    last.once();
    EXPECT_EQ(last.merged.run_extra_frames, 5);
    EXPECT_TRUE(client.lines_ready().empty());
    cmd_server_send_frame_result(5);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":11,"ok":true,"frames_run":5})"});
    last = Pump{};
    last.once();
    EXPECT_EQ(last.merged.run_extra_frames, 0);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":12,"ok":true,"frame":0})"});

    // When the frame loop does not run them before its next poll (a menu
    // held its pass), that poll asks for them again, and what follows still
    // waits for them.
    ASSERT_TRUE(client.send_raw("{\"id\":20,\"cmd\":\"run_frames\",\"count\":2}\n{\"id\":21,\"cmd\":\"ping\"}\n", &last));
    client.lines_ready();
    for (int poll = 0; poll < 2; ++poll) {
        last = Pump{};
        last.once();
        EXPECT_EQ(last.merged.run_extra_frames, 2) << poll;
        EXPECT_TRUE(client.lines_ready().empty()) << poll;
    }
    cmd_server_send_frame_result(2);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":20,"ok":true,"frames_run":2})"});
    last.once();
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":21,"ok":true,"frame":0})"});

    // Any id is owed its reply, a negative one too.
    last = Pump{};
    ASSERT_TRUE(client.send_raw("{\"id\":-1,\"cmd\":\"run_frames\",\"count\":3}\n", &last));
    last.once();
    EXPECT_EQ(last.merged.run_extra_frames, 3);
    EXPECT_TRUE(client.lines_ready().empty());
    cmd_server_send_frame_result(3);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":-1,"ok":true,"frames_run":3})"});
}

// File commands take at most one frame's worth of file work per poll: the
// first is served with the requests before the next file command, which
// waits with every request after it for a later poll (more than one when
// the file work took long), so a client's pipeline of saves cannot stop the
// frames and its replies keep the order of its requests.
TEST_F(CmdCoreTest, OneFileCommandAPollInTheClientsOrder) {
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"dump_vram\",\"path\":\"a.bin\"}\n"
                                "{\"id\":2,\"cmd\":\"ping\"}\n"
                                "{\"id\":3,\"cmd\":\"audio_delivery_dump\",\"path\":\"b.txt\"}\n"
                                "{\"id\":4,\"cmd\":\"ping\"}\n"
                                "{\"id\":5,\"cmd\":\"dump_vram\",\"path\":\"../c.bin\"}\n"
                                "{\"id\":6,\"cmd\":\"dump_vram\",\"path\":\"d.bin\"}\n",
                                &last));
    client.lines_ready();
    const std::set<int> file_ids = {1, 3, 5, 6};
    std::vector<std::vector<int>> polls;  // the replies of each poll that sent any
    std::vector<int> all;
    for (int i = 0; i < 200 && all.size() < 6; ++i) {
        last.once();
        std::vector<int> got;
        for (const std::string& l : client.lines_ready(0, 5)) got.push_back(json::parse(l)["id"].get<int>());
        if (got.empty()) continue;
        polls.push_back(got);
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_FALSE(polls.empty());
    EXPECT_EQ(polls[0], (std::vector<int>{1, 2}));
    for (const std::vector<int>& p : polls)
        EXPECT_LE(std::count_if(p.begin(), p.end(), [&](int id) { return file_ids.count(id) > 0; }), 1);
    EXPECT_TRUE(file_exists("a.bin") && file_exists("b.txt") && file_exists("d.bin"));
}

// The time a file command takes is charged against the frames' share of
// file work (8 ms a poll, never saved up past that): a command charged
// 20 ms leaves the next poll without file work, and the requests after it
// wait with it, in order. The clock is the test's: each reading of it is
// 20 ms after the last, so every file command takes 20 ms.
TEST_F(CmdCoreTest, AFileCommandsTimeIsChargedToTheFollowingPolls) {
    static int64_t s_now;
    s_now = 0;
    cmd_server_set_clock([] { return s_now += 20000; });
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"dump_vram\",\"path\":\"a.bin\",\"size\":16}\n"
                                "{\"id\":2,\"cmd\":\"dump_vram\",\"path\":\"b.bin\",\"size\":16}\n"
                                "{\"id\":3,\"cmd\":\"dump_vram\",\"path\":\"c.bin\",\"size\":16}\n"
                                "{\"id\":4,\"cmd\":\"ping\"}\n",
                                &last));
    client.lines_ready();
    std::vector<std::vector<int>> polls;
    for (int i = 0; i < 6; ++i) {
        last.once();
        std::vector<int> got;
        for (const std::string& l : client.lines_ready(0, 5)) got.push_back(json::parse(l)["id"].get<int>());
        polls.push_back(got);
    }
    cmd_server_set_clock(nullptr);
    // 8 - 20 = -12 ms after the first; -4 at the next poll: nothing; 4: the
    // second; then -8 and 0, nothing; 8: the third and the ping after it.
    const std::vector<std::vector<int>> want = {{1}, {}, {2}, {}, {}, {3, 4}};
    EXPECT_EQ(polls, want);
}

// A client that closes its sending side once it has sent its requests (as
// `nc -N` does) gets every reply, in order, and its file commands and its
// "quit" run; a last line that the end of its input cuts short of its
// newline is a line all the same. The server lets it go once all is said.
TEST_F(CmdCoreTest, AClientThatClosesItsSendingSideGetsEveryReply) {
    const struct {
        const char* last;  // the request after the five file commands
        bool newline;      // whether it ends with a newline
        bool quits;
    } cases[] = {{R"({"id":6,"cmd":"ping"})", true, false},
                 {R"({"id":6,"cmd":"quit"})", true, true},
                 {R"({"id":6,"cmd":"ping"})", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        std::string batch;
        for (int i = 1; i <= 5; ++i)
            batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"dump_vram\",\"path\":\"s" + std::to_string(i) +
                     ".bin\",\"size\":16}\n";
        batch += std::string(c.last) + (c.newline ? "\n" : "");
        Pump pump;
        ASSERT_TRUE(client.send_raw(batch, &pump));
        ASSERT_TRUE(client.shut_write());
        std::vector<int> ids;
        std::string line;
        while (client.read_line(&line, &pump)) ids.push_back(json::parse(line)["id"].get<int>());
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(file_exists("s" + std::to_string(i) + ".bin")) << i;
        EXPECT_EQ(pump.merged.should_quit, c.quits);
        EXPECT_TRUE(client.closed_by_server(&pump));
        EXPECT_FALSE(cmd_server_has_client());
        for (int i = 1; i <= 5; ++i) unlink(file_path("s" + std::to_string(i) + ".bin").c_str());
        ASSERT_TRUE(client.connect(cmd_server_port()));
    }
    // A "run_frames" last: the connection stays until the frame loop has
    // run the frames (after the poll that served it) and its reply has gone
    // out.
    // The file commands before it hold it back to a poll after the end of
    // the input has been seen.
    Pump pump;
    ASSERT_TRUE(client.send_raw("{\"id\":7,\"cmd\":\"dump_vram\",\"path\":\"s1.bin\",\"size\":16}\n"
                                "{\"id\":8,\"cmd\":\"dump_vram\",\"path\":\"s2.bin\",\"size\":16}\n"
                                "{\"id\":9,\"cmd\":\"run_frames\",\"count\":2}\n",
                                &pump));
    ASSERT_TRUE(client.shut_write());
    for (int i = 0; i < 200 && pump.merged.run_extra_frames == 0; ++i) pump.once();
    ASSERT_EQ(pump.merged.run_extra_frames, 2);
    EXPECT_TRUE(cmd_server_has_client());
    cmd_server_send_frame_result(2);
    std::vector<std::string> lines;
    for (std::string line; client.read_line(&line, &pump);) lines.push_back(line);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), R"({"id":9,"ok":true,"frames_run":2})");
    EXPECT_TRUE(client.closed_by_server(&pump));
}

// A line that is not a request, after requests whose long replies the
// socket has not taken yet: every reply to the lines before it arrives, in
// order, then its refusal (id 0), then the end of the connection; nothing
// after it runs. The client reads slowly, so that when the server comes to
// that line it still holds about a megabyte of replies the socket has not
// taken.
TEST_F(CmdCoreTest, AMalformedLineIsAnsweredAfterTheRepliesBeforeIt) {
    constexpr int kRequests = 60;  // some 8 MB of replies, more than the sockets and the server's queue hold
    std::string batch;
    for (int i = 1; i <= kRequests; ++i)
        batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"vdp_state\",\"include\":\"vram\"}\n";
    batch += "this is not json\n{\"id\":999,\"cmd\":\"write_memory\",\"addr\":\"FF0010\",\"hex\":\"AB\"}\n";
    g_ram[0x0010] = 0;
    Pump pump;
    ASSERT_TRUE(client.send_raw(batch, &pump));
    std::vector<json> replies;
    for (int i = 0; i < 10000 && !client.at_end(); ++i) {
        pump.once();
        for (const std::string& l : client.take_lines(256u << 10)) replies.push_back(json::parse(l));
    }
    ASSERT_TRUE(client.at_end());
    ASSERT_EQ(replies.size(), static_cast<size_t>(kRequests + 1));
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_EQ(replies[i]["id"], i + 1);
        EXPECT_EQ(replies[i]["ok"], true);
    }
    EXPECT_EQ(replies.back(),
              json({{"id", 0},
                    {"ok", false},
                    {"error", "request is not a JSON object: syntax error while parsing value - invalid literal (at "
                              "byte 2); connection closed"}}));
    EXPECT_TRUE(client.closed_by_server(&pump));
    EXPECT_EQ(g_ram[0x0010], 0);
}

// After a refusal the replies before it still go out, and the wait for the
// client counts only the time in which it takes none of them: a client with
// an 8 KB receive buffer that takes 16 KB of them for every half second of
// the server's clock (the test's) gets them all, then the refusal, then the
// end of the connection, long after 5 seconds have passed since the
// refusal; one that stops reading is let go once 5 seconds have passed
// without it taking anything.
TEST_F(CmdCoreTest, AClientThatReadsGetsEveryReplyBeforeARefusalHoweverSlowly) {
    static int64_t s_now;
    const struct {
        const char* name;
        size_t stop_after;  // the replies the client reads before it stops reading (0: it never stops)
    } readers[] = {{"slow reader", 0}, {"reader that stops", 36}};
    constexpr int kRequests = 40;  // some 5 MB of replies
    std::string batch;
    for (int i = 1; i <= kRequests; ++i)
        batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"vdp_state\",\"include\":\"vram\"}\n";
    batch += "this is not json\n";
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        Pump pump;
        if (!cmd_server_has_client()) {
            ASSERT_TRUE(client.connect(cmd_server_port()));
            for (int i = 0; i < 50 && !cmd_server_has_client(); ++i) pump.once();
        }
        ASSERT_TRUE(client.set_receive_buffer(8192));
        s_now = 0;
        cmd_server_set_clock([] { return s_now; });
        struct SystemClockAgain {
            ~SystemClockAgain() { cmd_server_set_clock(nullptr); }
        } system_clock_again;
        ASSERT_TRUE(client.send_raw(batch, &pump));
        std::vector<json> replies;
        int polls_while_stopped = 0;
        for (int i = 0; i < 100000 && !client.at_end() && cmd_server_has_client(); ++i) {
            s_now += 500000;
            pump.once();
            // By the 36th reply the server has come to the refusal: less
            // than it queues before it reads on is left.
            if (reader.stop_after && replies.size() >= reader.stop_after) {
                polls_while_stopped += 1;
                continue;
            }
            for (const std::string& l : client.take_lines(16u << 10)) replies.push_back(json::parse(l));
        }
        if (reader.stop_after) {
            // Some 10 polls of half a second without progress; the
            // client's system takes a little more after it stops.
            EXPECT_FALSE(cmd_server_has_client());
            EXPECT_GE(polls_while_stopped, 10);
            EXPECT_LT(polls_while_stopped, 40);
            continue;
        }
        ASSERT_TRUE(client.at_end());
        ASSERT_EQ(replies.size(), static_cast<size_t>(kRequests + 1));
        for (int i = 0; i < kRequests; ++i) EXPECT_EQ(replies[i]["id"], i + 1);
        EXPECT_EQ(replies.back(),
                  json({{"id", 0},
                        {"ok", false},
                        {"error", "request is not a JSON object: syntax error while parsing value - invalid literal "
                                  "(at byte 2); connection closed"}}));
        EXPECT_TRUE(client.closed_by_server(&pump));
    }
}

// At the run's end the requests already received are answered before the
// connection closes: the others run, a file command (which waited for its
// frame) no longer does, and an owed "run_frames" gets none run.
TEST_F(CmdCoreTest, TheRunsEndAnswersWhatWasReceivedThenCloses) {
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"dump_vram\",\"path\":\"a.bin\"}\n"
                                "{\"id\":2,\"cmd\":\"dump_vram\",\"path\":\"b.bin\"}\n"
                                "{\"id\":3,\"cmd\":\"run_frames\",\"count\":5}\n"
                                "{\"id\":4,\"cmd\":\"ping\"}\n",
                                &last));
    client.lines_ready();
    last.once();
    cmd_server_shutdown();
    const std::vector<std::string> lines = client.lines_ready(4);
    const std::vector<std::string> want = {
        R"({"id":1,"ok":true,"path":"a.bin","offset":0,"size":65536})",
        R"({"id":2,"ok":false,"error":"not served: the run ended before this request's turn"})",
        R"({"id":3,"ok":true,"frames_run":0})",
        R"({"id":4,"ok":true,"frame":0})",
    };
    EXPECT_EQ(lines, want);
    EXPECT_FALSE(file_exists("b.bin"));
    EXPECT_TRUE(client.closed_by_server(&last, 5));
}

// A "quit" ends the run with its frame: the requests after it, sent with it,
// are served as the run's end serves them, a file command unserved.
TEST_F(CmdCoreTest, RequestsAfterAQuitAreServedAsTheRunsEndServesThem) {
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"quit\"}\n"
                                "{\"id\":2,\"cmd\":\"dump_vram\",\"path\":\"a.bin\"}\n"
                                "{\"id\":3,\"cmd\":\"ping\"}\n",
                                &last));
    client.lines_ready();
    last.once();
    EXPECT_TRUE(last.merged.should_quit);
    EXPECT_EQ(client.lines_ready(1), std::vector<std::string>{R"({"id":1,"ok":true})"});
    cmd_server_shutdown();
    const std::vector<std::string> want = {
        R"({"id":2,"ok":false,"error":"not served: the run ended before this request's turn"})",
        R"({"id":3,"ok":true,"frame":0})",
    };
    EXPECT_EQ(client.lines_ready(2), want);
    EXPECT_FALSE(file_exists("a.bin"));
}

// A client that floods the server with file commands is served one a poll
// and read no faster: what waits stays in the system's socket buffers, and
// every request is answered in order.
TEST_F(CmdCoreTest, AFloodOfFileCommandsIsServedOneAPollInOrder) {
    constexpr int kRequests = 400;  // some 20 KB of requests, more than the server reads at once
    std::string batch;
    for (int i = 0; i < kRequests; ++i)
        batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"dump_vram\",\"path\":\"flood.bin\",\"size\":16}\n";
    Pump pump;
    ASSERT_TRUE(client.send_raw(batch, &pump));
    int next = 0;
    std::string line;
    while (next < kRequests && client.read_line(&line, &pump)) {
        ASSERT_EQ(json::parse(line)["id"], next) << line;
        ++next;
    }
    EXPECT_EQ(next, kRequests);
    EXPECT_GE(pump.polls, kRequests);
}

void game_ping(int id, const char* line) {
    char buf[256];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"game\":%zu}", id, strlen(line));
    cmd_send_response(buf);
}

void game_refuse(int id, const char*) { cmd_send_err(id, "game says no"); }

TEST_F(CmdCoreTest, GameRowsComeFirstAndReadOnlyModeRefusesWrites) {
    const GameDebugCommand rows[] = {{"ping", game_ping}, {"levelinfo", game_refuse}};
    testadapter::spec.commands = rows;
    testadapter::spec.command_count = 2;
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"ping"})"), R"({"id":1,"ok":true,"game":21})");
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"levelinfo"})"), R"({"id":2,"ok":false,"error":"game says no"})");
    testadapter::reset();

    g_cmd_server_online = [] { return 1; };
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"write_memory","addr":"FF0000","hex":"01"})"),
              R"x({"id":3,"ok":false,"error":"refused: a netplay session owns execution (read-only queries only)"})x");
    EXPECT_EQ(g_ram[0], 0);
    EXPECT_EQ(request(R"({"id":4,"cmd":"read_ram","addr":"0"})")["ok"], true);
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"rdb_dump"})"), R"({"id":5,"ok":false,"error":"unknown command"})");
    g_cmd_server_online = nullptr;
}

TEST_F(CmdCoreTest, RepliesAfterTheClientLeftDoNotEndTheProcess) {
    ASSERT_TRUE(client.send_raw("{\"id\":1,\"cmd\":\"read_ram\",\"addr\":\"0\",\"size\":4096}\n", &last));
    client.close();
    Pump pump;
    for (int i = 0; i < 20; ++i) pump.once();
    EXPECT_FALSE(cmd_server_has_client());
}

// A client that sends many requests in a row gets every reply, in order.
TEST_F(CmdCoreTest, TenThousandRequestsTenThousandRepliesInOrder) {
    std::string batch;
    for (int i = 0; i < 10000; ++i) batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"ping\"}\n";
    Pump pump;
    ASSERT_TRUE(client.send_raw(batch, &pump));
    int next = 0;
    std::string line;
    while (next < 10000 && client.read_line(&line, &pump)) {
        ASSERT_EQ(line, "{\"id\":" + std::to_string(next) + ",\"ok\":true,\"frame\":0}");
        ++next;
    }
    EXPECT_EQ(next, 10000);
    EXPECT_TRUE(cmd_server_has_client());
}

TEST(CmdServerListen, RefusedPortLeavesNoListener) {
    cmd_server_init(70000);
    EXPECT_EQ(cmd_server_port(), 0);
    const CmdResult r = cmd_server_poll();
    EXPECT_FALSE(r.should_quit);
    cmd_server_shutdown();
}

}  // namespace
}  // namespace cmdtest
