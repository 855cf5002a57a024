// Temporary until the command server lands: the definitions the front end
// needs to link, each doing nothing (a server that never gets a client).
// No test relies on them.
#include "runtime_services.h"

void cmd_server_init(int) {}                              // temporary until cmd_server lands
CmdResult cmd_server_poll() { return CmdResult{}; }       // temporary until cmd_server lands
int cmd_server_is_paused() { return 0; }                  // temporary until cmd_server lands
void cmd_server_record_frame(uint32_t) {}                 // temporary until cmd_server lands
void cmd_server_send_frame_result(int) {}                 // temporary until cmd_server lands
void cmd_server_fm_trace_tick() {}                        // temporary until cmd_server lands
int cmd_server_mem_write_log_start_ranges(const uint32_t*, const uint32_t*, int, int, const char*) {
    return 0;                                             // temporary until cmd_server lands
}
void cmd_server_mem_write_log_tick() {}                   // temporary until cmd_server lands
void cmd_server_shutdown() {}                             // temporary until cmd_server lands
