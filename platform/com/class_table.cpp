#include "platform/com/class_table.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/com/com_ptr.h"
#include "platform/com/com_testing.h"

namespace {

struct RegisteredClass {
    ClassFactoryFunction create;
    Aggregation aggregation = Aggregation::NotSupported;
};

struct RegisteredClassObject {
    CLSID clsid;
    ComPtr<IUnknown> object;
    DWORD context;
};

struct ClassTable {
    std::mutex lock;
    std::unordered_map<CLSID, RegisteredClass> classes;
    std::map<DWORD, RegisteredClassObject> classObjects;  // by cookie, oldest first
    std::unordered_map<CLSID, DWORD> lastContexts;
    DWORD nextCookie = 1;
};

// Never destroyed, so threads still creating objects while the process exits find it intact.
ClassTable& Table() {
    static ClassTable* table = new ClassTable;
    return *table;
}

HRESULT CreateThroughClassObject(IUnknown* classObject, IUnknown* outer, REFIID riid, void** out) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = ComPtr<IUnknown>(classObject).As(&factory);
    if (FAILED(hr)) {
        return hr;
    }
    return factory->CreateInstance(outer, riid, out);
}

}  // namespace

HRESULT RegisterComClass(REFCLSID clsid, ClassFactoryFunction create, Aggregation aggregation) {
    if (!create) {
        return E_INVALIDARG;
    }
    ClassTable& table = Table();
    std::lock_guard guard(table.lock);
    auto [entry, added] =
        table.classes.insert_or_assign(clsid, RegisteredClass{std::move(create), aggregation});
    return added ? S_OK : S_FALSE;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;

    // Take what creates the object out of the table, and call it with no lock held: factories
    // may create other objects in turn.
    ComPtr<IUnknown> classObject;
    RegisteredClass registered;
    {
        ClassTable& table = Table();
        std::lock_guard guard(table.lock);
        table.lastContexts[clsid] = clsctx;
        for (const auto& [cookie, entry] : table.classObjects) {
            if (entry.clsid == clsid && (entry.context & clsctx) != 0) {
                classObject = entry.object;
                break;
            }
        }
        if (!classObject) {
            auto found = table.classes.find(clsid);
            if (found == table.classes.end()) {
                return REGDB_E_CLASSNOTREG;
            }
            registered = found->second;
        }
    }

    if (outer != nullptr && riid != IID_IUnknown) {
        return CLASS_E_NOAGGREGATION;
    }
    if (classObject) {
        return CreateThroughClassObject(classObject.Get(), outer, riid, out);
    }
    if (outer != nullptr && registered.aggregation != Aggregation::Supported) {
        return CLASS_E_NOAGGREGATION;
    }
    return registered.create(outer, riid, out);
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsctx, DWORD flags,
                              DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (classObject == nullptr || clsctx == 0) {
        return E_INVALIDARG;
    }
    if (flags != REGCLS_MULTIPLEUSE && flags != REGCLS_MULTI_SEPARATE) {
        return E_NOTIMPL;
    }
    ClassTable& table = Table();
    std::lock_guard guard(table.lock);
    DWORD assigned = table.nextCookie++;
    table.classObjects.emplace(assigned,
                               RegisteredClassObject{clsid, ComPtr<IUnknown>(classObject), clsctx});
    *cookie = assigned;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    ComPtr<IUnknown> released;  // let go after the lock, since its last release runs its code
    ClassTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.classObjects.find(cookie);
    if (found == table.classObjects.end()) {
        return E_INVALIDARG;
    }
    released = std::move(found->second.object);
    table.classObjects.erase(found);
    return S_OK;
}

namespace com_testing {

HRESULT RegisterFailingComClass(REFCLSID clsid, HRESULT failure) {
    return RegisterComClass(clsid, [failure](IUnknown*, REFIID, void**) { return failure; });
}

bool RemoveComClass(REFCLSID clsid) {
    ClassTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.classes.erase(clsid) != 0;
}

std::optional<DWORD> LastClassContext(REFCLSID clsid) {
    ClassTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.lastContexts.find(clsid);
    if (found == table.lastContexts.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ResetComClassTable() {
    std::map<DWORD, RegisteredClassObject> released;
    std::unordered_map<CLSID, RegisteredClass> removed;
    ClassTable& table = Table();
    {
        std::lock_guard guard(table.lock);
        released.swap(table.classObjects);
        removed.swap(table.classes);
        table.lastContexts.clear();
    }
}

}  // namespace com_testing
