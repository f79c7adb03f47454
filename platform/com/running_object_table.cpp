#include "platform/com/running_object_table.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/com/com_ptr.h"

namespace haldor::running_objects {
namespace {

struct Registration {
    std::u16string displayName;
    ComPtr<IUnknown> object;
};

struct Table {
    std::mutex lock;
    DWORD lastCookie = 0;
    std::map<DWORD, Registration> registrations;  // in the order they were made
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace
}  // namespace haldor::running_objects

HRESULT RegisterRunningObject(std::u16string_view itemName, IUnknown* object, DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (object == nullptr || itemName.empty()) {
        return E_INVALIDARG;
    }
    haldor::running_objects::Table& table = haldor::running_objects::TheTable();
    std::lock_guard lock(table.lock);
    *cookie = ++table.lastCookie;
    table.registrations[*cookie] = {u"!" + std::u16string(itemName), ComPtr<IUnknown>(object)};
    return S_OK;
}

HRESULT RevokeRunningObject(DWORD cookie) {
    haldor::running_objects::Table& table = haldor::running_objects::TheTable();
    ComPtr<IUnknown> revoked;
    {
        std::lock_guard lock(table.lock);
        const auto found = table.registrations.find(cookie);
        if (found == table.registrations.end()) {
            return E_INVALIDARG;
        }
        revoked = std::move(found->second.object);
        table.registrations.erase(found);
    }
    // Released outside the lock: the object's destructor may use the table.
    return S_OK;
}

HRESULT GetRunningObject(std::u16string_view displayName, IUnknown** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    haldor::running_objects::Table& table = haldor::running_objects::TheTable();
    std::lock_guard lock(table.lock);
    for (auto it = table.registrations.rbegin(); it != table.registrations.rend(); ++it) {
        if (it->second.displayName == displayName) {
            *object = ComPtr<IUnknown>(it->second.object).Detach();
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}
