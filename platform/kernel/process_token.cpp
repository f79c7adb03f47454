#include "platform/kernel/process_token.h"

#include <unistd.h>

#include <atomic>

#include "platform/kernel/process_token_testing.h"

namespace {

// -1: no override; 0 or 1: the answer a test chose.
std::atomic<int> g_administratorOverride{-1};

}  // namespace

namespace haldor::kernel::testing {

void SetProcessAdministratorOverride(std::optional<bool> member) {
    g_administratorOverride.store(member.has_value() ? (*member ? 1 : 0) : -1);
}

}  // namespace haldor::kernel::testing

BOOL IsProcessAdministrator() {
    const int chosen = g_administratorOverride.load();
    if (chosen >= 0) {
        return chosen;
    }
    return geteuid() == 0 ? TRUE : FALSE;
}
