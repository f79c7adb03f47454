#include "engines/engine_support/scripted_failures.h"

#include <utility>

void ScriptedFailures::Add(std::string operation, HRESULT result, int times, std::string object) {
    if (times == 0 || times < kAlways) {
        return;
    }
    std::lock_guard guard(lock_);
    rules_.push_back({std::move(operation), std::move(object), result, times});
}

HRESULT ScriptedFailures::Take(std::string_view operation, std::string_view objectId,
                               std::string_view objectType) {
    std::lock_guard guard(lock_);
    for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
        if (rule->operation != operation) {
            continue;
        }
        if (!rule->object.empty() && rule->object != objectId && rule->object != objectType) {
            continue;
        }
        const HRESULT result = rule->result;
        if (rule->remaining != kAlways && --rule->remaining == 0) {
            rules_.erase(rule);
        }
        return result;
    }
    return S_OK;
}

bool ScriptedFailures::Any() {
    std::lock_guard guard(lock_);
    return !rules_.empty();
}

void ScriptedFailures::Clear() {
    std::lock_guard guard(lock_);
    rules_.clear();
}
