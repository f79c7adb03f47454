#include "platform/automation/firing_budget.h"

#include "platform/clock/clock.h"

namespace haldor::automation {
namespace {

thread_local FiringBudget* t_budget = nullptr;

}  // namespace

FiringBudget::FiringBudget() : active_(t_budget == nullptr) {
    if (active_) {
        t_budget = this;
    }
}

FiringBudget::~FiringBudget() {
    if (active_) {
        t_budget = nullptr;
    }
}

ULONGLONG FiringBudget::TimeLeft(DWORD callTimeoutMs) {
    if (t_budget == nullptr) {
        return callTimeoutMs;
    }
    const ULONGLONG now = GetTickCount64();
    if (!t_budget->deadline_) {
        t_budget->deadline_ = now + callTimeoutMs;
    }
    return *t_budget->deadline_ > now ? *t_budget->deadline_ - now : 0;
}

}  // namespace haldor::automation
