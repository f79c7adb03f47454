#include "app/automation_class_object.h"

#include <new>

#include "control/automation/haldor_proxy.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"

namespace {

class AutomationClassFactory : public ComObject<IClassFactory> {
public:
    // The object can be the inner object of an aggregate, whose maker must hold it by its own
    // IUnknown.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (outer != nullptr && riid != IID_IUnknown) {
            if (out != nullptr) {
                *out = nullptr;
            }
            return CLASS_E_NOAGGREGATION;
        }
        return CreateHaldorProxy(outer, riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

HRESULT GetAutomationClassObject(IUnknown** classObject) {
    if (classObject == nullptr) {
        return E_POINTER;
    }
    auto* factory = new (std::nothrow) AutomationClassFactory;
    if (factory == nullptr) {
        *classObject = nullptr;
        return E_OUTOFMEMORY;
    }
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(classObject));
    factory->Release();
    return hr;
}
