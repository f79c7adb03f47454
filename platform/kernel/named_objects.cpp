#include "platform/kernel/named_objects.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/hresult.h"

namespace haldor::kernel {
namespace {

class NameRegistry {
public:
    std::mutex mutex;
    // Entries whose object has gone are dropped when their name is looked up again, and all
    // together whenever the map has doubled since the last sweep.
    std::map<std::u16string, std::weak_ptr<KernelObject>, std::less<>> objects;
    std::size_t sweepAt = 64;

    void SweepIfGrown() {
        if (objects.size() < sweepAt) {
            return;
        }
        std::erase_if(objects, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<std::size_t>(64, objects.size() * 2);
    }
};

NameRegistry& Registry() {
    static NameRegistry* const registry = new NameRegistry;
    return *registry;
}

HANDLE HandleWithLastError(std::shared_ptr<KernelObject> object, DWORD error) {
    HANDLE handle = AddHandle(std::move(object));
    if (handle != nullptr) {
        SetLastError(error);
    }
    return handle;
}

}  // namespace

std::u16string_view NameView(LPCWSTR name) {
    return name == nullptr ? std::u16string_view() : std::u16string_view(name);
}

HANDLE CreateOrOpenNamedObject(LPCWSTR name, const NamedObjectFactory& create,
                               ObjectTypeCheck isWantedType) {
    std::u16string_view text = NameView(name);
    bool existedElsewhere = false;
    if (text.empty()) {
        std::shared_ptr<KernelObject> object = create(&existedElsewhere);
        return object == nullptr ? nullptr : HandleWithLastError(std::move(object), ERROR_SUCCESS);
    }

    NameRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.objects.find(text);
    if (it != registry.objects.end()) {
        if (std::shared_ptr<KernelObject> existing = it->second.lock()) {
            if (!isWantedType(*existing)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            return HandleWithLastError(std::move(existing), ERROR_ALREADY_EXISTS);
        }
        registry.objects.erase(it);
    }
    std::shared_ptr<KernelObject> object = create(&existedElsewhere);
    if (object == nullptr) {
        return nullptr;
    }
    registry.SweepIfGrown();
    registry.objects.emplace(std::u16string(text), object);
    return HandleWithLastError(std::move(object),
                               existedElsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

}  // namespace haldor::kernel
