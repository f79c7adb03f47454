#include "control/plugins/plugin_module_uses.h"

#include <map>

#include "platform/kernel/critical_section.h"

namespace haldor::plugins {
namespace {

// Users of a module whose initialisation or destruction is running.
constexpr int kInTransition = 0;

struct ModuleUses {
    CCritSec lock;
    std::map<HMODULE, int> users;  // under the lock
};

ModuleUses& Uses() {
    // Never destroyed: contexts may unload their plug-ins while the process exits.
    static ModuleUses* uses = new ModuleUses;
    return *uses;
}

}  // namespace

bool AcquirePluginModule(HMODULE module, const std::function<bool()>& initialise) {
    ModuleUses& uses = Uses();
    CAutoLock lock(&uses.lock);
    const auto [entry, first] = uses.users.try_emplace(module, kInTransition);
    if (!first) {
        if (entry->second == kInTransition) {
            return false;
        }
        ++entry->second;
        return true;
    }
    // The entry stays put while the plug-in runs: map entries keep their place when others
    // come and go, and this one is marked as in transition so nothing removes it.
    if (!initialise()) {
        uses.users.erase(entry);
        return false;
    }
    entry->second = 1;
    return true;
}

void ReleasePluginModule(HMODULE module, const std::function<void()>& destroy) {
    ModuleUses& uses = Uses();
    CAutoLock lock(&uses.lock);
    const auto entry = uses.users.find(module);
    if (entry == uses.users.end() || entry->second == kInTransition) {
        return;
    }
    if (--entry->second == kInTransition) {
        destroy();
        uses.users.erase(entry);
    }
}

int PluginModuleUsers(HMODULE module) {
    ModuleUses& uses = Uses();
    CAutoLock lock(&uses.lock);
    const auto entry = uses.users.find(module);
    return entry != uses.users.end() ? entry->second : 0;
}

}  // namespace haldor::plugins
