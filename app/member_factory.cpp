#include "app/member_factory.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeindex>
#include <vector>

#include "app/member_factory_testing.h"

namespace {

struct ScriptedFailure {
    std::type_index type;
    HRESULT failure;
    unsigned skipped;
};

std::mutex g_scriptedLock;
std::vector<ScriptedFailure> g_scripted;  // under g_scriptedLock
// Set while anything is scripted, so that a running program never takes the lock.
std::atomic<bool> g_anyScripted{false};

}  // namespace

HRESULT haldor::app::TakeScriptedConstructionFailure(const std::type_info& type) {
    if (!g_anyScripted.load(std::memory_order_acquire)) {
        return S_OK;
    }
    std::lock_guard lock(g_scriptedLock);
    const auto found = std::find_if(g_scripted.begin(), g_scripted.end(),
                                    [&](const ScriptedFailure& each) { return each.type == type; });
    if (found == g_scripted.end()) {
        return S_OK;
    }
    if (found->skipped != 0) {
        --found->skipped;
        return S_OK;
    }
    const HRESULT failure = found->failure;
    g_scripted.erase(found);
    g_anyScripted.store(!g_scripted.empty(), std::memory_order_release);
    return failure;
}

void haldor::app_testing::FailConstruction(const std::type_info& type, HRESULT failure,
                                           unsigned skipped) {
    std::lock_guard lock(g_scriptedLock);
    g_scripted.push_back({std::type_index(type), failure, skipped});
    g_anyScripted.store(true, std::memory_order_release);
}

void haldor::app_testing::ClearConstructionFailures() {
    std::lock_guard lock(g_scriptedLock);
    g_scripted.clear();
    g_anyScripted.store(false, std::memory_order_release);
}
