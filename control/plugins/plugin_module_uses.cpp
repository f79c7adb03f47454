#include "control/plugins/plugin_module_uses.h"

#include <map>
#include <mutex>

namespace haldor::plugins {
namespace {

struct ModuleUse {
    int users = 0;
    // Initialisation or destruction runs while this is set; nothing else counts or removes the
    // entry meanwhile.
    bool inTransition = false;
};

struct ModuleUses {
    std::mutex lock;
    std::map<HMODULE, ModuleUse> uses;  // under the lock
};

ModuleUses& Uses() {
    // Never destroyed: contexts may unload their plug-ins while the process exits.
    static ModuleUses* uses = new ModuleUses;
    return *uses;
}

}  // namespace

bool AcquirePluginModule(HMODULE module, const std::function<bool()>& initialise) {
    ModuleUses& uses = Uses();
    std::unique_lock lock(uses.lock);
    const auto [entry, first] = uses.uses.try_emplace(module);
    if (!first) {
        if (entry->second.inTransition) {
            return false;
        }
        ++entry->second.users;
        return true;
    }
    // The plug-in runs without the lock: its initialisation may wait for a thread that loads or
    // lets go of another library. The entry keeps its place (map entries do), marked.
    entry->second.inTransition = true;
    lock.unlock();
    const bool initialised = initialise();
    lock.lock();
    if (!initialised) {
        uses.uses.erase(entry);
        return false;
    }
    entry->second = ModuleUse{1, false};
    return true;
}

void ReleasePluginModule(HMODULE module, const std::function<void()>& destroy) {
    ModuleUses& uses = Uses();
    std::unique_lock lock(uses.lock);
    const auto entry = uses.uses.find(module);
    if (entry == uses.uses.end() || entry->second.inTransition || --entry->second.users > 0) {
        return;
    }
    entry->second.inTransition = true;
    lock.unlock();
    destroy();
    lock.lock();
    uses.uses.erase(entry);
}

int PluginModuleUsers(HMODULE module) {
    ModuleUses& uses = Uses();
    std::lock_guard lock(uses.lock);
    const auto entry = uses.uses.find(module);
    return entry != uses.uses.end() && !entry->second.inTransition ? entry->second.users : 0;
}

}  // namespace haldor::plugins
