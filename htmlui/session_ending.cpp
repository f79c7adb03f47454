#include "htmlui/session_ending.h"

#include <atomic>

#include "htmlui/session_ending_testing.h"

namespace {

std::atomic<bool> g_sessionEnding{false};

}  // namespace

bool IsSessionEnding() {
    return g_sessionEnding.load();
}

void MarkSessionEnding() {
    g_sessionEnding.store(true);
}

void haldor::htmlui_testing::ResetSessionEnding() {
    g_sessionEnding.store(false);
}
