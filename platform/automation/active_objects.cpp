// The running object table: an in-process map from class id to the object the program offers as
// that class's active one.
#include <map>
#include <mutex>

#include "platform/automation/automation_server.h"

namespace haldor::automation {

namespace {

struct ActiveObjects {
    std::mutex lock;
    std::map<CLSID, ComPtr<IUnknown>> objects;
};

ActiveObjects& Table() {
    static ActiveObjects table;
    return table;
}

}  // namespace

HRESULT RegisterActiveObject(REFCLSID clsid, IUnknown* object) {
    if (object == nullptr) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> replaced;
    {
        std::lock_guard lock(Table().lock);
        ComPtr<IUnknown>& slot = Table().objects[clsid];
        replaced = std::move(slot);
        slot = object;
    }
    // The replaced object is released outside the lock: its destructor may call back in.
    return replaced ? S_FALSE : S_OK;
}

HRESULT RevokeActiveObject(REFCLSID clsid) {
    ComPtr<IUnknown> revoked;
    {
        std::lock_guard lock(Table().lock);
        const auto found = Table().objects.find(clsid);
        if (found == Table().objects.end()) {
            return E_INVALIDARG;
        }
        revoked = std::move(found->second);
        Table().objects.erase(found);
    }
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, IUnknown** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(Table().lock);
    const auto found = Table().objects.find(clsid);
    if (found == Table().objects.end()) {
        *object = nullptr;
        return MK_E_UNAVAILABLE;
    }
    *object = ComPtr<IUnknown>(found->second).Detach();
    return S_OK;
}

}  // namespace haldor::automation
