// The game fiber's call levels as the dispatcher keeps them (one frame per
// level, each naming the routine that level runs), made up for a test and
// installed as the live chain for as long as the object lives.
#pragma once

#include <cstdint>
#include <vector>

#include "recomp_dispatch.h"

class CallLevels {
public:
    // `routines`: the routine of each level, innermost first.
    explicit CallLevels(const std::vector<uint32_t>& routines) : frames_(routines.size()), live_(g_recomp_tail_frame) {
        for (size_t i = 0; i < frames_.size(); ++i) {
            frames_[i].addr = routines[i];
            frames_[i].prev = i + 1 < frames_.size() ? &frames_[i + 1] : nullptr;
        }
        g_recomp_tail_frame = frames_.empty() ? nullptr : frames_.data();
    }
    ~CallLevels() { g_recomp_tail_frame = live_; }
    CallLevels(const CallLevels&) = delete;
    CallLevels& operator=(const CallLevels&) = delete;

private:
    std::vector<RecompTailFrame> frames_;
    RecompTailFrame* live_;
};
