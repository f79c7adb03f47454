#include "platform/registry/registry_roots.h"

#include <array>
#include <atomic>

namespace haldor::registry {
namespace {

std::array<std::atomic<bool>, 5>& ReadOnlyFlags() {
    static std::array<std::atomic<bool>, 5> flags{};
    return flags;
}

}  // namespace

std::span<const RootKey> RootKeys() {
    static const RootKey roots[] = {
        {HKEY_CLASSES_ROOT, 1, u"HKEY_CLASSES_ROOT"},
        {HKEY_CURRENT_USER, 2, u"HKEY_CURRENT_USER"},
        {HKEY_LOCAL_MACHINE, 3, u"HKEY_LOCAL_MACHINE"},
        {HKEY_USERS, 4, u"HKEY_USERS"},
        {HKEY_CURRENT_CONFIG, 5, u"HKEY_CURRENT_CONFIG"},
    };
    return roots;
}

const RootKey* FindRoot(HKEY handle) {
    for (const RootKey& root : RootKeys()) {
        if (root.handle == handle) {
            return &root;
        }
    }
    return nullptr;
}

bool IsRootId(KeyId id) {
    return id >= RootKeys().front().id && id <= RootKeys().back().id;
}

bool IsRootReadOnly(const RootKey& root) {
    return ReadOnlyFlags()[root.id - 1].load();
}

void SetRootReadOnly(const RootKey& root, bool readOnly) {
    ReadOnlyFlags()[root.id - 1].store(readOnly);
}

}  // namespace haldor::registry
