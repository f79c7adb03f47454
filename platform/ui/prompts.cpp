#include "platform/ui/prompts.h"

#include <atomic>

#include "platform/ui/ui_testing.h"

namespace {

std::atomic<bool> g_promptsAnswered{false};

}  // namespace

bool haldor::ui::PromptsAreAnswered() {
    return g_promptsAnswered;
}

void haldor::ui::testing::SetPromptsAnswered(bool answered) {
    g_promptsAnswered = answered;
}
